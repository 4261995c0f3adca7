// The dock piling, the plant pot and the fuel tank.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ferrow/shared/saturating.hpp"

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr Colour kPilingDark = 0xff192632;
// Later shapes cover earlier ones. The second leaves 3 dark columns at each side of the first and
// 2 dark rows at top and bottom, and the cap at row 6 then covers the upper end.
constexpr std::array kPiling = {
    rect(20, 8, 24, 50, kPilingDark), rect(23, 10, 18, 46, 0xff375069), rect(30, 12, 2, 42, 0xff46647d),
    rect(18, 6, 28, 4, kPilingDark),  rect(20, 7, 24, 2, 0xff415a73),   rect(24, 40, 5, 4, 0xff919b9b),
    rect(34, 44, 4, 3, 0xff919b9b),   rect(23, 24, 14, 2, kPilingDark), rect(23, 36, 14, 2, kPilingDark),
};

// Plant pot: a rim, then a pot that narrows by one column a side every
// quarter of its height.
constexpr Colour kPotOutline = 0xff2d3c50;
constexpr Colour kPotRim = 0xff739bbe;
constexpr Colour kSoil = 0xff375064;
constexpr Colour kPotFace = 0xff648caf;
constexpr std::uint32_t kPotTop = 28;
constexpr std::uint32_t kPotBottom = 54;
constexpr float kPotHeight = 26.0f;
constexpr float kPotSteps = 4.0f;
constexpr std::uint32_t kSoilBelow = 33;
constexpr std::uint32_t kPotFootRows = 52;
constexpr std::array kPlant = {
    rect(26, 10, 3, 18, 0xff325a46),
    rect(34, 14, 3, 14, 0xff325a46),
    rect(22, 8, 5, 3, 0xff376955),
    rect(33, 12, 6, 3, 0xff326450),
};

void paint_pot(SheetCanvas cell) {
  // The rim spans columns 16 to 47, two more on each side than the top row of the pot below it.
  for (std::uint32_t y = 26; y <= 27; ++y) {
    cell.fill_rect(16, y, 3, 1, kPotOutline);
    cell.fill_rect(19, y, 26, 1, kPotRim);
    cell.fill_rect(45, y, 3, 1, kPotOutline);
  }
  for (std::uint32_t y = kPotTop; y <= kPotBottom; ++y) {
    // Columns taken off each side at this row. Row 34 gives 0.92, so 0, and row 35 gives 1.08, so
    // 1. Only the last row, 54, reaches 4, where the pot spans columns 22 to 41.
    const auto s = saturating_cast<std::uint32_t>(static_cast<float>(y - kPotTop) / kPotHeight * kPotSteps);
    for (std::uint32_t x = 18 + s; x <= 45 - s; ++x) {
      Colour colour = y < kSoilBelow ? kSoil : kPotFace;
      // The outline wins over soil and face. It is three columns wide at each side and moves
      // inward with s, and from row 52 down it fills the whole width as the foot.
      if (y >= kPotFootRows || x <= 20 + s || x >= 43 - s) colour = kPotOutline;
      cell.put_pixel(x, y, colour);
    }
  }
}

// Fuel tank: an oval seen from above, worked out in double precision.
constexpr std::uint32_t kTankCell = 128;
constexpr double kTankCentre = 64.0;
constexpr double kTankHalfWidth = 52.0;
constexpr double kTankHalfHeight = 40.0;
constexpr double kTankOuter = 1.1;
constexpr double kTankRimFrom = 0.9;
constexpr Colour kTankRim = 0xff413c3c;
constexpr std::uint32_t kTankLightRows = 48;
constexpr std::uint32_t kTankMiddleRows = 74;
constexpr std::uint32_t kBandFirstColumn = 20;
constexpr std::uint32_t kBandLastColumn = 107;
constexpr std::uint32_t kTankBandFirstRow = 60;
constexpr std::uint32_t kTankBandLastRow = 68;
constexpr std::uint32_t kBlock = 6;
// Each plate or mark lies clear of the band's rows, and the second rectangle leaves a 2-pixel rim
// of the first.
constexpr std::array kTankDetails = {
    rect(55, 30, 18, 10, kTankRim),
    rect(57, 32, 14, 6, 0xffafaaaa),
    rect(80, 75, 10, 6, 0xff325a91),
    rect(30, 80, 12, 8, 0xff325a91),
};

double square(double v) {
  return v * v;
}

void paint_tank_body(SheetCanvas cell) {
  for (std::uint32_t y = 0; y < kTankCell; ++y) {
    for (std::uint32_t x = 0; x < kTankCell; ++x) {
      // Below 1 is inside the oval with half-axes 52 and 40. Values from 0.9 to 1.1 form the rim,
      // so the tank reaches slightly past those axes, to columns 10 and 118 on the centre row.
      const double e =
          square((x - kTankCentre) / kTankHalfWidth) + square((y - kTankCentre) / kTankHalfHeight);
      if (e > kTankOuter) continue;
      Colour colour = 0xff7d7878;
      if (e > kTankRimFrom) {
        // The rim test comes first, so the three shades, chosen by row, colour only the inside.
        colour = kTankRim;
      } else if (y <= kTankLightRows) {
        colour = 0xffb9b4b4;
      } else if (y <= kTankMiddleRows) {
        colour = 0xffa09b9b;
      }
      cell.put_pixel(x, y, colour);
    }
  }
}

void paint_tank_band(SheetCanvas cell) {
  for (std::uint32_t x = kBandFirstColumn; x <= kBandLastColumn; ++x) {
    // Columns more than 52 from the centre would give a negative value, and the square root below
    // would then be NaN; max holds it at 0.
    const double across = std::max(1.0 - square((x - kTankCentre) / kTankHalfWidth), 0.0);
    // Half the oval's height at this column: 40 at x = 64 and 21 at x = 20.
    const auto half = saturating_cast<std::int32_t>(std::sqrt(across) * kTankHalfHeight);
    for (std::uint32_t y = kTankBandFirstRow; y <= kTankBandLastRow; ++y) {
      if (std::abs(static_cast<int>(y) - static_cast<int>(kTankCentre)) >= half) continue;
      // Blocks are counted from the cell's origin, not the band's corner, so the first block is 4
      // columns wide (20 to 23) and the lower row of blocks is 3 rows high (66 to 68).
      const bool even = (x / kBlock + y / kBlock) % 2 == 0;
      cell.put_pixel(x, y, even ? 0xff0f2d32 : 0xff28b9d2);
    }
  }
}

}  // namespace

void paint_dock_piling(SheetCanvas cell) {
  paint_shapes(cell, kPiling);
}

void paint_plant_pot(SheetCanvas cell) {
  paint_pot(cell);
  // The stems run down to row 27, over the rim, so the plant must be painted after the pot.
  paint_shapes(cell, kPlant);
}

void paint_fuel_tank(SheetCanvas cell) {
  // The body sets every pixel of the oval, so it has to come before the band and the details.
  paint_tank_body(cell);
  paint_tank_band(cell);
  paint_shapes(cell, kTankDetails);
}

}  // namespace ferrow::render::world_sheet
