// The variant pictures of the medical cabinet and the stove, and the tool
// rack's variant-1 picture.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints plates and stoves from constant rectangle tables, and a board whose dots come from a
// nested loop. In each table the bordered body comes first, because the details after it lie on
// top of its fill. The two plates share a border colour and the two stoves share their panel, foot
// and floor colours, so changing one of those constants alters both pictures.
constexpr Colour kCabinetBorder = 0xff464646;
// The upright covers rows 18 to 45, exactly the gap between the two cross pieces, which end at row
// 17 and start again at row 46.
constexpr std::array kMedicalPlate = {
    box(0, 0, 64, 64, 3, kCabinetBorder, 0xffc3c3be),
    rect(20, 10, 24, 8, 0xff7d7878),
    rect(20, 46, 24, 8, 0xff7d7878),
    rect(30, 18, 3, 28, 0xff918c8c),
};

// With a 3-pixel border the body's fill spans columns 21 to 42, so the pieces at column 20 and the
// strip at columns 42 and 43 each overlap the border by one column.
constexpr std::array kNarrowMedicalPlate = {
    box(18, 0, 28, 64, 3, kCabinetBorder, 0xffd7d7d2),
    rect(20, 14, 4, 8, 0xff878282),
    rect(20, 42, 4, 8, 0xff878282),
    rect(42, 8, 2, 48, 0xff696464),
};

constexpr Colour kPanelBorder = 0xff373232;
constexpr Colour kPanelFill = 0xff4b4646;
constexpr Colour kStoveFoot = 0xff373232;
constexpr Colour kStoveFloor = 0xff201c1c;

constexpr std::array kStove = {
    box(4, 8, 56, 44, 3, 0xff2d2828, 0xff3c3737),
    box(26, 20, 12, 20, 2, kPanelBorder, kPanelFill),
    rect(8, 52, 8, 12, kStoveFoot),
    rect(48, 52, 8, 12, kStoveFoot),
    rect(4, 59, 56, 5, kStoveFloor),
};

constexpr Colour kStoveSeam = 0xff504b4b;
// The two one-row seams touch and read as a single line over rows 30 and 31.
constexpr std::array kNarrowStove = {
    box(10, 8, 44, 44, 3, 0xff322d2d, 0xff413c3c),
    rect(16, 30, 32, 1, kStoveSeam),
    rect(16, 31, 32, 1, kStoveSeam),
    box(18, 34, 28, 14, 2, kPanelBorder, kPanelFill),
    rect(14, 52, 8, 12, kStoveFoot),
    rect(42, 52, 8, 12, kStoveFoot),
    rect(10, 59, 44, 5, kStoveFloor),
};

// Tool rack: a board with a 4 x 3 grid of dots.
constexpr std::array kRackBoard = {box(2, 2, 60, 60, 2, 0xff324150, 0xff7d9baf)};
// Four columns start at 12, 24, 36 and 48; a fifth would start at 60 and run past the board's last
// column, 61.
constexpr std::uint32_t kDotColumns = 4;
constexpr std::uint32_t kDotRows = 3;
constexpr std::uint32_t kDotStep = 12;
constexpr std::uint32_t kDotSize = 4;
constexpr Colour kDot = 0xff6e8796;

}  // namespace

void paint_medical_cabinet_variant1(SheetCanvas cell) {
  paint_shapes(cell, kMedicalPlate);
}

void paint_stove_variant1(SheetCanvas cell) {
  paint_shapes(cell, kStove);
}

void paint_tool_rack_variant1(SheetCanvas cell) {
  paint_shapes(cell, kRackBoard);
  for (std::uint32_t i = 0; i < kDotColumns; ++i) {
    for (std::uint32_t j = 0; j < kDotRows; ++j) {
      cell.fill_rect(12 + kDotStep * i, 14 + kDotStep * j, kDotSize, kDotSize, kDot);
    }
  }
}

void paint_medical_cabinet_variants23(SheetCanvas cell) {
  paint_shapes(cell, kNarrowMedicalPlate);
}

void paint_stove_variants23(SheetCanvas cell) {
  paint_shapes(cell, kNarrowStove);
}

}  // namespace ferrow::render::world_sheet
