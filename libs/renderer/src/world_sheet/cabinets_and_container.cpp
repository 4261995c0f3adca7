// The filing cabinet, the weapon locker, the electronics panel and the cargo
// container's grille: tall boxes with seams, slats, lamps and bars.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr std::uint32_t kCabinetBodyBorder = 3;

// Filing cabinet: three drawers, each a seam with a handle 8 rows below it.
constexpr std::uint32_t kDrawers = 3;
constexpr std::uint32_t kDrawerPitch = 32;
constexpr Colour kDrawerSeam = 0xff878282;
constexpr Colour kDrawerHandle = 0xffa5a0a0;

// Weapon locker: six thin slats at the top.
constexpr std::uint32_t kSlats = 6;
constexpr std::uint32_t kSlatPitch = 4;
constexpr Colour kContainerSlat = 0xff50695a;

// Electronics panel: a screen, a column of lamps and a block of lines.
constexpr std::array<Colour, 5> kElectronicsLamps = {rgb(180, 80, 70), rgb(80, 180, 80), rgb(80, 140, 180),
                                                     rgb(80, 180, 80), rgb(180, 80, 70)};
constexpr std::uint32_t kLampSize = 4;
constexpr std::uint32_t kLampPitch = 12;
constexpr std::uint32_t kPanelLines = 13;
constexpr std::uint32_t kPanelLinePitch = 4;
constexpr Colour kElectronicsLine = 0xff736464;

// Cargo container: vertical bars every 8 columns, cut by two cross bars.
constexpr std::uint32_t kGrilleBars = 14;
constexpr std::uint32_t kFirstBar = 12;
constexpr std::uint32_t kBarPitch = 8;
constexpr Colour kGrilleBar = 0xff9b9b9b;
constexpr Colour kContainerCrossBar = 0xff787878;

}  // namespace

void paint_filing_cabinet(SheetCanvas cell) {
  cell.fill_bordered_rect(0, 0, 64, 128, kCabinetBodyBorder, 0xff4b4646, 0xffc3bebe);
  for (std::uint32_t k = 0; k < kDrawers; ++k) {
    cell.fill_rect(4, 16 + kDrawerPitch * k, 56, 2, kDrawerSeam);
    cell.fill_rect(46, 24 + kDrawerPitch * k, 6, 4, kDrawerHandle);
  }
  cell.fill_rect(6, 96, 18, 18, 0xffaaa5a5);  // plate
}

void paint_weapon_locker(SheetCanvas cell) {
  cell.fill_bordered_rect(0, 0, 64, 128, kCabinetBodyBorder, 0xff2d4137, 0xff7da591);
  for (std::uint32_t k = 0; k < kSlats; ++k) cell.fill_rect(10, 8 + kSlatPitch * k, 44, 1, kContainerSlat);
  cell.fill_rect(52, 54, 4, 8, 0xff738c8c);  // tab
  cell.fill_rect(4, 64, 56, 2, 0xff415f50);  // seam
}

void paint_electronics_panel(SheetCanvas cell) {
  cell.fill_bordered_rect(0, 0, 64, 128, kCabinetBodyBorder, 0xff463c3c, 0xffb9afaf);
  cell.fill_bordered_rect(8, 10, 48, 32, 2, 0xff373c32, 0xff50643c);  // screen
  for (std::uint32_t k = 0; k < kElectronicsLamps.size(); ++k) {
    cell.fill_rect(44, 50 + kLampPitch * k, kLampSize, kLampSize, kElectronicsLamps[k]);
  }
  for (std::uint32_t k = 0; k < kPanelLines; ++k)
    cell.fill_rect(8, 56 + kPanelLinePitch * k, 28, 1, kElectronicsLine);
}

void paint_cargo_container(SheetCanvas cell) {
  cell.fill_bordered_rect(0, 0, 128, 128, kCabinetBodyBorder, 0xff414141, 0xffb9b9b9);
  for (std::uint32_t k = 0; k < kGrilleBars; ++k) cell.fill_rect(kFirstBar + kBarPitch * k, 4, 1, 120, kGrilleBar);
  cell.fill_rect(4, 14, 120, 2, kContainerCrossBar);
  cell.fill_rect(4, 112, 120, 2, kContainerCrossBar);
  cell.fill_rect(40, 50, 48, 28, 0xff9ba0a0);  // central plate
}

}  // namespace ferrow::render::world_sheet
