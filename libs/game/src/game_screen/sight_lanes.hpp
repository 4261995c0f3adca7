#pragma once

// A tile's five rays worked out side by side: their lengths, their bounds on
// what the open ground costs them and the order they are walked in. The four
// corner rays fill the lanes of one vector per axis; the centre ray's two axes
// share another. Without SSE2 the grid works ray by ray (`placed_spent_floor`).
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ferrow/shared/vec2.hpp"

#include "game_screen/sight_bounds.hpp"
#include "game_screen/sight_cells.hpp"
#include "game_screen/sight_rules.hpp"

namespace ferrow::game::sight_lanes {
using namespace sight_rules;
using namespace sight_bounds;

// What every tile's set-up shares in a frame, each float repeated across
// four lanes (`kFrameLanes` floats in all, 16-byte aligned): the viewer's
// coordinates, its column and row, its offsets into its cell, those offsets
// side by side (x, y, x, y), the budget and `unseen`; then the offsets from
// the viewer along x and y of the lines that bound its cell, above (right
// of) it and below (left of) it, each followed by a 1 (x, 1, y, 1).
namespace frame_lane {
constexpr std::size_t kViewerX = 0;
constexpr std::size_t kViewerY = 4;
constexpr std::size_t kViewerCol = 8;
constexpr std::size_t kViewerRow = 12;
constexpr std::size_t kFracX = 16;
constexpr std::size_t kFracY = 20;
constexpr std::size_t kFracXY = 24;
constexpr std::size_t kBudget = 28;
constexpr std::size_t kUnseen = 32;
constexpr std::size_t kLinesUp = 36;
constexpr std::size_t kLinesDown = 40;
}  // namespace frame_lane
constexpr std::size_t kFrameLanes = 44;

inline void fill_frame_lanes(std::array<float, kFrameLanes>& lanes, Vec2 viewer, std::int64_t vcx,
                             std::int64_t vcy, float budget, float unseen) {
  const auto viewer_col = static_cast<float>(vcx);
  const auto viewer_row = static_cast<float>(vcy);
  const float frac_x = viewer.x - viewer_col;
  const float frac_y = viewer.y - viewer_row;
  const auto fill = [&lanes](std::size_t at, float a, float b) {
    lanes[at] = a;
    lanes[at + 1] = b;
    lanes[at + 2] = a;
    lanes[at + 3] = b;
  };
  fill(frame_lane::kViewerX, viewer.x, viewer.x);
  fill(frame_lane::kViewerY, viewer.y, viewer.y);
  fill(frame_lane::kViewerCol, viewer_col, viewer_col);
  fill(frame_lane::kViewerRow, viewer_row, viewer_row);
  fill(frame_lane::kFracX, frac_x, frac_x);
  fill(frame_lane::kFracY, frac_y, frac_y);
  fill(frame_lane::kFracXY, frac_x, frac_y);
  fill(frame_lane::kBudget, budget, budget);
  fill(frame_lane::kUnseen, unseen, unseen);
  // As `start_ray` works out where a ray first crosses a line of the grid.
  const auto lines = [&lanes, viewer](std::size_t at, float x, float y) {
    lanes[at] = x - viewer.x;
    lanes[at + 1] = 1.0f;
    lanes[at + 2] = y - viewer.y;
    lanes[at + 3] = 1.0f;
  };
  lines(frame_lane::kLinesUp, static_cast<float>(vcx + 1), static_cast<float>(vcy + 1));
  lines(frame_lane::kLinesDown, viewer_col, viewer_row);
}

#if defined(__SSE2__)

// The lanes' lengths from their components, as the walk works them out.
[[gnu::always_inline]] inline __m128 lengths(__m128 dx, __m128 dy) {
  return _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)));
}

// The tile's rays (centre first, then the corners, as `kSamplePoints`): what
// the viewer's cell, the tile's and their components share.
struct TileRays {
  __m128 dx;  // the corner rays'
  __m128 dy;
  __m128 len;
  float dx0 = 0.0f;  // the centre ray's
  float dy0 = 0.0f;
  float len0 = 0.0f;
  const float* lanes = nullptr;  // the frame's (`fill_frame_lanes`)
  float cells_x = 0.0f;          // how far the tile's column and row lie from the viewer's
  float cells_y = 0.0f;
};

// Four of the frame's floats (`frame_lane`).
[[gnu::always_inline]] inline __m128 frame_lanes(const float* lanes, std::size_t at) {
  return _mm_load_ps(lanes + at);
}

