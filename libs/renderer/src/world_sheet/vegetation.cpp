// The tree, the bush thicket and the tree stump. The tree's and the bush's
// leaves are a crown: a union of jittered discs in a scratch mask, coloured
// pixel by pixel in height bands with noise, shaded on its lower and right
// edges and pierced by small holes. The stump is a flattened disc of rings.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ferrow/shared/saturating.hpp"

#include "world_sheet/pictures.hpp"
#include "world_sheet/pixel_point.hpp"

namespace ferrow::render::world_sheet {
namespace {

// --- Crown ------------------------------------------------------------------

constexpr int kMaskSize = 128;
using CrownMask = std::array<std::array<std::uint8_t, kMaskSize>, kMaskSize>;

// The centre is the position before jitter. A pixel belongs to the disc when its squared distance
// from the moved centre is at most r * r.
struct Disc {
  int cx;
  int cy;
  int r;
};

// The two axes use separate seeds, so a disc's sideways and vertical shifts are drawn
// independently.
constexpr std::uint32_t kJitterSeedX = 7777;
constexpr std::uint32_t kJitterSeedY = 8888;
constexpr int kJitterSpan = 5;  // a centre moves by -2..+2 on each axis
constexpr int kJitterShift = 2;

constexpr std::uint32_t kSpeckSeed = 3333;
constexpr std::uint32_t kHoleBlockSeed = 4444;

// A band of the crown: rows with t = y / D below `upper` take `light` where
// noise_byte(x, y, seed) is below `threshold`, else `dark`. The last band of a
// crown is plain (threshold 0).
struct CrownBand {
  // Bands must be listed with rising `upper`, since the first one that t falls below is taken.
  float upper;
  std::uint32_t seed;
  std::uint8_t threshold;
  Colour light;
  Colour dark;
};

// rows may not exceed kMaskSize, because the rows index the mask directly. depth must not be zero,
// as it divides the row number.
struct CrownStyle {
  int rows;       // rows 0..rows-1 are coloured
  float depth;    // D
  std::uint8_t speck_threshold;  // H1
  std::uint8_t hole_threshold;   // H2
  std::array<CrownBand, 4> bands;
  float right_shade_from;  // E1
  float lower_shade_from;  // E2
  Colour shade;
};

// Both styles have depth equal to rows, so t stays below 1 and the last band catches whatever the
// others leave.
constexpr float kLastBand = 2.0f;  // above every t

// Each band's dark colour is the next band's light one, so the steps between bands are softened by
// the noise. A threshold of 80 picks the light colour for byte values 0..79.
constexpr CrownStyle kTreeCrown = {
    120,
    120.0f,
    159,
    37,
    {{
        {0.25f, 1111, 80, rgb(82, 108, 62), rgb(70, 95, 55)},
        {0.5f, 2222, 60, rgb(70, 95, 55), rgb(55, 82, 42)},
        {0.75f, 5555, 40, rgb(55, 82, 42), rgb(40, 68, 30)},
        {kLastBand, 0, 0, rgb(40, 68, 30), rgb(40, 68, 30)},
    }},
    0.25f,
    0.35f,
    rgb(28, 50, 22),
};

constexpr CrownStyle kBushCrown = {
    128,
    128.0f,
    179,
    41,
    {{
        {0.3f, 1111, 80, rgb(85, 120, 65), rgb(70, 105, 55)},
        {0.55f, 2222, 60, rgb(70, 105, 55), rgb(50, 85, 40)},
        {0.8f, 5555, 40, rgb(50, 85, 40), rgb(30, 65, 25)},
        {kLastBand, 0, 0, rgb(30, 65, 25), rgb(30, 65, 25)},
    }},
    0.3f,
    0.4f,
    rgb(22, 48, 18),
};

// The position in the list matters: the jitter is drawn from the index, so inserting or reordering
// discs changes the crown's outline.
constexpr std::array<Disc, 32> kTreeDiscs = {{
    {54, 18, 12},  {70, 16, 11}, {42, 28, 14}, {62, 24, 16},  {82, 22, 13}, {32, 40, 13}, {50, 36, 15},
    {68, 34, 17},  {86, 38, 14}, {100, 34, 11}, {24, 52, 12}, {40, 48, 16}, {58, 46, 18}, {76, 44, 16},
    {94, 48, 13},  {108, 46, 10}, {30, 64, 14}, {48, 60, 17}, {66, 58, 18}, {84, 56, 16}, {100, 60, 13},
    {36, 76, 15},  {54, 74, 17}, {72, 72, 18}, {90, 70, 15},  {104, 74, 12}, {44, 88, 14}, {62, 86, 16},
    {80, 84, 15},  {52, 98, 13}, {70, 96, 14}, {18, 56, 10},
}};

// The same seeds serve both lists, so disc i here is shifted by the same amount as disc i of the
// tree.
constexpr std::array<Disc, 28> kBushDiscs = {{
    {44, 30, 14}, {62, 26, 13}, {80, 32, 12}, {34, 44, 15}, {54, 40, 16}, {72, 38, 14}, {90, 42, 13},
    {24, 56, 13}, {42, 52, 15}, {60, 50, 17}, {78, 48, 15}, {96, 54, 12}, {30, 68, 14}, {50, 64, 16},
    {68, 62, 17}, {86, 60, 15}, {100, 66, 12}, {36, 78, 15}, {56, 76, 16}, {74, 74, 17}, {92, 72, 14},
    {44, 88, 14}, {64, 86, 16}, {82, 84, 15}, {52, 96, 13}, {70, 94, 14}, {18, 50, 10}, {106, 58, 10},
}};

// The remainder 0..4 becomes -2..+2. The arithmetic has to be signed, or the negative shifts would
// wrap.
int jitter(std::uint32_t index, std::uint32_t axis, std::uint32_t seed) {
  return noise_byte(index, axis, seed) % kJitterSpan - kJitterShift;
}

void build_crown_mask(std::span<const Disc> discs, CrownMask& mask) {
  // The caller passes an uninitialised mask, so it is cleared first.
  for (auto& row : mask) row.fill(0);
  for (std::uint32_t i = 0; i < discs.size(); ++i) {
    const Disc& disc = discs[i];
    const int cx = disc.cx + jitter(i, 0, kJitterSeedX);
    const int cy = disc.cy + jitter(i, 1, kJitterSeedY);
    // Each disc tests the whole mask instead of its bounding square. This is slower but clips a
    // disc at the border without further checks.
    for (int y = 0; y < kMaskSize; ++y) {
      for (int x = 0; x < kMaskSize; ++x) {
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= disc.r * disc.r) mask[y][x] = 1;
      }
    }
  }
}

// Positions past the right or bottom border count as open, and those tests come first so that the
// mask is not read out of range. Negative coordinates are not handled: the caller passes only x +
// 1 or y + 1.
bool mask_open(const CrownMask& mask, int x, int y) {
  return x >= kMaskSize || y >= kMaskSize || mask[y][x] == 0;
}

Colour band_colour(const CrownStyle& style, std::uint32_t x, std::uint32_t y, float t) {
  for (const CrownBand& band : style.bands) {
    if (t < band.upper) return noise_byte(x, y, band.seed) < band.threshold ? band.light : band.dark;
  }
  // Reached only if t is not below any `upper`, which a last band of kLastBand rules out for these
  // styles.
  return style.bands.back().dark;
}

// Pixels outside the mask or dropped by the noise are not written, so whatever the cell held there
// remains.
void paint_crown(SheetCanvas cell, std::span<const Disc> discs, const CrownStyle& style) {
  CrownMask mask;
  build_crown_mask(discs, mask);
  for (int y = 0; y < style.rows; ++y) {
    const float t = static_cast<float>(y) / style.depth;
    for (int x = 0; x < kMaskSize; ++x) {
      if (mask[y][x] == 0) continue;
      const auto ux = static_cast<std::uint32_t>(x);
      const auto uy = static_cast<std::uint32_t>(y);
      // The first test is drawn per pixel, the second once per 4 by 4 block. A pixel is left out
      // only if both fail, so a hole is a block with scattered specks, not an empty square. For
      // the tree, block values 0..37 make a hole, and within it pixels with values 160..255 are
      // still painted.
      const bool painted = noise_byte(ux, uy, kSpeckSeed) > style.speck_threshold ||
                           noise_byte(ux >> 2, uy >> 2, kHoleBlockSeed) > style.hole_threshold;
      if (!painted) continue;
      // Edges are judged by the mask, not by the painted pixels, so the small holes get no shaded
      // rim. The t limits keep the top light: on the tree right edges are shaded from row 31 on,
      // as row 30 gives exactly 0.25.
      const bool shaded = (mask_open(mask, x + 1, y) && t > style.right_shade_from) ||
                          (mask_open(mask, x, y + 1) && t > style.lower_shade_from);
      cell.put_pixel(ux, uy, shaded ? style.shade : band_colour(style, ux, uy, t));
    }
  }
}

// --- Tree -------------------------------------------------------------------

constexpr int kTrunkAxis = 64;
// The trunk begins right below the 120 rows that the tree's crown may colour, so the two cannot
// overlap.
constexpr int kTrunkTop = 120;
constexpr int kTrunkBottom = 247;
constexpr int kCollarRows = 3;
constexpr int kTrunkTopHalfWidth = 5;
constexpr int kTrunkWidening = 16;  // the half width grows by one every 16 rows
constexpr int kRimWidth = 2;        // d >= w - 2 is rim
constexpr int kCoreHalfWidth = 3;   // d < 3 is core
constexpr Colour kTrunkDark = rgb(65, 50, 35);
constexpr Colour kTrunkFlesh = rgb(85, 65, 45);
constexpr Colour kTrunkCore = rgb(100, 80, 55);
constexpr Colour kBark = rgb(50, 38, 28);

constexpr std::array<std::uint32_t, 6> kBarkLineRows = {140, 158, 176, 194, 212, 230};
constexpr std::uint32_t kBarkLineHeight = 3;
constexpr std::uint32_t kBarkLineInsetLeft = 3;
constexpr std::uint32_t kBarkLineInsetRight = 4;

// Each point is the top left corner of a square of kKnotSize.
constexpr std::array<Point, 4> kKnots = {{{58, 160}, {70, 190}, {60, 220}, {66, 235}}};
constexpr std::uint32_t kKnotSize = 5;

constexpr std::uint32_t kLeftRootSteps = 14;
constexpr std::uint32_t kLeftRootStart = 51;
constexpr std::uint32_t kLeftRootWidth = 3;
// Each run lies 2 columns further right and one row higher than the last, and is 4 wide, so
// neighbouring runs overlap sideways and form a slope. The first starts at column 77, just outside
// the trunk's lowest row.
constexpr std::array<Point, 5> kRightRootRuns = {{{77, 247}, {79, 246}, {81, 245}, {83, 244}, {85, 243}}};
constexpr std::uint32_t kRightRootRun = 4;

constexpr std::uint32_t kShadowTop = 248;
constexpr std::uint32_t kShadowBottom = 255;
constexpr std::uint32_t kShadowLeft = 50;
constexpr std::uint32_t kShadowRight = 78;
constexpr std::uint32_t kShadowSeed = 777;
constexpr float kShadowGrain = 0.1f;
constexpr float kShadowBase = 0.35f;
constexpr float kShadowR = 85.0f;
constexpr float kShadowG = 65.0f;
constexpr float kShadowB = 45.0f;

// Integer division makes steps: rows 120..135 give 5, and row 247 gives 5 + 127/16 = 12, so the
// trunk grows from 11 to 25 columns. y must not be above kTrunkTop.
int trunk_half_width(int y) {
  return kTrunkTopHalfWidth + (y - kTrunkTop) / kTrunkWidening;
}

// The rim test precedes the core test. At w = 5 the rim takes d = 3..5 and the core 0..2, so no
// flesh shows; at w = 12 the flesh fills d = 3..9.
Colour trunk_colour(int y, int d, int w) {
  if (y < kTrunkTop + kCollarRows) return kTrunkDark;
  if (d >= w - kRimWidth) return kTrunkDark;
  return d < kCoreHalfWidth ? kTrunkCore : kTrunkFlesh;
}

void paint_tree_trunk(SheetCanvas cell) {
  for (int y = kTrunkTop; y <= kTrunkBottom; ++y) {
    const int w = trunk_half_width(y);
    for (int x = kTrunkAxis - w; x <= kTrunkAxis + w; ++x) {
      cell.put_pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                     trunk_colour(y, std::abs(x - kTrunkAxis), w));
    }
  }
}

