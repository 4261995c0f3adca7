#pragma once

#include "ferrow/renderer/icons/painter.hpp"

// The colour ramps and accents of the armour, medical and throwable icons. Each ramp lights its
// pictures from the top left: highlight strips along top and left edges, shadow strips along bottom
// and right edges, dark for openings, recesses, pockets and small fittings. All colours are
// 0xAABBGGRR; every one is opaque but the clearing value.
namespace ferrow::render::icons {

// The outline of every part in both ramps, of the stim pack and the medi-kit, and of the ammo, part,
// inline, material, mod and repair-kit icons.
inline constexpr Rgba kIconOutline = 0xff2a2a2a;

// The steel-blue ramp of the armour icons.
inline constexpr Rgba kArmorOutline = kIconOutline;
inline constexpr Rgba kArmorBase = 0xffa08870;
inline constexpr Rgba kArmorHighlight = 0xffc0a890;
inline constexpr Rgba kArmorShadow = 0xff786850;
inline constexpr Rgba kArmorDark = 0xff685840;

// The olive ramp of the throwable icons.
inline constexpr Rgba kThrowableOutline = kIconOutline;
inline constexpr Rgba kThrowableBase = 0xff457a6b;
inline constexpr Rgba kThrowableHighlight = 0xff609a8b;
inline constexpr Rgba kThrowableShadow = 0xff30584a;
inline constexpr Rgba kThrowableDark = 0xff20483a;

// The accents: red crosses, fills, lights and slits; orange caps, bands and fuse lights.
inline constexpr Rgba kIconRed = 0xff3333cc;
inline constexpr Rgba kIconOrange = 0xff3366cc;

// Colours that recur across icons: black openings and marks; the whites of the stim pack and the
// medi-kit (highlight, face, shade).
inline constexpr Rgba kIconBlack = 0xff000000;
inline constexpr Rgba kIconWhite = 0xffffffff;
inline constexpr Rgba kIconPaleGrey = 0xfff0f0f0;
inline constexpr Rgba kIconLightGrey = 0xffd0d0d0;
// Written, not skipped: clears a pixel to fully transparent whatever it held.
inline constexpr Rgba kIconCleared = 0x00000000;

}  // namespace ferrow::render::icons
