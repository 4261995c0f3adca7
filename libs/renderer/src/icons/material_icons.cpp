#include "ferrow/renderer/icons/material_icons.hpp"

#include <array>

#include "icons/icon_ramps.hpp"

namespace ferrow::render::icons {
namespace {

constexpr Rgba kBody = 0xff3090c8;
constexpr Rgba kHighlight = 0xff48a8e0;
constexpr Rgba kShadow = 0xff2070a0;
constexpr Rgba kMaterialDark = 0xff185880;
constexpr Rgba kRed = 0xff3333cc;

// A slab with dark dents at its top-right and bottom-left corners.
constexpr auto kScrap = std::to_array<IconFill>({
    {8, 10, 48, 44, kIconOutline},
    {10, 12, 44, 40, kBody},
    {10, 12, 44, 2, kHighlight},
    {10, 50, 44, 2, kShadow},
    {40, 10, 16, 12, kIconOutline},
    {42, 12, 12, 8, kMaterialDark},
    {8, 38, 14, 16, kIconOutline},
    {10, 40, 10, 12, kMaterialDark},
});

// A circuit board with three horizontal and two vertical traces.
constexpr auto kElectronics = std::to_array<IconFill>({
    {8, 12, 48, 40, kIconOutline},
    {10, 14, 44, 36, kBody},
    {10, 14, 44, 2, kHighlight},
    {14, 22, 36, 2, kMaterialDark},
    {14, 30, 36, 2, kMaterialDark},
    {14, 38, 36, 2, kMaterialDark},
    {20, 18, 2, 28, kMaterialDark},
    {38, 18, 2, 28, kMaterialDark},
});

// An upright canister with a dark cap and dark contents in its lower half.
constexpr auto kChemicals = std::to_array<IconFill>({
    {20, 6, 24, 10, kIconOutline},
    {22, 8, 20, 6, kMaterialDark},
    {16, 16, 32, 40, kIconOutline},
    {18, 18, 28, 36, kBody},
    {18, 18, 2, 36, kHighlight},
    {44, 18, 2, 36, kShadow},
    {20, 34, 24, 18, kMaterialDark},
});

// A wide plate bevelled on all four sides.
constexpr auto kPlating = std::to_array<IconFill>({
    {6, 14, 52, 36, kIconOutline},
    {8, 16, 48, 32, kBody},
    {8, 16, 48, 2, kHighlight},
    {8, 46, 48, 2, kShadow},
    {8, 16, 2, 32, kHighlight},
    {54, 16, 2, 32, kShadow},
});

// A cross-shaped block with a dark square hub.
constexpr auto kMechanical = std::to_array<IconFill>({
    {14, 8, 36, 48, kIconOutline},
    {16, 10, 32, 44, kBody},
    {8, 16, 48, 32, kIconOutline},
    {10, 18, 44, 28, kBody},
    {10, 18, 44, 2, kHighlight},
    {10, 44, 44, 2, kShadow},
    {24, 24, 16, 16, kIconOutline},
    {26, 26, 12, 12, kMaterialDark},
});

// A bolt of cloth with two fold lines.
constexpr auto kFabric = std::to_array<IconFill>({
    {8, 14, 48, 36, kIconOutline},
    {10, 16, 44, 32, kBody},
    {10, 16, 44, 2, kHighlight},
    {10, 26, 44, 2, kShadow},
    {10, 36, 44, 2, kShadow},
});

// A box with a red cross.
constexpr auto kMedicalSupplies = std::to_array<IconFill>({
    {8, 12, 48, 40, kIconOutline},
    {10, 14, 44, 36, kBody},
    {10, 14, 44, 2, kHighlight},
    {10, 48, 44, 2, kShadow},
    {26, 20, 12, 24, kRed},
    {20, 26, 24, 12, kRed},
});

// Two upright vials with dark contents.
constexpr auto kChemicalInjectors = std::to_array<IconFill>({
    {12, 8, 16, 48, kIconOutline},
    {14, 10, 12, 44, kBody},
    {14, 10, 2, 44, kHighlight},
    {14, 30, 12, 16, kMaterialDark},
    {32, 12, 16, 44, kIconOutline},
    {34, 14, 12, 40, kBody},
    {34, 14, 2, 40, kHighlight},
    {34, 32, 12, 14, kMaterialDark},
});

// A battery with two terminals and a light band.
constexpr auto kPowerCell = std::to_array<IconFill>({
    {12, 6, 16, 8, kIconOutline},
    {14, 8, 12, 4, kMaterialDark},
    {36, 6, 16, 8, kIconOutline},
    {38, 8, 12, 4, kMaterialDark},
    {8, 14, 48, 40, kIconOutline},
    {10, 16, 44, 36, kBody},
    {10, 16, 44, 2, kHighlight},
    {10, 50, 44, 2, kShadow},
    {14, 28, 36, 16, kHighlight},
});

std::span<const IconFill> material_picture(MaterialIconStyle style) {
  switch (style) {
    case MaterialIconStyle::Scrap: return kScrap;
    case MaterialIconStyle::Electronics: return kElectronics;
    case MaterialIconStyle::Chemicals: return kChemicals;
    case MaterialIconStyle::Plating: return kPlating;
    case MaterialIconStyle::Mechanical: return kMechanical;
    case MaterialIconStyle::Fabric: return kFabric;
    case MaterialIconStyle::MedicalSupplies: return kMedicalSupplies;
    case MaterialIconStyle::ChemicalInjectors: return kChemicalInjectors;
    case MaterialIconStyle::PowerCell: return kPowerCell;
  }
  return {};
}

}  // namespace

void paint_material_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                         MaterialIconStyle style) {
  paint_fills(pixels, stride, cell_x, cell_y, material_picture(style));
}

}  // namespace ferrow::render::icons
