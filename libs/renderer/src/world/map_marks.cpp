// Marks over the drawn map: paving of covered cells, debris and cracks.

#include "ferrow/renderer/world/map_marks.hpp"

#include <algorithm>
#include <array>

#include "ferrow/renderer/world/map_renderer.hpp"

namespace ferrow::render {
namespace {

// draw_cover_cells picks among these by cell position, so the choice is stable between frames.
constexpr std::array<SpriteId, 3> kPaving = {231, 235, 236};
constexpr SpriteId kFirstDebris = 608;
constexpr SpriteId kFirstCrack = 232;

// Without this salt the debris hash would equal the one in map_cell_mirrored, and debris would
// flip exactly with a randomly picked floor beneath it.
constexpr std::uint32_t kDebrisSalt = 0xDEADBEEFu;
constexpr std::uint32_t kMarkHashX = 73856093u;
constexpr std::uint32_t kMarkHashY = 19349663u;
constexpr std::uint32_t kMarkMirrorOffset = 0x43D4E5F6u;
constexpr unsigned kMarkMirrorBit = 30;

constexpr float kMarkDarkLight = 0.01f;
constexpr float kMarkLitCeiling = 1.2f;

// 0 for 1, 1 for 2, 2 for any other non-zero value.
SpriteId mark_offset(std::uint8_t value) {
  return value == 1 ? 0u : value == 2 ? 1u : 2u;
}

}  // namespace

// Values 1, 2 and 3 give sprites 608, 609 and 610. Zero would also give 610, so callers must drop
// it first, as project_debris_cell does with tag 0.
SpriteId debris_sprite(std::uint8_t debris) {
  return kFirstDebris + mark_offset(debris);
}

SpriteId crack_sprite(std::uint8_t level) {
  return kFirstCrack + mark_offset(level);
}

// Same bit rule as the floor mirror, in wrapping 32-bit arithmetic. For seed 0 and cell (0, 0), h
// is 0xDEADBEEF with bit 0 set; adding the offset wraps to 0x2282A4E5, whose bit 30 is clear, so
// the debris is not flipped.
bool debris_mirrored(std::uint64_t seed, std::uint64_t x, std::uint64_t y) {
  const std::uint32_t h = static_cast<std::uint32_t>(seed) + kDebrisSalt +
                          kMarkHashX * static_cast<std::uint32_t>(x) +
                          kMarkHashY * static_cast<std::uint32_t>(y);
  return (h & 1u) == (((h + kMarkMirrorOffset) >> kMarkMirrorBit) & 1u);
}

std::optional<DebrisCell> project_debris_cell(TileCoord cell, float light, const MapData& map,
                                              const WorldCamera& camera, float tile_size) {
  // Written as a negated comparison so that NaN is dropped along with dark cells and the negative
  // mark of cells never lit.
  if (!(light > kMarkDarkLight)) return std::nullopt;
  const TileGrid grid(map);
  if (!grid.contains(cell.x, cell.y)) return std::nullopt;
  const Tile& tile = grid.at(cell.x, cell.y);
  if (tile.tag == 0) return std::nullopt;
  const gfx::Point corner = camera.project({static_cast<float>(cell.x), static_cast<float>(cell.y)});
  if (!square_meets_viewport(camera, corner, tile_size / camera.divisor())) return std::nullopt;
  // The level weight applies before the cap: light 1.1 on level 2 would be 1.265 and is held at
  // 1.2.
  return DebrisCell{cell.x, cell.y, std::min(light * height_weight(tile.level), kMarkLitCeiling), tile.tag};
}

// Paves the cells that the map draw collected, using the screen squares stored in them, so they
// must come from the same frame and camera. The sprite index is (x xor y) modulo the number of
// registered paving sprites: with all three present, cell (5, 3) gives 6 % 3 = 0, sprite 231.
void MapRenderer::draw_cover_cells(gfx::Canvas& canvas, std::span<const CoverCell> cells) {
  std::array<const SpriteEntry*, kPaving.size()> paving{};
  std::size_t count = 0;
  for (const SpriteId id : kPaving) {
    // Registered entries are packed to the front, so an index below count never meets a null
    // pointer.
    if (const SpriteEntry* entry = registry.get(id)) paving[count++] = entry;
  }
  for (const CoverCell& cell : cells) {
    const gfx::Rect square{cell.screen_x, cell.screen_y, cell.size, cell.size};
    // With no paving art registered, covered cells still get a plain square in their lit colour.
    if (count == 0) {
      canvas.draw_rect(square, cell.color);
      continue;
    }
    // The paving's own tint is not used: the cell carries its lit colour.
    draw_sprite_square(canvas, *paving[(cell.x ^ cell.y) % count], square, cell.color, false);
  }
}

// Works in two steps: it first gathers the cells that pass project_debris_cell into debris_cells_,
// then draws them. Light comes from cell_light as the map draw left it, so that draw has to run
// first for debris to match the current frame.
void MapRenderer::draw_tile_debris(gfx::Canvas& canvas, const MapData& map, const WorldCamera& camera) {
  debris_cells_.clear();
  // Equal dimensions also keep the x + y * width index below within cell_light, which was sized
  // for the last drawn map.
  if (light_width_ != map.width || light_height_ != map.height) return;  // this map was never drawn
  const TileGrid grid(map);
  if (grid.empty()) return;
  // Only the frame's cells can be on screen, so only they are walked.
  const CellRange range = map_cell_range(camera, grid.width(), grid.height());
  if (range.empty) return;
  for (std::uint64_t y = range.y0; y <= range.y1; ++y) {
    for (std::uint64_t x = range.x0; x <= range.x1; ++x) {
      const float light = cell_light[static_cast<std::size_t>(x + y * map.width)];
      if (auto kept = project_debris_cell(TileCoord{x, y}, light, map, camera, tile_size)) {
        debris_cells_.push_back(*kept);
      }
    }
  }
  const float size = tile_size / camera.divisor();
  for (const DebrisCell& cell : debris_cells_) {
    const SpriteEntry* entry = registry.get(debris_sprite(cell.debris));
    if (entry == nullptr) continue;
    const gfx::Point corner = camera.project({static_cast<float>(cell.x), static_cast<float>(cell.y)});
    draw_sprite_square(canvas, *entry, {corner.x, corner.y, size, size}, lit_tint(entry->tint, cell.light),
                       debris_mirrored(map_seed, cell.x, cell.y));
  }
}

// Draws cracks over damaged cells, lit by the smoothed light of the map draw, and so must follow
// it. Both walks below share draw_crack, which holds the tests for each cell.
void MapRenderer::draw_tile_damage(gfx::Canvas& canvas, const MapData& map, const WorldCamera& camera,
                                   const TileDamageCells& damage) {
  if (damage.empty() || light_width_ != map.width || light_height_ != map.height) return;
  const TileGrid grid(map);
  if (grid.empty()) return;
  const CellRange range = map_cell_range(camera, grid.width(), grid.height());
  if (range.empty) return;
  const float size = tile_size / camera.divisor();
  const auto draw_crack = [&](std::uint64_t x, std::uint64_t y, std::uint8_t level) {
    // Level 0 means no crack here; crack_sprite would map it to the heaviest offset.
    if (level == 0) return;
    const gfx::Point corner = camera.project({static_cast<float>(x), static_cast<float>(y)});
    if (!square_meets_viewport(camera, corner, size)) return;
    const std::optional<float> light = smoothed_light(x, y);
    // smoothed_light is empty for cells never lit or out of bounds. The grid test must precede the
    // grid.at call below, because keys from the damage map are not limited to the map's cells.
    if (!light || *light <= kMarkDarkLight || !grid.contains(x, y)) return;
    const SpriteEntry* entry = registry.get(crack_sprite(level));
    if (entry == nullptr) return;
    const float lit = std::min(*light * height_weight(grid.at(x, y).level), kMarkLitCeiling);
    draw_sprite_square(canvas, *entry, {corner.x, corner.y, size, size}, lit_tint(entry->tint, lit), false);
  };
  // The damage map may hold far more cells than the screen: walk whichever is smaller.
  if (damage.size() <= range.count()) {
    // Entries outside the view are rejected by draw_crack. With 50 damaged cells and 1000 in view,
    // this takes 50 steps instead of 1000 lookups.
    for (const auto& [cell, level] : damage) draw_crack(cell.x, cell.y, level);
    return;
  }
  // Here the damage map is the larger side, so the cost is bounded by one lookup per cell in view.
  for (std::uint64_t y = range.y0; y <= range.y1; ++y) {
    for (std::uint64_t x = range.x0; x <= range.x1; ++x) {
      if (const auto found = damage.find(TileCoord{x, y}); found != damage.end())
        draw_crack(x, y, found->second);
    }
  }
}

}  // namespace ferrow::render
