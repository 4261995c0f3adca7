#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "ferrow/game/game_screen/dynamic_lights.hpp"
#include "ferrow/game/game_screen/sight_fan.hpp"
#include "ferrow/shared/light_sampling.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/tile.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/shared/visibility.hpp"

// Which map tiles the local player sees this frame, and how bright they are.
namespace ferrow::game {

// The map as the sight rays read it, borrowed for one frame.
struct TileView {
  TileGrid tiles{{}, 0, 0};
  const TileOverrides* doors = nullptr;  // door states changed since the map streamed; may be null
  const LightGrid* overlay = nullptr;    // extra opacity per tile (smoke, fog); may be null
};

// One tile as the rays see it.
struct TileSample {
  float overlay = 0.0f;  // the overlay's value at the tile; 0 without one
  Tile tile;

  friend bool operator==(const TileSample&, const TileSample&) = default;
};

// The tile at (x, y) with its door override applied; outside the map an open
// tile of level 0.
[[nodiscard]] TileSample map_tile_at(const TileView& view, std::uint64_t x, std::uint64_t y);

// The light the visibility levels are lit by.
struct VisibilityLight {
  std::span<const float> static_light;  // the map's light map, row-major
  std::uint64_t static_width = 0;
  const DynamicLights* dynamic = nullptr;  // may be null
};

// Everything one frame's sight test reads. Tile number i of the window is
// tile (x0 + i mod w, y0 + i div w).
struct VisibilityQuery {
  std::uint64_t window_width = 1;
  std::uint64_t x0 = 0;
  std::uint64_t y0 = 0;
  std::uint64_t window_height = 0;  // rows; only `TileSight::confined` reads it
  TileView tiles;
  VisibilityLight light;
  Vec2 viewer;
  Vec2 facing;  // unit vector
  VisionCone cone;
  std::uint64_t map_width = 0;
  std::uint64_t map_height = 0;
  float eye_height = 0.0f;
  float view_radius = 0.0f;
  float budget = 0.0f;  // how much transmission a ray may spend
};

// How well the viewer sees a tile before its light is counted.
struct TileSight {
  float cone = 0.0f;      // the vision cone's weight; 0 outside it or past the view radius
  float budget = 0.0f;    // the most transmission left over any of the tile's five rays
  bool confined = true;   // every cell a ray examined lies in the query's window
};

// The vision cone's weight at window tile `i`; 0 past the view radius.
[[nodiscard]] float tile_cone(const VisibilityQuery& query, std::uint64_t i);

// `tile_cone` of window tiles `first` .. `first` + out.size() - 1, which lie
// in one row of the window.
void tile_cones(const VisibilityQuery& query, std::uint64_t first, std::span<float> out);

// The cone weight and the ray budget of window tile `i`.
[[nodiscard]] TileSight tile_sight(const VisibilityQuery& query, std::uint64_t i);

// The visibility level of window tile `i` from its sight: 0 when it is not
// seen, else its light (never below 0.45).
[[nodiscard]] float sighted_level(const VisibilityQuery& query, std::uint64_t i, const TileSight& sight);

// `sighted_level` of window tiles `first` .. `first` + out.size() - 1 of one
// row from their sights. `dynamic` holds their dynamic light (0 where none)
// or is empty, and the query's dynamic light is looked up.
void sighted_levels(const VisibilityQuery& query, std::uint64_t first, std::span<const TileSight> sights,
                    std::span<const float> dynamic, std::span<float> out);

// The visibility level of window tile `i`: 0 when it is not seen.
[[nodiscard]] float tile_visibility(const VisibilityQuery& query, std::uint64_t i);

// The window's tiles as the rays read them, set up once per window so each
// ray step is one array read. `sight` gives the same visibility level as
// `tile_sight` (through `sighted_level`) but spares rays whose outcome is
// already known: a tile whose centre ray crosses only open ground is seen
// clearly without a cast, a ray whose open-ground cost alone leaves too little
// is not walked, and the rays of a tile stop as soon as its level is settled.
// Its budget is therefore exact only where the level depends on it (a dimmed
// tile whose cone weight can lift it above the floor).
class SightGrid {
 public:
  // Reads the window's tiles: `tiles` holds the query's window row by row
  // (door overrides applied), `overlay` the overlay's values over it or nothing.
  void build(const VisibilityQuery& query, std::span<const Tile> tiles, std::span<const float> overlay);
  [[nodiscard]] TileSight sight(const VisibilityQuery& query, std::uint64_t i) const {
    return sight_with(query, i, tile_cone(query, i), frame_of(query), -1, nullptr);
  }
  // Works out once what every tile of the query shares, for the `sight` below.
  void prepare(const VisibilityQuery& query) { frame_ = frame_of(query); }
  // `sight`, given the tile's cone weight (`tile_cone`), for the query last
  // prepared (else it works the shared part out itself). Threads may ask at once.
  [[nodiscard]] TileSight sight(const VisibilityQuery& query, std::uint64_t i, float cone) const;
  // `sight` for window tiles `first` .. `first` + out.size() - 1 of one row,
  // given their cone weights (`tile_cones`), with the rows taken in order on
  // one thread (each once, the first row included): a wall that stopped the
  // rays of the tile before or of the tile above is tried on a tile's rays
  // before any is walked. The row's other tiles are taken to have cone weight 0.
  void sight_row(const VisibilityQuery& query, std::uint64_t first, std::span<const float> cones,
                 std::span<TileSight> out);
  // Lets the `sight_row` calls that follow, for one query, leave some of
  // their tiles' sights unset until `finish_rows`, so that their rays are
  // cast together with the later rows'.
  void defer_rows() { deferring_ = true; }
  // Sets the sights `sight_row` left unset, for the same query (their spans
  // must still be there).
  void finish_rows(const VisibilityQuery& query);
  // Whether rays may be cast side by side where the machine can (see
  // `casts_batches`); on by default. The sights are the same either way.
  void allow_batches(bool allow) { batches_allowed_ = allow; }

