#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ferrow/game/game_screen/visibility.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "game_screen/sight_cells.hpp"
#include "game_screen/sight_lanes.hpp"
#include "game_screen/sight_rules.hpp"

// Rays cast side by side: the walk of `cast`, step for step and float for
// float, on eight rays at once in AVX2 lanes, for machines that have it.
namespace ferrow::game {
using namespace sight_rules;
using namespace sight_cells;

namespace {
constexpr std::size_t kLanes = 8;
}  // namespace

void SightGrid::RayBatch::grow() {
  // Room for a whole number of eights past any count it holds.
  const std::size_t size = std::max<std::size_t>(2 * kLanes, 2 * x.size());
  static_assert(kLanes == kBatchLanes);
  x.resize(size);
  y.resize(size);
  rise.resize(size);
  target.resize(size);
  tile.resize(size);
  kept.resize(size);
  left.resize(size);
  paid_at.resize(size);
}

#if defined(__x86_64__)

namespace {

// What every ray of a batch shares.
struct Shared {
  const SightGrid::Cell* cells;
  const std::uint8_t* flags;  // readable three bytes past the last cell
  std::int32_t stride;
  std::int32_t viewer_index;
  float viewer_x;
  float viewer_y;
  float viewer_col;  // the viewer's cell's column and row, and those plus one, as floats
  float viewer_row;
  float next_col;
  float next_row;
  float eye_height;
  float budget;
};

static_assert(sizeof(SightGrid::Cell) == 16 && offsetof(SightGrid::Cell, level) == 0 &&
              offsetof(SightGrid::Cell, top) == 4 && offsetof(SightGrid::Cell, opacity) == 8);

// A batch's rays, as arrays of the batch's.
struct Rays {
  const float* x;
  const float* y;
  const float* rise;
  const std::int32_t* target;
  float* kept;
  std::uint8_t* left;
  std::int32_t* paid_at;
};

// Up to eight rays from `first` of the batch: what each keeps, and whether it
// reached the ring around the window. Every lane makes the operations
// `cast` makes, in its order (a lane's adds of 0 leave its sums as they are).
[[gnu::target("avx2")]] void cast_eight(const Shared& s, const Rays& b, std::size_t first, std::size_t n) {
  // (The batch's arrays hold a whole number of eights: the lanes past its
  // end read what is there and are never active.)
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 valid =
      _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(n)), lane));
  const __m256 zero = _mm256_setzero_ps();
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 sign = _mm256_set1_ps(-0.0f);
  const __m256 never = _mm256_set1_ps(kNeverCrosses);
  const __m256 vx = _mm256_set1_ps(s.viewer_x);
  const __m256 vy = _mm256_set1_ps(s.viewer_y);
  const __m256 dx = _mm256_sub_ps(_mm256_loadu_ps(b.x + first), vx);
  const __m256 dy = _mm256_sub_ps(_mm256_loadu_ps(b.y + first), vy);
  const __m256 len = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)));
  // The first crossings and the steps between them, as `leaving_ray`.
  const __m256 up_x = _mm256_cmp_ps(dx, zero, _CMP_GE_OQ);
  const __m256 up_y = _mm256_cmp_ps(dy, zero, _CMP_GE_OQ);
  const __m256 line_x = _mm256_blendv_ps(_mm256_set1_ps(s.viewer_col), _mm256_set1_ps(s.next_col), up_x);
  const __m256 line_y = _mm256_blendv_ps(_mm256_set1_ps(s.viewer_row), _mm256_set1_ps(s.next_row), up_y);
  const __m256 eps = _mm256_set1_ps(kAxisEpsilon);
  const __m256 steps_x = _mm256_cmp_ps(_mm256_andnot_ps(sign, dx), eps, _CMP_GT_OQ);
  const __m256 steps_y = _mm256_cmp_ps(_mm256_andnot_ps(sign, dy), eps, _CMP_GT_OQ);
  __m256 t_max_x = _mm256_blendv_ps(never, _mm256_div_ps(_mm256_sub_ps(line_x, vx), dx), steps_x);
  __m256 t_max_y = _mm256_blendv_ps(never, _mm256_div_ps(_mm256_sub_ps(line_y, vy), dy), steps_y);
  const __m256 t_delta_x = _mm256_blendv_ps(never, _mm256_andnot_ps(sign, _mm256_div_ps(one, dx)), steps_x);
  const __m256 t_delta_y = _mm256_blendv_ps(never, _mm256_andnot_ps(sign, _mm256_div_ps(one, dy)), steps_y);
  const __m256i step_x =
      _mm256_blendv_epi8(_mm256_set1_epi32(-1), _mm256_set1_epi32(1), _mm256_castps_si256(up_x));
  const __m256i step_y = _mm256_blendv_epi8(_mm256_set1_epi32(-s.stride), _mm256_set1_epi32(s.stride),
                                            _mm256_castps_si256(up_y));
  const __m256i target = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.target + first));
  const __m256 rise = _mm256_loadu_ps(b.rise + first);
  const __m256 budget = _mm256_set1_ps(s.budget);
  // A ray too short to leave the viewer keeps the whole budget.
  const __m256 at_viewer = _mm256_cmp_ps(len, _mm256_set1_ps(kAtViewer), _CMP_LT_OQ);
  __m256 active = _mm256_andnot_ps(at_viewer, valid);
  __m256 left = zero;
  __m256i at = _mm256_set1_epi32(s.viewer_index);
  __m256 spent = zero;
  __m256i paid_at = _mm256_set1_epi32(-1);

  const __m256 free_near = _mm256_set1_ps(kFreeNear);
  const __m256 free_far = _mm256_set1_ps(kFreeFar);
  const __m256 cost = _mm256_set1_ps(kCostPerTile);
  const __m256i outside_bit = _mm256_set1_epi32(kOutsideWindow);
  const __m256i obstacle_bit = _mm256_set1_epi32(kObstacle);
  const auto* const cell_floats = reinterpret_cast<const float*>(s.cells);
  const auto* const flag_words = reinterpret_cast<const int*>(s.flags);
  // Where the next boundary is crossed, as a distance along the ray: the
  // distance at which the next cell is entered.
  __m256 next_dist = _mm256_mul_ps(_mm256_min_ps(t_max_y, t_max_x), len);
  // No step count: within the window's width plus height (in a fast frame at
  // most `kMaxBoundedSteps`, below the walk's limit) every ray reaches its
  // target or the ring around the window.
  while (_mm256_movemask_ps(active) != 0) {
    // Across whichever boundary comes first, the column's on a tie.
    const __m256 across_y = _mm256_cmp_ps(t_max_y, t_max_x, _CMP_LT_OQ);
    const __m256 dist = next_dist;
    t_max_x = _mm256_add_ps(t_max_x, _mm256_andnot_ps(across_y, t_delta_x));
    t_max_y = _mm256_add_ps(t_max_y, _mm256_and_ps(across_y, t_delta_y));
    at = _mm256_add_epi32(at, _mm256_blendv_epi8(step_x, step_y, _mm256_castps_si256(across_y)));
    active = _mm256_andnot_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(at, target)), active);
    // (The cell's flags are the low byte of the word read.)
    const __m256i flag =
        _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), flag_words, at, _mm256_castps_si256(active), 1);
    const __m256 open_path = _mm256_and_ps(_mm256_cmp_ps(dist, free_near, _CMP_GE_OQ),
                                           _mm256_cmp_ps(_mm256_sub_ps(len, dist), free_far, _CMP_GE_OQ));
    next_dist = _mm256_mul_ps(_mm256_min_ps(t_max_y, t_max_x), len);
    const __m256 exit = _mm256_min_ps(next_dist, len);
    const __m256 base = _mm256_mul_ps(_mm256_sub_ps(exit, dist), cost);
    __m256 paid = _mm256_and_ps(open_path, base);
    // The open-ground flag moved to the sign bit: set in `closed_signs` for
    // the active lanes on a cell other than open ground.
    static_assert(kOpenGround == 1u << 2);
    const __m256 closed_signs = _mm256_andnot_ps(_mm256_castsi256_ps(_mm256_slli_epi32(flag, 29)), active);
    if (_mm256_movemask_ps(closed_signs) != 0) {
      __m256 closed = _mm256_castsi256_ps(_mm256_srai_epi32(_mm256_castps_si256(closed_signs), 31));
      // The ring around the window: the ray is walked again over the map.
      const __m256 outside = _mm256_and_ps(
          _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(flag, outside_bit), outside_bit)), closed);
      left = _mm256_or_ps(left, outside);
      active = _mm256_andnot_ps(outside, active);
      closed = _mm256_andnot_ps(outside, closed);
      const __m256i field = _mm256_slli_epi32(at, 2);
      const __m256 level = _mm256_mask_i32gather_ps(zero, cell_floats, field, closed, 4);
      const __m256 top = _mm256_mask_i32gather_ps(zero, cell_floats,
                                                  _mm256_add_epi32(field, _mm256_set1_epi32(1)), closed, 4);
      const __m256 opacity = _mm256_mask_i32gather_ps(
          zero, cell_floats, _mm256_add_epi32(field, _mm256_set1_epi32(2)), closed, 4);
      const __m256 h = _mm256_add_ps(_mm256_set1_ps(s.eye_height),
                                     _mm256_mul_ps(_mm256_min_ps(one, _mm256_div_ps(dist, len)), rise));
      const __m256 obstacle =
          _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(flag, obstacle_bit), obstacle_bit));
      const __m256 above_ray = _mm256_and_ps(obstacle, _mm256_cmp_ps(top, h, _CMP_GE_OQ));
      const __m256 ground_blocks =
          _mm256_and_ps(_mm256_cmp_ps(level, zero, _CMP_GT_OQ),
                        _mm256_cmp_ps(_mm256_sub_ps(level, _mm256_set1_ps(kGroundClearance)), h, _CMP_GT_OQ));
      const __m256 opaque = _mm256_and_ps(above_ray, _mm256_cmp_ps(opacity, one, _CMP_GE_OQ));
      const __m256 costs = _mm256_or_ps(_mm256_or_ps(opaque, ground_blocks), open_path);
      const __m256 blocks = _mm256_and_ps(above_ray, _mm256_or_ps(_mm256_cmp_ps(level, zero, _CMP_GE_OQ),
                                                                  _mm256_cmp_ps(h, level, _CMP_GE_OQ)));
      const __m256 block = _mm256_blendv_ps(_mm256_and_ps(blocks, opacity), one, ground_blocks);
      // max_ps hands back its second operand on a tie, as the walk's `max_of`
      // keeps the open-ground cost.
      const __m256 closed_paid = _mm256_and_ps(costs, _mm256_max_ps(block, base));
      paid = _mm256_blendv_ps(paid, closed_paid, closed);
      // The first cell where the ray pays a block where every cell costs.
      const __m256 pays_block = _mm256_and_ps(_mm256_and_ps(closed, open_path), _mm256_cmp_ps(block, zero, _CMP_GT_OQ));
      const __m256i unnoted = _mm256_cmpeq_epi32(paid_at, _mm256_set1_epi32(-1));
      paid_at = _mm256_blendv_epi8(paid_at, at, _mm256_and_si256(_mm256_castps_si256(pays_block), unnoted));
    }
    spent = _mm256_add_ps(spent, _mm256_and_ps(active, paid));
    // A ray that spent its budget keeps nothing, however far it goes on.
    active = _mm256_andnot_ps(_mm256_cmp_ps(spent, budget, _CMP_GE_OQ), active);
  }
  const __m256 kept = _mm256_blendv_ps(_mm256_max_ps(_mm256_sub_ps(budget, spent), zero), budget, at_viewer);
  _mm256_storeu_ps(b.kept + first, kept);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.paid_at + first), paid_at);
  // (Seldom: a ray left the window.)
  const auto left_lanes = static_cast<unsigned>(_mm256_movemask_ps(_mm256_and_ps(left, valid)));
  if (left_lanes != 0) {
    for (std::size_t k = 0; k < n; ++k) b.left[first + k] = static_cast<std::uint8_t>((left_lanes >> k) & 1u);
  }
}

}  // namespace

