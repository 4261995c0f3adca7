#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ferrow/game/game_screen/visibility.hpp"
#include "ferrow/session/platform_services.hpp"

namespace ferrow::game {

// A tile the local player sees this frame, with its brightness.
struct VisibleTile {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  float level = 0.0f;

  friend bool operator==(const VisibleTile&, const VisibleTile&) = default;
};

// The farthest the view reaches, in tiles, whatever range the server gives.
inline constexpr float kMaxViewRange = 40.0f;

// What the game screen knows about the viewer in one frame.
struct VisionInputs {
  TileView tiles;
  VisibilityLight light;
  Vec2 eye;
  float facing_angle = 0.0f;  // radians
  float fov_range = 0.0f;     // tiles
  float fov_angle = 0.0f;     // radians; pi or more sees all round
  float budget = 1.0f;        // the viewer's vision budget multiplier
};

// The view range actually used: `fov_range` held to 0..40 (not a number: 0).
[[nodiscard]] float clamped_view_range(float fov_range);

// The sight query of a frame: the window of tiles around the eye (empty
// when its width would be 0), the cone the field of view gives and the eye
// height above the eye's tile.
[[nodiscard]] VisibilityQuery make_visibility_query(const VisionInputs& inputs);

// Runs the sight test over the window around the eye every frame (through a
// `SightGrid` of the window, level for level what `tile_visibility` gives). The rays
// of each tile are kept and reused while everything they read (the viewer,
// the view parameters and the window's tiles, doors and overlay) stays
// bit-identical to the last frame; only the light is applied afresh. Tiles
// whose rays left the window are cast again every frame.
class VisibilityPass {
 public:
  // The tiles of the window seen this frame, in row order. With `runner`, the
  // rays of a frame that cannot reuse the last one are cast on its pool.
  std::span<const VisibleTile> run(const VisionInputs& inputs,
                                   const session::ParallelRunner* runner = nullptr);

  [[nodiscard]] std::span<const VisibleTile> visible() const { return {visible_.data(), visible_count_}; }
  // Whether the last `run` reused the rays of the frame before.
  [[nodiscard]] bool reused_last() const { return reused_; }
  // Forgets the kept rays (a new map or instance).
  void reset();
  // Whether the sight grid may cast rays side by side where the machine can
  // (on by default; the same sight either way).
  void allow_batches(bool allow) { grid_.allow_batches(allow); }

 private:
  // The inputs of the rays other than the tiles, compared bit for bit.
  struct Key {
    std::uint64_t x0 = 0;
    std::uint64_t y0 = 0;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t map_width = 0;
    std::uint64_t map_height = 0;
    std::array<std::uint32_t, 13> floats{};  // viewer, facing, cone, eye height, radius, budget

    friend bool operator==(const Key&, const Key&) = default;
  };
  [[nodiscard]] static Key key_of(const VisibilityQuery& query);
  // A door override that applies inside the window: the tile's number in the
  // window and whether the door stands open.
  struct DoorState {
    std::uint64_t tile = 0;
    bool open = false;

    friend bool operator==(const DoorState&, const DoorState&) = default;
  };
  // The columns of a window row (from its first) whose tiles may lie within
  // the view radius; every tile of the row outside them has cone weight 0.
  struct RowSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  // Brings the kept copy of the window's tiles, door overrides and overlay up
  // to date; whether all of them were already what the query holds.
  bool refresh_window(const VisibilityQuery& query);
  // Lists the door overrides that apply inside the window into `fresh_doors_`.
  void gather_doors(const VisibilityQuery& query);
  // Copies the overlay's values over the window into `fresh_overlay_`.
  void gather_overlay(const VisibilityQuery& query);
  // Builds the sight grid from the kept window.
  void build_grid(const VisibilityQuery& query);
  // Works out `spans_` for the query.
  void find_spans(const VisibilityQuery& query);
  void cast_all(const VisibilityQuery& query, const session::ParallelRunner* runner);
  // Spreads the query's dynamic light over the window into `dynamic_` (left
  // empty when the tiles had better look it up).
  void spread_dynamic_light(const VisibilityQuery& query);

  bool valid_ = false;
  bool reused_ = false;
  Key key_;
  std::vector<Tile> tiles_;                 // the window's map tiles, row by row, doors as the map has them
  std::vector<DoorState> doors_;            // the door overrides inside the window, in tile order
  std::vector<DoorState> fresh_doors_;      // this frame's, before they are compared
  std::vector<float> overlay_;              // the overlay over the window; empty without one
  std::vector<float> fresh_overlay_;        // this frame's, before it is compared
  std::vector<Tile> opened_;                // the window's tiles with the door overrides applied
  std::vector<RowSpan> spans_;              // per window row
  std::vector<std::uint64_t> pooled_;       // the window's tiles cast on a pool, in the rows' spans
  std::vector<float> pooled_cones_;         // their cone weights
  SightGrid grid_;  // the window's tiles as the rays read them
  std::vector<TileSight> sights_;
  std::vector<float> cones_;    // one row's cone weights
  std::vector<float> levels_;   // one row's visibility levels
  std::vector<float> dynamic_;  // the dynamic light of the window's tiles; empty: looked up
  std::vector<VisibleTile> visible_;
  std::size_t visible_count_ = 0;  // of `visible_`, which keeps the room it once needed
};

}  // namespace ferrow::game