void paint_bark(SheetCanvas cell) {
  for (const std::uint32_t y0 : kBarkLineRows) {
    // The width at the line's first row serves all three rows. Row 140 gives w = 6, an extent of
    // 58..70, and after the insets the line covers columns 61..66.
    const auto w = static_cast<std::uint32_t>(trunk_half_width(static_cast<int>(y0)));
    const std::uint32_t left = kTrunkAxis - w;
    const std::uint32_t right = kTrunkAxis + w;
    const std::uint32_t first = left + kBarkLineInsetLeft;
    const std::uint32_t last = right - kBarkLineInsetRight;
    cell.fill_rect(first, y0, last - first + 1, kBarkLineHeight, kBark);
  }
  for (const Point& knot : kKnots) cell.fill_rect(knot.x, knot.y, kKnotSize, kKnotSize, kBark);
}

void paint_roots(SheetCanvas cell) {
  // The left root climbs one row for every two columns, from (51, 247) to (38, 241).
  for (std::uint32_t a = 0; a < kLeftRootSteps; ++a) {
    cell.fill_rect(kLeftRootStart - a, kTrunkBottom - a / 2, kLeftRootWidth, 1, kTrunkDark);
  }
  for (const Point& run : kRightRootRuns) cell.fill_rect(run.x, run.y, kRightRootRun, 1, kTrunkDark);
}

