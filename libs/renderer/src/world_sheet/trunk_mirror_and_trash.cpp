// The trunk, the wall mirror and the trash pile.

#include <algorithm>
#include <array>
#include <cstdint>

#include "ferrow/renderer/world_sheet/cells.hpp"

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints the trunk from a table, the mirror from a table plus a diagonal line, and the trash pile
// mainly from noise. Tables are laid down in order, and the mirror relies on this to hide the top
// of its stand. The trash pile goes row by row, rubble first and then the edges over it, and ends
// with a few solid blocks.
constexpr Colour kTrunkPlate = 0xff696e6e;
// The four plates sit exactly on the corners of the body and cover its border there, so they must
// follow it. The clasp ends at row 31, directly above the seam.
constexpr std::array kTrunk = {
    box(4, 16, 56, 36, 3, 0xff19324b, 0xff4678a5),
    rect(4, 16, 10, 8, kTrunkPlate),
    rect(50, 16, 10, 8, kTrunkPlate),
    rect(4, 44, 10, 8, kTrunkPlate),
    rect(50, 44, 10, 8, kTrunkPlate),
    rect(10, 32, 40, 2, 0xff1e3c5f),
    rect(26, 14, 12, 4, 0xff6e828c),
    rect(30, 26, 6, 6, 0xff828c8c),
};

// The stand comes first: it starts at row 34, and the mirror, which reaches row 39, covers its
// upper end.
constexpr std::array kMirror = {
    rect(30, 34, 4, 23, 0xff50555a),
    rect(22, 56, 20, 8, 0xff5a5f64),
    box(14, 4, 36, 36, 2, 0xff464b50, 0xffdcd2c8),
};
constexpr std::uint32_t kMirrorLineFirstRow = 11;
constexpr std::uint32_t kMirrorLineLastRow = 30;
// Row 11 gives columns 39 and 40, row 30 gives 20 and 21. The subtraction is unsigned, so a last
// row above 50 would wrap around.
constexpr std::uint32_t kMirrorLineStart = 50;  // column of the line's left pixel is this minus the row
constexpr Colour kMirrorLine = 0xff6e7378;

// Trash pile: a bin of hashed rubble that narrows at the bottom.
constexpr std::array<Colour, 5> kTrashRubble = {0xff8cafbe, 0xffa09b96, 0xff64788c, 0xff829ba5, 0xff828c82};
constexpr std::uint32_t kRubbleSeed = 99;
constexpr int kBinTop = 24;
constexpr int kBinBottom = 55;
constexpr int kBinCentre = 32;
constexpr int kBinHalfWidth = 22;
// The taper takes over below row 49, where 120 - 98 is still 22. Row 50 gives 20 and row 55 gives
// 10. From row 60 on nothing would be left.
constexpr int kBinTaper = 120;  // the half width is at most kBinTaper - 2y
constexpr Colour kBinEdge = 0xff3c4650;
constexpr std::array kTrashBlocks = {
    rect(18, 28, 12, 8, 0xff82aab9),
    rect(36, 32, 8, 10, 0xff96918c),
    rect(24, 40, 10, 6, 0xff4b5f78),
};

}  // namespace

void paint_trunk(SheetCanvas cell) {
  paint_shapes(cell, kTrunk);
}

void paint_wall_mirror(SheetCanvas cell) {
  paint_shapes(cell, kMirror);
  for (std::uint32_t y = kMirrorLineFirstRow; y <= kMirrorLineLastRow; ++y) {
    cell.put_pixel(kMirrorLineStart - y, y, kMirrorLine);
    cell.put_pixel(kMirrorLineStart + 1 - y, y, kMirrorLine);
  }
}

// The noise is taken at cell origin plus local position, so moving the picture within the sheet
// changes its rubble. The origin is dereferenced directly, which requires the trash pile to have a
// picture cell.
void paint_trash_pile(SheetCanvas cell) {
  // The rubble hash takes sheet coordinates.
  const SheetCell origin = *picture_cell(base(PropKind::TrashPile));
  for (int y = kBinTop; y <= kBinBottom; ++y) {
    const int w = std::min(kBinHalfWidth, kBinTaper - 2 * y);
    const auto row = static_cast<std::uint32_t>(y);
    // The row is 2w pixels wide, from 32 - w to 31 + w: columns 10..53 at full width.
    for (int x = kBinCentre - w; x <= kBinCentre - 1 + w; ++x) {
      const auto column = static_cast<std::uint32_t>(x);
      const std::uint8_t hash = noise_byte(origin.x + column, origin.y + row, kRubbleSeed);
      cell.put_pixel(column, row, kTrashRubble[hash % kTrashRubble.size()]);
    }
    // The two outermost pixels on each side, for w = 22 columns 10, 11, 52 and 53, are written
    // over the rubble.
    for (const int x : {kBinCentre - w, kBinCentre + 1 - w, kBinCentre - 2 + w, kBinCentre - 1 + w}) {
      cell.put_pixel(static_cast<std::uint32_t>(x), row, kBinEdge);
    }
  }
  paint_shapes(cell, kTrashBlocks);
}

}  // namespace ferrow::render::world_sheet
