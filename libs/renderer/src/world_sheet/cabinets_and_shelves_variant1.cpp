// Variant-1 pictures of the cabinets, the two shelf frames, the bunk bed and
// the vehicle wreck: closed boxes with plain seams, braced empty frames, and
// two drawings of their own.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Only paint_braced_frame reads these two sizes. The shape tables spell out 64 and 128 themselves,
// so changing a constant alone would leave them at the old size.
constexpr std::uint32_t kCabinetCellWidth = 64;
constexpr std::uint32_t kCabinetCellHeight = 128;

// Server rack: nine bars 12 rows apart, two uprights over them.
constexpr std::array kRackBox = {box(0, 0, 64, 128, 3, 0xff372d2d, 0xffafa0a0)};
// Bar k starts at row 8 + 12k and is two rows high, so the last one, k = 8, ends at row 105.
constexpr std::uint32_t kRackBars = 9;
constexpr std::uint32_t kRackBarStep = 12;
// Kept apart from the box because the bars are painted between the two: the left upright, rows 30
// to 89, crosses the bars at rows 32, 44, 56, 68 and 80 and must lie over them.
constexpr std::array kRackUprights = {
    rect(20, 30, 3, 60, 0xff5a5050),
    rect(38, 20, 3, 70, 0xff5a5050),
};

constexpr std::array kFilingCabinetVariant1 = {
    box(0, 0, 64, 128, 3, 0xff413c3c, 0xffafaaaa),
    rect(6, 32, 52, 2, 0xff7d7878),
    rect(6, 64, 52, 2, 0xff7d7878),
    rect(6, 96, 52, 2, 0xff7d7878),
};

constexpr std::array kWeaponLockerVariant1 = {
    box(0, 0, 64, 128, 3, 0xff283a30, 0xff6e9682),
    rect(6, 16, 3, 16, 0xff465f50),
    rect(6, 56, 3, 16, 0xff465f50),
    rect(6, 96, 3, 16, 0xff465f50),
    rect(4, 64, 56, 2, 0xff3a5546),
};

constexpr std::array kBookshelfVariant1 = {
    box(0, 0, 64, 128, 3, 0xff4b5a64, 0xff7d9baf),
    rect(6, 32, 52, 2, 0xff5a7382),
    rect(6, 64, 52, 2, 0xff5a7382),
    rect(6, 96, 52, 2, 0xff5a7382),
};

constexpr std::array kWardrobeVariant1 = {
    box(0, 0, 64, 128, 3, 0xff22303c, 0xff6487a5),
    rect(6, 40, 52, 2, 0xff486478),
    rect(6, 80, 52, 2, 0xff486478),
};

constexpr std::array kWhiteboardVariant1 = {
    box(0, 0, 64, 128, 3, 0xff5a5a5a, 0xffd0d2d2),
    rect(24, 30, 16, 8, 0xff828282),
    rect(24, 90, 16, 8, 0xff828282),
};

// An empty shelf frame: two posts, five boards, and one or two braces.
struct BracedFrame {
  Colour post;
  Colour board;
  Colour brace;
  // The falling brace is drawn either way; true adds a rising one, which makes a cross.
  bool rising_brace;
};
constexpr BracedFrame kShelvingFrameVariant1 = {0xff646464, 0xff6c6e6e, 0xff5a5a5a, true};
constexpr BracedFrame kMetalShelfFrame = {0xff7b7878, 0xff858282, 0xff676464, false};
// The last board starts at 126 so that its two rows end on the cell's last row, 127.
constexpr std::array<std::uint32_t, 5> kBoardRowsVariant1 = {0, 32, 64, 96, 126};
constexpr std::uint32_t kPostWidth = 3;
constexpr std::uint32_t kBoardHeight = 2;
constexpr std::uint32_t kBraceRun = 60;  // columns a brace moves across the cell's height

