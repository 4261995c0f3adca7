#pragma once

#include "ferrow/renderer/icons/painter.hpp"

// The grey metal palette that every weapon icon is painted in. A few icons add accents of their own
// (defined beside their drawing); all colours are opaque.
namespace ferrow::render::icons {

// The outline of every part, and small details drawn as bare outline: grooves, ribs, ports, wells,
// base plates.
inline constexpr Rgba kWeaponOutline = 0xff2a2a2a;
// The face of mid-grey metal parts; the light strip of dark parts.
inline constexpr Rgba kWeaponBody = 0xff8a8a8a;
// Highlights along the top or left edge of metal faces; front lenses of scopes.
inline constexpr Rgba kWeaponLight = 0xffb0b0b0;
// Shadows along the bottom or right edge of faces; recessed faces; rear lenses; butt plates.
inline constexpr Rgba kWeaponShade = 0xff5a5a5a;
// The face of dark parts: bores and muzzle caps, scope tubes, magazines, foregrips, trigger guards.
inline constexpr Rgba kWeaponDark = 0xff4a4a4a;

}  // namespace ferrow::render::icons
