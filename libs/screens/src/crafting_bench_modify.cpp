// The crafting bench's MODIFY tab: the gear list and its scroll, the right
// column of installed and fitting mods, INSTALL and EXTRACT with their
// dialogs, and the slot-focus keyboard.
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/shared/proto/crafting_view.hpp"

#include "crafting_bench_layout.hpp"
#include "crafting_bench_modify_layout.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::screens {
namespace {

using namespace bench_layout;

// Turns input on the MODIFY tab into install and extract requests and keeps the selection they act
// on. apply_modding takes in each new state, and mod_selection derives the selected gear's fitting
// mods from it through a cache. Right-column rows are numbered installed mods first, then fitting
// ones, and selected_slot_ is an index into that numbering. Mouse and keyboard both end in
// act_on_slot, which queues a message and raises mod_action_pending_ until the next apply_modding.
// Code that replaces modding_ must also bump modding_serial_, or the cached fitting list describes
// the old state.
constexpr std::string_view kInstallingLabel = "INSTALLING...";
constexpr std::string_view kExtractingLabel = "EXTRACTING...";

// place_mod_buttons calls this with the current flag each time, so a button falls back to its
// plain look once the wait is over; nothing else has to undo the label.
void set_modify_pending_label(ui::Button& button, bool pending, std::string_view label) {
  button.mode = pending ? ui::ButtonMode::Progress : ui::ButtonMode::Plain;
  button.progress_label = pending ? std::optional<std::string>(label) : std::nullopt;
}

// The mod's name in a notice.
std::string notice_name(const ItemKind& kind) {
  return std::string(proto::mod_display_name(kind).value_or("mod"));
}

}  // namespace

std::vector<proto::ModItem> CraftingBenchScreen::fitting_mods(const proto::ModdableItem& item,
                                                              std::span<const proto::ModItem> mods) {
  // Only the distinct mod kinds installed decide a fit: at most one of each
  // kind, so a long installed list is walked once, not once per stored mod.
  proto::ModdableItem installed;
  installed.is_weapon = item.is_weapon;
  for (const ItemKind& kind : item.mods) {
    // A kind without mod stats is left out, and a repeated kind goes in once: installed A, A, B
    // becomes A, B.
    if (mod_stats_of(kind.tag()) != nullptr &&
        std::find(installed.mods.begin(), installed.mods.end(), kind) == installed.mods.end()) {
      installed.mods.push_back(kind);
    }
  }
  std::vector<proto::ModItem> fitting;
  // Each search resumes one past the last hit, which keeps the stored order and makes the loop
  // end. With fits at 0 and 3 the searches start at 0, 1 and 4.
  for (std::optional<std::size_t> next = proto::next_fitting_mod(installed, mods, 0); next;
       next = proto::next_fitting_mod(installed, mods, *next + 1)) {
    fitting.push_back(mods[*next]);
  }
  return fitting;
}

// Fitting mods count as rows only while a slot is free: 2 mods in 3 slots with 4 fitting give 6
// rows, 3 mods in 3 slots give 3. ModColumn applies the same rule, so a pressed row and a keyed
// row mean the same mod.
std::size_t CraftingBenchScreen::ModSelection::rows() const {
  return installed() + (installed() < gear->mod_slots ? fitting.size() : 0);
}

const proto::ModdableItem* CraftingBenchScreen::selected_moddable() const {
  // The selected row can lie past the end after a shorter list arrives, hence the range test. The
  // pointer returned leads into modding_ and dies when apply_modding replaces it.
  if (!modding_ || gear_list_.selected >= modding_->items.size()) return nullptr;
  return &modding_->items[gear_list_.selected];
}

