/*
 * Tests the item grid in three stages: finding the cell under a point, drawing cells and items,
 * and dragging an item from one grid to another. Cells are 40 px wide with a 2 px gutter, so the
 * numbers rest on a pitch of 42. Draw tests read the recorded commands back, in which the
 * backgrounds come before the items. Drag tests share a state that holds the views and the current
 * press or drag, feed it a press, a move and a release, and look at the requests that come out.
 * Requests that carry a game message are compared by their encoded bytes. The last test runs in a
 * child process, since it fills a table shared by the whole process.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/ui/grid_utils.hpp"
#include "ferrow/ui/item_text.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "ui_item_fixtures.hpp"

namespace ferrow::ui {
namespace {

using gfx::RecordingCanvas;
using render::icons::WearOverlay;
using ui::ui_test::DrawBench;
using ui::ui_test::grid_item;
using ui::ui_test::grid_of;
using ui::ui_test::same_colour;

constexpr gfx::Color kCellFill{0.059f, 0.059f, 0.098f, 1.0f};
// Every ordered comparison with NaN is false, so a range check written the wrong way round would
// let it through; both the cell lookup and the wear overlay are tried with it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The cell is the distance from the origin divided by 42 and rounded down, so a gutter belongs to
// the cell before it: 41.9 px is still column 0 and 42 is column 1. The point in the row for cell
// (3, 1) is 127 and 43 px in, just past 3 x 42 and 1 x 42.
TEST(GridUtilsCells, CellUnderPoint) {
  struct Row {
    float px, py;
    std::optional<GridCell> cell;
  };
  const Row rows[] = {
      {100.0f, 50.0f, GridCell{0, 0}},    // the top-left corner
      {141.9f, 50.0f, GridCell{0, 0}},    // in the gutter right of column 0
      {142.0f, 50.0f, GridCell{1, 0}},    // the next cell
      {100.0f, 91.5f, GridCell{0, 0}},    // in the gutter below row 0
      {99.9f, 50.0f, std::nullopt},       // left of the grid
      {100.0f + 42.0f * 4, 50.0f, std::nullopt},  // past the last column
      {100.0f + 42.0f * 3 + 1, 50.0f + 42.0f + 1, GridCell{3, 1}},
      {kNaN, 50.0f, std::nullopt},
      {std::numeric_limits<float>::infinity(), 50.0f, std::nullopt},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(grid_cell_at(4, 2, row.px, row.py, 100.0f, 50.0f), row.cell) << row.px << ", " << row.py;
  }
}

TEST(GridUtilsDraw, BackgroundCellsOnThePitch) {
  DrawBench bench;
  draw_item_grid(bench.ctx, grid_of(3, 2, {}), std::nullopt, nullptr, 10.0f, 20.0f, kFirstGrid);
  const auto fills = bench.canvas.all<RecordingCanvas::FillRect>();
  const auto outlines = bench.canvas.all<RecordingCanvas::RectOutline>();
  ASSERT_EQ(fills.size(), 6u);
  ASSERT_EQ(outlines.size(), 6u);
  EXPECT_EQ(fills[0].rect, (gfx::Rect{10, 20, 40, 40}));
  // The last cell is column 2, row 1: 10 + 2 x 42 and 20 + 42.
  EXPECT_EQ(fills[5].rect, (gfx::Rect{10 + 84, 20 + 42, 40, 40}));
  EXPECT_TRUE(same_colour(fills[0].color, kCellFill));
  EXPECT_EQ(outlines[5].thickness, 1.0f);
}

TEST(GridUtilsDraw, RotatedItemStretchesItsUnturnedIcon) {
  const ItemKind kind = ItemKindTag::ArmorWraithShroud;  // 2 x 3
  // The numbers below hold only for a 2 x 3 kind, so a changed definition stops the test here.
  ASSERT_EQ(item_def(kind)->shape, ItemShape::rectangle(2, 3));
  DrawBench bench;
  draw_item_grid(bench.ctx, grid_of(6, 6, {grid_item(kind, 1, 1, 1, 1)}), std::nullopt, nullptr, 0.0f, 0.0f,
                 kFirstGrid);
  const auto quads = bench.canvas.all<RecordingCanvas::TextureQuad>();
  ASSERT_EQ(quads.size(), 1u);
  // Turned once, the item covers 3 x 2 cells. The icon takes whole pitches, 3 x 42 by 2 x 42,
  // while the fill and outline end with the last cell: 3 x 40 + 2 x 2 = 124 and 2 x 40 + 2 = 82.
  EXPECT_EQ(quads[0].dest, (gfx::Rect{42, 42, 126, 84}));
  EXPECT_EQ(quads[0].options.rotation, 0.0f);
  const auto icon = render::icons::item_icon_rect(ui::ui_test::icon_sheet(), kind);
  ASSERT_TRUE(icon.has_value());
  // The source keeps the size of the unturned icon and the rotation stays 0, so it is the target
  // rectangle that stretches the picture.
  EXPECT_EQ(quads[0].options.source->w, icon->w);
  EXPECT_EQ(quads[0].options.source->h, icon->h);
  // One fill and one outline over the turned 3 x 2 box, gutters included, after
  // the 36 backgrounds.
  const auto fills = bench.canvas.all<RecordingCanvas::FillRect>();
  ASSERT_EQ(fills.size(), 36u + 1u);
  EXPECT_EQ(fills.back().rect, (gfx::Rect{42, 42, 124, 82}));
  const auto outlines = bench.canvas.all<RecordingCanvas::RectOutline>();
  ASSERT_EQ(outlines.size(), 36u + 1u);
  EXPECT_EQ(outlines.back().rect, (gfx::Rect{42, 42, 124, 82}));
}

TEST(GridUtilsDraw, CountShownAboveOne) {
  // The item's cell spans x 42 to 82; a count that fits sits 16 px left of the
  // pitch's end, a wider one moves left to end 2 px inside the cell, and one too
  // wide for the cell starts 2 px inside its left edge.
  struct Case {
    std::uint32_t count;
    std::optional<float> x;  // none: moved left, ending 2 px inside the cell
  };
  // The x given for a count of 1 is never read, because that case must draw no text. The last
  // count has ten digits and still fits 32 bits.
  for (const Case c : {Case{1, 0.0f}, Case{2, 42 + 42 - 16}, Case{12, 42 + 42 - 16}, Case{120, std::nullopt},
                       Case{4000000000u, 42 + 2}}) {
    SCOPED_TRACE(c.count);
    DrawBench bench;
    draw_item_grid(bench.ctx, grid_of(2, 2, {grid_item(ItemKindTag::Bandage, 1, 0, c.count)}), std::nullopt,
                   nullptr, 0.0f, 0.0f, kFirstGrid);
    const auto texts = bench.canvas.all<RecordingCanvas::Text>();
    if (c.count == 1) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, std::to_string(c.count));
    EXPECT_EQ(texts[0].baseline.y, 42 - 5);
    EXPECT_EQ(texts[0].size, 10);
    const float width = gfx::measure_text(texts[0].text, gfx::Font::ui(), 10).width;
    if (c.x) {
      EXPECT_EQ(texts[0].baseline.x, *c.x);
    } else {
      // Further left than the usual 68, with the right end at 42 + 40 - 2 = 80; the start depends
      // on the measured width, so the end is compared.
      EXPECT_LT(texts[0].baseline.x, 42 + 42 - 16);
      EXPECT_FLOAT_EQ(texts[0].baseline.x + width, 42 + 40 - 2);
    }
  }
}

TEST(GridUtilsDraw, WearOverlayByCondition) {
  struct Row {
    std::optional<float> condition;
    std::optional<WearOverlay> overlay;
  };
  // 60 is the first whole condition without an overlay and 59 still gets the lightest one. A value
  // below 0 counts as cracked, while a missing one and NaN give none.
  const Row rows[] = {
      {59.0f, WearOverlay::Scratched}, {39.0f, WearOverlay::Dented}, {19.0f, WearOverlay::Cracked},
      {60.0f, std::nullopt},           {std::nullopt, std::nullopt}, {-5.0f, WearOverlay::Cracked},
      {kNaN, std::nullopt},            {1.0e9f, std::nullopt},
  };
  const auto& sheet = ui::ui_test::icon_sheet();
  for (const Row& row : rows) {
    // A weapon whose whole condition is 100 points: its points read as percent.
    GridItem item = grid_item(ItemKindTag::WeaponNomad, 0, 0);
    WeaponState state;
    state.condition = row.condition;
    item.state = state;
    DrawBench bench;
    draw_item_grid(bench.ctx, grid_of(8, 8, {item}), std::nullopt, nullptr, 0.0f, 0.0f, kFirstGrid);
    const auto quads = bench.canvas.all<RecordingCanvas::TextureQuad>();
    ASSERT_EQ(quads.size(), row.overlay ? 2u : 1u) << (row.condition ? *row.condition : -1.0f);
    if (!row.overlay) continue;
    // The overlay's enum value is also its index in the sheet, so the order of the two has to stay
    // in step.
    const auto origin = sheet.wear_overlays[static_cast<std::size_t>(*row.overlay)];
    EXPECT_EQ(*quads[1].options.source, (gfx::Rect{float(origin.x), float(origin.y), 64, 64}));
    // Laid exactly over the icon, which is drawn first.
    EXPECT_EQ(quads[1].dest, quads[0].dest);
    EXPECT_TRUE(same_colour(quads[1].options.tint, {0, 0, 0, 0.35f}));
  }
}

TEST(GridUtilsDraw, GradeColoursAndBorders) {
  struct Row {
    ItemKind kind;
    // Without a grade of its own the item takes its style from its kind, as the last three rows
    // show.
    std::optional<ItemGrade> grade;
    gfx::Color colour;
    float border;
  };
  const Row rows[] = {
      {ItemKindTag::Scrap, ItemGrade::Scavenged, {200 / 255.f, 200 / 255.f, 200 / 255.f, 1}, 1},
      {ItemKindTag::Scrap, ItemGrade::Refurbished, {30 / 255.f, 200 / 255.f, 30 / 255.f, 1}, 2},
      {ItemKindTag::Scrap, ItemGrade::Pristine, {60 / 255.f, 120 / 255.f, 1, 1}, 2},
      {ItemKindTag::Scrap, ItemGrade::Prototype, {180 / 255.f, 60 / 255.f, 1, 1}, 2},
      {ItemKindTag::Scrap, std::nullopt, {200 / 255.f, 200 / 255.f, 200 / 255.f, 1}, 1},           // Common
      {ItemKindTag::GrenadeFrag, std::nullopt, {30 / 255.f, 200 / 255.f, 30 / 255.f, 1}, 2},       // Uncommon
      {ItemKindTag::FrameWeaponMed, std::nullopt, {60 / 255.f, 120 / 255.f, 1, 1}, 2},             // Rare
  };
  for (const Row& row : rows) {
    ASSERT_EQ(grade_style(grid_item(row.kind, 0, 0, 1, 0, row.grade)).border, row.border);
    DrawBench bench;
    draw_item_grid(bench.ctx, grid_of(2, 2, {grid_item(row.kind, 0, 0, 1, 0, row.grade)}), std::nullopt, nullptr,
                   0.0f, 0.0f, kFirstGrid);
    // The four background cells, then the item.
    const auto outlines = bench.canvas.all<RecordingCanvas::RectOutline>();
    // Index 4 is the first command after the four background cells of the 2 x 2 grid, for outlines
    // and fills alike; the assertion keeps the indexing in bounds.
    ASSERT_GE(outlines.size(), 5u);
    EXPECT_TRUE(same_colour(outlines[4].color, row.colour));
    EXPECT_EQ(outlines[4].thickness, row.border);
    const auto fills = bench.canvas.all<RecordingCanvas::FillRect>();
    EXPECT_NEAR(fills[4].color.a, 40.0f / 255.0f, 1e-4f);
  }
}

TEST(GridUtilsDraw, RequiredKindsGetTheAmberFill) {
  const std::unordered_set<ItemKind> required{ItemKindTag::Electronics};
  DrawBench bench;
  // The context keeps a pointer to the set, so the set has to live until the drawing is done.
  bench.ctx.required_item_kinds = &required;
  draw_item_grid(bench.ctx, grid_of(2, 1, {grid_item(ItemKindTag::Electronics, 0, 0), grid_item(ItemKindTag::Scrap, 1, 0)}),
                 std::nullopt, nullptr, 0.0f, 0.0f, kFirstGrid);
  int amber = 0;
  for (const auto& fill : bench.canvas.all<RecordingCanvas::FillRect>()) {
    if (same_colour(fill.color, {1.0f, 0.78f, 0.22f, 0.28f})) {
      ++amber;
      EXPECT_EQ(fill.rect, (gfx::Rect{0, 0, 40, 40}));
    }
  }
  EXPECT_EQ(amber, 1);
}

TEST(GridUtilsDraw, WithoutAnIconTheCodeIsCentredOnTheCoveredCells) {
  DrawBench bench(/*with_sheet=*/false);
  // A 1 x 2 kind at (1, 0): cell centres (62, 20) and (62, 62), mean (62, 41).
  draw_item_grid(bench.ctx, grid_of(3, 3, {grid_item(ItemKindTag::FrameWeaponMed, 1, 0, 1, 0, ItemGrade::Pristine)}),
                 std::nullopt, nullptr, 0.0f, 0.0f, kFirstGrid);
  const auto texts = bench.canvas.all<RecordingCanvas::Text>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "FWM");
  const float width = gfx::measure_text("FWM", gfx::Font::ui(), 12).width;
  EXPECT_FLOAT_EQ(texts[0].baseline.x, 62.0f - width / 2.0f);
  // The baseline lies half the text size of 12 below the centre.
  EXPECT_FLOAT_EQ(texts[0].baseline.y, 41.0f + 6.0f);
  EXPECT_TRUE(same_colour(texts[0].color, {60 / 255.f, 120 / 255.f, 1, 1}));
}

