#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "ferrow/gfx/font.hpp"

namespace ferrow::gfx {

// Measures text from the placement of its glyphs, `box_of(codepoint)` giving an optional
// GlyphBox. The width covers both the pen's advance and any ink that overhangs it, so
// everything drawn lies inside the box.
template <class BoxOf>
TextMetrics measure_glyphs(std::string_view text, BoxOf&& box_of) {
  float pen = 0.0f;
  float ink_right = 0.0f;
  std::int32_t min_top = std::numeric_limits<std::int32_t>::max();
  std::int32_t max_bottom = std::numeric_limits<std::int32_t>::min();
  for (const char32_t cp : decode_utf8(text)) {
    const auto box = box_of(cp);
    if (!box) continue;
    if (box->width > 0 && box->height > 0) {
      ink_right = std::max(ink_right, pen + static_cast<float>(box->left) + static_cast<float>(box->width));
      min_top = std::min(min_top, box->top);
      max_bottom = std::max(max_bottom, box->top + static_cast<std::int32_t>(box->height));
    }
    pen += box->advance;
  }
  const float width = std::max(pen, ink_right);
  if (min_top > max_bottom) return {width, 0.0f, 0.0f};
  return {width, static_cast<float>(max_bottom - min_top), static_cast<float>(-min_top)};
}

}  // namespace ferrow::gfx
