/*
 * Paints a keycard, a tall salvage piece, a plain fallback box for any category, and the wear
 * marks laid over worn items. The first two are fixed tables handed to paint_fills, while the
 * fallback takes its size from the caller and its colours from the category. Wear marks are
 * assembled from diagonal lines, square dents and a forked crack, each broken down into small
 * rectangles. Worse wear gets more lines, in a less transparent colour.
 */
#include "ferrow/renderer/icons/inline_icons.hpp"

#include <array>
#include <limits>

#include "icons/icon_ramps.hpp"

namespace ferrow::render::icons {
namespace {

constexpr Rgba kKeycardBody = 0xff30a8d4;
constexpr Rgba kKeycardHighlight = 0xff48c8f0;
constexpr Rgba kKeycardShadow = 0xff2080a0;

// Painted from back to front: outline, body, bevel strips, then details. The corner tab covers the
// right ends of the top highlight and the magnetic strip, so it has to come after them.
constexpr auto kKeycard = std::to_array<IconFill>({
    {6, 8, 52, 48, kIconOutline},
    {8, 10, 48, 44, kKeycardBody},
    {8, 10, 48, 2, kKeycardHighlight},  // top highlight
    {8, 52, 48, 2, kKeycardShadow},     // bottom shadow
    {8, 10, 2, 44, kKeycardHighlight},  // left highlight
    {54, 10, 2, 44, kKeycardShadow},    // right shadow
    {10, 16, 44, 6, kIconOutline},      // magnetic strip
    {12, 18, 40, 4, kKeycardShadow},
    {14, 28, 16, 12, kIconOutline},  // chip
    {16, 30, 12, 8, kKeycardHighlight},
    {18, 32, 8, 4, kKeycardBody},
    {46, 10, 10, 8, kIconOutline},  // corner tab
    {48, 12, 6, 4, kKeycardShadow},
    {14, 44, 36, 3, kKeycardShadow},  // text lines
    {14, 50, 28, 3, kKeycardShadow},
});

// These four values match the broken frame's body, highlight, shadow and hole colours but are
// defined separately, so a change meant for both has to be made twice.
constexpr Rgba kSalvageBody = 0xff3058a0;
constexpr Rgba kSalvageHighlight = 0xff4878c0;
constexpr Rgba kSalvageShadow = 0xff204078;
constexpr Rgba kSalvageBand = 0xff183060;

// Reaches down to row 177 (8 + 170 - 1), so it needs a tall cell. The three bands are 40 rows
// apart.
constexpr auto kTallSalvage = std::to_array<IconFill>({
    {10, 8, 44, 170, kIconOutline},
    {12, 10, 40, 166, kSalvageBody},
    {12, 10, 40, 2, kSalvageHighlight},
    {12, 174, 40, 2, kSalvageShadow},
    {12, 10, 2, 166, kSalvageHighlight},
    {50, 10, 2, 166, kSalvageShadow},
    {14, 48, 36, 2, kSalvageBand},  // three bands
    {14, 88, 36, 2, kSalvageBand},
    {14, 128, 36, 2, kSalvageBand},
    {14, 12, 36, 6, kSalvageBand},  // end caps
    {14, 166, 36, 6, kSalvageBand},
});

constexpr std::uint32_t kFallbackBorder = 2;

// cell + d, or the largest value when that does not fit (such a column lies past every canvas).
constexpr std::uint64_t offset_in_cell(std::uint64_t cell, std::uint64_t d) {
  // Compares against the maximum minus d, because testing cell + d directly could already have
  // wrapped. With d = 2, a cell one below the maximum returns the maximum.
  return cell > std::numeric_limits<std::uint64_t>::max() - d ? std::numeric_limits<std::uint64_t>::max()
                                                              : cell + d;
}

// A run of single pixels from (x0, y0) to (x1, y1), one column and one row a step.
struct DiagonalLine {
  // Both axes must cover the same distance, as in {12, 8, 31, 27} with 19 each way; otherwise the
  // line stops as soon as one axis reaches its end. Either axis may run backwards.
  int x0, y0, x1, y1;
};

// The top-left corner of a square of kDentSize pixels.
struct Dent {
  std::uint16_t x, y;
};

constexpr std::uint16_t kDentSize = 3;

// The alpha byte grows with the damage: 0x50 here, 0x64 for dented and 0x78 for cracked. The dents
// are fully opaque.
constexpr Rgba kScratchedLine = 0x50404040;
constexpr auto kScratchedLines = std::to_array<DiagonalLine>({
    {12, 8, 31, 27},
    {38, 14, 55, 31},
    {48, 30, 35, 43},
    {20, 36, 35, 51},
});

constexpr Rgba kDentedLine = 0x64404040;
constexpr auto kDentedLines = std::to_array<DiagonalLine>({
    {8, 6, 29, 27},
    {50, 8, 35, 23},
    {34, 10, 53, 29},
    {16, 30, 33, 47},
    {42, 34, 55, 47},
    {39, 39, 28, 50},
    {52, 44, 43, 53},
    {6, 46, 21, 61},
});
constexpr Rgba kDentedDent = 0xff303030;
constexpr auto kDentedDents = std::to_array<Dent>({{18, 20}, {44, 26}, {30, 48}});

constexpr Rgba kCrackedLine = 0x78404040;
constexpr auto kCrackedLines = std::to_array<DiagonalLine>({
    {24, 0, 8, 16},
    {6, 4, 29, 27},
    {52, 4, 35, 21},
    {30, 6, 51, 27},
    {10, 24, 29, 43},
    {40, 28, 55, 43},
    {49, 37, 33, 53},
    {4, 40, 21, 57},
    {26, 40, 14, 52},
    {26, 44, 39, 57},
    {50, 50, 41, 59},
});
constexpr Rgba kCrack = 0x78202020;
// The main crack runs down the diagonal from (19, 19) to (44, 43). The branch starts at (41, 23)
// and moves one column left per row; after 10 steps it is at (32, 32), which lies on the main
// crack. Changing the start or the length alone would break that join.
constexpr int kCrackFirstRow = 19;
constexpr int kCrackLastRow = 43;
constexpr int kCrackBranchColumn = 41;
constexpr int kCrackBranchRow = 23;
constexpr int kCrackBranchLength = 10;
constexpr Rgba kCrackedDent = 0xff282828;
constexpr auto kCrackedDents = std::to_array<Dent>({{14, 18}, {48, 22}, {8, 38}, {22, 44}, {42, 50}});

void paint_pixel(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y, int x,
                 int y, Rgba colour) {
  // The casts would wrap a negative coordinate to a large one; the tables and crack constants here
  // stay between 0 and 63.
  const IconFill dot = {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), 1, 1, colour};
  paint_fills(pixels, stride, cell_x, cell_y, std::span(&dot, 1));
}

void paint_lines(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                 std::span<const DiagonalLine> lines, Rgba colour) {
  for (const DiagonalLine& line : lines) {
    const int step_x = line.x1 >= line.x0 ? 1 : -1;
    const int step_y = line.y1 >= line.y0 ? 1 : -1;
    for (int x = line.x0, y = line.y0;; x += step_x, y += step_y) {
      paint_pixel(pixels, stride, cell_x, cell_y, x, y, colour);
      // Tested after painting, so both end points are drawn: a line covering 19 columns paints 20
      // pixels. Using "or" also guarantees an end when the two distances differ.
      if (x == line.x1 || y == line.y1) break;
    }
  }
}

void paint_dents(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                 std::span<const Dent> dents, Rgba colour) {
  for (const Dent& dent : dents) {
    const IconFill square = {dent.x, dent.y, kDentSize, kDentSize, colour};
    paint_fills(pixels, stride, cell_x, cell_y, std::span(&square, 1));
  }
}

void paint_crack(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  for (int y = kCrackFirstRow; y <= kCrackLastRow; ++y) {
    paint_pixel(pixels, stride, cell_x, cell_y, y, y, kCrack);
    // A second pixel to the right makes the crack two columns wide and closes the diagonal steps.
    paint_pixel(pixels, stride, cell_x, cell_y, y + 1, y, kCrack);
  }
  for (int i = 0; i < kCrackBranchLength; ++i) {
    paint_pixel(pixels, stride, cell_x, cell_y, kCrackBranchColumn - i, kCrackBranchRow + i, kCrack);
    // The branch is thickened downwards instead, with a second pixel in the row below.
    paint_pixel(pixels, stride, cell_x, cell_y, kCrackBranchColumn - i, kCrackBranchRow + 1 + i, kCrack);
  }
}

}  // namespace

