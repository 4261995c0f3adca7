// The duffel bag, the ammo box, the footlocker, the tool box, the hidden
// stash and the wall safe: small cases that leave most of their cell
// transparent. The duffel bag is one diamond rule.

#include <array>
#include <cstdint>
#include <cstdlib>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Duffel bag: a diamond s = 2|i - 31| + 3|j - 32| <= 80 with a dark rim and a
// grey band across its middle rows.
constexpr int kBagSize = 64;
constexpr int kBagCentreX = 31;
constexpr int kBagCentreY = 32;
constexpr int kBagWeightX = 2;
constexpr int kBagWeightY = 3;
constexpr int kBagOuter = 80;
constexpr int kBagRimFrom = 73;
constexpr int kBagBandFirstRow = 30;
constexpr int kBagBandLastRow = 34;
constexpr Colour kBagRim = 0xff32463c;
constexpr Colour kBagBand = 0xff697878;
constexpr Colour kBagCloth = 0xff82aa9b;

Colour bag_colour(int s, int j) {
  if (s >= kBagRimFrom) return kBagRim;
  if (j >= kBagBandFirstRow && j <= kBagBandLastRow) return kBagBand;
  return kBagCloth;
}

constexpr Colour kAmmoMark = 0xff507364;
constexpr std::array kAmmoBox = {
    box(8, 12, 48, 40, 2, 0xff2d4137, 0xff7da596),
    rect(46, 20, 4, 4, 0xff788c8c),  // tab
    rect(28, 16, 3, 20, kAmmoMark),  // upright bar
    rect(22, 18, 12, 3, kAmmoMark),  // its short cross bar
};

constexpr std::array kFootlocker = {
    box(4, 16, 56, 32, 2, 0xff374146, 0xff96afbe),
    rect(10, 30, 44, 2, 0xff647882),  // strap
    rect(28, 20, 6, 6, 0xff879696),   // clasp
};

constexpr Colour kToolBoxHandle = 0xff6e7878;
constexpr std::array kToolBox = {
    box(8, 20, 48, 32, 2, 0xff323278, 0xff6e6ec8),
    rect(20, 16, 24, 3, kToolBoxHandle),  // grip; row 19 below it stays open
    rect(20, 20, 2, 4, kToolBoxHandle),   // feet on the box's top edge
    rect(42, 20, 2, 4, kToolBoxHandle),
    rect(28, 32, 6, 6, 0xff829191),  // clasp
};

constexpr Colour kStashTab = 0xff73878c;
constexpr std::array kHiddenStash = {
    box(14, 18, 36, 28, 2, 0xff4b5f64, 0xff8ca5aa),
    rect(10, 22, 4, 3, kStashTab),  // out of the left side
    rect(50, 30, 4, 3, kStashTab),  // out of the right side
    rect(18, 46, 4, 3, kStashTab),  // under the bottom edge
    rect(42, 18, 4, 3, kStashTab),  // on the top edge
};

constexpr std::array kWallSafe = {
    box(8, 12, 48, 40, 3, 0xff4b4646, 0xffbeb4b4),
    rect(40, 24, 4, 4, 0xff968c8c),
    rect(40, 34, 4, 6, 0xff968c8c),
    rect(40, 28, 6, 6, 0xffa5a0a0),
    rect(18, 28, 6, 6, 0xff786e6e),
};

}  // namespace

void paint_duffel_bag(SheetCanvas cell) {
  for (int j = 0; j < kBagSize; ++j) {
    for (int i = 0; i < kBagSize; ++i) {
      const int s = kBagWeightX * std::abs(i - kBagCentreX) + kBagWeightY * std::abs(j - kBagCentreY);
      if (s > kBagOuter) continue;
      cell.put_pixel(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), bag_colour(s, j));
    }
  }
}

void paint_ammo_box(SheetCanvas cell) {
  paint_shapes(cell, kAmmoBox);
}

void paint_footlocker(SheetCanvas cell) {
  paint_shapes(cell, kFootlocker);
}

void paint_tool_box(SheetCanvas cell) {
  paint_shapes(cell, kToolBox);
}

void paint_hidden_stash(SheetCanvas cell) {
  paint_shapes(cell, kHiddenStash);
}

void paint_wall_safe(SheetCanvas cell) {
  paint_shapes(cell, kWallSafe);
}

}  // namespace ferrow::render::world_sheet