// Clamping to the byte range happens before the cast, so a larger scale would saturate instead of
// wrapping.
std::uint8_t shadow_channel(float f, float scale) {
  return saturating_cast<std::uint8_t>(std::clamp(f * scale, 0.0f, 255.0f));
}

void paint_ground_shadow(SheetCanvas cell) {
  for (std::uint32_t y = kShadowTop; y <= kShadowBottom; ++y) {
    for (std::uint32_t x = kShadowLeft; x <= kShadowRight; ++x) {
      const float grain = static_cast<float>(noise_byte(x, y, kShadowSeed)) / 255.0f;
      // f lies between 0.35 and 0.45. Applied to the scales, which equal the trunk's flesh colour,
      // this gives a dark brown whose red is about 30 to 38.
      const float f = grain * kShadowGrain + kShadowBase;
      cell.put_pixel(x, y, rgb(shadow_channel(f, kShadowR), shadow_channel(f, kShadowG),
                               shadow_channel(f, kShadowB)));
    }
  }
}

// --- Stump ------------------------------------------------------------------

constexpr int kStumpSize = 64;
constexpr int kStumpCentre = 32;
constexpr int kStumpOuter = 28;
constexpr int kBarkInner = 24;
constexpr int kSapwoodInner = 20;
// Inside the sapwood, distances 0..2, 8..10 and 16..18 are dark and the rest light.
constexpr int kRingPeriod = 8;
constexpr int kDarkRingWidth = 3;
constexpr Colour kStumpBark = rgb(70, 55, 40);
constexpr Colour kSapwood = rgb(140, 115, 85);
constexpr Colour kDarkRing = rgb(150, 130, 100);
constexpr Colour kLightRing = rgb(210, 190, 155);

