// The inventory overlay's drawing: headings and rules, the equipment column,
// the backpack, the pane with its page tabs, tooltips, the drag feedback and
// the pointer cross.
#include <string>
#include <variant>

#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/ui/item_text.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr std::string_view kLoading = "Loading...";
constexpr std::string_view kBackpackHeading = "INVENTORY";
constexpr std::string_view kGroundHint = "Drag items here to drop";
constexpr std::string_view kStorageFocused = "> Storage";
constexpr std::string_view kStorageIdle = "  Storage";

constexpr float kHeadingRise = 5.0f;
constexpr float kRuleTop = 5.0f;        // below the content top
constexpr float kRuleBottom = 70.0f;    // above the panel's bottom
constexpr float kColumnContent = 15.0f;  // below the content top
constexpr float kHeadingSize = 14.0f;
constexpr float kLoadingSize = 16.0f;
constexpr float kSubHeadingSize = 18.0f;
constexpr float kTabLabelSize = 14.0f;
constexpr float kTabLabelX = 20.0f;
constexpr float kTabLabelY = 16.0f;
constexpr float kTabOutline = 2.0f;
constexpr float kHintSize = 14.0f;
constexpr float kHintBaseline = 252.0f;  // below the grid's top
constexpr float kGroundWidthPx = 294.0f;

constexpr gfx::Rect kEquipmentGhost{-5.0f, -20.0f, 150.0f, 25.0f};
constexpr float kGhostOutline = 2.0f;
constexpr float kGhostTextSize = 18.0f;

constexpr float kPointerArm = 8.0f;
constexpr float kPointerLine = 2.0f;
constexpr float kPointerDot = 2.0f;
constexpr std::uint32_t kPointerDotSides = 20;

constexpr Color kHeading{0.706f, 0.667f, 0.471f, 1.0f};
constexpr Color kRule{0.235f, 0.353f, 0.627f, 1.0f};
constexpr Color kGold{0.902f, 0.784f, 0.196f, 1.0f};
constexpr Color kDim{0.471f, 0.471f, 0.565f, 1.0f};
constexpr Color kHint{0.314f, 0.314f, 0.376f, 0.4f};
constexpr Color kGhostFill{0.157f, 0.157f, 0.251f, 0.78f};
constexpr Color kPointerDragging{0.392f, 0.784f, 1.0f, 1.0f};
constexpr Color kPointerIdle{0.784f, 0.784f, 0.831f, 1.0f};

struct TabColours {
  Color fill;
  Color outline;
  Color label;
};
constexpr TabColours kSelectedTab{kRule, kGold, kGold};
constexpr TabColours kOpenTab{{0.102f, 0.102f, 0.18f, 1.0f}, kRule, kDim};
constexpr TabColours kLockedTab{{0.059f, 0.059f, 0.098f, 1.0f},
                                {0.157f, 0.157f, 0.251f, 1.0f},
                                {0.165f, 0.165f, 0.227f, 1.0f}};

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

std::optional<ui::GridHighlight> cursor_at(bool shown, GridCell cell) {
  if (!shown) return std::nullopt;
  return ui::GridHighlight{cell.x, cell.y};
}

}  // namespace

void InventoryScreen::draw(ui::DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font font = draw_font(ctx);
  const ui::PanelLayout panel = frame_.draw(ctx, pointer_);
  const float x0 = panel.rect.x;
  const float top = panel.content.y;
  if (!state_) {
    canvas.draw_text(kLoading, {panel.content.x, top}, font, ui::text_pixel_size(kLoadingSize), gfx::kWhite);
    draw_pointer(ctx);
    return;
  }
  const std::uint16_t heading = ui::text_pixel_size(kHeadingSize);
  canvas.draw_text(kBackpackHeading, {x0 + kBackpackColumn, top - kHeadingRise}, font, heading, kHeading);
  canvas.draw_text(proto::pane_title(pane_mode(pane_), state()), {x0 + kPaneColumn, top - kHeadingRise}, font,
                   heading, kHeading);
  const float rule_bottom = panel.rect.y + panel.rect.h - kRuleBottom;
  for (const float column : {kEquipmentColumn, kPaneColumn}) {
    const float x = x0 + column - kColumnGap;
    canvas.draw_line({x, top + kRuleTop}, {x, rule_bottom}, 1.0f, kRule);
  }
  (void)ui::draw_equipment_slots(ctx, equipment(), quick_slots(), hovered_, drop_highlight(),
                                 x0 + kEquipmentColumn, top + kColumnContent);
  ui::draw_item_grid(ctx, backpack_shown_, cursor_at(!cursor_in_pane_, backpack_cursor_), &drag_,
                     backpack_origin_.x, backpack_origin_.y, ui::kFirstGrid);
  draw_pane(ctx, top);
  if (!drag_.dragging && !equipment_drag_) draw_tooltips(ctx);
  ui::draw_drag_ghost(ctx, drag_);
  draw_equipment_ghost(ctx);
  draw_pointer(ctx);
}

