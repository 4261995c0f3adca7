// The crafting bench's MODIFY drawing: the gear list with its equipment
// marks and slot marks, the installed and fitting mods, the stat preview.
#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/shared/proto/crafting_view.hpp"

#include "crafting_bench_layout.hpp"
#include "crafting_bench_modify_layout.hpp"

namespace ferrow::screens {
namespace {

using namespace bench_layout;
using gfx::Color;

// Draws the MODIFY tab from the selection the input code keeps. draw_modify draws the headings,
// rules and button, and passes the left list to draw_gear_rows and the right pane to
// draw_mod_detail, which adds draw_stat_preview when a slot has focus and room remains. The
// methods are const but may fill the fitting and preview caches behind mod_selection and
// slot_preview. Right-pane lines are placed by ModColumn, which presses use too, so a line moved
// here alone would no longer match its press band. modding_ must hold a state before draw_modify
// is called.
constexpr float kEquippedMarkLeft = 5.0f;  // from the list's left edge
constexpr float kEquippedIndent = 25.0f;
constexpr float kMarkNameGap = 4.0f;  // at least this between "[E]" and the name
constexpr float kPlainIndent = 5.0f;
// Measured from the list's left edge with the indent included: a plain name gets 220 - 5 = 215 px,
// and one indented by 25 gets 195, so both end at the same place.
constexpr float kGearNameWidth = 220.0f;
constexpr float kSlotMarksRight = 275.0f;  // the slot marks end here, from the list's left edge
constexpr float kSlotMarkGap = 2.0f;
constexpr float kModLineLeft = 10.0f;   // from the pane's left edge
constexpr float kPreviewRoom = 120.0f;  // the preview needs this much above the pane's bottom
constexpr float kPreviewRowStep = 18.0f;

// The fixed text keeps a kind without a display name on screen, so the rows still match their
// numbers.
std::string_view shown_mod_name(const ItemKind& kind) {
  return proto::mod_display_name(kind).value_or("Unknown Mod");
}

// The suffix, a price or the install hint, appears only on the focused line. Both prefixes are two
// characters long.
std::string mod_line(bool focused, const ItemKind& kind, std::string_view suffix) {
  return fmt::format("{}{} ({}){}", focused ? "> " : "  ", shown_mod_name(kind), proto::mod_effect_text(kind),
                     focused ? suffix : std::string_view());
}

}  // namespace

void CraftingBenchScreen::draw_modify(ui::DrawContext& ctx, const gfx::Rect& panel) const {
  const Pen pen{ctx.canvas, draw_font(ctx)};
  const float t = panel.y + kContentTop;
  if (modding_->items.empty()) {
    pen.text("No moddable gear found.", panel.x + kSide, t + 30.0f, 16.0f, kMuted);
    return;
  }
  // The heading dims while the keys act on the mod column, as the selected row's gold does in
  // draw_gear_rows.
  pen.text("GEAR LIST", panel.x + kSide, t + kHeaderTop, 18.0f, slot_focus_ ? kLight : kWhite);
  ctx.canvas.draw_line({panel.x + kSide, t + kHeaderRule}, {panel.x + kSide + kListWidth, t + kHeaderRule},
                       1.0f, kRule);
  draw_gear_rows(ctx, panel);
  draw_mod_detail(ctx, panel);
  const float rule = panel.y + panel.h - kBottomRuleRise;
  ctx.canvas.draw_line({panel.x + kSide, rule}, {panel.x + panel.w - kSide, rule}, 1.0f, kRule);
  const proto::ModdableItem* gear = selected_moddable();
  // The same split as in place_mod_buttons, so the button drawn is the one that can be enabled.
  // Without a selected gear it is the install button, which is disabled then.
  const bool extract = gear != nullptr && selected_slot_ < gear->mods.size();
  ui::draw_button(ctx.canvas, pen.font, extract ? extract_button_ : install_button_);
}

void CraftingBenchScreen::draw_gear_rows(ui::DrawContext& ctx, const gfx::Rect& panel) const {
  const Pen pen{ctx.canvas, draw_font(ctx)};
  // The name starts 25 px in, or further when the mark is wider than that
  // leaves room for: the name never touches the mark.
  const float equipped_indent =
      std::max(kEquippedIndent, kEquippedMarkLeft + pen.width("[E]", 12.0f) + kMarkNameGap);
  // Has to be a named object: it lives until the method returns, while a temporary would be gone
  // before the first row is drawn.
  const ListFrame frame(ctx.canvas, panel, gear_list_, row_rects_);
  for (const RowRect& row : row_rects_) {
    // Keeps the index below inside the items, whatever row numbers the rectangles carry.
    if (row.row >= modding_->items.size()) break;
    const gfx::RegionScope region(ctx.canvas, {gfx::RegionKind::ListRow, row.rect});
    const proto::ModdableItem& item = modding_->items[row.row];
    const float baseline = row.rect.y + kTextDown;
    const bool selected = row.row == gear_list_.selected;
    const bool equipped = std::holds_alternative<proto::item_location::Equipped>(item.location);
    if (selected) ctx.canvas.draw_rect(row.rect, kRowHighlight);
    if (equipped) pen.text("[E]", row.rect.x + kEquippedMarkLeft, baseline, 12.0f, kSky);
    const float indent = equipped ? equipped_indent : kPlainIndent;
    // Selection outranks the equipped colour, and gold is kept for the side that has the keyboard.
    const Color name = selected ? (slot_focus_ ? kLight : kGold) : (equipped ? kSky : kLight);
    pen.fitted(item.name, row.rect.x + indent, baseline, 16.0f, kGearNameWidth - indent, name);
    const std::size_t filled = proto::filled_mod_pips(item);
    float cursor = row.rect.x + kSlotMarksRight;
    // Only the right end is fixed, so the marks are laid from the last slot back to the first.
    // With 3 slots and 1 filled, the steps draw [.], [.], [x], which reads [x] [.] [.]. Testing
    // before decrementing lets zero slots draw nothing without wrapping.
    for (std::size_t j = item.mod_slots; j-- > 0;) {
      const std::string_view mark = j < filled ? "[x]" : "[.]";
      // The gap comes off before the first mark as well, so the last slot's mark ends at 275 - 2 =
      // 273.
      cursor -= pen.width(mark, 11.0f) + kSlotMarkGap;
      pen.text(mark, cursor, baseline, 11.0f, j < filled ? kGreen : kRule);
    }
  }
}

void CraftingBenchScreen::draw_mod_detail(ui::DrawContext& ctx, const gfx::Rect& panel) const {
  const Pen pen{ctx.canvas, draw_font(ctx)};
  const float rx = panel.x + kRightPaneLeft;
  const float pw = panel.w - kRightPaneInset;
  const float t = panel.y + kContentTop;
  const float ch = pane_height(panel);
  ctx.canvas.draw_rect({rx, t, pw, ch}, kPaneFill);
  ctx.canvas.draw_rect_outline({rx, t, pw, ch}, 1.0f, kRule);
  const std::optional<ModSelection> selection = mod_selection();
  if (!selection) {
    pen.text("Select an item to modify", rx + kDetailInset, t + 40.0f, 16.0f, kMuted);
    return;
  }
  const proto::ModdableItem& gear = *selection->gear;
  const std::size_t n = selection->installed();
  pen.fitted(gear.name, rx + kDetailInset, t + 30.0f, 22.0f, pw - 2.0f * kDetailInset, kWhite);
  pen.text(proto::modify_detail_heading(gear), rx + kDetailInset, t + 55.0f, 14.0f, kMuted);
  pen.text("INSTALLED", rx + kDetailInset, t + 80.0f, 16.0f, kGreen);
  const ModColumn column(panel, gear, selection->fitting.size());
  const float left = rx + kModLineLeft;
  const std::string extract_price = proto::mod_extract_price(gear);
  // Lines only go downwards, so the first one that does not fit ends the loop. ModColumn::row_at
  // stops on the same test, which leaves no hidden line pressable.
  for (std::size_t i = 0; i < n && column.shown(column.installed_line(i)); ++i) {
    const bool focused = slot_focus_ && selected_slot_ == i;
    pen.fitted(mod_line(focused, gear.mods[i], extract_price), left, column.installed_line(i), 14.0f,
               pw - kModLineLeft, focused ? kGold : kGreen);
  }
  // A column's notice ("-- empty --") starts where its mods' names do, after
  // their two leading spaces, so it stands under its heading, not left of it.
  const float notice_left = left + pen.width("  ", 14.0f);
  // Stands on the line that after_installed reserves for an empty block.
  if (n == 0) pen.text(proto::kNoInstalledMods, notice_left, column.installed_line(0), 14.0f, kDim);
  // With t as the pane's top, no mods or one mod put this at t + 122, the heading at t + 132 and
  // the first fitting line at t + 154. Two mods move all three down by 20.
  const float after = column.after_installed();
  // The headings share INSTALLED's inset, clear of the pane's border.
  pen.text("AVAILABLE MODS", rx + kDetailInset, after + 10.0f, 16.0f, kAzure);
  float y = column.fitting_line(0);
  const std::vector<std::string_view> notice = proto::available_mods_notice(gear, selection->fitting);
  if (!notice.empty()) {
    constexpr float kNoticeSizes[] = {14.0f, 12.0f};
    constexpr float kNoticeStep = 18.0f;
    // Bounded by the sizes as well, so a longer notice shows its first two lines only.
    for (std::size_t k = 0; k < notice.size() && k < std::size(kNoticeSizes); ++k) {
      pen.text(notice[k], notice_left, y, kNoticeSizes[k], kDim);
      y += kNoticeStep;
    }
  } else {
    for (std::size_t j = 0; j < selection->fitting.size() && column.shown(column.fitting_line(j)); ++j) {
      // Fitting rows follow the installed ones, so with n = 2 the first fitting mod is slot 2.
      const bool focused = slot_focus_ && selected_slot_ == n + j;
      pen.fitted(mod_line(focused, selection->fitting[j].kind, " [Install]"), left, column.fitting_line(j),
                 14.0f, pw - kModLineLeft, focused ? kGold : kAzure);
      // Leaves y one step below the last line drawn, where the preview may begin.
      y = column.fitting_line(j + 1);
    }
  }
  // The first change line is 30 below y and each further one 18 lower, so the sixth is at 30 + 5 *
  // 18 = 120: the room asked for holds six baselines.
  if (slot_focus_ && y < t + ch - kPreviewRoom && selected_slot_ < selection->rows()) {
    draw_stat_preview(ctx, panel, *selection, y);
  }
}

void CraftingBenchScreen::draw_stat_preview(ui::DrawContext& ctx, const gfx::Rect& panel,
                                            const ModSelection& selection, float y) const {
  // A change that moves none of the previewed stats has nothing to show under
  // the heading: neither is drawn.
  const std::vector<proto::ModStatChange>& changes = slot_preview(selection);
  if (changes.empty()) return;
  const Pen pen{ctx.canvas, draw_font(ctx)};
  const float rx = panel.x + kRightPaneLeft;
  pen.text("STAT PREVIEW", rx + kDetailInset, y + 10.0f, 14.0f, kLight);
  float line = y + 30.0f;
  for (const proto::ModStatChange& change : changes) {
    pen.text(proto::mod_stat_change_line(change), rx + kModLineLeft, line, 13.0f,
             change.improvement ? kGreen : kRed);
    line += kPreviewRowStep;
  }
}

}  // namespace ferrow::screens
