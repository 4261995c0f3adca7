#include "ferrow/shared/light_sampling.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "ferrow/shared/saturating.hpp"

#include "cell_math.hpp"

namespace ferrow {
namespace {

using detail::ceil_cell;
using detail::floor_cell;

constexpr float kTwoPi = 6.2831855f;
constexpr float kPhaseScale = 0.1234f;
constexpr float kFlickerTicksPerUnit = 1000.0f;
constexpr std::uint64_t kFlickerSeedMix = 0x517CC1B727220A95ull;
constexpr std::uint32_t kFlickerHashMul = 0x7F4A7C15u;
constexpr float kFlickerFineWeight = 0.7f;
constexpr float kFlickerCoarseWeight = 0.3f;
constexpr float kHalfWordMax = 65535.0f;

// Every whole number up to this is a float: window edges stay exact.
constexpr std::uint64_t kMaxExactWindowEdge = std::uint64_t{1} << 24;

constexpr float kSplatPeak = 0.15f;
constexpr float kSplatFullStrength = 0.2f;

float phase_of(std::uint64_t seed) {
  return std::fmod(static_cast<float>(seed) * kPhaseScale, kTwoPi);
}

float flicker_noise(std::uint64_t seed, float t, float speed) {
  const auto k = saturating_cast<std::uint64_t>((t * speed + phase_of(seed)) * kFlickerTicksPerUnit);
  const std::uint64_t h = k + seed * kFlickerSeedMix;
  const std::uint32_t d = static_cast<std::uint32_t>((h >> 33) ^ h) * kFlickerHashMul;
  const float fine = static_cast<float>(d & 0xFFFFu) / kHalfWordMax * kFlickerFineWeight;
  const float coarse = static_cast<float>(d >> 16) / kHalfWordMax * kFlickerCoarseWeight;
  return std::fmin(fine + coarse, 1.0f);
}

// The four cells a bilinear sample blends, from (x0, y0) to (x0 + 1, y0 + 1),
// and the weights of the far column and row.
struct Taps {
  std::int64_t x0;
  std::int64_t y0;
  float ax;
  float ay;

  // Tap i: 0 (x0, y0), 1 (x0 + 1, y0), 2 (x0, y0 + 1), 3 (x0 + 1, y0 + 1).
  [[nodiscard]] std::int64_t x(int i) const { return x0 + (i & 1); }
  [[nodiscard]] std::int64_t y(int i) const { return y0 + (i >> 1); }

  [[nodiscard]] float blend(const std::array<float, 4>& t) const {
    return (t[0] * (1.0f - ax) + t[1] * ax) * (1.0f - ay) + (t[2] * (1.0f - ax) + t[3] * ax) * ay;
  }
};

// The taps half a cell up-left of (x, y); only for finite positions.
Taps taps_at(float x, float y) {
  const float fx = x - 0.5f;
  const float fy = y - 0.5f;
  return {floor_cell(fx), floor_cell(fy), fx - std::floor(fx), fy - std::floor(fy)};
}

// Bilinear light over `tap`; cells left of or above the map read 0, and a
// position that is not finite reads 0 everywhere.
template <class Tap>
float bilinear(float x, float y, Tap&& tap) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.0f;
  const Taps taps = taps_at(x, y);
  std::array<float, 4> t{};
  for (int i = 0; i < 4; ++i) {
    if (taps.x(i) >= 0 && taps.y(i) >= 0) {
      t[static_cast<std::size_t>(i)] =
          tap(static_cast<std::uint64_t>(taps.x(i)), static_cast<std::uint64_t>(taps.y(i)));
    }
  }
  return taps.blend(t);
}

// The static light of a cell; 0 off the light map, including past the right
// edge (which must not read the next row's first cells).
float static_light_at(const LightField& field, std::uint64_t x, std::uint64_t y) {
  const std::uint64_t width = field.static_width;
  const std::size_t size = field.static_light.size();
  if (x >= width || y > size / width) return 0.0f;
  const std::uint64_t i = x + y * width;
  return i < size ? field.static_light[i] : 0.0f;
}

float combined_light_at(const LightField& field, std::uint64_t x, std::uint64_t y) {
  float dynamic = 0.0f;
  if (!field.dynamic_light.empty()) {
    const auto it = field.dynamic_light.find(TileCoord{x, y});
    if (it != field.dynamic_light.end()) dynamic = it->second;
  }
  return std::fmin(static_light_at(field, x, y) + dynamic, 1.0f);
}

// The taps of a sample whose four cells lie inside a window: the first one's
// index in the window's arrays and the weights of the far column and row.
struct WindowTaps {
  std::size_t index;
  float ax;
  float ay;
  float x0;  // the first tap's column and row
  float y0;
};

// The taps half a cell up-left of (x, y), as taps_at makes them, when all four
// lie inside the window; none otherwise, or for a position that is not finite
// (NaN and infinities fail the bounds). The window's edges are exact floats.
std::optional<WindowTaps> window_taps(const LightWindow& window, float x, float y) {
  if (window.width == 0) return std::nullopt;
  // Edges below 2^24 (index_light_window keeps them there) convert exactly.
  const auto left = static_cast<float>(static_cast<std::uint32_t>(window.x0));
  const auto top = static_cast<float>(static_cast<std::uint32_t>(window.y0));
  const auto right = static_cast<float>(static_cast<std::uint32_t>(window.x0 + window.width));
  const auto bottom = static_cast<float>(static_cast<std::uint32_t>(window.y0 + window.height));
  const float fx = x - 0.5f;
  const float fy = y - 0.5f;
  // floor(f) >= left and floor(f) + 2 <= right, for whole left and right, are
  // f >= left and f < right - 1; NaN fails them.
  if (!(fx >= left && fx < right - 1.0f && fy >= top && fy < bottom - 1.0f)) return std::nullopt;
  // Not negative and below 2^24: truncation is the floor.
  const auto col = static_cast<std::uint32_t>(fx);
  const auto row = static_cast<std::uint32_t>(fy);
  const auto x0 = static_cast<float>(col);
  const auto y0 = static_cast<float>(row);
  return WindowTaps{window.index(col, row), fx - x0, fy - y0, x0, y0};
}

float blend_window(const LightWindow& window, const std::vector<float>& values, const WindowTaps& taps) {
  const std::size_t i = taps.index;
  const std::size_t below = i + static_cast<std::size_t>(window.width);
  const Taps blend{0, 0, taps.ax, taps.ay};
  return blend.blend({values[i], values[i + 1], values[below], values[below + 1]});
}

// The bilinear blend of one of the window's arrays, or none when a tap lies
// outside the window (or the position is not finite).
std::optional<float> windowed(const LightWindow& window, const std::vector<float>& values, float x, float y) {
  const std::optional<WindowTaps> taps = window_taps(window, x, y);
  if (!taps) return std::nullopt;
  return blend_window(window, values, *taps);
}

}  // namespace

