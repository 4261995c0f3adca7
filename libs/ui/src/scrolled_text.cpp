/*
 * Lays out a list of text lines in a window that shows some of them, draws that part, and turns
 * keys and wheel into a scroll distance. place_text_lines fixes the range shown and the view
 * rectangle, draw_scrolled_text draws from that, and the result of scroll_request can be passed to
 * scrolled to get the next first line.
 */
#include "ferrow/ui/scrolled_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::ui {
namespace {

// The view reaches this far past the lines' ink.
constexpr float kScrolledViewPad = 3.0f;
// More lines than any window holds: a room this many lines tall is no bound.
constexpr float kScrolledMostLines = 1.0e6f;

}  // namespace

float ScrolledText::last_baseline() const {
  // With the first baseline at 20, a line height of 10 and 3 lines shown, this is 40. Showing none
  // counts as one.
  return first_baseline + line_height * static_cast<float>(std::max<std::size_t>(shown, 1) - 1);
}

std::size_t ScrolledText::scrolled(std::ptrdiff_t by) const {
  const auto last_first = static_cast<std::ptrdiff_t>(lines.size() - std::min(shown, lines.size()));
  // With 10 lines, 4 shown and the first at 5, a request for 3 is cut to 1 and gives 6. Clamping
  // before adding keeps a huge request from overflowing.
  const std::ptrdiff_t from = std::min(static_cast<std::ptrdiff_t>(first), last_first);
  return static_cast<std::size_t>(from + std::clamp(by, -from, last_first - from));
}

std::size_t lines_within(float room, float line_height) {
  // Written as negations so that NaN also ends in one line.
  if (!(line_height > 0.0f) || !(room >= line_height)) return 1;
  // A room of 35 at a line height of 10 gives 4: one line plus three steps below it. The bound is
  // applied before the cast, which could not hold an endless room.
  return 1 + static_cast<std::size_t>(std::min(std::floor(room / line_height), kScrolledMostLines));
}

ScrolledText place_text_lines(std::vector<std::string> lines, const gfx::Font& font, const TextColumn& style,
                              float x, float width, float first_baseline, std::size_t max_lines,
                              std::size_t first) {
  ScrolledText out;
  out.lines = std::move(lines);
  const std::size_t count = out.lines.size();
  // At least one line is shown unless there are none. The first is then held back so that the
  // window stays full: 10 lines, 4 shown and a wish for 9 give 6.
  out.shown = std::min(count, std::max<std::size_t>(max_lines, 1));
  out.first = std::min(first, count - out.shown);
  out.x = x;
  out.width = width;
  out.first_baseline = first_baseline;
  out.line_height = style.line_height;
  // Measures one tall and one descending letter, so the view's height does not depend on the
  // actual text.
  const gfx::TextMetrics ink = gfx::measure_text("Hg", font, text_pixel_size(style.size));
  const float top = first_baseline - ink.offset_y - kScrolledViewPad;
  const float bottom = out.last_baseline() + (ink.height - ink.offset_y) + kScrolledViewPad;
  out.view = {x, top, width + kListCueWidth, bottom - top};
  return out;
}

void draw_scrolled_text(gfx::Canvas& canvas, const gfx::Font& font, const ScrolledText& text,
                        const TextColumn& style) {
  const std::uint16_t px = text_pixel_size(style.size);
  const auto draw_lines = [&] {
    float y = text.first_baseline;
    for (std::size_t i = text.first; i < text.first + text.shown && i < text.lines.size(); ++i) {
      const std::string& line = text.lines[i];
      const float left =
          style.centred ? text.x + (text.width - canvas.measure_text(line, font, px).width) / 2.0f : text.x;
      canvas.draw_text(line, {left, y}, font, px, style.color);
      y += text.line_height;
    }
  };
  // Text that fits gets neither a list region nor a scroll bar.
  if (!text.scrolls()) {
    draw_lines();
    return;
  }
  const std::size_t hidden = text.lines.size() - text.shown;
  const gfx::RegionScope list(
      canvas, {gfx::RegionKind::List, text.view,
               static_cast<std::uint32_t>(std::min<std::size_t>(hidden, std::numeric_limits<std::uint32_t>::max()))});
  draw_lines();
  draw_scroll_bar(canvas, scroll_cue_rect(text.view), text.shown, text.lines.size(), text.first);
}

std::ptrdiff_t scroll_request(const gfx::TextInput& input) {
  std::ptrdiff_t lines = 0;
  // A line for every press of an arrow, also for two presses in one frame.
  bool listed = false;
  for (const gfx::Key key : input.pressed_keys()) {
    if (key == gfx::Key::Up || key == gfx::Key::Down) {
      lines += key == gfx::Key::Down ? 1 : -1;
      listed = true;
    }
  }
  // The flags serve only when no arrow was listed, or a press would count twice. Both set together
  // cancel out.
  if (!listed && input.up_pressed != input.down_pressed) lines += input.down_pressed ? 1 : -1;
  // A positive wheel value moves towards the start, by the same step however large it is.
  if (std::isfinite(input.wheel) && std::fabs(input.wheel) >= kWheelThreshold) {
    lines += input.wheel > 0.0f ? -kWheelLines : kWheelLines;
  }
  return lines;
}

}  // namespace ferrow::ui
