// The missions terminal and a reward tile drawn by GL at 1280 x 720: the
// panel's edges, the two buttons at their places, and an item icon's own
// pixels inside its 40 x 40 tile.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "ferrow/renderer/icons/sheet_builder.hpp"
#include "ferrow/screens/mission_ui.hpp"
#include "ferrow/screens/missions_terminal_screen.hpp"
#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/test_support/mission_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"

namespace ferrow::test {
namespace {

using gfx::testing::rgb_near;
using screens::MissionScreenMode;
using screens::MissionsTerminalScreen;

using MissionsTerminalPixels = gfx::testing::SizedDrawingTest<1280, 720>;

TEST_F(MissionsTerminalPixels, PanelAndButtonsAtScaleOne) {
  ScreenHarness harness;
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  ASSERT_TRUE(
      harness.stack().push_overlay(std::make_unique<MissionsTerminalScreen>(MissionScreenMode::Terminal)));
  harness.frame({});
  ASSERT_TRUE(harness.offer(missions_update(four_section_missions())));
  harness.frame({});  // the first ready mission: "Turn In Mission" and "Track"
  canvas().clear(gfx::kBlack);
  harness.draw(canvas());
  const gfx::Image image = snapshot();
  // The panel's border (style 0) on its edges, the veil just outside.
  EXPECT_TRUE(rgb_near(image, 160, 300, 60, 90, 160));
  EXPECT_TRUE(rgb_near(image, 159, 300, 0, 0, 0));
  EXPECT_TRUE(rgb_near(image, 1119, 300, 60, 90, 160));
  EXPECT_TRUE(rgb_near(image, 1120, 300, 0, 0, 0));
  EXPECT_TRUE(rgb_near(image, 640, 20, 60, 90, 160));
  EXPECT_TRUE(rgb_near(image, 640, 19, 0, 0, 0));
  EXPECT_TRUE(rgb_near(image, 640, 699, 60, 90, 160));
  EXPECT_TRUE(rgb_near(image, 640, 700, 0, 0, 0));
  // The green action button from (904, 659), 200 x 32; the panel body outside.
  EXPECT_TRUE(rgb_near(image, 904, 675, 100, 255, 100));
  EXPECT_TRUE(rgb_near(image, 903, 675, 15, 15, 25));
  EXPECT_TRUE(rgb_near(image, 1103, 675, 100, 255, 100));
  EXPECT_TRUE(rgb_near(image, 1104, 675, 15, 15, 25));
  EXPECT_TRUE(rgb_near(image, 1000, 659, 100, 255, 100));
  EXPECT_TRUE(rgb_near(image, 1000, 658, 15, 15, 25));
  // The Track button from (776, 659), 120 x 32, slate.
  EXPECT_TRUE(rgb_near(image, 776, 675, 60, 90, 160));
  EXPECT_TRUE(rgb_near(image, 775, 675, 15, 15, 25));
  EXPECT_TRUE(rgb_near(image, 895, 675, 60, 90, 160));
  EXPECT_TRUE(rgb_near(image, 896, 675, 15, 15, 25));
}

TEST_F(MissionsTerminalPixels, AnItemTileShowsTheIconsPixels) {
  auto built = render::icons::build_item_icon_sheet();
  ASSERT_TRUE(built.ok());
  const render::icons::ItemIconSheet sheet = std::move(built).value();
  const auto icon = render::icons::item_icon_rect(sheet, ItemKindTag::AmmoLightKinetic);
  ASSERT_TRUE(icon.has_value());
  canvas().clear(gfx::kBlack);
  const gfx::Font font = gfx::Font::ui();
  const screens::RewardDrawContext ctx{.canvas = canvas(),
                                       .font = font,
                                       .icon_sheet = &sheet,
                                       .screen = {1280.0f, 720.0f},
                                       .pointer = {-1.0f, -1.0f}};
  constexpr std::uint32_t kTileX = 200;
  constexpr std::uint32_t kTileY = 300 + 38;
  (void)screens::draw_mission_rewards(ctx, "Rewards",
                                      std::vector{item_reward({{ItemKindTag::AmmoLightKinetic, 1}})}, 200.0f,
                                      300.0f, 400.0f, 1.0f);
  const gfx::Image image = snapshot();
  // Each opaque texel of the icon, sampled where the tile's pixel centre
  // falls, shows unchanged; the 64-texel cell is scaled to 40 pixels.
  std::size_t opaque = 0;
  std::size_t matching = 0;
  for (std::uint32_t py = 0; py < 40; ++py) {
    for (std::uint32_t px = 0; px < 40; ++px) {
      const auto u = icon->x + static_cast<std::uint32_t>((static_cast<float>(px) + 0.5f) * icon->w / 40.0f);
      const auto v = icon->y + static_cast<std::uint32_t>((static_cast<float>(py) + 0.5f) * icon->h / 40.0f);
      const std::size_t at = (static_cast<std::size_t>(v) * sheet.width + u) * 4;
      if (sheet.pixels[at + 3] != 255) continue;
      ++opaque;
      if (rgb_near(image, kTileX + px, kTileY + py, sheet.pixels[at], sheet.pixels[at + 1],
                   sheet.pixels[at + 2]))
        ++matching;
    }
  }
  ASSERT_GT(opaque, 200U);
  EXPECT_GE(matching * 10, opaque * 9) << matching << " of " << opaque;
}

}  // namespace
}  // namespace ferrow::test
