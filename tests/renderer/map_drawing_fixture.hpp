#pragma once

// A map renderer over a recording canvas whose eight sheet textures are distinct
// stand-ins, so each drawn quad can be traced back to the sprite it shows.

#include <optional>
#include <string>
#include <vector>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/shared/ascii_map.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::render::testing {

struct MapDrawingRig {
  gfx::RecordingCanvas canvas;
  SheetTextures sheets;
  std::optional<MapRenderer> renderer;

  explicit MapDrawingRig(std::uint64_t seed = 0) {
    const std::vector<std::uint8_t> texel(4, 0xFF);
    for (auto& texture : sheets.textures) texture = canvas.create_texture(1, 1, texel).value();
    auto kit = KitMaterial::create(canvas);
    renderer.emplace(MapRenderer::create(seed, sheets, kit.value()));
    canvas.clear_commands();
  }

  MapRenderer& r() { return *renderer; }

  // The sprite a quad shows: the lowest id whose sheet and source rectangle it draws.
  [[nodiscard]] std::optional<SpriteId> sprite_of(const gfx::RecordingCanvas::TextureQuad& quad) const {
    if (!quad.options.source) return std::nullopt;
    for (SpriteId id = 0; id < kSpriteIdLimit; ++id) {
      const SpriteEntry* e = renderer->registry.get(id);
      if (e == nullptr || sheets[e->sheet].id() != quad.texture_id) continue;
      const gfx::Rect& s = *quad.options.source;
      if (s == gfx::Rect{static_cast<float>(e->x), static_cast<float>(e->y), static_cast<float>(e->w),
                         static_cast<float>(e->h)}) {
        return id;
      }
    }
    return std::nullopt;
  }

  // The sprites of every texture quad drawn so far, in order.
  [[nodiscard]] std::vector<SpriteId> drawn_sprites() const {
    std::vector<SpriteId> ids;
    for (const auto& quad : canvas.all<gfx::RecordingCanvas::TextureQuad>()) {
      ids.push_back(sprite_of(quad).value_or(kSpriteIdLimit));
    }
    return ids;
  }
};

// A camera of `w` x `h` pixels at zoom 1 looking at (x, y).
inline WorldCamera camera_at(float x, float y, float w = 1280.0f, float h = 720.0f) {
  WorldCamera camera;
  camera.focus_x = x;
  camera.focus_y = y;
  camera.viewport_w = w;
  camera.viewport_h = h;
  return camera;
}

inline MapData ascii(const std::string& text) {
  return parse_ascii_map_text(text).value();
}

}  // namespace ferrow::render::testing
