#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/gfx/types.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::gfx {

enum class UniformKind : std::uint8_t { Float, Vec3 };

struct UniformDesc {
  std::string name;
  UniformKind kind = UniformKind::Float;
};

enum class BlendFactor : std::uint8_t { Zero, One, SourceAlpha, OneMinusSourceAlpha };
enum class BlendEquation : std::uint8_t { Add };

struct BlendSettings {
  bool enabled = true;
  BlendEquation equation = BlendEquation::Add;
  BlendFactor source = BlendFactor::SourceAlpha;
  BlendFactor destination = BlendFactor::OneMinusSourceAlpha;
};

// The dialect of a material's shader sources.
enum class ShaderDialect : std::uint8_t {
  // GLSL ES 1.00 ("#version 100"): attribute/varying, texture2D, gl_FragColor.
  GlslEs100,
  // GLSL 3.30 core, passed as written.
  Glsl330,
};

// A shader pair and its settings. The vertex stage gets the attributes `position`
// (vec3), `texcoord` (vec2) and `color0` (vec4, the draw colour) and the uniforms
// `Model` and `Projection` (mat4); the fragment stage gets the sampler `Texture`, the
// texture of the draw. The material's own uniforms are listed in `uniforms`.
struct MaterialDesc {
  std::string vertex_source;
  std::string fragment_source;
  ShaderDialect dialect = ShaderDialect::GlslEs100;
  std::vector<UniformDesc> uniforms;
  BlendSettings blend;
};

using UniformValue = std::variant<float, Vec3>;

// One of a material's own uniforms by its place in the material's list, with its
// kind: looked up by name once, then set per draw without comparing names.
struct UniformSlot {
  std::uint32_t index = 0;
  UniformKind kind = UniformKind::Float;

  friend bool operator==(const UniformSlot&, const UniformSlot&) = default;
};

// What a canvas keeps for one material; the canvas that made it subclasses it.
class MaterialResource {
 public:
  explicit MaterialResource(std::vector<UniformDesc> uniforms, BlendSettings blend);
  virtual ~MaterialResource() = default;
  MaterialResource(const MaterialResource&) = delete;
  MaterialResource& operator=(const MaterialResource&) = delete;

  [[nodiscard]] std::uint64_t id() const { return id_; }
  [[nodiscard]] const std::vector<UniformDesc>& uniforms() const { return uniforms_; }
  [[nodiscard]] const BlendSettings& blend() const { return blend_; }
  // The current value of each uniform, in the order of uniforms() (all zero at first).
  [[nodiscard]] const std::vector<UniformValue>& values() const { return values_; }
  // The slot of the uniform of that name and kind; none when the material has no such uniform.
  [[nodiscard]] std::optional<UniformSlot> slot(std::string_view name, UniformKind kind) const;
  // Stores a value; false when the material has no uniform of that name and kind.
  bool store(std::string_view name, UniformValue value);
  // Stores a value by slot; false when the slot is not one of this material's or the
  // value is not of the slot's kind.
  bool store(UniformSlot slot, UniformValue value);

 private:
  std::uint64_t id_;
  std::vector<UniformDesc> uniforms_;
  BlendSettings blend_;
  std::vector<UniformValue> values_;
};

// A shared handle to a compiled material.
class Material {
 public:
  Material() = default;
  explicit Material(std::shared_ptr<MaterialResource> resource) : resource_(std::move(resource)) {}

  [[nodiscard]] bool valid() const { return resource_ != nullptr; }
  [[nodiscard]] std::uint64_t id() const { return resource_ ? resource_->id() : 0; }
  [[nodiscard]] MaterialResource* resource() const { return resource_.get(); }
  // The slot of the material's uniform of that name and kind; none for no such uniform
  // or an empty handle.
  [[nodiscard]] std::optional<UniformSlot> uniform_slot(std::string_view name, UniformKind kind) const {
    return resource_ ? resource_->slot(name, kind) : std::nullopt;
  }

  friend bool operator==(const Material& a, const Material& b) { return a.resource_ == b.resource_; }

 private:
  std::shared_ptr<MaterialResource> resource_;
};

enum class ShaderStage : std::uint8_t { Vertex, Fragment };

// Rewrites a GLSL ES 1.00 shader as GLSL 3.30 core: the version line, attribute and
// varying qualifiers, texture2D and gl_FragColor. Comments and other text stay as
// written.
[[nodiscard]] std::string translate_es100_to_330(std::string_view source, ShaderStage stage);

}  // namespace ferrow::gfx
