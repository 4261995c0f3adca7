/*
 * Picks the frame of a looping sprite from the time since its start. A phase hashed from three
 * numbers is added, so sprites with a common start can run out of step. No state is kept, so equal
 * inputs give equal frames.
 */
#include "ferrow/renderer/world/animated_frames.hpp"

namespace ferrow::render {
namespace {

constexpr std::uint64_t kPhaseMix = 0x517CC1B727220A95ull;
constexpr std::uint64_t kPhaseRangeMs = 1000;
constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr std::int64_t kNanosPerMilli = 1'000'000;
constexpr std::uint32_t kMillisPerSecond = 1000;

// Whole milliseconds since `start`, wrapping at 2^32 (about 49.7 days).
std::uint32_t elapsed_ms(AnimationClock::time_point now, AnimationClock::time_point start) {
  if (start >= now) return 0;
  const std::int64_t nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start).count();
  const auto seconds = static_cast<std::uint32_t>(static_cast<std::uint64_t>(nanos / kNanosPerSecond));
  const auto sub_millis = static_cast<std::uint32_t>((nanos % kNanosPerSecond) / kNanosPerMilli);
  return seconds * kMillisPerSecond + sub_millis;
}

}  // namespace

std::uint32_t animation_phase_ms(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  // XOR makes a and c interchangeable; the remainder keeps the phase in 0..999.
  const std::uint64_t mix = (((a ^ c) * kPhaseMix) ^ b) * kPhaseMix;
  return static_cast<std::uint32_t>(mix % kPhaseRangeMs);
}

std::uint32_t animated_frame_index(AnimationClock::time_point now, AnimationClock::time_point start,
                                   const AnimatedSprite& sprite, std::uint64_t a, std::uint64_t b,
                                   std::uint64_t c) {
  const auto frames = static_cast<std::uint32_t>(sprite.frames.size());
  // Both values are divisors below, so zero must leave here; for an empty sprite the returned 0 is
  // not a valid index.
  if (frames == 0 || sprite.frame_ms == 0) return 0;
  const std::uint32_t t = elapsed_ms(now, start) + animation_phase_ms(a, b, c);
  // With t = 1234, frame_ms = 100 and 8 frames, step 12 gives frame 4.
  return (t / sprite.frame_ms) % frames;
}

}  // namespace ferrow::render
