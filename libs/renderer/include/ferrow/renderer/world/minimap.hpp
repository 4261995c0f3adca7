#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/render_target.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_entities.hpp"
#include "ferrow/shared/vec2.hpp"

// The full-screen map view: a cached image of the explored map in a square panel,
// with region fills, extraction points, objectives, the player, the party, pings,
// events, region names, the region banner and a border on top.
namespace ferrow::render {

// No side of the map image is larger than this.
inline constexpr std::uint32_t kMinimapMaxImageSide = 2048;

// A party member's arrow.
struct MinimapPartyMarker {
  gfx::Color colour{};
  Vec2 position{};
  float facing = 0.0f;  // radians, 0 along +x
};

// A ping's or a world event's dot.
struct MinimapPointMarker {
  gfx::Color colour{};
  Vec2 position{};
};

// The state byte of an extraction point, by its entity id.
struct MinimapExtractionState {
  std::uint64_t entity_id = 0;
  std::uint8_t state = 0;
};

// An objective: a point (shape 0) or an area (shape 1) in tiles.
struct MinimapObjective {
  std::uint8_t shape = 0;
  std::uint8_t dim = 0;  // 1: drawn dim
  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.0f;
};

// The region banner and how long it has been up.
struct MinimapBanner {
  std::string_view text;
  float age = 0.0f;  // seconds
};

// Pixels per map cell and the image size for a map.
struct MinimapImageSize {
  float cell_px = 0.0f;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const MinimapImageSize&, const MinimapImageSize&) = default;
};

// The image size for a map of `width` x `height` cells: 4 px per cell, scaled down so
// that no side exceeds kMinimapMaxImageSide, small maps scaled up (to at most 8 px per
// cell), and no side below 64 px.
[[nodiscard]] MinimapImageSize minimap_image_size(std::uint64_t width, std::uint64_t height);

// The minimap colour of one map cell (by its kind, floor and door).
[[nodiscard]] gfx::Color minimap_cell_color(const SpriteRegistry& sprites, const Tile& tile);

// The minimap screen's image state, kept between frames.
struct MinimapCache {
  MinimapCache();

  gfx::RenderTarget target;  // invalid until the first paint, or when it could not be made
  SpriteRegistry sprites;
  std::uint32_t image_width = 0;
  std::uint32_t image_height = 0;
  std::uint64_t map_width = 0;
  std::uint64_t map_height = 0;
  // The explored set's generation and the map revision of the last full paint.
  std::uint64_t explored_key = 0;
  std::uint64_t revision_key = 0;
  // The explored set's log position up to which cells are painted.
  std::size_t painted_mark = 0;
  float cell_px = 2.0f;
  bool sized = false;    // image_* and map_* hold a map's sizing
  bool painted = false;  // the target holds a full paint
};

// What the minimap screen hands in every frame. Spans and pointers are borrowed for
// the call only.
struct MinimapInput {
  const MapData* map = nullptr;
  const ExploredCells* explored = nullptr;
  std::uint64_t map_revision = 0;
  Vec2 player_position{};
  float player_facing = 0.0f;
  float zoom = 1.0f;
  Vec2 pan{};                                                         // in whole image sizes
  std::span<const proto::ExtractionPointRecord> extraction_points{};  // region id: aux_first
  std::span<const MinimapPartyMarker> party_markers{};
  std::span<const MinimapPointMarker> ping_markers{};
  std::span<const MinimapPointMarker> event_markers{};
  std::span<const proto::AreaRecord> regions{};
  const std::unordered_set<std::uint64_t>* discovered_regions = nullptr;
  const std::unordered_map<std::uint64_t, std::uint8_t>* mission_regions = nullptr;
  std::span<const MinimapExtractionState> extraction_states{};
  std::span<const MinimapObjective> objectives{};
  std::optional<MinimapBanner> banner{};
  float time_seconds = 0.0f;  // drives the pulse of an opening extraction point
};

// Draws the minimap over the whole current surface; (re)sizes and paints the image
// in `cache` when needed. A map or explored set that is absent draws no image.
void draw_minimap(gfx::Canvas& canvas, MinimapCache& cache, const MinimapInput& input);

}  // namespace ferrow::render
