// The inventory overlay's drawing: headings and rules, the equipment column,
// the backpack, the pane with its page tabs, tooltips, the drag feedback and
// the pointer cross.
#include <algorithm>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/ui/item_text.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "palette.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr std::string_view kInventoryLoading = "Loading...";
constexpr std::string_view kBackpackHeading = "INVENTORY";
constexpr std::string_view kGroundHint = "Drag items here to drop";

// Headings sit above the content top: with the content at y = 100, their text is placed at y = 95.
constexpr float kHeadingRise = 5.0f;
constexpr float kInventoryRuleTop = 5.0f;  // below the content top
constexpr float kInventoryHeadingSize = 14.0f;
constexpr float kInventoryLoadingSize = 16.0f;
constexpr float kTabLabelSize = 14.0f;
constexpr float kTabLabelX = 20.0f;
constexpr float kTabLabelY = 16.0f;
constexpr float kTabOutline = 2.0f;
constexpr float kInventoryHintSize = 14.0f;
constexpr float kHintBelowGrid = 16.0f;  // the hint's baseline below the ground's cells
// The key hint in the strip under the content: its size, its lines' step and
// its gap to the content and to the panel's bottom, unscaled.
constexpr float kInventoryKeyHintSize = 13.0f;
constexpr float kInventoryKeyHintLine = 15.0f;
constexpr float kInventoryKeyHintGap = 8.0f;
// Taken once off the cells' total width before the ground hint is centred: cells 212 wide give a
// span of 210.
constexpr float kCellGutter = 2.0f;
constexpr float kTabCueSize = 14.0f;
// A page of no cells: a frame of a few cells' size with "Empty" in it.
constexpr std::string_view kEmptyPage = "Empty";
constexpr float kEmptyPageSize = 16.0f;
// Upper limits of 210 by 168. draw_empty_page shrinks the frame to the pane's box when that is
// smaller.
constexpr float kEmptyPageWidth = 5.0f * 42.0f;
constexpr float kEmptyPageHeight = 4.0f * 42.0f;

// Offset from the pointer, then size. With the pointer at (100, 100) the box runs from (95, 80) to
// (245, 105). The name is drawn at the pointer itself, so these offsets also set its margins
// inside the box.
constexpr gfx::Rect kEquipmentGhost{-5.0f, -20.0f, 150.0f, 25.0f};
constexpr float kGhostOutline = 2.0f;
constexpr float kGhostTextSize = 18.0f;

constexpr float kPointerArm = 8.0f;
constexpr float kPointerLine = 2.0f;
constexpr float kPointerDot = 2.0f;
// Enough sides for a polygon this small to look like a round dot.
constexpr std::uint32_t kPointerDotSides = 20;

constexpr Color kHeading{0.706f, 0.667f, 0.471f, 1.0f};
constexpr Color kInventoryRule{0.235f, 0.353f, 0.627f, 1.0f};
using palette::kGold;
constexpr Color kInventoryDim{0.471f, 0.471f, 0.565f, 1.0f};
// The same colour as kInventoryDim, at 0.8 opacity.
constexpr Color kInventoryHint{0.471f, 0.471f, 0.565f, 0.8f};
constexpr Color kGhostFill{0.157f, 0.157f, 0.251f, 0.78f};
constexpr Color kPointerDragging{0.392f, 0.784f, 1.0f, 1.0f};
constexpr Color kPointerIdle{0.784f, 0.784f, 0.831f, 1.0f};

// One tab state's colours, kept together so that a single lookup settles the whole look of a tab.
struct TabColours {
  Color fill;
  Color outline;
  Color label;
};
constexpr TabColours kSelectedTab{kInventoryRule, kGold, kGold};
constexpr TabColours kOpenTab{{0.102f, 0.102f, 0.18f, 1.0f}, kInventoryRule, kInventoryDim};
constexpr TabColours kLockedTab{{0.059f, 0.059f, 0.098f, 1.0f},
                                {0.157f, 0.157f, 0.251f, 1.0f},
                                {0.165f, 0.165f, 0.227f, 1.0f}};

// Dimmed leaves the switch and takes the return at the end, which also gives any value outside the
// enum the locked look. With no default label, a compiler can warn when a new PageTab value is not
// handled here.
constexpr TabColours tab_colours(proto::PageTab tab) {
  switch (tab) {
    case proto::PageTab::Selected:
      return kSelectedTab;
    case proto::PageTab::Normal:
      return kOpenTab;
    case proto::PageTab::Dimmed:
      break;
  }
  return kLockedTab;
}

