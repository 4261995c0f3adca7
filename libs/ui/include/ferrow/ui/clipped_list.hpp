#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/types.hpp"

// A list of rows in a fixed box that shows only the whole rows that fit, says
// how many it hides, and draws a scroll bar beside the rows when it hides any,
// so a player can tell there is more.
namespace ferrow::ui {

// The scroll bar's strip at the right of the box, taken from the rows' width
// only when rows are hidden.
inline constexpr float kListCueWidth = 8.0f;

struct ClippedList {
  gfx::Rect box;             // what the list may draw in, scroll bar included
  gfx::Rect rows;            // where the rows go: the box, less the scroll bar's strip when rows are hidden
  float row_height = 0.0f;   // the rows' pitch
  std::size_t total = 0;     // entries the list holds
  std::size_t first = 0;     // the first entry shown
  std::size_t shown = 0;     // entries shown: whole rows that fit, at most total - first

  [[nodiscard]] std::size_t hidden() const { return total - shown; }
  // Entry `index`'s row; meaningful for first <= index < first + shown.
  [[nodiscard]] gfx::Rect row_rect(std::size_t index) const;
  // The entry whose row holds `point`; none off the rows.
  [[nodiscard]] std::optional<std::size_t> row_at(gfx::Point point) const;
  // The scroll bar's track; meaningful when rows are hidden.
  [[nodiscard]] gfx::Rect cue_rect() const;
};

// Lays out `total` entries of `row_height` in `box`, from entry `first` (the
// scroll position, held so the last page is full). A row height that is not a
// positive number shows nothing.
[[nodiscard]] ClippedList layout_clipped_list(const gfx::Rect& box, float row_height, std::size_t total,
                                              std::size_t first);

// The scroll position that keeps entry `index` in view, moving as little as
// possible from `list.first`.
[[nodiscard]] std::size_t first_showing(const ClippedList& list, std::size_t index);

// The scroll bar's track in the cue strip at the right edge of `box`.
[[nodiscard]] gfx::Rect scroll_cue_rect(const gfx::Rect& box);

// Draws a scroll bar in `track`, noted as a cue: a view of `view` out of
// `total` (rows, pixels: any unit) scrolled by `offset`; the thumb runs along
// the track's longer side. Lists that scroll by pixels, or whose rows differ
// in height, draw their cue with it.
void draw_scroll_cue(gfx::Canvas& canvas, const gfx::Rect& track, float offset, float view, float total);

// A scroll bar in `track` for `shown` of `total` entries from `first`: the
// track, and a thumb along its longer side whose length and place tell how
// much is shown and where. Noted as a cue. Clipped lists and grid panes draw
// theirs with it.
void draw_scroll_bar(gfx::Canvas& canvas, const gfx::Rect& track, std::size_t shown, std::size_t total,
                     std::size_t first);

// Notes the list as a region (with its hidden count) and ends it after drawing
// the scroll bar when rows are hidden. draw_clipped_list uses the two.
void begin_clipped_list(gfx::Canvas& canvas, const ClippedList& list);
void end_clipped_list(gfx::Canvas& canvas, const ClippedList& list);

// Draws the list: `draw_row(index, rect)` for each entry shown, each in a list
// row region of its own, then the scroll bar when rows are hidden.
template <class DrawRow>
void draw_clipped_list(gfx::Canvas& canvas, const ClippedList& list, DrawRow&& draw_row) {
  begin_clipped_list(canvas, list);
  for (std::size_t i = list.first; i < list.first + list.shown; ++i) {
    const gfx::Rect rect = list.row_rect(i);
    const gfx::RegionScope row(canvas, {gfx::RegionKind::ListRow, rect});
    std::forward<DrawRow>(draw_row)(i, rect);
  }
  end_clipped_list(canvas, list);
}

}  // namespace ferrow::ui