TEST(GridUtilsDraw, DropPreviewDragSourceAndHighlight) {
  // The dragged 2 x 1 item starts at (0, 0); the single one at (4, 3) is there for the highlight.
  const InventoryGrid grid = grid_of(6, 4, {grid_item(ItemKindTag::WeaponScrap, 0, 0), grid_item(ItemKindTag::Scrap, 4, 3)});
  GridDragState drag;
  GridDragItem dragged;
  dragged.shape = ItemShape::rectangle(2, 1);
  // Both shapes are filled in because the state is built by hand here; in a real drag the
  // controller sets them.
  dragged.rotated_shape = dragged.shape;
  dragged.origin_x = 0;
  dragged.origin_y = 0;
  dragged.source = kFirstGrid;
  // 131 / 42 is 3 and 89 / 42 is 2, rounded down. The preview puts the item's first cell there.
  dragged.pointer_x = 42.0f * 3 + 5;  // cell (3, 2)
  dragged.pointer_y = 42.0f * 2 + 5;
  drag.dragging = dragged;
  DrawBench bench;
  draw_item_grid(bench.ctx, grid, GridHighlight{4, 3}, &drag, 0.0f, 0.0f, kFirstGrid);
  std::vector<gfx::Rect> source, preview;
  // Drag source and preview are told apart by their colours; the first is the darkened place the
  // item came from.
  for (const auto& fill : bench.canvas.all<RecordingCanvas::FillRect>()) {
    if (same_colour(fill.color, {0, 0, 0, 0.59f})) source.push_back(fill.rect);
    if (same_colour(fill.color, {0.314f, 0.863f, 0.392f, 0.2f})) preview.push_back(fill.rect);
  }
  // Each covers both cells and the gutter between them.
  EXPECT_EQ(source, (std::vector<gfx::Rect>{{0, 0, 82, 40}}));
  EXPECT_EQ(preview, (std::vector<gfx::Rect>{{126, 84, 82, 40}}));
  const auto outlines = bench.canvas.all<RecordingCanvas::RectOutline>();
  // The mark lies 1 px outside the cell on each side: the cell starts at (168, 126), and 40 + 2
  // gives 42.
  EXPECT_EQ(outlines.back().rect, (gfx::Rect{42 * 4 - 1, 42 * 3 - 1, 42, 42}));
  EXPECT_TRUE(same_colour(outlines.back().color, {0.902f, 0.784f, 0.196f, 1.0f}));
  EXPECT_EQ(outlines.back().thickness, 2.0f);

  // An empty cell alone gets the fainter outline.
  DrawBench empty;
  draw_item_grid(empty.ctx, grid, GridHighlight{2, 2}, nullptr, 0.0f, 0.0f, kFirstGrid);
  const auto marks = empty.canvas.all<RecordingCanvas::RectOutline>();
  EXPECT_EQ(marks.back().rect, (gfx::Rect{83, 83, 42, 42}));
  EXPECT_TRUE(same_colour(marks.back().color, {0.902f, 0.784f, 0.196f, 0.71f}));
}

