/*
 * Opens a real window with the program's icons and reads them back from the X server, as the
 * desktop would. The helper walks the raw property and returns the width of every icon in it, in
 * stored order.
 */
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/window.hpp"
#include "ferrow/gfx/window_icon.hpp"

// Xlib's macros (Status, None, ...) come last so they touch nothing of ours.
// clang-format off
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
// clang-format on


namespace ferrow::gfx::testing {
namespace {

// The sizes listed in the window's _NET_WM_ICON property.
std::vector<unsigned long> x11_icon_sizes(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return {};
  Display* display = info.info.x11.display;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The length limit counts 32-bit units. The three icons need 256 + 1024 + 4096 pixels and two
  // size values each, 5382 units, well below it.
  XGetWindowProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1L << 20,
                     False, XA_CARDINAL, &type, &format, &count, &after, &data);
  std::vector<unsigned long> sizes;
  // Xlib hands out items of format 32 as C longs, even where a long has 64 bits.
  const auto* longs = reinterpret_cast<const unsigned long*>(data);
  for (unsigned long i = 0; i + 1 < count;) {
    sizes.push_back(longs[i]);
    // An icon is its width, its height and then its pixels: 16 x 16 takes 2 + 256 items, so the
    // next width is at 258.
    i += 2 + longs[i] * longs[i + 1];
  }
  if (data != nullptr) XFree(data);
  return sizes;
}

TEST(WindowIconsTest, DesktopGetsEverySize) {
  setenv("LP_NUM_THREADS", "0", 0);
  WindowConfig config;
  config.title = "ferrow icon test";
  config.width = 64;
  config.height = 48;
  config.icons = window_icons();
  auto window = Window::open(config);
  ASSERT_TRUE(window.ok()) << window.error().message();
  SDL_Window* sdl = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdl, nullptr);
  EXPECT_EQ(x11_icon_sizes(sdl), (std::vector<unsigned long>{16, 32, 64}));
}

}  // namespace
}  // namespace ferrow::gfx::testing
