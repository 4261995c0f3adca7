/*
 * Keeps the screens in a vector, bottom first, and decides which of them gets input, when a screen
 * leaves, and what is drawn. In a frame, update comes first: it filters the input, runs the
 * screens from the top down and then applies the transitions they returned. handle_input follows
 * and hands the top screen its keys and clicks in the order they happened, using the input update
 * left in top_input_. Actions that screens queue are not carried out here; they are tagged with
 * their origin and examined to see whether they end the top screen's presses. A change of the top
 * screen goes through top_arrived, so the input gate knows of it.
 */
#include "ferrow/ui/screen_stack.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "ferrow/gfx/text_boxes.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::ui {
namespace {

bool is_kind(const Screen& screen, ScreenKind kind) {
  return screen.as_any().type_id() == kind;
}

// Notes `origin` on what a screen queued since the list held `before` actions.
void note_queued(std::vector<UiAction>& actions, std::size_t before, ScreenOrigin origin) {
  // `before` is the length of the list taken before the screen ran, so it must not exceed the
  // present length. Actions queued earlier keep the origin they already have.
  note_origin(std::span<UiAction>(actions).subspan(before), origin);
}

// The kind of screen an action toggles or closes: carried out, it removes
// the highest screen of that kind.
std::optional<ScreenKind> kind_closed_by(const UiAction& action) {
  if (action.get_if<ui_action::ToggleInventory>() != nullptr) return ScreenKind::Inventory;
  if (action.get_if<ui_action::ToggleMinimap>() != nullptr) return ScreenKind::Minimap;
  if (action.get_if<ui_action::ToggleSocial>() != nullptr ||
      action.get_if<ui_action::CloseSocial>() != nullptr) {
    return ScreenKind::Social;
  }
  return std::nullopt;
}

// Whether carrying out `action` puts a screen over the one that queued it,
// whatever stands on the stack: a station, menu or form it opens.
bool always_opens_a_screen(const UiAction& action) {
  return action.get_if<ui_action::OpenControlsHelp>() != nullptr ||
         action.get_if<ui_action::OpenExpeditionLaunch>() != nullptr ||
         action.get_if<ui_action::OpenOperationsTerminal>() != nullptr ||
         action.get_if<ui_action::OpenMissionTracker>() != nullptr ||
         action.get_if<ui_action::OpenHackTerminal>() != nullptr ||
         action.get_if<ui_action::OpenCraftingBench>() != nullptr ||
         action.get_if<ui_action::OpenContainer>() != nullptr ||
         action.get_if<ui_action::OpenRecycler>() != nullptr ||
         action.get_if<ui_action::OpenAccountUpgrade>() != nullptr ||
         action.get_if<ui_action::OpenAccountSettings>() != nullptr;
}

// The kind of screen `action` opens unless one of that kind is on the stack
// already: the toggles (whose other branch closes it), the pause menu, which
// Escape opens where it closes nothing, and the settings.
std::optional<ScreenKind> kind_opened_by(const UiAction& action) {
  // CloseSocial shares a kind with ToggleSocial but has no branch that opens anything, so it is
  // left out here.
  if (const std::optional<ScreenKind> kind = kind_closed_by(action);
      kind && action.get_if<ui_action::CloseSocial>() == nullptr) {
    return kind;
  }
  if (action.get_if<ui_action::OpenPauseMenu>() != nullptr || action.get_if<ui_action::Escape>() != nullptr) {
    return ScreenKind::PauseMenu;
  }
  if (action.get_if<ui_action::OpenSettings>() != nullptr) return ScreenKind::Settings;
  return std::nullopt;
}

// Shared edges count as inside, so a rectangle equal to the box is hidden by it too.
bool lies_within(const gfx::Rect& inner, const gfx::Rect& outer) {
  return outer.x <= inner.x && inner.x + inner.w <= outer.x + outer.w && outer.y <= inner.y &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Drops from the first `count` rectangles of `noted` those that lie wholly
// inside one of `boxes`: a panel drawn over them hides them from the player.
void drop_hidden(std::vector<gfx::Rect>& noted, std::size_t count, std::span<const gfx::Rect> boxes) {
  // `count` must not exceed the size of `noted`. With 5 rectangles, a count of 3 and a box over
  // the second one, 4 remain: the first, the third and the two past the count, in their old order.
  if (boxes.empty()) return;
  const auto first = noted.begin();
  const auto end = first + static_cast<std::ptrdiff_t>(count);
  const auto kept = std::remove_if(first, end, [&](const gfx::Rect& rect) {
    return std::any_of(boxes.begin(), boxes.end(),
                       [&](const gfx::Rect& box) { return lies_within(rect, box); });
  });
  noted.erase(kept, end);
}

}  // namespace

// The number identifies the screen when its position shifts, and remove_screen and position_of
// look it up. A replacement gets a number of its own even though it takes the old position.
ScreenStack::Slot ScreenStack::slot_for(std::unique_ptr<Screen> screen) {
  return Slot{std::move(screen), next_number_++};
}

// A null screen leaves the stack as it was. Otherwise the old screens are destroyed one at a time
// from the bottom up before the new one is added, so the stack then holds exactly one screen.
void ScreenStack::enter_root(std::unique_ptr<Screen> screen) {
  if (screen == nullptr) return;
  if (screen->is_overlay()) {
    FERROW_ERROR(kScreenLogTarget, "enter_root called with a non-Root screen; clearing stack anyway to preserve invariants");
  }
  while (!screens_.empty()) screens_.erase(screens_.begin());
  screens_.push_back(slot_for(std::move(screen)));
  top_arrived();
}

// False means the screen was not added, and since it is owned by the parameter it is destroyed.
// The size limit also protects update, whose array of results has room for kMaxScreens entries.
bool ScreenStack::push_overlay(std::unique_ptr<Screen> screen) {
  if (screen == nullptr) return false;
  if (screens_.size() >= kMaxScreens) {
    FERROW_LOG_REPEATS(Warn, kScreenLogTarget, "push_overlay refused: the stack is full",
                       {"screens", screens_.size()}, {"screen", screen_kind_name(screen->type_id())});
    return false;
  }
  if (screens_.empty()) {
    FERROW_WARN(kScreenLogTarget, "push_overlay called with empty stack; overlay will have no Root beneath it");
  }
  screens_.push_back(slot_for(std::move(screen)));
  top_arrived();
  return true;
}

// This takes the root as well when it is the last one left; callers that want to keep the root
// must check first.
void ScreenStack::pop() {
  if (screens_.empty()) return;
  screens_.pop_back();
  top_arrived();
}

// To be called after each change of the top screen, also when the stack has become empty. The gate
// receives the frame number and the buttons last seen held, so it can tell a press that began
// before the arrival from a new one.
void ScreenStack::top_arrived() {
  ++top_changes_;
  gate_.arrive(frame_, held_);
}

bool ScreenStack::contains(ScreenKind kind) const {
  for (const Slot& slot : screens_) {
    if (is_kind(*slot.screen, kind)) return true;
  }
  return false;
}

bool ScreenStack::remove_topmost(ScreenKind kind) {
  for (std::size_t i = screens_.size(); i-- > 0;) {
    if (is_kind(*screens_[i].screen, kind)) {
      // Worked out before the erase, which changes the size. Removing a covered screen leaves the
      // top one in place, so its input must not be gated afresh.
      const bool was_top = i + 1 == screens_.size();
      screens_.erase(screens_.begin() + static_cast<std::ptrdiff_t>(i));
      if (was_top) top_arrived();
      return true;
    }
  }
  return false;
}

// However many screens go, the top counts as changed at most once, since it is compared only
// before and after the whole removal.
std::size_t ScreenStack::remove_all(ScreenKind kind) {
  const Screen* before = top();
  const std::size_t removed =
      std::erase_if(screens_, [kind](const Slot& slot) { return is_kind(*slot.screen, kind); });
  // Removing never makes a screen, so an unchanged address is the same screen.
  if (top() != before) top_arrived();
  return removed;
}

// Works by number, so a request made earlier still finds its screen after others have moved. It
// returns false once that screen is gone.
bool ScreenStack::remove_screen(std::uint64_t screen) {
  const std::optional<std::size_t> at = position_of(screen);
  if (!at) return false;
  const bool was_top = *at + 1 == screens_.size();
  screens_.erase(screens_.begin() + static_cast<std::ptrdiff_t>(*at));
  if (was_top) top_arrived();
  return true;
}

// With a game screen present, older waiting toasts are shown before this one, which keeps them in
// order. Without one the toast waits, and a full list gives up its oldest entry and counts the
// loss for the next report.
void ScreenStack::route_to_game_screen(session::toast_event::Show toast) {
  if (GameScreenApi* game = topmost_game_screen()) {
    deliver_pending_toasts();
    game->show_toast(toast);
    return;
  }
  if (pending_toasts_.size() >= kMaxPendingToasts) {
    pending_toasts_.erase(pending_toasts_.begin());
    ++dropped_toasts_;
  }
  pending_toasts_.push_back(std::move(toast));
}

// Resetting the count makes each report cover just the losses since the previous one.
void ScreenStack::report_dropped_toasts() {
  if (dropped_toasts_ == 0) return;
  FERROW_LOG_REPEATS(Warn, kScreenLogTarget, "Notices waiting for a game screen were dropped, oldest first",
                     {"dropped", dropped_toasts_}, {"kept", pending_toasts_.size()});
  dropped_toasts_ = 0;
}

void ScreenStack::deliver_pending_toasts() {
  if (pending_toasts_.empty()) return;
  GameScreenApi* game = topmost_game_screen();
  if (game == nullptr) return;
  // The waiting list is emptied before anything is shown, so a toast queued while show_toast runs
  // would not disturb this loop.
  std::vector<session::toast_event::Show> taken;
  taken.swap(pending_toasts_);
  for (const auto& toast : taken) game->show_toast(toast);
}

void ScreenStack::update(ScreenContext& ctx, float dt) {
  // Comes before the test for an empty stack, because toasts can be dropped while there is no
  // screen at all.
  report_dropped_toasts();
  if (screens_.empty()) return;
  deliver_pending_toasts();

  const gfx::TextInput& frame_input = ctx.input();
  ++frame_;
  // The order matters: the frame number goes up first, the presses are observed under that number,
  // and the gate then filters with both.
  presses_.observe(frame_input, frame_);
  top_input_ = gate_.filter(frame_input, presses_, frame_);
  // The buttons' presses and releases wait for their place among the keys.
  top_update_input_ = top_input_;
  drop_clicks(top_update_input_);
  // Kept for top_arrived, which may run at the end of this update or between frames.
  held_ = {frame_input.left_down, frame_input.right_down, frame_input.space_down};
  const gfx::TextInput masked = frame_input.masked();
  // Transitions are collected first and applied after the walk, so no screen moves or dies while
  // others are still being updated.
  std::array<ScreenTransition, kMaxScreens> results{};
  const std::size_t count = screens_.size();
  const std::size_t top_index = count - 1;
  ctx.presses = &presses_;
  for (std::size_t i = count; i-- > 0;) {
    ctx.has_focus = i == top_index;
    // Only the top screen gets the filtered input. Those below still update, but with the masked
    // copy and without focus.
    ctx.text = ctx.has_focus ? &top_update_input_ : &masked;
    ctx.presses_ended = false;
    const std::size_t queued_before = ctx.actions.size();
    results[i] = screens_[i].screen->update(ctx, dt);
    note_queued(ctx.actions, queued_before, origin_at(i));
    // If update already ended the top screen's presses, this mark makes handle_input drop the keys
    // and clicks of the same frame.
    if (i == top_index && ended_its_presses(i, ctx, queued_before)) top_ended_in_ = frame_;
  }
  ctx.has_focus = true;
  ctx.presses_ended = false;

  // From the highest position down, so that lower positions stay valid.
  const Screen* before = top();
  // With three screens where the first and third return Pop, index 2 is erased and then index 0.
  // The middle screen ends up at index 0 as the new top, and top_arrived is called for it.
  for (std::size_t i = count; i-- > 0;) {
    if (std::holds_alternative<ui::screen_transition::Pop>(results[i])) {
      screens_.erase(screens_.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (auto* replace = std::get_if<ui::screen_transition::Replace>(&results[i])) {
      // A Replace that carries no screen changes nothing, so the old one stays.
      if (replace->screen != nullptr) {
        screens_[i] = slot_for(std::move(replace->screen));
        if (i + 1 == count) before = nullptr;  // a new screen on top
      }
    }
  }
  // A screen that became the top one in this walk saw none of this frame.
  if (top() != before) {
    top_arrived();
    // handle_input runs next with top_input_, so masking it keeps this frame's input from reaching
    // a screen that was not on top when the input came.
    top_input_ = frame_input.masked();
  }
  ctx.text = &top_input_;
}

// Needs update to have run for this frame, since it reads top_input_, presses_ and frame_. The
// stack must not change while it runs: the top screen's pointer and index are held throughout,
// which works because screens queue actions instead of altering the stack.
void ScreenStack::handle_input(ScreenContext& ctx, std::span<const InputAction> actions) {
  Screen* screen = top();
  if (screen == nullptr) return;
  ctx.presses = &presses_;
  ctx.text = &top_input_;
  const std::size_t top_index = screens_.size() - 1;
  const std::size_t queued_before = ctx.actions.size();
  const ClickPlaces clicks = click_places(top_input_);
  const std::uint8_t* next_click = clicks.begin();
  // True from the start when update ended the presses in this frame, and then nothing is handed
  // over.
  const auto ended = [&] { return top_ended_in_ == frame_ || screen->closing(); };
  // Hands `press` to the top screen and notes whether it ended the screen's presses.
  const auto hand = [&](auto&& press) {
    ctx.presses_ended = false;
    const std::size_t before = ctx.actions.size();
    press();
    if (ended_its_presses(top_index, ctx, before)) top_ended_in_ = frame_;
    ctx.presses_ended = false;
  };
  // The runs of button changes that came before the frame's key press number
  // `place` (or with a button's action at `place`).
  const auto clicks_through = [&](std::size_t place) {
    // With runs at places 1 and 3 and a key at press 2, the first call hands over run 1. Run 3
    // waits for a later action or for the final call after the loop.
    for (; !ended() && next_click != clicks.end() && *next_click <= place; ++next_click) {
      top_click_input_ = clicks_at(top_input_, *next_click);
      ctx.text = &top_click_input_;
      hand([&] { screen->handle_clicks(ctx); });
      ctx.text = &top_input_;
    }
  };
  std::size_t handed = 0;
  while (!ended() && handed < actions.size()) {
    const InputAction& action = actions[handed];
    // Runs that belong before this action go first. An action that is neither a button's nor a
    // key's has no such place and does not move the clicks on.
    if (is_button_action(action)) {
      clicks_through(action.place);
    } else if (action_key(action)) {
      clicks_through(action.press);
    }
    // A click handed over just above may have closed or covered the screen. The action is then not
    // counted as handed and shows up in the report.
    if (ended()) break;
    ++handed;
    // An action the gate refuses has already been counted as handed, so it is skipped without
    // being reported as dropped.
    if (!gate_.admits(action, frame_)) continue;
    hand([&] { screen->handle_input(ctx, action); });
  }
  // Hands over the runs still left after the last action, including all of them in a frame with
  // clicks but no actions.
  clicks_through(gfx::kUnlistedPress);
  if (ended()) {
    // The button actions of the runs already handed were taken, not dropped.
    const std::optional<std::uint8_t> clicks_taken_through =
        next_click == clicks.begin() ? std::nullopt : std::optional<std::uint8_t>(*(next_click - 1));
    report_presses_after_close(actions.subspan(handed), clicks_taken_through, next_click != clicks.end());
  }
  // The stack has not changed since the first press, so everything queued here has the same
  // origin.
  note_queued(ctx.actions, queued_before, top_origin());
}

// A screen's presses end in any of three ways: it says so through the context, it reports that it
// is closing, or it queued an action that will close or cover it. Queued actions are judged before
// they are carried out, so the next press does not reach a screen that is about to go.
bool ScreenStack::ended_its_presses(std::size_t index, const ScreenContext& ctx,
                                    std::size_t queued_before) const {
  if (ctx.presses_ended || screens_.at(index).screen->closing()) return true;
  const std::span<const UiAction> queued = std::span<const UiAction>(ctx.actions).subspan(queued_before);
  return std::any_of(queued.begin(), queued.end(), [&](const UiAction& action) {
    return closes_screen_at(index, action) || opens_over_screen_at(index, action);
  });
}

void ScreenStack::report_presses_after_close(std::span<const InputAction> rest,
                                             std::optional<std::uint8_t> clicks_taken_through,
                                             bool clicks_left) const {
  // If runs were taken through place 2, a button action at place 2 was already served by its run
  // and does not count, while one at place 3 does. With no run taken, every button action counts.
  const auto dropped = [&](const InputAction& action) {
    if (action_key(action)) return true;
    return is_button_action(action) && (!clicks_taken_through || action.place > *clicks_taken_through);
  };
  const auto presses = static_cast<std::size_t>(std::count_if(rest.begin(), rest.end(), dropped));
  // Clicks can be left without any action for them, so the message may give a count of 0.
  if ((presses == 0 && !clicks_left) || screens_.empty()) return;
  FERROW_LOG_REPEATS(
      Info, kScreenLogTarget,
      "Presses after a change of the top screen dropped: the screen they came to had closed or "
      "was covered",
      {"screen", screen_kind_name(screens_.back().screen->type_id())}, {"presses", presses});
}

// Predicts the effect of an action against the stack as it stands now, without changing anything.
// An index past the end gives false.
bool ScreenStack::closes_screen_at(std::size_t index, const UiAction& action) const {
  if (index >= screens_.size()) return false;
  // The root at index 0 is not closed this way.
  if (action.get_if<ui_action::CloseTop>() != nullptr) return index > 0;
  if (action.get_if<ui_action::Escape>() != nullptr)
    return index + 1 == screens_.size() && escape_closes_top();
  if (action.get_if<ui_action::DismissRecap>() != nullptr) return true;
  const std::optional<ScreenKind> kind = kind_closed_by(action);
  if (!kind || !is_kind(*screens_[index].screen, *kind)) return false;
  // Only the highest screen of the kind is removed, so one with another of its kind above it
  // stays.
  return std::none_of(screens_.begin() + static_cast<std::ptrdiff_t>(index) + 1, screens_.end(),
                      [&](const Slot& above) { return is_kind(*above.screen, *kind); });
}

// Closing is ruled out first, because Escape and the toggles can do either. With only the root on
// the stack, Escape closes nothing and counts as opening the pause menu, unless one is already
// there.
bool ScreenStack::opens_over_screen_at(std::size_t index, const UiAction& action) const {
  if (index >= screens_.size() || closes_screen_at(index, action)) return false;
  if (always_opens_a_screen(action)) return true;
  const std::optional<ScreenKind> kind = kind_opened_by(action);
  return kind && !contains(*kind);
}

// The screen that captures input may be any on the stack, not just the top one that Escape would
// close.
bool ScreenStack::escape_closes_top() const {
  return screens_.size() >= 2 && any_captures_input();
}

void ScreenStack::draw(DrawContext& ctx) {
  if (screens_.empty()) return;
  // Drawing starts at the highest screen that is not transparent, since that one hides those
  // below. If all are transparent it starts at the bottom.
  std::size_t start = 0;
  for (std::size_t i = screens_.size(); i-- > 0;) {
    if (!screens_[i].screen->is_transparent()) {
      start = i;
      break;
    }
  }
  // Each screen's drawing is a region of its own, so a panel one screen leaves
  // open does not hold what the next screen draws.
  const gfx::Point window = ctx.canvas.surface_size();
  const gfx::Region whole{gfx::RegionKind::Screen, {0.0f, 0.0f, window.x, window.y}};
  // What floats over the screens keeps clear of what the player clicks and of
  // what the player reads: the controls and the texts every screen draws.
  // What lies under a later screen's panel is hidden and needs no room.
  controls_.clear();
  texts_.clear();
  ctx.canvas.collect_controls(&controls_);
  // A canvas without text boxes is still drawn to; the list of texts then just stays empty.
  auto* text_boxes = dynamic_cast<gfx::TextBoxCanvas*>(&ctx.canvas);
  if (text_boxes != nullptr) text_boxes->text_boxes().collect(&texts_);
  const std::size_t top_index = screens_.size() - 1;
  for (std::size_t i = start; i < screens_.size(); ++i) {
    // These counts mark where this screen's own entries begin. Its panels can hide what lower
    // screens noted, but not its own controls and texts.
    const std::size_t controls_below = controls_.size();
    const std::size_t texts_below = texts_.size();
    boxes_.clear();
    ctx.canvas.collect_boxes(&boxes_);
    {
      const gfx::RegionScope region(ctx.canvas, whole);
      ctx.covered = i != top_index;
      screens_[i].screen->draw(ctx);
    }
    ctx.canvas.collect_boxes(nullptr);
    drop_hidden(controls_, controls_below, boxes_);
    drop_hidden(texts_, texts_below, boxes_);
  }
  // Collecting stops before the second pass, so the floating parts are not noted as things to keep
  // clear of, and the vectors do not grow while ctx holds spans over them.
  ctx.canvas.collect_controls(nullptr);
  if (text_boxes != nullptr) text_boxes->text_boxes().collect(nullptr);
  const std::span<const gfx::Rect> controls_before = ctx.controls;
  const std::span<const gfx::Rect> texts_before = ctx.texts;
  ctx.controls = controls_;
  ctx.texts = texts_;
  // The foregrounds come in a pass of their own because they need the lists from all screens,
  // including those drawn later.
  for (std::size_t i = start; i < screens_.size(); ++i) {
    const gfx::RegionScope region(ctx.canvas, whole);
    ctx.covered = i != top_index;
    screens_[i].screen->draw_foreground(ctx);
  }
  ctx.covered = false;
  // The spans point into this object's vectors, which the next draw clears, so the caller's own
  // are put back.
  ctx.controls = controls_before;
  ctx.texts = texts_before;
}

Screen* ScreenStack::top() {
  return screens_.empty() ? nullptr : screens_.back().screen.get();
}

const Screen* ScreenStack::top() const {
  return screens_.empty() ? nullptr : screens_.back().screen.get();
}

// Finds the lowest game screen, while topmost_game_screen finds the highest. They differ only when
// the stack holds more than one.
GameScreenApi* ScreenStack::game_screen() {
  for (Slot& slot : screens_) {
    if (auto* game = screen_as<GameScreenApi>(*slot.screen)) return game;
  }
  return nullptr;
}

const GameScreenApi* ScreenStack::game_screen() const {
  for (const Slot& slot : screens_) {
    if (const auto* game = screen_as<GameScreenApi>(*slot.screen)) return game;
  }
  return nullptr;
}

GameScreenApi* ScreenStack::topmost_game_screen() {
  for (std::size_t i = screens_.size(); i-- > 0;) {
    if (auto* game = screen_as<GameScreenApi>(*screens_[i].screen)) return game;
  }
  return nullptr;
}

bool ScreenStack::any_captures_input() const {
  for (const Slot& slot : screens_) {
    if (slot.screen->captures_input()) return true;
  }
  return false;
}

// The index must be valid, as at() throws otherwise. The second field tells whether the screen was
// on top when this was called.
ScreenOrigin ScreenStack::origin_at(std::size_t index) const {
  return ScreenOrigin{screens_.at(index).number, index + 1 == screens_.size()};
}

ScreenOrigin ScreenStack::top_origin() const {
  return screens_.empty() ? ScreenOrigin{} : origin_at(screens_.size() - 1);
}

std::uint64_t ScreenStack::top_number() const {
  return screens_.empty() ? 0 : screens_.back().number;
}

// Zero is what top_number gives for an empty stack, so it is treated as no screen and never
// searched for.
std::optional<std::size_t> ScreenStack::position_of(std::uint64_t screen) const {
  if (screen == 0) return std::nullopt;
  for (std::size_t i = 0; i < screens_.size(); ++i) {
    if (screens_[i].number == screen) return i;
  }
  return std::nullopt;
}

}  // namespace ferrow::ui