bool SightGrid::casts_batches() {
  static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
  return avx2;
}

void SightGrid::cast_batch(const VisibilityQuery& q, const Frame& f, RayBatch& b) const {
  Shared s{};
  s.cells = cells_.data();
  s.flags = flags_.data();
  s.stride = static_cast<std::int32_t>(stride_);
  s.viewer_index = static_cast<std::int32_t>(f.viewer_index);
  s.viewer_x = q.viewer.x;
  s.viewer_y = q.viewer.y;
  s.viewer_col = static_cast<float>(f.vcx);
  s.viewer_row = static_cast<float>(f.vcy);
  s.next_col = static_cast<float>(f.vcx + 1);
  s.next_row = static_cast<float>(f.vcy + 1);
  s.eye_height = q.eye_height;
  s.budget = q.budget;
  const Rays rays{b.x.data(),    b.y.data(),    b.rise.data(),   b.target.data(),
                  b.kept.data(), b.left.data(), b.paid_at.data()};
  for (std::size_t first = 0; first < b.count; first += kLanes) {
    cast_eight(s, rays, first, std::min(kLanes, b.count - first));
  }
}

namespace {

// The ray of `most` that can keep the most, if any can keep more than `beat`;
// else the number of rays. (The bounds are never NaN.)
std::size_t most_promising(const std::array<float, 5>& most, float beat) {
  // The corners' largest bound in every lane, then which lane holds it.
  const __m128 corners = _mm_loadu_ps(&most[1]);
  __m128 top = _mm_max_ps(corners, _mm_shuffle_ps(corners, corners, _MM_SHUFFLE(2, 3, 0, 1)));
  top = _mm_max_ps(top, _mm_shuffle_ps(top, top, _MM_SHUFFLE(1, 0, 3, 2)));
  const float corner = _mm_cvtss_f32(top);
  if (most[0] >= corner) return most[0] > beat ? 0 : most.size();
  if (!(corner > beat)) return most.size();
  const auto lanes = static_cast<unsigned>(_mm_movemask_ps(_mm_cmpeq_ps(corners, top)));
  return 1 + static_cast<std::size_t>(std::countr_zero(lanes));
}

// Where, along one axis, eight rays cross the lines that bound their costing
// stretch: `sight_bounds::axis_lanes` on eight lanes, the same operations.
struct AxisEight {
  __m256 first;
  __m256 beyond;
  __m256 entry;
};
[[gnu::target("avx2"), gnu::always_inline]] inline AxisEight axis_eight(__m256 frac, __m256 d, __m256 len, __m256 cells) {
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 size = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), d);
  const __m256 up = _mm256_cmp_ps(d, _mm256_setzero_ps(), _CMP_GT_OQ);
  const __m256 ahead = _mm256_blendv_ps(frac, _mm256_sub_ps(one, frac), up);
  const __m256 per = _mm256_div_ps(len, size);
  const __m256 unit = _mm256_div_ps(size, len);
  // How many lines past the first one the ray has passed where it reaches
  // `kFreeNear` (and `kFreeFar` short of the target), truncated.
  const __m256 near_lines = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(
      _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(sight_bounds::kNearReach), unit),
                    _mm256_sub_ps(ahead, _mm256_set1_ps(1.0f + sight_bounds::kReachSlack)))));
  const __m256 far = _mm256_sub_ps(len, _mm256_set1_ps(sight_bounds::kFarShort));
  const __m256 far_lines = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(_mm256_sub_ps(
      _mm256_mul_ps(far, unit), _mm256_sub_ps(ahead, _mm256_set1_ps(1.0f - sight_bounds::kReachSlack)))));
  return {_mm256_mul_ps(_mm256_add_ps(ahead, near_lines), per), _mm256_mul_ps(_mm256_add_ps(ahead, far_lines), per),
          _mm256_mul_ps(_mm256_add_ps(ahead, _mm256_sub_ps(cells, one)), per)};
}

