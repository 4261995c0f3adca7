/*
 * Runs a crafting bench panel with four tabs over state that arrives as server replies. The update
 * step settles timers, places the buttons and rebuilds the row rectangles; the click and key
 * handlers then act on that geometry and on the cached pointer_, so update has to run before them.
 * A craft request takes craft_state_ from Idle to Pending, then back to Idle or through
 * ResultShown while its error dialog is open. A scan runs on a local timer and sends its message
 * only on completion. An open dialog keeps clicks and keys from reaching the tabs.
 */
#include "ferrow/screens/crafting_bench_screen.hpp"
#include <utility>

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/crafting_view.hpp"
#include "ferrow/ui/scrolled_text.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "crafting_bench_layout.hpp"

namespace ferrow::screens {
namespace {

namespace bench = screens::bench_layout;

constexpr std::string_view kCraftTimeoutText = "No answer from the bench. Try again.";
// What Escape does besides closing the bench, for the key burst rule.
constexpr std::string_view kStopScanMeaning = "stop the scan";
constexpr std::string_view kScanCancelledText = "Scan cancelled: {} moved";
// Lines a dialog's message moves per notch of the wheel.

ui::Button bench_button(std::string_view label, ui::ButtonStyle style) {
  ui::Button button;
  button.label = std::string(label);
  // The origin and width are only starting values: place_buttons sizes the craft and scan buttons
  // from their labels and moves them to the panel's bottom right.
  button.rect = {0.0f, 0.0f, bench::kMinButtonWidth, bench::kButtonHeight};
  button.style = style;
  return button;
}

}  // namespace

// Nothing is requested here, as there is no context to queue a message in; update asks for the
// menu through menu_.request.
CraftingBenchScreen::CraftingBenchScreen(std::uint64_t bench_entity)
    : bench_entity_(bench_entity),
      menu_(proto::menu_target::CraftingBench{bench_entity}),
      panel_spec_(station_panel(std::nullopt, kDesignWidth, kDesignHeight, 0)),
      craft_button_(bench_button("CRAFT", ui::ButtonStyle::Green)),
      scan_button_(bench_button("SCAN", ui::ButtonStyle::Orange)),
      repair_button_(bench_button("REPAIR", ui::ButtonStyle::Orange)),
      repair_all_button_(bench_button("REPAIR ALL", ui::ButtonStyle::Orange)),
      install_button_(bench_button("INSTALL", ui::ButtonStyle::Teal)),
      extract_button_(bench_button("EXTRACT", ui::ButtonStyle::Orange)) {
  tabs_.labels = {"FABRICATE", "SCAN", "REPAIR", "MODIFY"};
  gear_list_.wrap = false;
}

// Uses the same station_panel arguments as panel_spec_, so the two must be changed together or
// this rectangle stops matching the panel that is shown.
gfx::Rect CraftingBenchScreen::panel_rect(gfx::Point screen) {
  return ui::layout_panel(station_panel(std::nullopt, kDesignWidth, kDesignHeight, 0), screen, {}, false)
      .rect;
}

// Returns null before the first state and for an empty list, where selected 0 is not below size 0.
// The pointer leads into crafting_, so do not keep it across a new state.
const proto::RecipeSnapshot* CraftingBenchScreen::selected_recipe() const {
  if (!crafting_ || recipe_list_.selected >= crafting_->recipes.size()) return nullptr;
  return &crafting_->recipes[recipe_list_.selected];
}

// Null has two meanings here: no scan state has arrived, or the one that arrived holds something
// other than a blueprint list.
const std::vector<proto::BlueprintEntry>* CraftingBenchScreen::blueprint_entries() const {
  if (!blueprints_) return nullptr;
  const auto* list = std::get_if<proto::blueprint_scan::Blueprints>(&*blueprints_);
  return list != nullptr ? &list->value : nullptr;
}

const proto::BlueprintEntry* CraftingBenchScreen::selected_blueprint() const {
  const std::vector<proto::BlueprintEntry>* entries = blueprint_entries();
  if (entries == nullptr || blueprint_list_.selected >= entries->size()) return nullptr;
  return &(*entries)[blueprint_list_.selected];
}

// ---- requests ----

void CraftingBenchScreen::craft_recipe(ui::ScreenContext& ctx, std::size_t index) {
  if (!crafting_ || index >= crafting_->recipes.size()) return;
  const proto::RecipeSnapshot& recipe = crafting_->recipes[index];
  // The request is built only to learn whether the recipe can be crafted and which form it takes;
  // the action pushed below carries just the recipe id.
  const std::optional<proto::ClientMessage> request = proto::craft_request(recipe);
  if (!request) return;
  if (std::holds_alternative<proto::client_msg::CraftRecipeWith>(*request)) {
    ctx.actions.push_back(ui::ui_action::SendMessage46{recipe.recipe_id});
  } else {
    ctx.actions.push_back(ui::ui_action::SendMessage45{recipe.recipe_id});
  }
  // Pending and the start time go together: update measures the timeout from craft_started_, and
  // apply_craft_result ignores a result unless the state is Pending.
  craft_state_ = CraftRequestState::Pending;
  craft_started_ = now_;
}

// Starts the local timer only; the server is told in finish_scan. The name and cell are copied
// because a new state can replace the list while the scan runs.
void CraftingBenchScreen::start_scan() {
  const proto::BlueprintEntry* entry = selected_blueprint();
  if (entry == nullptr || entry->scanned || scan_) return;
  scan_ = ScanProgress{entry->name, 0.0f, entry->cell};
}

void CraftingBenchScreen::advance_scan(ui::ScreenContext& ctx, float dt) {
  if (!scan_) return;
  // Progress is a fraction of kScanSeconds: a frame lasting a quarter of that time adds 0.25, and
  // four of them finish the scan. A NaN, infinite or negative dt is skipped, since one NaN would
  // stick in the sum and the scan would never reach 1.
  if (std::isfinite(dt) && dt > 0.0f) scan_->progress += dt / static_cast<float>(kScanSeconds);
  if (scan_->progress >= 1.0f) finish_scan(ctx);
}

// The scan's cell is sent only while the list still shows that blueprint
// there, still locked: by now the cell may hold another one.
void CraftingBenchScreen::finish_scan(ui::ScreenContext& ctx) {
  // The scan is moved out and cleared before any return below; left set, it would finish again on
  // the next frame.
  ScanProgress done = std::move(*scan_);
  scan_.reset();
  const std::vector<proto::BlueprintEntry>* entries = blueprint_entries();
  // Name and cell must both match: the same name in another cell, or another name in this cell,
  // counts as gone.
  const bool still_there = entries != nullptr &&
                           std::any_of(entries->begin(), entries->end(), [&](const proto::BlueprintEntry& e) {
                             return e.name == done.name && e.cell == done.cell && !e.scanned;
                           });
  if (!still_there) {
    pending_notices_.push_back({fmt::format(fmt::runtime(kScanCancelledText), done.name), std::nullopt});
    return;
  }
  queue_message(ctx, proto::client_msg::ScanBlueprint{done.cell.x, done.cell.y});
  std::string scanned = fmt::format("SCANNED: {}", done.name);
  // The player went on to another tab meanwhile: the result is a notice, not a
  // dialog over a tab it has nothing to do with.
  if (active_tab_ != BenchTab::Scan) {
    pending_notices_.push_back({std::move(scanned), std::nullopt});
    return;
  }
  ui::MessageDialog dialog(std::move(scanned));
  dialog.ok_button.style = ui::ButtonStyle::Green;
  dialog_ = std::move(dialog);
}

// Only ResultShown falls back to Idle. A scan dialog can be dismissed while a craft is still
// Pending, and that craft must go on waiting for its answer.
void CraftingBenchScreen::close_dialog() {
  dialog_.reset();
  if (craft_state_ == CraftRequestState::ResultShown) craft_state_ = CraftRequestState::Idle;
}

// Server events are handled without a ScreenContext, so their notices collect in pending_notices_
// until update calls this. A notice from advance_scan waits one more frame, because this has
// already run by then.
void CraftingBenchScreen::queue_notices(ui::ScreenContext& ctx) {
  for (Notice& notice : pending_notices_) {
    ctx.actions.push_back(
        ui::ui_action::ShowToast{std::move(notice.message), std::move(notice.title), kNoticeToastKind});
  }
  // The loop moved the strings out, so the emptied entries must go or they would be shown as blank
  // toasts next frame.
  pending_notices_.clear();
}

// ---- tabs ----

bool CraftingBenchScreen::tab_loaded() const {
  // Tells whether the active tab's state has arrived; update and on_client_event pass the negated
  // answer to wait_. For the scan tab a state without a list counts as loaded too.
  switch (active_tab_) {
    case BenchTab::Fabricate: return crafting_.has_value();
    case BenchTab::Scan: return blueprints_.has_value();
    case BenchTab::Repair: return repair_.has_value();
    case BenchTab::Modify: return modding_.has_value();
  }
  return false;
}

// Common end for a choice made on the wait notice, whether it comes from update, a click or a key.
void CraftingBenchScreen::answer_wait(ui::ScreenContext& ctx, ReplyWait::Choice choice) {
  switch (choice) {
    // The menu asked anew: its answer asks for the shown tab again.
    case ReplyWait::Choice::Retry: menu_.rearm(); break;
    case ReplyWait::Choice::Close: queue_close(ctx); break;
    case ReplyWait::Choice::None: break;
  }
}

void CraftingBenchScreen::switch_tab(ui::ScreenContext& ctx, std::size_t tab) {
  // Another tab is asked for: its wait starts now.
  wait_.restart();
  // The index is clamped, so 9 would become 3 with four tabs. show_tab has to come before the
  // message, which reads the new active_tab_. The tab's earlier state is kept and stays usable
  // until a new one replaces it.
  show_tab(static_cast<BenchTab>(std::min(tab, kBenchTabCount - 1)));
  queue_message(
      ctx, proto::client_msg::SelectBenchTab{wire::BoundedIndex<4>(static_cast<std::uint32_t>(active_tab_))});
}

// Returns true only when it switched tabs. On false, handle_input passes the same action on to the
// active tab, which may use its vertical part.
bool CraftingBenchScreen::navigate(ui::ScreenContext& ctx, float horizontal) {
  // Written as negated comparisons so that a NaN axis value also counts as no movement.
  if (!(horizontal < -ListCursor::kAxisThreshold) && !(horizontal > ListCursor::kAxisThreshold)) return false;
  const double now = frame_time(ctx);
  // The delay holds back a held axis only; a real arrow press passes at once but still restarts
  // the delay below.
  if (!arrow_press_ && now - last_tab_switch_ < kTabRepeat) return false;
  last_tab_switch_ = now;
  const std::size_t current = static_cast<std::size_t>(active_tab_);
  // Wraps at both ends. With four tabs, left from 0 gives (0 + 3) % 4 = 3 and right from 3 gives 4
  // % 4 = 0. Adding the count before subtracting keeps the unsigned value from going below zero.
  switch_tab(ctx, horizontal < 0.0f ? (current + kBenchTabCount - 1) % kBenchTabCount
                                    : (current + 1) % kBenchTabCount);
  return true;
}

// ---- update ----

ui::ScreenTransition CraftingBenchScreen::update(ui::ScreenContext& ctx, float dt) {
  // Time and pointer are cached first because the timers, button placement and hit tests below
  // read the members, not the context.
  now_ = frame_time(ctx);
  pointer_ = frame_pointer(ctx);
  queue_notices(ctx);
  menu_.request(ctx);
  // The flag is set by a menu state with index 0. Clearing it while reading makes one such state
  // ask for the active tab once, not on every frame.
  if (std::exchange(resend_tab_, false)) switch_tab(ctx, static_cast<std::size_t>(active_tab_));
  // Going back to Idle unlocks the bench, and a result that arrives after this is dropped because
  // the state is no longer Pending.
  if (craft_state_ == CraftRequestState::Pending && now_ - craft_started_ > kCraftTimeout) {
    craft_state_ = CraftRequestState::Idle;
    ctx.actions.push_back(
        ui::ui_action::ShowToast{std::nullopt, std::string(kCraftTimeoutText), kNoticeToastKind});
  }
  // Runs ahead of the wait and dialog returns, so a scan keeps its pace on any tab and behind a
  // dialog.
  advance_scan(ctx, dt);

  const gfx::Rect panel = ui::layout_panel(panel_spec_, frame_screen_size(ctx), pointer_, false).rect;
  answer_wait(ctx, wait_.update(ctx, !tab_loaded(), bench::wait_area(panel)));
  // The steps below are skipped, so row_rects_ may be out of date; handle_clicks returns in this
  // state before it would use them.
  if (wait_.gave_up()) return ui::screen_transition::None{};
  place_buttons(panel);
  place_repair_buttons(panel);
  // The views must be fitted before rebuild_rows, which takes its range of rows from them.
  set_list_views(panel);
  place_mod_buttons(panel);
  rebuild_rows(panel);
  // Returning here keeps the arrows and the wheel from moving the list behind the dialog; they
  // scroll its message instead.
  if (dialog_) {
    place_dialog_button(panel);
    scroll_dialog(ctx, panel);
    return ui::screen_transition::None{};
  }
  // An arrow key steps the menus with its own action, every press however
  // quick and in the order typed; the repeat delays from now keep the same
  // frame's navigation axis from stepping again, and a held key repeats only
  // after them.
  if (arrow_horizontal(ctx.input())) {
    last_tab_switch_ = now_;
    last_list_move_ = now_;
  }
  if (const std::optional<float> vertical = arrow_vertical(ctx.input())) {
    if (ListCursor* list = shown_list()) list->hold(*vertical, now_);
    last_list_move_ = now_;
  }
  if (ListCursor* list = shown_list()) list->scroll_wheel(ctx.input().wheel);
  // The keys and the wheel may have scrolled: the rows drawn this frame are
  // the ones the next press hits.
  rebuild_rows(panel);
  return ui::screen_transition::None{};
}

// The checks run from most to least urgent: close button, failed wait, dialog, craft in progress,
// then tabs and rows. Moving one changes what stays usable in the states below it.
void CraftingBenchScreen::handle_clicks(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  if (!input.left_pressed && !input.right_pressed) return;
  now_ = frame_time(ctx);
  // The press is passed in so the layout can report a click on the close control, which therefore
  // works even with a dialog open or a craft pending.
  const ui::PanelLayout layout =
      ui::layout_panel(panel_spec_, frame_screen_size(ctx), pointer_, input.left_pressed);
  const gfx::Rect& panel = layout.rect;
  if (layout.close_clicked) {
    queue_close(ctx);
    return;
  }
  if (wait_.gave_up()) {
    answer_wait(ctx, wait_.handle_clicks(ctx));
    // The tabs still switch; the shown one says that its state did not come.
    if (input.left_pressed) (void)press_tab_row(ctx, bench::tab_row(panel, layout.scale));
    return;
  }
  if (dialog_) {
    // A dialog is modal: only its button and its scrolling act.
    if (button_clicked(dialog_->ok_button, ctx)) {
      dialog_->ok_button.selected = true;
      close_dialog();
    }
    return;
  }
  // While a craft waits or its result is shown, clicks reach neither tabs nor rows, so the
  // selection cannot change under the request.
  if (craft_state_ != CraftRequestState::Idle) return;
  // A press that switches tabs stops here. Passed on, it would be tested against the new tab while
  // row_rects_ still holds the old tab's rows.
  if (!(input.left_pressed && press_tab_row(ctx, bench::tab_row(panel, layout.scale)))) {
    if (active_tab_ == BenchTab::Fabricate) press_fabricate(ctx);
    if (active_tab_ == BenchTab::Scan) press_scan(ctx);
    if (active_tab_ == BenchTab::Repair) press_repair(ctx);
    if (active_tab_ == BenchTab::Modify) press_modify(ctx, panel);
  }
  // The rows drawn this frame, and hit by the next press, are the shown tab's.
  rebuild_rows(panel);
}

// Needs dialog_ to be set, as it is dereferenced unchecked; update calls this and scroll_dialog
// only inside its dialog branch.
void CraftingBenchScreen::place_dialog_button(const gfx::Rect& panel) {
  ui::Button& button = dialog_->ok_button;
  // Where draw puts the box: centred in the same panel, as tall as its message needs.
  button.rect = dialog_->layout(gfx::Font::ui(), panel).button;
  place_button(button, {button.rect.x, button.rect.y}, pointer_);
}

void CraftingBenchScreen::scroll_dialog(const ui::ScreenContext& ctx, const gfx::Rect& panel) {
  const std::ptrdiff_t lines = ui::scroll_request(ctx.input());
  if (lines != 0) dialog_->scroll_lines(dialog_->layout(gfx::Font::ui(), panel), lines);
}

void CraftingBenchScreen::place_buttons(const gfx::Rect& panel) {
  const float row = panel.y + panel.h - bench::kButtonRowRise;
  // Call this after the label is set: the width follows the label, and the right edge stays fixed,
  // so a longer label grows the button to the left.
  const auto place = [&](ui::Button& button) {
    button.rect.w =
        std::max(bench::kLabelCharWidth * static_cast<float>(button.label.size()) + bench::kLabelPadding,
                 bench::kMinButtonWidth);
    place_button(button, {panel.x + panel.w - bench::kSide - button.rect.w, row}, pointer_);
  };
  const proto::RecipeSnapshot* recipe = selected_recipe();
  craft_button_.label = std::string(proto::craft_button_label(recipe));
  const bool discounted = craft_button_.label != "CRAFT" && proto::craft_button_active(recipe, false);
  // Teal marks an active recipe whose label differs from CRAFT, grey a recipe that cannot be
  // crafted, and green the rest, including no selection. Passing false leaves out the running
  // request, so the colour holds steady while one is out.
  craft_button_.style =
      discounted ? ui::ButtonStyle::Teal
                 : (recipe != nullptr && !proto::craft_button_active(recipe, false) ? ui::ButtonStyle::Grey
                                                                                    : ui::ButtonStyle::Green);
  // Here the request state does count: both Pending and ResultShown disable the button, but only
  // Pending turns it into a progress button.
  craft_button_.enabled = proto::craft_button_active(recipe, craft_state_ != CraftRequestState::Idle);
  const bool crafting = craft_state_ == CraftRequestState::Pending;
  craft_button_.mode = crafting ? ui::ButtonMode::Progress : ui::ButtonMode::Plain;
  craft_button_.progress_label = crafting ? std::optional<std::string>("CRAFTING...") : std::nullopt;
  place(craft_button_);

  const proto::BlueprintEntry* entry = selected_blueprint();
  // A running scan outranks the selection, so the button reads SCANNING... even when a new state
  // has put another blueprint under the cursor.
  if (scan_) {
    scan_button_.label = "SCANNING...";
    scan_button_.enabled = false;
  } else if (entry != nullptr) {
    scan_button_.label = entry->scanned ? "UNLOCKED" : "SCAN";
    scan_button_.enabled = !entry->scanned;
  } else {
    scan_button_.label = "SCAN";
    scan_button_.enabled = false;
  }
  place(scan_button_);
}

// Gives null when the active tab has no rows to move through. For the scan tab this is stricter
// than tab_loaded, since a state without a list has none.
ListCursor* CraftingBenchScreen::shown_list() {
  switch (active_tab_) {
    case BenchTab::Fabricate: return crafting_ ? &recipe_list_ : nullptr;
    case BenchTab::Scan: return blueprint_entries() != nullptr ? &blueprint_list_ : nullptr;
    case BenchTab::Repair: return repair_ ? &repair_list_ : nullptr;
    case BenchTab::Modify: return modding_ ? &gear_list_ : nullptr;
  }
  return nullptr;
}

// Every tab's rows run from the list's top down to just above the bottom rule,
// as many whole rows as the window leaves room for.
void CraftingBenchScreen::set_list_views(const gfx::Rect& panel) {
  // The first row begins kRowRise above kListTop, so the room is measured from that higher edge,
  // the same one rebuild_rows uses.
  const float room = bench::list_bottom(panel) - (panel.y + bench::kListTop - bench::kRowRise);
  // All four lists are fitted, not just the shown one, so a tab has a valid view as soon as it is
  // switched to.
  for (ListCursor* list : {&recipe_list_, &repair_list_, &blueprint_list_, &gear_list_}) list->fit_view(room);
}

void CraftingBenchScreen::rebuild_rows(const gfx::Rect& panel) {
  // Cleared before the null check, so a tab without a list leaves no rectangles from the previous
  // one to be hit.
  row_rects_.clear();
  const ListCursor* list = shown_list();
  if (list == nullptr) return;
  const float top = panel.y + bench::kListTop;
  const float bottom = bench::list_bottom(panel);
  const ListCursor::Range range = list->visible_rows();
  for (std::size_t row = range.first; row < range.end; ++row) {
    const gfx::Rect rect{panel.x + bench::kSide, top + list->row_offset(row) - bench::kRowRise,
                         bench::kListWidth, list->row_height};
    if (rect.y + rect.h > bottom) break;  // a small window: the rows stop above the bottom rule
    // The list index is stored with the rectangle, so a press on a scrolled list finds the right
    // entry: with row 5 at the top, a hit there gives 5, not 0.
    row_rects_.push_back({row, rect});
  }
}

std::optional<std::size_t> CraftingBenchScreen::row_at(gfx::Point point) const {
  for (const RowRect& row : row_rects_) {
    if (ui::rect_contains(row.rect, point)) return row.row;
  }
  return std::nullopt;
}

// Returns true only when the press changed tabs. A press on the active tab gives false, and
// handle_clicks goes on to that tab's own handler.
bool CraftingBenchScreen::press_tab_row(ui::ScreenContext& ctx, const gfx::Rect& row) {
  tabs_.hovered.reset();
  // The width check also protects the division below from a zero-wide row.
  if (!(pointer_.y >= row.y && pointer_.y < row.y + row.h) || !(row.w > 0.0f)) return false;
  // Turns the pointer into a position counted in tabs: 250 units into a row 400 wide with four
  // tabs gives 250 / 100 = 2.5, which truncates to tab 2.
  const float offset = (pointer_.x - row.x) / (row.w / static_cast<float>(kBenchTabCount));
  // Negative, NaN and too large offsets must be rejected before the cast, because converting them
  // to an unsigned index is undefined or lands past the last tab.
  if (!(offset >= 0.0f) || offset >= static_cast<float>(kBenchTabCount)) return false;
  const auto tab = static_cast<std::size_t>(offset);
  tabs_.hovered = tab;
  if (tab == static_cast<std::size_t>(active_tab_)) return false;
  switch_tab(ctx, tab);
  return true;
}

void CraftingBenchScreen::press_fabricate(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  const std::optional<std::size_t> row = row_at(pointer_);
  // The right button is handled first and returns, so when both buttons go down in one frame the
  // row is selected and crafted once.
  if (input.right_pressed) {
    if (row) {
      recipe_list_.select(*row);
      craft_recipe(ctx, *row);
    }
    return;
  }
  if (button_clicked(craft_button_, ctx)) {
    craft_button_.selected = true;
    craft_recipe(ctx, recipe_list_.selected);
    return;
  }
  if (!row) return;
  recipe_list_.select(*row);
  // A double click needs the same row twice within kDoubleClickSeconds; a click on another row, or
  // a late one, becomes the first of a new pair.
  if (last_recipe_click_ && last_recipe_click_->first == *row &&
      now_ - last_recipe_click_->second < kDoubleClickSeconds) {
    // Forgetting the pair means a third quick click starts over instead of crafting again.
    last_recipe_click_.reset();
    craft_recipe(ctx, *row);
  } else {
    last_recipe_click_ = std::pair{*row, now_};
  }
}

void CraftingBenchScreen::press_scan(const ui::ScreenContext& ctx) {
  // Rows ignore clicks during a scan too, so the selection stays where it was until the scan ends.
  if (scan_ || !ctx.input().left_pressed) return;
  if (button_clicked(scan_button_, ctx)) {
    scan_button_.selected = true;
    start_scan();
    return;
  }
  if (const std::optional<std::size_t> row = row_at(pointer_)) blueprint_list_.select(*row);
}

// ---- keyboard ----

void CraftingBenchScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  using Kind = ui::InputActionKind;
  now_ = frame_time(ctx);
  // An arrow press steps as the navigation axis does, at once.
  if (const std::optional<ui::ArrowStep> arrow = ui::arrow_step(action)) {
    ui::InputAction step;
    step.kind = Kind::Move;
    step.value = {static_cast<float>(arrow->x), static_cast<float>(arrow->y)};
    // The flag surrounds the nested call, so none of that call's early returns can leave it set.
    // While it is set, navigate and step_list skip their repeat delays.
    arrow_press_ = true;
    handle_input(ctx, step);
    arrow_press_ = false;
    // The rows drawn this frame, and hit by the next press, follow the scroll.
    rebuild_rows(ui::layout_panel(panel_spec_, frame_screen_size(ctx), pointer_, false).rect);
    return;
  }
  const bool accept = is_enter_or_space(action);
  const bool cancel = action.kind == Kind::KeyEscape;
  // A dialog is modal on every tab. The rest of the key burst that acted
  // behind it neither dismisses it nor, once it is gone, acts again.
  if (dialog_) {
    if ((accept || cancel) && ctx.key_aimed_at(action, "OK " + dialog_->message)) close_dialog();
    return;
  }
  // A running scan: Escape stops it, nothing else acts.
  if (scan_) {
    // Dropping the progress is all that cancelling takes, as the server has not been told of the
    // scan yet.
    if (cancel && ctx.key_aimed_at(action, kStopScanMeaning)) scan_.reset();
    return;
  }
  if (wait_.gave_up() && accept) {
    answer_wait(ctx, wait_.handle_input(ctx, action));
    return;
  }
  if (!wait_.admits(action)) return;
  // Escape closes the bench in every state, giving up a repair or mod
  // request still out.
  if (cancel) {
    if (!ctx.key_aimed_at(action, kCloseMeaning)) return;
    // Both flags are cleared before closing, so neither still marks a request as out after the
    // player has left.
    repair_pending_ = false;
    mod_action_pending_ = false;
    queue_close(ctx);
    return;
  }
  if (active_tab_ == BenchTab::Repair && repair_pending_) {
    // Escape was dealt with above, so during a pending repair E is the one other key that closes;
    // the rest are swallowed.
    if (action.kind == Kind::KeyE && ctx.key_aimed_at(action, kCloseMeaning)) {
      repair_pending_ = false;
      queue_close(ctx);
    }
    return;
  }
  if (active_tab_ == BenchTab::Modify && mod_action_pending_) return;
  if (craft_state_ != CraftRequestState::Idle) return;
  // In MODIFY the arrows of the mod column are the column's, and right on the
  // gear list enters the column: only left there switches tabs.
  const bool enters_column = action.kind == Kind::Move && action.value.x > ListCursor::kAxisThreshold &&
                             modding_ && !modding_->items.empty();
  // When this is true, navigate is skipped and the move goes to key_modify. With no gear listed,
  // right does not enter the column and switches tabs as elsewhere.
  const bool column_keys = active_tab_ == BenchTab::Modify && (slot_focus_ || enters_column);
  if (action.kind == Kind::Move && !column_keys && navigate(ctx, action.value.x)) return;
  switch (active_tab_) {
    case BenchTab::Fabricate: key_fabricate(ctx, action); break;
    case BenchTab::Scan: key_scan(ctx, action); break;
    case BenchTab::Repair: key_repair(ctx, action); break;
    case BenchTab::Modify: key_modify(ctx, action); break;
  }
}