// Paints no background, so whatever the cell held before stays between the boards. Braces go last
// and cross over posts and boards.
void paint_braced_frame(SheetCanvas cell, const BracedFrame& frame) {
  cell.fill_rect(0, 0, kPostWidth, kCabinetCellHeight, frame.post);
  cell.fill_rect(kCabinetCellWidth - kPostWidth, 0, kPostWidth, kCabinetCellHeight, frame.post);
  for (const std::uint32_t y : kBoardRowsVariant1)
    cell.fill_rect(0, y, kCabinetCellWidth, kBoardHeight, frame.board);
  for (std::uint32_t r = 0; r < kCabinetCellHeight; ++r) {
    // Multiplying first matters in integer arithmetic: r / 128 alone would be 0 on each row. Row
    // 64 gives 30 and row 127 gives 59, so the brace runs from column 2 to column 62.
    const std::uint32_t a = kBraceRun * r / kCabinetCellHeight;
    cell.fill_rect(2 + a, r, 2, 1, frame.brace);  // falling
  }
  if (!frame.rising_brace) return;
  for (std::uint32_t r = 0; r < kCabinetCellHeight; ++r) {
    const std::uint32_t a = kBraceRun * r / kCabinetCellHeight;
    // The offset peaks at 59, so 62 - a stays at 3 or more and the unsigned subtraction cannot
    // wrap.
    cell.fill_rect(62 - a, r, 2, 1, frame.brace);
  }
}

// The upright at column 48 fills rows 10 to 119, exactly between the two end bars, and covers the
// middle bar where they cross.
constexpr std::array kBunkBedVariant1 = {
    box(4, 0, 56, 128, 3, 0xff1c3246, 0xff466e91),
    rect(8, 60, 48, 3, 0xff2a4b64),
    rect(8, 8, 48, 2, 0xff32556e),
    rect(8, 120, 48, 2, 0xff32556e),
    rect(48, 10, 6, 110, 0xff23415a),
};

// Rows 110 to 121 stay unpainted between the body and the dark strip at the bottom.
constexpr std::array kVehicleWreck = {
    box(8, 0, 176, 110, 3, 0xff3c4141, 0xff828c91),
    box(20, 8, 64, 30, 2, 0xff303232, 0xff50555a),
    box(108, 8, 64, 30, 2, 0xff303232, 0xff50555a),
    rect(12, 90, 168, 3, 0xff585f5f),
    rect(24, 96, 20, 12, 0xff32326e),
    rect(148, 96, 20, 12, 0xff32326e),
    rect(70, 50, 52, 24, 0xff3c5078),
    rect(8, 122, 176, 6, 0xff262a2a),
};

}  // namespace

void paint_server_rack_variant1(SheetCanvas cell) {
  paint_shapes(cell, kRackBox);
  for (std::uint32_t k = 0; k < kRackBars; ++k) cell.fill_rect(8, 8 + kRackBarStep * k, 48, 2, 0xff786e6e);
  paint_shapes(cell, kRackUprights);
}

void paint_filing_cabinet_variant1(SheetCanvas cell) {
  paint_shapes(cell, kFilingCabinetVariant1);
}

void paint_weapon_locker_variant1(SheetCanvas cell) {
  paint_shapes(cell, kWeaponLockerVariant1);
}

void paint_bookshelf_variant1(SheetCanvas cell) {
  paint_shapes(cell, kBookshelfVariant1);
}

void paint_shelving_unit_variant1(SheetCanvas cell) {
  paint_braced_frame(cell, kShelvingFrameVariant1);
}

void paint_wardrobe_variant1(SheetCanvas cell) {
  paint_shapes(cell, kWardrobeVariant1);
}

void paint_metal_shelf_variant1(SheetCanvas cell) {
  paint_braced_frame(cell, kMetalShelfFrame);
}

void paint_whiteboard_variant1(SheetCanvas cell) {
  paint_shapes(cell, kWhiteboardVariant1);
}

void paint_bunk_bed_variant1(SheetCanvas cell) {
  paint_shapes(cell, kBunkBedVariant1);
}

void paint_vehicle_wreck_variant1(SheetCanvas cell) {
  paint_shapes(cell, kVehicleWreck);
}

}  // namespace ferrow::render::world_sheet
