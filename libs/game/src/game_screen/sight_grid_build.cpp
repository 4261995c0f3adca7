#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "ferrow/game/game_screen/sight_fan.hpp"
#include "ferrow/game/game_screen/visibility.hpp"

#include "game_screen/sight_cells.hpp"
#include "game_screen/sight_rules.hpp"

// The sight grid's set-up: the window's cells once per frame (once per
// window while it stays the same), the lists of its closed cells and wall runs,
// and the fan of directions built from them.
namespace ferrow::game {
using namespace sight_rules;
using namespace sight_cells;

namespace {

// How far past the farthest tile whose centre ray settles its level the
// fan's closed cells are kept.
constexpr float kSettlingSlack = 1.0f;

// The shortest view radius the fan of closed cells and walls is set up for.
constexpr float kLeastFanRadius = 14.0f;
// The shortest view radius the fan's bands for far tiles are set up for.
constexpr float kLeastBandedRadius = 30.0f;

// The most a cell can cost a ray beyond the open-ground cost of its path, in
// 1/1024ths rounded up: its obstacle's opacity, or a whole budget's worth for
// raised ground that can block.
std::uint32_t extra_units(const SightGrid::Cell& cell) {
  if ((cell.flags & kOpenGround) != 0) return 0;
  float extra = (cell.flags & kObstacle) != 0 ? cell.opacity : 0.0f;
  if (cell.level > 0.0f || !(extra <= 1.0f)) extra = 1.0f;
  if (!(extra > 0.0f)) return 0;
  return static_cast<std::uint32_t>(std::ceil(extra * kExtraUnit));
}

// What stands on a tile without an overlay, by kind and (for a door) its
// lowest open bit: all an obstacle reads of such a tile.
constexpr std::size_t kKinds = 256;
using KindObstacles = std::array<std::optional<VisionObstacle>, 2 * kKinds>;

const KindObstacles& kind_obstacles() {
  static const KindObstacles table = [] {
    KindObstacles t{};
    for (std::size_t kind = 0; kind < kKinds; ++kind) {
      for (std::uint8_t open = 0; open < 2; ++open) {
        Tile tile;
        tile.kind = static_cast<VolumeType>(kind);
        tile.door.open = open;
        t[2 * kind + open] = tile_vision_params(0.0f, tile);
      }
    }
    return t;
  }();
  return table;
}

// `grid_cell`, with the obstacle of a tile without overlay looked up by kind.
SightGrid::Cell cell_of(const Tile& tile, float overlay, const KindObstacles& obstacles) {
  if (overlay > 0.0f) return grid_cell(TileSample{overlay, tile});
  return cell_with(tile, obstacles[2 * static_cast<std::size_t>(tile.kind) + (tile.door.open & 1u)]);
}

}  // namespace

void SightGrid::build(const VisibilityQuery& q, std::span<const Tile> tiles, std::span<const float> overlay) {
  width_ = q.window_width;
  height_ = tiles.size() == q.window_width * q.window_height ? q.window_height : 0;
  if (overlay.size() != tiles.size()) overlay = {};
  stride_ = width_ + 2;
  const auto width = static_cast<std::size_t>(width_);
  const auto height = static_cast<std::size_t>(height_);
  const auto stride = static_cast<std::size_t>(stride_);
  // Every cell is written below: the ring's here, the window's in the loop.
  cells_.resize(stride * (height + 2));
  // (Read four bytes at a time by the batched casts: three more past the last cell.)
  flags_.resize(cells_.size() + kFlagReadPad);
  extras_.resize(cells_.size());
  blockers_.assign(width * height, -1);
  closed_sums_.resize((width + 1) * (height + 1));
  closed_listed_ = false;
  runs_listed_ = false;
  level_classes_ = 0;
  Cell outside;
  outside.flags = kOutsideWindow;
  const auto ring = [&](std::size_t first, std::size_t count) {
    std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(first), count, outside);
    std::fill_n(flags_.begin() + static_cast<std::ptrdiff_t>(first), count, kOutsideWindow);
    std::fill_n(extras_.begin() + static_cast<std::ptrdiff_t>(first), count, std::uint16_t{0});
  };
  ring(0, stride);
  ring((height + 1) * stride, stride);
  std::fill_n(closed_sums_.begin(), width + 1, 0u);
  const auto& obstacles = kind_obstacles();
  for (std::size_t row = 0; row < height; ++row) {
    ring((row + 1) * stride, 1);
    ring((row + 2) * stride - 1, 1);
    const std::size_t at = (row + 1) * stride + 1;
    Cell* const cells = cells_.data() + at;
    std::uint8_t* const flags = flags_.data() + at;
    std::uint16_t* const extras = extras_.data() + at;
    const std::uint32_t* const sums_above = closed_sums_.data() + row * (width + 1) + 1;
    std::uint32_t* const sums = closed_sums_.data() + (row + 1) * (width + 1);
    const Tile* const run = tiles.data() + row * width;
    const float* const thick = overlay.empty() ? nullptr : overlay.data() + row * width;
    sums[0] = 0;
    std::uint32_t in_row = 0;
    for (std::size_t col = 0; col < width; ++col) {
      const Cell cell = cell_of(run[col], thick != nullptr ? thick[col] : 0.0f, obstacles);
      cells[col] = cell;
      flags[col] = cell.flags;
      in_row += (cell.flags & kOpenGround) != 0 ? 0u : 1u;
      sums[col + 1] = sums_above[col] + in_row;
      extras[col] = static_cast<std::uint16_t>(extra_units(cell));
    }
  }
}

