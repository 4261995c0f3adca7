/*
 * Paints a repair kit as an upright case with a handle, then a picture below the case's seam: two
 * armour plates, or a tool beside a can. Both kits share the case list, and the style selects just
 * the second one. The drawing reaches row 109, so it needs a cell taller than 64 pixels.
 */
#include "ferrow/renderer/icons/repair_kit_icons.hpp"

#include <array>

#include "icons/icon_ramps.hpp"

namespace ferrow::render::icons {
namespace {

constexpr Rgba kCase = 0xfff0f0f0;
constexpr Rgba kWhite = 0xffffffff;
constexpr Rgba kGrey = 0xffd0d0d0;
constexpr Rgba kPlate = 0xffa08870;
constexpr Rgba kPlateLight = 0xffc0a890;
constexpr Rgba kAmber = 0xff3090c8;
constexpr Rgba kDarkAmber = 0xff2070a0;

// The handle overlaps the case outline in rows 20-21; the neck follows and cuts through both that
// overlap and the highlight in rows 22-23.
constexpr auto kCaseFills = std::to_array<IconFill>({
    {6, 20, 52, 90, kIconOutline},  // case
    {8, 22, 48, 86, kCase},
    {8, 22, 48, 2, kWhite},          // top highlight
    {8, 106, 48, 2, kGrey},          // bottom shadow
    {8, 22, 2, 86, kWhite},          // left highlight
    {54, 22, 2, 86, kGrey},          // right shadow
    {20, 10, 24, 12, kIconOutline},  // handle
    {22, 12, 20, 8, kGrey},          // grip
    {24, 14, 16, 4, kCase},          // opening
    {28, 20, 8, 4, kIconOutline},    // neck
    {30, 22, 4, 2, kGrey},
    {10, 52, 44, 2, kGrey},  // seam
});

constexpr auto kArmorPicture = std::to_array<IconFill>({
    {14, 60, 36, 18, kIconOutline},  // upper plate
    {16, 62, 32, 14, kPlate},
    {16, 62, 32, 2, kPlateLight},
    {14, 82, 36, 18, kIconOutline},  // lower plate
    {16, 84, 32, 14, kPlate},
    {16, 84, 32, 2, kPlateLight},
});

// The cap comes after the can, so its outline also covers the can's top edge in rows 64-65.
constexpr auto kWeaponPicture = std::to_array<IconFill>({
    {20, 60, 6, 28, kIconOutline},  // tool shaft
    {22, 62, 2, 24, kGrey},
    {16, 60, 14, 6, kIconOutline},  // tool cross-bar
    {18, 62, 10, 2, kGrey},
    {34, 64, 16, 20, kIconOutline},  // can
    {36, 66, 12, 16, kAmber},
    {38, 58, 8, 8, kIconOutline},  // cap
    {40, 60, 4, 4, kDarkAmber},
});

}  // namespace

void paint_repair_kit_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                           RepairKitStyle style) {
  paint_fills(pixels, stride, cell_x, cell_y, kCaseFills);
  // Any style other than Armor gets the weapon picture, so a new style needs its own branch.
  if (style == RepairKitStyle::Armor) {
    paint_fills(pixels, stride, cell_x, cell_y, kArmorPicture);
  } else {
    paint_fills(pixels, stride, cell_x, cell_y, kWeaponPicture);
  }
}

}  // namespace ferrow::render::icons
