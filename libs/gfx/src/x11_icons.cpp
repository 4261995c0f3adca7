// Xlib defines macros (Status, Bool, None) that clash with ours: it is kept to this file.
#include "x11_icons.hpp"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ferrow::gfx {

bool usable_icon(const Image& icon) {
  return icon.width > 0 && icon.width == icon.height &&
         icon.rgba.size() == static_cast<std::size_t>(icon.width) * icon.height * 4;
}

// X11 takes every size at once in _NET_WM_ICON: width, height, then ARGB pixels, each
// as a long, one picture after another.
void set_x11_icons(SDL_Window* window, const std::vector<Image>& icons) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  std::vector<unsigned long> data;
  for (const Image& icon : icons) {
    if (!usable_icon(icon)) continue;
    data.push_back(icon.width);
    data.push_back(icon.height);
    for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
      const unsigned long argb = (static_cast<unsigned long>(icon.rgba[i + 3]) << 24) |
                                 (static_cast<unsigned long>(icon.rgba[i]) << 16) |
                                 (static_cast<unsigned long>(icon.rgba[i + 1]) << 8) | icon.rgba[i + 2];
      data.push_back(argb);
    }
  }
  if (data.empty()) return;
  Display* display = info.info.x11.display;
  const Atom net_wm_icon = XInternAtom(display, "_NET_WM_ICON", False);
  XChangeProperty(display, info.info.x11.window, net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  XFlush(display);
}

}  // namespace ferrow::gfx