void CraftingBenchScreen::key_fabricate(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (!crafting_) return;
  if (is_enter_or_space(action)) {
    const proto::RecipeSnapshot* recipe = selected_recipe();
    // The meaning holds both the button label and the recipe id, so it changes when the selection
    // or the label does.
    if (recipe != nullptr && ctx.key_aimed_at(action, fmt::format("{} {}", craft_button_.label, recipe->recipe_id))) {
      craft_recipe(ctx, recipe_list_.selected);
    }
  } else if (action.kind == ui::InputActionKind::Move) {
    step_list(recipe_list_, action.value.y);
  }
}

// Arrow presses go to press and axis moves to move, so that only the held axis is subject to a
// repeat delay.
bool CraftingBenchScreen::step_list(ListCursor& list, float vertical) {
  return arrow_press_ ? list.press(vertical, now_) : list.move(vertical, now_);
}

// True for kRepeatDelay after the last list move, so the axis value that accompanies an arrow key
// does not step a second time. An arrow press itself is not held back.
bool CraftingBenchScreen::modify_key_held_back() const {
  return !arrow_press_ && now_ - last_list_move_ < ListCursor::kRepeatDelay;
}

void CraftingBenchScreen::key_scan(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (blueprint_entries() == nullptr) return;
  if (is_enter_or_space(action)) {
    const proto::BlueprintEntry* entry = selected_blueprint();
    // An unlocked blueprint gets this far as well; start_scan then returns without doing anything.
    if (entry != nullptr && ctx.key_aimed_at(action, scan_button_.label + " " + entry->name)) start_scan();
  } else if (action.kind == ui::InputActionKind::Move) {
    step_list(blueprint_list_, action.value.y);
  }
}

}  // namespace ferrow::screens
