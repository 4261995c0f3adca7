// The crate, the storage barrel and the fire barrel. The barrels are drums
// seen from the side, one shape rule per pixel; the fire barrel's top is a
// flame of hash noise under a warm glow that fades upward.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ferrow/shared/saturating.hpp"

#include "world_sheet/pictures.hpp"
#include "world_sheet/pixel_point.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints the crate from a shape table with four corner plates on top, and the two barrels by a
// rule per pixel. For a barrel, each row chooses a half width, and a pixel belongs to the drum
// when its distance from the axis column is within it; pixels outside are left untouched. The fire
// barrel takes two passes: the body with its flame first, then a translucent glow over the top ten
// rows.
constexpr int kCellSize = 64;
// A half width h covers 2h + 1 columns around this one: 28 gives columns 3 to 59.
constexpr int kDrumAxis = 31;

bool in_rows(int j, int first, int last) {
  return j >= first && j <= last;
}

// --- Crate ------------------------------------------------------------------

constexpr Colour kCrateBar = 0xff55788c;
constexpr Colour kCornerPlate = 0xff738282;
// The two bars cross at the centre and run to the cell's edges, so they also cut through the
// three-pixel border.
constexpr std::array kCrate = {
    box(0, 0, 64, 64, 3, 0xff283c46, 0xff82afc8),
    rect(30, 0, 2, 64, kCrateBar),
    rect(0, 30, 64, 2, kCrateBar),
};
// The same L at every corner, moved and never mirrored.
constexpr std::array<Point, 4> kCornerPlates = {{{0, 0}, {56, 0}, {0, 56}, {56, 56}}};

// --- Storage barrel ---------------------------------------------------------

constexpr int kRimHalfWidth = 20;
constexpr int kBodyHalfWidth = 28;
constexpr int kBodyInnerHalfWidth = 24;
constexpr Colour kBarrelDark = 0xff464646;
constexpr Colour kBarrelBand = 0xff787878;
constexpr Colour kBarrelBody = 0xffb4b9b9;

// --- Fire barrel ------------------------------------------------------------

constexpr int kFireBodyFirstRow = 6;
constexpr int kFireBodyLastRow = 55;
constexpr int kWideHalfWidth = 26;
constexpr int kWideInnerHalfWidth = 23;
constexpr int kNarrowHalfWidth = 18;
constexpr int kNarrowInnerHalfWidth = 15;
constexpr int kFlameFirstRow = 5;
constexpr int kLipRow = 18;
constexpr int kBodyTopRow = 19;
constexpr int kFootFirstRow = 58;
constexpr float kFlameDepth = 18.0f;
constexpr Colour kFireBand = 0xff828282;
constexpr Colour kFireBody = 0xffd2d2d2;

constexpr std::uint32_t kFlameSeed = 4320;
constexpr Colour kFlameDeep = 0xc8aad2e6;
constexpr Colour kFlameWarm = 0xc8c8f0ff;
constexpr Colour kFlameWhite = 0xc8ffffff;
// Noise bytes 0 to 100 give the deep colour, 101 to 180 the warm one and 181 to 255 white.
constexpr std::uint8_t kFlameDeepBelow = 101;
constexpr std::uint8_t kFlameWarmBelow = 181;

constexpr int kGlowRows = 10;
constexpr int kGlowHalfWidth = 22;
constexpr float kGlowCentreAlpha = 150.0f;
// Added in proportion to the distance from the axis: alpha is 150 at column 31, 90 at column 42
// and 30 at columns 9 and 53, before the row's factor.
constexpr float kGlowFalloff = -120.0f;
constexpr std::uint8_t kGlowMinAlpha = 20;  // a glow this faint leaves the pixel as it is
// Red is the lowest byte of a Colour. The top byte stays zero here so that the computed alpha can
// be ORed in.
constexpr Colour kGlowRgb = 0x00b4e6ff;     // (255, 230, 180)
// The fade per row, from these exact single-precision bit patterns.
constexpr std::array<std::uint32_t, kGlowRows> kGlowFactorBits = {
    0x3F800000, 0x3F666666, 0x3F4CCCCD, 0x3F333333, 0x3F19999A,
    0x3F000000, 0x3ECCCCCC, 0x3E99999A, 0x3E4CCCCC, 0x3DCCCCD0,
};

Colour flame_colour(std::uint32_t i, std::uint32_t j) {
  const std::uint8_t b = noise_byte(i, j, kFlameSeed);
  if (b < kFlameDeepBelow) return kFlameDeep;
  if (b < kFlameWarmBelow) return kFlameWarm;
  return kFlameWhite;
}

