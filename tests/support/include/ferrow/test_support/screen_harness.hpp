#pragma once

#include <utility>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/input.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/screen_stack.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/ui_renderer.hpp"
#include "ferrow/session/session_view.hpp"

namespace ferrow::test {

// One frame of scripted input. `keys` are the keys pressed this frame, in
// the order they went down (Return, KpEnter, Escape, Tab, Space, Delete,
// letters, digits and arrows are read; others only reach `pressed_keys`).
struct FrameInput {
  gfx::Point pointer{};
  bool left_pressed = false;
  bool left_released = false;
  bool left_down = false;
  bool right_pressed = false;
  bool right_released = false;
  bool right_down = false;
  float wheel = 0.0f;
  // The frame's typing is these characters, then a Backspace when
  // `backspace` is set, then the `keys` (a frame typed in another order is
  // played through a gfx::InputState instead).
  std::u32string typed;
  bool backspace = false;
  std::vector<gfx::Key> keys;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  Vec2 movement{};  // the value of the frame's Move action

  // A left click (press, held) at `at`.
  [[nodiscard]] static FrameInput click(gfx::Point at) {
    FrameInput input;
    input.pointer = at;
    input.left_pressed = true;
    input.left_down = true;
    return input;
  }
  // These keys pressed, in order.
  [[nodiscard]] static FrameInput press(std::vector<gfx::Key> keys) {
    FrameInput input;
    input.keys = std::move(keys);
    return input;
  }
};

// Plays `keys` into `window` the way the window layer records a burst typed
// within one frame: each key goes down, types its character and goes up.
// "\b" is Backspace, "\t" Tab, "\r" Return and "\x1b" Escape.
void type_burst(gfx::InputState& window, std::u32string_view keys);

// A screen stack driven frame by frame the way the game loop drives it, with
// scripted input instead of a window: the real update walk with its input
// mask, the top screen's input actions, the client event walk and the draw
// walk. What the loop's action handler would do is left to the test, apart
// from the few helpers below.
class ScreenHarness {
 public:
  static constexpr gfx::Point kDefaultSize{1280.0f, 720.0f};

  explicit ScreenHarness(gfx::Point size = kDefaultSize);

  [[nodiscard]] ui::ScreenStack& stack() { return stack_; }
  [[nodiscard]] const ui::ScreenStack& stack() const { return stack_; }
  [[nodiscard]] gfx::Point size() const { return size_; }
  // Seconds of frame time run so far.
  [[nodiscard]] double time() const { return time_; }

  // One frame: the frame's text input (the clock advanced by `dt`) and its
  // actions (Move first, then the input builder's list), the stack's update
  // walk, then the frame's presses to the top screen in order (each action
  // to `handle_input`, each run of clicks to `handle_clicks`). Answers the
  // actions the screens queued, in order. A FrameInput's clicks come before
  // its keys; a window layer's keep the order they happened in.
  std::vector<ui::UiAction> frame(const FrameInput& input, float dt = kFrameDt);
  // One frame of what the window layer recorded in `window` (keys, typing,
  // buttons, pointer), sampled the way the client's frame samples it; the
  // window layer then starts its next frame.
  std::vector<ui::UiAction> frame(gfx::InputState& window, float dt = kFrameDt);
  // Offers `event` from the top down; the walk stops at the first screen that
  // consumes it or is not transparent. Answers whether a screen consumed it.
  bool offer(const session::ClientEvent& event);
  // Offers every event the bus holds, in order; answers how many were consumed.
  std::size_t drain(session::ClientEventBus& bus);
  // The draw walk into a fresh recording, which it returns.
  const gfx::RecordingCanvas& draw();
  // The draw walk into `canvas` (a window's, for pixel checks).
  void draw(gfx::Canvas& canvas);

  // Sends each game message on the control stream and each session command
  // as a command; answers the other actions, in order.
  static std::vector<ui::UiAction> forward(std::vector<ui::UiAction> actions,
                                           session::SessionControl& control);
  // Pops the top screen for each close action; answers the other actions.
  std::vector<ui::UiAction> pop_on_close(std::vector<ui::UiAction> actions);

  // What the screens' contexts carry; all optional.
  session::PlatformServices* platform = nullptr;
  session::SessionView* session = nullptr;
  const proto::WorldSnapshot* world_snapshot = nullptr;  // the session's current world snapshot
  std::uint64_t map_chunks_received = 0;
  std::optional<session::SocialSnapshot> social;
  std::optional<std::string> display_name;
  std::optional<std::string> access_token;
  std::optional<std::string> router_url;
  std::optional<std::string> auth_url;
  bool is_guest = false;
  std::vector<proto::RosterEntry> roster;
  std::uint8_t status_first = session::kDefaultChatVisible;
  std::uint8_t status_second = session::kDefaultSettingsByte;
  ui::MenuKeys menu_keys;
  ui::RenderState render;

  static constexpr float kFrameDt = 1.0f / 60.0f;

 private:
  [[nodiscard]] gfx::TextInput text_input(const FrameInput& input) const;
  [[nodiscard]] gfx::InputSnapshot snapshot(const FrameInput& input) const;
  [[nodiscard]] ui::ScreenContext context(std::vector<ui::UiAction>& actions, float dt);
  std::vector<ui::UiAction> run_frame(const gfx::InputSnapshot& snap, Vec2 movement, float dt);

  ui::ScreenStack stack_;
  gfx::RecordingCanvas recording_;
  ui::UiRenderer ui_renderer_;
  gfx::Point size_;
  double time_ = 0.0;
  gfx::TextInput text_;
};

}  // namespace ferrow::test
