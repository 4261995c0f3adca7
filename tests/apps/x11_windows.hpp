#pragma once

#include <optional>
#include <string_view>

#include <sys/types.h>

// Xlib's macros (Status, None, ...) come last so they touch nothing of ours;
// only tests compiled alone include this.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on

// The client's window as another client of the X server sees it, for the
// tests that run the client program and act on its window from outside.
namespace ferrow::app::x11_windows {

// The process that owns `window`, as its _NET_WM_PID property names it.
inline std::optional<pid_t> window_pid(Display* display, ::Window window) {
  const Atom property = XInternAtom(display, "_NET_WM_PID", True);
  if (property == 0) return std::nullopt;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<pid_t> pid;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    if (type == XA_CARDINAL && format == 32 && count == 1) {
      pid = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
    }
  }
  if (data != nullptr) XFree(data);
  return pid;
}

// The top-level window named `title` that the process `owner` shows, if the
// display has one. Other tests draw on the same display at the same time, so
// a window is known by its process, not by its title alone.
inline std::optional<::Window> window_of(Display* display, std::string_view title, pid_t owner) {
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return std::nullopt;
  std::optional<::Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      if (title == name && window_pid(display, children[i]) == owner) found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Sends `window` what a window manager sends when its close button is
// pressed: WM_PROTOCOLS with WM_DELETE_WINDOW.
inline bool send_delete_window(Display* display, ::Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  XSync(display, False);
  return sent;
}

}  // namespace ferrow::app::x11_windows
