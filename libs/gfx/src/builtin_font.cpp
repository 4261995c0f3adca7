/*
 * Turns the line segments of stb_easy_font into a font face that gives glyph boxes and coverage
 * bitmaps at a requested text size. On first use the printable characters are converted once into
 * rectangles on a unit grid, and that table then serves every face made here. Boxes and bitmaps
 * are computed from the same rectangles with the same scale and rounding, which keeps each bitmap
 * in step with the box reported for it. Coverage is either 0 or 255, without smoothing.
 */
#include "builtin_font.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wchar-subscripts"
#endif
#include <stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "ferrow/shared/saturating.hpp"

namespace ferrow::gfx {
namespace {

// The stroke font is laid out on a grid of whole units: capitals stand on row 7 and a
// text size of `size` pixels makes one em, kUnitsPerEm units, that many pixels.
constexpr float kUnitsPerEm = 10.0f;
constexpr float kBaselineUnits = 7.0f;
constexpr char kFirstPrintable = 32;
constexpr char kLastPrintable = 126;
constexpr char kMissing = '?';

struct Segment {
  float x0, y0, x1, y1;  // grid units, y down from the top of the cell
};

// Independent of text size: scaling happens only when a box or a bitmap is asked for.
struct StrokeGlyph {
  std::vector<Segment> quads;
  float advance = 0.0f;  // grid units
};

// Lays out a single character at the grid's origin and reads the rectangles back from the vertex
// buffer. A codepoint outside printable ASCII comes out as '?'.
StrokeGlyph stroke_glyph(char32_t codepoint) {
  char text[2] = {kMissing, '\0'};
  if (codepoint >= static_cast<char32_t>(kFirstPrintable) &&
      codepoint <= static_cast<char32_t>(kLastPrintable)) {
    text[0] = static_cast<char>(codepoint);
  }
  // Each quad is 4 vertices of 16 bytes; a glyph has at most a few dozen segments.
  constexpr std::size_t kVertexBytes = 16;
  std::array<unsigned char, 64 * 4 * kVertexBytes> buffer{};
  const int quads =
      stb_easy_font_print(0.0f, 0.0f, text, nullptr, buffer.data(), static_cast<int>(buffer.size()));
  StrokeGlyph glyph;
  glyph.advance = static_cast<float>(stb_easy_font_width(text));
  for (int q = 0; q < quads; ++q) {
    float corner[4][2];
    for (std::size_t v = 0; v < 4; ++v) {
      // Vertex v of quad q starts at (q * 4 + v) * 16, so vertex 2 of quad 2 is at byte 160. Its x
      // and y are the first two floats; the rest is not needed.
      const std::size_t at = (static_cast<std::size_t>(q) * 4 + v) * kVertexBytes;
      std::memcpy(&corner[v][0], buffer.data() + at, sizeof(float));
      std::memcpy(&corner[v][1], buffer.data() + at + sizeof(float), sizeof(float));
    }
    // Corners run round the rectangle from the top left, so 0 and 2 are opposite and describe it
    // fully.
    glyph.quads.push_back({corner[0][0], corner[0][1], corner[2][0], corner[2][1]});
  }
  return glyph;
}

// The table is built by the first call and never changes, so the returned reference stays valid
// while the program runs. 'A' (65) is found at index 65 - 32 = 33; the range check must come
// before the subtraction, which would otherwise index outside the table.
const StrokeGlyph& cached_glyph(char32_t codepoint) {
  static const std::array<StrokeGlyph, kLastPrintable - kFirstPrintable + 1> glyphs = [] {
    std::array<StrokeGlyph, kLastPrintable - kFirstPrintable + 1> all;
    for (std::size_t i = 0; i < all.size(); ++i)
      all[i] = stroke_glyph(static_cast<char32_t>(kFirstPrintable + static_cast<char>(i)));
    return all;
  }();
  if (codepoint < static_cast<char32_t>(kFirstPrintable) ||
      codepoint > static_cast<char32_t>(kLastPrintable)) {
    codepoint = static_cast<char32_t>(kMissing);
  }
  return glyphs[codepoint - static_cast<char32_t>(kFirstPrintable)];
}

class BuiltinFace final : public FontFace {
 public:
  GlyphBox glyph_box(char32_t codepoint, std::uint16_t size) const override {
    return box_of(cached_glyph(codepoint), pixels_per_unit(size));
  }

