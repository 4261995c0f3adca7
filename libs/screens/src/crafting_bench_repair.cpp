// The crafting bench's REPAIR tab: the damaged-item list, the detail pane
// with its cost lines and salvage comparison, REPAIR and REPAIR ALL.
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/crafting_view.hpp"
#include "ferrow/shared/proto/item_view.hpp"
#include "ferrow/ui/item_text.hpp"

#include "crafting_bench_layout.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::screens {
namespace {

using namespace bench_layout;
using gfx::Color;

// Runs the REPAIR tab from the new list's arrival to the request that answers it. apply_repair
// installs each list and carries the selection over; presses and keys then move repair_list_ or
// reach repair_selected and repair_all, which queue a message and raise repair_pending_.
// place_repair_buttons turns that flag into disabled buttons with a progress label, and the next
// apply_repair lowers it. The selected item is looked up by row at each use, so repair_ and
// repair_list_ have to change together. The drawing methods only read this state and need repair_
// to be set.
constexpr float kRepairAllWidth = 140.0f;
constexpr std::string_view kRepairingLabel = "REPAIRING...";
constexpr float kRowNameLeft = 5.0f;  // from the list's left edge
constexpr float kRowNameWidth = 210.0f;
constexpr float kRowTextDown = 10.0f;  // below the row's position
constexpr float kRepairPercentGap = 5.0f;  // the percentage ends this far inside the list
constexpr float kBarDown = 18.0f;
// Starts at kRowNameLeft like the name, so the bar runs from 5 to 275 px inside the list.
constexpr float kRepairBarWidth = 270.0f;
constexpr float kRepairBarHeight = 3.0f;
constexpr float kRepairLineStep = 18.0f;  // detail lines of cost and salvage
constexpr float kSalvageHeading = 20.0f;  // its baseline below its rule

// The switch has no default, so a compiler can warn when a band is added; the return after it
// covers a value outside the enum.
Color condition_colour(float ratio) {
  switch (proto::repair_band(ratio)) {
    case proto::RepairBand::High: return kGreen;
    case proto::RepairBand::Middle: return kGold;
    case proto::RepairBand::Low: return kRed;
  }
  return kRed;
}

// A ratio as a fill fraction: 0 to 1, NaN as 0.
float unit_fraction(float ratio) {
  // The negated test is what catches NaN, since every ordered comparison with NaN is false; ratio
  // <= 0 would let it through. So -0.2 and NaN give 0, and 1.4 gives 1.
  if (!(ratio > 0.0f)) return 0.0f;
  return std::min(ratio, 1.0f);
}

void set_repair_pending_label(ui::Button& button, bool pending) {
  button.mode = pending ? ui::ButtonMode::Progress : ui::ButtonMode::Plain;
  button.progress_label = pending ? std::optional<std::string>(kRepairingLabel) : std::nullopt;
}

}  // namespace

const proto::RepairableItem* CraftingBenchScreen::selected_repair_item() const {
  // Gives null both before the first state and when the row lies past the list's end, so callers
  // need one test. The pointer leads into repair_ and is not to be kept across apply_repair.
  if (!repair_ || repair_list_.selected >= repair_->items.size()) return nullptr;
  return &repair_->items[repair_list_.selected];
}

// The selection follows its item, found by where it lies and what it is:
// after a repair the list can be re-ordered or shortened. The tab stays when
// the last damaged item is repaired: the player sees it leave the list and
// "No items need repair." in its place, on the tab they chose.
void CraftingBenchScreen::apply_repair(proto::menu_state::Repair state) {
  show_tab(BenchTab::Repair);
  // Holds copies, because the item they come from goes away when repair_ is replaced below.
  std::optional<std::pair<proto::ItemLocation, ItemKind>> kept;
  if (const proto::RepairableItem* item = selected_repair_item()) kept.emplace(item->location, item->kind);
  // If the item is gone its row number is kept, and the item that moved up takes its place. With B
  // selected in A, B, C, repairing B gives A, C and row 1 is now C; had A left, B would be found
  // at row 0.
  std::size_t row = repair_list_.selected;
  if (kept) {
    const auto found = std::find_if(
        state.items.begin(), state.items.end(),
        [&](const proto::RepairableItem& i) { return i.location == kept->first && i.kind == kept->second; });
    if (found != state.items.end()) row = static_cast<std::size_t>(found - state.items.begin());
  }
  // The count is set before the row is chosen, so the choice is made against the new list, and
  // both come before the move that empties state.
  repair_list_.set_count(state.items.size());
  repair_list_.select(row);
  repair_ = std::move(state);
  repair_pending_ = false;
}

