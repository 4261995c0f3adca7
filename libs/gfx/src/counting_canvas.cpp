/*
 * Implements canvas calls by counting them instead of drawing, while still returning usable
 * resources and text measurements. Creation and texture updates are passed to one recording canvas
 * shared by all counting canvases, and uniform values are stored directly in the material's
 * resource. Counters rise before the work is attempted, so failed calls are counted too.
 */
#include "ferrow/gfx/counting_canvas.hpp"

#include "ferrow/gfx/recording_canvas.hpp"

namespace ferrow::gfx {

// Resource creation goes through a recording canvas, so both check sizes and sources
// alike; only the counting differs.
namespace {
RecordingCanvas& resource_maker() {
  static RecordingCanvas maker;
  return maker;
}
}  // namespace

// The current target's size takes precedence; with no valid target the window's size applies.
Point CountingCanvas::surface_size() const {
  if (target_.valid()) return {static_cast<float>(target_.width()), static_cast<float>(target_.height())};
  return window_;
}

Result<Texture> CountingCanvas::create_texture(std::uint32_t width, std::uint32_t height,
                                               std::span<const std::uint8_t> rgba) {
  ++counts_.textures_created;
  return resource_maker().create_texture(width, height, rgba);
}

Status CountingCanvas::update_texture(const Texture& texture, std::span<const std::uint8_t> rgba) {
  ++counts_.texture_updates;
  return resource_maker().update_texture(texture, rgba);
}

// Counts a change only when the texture differs from the one drawn just before: drawing A, B, B, A
// after some other texture adds four draws and three changes. An invalid texture takes part with
// id 0.
void CountingCanvas::draw_texture(const Texture& texture, const Rect&, const TextureDraw&) {
  ++counts_.texture_draws;
  if (texture.id() != last_texture_) {
    ++counts_.texture_changes;
    last_texture_ = texture.id();
  }
}

// The gfx:: qualifier is needed because this method hides the free function of the same name.
TextMetrics CountingCanvas::measure_text(std::string_view text, const Font& font, std::uint16_t size) {
  ++counts_.measures;
  return gfx::measure_text(text, font, size);
}

Result<Material> CountingCanvas::create_material(const MaterialDesc& desc) {
  ++counts_.materials_created;
  return resource_maker().create_material(desc);
}

// A material without a resource gives false, yet the call is still counted.
bool CountingCanvas::set_uniform(const Material& material, std::string_view name, float value) {
  ++counts_.uniforms_set;
  return material.resource() != nullptr && material.resource()->store(name, value);
}

bool CountingCanvas::set_uniform(const Material& material, std::string_view name, Vec3 value) {
  ++counts_.uniforms_set;
  return material.resource() != nullptr && material.resource()->store(name, value);
}

bool CountingCanvas::set_uniform(const Material& material, UniformSlot slot, float value) {
  ++counts_.uniforms_set;
  return material.resource() != nullptr && material.resource()->store(slot, value);
}

bool CountingCanvas::set_uniform(const Material& material, UniformSlot slot, Vec3 value) {
  ++counts_.uniforms_set;
  return material.resource() != nullptr && material.resource()->store(slot, value);
}

// A render target counts as a created texture, since it holds one.
Result<RenderTarget> CountingCanvas::create_render_target(std::uint32_t width, std::uint32_t height) {
  ++counts_.textures_created;
  return resource_maker().create_render_target(width, height);
}

// Keeping a copy of the handle keeps the target's resource alive while surface_size depends on it.
void CountingCanvas::begin_target(const RenderTarget& target) {
  ++counts_.targets;
  target_ = target;
}

}  // namespace ferrow::gfx
