// The military case, the chemical drum, the tech crate and the two damaged
// crates: flat, hard-edged boxes from rectangles, and the drum from one shape
// rule symmetric about column 31.

#include <array>
#include <cstdint>
#include <cstdlib>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr std::uint32_t kBoxBorder = 3;

constexpr std::array kMilitaryCase = {
    box(0, 0, 64, 64, kBoxBorder, 0xff2d4137, 0xff78a591),
    rect(8, 26, 4, 12, 0xff788c8c),   // left grip
    rect(52, 26, 4, 12, 0xff788c8c),  // right grip
    rect(20, 8, 24, 3, 0xff738282),   // top bar
};

constexpr std::array kTechCrate = {
    box(0, 0, 64, 64, kBoxBorder, 0xff413737, 0xffb9aaaa),
    rect(8, 8, 4, 48, 0xffc88c50),  // blue strip
    rect(18, 20, 38, 2, 0xff877878),  // seams
    rect(18, 40, 38, 2, 0xff877878),
    rect(48, 16, 2, 32, 0xff736464),  // slots, across the seams
    rect(52, 16, 2, 32, 0xff736464),
    rect(56, 16, 2, 32, 0xff736464),
};

constexpr std::array kDamagedWeaponCrate = {
    box(0, 0, 64, 64, kBoxBorder, 0xff324641, 0xff8cb9af),
    rect(4, 30, 56, 2, 0xff5a7873),   // strap
    rect(40, 0, 24, 18, 0xff4b6964),  // corner block, over the border
    rect(44, 4, 2, 20, 0xff3c5050),   // slot
};

constexpr std::array kDamagedArmorCrate = {
    box(0, 0, 64, 64, kBoxBorder, 0xff463c3c, 0xffb4a5a5),
    rect(52, 18, 4, 8, 0xff878c8c),  // tabs
    rect(52, 38, 4, 8, 0xff878c8c),
    rect(14, 12, 10, 14, 0xff8c8282),  // plate
    rect(20, 8, 2, 24, 0xff6e6464),    // vertical pipe
    rect(8, 20, 28, 2, 0xff6e6464),    // horizontal pipe
};

// Chemical drum: dark caps over a narrower span, a body with dark sides, two
// grey bands and a yellow band.
constexpr int kDrumSize = 64;
constexpr int kCaseDrumAxis = 31;
constexpr int kBodyFirstRow = 5;
constexpr int kBodyLastRow = 55;
constexpr int kCaseBodyHalfWidth = 28;
constexpr int kCapHalfWidth = 20;
constexpr int kInnerHalfWidth = 24;
constexpr Colour kDrumDark = 0xff4b4646;
constexpr Colour kDrumBand = 0xff7d7878;
constexpr Colour kDrumYellow = 0xff50b4c8;
constexpr Colour kDrumBody = 0xffb4aaaa;

bool in_case_rows(int j, int first, int last) {
  return j >= first && j <= last;
}

Colour drum_colour(int j, int d) {
  const bool body_row = in_case_rows(j, kBodyFirstRow, kBodyLastRow);
  if (!body_row || d > kInnerHalfWidth) return kDrumDark;
  if (in_case_rows(j, 8, 11) || in_case_rows(j, 52, 55)) return kDrumBand;
  if (in_case_rows(j, 24, 38)) return kDrumYellow;
  return kDrumBody;
}

}  // namespace

void paint_military_case(SheetCanvas cell) {
  paint_shapes(cell, kMilitaryCase);
}

void paint_chemical_drum(SheetCanvas cell) {
  for (int j = 0; j < kDrumSize; ++j) {
    const bool body_row = in_case_rows(j, kBodyFirstRow, kBodyLastRow);
    for (int i = 0; i < kDrumSize; ++i) {
      const int d = std::abs(i - kCaseDrumAxis);
      if (d > (body_row ? kCaseBodyHalfWidth : kCapHalfWidth)) continue;
      cell.put_pixel(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), drum_colour(j, d));
    }
  }
}

void paint_tech_crate(SheetCanvas cell) {
  paint_shapes(cell, kTechCrate);
}

void paint_damaged_weapon_crate(SheetCanvas cell) {
  paint_shapes(cell, kDamagedWeaponCrate);
}

void paint_damaged_armor_crate(SheetCanvas cell) {
  paint_shapes(cell, kDamagedArmorCrate);
}

}  // namespace ferrow::render::world_sheet
