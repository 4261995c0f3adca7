// The tall grass (eight tapering blades) and the water reeds (four thin
// stems), and the two stroke routines that draw them.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "ferrow/renderer/world_sheet/strokes.hpp"
#include "ferrow/shared/saturating.hpp"

#include "world_sheet/pictures.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Draws plant strokes one row at a time, from the foot up to the tip. For each step, t runs from 0
// at the foot to 1 at the tip and sets the centre column, the colour band and, for blades, the
// width. span_of turns centre and width into columns, paint_span fills them and paint_caps then
// darkens both ends. The grass and reed pictures just run these routines over fixed tables.
struct StrokeColours {
  float lower_below;   // t below this takes the lower band
  float middle_below;  // else t below this takes the middle band
  Colour lower, middle, upper, edge;
};

constexpr StrokeColours kStemColours = {0.25f, 0.8f, 0xff284a3a, 0xff3a6c58, 0xff5cb2a8, 0xff183024};
constexpr StrokeColours kBladeColours = {0.3f, 0.75f, 0xff20482d, 0xff2d5a3e, 0xff3a6c4e, 0xff163720};

constexpr std::uint64_t kLastRow = kStrokeAreaHeight - 1;
constexpr std::uint64_t kColumns = kStrokeAreaWidth;

// The limits are exclusive: a stem at t = 0.25 already takes the middle band.
Colour band(const StrokeColours& colours, float t) {
  if (t < colours.lower_below) return colours.lower;
  if (t < colours.middle_below) return colours.middle;
  return colours.upper;
}

// The columns [left, end) of one row of a stroke of width w around column c:
// pushed right at the area's left edge, cut at its right edge.
struct Span {
  std::uint64_t left;
  std::uint64_t end;
};

// Centre 6 and width 5 give columns 4 to 8. Centre 1 and width 6 would start at -2, so the span
// becomes columns 0 to 5 and keeps its full width.
Span span_of(std::uint64_t c, std::uint64_t w) {
  const std::uint64_t half = w / 2;
  const std::uint64_t left = c < half ? 0 : c - half;
  return {left, std::min(left + std::min(w, kColumns), kColumns)};
}

void paint_span(SheetCanvas area, Span span, std::uint64_t row, Colour colour) {
  for (std::uint64_t x = span.left; x < span.end; ++x) {
    area.put_pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(row), colour);
  }
}

void paint_caps(SheetCanvas area, Span span, std::uint64_t row, Colour edge) {
  const auto y = static_cast<std::uint32_t>(row);
  if (span.left < kColumns) area.put_pixel(static_cast<std::uint32_t>(span.left), y, edge);
  if (span.end > 0) area.put_pixel(static_cast<std::uint32_t>(span.end - 1), y, edge);
}

// The first step whose row lies inside the area.
std::uint64_t first_visible_step(std::uint64_t bottom_y) {
  return bottom_y > kLastRow ? bottom_y - kLastRow : 0;
}

constexpr float kTaperStart = 0.7f;
constexpr float kTaperLength = -0.3f;
constexpr std::uint64_t kNarrowest = 2;

std::uint64_t blade_width(const BladeParams& blade, float t) {
  if (t < kTaperStart) return blade.width;
  // Falls in a straight line from the full width at t = 0.7 to zero at the tip; the negative
  // length turns the rise of t into a fall. A blade 6 wide is about 3 wide at t = 0.85.
  const float v = ((t + -kTaperStart) / kTaperLength + 1.0f) * static_cast<float>(blade.width);
  const auto w = saturating_cast<std::uint64_t>(std::round(v));
  // Keeps the tip visible, as the width would otherwise round down to nothing.
  return w < 3 ? kNarrowest : w;
}

// Painted in this order, so where blades cross, the later one is in front.
constexpr std::array<BladeParams, 8> kBlades = {{
    {6, 88, 12, 5, 3},
    {16, 90, 6, 6, 12},
    {26, 86, 10, 5, 30},
    {36, 92, 4, 6, 32},
    {46, 88, 8, 5, 50},
    {56, 90, 14, 5, 52},
    {20, 92, 18, 4, 24},
    {42, 94, 2, 6, 38},
}};

constexpr std::array<StripParams, 4> kStems = {{
    {22, 94, 10, 2, 12, 22},
    {30, 92, 4, 2, 14, 34},
    {38, 94, 18, 2, 10, 42},
    {26, 92, 32, 2, 12, 28},
}};

}  // namespace

void paint_sheet_strip(SheetCanvas area, const StripParams& stem) {
  // Guards the unsigned subtraction against wrapping and the division by n against zero.
  if (stem.bottom_y <= stem.top_y) return;
  const std::uint64_t n = stem.bottom_y - stem.top_y;
  // Subtracted as floats because a tip left of its foot gives a negative run.
  const float run = static_cast<float>(stem.top_x) - static_cast<float>(stem.bottom_x);
  const auto foot = static_cast<float>(stem.bottom_x);
  for (std::uint64_t s = first_visible_step(stem.bottom_y); s <= n; ++s) {
    const std::uint64_t row = stem.bottom_y - s;
    const float t = static_cast<float>(s) / static_cast<float>(n);
    const float cx = run * t + foot;
    // A row whose centre has drifted past the left edge is dropped, not pushed back in.
    if (saturating_cast<std::int32_t>(cx) < 0) continue;
    const Span span = span_of(saturating_cast<std::uint64_t>(cx), stem.thickness);
    // A spacing of 12 darkens steps 12, 24, 36 and so on across the full span. Zero turns nodes
    // off and must be tested before the remainder; step 0 is excluded because it would count as a
    // multiple.
    if (stem.node_every != 0 && s != 0 && s % stem.node_every == 0) {
      paint_span(area, span, row, kStemColours.edge);
      continue;
    }
    paint_span(area, span, row, band(kStemColours, t));
    // A stem one pixel thick would lose its band colour to the caps.
    if (stem.thickness >= 2) paint_caps(area, span, row, kStemColours.edge);
  }
}

void paint_tapered_blade(SheetCanvas area, const BladeParams& blade) {
  if (blade.bottom_y <= blade.top_y) return;
  const std::uint64_t n = blade.bottom_y - blade.top_y;
  const float run = static_cast<float>(blade.top_x) - static_cast<float>(blade.bottom_x);
  const auto foot = static_cast<float>(blade.bottom_x);
  for (std::uint64_t s = first_visible_step(blade.bottom_y); s <= n; ++s) {
    const std::uint64_t row = blade.bottom_y - s;
    const float t = static_cast<float>(s) / static_cast<float>(n);
    const float cx = run * t + foot;
    const Span span = span_of(saturating_cast<std::uint64_t>(cx), blade_width(blade, t));
    paint_span(area, span, row, band(kBladeColours, t));
    // Caps go on after the fill. At the narrowest width of 2 they take both columns, so the tip
    // ends in the edge colour.
    paint_caps(area, span, row, kBladeColours.edge);
  }
}

void paint_tall_grass(SheetCanvas cell) {
  for (const BladeParams& blade : kBlades) paint_tapered_blade(cell, blade);
}

void paint_water_reeds(SheetCanvas cell) {
  for (const StripParams& stem : kStems) paint_sheet_strip(cell, stem);
}

}  // namespace ferrow::render::world_sheet