void CraftingBenchScreen::place_repair_buttons(const gfx::Rect& panel) {
  const float row = panel.y + panel.h - kButtonRowRise;
  const proto::RepairableItem* item = selected_repair_item();
  // repair_ is tested first because repair_all_visible is handed the state inside it.
  repair_all_button_.enabled = repair_ && proto::repair_all_visible(*repair_) && !repair_pending_;
  // An item with an empty cost list can be selected and read about, but not repaired from here.
  repair_button_.enabled = item != nullptr && !item->repair_cost.empty() && !repair_pending_;
  // Both buttons show progress, whichever of them sent the request, as one flag stands for either.
  set_repair_pending_label(repair_all_button_, repair_pending_);
  set_repair_pending_label(repair_button_, repair_pending_);
  // The width is set before placing. The other button keeps its own width, which is subtracted
  // from the right edge so that it ends kSide inside the panel.
  repair_all_button_.rect.w = kRepairAllWidth;
  place_button(repair_all_button_, {panel.x + kSide, row}, pointer_);
  place_button(repair_button_, {panel.x + panel.w - kSide - repair_button_.rect.w, row}, pointer_);
}

void CraftingBenchScreen::repair_selected(ui::ScreenContext& ctx) {
  const proto::RepairableItem* item = selected_repair_item();
  if (item == nullptr) return;
  std::optional<proto::ClientMessage> request = proto::repair_request(*item);
  // Without a request nothing is sent, and the flag must stay down: no reply would come to lower
  // it, and the buttons would stay disabled.
  if (!request) return;
  queue_message(ctx, std::move(*request));
  repair_pending_ = true;
}

void CraftingBenchScreen::repair_all(ui::ScreenContext& ctx) {
  // Repeats the button's visibility test because the R key gets here without going through the
  // button.
  if (!repair_ || !proto::repair_all_visible(*repair_)) return;
  queue_message(ctx, proto::client_msg::RepairAll{});
  repair_pending_ = true;
}

void CraftingBenchScreen::press_repair(ui::ScreenContext& ctx) {
  // A pending request freezes row presses as well as buttons, so the mouse cannot move the
  // selection off the item under repair.
  if (!ctx.input().left_pressed || repair_pending_) return;
  if (button_clicked(repair_button_, ctx)) {
    repair_button_.selected = true;
    repair_selected(ctx);
    return;
  }
  if (button_clicked(repair_all_button_, ctx)) {
    repair_all_button_.selected = true;
    repair_all(ctx);
    return;
  }
  if (const std::optional<std::size_t> row = row_at(pointer_)) repair_list_.select(*row);
}

void CraftingBenchScreen::key_repair(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (!repair_) return;
  if (is_enter_or_space(action)) {
    const proto::RepairableItem* item = selected_repair_item();
    // The meaning holds the name and the row, so two items of the same name on different rows
    // still differ.
    if (item != nullptr && ctx.key_aimed_at(action, fmt::format("REPAIR {} {}", item->name, repair_list_.selected))) {
      repair_selected(ctx);
    }
    return;
  }
  switch (action.kind) {
    case ui::InputActionKind::Move: step_list(repair_list_, action.value.y); break;
    case ui::InputActionKind::KeyR:
      // R goes by the button's label, the same for any selected row, since REPAIR ALL does not
      // depend on the selection.
      if (ctx.key_aimed_at(action, repair_all_button_.label)) repair_all(ctx);
      break;
    case ui::InputActionKind::KeyE:
      if (ctx.key_aimed_at(action, kCloseMeaning)) queue_close(ctx);
      break;
    default: break;
  }
}

// ---- drawing ----

void CraftingBenchScreen::draw_repair(ui::DrawContext& ctx, const gfx::Rect& panel) const {
  const Pen pen{ctx.canvas, draw_font(ctx)};
  const float t = panel.y + kContentTop;
  pen.text("DAMAGED ITEMS", panel.x + kSide, t + kHeaderTop, 18.0f, kWhite);
  ctx.canvas.draw_line({panel.x + kSide, t + kHeaderRule}, {panel.x + kSide + kListWidth, t + kHeaderRule},
                       1.0f, kRule);
  draw_repair_rows(ctx, panel);
  draw_repair_detail(ctx, panel);
  const float rule = panel.y + panel.h - kBottomRuleRise;
  ctx.canvas.draw_line({panel.x + kSide, rule}, {panel.x + panel.w - kSide, rule}, 1.0f, kRule);
  // REPAIR ALL disappears when it does not apply, while REPAIR is drawn in any case and shows its
  // state through enabled.
  if (proto::repair_all_visible(*repair_)) ui::draw_button(ctx.canvas, pen.font, repair_all_button_);
  ui::draw_button(ctx.canvas, pen.font, repair_button_);
}

