/*
 * Implements a canvas that writes down what it is asked to draw instead of drawing it. Textures,
 * materials and targets are plain objects that carry sizes, ids and uniform values, while texts,
 * uniform changes and target switches are appended to commands_ in call order. Uniforms go through
 * the material's own store first, so a refused value leaves no command. Beginning a target also
 * changes what surface_size answers and tells text_boxes_, until end_target undoes both.
 */
#include "ferrow/gfx/recording_canvas.hpp"

#include <fmt/format.h>

#include "ferrow/gfx/image.hpp"

namespace ferrow::gfx {
namespace {

class RecordedTexture final : public TextureResource {
 public:
  using TextureResource::TextureResource;
};

class RecordedMaterial final : public MaterialResource {
 public:
  using MaterialResource::MaterialResource;
};

class RecordedTarget final : public RenderTargetResource {
 public:
  using RenderTargetResource::RenderTargetResource;
};

}  // namespace

Point RecordingCanvas::surface_size() const {
  // While a target is open its own size counts, so layout done inside it is not measured against
  // the window.
  if (target_.valid()) return {static_cast<float>(target_.width()), static_cast<float>(target_.height())};
  return window_;
}

Result<Texture> RecordingCanvas::create_texture(std::uint32_t width, std::uint32_t height,
                                                std::span<const std::uint8_t> rgba) {
  FERROW_TRY_ASSIGN(const std::size_t size,
                    rgba_byte_count(width, height).context("Failed to create texture"));
  // The bytes are only counted: the recorded texture keeps its size and id, not its pixels.
  if (rgba.size() != size) {
    return fail(
        fmt::format("Failed to create texture: {} bytes for {}x{} pixels", rgba.size(), width, height));
  }
  return Texture(std::make_shared<RecordedTexture>(width, height));
}

Status RecordingCanvas::update_texture(const Texture& texture, std::span<const std::uint8_t> rgba) {
  if (!texture.valid()) return fail("Failed to update texture: no texture");
  // The cast widens the product before it is multiplied out. At four bytes a pixel, a 2x3 texture
  // needs exactly 24 bytes.
  if (rgba.size() != static_cast<std::size_t>(texture.width()) * texture.height() * 4) {
    return fail("Failed to update texture: size mismatch");
  }
  return {};
}

void RecordingCanvas::draw_text(std::string_view text, Point baseline, const Font& font, std::uint16_t size,
                                Color color) {
  // A font without a face is recorded with face id 0.
  const auto face = font.face() != nullptr ? font.face()->id() : 0;
  // The text is copied, since the caller's view need not outlive the call while the command does.
  commands_.emplace_back(Text{std::string(text), baseline, face, size, color});
  // Measuring walks the text, so it is done only when a box is wanted.
  if (text_boxes_.wants_box()) text_boxes_.text_drawn(baseline, measure_text(text, font, size));
}

Result<Material> RecordingCanvas::create_material(const MaterialDesc& desc) {
  if (desc.vertex_source.empty() || desc.fragment_source.empty())
    return fail("Failed to create material: no source");
  return Material(std::make_shared<RecordedMaterial>(desc.uniforms, desc.blend));
}

bool RecordingCanvas::set_uniform(const Material& material, std::string_view name, float value) {
  if (material.resource() == nullptr || !material.resource()->store(name, value)) return false;
  commands_.emplace_back(SetUniform{material.id(), std::string(name), value});
  return true;
}

bool RecordingCanvas::set_uniform(const Material& material, std::string_view name, Vec3 value) {
  if (material.resource() == nullptr || !material.resource()->store(name, value)) return false;
  commands_.emplace_back(SetUniform{material.id(), std::string(name), value});
  return true;
}

bool RecordingCanvas::set_uniform(const Material& material, UniformSlot slot, float value) {
  return record_uniform(material, slot, value);
}

bool RecordingCanvas::set_uniform(const Material& material, UniformSlot slot, Vec3 value) {
  return record_uniform(material, slot, value);
}

bool RecordingCanvas::record_uniform(const Material& material, UniformSlot slot, UniformValue value) {
  MaterialResource* resource = material.resource();
  // A successful store also proves slot.index in range, which the name lookup in the recorded
  // command relies on.
  if (resource == nullptr || !resource->store(slot, value)) return false;
  // Recorded by name, as a set by name is: both ways of setting read the same.
  commands_.emplace_back(SetUniform{material.id(), resource->uniforms()[slot.index].name, value});
  return true;
}

Result<RenderTarget> RecordingCanvas::create_render_target(std::uint32_t width, std::uint32_t height) {
  // Only the check of the size matters here, and the byte count itself is dropped.
  FERROW_TRY(rgba_byte_count(width, height).context("Failed to create render target"));
  return RenderTarget(
      std::make_shared<RecordedTarget>(Texture(std::make_shared<RecordedTexture>(width, height))));
}

// Targets do not nest: a second begin replaces the first, and one end_target then returns to the
// window.
void RecordingCanvas::begin_target(const RenderTarget& target) {
  target_ = target;
  text_boxes_.set_in_target(true);
  commands_.emplace_back(BeginTarget{target.texture().id()});
}

// An EndTarget is recorded even when no target was open.
void RecordingCanvas::end_target() {
  target_ = RenderTarget{};
  text_boxes_.set_in_target(false);
  commands_.emplace_back(EndTarget{});
}

}  // namespace ferrow::gfx
