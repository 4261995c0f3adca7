#pragma once

#include "ferrow/renderer/icons/painter.hpp"

// Weapon and armour frames: a plate with a dark-rimmed window and a bolt in each corner (the tall
// frame adds a crossbar, the large frame a crossbar and an upright), grey for weapons and steel
// blue for armour; and the broken frame, a reddish-brown plate with two holes.
namespace ferrow::render::icons {

void paint_frame_weapon_light_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                   std::uint64_t cell_y);  // 64x64
void paint_frame_weapon_med_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                 std::uint64_t cell_y);  // 64x128
void paint_frame_weapon_heavy_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                   std::uint64_t cell_y);  // 128x128
void paint_frame_armor_light_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                  std::uint64_t cell_y);  // 64x128
// Both the medium and the heavy armour frame.
void paint_frame_armor_med_heavy_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                      std::uint64_t cell_y);  // 128x128
void paint_broken_frame_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y);  // 64x64

}  // namespace ferrow::render::icons