// The rays from the frame's viewer (`lanes`, from `fill_frame_lanes`) to the
// sample points of tile (tcx, tcy), whose centre ray is `centre` long (the
// very float its walk works out).
[[gnu::always_inline]] inline TileRays tile_rays(const float* lanes, std::int64_t tcx, std::int64_t tcy,
                                                 float centre) {
  TileRays r;
  r.lanes = lanes;
  const float col = static_cast<float>(tcx);
  const float row = static_cast<float>(tcy);
  const __m128 vx = frame_lanes(lanes, frame_lane::kViewerX);
  const __m128 vy = frame_lanes(lanes, frame_lane::kViewerY);
  r.dx = _mm_sub_ps(_mm_add_ps(_mm_set1_ps(col), _mm_setr_ps(kSamplePoints[1].x, kSamplePoints[2].x,
                                                             kSamplePoints[3].x, kSamplePoints[4].x)),
                    vx);
  r.dy = _mm_sub_ps(_mm_add_ps(_mm_set1_ps(row), _mm_setr_ps(kSamplePoints[1].y, kSamplePoints[2].y,
                                                             kSamplePoints[3].y, kSamplePoints[4].y)),
                    vy);
  r.len = lengths(r.dx, r.dy);
  r.dx0 = (col + kSamplePoints[0].x) - lanes[frame_lane::kViewerX];
  r.dy0 = (row + kSamplePoints[0].y) - lanes[frame_lane::kViewerY];
  r.len0 = centre;
  // Whole numbers far below 2^24 in the window: the differences are exact.
  r.cells_x = std::fabs(col - lanes[frame_lane::kViewerCol]);
  r.cells_y = std::fabs(row - lanes[frame_lane::kViewerRow]);
  return r;
}

// `leaving_ray` for the frame's viewer (`lanes`): the first crossings and
// the steps between them along both axes in one vector, (x, 1, y, 1) over
// (dx, dx, dy, dy), the very divisions it makes.
[[gnu::always_inline]] inline SightGrid::RayStart leaving_ray(const float* lanes, float dx, float dy,
                                                              float len, std::int64_t tcx, std::int64_t tcy) {
  SightGrid::RayStart r = sight_cells::heading(dx, dy, len, tcx, tcy);
  const __m128 d = _mm_setr_ps(dx, dx, dy, dy);
  const __m128 up = _mm_cmpge_ps(d, _mm_setzero_ps());
  const __m128 lines = _mm_or_ps(_mm_and_ps(up, frame_lanes(lanes, frame_lane::kLinesUp)),
                                 _mm_andnot_ps(up, frame_lanes(lanes, frame_lane::kLinesDown)));
  const __m128 crossings = _mm_andnot_ps(lanes_of(lane_constants::kOddSignBits), _mm_div_ps(lines, d));
  // Along an axis the ray is this close to flat along it never crosses.
  const __m128 steps = _mm_cmpgt_ps(_mm_andnot_ps(lanes_of(lane_constants::kSignBit), d),
                                    lanes_of(lane_constants::kAxisEpsilon));
  alignas(16) std::array<float, 4> t;
  _mm_store_ps(t.data(), _mm_or_ps(_mm_and_ps(steps, crossings),
                                   _mm_andnot_ps(steps, lanes_of(lane_constants::kNeverCrosses))));
  r.t_max_x = t[0];
  r.t_delta_x = t[1];
  r.t_max_y = t[2];
  r.t_delta_y = t[3];
  return r;
}

// Whether one of the tile's rays is too short to leave the viewer (it keeps the whole budget).
[[gnu::always_inline]] inline bool reaches_viewer(const TileRays& r) {
  return _mm_movemask_ps(_mm_cmplt_ps(r.len, lanes_of(lane_constants::kAtViewer))) != 0 || r.len0 < kAtViewer;
}

// The open-ground bounds of the tile's rays: the corners' in `corners`, the
// centre ray's in `centre`. For a tile whose rays reach their target cell
// along the cells the segment crosses, well within the step limit, and leave
// the viewer's cell, none longer than `kLongestRay`.
[[gnu::always_inline]] inline void placed_floors(const TileRays& r, StretchLanes& corners,
                                                 RayStretch& centre) {
  corners = stretch_lanes(
      axis_lanes(frame_lanes(r.lanes, frame_lane::kFracX), r.dx, r.len, _mm_set1_ps(r.cells_x)),
      axis_lanes(frame_lanes(r.lanes, frame_lane::kFracY), r.dy, r.len, _mm_set1_ps(r.cells_y)));
  centre = ray_stretch(frame_lanes(r.lanes, frame_lane::kFracXY), r.dx0, r.dy0, r.len0, r.cells_x, r.cells_y);
}

