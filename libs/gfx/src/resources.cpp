/*
 * Keeps the parts of textures and materials that need no graphics calls: ids, the count of live
 * textures, and uniform values. Ids come from process-wide counters that start at 1 and are not
 * reused when a resource goes away. A material holds its values in a list parallel to its
 * uniforms, and both ways of storing refuse a value of the wrong kind.
 */
#include <atomic>

#include "ferrow/gfx/material.hpp"
#include "ferrow/gfx/texture.hpp"

namespace ferrow::gfx {
namespace {

// Relaxed order is enough for these counters: each step is atomic, so ids stay distinct across
// threads, and no other data is published through them.
std::atomic<std::uint64_t> g_next_texture_id{1};
std::atomic<std::uint64_t> g_live_textures{0};
std::atomic<std::uint64_t> g_next_material_id{1};

UniformValue zero_of(UniformKind kind) {
  return kind == UniformKind::Vec3 ? UniformValue{Vec3{}} : UniformValue{0.0f};
}

bool same_kind(UniformKind kind, const UniformValue& value) {
  return (kind == UniformKind::Float) == std::holds_alternative<float>(value);
}

}  // namespace

TextureResource::TextureResource(std::uint32_t width, std::uint32_t height)
    : width_(width), height_(height), id_(g_next_texture_id.fetch_add(1, std::memory_order_relaxed)) {
  g_live_textures.fetch_add(1, std::memory_order_relaxed);
}

TextureResource::~TextureResource() {
  g_live_textures.fetch_sub(1, std::memory_order_relaxed);
}

std::uint64_t live_texture_count() {
  return g_live_textures.load(std::memory_order_relaxed);
}

MaterialResource::MaterialResource(std::vector<UniformDesc> uniforms, BlendSettings blend)
    : id_(g_next_material_id.fetch_add(1, std::memory_order_relaxed)),
      uniforms_(std::move(uniforms)),
      blend_(blend) {
  // values_[i] belongs to uniforms_[i], and both store methods index by that, so the two lists
  // must keep the same length and order.
  values_.reserve(uniforms_.size());
  for (const auto& u : uniforms_) values_.push_back(zero_of(u.kind));
}

// The kind must match as well as the name, so asking for a Float under the name of a Vec3 uniform
// gives no slot.
std::optional<UniformSlot> MaterialResource::slot(std::string_view name, UniformKind kind) const {
  for (std::size_t i = 0; i < uniforms_.size(); ++i) {
    if (uniforms_[i].name == name && uniforms_[i].kind == kind) return UniformSlot{static_cast<std::uint32_t>(i), kind};
  }
  return std::nullopt;
}

bool MaterialResource::store(UniformSlot slot, UniformValue value) {
  // A slot may come from another material, so its index and kind are checked against this one
  // before anything is written.
  if (slot.index >= uniforms_.size() || uniforms_[slot.index].kind != slot.kind ||
      !same_kind(slot.kind, value)) {
    return false;
  }
  values_[slot.index] = value;
  return true;
}

bool MaterialResource::store(std::string_view name, UniformValue value) {
  for (std::size_t i = 0; i < uniforms_.size(); ++i) {
    if (uniforms_[i].name == name) {
      // The first uniform of that name decides: a wrong kind fails at once, without looking
      // further.
      if (!same_kind(uniforms_[i].kind, value)) return false;
      values_[i] = value;
      return true;
    }
  }
  return false;
}

}  // namespace ferrow::gfx