// Backgrounds alone take a fill and an outline for each of 80 cells, 160 in all, which leaves 240
// commands for the 40 items, their counts and the highlight.
TEST(GridUtilsDraw, TenByEightBackpackStaysWithinFourHundredCommands) {
  std::vector<GridItem> items;
  for (std::uint8_t i = 0; i < 40; ++i) {
    items.push_back(grid_item(ItemKindTag::Scrap, static_cast<std::uint8_t>(i % 10), static_cast<std::uint8_t>(i / 10),
                              static_cast<std::uint32_t>(i + 1)));
  }
  DrawBench bench;
  draw_item_grid(bench.ctx, grid_of(10, 8, std::move(items)), GridHighlight{3, 3}, nullptr, 100.0f, 100.0f,
                 kFirstGrid);
  EXPECT_LE(bench.canvas.commands().size(), 400u);
}

TEST(GridUtilsDraw, OnlyCellsAndItemsInsideTheCanvasAreDrawn) {
  std::vector<GridItem> items;
  items.reserve(255u * 255u);
  for (unsigned y = 0; y < 255; ++y) {
    for (unsigned x = 0; x < 255; ++x) {
      items.push_back(grid_item(ItemKindTag::Scrap, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)));
    }
  }
  // The largest grid tried, with an item in each of 65,025 cells, so drawing what lies off the
  // canvas would show at once in the totals.
  const InventoryGrid grid = grid_of(255, 255, std::move(items));
  struct Row {
    float ox, oy;
    std::size_t cols, rows;
  };
  // 1280 x 720: from x = 0, columns 0-30 (the last starts at 1260); from y = 0, rows 0-17.
  const Row rows[] = {{0, 0, 31, 18}, {-100, -100, 31, 18}, {1000, 600, 7, 3}, {2000, 0, 0, 0}};
  // At -100 the first column in sight is 2, which starts at -16, and the last is 32, at 1244:
  // again 31. At (1000, 600) there is room for 280 / 42 and 120 / 42, so 7 columns and 3 rows
  // begin inside.
  for (const Row& row : rows) {
    DrawBench bench;
    draw_item_grid(bench.ctx, grid, std::nullopt, nullptr, row.ox, row.oy, kFirstGrid);
    const std::size_t cells = row.cols * row.rows;
    EXPECT_EQ(bench.canvas.all<RecordingCanvas::TextureQuad>().size(), cells) << row.ox << ", " << row.oy;
    // Two fills per cell: its background and that of its item.
    EXPECT_EQ(bench.canvas.all<RecordingCanvas::FillRect>().size(), 2 * cells);
    for (const auto& quad : bench.canvas.all<RecordingCanvas::TextureQuad>()) {
      EXPECT_LT(quad.dest.x, 1280.0f);
      EXPECT_GT(quad.dest.x + quad.dest.w, 0.0f);
    }
  }
}

