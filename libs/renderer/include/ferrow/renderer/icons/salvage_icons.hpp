#pragma once

#include <cstdint>

#include "ferrow/renderer/icons/painter.hpp"

// The salvage and scrap icons. Each paints into its kind's cell, whose size is given beside it.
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

// The picture of a two-by-two salvage machine.
enum class SalvageMachineStyle : std::uint8_t { Motor = 0, Circuit = 1, Panel = 2, Tank = 3 };

void paint_salvage_machine_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                std::uint64_t cell_y, SalvageMachineStyle style);  // 128x128

}  // namespace ferrow::render::icons
