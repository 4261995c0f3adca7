/*
 * Checks what setting up a map renderer costs and what its colour setter clears. A counting canvas
 * tallies the textures and materials made on it, so the first test can show that start-up makes
 * them once and that two renderers then share the same handles. The second test fills the tint
 * cache by hand and checks that the setter drops it. Neither test draws anything.
 */
#include "ferrow/renderer/world/map_renderer.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include "ferrow/gfx/counting_canvas.hpp"
#include "ferrow/gfx/image.hpp"

namespace ferrow::render {
namespace {

TEST(MapRenderer, CreateSharesTheStartUpHandlesAndMakesNoTextureOrMaterial) {
  gfx::CountingCanvas canvas;
  const gfx::Image pixels = gfx::Image::blank(2048, 1600);
  auto painted = canvas.create_texture(pixels.width, pixels.height, pixels.rgba);
  ASSERT_TRUE(painted.ok());
  auto sheets = load_sheet_textures(canvas, painted.value());
  ASSERT_TRUE(sheets.ok()) << sheets.error().message();
  auto kit = KitMaterial::create(canvas);
  ASSERT_TRUE(kit.ok());
  EXPECT_EQ(canvas.counts().textures_created, 8u);  // the painted sheet and the seven embedded ones
  EXPECT_EQ(canvas.counts().materials_created, 1u);
  // What was counted so far belongs to start-up; without this reset the zeros expected below would
  // read 8 and 1.
  canvas.reset_counts();

  const auto start = std::chrono::steady_clock::time_point{} + std::chrono::seconds(5);
  const MapRenderer first = MapRenderer::create(11, sheets.value(), kit.value(), start);
  const MapRenderer second = MapRenderer::create(12, sheets.value(), kit.value(), start);
  EXPECT_EQ(canvas.counts().textures_created, 0u);
  EXPECT_EQ(canvas.counts().materials_created, 0u);

  for (std::size_t i = 0; i < kSheetSlotCount; ++i) {
    EXPECT_EQ(first.textures.textures[i], sheets.value().textures[i]);
    EXPECT_EQ(second.textures.textures[i], sheets.value().textures[i]);
  }
  EXPECT_EQ(first.textures[SheetSlot::Painted], painted.value());
  EXPECT_EQ(first.kit_material.material(), kit.value().material());
  EXPECT_EQ(first.map_seed, 11u);
  EXPECT_EQ(second.map_seed, 12u);
  EXPECT_EQ(first.created_at, start);
  EXPECT_EQ(first.tile_size, 64.0f);
  EXPECT_EQ(first.color_factors, (gfx::Vec3{1.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(first.cell_light.empty());
  EXPECT_NE(first.registry.get(0), nullptr);
}

TEST(MapRenderer, NewColourFactorsEmptyTheLightTintCache) {
  gfx::CountingCanvas canvas;
  auto kit = KitMaterial::create(canvas);
  ASSERT_TRUE(kit.ok());
  MapRenderer renderer = MapRenderer::create(1, SheetTextures{}, kit.value());
  // Put in by hand because nothing is drawn here. Without an entry the cache would start empty and
  // the last check would hold even if the setter cleared nothing.
  renderer.lit_tint_cache.emplace(42, gfx::kWhite);
  renderer.set_color_factors(0.9f, 0.8f, 0.7f);
  EXPECT_EQ(renderer.color_factors, (gfx::Vec3{0.9f, 0.8f, 0.7f}));
  EXPECT_TRUE(renderer.lit_tint_cache.empty());
}

}  // namespace
}  // namespace ferrow::render
