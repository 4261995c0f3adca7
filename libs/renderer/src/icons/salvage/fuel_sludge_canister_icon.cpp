#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The fuel sludge canister icon, 64x64: covers columns 14-47, rows 8-55.
// An upright ochre canister with a light cap on top, lit along its top and left edges and shaded along
// its bottom and right edges, shows a dark window whose lower third holds brown sludge, and a dark label
// slot near its foot.
namespace ferrow::render::icons {
namespace {

// The cap and the lit edges.
constexpr Rgba kOchreLight = 0xff50a0b8;
// The body.
constexpr Rgba kOchre = 0xff348098;
// Shaded edges, the window and the label slot.
constexpr Rgba kOchreDark = 0xff143c50;

constexpr auto kFuelSludgeCanisterDrawing = std::to_array<IconFill>({
    {20, 8, 22, 6, kSalvageOutline},    // cap
    {22, 10, 18, 2, kOchreLight},
    {14, 12, 34, 44, kSalvageOutline},  // body
    {16, 14, 30, 40, kOchre},
    {16, 14, 30, 2, kOchreLight},
    {16, 14, 2, 40, kOchreLight},
    {44, 14, 2, 40, kOchreDark},
    {16, 52, 30, 2, kOchreDark},
    {20, 24, 22, 16, kSalvageOutline},  // window
    {22, 26, 18, 12, kOchreDark},
    {22, 34, 18, 4, kSalvageUmber},
    {20, 44, 22, 4, kSalvageOutline},   // label slot
    {22, 45, 18, 2, kOchreDark},
});

}  // namespace

std::span<const IconFill> salvage_fuel_sludge_canister_icon_drawing() {
  return kFuelSludgeCanisterDrawing;
}

void paint_salvage_fuel_sludge_canister_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kFuelSludgeCanisterDrawing);
}

}  // namespace ferrow::render::icons