  struct Cell {
    float level = 0.0f;
    float top = 0.0f;      // the obstacle's top (level plus height); with an obstacle only
    float opacity = 0.0f;  // with an obstacle only
    std::uint8_t flags = 0;
  };
  // A ray's first state, the floats every walk of it starts from.
  struct RayStart;

 private:
  struct Ray {
    float budget = 0.0f;
    bool confined = true;
    std::ptrdiff_t spent_at = -1;  // the grid index of the cell that used up the budget, if any
  };
  // What every tile of one query shares.
  struct Frame {
    bool grid = false;  // the grid is the query's window and the viewer is a finite point
    bool fast = false;  // the shortcuts hold: see `frame_of`
    std::int64_t vcx = 0;
    std::int64_t vcy = 0;
    float unseen = 0.0f;  // the most a ray can keep and leave its tile unseen (fast only)
    std::size_t viewer_index = 0;  // the grid index of the viewer's cell (fast only)
    // The cells where a tile's walks paid a block are tried on its other rays
    // (fast only; a choice of path, not of outcome).
    bool note_paid = false;
    // The query it was worked out for.
    float viewer_x = 0.0f;
    float viewer_y = 0.0f;
    float budget = 0.0f;
    std::uint64_t x0 = 0;
    std::uint64_t y0 = 0;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    // The floats every tile's set-up shares, laid out for its vector lanes (fast only).
    alignas(16) std::array<float, 44> lanes{};
  };
  [[nodiscard]] Frame frame_of(const VisibilityQuery& query) const;
  // Whether `frame_` was worked out for the query.
  [[nodiscard]] bool frame_fits(const VisibilityQuery& query) const;
  // `sight`, trying the blocking cell at grid index `hint` (if any) first;
  // stores in `found` the blocking cell that stopped the tile's rays.
  [[nodiscard]] TileSight sight_with(const VisibilityQuery& query, std::uint64_t i, float cone,
                                     const Frame& frame, std::ptrdiff_t hint, std::ptrdiff_t* found) const;
  // What the fan of the frame's closed cells and walls tells of a tile's
  // centre ray (a tile other than the viewer's, in a fast frame).
  struct FirstLook {
    SightFan::Look look;
    float centre = 0.0f;  // the centre ray's length
    float kept = 0.0f;    // the least it keeps over open ground
    bool walled = false;  // it crosses a wall's cell before the tile
    bool summed = false;  // `extras` holds the bin's sum of the closed cells before the tile
    std::uint32_t extras = 0;
    std::size_t own = 0;  // the tile's grid index
  };
  // What the first looks at one row's tiles share.
  struct LookRow {
    std::int64_t row = 0;
    float oy2 = 0.0f;      // the square of its centres' offset from the viewer along y
    double fan_oy = 0.0;   // the fan's offset of them (`SightFan::row_offset`)
    double fan_oy2 = 0.0;  // and its square
  };
  // The first look at tile (tcol, row.row) of cone weight `cone`, whose cell
  // is at grid index `own`: fills `f` and, when that settles the tile,
  // `sight` (returning true).
  [[nodiscard]] bool first_look(const VisibilityQuery& query, std::int64_t tcol, const LookRow& row,
                                std::size_t own, float cone, FirstLook& f, TileSight& sight) const;
  // `sight_with`, with the fan's first look (`first`, for a tile other than
  // the viewer's that it left open) or without the fan (`first` unread).
  template <bool kWithFan>
  [[nodiscard]] TileSight sight_tile(const VisibilityQuery& query, std::uint64_t i, float cone,
                                     const Frame& frame, std::ptrdiff_t hint, std::ptrdiff_t* found,
                                     const FirstLook* first) const;
  // Sets up the fan for the frame (fast frames only).
  void build_fan(const VisibilityQuery& query, const Frame& frame);
  // Adds the window's walls to the fan (a budget a wall can use up only).
  void add_walls(const VisibilityQuery& query, const Frame& frame);
  // Lists the runs of wall cells `add_walls` adds, for the viewer's cell at
  // grid index `viewer_index`.
  void list_wall_runs(const VisibilityQuery& query, std::size_t viewer_index);
  // Lists the window's closed cells for the fan, once per window.
  void list_closed();
  [[nodiscard]] Cell cell_at(const VisibilityQuery& query, std::uint64_t col, std::uint64_t row) const;
  // The grid index of window cell (gx, gy); the ring around the window has
  // indices too.
  [[nodiscard]] std::size_t index_of(std::uint64_t gx, std::uint64_t gy) const {
    return static_cast<std::size_t>((gy + 1) * stride_ + gx + 1);
  }
  // The cells where a tile's walks paid a block inside the stretch where
  // every cell costs: the first few that block every ray to the tile, each
  // once, with the least they block such a ray (`certain_block`) and their
  // column's and row's edges less the viewer's coordinates.
  // (Set only when noted: a tile's list starts empty without filling them.)
  struct PaidCell {
    std::int32_t index;
    float block;
    double x0;  // (the lower edges side by side, then the upper ones)
    double y0;
    double x1;
    double y1;
  };
  struct PaidCells {
    static constexpr std::size_t kMost = 2;
    std::array<PaidCell, kMost> at;  // the first `count` are set
    std::size_t count = 0;
  };
  // Adds the cell at grid index `index` to `paid` for a tile `rise` over the
  // eye, when a ray certainly pays a block there. The caller (the walk, in
  // the same source, hence inline) checks that the cell is not in `paid` yet
  // and that `paid` has room.
  inline void note_paid(const VisibilityQuery& query, std::ptrdiff_t index, float rise,
                        PaidCells& paid) const;
  // Walks a ray cell by cell, reading cells outside the window from the map.
  [[nodiscard]] Ray cast(const VisibilityQuery& query, Vec2 target, float rise) const;
  // The same walk for a ray from a viewer inside the window (its cell at grid
  // index `viewer_index`) to a target cell inside it (at `target_index`);
  // hands over to `cast` if the ray steps out of the window.
  // It stops once the ray cannot keep more than `keep_floor` (at least 0),
  // giving 0 then; `costing_stretch_end` is where the ray's costing stretch
  // ends if known (else NaN).
  // With `kNotePaid` it notes in `paid` the cells where it pays a block in
  // the stretch where every cell costs.
  template <bool kNotePaid>
  [[nodiscard]] Ray walk(const VisibilityQuery& query, const RayStart& start, Vec2 target, float rise,
                         std::size_t viewer_index, std::size_t target_index, float keep_floor,
                         double costing_stretch_end, PaidCells& paid) const;
  // Whether the ray from the viewer (in cell (vcx, vcy)) along (dx, dy), `len`
  // long, to a target inside the window in cell (tcx, tcy) certainly keeps no more than
  // `keep_floor`: `most` (a bound on what it keeps from the open ground
  // alone) less what it certainly pays beyond open ground at the `paid`
  // cells. Places the open ground's cost exactly if it must, giving the end
  // of the ray's costing stretch in `costing_stretch_end` (while that is
  // still NaN, `most` is only the length's bound). Inline: the ray loop of
  // `sight_tile`, in the same source, is its one caller.
  [[nodiscard]] inline bool cannot_beat(const VisibilityQuery& query, const PaidCells& paid, float dx,
                                        float dy, float len, std::int64_t vcx, std::int64_t vcy,
                                        std::int64_t tcx, std::int64_t tcy, float most, float keep_floor,
                                        double& costing_stretch_end) const;
  // Whether the cell at grid index `index` uses up the whole budget of any
  // ray to a tile of height `rise` over the eye that enters it, whatever
  // height the ray passes at (a wall, or ground above the ray).
  [[nodiscard]] bool blocks_budget(const VisibilityQuery& query, std::ptrdiff_t index, float rise) const;
  // Whether the ray from the viewer (in cell (vcx, vcy)) to `target` (in
  // cell (tcx, tcy)) certainly crosses the blocking cell at grid index
  // `blocker` or a blocking neighbour of it, and so keeps nothing.
  [[nodiscard]] bool blocked_by(const VisibilityQuery& query, Vec2 target, std::int64_t tcx, std::int64_t tcy,
                                std::ptrdiff_t blocker, float rise, std::int64_t vcx, std::int64_t vcy) const;
  // What the cells the walk of `start` (from grid index `viewer_index` to
  // `target_index`) examines can cost, found by stepping as the walk steps
  // but reading the cells' flags alone; it gives up (neither blocked nor
  // reached) once the extras pass `limit`.
  struct Scan {
    std::ptrdiff_t blocked_at = -1;  // a cell that uses up the whole budget (see `blocks_budget`)
    bool reached = false;            // the target was reached inside the window, none blocking
    std::uint32_t extras = 0;        // the sum of `extra_units` over the cells before it
  };
  [[nodiscard]] Scan scan(const VisibilityQuery& query, const RayStart& start, std::size_t viewer_index,
                          std::size_t target_index, float rise, std::uint32_t limit) const;
  // Rays of the rows' tiles cast side by side, eight at a time (see
  // sight_batch.cpp): each ray's sample point, its tile's height over the eye
  // and its target cell's grid index, and the tile (in `batched_`) it is
  // cast for; then what each keeps, whether it left the window (and is walked
  // again over the map) and the first cell where it paid a block where every
  // cell costs (-1: none). The arrays are at least `kBatchLanes` longer than
  // `count`: a whole number of eights is read.
  struct RayBatch {
    static constexpr std::size_t kBatchLanes = 8;
    std::vector<float> x;
    std::vector<float> y;
    std::vector<float> rise;
    std::vector<std::int32_t> target;
    std::vector<std::uint32_t> tile;
    std::vector<float> kept;
    std::vector<std::uint8_t> left;
    std::vector<std::int32_t> paid_at;
    std::size_t count = 0;
    void clear() { count = 0; }
    void add(float px, float py, float ray_rise, std::int32_t target_index, std::uint32_t of_tile) {
      const std::size_t at = count;
      if (at + kBatchLanes >= x.size()) grow();
      x[at] = px;
      y[at] = py;
      rise[at] = ray_rise;
      target[at] = target_index;
      tile[at] = of_tile;
      count = at + 1;
      // (Last: a byte's store could be taken to change what the others read.)
      left[at] = 0;
    }
    void grow();
  };
  // A tile whose rays are cast in batches: where its sight goes, its grid
  // index and height over the eye, and a bound on what each of its rays can
  // keep (`most`, in `kSamplePoints` order; below 0 once cast or when it
  // cannot be seen at all).
  struct BatchedTile {
    TileSight* out = nullptr;
    std::uint32_t own = 0;
    float rise = 0.0f;
    float col = 0.0f;
    float row = 0.0f;
    std::array<float, 5> most{};
    TileSight sight;  // what its rays cast so far give
    // The first cells where its rays cast so far paid a block (-1: none),
    // which its other rays' bounds count.
    std::array<std::int32_t, 2> paid{-1, -1};
  };
  // Lowers the bounds of the rays of `tile` not cast yet by what each
  // certainly pays beyond open ground at the cell at grid index `at`, where
  // another of its rays paid a block (as `cannot_beat` counts it).
  void charge_paid(const VisibilityQuery& query, BatchedTile& tile, std::int32_t at) const;
  // Sets up tile (tcol, trow), at grid index `own`, for batched casting (its
  // sight to go to `out`) and queues its most promising ray.
  void queue_tile(const VisibilityQuery& query, std::int64_t tcol, std::int64_t trow, std::size_t own,
                  float cone, TileSight* out);
  // Casts the queued tiles' rays, then the rays that can still beat the
  // best of theirs, and stores each tile's sight in `out` by its place.
  void finish_batched(const VisibilityQuery& query);
  // Whether this machine casts batches side by side (AVX2; else `sight_row`
  // takes every tile on its own).
  [[nodiscard]] static bool casts_batches();
  // Casts the batch's rays for the frame (a fast one), as `cast` does each.
  void cast_batch(const VisibilityQuery& query, const Frame& frame, RayBatch& batch) const;
  // Whether no cell strictly between the viewer's and (col, row) in their
  // bounding box needs more than the open-ground cost.
  [[nodiscard]] bool open_between(std::uint64_t vcol, std::uint64_t vrow, std::uint64_t col,
                                  std::uint64_t row) const;

