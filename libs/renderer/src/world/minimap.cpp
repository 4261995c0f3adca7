/*
 * Draws the map panel: a cached image of the explored cells with region fills, markers, names and
 * a banner laid over it. draw_minimap fits the image to the map, paints it into the cache's render
 * target, then derives a View that the drawing helpers share to turn tile positions into screen
 * points. The cache carries the cell size, the target and the keys that tell whether a full
 * repaint, a few new cells or nothing is due. Sizing has to come before painting, and painting
 * before the image is shown.
 */
#include "ferrow/renderer/world/minimap.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "ferrow/gfx/font.hpp"
#include "ferrow/shared/saturating.hpp"

#include "world/draw_basics.hpp"

namespace ferrow::render {
namespace {

constexpr double kBaseCellPx = 4.0;
constexpr double kMaxCellPx = 8.0;
constexpr double kSmallImageTarget = 256.0;
constexpr double kSmallImageLimit = 255.0;
constexpr std::uint32_t kMinImageSide = 64;
// Absorbs the rounding of side / cells × cells so a capped side stays at the cap.
constexpr double kSizeEpsilon = 1e-6;

constexpr gfx::Color kBackdrop{0.0f, 0.0f, 0.0f, 0.705882f};
constexpr gfx::Color kImageBackground{0.0f, 0.0f, 0.0f, 1.0f};
constexpr gfx::Color kDefaultCell{0.196078f, 0.196078f, 0.196078f, 1.0f};
constexpr gfx::Color kCoverMidCell = gfx::Color::from_rgba8(155, 140, 70);
constexpr gfx::Color kAmber{1.0f, 0.85f, 0.2f, 1.0f};
constexpr gfx::Color kDimAmber{0.6f, 0.55f, 0.3f, 1.0f};
constexpr gfx::Color kPlayerGreen{0.0f, 0.89f, 0.19f, 1.0f};
constexpr gfx::Color kTextShadow{0.0f, 0.0f, 0.0f, 0.862745f};
constexpr std::array<std::array<std::uint8_t, 3>, 6> kRegionPalette{
    {{90, 130, 180}, {180, 130, 90}, {110, 160, 120}, {170, 150, 90}, {150, 110, 160}, {90, 160, 170}}};

constexpr float kPanelFraction = 0.85f;
constexpr std::uint32_t kCircleSides = 20;
constexpr float kFaintAlpha = 0.3f;
constexpr float kFaintGrow = 0.25f;
// One cell plus kFaintGrow on both sides, 1 + 2 × 0.25; change the two together or the faint
// square is no longer centred on its cell.
constexpr float kFaintSide = 1.5f;
constexpr SpriteId kFaintSprite = 225;
constexpr float kMissionFillAlpha = 0.22f;
constexpr float kRegionFillAlpha = 30.0f / 255.0f;
constexpr float kObjectiveAreaAlpha = 0.18f;
constexpr std::uint16_t kRegionNameSize = 18;
constexpr std::uint16_t kBannerTextSize = 24;
constexpr float kBannerHeight = 48.0f;
constexpr float kBannerInSeconds = 0.2f;
constexpr float kBannerHoldSeconds = 1.8f;
constexpr float kBannerOutSeconds = 0.3f;
constexpr float kBannerTop = 20.0f;
// Minus kBannerHeight, so at the start of its slide the box ends exactly at the panel's top edge.
constexpr float kBannerHiddenTop = -48.0f;
constexpr float kBannerAlpha = 0.7f;
constexpr float kBorderThickness = 2.0f;
// Below half a step of an 8-bit channel the banner no longer shows.
constexpr float kInvisibleAlpha = 0.5f / 255.0f;

constexpr std::array<SpriteId, kFloorKindCount> kFloorSprites{8,   12,  0,   69,  78,  15,  176, 254, 258,
                                                              262, 288, 534, 496, 611, 663, 667, 163};
constexpr std::array<SpriteId, kDoorStyleCount> kDoorSprites{585, 591, 597, 603};

// The cell sprite of a tile kind; none for the kinds coloured otherwise.
std::optional<SpriteId> kind_sprite(const Tile& tile) {
  // The cases are raw numbers of the tile kind, so renumbering the kinds would shift colours here
  // without a compile error. A number with no case gives none, which minimap_cell_color turns into
  // kDefaultCell.
  switch (static_cast<std::uint8_t>(tile.kind)) {
    case 0:
    case 9:
    case 10:
    case 11:
    case 16: {
      const auto floor = static_cast<std::size_t>(tile.floor);
      // A floor value past the end of the table gives none instead of reading outside it; door
      // styles are checked the same way.
      if (floor >= kFloorSprites.size()) return std::nullopt;
      return kFloorSprites[floor];
    }
    case 1: return 37;
    case 2: return 82;
    case 3: return 192;
    case 4: return 226;
    case 5: return 53;
    case 6: return 208;
    case 7: return 224;
    case 8: return 77;
    case 13: return 17;
    case 14: return 240;
    case 15: {
      const auto style = static_cast<std::size_t>(tile.door.door_style);
      if (style >= kDoorSprites.size()) return std::nullopt;
      // An open value of 1 flips the lowest bit. The four table entries are odd, so the open
      // sprite is the one before: 585 becomes 584.
      return kDoorSprites[style] ^ SpriteId { tile.door.open };
    }
    case 17: return 302;
    case 18: return 318;
    case 19:
    case 21: return 334;
    case 20: return 225;
    case 22: return 711;
    case 23: return 615;
    case 24: return 631;
    case 25: return 647;
    default: return std::nullopt;
  }
}

gfx::Color sprite_minimap_color(const SpriteRegistry& sprites, SpriteId id) {
  const SpriteEntry* entry = sprites.get(id);
  if (entry == nullptr || !entry->minimap_color) return kDefaultCell;
  return *entry->minimap_color;
}

std::uint32_t side_pixels(std::uint64_t cells, double cell_px) {
  // Saturating keeps a huge map at the largest 32-bit value, so it still compares as over the
  // image cap instead of wrapping to a small side.
  return saturating_cast<std::uint32_t>(std::floor(static_cast<double>(cells) * cell_px + kSizeEpsilon));
}

// A NaN-aware maximum: a NaN side takes the other.
float max_of(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::max(a, b);
}

void paint_cell(gfx::Canvas& canvas, const MinimapCache& cache, std::uint64_t x, std::uint64_t y,
                const Tile& tile) {
  const float px = cache.cell_px;
  canvas.draw_rect({static_cast<float>(x) * px, static_cast<float>(y) * px, px, px},
                   minimap_cell_color(cache.sprites, tile));
}

void paint_faint_cell(gfx::Canvas& canvas, const MinimapCache& cache, std::uint64_t x, std::uint64_t y) {
  const float px = cache.cell_px;
  canvas.draw_rect({static_cast<float>(x) * px - kFaintGrow * px,
                    static_cast<float>(y) * px - kFaintGrow * px, kFaintSide * px, kFaintSide * px},
                   with_alpha(sprite_minimap_color(cache.sprites, kFaintSprite), kFaintAlpha));
}

void size_image(gfx::Canvas& canvas, MinimapCache& cache, std::uint64_t width, std::uint64_t height) {
  const MinimapImageSize size = minimap_image_size(width, height);
  cache.cell_px = size.cell_px;
  cache.image_width = size.width;
  cache.image_height = size.height;
  cache.map_width = width;
  cache.map_height = height;
  // Set even when the target below cannot be created, so a failed creation is not tried again on
  // each draw, but once the map's dimensions change.
  cache.sized = true;
  // This flag is what forces the next full paint; the zeroed keys alone could happen to match the
  // current generation and revision.
  cache.painted = false;
  cache.explored_key = 0;
  cache.revision_key = 0;
  cache.painted_mark = 0;
  // Emptied first, so that a failed creation does not leave the previous map's image in the cache.
  cache.target = gfx::RenderTarget{};
  auto target = canvas.create_render_target(size.width, size.height);
  // Without a target the panel is drawn without the image.
  if (target) cache.target = std::move(*target);
}

void paint_all(gfx::Canvas& canvas, MinimapCache& cache, const TileGrid& grid,
               const ExploredCells& explored) {
  // Unexplored cells are not painted below, apart from the faint ones, so this colour is what they
  // show.
  canvas.clear(kImageBackground);
  for (std::uint64_t y = 0; y < grid.height(); ++y) {
    for (std::uint64_t x = 0; x < grid.width(); ++x) {
      const Tile& tile = grid.at(x, y);
      if (explored.contains(x, y)) {
        paint_cell(canvas, cache, x, y, tile);
      } else if (tile.kind == VolumeType::WallG) {
        // The faint square spills a quarter cell onto its neighbours. Explored neighbours to the
        // right and below are painted later and cover the spill.
        paint_faint_cell(canvas, cache, x, y);
      }
    }
  }
}

// Brings the image up to date: a full paint after a new target, a new explored set or
// a new map revision; otherwise only the cells explored since the last paint.
void paint_image(gfx::Canvas& canvas, MinimapCache& cache, const MapData& map, const ExploredCells& explored,
                 std::uint64_t map_revision) {
  // A log shorter than the painted mark cannot be continued from that mark: with 50 entries
  // painted and 30 in the log, everything is painted again.
  const bool full = !cache.painted || cache.explored_key != explored.generation() ||
                    cache.revision_key != map_revision || explored.log_mark() < cache.painted_mark;
  const std::span<const TileCoord> added = explored.added_since(cache.painted_mark);
  // A full paint goes ahead even with no added cells, since a new revision can change tiles that
  // were explored long ago.
  if (!full && added.empty()) return;
  const TileGrid grid(map);
  canvas.begin_target(cache.target);
  if (full) {
    paint_all(canvas, cache, grid, explored);
  } else {
    for (const TileCoord& cell : added) {
      // A logged cell outside the grid is skipped, so at() is asked just for cells the grid
      // contains.
      if (grid.contains(cell.x, cell.y)) paint_cell(canvas, cache, cell.x, cell.y, grid.at(cell.x, cell.y));
    }
  }
  canvas.end_target();
  cache.painted = true;
  // Generation, revision and mark are stored together, after painting, so the next call compares
  // against exactly what the image shows.
  cache.explored_key = explored.generation();
  cache.revision_key = map_revision;
  cache.painted_mark = explored.log_mark();
}

// The panel and the window of the image it shows.
struct View {
  gfx::Rect panel;
  // Left edge, top edge and side of the window, in image pixels. It is square like the panel, so
  // one scale serves both axes. An origin is negative where the image is smaller than the window.
  float vx = 0.0f;
  float vy = 0.0f;
  float view = 0.0f;
  float cell_px = 0.0f;
  float k = 0.0f;  // screen pixels per tile

