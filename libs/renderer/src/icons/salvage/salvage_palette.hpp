#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "ferrow/renderer/icons/painter.hpp"

// The colours that recur across the salvage icons (all opaque, 0xAABBGGRR). Colours that only one
// icon uses are defined beside its drawing.
namespace ferrow::render::icons {

// The outline of every part of every salvage icon; cracks and bare details.
inline constexpr Rgba kSalvageOutline = 0xff2a2a2a;

// Sienna: the machine salvage, the comm link and the heat lamp.
inline constexpr Rgba kSalvageSiennaLight = 0xff4878c0;
inline constexpr Rgba kSalvageSienna = 0xff3058a0;
inline constexpr Rgba kSalvageCopperDark = 0xff204078;
inline constexpr Rgba kSalvageUmber = 0xff183060;

// Steel: the bent barrel and the cracked plate.
inline constexpr Rgba kSalvageSteelLight = 0xff88807c;
inline constexpr Rgba kSalvageSteel = 0xff645c58;
inline constexpr Rgba kSalvageSteelDark = 0xff403834;

// Gear grey: the gears, their bars and notches, the scrap metal bits.
inline constexpr Rgba kSalvageGearLight = 0xffa49c98;
inline constexpr Rgba kSalvageGearFace = 0xff807874;
inline constexpr Rgba kSalvageGearDark = 0xff544c48;

// Olive: the cracked pipe and the polymer shreds.
inline constexpr Rgba kSalvageOliveLight = 0xff60908c;
inline constexpr Rgba kSalvageOlive = 0xff48706c;
inline constexpr Rgba kSalvageOliveDark = 0xff284844;

// Oxide: the twisted rebar, the bolt heads and the fasteners.
inline constexpr Rgba kSalvageOxideLight = 0xff4880c8;
inline constexpr Rgba kSalvageOxide = 0xff305ca8;
inline constexpr Rgba kSalvageOxideDark = 0xff18346c;

// Cobalt: the solar cell and the data slate.
inline constexpr Rgba kSalvageCobaltLight = 0xffc49c68;
inline constexpr Rgba kSalvageCobalt = 0xff987040;
inline constexpr Rgba kSalvageCobaltDark = 0xff644424;

// One drawing from the rectangle lists of its repeated elements, in order.
template <std::size_t... N>
constexpr auto join_fills(const std::array<IconFill, N>&... parts) {
  std::array<IconFill, (N + ... + 0)> out{};
  std::size_t next = 0;
  ((std::copy(parts.begin(), parts.end(), out.begin() + static_cast<std::ptrdiff_t>(next)), next += N), ...);
  return out;
}

}  // namespace ferrow::render::icons
