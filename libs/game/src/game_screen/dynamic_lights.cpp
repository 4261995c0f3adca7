#include "ferrow/game/game_screen/dynamic_lights.hpp"
#include <utility>

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/saturating.hpp"

#include "angles.hpp"

namespace ferrow::game {
namespace {

using angles::kPi;

constexpr float kColorScale = 255.0f;
// Below this a contribution is not worth a cell.
constexpr float kMinContribution = 0.001f;
// Closer than this to the light a cell is lit whatever way the cone points.
constexpr float kConeCentre = 0.01f;
constexpr float kPowFalloffExponent = 1.5f;

// A light's radius as it is laid down: the server's, but never more than the
// reach every light is held to (the cells it touches grow with its square).
float held_radius(float radius) {
  return std::fmin(radius, session::kMaxLightReach);
}

// The cells a light may touch on either side of its own.
std::int64_t reach_cells(float radius) {
  return saturating_cast<std::int64_t>(std::ceil(held_radius(radius)));
}

bool row_major_less(const TileCoord& a, const TileCoord& b) {
  return a.y != b.y ? a.y < b.y : a.x < b.x;
}

// The static light of map cell `index`; 1 past the light map.
float static_light_of(std::span<const float> grid, std::uint64_t index) {
  return index < grid.size() ? grid[index] : 1.0f;
}

bool culled(const CullRect& cull, float x, float y, float server_radius) {
  if (!cull.enabled) return false;
  const float radius = held_radius(server_radius);
  return std::ceil(y + radius) < static_cast<float>(cull.min_y) ||
         std::ceil(x + radius) < static_cast<float>(cull.min_x) ||
         std::floor(x - radius) > static_cast<float>(cull.max_x) ||
         std::floor(y - radius) > static_cast<float>(cull.max_y);
}

void accumulate(DynamicLightCell& cell, const LightStamp& stamp, float v) {
  const float old = cell.level;
  const float level = old + v;
  if (level > 0.0f) {
    const float keep = old / level;
    const float add = v / level;
    cell.r = cell.r * keep + stamp.r * add;
    cell.g = cell.g * keep + stamp.g * add;
    cell.b = cell.b * keep + stamp.b * add;
  }
  cell.level = level;
}

}  // namespace

float falloff_pow(float d, float r) {
  if (!(d < r)) return 0.0f;
  return std::fmax(0.0f, 1.0f - std::pow(d / r, kPowFalloffExponent));
}

float falloff_smooth(float d, float r) {
  if (!(d < r)) return 0.0f;
  const float ratio = d / r;
  const float q = ratio * ratio;
  return (1.0f - q) * (1.0f - q) / (1.0f + q);
}

namespace {

// The cells a light may touch, [x0, x1] x [y0, y1] (empty when x1 < x0 or
// y1 < y0); none for a light that lights nothing.
struct StampCells {
  std::int64_t x0 = 0;
  std::int64_t x1 = -1;
  std::int64_t y0 = 0;
  std::int64_t y1 = -1;
};

std::optional<StampCells> stamp_cells(const LightStamp& stamp, const VisibleTiles* visible,
                                      std::uint64_t map_width, std::uint64_t map_height) {
  const float x = stamp.position.x;
  const float y = stamp.position.y;
  if (!(stamp.intensity > 0.0f) || !std::isfinite(x) || !std::isfinite(y) || std::isnan(stamp.radius)) {
    return std::nullopt;
  }
  if (stamp.cone_mode == kConeDirected && !std::isfinite(stamp.direction)) return std::nullopt;
  if (visible != nullptr && visible->empty()) return std::nullopt;
  const std::int64_t lx = saturating_cast<std::int32_t>(x);
  const std::int64_t ly = saturating_cast<std::int32_t>(y);
  const std::int64_t n = reach_cells(held_radius(stamp.radius));
  const auto last_x = static_cast<std::int64_t>(std::min<std::uint64_t>(map_width, INT32_MAX)) - 1;
  const auto last_y = static_cast<std::int64_t>(std::min<std::uint64_t>(map_height, INT32_MAX)) - 1;
  return StampCells{std::max<std::int64_t>(lx - n, 0), std::min(lx + n, last_x), std::max<std::int64_t>(ly - n, 0),
                    std::min(ly + n, last_y)};
}

// One cell a light reaches: its falloff and cone factors, which hold while the
// light keeps its place, shape and visible cells (only the intensity changes).
struct ReachedCell {
  TileCoord cell;
  float falloff = 0.0f;
  float cone = 1.0f;
};

// The cells of `box` one light reaches, in row order, with their factors.
void find_reached_cells(const LightStamp& stamp, const VisibleTiles* visible, const StampCells& box,
                 std::vector<ReachedCell>& out) {
  out.clear();
  const float x = stamp.position.x;
  const float y = stamp.position.y;
  const float radius = held_radius(stamp.radius);
  const bool directed = stamp.cone_mode == kConeDirected;
  const float dir_cos = directed ? std::cos(stamp.direction) : 0.0f;
  const float dir_sin = directed ? std::sin(stamp.direction) : 0.0f;
  const float half_angle = (stamp.cone_flag & kConeLimited) != 0 ? stamp.half_angle : kPi;
  const std::int64_t x0 = box.x0;
  const std::int64_t x1 = box.x1;
  const std::int64_t y0 = box.y0;
  const std::int64_t y1 = box.y1;
  for (std::int64_t cy = y0; cy <= y1; ++cy) {
    // With a visible set, walk its cells of this row alongside the columns.
    auto seen = visible != nullptr
                    ? std::lower_bound(visible->begin(), visible->end(),
                                       TileCoord{static_cast<std::uint64_t>(x0), static_cast<std::uint64_t>(cy)},
                                       row_major_less)
                    : VisibleTiles::const_iterator{};
    for (std::int64_t cx = x0; cx <= x1; ++cx) {
      const TileCoord cell{static_cast<std::uint64_t>(cx), static_cast<std::uint64_t>(cy)};
      if (visible != nullptr) {
        while (seen != visible->end() && row_major_less(*seen, cell)) ++seen;
        if (seen == visible->end() || !(*seen == cell)) continue;
      }
      const float ox = static_cast<float>(cx) + 0.5f - x;
      const float oy = static_cast<float>(cy) + 0.5f - y;
      const float d = std::sqrt(ox * ox + oy * oy);
      if (d > radius) continue;
      float k = 1.0f;
      if (directed && d >= kConeCentre) {
        const float a = std::acos(std::clamp((ox * dir_cos + oy * dir_sin) / d, -1.0f, 1.0f));
        if (a > half_angle) continue;
        const float t = 1.0f - a / half_angle;
        k = t * t;
        if (!(k > 0.0f)) continue;
      }
      out.push_back({cell, stamp.falloff(d, radius), k});
    }
  }
}

// Adds one light's contributions over the cells it reaches; `cell_at` gives the
// accumulated cell of a map cell.
template <class CellAt>
void lay_reached(const LightStamp& stamp, std::span<const ReachedCell> reached, CellAt&& cell_at) {
  for (const ReachedCell& r : reached) {
    const float v = std::min(r.falloff * stamp.intensity * r.cone, kMaxLightPerCell);
    if (!(v > kMinContribution)) continue;
    accumulate(cell_at(r.cell), stamp, v);
  }
}

// The reached cells of the frame's lights, kept from frame to frame: a light at
// the same place, of the same shape, over the same box and visible cells reaches
// the same cells with the same factors, so only its new intensity is applied.
struct ReachedLight {
  LightStamp shape;  // the stamp with its intensity cleared
  StampCells box;
  VisibleTiles visible;
  bool has_visible = false;
  std::vector<ReachedCell> cells;
};

// Lights past this many cells reached in all are not kept between frames.
constexpr std::size_t kMaxKeptReachedCells = std::size_t{1} << 18;

struct ReachedLights {
  std::vector<ReachedLight> lights;  // by the light's place in the frame's list
  std::size_t kept_cells = 0;
  std::vector<ReachedCell> scratch;
};

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool same_shape(const LightStamp& a, const LightStamp& b) {
  return a.falloff == b.falloff && same_bits(a.r, b.r) && same_bits(a.g, b.g) && same_bits(a.b, b.b) &&
         a.cone_mode == b.cone_mode && a.cone_flag == b.cone_flag && same_bits(a.position.x, b.position.x) &&
         same_bits(a.position.y, b.position.y) && same_bits(a.radius, b.radius) &&
         same_bits(a.direction, b.direction) && same_bits(a.half_angle, b.half_angle);
}

bool same_box(const StampCells& a, const StampCells& b) {
  return a.x0 == b.x0 && a.x1 == b.x1 && a.y0 == b.y0 && a.y1 == b.y1;
}

// The cells light `slot` of the frame reaches, from the kept ones when nothing
// they depend on changed.
std::span<const ReachedCell> reached_cells(ReachedLights& kept, std::size_t slot, const LightStamp& stamp,
                                           const VisibleTiles* visible, const StampCells& box) {
  if (slot < kept.lights.size()) {
    const ReachedLight& light = kept.lights[slot];
    if (same_shape(light.shape, stamp) && same_box(light.box, box) && light.has_visible == (visible != nullptr) &&
        (visible == nullptr || light.visible == *visible)) {
      return light.cells;
    }
  }
  find_reached_cells(stamp, visible, box, kept.scratch);
  if (slot >= kept.lights.size()) {
    if (slot != kept.lights.size() || kept.kept_cells + kept.scratch.size() > kMaxKeptReachedCells) {
      return kept.scratch;
    }
    kept.lights.emplace_back();
  }
  ReachedLight& light = kept.lights[slot];
  if (kept.kept_cells - light.cells.size() + kept.scratch.size() > kMaxKeptReachedCells) return kept.scratch;
  kept.kept_cells = kept.kept_cells - light.cells.size() + kept.scratch.size();
  light.shape = stamp;
  light.shape.intensity = 0.0f;
  light.box = box;
  light.has_visible = visible != nullptr;
  if (visible != nullptr) {
    light.visible = *visible;
  } else {
    light.visible.clear();
  }
  light.cells.assign(kept.scratch.begin(), kept.scratch.end());
  return light.cells;
}

// Lays one light down over `box` (its stamp_cells); `cell_at` gives the
// accumulated cell of a map cell.
template <class CellAt>
void lay_light(const LightStamp& stamp, const VisibleTiles* visible, const StampCells& box, CellAt&& cell_at) {
  std::vector<ReachedCell> reached;
  find_reached_cells(stamp, visible, box, reached);
  lay_reached(stamp, reached, cell_at);
}

// Accumulation over a dense box of cells, for the frame's lights together:
// each cell takes the lights in the same order as in the map, so it sums the
// same; the touched cells then go to the map once each.
struct DenseLights {
  std::vector<DynamicLightCell> cells;
  std::vector<std::uint8_t> touched;
  std::vector<std::uint32_t> order;  // the touched cells, by index
};

// A box of more cells than this accumulates in the map instead.
constexpr std::int64_t kMaxDenseCells = std::int64_t{1} << 18;

using FrameStamps = std::vector<std::pair<LightStamp, const VisibleTiles*>>;

FrameStamps& frame_stamps() {
  thread_local FrameStamps stamps;
  return stamps;
}

}  // namespace

void add_light(DynamicLights& lights, const LightStamp& stamp, const VisibleTiles* visible,
               std::uint64_t map_width, std::uint64_t map_height) {
  const std::optional<StampCells> box = stamp_cells(stamp, visible, map_width, map_height);
  if (!box) return;
  lay_light(stamp, visible, *box, [&lights](const TileCoord& cell) -> DynamicLightCell& { return lights[cell]; });
}

namespace {

// Lays the lights down in order, over a dense box of cells when their cells
// fit one, else straight into `out`.
void lay_lights(const FrameStamps& stamps, std::uint64_t map_width, std::uint64_t map_height,
                DynamicLights& out) {
  thread_local DenseLights dense;
  std::optional<StampCells> all;
  for (const auto& [stamp, visible] : stamps) {
    const std::optional<StampCells> box = stamp_cells(stamp, visible, map_width, map_height);
    if (!box || box->x1 < box->x0 || box->y1 < box->y0) continue;
    if (!all) {
      all = box;
    } else {
      all = StampCells{std::min(all->x0, box->x0), std::max(all->x1, box->x1), std::min(all->y0, box->y0),
                       std::max(all->y1, box->y1)};
    }
  }
  if (!all) {
    out.clear();
    return;
  }
  const std::int64_t width = all->x1 - all->x0 + 1;
  const std::int64_t height = all->y1 - all->y0 + 1;
  if (width > kMaxDenseCells / height) {
    out.clear();
    for (const auto& [stamp, visible] : stamps) add_light(out, stamp, visible, map_width, map_height);
    return;
  }
  const auto count = static_cast<std::size_t>(width * height);
  dense.cells.assign(count, DynamicLightCell{});
  dense.touched.assign(count, 0);
  dense.order.clear();
  const StampCells box_of_all = *all;
  thread_local ReachedLights kept;
  for (std::size_t slot = 0; slot < stamps.size(); ++slot) {
    const auto& [stamp, visible] = stamps[slot];
    const std::optional<StampCells> box = stamp_cells(stamp, visible, map_width, map_height);
    if (!box) continue;
    const std::span<const ReachedCell> reached = reached_cells(kept, slot, stamp, visible, *box);
    lay_reached(stamp, reached, [&](const TileCoord& cell) -> DynamicLightCell& {
      const auto i = static_cast<std::size_t>((static_cast<std::int64_t>(cell.y) - box_of_all.y0) * width +
                                              (static_cast<std::int64_t>(cell.x) - box_of_all.x0));
      if (dense.touched[i] == 0) {
        dense.touched[i] = 1;
        dense.order.push_back(static_cast<std::uint32_t>(i));
      }
      return dense.cells[i];
    });
  }
  const auto cell_of = [&](std::uint32_t i) {
    const auto index = static_cast<std::int64_t>(i);
    return TileCoord{static_cast<std::uint64_t>(box_of_all.x0 + index % width),
                     static_cast<std::uint64_t>(box_of_all.y0 + index / width)};
  };
  // Lights that stay where they were touch the cells of the frame before: those
  // entries of `out` take their new values in place (no entry is freed and made
  // again). Anything else rebuilds `out`.
  if (out.size() == dense.order.size()) {
    bool same_cells = true;
    for (const std::uint32_t i : dense.order) {
      const auto it = out.find(cell_of(i));
      if (it == out.end()) {
        same_cells = false;
        break;
      }
      it->second = dense.cells[i];
    }
    if (same_cells) return;
  }
  out.clear();
  for (const std::uint32_t i : dense.order) out.emplace(cell_of(i), dense.cells[i]);
}

}  // namespace

void build_dynamic_lights(const DynamicLightInputs& in, DynamicLights& out) {
  const std::uint64_t map_cells = in.map_width * in.map_height;
  std::uint64_t wanted = 0;
  for (const PointLight& light : in.points) {
    if (std::isnan(light.radius) || culled(in.cull, light.position.x, light.position.y, light.radius)) continue;
    const auto side = static_cast<std::uint64_t>(2 * std::max<std::int64_t>(reach_cells(light.radius), 0) + 1);
    wanted = std::min(wanted + side * side, map_cells);
  }
  out.reserve(static_cast<std::size_t>(wanted));
  FrameStamps& stamps = frame_stamps();
  stamps.clear();
  for (std::size_t i = 0; i < in.points.size(); ++i) {
    const PointLight& light = in.points[i];
    if (culled(in.cull, light.position.x, light.position.y, light.radius)) continue;
    LightStamp stamp;
    stamp.falloff = falloff_smooth;
    stamp.r = static_cast<float>(light.color[0]) / kColorScale;
    stamp.g = static_cast<float>(light.color[1]) / kColorScale;
    stamp.b = static_cast<float>(light.color[2]) / kColorScale;
    stamp.position = light.position;
    stamp.radius = light.radius;
    stamp.intensity = light.intensity * light.flicker.sample(light.seed, in.time);
    const VisibleTiles* visible = i < in.point_visibility.size() ? &in.point_visibility[i] : nullptr;
    stamps.emplace_back(stamp, visible);
  }
  for (const ConeLight& light : in.cones) {
    LightStamp stamp;
    stamp.falloff = falloff_pow;
    stamp.r = static_cast<float>(light.color[0]) / kColorScale;
    stamp.g = static_cast<float>(light.color[1]) / kColorScale;
    stamp.b = static_cast<float>(light.color[2]) / kColorScale;
    stamp.cone_mode = light.cone_mode;
    stamp.cone_flag = light.cone_flag;
    stamp.position = Vec2{light.x, light.y};
    stamp.radius = light.radius;
    stamp.intensity = light.intensity * light.flicker.sample(light.seed, light.flicker_time);
    stamp.direction = light.direction;
    stamp.half_angle = light.half_angle;
    stamps.emplace_back(stamp, nullptr);
  }
  lay_lights(stamps, in.map_width, in.map_height, out);

  for (auto& [cell, value] : out) {
    const float s = static_light_of(in.static_light, cell.y * in.map_width + cell.x);
    if (s + value.level > 1.0f) {
      value.excess = std::fmin(s + value.level - 1.0f, 1.0f);
      value.level = 1.0f - s;
    }
  }
}

DynamicLights build_dynamic_lights(const DynamicLightInputs& inputs) {
  DynamicLights out;
  build_dynamic_lights(inputs, out);
  return out;
}

}  // namespace ferrow::game