std::optional<CraftingBenchScreen::ModSelection> CraftingBenchScreen::mod_selection() const {
  const proto::ModdableItem* gear = selected_moddable();
  if (gear == nullptr) return std::nullopt;
  // The serial is part of the key because a new state can arrive while the same row stays
  // selected; the row alone would not show the change.
  if (mod_cache_.state != modding_serial_ || mod_cache_.gear != gear_list_.selected) {
    mod_cache_.state = modding_serial_;
    mod_cache_.gear = gear_list_.selected;
    mod_cache_.fitting = fitting_mods(*gear, modding_->available_mods);
    // The preview is keyed by slot number alone, so it has to be dropped here: slot 0 of another
    // gear would otherwise show the former gear's changes.
    mod_cache_.preview_slot = ModCache::kNone;
  }
  return ModSelection{gear, mod_cache_.fitting};
}

const std::vector<proto::ModStatChange>& CraftingBenchScreen::slot_preview(
    const ModSelection& selection) const {
  // Relies on the selection coming from mod_selection, which resets preview_slot whenever the gear
  // or the state changes.
  if (mod_cache_.preview_slot == selected_slot_) return mod_cache_.preview;
  // The slot is recorded before the work, so an empty result is remembered too and not worked out
  // again on each draw.
  mod_cache_.preview_slot = selected_slot_;
  mod_cache_.preview.clear();
  const std::size_t n = selection.installed();
  if (selected_slot_ >= selection.rows()) return mod_cache_.preview;
  // Works on a copy of the installed kinds and makes the one change the slot stands for. With A,
  // B, C installed, slot 1 previews A, C; slot 3 previews A, B, C plus the first fitting mod.
  std::vector<ItemKind> preview = selection.gear->mods;
  if (selected_slot_ < n) {
    preview.erase(preview.begin() + static_cast<std::ptrdiff_t>(selected_slot_));
  } else {
    preview.push_back(selection.fitting[selected_slot_ - n].kind);
  }
  mod_cache_.preview = proto::mod_stat_changes(*selection.gear, preview);
  return mod_cache_.preview;
}

// selected_gear stays where it was: a shorter list leaves it pointing at
// nothing until the user picks a row.
void CraftingBenchScreen::apply_modding(proto::menu_state::Modify state) {
  show_tab(BenchTab::Modify);
  // The count goes in before the clamp, so that the scroll is limited by the new list's length and
  // not the old one's.
  gear_list_.count = state.items.size();
  gear_list_.scroll = std::min(gear_list_.scroll, gear_list_.max_scroll());
  modding_ = std::move(state);
  ++modding_serial_;
  selected_slot_ = 0;
  // Lowers the flag and closes the dialog only if an action was waiting. A state that arrives
  // unasked leaves an open dialog alone.
  if (std::exchange(mod_action_pending_, false)) dialog_.reset();
}

void CraftingBenchScreen::place_mod_buttons(const gfx::Rect& panel) {
  // Both start disabled and at most one is enabled below, so no selection or a pending action
  // leaves both off.
  install_button_.enabled = false;
  extract_button_.enabled = false;
  if (const std::optional<ModSelection> selection = mod_selection(); selection && !mod_action_pending_) {
    const std::size_t n = selection->installed();
    if (selected_slot_ < n) {
      extract_button_.enabled = true;
    } else {
      // The subtraction cannot wrap, since this branch has selected_slot_ >= n. With n = 2 and
      // slot 2 it asks whether fitting mod 0 exists, which also covers an empty fitting list.
      install_button_.enabled =
          selected_slot_ - n < selection->fitting.size() && n < selection->gear->mod_slots;
    }
  }
  set_modify_pending_label(install_button_, mod_action_pending_, kInstallingLabel);
  set_modify_pending_label(extract_button_, mod_action_pending_, kExtractingLabel);
  // The two buttons share one place; draw_modify shows the one that matches the selected slot.
  const gfx::Point origin{panel.x + panel.w - kSide - screens::bench_layout::kMinButtonWidth,
                          panel.y + panel.h - kButtonRowRise};
  place_button(install_button_, origin, pointer_);
  place_button(extract_button_, origin, pointer_);
}

