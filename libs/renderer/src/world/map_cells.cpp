// The pure choices of the map draw: sprites of cells, the cell hash and the mirror
// rule, level weights, the frame's cell range and the merging of base squares.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "ferrow/renderer/world/map_drawing.hpp"
#include "ferrow/shared/saturating.hpp"
#include "ferrow/shared/tile_queries.hpp"

namespace ferrow::render {
namespace {

// A sprite no registry holds: drawn as the missing-art checkerboard.
constexpr SpriteId kMissingArtSprite = 0xFFFFFFFFu;

// draw_map leaves the pictures of these kinds out of the ground passes and lists them in
// result_.walls; draw_full_map draws them in place.
constexpr VolumeSet kDeferredWalls{1, 2, 3, 4, 5, 6, 7, 8, 17, 18, 19, 21, 22, 23, 24, 25};
// Kinds whose sprite comes from the tile's floor value through kSurfaces, not from the kind
// itself.
constexpr VolumeSet kFloorKinds{0, 9, 10, 11, 16};
constexpr VolumeSet kHeightStepKinds{0, 8, 9, 12, 24, 25};

constexpr std::uint64_t kHashX = 73856093u;
constexpr std::uint64_t kHashY = 19349663u;
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
constexpr std::uint32_t kMirrorOffset = 0x43D4E5F6u;
constexpr unsigned kMirrorBit = 30;

// Base squares merge when their colours and edges agree this closely.
constexpr float kColorSlack = 0.001f;
// Measured in screen units, while kColorSlack is in colour channel units.
constexpr float kEdgeSlack = 0.01f;

// First id of the auto-tiled set of a wall kind, by kind value; 0 when the kind has a
// single sprite or none.
constexpr std::array<SpriteId, kVolumeTypeCount> kJoinedSetFirst = {
    0, 37, 82, 192, 0, 53, 208, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 302, 318, 334, 0, 334, 0, 615, 631, 647};
// Ties three entries to their kind values, so an entry inserted or dropped ahead of them stops the
// build instead of shifting the sprites of later kinds.
static_assert(kJoinedSetFirst[17] == 302 && kJoinedSetFirst[21] == 334 && kJoinedSetFirst[25] == 647);

// Door sprites by style while closed; one less while open.
constexpr std::array<SpriteId, kDoorStyleCount> kClosedDoor = {585, 591, 597, 603};

// One floor surface: a random pick of up to four sprites, a transition set (first id
// plus the mask of same-floor neighbours) or a fixed sprite.
enum class SurfaceChoice : std::uint8_t { Random, Transition, Fixed };
// Only the first count ids are picked from; the zeros after them are padding. count is a divisor
// in the variant pick, so it must not be 0.
struct Surface {
  SurfaceChoice choice;
  std::uint8_t count;
  std::array<SpriteId, 4> ids;
};

// Indexed by the tile's floor value, so the rows must stay in the order of that enum.
constexpr std::array<Surface, kFloorKindCount> kSurfaces = {{
    {SurfaceChoice::Random, 4, {8, 9, 10, 11}},
    {SurfaceChoice::Random, 3, {12, 13, 14, 0}},
    {SurfaceChoice::Transition, 1, {400, 0, 0, 0}},
    {SurfaceChoice::Transition, 1, {464, 0, 0, 0}},
    {SurfaceChoice::Transition, 1, {480, 0, 0, 0}},
    {SurfaceChoice::Random, 4, {15, 16, 299, 300}},
    {SurfaceChoice::Random, 3, {176, 177, 178, 0}},
    {SurfaceChoice::Transition, 1, {416, 0, 0, 0}},
    {SurfaceChoice::Transition, 1, {432, 0, 0, 0}},
    {SurfaceChoice::Transition, 1, {448, 0, 0, 0}},
    {SurfaceChoice::Random, 4, {288, 289, 290, 291}},
    {SurfaceChoice::Transition, 1, {519, 0, 0, 0}},
    {SurfaceChoice::Transition, 1, {496, 0, 0, 0}},
    {SurfaceChoice::Random, 4, {611, 612, 613, 614}},
    {SurfaceChoice::Random, 3, {663, 664, 665, 0}},
    {SurfaceChoice::Random, 3, {667, 668, 669, 0}},
    {SurfaceChoice::Fixed, 1, {163, 0, 0, 0}},
}};

// Null for a floor value past the table; callers turn that into missing art, no mirroring or no
// sprite.
const Surface* surface_of(const Tile& tile) {
  const auto floor = static_cast<std::size_t>(tile.floor);
  return floor < kSurfaces.size() ? &kSurfaces[floor] : nullptr;
}

bool is_floor_kind(const Tile& tile) {
  return kFloorKinds.contains(tile.kind);
}

// Strict comparison, so a NaN on either side counts as different and keeps squares apart.
bool near(float a, float b, float slack) {
  return std::fabs(a - b) < slack;
}

bool same_color(const gfx::Color& a, const gfx::Color& b) {
  return near(a.r, b.r, kColorSlack) && near(a.g, b.g, kColorSlack) && near(a.b, b.b, kColorSlack) &&
         near(a.a, b.a, kColorSlack);
}

// A view edge in cells, as the 32-bit cell coordinate the range starts from.
std::int64_t edge_cell(float value) {
  return saturating_cast<std::int32_t>(value);
}

}  // namespace

bool is_deferred_wall(VolumeType kind) {
  return kDeferredWalls.contains(kind);
}

// A set door-open bit admits the tile whatever its kind.
bool receives_height_steps(const Tile& tile) {
  return kHeightStepKinds.contains(tile.kind) || door_open_bit(tile);
}

// Multiplies a cell's light before the cap at 1.2. Level 0 and levels outside -2..2 leave the
// light as it is.
float height_weight(std::int8_t level) {
  switch (level) {
    case -2: return 0.70f;
    case -1: return 0.85f;
    case 1: return 1.10f;
    case 2: return 1.15f;
    default: return 1.0f;
  }
}

// Combines seed and cell linearly, then scrambles the bits with the SplitMix64 finalizer so that
// neighbouring cells give unrelated picks. The arithmetic wraps modulo 2^64 by design. The result
// must depend on nothing but seed and cell, or floor variants would change from frame to frame.
std::uint64_t map_cell_hash(std::uint64_t seed, std::uint64_t x, std::uint64_t y) {
  std::uint64_t h = seed + kHashX * x + kHashY * y + kGolden;
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return h;
}

// Only randomly picked floors flip; transition sprites must keep their orientation to match their
// neighbours. The rule compares bit 0 of the plain 32-bit sum, not of map_cell_hash, with bit 30
// of the sum plus an offset. With seed 0, cell (0, 0) gives bits 0 and 1 and stays unflipped,
// while cell (1, 0) gives 1 and 1 and flips.
bool map_cell_mirrored(std::uint64_t seed, const Tile& tile, std::uint64_t x, std::uint64_t y) {
  if (!is_floor_kind(tile)) return false;
  const Surface* surface = surface_of(tile);
  if (surface == nullptr || surface->choice != SurfaceChoice::Random) return false;
  const auto h32 = static_cast<std::uint32_t>(seed + kHashX * x + kHashY * y);
  return (h32 & 1u) == (((h32 + kMirrorOffset) >> kMirrorBit) & 1u);
}

// Any variant is valid because it wraps by count: variant 7 on a three-sprite floor picks ids[1].
// Transition floors return nothing, since their sprite depends on neighbours that this function
// does not receive.
std::optional<SpriteId> map_object_sprite(const Tile& tile, std::uint8_t variant) {
  if (!is_floor_kind(tile)) return std::nullopt;
  const Surface* surface = surface_of(tile);
  if (surface == nullptr || surface->choice == SurfaceChoice::Transition) return std::nullopt;
  return surface->ids[variant % surface->count];
}

SpriteId map_cell_sprite(std::uint64_t seed, const MapData& map, const Tile& tile, std::uint64_t x,
                         std::uint64_t y) {
  const auto kind = static_cast<std::size_t>(tile.kind);
  if (is_floor_kind(tile)) {
    const Surface* surface = surface_of(tile);
    if (surface == nullptr) return kMissingArtSprite;
    // The neighbour mask is added to the first id, so a set's sprites must lie in mask order:
    // first id 400 with mask 5 gives 405.
    if (surface->choice == SurfaceChoice::Transition)
      return surface->ids[0] + same_kind_neighbor_mask(map, x, y);
    // The remainder is below count, at most 3, so it fits the byte and the second modulo in
    // map_object_sprite leaves it unchanged.
    const auto variant = static_cast<std::uint8_t>(map_cell_hash(seed, x, y) % surface->count);
    return map_object_sprite(tile, variant).value_or(kMissingArtSprite);
  }
  // A zero entry means the kind has no joined set and falls through to the switch. Otherwise the
  // join mask is the offset in the set: first id 37 with mask 3 gives sprite 40.
  if (kind < kJoinedSetFirst.size() && kJoinedSetFirst[kind] != 0) {
    return kJoinedSetFirst[kind] + wall_join_mask(map, x, y).mask();
  }
  switch (tile.kind) {
    case VolumeType::ImpassableA: return 226;
    case VolumeType::WindowLow: return 224;
    case VolumeType::CoverTall: return 77;
    case VolumeType::CoverMid: return 8;
    case VolumeType::ImpassableB: return 17;
    case VolumeType::ImpassableC: return 240;
    case VolumeType::Window: return 711;
    case VolumeType::Door: {
      const auto style = static_cast<std::size_t>(tile.door.door_style);
      if (style >= kClosedDoor.size()) return kMissingArtSprite;
      // Each open sprite sits directly before its closed one: style 0 is 585 closed and 584 open.
      return kClosedDoor[style] - ((tile.door.open & 1u) != 0 ? 1u : 0u);
    }
    default: return kMissingArtSprite;
  }
}

// Joins squares that continue the current run to the right on the same row, so three squares of
// size 32 at x 0, 32 and 64 become one rectangle 96 wide. Only consecutive entries are compared,
// so the input must come row by row, left to right, as choose_and_light pushes it. Colours are
// compared with the run's first square, which stops a slow gradient from drifting into one run.
// The height stays that of the first square.
void merge_square_runs(std::span<const BaseSquare> squares, std::vector<SquareRun>& runs) {
  runs.clear();
  if (squares.empty()) return;
  const auto start = [](const BaseSquare& s) {
    return SquareRun{s.color, s.screen_x, s.screen_y, s.size, s.size};
  };
  SquareRun run = start(squares.front());
  for (const BaseSquare& square : squares.subspan(1)) {
    if (same_color(square.color, run.color) && near(square.screen_x, run.screen_x + run.width, kEdgeSlack) &&
        near(square.screen_y, run.screen_y, kEdgeSlack)) {
      run.width += square.size;
      continue;
    }
    runs.push_back(run);
    run = start(square);
  }
  // The loop pushes a run only when the next one starts, so the last run is still open here.
  runs.push_back(run);
}

// Returns the inclusive range of map cells under the view, centred on the camera origin. With
// viewport_w 800, scale_x 100 and divisor 1, hw is 4, so an origin at x 10 covers cells 6 to 14.
// Floor and ceil round outwards so that partly visible cells are kept.
CellRange map_cell_range(const WorldCamera& camera, std::uint64_t width, std::uint64_t height) {
  CellRange range;
  if (!camera.valid() || width == 0 || height == 0) return range;
  const gfx::Point o = camera.origin();
  const float d = camera.divisor();
  constexpr float kHalf = 0.5f;
  // Bounds the last cell index before the signed cast, as a larger unsigned value would turn
  // negative and empty the range.
  constexpr auto kMaxCell = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  const float hw = camera.viewport_w / camera.scale_x * d * kHalf;
  const float hh = camera.viewport_h / camera.scale_y * d * kHalf;
  const std::int64_t x0 = edge_cell(std::floor(o.x - hw));
  const std::int64_t x1 = edge_cell(std::ceil(o.x + hw));
  const std::int64_t y0 = edge_cell(std::floor(o.y - hh));
  const std::int64_t y1 = edge_cell(std::ceil(o.y + hh));
  // Clamp to the map before anything loops: the passes then visit only map cells.
  const auto last_x = static_cast<std::int64_t>(std::min<std::uint64_t>(width - 1, kMaxCell));
  const auto last_y = static_cast<std::int64_t>(std::min<std::uint64_t>(height - 1, kMaxCell));
  const std::int64_t cx0 = std::max<std::int64_t>(x0, 0);
  const std::int64_t cy0 = std::max<std::int64_t>(y0, 0);
  const std::int64_t cx1 = std::min(x1, last_x);
  const std::int64_t cy1 = std::min(y1, last_y);
  // After clamping, crossed bounds mean the view lies wholly beside the map; the default range
  // returned here counts as empty.
  if (cx0 > cx1 || cy0 > cy1) return range;
  range.x0 = static_cast<std::uint64_t>(cx0);
  range.y0 = static_cast<std::uint64_t>(cy0);
  range.x1 = static_cast<std::uint64_t>(cx1);
  range.y1 = static_cast<std::uint64_t>(cy1);
  range.empty = false;
  return range;
}

// Touching the border is not enough: a square of size 32 at x -32 ends exactly at 0 and is
// rejected.
bool square_meets_viewport(const WorldCamera& camera, gfx::Point corner, float size) {
  // Written so that a NaN anywhere fails a comparison.
  return corner.x + size > 0.0f && corner.y + size > 0.0f && corner.x < camera.viewport_w &&
         corner.y < camera.viewport_h;
}

}  // namespace ferrow::render
