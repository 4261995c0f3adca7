#pragma once

#include "ferrow/gfx/types.hpp"

// Fading colours that are drawn at less than full opacity.
namespace ferrow::ui::colour_alpha {

// The colour with its alpha scaled by `alpha`.
inline gfx::Color with_alpha(gfx::Color colour, float alpha) {
  colour.a *= alpha;
  return colour;
}

}  // namespace ferrow::ui::colour_alpha