void CraftingBenchScreen::install_mod(ui::ScreenContext& ctx, const proto::ModdableItem& gear,
                                      const proto::ModItem& mod) {
  // The stored mod is named by its cell. The gear's own list is not touched here: the change shows
  // when the next state arrives through apply_modding.
  queue_message(ctx, proto::client_msg::InstallMod{gear.location, mod.cell.x, mod.cell.y});
  ui::MessageDialog dialog(fmt::format("INSTALLED: {}", notice_name(mod.kind)));
  dialog.ok_button.style = ui::ButtonStyle::Orange;
  dialog_ = std::move(dialog);
  mod_action_pending_ = true;
}

void CraftingBenchScreen::extract_mod(ui::ScreenContext& ctx, const proto::ModdableItem& gear,
                                      const ItemKind& kind) {
  // The request carries the kind and no slot number, so two installed mods of one kind give the
  // same request from either row.
  queue_message(ctx, proto::client_msg::ExtractMod{gear.location, kind});
  ui::MessageDialog dialog(fmt::format("EXTRACTED: {}", notice_name(kind)));
  dialog.ok_button.style = ui::ButtonStyle::Orange;
  dialog_ = std::move(dialog);
  mod_action_pending_ = true;
}

// Extracts the installed mod or installs the fitting mod at selected_slot.
void CraftingBenchScreen::act_on_slot(ui::ScreenContext& ctx) {
  const std::optional<ModSelection> selection = mod_selection();
  // This one bound covers both index expressions below. With 2 installed and 6 rows, slot 5 is
  // fitting mod 3; with all slots full, rows() equals n and the install branch is out of reach.
  if (!selection || selected_slot_ >= selection->rows()) return;
  const std::size_t n = selection->installed();
  if (selected_slot_ < n) {
    extract_mod(ctx, *selection->gear, selection->gear->mods[selected_slot_]);
  } else {
    install_mod(ctx, *selection->gear, selection->fitting[selected_slot_ - n]);
  }
}

// A slot number has meaning only for the gear it was chosen on, so a new gear starts at slot 0
// with the keys back on the list.
void CraftingBenchScreen::select_gear(std::size_t row) {
  gear_list_.selected = row;
  selected_slot_ = 0;
  slot_focus_ = false;
}

// ---- mouse ----

void CraftingBenchScreen::press_modify(ui::ScreenContext& ctx, const gfx::Rect& panel) {
  if (!ctx.input().left_pressed || mod_action_pending_) return;
  if (button_clicked(install_button_, ctx)) {
    install_button_.selected = true;
    const std::optional<ModSelection> selection = mod_selection();
    // act_on_slot chooses by slot, not by button, so the side is tested first: a press on INSTALL
    // must not extract.
    if (selection && selected_slot_ >= selection->installed()) act_on_slot(ctx);
    return;
  }
  if (button_clicked(extract_button_, ctx)) {
    extract_button_.selected = true;
    const std::optional<ModSelection> selection = mod_selection();
    if (selection && selected_slot_ < selection->installed()) act_on_slot(ctx);
    return;
  }
  if (!modding_) return;
  if (const std::optional<std::size_t> row = row_at(pointer_)) {
    select_gear(*row);
    return;
  }
  press_mod_column(panel);
}

void CraftingBenchScreen::press_mod_column(const gfx::Rect& panel) {
  const std::optional<ModSelection> selection = mod_selection();
  // Written as a negated >= so that a NaN pointer position is turned away too.
  if (!selection || !(pointer_.x >= panel.x + kRightPaneLeft)) return;
  const ModColumn column(panel, *selection->gear, selection->fitting.size());
  // A press between or below the shown lines gives no row and leaves focus and slot as they were.
  if (const std::optional<std::size_t> row = column.row_at(pointer_.y)) {
    slot_focus_ = true;
    selected_slot_ = *row;
  }
}

// ---- keyboard ----

void CraftingBenchScreen::key_modify(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (!modding_) return;
  // With no gear there is nothing to move through, so only the close key is answered.
  if (modding_->items.empty()) {
    if (action.kind == ui::InputActionKind::KeyE && ctx.key_aimed_at(action, kCloseMeaning)) queue_close(ctx);
    return;
  }
  if (slot_focus_) {
    key_mod_column(ctx, action);
  } else {
    key_gear_list(ctx, action);
  }
}

