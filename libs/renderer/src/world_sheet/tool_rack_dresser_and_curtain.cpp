// The upright tool rack, the dresser and the curtain.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints the tool rack and the dresser straight from shape tables, and the curtain from two tables
// with a column loop between them. The loop asks stripe_colour for each column, so the stripe
// pattern is computed and not stored. Table entries are laid down in order, with the details after
// the body they sit on.
constexpr Colour kRackArm = 0xff736e6e;
// Each arm starts at column 36, the first one past the post (28 + 8). Only the arm lengths differ.
constexpr std::array kUprightToolRack = {
    box(28, 2, 8, 60, 2, 0xff324150, 0xff87a5b9),
    rect(36, 12, 10, 4, kRackArm),
    rect(36, 24, 14, 4, kRackArm),
    rect(36, 38, 8, 4, kRackArm),
    rect(36, 48, 12, 4, kRackArm),
};

constexpr Colour kDresserSeam = 0xff14283c;
constexpr Colour kDresserHandle = 0xff788282;
constexpr Colour kDresserLeg = 0xff1e3750;
// The two seams split the front into three drawers, rows 9..19, 22..33 and 36..50, with one handle
// each. The bottom band comes last because it covers the legs from row 59 down.
constexpr std::array kDresser = {
    box(6, 6, 52, 48, 3, 0xff1e3246, 0xff5f8cb4),
    rect(12, 20, 40, 2, kDresserSeam),
    rect(12, 34, 40, 2, kDresserSeam),
    rect(28, 12, 8, 6, kDresserHandle),
    rect(28, 25, 8, 6, kDresserHandle),
    rect(28, 39, 8, 6, kDresserHandle),
    rect(10, 54, 8, 10, kDresserLeg),
    rect(46, 54, 8, 10, kDresserLeg),
    rect(6, 59, 52, 5, 0xff0e1c28),
};

// Curtain: a translucent panel of upright stripes that repeat every 12
// columns, between two posts under a top bar.
constexpr std::array kCurtainBar = {rect(8, 2, 48, 3, 0xff46505a)};
// First and last column are both painted. They fill exactly the gap between the posts, which take
// columns 8..9 and 54..55.
constexpr std::uint32_t kPanelFirstColumn = 10;
constexpr std::uint32_t kPanelLastColumn = 53;
constexpr std::uint32_t kPanelTop = 5;
constexpr std::uint32_t kPanelHeight = 53;
constexpr std::uint32_t kStripePeriod = 12;
// The three stripe colours have alpha 0xdc, 220 of 255. The panel overlaps neither the bar nor the
// posts, so no other shape of the curtain lies under these pixels.
constexpr Colour kCurtainStripeDark = 0xdc878c82;
constexpr Colour kStripeMiddle = 0xdc9ea59b;
constexpr Colour kCurtainStripeLight = 0xdcb4b9af;
constexpr std::array kCurtainPosts = {
    rect(8, 5, 2, 53, 0xff555f64),
    rect(54, 5, 2, 53, 0xff555f64),
};

// A period is 3 dark, 6 middle and 3 light columns. x is the column in the cell, not in the panel,
// so the panel starts within a period: column 10 gives 10 and is light, and column 12 gives 0 and
// is dark.
Colour stripe_colour(std::uint32_t x) {
  const std::uint32_t m = x % kStripePeriod;
  if (m <= 2) return kCurtainStripeDark;
  if (m <= 8) return kStripeMiddle;
  return kCurtainStripeLight;
}

}  // namespace

void paint_tool_rack_variants23(SheetCanvas cell) {
  paint_shapes(cell, kUprightToolRack);
}

void paint_dresser(SheetCanvas cell) {
  paint_shapes(cell, kDresser);
}

void paint_curtain(SheetCanvas cell) {
  paint_shapes(cell, kCurtainBar);
  for (std::uint32_t x = kPanelFirstColumn; x <= kPanelLastColumn; ++x) {
    cell.fill_rect(x, kPanelTop, 1, kPanelHeight, stripe_colour(x));
  }
  paint_shapes(cell, kCurtainPosts);
}

}  // namespace ferrow::render::world_sheet
