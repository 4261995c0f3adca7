// The bunk bed drawn wide and the conference table drawn tall for their
// variant 2/3 cells.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints two furniture pictures from constant tables of rectangles in cell pixels, the bed adding
// a loop of evenly spaced bars between its body and its floor strip.
constexpr std::array kWideBunkBed = {
    box(0, 0, 128, 48, 3, 0xff162a3c, 0xff3c6482),
    rect(4, 22, 120, 3, 0xff23415a),
};
constexpr std::uint32_t kBunkBars = 6;
constexpr std::uint32_t kBunkBarStep = 16;
constexpr Colour kBunkBar = 0xff2a4b64;
constexpr Shape kBunkFloor = rect(0, 59, 128, 5, 0xff0e1c26);

constexpr Colour kTableBar = 0xff50646e;
// The legs fill rows 46 to 185, so row 186 stays open above the floor strip that starts at 187.
constexpr std::array kTallConferenceTable = {
    box(6, 32, 48, 14, 2, 0xff2a3741, 0xff789bb4),
    rect(8, 46, 10, 140, kTableBar),
    rect(26, 46, 10, 140, kTableBar),
    rect(44, 46, 10, 140, kTableBar),
    rect(6, 187, 48, 5, 0xff1c242a),
};

}  // namespace

void paint_bunk_bed_variants23(SheetCanvas cell) {
  paint_shapes(cell, kWideBunkBed);
  // Bars start at columns 16, 32 and so on up to 96, and they cross the rail at rows 22 to 24, so
  // they have to follow the body shapes.
  for (std::uint32_t k = 0; k < kBunkBars; ++k) cell.fill_rect(16 + kBunkBarStep * k, 6, 2, 36, kBunkBar);
  paint_shapes(cell, std::array{kBunkFloor});
}

void paint_conference_table_variants23(SheetCanvas cell) {
  paint_shapes(cell, kTallConferenceTable);
}

}  // namespace ferrow::render::world_sheet
