#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The machine salvage icon, 128x128, in one of four pictures: every machine salvage kind two cells
// square shows the picture of its style.
namespace ferrow::render::icons {
namespace {

// Motor: covers columns 10-117, rows 14-97.
// A broad sienna housing with a light top edge and a dark bottom edge stands on two feet; two umber bands
// cross it, and a dark box juts out of its right side. The side box's outline starts right of the
// housing's outline and its fill starts in the same column, so the box has no outline of its own on its
// left; its top two rows are sienna.
constexpr auto kMotorDrawing = std::to_array<IconFill>({
    {10, 14, 80, 70, kSalvageOutline},     // housing
    {12, 16, 76, 66, kSalvageSienna},
    {12, 16, 76, 2, kSalvageSiennaLight},
    {12, 80, 76, 2, kSalvageCopperDark},
    {90, 38, 28, 22, kSalvageOutline},     // side box, no outline of its own on its left
    {90, 40, 26, 18, kSalvageUmber},
    {90, 40, 26, 2, kSalvageSienna},
    {14, 36, 72, 2, kSalvageUmber},        // bands, band 1
    {14, 60, 72, 2, kSalvageUmber},        // band 2
    {16, 84, 20, 14, kSalvageOutline},     // left foot
    {18, 86, 16, 10, kSalvageCopperDark},
    {64, 84, 20, 14, kSalvageOutline},     // right foot
    {66, 86, 16, 10, kSalvageCopperDark},
});

// Circuit: covers columns 8-119, rows 8-91.
// A wide sienna board with a light top edge and no dark bottom strip (its bottom rows 90–91 are outline);
// four horizontal and three vertical umber traces form a grid, three dark copper chips sit on a diagonal,
// and an umber block covers the top right, over the ends of the first trace.
constexpr auto kCircuitDrawing = std::to_array<IconFill>({
    {8, 8, 112, 84, kSalvageOutline},       // board, no dark bottom strip
    {10, 10, 108, 80, kSalvageSienna},
    {10, 10, 108, 2, kSalvageSiennaLight},
    {18, 24, 90, 2, kSalvageUmber},         // horizontal traces, trace 1
    {18, 38, 90, 2, kSalvageUmber},         // trace 2
    {18, 52, 90, 2, kSalvageUmber},         // trace 3
    {18, 66, 90, 2, kSalvageUmber},         // trace 4
    {38, 18, 2, 60, kSalvageUmber},         // vertical traces, trace 1
    {68, 18, 2, 60, kSalvageUmber},         // trace 2
    {88, 18, 2, 60, kSalvageUmber},         // trace 3
    {28, 28, 8, 8, kSalvageCopperDark},     // chips, chip 1
    {58, 42, 8, 8, kSalvageCopperDark},     // chip 2
    {78, 56, 8, 8, kSalvageCopperDark},     // chip 3
    {94, 14, 20, 14, kSalvageUmber},        // block over the first trace's end
});

// Panel: covers columns 8-119, rows 8-97.
// A sienna plate without light or dark edge strips; a recessed dark copper window in its own outline,
// divided into four panes by a horizontal and a vertical bar (each an outline band six pixels wide with a
// two-pixel sienna core); an umber bolt in each corner. The vertical bar is drawn after the horizontal
// one, so its outline interrupts the horizontal bar's core at columns 58–59 and 62–63, and the crossing
// (columns 60–61, rows 48–49) is sienna.
constexpr auto kPanelDrawing = std::to_array<IconFill>({
    {8, 8, 112, 90, kSalvageOutline},      // plate, no edge strips
    {10, 10, 108, 86, kSalvageSienna},
    {22, 22, 84, 62, kSalvageOutline},     // window
    {24, 24, 80, 58, kSalvageCopperDark},
    {22, 46, 84, 6, kSalvageOutline},      // horizontal bar
    {24, 48, 80, 2, kSalvageSienna},
    {58, 22, 6, 62, kSalvageOutline},      // vertical bar, over the horizontal one
    {60, 24, 2, 58, kSalvageSienna},
    {12, 12, 6, 6, kSalvageUmber},         // corner bolts, bolt 1
    {110, 12, 6, 6, kSalvageUmber},        // bolt 2
    {12, 86, 6, 6, kSalvageUmber},         // bolt 3
    {110, 86, 6, 6, kSalvageUmber},        // bolt 4
});

// Tank: covers columns 16-111, rows 4-97.
// A sienna tank lit along its top and left edges and shaded along its bottom and right edges; two four-
// pixel umber bands; a cap on top whose outline reaches four rows above the tank's outline and cuts into
// the top light strip; a framed dark copper window in the middle.
constexpr auto kTankDrawing = std::to_array<IconFill>({
    {16, 8, 96, 90, kSalvageOutline},      // tank
    {18, 10, 92, 86, kSalvageSienna},
    {18, 10, 92, 2, kSalvageSiennaLight},
    {18, 94, 92, 2, kSalvageCopperDark},
    {18, 10, 2, 86, kSalvageSiennaLight},
    {108, 10, 2, 86, kSalvageCopperDark},
    {20, 28, 88, 4, kSalvageUmber},        // bands, band 1
    {20, 74, 88, 4, kSalvageUmber},        // band 2
    {54, 4, 20, 8, kSalvageOutline},       // cap
    {56, 6, 16, 4, kSalvageUmber},
    {52, 44, 24, 18, kSalvageOutline},     // window
    {54, 46, 20, 14, kSalvageCopperDark},
});

}  // namespace

std::span<const IconFill> salvage_machine_icon_drawing(SalvageMachineStyle style) {
  switch (style) {
    case SalvageMachineStyle::Motor: return kMotorDrawing;
    case SalvageMachineStyle::Circuit: return kCircuitDrawing;
    case SalvageMachineStyle::Panel: return kPanelDrawing;
    case SalvageMachineStyle::Tank: return kTankDrawing;
  }
  return {};
}

void paint_salvage_machine_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                                SalvageMachineStyle style) {
  paint_fills(pixels, stride, cell_x, cell_y, salvage_machine_icon_drawing(style));
}

}  // namespace ferrow::render::icons