void paint_keycard_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kKeycard);
}

void paint_tall_salvage_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kTallSalvage);
}

void paint_fallback_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                         std::uint32_t w, std::uint32_t h, IconCategory category) {
  const IconCategoryColors& colors = icon_category_colors(category);
  // The whole cell in the frame colour, then everything but the two-pixel border in the fill.
  fill_rect(pixels, stride, cell_x, cell_y, w, h, colors.frame);
  // The sizes are unsigned, so without this test a width below 4 would wrap to a huge one. A
  // 4-pixel width or height leaves the cell all frame colour, and 5 leaves one pixel of fill.
  if (w > 2 * kFallbackBorder && h > 2 * kFallbackBorder) {
    // A cell position near the 64-bit limit stays at the maximum instead of wrapping round to the
    // start of the canvas.
    fill_rect(pixels, stride, offset_in_cell(cell_x, kFallbackBorder),
              offset_in_cell(cell_y, kFallbackBorder), w - 2 * kFallbackBorder, h - 2 * kFallbackBorder,
              colors.fill);
  }
}

void paint_wear_overlay(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                        WearOverlay overlay) {
  // Marks have fixed offsets within 64x64 and no size is passed, so they do not stretch over a
  // larger icon. Dents are painted last so that they stay solid where a line or the crack meets
  // them.
  switch (overlay) {
    case WearOverlay::Scratched:
      paint_lines(pixels, stride, cell_x, cell_y, kScratchedLines, kScratchedLine);
      return;
    case WearOverlay::Dented:
      paint_lines(pixels, stride, cell_x, cell_y, kDentedLines, kDentedLine);
      paint_dents(pixels, stride, cell_x, cell_y, kDentedDents, kDentedDent);
      return;
    case WearOverlay::Cracked:
      paint_lines(pixels, stride, cell_x, cell_y, kCrackedLines, kCrackedLine);
      paint_crack(pixels, stride, cell_x, cell_y);
      paint_dents(pixels, stride, cell_x, cell_y, kCrackedDents, kCrackedDent);
      return;
  }
}

}  // namespace ferrow::render::icons
