#pragma once

#include <cstdint>
#include <span>

#include "ferrow/renderer/icons/painter.hpp"

// The weapon icons, one painter per base weapon kind (Mk2 kinds show their base kind's icon).
// Each paints into its kind's cell, whose size is given beside it: a side view of the weapon, muzzle
// to the left, drawn as one fixed list of rectangles that all lie inside the cell.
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

// The rectangle list each painter above paints, in painting order, relative to the cell origin.
std::span<const IconFill> weapon_viper_icon_drawing();
std::span<const IconFill> weapon_hornet_icon_drawing();
std::span<const IconFill> weapon_stinger_icon_drawing();
std::span<const IconFill> weapon_vector_icon_drawing();
std::span<const IconFill> weapon_nomad_icon_drawing();
std::span<const IconFill> weapon_thunderbolt_icon_drawing();
std::span<const IconFill> weapon_breaker_icon_drawing();
std::span<const IconFill> weapon_corvid_icon_drawing();
std::span<const IconFill> weapon_wasp_icon_drawing();
std::span<const IconFill> weapon_forge_pattern_icon_drawing();
std::span<const IconFill> weapon_marauder_icon_drawing();
std::span<const IconFill> weapon_sabre_icon_drawing();
std::span<const IconFill> weapon_twinfang_icon_drawing();

}  // namespace ferrow::render::icons
