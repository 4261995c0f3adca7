/*
 * Draws a mask four texels wide through a GLSL ES 1.00 material and compares the pixels read back
 * with colours worked out by hand. The tests build their material from the same description,
 * upload the same mask, set uniforms by name or by slot, draw, and then take a snapshot. Where a
 * test changes a uniform between two draws, each draw must show the value in force when it was
 * issued. Bad names, kinds, slots and shader sources must come back as failures the caller can
 * see.
 */
#include <array>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "ferrow/test_support/drawing_test.hpp"

namespace ferrow::gfx::testing {
namespace {

// A mask material written in GLSL ES 1.00, as the world renderer's kit material is:
// each mask channel weights one colour, coverage is a step, wear shifts and darkens.
constexpr const char* kVertex = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
varying lowp vec2 uv;
uniform mat4 Model;
uniform mat4 Projection;
void main() {
    gl_Position = Projection * Model * vec4(position, 1);
    uv = texcoord;
}
)";

// The step threshold of 0.5/255 lies halfway between an empty texel and the smallest non-zero
// byte, so a sum of 1/255 gives alpha 1 and a sum of 0 gives alpha 0. The colour does not depend
// on any vertex or draw colour, only on the mask and the uniforms.
constexpr const char* kFragment = R"(#version 100
precision mediump float;
varying lowp vec2 uv;
uniform sampler2D Texture;
uniform vec3 fabric_color;
uniform vec3 plate_color;
uniform vec3 accent_color;
uniform vec3 face_color;
uniform vec3 worn_shift;
uniform float wear;
void main() {
    vec4 mask = texture2D(Texture, uv);
    vec3 clean = fabric_color * mask.r + plate_color * mask.g + accent_color * mask.b + face_color * mask.a;
    float alpha = step(0.5 / 255.0, mask.r + mask.g + mask.b + mask.a);
    vec3 worn = mix(clean, worn_shift, wear * 0.6);
    gl_FragColor = vec4(worn * mix(1.0, 0.55, wear), alpha);
}
)";

// The names and kinds must match the uniforms declared in the fragment shader. The list holds six
// entries, at indexes 0 to 5 with wear last, and the slot test relies on index 6 being past its
// end. Fields not set here keep their defaults.
MaterialDesc kit_desc() {
  MaterialDesc desc;
  desc.vertex_source = kVertex;
  desc.fragment_source = kFragment;
  desc.dialect = ShaderDialect::GlslEs100;
  for (const char* name : {"fabric_color", "plate_color", "accent_color", "face_color", "worn_shift"}) {
    desc.uniforms.push_back({name, UniformKind::Vec3});
  }
  desc.uniforms.push_back({"wear", UniformKind::Float});
  return desc;
}

// Mask texels: red only; nothing; red and green; alpha at 1/255 only.
constexpr std::array<std::uint8_t, 16> kMask = {255, 0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 0, 1};

// Clamps to 0..1 and rounds to the nearest byte, because the cast alone would cut off the
// fraction: 0.374 becomes 95.37, then 95.87 after adding a half, and ends as 95.
int byte(float v) {
  return static_cast<int>(std::min(std::max(v, 0.0f), 1.0f) * 255.0f + 0.5f);
}

// One wear value with the colours it should give, as floats in 0..1 that go through byte() before
// the comparison.
struct WearCase {
  float wear;
  // Expected colours of texel 0 (fabric), texel 2 (fabric + plate) and texel 3 (face
  // colour, black, at 1/255).
  std::array<float, 3> fabric_only;
  std::array<float, 3> fabric_and_plate;
  std::array<float, 3> face_only;
};

using MaterialTest = DrawingTest;

// Checks the shader's arithmetic at both ends of the wear range, then that switching back to the
// default material takes effect.
TEST_F(MaterialTest, Es100MaterialUsesItsUniformsAndBlendSettings) {
  auto material = canvas().create_material(kit_desc());
  ASSERT_TRUE(material.ok()) << material.error().message();
  auto mask = canvas().create_texture(4, 1, kMask);
  ASSERT_TRUE(mask.ok());

  const Vec3 fabric{0.2f, 0.4f, 0.6f};
  const Vec3 plate{0.5f, 0.1f, 0.1f};
  const Vec3 worn{1.0f, 0.0f, 0.0f};
  // With no wear, texel 2 is the plain sum of both colours: red 0.2 + 0.5 = 0.7. At full wear the
  // red of texel 0 is (0.08 + 0.6) x 0.55 = 0.374. The worn colour is pure red, so green and blue
  // only shrink, by 0.4 x 0.55.
  const std::array<WearCase, 2> cases = {{
      {0.0f, {0.2f, 0.4f, 0.6f}, {0.7f, 0.5f, 0.7f}, {0.0f, 0.0f, 0.0f}},
      // (0.4 clean + 0.6 worn) x 0.55
      {1.0f,
       {(0.4f * 0.2f + 0.6f) * 0.55f, 0.4f * 0.4f * 0.55f, 0.4f * 0.6f * 0.55f},
       {(0.4f * 0.7f + 0.6f) * 0.55f, 0.4f * 0.5f * 0.55f, 0.4f * 0.7f * 0.55f},
       {0.6f * 0.55f, 0.0f, 0.0f}},
  }};
  for (const WearCase& c : cases) {
    SCOPED_TRACE(c.wear);
    // On white, an uncovered texel reads 255 in each channel, and any background leaking into the
    // black texel 3 would brighten it.
    canvas().clear(kWhite);
    // Selected again on each pass, since the pass before ended with the default material.
    canvas().use_material(*material);
    EXPECT_TRUE(canvas().set_uniform(*material, "fabric_color", fabric));
    EXPECT_TRUE(canvas().set_uniform(*material, "plate_color", plate));
    EXPECT_TRUE(canvas().set_uniform(*material, "accent_color", Vec3{0, 0, 1}));
    EXPECT_TRUE(canvas().set_uniform(*material, "face_color", Vec3{0, 0, 0}));
    EXPECT_TRUE(canvas().set_uniform(*material, "worn_shift", worn));
    EXPECT_TRUE(canvas().set_uniform(*material, "wear", c.wear));
    // Four texels over 40 pixels give each texel 10 columns, so x = 5, 15, 25 and 35 probe the
    // middles, away from the borders between texels.
    canvas().draw_texture(*mask, {0, 0, 40, 10});
    canvas().use_default_material();
    // No mix of the uniforms above reaches a green of 1, so full green here can only come from the
    // rectangle's own colour.
    canvas().draw_rect({0, 20, 10, 10}, {0, 1, 0, 1});  // the default material again
    const Image image = snapshot();
    EXPECT_TRUE(
        rgb_near(image, 5, 5, byte(c.fabric_only[0]), byte(c.fabric_only[1]), byte(c.fabric_only[2])));
    EXPECT_TRUE(rgb_near(image, 15, 5, 255, 255, 255));  // empty mask: fully transparent
    EXPECT_TRUE(rgb_near(image, 25, 5, byte(c.fabric_and_plate[0]), byte(c.fabric_and_plate[1]),
                         byte(c.fabric_and_plate[2])));
    // 1/255 of coverage is fully opaque: nothing of the white background shows.
    EXPECT_TRUE(rgb_near(image, 35, 5, byte(c.face_only[0]), byte(c.face_only[1]), byte(c.face_only[2])));
    EXPECT_TRUE(rgb_near(image, 5, 25, 0, 255, 0));
  }
}