// The barrel body at (i, j) with d = |i - 31| inside half width, inner half width e.
Colour fire_barrel_colour(int i, int j, int d, int e) {
  // Everything from row 19 down is plain drum, settled here so that the flame rule below sees only
  // the rows above it.
  if (j >= kBodyTopRow) {
    if (d > e || j >= kFootFirstRow) return kBarrelDark;
    if (j == kBodyTopRow) return kFireBody;
    return in_rows(j, 20, 22) || in_rows(j, 50, 52) ? kFireBand : kFireBody;
  }
  // Rows 0 to 4 and the lip row stay dark, which leaves rows 5 to 17 for the flame.
  if (j < kFlameFirstRow || j == kLipRow || d > e) return kBarrelDark;
  // The flame: a parabola v = 18 - 18 q^2, deepest at the axis.
  const float q = static_cast<float>(d) / static_cast<float>(e);
  // Worked for row 10, where e is 23: d = 15 gives v of about 10.3, so the pixel burns; d = 16
  // gives about 9.3, so it is dark.
  const float v = std::fmaf(-(q * q), kFlameDepth, kFlameDepth);
  if (static_cast<float>(j) < v) return flame_colour(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j));
  return kBarrelDark;
}

void paint_fire_barrel_body(SheetCanvas cell) {
  for (int j = 0; j < kCellSize; ++j) {
    // Both half widths must change together: the difference between them is the three-pixel dark
    // edge, in wide and narrow rows alike.
    const bool wide = in_rows(j, kFireBodyFirstRow, kFireBodyLastRow);
    const int h = wide ? kWideHalfWidth : kNarrowHalfWidth;
    const int e = wide ? kWideInnerHalfWidth : kNarrowInnerHalfWidth;
    for (int i = 0; i < kCellSize; ++i) {
      const int d = std::abs(i - kDrumAxis);
      if (d > h) continue;
      cell.put_pixel(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), fire_barrel_colour(i, j, d, e));
    }
  }
}

void paint_fire_glow(SheetCanvas cell) {
  for (int r = 0; r < kGlowRows; ++r) {
    const float factor = std::bit_cast<float>(kGlowFactorBits[static_cast<std::size_t>(r)]);
    // Columns 9 to 53 reach past the narrow top rows of the drum, which cover 13 to 49, so the
    // glow also falls beside the barrel there.
    for (int i = kDrumAxis - kGlowHalfWidth; i <= kDrumAxis + kGlowHalfWidth; ++i) {
      const float t = std::min(static_cast<float>(std::abs(i - kDrumAxis)) / static_cast<float>(kGlowHalfWidth), 1.0f);
      const float a0 = std::fmaf(t, kGlowFalloff, kGlowCentreAlpha);
      const float alpha = r == 0 ? a0 : a0 * factor;
      const auto a = saturating_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 255.0f));
      // On row 0 the lowest alpha is 30, so this test can drop pixels only on later rows, where
      // the factor has scaled alpha down.
      if (a <= kGlowMinAlpha) continue;
      cell.put_pixel(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(r), (Colour{a} << 24) | kGlowRgb);
    }
  }
}

}  // namespace

void paint_crate(SheetCanvas cell) {
  paint_shapes(cell, kCrate);
  for (const Point& p : kCornerPlates) {
    // The two rects form an L of 8 by 8 pixels without overlapping; with offsets of 56 it ends
    // exactly at the cell's edge.
    cell.fill_rect(p.x, p.y, 8, 3, kCornerPlate);
    cell.fill_rect(p.x, p.y + 3, 3, 5, kCornerPlate);
  }
}

void paint_storage_barrel(SheetCanvas cell) {
  for (int j = 0; j < kCellSize; ++j) {
    const bool body_row = in_rows(j, 5, 55);
    for (int i = 0; i < kCellSize; ++i) {
      const int d = std::abs(i - kDrumAxis);
      // Outside rows 5 to 55 the drum narrows to columns 11 to 51 and is dark all the way across.
      if (d > (body_row ? kBodyHalfWidth : kRimHalfWidth)) continue;
      Colour colour = kBarrelDark;
      if (body_row && d <= kBodyInnerHalfWidth) {
        colour = in_rows(j, 8, 11) || in_rows(j, 52, 55) ? kBarrelBand : kBarrelBody;
      }
      cell.put_pixel(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), colour);
    }
  }
}

void paint_fire_barrel(SheetCanvas cell) {
  // The glow is translucent and has to be laid over the finished body.
  paint_fire_barrel_body(cell);
  paint_fire_glow(cell);
}

}  // namespace ferrow::render::world_sheet
