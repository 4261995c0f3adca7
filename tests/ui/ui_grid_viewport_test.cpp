#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/layout_check.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/grid_viewport.hpp"

#include "ui_item_fixtures.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::ui::ui_grid_viewport_test {
namespace {

using gfx::RecordingCanvas;
using ui::ui_test::DrawBench;
using ui::ui_test::grid_item;
using ui::ui_test::grid_of;
using ui::ui_test::same_colour;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(GridViewportLayout, WholeCellsAndTheScrollStrips) {
  struct Row {
    const char* name;
    gfx::Rect box;
    std::uint8_t width, height;
    GridCell first;
    std::uint8_t cols, rows;
    GridCell kept;
  };
  const Row rows[] = {
      // 300 x 545 holds 7 x 12 cells: a 6 x 4 grid shows whole.
      {"fits", {0, 0, 300, 545}, 6, 4, {0, 0}, 6, 4, {0, 0}},
      // 20 x 12: the columns bar takes 10 px of height, which still holds 12 rows.
      {"wide", {0, 0, 300, 545}, 20, 12, {0, 0}, 7, 12, {0, 0}},
      // 294 x 504 is exactly 7 x 12: a wide grid's bar leaves 11 rows, and the
      // rows bar then leaves 6 columns.
      {"both bars", {0, 0, 294, 504}, 20, 12, {0, 0}, 6, 11, {0, 0}},
      // The scroll position is held so the last cells fill the pane.
      {"held", {0, 0, 300, 545}, 20, 12, {18, 5}, 7, 12, {13, 0}},
      {"empty grid", {0, 0, 300, 545}, 0, 0, {3, 3}, 0, 0, {0, 0}},
      {"box under a cell", {0, 0, 41, 41}, 4, 4, {0, 0}, 0, 0, {0, 0}},
      {"NaN box", {0, 0, kNaN, kNaN}, 4, 4, {0, 0}, 0, 0, {0, 0}},
      {"255 x 255", {0, 0, 100000, 100000}, 255, 255, {9, 9}, 255, 255, {0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const GridViewport view = layout_grid_viewport(row.box, row.width, row.height, row.first);
    EXPECT_EQ(view.cols, row.cols);
    EXPECT_EQ(view.rows, row.rows);
    EXPECT_EQ(view.first, row.kept);
    EXPECT_EQ(view.hidden(), std::uint32_t{row.width} * row.height - std::uint32_t{row.cols} * row.rows);
    // The cells, and the bars they need, stay inside the box.
    const gfx::Rect cells = view.cells();
    if (view.cols > 0) {
      EXPECT_LE(cells.x + cells.w, row.box.x + row.box.w);
      EXPECT_LE(cells.y + cells.h, row.box.y + row.box.h);
    }
    if (view.hides_rows() && view.cols > 0) {
      EXPECT_LE(view.row_bar().x + view.row_bar().w, row.box.w);
    }
    if (view.hides_columns() && view.rows > 0) {
      EXPECT_LE(view.column_bar().y + view.column_bar().h, row.box.h);
    }
  }
}

TEST(GridViewportLayout, ShownCellsUnderAPoint) {
  // Columns 13 to 19 and rows 2 to 5 of a 20 x 6 grid, shown from (100, 50).
  const GridViewport view = layout_grid_viewport({100, 50, 310, 178}, 20, 6, {13, 2});
  ASSERT_EQ(view.cols, 7);
  ASSERT_EQ(view.rows, 4);
  EXPECT_EQ(view.origin(), (gfx::Point{100 - 13 * 42.0f, 50 - 2 * 42.0f}));
  struct Row {
    gfx::Point point;
    std::optional<GridCell> cell;
  };
  const Row rows[] = {
      {{100, 50}, GridCell{13, 2}},    {{100 + 42 * 6 + 41, 50 + 42 * 3 + 41}, GridCell{19, 5}},
      {{99, 50}, std::nullopt},        {{100, 49}, std::nullopt},
      {{100 + 42 * 7, 60}, std::nullopt},  // the rows bar's strip
      {{kNaN, 60}, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(view.cell_at(row.point), row.cell) << row.point.x << ", " << row.point.y;
  }
  EXPECT_TRUE(view.shows(13, 2));
  EXPECT_FALSE(view.shows(12, 2));
  EXPECT_FALSE(view.shows(13, 6));
}

TEST(GridViewportScroll, WheelMovesRowsOrColumnsWithinTheGrid) {
  const GridViewport tall = layout_grid_viewport({0, 0, 300, 200}, 20, 30, {0, 5});  // 6 x 4 shown
  const GridViewport wide = layout_grid_viewport({0, 0, 300, 545}, 20, 12, {4, 0});  // 7 x 12 shown
  struct Row {
    const char* name;
    const GridViewport& view;
    float wheel;
    bool across;
    GridCell first;
  };
  const Row rows[] = {
      {"down a notch", tall, -1.0f, false, {0, 8}},
      {"up past the top", tall, 3.0f, false, {0, 0}},
      {"down past the end", tall, -50.0f, false, {0, 26}},
      {"across with shift", tall, -1.0f, true, {3, 5}},
      {"only columns hidden", wide, -1.0f, false, {7, 0}},
      {"left past the start", wide, 2.0f, false, {0, 0}},
      {"under the threshold", tall, 0.05f, false, {0, 5}},
      {"not a number", tall, kNaN, false, {0, 5}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(scrolled_grid(row.view, row.wheel, row.across), row.first) << row.name;
  }
}

TEST(GridViewportScroll, FirstCellThatShowsACell) {
  const GridViewport view = layout_grid_viewport({0, 0, 300, 200}, 20, 30, {5, 10});  // 6 x 4 from (5, 10)
  EXPECT_EQ(grid_first_showing(view, {7, 11}), (GridCell{5, 10}));  // already shown
  EXPECT_EQ(grid_first_showing(view, {2, 11}), (GridCell{2, 10}));  // left of it
  EXPECT_EQ(grid_first_showing(view, {12, 20}), (GridCell{7, 17}));  // right of and below it
}

// A 20 x 12 backpack in a 7-column pane, scrolled to column 3: a 2 x 1 scrap
// at (2, 0) straddles the pane's left edge, a 1 x 1 stack of 5 at (4, 1).
struct PaneBed {
  InventoryGrid grid = grid_of(20, 12, {grid_item(ItemKindTag::WeaponScrap, 2, 0),
                                        grid_item(ItemKindTag::Scrap, 4, 1, 5)});
  GridViewport view = layout_grid_viewport({100, 50, 300, 545}, 20, 12, {3, 0});
};

TEST(GridViewportDraw, ShowsItsCellsANoteAndAScrollBar) {
  PaneBed bed;
  DrawBench bench;
  draw_item_grid(bench.ctx, bed.grid, std::nullopt, nullptr, bed.view, kFirstGrid);
  // 7 x 12 backgrounds, each a fill and an outline.
  const auto outlines = bench.canvas.all<RecordingCanvas::RectOutline>();
  std::size_t cells = 0;
  for (const auto& outline : outlines) cells += outline.rect.w == 40.0f && outline.rect.h == 40.0f ? 1 : 0;
  EXPECT_EQ(cells, 7u * 12u + 1u);  // and the stack's own outline
  for (const auto& fill : bench.canvas.all<RecordingCanvas::FillRect>()) {
    EXPECT_GE(fill.rect.x, 100.0f);
    EXPECT_LE(fill.rect.x + fill.rect.w, 400.0f);
  }
  // The pane is a list that says what it hides, with a cue for it.
  const auto& marks = bench.canvas.region_marks();
  ASSERT_FALSE(marks.empty());
  ASSERT_TRUE(marks.front().region.has_value());
  EXPECT_EQ(marks.front().region->kind, gfx::RegionKind::List);
  EXPECT_EQ(marks.front().region->hidden, 20u * 12u - 7u * 12u);
  bool cue = false;
  for (const auto& mark : marks) cue = cue || (mark.region && mark.region->kind == gfx::RegionKind::Cue);
  EXPECT_TRUE(cue);
  const std::vector<gfx::Font> fonts{gfx::Font::ui()};
  EXPECT_TRUE(gfx::check_layout(bench.canvas, {1280, 720}, fonts).empty());
}

// What floats over the screens (the notice cards) learns where a grid's shown
// cells lie, not the whole pane with its scroll strips: it keeps clear of the
// cells the player presses and drops on.
TEST(GridViewportDraw, TheShownCellsAreNotedAsWhatThePlayerPresses) {
  PaneBed bed;
  DrawBench bench;
  std::vector<gfx::Rect> controls;
  bench.canvas.collect_controls(&controls);
  draw_item_grid(bench.ctx, bed.grid, std::nullopt, nullptr, bed.view, kFirstGrid);
  bench.canvas.collect_controls(nullptr);
  EXPECT_EQ(controls, (std::vector<gfx::Rect>{bed.view.cells()}));
}

TEST(GridViewportDraw, AnItemTheEdgeCutsShowsItsShownPart) {
  PaneBed bed;
  DrawBench bench;
  draw_item_grid(bench.ctx, bed.grid, std::nullopt, nullptr, bed.view, kFirstGrid);
  const auto quads = bench.canvas.all<RecordingCanvas::TextureQuad>();
  ASSERT_EQ(quads.size(), 2u);
  // The scrap's second cell is the pane's first: its icon's right half, there.
  EXPECT_EQ(quads[0].dest, (gfx::Rect{100, 50, 42, 42}));
  const auto icon = render::icons::item_icon_rect(ui::ui_test::icon_sheet(), ItemKindTag::WeaponScrap);
  ASSERT_TRUE(icon.has_value());
  EXPECT_FLOAT_EQ(quads[0].options.source->x, static_cast<float>(icon->x) + static_cast<float>(icon->w) / 2.0f);
  EXPECT_FLOAT_EQ(quads[0].options.source->w, static_cast<float>(icon->w) / 2.0f);
  // Its outline runs along its top, bottom and right, not down the cut.
  std::vector<gfx::Rect> edges;
  for (const auto& fill : bench.canvas.all<RecordingCanvas::FillRect>()) {
    if (same_colour(fill.color, grade_style(bed.grid.items[0]).colour)) edges.push_back(fill.rect);
  }
  const float t = grade_style(bed.grid.items[0]).border;
  EXPECT_EQ(edges, (std::vector<gfx::Rect>{{100, 50, 40, t}, {100, 90 - t, 40, t}, {140 - t, 50, t, 40}}));
}

TEST(GridViewportDraw, CountsSitOnADarkPlate) {
  PaneBed bed;
  DrawBench bench;
  draw_item_grid(bench.ctx, bed.grid, std::nullopt, nullptr, bed.view, kFirstGrid);
  const auto texts = bench.canvas.all<RecordingCanvas::Text>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "5");
  // The stack's cell, (4, 1), is the pane's second column and row.
  const gfx::Rect cell{100 + 42, 50 + 42, 40, 40};
  const auto fills = bench.canvas.all<RecordingCanvas::FillRect>();
  const auto plate = std::find_if(fills.begin(), fills.end(), [](const auto& fill) {
    return same_colour(fill.color, {0.039f, 0.039f, 0.059f, 0.78f});
  });
  ASSERT_NE(plate, fills.end());
  const float width = gfx::measure_text("5", gfx::Font::ui(), 10).width;
  EXPECT_LE(plate->rect.x, texts[0].baseline.x);
  EXPECT_GE(plate->rect.x + plate->rect.w, texts[0].baseline.x + width);
  EXPECT_GE(plate->rect.x, cell.x);
  EXPECT_LE(plate->rect.x + plate->rect.w, cell.x + cell.w);
  EXPECT_LE(plate->rect.y + plate->rect.h, cell.y + cell.h);
}

TEST(GridViewportDrag, OnlyShownCellsTakeAndReceiveItems) {
  PaneBed bed;
  GridDragState state;
  state.views = {grid_view(&bed.grid, bed.view, kFirstGrid)};
  // The scrap's hidden first cell lies left of the pane: a press there takes nothing.
  gfx::TextInput press;
  press.pointer_x = 100 - 21;
  press.pointer_y = 50 + 21;
  press.left_pressed = true;
  (void)update_grid_drag(state, press);
  EXPECT_FALSE(state.pressed.has_value());
  // Its shown cell does; released on the pane's third column it moves to (5, 2).
  press.pointer_x = 100 + 21;
  (void)update_grid_drag(state, press);
  ASSERT_TRUE(state.pressed.has_value());
  gfx::TextInput carry;
  carry.pointer_x = 100 + 42 * 2 + 21;
  carry.pointer_y = 50 + 42 * 2 + 21;
  (void)update_grid_drag(state, carry);
  gfx::TextInput release = carry;
  release.left_released = true;
  const std::vector<GridMoveRequest> moved = update_grid_drag(state, release);
  ASSERT_EQ(moved.size(), 1u);
  const auto* send = std::get<UiAction>(moved[0]).get_if<ui_action::SendGameMessage>();
  ASSERT_NE(send, nullptr);
  const auto* move = std::get_if<proto::client_msg::GridMove>(&proto::boxed(send->message));
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->from, (proto::GridCell{2, 0}));
  EXPECT_EQ(move->to, (proto::GridCell{5, 2}));
}

// The server's grids (an 8 x 6 backpack, a 10 x 8 storage page) in the panes
// the inventory gives them from 1024 x 600 up: the cells shrink so the grid
// shows whole; a grid too large even at the smallest cells keeps full-size
// cells and scrolls.
TEST(GridViewportScale, CellsShrinkSoTheGridShowsWhole) {
  struct Row {
    const char* name;
    gfx::Rect box;
    std::uint8_t width, height;
    float pitch;
    bool oversized;
  };
  const Row rows[] = {
      {"backpack at 1280 x 720", {0, 0, 300, 580}, 8, 6, 37.0f, false},
      {"storage at 1280 x 720", {0, 0, 388, 490}, 10, 8, 38.0f, false},
      {"backpack at 1024 x 600", {0, 0, 264, 500}, 8, 6, 33.0f, false},
      {"small enough for full cells", {0, 0, 300, 545}, 6, 4, 42.0f, false},
      {"exactly the smallest cells", {0, 0, 280, 280}, 10, 10, 28.0f, false},
      {"too large at any size", {0, 0, 279, 280}, 10, 10, 42.0f, true},
      {"hostile", {0, 0, 388, 490}, 255, 255, 42.0f, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const GridViewport view = layout_grid_viewport(row.box, row.width, row.height, {});
    EXPECT_EQ(view.pitch, row.pitch);
    EXPECT_EQ(view.oversized, row.oversized);
    if (!row.oversized) {
      EXPECT_EQ(view.cols, row.width);
      EXPECT_EQ(view.rows, row.height);
      EXPECT_EQ(view.hidden(), 0u);
      EXPECT_LE(view.cells().w, row.box.w);
      EXPECT_LE(view.cells().h, row.box.h);
    } else {
      EXPECT_GT(view.hidden(), 0u);
    }
  }
}

// Hit tests, drag and drop and the drawn cells use the same scaled cells: the
// last column of a 10-column grid 38 px apart is hit where it is drawn.
TEST(GridViewportScale, ScaledCellsAreHitWhereTheyAreDrawn) {
  InventoryGrid grid = grid_of(10, 8, {grid_item(ItemKindTag::Scrap, 9, 7, 3)});
  const GridViewport view = layout_grid_viewport({100, 50, 388, 490}, 10, 8, {});
  ASSERT_EQ(view.pitch, 38.0f);
  DrawBench bench;
  draw_item_grid(bench.ctx, grid, std::nullopt, nullptr, view, kSecondGrid);
  const auto outlines = bench.canvas.all<RecordingCanvas::RectOutline>();
  const gfx::Rect last{100 + 38 * 9, 50 + 38 * 7, 36, 36};
  EXPECT_TRUE(std::any_of(outlines.begin(), outlines.end(), [&](const auto& o) { return o.rect == last; }))
      << "the last cell is drawn 36 px wide at its scaled place";
  EXPECT_EQ(view.cell_at({last.x + 1, last.y + 1}), (GridCell{9, 7}));
  EXPECT_EQ(view.cell_at({last.x + 37, last.y + 37}), (GridCell{9, 7})) << "its gutter";
  EXPECT_EQ(view.cell_at({last.x + 38, last.y}), std::nullopt);

  GridDragState state;
  state.views = {grid_view(&grid, view, kSecondGrid)};
  gfx::TextInput press;
  press.pointer_x = last.x + 18;
  press.pointer_y = last.y + 18;
  press.left_pressed = true;
  (void)update_grid_drag(state, press);
  ASSERT_TRUE(state.pressed.has_value());
  EXPECT_EQ(state.pressed->pitch, 38.0f);
  gfx::TextInput release;
  release.pointer_x = 100 + 38 * 4 + 1;
  release.pointer_y = 50 + 38 * 2 + 1;
  (void)update_grid_drag(state, release);
  release.left_released = true;
  const std::vector<GridMoveRequest> moved = update_grid_drag(state, release);
  ASSERT_EQ(moved.size(), 1u);
  const auto* send = std::get<UiAction>(moved[0]).get_if<ui_action::SendGameMessage>();
  ASSERT_NE(send, nullptr);
  const auto* move = std::get_if<proto::client_msg::PaneMove>(&proto::boxed(send->message));
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->from_x, 9);
  EXPECT_EQ(move->from_y, 7);
  EXPECT_EQ(move->to_x, 4);
  EXPECT_EQ(move->to_y, 2);
}

// A grid too large for any size shows arrows at its bars' ends; a press on one
// moves the pane a cell, held within the grid.
TEST(GridViewportScale, AnOversizedGridShowsArrowsThatScrollACell) {
  const GridViewport view = layout_grid_viewport({0, 0, 300, 300}, 20, 30, {0, 0});
  ASSERT_TRUE(view.oversized);
  ASSERT_TRUE(view.hides_columns() && view.hides_rows());
  const auto centre = [](const gfx::Rect& r) { return gfx::Point{r.x + r.w / 2, r.y + r.h / 2}; };
  struct Row {
    const char* name;
    gfx::Point at;
    std::optional<GridCell> first;
  };
  const Row rows[] = {
      {"right", centre(view.right_arrow()), GridCell{1, 0}},
      {"left at the start", centre(view.left_arrow()), GridCell{0, 0}},
      {"down", centre(view.down_arrow()), GridCell{0, 1}},
      {"a cell", {5, 5}, std::nullopt},
      {"not a number", {kNaN, kNaN}, std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(grid_arrow_pressed(view, row.at), row.first) << row.name;
  // Every arrow and bar lies inside the pane, off the cells.
  for (const gfx::Rect& r : {view.left_arrow(), view.right_arrow(), view.up_arrow(), view.down_arrow(),
                             view.column_bar(), view.row_bar()}) {
    EXPECT_LE(r.x + r.w, 300.0f);
    EXPECT_LE(r.y + r.h, 300.0f);
  }
  DrawBench bench;
  const InventoryGrid grid = grid_of(20, 30, {});
  draw_item_grid(bench.ctx, grid, std::nullopt, nullptr, view, kFirstGrid);
  EXPECT_EQ(bench.canvas.all<RecordingCanvas::Triangle>().size(), 4u);
  const std::vector<gfx::Font> fonts{gfx::Font::ui()};
  EXPECT_TRUE(gfx::check_layout(bench.canvas, {1280, 720}, fonts).empty()) << "cued, and too large to show whole";
}

// The layout check reports a grid pane that hides cells it could show, even
// with its scroll bar; a list that may hide entries behind a cue stays fine.
TEST(GridViewportScale, TheLayoutCheckReportsAGridThatHidesCells) {
  for (const bool whole : {true, false}) {
    RecordingCanvas canvas({1280, 720});
    canvas.begin_region({gfx::RegionKind::Panel, {0, 0, 600, 600}});
    canvas.begin_region({gfx::RegionKind::List, {10, 10, 294, 252}, 12, whole});
    canvas.draw_rect({10, 10, 280, 250}, gfx::Color{0.1f, 0.1f, 0.1f, 1.0f});
    draw_scroll_bar(canvas, {296, 10, 4, 250}, 7, 8, 0);
    canvas.end_region();
    const std::vector<gfx::LayoutFinding> findings =
        gfx::check_layout(canvas, {1280, 720}, std::vector<gfx::Font>{gfx::Font::ui()});
    ASSERT_EQ(findings.size(), whole ? 1u : 0u);
    if (whole) {
      EXPECT_EQ(findings[0].fault, gfx::LayoutFault::GridCut);
    }
  }
}

}  // namespace
}  // namespace ferrow::ui::ui_grid_viewport_test
