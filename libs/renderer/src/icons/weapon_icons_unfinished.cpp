/*
 * Draws weapon icons that share one look: each painter forwards its pixel span, stride and cell
 * position unchanged to paint_unfinished_icon and adds a fixed width and height and the Weapon
 * category. That call paints the category's fallback picture first and the cross second, so the
 * cross stays on top. The painters' signatures carry no size, so the size written in each body
 * must agree with the cell the caller set aside.
 */
#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/unfinished_icon.hpp"

// Stand-ins until these pictures are painted: each marks its cell as unfinished.
namespace ferrow::render::icons {

void paint_weapon_viper_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y) {
  // A square cell needs no centring: side is 128, span is 128 - 16 - 4 = 108, and the cross runs
  // from 8 to 120 on both axes in 28 steps of 4.
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 128, 128, IconCategory::Weapon);
}

void paint_weapon_hornet_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 128, 128, IconCategory::Weapon);
}

void paint_weapon_stinger_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                               std::uint64_t cell_y) {
  // The cross stays square in a wide cell: the spare 64 columns are halved, so it starts at column
  // 32 + 8 = 40 and ends at 152.
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 192, 128, IconCategory::Weapon);
}

void paint_weapon_vector_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 192, 128, IconCategory::Weapon);
}

void paint_weapon_nomad_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 256, 128, IconCategory::Weapon);
}

void paint_weapon_thunderbolt_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                   std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 256, 128, IconCategory::Weapon);
}

void paint_weapon_breaker_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                               std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 192, 128, IconCategory::Weapon);
}

void paint_weapon_corvid_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y) {
  // The height sets the cross here: side is 64, span 44, so it covers columns 40 to 88 and rows 8
  // to 56.
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 128, 64, IconCategory::Weapon);
}

void paint_weapon_wasp_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                            std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 128, 64, IconCategory::Weapon);
}

void paint_weapon_forge_pattern_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                     std::uint64_t cell_y) {
  // The largest cross here: side 192 gives span 172, a multiple of the 4-pixel block, so the last
  // step lands exactly on the far corners.
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 256, 192, IconCategory::Weapon);
}

void paint_weapon_marauder_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 192, 128, IconCategory::Weapon);
}

void paint_weapon_sabre_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 256, 128, IconCategory::Weapon);
}

void paint_weapon_twinfang_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                std::uint64_t cell_y) {
  paint_unfinished_icon(pixels, stride, cell_x, cell_y, 128, 64, IconCategory::Weapon);
}

}  // namespace ferrow::render::icons
