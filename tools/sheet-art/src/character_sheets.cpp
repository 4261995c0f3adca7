// Stand-in art of the character, particle and marker sheets. Character bodies are kit
// masks: each texel holds exactly one channel (torso red, plates green, stripe blue,
// head alpha), so most of them have alpha 0 with their colour kept.

#include <array>
#include <cmath>
#include <cstdint>

#include "raster.hpp"

namespace ferrow::sheet_art {
namespace {

constexpr auto kCellI = static_cast<std::int32_t>(kCell);
constexpr float kTau = 6.2831853f;

constexpr Rgba8 kTorso{255, 0, 0, 0};
constexpr Rgba8 kPlate{0, 255, 0, 0};
constexpr Rgba8 kStripe{0, 0, 255, 0};
constexpr Rgba8 kHead{0, 0, 0, 255};

// One kit-mask figure in the cell at (x, y). `stride` moves the legs (-1..1); `build`
// varies the body so the blocks differ.
void kit_figure(Raster& r, std::int32_t x, std::int32_t y, float stride, std::int32_t build) {
  const std::int32_t half = 9 + build % 3;
  const auto swing = static_cast<std::int32_t>(std::lround(stride * 6.0f));
  // Legs (fabric), moving against each other.
  r.fill(x + 32 - half + 2 + swing, y + 44, 6, 14, kTorso);
  r.fill(x + 32 + half - 8 - swing, y + 44, 6, 14, kTorso);
  r.fill(x + 32 - half, y + 24, 2 * half, 20, kTorso);
  r.fill(x + 32 - half - 5, y + 24, 6, 7, kPlate);
  r.fill(x + 32 + half - 1, y + 24, 6, 7, kPlate);
  r.fill(x + 32 - half + 3, y + 27, 2 * half - 6, 6, kPlate);
  r.fill(x + 32 - half, y + 36 + build % 4, 2 * half, 3, kStripe);
  r.disc(static_cast<float>(x) + 32.0f, static_cast<float>(y) + 16.0f, 7.0f, kHead);
}

// A character block: idle (4 frames), walk (6), run (6), one 64-pixel row each.
void kit_block(Raster& r, std::int32_t y, std::int32_t build) {
  constexpr std::array<std::int32_t, 3> kFrames = {4, 6, 6};
  constexpr std::array<float, 3> kStride = {0.15f, 0.6f, 1.0f};
  for (std::int32_t motion = 0; motion < 3; ++motion) {
    const std::int32_t frames = kFrames[static_cast<std::size_t>(motion)];
    for (std::int32_t f = 0; f < frames; ++f) {
      const float phase = std::sin(kTau * static_cast<float>(f) / static_cast<float>(frames));
      kit_figure(r, kCellI * f, y + kCellI * motion, phase * kStride[static_cast<std::size_t>(motion)], build);
    }
  }
}

// Plain RGBA: a hovering drone (red tinted for the alpha drone).
void drone(Raster& r, std::int32_t x, std::int32_t y, Rgba8 body) {
  for (const auto& [dx, dy] : std::array<std::array<float, 2>, 4>{{{14, 14}, {50, 14}, {14, 50}, {50, 50}}}) {
    r.line(static_cast<float>(x) + 32.0f, static_cast<float>(y) + 32.0f, static_cast<float>(x) + dx,
           static_cast<float>(y) + dy, 3.0f, {60, 60, 65, 255});
    r.ring(static_cast<float>(x) + dx, static_cast<float>(y) + dy, 7.0f, 9.0f, {90, 90, 95, 255});
  }
  r.disc(static_cast<float>(x) + 32.0f, static_cast<float>(y) + 32.0f, 12.0f, body);
  r.disc(static_cast<float>(x) + 32.0f, static_cast<float>(y) + 32.0f, 4.0f, {240, 60, 40, 255});
}

void paint_weapons(Raster& r) {
  // The weapon rectangles the character draw cuts (x, y, w, h).
  constexpr std::array<std::array<std::int32_t, 4>, 13> kRects = {{{10, 1236, 40, 22},
                                                                   {78, 2068, 33, 26},
                                                                   {80, 1238, 32, 18},
                                                                   {138, 1238, 44, 18},
                                                                   {200, 1238, 48, 20},
                                                                   {262, 1236, 52, 22},
                                                                   {324, 1236, 56, 24},
                                                                   {400, 1238, 34, 20},
                                                                   {206, 1302, 36, 18},
                                                                   {388, 1300, 60, 26},
                                                                   {266, 1299, 48, 24},
                                                                   {326, 1297, 58, 24},
                                                                   {16, 2069, 32, 22}}};
  for (std::size_t k = 0; k < kRects.size(); ++k) {
    const auto [x, y, w, h] = kRects[k];
    const std::int32_t mid = y + h / 2;
    r.fill(x, mid - 3, w, 6, {70, 72, 78, 255});                          // barrel and body
    r.fill(x + w / 4, mid - h / 2 + 2, w / 2, h / 2, {95, 98, 105, 255});  // receiver
    r.fill(x + w / 3, mid + 2, 5, h / 2 - 2, {55, 50, 45, 255});          // grip
    r.fill(x + w - 4, mid - 2, 4, 4, {30, 30, 30, 255});                  // muzzle
    r.fill(x + 2, mid - 1, 2 + static_cast<std::int32_t>(k) % 5, 2, {150, 150, 160, 255});
  }
}

void paint_throwables(Raster& r) {
  for (std::int32_t k = 0; k < 6; ++k) {
    const float cx = static_cast<float>(kCellI * k) + 32.0f;
    const float cy = 1344.0f + 32.0f;
    if (k == 2) {  // the placed mine shares this cell
      r.disc(cx, cy, 14.0f, grey8(200));
      r.ring(cx, cy, 9.0f, 11.0f, grey8(120));
      r.disc(cx, cy, 3.0f, grey8(255));
    } else {
      r.disc(cx, cy, 8.0f + static_cast<float>(k), grey8(static_cast<std::uint8_t>(170 + 12 * k)));
      r.fill(static_cast<std::int32_t>(cx) - 2, static_cast<std::int32_t>(cy) - 14 - k, 4, 6, grey8(110));
      r.line(cx - 6.0f, cy - 2.0f + static_cast<float>(k), cx + 6.0f, cy - 2.0f + static_cast<float>(k), 1.0f,
             grey8(240));
    }
  }
}

// A soft white shape for each particle cell.
void particle_cell(Raster& r, std::int32_t k) {
  const std::int32_t x = 16 * k;
  const float cx = static_cast<float>(x) + 8.0f;
  constexpr float cy = 8.0f;
  const Rgba8 white = kOpaqueWhite;
  switch (k) {
    case 0: r.disc(cx, cy, 7.5f, white, true); break;
    case 1: r.disc(cx, cy, 5.0f, white); break;
    case 2: r.ring(cx, cy, 4.0f, 6.5f, white); break;
    case 3: r.fill(x + 4, 4, 8, 8, white); break;
    case 4: r.line(cx - 6, cy, cx + 6, cy, 2.0f, white); r.line(cx, cy - 6, cx, cy + 6, 2.0f, white); break;
    case 5: r.line(cx - 6, cy - 6, cx + 6, cy + 6, 2.0f, white); r.line(cx - 6, cy + 6, cx + 6, cy - 6, 2.0f, white); break;
    case 6: r.line(cx - 7, cy, cx + 7, cy, 3.0f, {255, 255, 255, 200}); break;
    case 7: r.line(cx, cy - 7, cx, cy + 7, 3.0f, {255, 255, 255, 200}); break;
    case 8: r.disc(cx, cy, 2.5f, white); break;
    case 9: r.disc(cx, cy, 7.5f, {255, 255, 255, 140}, true); r.disc(cx, cy, 2.0f, white); break;
    default:  // 350: a diamond spark
      for (std::int32_t j = 0; j < 16; ++j) {
        for (std::int32_t i = 0; i < 16; ++i) {
          const std::int32_t d = std::abs(i - 8) + std::abs(j - 8);
          if (d < 8) r.put(x + i, j, {255, 255, 255, static_cast<std::uint8_t>(255 - d * 30)});
        }
      }
  }
}

}  // namespace

void paint_characters(Raster& r) {
  constexpr std::array<std::int32_t, 9> kBlocks = {0, 192, 384, 576, 768, 960, 1408, 1600, 1792};
  for (std::size_t b = 0; b < kBlocks.size(); ++b) kit_block(r, kBlocks[b], static_cast<std::int32_t>(b));
  // Row 1152: kit masks 273-275 and 351, then plain drone, alpha drone and turret base.
  for (std::int32_t k = 0; k < 4; ++k) kit_figure(r, kCellI * k, 1152, 0.3f * static_cast<float>(k), k + 1);
  drone(r, 256, 1152, {150, 155, 165, 255});
  drone(r, 320, 1152, {190, 70, 60, 255});
  r.fill(392, 1160, 48, 48, {80, 85, 90, 255});
  r.disc(416.0f, 1184.0f, 16.0f, {120, 125, 130, 255});
  // Row 1984: kit masks 708-710.
  for (std::int32_t k = 0; k < 3; ++k) kit_figure(r, kCellI * k, 1984, -0.4f * static_cast<float>(k), k + 5);
  // The drop shadow: black, alpha falling off from the centre.
  r.disc(32.0f, 1312.0f, 28.0f, {0, 0, 0, 200}, true);
  // Turret head and barrel.
  r.disc(96.0f, 1312.0f, 20.0f, {110, 115, 120, 255});
  r.fill(88, 1304, 16, 16, {70, 75, 80, 255});
  r.fill(132, 1308, 56, 8, {60, 62, 66, 255});
  paint_weapons(r);
  paint_throwables(r);
}

void paint_particles(Raster& r) {
  for (std::int32_t k = 0; k < 11; ++k) particle_cell(r, k);
}

void paint_markers(Raster& r) {
  const Rgba8 white = kOpaqueWhite;
  // Fire-mode glyphs: single, burst, auto, bolt, charged. The HUD draws them
  // at 18 px, so each fills most of its 64 px cell: one round, three, five,
  // a bolt and a charged ring.
  r.disc(32.0f, 16.0f, 6.0f, white);
  r.fill(26, 16, 12, 38, white);
  for (int k = 0; k < 3; ++k) r.fill(64 + 9 + 17 * k, 12, 12, 40, white);
  for (int k = 0; k < 5; ++k) r.fill(128 + 5 + 11 * k, 10, 8, 44, white);
  r.line(192 + 40, 6, 192 + 20, 32, 7.0f, white);
  r.line(192 + 20, 32, 192 + 44, 32, 7.0f, white);
  r.line(192 + 44, 32, 192 + 24, 58, 7.0f, white);
  r.ring(288.0f, 32.0f, 18.0f, 26.0f, white);
  r.disc(288.0f, 32.0f, 11.0f, white);
  // Map-point markers: a green pin and a red flag.
  r.disc(352.0f, 24.0f, 12.0f, {60, 210, 90, 255});
  r.line(352, 30, 352, 56, 4.0f, {60, 210, 90, 255});
  r.disc(352.0f, 24.0f, 4.0f, white);
  r.fill(398, 10, 4, 46, {200, 200, 200, 255});
  r.fill(402, 10, 26, 16, {220, 60, 50, 255});
}

}  // namespace ferrow::sheet_art
