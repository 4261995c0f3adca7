#pragma once

#include <cstdint>
#include <optional>

#include "ferrow/renderer/icons/painter.hpp"

// Ammunition boxes and the weapon and armour spare parts: one shape per family, coloured by a
// tier's ramp so that one shape serves the light, medium and heavy kinds.
namespace ferrow::render::icons {

// A tier's colours, packed 0x00BBGGRR: base fills bodies, light paints highlight strips, dark
// paints shadow strips and dark details.
struct IconTierColors {
  PackedRgb base = 0;
  PackedRgb light = 0;
  PackedRgb dark = 0;
};

inline constexpr IconTierColors kLightTierColors = {0x40a0c8, 0x58b8e0, 0x307898};   // brass yellow
inline constexpr IconTierColors kMediumTierColors = {0x2880d0, 0x4098e8, 0x1860a0};  // orange
inline constexpr IconTierColors kHeavyTierColors = {0x2850c0, 0x3868d8, 0x183890};   // red-orange

// The pale grey band that marks the sabot kinds.
inline constexpr PackedRgb kSabotTipColor = 0xd0d0d0;

// The widest ammunition box: the cell width.
inline constexpr std::uint32_t kMaxAmmoBoxWidth = 64;

// Paints an upright ammunition box `box_width` pixels wide, centred in its 64x64 cell, with a
// band of `tip` across its top when given. Widths past the cell are painted as the cell width.
void paint_ammo_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                     std::uint32_t box_width, std::optional<PackedRgb> tip, PackedRgb base, PackedRgb light,
                     PackedRgb dark);

// A plate with a horizontal seam and a strap bar below it (64x64 cell).
void paint_armor_parts_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                            std::uint64_t cell_y, PackedRgb base, PackedRgb light, PackedRgb dark);

// A horizontal receiver with a block at its left end and a grip below (64x64 cell).
void paint_weapon_parts_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y, PackedRgb base, PackedRgb light, PackedRgb dark);

}  // namespace ferrow::render::icons