void CraftingBenchScreen::key_gear_list(ui::ScreenContext& ctx, const ui::InputAction& action) {
  switch (action.kind) {
    case ui::InputActionKind::Move: {
      const float vertical = action.value.y;
      // A resting axis neither moves nor delays the next move.
      const bool up_or_down = std::fabs(vertical) > ListCursor::kAxisThreshold;
      if (!up_or_down && !(action.value.x > ListCursor::kAxisThreshold)) return;
      if (modify_key_held_back()) return;
      last_list_move_ = now_;
      std::size_t& gear = gear_list_.selected;
      // Vertical movement is tested first, so a diagonal push moves the list and does not enter
      // the column.
      if (vertical < -ListCursor::kAxisThreshold) {
        if (gear > 0) --gear;
      } else if (vertical > ListCursor::kAxisThreshold) {
        // Adding to gear, not subtracting from the count, keeps an empty list from wrapping the
        // unsigned value round.
        if (gear + 1 < gear_list_.count) ++gear;
      } else if (action.value.x > ListCursor::kAxisThreshold) {
        slot_focus_ = true;
      } else {
        return;
      }
      selected_slot_ = 0;
      // A selection left past the end of a shortened list has no row to scroll to.
      if (gear < gear_list_.count) gear_list_.keep_in_view();
      break;
    }
    case ui::InputActionKind::KeyE:
      if (ctx.key_aimed_at(action, kCloseMeaning)) queue_close(ctx);
      break;
    case ui::InputActionKind::KeySpace:
    case ui::InputActionKind::KeyEnter:
      if (!ctx.key_aimed_at(action, fmt::format("mods of {}", gear_list_.selected))) break;
      slot_focus_ = true;
      selected_slot_ = 0;
      break;
    default: break;
  }
}

void CraftingBenchScreen::key_mod_column(ui::ScreenContext& ctx, const ui::InputAction& action) {
  const std::optional<ModSelection> selection = mod_selection();
  if (!selection) return;
  const std::size_t total = selection->rows();
  if (action.kind == ui::InputActionKind::Move) {
    const bool up_or_down = std::fabs(action.value.y) > ListCursor::kAxisThreshold;
    if (!up_or_down && !(action.value.x < -ListCursor::kAxisThreshold)) return;
    if (modify_key_held_back()) return;
    last_list_move_ = now_;
    if (action.value.y < -ListCursor::kAxisThreshold) {
      if (selected_slot_ > 0) --selected_slot_;
    } else if (action.value.y > ListCursor::kAxisThreshold) {
      // With no rows at all, 0 + 1 < 0 is false and the slot stays at 0.
      if (selected_slot_ + 1 < total) ++selected_slot_;
    } else if (action.value.x < -ListCursor::kAxisThreshold) {
      // The slot keeps its number here; key_gear_list sets it to 0 on the way back in.
      slot_focus_ = false;
    }
  } else if (is_enter_or_space(action) && ctx.key_aimed_at(action, slot_meaning(*selection))) {
    act_on_slot(ctx);
  }
}

// What Space or Enter does to the selected slot: its INSTALL or EXTRACT, the
// gear and the mod. A burst that installed does not go on to extract.
std::string CraftingBenchScreen::slot_meaning(const ModSelection& selection) const {
  const std::size_t n = selection.installed();
  if (selected_slot_ < n) {
    return fmt::format("{} {} from {}", extract_button_.label, proto::mod_display_name(selection.gear->mods[selected_slot_]).value_or("mod"),
                       gear_list_.selected);
  }
  if (selected_slot_ - n < selection.fitting.size()) {
    return fmt::format("{} {} on {}", install_button_.label,
                       proto::mod_display_name(selection.fitting[selected_slot_ - n].kind).value_or("mod"),
                       gear_list_.selected);
  }
  // No mod lies at this slot; act_on_slot turns such a slot away as well.
  return {};
}

}  // namespace ferrow::screens
