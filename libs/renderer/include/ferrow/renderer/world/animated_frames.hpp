#pragma once

#include <chrono>
#include <cstdint>

#include "ferrow/renderer/world/sprite_registry.hpp"

namespace ferrow::render {

using AnimationClock = std::chrono::steady_clock;

// The frame of a looping animation shown at `now` for one drawn object. The three
// values identify the object and give it its own phase (0 to 999 ms), so a row of
// equal objects does not blink in step. A start after `now` counts as no time passed.
// The renderer reads no clock: the caller passes both instants. An animation without
// frames or with a zero frame time shows frame 0.
[[nodiscard]] std::uint32_t animated_frame_index(AnimationClock::time_point now,
                                                 AnimationClock::time_point start,
                                                 const AnimatedSprite& sprite, std::uint64_t a,
                                                 std::uint64_t b, std::uint64_t c);

// The phase offset in milliseconds of an object identified by (a, b, c).
[[nodiscard]] std::uint32_t animation_phase_ms(std::uint64_t a, std::uint64_t b, std::uint64_t c);

}  // namespace ferrow::render
