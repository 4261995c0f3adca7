#pragma once

#include <cstdint>
#include <optional>

#include "ferrow/gfx/types.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/grid_utils.hpp"

// A pane that shows an item grid: the cells scale down (to kGridSmallestPitch
// at the least) so the whole grid fits the pane. A grid too large for its pane
// even then keeps full-size cells and shows as many as fit, from a scroll
// position, with a scroll bar and its arrows along each side that hides cells:
// it still shows that it holds more, and scrolls with the wheel and the arrows.
namespace ferrow::ui {

// The strip a pane keeps beside its cells for a scroll bar.
inline constexpr float kGridScrollStrip = 10.0f;
// Cells one unit of the mouse wheel scrolls a pane.
inline constexpr float kGridWheelStep = 3.0f;
// The smallest cell pitch a grid scales down to: 26 px cells, where an icon
// and a stack count still read.
inline constexpr float kGridSmallestPitch = 28.0f;

struct GridViewport {
  gfx::Rect box;           // the pane: the cells shown and their scroll bars
  std::uint8_t width = 0;  // the grid, in cells
  std::uint8_t height = 0;
  GridCell first;          // the first cell shown
  std::uint8_t cols = 0;   // cells shown across
  std::uint8_t rows = 0;   // and down
  // The distance between cells: kGridPitch, or less so the whole grid fits.
  float pitch = kGridPitch;
  // The grid does not fit the pane even at kGridSmallestPitch.
  bool oversized = false;

  // A cell's side at this pitch (the gutter stays 2 px).
  [[nodiscard]] float cell_size() const { return pitch - (kGridPitch - kGridCellSize); }

  // Where cell (0, 0) lies with the pane scrolled: hit tests and drawing
  // place the grid there and show only the cells inside `cells()`.
  [[nodiscard]] gfx::Point origin() const;
  // The cells shown, each with its gutter.
  [[nodiscard]] gfx::Rect cells() const;
  [[nodiscard]] bool hides_columns() const { return cols < width; }
  [[nodiscard]] bool hides_rows() const { return rows < height; }
  // The grid's cells that are not shown.
  [[nodiscard]] std::uint32_t hidden() const;
  [[nodiscard]] bool shows(unsigned col, unsigned row) const;
  // The shown cell under `point`; none off the shown cells.
  [[nodiscard]] std::optional<GridCell> cell_at(gfx::Point point) const;
  // The scroll bars' tracks: along the bottom for hidden columns, down the
  // right for hidden rows; meaningful when they hide.
  [[nodiscard]] gfx::Rect column_bar() const;
  [[nodiscard]] gfx::Rect row_bar() const;
  // The arrows at the ends of the bars: left and right of the columns bar,
  // above and below the rows bar.
  [[nodiscard]] gfx::Rect left_arrow() const;
  [[nodiscard]] gfx::Rect right_arrow() const;
  [[nodiscard]] gfx::Rect up_arrow() const;
  [[nodiscard]] gfx::Rect down_arrow() const;
};

// Lays a width x height grid out in `box` from cell `first` (held so the
// last cells fill the pane): whole, at the largest pitch up to kGridPitch that
// fits it; else at kGridPitch, as many cells as fit. A box that holds no whole
// cell shows nothing.
[[nodiscard]] GridViewport layout_grid_viewport(const gfx::Rect& box, std::uint8_t width, std::uint8_t height,
                                                GridCell first);

// The first cell after `wheel` units of the wheel over the pane: rows while
// it hides rows, columns with `across` or when it hides only columns. A value
// smaller than the wheel threshold, or not finite, leaves it where it is.
[[nodiscard]] GridCell scrolled_grid(const GridViewport& view, float wheel, bool across);

// The first cell after a left press at `point`: one cell on when the press is
// on an arrow of a side that hides cells; none elsewhere.
[[nodiscard]] std::optional<GridCell> grid_arrow_pressed(const GridViewport& view, gfx::Point point);

// The first cell after a frame's input over the pane: a left press on an
// arrow, else the wheel (across with Shift).
[[nodiscard]] GridCell grid_scroll_step(const GridViewport& view, const gfx::TextInput& input, gfx::Point pointer);

// The first cell that shows `cell`, moving as little as possible.
[[nodiscard]] GridCell grid_first_showing(const GridViewport& view, GridCell cell);

// The keyboard cursor of a grid of `width` x `height` cells moved by `dx`
// columns and `dy` rows (each -1, 0 or +1), wrapping at the edges; an empty
// grid keeps it where it is.
[[nodiscard]] GridCell step_grid_cell(GridCell cell, int dx, int dy, std::uint8_t width, std::uint8_t height);

// The drag-and-drop view of the grid in the pane: only its shown cells hit.
[[nodiscard]] GridView grid_view(const InventoryGrid* grid, const GridViewport& view, std::uint8_t container);

// Draws the shown cells of a grid in its pane, at the pane's pitch, as the
// other draw_item_grid does; items, the drop preview and the highlight are cut
// at the shown cells. The pane is noted as a list with its hidden cells (one
// that must show whole unless the grid is oversized), and a scroll bar with
// its arrows is drawn along each side that hides cells.
void draw_item_grid(const DrawContext& ctx, const InventoryGrid& grid, std::optional<GridHighlight> highlight,
                    const GridDragState* drag, const GridViewport& view, std::uint8_t container);

}  // namespace ferrow::ui
