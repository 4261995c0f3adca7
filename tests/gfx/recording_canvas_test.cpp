/*
 * Checks the canvas that stores its calls as a list of typed commands, so that drawing code can be
 * tested by what it asked for. The tests make calls, then read the list back by position or by
 * type. Render targets, materials and uniforms must answer as a drawing canvas would, and a
 * refused uniform call must leave neither a command nor a changed value behind.
 */
#include "ferrow/gfx/recording_canvas.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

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
  // Creating the texture adds no command, so only the four drawing calls count. The assertion
  // stops the test before the indexing below could run past the end.
  ASSERT_EQ(canvas.commands().size(), 4U);
  EXPECT_TRUE(std::holds_alternative<R::Clear>(canvas.commands()[0]));
  // std::get throws if the command is of another type, so this line checks the kind as well as the
  // rectangle.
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
  // While a target is active the surface size is the target's own; ending it brings back the size
  // given to the constructor.
  canvas.begin_target(*target);
  EXPECT_EQ(canvas.surface_size(), (Point{64, 32}));
  canvas.end_target();
  EXPECT_EQ(canvas.surface_size(), (Point{800, 600}));

  // The sources are not valid shaders, yet creation succeeds, so nothing here depends on compiling
  // them.
  MaterialDesc desc{"v", "f", ShaderDialect::GlslEs100, {{"wear", UniformKind::Float}}, {}};
  auto material = canvas.create_material(desc);
  ASSERT_TRUE(material.ok());
  EXPECT_TRUE(canvas.set_uniform(*material, "wear", 0.5f));
  EXPECT_FALSE(canvas.set_uniform(*material, "wear", Vec3{}));
  EXPECT_FALSE(canvas.set_uniform(*material, "other", 0.5f));
  // The stored value is still 0.5 and one command was recorded, although three calls were made:
  // the two refused ones left no trace.
  EXPECT_EQ(std::get<float>(material->resource()->values()[0]), 0.5f);
  EXPECT_EQ(canvas.all<R::SetUniform>().size(), 1U);
  // A 2 x 2 texture at four bytes per texel needs 16 bytes, and only 4 are given.
  EXPECT_FALSE(canvas.create_texture(2, 2, std::array<std::uint8_t, 4>{}).ok());
}

// Makes the same calls on two separate canvases, by name on one and by slot on the other, and
// compares both the recordings and the stored values.
TEST(RecordingCanvasTest, UniformsSetBySlotRecordAsThoseSetByName) {
  MaterialDesc desc{"v", "f", ShaderDialect::GlslEs100, {{"tint", UniformKind::Vec3}, {"wear", UniformKind::Float}}, {}};
  RecordingCanvas by_name({800, 600});
  RecordingCanvas by_slot({800, 600});
  auto named = by_name.create_material(desc);
  auto slotted = by_slot.create_material(desc);
  ASSERT_TRUE(named.ok() && slotted.ok());
  const auto tint = slotted->uniform_slot("tint", UniformKind::Vec3);
  const auto wear = slotted->uniform_slot("wear", UniformKind::Float);
  ASSERT_TRUE(tint && wear);
  // The index follows the order in the description, where wear is second.
  EXPECT_EQ(wear->index, 1U);

  // Set in the reverse of the declared order, so the recording must follow the calls and not the
  // list.
  EXPECT_TRUE(by_name.set_uniform(*named, "wear", 0.25f));
  EXPECT_TRUE(by_name.set_uniform(*named, "tint", Vec3{1, 2, 3}));
  EXPECT_TRUE(by_slot.set_uniform(*slotted, *wear, 0.25f));
  EXPECT_TRUE(by_slot.set_uniform(*slotted, *tint, Vec3{1, 2, 3}));
  // Reduces each command to its name and value. A call by slot must therefore record the uniform's
  // name too, although the caller passed none.
  const auto recorded = [](const RecordingCanvas& canvas) {
    std::vector<std::pair<std::string, UniformValue>> out;
    for (const R::SetUniform& u : canvas.all<R::SetUniform>()) out.emplace_back(u.name, u.value);
    return out;
  };
  EXPECT_EQ(recorded(by_slot), recorded(by_name));
  EXPECT_EQ(slotted->resource()->values(), named->resource()->values());
}

TEST(RecordingCanvasTest, SlotsOfAnotherNameKindOrMaterialAreRefused) {
  RecordingCanvas canvas({800, 600});
  MaterialDesc desc{"v", "f", ShaderDialect::GlslEs100, {{"wear", UniformKind::Float}}, {}};
  auto material = canvas.create_material(desc);
  ASSERT_TRUE(material.ok());
  EXPECT_FALSE(material->uniform_slot("other", UniformKind::Float));
  EXPECT_FALSE(material->uniform_slot("wear", UniformKind::Vec3));
  EXPECT_FALSE(Material{}.uniform_slot("wear", UniformKind::Float));

  struct Case {
    const char* what;
    UniformSlot slot;
    UniformValue value;
  };
  // The list has one Float entry, so index 1 is just past it. In the second case slot and value
  // agree with each other, and only a check against the material's own list can refuse them. In
  // the third the slot is right and the value is not.
  const Case cases[] = {
      {"past the list", {1, UniformKind::Float}, 0.5f},
      {"slot of another kind", {0, UniformKind::Vec3}, Vec3{1, 1, 1}},
      {"value of another kind", {0, UniformKind::Float}, Vec3{1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The value's type picks the overload, so the variant is unpacked first. Anything but a float
    // is read as Vec3, and a further kind would need its own branch.
    const bool set = std::holds_alternative<float>(c.value) ? canvas.set_uniform(*material, c.slot, std::get<float>(c.value))
                                                            : canvas.set_uniform(*material, c.slot, std::get<Vec3>(c.value));
    EXPECT_FALSE(set);
  }
  EXPECT_FALSE(canvas.set_uniform(Material{}, UniformSlot{0, UniformKind::Float}, 0.5f));
  EXPECT_TRUE(canvas.all<R::SetUniform>().empty());
  // After all the refusals the uniform still holds its starting zero.
  EXPECT_EQ(std::get<float>(material->resource()->values()[0]), 0.0f);
}

}  // namespace
}  // namespace ferrow::gfx
