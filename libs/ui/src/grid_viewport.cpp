/*
 * Fits a grid into a box by shrinking its cells first, and cuts it to a scrollable window of
 * columns and rows only when the cells would get too small. layout_grid_viewport builds the view,
 * and the geometry methods derive the shown cells, arrows and bars from it. The scroll functions
 * leave the view as it is and return a new first cell, which takes effect once it is passed to
 * layout_grid_viewport.
 */
#include "ferrow/ui/grid_viewport.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::ui {
namespace {

// The largest std::uint8_t, so the cast in cells_in stays in range.
constexpr float kMostCells = 255.0f;
constexpr float kScrollTrackWidth = 4.0f;  // centred in the scroll strip
constexpr float kGutter = kGridPitch - kGridCellSize;
// An arrow is the scroll strip's width square; the track keeps this far from it.
constexpr float kArrowSide = kGridScrollStrip;
constexpr float kArrowGap = 2.0f;

// Whole cells, each with its gutter, in `length`; 0 for a length that is not
// a positive number.
std::uint8_t cells_in(float length, float pitch) {
  const float cells = std::floor(length / pitch);
  // Written as a negation so that NaN also ends here; casting it to an integer would be undefined.
  if (!(cells > 0.0f)) return 0;
  return static_cast<std::uint8_t>(std::min(cells, kMostCells));
}

// The whole-pixel pitch, up to kGridPitch, at which a width x height grid fits
// `box`; none when it fits only below kGridSmallestPitch.
std::optional<float> whole_grid_pitch(const gfx::Rect& box, std::uint8_t width, std::uint8_t height) {
  // An empty grid would divide by zero below; it counts as fitting at full pitch.
  if (width == 0 || height == 0) return kGridPitch;
  // The tighter side decides for both: 10 x 8 cells in a 300 x 200 box give min(30, 25), so 25
  // before the cap.
  const float fit = std::floor(std::min(box.w / static_cast<float>(width), box.h / static_cast<float>(height)));
  // Comparisons with NaN are false: a box that is not a number fits nothing.
  if (!(fit >= kGridSmallestPitch)) return std::nullopt;
  return std::min(fit, kGridPitch);
}

// `first` moved by `step` cells, kept so `shown` of `total` cells fill the pane.
std::uint8_t moved(std::uint8_t first, long step, std::uint8_t shown, std::uint8_t total) {
  // With 8 of 20 cells shown the last valid first cell is 12, so 11 moved by 3 stops at 12. The
  // arithmetic is signed because a step may go below 0.
  const long last = static_cast<long>(total) - static_cast<long>(shown);
  return static_cast<std::uint8_t>(std::clamp(static_cast<long>(first) + step, 0L, std::max(last, 0L)));
}

}  // namespace

// Where cell (0, 0) would lie, which is outside the box once scrolled: box.x 100, pitch 30 and
// first.x 2 give 40.
gfx::Point GridViewport::origin() const {
  return {box.x - pitch * static_cast<float>(first.x), box.y - pitch * static_cast<float>(first.y)};
}

gfx::Rect GridViewport::cells() const {
  return {box.x, box.y, pitch * static_cast<float>(cols), pitch * static_cast<float>(rows)};
}

std::uint32_t GridViewport::hidden() const {
  // Counts cells, not rows or columns: a 10 x 8 grid showing 6 x 8 hides 80 - 48 = 32. The shown
  // counts must not exceed the grid's size, or the unsigned result wraps.
  return static_cast<std::uint32_t>(width) * height - static_cast<std::uint32_t>(cols) * rows;
}

bool GridViewport::shows(unsigned col, unsigned row) const {
  return col >= first.x && col < unsigned{first.x} + cols && row >= first.y && row < unsigned{first.y} + rows;
}

std::optional<GridCell> GridViewport::cell_at(gfx::Point point) const {
  const gfx::Rect shown = cells();
  // Comparisons with NaN are false, so a point that is not a number misses.
  if (!(point.x >= shown.x && point.x < shown.x + shown.w && point.y >= shown.y && point.y < shown.y + shown.h)) {
    return std::nullopt;
  }
  // This call gets the whole grid's size and the scrolled origin, so only the test above keeps out
  // points over scrolled-off cells.
  return grid_cell_at(width, height, point.x, point.y, origin().x, origin().y, pitch);
}

gfx::Rect GridViewport::left_arrow() const {
  const gfx::Rect shown = cells();
  // Starts where the last row's cells end, over their trailing gutter. The fixed gutter fits
  // because cells are hidden only at kGridPitch; a smaller pitch is chosen only when the whole
  // grid fits.
  return {shown.x, shown.y + shown.h - kGutter, kArrowSide, kArrowSide};
}

gfx::Rect GridViewport::right_arrow() const {
  const gfx::Rect shown = cells();
  return {shown.x + shown.w - kGutter - kArrowSide, shown.y + shown.h - kGutter, kArrowSide, kArrowSide};
}

gfx::Rect GridViewport::up_arrow() const {
  const gfx::Rect shown = cells();
  return {shown.x + shown.w - kGutter, shown.y, kArrowSide, kArrowSide};
}

gfx::Rect GridViewport::down_arrow() const {
  const gfx::Rect shown = cells();
  return {shown.x + shown.w - kGutter, shown.y + shown.h - kGutter - kArrowSide, kArrowSide, kArrowSide};
}

// Between the arrows.
gfx::Rect GridViewport::column_bar() const {
  const gfx::Rect shown = cells();
  const float left = shown.x + kArrowSide + kArrowGap;
  const float right = shown.x + shown.w - kGutter - kArrowSide - kArrowGap;
  return {left, shown.y + shown.h + (kGridScrollStrip - kScrollTrackWidth) / 2.0f - kGutter,
          std::max(right - left, 0.0f), kScrollTrackWidth};
}

