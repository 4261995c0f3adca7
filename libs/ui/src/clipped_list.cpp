/*
 * Lays out a list of equal-height rows that shows whole rows only, and draws its scroll cue.
 * layout_clipped_list fixes the row area, the first row and the shown count, which the hit test,
 * the row rectangles and the drawing calls then read. Callers draw rows between begin_clipped_list
 * and end_clipped_list, since the first opens a canvas region that the second closes.
 */
#include "ferrow/ui/clipped_list.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ferrow/ui/panel.hpp"

namespace ferrow::ui {
namespace {

constexpr gfx::Color kTrack{0.165f, 0.165f, 0.227f, 1.0f};
constexpr gfx::Color kThumb{0.392f, 0.784f, 1.0f, 1.0f};
constexpr float kTrackWidth = 4.0f;  // centred in the cue strip
constexpr float kMinThumb = 12.0f;

// Whole rows of `row_height` in `height`; 0 for a height or row height that is
// not a positive number.
std::size_t rows_in(float height, float row_height) {
  // The negated comparisons also reject NaN, which fails every ordered comparison.
  if (!(row_height > 0.0f) || !(height >= row_height) || !std::isfinite(height) || !std::isfinite(row_height))
    return 0;
  const float rows = std::floor(height / row_height);
  // Converting a float too large for size_t is undefined behaviour, so the count is capped first.
  constexpr auto kMost = static_cast<float>(std::numeric_limits<std::size_t>::max() / 2);
  return static_cast<std::size_t>(std::min(rows, kMost));
}

}  // namespace

// Needs index >= first: the subtraction is unsigned and would wrap to a huge offset.
gfx::Rect ClippedList::row_rect(std::size_t index) const {
  const auto offset = static_cast<float>(index - first);
  return {rows.x, rows.y + offset * row_height, rows.w, row_height};
}

std::optional<std::size_t> ClippedList::row_at(gfx::Point point) const {
  const gfx::Rect shown_rows{rows.x, rows.y, rows.w, row_height * static_cast<float>(shown)};
  if (shown == 0 || !rect_contains(shown_rows, point)) return std::nullopt;
  const auto row = static_cast<std::size_t>(std::floor((point.y - rows.y) / row_height));
  // Rounding in the division can yield `shown` at the bottom edge, so the result is held to the
  // last shown row.
  return first + std::min(row, shown - 1);
}

gfx::Rect ClippedList::cue_rect() const {
  return scroll_cue_rect(box);
}

gfx::Rect scroll_cue_rect(const gfx::Rect& box) {
  return {box.x + box.w - kListCueWidth / 2.0f - kTrackWidth / 2.0f, box.y, kTrackWidth, box.h};
}

ClippedList layout_clipped_list(const gfx::Rect& box, float row_height, std::size_t total, std::size_t first) {
  ClippedList list;
  list.box = box;
  list.rows = box;
  list.row_height = row_height;
  list.total = total;
  const std::size_t fit = rows_in(box.h, row_height);
  if (fit < total) list.rows.w = std::max(box.w - kListCueWidth, 0.0f);
  // Stops the scroll at the last full page: with 10 rows, 4 fitting and 9 asked for, first becomes
  // 6. The inner min keeps the unsigned subtraction from wrapping when everything fits.
  list.first = std::min(first, total - std::min(fit, total));
  list.shown = std::min(fit, total - list.first);
  return list;
}

// Scrolls as little as needed: with first 3 and 5 shown, index 12 gives 8, so rows 8 to 12 show.
std::size_t first_showing(const ClippedList& list, std::size_t index) {
  if (list.shown == 0 || index < list.first) return std::min(index, list.total);
  if (index >= list.first + list.shown) return index - list.shown + 1;
  return list.first;
}

void begin_clipped_list(gfx::Canvas& canvas, const ClippedList& list) {
  const std::size_t hidden = list.hidden();
  constexpr auto kMostNoted = std::numeric_limits<std::uint32_t>::max();
  canvas.begin_region({gfx::RegionKind::List, list.box, static_cast<std::uint32_t>(std::min<std::size_t>(hidden, kMostNoted))});
}

// Unusable sizes give a full-length thumb at the start. For a track 100 high, view 5, total 20 and
// offset 3, the thumb is 25 high and sits 3/15 along the 75 left over, 15 from the top.
void draw_scroll_cue(gfx::Canvas& canvas, const gfx::Rect& track, float offset, float view, float total) {
  const gfx::RegionScope cue(canvas, {gfx::RegionKind::Cue, track});
  canvas.draw_rect(track, kTrack);
  const bool sized = total > 0.0f && view >= 0.0f && std::isfinite(total) && std::isfinite(view);
  const float share = sized ? std::min(view / total, 1.0f) : 1.0f;
  const float range = sized ? total - view : 0.0f;
  const float along = range > 0.0f && std::isfinite(offset) ? std::clamp(offset / range, 0.0f, 1.0f) : 0.0f;
  if (track.h >= track.w) {
    // The outer min comes last so that a track shorter than kMinThumb is filled, not overrun.
    const float thumb = std::min(track.h, std::max(kMinThumb, track.h * share));
    canvas.draw_rect({track.x, track.y + (track.h - thumb) * along, track.w, thumb}, kThumb);
  } else {
    const float thumb = std::min(track.w, std::max(kMinThumb, track.w * share));
    canvas.draw_rect({track.x + (track.w - thumb) * along, track.y, thumb, track.h}, kThumb);
  }
}

void draw_scroll_bar(gfx::Canvas& canvas, const gfx::Rect& track, std::size_t shown, std::size_t total,
                     std::size_t first) {
  const std::size_t positions = total > shown ? total - shown : 0;
  draw_scroll_cue(canvas, track, static_cast<float>(std::min(first, positions)),
                  static_cast<float>(std::min(shown, total)), static_cast<float>(total));
}

void end_clipped_list(gfx::Canvas& canvas, const ClippedList& list) {
  // The bar is drawn before the region closes, so its cue region nests inside the list's.
  if (list.hidden() > 0) draw_scroll_bar(canvas, list.cue_rect(), list.shown, list.total, list.first);
  canvas.end_region();
}

}  // namespace ferrow::ui