  GlyphBitmap rasterize(char32_t codepoint, std::uint16_t size) const override {
    const StrokeGlyph& glyph = cached_glyph(codepoint);
    const float unit = pixels_per_unit(size);
    const GlyphBox box = box_of(glyph, unit);
    GlyphBitmap bitmap{box.left, box.top, box.width, box.height, box.advance, {}};
    // A space has no segments: it keeps its advance but has no coverage.
    if (box.width == 0 || box.height == 0) return bitmap;
    bitmap.coverage.assign(static_cast<std::size_t>(box.width) * box.height, 0);
    const float baseline = kBaselineUnits * unit;
    for (const Segment& s : glyph.quads) {
      // Pixels whose centres lie inside the scaled segment, in bitmap coordinates.
      const auto col0 = std::max(0, to_pixel(s.x0 * unit) - box.left);
      const auto col1 = std::min(static_cast<int>(box.width), to_pixel(s.x1 * unit) - box.left);
      const auto row0 = std::max(0, to_pixel(s.y0 * unit - baseline) - box.top);
      const auto row1 = std::min(static_cast<int>(box.height), to_pixel(s.y1 * unit - baseline) - box.top);
      // The end row and column are exclusive. At size 20 a unit is 2 pixels and the baseline 14,
      // so a segment from y 0 to 1 covers rows -14 and -13 relative to the baseline. Segments that
      // share an edge round it alike and leave no gap.
      for (int row = row0; row < row1; ++row) {
        for (int col = col0; col < col1; ++col) {
          bitmap.coverage[static_cast<std::size_t>(row) * box.width + static_cast<std::size_t>(col)] = 255;
        }
      }
    }
    return bitmap;
  }

 private:
  // Sizes above kMaxTextSize give the same glyphs as kMaxTextSize itself; size 0 gives 0, which
  // box_of answers with an empty box.
  static float pixels_per_unit(std::uint16_t size) {
    return static_cast<float>(std::min(size, kMaxTextSize)) / kUnitsPerEm;
  }
  // The first pixel whose centre is at or right of (below) `v`.
  static int to_pixel(float v) { return saturating_cast<int>(std::ceil(v - 0.5f)); }

  // Takes the union of the segments in grid units and rounds only its outer edges. The top is
  // relative to the baseline, so it is negative for whatever rises above it.
  static GlyphBox box_of(const StrokeGlyph& glyph, float unit) {
    GlyphBox box;
    box.advance = glyph.advance * unit;
    if (glyph.quads.empty() || unit <= 0.0f) return box;
    float x0 = glyph.quads.front().x0;
    float y0 = glyph.quads.front().y0;
    float x1 = glyph.quads.front().x1;
    float y1 = glyph.quads.front().y1;
    for (const Segment& s : glyph.quads) {
      x0 = std::min(x0, s.x0);
      y0 = std::min(y0, s.y0);
      x1 = std::max(x1, s.x1);
      y1 = std::max(y1, s.y1);
    }
    const float baseline = kBaselineUnits * unit;
    const int left = to_pixel(x0 * unit);
    const int top = to_pixel(y0 * unit - baseline);
    const int right = to_pixel(x1 * unit);
    const int bottom = to_pixel(y1 * unit - baseline);
    // At small sizes a thin shape may contain no pixel centre; checking here also keeps the
    // unsigned sizes below from wrapping.
    if (right <= left || bottom <= top) return box;
    box.left = left;
    box.top = top;
    box.width = static_cast<std::uint32_t>(right - left);
    box.height = static_cast<std::uint32_t>(bottom - top);
    return box;
  }
};

}  // namespace

std::shared_ptr<const FontFace> make_builtin_face() {
  return std::make_shared<BuiltinFace>();
}

}  // namespace ferrow::gfx