void SightGrid::list_closed() {
  closed_listed_ = true;
  closed_.clear();
  wall_levels_.assign(cells_.size(), 0);
  // (The ring's cells are never a tile's own: their classes are left unset.)
  level_classes_of_.resize(cells_.size());
  lowest_level_ = std::numeric_limits<float>::infinity();
  for (std::uint64_t row = 0; row < height_; ++row) {
    for (std::uint64_t col = 0; col < width_; ++col) {
      const std::size_t index = index_of(col, row);
      const Cell& cell = cells_[index];
      if ((cell.flags & kOpenGround) == 0) closed_.push_back(closed_cell(col, row));
      lowest_level_ = min_of(lowest_level_, cell.level);  // a tile's level is never NaN
      level_classes_of_[index] =
          static_cast<std::int8_t>(SightFan::level_class(static_cast<int>(cell.level)));
    }
  }
  // Column by column: the row-ordered list sorted by column, each column's
  // cells keeping their order.
  column_starts_.assign(static_cast<std::size_t>(width_) + 1, 0u);
  for (const ClosedCell& c : closed_) ++column_starts_[static_cast<std::size_t>(c.gx) + 1];
  for (std::size_t col = 1; col < column_starts_.size(); ++col)
    column_starts_[col] += column_starts_[col - 1];
  closed_by_column_.resize(closed_.size());
  for (const ClosedCell& c : closed_) closed_by_column_[column_starts_[static_cast<std::size_t>(c.gx)]++] = c;
}

void SightGrid::build_fan(const VisibilityQuery& q, const Frame& frame) {
  // Over a short view the rays are short and most tiles settle at once: the
  // fan would cost more than it spares.
  fan_ready_ = frame.fast && q.view_radius >= kLeastFanRadius;
  if (!fan_ready_) return;
  if (!closed_listed_) list_closed();
  fan_.start(static_cast<double>(q.viewer.x), static_cast<double>(q.viewer.y));
  const std::size_t viewer_index =
      index_of(static_cast<std::uint64_t>(frame.vcx) - q.x0, static_cast<std::uint64_t>(frame.vcy) - q.y0);
  const auto x0 = static_cast<std::int64_t>(q.x0);
  const auto y0 = static_cast<std::int64_t>(q.y0);
  // A cell lies before no tile that is looked at when it lies wholly past the
  // view radius, or wholly outside the vision cone and past its near circle
  // (every ray to a tile runs in the tile's own direction). A cell's
  // directions lie within kCellSpread / distance (radians) of its centre's
  // from twice its half diagonal on, and a cosine moves by no more than the
  // angle does; kConeSlack covers the rounding of the cone's cosines.
  constexpr float kCellSpread = 0.78f;
  constexpr float kConeSlack = 1e-3f;
  constexpr float kSpreadFrom = 1.6f;
  // The fan's closed cells tell only of the tiles behind them whose centre
  // ray keeps enough over open ground to settle their level (clear ground
  // before them, or a bin sum that leaves enough): those keep more than the
  // frame's `unseen`, after the open ground's cost, at least `kCostPerTile`
  // a tile. Cells past that reach are left out (with a tile to spare for
  // the rounding).
  const float settling = (q.budget - frame.unseen) / kCostPerTile + kSettlingSlack;
  const float reach = std::fmin(q.view_radius, settling) + kHalfDiagonal;
  const float reach_squared = reach * reach;
  const float near = std::fmax(q.cone.near_radius + kCellSpread, kSpreadFrom);
  const float near_squared = near * near;
  const float outer_cos = q.cone.outer_cos;
  const bool coned = outer_cos > -1.0f && std::isfinite(q.facing.x) && std::isfinite(q.facing.y);
  for (const ClosedCell& c : closed_) {
    if (c.index == viewer_index) continue;
    const float ox = static_cast<float>(x0 + c.gx) + 0.5f - q.viewer.x;
    const float oy = static_cast<float>(y0 + c.gy) + 0.5f - q.viewer.y;
    const float squared = ox * ox + oy * oy;
    if (squared > reach_squared) continue;
    if (coned && squared > near_squared) {
      const float distance = std::sqrt(squared);
      if ((ox * q.facing.x + oy * q.facing.y + kCellSpread) / distance + kConeSlack < outer_cos) continue;
    }
    fan_.add_closed(x0 + c.gx, y0 + c.gy, c.index, extras_[c.index]);
  }
  // Walls use up a whole budget only when it is at most a wall's opacity.
  if (q.budget <= 1.0f) add_walls(q, frame);
  // The fan's bands for far tiles pay when many tiles lie far out; they are
  // worked out for the levels of the window's tiles alone.
  const bool banded = q.view_radius >= kLeastBandedRadius;
  if (banded && level_classes_ == 0) {
    for (std::uint64_t row = 0; row < height_; ++row) {
      for (std::uint64_t col = 0; col < width_; ++col) {
        const int k = SightFan::level_class(static_cast<int>(cells_[index_of(col, row)].level));
        if (k >= 0) level_classes_ |= 1u << k;
      }
    }
  }
  fan_.finish(banded ? static_cast<double>(q.view_radius) : 0.0, level_classes_);
}

