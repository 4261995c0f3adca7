#pragma once

#include <cstdint>
#include <string_view>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::game {

// The guest badge's button text, its size and the screen-edge layout.
inline constexpr std::string_view kGuestBadgeButtonText = "[ Create Account ]";
inline constexpr std::uint16_t kGuestBadgeButtonTextSize = 14;

// The "[ Create Account ]" button of the guest badge on a screen `screen_width`
// logical pixels wide: the text's measured width plus padding, placed left of
// the "[ESC]" hint. The drawing and the click test both use this rectangle.
[[nodiscard]] gfx::Rect guest_badge_rect(const gfx::Font& font, float screen_width);

// Whether (x, y) lies in the rectangle (left and top edges inclusive).
[[nodiscard]] bool rect_contains(const gfx::Rect& rect, float x, float y);

}  // namespace ferrow::game