// The bound on what each of the five rays of tile (tcol, trow) keeps over the
// open ground, in `kSamplePoints` order: its length's bound lowered to its
// placed open-ground cost, as `sight_lanes::rank_rays` bounds them when it
// places them all, with all five rays side by side (the centre ray in lane 4,
// and again in the lanes after it). False when one of them is too short to
// leave the viewer.
[[gnu::target("avx2")]] bool open_ground_bounds(const float* lanes, std::int64_t tcol, std::int64_t trow,
                                                float budget, std::array<float, 5>& most) {
  namespace frame = sight_lanes::frame_lane;
  const float col = static_cast<float>(tcol);
  const float row = static_cast<float>(trow);
  const Vec2 c = kSamplePoints[0];
  const __m256 dx = _mm256_sub_ps(
      _mm256_add_ps(_mm256_set1_ps(col), _mm256_setr_ps(kSamplePoints[1].x, kSamplePoints[2].x, kSamplePoints[3].x,
                                                        kSamplePoints[4].x, c.x, c.x, c.x, c.x)),
      _mm256_set1_ps(lanes[frame::kViewerX]));
  const __m256 dy = _mm256_sub_ps(
      _mm256_add_ps(_mm256_set1_ps(row), _mm256_setr_ps(kSamplePoints[1].y, kSamplePoints[2].y, kSamplePoints[3].y,
                                                        kSamplePoints[4].y, c.y, c.y, c.y, c.y)),
      _mm256_set1_ps(lanes[frame::kViewerY]));
  const __m256 len = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)));
  if (_mm256_movemask_ps(_mm256_cmp_ps(len, _mm256_set1_ps(kAtViewer), _CMP_LT_OQ)) != 0) return false;
  // Whole numbers far below 2^24 in the window: the differences are exact.
  const __m256 cells_x = _mm256_set1_ps(std::fabs(col - lanes[frame::kViewerCol]));
  const __m256 cells_y = _mm256_set1_ps(std::fabs(row - lanes[frame::kViewerRow]));
  const AxisEight x = axis_eight(_mm256_set1_ps(lanes[frame::kFracX]), dx, len, cells_x);
  const AxisEight y = axis_eight(_mm256_set1_ps(lanes[frame::kFracY]), dy, len, cells_y);
  // As `sight_bounds::stretch_lanes`.
  const __m256 slack = _mm256_set1_ps(sight_bounds::kStretchSlack);
  const __m256 cost = _mm256_set1_ps(kCostPerTile);
  const __m256 first = _mm256_add_ps(_mm256_min_ps(x.first, y.first), slack);
  const __m256 end = _mm256_sub_ps(
      _mm256_min_ps(_mm256_max_ps(x.entry, y.entry), _mm256_min_ps(x.beyond, y.beyond)), slack);
  const __m256 floor = _mm256_max_ps(
      _mm256_sub_ps(_mm256_mul_ps(cost, _mm256_sub_ps(end, first)), _mm256_set1_ps(sight_bounds::kLaneSumSlack)),
      _mm256_setzero_ps());
  // As `rough_spent_floor`.
  const __m256 rough = _mm256_max_ps(
      _mm256_sub_ps(_mm256_mul_ps(cost, _mm256_sub_ps(len, _mm256_set1_ps(sight_bounds::kRoughReach))),
                    _mm256_set1_ps(sight_bounds::kRoughSlack)),
      _mm256_setzero_ps());
  const __m256 whole = _mm256_set1_ps(budget);
  alignas(32) std::array<float, 8> keeps;
  _mm256_store_ps(keeps.data(), _mm256_min_ps(_mm256_sub_ps(whole, floor), _mm256_sub_ps(whole, rough)));
  most = {keeps[4], keeps[0], keeps[1], keeps[2], keeps[3]};
  return true;
}

}  // namespace