// The tests run from the outside in: 24 and up is bark, 20..23 sapwood, and less than that rings.
// The caller has already dropped distances above kStumpOuter.
Colour stump_colour(int d) {
  if (d >= kBarkInner) return kStumpBark;
  if (d >= kSapwoodInner) return kSapwood;
  return d % kRingPeriod < kDarkRingWidth ? kDarkRing : kLightRing;
}

}  // namespace

// The bark lines and knots must follow the trunk they lie on. The shadow starts at row 248, one
// row below the trunk, so it covers none of it.
void paint_tree_dead(SheetCanvas cell) {
  paint_tree_trunk(cell);
  paint_bark(cell);
  paint_roots(cell);
  paint_crown(cell, kTreeDiscs, kTreeCrown);
  paint_ground_shadow(cell);
}

void paint_bush_thicket(SheetCanvas cell) {
  paint_crown(cell, kBushDiscs, kBushCrown);
}

void paint_tree_stump(SheetCanvas cell) {
  for (int y = 0; y < kStumpSize; ++y) {
    for (int x = 0; x < kStumpSize; ++x) {
      int a = (y - kStumpCentre) * (y - kStumpCentre);
      // The factor applies to the square, which flattens the disc: it reaches 28 columns sideways
      // but only 25 rows up or down. At 26 rows the sum is 676 + 169 = 845, and its root is
      // already above 28.
      a += a >> 2;  // the vertical distance counts 1.25 times
      const int s = a + (x - kStumpCentre) * (x - kStumpCentre);
      const int d = saturating_cast<int>(std::sqrt(static_cast<float>(s)));
      if (d > kStumpOuter) continue;
      cell.put_pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), stump_colour(d));
    }
  }
}

}  // namespace ferrow::render::world_sheet