// ---- the drag controller ----

gfx::TextInput pointer_at(float x, float y) {
  // A frame in which the pointer is somewhere and no button changes; callers add the press or
  // release to it.
  gfx::TextInput input;
  input.pointer_x = x;
  input.pointer_y = y;
  input.screen_w = 1280.0f;
  input.screen_h = 720.0f;
  return input;
}

// A press at `from`, a move to `to`, a release there; the requests of the release.
std::vector<GridMoveRequest> drag(GridDragState& state, gfx::Point from, gfx::Point to) {
  gfx::TextInput press = pointer_at(from.x, from.y);
  press.left_pressed = true;
  // Neither the press nor the move may give a request. A wrong one is reported here, and the
  // helper goes on to the release.
  EXPECT_TRUE(update_grid_drag(state, press).empty());
  EXPECT_TRUE(update_grid_drag(state, pointer_at(to.x, to.y)).empty());
  gfx::TextInput release = pointer_at(to.x, to.y);
  release.left_released = true;
  return update_grid_drag(state, release);
}

// Two grids and a drop pane; the item at cell (0, 0) of each.
struct DragBed {
  // The counts 7, 3 and 9 and the rotations 1, 2 and 0 all differ, so a message built from the
  // wrong item is noticed.
  InventoryGrid first = grid_of(8, 6, {grid_item(ItemKindTag::Scrap, 0, 0, 7, 1)});
  InventoryGrid second = grid_of(8, 6, {grid_item(ItemKindTag::Bandage, 0, 0, 3, 2)});
  InventoryGrid pane = grid_of(4, 4, {grid_item(ItemKindTag::Wire, 0, 0, 9)});
  GridDragState state;

