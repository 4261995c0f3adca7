/*
 * Colours a mask texture on the GPU: its four channels weight four colours, and a wear value then
 * fades and darkens the mix. Creation compiles the two shader sources and looks up a slot for each
 * of the six uniforms once, failing if one is missing. Later colour updates write through those
 * stored slots, so no name lookup is needed per call. The k constants, the uniform list and the
 * slot array share one order, which ties each value to its shader input.
 */
#include "ferrow/renderer/world/kit_material.hpp"

#include <optional>
#include <string>
#include <utility>

namespace ferrow::render {
namespace {

constexpr const char* kVertex = R"(#version 100
attribute vec3 position;
attribute vec2 texcoord;
varying vec2 uv;
uniform mat4 Model;
uniform mat4 Projection;
void main() {
    gl_Position = Projection * Model * vec4(position, 1.0);
    uv = texcoord;
}
)";

// Alpha is 0 or 1: step() makes a texel opaque once its channels sum to half a byte step, so only
// an empty mask is transparent. Wear 1 moves the colour 60% towards worn_shift, then multiplies it
// by 0.55; wear 0 leaves it unchanged.
constexpr const char* kFragment = R"(#version 100
precision mediump float;
varying vec2 uv;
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
    vec3 worn = clean + (worn_shift - clean) * (wear * 0.6);
    vec3 darkened = worn * (1.0 + (0.55 - 1.0) * wear);
    gl_FragColor = vec4(darkened, alpha);
}
)";

// The places of the six uniforms in the material's list (and its slots).
constexpr std::size_t kFabric = 0;
constexpr std::size_t kPlate = 1;
constexpr std::size_t kAccent = 2;
constexpr std::size_t kFace = 3;
constexpr std::size_t kWornShift = 4;
constexpr std::size_t kWear = 5;

}  // namespace

Result<KitMaterial> KitMaterial::create(gfx::Canvas& canvas) {
  gfx::MaterialDesc desc;
  desc.vertex_source = kVertex;
  desc.fragment_source = kFragment;
  desc.dialect = gfx::ShaderDialect::GlslEs100;
  // Keep this order equal to the k constants above, because slots[i] is resolved from uniforms[i]
  // and set_colors picks slots by those constants.
  desc.uniforms = {{"fabric_color", gfx::UniformKind::Vec3}, {"plate_color", gfx::UniformKind::Vec3},
                   {"accent_color", gfx::UniformKind::Vec3}, {"face_color", gfx::UniformKind::Vec3},
                   {"worn_shift", gfx::UniformKind::Vec3},   {"wear", gfx::UniformKind::Float}};
  FERROW_TRY_ASSIGN(gfx::Material material, canvas.create_material(desc));
  Slots slots{};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::optional<gfx::UniformSlot> slot = material.uniform_slot(desc.uniforms[i].name, desc.uniforms[i].kind);
    if (!slot) return fail("Failed to create kit material: no uniform " + desc.uniforms[i].name);
    slots[i] = *slot;
  }
  return KitMaterial(std::move(material), slots);
}

void KitMaterial::set_colors(gfx::Canvas& canvas, gfx::Vec3 fabric, gfx::Vec3 plate, gfx::Vec3 accent,
                             gfx::Vec3 face, gfx::Vec3 worn_shift, float wear) const {
  canvas.set_uniform(material_, slots_[kFabric], fabric);
  canvas.set_uniform(material_, slots_[kPlate], plate);
  canvas.set_uniform(material_, slots_[kAccent], accent);
  canvas.set_uniform(material_, slots_[kFace], face);
  canvas.set_uniform(material_, slots_[kWornShift], worn_shift);
  canvas.set_uniform(material_, slots_[kWear], wear);
}

}  // namespace ferrow::render
