// The window manager's close (WM_DELETE_WINDOW, what its close button sends)
// and SIGTERM reach the window's loop apart: where the window's close asks,
// the close is a request in one frame's input and the loop goes on; where it
// does not, the close ends the loop; SIGTERM ends it either way.
#include <chrono>
#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

#include "ferrow/gfx/window.hpp"

// Xlib's macros (Status, None, ...) come last so they touch nothing of ours.
// clang-format off
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
// clang-format on

namespace ferrow::gfx::window_close_test {
namespace {

constexpr int kAskedAtFrame = 3;
// Frames the body draws after the request came through.
constexpr int kFramesAfter = 10;
constexpr auto kWait = std::chrono::seconds(10);

// Sends the current window the window manager's close through a connection
// of its own, as a window manager would.
bool send_delete_window() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return false;
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = info.info.x11.window;
  event.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(other, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(other, info.info.x11.window, False, NoEventMask, &event) != 0;
  XSync(other, False);
  XCloseDisplay(other);
  return sent;
}

// SDL answers SIGTERM with its own handler; without it, the signal would end
// the test program.
bool sdl_handles_sigterm() {
  struct sigaction current {};
  return sigaction(SIGTERM, nullptr, &current) == 0 && current.sa_handler != SIG_DFL &&
         current.sa_handler != SIG_IGN;
}

enum class Ask : std::uint8_t { WindowClose, Terminate };

struct LoopRun {
  bool sent = false;
  int close_frames = 0;   // frames whose input held the close request
  bool body_ended = false;  // the body drew its frames to its end
};

LoopRun run_with(bool close_asks, Ask ask) {
  setenv("LP_NUM_THREADS", "0", 0);
  WindowConfig config;
  config.title = "ferrow window close test";
  config.width = 64;
  config.height = 48;
  config.swap_interval = 0;
  config.close_asks = close_asks;
  LoopRun run;
  (void)run_window(config, [&](Window& window) -> Task<void> {
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    int after = -1;
    for (int frame = 1; std::chrono::steady_clock::now() < deadline; ++frame) {
      if (window.input().close_requested()) {
        ++run.close_frames;
        if (after < 0) after = 0;
      }
      if (frame == kAskedAtFrame) {
        if (ask == Ask::WindowClose) {
          run.sent = send_delete_window();
        } else {
          run.sent = sdl_handles_sigterm() && std::raise(SIGTERM) == 0;
        }
      }
      if (after >= 0 && ++after > kFramesAfter) break;
      window.canvas().clear(kBlack);
      co_await window.next_frame();
    }
    run.body_ended = true;
  });
  return run;
}

TEST(WindowCloseTest, TheWindowManagersCloseAsksOnlyWhereTheWindowSaysSoAndSigtermEndsTheLoop) {
  struct Case {
    const char* name;
    bool close_asks;
    Ask ask;
    int close_frames;
    bool body_ended;
  };
  const Case cases[] = {
      {"a close that asks: one frame's request, the loop goes on", true, Ask::WindowClose, 1, true},
      {"a close that does not ask ends the loop", false, Ask::WindowClose, 0, false},
      {"SIGTERM where the close asks ends the loop", true, Ask::Terminate, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.ask == Ask::Terminate && !sdl_handles_sigterm()) GTEST_SKIP() << "SDL does not handle SIGTERM here";
    const LoopRun run = run_with(c.close_asks, c.ask);
    ASSERT_TRUE(run.sent);
    EXPECT_EQ(run.close_frames, c.close_frames);
    EXPECT_EQ(run.body_ended, c.body_ended);
  }
}

}  // namespace
}  // namespace ferrow::gfx::window_close_test