  DragBed() {
    // The views point at this object's own grids, so a bed has to be used where it was made: in a
    // copy they would still point into the first one. The views lie side by side without overlap,
    // 0 to 336, 400 to 736 and 800 to 968.
    state.views = {{&first, 8, 6, 0.0f, 0.0f, kFirstGrid},
                   {&second, 8, 6, 400.0f, 0.0f, kSecondGrid},
                   {&pane, 4, 4, 800.0f, 0.0f, kDropPane}};
    // This 5 comes back in the messages that involve the second grid.
    state.selected_tab = 5;
  }
  // A point 10 px into the cell, clear of its edges and the gutter.
  static gfx::Point cell(float ox, unsigned col, unsigned row) { return {ox + 42.0f * col + 10, 42.0f * row + 10}; }
};

// Gives no bytes for a request that is not a game message, so such a request fails the comparison
// with an encoded message instead of being passed over.
std::vector<std::uint8_t> bytes_of(const GridMoveRequest& request) {
  const auto* action = std::get_if<UiAction>(&request);
  if (action == nullptr) return {};
  const auto* send = action->get_if<ui::ui_action::SendGameMessage>();
  return send != nullptr ? proto::encode_client_message(proto::boxed(send->message))
                         : std::vector<std::uint8_t>{};
}

TEST(GridUtilsDrag, ReleasesGiveTheCodecMessages) {
  using namespace proto::client_msg;
  // The rotations of the first and the second grid's item, which each move must carry along
  // unchanged.
  const wire::BoundedIndex<4> r1(1), r2(2);
  struct Row {
    const char* name;
    gfx::Point from, to;
    std::optional<proto::ClientMessage> message;
  };
  const Row rows[] = {
      {"first to first", DragBed::cell(0, 0, 0), DragBed::cell(0, 3, 2),
       GridMove{proto::GridCell{0, 0}, proto::GridCell{3, 2}, r1}},
      {"first to second", DragBed::cell(0, 0, 0), DragBed::cell(400, 4, 1),
       CargoMoveA{proto::GridCell{0, 0}, 7, 5, proto::GridPoint{4, 1}, r1}},
      {"second to first", DragBed::cell(400, 0, 0), DragBed::cell(0, 2, 5),
       CargoMoveB{proto::GridCell{0, 0}, 3, 5, proto::GridPoint{2, 5}, r2}},
      {"second to second", DragBed::cell(400, 0, 0), DragBed::cell(400, 7, 5), PaneMove{0, 0, 7, 5, r2, 5}},
  };
  for (const Row& row : rows) {
    DragBed bed;
    const auto requests = drag(bed.state, row.from, row.to);
    ASSERT_EQ(requests.size(), 1u) << row.name;
    EXPECT_EQ(bytes_of(requests[0]), proto::encode_client_message(*row.message)) << row.name;
    // The release has to clear the state, or the next press would meet a drag that is already
    // over.
    EXPECT_FALSE(bed.state.pressed || bed.state.dragging);
  }
}

