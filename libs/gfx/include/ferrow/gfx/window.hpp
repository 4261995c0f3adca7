#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/image.hpp"
#include "ferrow/gfx/input.hpp"
#include "ferrow/gfx/task.hpp"
#include "ferrow/gfx/window_placement.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::gfx {

// How the window is opened.
struct WindowConfig {
  std::string title;
  std::uint32_t width = 1280;  // logical size
  std::uint32_t height = 720;
  bool high_dpi = false;
  bool fullscreen = false;
  std::uint32_t sample_count = 1;  // 1: no multisampling
  bool resizable = true;
  // What the window manager's close (its close button, WM_DELETE_WINDOW)
  // does: false, it ends the window's loop; true, it is only a request in the
  // frame's input (InputState::close_requested) that the body answers, for
  // a game that asks first where leaving costs something. SIGINT and SIGTERM
  // end the loop either way.
  bool close_asks = false;
  // Square RGBA images offered to the desktop as the window icon (any sizes).
  std::vector<Image> icons;
  // 1: presentation synchronised with the display; 0: as fast as possible.
  int swap_interval = 1;
  // Seconds since an arbitrary start; absent: the monotonic clock. Tests inject one.
  std::function<std::chrono::nanoseconds()> clock;
  // The display's usable area that the window, with its frame, keeps within
  // (shrunk to fit and centred, see place_window); absent, or giving none: the
  // window opens at its size where the window system puts it. Asked once the
  // window system is up; usable_display_area gives the display's own.
  std::function<std::optional<DisplayArea>()> display_area;
};

// The usable area of the display a window opens on (the desktop without its
// panels and docks); none when the window system cannot tell. Only while a
// window is open, or from WindowConfig::display_area.
[[nodiscard]] std::optional<DisplayArea> usable_display_area();

// One X11 window with an OpenGL 3.3 core context (GLX, or EGL when GLX fails), its
// canvas and its input. Lives on the thread that opened it.
class Window {
 public:
  // Opens the window; the error says what failed (the display, both context paths, ...).
  [[nodiscard]] static Result<std::unique_ptr<Window>> open(const WindowConfig& config);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  [[nodiscard]] Canvas& canvas();
  [[nodiscard]] InputState& input();
  [[nodiscard]] const InputState& input() const;

  // Starts a frame: forgets the previous frame's pressed and released state, reads the
  // pending window events into the input, updates the size, scale and clock, resets
  // the draw counters and selects the window with its default camera.
  void begin_frame();
  // Ends a frame: sends what is batched and presents it.
  void end_frame();
  // True once the loop is to end: the program was asked to end (SIGINT,
  // SIGTERM), or the user closed the window and its close does not ask.
  [[nodiscard]] bool close_requested() const;
  // What the window system reported when the display was lost: an X protocol
  // error (the window destroyed from outside, say) or a broken connection to
  // the X server. None while the display is there. Once lost, nothing more is
  // asked of the display, and the window is left to the end of the process.
  [[nodiscard]] std::optional<std::string> display_lost() const;
  // Shows or hides the system mouse cursor over the window (shown at first).
  void set_cursor_visible(bool visible);
  [[nodiscard]] bool cursor_visible() const;

  // The drawn picture of the window so far (physical pixels, rows top first).
  [[nodiscard]] Result<Image> read_pixels();
  // The current picture of an off-screen target (rows top first).
  [[nodiscard]] Result<Image> read_target(const RenderTarget& target);
  // Which context path was taken: "GLX" or "EGL".
  [[nodiscard]] std::string_view context_kind() const;

  // `co_await window.next_frame()` in a frame task suspends it until the next frame.
  [[nodiscard]] NextFrame next_frame();
  [[nodiscard]] FrameScheduler& scheduler();

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// How a window's loop ended.
struct WindowEnd {
  // Set when the display was lost (see Window::display_lost): what the window
  // system reported. None when the body finished or the user closed the window.
  std::optional<std::string> display_lost;
};

// Opens the window (ending the program with a clear message when it cannot) and runs
// its loop: each displayed frame begins, resumes the body where it awaits the next
// frame, and is presented. The loop ends when the body finishes, the user closes the
// window (unless its close asks), the program is asked to end or the display is lost
// (the suspended body is then destroyed, releasing what it holds, before the loop
// returns).
WindowEnd run_window(const WindowConfig& config, const std::function<Task<void>(Window&)>& body);

}  // namespace ferrow::gfx