  // A world point on the screen and whether it lies inside the panel.
  [[nodiscard]] gfx::Point project(float wx, float wy, bool* in_view = nullptr) const {
    // With cell_px 4, vx 0, view 400 and a panel 800 wide at x 100, world x 10 gives u = 0.1 and
    // screen x 180.
    const float u = (wx * cell_px - vx) / view;
    const float v = (wy * cell_px - vy) / view;
    // A NaN coordinate fails these comparisons and counts as outside, so callers that test in_view
    // skip such a marker.
    if (in_view != nullptr) *in_view = u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f;
    return {panel.x + u * panel.w, panel.y + v * panel.h};
  }
};

float window_origin(float image_side, float view, float focus_px, float pan_px) {
  // An image no larger than the window is centred: side 200 in a view of 400 starts at -100.
  // Returning here also keeps the upper bound of the clamp below from going negative, which
  // std::clamp does not allow.
  if (view >= image_side) return (image_side - view) / 2.0f;
  // Centres the window on the focus plus pan, then holds it on the image: side 1000, view 250 and
  // focus 900 give 775, clamped to 750.
  return std::clamp(focus_px + pan_px - view / 2.0f, 0.0f, image_side - view);
}

View make_view(const MinimapCache& cache, const MinimapInput& input, gfx::Point screen) {
  View out;
  // std::min returns its first argument when the second is NaN, so just a NaN x needs a check of
  // its own. A 1920 × 1080 screen gives a side of 918.
  const float side = kPanelFraction * (std::isnan(screen.x) ? screen.y : std::min(screen.x, screen.y));
  out.panel = {(screen.x - side) / 2.0f, (screen.y - side) / 2.0f, side, side};
  out.cell_px = cache.cell_px;
  // Taken from the map's cells and not from the target, whose sides are floored and may have been
  // raised to kMinImageSide.
  const float iw = static_cast<float>(cache.map_width) * cache.cell_px;
  const float ih = static_cast<float>(cache.map_height) * cache.cell_px;
  const float m = max_of(iw, ih);
  // A zero, negative or non-finite zoom counts as 1, which fits the map's longer side to the
  // panel; zoom 2 shows half of it.
  const float zoom = std::isfinite(input.zoom) && input.zoom > 0.0f ? input.zoom : 1.0f;
  out.view = m / zoom;
  const Vec2 pan{std::isfinite(input.pan.x) ? input.pan.x : 0.0f,
                 std::isfinite(input.pan.y) ? input.pan.y : 0.0f};
  // The pan is a fraction of the longer side on both axes: with m = 400, a pan of 0.1 moves the
  // window 40 image pixels.
  out.vx = window_origin(iw, out.view, input.player_position.x * cache.cell_px, pan.x * m);
  out.vy = window_origin(ih, out.view, input.player_position.y * cache.cell_px, pan.y * m);
  out.k = side / out.view * cache.cell_px;
  return out;
}

// The overlap of two rectangles; a zero size when they do not meet.
gfx::Rect intersect(const gfx::Rect& a, const gfx::Rect& b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w);
  const float y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

// The part of the view window that lies on the image, drawn where the window puts it;
// the rest of the panel (beside a map shorter than it is wide) stays dark instead of
// repeating the image's edge.
void draw_image(gfx::Canvas& canvas, const MinimapCache& cache, const View& view) {
  const gfx::Rect window{view.vx, view.vy, view.view, view.view};
  const gfx::Rect source = intersect(window, {0.0f, 0.0f, static_cast<float>(cache.target.width()),
                                              static_cast<float>(cache.target.height())});
  // Written as negated comparisons so that NaN sizes are refused too, before the division by
  // view.view below.
  if (!(source.w > 0.0f) || !(source.h > 0.0f) || !(view.view > 0.0f)) return;
  const float scale = view.panel.w / view.view;
  // For a 400 × 200 image in a view of 400, vy is -100; on an 800 pixel panel the scale is 2, so
  // the image starts 200 pixels down and is 400 high.
  const gfx::Rect dest{view.panel.x + (source.x - view.vx) * scale,
                       view.panel.y + (source.y - view.vy) * scale, source.w * scale, source.h * scale};
  canvas.draw_texture(cache.target.texture(), dest, {.source = source});
}

bool region_shown(const MinimapInput& input, std::uint64_t id) {
  return (input.discovered_regions != nullptr && input.discovered_regions->contains(id)) ||
         (input.mission_regions != nullptr && input.mission_regions->contains(id));
}

std::optional<std::uint8_t> mission_flag(const MinimapInput& input, std::uint64_t id) {
  if (input.mission_regions == nullptr) return std::nullopt;
  const auto it = input.mission_regions->find(id);
  if (it == input.mission_regions->end()) return std::nullopt;
  return it->second;
}

std::uint16_t to_u16(std::uint32_t v) {
  // Clamped before narrowing: 70000 becomes 65535, where a bare cast would wrap to 4464.
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(v, std::numeric_limits<std::uint16_t>::max()));
}

void draw_region_fills(gfx::Canvas& canvas, const View& view, const MinimapInput& input) {
  for (const proto::AreaRecord& region : input.regions) {
    if (!region_shown(input, region.id)) continue;
    gfx::Color colour;
    // A mission flag takes precedence over the palette, even for a region that has also been
    // discovered.
    if (const auto flag = mission_flag(input, region.id)) {
      colour = with_alpha(*flag == 1 ? kDimAmber : kAmber, kMissionFillAlpha);
    } else {
      // The id picks the colour, so a region keeps it whatever its place in the list: id 8 takes
      // entry 2.
      const auto& rgb = kRegionPalette[region.id % kRegionPalette.size()];
      colour = with_alpha(gfx::Color::from_rgba8(rgb[0], rgb[1], rgb[2]), kRegionFillAlpha);
    }
    const gfx::Point corner = view.project(to_u16(region.x), to_u16(region.y));
    // Scaled by view.k, the same tile scale project works out to, then cut to the panel because a
    // zoomed region can reach far beyond it.
    const gfx::Rect fill = intersect({corner.x, corner.y, static_cast<float>(to_u16(region.width)) * view.k,
                                      static_cast<float>(to_u16(region.height)) * view.k},
                                     view.panel);
    if (fill.w > 0.0f && fill.h > 0.0f) canvas.draw_rect(fill, colour);
  }
}

gfx::Point on_circle(gfx::Point c, float radius, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f;
  return {c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
}

void draw_extraction_points(gfx::Canvas& canvas, const View& view, const MinimapInput& input) {
  constexpr float kRadius = 6.0f;
  for (const proto::ExtractionPointRecord& point : input.extraction_points) {
    // A point is shown along with the region whose id aux_first holds; without an id, or with that
    // region hidden, it is left out.
    if (!point.aux_first || !region_shown(input, *point.aux_first)) continue;
    bool in_view = false;
    const gfx::Point c = view.project(point.position.x, point.position.y, &in_view);
    if (!in_view) continue;
    // Stays empty when no entry matches. An empty optional equals neither 1 nor 2, so such a point
    // takes the plain marker in the last branch.
    std::optional<std::uint8_t> state;
    for (const MinimapExtractionState& s : input.extraction_states) {
      if (s.entity_id == point.entity_id) {
        state = s.state;
        break;
      }
    }
    if (state == 1) {
      // The sine is shifted to 0..1, so the ring swings between 6 and 9 pixels, about once every
      // 1.6 seconds.
      const float pulse = kRadius + 3.0f * (std::sin(4.0f * input.time_seconds) + 1.0f) / 2.0f;
      canvas.draw_ring(c, pulse, kRingSegments, 2.0f, kCyan);
      canvas.draw_polygon(c, kCircleSides, 3.6f, 0.0f, kCyan);
    } else if (state == 2) {
      // Draws every other side of an octagon, from 45 to 90 degrees, 135 to 180 and so on, which
      // leaves a broken ring.
      for (const float start : {45.0f, 135.0f, 225.0f, 315.0f}) {
        canvas.draw_line(on_circle(c, kRadius, start), on_circle(c, kRadius, start + 45.0f), 2.0f, kCyan);
      }
    } else {
      canvas.draw_polygon(c, kCircleSides, kRadius, 0.0f, kCyan);
      canvas.draw_ring(c, kRadius, kRingSegments, 1.5f, gfx::kWhite);
    }
  }
}

void draw_objectives(gfx::Canvas& canvas, const View& view, const MinimapInput& input) {
  // Two passes over the same list: the areas of shape 1 go first, so the small markers of shape 0
  // are never hidden beneath them.
  for (const MinimapObjective& o : input.objectives) {
    if (o.shape != 1) continue;
    bool in_view = false;
    const gfx::Point c = view.project(o.x, o.y, &in_view);
    if (!in_view) continue;
    const gfx::Color colour = o.dim == 1 ? kDimAmber : kAmber;
    // The area's radius is in tiles and grows with the zoom, 3 tiles at k = 9 being 27 pixels; the
    // markers below keep a fixed 5 pixels.
    const float r = o.radius * view.k;
    canvas.draw_polygon(c, kCircleSides, r, 0.0f, with_alpha(colour, kObjectiveAreaAlpha));
    canvas.draw_ring(c, r, kRingSegments, 1.0f, colour);
  }
  for (const MinimapObjective& o : input.objectives) {
    if (o.shape != 0) continue;
    bool in_view = false;
    const gfx::Point c = view.project(o.x, o.y, &in_view);
    if (!in_view) continue;
    canvas.draw_polygon(c, kCircleSides, 5.0f, 0.0f, o.dim == 1 ? kDimAmber : kAmber);
    canvas.draw_ring(c, 5.0f, kRingSegments, 1.5f, gfx::kWhite);
  }
}

// The angle is in radians, unlike the degrees on_circle takes.
gfx::Point along(gfx::Point p, float length, float angle) {
  return {p.x + length * std::cos(angle), p.y + length * std::sin(angle)};
}

void draw_player_and_party(gfx::Canvas& canvas, const View& view, const MinimapInput& input) {
  bool in_view = false;
  const gfx::Point p = view.project(input.player_position.x, input.player_position.y, &in_view);
  if (in_view) {
    canvas.draw_ring(p, 14.0f, kRingSegments, 2.0f, gfx::kWhite);
    canvas.draw_polygon(p, kCircleSides, 12.0f, 0.0f, kPlayerGreen);
    canvas.draw_line(p, along(p, 20.0f, input.player_facing), 3.0f, gfx::kWhite);
  }
  // About 143 degrees to either side of the facing, which puts the two rear corners behind the
  // centre and makes the triangle an arrowhead.
  constexpr float kBackAngle = 2.5f;
  for (const MinimapPartyMarker& m : input.party_markers) {
    const gfx::Point c = view.project(m.position.x, m.position.y, &in_view);
    if (!in_view) continue;
    const float a = m.facing;
    canvas.draw_triangle(along(c, 8.0f, a), along(c, 4.8f, a + kBackAngle), along(c, 4.8f, a - kBackAngle),
                         m.colour);
    canvas.draw_line(c, along(c, 14.0f, a), 2.0f, gfx::kWhite);
  }
}

void draw_point_markers(gfx::Canvas& canvas, const View& view, std::span<const MinimapPointMarker> markers,
                        float radius, float thickness) {
  for (const MinimapPointMarker& m : markers) {
    bool in_view = false;
    const gfx::Point c = view.project(m.position.x, m.position.y, &in_view);
    if (!in_view) continue;
    canvas.draw_polygon(c, kCircleSides, radius, 0.0f, m.colour);
    canvas.draw_ring(c, radius, kRingSegments, thickness, gfx::kWhite);
  }
}

void draw_region_names(gfx::Canvas& canvas, const View& view, const MinimapInput& input,
                       const gfx::Font& font) {
  for (const proto::AreaRecord& region : input.regions) {
    if (!region_shown(input, region.id)) continue;
    // Halves are whole tiles, rounded down: x 10 with width 5 puts the name at 12.
    const auto cx = static_cast<std::uint16_t>(to_u16(region.x) + to_u16(region.width) / 2);
    const auto cy = static_cast<std::uint16_t>(to_u16(region.y) + to_u16(region.height) / 2);
    bool in_view = false;
    const gfx::Point s = view.project(cx, cy, &in_view);
    if (!in_view) continue;
    const gfx::TextMetrics size = canvas.measure_text(region.name, font, kRegionNameSize);
    const gfx::Point at{s.x - size.width / 2.0f, s.y + size.height / 2.0f};
    // The shadow goes first, two pixels right and down, so the white text lies over it.
    canvas.draw_text(region.name, {at.x + 2.0f, at.y + 2.0f}, font, kRegionNameSize, kTextShadow);
    canvas.draw_text(region.name, at, font, kRegionNameSize, gfx::kWhite);
  }
}

void draw_banner(gfx::Canvas& canvas, const View& view, const MinimapBanner& banner, const gfx::Font& font) {
  // A NaN age counts as a banner that has just begun, which keeps NaN out of the position and
  // opacity below.
  const float age = std::isnan(banner.age) ? 0.0f : banner.age;
  const float a_in = std::clamp(std::min(age, kBannerInSeconds) / kBannerInSeconds, 0.0f, 1.0f);
  // The hold is counted from age 0, not from the end of the slide: the banner is fully shown from
  // 0.2 to 1.8 seconds, half faded at 1.95 and gone by 2.1.
  const float a_out =
      std::clamp(1.0f - std::max(age - kBannerHoldSeconds, 0.0f) / kBannerOutSeconds, 0.0f, 1.0f);
  if (a_out < kInvisibleAlpha) return;
  // Slides down into the panel's top, under its border.
  const float box_y = view.panel.y + a_in * kBannerTop + (1.0f - a_in) * kBannerHiddenTop;
  const float side = view.panel.w;
  const float box_x = view.panel.x + 0.2f * side;
  const float box_w = 0.6f * side;
  canvas.draw_rect({box_x, box_y, box_w, kBannerHeight}, {0.0f, 0.0f, 0.0f, kBannerAlpha * a_out});
  const gfx::TextMetrics size = canvas.measure_text(banner.text, font, kBannerTextSize);
  canvas.draw_text(banner.text,
                   {box_x + (box_w - size.width) / 2.0f, box_y + (size.height + kBannerHeight) / 2.0f}, font,
                   kBannerTextSize, {1.0f, 1.0f, 1.0f, a_out});
}

}  // namespace

MinimapImageSize minimap_image_size(std::uint64_t width, std::uint64_t height) {
  const auto max_side = static_cast<double>(kMinimapMaxImageSide);
  double cell_px = kBaseCellPx;
  std::uint32_t pw = side_pixels(width, cell_px);
  std::uint32_t ph = side_pixels(height, cell_px);
  if (pw > kMinimapMaxImageSide || ph > kMinimapMaxImageSide) {
    // A zero side gives an infinite quotient; the other side decides.
    cell_px = std::min(max_side / static_cast<double>(width), max_side / static_cast<double>(height));
    // Both sides use the one reduced cell_px, so cells stay square and the shorter side shrinks in
    // proportion.
    pw = std::min(side_pixels(width, cell_px), kMinimapMaxImageSide);
    ph = std::min(side_pixels(height, cell_px), kMinimapMaxImageSide);
  }
  if (pw <= kSmallImageLimit && ph <= kSmallImageLimit) {
    // Enlarges small maps: 50 × 30 cells come to 200 × 120 at 4 pixels, so cell_px rises to 5.12
    // and the image to 256 × 153. kMaxCellPx stops this for tiny maps, and for an empty one, where
    // the quotient is infinite.
    cell_px = std::min(kSmallImageTarget / static_cast<double>(std::max(width, height)), kMaxCellPx);
    pw = side_pixels(width, cell_px);
    ph = side_pixels(height, cell_px);
  }
  // Raising a side leaves cell_px as it is, so the added strip is plain background: 100 × 10 cells
  // give a 400 × 64 image with 40 rows in use.
  return {static_cast<float>(cell_px), std::max(pw, kMinImageSide), std::max(ph, kMinImageSide)};
}

gfx::Color minimap_cell_color(const SpriteRegistry& sprites, const Tile& tile) {
  // Has a fixed colour of its own, so it must be caught before the sprite lookup.
  if (tile.kind == VolumeType::CoverMid) return kCoverMidCell;
  const std::optional<SpriteId> sprite = kind_sprite(tile);
  return sprite ? sprite_minimap_color(sprites, *sprite) : kDefaultCell;
}

// Built once with the cache, so painting a cell costs a lookup and not a new registry.
MinimapCache::MinimapCache() : sprites(build_sprite_registry()) {}

void draw_minimap(gfx::Canvas& canvas, MinimapCache& cache, const MinimapInput& input) {
  const gfx::Point screen = canvas.surface_size();
  canvas.draw_rect({0.0f, 0.0f, screen.x, screen.y}, kBackdrop);
  // Dimensions alone decide on a new target. Changed content at the same size is left to the
  // revision and explored keys in paint_image.
  if (input.map != nullptr &&
      (!cache.sized || cache.map_width != input.map->width || cache.map_height != input.map->height)) {
    size_image(canvas, cache, input.map->width, input.map->height);
  }
  // With no map or explored set this time, painting is skipped and the image from an earlier call
  // can still be shown.
  if (input.map != nullptr && input.explored != nullptr && cache.target.valid()) {
    paint_image(canvas, cache, *input.map, *input.explored, input.map_revision);
  }
  // Has to follow size_image, which may just have changed the cell size and map dimensions it
  // reads.
  const View view = make_view(cache, input, screen);
  // The map's panel holds its names and banner until the screen's drawing ends.
  canvas.begin_region({gfx::RegionKind::Panel, view.panel});
  const gfx::Font font = gfx::Font::ui();
  // A new target that has not been painted yet is held back by the painted flag.
  if (cache.target.valid() && cache.painted) draw_image(canvas, cache, view);
  // Later calls cover earlier ones: fills lie under the markers, markers under the names, and the
  // banner over them all.
  draw_region_fills(canvas, view, input);
  draw_extraction_points(canvas, view, input);
  draw_objectives(canvas, view, input);
  draw_player_and_party(canvas, view, input);
  draw_point_markers(canvas, view, input.ping_markers, 6.0f, 1.5f);
  draw_point_markers(canvas, view, input.event_markers, 8.0f, 2.0f);
  draw_region_names(canvas, view, input, font);
  if (input.banner) draw_banner(canvas, view, *input.banner, font);
  // Drawn last so that neither fills, markers nor the banner sliding across the top edge cover the
  // border.
  canvas.draw_rect_outline(view.panel, kBorderThickness, gfx::kWhite);
}

}  // namespace ferrow::render
