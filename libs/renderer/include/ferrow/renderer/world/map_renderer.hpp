#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/renderer/world/kit_material.hpp"
#include "ferrow/renderer/world/map_drawing.hpp"
#include "ferrow/renderer/world/map_marks.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"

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
  static constexpr std::size_t kCoverRoom = 2000;
  static constexpr std::size_t kWallRoom = 500;
  static constexpr std::size_t kBaseSquareRoom = 8000;
  // The smoothed light of a cell that has never been lit.
  static constexpr float kNoLight = -1.0f;

  [[nodiscard]] static MapRenderer create(std::uint64_t map_seed, const SheetTextures& sheets,
                                          const KitMaterial& kit, Clock::time_point now = Clock::now());

  // Replaces the map's colour factors (once the join is ready for this map) and
  // empties the light-tint cache that was built with the old ones.
  void set_color_factors(float r, float g, float b);

  // ---- Map drawing (map_drawing.cpp) ----

  // The tint lit to a light level: light quantised to 17 steps (NaN is step 0), the
  // tint's colour scaled by step / 16 and the colour factors, its alpha kept. Cached by
  // the tint's bytes and the step.
  [[nodiscard]] gfx::Color lit_tint(gfx::Color tint, float light);

  // Draws the ground of the cells the camera sees (base colours, floor pictures, height
  // steps, glow) and smooths each cell's light toward its target over `frame_time`
  // seconds. Walls and covered cells are handed back for the caller to draw later; the
  // lists are the renderer's and stay valid until the next map draw.
  const MapDrawResult& draw_map(gfx::Canvas& canvas, float frame_time, const MapData& map,
                                const WorldCamera& camera, const ExploredCells& explored,
                                std::span<const VisibleCell> visible, float viewer_height,
                                const GlowMap* glow, bool no_smoothing = false, bool collect_cover = true);
  // The same for the whole-map view: walls are drawn in place and only the cover list
  // comes back.
  std::span<const CoverCell> draw_full_map(gfx::Canvas& canvas, float frame_time, const MapData& map,
                                           const WorldCamera& camera, const ExploredCells& explored,
                                           std::span<const VisibleCell> visible, float viewer_height,
                                           const GlowMap* glow, bool no_smoothing = false,
                                           bool collect_cover = false);
  // Where a wall of the wall list goes and its lit colour; none when its sprite is
  // unknown. No visibility test: the caller decides.
  [[nodiscard]] std::optional<WallPlacement> wall_placement(const WallCell& cell, const WorldCamera& camera);
  // One cell picture when the cell square meets the viewport; an unknown sprite shows a
  // magenta and black checkerboard.
  void draw_cell_sprite(gfx::Canvas& canvas, SpriteId sprite, const WorldCamera& camera, bool mirror, float x,
                        float y, float light);
  // One height-step overlay over a cell, coloured from the cell sprite's minimap colour.
  void draw_step_overlay(gfx::Canvas& canvas, SpriteId overlay, const WorldCamera& camera,
                         SpriteId cell_sprite, float x, float y, float light);
  // The flat colour square under a cell; none when the sprite has no minimap colour.
  [[nodiscard]] std::optional<BaseSquare> cell_base_square(SpriteId sprite, const WorldCamera& camera,
                                                           float x, float y, float light);
  // The smoothed light of a map cell, none while it has never been lit.
  [[nodiscard]] std::optional<float> smoothed_light(std::uint64_t x, std::uint64_t y) const;

  // ---- Marks over the map (map_marks.cpp) ----

  // Paves the covered cells (231, 235, 236 by cell) in the colour they were lit with.
  void draw_cover_cells(gfx::Canvas& canvas, std::span<const CoverCell> cells);
  // Debris marks on the lit, tagged cells of the frame's cell range.
  void draw_tile_debris(gfx::Canvas& canvas, const MapData& map, const WorldCamera& camera);
  // Crack marks on the lit, damaged cells on screen.
  void draw_tile_damage(gfx::Canvas& canvas, const MapData& map, const WorldCamera& camera,
                        const TileDamageCells& damage);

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

  // The passes shared by draw_map and draw_full_map.
  void draw_cells(gfx::Canvas& canvas, float frame_time, const MapData& map, const WorldCamera& camera,
                  const ExploredCells& explored, std::span<const VisibleCell> visible, float viewer_height,
                  const GlowMap* glow, bool no_smoothing, bool collect_cover, bool full);
  void prepare_cell_light(const MapData& map);
  void choose_and_light(const MapData& map, const WorldCamera& camera, const ExploredCells& explored,
                        float factor, float viewer_height, bool no_smoothing, bool collect_cover, bool full);
  void draw_pictures(gfx::Canvas& canvas, const MapData& map, const WorldCamera& camera, bool full);
  void draw_height_steps(gfx::Canvas& canvas, const MapData& map, const WorldCamera& camera);
  void draw_glow(gfx::Canvas& canvas, const MapData& map, const WorldCamera& camera, const GlowMap& glow,
                 bool full);
  void draw_sprite_square(gfx::Canvas& canvas, const SpriteEntry& entry, gfx::Rect square, gfx::Color color,
                          bool mirror);

  // The frame's cell range and the scratch lists of a draw, kept so that a steady
  // frame allocates nothing.
  CellRange range_;
  std::uint64_t light_width_ = 0;
  std::uint64_t light_height_ = 0;
  std::vector<BaseSquare> base_squares_;
  std::vector<SquareRun> square_runs_;
  std::vector<DebrisCell> debris_cells_;
  MapDrawResult result_;
};

}  // namespace ferrow::render
