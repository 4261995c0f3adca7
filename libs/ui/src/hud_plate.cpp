/*
 * Grows one rectangle around the blocks and texts it is given, then draws it as a padded plate cut
 * to the window. Drawing covers only what has been held so far, so the hold calls come first.
 */
#include "ferrow/ui/hud_plate.hpp"

#include <algorithm>
#include <cmath>

namespace ferrow::ui {
namespace {

bool finite(const gfx::Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

}  // namespace

void HudPlate::hold(const gfx::Rect& rect) {
  // One NaN or infinite side would spoil the union for the blocks after it. Zero sizes still
  // count.
  if (!finite(rect) || rect.w < 0.0f || rect.h < 0.0f) return;
  if (!held_) {
    held_ = rect;
    return;
  }
  // Both far edges are taken before x and y move: x 10, w 20 joined with x 5, w 10 gives right 30,
  // then x 5 and w 25.
  const float right = std::max(held_->x + held_->w, rect.x + rect.w);
  const float bottom = std::max(held_->y + held_->h, rect.y + rect.h);
  held_->x = std::min(held_->x, rect.x);
  held_->y = std::min(held_->y, rect.y);
  held_->w = right - held_->x;
  held_->h = bottom - held_->y;
}

void HudPlate::hold_text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text,
                         gfx::Point baseline, std::uint16_t size) {
  if (text.empty()) return;
  const gfx::TextMetrics metrics = canvas.measure_text(text, font, size);
  hold({baseline.x, baseline.y - metrics.offset_y, metrics.width, metrics.height});
}

std::optional<gfx::Rect> HudPlate::rect() const {
  if (!held_) return std::nullopt;
  return gfx::Rect{held_->x - kHudPlatePadding, held_->y - kHudPlatePadding,
                   held_->w + 2.0f * kHudPlatePadding, held_->h + 2.0f * kHudPlatePadding};
}

void HudPlate::draw(gfx::Canvas& canvas) const {
  const std::optional<gfx::Rect> plate = rect();
  if (!plate) return;
  // A block along the window's edge keeps its plate inside the window.
  const gfx::Point window = canvas.surface_size();
  const float left = std::max(plate->x, 0.0f);
  const float top = std::max(plate->y, 0.0f);
  const float right = std::min(plate->x + plate->w, window.x);
  const float bottom = std::min(plate->y + plate->h, window.y);
  // A plate wholly outside the window ends with its edges crossed and is not drawn.
  if (right > left && bottom > top) canvas.draw_rect({left, top, right - left, bottom - top}, kHudPlate);
}

}  // namespace ferrow::ui
