#include <gtest/gtest.h>

#include "ferrow/game/hud/hud.hpp"
#include "ferrow/test_support/drawing_test.hpp"

#include "../../ui/ui_item_fixtures.hpp"
#include "hud_fixtures.hpp"
#include "ferrow/ui/ui_renderer.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"

namespace ferrow::game {
namespace {

using gfx::testing::rgb_near;
using namespace hud_test;

// The HUD drawn by the real GL canvas over a dark background at 1280 x 720.
class HudPicture : public gfx::testing::SizedDrawingTest<1280, 720> {
 protected:
  gfx::Image draw(const proto::PlayerSnapshot& player) {
    canvas().clear({0.05f, 0.06f, 0.05f, 1.0f});
    ui::UiRenderer ui = screen_ui();
    draw_hud(canvas(), ui, snapshot_of(player), sheet_, nullptr, nullptr, {});
    return snapshot();
  }

  // A copy of the sheet whose texture this window makes.
  render::icons::ItemIconSheet sheet_ = [] {
    render::icons::ItemIconSheet sheet = ui::ui_test::icon_sheet();
    sheet.texture.reset();
    return sheet;
  }();
};

TEST_F(HudPicture, HealthFillColourQuickSlotBoxAndWeaponLabel) {
  // No armour and no shield: the stack starts at 720 - 78 - 10, the HP row 25 below.
  constexpr std::uint32_t kHpY = 720 - 78 - 10 + 25;
  const struct {
    std::int32_t health;
    int r, g, b;
  } cases[] = {{80, 51, 204, 51}, {50, 204, 204, 51}, {20, 204, 51, 51}};
  for (const auto& c : cases) {
    proto::PlayerSnapshot player = plain_player();
    player.health = c.health;
    player.quick_slots[0] = proto::QuickSlotSummary{ItemKindTag::Bandage, 3, std::nullopt, 0};
    const gfx::Image image = draw(player);
    EXPECT_TRUE(rgb_near(image, 41, kHpY + 6, c.r, c.g, c.b)) << c.health;
    // Quick slot 0's box, left of its icon: filled in (0.059, 0.059, 0.098).
    EXPECT_TRUE(rgb_near(image, 1096, 640, 15, 15, 25));
    EXPECT_TRUE(rgb_near(image, 1094, 594, 42, 42, 58));  // its border
  }
}

TEST_F(HudPicture, NoWeaponLabelEndsAtTwelveSeventy) {
  const gfx::Image image = draw(plain_player());
  // The label's ink ends at 1270: the last columns that hold white text are left of it.
  const std::uint32_t baseline = 720 - 126 - 54 - 8 + 18;
  bool ink_left = false;
  bool ink_right = false;
  for (std::uint32_t y = baseline - 12; y <= baseline; ++y) {
    for (std::uint32_t x = 1255; x < 1270; ++x) ink_left |= gfx::testing::at(image, x, y).r > 200;
    for (std::uint32_t x = 1271; x < 1280; ++x) ink_right |= gfx::testing::at(image, x, y).r > 200;
  }
  EXPECT_TRUE(ink_left);
  EXPECT_FALSE(ink_right);
}

}  // namespace
}  // namespace ferrow::game