gfx::Rect GridViewport::row_bar() const {
  const gfx::Rect shown = cells();
  const float top = shown.y + kArrowSide + kArrowGap;
  const float bottom = shown.y + shown.h - kGutter - kArrowSide - kArrowGap;
  return {shown.x + shown.w + (kGridScrollStrip - kScrollTrackWidth) / 2.0f - kGutter, top, kScrollTrackWidth,
          std::max(bottom - top, 0.0f)};
}

GridViewport layout_grid_viewport(const gfx::Rect& box, std::uint8_t width, std::uint8_t height, GridCell first) {
  GridViewport view;
  view.box = box;
  view.width = width;
  view.height = height;
  const std::optional<float> whole = whole_grid_pitch(box, width, height);
  view.oversized = !whole.has_value();
  // An oversized grid goes back to full-size cells, since it has to scroll anyway.
  view.pitch = whole.value_or(kGridPitch);
  // A scroll bar along one side takes room from the other; a bar only ever
  // adds itself, so three passes settle both.
  bool column_bar = false;
  bool row_bar = false;
  for (int pass = 0; pass < 3; ++pass) {
    // Each pass uses the flags of the one before. If only rows overflow at first, pass two narrows
    // the columns by the strip; if that hides a column, pass three shortens the rows for the
    // column bar.
    view.cols = std::min(width, cells_in(box.w - (row_bar ? kGridScrollStrip : 0.0f), view.pitch));
    view.rows = std::min(height, cells_in(box.h - (column_bar ? kGridScrollStrip : 0.0f), view.pitch));
    column_bar = view.cols < width;
    row_bar = view.rows < height;
  }
  // A step of 0 only clamps, so a first cell kept from a smaller window is pulled back: 15 with 12
  // of 20 shown becomes 8.
  view.first = {moved(first.x, 0, view.cols, width), moved(first.y, 0, view.rows, height)};
  return view;
}

GridCell scrolled_grid(const GridViewport& view, float wheel, bool across) {
  if (!std::isfinite(wheel) || std::fabs(wheel) < kWheelThreshold) return view.first;
  // Negated, so a positive wheel moves towards the first cell.
  const long step = -std::lround(wheel * kGridWheelStep);
  GridCell first = view.first;
  // Rows take the wheel unless `across` is set. Columns take it when it is set or no rows are
  // hidden; `across` with only rows hidden moves nothing.
  if (view.hides_rows() && !across) {
    first.y = moved(first.y, step, view.rows, view.height);
  } else if (view.hides_columns()) {
    first.x = moved(first.x, step, view.cols, view.width);
  }
  return first;
}

std::optional<GridCell> grid_arrow_pressed(const GridViewport& view, gfx::Point point) {
  const GridCell first = view.first;
  if (view.hides_columns() && view.rows > 0) {
    // At the end of its range an arrow still returns the unchanged cell, which tells a hit from a
    // miss.
    if (rect_contains(view.left_arrow(), point)) return GridCell{moved(first.x, -1, view.cols, view.width), first.y};
    if (rect_contains(view.right_arrow(), point)) return GridCell{moved(first.x, 1, view.cols, view.width), first.y};
  }
  if (view.hides_rows() && view.cols > 0) {
    if (rect_contains(view.up_arrow(), point)) return GridCell{first.x, moved(first.y, -1, view.rows, view.height)};
    if (rect_contains(view.down_arrow(), point)) return GridCell{first.x, moved(first.y, 1, view.rows, view.height)};
  }
  return std::nullopt;
}

GridCell grid_scroll_step(const GridViewport& view, const gfx::TextInput& input, gfx::Point pointer) {
  if (input.left_pressed) {
    // A press on an arrow wins over a wheel turn in the same frame.
    if (const std::optional<GridCell> first = grid_arrow_pressed(view, pointer)) return *first;
  }
  return scrolled_grid(view, input.wheel, input.shift);
}

GridCell grid_first_showing(const GridViewport& view, GridCell cell) {
  // The smallest move that brings `at` into view. With first 3 and 5 shown, 6 keeps 3, 2 gives 2
  // and 8 gives 8 - 5 + 1 = 4.
  const auto axis = [](std::uint8_t first, std::uint8_t at, std::uint8_t shown) {
    if (shown == 0 || at < first) return at;
    if (at >= first + shown) return static_cast<std::uint8_t>(at - shown + 1);
    return first;
  };
  return {axis(view.first.x, cell.x, view.cols), axis(view.first.y, cell.y, view.rows)};
}

GridCell step_grid_cell(GridCell cell, int dx, int dy, std::uint8_t width, std::uint8_t height) {
  if (width == 0 || height == 0) return cell;
  // The remainder of a negative value is negative in C++, hence the second one: -1 in 10 columns
  // gives -1, then 9.
  const auto wrap = [](int value, int size) { return static_cast<std::uint8_t>(((value % size) + size) % size); };
  return {wrap(cell.x + dx, width), wrap(cell.y + dy, height)};
}

GridView grid_view(const InventoryGrid* grid, const GridViewport& view, std::uint8_t container) {
  const gfx::Point origin = view.origin();
  GridView out{grid, view.width, view.height, origin.x, origin.y, container};
  // The origin is that of the whole grid, so the clip marks off the cells in view.
  out.clip = view.cells();
  out.pitch = view.pitch;
  return out;
}

}  // namespace ferrow::ui
