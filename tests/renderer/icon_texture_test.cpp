#include <utility>

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/renderer/icons/icon_texture.hpp"
#include "ferrow/renderer/icons/sheet_builder.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"

namespace ferrow::render::icons::icon_texture_test {
namespace {

const ItemIconSheet& built_sheet() {
  static const ItemIconSheet sheet = [] {
    auto built = build_item_icon_sheet();
    if (!built.ok()) ADD_FAILURE() << built.error().message();
    return std::move(built).value();
  }();
  return sheet;
}

TEST(IconTexture, TheFirstCallMakesTheTextureAndLaterCallsReuseIt) {
  auto built = build_item_icon_sheet();
  ASSERT_TRUE(built.ok());
  const ItemIconSheet& sheet = *built;
  gfx::RecordingCanvas canvas;
  ASSERT_FALSE(sheet.texture.has_value());

  const auto first = icon_texture(sheet, canvas);
  ASSERT_TRUE(first.ok()) << first.error().message();
  EXPECT_EQ(first->width(), 2048u);
  EXPECT_EQ(first->height(), 2048u);
  ASSERT_TRUE(sheet.texture.has_value());

  const auto second = icon_texture(sheet, canvas);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, *first);  // the same texture object, not a second upload
  EXPECT_EQ(sheet.pixels.size(), std::size_t{2048} * 2048 * 4);  // the CPU copy stays
}

TEST(IconTexture, AFailedUploadLeavesTheSlotEmpty) {
  ItemIconSheet sheet;
  sheet.width = 2048;
  sheet.height = 2048;  // but no pixels: the drawing layer refuses
  gfx::RecordingCanvas canvas;
  const auto made = icon_texture(sheet, canvas);
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error().outermost(), "Failed to make the item icon texture");
  EXPECT_FALSE(sheet.texture.has_value());
}

// Draws an icon from the texture on a real window (run under xvfb-run) and reads it back.
TEST(IconTexture, AnIconDrawnFromTheTextureShowsTheSheetPixels) {
  gfx::WindowConfig config;
  config.title = "ferrow icon texture test";
  config.width = 320;
  config.height = 240;
  config.resizable = false;
  config.swap_interval = 0;
  auto opened = gfx::Window::open(config);
  ASSERT_TRUE(opened.ok()) << opened.error().message()
                           << " (drawing tests need an X display: run under xvfb-run)";
  const std::unique_ptr<gfx::Window> window = std::move(opened).value();
  window->begin_frame();

  const ItemIconSheet& sheet = built_sheet();
  const auto texture = icon_texture(sheet, window->canvas());
  ASSERT_TRUE(texture.ok()) << texture.error().message();
  const auto rect = item_icon_rect(sheet, ItemKindTag::MedicalSupplies);
  ASSERT_TRUE(rect.has_value());

  constexpr float kLeft = 100.0f;
  constexpr float kTop = 50.0f;
  window->canvas().clear(gfx::kBlack);
  window->canvas().draw_texture(
      *texture, {kLeft, kTop, float(rect->w), float(rect->h)},
      {.source = gfx::Rect{float(rect->x), float(rect->y), float(rect->w), float(rect->h)}});
  const auto image = window->read_pixels();
  ASSERT_TRUE(image.ok()) << image.error().message();

  // Drawn one texel to one pixel, every pixel of the cell shows the sheet's own value (the
  // icon's transparent margin reads as the black it was drawn over).
  for (std::uint32_t y = 0; y < rect->h; y += 3) {
    for (std::uint32_t x = 0; x < rect->w; x += 3) {
      const std::size_t offset = ((std::size_t{rect->y} + y) * sheet.width + rect->x + x) * 4;
      const std::uint32_t expected_rgb =
          sheet.pixels[offset] | sheet.pixels[offset + 1] << 8 | sheet.pixels[offset + 2] << 16;
      const std::uint32_t drawn_rgb =
          image->pixel(std::uint32_t(kLeft) + x, std::uint32_t(kTop) + y) & 0x00ffffffu;
      ASSERT_EQ(drawn_rgb, expected_rgb) << "at (" << x << ", " << y << ")";
    }
  }
}

}  // namespace
}  // namespace ferrow::render::icons::icon_texture_test
