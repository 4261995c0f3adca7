/*
 * Tests the kit material in two ways: a recording canvas lets the stored uniforms and issued
 * commands be compared exactly, and a drawing canvas lets the shaded pixels be read back. The
 * drawing test paints a five-texel mask through the fixture's row helper at wear 0 and again at
 * wear 1, then samples the middle of each square from one snapshot.
 */
#include "ferrow/renderer/world/kit_material.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/test_support/drawing_test.hpp"

namespace ferrow::render {
namespace {

using gfx::Vec3;

TEST(KitMaterial, SetColorsStoresTheSixUniformsInOrder) {
  gfx::RecordingCanvas canvas;
  auto kit = KitMaterial::create(canvas);
  ASSERT_TRUE(kit.ok()) << kit.error().message();
  kit.value().set_colors(canvas, {0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, {1.0f, 0.9f, 0.8f},
                         {0.2f, 0.1f, 0.0f}, 0.75f);
  const gfx::MaterialResource* resource = kit.value().material().resource();
  ASSERT_NE(resource, nullptr);
  // The values further down are compared by position, so this list ties each position to its
  // uniform. The size is asserted first to keep the indexing in range.
  const std::vector<std::string> names = {"fabric_color", "plate_color", "accent_color",
                                          "face_color",   "worn_shift",  "wear"};
  ASSERT_EQ(resource->uniforms().size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(resource->uniforms()[i].name, names[i]);
  const std::vector<gfx::UniformValue> expected = {Vec3{0.1f, 0.2f, 0.3f}, Vec3{0.4f, 0.5f, 0.6f},
                                                   Vec3{0.7f, 0.8f, 0.9f}, Vec3{1.0f, 0.9f, 0.8f},
                                                   Vec3{0.2f, 0.1f, 0.0f}, 0.75f};
  EXPECT_EQ(resource->values(), expected);
  // Every call reached the canvas: none was refused for a wrong name or kind.
  EXPECT_EQ(canvas.all<gfx::RecordingCanvas::SetUniform>().size(), names.size());
}

// Pixel checks of the shader under Mesa.
class KitMaterialDrawTest : public gfx::testing::DrawingTest {
 protected:
  // Texel i covers x from 20i to 20i + 20, so its middle is 20i + 10. The fixed sample points in
  // the test depend on this size.
  static constexpr float kSquare = 20.0f;
  // Mask texels: torso (red), plate (green), stripe (blue), head (alpha), and nothing.
  static constexpr std::array<std::uint32_t, 5> kTexels = {0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u, 0u};

  // The four colours all differ, so a mask channel routed to the wrong one changes the sampled
  // pixel.
  static constexpr Vec3 kFabric{1.0f, 0.0f, 0.0f};
  static constexpr Vec3 kPlate{0.0f, 1.0f, 0.0f};
  static constexpr Vec3 kAccent{0.0f, 0.0f, 1.0f};
  static constexpr Vec3 kFace{1.0f, 1.0f, 0.0f};
  static constexpr Vec3 kWorn{0.2f, 0.4f, 0.6f};

  // Draws the five texels as squares on row `row` with the given wear.
  void draw_row(const KitMaterial& kit, const gfx::Texture& mask, float wear, float row) {
    canvas().use_material(kit.material());
    kit.set_colors(canvas(), kFabric, kPlate, kAccent, kFace, kWorn, wear);
    for (std::size_t i = 0; i < kTexels.size(); ++i) {
      gfx::TextureDraw draw;
      draw.source = gfx::Rect{static_cast<float>(i), 0.0f, 1.0f, 1.0f};
      canvas().draw_texture(mask, {kSquare * static_cast<float>(i), row, kSquare, kSquare}, draw);
    }
    // Leaves the canvas on its default material, so later draws do not go through the kit shader.
    canvas().use_default_material();
  }
};

// Caps at 1 before scaling, then rounds to the nearest byte: 0.286 x 255 = 72.93 gives 73. There
// is no lower cap, so inputs must not be negative.
int to8(float v) { return static_cast<int>(std::lround(std::min(1.0f, v) * 255.0f)); }

TEST_F(KitMaterialDrawTest, ColoursMasksByChannelWearsThemAndLeavesEmptyTexelsTransparent) {
  auto kit = KitMaterial::create(canvas());
  ASSERT_TRUE(kit.ok()) << kit.error().message();
  gfx::Image mask = gfx::Image::blank(static_cast<std::uint32_t>(kTexels.size()), 1);
  for (std::uint32_t i = 0; i < kTexels.size(); ++i) mask.set_pixel(i, 0, kTexels[i]);
  auto texture = canvas().create_texture(mask.width, mask.height, mask.rgba);
  ASSERT_TRUE(texture.ok());

  // Mid-grey matches none of the kit colours, which makes an uncovered square recognisable.
  canvas().clear(gfx::Color::from_rgba8(128, 128, 128));
  draw_row(kit.value(), texture.value(), 0.0f, 0.0f);
  draw_row(kit.value(), texture.value(), 1.0f, 40.0f);
  const gfx::Image shot = snapshot();

  // Same order as the first four texels of kTexels; the empty fifth is compared with the
  // background instead.
  const std::array<Vec3, 4> clean = {kFabric, kPlate, kAccent, kFace};
  for (std::size_t i = 0; i < clean.size(); ++i) {
    const auto x = static_cast<std::uint32_t>(kSquare * static_cast<float>(i) + kSquare / 2);
    const Vec3 c = clean[i];
    EXPECT_TRUE(gfx::testing::rgb_near(shot, x, 10, to8(c.x), to8(c.y), to8(c.z))) << "wear 0, texel " << i;
    // At full wear a channel moves 60% of the way to the worn colour and is then darkened to 55%.
    // Fabric red goes from 1.0 to (0.4 + 0.12) x 0.55 = 0.286.
    const auto worn = [](float clean_v, float worn_v) { return (0.4f * clean_v + 0.6f * worn_v) * 0.55f; };
    EXPECT_TRUE(gfx::testing::rgb_near(shot, x, 50, to8(worn(c.x, kWorn.x)), to8(worn(c.y, kWorn.y)),
                                       to8(worn(c.z, kWorn.z))))
        << "wear 1, texel " << i;
  }
  // The fifth square's middle is x = 4 x 20 + 10 = 90. Both rows are checked, because wear must
  // not colour an empty texel either.
  EXPECT_TRUE(gfx::testing::rgb_near(shot, 90, 10, 128, 128, 128)) << "an all-zero texel covers nothing";
  EXPECT_TRUE(gfx::testing::rgb_near(shot, 90, 50, 128, 128, 128)) << "an all-zero texel covers nothing";
}

}  // namespace
}  // namespace ferrow::render
