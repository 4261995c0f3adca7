#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The spent casings icon, 64x64: covers columns 8-53, rows 18-53.
// Four spent brass casings lie horizontally one below the other, staggered left and right; each is an
// outlined brass tube 8 pixels high with a light top strip and an outlined dark rim at one end. The rims
// alternate right, left, right, left, and the tubes shorten by 2 pixels from the top casing (30) to the
// bottom one (24).
namespace ferrow::render::icons {
namespace {

// Top strip of each tube.
constexpr Rgba kBrassLight = 0xff58bce4;
// Body of each tube.
constexpr Rgba kBrass = 0xff3c9cc4;
// Fill of each rim.
constexpr Rgba kBrassDark = 0xff1c6084;

constexpr std::uint16_t kTubeHeight = 8;

enum class Rim : std::uint8_t { Right, Left };

// One casing; (x, y) is the top-left pixel of the tube's outline, `length` the outline's length. A
// right rim overlaps the tube's last two outline columns and sticks out two beyond; a left rim lies
// wholly outside the tube, ending in the column before it.
constexpr std::array<IconFill, 5> casing(std::uint16_t x, std::uint16_t y, std::uint16_t length, Rim rim) {
  const auto rim_x = static_cast<std::uint16_t>(rim == Rim::Right ? x + length - 2 : x - 4);
  return {{
      {x, y, length, kTubeHeight, kSalvageOutline},  // tube
      {static_cast<std::uint16_t>(x + 2), static_cast<std::uint16_t>(y + 2),
       static_cast<std::uint16_t>(length - 4), 4, kBrass},
      {static_cast<std::uint16_t>(x + 2), static_cast<std::uint16_t>(y + 2),
       static_cast<std::uint16_t>(length - 4), 2, kBrassLight},
      {rim_x, y, 4, kTubeHeight, kSalvageOutline},  // rim
      {static_cast<std::uint16_t>(rim_x + 1), static_cast<std::uint16_t>(y + 2), 2, 4, kBrassDark},
  }};
}

constexpr auto kSpentCasingsDrawing =
    join_fills(casing(10, 18, 30, Rim::Right), casing(24, 28, 28, Rim::Left), casing(8, 38, 26, Rim::Right),
               casing(30, 46, 24, Rim::Left));

}  // namespace

std::span<const IconFill> salvage_spent_casings_icon_drawing() {
  return kSpentCasingsDrawing;
}

void paint_salvage_spent_casings_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                      std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kSpentCasingsDrawing);
}

}  // namespace ferrow::render::icons
