// What only GL shows of props and particles: the painted sheet's pixels through the
// prop table, and particle pictures tinted by colour and light. With
// FERROW_SCREENSHOT_DIR set, each test also writes its picture there as a PNG.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/image.hpp"
#include "ferrow/renderer/world/particles.hpp"
#include "ferrow/renderer/world/prop_sprites.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/renderer/world_sheet/world_sprite_sheet.hpp"
#include "ferrow/test_support/drawing_test.hpp"

#include "particle_fixture.hpp"
#include "prop_grid.hpp"
#include "world_sheet_test_support.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::render {
namespace {

using gfx::testing::at;
using gfx::testing::rgb_near;

constexpr gfx::Color kBackdrop{0.12f, 0.12f, 0.14f, 1.0f};

// Does nothing unless the variable is set. A failed write counts as a test failure but does not
// stop the test, so the pixel checks after it still run.
void write_screenshot(const gfx::Image& image, const char* name) {
  const char* dir = std::getenv("FERROW_SCREENSHOT_DIR");
  if (dir == nullptr) return;
  const Status written = gfx::write_png_file(std::filesystem::path(dir) / name, image);
  // The message is fetched only after a failure, since a successful status has no error to read.
  EXPECT_TRUE(written.ok()) << (written.ok() ? "" : written.error().message());
}

// Slot size in pixels. The canvas size is built from it at compile time through a cast to an
// integer, so a fractional value would be cut short and the grid would no longer fit the canvas
// exactly.
constexpr float kSlot = 44.0f;
class PropSpriteGridPicture
    : public gfx::testing::SizedDrawingTest<static_cast<std::uint32_t>(kSlot) * prop_grid::kGridColumns,
                                            static_cast<std::uint32_t>(kSlot) * prop_grid::kGridRows> {};

// Maps screen pixels back to the sheet and expects the sheet's colour there. The prop table
// supplies the source cell and grid_picture the place on screen, so a wrong cell or placement
// shows up as a wrong colour.
TEST_F(PropSpriteGridPicture, EveryKindAtEveryFacingShowsItsSheetPixels) {
  const auto& sheet = world_sheet::test::painted_sheet();
  std::optional<gfx::Texture> slot;
  auto painted = world_sheet::upload_world_sprite_sheet(canvas(), slot, sheet.pixels);
  ASSERT_TRUE(painted.ok()) << painted.error().message();
  canvas().clear(kBackdrop);
  prop_grid::draw_prop_grid(canvas(), painted.value(), kSlot);
  const gfx::Image image = snapshot();
  write_screenshot(image, "props.png");

  // In each picture, probe pixels whose sheet texel is opaque and equal to its eight
  // neighbours (so nearest sampling cannot land on another colour).
  auto texel = [&](std::uint32_t x, std::uint32_t y) { return world_sheet::test::pixel(sheet.pixels, x, y); };
  int probed = 0;
  for (std::uint32_t k = 0; k < kPropKindCount; ++k) {
    for (std::uint32_t facing = 0; facing < prop_grid::kGridFacings; ++facing) {
      const PropSprite sprite =
          prop_sprite_variant(PropKind{static_cast<std::uint8_t>(k)}, static_cast<std::uint8_t>(facing));
      const gfx::Rect pic = prop_grid::grid_picture(sprite, prop_grid::grid_slot(k, facing, kSlot));
      // Sheet pixels per screen pixel. It is taken from the widths but used for both axes, which
      // holds as long as the picture keeps the sprite's proportions.
      const float step = static_cast<float>(sprite.w) / pic.w;
      // Seven points along the picture's diagonal, leaving out both corners.
      for (int i = 1; i < 8; ++i) {
        const float dx = pic.x + pic.w * static_cast<float>(i) / 8.0f;
        const float dy = pic.y + pic.h * static_cast<float>(i) / 8.0f;
        const auto px = static_cast<std::uint32_t>(dx);
        const auto py = static_cast<std::uint32_t>(dy);
        // Adding 0.5 takes the middle of the screen pixel. For example, a 128-wide sprite drawn 32
        // wide from pic.x = 10 has step 4, and pixel 26 reads column (26.5 - 10) x 4 = 66 of the
        // sprite.
        const auto u = static_cast<std::uint32_t>(sprite.x + (static_cast<float>(px) + 0.5f - pic.x) * step);
        const auto v = static_cast<std::uint32_t>(sprite.y + (static_cast<float>(py) + 0.5f - pic.y) * step);
        const std::uint32_t c = texel(u, v);
        // The top byte is alpha, and red, green and blue follow from the lowest byte up. Pixels
        // that are not fully opaque would mix with the backdrop and are passed over.
        bool flat = (c >> 24) == 0xFF;
        for (int oy = -1; oy <= 1 && flat; ++oy) {
          for (int ox = -1; ox <= 1 && flat; ++ox) flat = texel(u + ox, v + oy) == c;
        }
        if (!flat) continue;
        ++probed;
        EXPECT_TRUE(rgb_near(image, px, py, static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                             static_cast<int>((c >> 16) & 0xFF)))
            << "kind " << k << " facing " << facing;
      }
    }
  }
  // Points on uneven pixels are skipped, so this floor keeps the test from passing with hardly
  // anything compared.
  EXPECT_GT(probed, 300);
}

class ParticlePicture
    : public gfx::testing::SizedDrawingTest<scenes::kParticleViewWidth, scenes::kParticleViewHeight> {
 protected:
  // The base SetUp comes first because the sheet is uploaded to the canvas. The same PNG bytes are
  // then decoded a second time into an ordinary image, from which the test reads the texels it
  // expects on screen.
  void SetUp() override {
    SizedDrawingTest::SetUp();
    auto loaded =
        load_sheet_texture(canvas(), embedded_sheet_bytes(SheetSlot::Particles), SheetSlot::Particles);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message();
    texture = loaded.value();
    auto decoded = gfx::decode_png(embedded_sheet_bytes(SheetSlot::Particles));
    ASSERT_TRUE(decoded.ok());
    sheet = decoded.value();
    camera.focus_x = scenes::kParticleFocus.x;
    camera.focus_y = scenes::kParticleFocus.y;
    camera.viewport_w = static_cast<float>(kWidth);
    camera.viewport_h = static_cast<float>(kHeight);
  }

  ParticleRenderer renderer = ParticleRenderer::create(build_sprite_registry());
  gfx::Texture texture;
  gfx::Image sheet;
  WorldCamera camera;
};

// Over black, a blended pixel is the texel's colour times its alpha, so the expected values can be
// worked out from the decoded sheet. A texel with red 200 and alpha 128, for example, gives 200 x
// 128 / 255, rounded to 100.
TEST_F(ParticlePicture, PicturesAreTintedByColourAndLight) {
  canvas().clear(gfx::kBlack);
  const scenes::ParticleFixture fixture = scenes::particle_fixture();
  scenes::draw_particle_fixture(canvas(), renderer, fixture, camera, texture);
  const gfx::Image image = snapshot();
  write_screenshot(image, "particles.png");

  // Kind 0's centre texel, tinted red at full light over black.
  const auto texel = at(sheet, 8, 8);
  // A transparent texel would make the expected colour black, and the checks would pass with no
  // particle drawn.
  ASSERT_GT(texel.a, 0);
  const int red = static_cast<int>(std::lround(texel.r * texel.a / 255.0));
  const gfx::Point kind0 = camera.project(scenes::kParticleKind0);
  EXPECT_TRUE(
      rgb_near(image, static_cast<std::uint32_t>(kind0.x), static_cast<std::uint32_t>(kind0.y), red, 0, 0));
  // The dust over the explored cell: white dimmed to the explored level.
  const gfx::Point dust_at = camera.project(scenes::kParticleDust);
  // One value serves all three channels, worked out from the texel's red. This holds for a grey
  // texel, where red, green and blue are equal.
  const int dim = static_cast<int>(std::lround(texel.r * kExploredLight * texel.a / 255.0));
  EXPECT_TRUE(rgb_near(image, static_cast<std::uint32_t>(dust_at.x), static_cast<std::uint32_t>(dust_at.y),
                       dim, dim, dim));
}

}  // namespace
}  // namespace ferrow::render
