/*
 * Declares a painter and a matching drawing list for each armour, medical and throwable picture. A
 * painter writes its list into the shared sheet at the given cell corner, while the list accessor
 * exposes the same rectangles without needing any pixels. A new picture therefore needs both
 * declarations, and its list has to keep to the cell size of its group.
 */
#pragma once

#include <cstdint>
#include <span>

#include "ferrow/renderer/icons/painter.hpp"

// The armour, medical and throwable icons, one painter per kind (Mk2 armour shows its base
// kind's icon). The armour cells are 128x192, all others 64x64. Each picture is one fixed list of
// rectangles that all lie inside the cell, at least 2 pixels from its edges.
namespace ferrow::render::icons {

// Armour cells span two by three grid cells of 64 pixels. With the 2-pixel margin, the rectangles
// stay within x 2 to 126 and y 2 to 190 from the cell corner, so a painter leaves the outer border
// as it found it.
void paint_armor_vapor_vest_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                 std::uint64_t cell_y);
void paint_armor_vanguard_rig_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                   std::uint64_t cell_y);
void paint_armor_bulwark_plate_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                    std::uint64_t cell_y);
void paint_armor_wraith_shroud_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                    std::uint64_t cell_y);
void paint_armor_drover_rig_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                 std::uint64_t cell_y);
void paint_armor_citadel_exo_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                  std::uint64_t cell_y);

// The medical pictures fill a single grid cell, so their rectangles stay within 2 to 62 on both
// axes. A rectangle starting at (2, 2) in a cell at (128, 64) lands at (130, 66) on the sheet.
void paint_bandage_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y);
void paint_stim_pack_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y);
void paint_medi_kit_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y);
void paint_trauma_pack_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                            std::uint64_t cell_y);

// The throwables, the mine included, use the same single-cell bounds as the medical pictures.
void paint_grenade_frag_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y);
void paint_grenade_smoke_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y);
void paint_proxy_mine_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                           std::uint64_t cell_y);
void paint_grenade_flare_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y);
void paint_grenade_hunter_seeker_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                      std::uint64_t cell_y);
void paint_grenade_incendiary_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                   std::uint64_t cell_y);

// The rectangle list each painter above paints, in painting order, relative to the cell origin.
std::span<const IconFill> armor_vapor_vest_icon_drawing();
// The order within a list matters: where rectangles overlap, the later one is painted over the
// earlier, so reordering entries can hide details.
std::span<const IconFill> armor_vanguard_rig_icon_drawing();
std::span<const IconFill> armor_bulwark_plate_icon_drawing();
std::span<const IconFill> armor_wraith_shroud_icon_drawing();
std::span<const IconFill> armor_drover_rig_icon_drawing();
std::span<const IconFill> armor_citadel_exo_icon_drawing();
// The spans don't own their rectangles; they only view the fixed list of the picture.
std::span<const IconFill> bandage_icon_drawing();
std::span<const IconFill> stim_pack_icon_drawing();
std::span<const IconFill> medi_kit_icon_drawing();
std::span<const IconFill> trauma_pack_icon_drawing();
// Coordinates don't include the cell position, so one list serves wherever the sheet places the
// picture.
std::span<const IconFill> grenade_frag_icon_drawing();
std::span<const IconFill> grenade_smoke_icon_drawing();
std::span<const IconFill> proxy_mine_icon_drawing();
std::span<const IconFill> grenade_flare_icon_drawing();
std::span<const IconFill> grenade_hunter_seeker_icon_drawing();
std::span<const IconFill> grenade_incendiary_icon_drawing();

}  // namespace ferrow::render::icons
