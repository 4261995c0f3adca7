/*
 * Paints the window icon in code, one square picture for each size in kWindowIconSizes. Each pixel
 * is coloured on its own from its centre in 0..1 coordinates, so the shapes keep their proportions
 * at every size. Later tests overwrite earlier ones: background, disc, tilted square, then spikes.
 */
#include "ferrow/gfx/window_icon.hpp"

#include <cmath>

namespace ferrow::gfx {
namespace {

constexpr std::uint32_t kRed = 0xFF2A20C8U;  // 0xAABBGGRR
constexpr std::uint32_t kSalmon = 0xFF7280FAU;
constexpr std::uint32_t kBlackPixel = 0xFF100C0CU;
constexpr std::uint32_t kSpike = 0xFF141028U;
constexpr float kDiscRadius = 0.36f;  // of the side
constexpr float kSquareHalf = 0.2f;   // half side of the tilted square
constexpr float kTiltRadians = 0.5f;
constexpr float kSpikeHeight = 0.22f;  // of the side
constexpr int kSpikeCount = 4;

}  // namespace

Image paint_window_icon(std::uint32_t size) {
  Image icon = Image::blank(size, size);
  if (icon.rgba.empty()) return icon;
  const float side = static_cast<float>(size);
  const float cos_t = std::cos(kTiltRadians);
  const float sin_t = std::sin(kTiltRadians);
  for (std::uint32_t y = 0; y < size; ++y) {
    for (std::uint32_t x = 0; x < size; ++x) {
      const float px = (static_cast<float>(x) + 0.5f) / side;
      const float py = (static_cast<float>(y) + 0.5f) / side;
      std::uint32_t colour = kRed;
      const float dx = px - 0.5f;
      const float dy = py - 0.46f;
      if (dx * dx + dy * dy <= kDiscRadius * kDiscRadius) colour = kSalmon;
      // Turning the offset back by the tilt lets the square be tested as an upright one, by two
      // absolute values.
      const float rx = dx * cos_t + dy * sin_t;
      const float ry = -dx * sin_t + dy * cos_t;
      if (std::fabs(rx) <= kSquareHalf && std::fabs(ry) <= kSquareHalf) colour = kBlackPixel;
      // Spikes: triangles standing on the bottom edge.
      const float period = 1.0f / static_cast<float>(kSpikeCount);
      const float within = std::fmod(px, period) / period;  // 0..1 across one spike
      // y grows downwards, so a smaller value is a taller spike: px 0.125 gives within 0.5 and a
      // top of 0.78, while px 0.25 gives within 0 and 1.0, which no pixel centre reaches.
      const float spike_top = 1.0f - kSpikeHeight * (1.0f - std::fabs(within * 2.0f - 1.0f));
      if (py >= spike_top) colour = kSpike;
      icon.set_pixel(x, y, colour);
    }
  }
  return icon;
}

std::vector<Image> window_icons() {
  std::vector<Image> icons;
  for (const std::uint32_t size : kWindowIconSizes) icons.push_back(paint_window_icon(size));
  return icons;
}

}  // namespace ferrow::gfx