void SightGrid::add_walls(const VisibilityQuery& q, const Frame& frame) {
  const std::size_t viewer_index =
      index_of(static_cast<std::uint64_t>(frame.vcx) - q.x0, static_cast<std::uint64_t>(frame.vcy) - q.y0);
  // The runs only change with the window, the eye's height and the viewer's cell.
  if (!runs_listed_ ||
      std::bit_cast<std::uint32_t>(runs_eye_height_) != std::bit_cast<std::uint32_t>(q.eye_height) ||
      runs_viewer_index_ != viewer_index) {
    list_wall_runs(q, viewer_index);
  }
  fan_.add_walls(wall_runs_, static_cast<std::int64_t>(q.x0), static_cast<std::int64_t>(q.y0));
}

void SightGrid::list_wall_runs(const VisibilityQuery& q, std::size_t viewer_index) {
  runs_listed_ = true;
  runs_eye_height_ = q.eye_height;
  runs_viewer_index_ = viewer_index;
  wall_runs_.clear();
  // As `blocks_budget`, for the heights of every tile of a level at once: a
  // tile of level l stands at most at l's middle (or below the eye), and the
  // ray runs between it and the eye. `levels` is how many of the fan's
  // levels, from the lowest up, a cell blocks the whole budget of.
  const float low = std::fmin(q.eye_height, lowest_level_ + kTileMidHeight) - kHeightSlack;
  std::array<float, SightFan::kLevels> highs{};
  for (std::size_t k = 0; k < highs.size(); ++k) {
    const float tile = static_cast<float>(SightFan::kLowestLevel + static_cast<int>(k)) + kTileMidHeight;
    highs[k] = std::fmax(q.eye_height, tile) + kHeightSlack;
  }
  const auto levels_of = [&](const ClosedCell& c) {
    if (c.index == viewer_index) return 0;
    const Cell& cell = cells_[c.index];
    const bool wall =
        (cell.flags & kObstacle) != 0 && cell.opacity >= 1.0f && (cell.level >= 0.0f || low >= cell.level);
    const bool raised = cell.level > 0.0f;
    int count = 0;
    for (; count < SightFan::kLevels; ++count) {
      const float high = highs[static_cast<std::size_t>(count)];
      if (!((raised && cell.level - kGroundClearance > high) || (wall && cell.top >= high))) break;
    }
    return count;
  };
  // Worked out once per cell, on the pass along the rows.
  for (const ClosedCell& c : closed_) wall_levels_[c.index] = static_cast<std::uint8_t>(levels_of(c));
  const auto levels = [&](const ClosedCell& c) { return static_cast<int>(wall_levels_[c.index]); };
  // Runs of walls along a row, then down a column (two cells or more): a
  // ray that crosses a run certainly enters one of its cells.
  const auto add_runs = [&](const std::vector<ClosedCell>& cells, std::uint32_t step, bool along_row) {
    std::size_t k = 0;
    while (k < cells.size()) {
      int run_levels = levels(cells[k]);
      if (run_levels == 0) {
        ++k;
        continue;
      }
      std::size_t end = k + 1;
      for (; end < cells.size() && cells[end].index == cells[end - 1].index + step; ++end) {
        const int next = levels(cells[end]);
        if (next == 0) break;
        run_levels = std::min(run_levels, next);
      }
      if (along_row || end - k >= 2) {
        const ClosedCell& a = cells[k];
        const ClosedCell& b = cells[end - 1];
        wall_runs_.push_back({a.gx, a.gy, b.gx, b.gy, run_levels});
      }
      k = end;
    }
  };
  add_runs(closed_, 1, true);
  add_runs(closed_by_column_, static_cast<std::uint32_t>(stride_), false);
}

}  // namespace ferrow::game
