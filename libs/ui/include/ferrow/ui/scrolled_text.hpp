#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/types.hpp"

// A text longer than its place: wrapped into lines, of which a run of whole
// lines is shown from a scroll position, with a scroll bar beside them while
// some are hidden. Message dialogs and failure panels show their messages so:
// the whole text, however long, a page at a time.
namespace ferrow::ui {

// How the lines of a scrolled text are set.
struct TextColumn {
  float size = 16.0f;
  float line_height = 20.0f;
  gfx::Color color = gfx::kWhite;
  // Each line centred in the column's width; else from its left edge.
  bool centred = false;
};

// A scrolled text placed in a column.
struct ScrolledText {
  // The whole text's lines.
  std::vector<std::string> lines;
  // The run of lines shown.
  std::size_t first = 0;
  std::size_t shown = 0;
  // The column the lines are set in.
  float x = 0.0f;
  float width = 0.0f;
  float first_baseline = 0.0f;
  float line_height = 0.0f;
  // Where the shown lines go, scroll bar's strip (right of the column)
  // included; noted as a list while lines are hidden.
  gfx::Rect view;

  [[nodiscard]] bool scrolls() const { return shown < lines.size(); }
  // The baseline of the last line shown (the first's when none is).
  [[nodiscard]] float last_baseline() const;
  // The first line shown after moving `by` lines (positive: on towards the
  // end), held between the first line and the last page.
  [[nodiscard]] std::size_t scrolled(std::ptrdiff_t by) const;
};

// How many lines of `line_height` fit when the last baseline may lie `room`
// below the first: at least one, also for a room or line height that is not a
// positive number.
[[nodiscard]] std::size_t lines_within(float room, float line_height);

// Places `lines` in the column at `x`, `width` wide, the first line shown
// with its baseline at `first_baseline`: at most `max_lines` of them (at
// least one when there are any), from `first`, held so that the last page is
// full. The view reaches from the shown lines' ink, measured in `font`.
[[nodiscard]] ScrolledText place_text_lines(std::vector<std::string> lines, const gfx::Font& font,
                                            const TextColumn& style, float x, float width, float first_baseline,
                                            std::size_t max_lines, std::size_t first);

// Draws the shown lines; while lines are hidden, inside a list region that
// notes how many, with the scroll bar in the view's strip.
void draw_scrolled_text(gfx::Canvas& canvas, const gfx::Font& font, const ScrolledText& text,
                        const TextColumn& style);

// The lines a frame's input asks a scrolled text to move (positive: on
// towards the end): kWheelLines for a turn of the wheel, one for the Up or
// Down arrow key.
inline constexpr std::ptrdiff_t kWheelLines = 3;
[[nodiscard]] std::ptrdiff_t scroll_request(const gfx::TextInput& input);

}  // namespace ferrow::ui
