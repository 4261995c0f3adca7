#include <cstdint>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "ferrow/gfx/window.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/ui/equipment_slots.hpp"
#include "ferrow/ui/grid_utils.hpp"
#include "ferrow/ui/item_text.hpp"

#include "../gfx/drawing_fixture.hpp"
#include "ui_item_fixtures.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"

namespace ferrow::ui {
namespace {

using gfx::testing::rgb_near;

// A 1280 x 720 window drawn with the real GL canvas (needs an X display: the test
// scripts run under xvfb-run with Mesa's software GL).
class GridUtilsPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::testing::use_one_raster_thread();
    gfx::WindowConfig config;
    config.title = "ferrow inventory test";
    config.resizable = false;
    config.swap_interval = 0;
    auto opened = gfx::Window::open(config);
    ASSERT_TRUE(opened.ok()) << opened.error().message() << " (run under xvfb-run)";
    window_ = std::move(opened).value();
    window_->begin_frame();
    window_->canvas().clear(gfx::kBlack);
    ctx_.emplace(draw_context_from(window_->canvas(), render_, 0.0f));
    ctx_->icon_sheet = &sheet_;
  }

  gfx::Image snapshot() {
    auto image = window_->read_pixels();
    EXPECT_TRUE(image.ok());
    return image.ok() ? std::move(image).value() : gfx::Image{};
  }

  // Each test gets its own sheet copy without a texture: a texture that an earlier
  // test's window left in the shared sheet names nothing in this window.
  render::icons::ItemIconSheet sheet_ = [] {
    render::icons::ItemIconSheet copy = ui::ui_test::icon_sheet();
    copy.texture.reset();
    return copy;
  }();
  RenderState render_;
  std::unique_ptr<gfx::Window> window_;
  std::optional<DrawContext> ctx_;
};

// The sheet pixel at (x, y), or none where it is not fully opaque.
std::optional<std::uint32_t> opaque_sheet_pixel(const render::icons::ItemIconSheet& sheet, std::uint32_t x,
                                                std::uint32_t y) {
  const std::size_t at = (static_cast<std::size_t>(y) * sheet.width + x) * 4;
  if (sheet.pixels[at + 3] != 255) return std::nullopt;
  return sheet.pixels[at] | (sheet.pixels[at + 1] << 8) | (sheet.pixels[at + 2] << 16);
}

TEST_F(GridUtilsPixels, OneCellIconSampledAtItsCentre) {
  // The first 1 x 1 kind whose icon is opaque at its centre.
  for (std::size_t k = 0; k < kPlainItemKindCount; ++k) {
    const ItemKind kind = static_cast<ItemKindTag>(k);
    const auto rect = render::icons::item_icon_rect(sheet_, kind);
    if (item_def(kind)->shape != ItemShape::rectangle(1, 1) || !rect) continue;
    const auto pixel = opaque_sheet_pixel(sheet_, rect->x + rect->w / 2, rect->y + rect->h / 2);
    if (!pixel) continue;
    draw_item_grid(*ctx_, ui::ui_test::grid_of(2, 2, {ui::ui_test::grid_item(kind, 0, 0)}), std::nullopt,
                   nullptr, 100, 100, kFirstGrid);
    const gfx::Image image = snapshot();
    // The 42-px box spans 100-141; pixel 121 samples texel 32 of 64 (nearest).
    EXPECT_TRUE(rgb_near(image, 121, 121, static_cast<int>(*pixel & 0xFF), static_cast<int>((*pixel >> 8) & 0xFF),
                         static_cast<int>((*pixel >> 16) & 0xFF)))
        << "kind " << k;
    return;
  }
  FAIL() << "no 1 x 1 kind with an opaque centre";
}

TEST_F(GridUtilsPixels, DropTargetSlotFill) {
  (void)draw_equipment_slots(*ctx_, {}, {}, std::nullopt, EquipmentSlot::armor(), 200, 100);
  const gfx::Image image = snapshot();
  // (10, 10, 15) under (80, 220, 100) at alpha 0.15.
  EXPECT_TRUE(rgb_near(image, 215, 110, 21, 42, 28));
}

TEST_F(GridUtilsPixels, TooltipBorder) {
  draw_item_tooltip(*ctx_,
                    ui::ui_test::grid_of(2, 2, {ui::ui_test::grid_item(ItemKindTag::WeaponViper, 0, 0)}), 0,
                    0, 400, 360);
  const gfx::Image image = snapshot();
  EXPECT_TRUE(rgb_near(image, 416, 360, 60, 90, 160));  // the left edge, 16 px right of the pointer
  EXPECT_TRUE(rgb_near(image, 690, 360, 40, 40, 64));   // the fill right of the text
}

}  // namespace
}  // namespace ferrow::ui
