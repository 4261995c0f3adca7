/*
 * Paints a mod icon as flat rectangles: a bevelled tile shared by every style, then the one
 * constant list that the style selects. Coordinates are relative to the cell's top-left pixel.
 * Later rectangles overwrite earlier ones, so the order within a list is the drawing order, with
 * outlines before their fills.
 */
#include "ferrow/renderer/icons/mod_icons.hpp"

#include <array>

#include "icons/icon_ramps.hpp"

namespace ferrow::render::icons {
namespace {

// The lowest byte is red, since the painter writes the low byte first: 0xffd090b0 is stored as b0,
// 90, d0, ff.
constexpr Rgba kLight = 0xffd090b0;
constexpr Rgba kBase = 0xffb07090;
constexpr Rgba kModDark = 0xff905070;
constexpr Rgba kDeep = 0xff784058;

// The side strips come last and so own the corners: the right shadow covers the last two columns
// of the top highlight.
constexpr auto kTile = std::to_array<IconFill>({
    {6, 6, 52, 52, kIconOutline},
    {8, 8, 48, 48, kBase},
    {8, 8, 48, 2, kLight},     // top highlight
    {8, 54, 48, 2, kModDark},  // bottom shadow
    {8, 8, 2, 48, kLight},     // left highlight
    {54, 8, 2, 48, kModDark},  // right shadow
});

constexpr auto kArmorPlate = std::to_array<IconFill>({
    {12, 12, 6, 6, kDeep},  // rivets
    {46, 12, 6, 6, kDeep},
    {12, 46, 6, 6, kDeep},
    {46, 46, 6, 6, kDeep},
    {20, 20, 24, 24, kIconOutline},  // inset panel
    {22, 22, 20, 20, kModDark},
    {22, 22, 20, 2, kBase},
});

constexpr auto kCargoFrame = std::to_array<IconFill>({
    {14, 14, 36, 36, kIconOutline},  // frame
    {16, 16, 32, 32, kModDark},
    {14, 30, 36, 4, kIconOutline},  // dividing bar
    {16, 31, 32, 2, kBase},
    {10, 10, 6, 6, kDeep},  // corner blocks
    {48, 10, 6, 6, kDeep},
    {10, 48, 6, 6, kDeep},
    {48, 48, 6, 6, kDeep},
});

constexpr auto kNoiseDampener = std::to_array<IconFill>({
    {14, 16, 36, 4, kDeep},  // slats
    {14, 26, 36, 4, kDeep},
    {14, 36, 36, 4, kDeep},
    {14, 46, 36, 4, kDeep},
});

// The lip covers columns 24-39 of the light strip in rows 14-15, so two pixels of it stay visible
// at each end.
constexpr auto kExtendedMag = std::to_array<IconFill>({
    {20, 12, 24, 40, kIconOutline},  // magazine
    {22, 14, 20, 36, kModDark},
    {22, 14, 20, 2, kBase},
    {24, 10, 16, 6, kIconOutline},  // lip
    {26, 11, 12, 4, kDeep},
});

constexpr auto kReflexSight = std::to_array<IconFill>({
    {12, 16, 24, 20, kIconOutline},  // window
    {14, 18, 20, 16, kModDark},
    {18, 22, 12, 8, kLight},         // lens
    {32, 14, 22, 24, kIconOutline},  // housing
    {34, 16, 18, 20, kBase},
    {34, 16, 18, 2, kLight},
    {16, 40, 36, 6, kIconOutline},  // rail
    {18, 42, 32, 2, kDeep},
});

constexpr auto kStabilizer = std::to_array<IconFill>({
    {12, 16, 18, 18, kIconOutline},  // left weight
    {14, 18, 14, 14, kDeep},
    {14, 18, 14, 2, kBase},
    {34, 16, 18, 18, kIconOutline},  // right weight
    {36, 18, 14, 14, kDeep},
    {36, 18, 14, 2, kBase},
    {30, 22, 4, 6, kIconOutline},    // bridge
    {20, 38, 24, 12, kIconOutline},  // block
    {22, 40, 20, 8, kBase},
    {22, 40, 20, 2, kLight},
});

// The spans view constants with static storage, so they stay valid after the return. A value
// outside the listed cases yields an empty span, which leaves the bare tile.
std::span<const IconFill> mod_picture(ModIconStyle style) {
  switch (style) {
    case ModIconStyle::ArmorPlate: return kArmorPlate;
    case ModIconStyle::CargoFrame: return kCargoFrame;
    case ModIconStyle::NoiseDampener: return kNoiseDampener;
    case ModIconStyle::ExtendedMag: return kExtendedMag;
    case ModIconStyle::ReflexSight: return kReflexSight;
    case ModIconStyle::Stabilizer: return kStabilizer;
  }
  return {};
}

}  // namespace

void paint_mod_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                    ModIconStyle style) {
  // The tile must go first: fills overwrite without blending, so painting it second would erase
  // the picture.
  paint_fills(pixels, stride, cell_x, cell_y, kTile);
  paint_fills(pixels, stride, cell_x, cell_y, mod_picture(style));
}

}  // namespace ferrow::render::icons