// The bound on what each of the tile's rays keeps, from its length alone
// (`rough_spent_floor`) and, when that leaves a ray seen but dimmed or when
// `place_all`, from its placed open-ground cost too; then the rays that can keep more than `unseen`
// (the centre ray only unless `skip_centre`), most promising first (on a tie,
// in `kSamplePoints` order): their bounds in `most`, their sample points in
// `order`; returns how many. `ends` gets each ray's costing stretch end where
// placed, else NaN.
[[gnu::always_inline]] inline std::size_t rank_rays(const TileRays& r, float budget, float unseen,
                                                    bool skip_centre, bool place_all,
                                                    std::array<float, 5>& most,
                                                    std::array<std::uint8_t, 5>& order,
                                                    std::array<double, 5>& ends) {
  const __m128 zero = _mm_setzero_ps();
  // (`budget` and `unseen` are the frame's.)
  const __m128 whole = frame_lanes(r.lanes, frame_lane::kBudget);
  const __m128 floor_seen = frame_lanes(r.lanes, frame_lane::kUnseen);
  const __m128 rough =
      _mm_max_ps(_mm_sub_ps(_mm_mul_ps(lanes_of(lane_constants::kCostPerTile),
                                       _mm_sub_ps(r.len, lanes_of(lane_constants::kRoughReach))),
                            lanes_of(lane_constants::kRoughSlack)),
                 zero);
  __m128 keeps = _mm_sub_ps(whole, rough);
  float keeps0 = budget - rough_spent_floor(r.len0);
  bool placed = place_all;
  if (!placed) {
    const int dim = _mm_movemask_ps(_mm_and_ps(_mm_cmpgt_ps(keeps, floor_seen),
                                               _mm_cmpngt_ps(keeps, lanes_of(lane_constants::kClearSight))));
    placed = dim != 0 || (!skip_centre && keeps0 > unseen && !(keeps0 > kClearSight));
  }
  if (placed) {
    StretchLanes corners;
    RayStretch centre;
    placed_floors(r, corners, centre);
    keeps = _mm_min_ps(_mm_sub_ps(whole, corners.floor), keeps);
    keeps0 = min_of(keeps0, budget - centre.floor);
    ends[0] = static_cast<double>(centre.end);
    _mm_storeu_pd(&ends[1], _mm_cvtps_pd(corners.end));
    _mm_storeu_pd(&ends[3], _mm_cvtps_pd(_mm_movehl_ps(corners.end, corners.end)));
  } else {
    ends.fill(std::numeric_limits<double>::quiet_NaN());
  }
  // The rays left out rank after the rest (every bound kept is above 0).
  const __m128 seen = _mm_cmpgt_ps(keeps, floor_seen);
  const bool seen0 = !skip_centre && keeps0 > unseen;
  const __m128 key =
      _mm_or_ps(_mm_and_ps(seen, keeps), _mm_andnot_ps(seen, lanes_of(lane_constants::kMinusOne)));
  const float key0 = seen0 ? keeps0 : -1.0f;
  // A corner ray's place: the rays with larger bounds, and those with equal
  // ones that come first, go before it. The other corners are compared by
  // turning the lanes round by one, two and three; `first` marks the lanes
  // whose turned-in neighbour comes first.
  __m128i place = _mm_setzero_si128();
  const auto count_before = [&](__m128 other, __m128 first) {
    const __m128 before = _mm_or_ps(_mm_cmpgt_ps(other, key), _mm_and_ps(_mm_cmpeq_ps(other, key), first));
    place = _mm_sub_epi32(place, _mm_castps_si128(before));
  };
  const auto lanes = [](int a, int b, int c, int d) { return _mm_castsi128_ps(_mm_setr_epi32(a, b, c, d)); };
  count_before(_mm_shuffle_ps(key, key, _MM_SHUFFLE(0, 3, 2, 1)), lanes(0, 0, 0, -1));
  count_before(_mm_shuffle_ps(key, key, _MM_SHUFFLE(1, 0, 3, 2)), lanes(0, 0, -1, -1));
  count_before(_mm_shuffle_ps(key, key, _MM_SHUFFLE(2, 1, 0, 3)), lanes(0, -1, -1, -1));
  // The centre ray comes first of all on a tie.
  const __m128 centre_key = _mm_set1_ps(key0);
  count_before(centre_key, lanes(-1, -1, -1, -1));
  // Bits set in each four-bit mask.
  static constexpr std::array<std::uint8_t, 16> kBits = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
  alignas(16) std::array<std::int32_t, 4> places;
  alignas(16) std::array<float, 4> keys;
  _mm_store_si128(reinterpret_cast<__m128i*>(places.data()), place);
  _mm_store_ps(keys.data(), key);
#pragma GCC unroll 4
  for (std::size_t k = 0; k < 4; ++k) {
    const auto at = static_cast<std::size_t>(places[k]);
    most[at] = keys[k];
    order[at] = static_cast<std::uint8_t>(k + 1);
  }
  const std::size_t at0 = kBits[static_cast<std::size_t>(_mm_movemask_ps(_mm_cmpgt_ps(key, centre_key)))];
  most[at0] = key0;
  order[at0] = 0;
  return kBits[static_cast<std::size_t>(_mm_movemask_ps(seen))] + (seen0 ? 1u : 0u);
}

#endif  // __SSE2__

}  // namespace ferrow::game::sight_lanes