  std::uint64_t width_ = 0;
  std::uint64_t height_ = 0;
  std::uint64_t stride_ = 0;                // width + 2
  std::vector<Cell> cells_;                 // the window inside a ring of cells that stand for the rest
  std::vector<std::uint8_t> flags_;         // the cells' flags alone, for the walk's common case
  std::vector<std::uint16_t> extras_;       // each cell's `extra_units`; 0 on the ring
  std::vector<std::uint32_t> closed_sums_;  // (width + 1) x (height + 1) prefix sums of closed cells
  std::vector<std::ptrdiff_t> blockers_;  // per window tile, the cell that stopped its rays (-1: none)
  Frame frame_;                           // of the query `sight_row` works through
  // A closed cell of the window: its grid index and its column and row in the window.
  struct ClosedCell {
    std::uint32_t index = 0;
    std::int32_t gx = 0;
    std::int32_t gy = 0;
  };
  [[nodiscard]] ClosedCell closed_cell(std::uint64_t gx, std::uint64_t gy) const {
    return {static_cast<std::uint32_t>(index_of(gx, gy)), static_cast<std::int32_t>(gx), static_cast<std::int32_t>(gy)};
  }
  std::vector<ClosedCell> closed_;            // the window's closed cells, row by row
  std::vector<ClosedCell> closed_by_column_;  // the same, column by column
  std::vector<std::uint32_t> column_starts_;  // where each column's cells start in it, while it is sorted
  bool closed_listed_ = false;                   // the lists and level below are of the window built
  // Per window cell, listed with the closed cells: the fan's class of its level (`SightFan::level_class`).
  std::vector<std::int8_t> level_classes_of_;
  float lowest_level_ = 0.0f;                    // of the window's cells
  unsigned level_classes_ = 0;  // the fan's classes of the window's cells' levels (0: not known)
  std::vector<std::uint8_t> wall_levels_;        // per closed cell, this frame: the fan's levels it walls off
  // A run of wall cells along a row or down a column, from window cell
  // (x0, y0) to (x1, y1), walling off the fan's lowest `levels` levels.
  using WallRun = SightFan::Wall;
  std::vector<WallRun> wall_runs_;
  bool runs_listed_ = false;  // the runs are of the window built, for the eye and cell below
  float runs_eye_height_ = 0.0f;
  std::size_t runs_viewer_index_ = 0;
  SightFan fan_;
  bool fan_ready_ = false;  // the fan is set up for `frame_`
  RayBatch batch_;          // the rays `sight_row` casts side by side
  RayBatch second_batch_;   // and those cast in the round after theirs
  std::vector<BatchedTile> batched_;  // the tiles whose rays are cast in batches, not yet set
  bool deferring_ = false;            // `defer_rows` is in force
  bool batches_allowed_ = true;       // see `allow_batches`
};

// The light drawn at world position (x, y): the bilinear blend of static plus
// dynamic light around it, each cell at most 1; 0 left of and above the map.
[[nodiscard]] inline float light_at(const LightField& field, float x, float y) {
  return sample_light_bilinear(field, x, y);
}

}  // namespace ferrow::game
