#include "ferrow/gfx/recording_canvas.hpp"

#include <array>
#include <cstdint>
#include <variant>

#include <gtest/gtest.h>

namespace ferrow::gfx {
namespace {

using R = RecordingCanvas;

TEST(RecordingCanvasTest, KeepsCallsInOrderWithTheirArguments) {
  RecordingCanvas canvas({800, 600});
  const std::array<std::uint8_t, 4> pixel = {1, 2, 3, 4};
  auto texture = canvas.create_texture(1, 1, pixel);
  ASSERT_TRUE(texture.ok());
  canvas.clear(kBlack);
  canvas.draw_rect({1, 2, 3, 4}, kWhite);
  canvas.draw_texture(*texture, {0, 0, 8, 8}, {.flip_x = true});
  canvas.draw_text("Hi", {5, 6}, Font::ui(), 16, kWhite);
  ASSERT_EQ(canvas.commands().size(), 4U);
  EXPECT_TRUE(std::holds_alternative<R::Clear>(canvas.commands()[0]));
  EXPECT_EQ(std::get<R::FillRect>(canvas.commands()[1]).rect, (Rect{1, 2, 3, 4}));
  const auto quad = std::get<R::TextureQuad>(canvas.commands()[2]);
  EXPECT_EQ(quad.texture_id, texture->id());
  EXPECT_TRUE(quad.options.flip_x);
  EXPECT_EQ(canvas.all<R::Text>().at(0).text, "Hi");
  // Measuring uses the real font, so layouts under test match the real canvas.
  EXPECT_EQ(canvas.measure_text("Hi", Font::ui(), 16), measure_text("Hi", Font::ui(), 16));
}

TEST(RecordingCanvasTest, TargetsAndMaterialsBehaveLikeTheRealOnes) {
  RecordingCanvas canvas({800, 600});
  auto target = canvas.create_render_target(64, 32);
  ASSERT_TRUE(target.ok());
  canvas.begin_target(*target);
  EXPECT_EQ(canvas.surface_size(), (Point{64, 32}));
  canvas.end_target();
  EXPECT_EQ(canvas.surface_size(), (Point{800, 600}));

  MaterialDesc desc{"v", "f", ShaderDialect::GlslEs100, {{"wear", UniformKind::Float}}, {}};
  auto material = canvas.create_material(desc);
  ASSERT_TRUE(material.ok());
  EXPECT_TRUE(canvas.set_uniform(*material, "wear", 0.5f));
  EXPECT_FALSE(canvas.set_uniform(*material, "wear", Vec3{}));
  EXPECT_FALSE(canvas.set_uniform(*material, "other", 0.5f));
  EXPECT_EQ(std::get<float>(material->resource()->values()[0]), 0.5f);
  EXPECT_EQ(canvas.all<R::SetUniform>().size(), 1U);
  EXPECT_FALSE(canvas.create_texture(2, 2, std::array<std::uint8_t, 4>{}).ok());
}

}  // namespace
}  // namespace ferrow::gfx