float LightFlicker::sample(std::uint64_t seed, float t) const {
  switch (mode) {
    case FlickerMode::Flicker: return a + (b - a) * flicker_noise(seed, t, c);
    case FlickerMode::Pulse: {
      // A pulse without a period holds still at its phase.
      const float progress = c == 0.0f ? 0.0f : t / c;
      const float v = std::sin(phase_of(seed) + progress) * 0.5f + 0.5f;
      return a + (b - a) * v;
    }
    case FlickerMode::FadeOut: {
      if (t >= b) return 0.0f;
      const float f = t / b;
      return a * (1.0f - f * f);
    }
    case FlickerMode::Steady:
    default: return 1.0f;
  }
}

void splat_radial(LightGrid& grid, std::uint8_t mode, float x, float y, float radius, float strength) {
  if (mode != kSplatRadialMode) return;
  const std::uint64_t w = grid.width;
  const std::uint64_t h = grid.height;
  if (w == 0 || h == 0 || grid.values.size() / w < h) return;
  // Columns [j0, j1) and rows [i0, i1) of the circle's box.
  const auto j0 = std::max<std::int64_t>(floor_cell(x - radius), 0);
  const auto i0 = std::max<std::int64_t>(floor_cell(y - radius), 0);
  const auto j1 = static_cast<std::int64_t>(std::min<std::uint64_t>(
      static_cast<std::uint64_t>(std::max<std::int64_t>(ceil_cell(x + radius), 0)), w));
  const auto i1 = static_cast<std::int64_t>(std::min<std::uint64_t>(
      static_cast<std::uint64_t>(std::max<std::int64_t>(ceil_cell(y + radius), 0)), h));
  const float weight = strength < kSplatFullStrength ? strength / kSplatFullStrength : 1.0f;
  for (std::int64_t i = i0; i < i1; ++i) {
    for (std::int64_t j = j0; j < j1; ++j) {
      const float d = std::hypot(x - (static_cast<float>(j) + 0.5f), y - (static_cast<float>(i) + 0.5f));
      if (d > radius) continue;
      const float ratio = d / radius;
      const float v = (1.0f - ratio * ratio) * kSplatPeak * weight;
      if (!(v > 0.0f)) continue;
      grid.dirty = true;
      float& old = grid.values[static_cast<std::size_t>(j) + static_cast<std::size_t>(i) * w];
      old = std::fmax(old, v);
    }
  }
}

namespace {
bool is_explored(const LightField& field, const TileCoord& cell) {
  return field.explored_cells != nullptr && field.explored_cells->contains(cell);
}
}  // namespace

float light_cell_value(const LightField& field, std::uint64_t x, std::uint64_t y) {
  const TileCoord cell{x, y};
  if (const auto it = field.visible_cells.find(cell); it != field.visible_cells.end()) return it->second;
  if (is_explored(field, cell)) return kExploredLight;
  return 0.0f;
}

float sample_light_cells(const LightField& field, float x, float y) {
  if (const auto v = windowed(field.window, field.window.cell_light, x, y)) return *v;
  return bilinear(x, y, [&](std::uint64_t cx, std::uint64_t cy) { return light_cell_value(field, cx, cy); });
}

