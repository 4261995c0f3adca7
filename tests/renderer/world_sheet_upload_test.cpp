#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/image.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/renderer/world_sheet/world_sprite_sheet.hpp"

#include "world_sheet_test_support.hpp"

namespace ferrow::render::world_sheet {
namespace {

using test::painted_sheet;

TEST(WorldSheetUploadTest, UploadsOnceAndEveryLaterCallSharesTheTexture) {
  gfx::RecordingCanvas canvas;
  const WorldSpriteSheet& sheet = painted_sheet();
  std::optional<gfx::Texture> slot;

  auto first = upload_world_sprite_sheet(canvas, slot, sheet.pixels);
  ASSERT_TRUE(first.ok()) << first.error().message();
  EXPECT_EQ(first->width(), 2048u);
  EXPECT_EQ(first->height(), 1600u);
  ASSERT_TRUE(slot.has_value());
  EXPECT_EQ(*slot, *first);

  // A second map renderer after a map change: no new texture, the same one.
  const gfx::Texture for_first_renderer = *first;
  auto second = upload_world_sprite_sheet(canvas, slot, sheet.pixels);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, for_first_renderer);
  EXPECT_EQ(second->id(), for_first_renderer.id());
}

TEST(WorldSheetUploadTest, RefusesAnythingButOneWholeSheetAndLeavesTheSlotEmpty) {
  gfx::RecordingCanvas canvas;
  for (const std::size_t size : {std::size_t{0}, kSheetBytes - 4, kSheetBytes + 4}) {
    const std::vector<std::uint8_t> pixels(size);
    std::optional<gfx::Texture> slot;
    const auto texture = upload_world_sprite_sheet(canvas, slot, pixels);
    EXPECT_FALSE(texture.ok()) << size;
    EXPECT_FALSE(slot.has_value()) << size;
  }
}

// Drawn at twice its size with the real GL canvas, a cell shows each texel as
// a hard 2x2 block of its exact colour: nothing is smoothed between texels.
TEST(WorldSheetUploadTest, TextureSamplesNearestNeighbour) {
  gfx::WindowConfig config;
  config.title = "world sheet upload test";
  config.width = 320;
  config.height = 240;
  config.resizable = false;
  config.swap_interval = 0;
  auto opened = gfx::Window::open(config);
  ASSERT_TRUE(opened.ok()) << opened.error().message() << " (needs an X display: run under xvfb-run)";
  std::unique_ptr<gfx::Window> window = std::move(opened).value();
  window->begin_frame();
  gfx::Canvas& canvas = window->canvas();

  const WorldSpriteSheet& sheet = painted_sheet();
  std::optional<gfx::Texture> slot;
  auto texture = upload_world_sprite_sheet(canvas, slot, sheet.pixels);
  ASSERT_TRUE(texture.ok()) << texture.error().message();

  // Frame 0 of the indicator light: a globe whose zones step in grey from texel to texel.
  const SheetCell cell = find_animated_strip(kIndicatorLightStrip)->frame(0);
  canvas.clear(gfx::kBlack);
  gfx::TextureDraw draw;
  draw.source = gfx::Rect{static_cast<float>(cell.x), static_cast<float>(cell.y), static_cast<float>(cell.w),
                          static_cast<float>(cell.h)};
  canvas.draw_texture(*texture, {0, 0, 2.0f * cell.w, 2.0f * cell.h}, draw);
  auto image = window->read_pixels();
  ASSERT_TRUE(image.ok()) << image.error().message();

  int mismatches = 0;
  for (std::uint32_t y = 0; y < 2u * cell.h; ++y) {
    for (std::uint32_t x = 0; x < 2u * cell.w; ++x) {
      const Colour texel = *sheet_pixel(sheet.pixels, cell.x + x / 2, cell.y + y / 2);
      // Texels are opaque or fully transparent; transparent ones show the black background.
      const Colour expected = (texel >> 24) == 0xff ? texel : 0xff000000;
      if ((image->pixel(x, y) | 0xff000000) != expected) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace ferrow::render::world_sheet
