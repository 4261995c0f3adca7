// Xlib defines macros (Status, Bool, None) that clash with ours: it is kept to this file.
#include "x11_errors.hpp"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace ferrow::gfx {
namespace {

constexpr std::size_t kReasonBytes = 256;
constexpr int kErrorTextBytes = 160;
constexpr const char* kBrokenText = "the connection to the X server was lost";

// Written by the handlers on the thread that called into Xlib, read by the
// window's loop on the same thread; atomics all the same, as nothing here may
// allocate or lock inside a handler.
std::atomic<bool> g_noted{false};
std::atomic<bool> g_lost{false};
std::atomic<bool> g_broken{false};
char g_reason[kReasonBytes] = {};

void note_loss(const char* reason, bool broken) {
  if (g_noted.exchange(true)) return;  // the first error says why
  std::snprintf(g_reason, sizeof g_reason, "%s", reason);
  g_broken.store(broken);
  g_lost.store(true);
}

int on_protocol_error(Display* display, XErrorEvent* error) {
  char text[kErrorTextBytes] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  char reason[kReasonBytes] = {};
  std::snprintf(reason, sizeof reason, "X protocol error %s (request %u.%u, resource 0x%lx)", text,
                static_cast<unsigned>(error->request_code), static_cast<unsigned>(error->minor_code),
                static_cast<unsigned long>(error->resourceid));
  note_loss(reason, false);
  return 0;
}

int on_io_error(Display*) {
  note_loss(kBrokenText, true);
  return 0;
}

// Xlib calls it after on_io_error, where its own ends the process; returning
// leaves the display unusable and the process running.
void on_io_exit(Display*, void*) {
  note_loss(kBrokenText, true);
}

}  // namespace

void watch_display_errors(SDL_Window* window) {
  g_lost.store(false);
  g_broken.store(false);
  g_noted.store(false);
  // A write to an X server that closed the connection (XKillClient, a server
  // gone) fails with EPIPE: Xlib then reports the loss to on_io_error, where
  // SIGPIPE's default action would end the process first.
  std::signal(SIGPIPE, SIG_IGN);
  XSetErrorHandler(on_protocol_error);
  XSetIOErrorHandler(on_io_error);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    XSetIOErrorExitHandler(info.info.x11.display, on_io_exit, nullptr);
  }
}

std::optional<DisplayLoss> display_loss() {
  if (!g_lost.load()) return std::nullopt;
  return DisplayLoss{std::string(g_reason, strnlen(g_reason, sizeof g_reason)), g_broken.load()};
}

}  // namespace ferrow::gfx
