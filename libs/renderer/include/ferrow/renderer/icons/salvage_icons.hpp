#pragma once

#include <cstdint>
#include <span>

#include "ferrow/renderer/icons/painter.hpp"

// The salvage and scrap icons. Each paints into its kind's cell, whose size is given beside it, a fixed
// list of rectangles that all lie inside the cell; the gears and the fasteners draw their gears and bolt
// heads through the shape routines below.
namespace ferrow::render::icons {

void paint_salvage_fried_comm_link_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                        std::uint64_t cell_y);  // 64x64
void paint_salvage_cracked_heat_lamp_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                          std::uint64_t cell_y);  // 64x128
void paint_salvage_rusted_fasteners_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                         std::uint64_t cell_y);  // 64x64
void paint_salvage_scrap_metal_bits_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                         std::uint64_t cell_y);  // 64x64
void paint_salvage_broken_gears_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                     std::uint64_t cell_y);  // 64x128
void paint_salvage_twisted_rebar_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                      std::uint64_t cell_y);  // 64x128
void paint_salvage_wire_bundle_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                    std::uint64_t cell_y);  // 64x64
void paint_salvage_polymer_shreds_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                       std::uint64_t cell_y);  // 64x64
void paint_salvage_fuel_sludge_canister_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                             std::uint64_t cell_y);  // 64x64
void paint_salvage_cracked_pipe_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                     std::uint64_t cell_y);  // 64x128
void paint_salvage_cracked_solar_cell_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                           std::uint64_t cell_y);  // 64x64
void paint_salvage_damaged_data_slate_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                           std::uint64_t cell_y);  // 64x64
void paint_salvage_broken_circuit_board_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                             std::uint64_t cell_y);  // 64x128
void paint_salvage_spent_casings_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                      std::uint64_t cell_y);  // 64x64
void paint_salvage_cracked_plate_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                      std::uint64_t cell_y);  // 64x64
void paint_salvage_bent_barrel_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                    std::uint64_t cell_y);  // 64x128
void paint_weapon_scrap_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y);  // 128x64
void paint_armor_scrap_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                            std::uint64_t cell_y);  // 128x64

// The picture of a two-by-two salvage machine: Motor (a housing on two feet with a side box), Circuit (a
// board with a trace grid and chips), Panel (a plate with a barred window and corner bolts) or Tank (a
// tank with bands, a cap and a window).
enum class SalvageMachineStyle : std::uint8_t { Motor = 0, Circuit = 1, Panel = 2, Tank = 3 };

void paint_salvage_machine_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                std::uint64_t cell_y, SalvageMachineStyle style);  // 128x128

// A gear with its body over columns cx - r .. cx + r - 1 and rows cy - r .. cy + r - 1 (absolute
// pixels): notched corners, a lit top and shaded bottom strip, a tooth straddling each side and a hub.
// With r of 2 or less only the teeth and the hub show. Pixels that would lie left of column 0 or above
// row 0 are skipped.
void paint_gear(PixelSpan pixels, std::uint64_t stride, std::uint64_t cx, std::uint64_t cy, std::uint64_t r);

// A square bolt head of side `size` with its top-left pixel at (left, top), absolute: an outline
// square, the fill inset by 2 and a 2-row light strip on the fill. Size 4 is a plain outline square.
void paint_bolt(PixelSpan pixels, std::uint64_t stride, std::uint64_t left, std::uint64_t top,
                std::uint64_t size);

// The rectangle list each plain painter above paints, in painting order, relative to the cell origin.
std::span<const IconFill> salvage_machine_icon_drawing(SalvageMachineStyle style);
std::span<const IconFill> salvage_fried_comm_link_icon_drawing();
std::span<const IconFill> salvage_cracked_heat_lamp_icon_drawing();
std::span<const IconFill> weapon_scrap_icon_drawing();
std::span<const IconFill> armor_scrap_icon_drawing();
std::span<const IconFill> salvage_bent_barrel_icon_drawing();
std::span<const IconFill> salvage_wire_bundle_icon_drawing();
std::span<const IconFill> salvage_cracked_pipe_icon_drawing();
std::span<const IconFill> salvage_cracked_plate_icon_drawing();
std::span<const IconFill> salvage_spent_casings_icon_drawing();
std::span<const IconFill> salvage_twisted_rebar_icon_drawing();
std::span<const IconFill> salvage_polymer_shreds_icon_drawing();
std::span<const IconFill> salvage_scrap_metal_bits_icon_drawing();
std::span<const IconFill> salvage_cracked_solar_cell_icon_drawing();
std::span<const IconFill> salvage_damaged_data_slate_icon_drawing();
std::span<const IconFill> salvage_broken_circuit_board_icon_drawing();
std::span<const IconFill> salvage_fuel_sludge_canister_icon_drawing();

}  // namespace ferrow::render::icons