// Turns the screen's own pane kind into the one proto::pane_title takes. Ground is the fallback
// after the switch, so the function returns a value on every path.
proto::PaneMode pane_mode(InventoryPane pane) {
  switch (pane) {
    case InventoryPane::Storage:
      return proto::PaneMode::Storage;
    case InventoryPane::Loot:
      return proto::PaneMode::Loot;
    case InventoryPane::Ground:
      break;
  }
  return proto::PaneMode::Ground;
}

// An empty result means the grid draws no keyboard cursor. The backpack passes !cursor_in_pane_
// and the pane passes cursor_in_pane_, so at most one of the two grids shows it.
std::optional<ui::GridHighlight> cursor_at(bool shown, GridCell cell) {
  if (!shown) return std::nullopt;
  return ui::GridHighlight{cell.x, cell.y};
}

}  // namespace

// Paints from back to front: the panel, then headings, rules and grids, then tooltips or drag
// ghosts, and the pointer last. Later calls cover earlier ones, so a new element's place in this
// order decides what it hides. The column positions, such as pane_left_ and equipment_origin_, are
// only read here and must be set before the call.
void InventoryScreen::draw(ui::DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font font = draw_font(ctx);
  const ui::PanelLayout panel = frame_.draw(ctx, pointer_);
  const float top = panel.content.y;
  // Until there is a state, only the panel, a waiting notice and the pointer are drawn. Everything
  // after this block reads the state, so it has to stay below the return.
  if (!state_) {
    if (wait_.gave_up()) {
      wait_.draw(canvas, font);
    } else {
      canvas.draw_text(kInventoryLoading, {panel.content.x, top}, font,
                       ui::text_pixel_size(kInventoryLoadingSize), gfx::kWhite);
    }
    draw_pointer(ctx);
    return;
  }
  const std::uint16_t heading = ui::text_pixel_size(kInventoryHeadingSize);
  canvas.draw_text(kBackpackHeading, {backpack_box_.x, top - kHeadingRise}, font, heading, kHeading);
  // The title is cut to the pane column's width, so a long one does not run past the column's
  // right edge.
  canvas.draw_text(ui::truncate_to_width(font, proto::pane_title(pane_mode(pane_), state()),
                                         pane_right_ - pane_left_, kInventoryHeadingSize),
                   {pane_left_, top - kHeadingRise}, font, heading, kHeading);
  const float rule_bottom = panel.content.y + panel.content.h;
  // Two vertical rules, each kColumnGap to the left of its column: one before the equipment, one
  // before the pane. They start a little below the content top and end at its bottom.
  for (const float x : {equipment_origin_.x - kColumnGap, pane_left_ - kColumnGap}) {
    canvas.draw_line({x, top + kInventoryRuleTop}, {x, rule_bottom}, 1.0f, kInventoryRule);
  }
  (void)ui::draw_equipment_slots(ctx, equipment(), quick_slots(), hovered_, drop_highlight(), equipment_origin_.x,
                                 equipment_origin_.y);
  ui::draw_item_grid(ctx, *stored_backpack(), cursor_at(!cursor_in_pane_, backpack_cursor_), &drag_,
                     backpack_view_, ui::kFirstGrid);
  draw_pane(ctx);
  draw_key_hint(ctx, panel);
  // No tooltip during either kind of drag, as it would compete with the ghost at the pointer. Grid
  // drags live in drag_ and equipment drags in equipment_drag_, so both are tested.
  if (!drag_.dragging && !equipment_drag_) draw_tooltips(ctx);
  ui::draw_drag_ghost(ctx, drag_);
  draw_equipment_ghost(ctx);
  draw_pointer(ctx);
}

void InventoryScreen::draw_pane(ui::DrawContext& ctx) const {
  // Used by the ground's grid alone; draw_page works out the same cursor for itself.
  const std::optional<ui::GridHighlight> cursor = cursor_at(cursor_in_pane_, pane_cursor_);
  switch (pane_) {
    case InventoryPane::Loot:
      // The selected page, the one clicks and messages use, and the tabs
      // that reach the others.
      draw_page(ctx);
      // Loot shows its tabs only on this condition, while storage below asks for them each time.
      if (shows_page_tabs()) draw_page_tabs(ctx);
      return;
    case InventoryPane::Storage:
      // The column's heading names the pane; its grid stands level with the
      // backpack's, with no second title between them. The keyboard's cursor
      // shows in the grid that has it.
      draw_page(ctx);
      draw_page_tabs(ctx);
      return;
    case InventoryPane::Ground:
      break;
  }
  // The ground shares pane_view_ with the pages but passes kDropPane where they pass kSecondGrid,
  // which keeps the two kinds of pane apart for draw_item_grid.
  ui::draw_item_grid(ctx, ground_, cursor, &drag_, pane_view_, ui::kDropPane);
  if (ground_.items.empty()) draw_ground_hint(ctx);
}

