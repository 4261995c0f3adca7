/*
 * Holds shared RGBA constants, with channels from 0 to 1, which screens can bring in by using
 * declarations, so a change here recolours each screen that does so; kAmber and kGold are equal.
 */
#pragma once

#include "ferrow/gfx/types.hpp"

// The colours several screens draw with.
namespace ferrow::screens::palette {

inline constexpr gfx::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr gfx::Color kLight{0.784f, 0.784f, 0.831f, 1.0f};
inline constexpr gfx::Color kGreen{0.314f, 0.863f, 0.392f, 1.0f};
inline constexpr gfx::Color kRed{0.784f, 0.314f, 0.314f, 1.0f};
inline constexpr gfx::Color kAmber{0.902f, 0.784f, 0.196f, 1.0f};
inline constexpr gfx::Color kGold{0.902f, 0.784f, 0.196f, 1.0f};
inline constexpr gfx::Color kCyan{0.392f, 0.784f, 1.0f, 1.0f};
inline constexpr gfx::Color kRule{0.165f, 0.165f, 0.227f, 1.0f};

}  // namespace ferrow::screens::palette
