// The heavy workbench, the metal shelf, the tool rack and the pipe stack.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr Colour kWorkbenchItem = 0xff878282;
constexpr Colour kWorkbenchLeg = 0xff767373;
// The top covers rows 16 to 47, so the legs start at 48 (16 + 32) to meet it; move one and the
// other must follow.
constexpr std::array kHeavyWorkbench = {
    box(0, 16, 128, 32, 2, 0xff4e4b4b, 0xffc8c3c3),
    rect(30, 24, 16, 4, kWorkbenchItem),
    rect(60, 26, 12, 4, kWorkbenchItem),
    rect(4, 48, 12, 16, kWorkbenchLeg),
    rect(112, 48, 12, 16, kWorkbenchLeg),
};

// Metal shelf: the bookshelf's frame in metal, one box on each shelf.
constexpr Colour kShelfSide = 0xff858282;
constexpr Colour kShelfBoard = 0xff8f8c8c;
// Top rows of boards 2 high: the last sits at 126, not 128, so that it ends level with the
// 128-high sides.
constexpr std::array<std::uint32_t, 5> kShelfBoardRows = {0, 32, 64, 96, 126};
constexpr std::array kMetalShelfSides = {
    rect(0, 0, 3, 128, kShelfSide),
    rect(61, 0, 3, 128, kShelfSide),
};
// Each box ends 2 rows above the board under it, as in 6 + 24 = 30 against the board at 32.
constexpr std::array kMetalShelfBoxes = {
    rect(8, 6, 24, 24, 0xffa5a0a0),
    rect(12, 38, 36, 24, 0xffa09b9b),
    rect(6, 70, 32, 24, 0xff9b9696),
    rect(20, 100, 28, 24, 0xff9b9ba0),
};

constexpr Colour kRackBar = 0xff736e6e;
constexpr std::array kToolRack = {
    box(2, 2, 60, 60, 2, 0xff324150, 0xff91afc3),
    rect(24, 8, 4, 28, kRackBar),
    rect(12, 12, 4, 32, kRackBar),
    rect(48, 12, 4, 24, kRackBar),
    rect(36, 16, 4, 36, kRackBar),
};

// Pipe stack: rimmed discs, each later one over the earlier ones.
struct Pipe {
  std::uint32_t cx;
  std::uint32_t cy;
  // In each entry outer exceeds inner by 4; that difference is what stays visible as the rim.
  std::uint32_t outer;
  std::uint32_t inner;
};
constexpr std::array<Pipe, 6> kPipes = {{
    {28, 96, 24, 20},
    {88, 96, 24, 20},
    {20, 56, 20, 16},
    {60, 64, 24, 20},
    {100, 56, 20, 16},
    {56, 24, 28, 24},
}};
constexpr Colour kPipeRim = 0xff414b50;
constexpr Colour kPipeFill = 0xff8ca5b4;

}  // namespace

void paint_heavy_workbench(SheetCanvas cell) {
  paint_shapes(cell, kHeavyWorkbench);
}

void paint_metal_shelf(SheetCanvas cell) {
  paint_shapes(cell, kMetalShelfSides);
  // Painted after the sides and across the full 64, so the boards cover the side strips where they
  // cross.
  for (const std::uint32_t y : kShelfBoardRows) cell.fill_rect(0, y, 64, 2, kShelfBoard);
  paint_shapes(cell, kMetalShelfBoxes);
}

void paint_tool_rack(SheetCanvas cell) {
  paint_shapes(cell, kToolRack);
}

void paint_pipe_stack(SheetCanvas cell) {
  for (const Pipe& pipe : kPipes) {
    // Rim and fill are finished pipe by pipe; painting all rims first would let an earlier pipe's
    // fill cover a later pipe's rim.
    cell.fill_disc(pipe.cx, pipe.cy, pipe.outer, kPipeRim);
    cell.fill_disc(pipe.cx, pipe.cy, pipe.inner, kPipeFill);
  }
}

}  // namespace ferrow::render::world_sheet