void SightGrid::queue_tile(const VisibilityQuery& q, std::int64_t tcol, std::int64_t trow, std::size_t own,
                           float cone, TileSight* out) {
  BatchedTile& t = batched_.emplace_back();
  t.out = out;
  t.own = static_cast<std::uint32_t>(own);
  t.rise = rise_to(q.eye_height, cells_[own]);
  t.col = static_cast<float>(tcol);
  t.row = static_cast<float>(trow);
  t.sight = {cone, 0.0f, true};
  if (!open_ground_bounds(frame_.lanes.data(), tcol, trow, q.budget, t.most)) {
    // A ray too short to leave the viewer keeps the whole budget.
    t.sight.budget = q.budget;
    return;
  }
  // A ray that cannot keep more than `unseen` leaves the tile's level alone.
  const std::size_t first = most_promising(t.most, frame_.unseen);
  if (first == t.most.size()) return;
  t.most[first] = -1.0f;
  const Vec2 offset = kSamplePoints[first];
  batch_.add(t.col + offset.x, t.row + offset.y, t.rise, static_cast<std::int32_t>(own),
             static_cast<std::uint32_t>(batched_.size() - 1));
}

void SightGrid::finish_rows(const VisibilityQuery& q) {
  deferring_ = false;
  if (!batched_.empty()) finish_batched(q);
}

