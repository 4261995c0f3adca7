// One frame of the overlay fixture through the real GL canvas and the embedded sheets.
// Set FERROW_OVERLAY_PICTURE to a file path to keep the frame as a PNG.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/image.hpp"
#include "ferrow/shared/ascii_map.hpp"
#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/test_support/paths.hpp"

#include "overlay_fixture.hpp"

namespace ferrow::render {
namespace {

using OverlayPictureTest = gfx::testing::SizedDrawingTest<1280, 720>;

MapData outpost_map() {
  std::ifstream in(test::support_dir() / "../../tools/ferrow-maplight/maps/outpost.txt");
  std::stringstream text;
  text << in.rdbuf();
  auto map = parse_ascii_map_text(text.str());
  EXPECT_TRUE(map.ok()) << (map.ok() ? "" : map.error().message());
  return map.ok() ? std::move(map).value() : MapData{};
}

TEST_F(OverlayPictureTest, WorldOverlaysBarsAndMineShowTheirColours) {
  const MapData map = outpost_map();
  ASSERT_EQ(map.width, 32u);
  auto sheets = load_sheet_textures(canvas(), gfx::Texture{});
  ASSERT_TRUE(sheets.ok()) << sheets.error().message();
  const SpriteRegistry registry = build_sprite_registry();
  EntityRenderer renderer = EntityRenderer::create(canvas(), gfx::Font::ui());

  std::vector<float> values(map.width * map.height, 1.0f);
  LightField light;
  light.static_light = values;
  light.static_width = map.width;
  WorldCamera camera;
  camera.focus_x = 16.0f;
  camera.focus_y = 7.0f;
  camera.viewport_w = static_cast<float>(kWidth);
  camera.viewport_h = static_cast<float>(kHeight);

  const testing::OverlayFixture fixture = testing::overlay_fixture();
  canvas().clear({0.16f, 0.16f, 0.18f, 1.0f});
  testing::draw_overlay_fixture(canvas(), renderer, fixture, map, light, camera, sheets.value(), registry);
  const gfx::Image image = snapshot();
  if (const char* path = std::getenv("FERROW_OVERLAY_PICTURE")) {
    EXPECT_TRUE(gfx::write_png_file(path, image).ok());
  }

  // The first enemy's bars, k = 1: health fill red at (sx - 16 + 1, sy - 2.5 + 1), the
  // shield bar (full) blue 6 pixels above the anchor.
  const gfx::Point bar = camera.project({testing::kFixtureEnemy.x, testing::kFixtureEnemy.y - 0.6f});
  const auto bx = static_cast<std::uint32_t>(bar.x - 16.0f + 1.0f);
  const auto health_y = static_cast<std::uint32_t>(bar.y - 2.5f + 1.0f);
  const auto shield_y = static_cast<std::uint32_t>(bar.y - 6.0f + 1.0f);
  EXPECT_TRUE(gfx::testing::rgb_near(image, bx, health_y, 255, 64, 64));
  EXPECT_TRUE(gfx::testing::rgb_near(image, bx, shield_y, 77, 128, 255));
  // Past the health fill (60 %) lies the dark background of the bar.
  EXPECT_TRUE(gfx::testing::rgb_near(image, bx + 26, health_y, 89, 26, 26));

  // The armed mine: its sheet texel tinted (0.4, 0.4, 0.5) at light 1 and full pulse.
  auto sheet = gfx::decode_png(embedded_sheet_bytes(SheetSlot::Characters));
  ASSERT_TRUE(sheet.ok());
  const gfx::Point mine = camera.project({testing::kFixtureMine.x, testing::kFixtureMine.y});
  const gfx::testing::Rgba texel = gfx::testing::at(sheet.value(), 128 + 32, 1344 + 32);
  ASSERT_EQ(texel.a, 255);
  EXPECT_TRUE(
      gfx::testing::rgb_near(image, static_cast<std::uint32_t>(mine.x), static_cast<std::uint32_t>(mine.y),
                             static_cast<int>(texel.r * 0.4f + 0.5f), static_cast<int>(texel.g * 0.4f + 0.5f),
                             static_cast<int>(texel.b * 0.5f + 0.5f)));
}

}  // namespace
}  // namespace ferrow::render
