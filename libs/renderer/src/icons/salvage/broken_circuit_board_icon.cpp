#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The broken circuit board icon, 64x128: covers columns 8-55, rows 8-119.
// An upright green circuit board, lit along its top and left edges and shaded along its bottom and right
// edges, is broken across the middle: each half carries three horizontal and two vertical copper traces
// and dark chips, and a dark band with three cut trace ends marks the break.
namespace ferrow::render::icons {
namespace {

// Lit edges of the board.
constexpr Rgba kJadeLight = 0xff88a060;
// The board.
constexpr Rgba kJade = 0xff60783c;
// Shaded edges, chips and the break band's fill.
constexpr Rgba kJadeDark = 0xff344420;

constexpr auto kBrokenCircuitBoardDrawing = std::to_array<IconFill>({
    {8, 8, 48, 112, kSalvageOutline},  // board
    {10, 10, 44, 108, kJade},
    {10, 10, 44, 2, kJadeLight},
    {10, 116, 44, 2, kJadeDark},
    {10, 10, 2, 108, kJadeLight},
    {52, 10, 2, 108, kJadeDark},
    {14, 20, 36, 2, kSalvageUmber},    // traces, trace 1
    {14, 32, 36, 2, kSalvageUmber},    // trace 2
    {14, 44, 36, 2, kSalvageUmber},    // trace 3
    {14, 80, 36, 2, kSalvageUmber},    // trace 4
    {14, 92, 36, 2, kSalvageUmber},    // trace 5
    {14, 104, 36, 2, kSalvageUmber},   // trace 6
    {24, 14, 2, 44, kSalvageUmber},    // trace 1
    {40, 14, 2, 44, kSalvageUmber},    // trace 2
    {24, 74, 2, 40, kSalvageUmber},    // trace 1
    {40, 74, 2, 40, kSalvageUmber},    // trace 2
    {18, 22, 8, 6, kJadeDark},         // chips
    {28, 38, 6, 8, kJadeDark},
    {42, 26, 6, 6, kJadeDark},
    {18, 94, 10, 6, kJadeDark},
    {36, 100, 10, 8, kJadeDark},
    {8, 60, 48, 8, kSalvageOutline},   // break
    {10, 62, 44, 4, kJadeDark},
    {14, 64, 6, 2, kSalvageUmber},
    {26, 64, 4, 2, kSalvageUmber},
    {40, 64, 8, 2, kSalvageUmber},
});

}  // namespace

std::span<const IconFill> salvage_broken_circuit_board_icon_drawing() {
  return kBrokenCircuitBoardDrawing;
}

void paint_salvage_broken_circuit_board_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kBrokenCircuitBoardDrawing);
}

}  // namespace ferrow::render::icons
