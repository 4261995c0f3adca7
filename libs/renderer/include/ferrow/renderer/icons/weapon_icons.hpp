#pragma once

#include "ferrow/renderer/icons/painter.hpp"

// The weapon icons, one painter per base weapon kind (Mk2 kinds show their base kind's icon).
// Each paints into its kind's cell, whose size is given beside it.
namespace ferrow::render::icons {

void paint_weapon_viper_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y);  // 128x128
void paint_weapon_hornet_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y);  // 128x128
void paint_weapon_stinger_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                               std::uint64_t cell_y);  // 192x128
void paint_weapon_vector_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y);  // 192x128
void paint_weapon_nomad_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y);  // 256x128
void paint_weapon_thunderbolt_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                   std::uint64_t cell_y);  // 256x128
void paint_weapon_breaker_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                               std::uint64_t cell_y);  // 192x128
void paint_weapon_corvid_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y);  // 128x64
void paint_weapon_wasp_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                            std::uint64_t cell_y);  // 128x64
void paint_weapon_forge_pattern_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                     std::uint64_t cell_y);  // 256x192
void paint_weapon_marauder_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                std::uint64_t cell_y);  // 192x128
void paint_weapon_sabre_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y);  // 256x128
void paint_weapon_twinfang_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                std::uint64_t cell_y);  // 128x64

}  // namespace ferrow::render::icons
