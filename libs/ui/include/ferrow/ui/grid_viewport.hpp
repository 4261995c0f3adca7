#pragma once

#include <cstdint>
#include <optional>

#include "ferrow/gfx/types.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/grid_utils.hpp"

// A pane that shows part of an item grid: as many whole cells as fit its box,
// from a scroll position, with a scroll bar along each side that hides cells,
// so a grid the server sizes past its pane still shows that it holds more and
// scrolls with the wheel.
namespace ferrow::ui {

// The strip a pane keeps beside its cells for a scroll bar.
inline constexpr float kGridScrollStrip = 10.0f;
// Cells one unit of the mouse wheel scrolls a pane.
inline constexpr float kGridWheelStep = 3.0f;

struct GridViewport {
  gfx::Rect box;           // the pane: the cells shown and their scroll bars
  std::uint8_t width = 0;  // the grid, in cells
  std::uint8_t height = 0;
  GridCell first;          // the first cell shown
  std::uint8_t cols = 0;   // cells shown across
  std::uint8_t rows = 0;   // and down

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
};

// Lays a width x height grid out in `box` from cell `first` (held so the
// last cells fill the pane). A box that holds no whole cell shows nothing.
[[nodiscard]] GridViewport layout_grid_viewport(const gfx::Rect& box, std::uint8_t width, std::uint8_t height,
                                                GridCell first);

// The first cell after `wheel` units of the wheel over the pane: rows while
// it hides rows, columns with `across` or when it hides only columns. A value
// smaller than the wheel threshold, or not finite, leaves it where it is.
[[nodiscard]] GridCell scrolled_grid(const GridViewport& view, float wheel, bool across);

// The first cell that shows `cell`, moving as little as possible.
[[nodiscard]] GridCell grid_first_showing(const GridViewport& view, GridCell cell);

// The drag-and-drop view of the grid in the pane: only its shown cells hit.
[[nodiscard]] GridView grid_view(const InventoryGrid* grid, const GridViewport& view, std::uint8_t container);

// Draws the shown cells of a grid in its pane as the other draw_item_grid
// does; items, the drop preview and the highlight are cut at the shown
// cells. The pane is noted as a list with its hidden cells, and a scroll bar
// is drawn along each side that hides cells.
void draw_item_grid(const DrawContext& ctx, const InventoryGrid& grid, std::optional<GridHighlight> highlight,
                    const GridDragState* drag, const GridViewport& view, std::uint8_t container);

}  // namespace ferrow::ui
