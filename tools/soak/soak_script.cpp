/*
 * Turns a frame number into input changes by looking its place in the cycle up in three constant
 * tables of times in seconds. `apply_script` feeds those changes and the pointer's place to the
 * input state. Nothing is remembered between calls, so the same frame yields the same steps, but a
 * change is given only on its own frame: the caller has to pass through every frame in turn, or a
 * skipped release leaves its key down.
 */
#include "soak_script.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace ferrow::tools::soak {
namespace {

using Kind = ScriptStep::Kind;

// A key held from one second of the cycle to another.
struct Hold {
  double from = 0.0;
  // The release comes at the start of this frame, so 0.0 to 2.0 covers frames 0 to 119. It must
  // stay below the cycle's 40 seconds: 40.0 would be frame 2400, which the wrapped frame number
  // never reaches.
  double to = 0.0;
  gfx::Key key = gfx::Key::Unknown;
};
// A mouse button held the same way.
struct ButtonHold {
  double from = 0.0;
  double to = 0.0;
  gfx::MouseButton button = gfx::MouseButton::Left;
};
// A key tapped (pressed and let go the next frame).
struct Tap {
  double at = 0.0;
  gfx::Key key = gfx::Key::Unknown;
};

// Two squares of two seconds a side, one before and one after the screens.
constexpr std::array kHolds{
    Hold{0.0, 2.0, gfx::Key::W},   Hold{2.0, 4.0, gfx::Key::D},   Hold{4.0, 6.0, gfx::Key::S},
    Hold{6.0, 8.0, gfx::Key::A},   Hold{8.0, 10.0, gfx::Key::W},  Hold{10.0, 12.0, gfx::Key::D},
    Hold{12.0, 14.0, gfx::Key::S}, Hold{14.0, 16.0, gfx::Key::A}, Hold{9.0, 11.0, gfx::Key::ShiftL},
    Hold{30.0, 32.0, gfx::Key::W}, Hold{32.0, 34.0, gfx::Key::D}, Hold{34.0, 36.0, gfx::Key::S},
    Hold{36.0, 38.0, gfx::Key::A},
};
constexpr std::array kButtons{
    ButtonHold{3.0, 3.5, gfx::MouseButton::Left},
    ButtonHold{5.0, 7.0, gfx::MouseButton::Right},
    ButtonHold{11.0, 11.5, gfx::MouseButton::Left},
    ButtonHold{33.0, 33.4, gfx::MouseButton::Left},
};
// Inventory open and shut, the map open and shut, the pause menu and back.
constexpr std::array kTaps{
    Tap{17.0, gfx::Key::I},      Tap{19.0, gfx::Key::I},      Tap{21.0, gfx::Key::M},
    Tap{24.0, gfx::Key::M},      Tap{26.0, gfx::Key::Escape}, Tap{28.0, gfx::Key::Escape},
};
// Ten whole turns fit into the 40-second cycle, so the pointer doesn't jump when the cycle starts
// again.
constexpr double kPointerPeriodSeconds = 4.0;
constexpr float kPointerRadius = 200.0f;

std::uint64_t frame_of(double second) {
  // Rounds to the nearest frame, as a decimal time may have no exact binary form; 33.4 s gives
  // frame 2004.
  return static_cast<std::uint64_t>(std::llround(second * static_cast<double>(kScriptFramesPerSecond)));
}

}  // namespace

std::vector<ScriptStep> script_steps(std::uint64_t frame) {
  const std::uint64_t at = frame % kCycleFrames;
  std::vector<ScriptStep> steps;
  // Releases go before presses, so at frame 120 W is let go before D goes down.
  for (const Hold& hold : kHolds) {
    if (frame_of(hold.to) == at) steps.push_back({Kind::ReleaseKey, hold.key});
  }
  for (const ButtonHold& hold : kButtons) {
    if (frame_of(hold.to) == at) steps.push_back({Kind::ReleaseButton, gfx::Key::Unknown, hold.button});
  }
  for (const Tap& tap : kTaps) {
    // A tap at 17.0 s presses on frame 1020 and releases on 1021.
    if (frame_of(tap.at) + 1 == at) steps.push_back({Kind::ReleaseKey, tap.key});
  }
  for (const Hold& hold : kHolds) {
    if (frame_of(hold.from) == at) steps.push_back({Kind::PressKey, hold.key});
  }
  for (const ButtonHold& hold : kButtons) {
    if (frame_of(hold.from) == at) steps.push_back({Kind::PressButton, gfx::Key::Unknown, hold.button});
  }
  for (const Tap& tap : kTaps) {
    if (frame_of(tap.at) == at) steps.push_back({Kind::PressKey, tap.key});
  }
  return steps;
}

gfx::Point script_pointer(std::uint64_t frame, float width, float height) {
  const double period = kPointerPeriodSeconds * static_cast<double>(kScriptFramesPerSecond);
  // A turn takes 240 frames: frame 60 gives a quarter turn, the centre's x and 200 added to its y.
  const double angle = 2.0 * std::numbers::pi * static_cast<double>(frame % kCycleFrames) / period;
  return {width / 2.0f + kPointerRadius * static_cast<float>(std::cos(angle)),
          height / 2.0f + kPointerRadius * static_cast<float>(std::sin(angle))};
}

void apply_script(gfx::InputState& input, std::uint64_t frame, float width, float height) {
  for (const ScriptStep& step : script_steps(frame)) {
    switch (step.kind) {
      case Kind::PressKey: input.press_key(step.key); break;
      case Kind::ReleaseKey: input.release_key(step.key); break;
      case Kind::PressButton: input.press_button(step.button); break;
      case Kind::ReleaseButton: input.release_button(step.button); break;
    }
  }
  input.move_pointer(script_pointer(frame, width, height));
}

void release_script(gfx::InputState& input) {
  for (const Hold& hold : kHolds) {
    // A key can stand in several rows, as W does, so only one still down is released.
    if (input.key_down(hold.key)) input.release_key(hold.key);
  }
  for (const Tap& tap : kTaps) {
    if (input.key_down(tap.key)) input.release_key(tap.key);
  }
  for (const ButtonHold& hold : kButtons) {
    if (input.button_down(hold.button)) input.release_button(hold.button);
  }
}

}  // namespace ferrow::tools::soak
