/*
 * Paints frame pictures from tables of rectangles. Most pictures pair a layout, which names a role
 * for each rectangle, with a palette, which turns that role into a colour; paint_frame joins the
 * two and passes the result on to paint_fills. Because layouts hold no colours, the tall and large
 * ones serve both weapons and armour, and an edit to either changes two icons. The broken frame
 * stands apart, with colours written into its own table.
 */
#include "ferrow/renderer/icons/frame_icons.hpp"

#include <array>
#include <cstddef>

namespace ferrow::render::icons {
namespace {

// The colour roles of a frame picture; a palette gives each its colour.
enum class FrameRole : std::uint8_t { Outline, Body, Window, Bolt };

using FramePalette = std::array<Rgba, 4>;  // indexed by FrameRole

// Entries follow the order of FrameRole: outline, body, window, bolt. Reordering the enum without
// reordering both palettes would silently swap colours.
constexpr FramePalette kWeaponPalette = {0xff2a2a2a, 0xff888078, 0xff686058, 0xff585048};
constexpr FramePalette kArmorPalette = {0xff2a2a2a, 0xff988060, 0xff786040, 0xff685030};

// Position and size in pixels, counted from the top-left corner of the cell.
struct FrameFill {
  std::uint16_t x, y, w, h;
  FrameRole role;
};

// Rectangles are listed from back to front, since later ones cover earlier ones. The body sits 2
// pixels inside the outline: 8 + 2 = 10 across, and 48 - 4 = 44 wide. The window repeats that step
// inside its rim, so moving a rim means moving its window too.
constexpr auto kSmallFrame = std::to_array<FrameFill>({
    {8, 10, 48, 36, FrameRole::Outline},
    {10, 12, 44, 32, FrameRole::Body},
    {16, 18, 32, 20, FrameRole::Outline},  // window rim
    {18, 20, 28, 16, FrameRole::Window},
    {11, 13, 4, 4, FrameRole::Bolt},
    {49, 13, 4, 4, FrameRole::Bolt},
    {11, 39, 4, 4, FrameRole::Bolt},
    {49, 39, 4, 4, FrameRole::Bolt},
});

// Reaches down to row 107 (8 + 100 - 1), so it needs a cell taller than 64 pixels. The crossbar
// comes after the window it divides, and its strip comes after the crossbar.
constexpr auto kTallFrame = std::to_array<FrameFill>({
    {8, 8, 48, 100, FrameRole::Outline},
    {10, 10, 44, 96, FrameRole::Body},
    {16, 16, 32, 84, FrameRole::Outline},  // window rim
    {18, 18, 28, 80, FrameRole::Window},
    {16, 52, 32, 4, FrameRole::Outline},  // crossbar
    {18, 54, 28, 2, FrameRole::Body},     // its light strip
    {11, 11, 4, 4, FrameRole::Bolt},
    {49, 11, 4, 4, FrameRole::Bolt},
    {11, 101, 4, 4, FrameRole::Bolt},
    {49, 101, 4, 4, FrameRole::Bolt},
});

// Spans columns 8 to 119 and rows 8 to 107. The upright is painted after the crossbar, so it cuts
// the crossbar's light strip at columns 60 to 65, while its own strip at columns 62 and 63 runs
// unbroken from row 22 to row 93.
constexpr auto kLargeFrame = std::to_array<FrameFill>({
    {8, 8, 112, 100, FrameRole::Outline},
    {10, 10, 108, 96, FrameRole::Body},
    {20, 20, 88, 76, FrameRole::Outline},  // window rim
    {22, 22, 84, 72, FrameRole::Window},
    {20, 52, 88, 6, FrameRole::Outline},  // crossbar
    {22, 54, 84, 2, FrameRole::Body},     // its light strip
    {60, 20, 6, 76, FrameRole::Outline},  // upright
    {62, 22, 2, 72, FrameRole::Body},     // its light strip
    {11, 11, 6, 6, FrameRole::Bolt},
    {111, 11, 6, 6, FrameRole::Bolt},
    {11, 101, 6, 6, FrameRole::Bolt},
    {111, 101, 6, 6, FrameRole::Bolt},
});

constexpr Rgba kBrokenOutline = 0xff2a2a2a;
constexpr Rgba kBrokenBody = 0xff3058a0;
constexpr Rgba kBrokenHighlight = 0xff4878c0;
constexpr Rgba kBrokenShadow = 0xff204078;
constexpr Rgba kBrokenHole = 0xff183060;

// Has the same outer rectangle as the small frame, but bevel strips and two holes instead of a
// window and bolts. The strips and holes must follow the body, or it would cover them.
constexpr auto kBrokenFrame = std::to_array<IconFill>({
    {8, 10, 48, 36, kBrokenOutline},
    {10, 12, 44, 32, kBrokenBody},
    {10, 12, 44, 2, kBrokenHighlight},
    {10, 42, 44, 2, kBrokenShadow},
    {38, 14, 14, 10, kBrokenHole},
    {12, 32, 12, 10, kBrokenHole},
});

void paint_frame(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                 std::span<const FrameFill> layout, const FramePalette& palette) {
  for (const FrameFill& fill : layout) {
    // The role's numeric value is the palette index: Window is 2 and picks the third colour.
    const IconFill coloured = {fill.x, fill.y, fill.w, fill.h, palette[static_cast<std::size_t>(fill.role)]};
    // Sent one rectangle at a time, which keeps the table's back-to-front order. The span covers a
    // local that ends with this iteration, so it is good only for the length of the call.
    paint_fills(pixels, stride, cell_x, cell_y, std::span(&coloured, 1));
  }
}

}  // namespace

void paint_frame_weapon_light_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                   std::uint64_t cell_y) {
  paint_frame(pixels, stride, cell_x, cell_y, kSmallFrame, kWeaponPalette);
}

void paint_frame_weapon_med_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                 std::uint64_t cell_y) {
  paint_frame(pixels, stride, cell_x, cell_y, kTallFrame, kWeaponPalette);
}

void paint_frame_weapon_heavy_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                   std::uint64_t cell_y) {
  paint_frame(pixels, stride, cell_x, cell_y, kLargeFrame, kWeaponPalette);
}

void paint_frame_armor_light_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                  std::uint64_t cell_y) {
  paint_frame(pixels, stride, cell_x, cell_y, kTallFrame, kArmorPalette);
}

void paint_frame_armor_med_heavy_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                      std::uint64_t cell_y) {
  paint_frame(pixels, stride, cell_x, cell_y, kLargeFrame, kArmorPalette);
}

void paint_broken_frame_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kBrokenFrame);
}

}  // namespace ferrow::render::icons
