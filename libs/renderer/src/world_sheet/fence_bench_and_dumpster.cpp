// The fence section, the bench and the dumpster.

#include <array>
#include <cstdint>

#include "world_sheet/outdoor_shapes.hpp"
#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints the fence, the bench and the dumpster, mixing shape tables with small loops for what a
// table would make long: the slat gaps and the sloping lid. Each picture is layered, so the order
// of calls matters.
constexpr Colour kFenceDark = 0xff484441;
constexpr Colour kFenceFace = 0xff78736e;
constexpr std::array kFenceFrame = {
    rect(6, 8, 8, 50, kFenceDark),    rect(8, 10, 4, 46, kFenceFace),   rect(114, 8, 8, 50, kFenceDark),
    rect(116, 10, 4, 46, kFenceFace), rect(14, 12, 100, 3, kFenceDark), rect(14, 50, 100, 3, kFenceDark),
};
constexpr Colour kMesh = 0xffa09b96;

constexpr Colour kBenchDark = 0xff23323c;
// Pairs of rows, eight apart, that cut the seat into slats; the light slats between them are six
// rows high.
constexpr std::array<std::uint32_t, 8> kSlatGapRows = {22, 23, 30, 31, 38, 39, 46, 47};
constexpr std::array kBenchLegsAndBrackets = {
    rect(12, 48, 6, 12, 0xff645f5a), rect(56, 48, 6, 10, 0xff645f5a),  rect(110, 48, 6, 12, 0xff645f5a),
    rect(10, 46, 10, 3, 0xff504b46), rect(108, 46, 10, 3, 0xff504b46),
};

constexpr Colour kDumpsterDark = 0xff233723;
constexpr Colour kDumpsterLid = 0xff375a37;
constexpr Colour kMetal = 0xff5a5550;
constexpr std::array kDumpsterBody = {
    box(6, 14, 116, 40, 3, kDumpsterDark, 0xff416941),
    rect(9, 22, 110, 3, kMetal),
    rect(9, 44, 110, 3, kMetal),
    // The flat lid: outlined on its top and left sides only.
    rect(6, 8, 74, 3, kDumpsterDark),
    rect(6, 11, 3, 5, kDumpsterDark),
    rect(9, 11, 71, 5, kDumpsterLid),
};
// The raised lid slopes down one row every five columns.
constexpr std::uint32_t kLidLeft = 80;
constexpr std::uint32_t kLidColumns = 42;
constexpr std::uint32_t kLidTop = 6;
constexpr std::uint32_t kLidThickness = 8;
constexpr std::uint32_t kLidSlope = 5;
constexpr std::uint32_t kLidLowestRow = 19;
constexpr std::uint32_t kLidRimRows = 3;
constexpr std::uint32_t kLidRightEdge = 119;
constexpr std::uint32_t kLidShadowRow = 12;
constexpr std::array kDumpsterFittings = {
    rect(50, 16, 4, 6, kMetal),
    rect(74, 16, 4, 6, kMetal),
    rect(56, 50, 6, 8, 0xff464646),
    rect(66, 50, 6, 8, 0xff464646),
};

}  // namespace

void paint_fence(SheetCanvas cell) {
  paint_shapes(cell, kFenceFrame);
  paint_fence_mesh(cell, 16, 16, 113, 49, kMesh);
  // Done last, since mesh painted afterwards would close the hole. The hole stays clear of the
  // posts and rails.
  cell.clear_alpha_rect(70, 24, 20, 18);  // the torn hole
}

void paint_bench(SheetCanvas cell) {
  cell.fill_bordered_rect(6, 16, 116, 38, 3, kBenchDark, 0xff5f8caa);
  // Starts at column 9 and runs 110 wide to fit exactly inside the three-pixel border.
  for (const std::uint32_t y : kSlatGapRows) cell.fill_rect(9, y, 110, 1, kBenchDark);
  paint_shapes(cell, kBenchLegsAndBrackets);
}

void paint_dumpster(SheetCanvas cell) {
  // The body comes first because the raised lid hangs over its top rows, 14 to 19.
  paint_shapes(cell, kDumpsterBody);
  for (std::uint32_t c = 0; c < kLidColumns; ++c) {
    const std::uint32_t x = kLidLeft + c;
    for (std::uint32_t k = 0; k < kLidThickness; ++k) {
      // Integer division makes the steps: columns 80 to 84 start at row 6, 85 to 89 at row 7, and
      // the last two at row 14.
      const std::uint32_t y = kLidTop + k + c / kLidSlope;
      // Cuts the lid's lower end level: from column 115 on, the eight-row strip would run past row
      // 19.
      if (y > kLidLowestRow) continue;
      // The lid colour survives only below the rim and above row 12: rows 9 to 11 at column 80,
      // row 11 alone at column 90, and nothing from column 95 on.
      const bool dark = k < kLidRimRows || x >= kLidRightEdge || y >= kLidShadowRow;
      cell.put_pixel(x, y, dark ? kDumpsterDark : kDumpsterLid);
    }
  }
  paint_shapes(cell, kDumpsterFittings);
}

}  // namespace ferrow::render::world_sheet
