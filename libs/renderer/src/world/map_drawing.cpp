// The map draw: light tint, per-cell light smoothing and the ground passes (base
// colours, pictures, height steps, glow) of MapRenderer.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/shared/saturating.hpp"
#include "ferrow/shared/tile_queries.hpp"

#include "world/draw_basics.hpp"

namespace ferrow::render {
namespace {

constexpr float kLightSteps = 16.0f;
constexpr int kMaxLightStep = 16;
constexpr float kByteMax = 255.0f;

// Frame factor of the light smoothing: 10 x the frame time, within these bounds.
constexpr float kMinFrameTime = 0.001f;
constexpr float kMaxFrameTime = 0.1f;
constexpr float kSmoothingRate = 10.0f;

// Target lights.
constexpr float kVisibleFloor = 0.45f;
constexpr float kExploredScale = 0.45f;
constexpr float kExploredCeiling = 0.35f;
// A cell lit at or below this is not drawn (unless visible).
constexpr float kDarkLight = 0.01f;
constexpr float kLitCeiling = 1.2f;
constexpr float kStepLightFloor = 0.4f;

// Glow: alpha = min(strength x 0.6, 0.8), only above 0.001.
constexpr float kGlowMinStrength = 0.001f;
constexpr float kGlowAlphaScale = 0.6f;
constexpr float kGlowAlphaMax = 0.8f;

// The colour covered cells are lit from: (55, 50, 45, 255) / 255.
constexpr gfx::Color kCoverColor = gfx::Color::from_rgba8(55, 50, 45);
constexpr int kCheckerCells = 4;

// The six height-step masks in order: the first overlay id and the light factor.
struct StepOverlay {
  SpriteId first;
  float factor;
};
constexpr std::array<StepOverlay, 6> kStepOverlays = {{
    {100, 0.7f},   // exactly one level higher
    {104, 1.5f},   // two or more higher
    {112, 1.15f},  // lower
    {108, 1.4f},   // two or more lower
    {116, 1.15f},  // corners whose two neighbours are both lower
    {120, 0.5f},   // corners whose two neighbours are both higher
}};
constexpr unsigned kMaskBits = 8;
constexpr std::uint64_t kSideMask = 0xF;

constexpr SpriteId kNoSprite = 0xFFFFFFFFu;

std::uint8_t color_byte(float c) {
  const float v = c * kByteMax;
  if (!(v > 0.0f)) return 0;  // NaN too
  if (v >= kByteMax) return 0xFF;
  return static_cast<std::uint8_t>(v);
}

int light_step(float light) {
  const float scaled = std::round(light * kLightSteps);
  if (!(scaled > 0.0f)) return 0;  // NaN too
  return scaled >= static_cast<float>(kMaxLightStep) ? kMaxLightStep : static_cast<int>(scaled);
}

float frame_factor(float frame_time) {
  float t = frame_time;
  if (!(t >= kMinFrameTime)) t = kMinFrameTime;  // NaN too
  if (t > kMaxFrameTime) t = kMaxFrameTime;
  return std::min(kSmoothingRate * t, 1.0f);
}

// A cell's square on the screen, its edges on whole pixels: the corner where
// the cell's corner projects, rounded, and a side reaching where its right and
// lower neighbours' corners do, rounded the same way. A cell and the neighbours
// drawn after it so meet to the pixel at every camera offset: no seam of
// unpainted pixels opens between them, and no pixel centre falls on a
// picture's edge, where the texel beside the picture on its sheet would be
// sampled. Where the cell spans a pixel more one way than the other, the
// square takes the larger and the neighbour drawn after it keeps its edge.
gfx::Rect cell_square(const WorldCamera& camera, float x, float y) {
  const gfx::Point corner = camera.project({x, y});
  const gfx::Point beyond = camera.project({x + 1.0f, y + 1.0f});
  const float left = std::round(corner.x);
  const float top = std::round(corner.y);
  const float side = std::max(std::round(beyond.x) - left, std::round(beyond.y) - top);
  return {left, top, side, side};
}

gfx::Rect cell_square(const WorldCamera& camera, std::uint64_t x, std::uint64_t y) {
  return cell_square(camera, static_cast<float>(x), static_cast<float>(y));
}

bool finite_glow(const GlowColor& glow) {
  return std::isfinite(glow.r) && std::isfinite(glow.g) && std::isfinite(glow.b) &&
         std::isfinite(glow.strength);
}

}  // namespace

gfx::Color MapRenderer::lit_tint(gfx::Color tint, float light) {
  const int step = light_step(light);
  const LitTintKey key = std::uint64_t{color_byte(tint.r)} | std::uint64_t{color_byte(tint.g)} << 8 |
                         std::uint64_t{color_byte(tint.b)} << 16 | std::uint64_t{color_byte(tint.a)} << 24 |
                         static_cast<std::uint64_t>(step) << 32;
  if (const auto found = lit_tint_cache.find(key); found != lit_tint_cache.end()) return found->second;
  const float s = static_cast<float>(step) / kLightSteps;
  const gfx::Color value{tint.r * s * color_factors.x, tint.g * s * color_factors.y,
                         tint.b * s * color_factors.z, tint.a};
  lit_tint_cache.emplace(key, value);
  return value;
}

const MapDrawResult& MapRenderer::draw_map(gfx::Canvas& canvas, float frame_time, const MapData& map,
                                           const WorldCamera& camera, const ExploredCells& explored,
                                           std::span<const VisibleCell> visible, float viewer_height,
                                           const GlowMap* glow, bool no_smoothing, bool collect_cover) {
  draw_cells(canvas, frame_time, map, camera, explored, visible, viewer_height, glow, no_smoothing,
             collect_cover, false);
  return result_;
}

std::span<const CoverCell> MapRenderer::draw_full_map(gfx::Canvas& canvas, float frame_time,
                                                      const MapData& map, const WorldCamera& camera,
                                                      const ExploredCells& explored,
                                                      std::span<const VisibleCell> visible,
                                                      float viewer_height, const GlowMap* glow,
                                                      bool no_smoothing, bool collect_cover) {
  draw_cells(canvas, frame_time, map, camera, explored, visible, viewer_height, glow, no_smoothing,
             collect_cover, true);
  return result_.cover;
}

std::optional<float> MapRenderer::smoothed_light(std::uint64_t x, std::uint64_t y) const {
  if (x >= light_width_ || y >= light_height_) return std::nullopt;
  const float value = cell_light[static_cast<std::size_t>(x + y * light_width_)];
  if (value < 0.0f) return std::nullopt;
  return value;
}

void MapRenderer::draw_cells(gfx::Canvas& canvas, float frame_time, const MapData& map,
                             const WorldCamera& camera, const ExploredCells& explored,
                             std::span<const VisibleCell> visible, float viewer_height, const GlowMap* glow,
                             bool no_smoothing, bool collect_cover, bool full) {
  result_.cover.clear();
  result_.walls.clear();
  base_squares_.clear();
  const TileGrid grid(map);
  range_ = grid.empty() ? CellRange{} : map_cell_range(camera, grid.width(), grid.height());
  visible_light.assign(static_cast<std::size_t>(range_.count()), kNoLight);
  cell_sprites.assign(static_cast<std::size_t>(range_.count()), kNoSprite);
  if (range_.empty) return;  // an invalid camera or a view off the map draws nothing

  canvas.use_default_material();
  const float factor = frame_factor(frame_time);
  for (const VisibleCell& cell : visible) {
    if (cell.x < 0 || cell.y < 0 || !std::isfinite(cell.light)) continue;
    const auto x = static_cast<std::uint64_t>(cell.x);
    const auto y = static_cast<std::uint64_t>(cell.y);
    if (!range_.contains(x, y)) continue;
    float& value = visible_light[range_.index(x, y)];
    value = std::max(std::max(value, 0.0f), cell.light);
  }
  prepare_cell_light(map);
  choose_and_light(map, camera, explored, factor, viewer_height, no_smoothing, collect_cover, full);
  merge_square_runs(base_squares_, square_runs_);
  for (const SquareRun& run : square_runs_) {
    canvas.draw_rect({run.screen_x, run.screen_y, run.width, run.height}, run.color);
  }
  draw_pictures(canvas, map, camera, full);
  draw_height_steps(canvas, map, camera);
  if (glow != nullptr && !glow->empty()) draw_glow(canvas, map, camera, *glow, full);
}

void MapRenderer::prepare_cell_light(const MapData& map) {
  if (light_width_ == map.width && light_height_ == map.height) return;
  // First draw of this map: one slot per cell, none lit yet.
  cell_light.assign(static_cast<std::size_t>(map.width * map.height), kNoLight);
  light_width_ = map.width;
  light_height_ = map.height;
}

void MapRenderer::choose_and_light(const MapData& map, const WorldCamera& camera,
                                   const ExploredCells& explored, float factor, float viewer_height,
                                   bool no_smoothing, bool collect_cover, bool full) {
  const TileGrid grid(map);
  for (std::uint64_t y = range_.y0; y <= range_.y1; ++y) {
    for (std::uint64_t x = range_.x0; x <= range_.x1; ++x) {
      const Tile& tile = grid.at(x, y);
      if (is_never_drawn(tile.kind)) continue;
      const std::size_t i = range_.index(x, y);
      const SpriteId sprite = map_cell_sprite(map_seed, map, tile, x, y);
      cell_sprites[i] = sprite;

      const std::size_t cell = static_cast<std::size_t>(x + y * map.width);
      const bool visible = visible_light[i] >= 0.0f;
      float target = 0.0f;
      if (visible) {
        target = std::max(visible_light[i], kVisibleFloor);
      } else if (explored.contains(x, y)) {
        const bool has_static = cell < map.light.size() && std::isfinite(map.light[cell]);
        target = has_static ? std::min(map.light[cell] * kExploredScale, kExploredCeiling) : kExploredCeiling;
      }
      const float previous = std::max(cell_light[cell], 0.0f);
      const float light = no_smoothing ? target : previous + (target - previous) * factor;
      cell_light[cell] = light;
      if (!visible && light <= kDarkLight) continue;

      const float lit = std::min(light * height_weight(tile.level), kLitCeiling);
      const gfx::Rect square = cell_square(camera, x, y);
      if (!full && is_deferred_wall(tile.kind)) {
        const bool below_is_wall = grid.contains(x, y + 1) && is_deferred_wall(grid.at(x, y + 1).kind);
        const bool tall = tile.kind == VolumeType::RoughCoverA || tile.kind == VolumeType::RoughCoverB;
        result_.walls.push_back(WallCell{x, y, sprite, lit, below_is_wall, is_roofed(tile), tall});
      }
      if (collect_cover && viewer_height > static_cast<float>(tile.level) && is_roofed(tile)) {
        result_.cover.push_back(CoverCell{lit_tint(kCoverColor, lit), x, y, square.x, square.y, square.w});
      }
      if (auto square = cell_base_square(sprite, camera, static_cast<float>(x), static_cast<float>(y), lit)) {
        base_squares_.push_back(*square);
      }
    }
  }
}

namespace {

// A cell picture of the frame, waiting for its sheet's turn.
struct PictureCell {
  std::uint64_t x;
  std::uint64_t y;
  SpriteId sprite;
  float light;
  bool mirror;
};

// The pictures grouped by sheet: sheets in the order they first appear, each
// sheet's cells in row order; missing art (no sheet) last.
struct PictureGroups {
  std::vector<PictureCell> cells;
  std::vector<PictureCell> grouped;
  std::vector<std::uint8_t> group_of;  // per entry of `cells`
};

constexpr std::size_t kMissingArtGroup = kSheetSlotCount;

}  // namespace

void MapRenderer::draw_pictures(gfx::Canvas& canvas, const MapData& map, const WorldCamera& camera,
                                bool full) {
  // Neighbouring cells often come from different sheets; drawn sheet by sheet,
  // the frame changes textures once per sheet instead of at every such border.
  // The squares do not overlap, so the picture is the same.
  thread_local PictureGroups groups;
  groups.cells.clear();
  groups.group_of.clear();
  std::array<std::size_t, kSheetSlotCount + 1> rank{};
  rank.fill(SIZE_MAX);
  std::size_t ranks = 0;
  const TileGrid grid(map);
  for (std::uint64_t y = range_.y0; y <= range_.y1; ++y) {
    for (std::uint64_t x = range_.x0; x <= range_.x1; ++x) {
      const Tile& tile = grid.at(x, y);
      if (is_never_drawn(tile.kind) || (!full && is_deferred_wall(tile.kind))) continue;
      const float light = cell_light[static_cast<std::size_t>(x + y * map.width)];
      if (light <= kDarkLight) continue;  // never lit (negative) or dark
      const float lit = std::min(light * height_weight(tile.level), kLitCeiling);
      const SpriteId sprite = cell_sprites[range_.index(x, y)];
      const SpriteEntry* entry = registry.get(sprite);
      const std::size_t group = entry != nullptr ? static_cast<std::size_t>(entry->sheet) : kMissingArtGroup;
      if (rank[group] == SIZE_MAX) rank[group] = group == kMissingArtGroup ? kSheetSlotCount : ranks++;
      groups.cells.push_back({x, y, sprite, lit, map_cell_mirrored(map_seed, tile, x, y)});
      groups.group_of.push_back(static_cast<std::uint8_t>(group));
    }
  }
  // A stable counting sort by the groups' ranks.
  std::array<std::size_t, kSheetSlotCount + 2> start{};
  for (const std::uint8_t group : groups.group_of) ++start[rank[group] + 1];
  for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  groups.grouped.resize(groups.cells.size());
  for (std::size_t i = 0; i < groups.cells.size(); ++i) {
    groups.grouped[start[rank[groups.group_of[i]]]++] = groups.cells[i];
  }
  for (const PictureCell& cell : groups.grouped) {
    draw_cell_sprite(canvas, cell.sprite, camera, cell.mirror, static_cast<float>(cell.x),
                     static_cast<float>(cell.y), cell.light);
  }
}

void MapRenderer::draw_height_steps(gfx::Canvas& canvas, const MapData& map, const WorldCamera& camera) {
  const TileGrid grid(map);
  for (std::uint64_t y = range_.y0; y <= range_.y1; ++y) {
    for (std::uint64_t x = range_.x0; x <= range_.x1; ++x) {
      const Tile& tile = grid.at(x, y);
      if (!receives_height_steps(tile)) continue;
      const float light = cell_light[static_cast<std::size_t>(x + y * map.width)];
      if (light <= kDarkLight) continue;
      const std::uint64_t masks = height_step_masks(map, x, y).packed();
      if (masks == 0) continue;
      const float lit = std::max(std::min(light * height_weight(tile.level), kLitCeiling), kStepLightFloor);
      const SpriteId sprite = cell_sprites[range_.index(x, y)];
      for (std::size_t m = 0; m < kStepOverlays.size(); ++m) {
        const std::uint64_t bits = (masks >> (kMaskBits * m)) & kSideMask;
        for (SpriteId k = 0; k < 4; ++k) {
          if ((bits >> k & 1u) == 0) continue;
          draw_step_overlay(canvas, kStepOverlays[m].first + k, camera, sprite, static_cast<float>(x),
                            static_cast<float>(y), lit * kStepOverlays[m].factor);
        }
      }
    }
  }
}

void MapRenderer::draw_glow(gfx::Canvas& canvas, const MapData& map, const WorldCamera& camera,
                            const GlowMap& glow, bool full) {
  const TileGrid grid(map);
  for (std::uint64_t y = range_.y0; y <= range_.y1; ++y) {
    for (std::uint64_t x = range_.x0; x <= range_.x1; ++x) {
      const Tile& tile = grid.at(x, y);
      if (is_never_drawn(tile.kind) || (!full && is_deferred_wall(tile.kind))) continue;
      if (visible_light[range_.index(x, y)] < 0.0f) continue;
      const auto found = glow.find(TileCoord{x, y});
      // A non-finite glow would draw as NaN: it is skipped.
      if (found == glow.end() || !finite_glow(found->second) ||
          !(found->second.strength > kGlowMinStrength)) {
        continue;
      }
      const GlowColor& g = found->second;
      canvas.draw_rect(cell_square(camera, x, y),
                       {g.r, g.g, g.b, std::min(g.strength * kGlowAlphaScale, kGlowAlphaMax)});
    }
  }
}

std::optional<BaseSquare> MapRenderer::cell_base_square(SpriteId sprite, const WorldCamera& camera, float x,
                                                        float y, float light) {
  const SpriteEntry* entry = registry.get(sprite);
  if (entry == nullptr || !entry->minimap_color) return std::nullopt;
  const gfx::Rect square = cell_square(camera, x, y);
  return BaseSquare{lit_tint(*entry->minimap_color, light), square.x, square.y, square.w};
}

std::optional<WallPlacement> MapRenderer::wall_placement(const WallCell& cell, const WorldCamera& camera) {
  const SpriteEntry* entry = registry.get(cell.sprite);
  if (entry == nullptr) return std::nullopt;
  const gfx::Rect square = cell_square(camera, cell.x, cell.y);
  return WallPlacement{lit_tint(entry->tint, cell.light), {square.x, square.y}, square.w};
}

void MapRenderer::draw_cell_sprite(gfx::Canvas& canvas, SpriteId sprite, const WorldCamera& camera,
                                   bool mirror, float x, float y, float light) {
  const gfx::Rect square = cell_square(camera, x, y);
  const gfx::Point corner{square.x, square.y};
  const float size = square.w;
  if (!square_meets_viewport(camera, corner, size)) return;
  if (const SpriteEntry* entry = registry.get(sprite)) {
    draw_sprite_square(canvas, *entry, square, lit_tint(entry->tint, light), mirror);
    return;
  }
  // Missing art shows as a magenta and black checkerboard.
  const float quarter = size / static_cast<float>(kCheckerCells);
  for (int row = 0; row < kCheckerCells; ++row) {
    for (int column = 0; column < kCheckerCells; ++column) {
      canvas.draw_rect({corner.x + quarter * static_cast<float>(column),
                        corner.y + quarter * static_cast<float>(row), quarter, quarter},
                       (column + row) % 2 == 0 ? kMagenta : gfx::kBlack);
    }
  }
}

void MapRenderer::draw_step_overlay(gfx::Canvas& canvas, SpriteId overlay, const WorldCamera& camera,
                                    SpriteId cell_sprite, float x, float y, float light) {
  const gfx::Rect square = cell_square(camera, x, y);
  if (!square_meets_viewport(camera, {square.x, square.y}, square.w)) return;
  const SpriteEntry* cell_entry = registry.get(cell_sprite);
  const SpriteEntry* overlay_entry = registry.get(overlay);
  if (cell_entry == nullptr || overlay_entry == nullptr) return;
  const gfx::Color base = cell_entry->minimap_color.value_or(gfx::kWhite);
  draw_sprite_square(canvas, *overlay_entry, square, lit_tint(base, light), false);
}

void MapRenderer::draw_sprite_square(gfx::Canvas& canvas, const SpriteEntry& entry, gfx::Rect square,
                                     gfx::Color color, bool mirror) {
  gfx::TextureDraw options;
  options.source = gfx::Rect{static_cast<float>(entry.x), static_cast<float>(entry.y),
                             static_cast<float>(entry.w), static_cast<float>(entry.h)};
  options.tint = color;
  options.flip_x = mirror;
  canvas.draw_texture(textures[entry.sheet], square, options);
}

}  // namespace ferrow::render
