// Where the window opens: shrunk to the display's usable area when it must,
// centred in it, with the window manager's frame counted.
#include <cstdint>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "ferrow/gfx/window_placement.hpp"

namespace ferrow::gfx {
namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

TEST(WindowPlacement, FitsTheUsableAreaAndCentresInIt) {
  struct Case {
    const char* what;
    std::uint32_t width, height;
    std::optional<DisplayArea> area;
    FrameExtents frame;
    WindowPlacement expected;
  };
  const Case cases[] = {
      {"no area known", 1280, 720, std::nullopt, {}, {1280, 720, std::nullopt, std::nullopt}},
      {"a large display", 1280, 720, DisplayArea{0, 0, 1920, 1080}, {}, {1280, 720, 320, 180}},
      {"exactly the size", 1280, 720, DisplayArea{0, 0, 1280, 720}, {}, {1280, 720, 0, 0}},
      {"a small display", 1280, 720, DisplayArea{0, 0, 1024, 600}, {}, {1024, 600, 0, 0}},
      {"a panel along the top", 1280, 720, DisplayArea{0, 28, 1024, 572}, {}, {1024, 572, 0, 28}},
      {"only too narrow", 1280, 720, DisplayArea{0, 0, 1024, 768}, {}, {1024, 720, 0, 24}},
      {"framed on a small display", 1280, 720, DisplayArea{0, 0, 1024, 600}, {30, 2, 2, 2}, {1020, 568, 2, 30}},
      {"framed on a second display", 1280, 720, DisplayArea{1920, 0, 1366, 768}, {30, 2, 2, 2},
       {1280, 720, 1963, 38}},
      {"a frame reported negative counts as none", 1280, 720, DisplayArea{0, 0, 1024, 600}, {-50, -50, -50, -50},
       {1024, 600, 0, 0}},
      {"an empty area", 1280, 720, DisplayArea{0, 0, 0, 0}, {}, {1280, 720, std::nullopt, std::nullopt}},
      {"a frame larger than the area", 1280, 720, DisplayArea{0, 0, 100, 100}, {60, 0, 60, 0},
       {1280, 720, std::nullopt, std::nullopt}},
      {"a size of nothing", 0, 0, DisplayArea{0, 0, 1024, 600}, {}, {1, 1, 511, 299}},
      // The corner is summed in 64 bits: an area at the end of the coordinates
      // puts the window at their end, never around to the other side.
      {"an area at the end of the coordinates", 1280, 720, DisplayArea{kIntMax - 10, kIntMax - 10, 1920, 1080},
       {30, 2, 2, 2}, {1280, 720, kIntMax, kIntMax}},
      {"an area ending just inside them", 1280, 720, DisplayArea{kIntMax - 1920, 0, 1920, 1080}, {},
       {1280, 720, kIntMax - 1920 + 320, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowPlacement got = place_window(c.width, c.height, c.area, c.frame);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
  }
}

}  // namespace
}  // namespace ferrow::gfx