void CraftingBenchScreen::draw_repair_rows(ui::DrawContext& ctx, const gfx::Rect& panel) const {
  const Pen pen{ctx.canvas, draw_font(ctx)};
  if (repair_->items.empty()) {
    pen.text(proto::kNothingToRepair, panel.x + 26.0f, panel.y + kContentTop + 60.0f, 16.0f, kMuted);
    return;
  }
  const float right = panel.x + kSide + kListWidth - kRepairPercentGap;
  const ListFrame frame(ctx.canvas, panel, repair_list_, row_rects_);
  for (const RowRect& row : row_rects_) {
    if (row.row >= repair_->items.size()) break;
    const gfx::RegionScope region(ctx.canvas, {gfx::RegionKind::ListRow, row.rect});
    const proto::RepairableItem& item = repair_->items[row.row];
    // Text and bar are measured from the row's position, which lies kRowRise below the top of its
    // rectangle.
    const float row_y = row.rect.y + kRowRise;
    const float ratio = proto::repair_ratio(item);
    const Color colour = condition_colour(ratio);
    const bool selected = row.row == repair_list_.selected;
    if (selected) ctx.canvas.draw_rect(row.rect, kRowHighlight);
    // Selection changes only the name's colour; the percentage and the bar keep the condition's,
    // so it can be read on the selected row too.
    pen.fitted(item.name, row.rect.x + kRowNameLeft, row_y + kRowTextDown, 16.0f, kRowNameWidth,
               selected ? kGold : colour);
    // A ratio with no percentage to show leaves the number out, but the bar is still drawn.
    if (const std::optional<std::uint32_t> shown = proto::shown_percent(ratio)) {
      const std::string percent = fmt::format("{}%", *shown);
      // Right-aligned by taking off the text's own width, so 5% and 100% end at the same edge.
      pen.text(percent, right - pen.width(percent, 12.0f), row_y + kRowTextDown, 12.0f, colour);
    }
    const float bar_x = row.rect.x + kRowNameLeft;
    ctx.canvas.draw_rect({bar_x, row_y + kBarDown, kRepairBarWidth, kRepairBarHeight}, kPanelDark);
    // Drawn over the dark track: a ratio of 0.4 fills 270 * 0.4 = 108 px. The clamp keeps the fill
    // from running past the track or getting a negative width.
    ctx.canvas.draw_rect({bar_x, row_y + kBarDown, kRepairBarWidth * unit_fraction(ratio), kRepairBarHeight},
                         colour);
  }
}

void CraftingBenchScreen::draw_repair_detail(ui::DrawContext& ctx, const gfx::Rect& panel) const {
  const Pen pen{ctx.canvas, draw_font(ctx)};
  const float rx = panel.x + kRightPaneLeft;
  const float pw = panel.w - kRightPaneInset;
  const float t = panel.y + kContentTop;
  const float ch = pane_height(panel);
  const float bottom = t + ch;
  ctx.canvas.draw_rect({rx, t, pw, ch}, kPaneFill);
  ctx.canvas.draw_rect_outline({rx, t, pw, ch}, 1.0f, kRule);
  const proto::RepairableItem* item = selected_repair_item();
  const float left = rx + kDetailInset;
  if (item == nullptr) {
    pen.text("Select an item to view details", left, t + 40.0f, 16.0f, kMuted);
    return;
  }
  pen.fitted(item->name, left, t + 30.0f, 22.0f, pw - 2.0f * kDetailInset, kWhite);
  const Color colour = condition_colour(unit_fraction(proto::repair_ratio(*item)));
  if (const std::optional<std::string> line = proto::repair_condition_line(*item)) {
    pen.text(*line, left, t + 58.0f, 16.0f, colour);
  }
  const std::string_view heading = proto::repair_cost_heading(*item);
  // The first cost line, 22 below the heading. With no costs y stays here, and the salvage part
  // starts from it.
  float y = t + 110.0f;
  if (item->repair_cost.empty()) {
    pen.text(heading, left, t + 88.0f, 14.0f, kGreen);
  } else {
    pen.text(heading, left, t + 88.0f, 14.0f, kLight);
    for (const proto::MaterialAvailability& material : item->materials) {
      // Tests the baseline before drawing, so a long cost list stops at the pane's bottom; y is
      // then past it and the salvage part is skipped as well.
      if (y > bottom) break;
      const std::uint64_t have = proto::material_on_hand(material);
      // Having exactly the required amount counts as enough and shows green.
      pen.text(fmt::format("  {}: {} / {}", ui::item_display_name(material.kind), have, material.required),
               left, y, 14.0f, have < material.required ? kRed : kGreen);
      y += kRepairLineStep;
    }
  }
  // Tests that a yield is present, not that it has entries: an empty list would still get its rule
  // and heading.
  if (!item->salvage_yield) return;
  // After three cost lines y is t + 110 + 54 = t + 164, which puts the rule at t + 179, the
  // heading at t + 199 and the first yield at t + 219.
  y += 15.0f;
  if (y > bottom) return;
  // The heading stands clear under its rule (at 12 px below it, the rule
  // ran through its capitals).
  ctx.canvas.draw_line({left, y}, {rx + pw - kDetailInset, y}, 1.0f, kRule);
  pen.fitted("vs SCRAP (salvage comparison):", left, y + kSalvageHeading, 14.0f, pw - 2.0f * kDetailInset, kGold);
  float line = y + kSalvageHeading + kRepairLineStep + 2.0f;
  for (const YieldRange& range : *item->salvage_yield) {
    // The same bottom test as for the costs: yields that do not fit are left out.
    if (line > bottom) break;
    pen.text(fmt::format("  {} {}", ui::item_display_name(range.kind),
                         proto::amount_range_text(range.min, range.max)),
             left, line, 14.0f, kGold);
    line += kRepairLineStep;
  }
}

}  // namespace ferrow::screens