// If both draws were put off until the snapshot and used the last value, the upper strip would
// come out blue instead of red. Only texel 0 is probed, where fabric_color alone has weight. The
// wear uniform is not set, so full brightness also depends on it starting at zero.
TEST_F(MaterialTest, UniformsChangedBetweenDrawsApplyToTheDrawsThatFollow) {
  auto material = canvas().create_material(kit_desc());
  ASSERT_TRUE(material.ok());
  auto mask = canvas().create_texture(4, 1, kMask);
  ASSERT_TRUE(mask.ok());
  canvas().clear(kBlack);
  canvas().use_material(*material);
  ASSERT_TRUE(canvas().set_uniform(*material, "fabric_color", Vec3{1, 0, 0}));
  canvas().draw_texture(*mask, {0, 0, 40, 10});
  ASSERT_TRUE(canvas().set_uniform(*material, "fabric_color", Vec3{0, 0, 1}));
  canvas().draw_texture(*mask, {0, 20, 40, 10});
  canvas().use_default_material();
  const Image image = snapshot();
  EXPECT_TRUE(rgb_near(image, 5, 5, 255, 0, 0));
  EXPECT_TRUE(rgb_near(image, 5, 25, 0, 0, 255));
}

TEST_F(MaterialTest, UniformsSetBySlotBetweenDrawsApplyToTheDrawsThatFollow) {
  auto material = canvas().create_material(kit_desc());
  ASSERT_TRUE(material.ok());
  auto mask = canvas().create_texture(4, 1, kMask);
  ASSERT_TRUE(mask.ok());
  // The lookup can come back empty, so it is asserted before the slot is dereferenced.
  const auto fabric = material->uniform_slot("fabric_color", UniformKind::Vec3);
  ASSERT_TRUE(fabric);
  canvas().clear(kBlack);
  canvas().use_material(*material);
  ASSERT_TRUE(canvas().set_uniform(*material, *fabric, Vec3{1, 0, 0}));
  canvas().draw_texture(*mask, {0, 0, 40, 10});
  ASSERT_TRUE(canvas().set_uniform(*material, *fabric, Vec3{0, 0, 1}));
  canvas().draw_texture(*mask, {0, 20, 40, 10});
  EXPECT_FALSE(canvas().set_uniform(*material, *fabric, 1.0f));  // wrong kind
  EXPECT_FALSE(canvas().set_uniform(*material, UniformSlot{6, UniformKind::Float}, 1.0f));
  canvas().use_default_material();
  const Image image = snapshot();
  EXPECT_TRUE(rgb_near(image, 5, 5, 255, 0, 0));
  EXPECT_TRUE(rgb_near(image, 5, 25, 0, 0, 255));
}

TEST_F(MaterialTest, UnknownUniformsAndBrokenShadersAreReported) {
  auto material = canvas().create_material(kit_desc());
  ASSERT_TRUE(material.ok());
  EXPECT_FALSE(canvas().set_uniform(*material, "no_such_uniform", 1.0f));
  EXPECT_FALSE(canvas().set_uniform(*material, "wear", Vec3{1, 1, 1}));  // wrong kind

  // Only the fragment source is replaced, so the vertex shader still compiles and the error has to
  // name the fragment stage.
  MaterialDesc broken = kit_desc();
  broken.fragment_source = "#version 100\nvoid main() { gl_FragColor = undefined_thing; }\n";
  auto failed = canvas().create_material(broken);
  ASSERT_FALSE(failed.ok());
  EXPECT_NE(failed.error().message().find("Failed to compile fragment shader"), std::string::npos)
      << failed.error().message();
}

}  // namespace
}  // namespace ferrow::gfx::testing