float sample_light_bilinear(const LightField& field, float x, float y) {
  if (const auto v = windowed(field.window, field.window.combined_light, x, y)) return *v;
  return bilinear(x, y, [&](std::uint64_t cx, std::uint64_t cy) { return combined_light_at(field, cx, cy); });
}

std::optional<float> sample_light(const LightField& field, std::uint8_t mode, float x, float y) {
  // NaN and infinite positions are on no cell.
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  // Left of or above the map (floor(v) < 0 exactly when v < 0).
  if (x < 0.0f || y < 0.0f) return std::nullopt;
  if (!field.fog_of_war) return sample_light_bilinear(field, x, y);
  if (mode != kSampleExploredToo && mode != kSampleVisibleOnly) return 1.0f;

  // The cell under the point is one of the four taps: one lookup per tap
  // decides both whether the cell is visible and what the taps read.
  if (const std::optional<WindowTaps> in_window = window_taps(field.window, x, y)) {
    // The cell under the point is one of the taps (checked, not assumed).
    const WindowTaps& t = *in_window;
    // Not negative and inside the window, below 2^24: truncation is the floor.
    const auto floor_x = static_cast<float>(static_cast<std::uint32_t>(x));
    const auto floor_y = static_cast<float>(static_cast<std::uint32_t>(y));
    if ((floor_x == t.x0 || floor_x == t.x0 + 1.0f) && (floor_y == t.y0 || floor_y == t.y0 + 1.0f)) {
      const LightWindow& window = field.window;
      const std::uint8_t sight =
          window.sight[window.index(static_cast<std::uint64_t>(floor_x), static_cast<std::uint64_t>(floor_y))];
      if (sight != kWindowVisible) {
        if (mode == kSampleExploredToo && sight == kWindowExplored) return kExploredLight;
        return std::nullopt;
      }
      return blend_window(window, window.cell_light, t);
    }
  }
  const Taps taps = taps_at(x, y);
  const std::int64_t cx = floor_cell(x);
  const std::int64_t cy = floor_cell(y);
  std::array<const float*, 4> seen{};
  int under = -1;
  for (int i = 0; i < 4; ++i) {
    if (taps.x(i) == cx && taps.y(i) == cy) under = i;
    if (taps.x(i) < 0 || taps.y(i) < 0) continue;
    const auto it = field.visible_cells.find(
        TileCoord{static_cast<std::uint64_t>(taps.x(i)), static_cast<std::uint64_t>(taps.y(i))});
    if (it != field.visible_cells.end()) seen[static_cast<std::size_t>(i)] = &it->second;
  }
  const TileCoord cell{static_cast<std::uint64_t>(cx), static_cast<std::uint64_t>(cy)};
  const bool visible =
      under >= 0 ? seen[static_cast<std::size_t>(under)] != nullptr : field.visible_cells.contains(cell);
  if (!visible) {
    if (mode == kSampleExploredToo && is_explored(field, cell)) return kExploredLight;
    return std::nullopt;
  }
  std::array<float, 4> t{};
  for (int i = 0; i < 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (seen[k] != nullptr) {
      t[k] = *seen[k];
    } else if (taps.x(i) >= 0 && taps.y(i) >= 0 &&
               is_explored(field,
                           TileCoord{static_cast<std::uint64_t>(taps.x(i)), static_cast<std::uint64_t>(taps.y(i))})) {
      t[k] = kExploredLight;
    }
  }
  return taps.blend(t);
}

void index_light_window(LightField& field, std::uint64_t x0, std::uint64_t y0, std::uint64_t width,
                        std::uint64_t height) {
  LightWindow& window = field.window;
  clear_light_window(field);
  if (width == 0 || height == 0 || width > kMaxLightWindowCells / height) return;
  // The samplers compare positions with the window's edges as floats.
  if (x0 > kMaxExactWindowEdge || width > kMaxExactWindowEdge - x0 || y0 > kMaxExactWindowEdge ||
      height > kMaxExactWindowEdge - y0) {
    return;
  }
  const auto cells = static_cast<std::size_t>(width * height);
  window.cell_light.resize(cells);
  window.combined_light.resize(cells);
  window.sight.resize(cells);
  std::size_t i = 0;
  for (std::uint64_t y = y0; y < y0 + height; ++y) {
    for (std::uint64_t x = x0; x < x0 + width; ++x, ++i) {
      const TileCoord cell{x, y};
      if (const auto it = field.visible_cells.find(cell); it != field.visible_cells.end()) {
        window.cell_light[i] = it->second;
        window.sight[i] = kWindowVisible;
      } else if (is_explored(field, cell)) {
        window.cell_light[i] = kExploredLight;
        window.sight[i] = kWindowExplored;
      } else {
        window.cell_light[i] = 0.0f;
        window.sight[i] = kWindowUnseen;
      }
      window.combined_light[i] = combined_light_at(field, x, y);
    }
  }
  window.x0 = x0;
  window.y0 = y0;
  window.width = width;
  window.height = height;
}

void clear_light_window(LightField& field) {
  field.window.width = 0;
  field.window.height = 0;
}

}  // namespace ferrow
