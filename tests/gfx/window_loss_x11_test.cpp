// A window destroyed from outside (as `xdotool windowclose` does) ends the
// window's loop rather than the process: the body is released first, and the
// loop says why it ended.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "ferrow/gfx/window.hpp"

// Xlib's macros (Status, None, ...) come last so they touch nothing of ours.
// clang-format off
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
// clang-format on

namespace ferrow::gfx::display_loss_test {
namespace {

// Frames the body draws before it gives up waiting for the loss.
constexpr int kMostFrames = 120;
constexpr int kDestroyedAtFrame = 3;

// Destroys the current window through a connection of its own, as another
// client of the X server would.
bool destroy_from_outside() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return false;
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) return false;
  XDestroyWindow(other, info.info.x11.window);
  XSync(other, False);
  XCloseDisplay(other);
  return true;
}

TEST(DisplayLossTest, AWindowDestroyedFromOutsideEndsTheLoopAfterTheBody) {
  setenv("LP_NUM_THREADS", "0", 0);
  WindowConfig config;
  config.title = "ferrow display loss test";
  config.width = 64;
  config.height = 48;
  config.swap_interval = 0;
  int frames = 0;
  bool destroyed = false;
  bool released = false;
  struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
  };
  const WindowEnd end = run_window(config, [&](Window& window) -> Task<void> {
    const Guard guard{&released};
    while (++frames < kMostFrames) {
      if (frames == kDestroyedAtFrame) destroyed = destroy_from_outside();
      window.canvas().clear(kBlack);
      co_await window.next_frame();
    }
  });
  ASSERT_TRUE(destroyed);
  EXPECT_TRUE(released);
  ASSERT_TRUE(end.display_lost.has_value()) << "the body drew all its frames";
  EXPECT_TRUE(end.display_lost->starts_with("X protocol error Bad")) << *end.display_lost;
  EXPECT_LT(frames, kMostFrames);
}

}  // namespace
}  // namespace ferrow::gfx::display_loss_test
