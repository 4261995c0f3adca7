#include "ferrow/shared/light_map.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "ferrow/shared/chacha_rng.hpp"
#include "ferrow/shared/saturating.hpp"

namespace ferrow {
namespace {

constexpr float kBaseLight = 1.0f;
constexpr float kDimBaseLight = 0.9f;

// Roofed falloff: light at an opening, the loss per step inside, the floor.
constexpr int kMaxRoofDistance = 8;
constexpr float kOpeningLight = 0.7f;
constexpr float kRoofStepLoss = 0.04f;
constexpr float kDeepIndoorLight = 0.4f;

// Cast shadows.
constexpr std::uint64_t kShadowMaxLength = 6;
constexpr float kShadowStrength = 0.8f;
constexpr float kShadowFade = 0.05f;
constexpr float kShadowLengthScale = 1.2f;
constexpr float kShadowFloor = 0.3f;

// Sunlight falling in through openings and windows.
constexpr int kSunSpillSteps = 6;
constexpr float kSunSpillStrength = 0.3f;
constexpr float kSunSpillLoss = 0.05f;
constexpr std::array<float, 4> kWindowSpillLoss = {0.0f, 0.06f, 0.12f, 0.18f};
constexpr float kWindowSpillStrength = 0.25f;

// Glow of windows and doors.
constexpr float kWindowGlow = 0.15f;
constexpr float kWindowNeighbourGlow = 0.1f;
constexpr float kDoorLight = 0.7f;
constexpr float kDoorStepLight = 0.6f;
constexpr float kDoorSecondStepLight = 0.55f;

// Relighting: the margin lit around the changes, and the ring of it that is
// not written back because it lacks the context beyond the window.
constexpr std::uint64_t kRelightMargin = 10;
constexpr std::uint64_t kRelightTrim = 2;

// The sun's diagonal step per variant.
struct Sun {
  int sx;
  int sy;
};
constexpr std::array<Sun, kLightVariantCount> kSunByVariant = {{{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}};

// The axis directions, always visited north, south, west, east.
struct Step {
  int dx;
  int dy;
};
constexpr std::array<Step, 4> kAxisSteps = {{{0, -1}, {0, 1}, {-1, 0}, {1, 0}}};

constexpr VolumeSet kCasterKinds{1, 2, 3, 4, 5, 6, 7, 8, 17, 18, 19, 21, 22, 23, 24, 25};
constexpr VolumeSet kShadowStoppers{1, 2, 7, 15, 17, 18, 19, 21};
constexpr VolumeSet kRoofedBlockers{10, 11, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23};
// Kinds whose top is the ground they stand on.
constexpr VolumeSet kFlatKinds{0, 4, 13, 14, 16};
constexpr VolumeSet kHeightCasters{3, 5, 6, 8, 9, 10, 11, 12, 20, 22, 23, 24, 25};
constexpr VolumeSet kRoofedHeightCasters{3, 5, 6, 10, 11, 20, 22, 23};
constexpr VolumeSet kWindowKinds{7, 22};

// How tall a kind stands for shadows; none for flat kinds. Kind 4 casts only
// along the edge of open ground (`for_edge`), as tall as a wall.
std::optional<float> shadow_height(const Tile& tile, bool for_edge) {
  constexpr float kEdgeOnlyHeight = 2.5f;
  if (for_edge && tile.kind == VolumeType::ImpassableA) return kEdgeOnlyHeight;
  return obstacle_height(tile);
}

// The height of a cell's top: its level, plus the height of what stands on it.
// An open door counts as its level only.
float top(const Tile& tile) {
  const auto level = static_cast<float>(tile.level);
  if (kFlatKinds.contains(tile.kind) || door_open_bit(tile)) return level;
  return level + shadow_height(tile, false).value_or(0.0f);
}

std::uint64_t shadow_length(float height) {
  const auto n = saturating_cast<std::uint64_t>(std::ceil(kShadowLengthScale * height));
  return std::min(n, kShadowMaxLength);
}

float add_clamped(float value, float amount) {
  return std::fmin(value + amount, 1.0f);
}

class LightPasses {
 public:
  LightPasses(std::span<const Tile> tiles, const LightSettings& settings, LightVariant variant,
              std::uint64_t width, std::uint64_t height, LightMap& light)
      : tiles_(tiles),
        settings_(settings),
        sun_(kSunByVariant[variant % kLightVariantCount]),
        w_(static_cast<std::int64_t>(width)),
        h_(static_cast<std::int64_t>(height)),
        light_(light) {}

  void run() {
    base();
    if (settings_.indoor_falloff) roofed_distance();
    edge_shadows();
    height_shadows();
    ledge_shadows();
    sun_spill();
    window_spill();
    glow_and_doors();
  }

 private:
  bool inside(std::int64_t x, std::int64_t y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  std::size_t index(std::int64_t x, std::int64_t y) const { return static_cast<std::size_t>(x + y * w_); }
  const Tile& tile(std::int64_t x, std::int64_t y) const { return tiles_[index(x, y)]; }
  float& value(std::int64_t x, std::int64_t y) { return light_[index(x, y)]; }

  template <class F>
  void for_each_cell(F&& f) {
    for (std::int64_t y = 0; y < h_; ++y) {
      for (std::int64_t x = 0; x < w_; ++x) f(x, y);
    }
  }

  // Whether a cell has an in-grid neighbour of open, unshadowed ground.
  bool borders_open_ground(std::int64_t x, std::int64_t y) const {
    for (const Step s : kAxisSteps) {
      const std::int64_t nx = x + s.dx;
      const std::int64_t ny = y + s.dy;
      if (!inside(nx, ny)) continue;
      const Tile& n = tile(nx, ny);
      if (is_outdoor(n) && !kCasterKinds.contains(n.kind)) return true;
    }
    return false;
  }

  // The light starts at the base level (see compute_light_map); roofed
  // walkable cells take the indoor factor.
  void base() {
    for_each_cell([&](std::int64_t x, std::int64_t y) {
      const Tile& t = tile(x, y);
      if (is_roofed(t) && walkable(t)) value(x, y) *= settings_.indoor_factor;
    });
  }

  // Roofed walkable cells darken with their walking distance from an opening.
  void roofed_distance() {
    constexpr std::uint8_t kUnset = 0xFF;
    std::vector<std::uint8_t> distance(light_.size(), kUnset);
    std::vector<std::size_t> queue;
    const auto indoor = [&](std::int64_t x, std::int64_t y) {
      const Tile& t = tile(x, y);
      return is_roofed(t) && walkable(t);
    };
    for_each_cell([&](std::int64_t x, std::int64_t y) {
      if (indoor(x, y) && borders_open_ground(x, y)) {
        distance[index(x, y)] = 0;
        queue.push_back(index(x, y));
      }
    });
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const std::size_t i = queue[head];
      const int d = distance[i];
      if (d >= kMaxRoofDistance) continue;
      const auto next = static_cast<std::uint8_t>(d + 1);
      const auto x = static_cast<std::int64_t>(i % static_cast<std::size_t>(w_));
      const auto y = static_cast<std::int64_t>(i / static_cast<std::size_t>(w_));
      for (const Step s : kAxisSteps) {
        const std::int64_t nx = x + s.dx;
        const std::int64_t ny = y + s.dy;
        if (!inside(nx, ny) || !indoor(nx, ny)) continue;
        std::uint8_t& nd = distance[index(nx, ny)];
        if (nd == kUnset || nd > next) {
          nd = next;
          queue.push_back(index(nx, ny));
        }
      }
    }
    for_each_cell([&](std::int64_t x, std::int64_t y) {
      if (!indoor(x, y)) return;
      const int d = distance[index(x, y)];
      value(x, y) = d == kUnset
                        ? kDeepIndoorLight
                        : std::fmax(kOpeningLight - kRoofStepLoss * static_cast<float>(d), kDeepIndoorLight);
    });
  }

  // Walks a shadow of height `h` and length `n` away from the sun.
  void cast_shadow(std::int64_t x, std::int64_t y, float h, std::uint64_t n) {
    for (std::uint64_t m = 1; m <= n; ++m) {
      const auto step = static_cast<std::int64_t>(m);
      const std::int64_t cx = x + sun_.sx * step;
      const std::int64_t cy = y + sun_.sy * step;
      if (!inside(cx, cy)) return;
      const Tile& c = tile(cx, cy);
      if (door_open_bit(c) || kShadowStoppers.contains(c.kind)) return;
      const float over_ground = (1.0f - static_cast<float>(m) / static_cast<float>(n)) * h;
      if (static_cast<float>(c.level) <= over_ground && !kCasterKinds.contains(c.kind) && is_outdoor(c)) {
        const float darkening = std::fmin(kShadowStrength + static_cast<float>(m - 1) * kShadowFade, 1.0f);
        float& v = value(cx, cy);
        v = std::fmax(darkening * v, kShadowFloor);
      }
      if (top(c) > over_ground) return;
    }
  }

  // Tall kinds cast along the edge of open ground, their level not counted.
  void edge_shadows() {
    for_each_cell([&](std::int64_t x, std::int64_t y) {
      const Tile& t = tile(x, y);
      if (!kCasterKinds.contains(t.kind) || !borders_open_ground(x, y)) return;
      const auto h = shadow_height(t, true);
      if (h) cast_shadow(x, y, *h, shadow_length(*h));
    });
  }

  // Obstacles cast by their height above level 0.
  void height_shadows() {
    for_each_cell([&](std::int64_t x, std::int64_t y) {
      const Tile& t = tile(x, y);
      if (!kHeightCasters.contains(t.kind)) return;
      if (is_roofed(t) && !kRoofedHeightCasters.contains(t.kind)) return;
      const float h = shadow_height(t, false).value_or(0.0f) + static_cast<float>(t.level);
      if (h <= 0.0f) return;
      cast_shadow(x, y, h, shadow_length(h));
    });
  }

  // A cell whose top stands above its sunward neighbour's casts the difference's worth.
  void ledge_shadows() {
    for_each_cell([&](std::int64_t x, std::int64_t y) {
      const std::int64_t sx = x + sun_.sx;
      const std::int64_t sy = y + sun_.sy;
      if (!inside(sx, sy)) return;
      const float h = top(tile(x, y));
      const float t = top(tile(sx, sy));
      if (h > t && h > 0.0f) cast_shadow(x, y, h, shadow_length(h));
    });
  }

  // Whether a spill walk goes on into (x, y).
  bool spill_continues(std::int64_t x, std::int64_t y) const {
    if (!inside(x, y)) return false;
    const Tile& c = tile(x, y);
    if (kCasterKinds.contains(c.kind)) return false;
    if (is_roofed(c)) return !kRoofedBlockers.contains(c.kind);
    return is_door(c);
  }

  bool roofed_walkable(std::int64_t x, std::int64_t y) const {
    if (!inside(x, y)) return false;
    const Tile& t = tile(x, y);
    return is_roofed(t) && walkable(t);
  }

  // How much a direction faces the sun: -1, 0 or +1 scaled.
  int sun_alignment(Step s) const { return sun_.sx * s.dx + sun_.sy * s.dy; }

  // Daylight falls from open walkable ground into roofed cells next to it.
  void sun_spill() {
    for_each_cell([&](std::int64_t x, std::int64_t y) {
      const Tile& opening = tile(x, y);
      if (!is_outdoor(opening) || !walkable(opening)) return;
      for (const Step s : kAxisSteps) {
        if (!roofed_walkable(x + s.dx, y + s.dy)) continue;
        const float k = (static_cast<float>(sun_alignment(s) + 1) * 0.25f + 0.5f) * kSunSpillStrength;
        for (int step = 1; step <= kSunSpillSteps; ++step) {
          const std::int64_t cx = x + s.dx * step;
          const std::int64_t cy = y + s.dy * step;
          if (!spill_continues(cx, cy)) break;
          float& v = value(cx, cy);
          v = add_clamped(v, std::fmax(k - kSunSpillLoss * static_cast<float>(step - 1), 0.0f));
        }
      }
    });
  }

  // Windows let light into the roofed cells on their sunward side.
  void window_spill() {
    for_each_cell([&](std::int64_t x, std::int64_t y) {
      if (!kWindowKinds.contains(tile(x, y).kind)) return;
      for (const Step s : kAxisSteps) {
        if (!roofed_walkable(x + s.dx, y + s.dy)) continue;
        const float j = static_cast<float>(sun_alignment(s) + 1) * 0.5f * kWindowSpillStrength;
        for (int step = 1; step <= static_cast<int>(kWindowSpillLoss.size()); ++step) {
          const std::int64_t cx = x + s.dx * step;
          const std::int64_t cy = y + s.dy * step;
          if (!spill_continues(cx, cy)) break;
          float& v = value(cx, cy);
          v = add_clamped(v, std::fmax(j - kWindowSpillLoss[static_cast<std::size_t>(step - 1)], 0.0f));
        }
      }
    });
  }

  void window_glow(std::int64_t x, std::int64_t y) {
    value(x, y) = add_clamped(value(x, y), kWindowGlow);
    // West and north are clamped to the first column and row: there the
    // window lights itself.
    float& west = value(x > 0 ? x - 1 : 0, y);
    west = add_clamped(west, kWindowNeighbourGlow);
    if (x + 1 < w_) value(x + 1, y) = add_clamped(value(x + 1, y), kWindowNeighbourGlow);
    float& north = value(x, y > 0 ? y - 1 : 0);
    north = add_clamped(north, kWindowNeighbourGlow);
    if (y + 1 < h_) value(x, y + 1) = add_clamped(value(x, y + 1), kWindowNeighbourGlow);
  }

  // A door takes light from its brightest neighbour and throws it a little
  // way to the other side.
  void door_glow(std::int64_t x, std::int64_t y) {
    constexpr std::array<Step, 4> kDoorOrder = {
        {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};  // west, east, north, south
    std::optional<Step> toward;
    float brightest = 0.0f;
    for (const Step s : kDoorOrder) {
      if (!inside(x + s.dx, y + s.dy)) continue;
      const float v = value(x + s.dx, y + s.dy);
      if (v > 0.0f && (!toward || v > brightest)) {
        toward = s;
        brightest = v;
      }
    }
    if (!toward) return;
    const auto clamped = [](std::int64_t v, std::int64_t size) {
      return std::clamp<std::int64_t>(v, 0, size - 1);
    };
    float& door = value(x, y);
    door = std::fmax(door, kDoorLight);
    float& first = value(clamped(x - toward->dx, w_), clamped(y - toward->dy, h_));
    first = std::fmax(first, kDoorStepLight);
    float& second = value(clamped(x - 2 * toward->dx, w_), clamped(y - 2 * toward->dy, h_));
    second = std::fmax(second, kDoorSecondStepLight);
  }

  void glow_and_doors() {
    for_each_cell([&](std::int64_t x, std::int64_t y) {
      const Tile& t = tile(x, y);
      if (kWindowKinds.contains(t.kind)) {
        window_glow(x, y);
      } else if (is_door(t)) {
        door_glow(x, y);
      }
    });
  }

  std::span<const Tile> tiles_;
  const LightSettings& settings_;
  Sun sun_;
  std::int64_t w_;
  std::int64_t h_;
  LightMap& light_;
};

bool is_grid(std::span<const Tile> tiles, std::uint64_t width, std::uint64_t height) {
  return width != 0 && height != 0 && tiles.size() / width == height && tiles.size() % width == 0;
}

}  // namespace

LightVariant lighting_variant(std::uint64_t map_seed) {
  ChaChaRng rng = ChaChaRng::seed_from_u64(map_seed, kChaCha12DoubleRounds);
  return static_cast<LightVariant>(rng.uniform_below(kLightVariantCount));
}

LightMap compute_light_map(std::span<const Tile> tiles, const LightSettings& settings, LightVariant variant,
                           std::uint64_t width, std::uint64_t height) {
  LightMap light;
  if (!is_grid(tiles, width, height)) return light;
  light.assign(tiles.size(), settings.dim ? kDimBaseLight : kBaseLight);
  LightPasses(tiles, settings, variant, width, height, light).run();
  return light;
}

void relight_region(LightMap& light, std::span<const Tile> tiles, const LightSettings& settings,
                    LightVariant variant, std::uint64_t width, std::uint64_t height,
                    std::span<const std::uint64_t> changed) {
  if (!is_grid(tiles, width, height) || light.size() != tiles.size()) return;

  bool any = false;
  std::uint64_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  for (const std::uint64_t i : changed) {
    if (i >= tiles.size()) continue;
    const std::uint64_t x = i % width;
    const std::uint64_t y = i / width;
    min_x = any ? std::min(min_x, x) : x;
    max_x = any ? std::max(max_x, x) : x;
    min_y = any ? std::min(min_y, y) : y;
    max_y = any ? std::max(max_y, y) : y;
    any = true;
  }
  if (!any) return;

  const std::uint64_t left = min_x > kRelightMargin ? min_x - kRelightMargin : 0;
  const std::uint64_t top_row = min_y > kRelightMargin ? min_y - kRelightMargin : 0;
  const std::uint64_t right = std::min(max_x + kRelightMargin, width - 1);
  const std::uint64_t bottom = std::min(max_y + kRelightMargin, height - 1);
  const std::uint64_t box_w = right - left + 1;
  const std::uint64_t box_h = bottom - top_row + 1;

  std::vector<Tile> window;
  window.reserve(box_w * box_h);
  for (std::uint64_t y = top_row; y <= bottom; ++y) {
    const auto row = tiles.subspan(left + y * width, box_w);
    window.insert(window.end(), row.begin(), row.end());
  }
  const LightMap lit = compute_light_map(window, settings, variant, box_w, box_h);

  // The ring next to a window side lacks what lies beyond it, so it keeps its
  // old light; a side on the map's own edge has nothing beyond and is exact.
  const std::uint64_t x_from = left == 0 ? 0 : kRelightTrim;
  const std::uint64_t y_from = top_row == 0 ? 0 : kRelightTrim;
  const std::uint64_t x_end = right == width - 1 ? box_w : (box_w > kRelightTrim ? box_w - kRelightTrim : 0);
  const std::uint64_t y_end =
      bottom == height - 1 ? box_h : (box_h > kRelightTrim ? box_h - kRelightTrim : 0);
  for (std::uint64_t wy = y_from; wy < y_end; ++wy) {
    for (std::uint64_t wx = x_from; wx < x_end; ++wx) {
      light[(left + wx) + (top_row + wy) * width] = lit[wx + wy * box_w];
    }
  }
}

}  // namespace ferrow
