// The street light and the signpost.

#include <array>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints the street light and the signpost, each from one constant table that starts with a dark
// pole and its lighter face, then lays the foot, the head or sign and small patches over them.
constexpr Colour kLightDark = 0xff413c3c;
constexpr Colour kLightFace = 0xff827878;
constexpr std::array kStreetLight = {
    rect(28, 16, 8, 108, kLightDark),
    rect(30, 18, 4, 104, kLightFace),
    rect(24, 118, 16, 6, kLightDark),
    rect(26, 120, 12, 4, kLightFace),
    box(14, 6, 36, 14, 3, 0xff3c3737, 0xffafc3c8),
    rect(20, 16, 24, 3, 0xff3c3737),
    rect(30, 60, 4, 12, 0xff325582),
    rect(29, 90, 3, 8, 0xff325582),
};

constexpr Colour kPostDark = 0xff464141;
constexpr Colour kPostFace = 0xff8c8282;
constexpr Colour kSignDark = 0xff323732;
// The sign box starts at row 20 like the pole and follows it in the table, so it hides the pole
// down to row 37.
constexpr std::array kSignPost = {
    rect(29, 20, 6, 100, kPostDark),
    rect(31, 22, 2, 95, kPostFace),
    rect(25, 116, 14, 6, kPostDark),
    rect(27, 118, 10, 4, kPostFace),
    box(10, 20, 36, 18, 3, kSignDark, 0xff5a8264),
    rect(40, 26, 6, 6, kSignDark),
    rect(14, 26, 20, 3, 0xff4b6e50),
    rect(30, 70, 3, 10, 0xff375a87),
};

}  // namespace

void paint_street_light(SheetCanvas cell) {
  paint_shapes(cell, kStreetLight);
}

void paint_sign_post(SheetCanvas cell) {
  paint_shapes(cell, kSignPost);
}

}  // namespace ferrow::render::world_sheet
