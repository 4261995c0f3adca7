/*
 * Places the guest badge's button near the top right corner, sized to its text, and tests whether
 * a point lies in a rectangle.
 */
#include "ferrow/game/game_screen/guest_badge.hpp"

namespace ferrow::game {
namespace {

constexpr float kButtonPadding = 20.0f;  // 10 each side of the text
constexpr float kBadgeRightMargin = 15.0f;
constexpr float kEscHintWidth = 40.0f;
constexpr float kButtonTop = 6.0f;
constexpr float kButtonHeight = 24.0f;

}  // namespace

gfx::Rect guest_badge_rect(const gfx::Font& font, float screen_width) {
  const float width =
      gfx::measure_text(kGuestBadgeButtonText, font, kGuestBadgeButtonTextSize).width + kButtonPadding;
  // Text 80 wide gives a button 100 wide, at x = 1125 on a 1280 screen.
  return {screen_width - width - kBadgeRightMargin - kEscHintWidth, kButtonTop, width, kButtonHeight};
}

// The right and bottom edges are outside, so touching rectangles never share a point.
bool rect_contains(const gfx::Rect& rect, float x, float y) {
  return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

}  // namespace ferrow::game
