#pragma once

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ferrow/gfx/types.hpp"
#include "ferrow/renderer/world/kit_material.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"

namespace ferrow::render {

// A tint as four 8-bit components and a light step 0..16, packed into one key.
using LitTintKey = std::uint64_t;

// Draws the world of one map. Built per map seed by the frame loop; the sheet
// textures and the kit material are shared handles made once at start-up, so building
// one decodes and compiles nothing.
class MapRenderer {
 public:
  using Clock = std::chrono::steady_clock;

  // Room the caches start with, so they grow only when a map draw needs more.
  static constexpr std::size_t kLitTintRoom = 448;
  static constexpr std::size_t kCellSpriteRoom = 7168;
  static constexpr std::size_t kVisibleLightRoom = 3584;
  static constexpr float kTileSize = 64.0f;

  [[nodiscard]] static MapRenderer create(std::uint64_t map_seed, const SheetTextures& sheets,
                                          const KitMaterial& kit, Clock::time_point now = Clock::now());

  // Replaces the map's colour factors (once the join is ready for this map) and
  // empties the light-tint cache that was built with the old ones.
  void set_color_factors(float r, float g, float b);

  SheetTextures textures;
  Clock::time_point created_at;
  SpriteRegistry registry;
  KitMaterial kit_material;
  std::unordered_map<LitTintKey, gfx::Color> lit_tint_cache;
  // Smoothed light per map cell, row-major over the map; allocated on the first draw
  // of the map and kept while the renderer lives.
  std::vector<float> cell_light;
  // The sprite of each cell of the frame's cell range; emptied at every map draw.
  std::vector<SpriteId> cell_sprites;
  // The light of the visible cells of the frame's cell range; refilled at every draw.
  std::vector<float> visible_light;
  std::uint64_t map_seed = 0;
  float tile_size = kTileSize;
  gfx::Vec3 color_factors{1.0f, 1.0f, 1.0f};

 private:
  MapRenderer(const SheetTextures& sheets, const KitMaterial& kit) : textures(sheets), kit_material(kit) {}
};

}  // namespace ferrow::render