// The keys, in the strip under the content that the panel keeps free.
void InventoryScreen::draw_key_hint(ui::DrawContext& ctx, const ui::PanelLayout& panel) const {
  const gfx::Rect& content = panel.content;
  // The gap is taken off at both ends and grows with the panel's scale. At scale 1 a strip 40 high
  // leaves 24 for the text. A strip lower than two gaps would give a negative height, which the
  // max below turns into zero.
  const float top = content.y + content.h + kInventoryKeyHintGap * panel.scale;
  const float bottom = panel.rect.y + panel.rect.h - kInventoryKeyHintGap * panel.scale;
  ui::TextBoxStyle style;
  style.size = kInventoryKeyHintSize;
  style.line_height = kInventoryKeyHintLine;
  style.color = kInventoryDim;
  const gfx::Font font = draw_font(ctx);
  // Where the line must wrap (a narrow panel), it breaks between keys.
  ui::draw_text_in_box(ctx.canvas, font,
                       ui::wrap_key_hint(ui::FontMeasure(font), key_hint(), kInventoryKeyHintSize, content.w),
                       {content.x, top, content.w, std::max(bottom - top, 0.0f)}, style);
}

void InventoryScreen::draw_page(ui::DrawContext& ctx) const {
  // Must come before page_grid() is dereferenced on the next line.
  if (!page_exists_) return;
  const InventoryGrid& page = *page_grid();
  // This is about cells, not items: a page that has cells but holds nothing is still drawn as a
  // grid.
  if (page.width == 0 || page.height == 0) {
    draw_empty_page(ctx);
    return;
  }
  ui::draw_item_grid(ctx, page, cursor_at(cursor_in_pane_, pane_cursor_), &drag_, pane_view_, ui::kSecondGrid);
}

// A page without cells still shows where it is and that it holds nothing.
void InventoryScreen::draw_empty_page(ui::DrawContext& ctx) const {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font font = draw_font(ctx);
  const gfx::Rect frame{pane_box_.x, pane_box_.y, std::min(pane_box_.w, kEmptyPageWidth),
                        std::min(pane_box_.h, kEmptyPageHeight)};
  // The scope is a named variable so that it lasts to the end of the function and covers the
  // drawing below. An unnamed temporary would end on this same line.
  const gfx::RegionScope region(canvas, {gfx::RegionKind::List, frame});
  canvas.draw_rect_outline(frame, 1.0f, kInventoryRule);
  const std::uint16_t size = ui::text_pixel_size(kEmptyPageSize);
  const gfx::TextMetrics text = canvas.measure_text(kEmptyPage, font, size);
  // Half the text's height is added because y is the baseline: in a frame 168 high, text 12 high
  // is placed 90 down. Text wider than the frame starts at its left edge.
  canvas.draw_text(
      kEmptyPage,
      {frame.x + std::max((frame.w - text.width) / 2.0f, 0.0f), frame.y + (frame.h + text.height) / 2.0f},
      font, size, kInventoryDim);
}

// Under the empty ground's cells, centred on them: over them, the cells'
// lines would run through it.
void InventoryScreen::draw_ground_hint(ui::DrawContext& ctx) const {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font font = draw_font(ctx);
  const gfx::Rect cells = pane_view_.cells();
  // The hint is cut to the pane's width, not to the cells', so it can be wider than this span. It
  // then starts at the cells' left edge; otherwise a 150 wide hint over a 210 span starts 30 in.
  const float span = std::max(cells.w - kCellGutter, 0.0f);
  const std::string hint =
      ui::truncate_to_width(font, kGroundHint, pane_right_ - pane_left_, kInventoryHintSize);
  const std::uint16_t size = ui::text_pixel_size(kInventoryHintSize);
  const float width = canvas.measure_text(hint, font, size).width;
  canvas.draw_text(hint,
                   {cells.x + std::max((span - width) / 2.0f, 0.0f), cells.y + cells.h + kHintBelowGrid},
                   font, size, kInventoryHint);
}

