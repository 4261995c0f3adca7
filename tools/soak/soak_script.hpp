#pragma once

#include <cstdint>
#include <vector>

#include "ferrow/gfx/input.hpp"

// The soak runner's player: a fixed cycle of keys and buttons, the same on
// every run, that walks the player round a square (so the explored area stops
// growing), aims at a circling pointer, fires in bursts, aims down the sights,
// sprints, and opens and closes the inventory, the map and the pause menu.
namespace ferrow::tools::soak {

// One change of the input at the start of a frame.
struct ScriptStep {
  enum class Kind : std::uint8_t { PressKey, ReleaseKey, PressButton, ReleaseButton };
  Kind kind = Kind::PressKey;
  gfx::Key key = gfx::Key::Unknown;
  gfx::MouseButton button = gfx::MouseButton::Left;
  friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

// The script's frames: 60 a second, one cycle every kCycleFrames.
inline constexpr std::uint64_t kScriptFramesPerSecond = 60;
inline constexpr std::uint64_t kCycleFrames = 40 * kScriptFramesPerSecond;

// The changes at frame `frame` of the script (from 0); a frame of the next
// cycle repeats the one a cycle earlier.
[[nodiscard]] std::vector<ScriptStep> script_steps(std::uint64_t frame);

// Where the pointer is at `frame`: circling the centre of a `width` x
// `height` window once every four seconds.
[[nodiscard]] gfx::Point script_pointer(std::uint64_t frame, float width, float height);

// Applies the frame's changes and the pointer to `input`.
void apply_script(gfx::InputState& input, std::uint64_t frame, float width, float height);

// Lets go of every key and button the script may hold.
void release_script(gfx::InputState& input);

}  // namespace ferrow::tools::soak