void SightGrid::finish_batched(const VisibilityQuery& q) {
  const float unseen = frame_.unseen;
  // Round by round, each tile's next most promising ray is cast while it may
  // still keep more than the best of those cast before it, until its best
  // settles the level: clearly seen, or seen at all where the cone keeps the
  // tile at the floor.
  RayBatch* cast_now = &batch_;
  RayBatch* cast_next = &second_batch_;
  while (cast_now->count > 0) {
    cast_batch(q, frame_, *cast_now);
    cast_next->clear();
    // (The arrays as plain pointers: adding to the next round's cannot move them.)
    const std::uint32_t* const tiles = cast_now->tile.data();
    const float* const kepts = cast_now->kept.data();
    const std::uint8_t* const lefts = cast_now->left.data();
    const std::int32_t* const paid_ats = cast_now->paid_at.data();
    BatchedTile* const batched = batched_.data();
    const std::size_t count = cast_now->count;
    for (std::size_t ray = 0; ray < count; ++ray) {
      const std::uint32_t index = tiles[ray];
      BatchedTile& t = batched[index];
      float kept = kepts[ray];
      if (lefts[ray] != 0) {
        // The ray left the window: it is walked again over the map.
        const Ray walked = cast(q, Vec2{cast_now->x[ray], cast_now->y[ray]}, cast_now->rise[ray]);
        kept = walked.budget;
        t.sight.confined = t.sight.confined && walked.confined;
      }
      // (What a ray keeps is never below 0 nor a NaN.)
      const float best = max_of(t.sight.budget, kept);
      t.sight.budget = best;
      if (best > unseen && (best > kClearSight || t.sight.cone <= kMinVisibleLevel)) continue;
      // A cell where the ray paid a block: the tile's other rays that
      // certainly cross it pay at least its certain extra too.
      const std::int32_t paid_at = paid_ats[ray];
      if (paid_at >= 0 && paid_at != t.paid[0] && t.paid[1] < 0) {
        t.paid[t.paid[0] < 0 ? 0 : 1] = paid_at;
        charge_paid(q, t, paid_at);
      }
      const std::size_t next = most_promising(t.most, max_of(best, unseen));
      if (next == t.most.size()) continue;
      t.most[next] = -1.0f;
      const Vec2 offset = kSamplePoints[next];
      cast_next->add(t.col + offset.x, t.row + offset.y, t.rise, static_cast<std::int32_t>(t.own), index);
    }
    std::swap(cast_now, cast_next);
  }
  for (const BatchedTile& t : batched_) *t.out = t.sight;
  batched_.clear();
  batch_.clear();
}

#else

void SightGrid::queue_tile(const VisibilityQuery&, std::int64_t, std::int64_t, std::size_t, float, TileSight*) {}
void SightGrid::finish_batched(const VisibilityQuery&) {}
void SightGrid::finish_rows(const VisibilityQuery&) {
  deferring_ = false;
}

bool SightGrid::casts_batches() {
  return false;
}

// (Never called: without AVX2 every tile is taken on its own.)
void SightGrid::cast_batch(const VisibilityQuery&, const Frame&, RayBatch&) const {}

#endif

}  // namespace ferrow::game
