#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/input.hpp"
#include "ferrow/session/background_processor.hpp"
#include "ferrow/test_support/test_platform.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "client_main.hpp"

// The client's own main state in direct mode, driven frame by frame by a
// test: the platform is a TestPlatform the test answers, the background
// processors are stepped by the test after each frame, and every frame has
// the input and the clock the test gives it.
namespace ferrow::app::test {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;
inline constexpr gfx::Point kScreen{1280.0f, 720.0f};

// A client that starts signed out, against test services whose instance
// router is `router_url`, with no update check.
[[nodiscard]] Args signed_out_args(std::string_view router_url);

// One press of a frame faster than the frames come: a key that goes down
// and up again, or a left click (the pointer moves there, the button goes
// down and up).
struct Tap {
  Tap(gfx::Key pressed) : key(pressed) {}  // NOLINT(google-explicit-constructor): keys are written as taps
  [[nodiscard]] static Tap click_at(gfx::Point at) {
    Tap tap(gfx::Key::Unknown);
    tap.click = at;
    return tap;
  }

  gfx::Key key = gfx::Key::Unknown;
  std::optional<gfx::Point> click;
};

class ClientRig {
 public:
  // `map_factory` absent: the frame loop's recording factory.
  explicit ClientRig(std::string server_addr, std::unique_ptr<game::MapRendererFactory> map_factory = nullptr);
  // The client of `args` (direct or signed out, as they say).
  explicit ClientRig(Args args, std::unique_ptr<game::MapRendererFactory> map_factory = nullptr);
  ClientRig(const ClientRig&) = delete;
  ClientRig& operator=(const ClientRig&) = delete;

  // One frame with `pressed` going down in it, drawn on `canvas`; then the
  // background processors take what arrived. False when the tick quit.
  bool frame(gfx::Canvas& canvas, std::initializer_list<gfx::Key> pressed = {}, float dt = kFrameSeconds);
  // One frame in which each of `taps` went down and up again, in order, as
  // keys pressed faster than the frames come (a slow frame, a stopped
  // client): the same key may come more than once.
  bool frame_with_taps(gfx::Canvas& canvas, std::span<const Tap> taps, float dt = kFrameSeconds);
  bool frame_with_taps(gfx::Canvas& canvas, std::initializer_list<Tap> taps, float dt = kFrameSeconds) {
    return frame_with_taps(canvas, std::span<const Tap>(taps.begin(), taps.size()), dt);
  }
  // Frames until `done` holds (checked after each), at most `limit`; false when it never did.
  template <class Done>
  bool frames_until(gfx::Canvas& canvas, Done done, int limit, float dt = kFrameSeconds) {
    for (int i = 0; i < limit; ++i) {
      if (!frame(canvas, {}, dt)) return false;
      if (done()) return true;
    }
    return false;
  }

  // One frame in which `c` (a letter, a digit, Space, a comma or Return) is
  // typed: its key goes down and types it before
  // the frame, is held as the frame samples the keys (as with keys typed
  // some 30 ms apart), and goes up after it.
  bool type(gfx::Canvas& canvas, char32_t c, float dt = kFrameSeconds);
  // The pointer moves to `at` (logical pixels) before the next frame.
  void point_at(gfx::Point at) { input_.move_pointer(at); }
  // Keys held down from the next frame on, until `release`.
  void hold(gfx::Key key) { held_.push_back(key); }
  void release(gfx::Key key);
  // `action` reaches the game loop's UI action handler in the next frame, as
  // if the top screen had queued it.
  void queue(ui::UiAction action);
  // The window manager asks to close the window in the next frame.
  void close_window() { close_next_ = true; }

  [[nodiscard]] MainState& state() { return *state_; }
  [[nodiscard]] ferrow::test::TestPlatform& platform() { return *platform_; }
  [[nodiscard]] ui::Screen& top() { return *state_->client->screen_stack.top(); }
  [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }

 private:
  // A frame's input up to its keys, and the frame run once they are in.
  void begin_frame(float dt);
  bool end_frame(gfx::Canvas& canvas);
  // The background processors take what arrived.
  void step_processors();

  ferrow::test::TestPlatform* platform_ = nullptr;
  std::vector<session::BackgroundMessageProcessor> processors_;
  std::vector<std::string> lines_;
  std::unique_ptr<MainState> state_;
  gfx::InputState input_;
  std::vector<gfx::Key> held_;
  double clock_ = 0.0;
  bool close_next_ = false;
};

}  // namespace ferrow::app::test
