/*
 * Paints the generic pictures shared by whole groups of items: four blueprint cards, a data chip
 * and a keycard. A blueprint is built in layers, first the card's base, then a panel in the colour
 * of its class, then text lines and dots, and last a symbol on the panel. Some symbols contain
 * rectangles in the panel colour that look like holes, which ties each of those symbols to one
 * class. The chip and the keycard are single tables painted in one call.
 */
#include "ferrow/renderer/icons/generic_icons.hpp"

#include <array>

namespace ferrow::render::icons {
namespace {

// The dark navy card.
constexpr Rgba kCardOutline = 0xff3a2a1a;
constexpr Rgba kCardBody = 0xff503c28;
constexpr Rgba kCardHighlight = 0xff685038;
constexpr Rgba kCardShadow = 0xff382818;

// Panel colours of the four blueprint classes.
constexpr PackedRgb kWeaponPanel = 0xe0c040;
// Panel colours are PackedRgb rather than Rgba, so they go through opaque() before a fill can use
// them.
constexpr PackedRgb kArmorPanel = 0xa0b040;
constexpr PackedRgb kSupplyPanel = 0x30a0d0;
constexpr PackedRgb kSpecialPanel = 0x60c050;

// Order settles the corners of the bevel: the left highlight comes after the bottom shadow and
// owns the bottom-left corner, and the right shadow comes after the top highlight and owns the
// top-right one. The last rectangle is the panel's rim, 2 pixels larger than kCardPanel on all
// sides.
constexpr auto kCardBeforePanel = std::to_array<IconFill>({
    {6, 8, 52, 112, kCardOutline},
    {8, 10, 48, 108, kCardBody},
    {8, 10, 48, 2, kCardHighlight},
    {8, 116, 48, 2, kCardShadow},
    {8, 10, 2, 108, kCardHighlight},
    {54, 10, 2, 108, kCardShadow},
    {12, 16, 40, 52, kCardOutline},
});
// The colour 0 is only a placeholder; paint_blueprint_card fills it in on a copy.
constexpr IconFill kCardPanel = {14, 18, 36, 48, 0};
// Starts at row 76, below the panel rim, which ends at row 67, so these details never touch the
// panel.
constexpr auto kCardAfterPanel = std::to_array<IconFill>({
    // six text lines
    {14, 76, 36, 2, kCardShadow},
    {16, 82, 12, 2, kCardShadow},
    {36, 82, 12, 2, kCardShadow},
    {14, 88, 36, 2, kCardShadow},
    {20, 94, 24, 2, kCardShadow},
    {14, 100, 36, 2, kCardShadow},
    // three dots
    {16, 108, 4, 4, kCardHighlight},
    {30, 108, 4, 4, kCardHighlight},
    {44, 108, 4, 4, kCardHighlight},
});

// Symbol coordinates count from the cell's corner, not the panel's. The panel covers columns 14 to
// 49 and rows 18 to 65, and a symbol has to stay within that to keep off the rim.
constexpr auto kPistol = std::to_array<IconFill>({
    {34, 30, 8, 2, kCardOutline},    // sight
    {14, 32, 28, 10, kCardOutline},  // slide
    {20, 42, 8, 12, kCardOutline},   // grip
});

// The neck opening is painted after the torso and in the panel colour, so rows 28 to 31 of the
// torso seem cut away. On a panel of another colour it would show as a patch.
constexpr auto kVest = std::to_array<IconFill>({
    {18, 22, 6, 6, kCardOutline},  // shoulders
    {36, 22, 6, 6, kCardOutline},
    {16, 28, 28, 24, kCardOutline},       // torso
    {26, 26, 8, 6, opaque(kArmorPanel)},  // neck opening
    {18, 50, 24, 4, kCardOutline},        // hem
});

// The three cartridges differ in height but share a bottom edge: 26 + 22, 28 + 20 and 30 + 18 all
// give 48. The tips use the supply panel's colour and leave one dark column on either side.
constexpr auto kCartridges = std::to_array<IconFill>({
    {28, 26, 6, 22, kCardOutline},
    {18, 28, 6, 20, kCardOutline},
    {38, 30, 6, 18, kCardOutline},
    {29, 26, 4, 4, opaque(kSupplyPanel)},  // tips
    {19, 28, 4, 4, opaque(kSupplyPanel)},
    {39, 30, 4, 4, opaque(kSupplyPanel)},
});

// Three stacked slabs, the middle one wider, meet without gaps at rows 28 and 48. The window
// relies on the special panel's colour to look like a hole.
constexpr auto kBlock = std::to_array<IconFill>({
    {22, 24, 20, 4, kCardOutline},
    {18, 28, 28, 20, kCardOutline},
    {22, 48, 20, 4, kCardOutline},
    {28, 34, 8, 8, opaque(kSpecialPanel)},  // window
});

// The orange data chip with a padlock.
constexpr Rgba kChipOutline = 0xff2a2a2a;
constexpr Rgba kChipBody = 0xff2080c0;
constexpr Rgba kChipHighlight = 0xff38a0e0;
constexpr Rgba kChipShadow = 0xff186090;
constexpr Rgba kChipLines = 0xff1870a0;
constexpr Rgba kChipLock = 0xff104060;

// The padlock comes after the data lines because its shackle crosses the one at row 30. The
// contact dots share the colour of the bottom shadow, so on rows 52 and 53 they blend into it and
// stand out only on the outline's rows 54 and 55.
constexpr auto kEncryptedLocationData = std::to_array<IconFill>({
    {8, 8, 48, 48, kChipOutline},
    {10, 10, 44, 44, kChipBody},
    {10, 10, 44, 2, kChipHighlight},
    {10, 52, 44, 2, kChipShadow},
    {10, 10, 2, 44, kChipHighlight},
    {52, 10, 2, 44, kChipShadow},
    // data lines
    {14, 18, 36, 2, kChipLines},
    {14, 24, 20, 2, kChipLines},
    {38, 24, 12, 2, kChipLines},
    {14, 30, 36, 2, kChipLines},
    // padlock
    {24, 34, 16, 14, kChipOutline},
    {26, 36, 12, 10, kChipLock},
    {28, 30, 8, 6, kChipOutline},    // shackle
    {30, 30, 4, 4, kChipBody},       // shackle opening
    {31, 40, 2, 4, kChipHighlight},  // keyhole
    // contact dots on the lower edge
    {16, 52, 4, 4, kChipShadow},
    {24, 52, 4, 4, kChipShadow},
    {32, 52, 4, 4, kChipShadow},
    {40, 52, 4, 4, kChipShadow},
});

// The magenta keycard.
constexpr Rgba kKeyOutline = 0xff2a1a2a;
constexpr Rgba kKeyBody = 0xff6030b0;
constexpr Rgba kKeyHighlight = 0xff8050d0;
constexpr Rgba kKeyShadow = 0xff482080;
constexpr Rgba kKeyChip = 0xff50d0e0;
constexpr Rgba kKeyChipCentre = 0xff70e8f0;

// The chip is three nested squares of 12, 8 and 4 pixels, each inset by 2. The corner tab comes
// after the strip and the right shadow, and covers the part of both that lies beneath it.
constexpr auto kMapKey = std::to_array<IconFill>({
    {6, 8, 52, 48, kKeyOutline},
    {8, 10, 48, 44, kKeyBody},
    {8, 10, 48, 2, kKeyHighlight},
    {8, 52, 48, 2, kKeyShadow},
    {8, 10, 2, 44, kKeyHighlight},
    {54, 10, 2, 44, kKeyShadow},
    {10, 16, 44, 6, kKeyOutline},  // magnetic strip
    {12, 18, 40, 4, kKeyShadow},
    {26, 26, 12, 12, kKeyOutline},  // chip
    {28, 28, 8, 8, kKeyChip},
    {30, 30, 4, 4, kKeyChipCentre},
    {46, 10, 10, 8, kKeyOutline},  // corner tab
    {48, 12, 6, 4, kKeyShadow},
    {14, 44, 36, 3, kKeyShadow},  // two text lines
    {14, 50, 28, 3, kKeyShadow},
});

}  // namespace

// Leaves the panel empty; the caller adds a symbol afterwards, since painting the card second
// would wipe it out.
void paint_blueprint_card(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                          PackedRgb panel) {
  paint_fills(pixels, stride, cell_x, cell_y, kCardBeforePanel);
  // Works on a copy because the shared rectangle is constexpr and each class needs its own colour.
  IconFill panel_fill = kCardPanel;
  panel_fill.colour = opaque(panel);
  paint_fills(pixels, stride, cell_x, cell_y, std::span(&panel_fill, 1));
  paint_fills(pixels, stride, cell_x, cell_y, kCardAfterPanel);
}

void paint_generic_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                        GenericIcon type) {
  // There is no default branch, so a value outside the enum paints nothing. Blueprint cards reach
  // down to row 119, while the chip and the keycard fit in 64x64, so the cell size depends on the
  // type.
  switch (type) {
    case GenericIcon::WeaponBlueprint:
      paint_blueprint_card(pixels, stride, cell_x, cell_y, kWeaponPanel);
      paint_fills(pixels, stride, cell_x, cell_y, kPistol);
      return;
    case GenericIcon::ArmorBlueprint:
      paint_blueprint_card(pixels, stride, cell_x, cell_y, kArmorPanel);
      paint_fills(pixels, stride, cell_x, cell_y, kVest);
      return;
    case GenericIcon::SupplyBlueprint:
      paint_blueprint_card(pixels, stride, cell_x, cell_y, kSupplyPanel);
      paint_fills(pixels, stride, cell_x, cell_y, kCartridges);
      return;
    case GenericIcon::SpecialBlueprint:
      paint_blueprint_card(pixels, stride, cell_x, cell_y, kSpecialPanel);
      paint_fills(pixels, stride, cell_x, cell_y, kBlock);
      return;
    case GenericIcon::EncryptedLocationData:
      paint_fills(pixels, stride, cell_x, cell_y, kEncryptedLocationData);
      return;
    case GenericIcon::MapKey: paint_fills(pixels, stride, cell_x, cell_y, kMapKey); return;
  }
}

}  // namespace ferrow::render::icons
