#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/tile_coord.hpp"

namespace ferrow {

enum class FlickerMode : std::uint32_t {
  Steady = 0,
  Flicker = 1,  // a: lowest factor, b: highest, c: speed
  Pulse = 2,    // a: lowest factor, b: highest, c: period divisor
  FadeOut = 3,  // a: starting factor, b: duration in seconds
};
inline constexpr std::size_t kFlickerModeCount = 4;

// How a light source's brightness changes over time.
struct LightFlicker {
  FlickerMode mode = FlickerMode::Steady;
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;

  // The brightness factor at time `t` seconds for a light with `seed`; the
  // same for the same seed and time.
  [[nodiscard]] float sample(std::uint64_t seed, float t) const;

  friend bool operator==(const LightFlicker&, const LightFlicker&) = default;
};

// A dense per-cell light grid (the frame's splatted light), row-major.
struct LightGrid {
  std::vector<float> values;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  bool dirty = false;  // set when a splat touched a value
};

// A dense copy of a light field's cells over a box, so that samples falling
// wholly inside it read arrays instead of looking cells up. Each cell keeps what
// the samplers would look up for it; a sample with a tap outside the box looks
// its cells up as before, so the window changes no value, only the cost.
struct LightWindow {
  std::uint64_t x0 = 0;  // the box's first column and row
  std::uint64_t y0 = 0;
  std::uint64_t width = 0;  // 0: no window
  std::uint64_t height = 0;
  std::vector<float> cell_light;      // light_cell_value of each cell
  std::vector<float> combined_light;  // static plus dynamic light, at most 1
  std::vector<std::uint8_t> sight;    // kWindowUnseen, kWindowExplored or kWindowVisible

  // The index of cell (x, y) in the arrays; only for cells inside the box.
  [[nodiscard]] std::size_t index(std::uint64_t x, std::uint64_t y) const {
    return static_cast<std::size_t>((y - y0) * width + (x - x0));
  }
  // Whether the 2 x 2 cells from (x, y) lie inside the box (negative cells never do).
  [[nodiscard]] bool holds_square(std::int64_t x, std::int64_t y) const {
    return x >= 0 && y >= 0 && static_cast<std::uint64_t>(x) >= x0 && static_cast<std::uint64_t>(y) >= y0 &&
           static_cast<std::uint64_t>(x) - x0 + 1 < width && static_cast<std::uint64_t>(y) - y0 + 1 < height;
  }
};

inline constexpr std::uint8_t kWindowUnseen = 0;
inline constexpr std::uint8_t kWindowExplored = 1;
inline constexpr std::uint8_t kWindowVisible = 2;

// The light state of one frame, assembled by the game screen; the samplers
// only read it.
struct LightField {
  std::unordered_map<TileCoord, float, TileCoordHash> visible_cells;  // light of each cell seen now
  const ExploredCells* explored_cells = nullptr;                      // cells seen before (none when null)
  std::span<const float> static_light;                                // the map's light map
  std::uint64_t static_width = 0;                                     // its row length
  std::unordered_map<TileCoord, float, TileCoordHash> dynamic_light;  // light added by lights this frame
  bool fog_of_war = false;
  // Cells copied out of the maps above; whoever changes them must rebuild or
  // clear it (index_light_window, clear_light_window).
  LightWindow window;
};

// A window larger than this many cells is not built (the samplers look up instead).
inline constexpr std::uint64_t kMaxLightWindowCells = std::uint64_t{1} << 18;

// Copies the field's cells over columns x0 .. x0 + width - 1 and rows y0 .. y0 +
// height - 1 into its window; a box past kMaxLightWindowCells leaves no window.
void index_light_window(LightField& field, std::uint64_t x0, std::uint64_t y0, std::uint64_t width,
                        std::uint64_t height);
// Drops the window; the samplers look every cell up again.
void clear_light_window(LightField& field);

// Sampling modes of `sample_light` under fog of war.
inline constexpr std::uint8_t kSampleExploredToo = 0;  // explored cells read a fixed dim level
inline constexpr std::uint8_t kSampleVisibleOnly = 1;

// The light level of an explored cell that is not visible now.
inline constexpr float kExploredLight = 0.45f;

// The mode byte under which `splat_radial` draws.
inline constexpr std::uint8_t kSplatRadialMode = 1;

// Max-blends a radial bump of light, peaking at 0.15, into the grid; only
// mode 1 draws. Strengths below 0.2 scale the bump down.
void splat_radial(LightGrid& grid, std::uint8_t mode, float x, float y, float radius, float strength);

// A cell's light under fog of war: its visible light, 0.45 when only
// explored, else 0.
[[nodiscard]] float light_cell_value(const LightField& field, std::uint64_t x, std::uint64_t y);

// Bilinear light over `light_cell_value`, with taps half a cell up-left.
[[nodiscard]] float sample_light_cells(const LightField& field, float x, float y);

// Bilinear light over static plus dynamic light, each tap at most 1.
[[nodiscard]] float sample_light_bilinear(const LightField& field, float x, float y);

// The light at a world position, or none where nothing should be drawn
// (off the map's top or left, or hidden by fog of war).
[[nodiscard]] std::optional<float> sample_light(const LightField& field, std::uint8_t mode, float x, float y);

}  // namespace ferrow