TEST(GridUtilsDrag, MoveWithinTheBackpackEncodesByteForByte) {
  InventoryGrid backpack = grid_of(8, 6, {grid_item(ItemKindTag::Scrap, 0, 0)});
  GridDragState state;
  state.views = {{&backpack, 8, 6, 0.0f, 0.0f, kFirstGrid}};
  const auto requests = drag(state, DragBed::cell(0, 0, 0), DragBed::cell(0, 3, 2));
  ASSERT_EQ(requests.size(), 1u);
  const proto::ClientMessage expected =
      proto::client_msg::GridMove{proto::GridCell{0, 0}, proto::GridCell{3, 2}, wire::BoundedIndex<4>(0)};
  const std::vector<std::uint8_t> bytes = proto::encode_client_message(expected);
  EXPECT_EQ(bytes_of(requests[0]), bytes);
  // Read back as well, so that the bytes are shown to stand for this message and not merely to
  // repeat themselves.
  auto decoded = proto::decode_client_message(bytes);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value(), expected);
}

TEST(GridUtilsDrag, ReleasesThatGiveNothingOrADropRequest) {
  struct Row {
    const char* name;
    gfx::Point from, to;
    std::optional<DropPaneRequest> drop;
  };
  // The point (20, 25) is about 18 px from the press at (10, 10), far enough to start a drag, but
  // still in cell (0, 0), so the item ends where it began and nothing is sent.
  const Row rows[] = {
      {"onto its own origin", DragBed::cell(0, 0, 0), {20.0f, 25.0f}, std::nullopt},
      {"first onto the drop pane", DragBed::cell(0, 0, 0), DragBed::cell(800, 2, 3),
       DropPaneRequest{7, 0, 0, kFirstGrid, GridCell{2, 3}}},
      {"drop pane onto the drop pane", DragBed::cell(800, 0, 0), DragBed::cell(800, 3, 3), std::nullopt},
  };
  for (const Row& row : rows) {
    DragBed bed;
    auto requests = drag(bed.state, row.from, row.to);
    if (!row.drop) {
      EXPECT_TRUE(requests.empty()) << row.name;
      continue;
    }
    ASSERT_EQ(requests.size(), 1u) << row.name;
    EXPECT_EQ(std::get<DropPaneRequest>(requests[0]), *row.drop);
  }
  // Outside every view, the host is told what was let go where (a slot may
  // take it); no message comes from the controller itself.
  DragBed bed;
  // The x lies within the second view's columns, but that view ends at 6 x 42 = 252, far above
  // 600.
  const auto requests = drag(bed.state, DragBed::cell(400, 0, 0), {700.0f, 600.0f});
  ASSERT_EQ(requests.size(), 1u);
  const auto* off = std::get_if<OffGridDrop>(&requests[0]);
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->at, (gfx::Point{700.0f, 600.0f}));
  EXPECT_EQ(off->item.source, kSecondGrid);
  EXPECT_EQ(off->item.kind, ItemKind(ItemKindTag::Bandage));
}