void InventoryScreen::draw_pane(ui::DrawContext& ctx, float content_top) const {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font font = draw_font(ctx);
  const std::optional<ui::GridHighlight> cursor = cursor_at(cursor_in_pane_, pane_cursor_);
  switch (pane_) {
    case InventoryPane::Loot:
      // The selected page, the one clicks and messages use.
      if (page_exists_) {
        ui::draw_item_grid(ctx, page_shown_, cursor, &drag_, pane_origin_.x, pane_origin_.y, ui::kSecondGrid);
      }
      return;
    case InventoryPane::Storage:
      canvas.draw_text(cursor_in_pane_ ? kStorageFocused : kStorageIdle,
                       {pane_origin_.x, content_top + kColumnContent}, font, ui::text_pixel_size(kSubHeadingSize),
                       cursor_in_pane_ ? kGold : kDim);
      if (page_exists_) {
        ui::draw_item_grid(ctx, page_shown_, cursor, &drag_, pane_origin_.x, pane_origin_.y, ui::kSecondGrid);
      }
      draw_page_tabs(ctx);
      return;
    case InventoryPane::Ground:
      break;
  }
  ui::draw_item_grid(ctx, ground_shown_, cursor, &drag_, pane_origin_.x, pane_origin_.y, ui::kDropPane);
  if (ground_.items.empty()) {
    const std::uint16_t size = ui::text_pixel_size(kHintSize);
    const float width = canvas.measure_text(kGroundHint, font, size).width;
    canvas.draw_text(kGroundHint, {pane_origin_.x + (kGroundWidthPx - width) / 2.0f, pane_origin_.y + kHintBaseline},
                     font, size, kHint);
  }
}

void InventoryScreen::draw_page_tabs(ui::DrawContext& ctx) const {
  const auto* held = container();
  if (held == nullptr) return;
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font font = draw_font(ctx);
  const std::vector<proto::PageTab> styles = proto::page_tabs(*held, selected_page_);
  const std::uint16_t size = ui::text_pixel_size(kTabLabelSize);
  for (std::size_t i = 0; i < tabs_.size() && i < styles.size(); ++i) {
    const gfx::Rect& tab = tabs_[i];
    const TabColours colours = tab_colours(styles[i]);
    canvas.draw_rect(tab, colours.fill);
    canvas.draw_rect_outline(tab, kTabOutline, colours.outline);
    canvas.draw_text(proto::page_tab_label(i), {tab.x + kTabLabelX, tab.y + kTabLabelY}, font, size,
                     colours.label);
  }
}

void InventoryScreen::draw_tooltips(ui::DrawContext& ctx) const {
  if (hovered_) {
    ui::draw_slot_tooltip(ctx, equipment(), quick_slots(), *hovered_, pointer_.x, pointer_.y);
    return;
  }
  if (const std::optional<GridCell> cell = backpack_cell(pointer_)) {
    ui::draw_item_tooltip(ctx, backpack_shown_, cell->x, cell->y, pointer_.x, pointer_.y);
    return;
  }
  if (const std::optional<GridCell> cell = page_cell(pointer_)) {
    ui::draw_item_tooltip(ctx, page_shown_, cell->x, cell->y, pointer_.x, pointer_.y);
  }
}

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
  const gfx::RegionScope mark(ctx.canvas, {gfx::RegionKind::Pointer, {p.x - kPointerArm, p.y - kPointerArm, 2.0f * kPointerArm, 2.0f * kPointerArm}});
  ctx.canvas.draw_line({p.x - kPointerArm, p.y}, {p.x + kPointerArm, p.y}, kPointerLine, colour);
  ctx.canvas.draw_line({p.x, p.y - kPointerArm}, {p.x, p.y + kPointerArm}, kPointerLine, colour);
  ctx.canvas.draw_polygon(p, kPointerDotSides, kPointerDot, 0.0f, colour);
}

}  // namespace ferrow::screens