void InventoryScreen::draw_page_tabs(ui::DrawContext& ctx) const {
  const auto* held = container();
  // Without a container there are no pages to style, so neither tabs nor the "+N" cue appear.
  if (held == nullptr) return;
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font font = draw_font(ctx);
  const std::vector<proto::PageTab> styles = proto::page_tabs(*held, selected_page_);
  const std::uint16_t size = ui::text_pixel_size(kTabLabelSize);
  const gfx::Rect row{pane_left_, tabs_top_, pane_right_ - pane_left_, kPageTabHeight};
  // The row's region also carries the number of hidden tabs, the same count the cue shows as text.
  const gfx::RegionScope list(canvas, {gfx::RegionKind::List, row, static_cast<std::uint32_t>(tabs_hidden_)});
  // tabs_ and styles are matched by page index. Stopping at the shorter one keeps both lookups in
  // range when fewer tabs fit than there are pages.
  for (std::size_t i = 0; i < tabs_.size() && i < styles.size(); ++i) {
    const gfx::Rect& tab = tabs_[i];
    const gfx::RegionScope region(canvas, {gfx::RegionKind::Tab, tab});
    const TabColours colours = tab_colours(styles[i]);
    canvas.draw_rect(tab, colours.fill);
    canvas.draw_rect_outline(tab, kTabOutline, colours.outline);
    const std::string label = proto::page_tab_label(i);
    const float width = canvas.measure_text(label, font, size).width;
    // The label starts 20 in, or is centred when that puts it further left. In a tab 60 wide, a
    // label of 10 would centre at 25 and so starts at 20, while a label of 30 starts at 15.
    canvas.draw_text(label, {tab.x + std::min(kTabLabelX, (tab.w - width) / 2.0f), tab.y + kTabLabelY}, font, size,
                     colours.label);
  }
  if (tabs_hidden_ == 0) return;
  // The pages whose tabs do not fit: "+N" in the next tab's place.
  const float x = pane_left_ + kPageTabPitch * static_cast<float>(tabs_.size());
  const std::string more = fmt::format("+{}", tabs_hidden_);
  const gfx::RegionScope cue(canvas, {gfx::RegionKind::Cue, {x, tabs_top_, kPageTabWidth, kPageTabHeight}});
  canvas.draw_text(more, {x + kTabOutline, tabs_top_ + kTabLabelY}, font, ui::text_pixel_size(kTabCueSize),
                   kInventoryDim);
}

// At most one tooltip appears: an equipment slot comes first, then a backpack cell, then a page
// cell. The grid cells are looked up from the pointer, not from the keyboard's cursor.
void InventoryScreen::draw_tooltips(ui::DrawContext& ctx) const {
  if (hovered_) {
    ui::draw_slot_tooltip(ctx, equipment(), quick_slots(), *hovered_, pointer_.x, pointer_.y);
    return;
  }
  if (const std::optional<GridCell> cell = backpack_cell(pointer_)) {
    ui::draw_item_tooltip(ctx, *stored_backpack(), cell->x, cell->y, pointer_.x, pointer_.y);
    return;
  }
  if (const std::optional<GridCell> cell = page_cell(pointer_)) {
    ui::draw_item_tooltip(ctx, *page_grid(), cell->x, cell->y, pointer_.x, pointer_.y);
  }
}

// draw calls this every time the state is there; without an equipment drag it does nothing.
void InventoryScreen::draw_equipment_ghost(ui::DrawContext& ctx) const {
  if (!equipment_drag_) return;
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Point at = equipment_drag_->pointer;
  const gfx::Rect box{at.x + kEquipmentGhost.x, at.y + kEquipmentGhost.y, kEquipmentGhost.w, kEquipmentGhost.h};
  canvas.draw_rect(box, kGhostFill);
  canvas.draw_rect_outline(box, kGhostOutline, kGold);
  canvas.draw_text(equipment_drag_->name, at, draw_font(ctx), ui::text_pixel_size(kGhostTextSize), gfx::kWhite);
}

void InventoryScreen::draw_pointer(ui::DrawContext& ctx) const {
  const Color colour = drag_.dragging ? kPointerDragging : kPointerIdle;
  const gfx::Point p = pointer_;
  // A square of 16 by 16 centred on the pointer, matching the reach of the two arms.
  const gfx::RegionScope mark(ctx.canvas, {gfx::RegionKind::Pointer, {p.x - kPointerArm, p.y - kPointerArm, 2.0f * kPointerArm, 2.0f * kPointerArm}});
  ctx.canvas.draw_line({p.x - kPointerArm, p.y}, {p.x + kPointerArm, p.y}, kPointerLine, colour);
  ctx.canvas.draw_line({p.x, p.y - kPointerArm}, {p.x, p.y + kPointerArm}, kPointerLine, colour);
  ctx.canvas.draw_polygon(p, kPointerDotSides, kPointerDot, 0.0f, colour);
}

}  // namespace ferrow::screens