// A slow frame holds quick drags, whole or in part: each press picks up the
// item where it went down, not where the pointer was when the frame began,
// and each drop lands where the button came up.
TEST(GridUtilsDrag, EachDragStartsWhereItsPressWentDownOnASlowFrame) {
  using proto::client_msg::CargoMoveB;
  using proto::client_msg::GridMove;
  const wire::BoundedIndex<4> r1(1), r2(2);
  const proto::ClientMessage taken = CargoMoveB{proto::GridCell{0, 0}, 3, 5, proto::GridPoint{2, 5}, r2};
  const proto::ClientMessage moved = GridMove{proto::GridCell{0, 0}, proto::GridCell{4, 4}, r1};
  const gfx::Point bandage = DragBed::cell(400, 0, 0);
  const gfx::Point scrap = DragBed::cell(0, 0, 0);
  const gfx::Point target = DragBed::cell(0, 2, 5);
  // A cell without an item, used as the pointer's place at the frame's end: a controller that
  // picked up from there would find nothing to drag.
  const gfx::Point empty = DragBed::cell(400, 5, 5);
  // The flags and the pointer describe the frame as a whole, while the edges give each press and
  // release in order with its own place. The edges are copied into the input's own storage, so
  // they must not outnumber it.
  const auto frame = [](gfx::Point pointer, bool pressed, bool released, bool down,
                        std::vector<gfx::ButtonEdge> edges) {
    gfx::TextInput input = pointer_at(pointer.x, pointer.y);
    input.left_pressed = pressed;
    input.left_released = released;
    input.left_down = down;
    std::copy(edges.begin(), edges.end(), input.left_edges.begin());
    input.left_edge_count = edges.size();
    return input;
  };
  struct Case {
    const char* name;
    std::vector<gfx::TextInput> frames;
    std::vector<proto::ClientMessage> sent;
  };
  // In the last row the release is 5 and 3 px away, about 5.8 px in all, which is short of the 8
  // px that make a drag.
  const std::vector<Case> cases = {
      {"press, moves and release in one frame, the pointer moved on",
       {frame(empty, true, true, false, {{true, bandage}, {false, target}})},
       {taken}},
      {"pressed as the frame ended far from the item, released in the next",
       {frame(empty, true, false, true, {{true, bandage}}),
        frame(empty, false, true, false, {{false, target}})},
       {taken}},
      {"two whole drags in one frame",
       {frame(empty, true, true, false,
              {{true, bandage}, {false, target}, {true, scrap}, {false, DragBed::cell(0, 4, 4)}})},
       {taken, moved}},
      {"a press and release a few pixels apart is a tap",
       {frame(empty, true, true, false, {{true, bandage}, {false, {bandage.x + 5.0f, bandage.y + 3.0f}}})},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DragBed bed;
    std::vector<std::vector<std::uint8_t>> sent;
    for (const gfx::TextInput& input : c.frames) {
      // The requests of all frames are gathered in order, so with two drags in one frame the first
      // must also be sent first.
      for (const GridMoveRequest& request : update_grid_drag(bed.state, input))
        sent.push_back(bytes_of(request));
    }
    std::vector<std::vector<std::uint8_t>> expected;
    for (const proto::ClientMessage& message : c.sent)
      expected.push_back(proto::encode_client_message(message));
    EXPECT_EQ(sent, expected);
    EXPECT_FALSE(bed.state.pressed || bed.state.dragging);
  }
}

// Goes through the states on one bed: a press becomes a drag once the pointer has moved 8 px, and
// a release or the right button clears both. The steps build on each other, so each ends with a
// check that nothing is left over.
TEST(GridUtilsDrag, PressStatesCancelAndControl) {
  DragBed bed;
  gfx::TextInput press = pointer_at(10, 10);
  press.left_pressed = true;
  (void)update_grid_drag(bed.state, press);
  ASSERT_TRUE(bed.state.pressed);
  EXPECT_EQ(bed.state.pressed->label, "Scrap");
  EXPECT_EQ(bed.state.pressed->count, 7u);

  // Moving less than 8 px keeps the press; releasing there gives nothing.
  (void)update_grid_drag(bed.state, pointer_at(15.5f, 15.0f));
  // Moved by 5.5 and 5 px, about 7.4 in all, so it is still a press.
  EXPECT_TRUE(bed.state.pressed && !bed.state.dragging);
  gfx::TextInput release = pointer_at(15.5f, 15.0f);
  release.left_released = true;
  EXPECT_TRUE(update_grid_drag(bed.state, release).empty());
  EXPECT_FALSE(bed.state.pressed || bed.state.dragging);

  // A drag that the right button cancels.
  (void)update_grid_drag(bed.state, press);
  (void)update_grid_drag(bed.state, pointer_at(60, 10));
  ASSERT_TRUE(bed.state.dragging);
  EXPECT_EQ(bed.state.dragging->rotated_shape, ItemShape::rectangle(1, 1));
  gfx::TextInput cancel = pointer_at(60, 10);
  cancel.right_pressed = true;
  // The cancel gives no request, not even one for the place the pointer has reached.
  EXPECT_TRUE(update_grid_drag(bed.state, cancel).empty());
  EXPECT_FALSE(bed.state.pressed || bed.state.dragging);

  // Control held: no pick-up; an empty cell: none either.
  press.ctrl = true;
  (void)update_grid_drag(bed.state, press);
  EXPECT_FALSE(bed.state.pressed);
  // Column 5 of row 0 holds no item, and Control is not held in this frame, so it is the empty
  // cell that prevents the pick-up.
  gfx::TextInput empty = pointer_at(42 * 5 + 10, 10);
  empty.left_pressed = true;
  (void)update_grid_drag(bed.state, empty);
  EXPECT_FALSE(bed.state.pressed);
}

TEST(GridUtilsDrag, RotatingTheDragTurnsItsShape) {
  InventoryGrid backpack = grid_of(8, 6, {grid_item(ItemKindTag::WeaponScrap, 0, 0)});  // 2 x 1
  GridDragState state;
  state.views = {{&backpack, 8, 6, 0.0f, 0.0f, kFirstGrid}};
  gfx::TextInput press = pointer_at(10, 10);
  press.left_pressed = true;
  (void)update_grid_drag(state, press);
  (void)update_grid_drag(state, pointer_at(100, 100));
  // Called between the move and the release, because it turns the item being dragged: one turn
  // makes 2 x 1 into 1 x 2.
  state.rotate_drag();
  EXPECT_EQ(state.dragging->rotation, 1);
  EXPECT_EQ(state.dragging->rotated_shape, ItemShape::rectangle(1, 2));
  gfx::TextInput release = pointer_at(100, 100);
  release.left_released = true;
  // The release goes to grid_drag_step here. The target follows from 100 / 42, rounded down to 2
  // both ways, and the message carries the new rotation of 1.
  const auto requests = grid_drag_step(state, release);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(bytes_of(requests[0]),
            proto::encode_client_message(proto::client_msg::GridMove{proto::GridCell{0, 0}, proto::GridCell{2, 2},
                                                                     wire::BoundedIndex<4>(1)}));
}

TEST(GridUtilsDrag, GhostIconsFirstCellCentredOnThePointerOrALabelBox) {
  GridDragState state;
  GridDragItem item;
  item.kind = ItemKindTag::WeaponScrap;
  item.label = "Weapon Scrap";
  item.rotated_shape = ItemShape::rectangle(1, 2);
  item.pointer_x = 300;
  item.pointer_y = 200;
  // Set directly, without a press or any views: the ghost is drawn from the dragged item alone.
  state.dragging = item;
  DrawBench bench;
  draw_drag_ghost(bench.ctx, state);
  const auto quads = bench.canvas.all<RecordingCanvas::TextureQuad>();
  // Half a pitch is 21, so the first cell starts at 300 - 21 = 279 and 200 - 21 = 179, and a 1 x 2
  // shape takes 42 x 84.
  ASSERT_EQ(quads.size(), 1u);
  // The drop preview starts at the cell under the pointer: so does the ghost.
  EXPECT_EQ(quads[0].dest, (gfx::Rect{279, 179, 42, 84}));

  DrawBench plain(/*with_sheet=*/false);
  draw_drag_ghost(plain.ctx, state);
  ASSERT_EQ(plain.canvas.all<RecordingCanvas::FillRect>().size(), 1u);
  // Without an icon a box of fixed size stands 5 px left of the pointer and 20 px above it,
  // holding the item's label.
  EXPECT_EQ(plain.canvas.all<RecordingCanvas::FillRect>()[0].rect, (gfx::Rect{295, 180, 150, 25}));
  EXPECT_EQ(plain.canvas.all<RecordingCanvas::Text>()[0].text, "Weapon Scrap");

  DrawBench idle;
  draw_drag_ghost(idle.ctx, GridDragState{});
  EXPECT_TRUE(idle.canvas.commands().empty());
}

// Fills the payload definition table past its end, then draws, drags and
// explains a map key whose payload got no definition. Runs in a child process
// so the full table stays out of the other tests.
void draw_kind_without_definition() {
  // The bound is included, so this asks for one payload more than the table holds, and the last
  // one is left without a definition.
  for (std::uint32_t i = 0; i <= kItemDefCacheCapacity; ++i) (void)item_def(ItemKind::map_key({1000000u + i}));
  const ItemKind orphan = ItemKind::map_key({1000000u + static_cast<std::uint32_t>(kItemDefCacheCapacity)});
  // A code of its own tells a table that still had room, where the rest would prove nothing, from
  // a check that failed.
  if (item_def(orphan) != nullptr) std::exit(2);
  InventoryGrid grid = grid_of(4, 4, {grid_item(orphan, 1, 1, 3)});
  DrawBench bench(/*with_sheet=*/false);
  draw_item_grid(bench.ctx, grid, GridHighlight{1, 1}, nullptr, 0.0f, 0.0f, kFirstGrid);
  draw_item_tooltip(bench.ctx, grid, 1, 1, 200.0f, 200.0f);
  bool fallback_label = false;
  bool quantity = false;
  // Collects the texts of the grid and the tooltip together: the question mark stands in for the
  // missing name, and the quantity must be shown all the same.
  for (const auto& text : bench.canvas.all<RecordingCanvas::Text>()) {
    fallback_label = fallback_label || text.text == "?";
    quantity = quantity || text.text == "Quantity: 3";
  }
  // A quick slot holding it: name and quantity, no description line (60 px of content).
  proto::QuickSlotItems quick;
  quick[EquipmentSlot::quick(0)] = ItemCount{orphan, 2};
  DrawBench slot(/*with_sheet=*/false);
  draw_slot_tooltip(slot.ctx, {}, quick, EquipmentSlot::quick(0), 200.0f, 200.0f);
  const float ascent = gfx::measure_text("A", gfx::Font::ui(), 20).offset_y;
  const auto boxes = slot.canvas.all<RecordingCanvas::FillRect>();
  // The height gives the missing line away: 60 px of content, 20 px more and the measured ascent;
  // a description line would make the box taller.
  const bool slot_box = boxes.size() == 1 && boxes[0].rect.h == 60.0f + 20.0f + ascent;
  GridDragState state;
  state.views = {{&grid, 4, 4, 0.0f, 0.0f, kFirstGrid}};
  // From (50, 50) in cell (1, 1) to (140, 50) in cell (3, 1), so one move must come out although
  // the kind has no definition to take a shape from.
  const auto moved = drag(state, {50, 50}, {140, 50});
  std::exit(fallback_label && quantity && slot_box && moved.size() == 1 ? 0 : 1);
}

TEST(GridUtilsDeathTest, KindWithoutDefinitionNeverStopsTheClient) {
  // The child must leave by itself with code 0; a crash, or one of the other codes, fails the
  // test.
  EXPECT_EXIT(draw_kind_without_definition(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ferrow::ui
