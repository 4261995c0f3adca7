/*
 * Plays the client as a player would, from signing in through the hideout's stations to a raid and
 * back. Each builder makes steps whose `act` looks at the top screen or the latest snapshot and
 * answers with one frame's input, and whose `done` looks again after the frame. Steps carry little
 * between them: each starts from the screen and place the one before left behind, so their order
 * in a tour matters. Where a goal looks the same before and after the work, a shared flag
 * remembers that the work was seen.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/screens/drop_picker_screen.hpp"
#include "ferrow/screens/expedition_launch_screen.hpp"
#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/screens/login_screen.hpp"
#include "ferrow/screens/missions_terminal_screen.hpp"
#include "ferrow/screens/pause_menu_screen.hpp"
#include "ferrow/screens/recycler_screen.hpp"
#include "ferrow/screens/tutorial_choice_screen.hpp"
#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/game/game_screen/world_draw_tables.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/tools/loop_tour.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/social_session.hpp"

#include "tour_steps.hpp"

namespace ferrow::tools::tour {
namespace {

// Walking lets go of the keys for one frame now and again: a slow frame
// (over 0.2 s) with a movement key held holds the movement until every such
// key went up once.
constexpr std::uint64_t kRegripFrames = 45;

// Looked up by this id in the bench's recipe list. If no recipe there has it, the crafting step
// clicks nothing and runs into its time limit.
constexpr std::uint32_t kBandageRecipe = 40;
// The bench's tab row: four tabs of equal width, 40 px high; REPAIR is the third.
constexpr float kRepairTabMiddle = 2.5f / 4.0f;
constexpr float kBenchTabRowMiddle = 20.0f;
constexpr ItemKindTag kSalvaged = ItemKindTag::SalvageWireBundle;

bool regrip(const StepClock& clock) {
  // True on frames 44, 89, 134 and so on, for one frame each. Frame 0 is not among them, so a walk
  // starts moving at once.
  return clock.frame % kRegripFrames == kRegripFrames - 1;
}

// Finds the first entry with this title. `index` is written only on a hit, so callers must check
// the pointer before they rely on it. The pointer leads into the terminal's own list and should
// not be kept beyond the current frame.
const screens::MissionListEntry* entry_named(const screens::MissionsTerminalScreen& terminal,
                                             std::string_view title, std::size_t* index) {
  const auto& entries = terminal.entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].name == title) {
      *index = i;
      return &entries[i];
    }
  }
  return nullptr;
}

// Selects the mission's row, then presses the action button while its row
// is of `kind` (available to accept, or ready to turn in).
TourStep mission_action(std::string name, std::string_view title, screens::MissionListKind kind,
                        std::function<bool(const proto::menu_state::Missions&)> done) {
  // The step's lambdas keep `title` as a view, so the text behind it must outlive the step. The
  // titles passed here are constants, which do.
  TourStep step;
  step.name = std::move(name);
  step.act = [title, kind](MainState& state, const StepClock& clock) -> FrameInput {
    auto* terminal = top_as<screens::MissionsTerminalScreen>(state);
    // One click per 20 frames gives the terminal time to show the result of the last one before
    // the next is chosen.
    if (terminal == nullptr || clock.frame % kClickFrames != 0) return {};
    std::size_t index = 0;
    const screens::MissionListEntry* entry = entry_named(*terminal, title, &index);
    // Once the mission has moved on to another kind, clicking stops by itself, and `done` decides
    // whether that was the change wanted.
    if (entry == nullptr || entry->kind != kind) return {};
    const screens::MissionListEntry* selected = terminal->selected_entry();
    // Selecting and pressing are separate turns: with another row selected, frame 0 clicks the row
    // and frame 20 finds it selected and clicks the button. A disabled button is left alone until
    // a later turn.
    if (selected != nullptr && selected->name == title) {
      return terminal->action_button().enabled ? click(centre(terminal->action_button().rect)) : FrameInput{};
    }
    // The row has to have a slot on the screen. Unlike the crafting step, this one does not
    // scroll, so a row without a slot is waited for.
    for (const auto& slot : terminal->row_slots()) {
      if (slot.row == index) return click(centre(slot.rect));
    }
    return {};
  };
  step.done = [done = std::move(done)](MainState& state) {
    auto* terminal = top_as<screens::MissionsTerminalScreen>(state);
    // The missions are optional until they arrive, so they are tested before `done` reads them.
    // The terminal must still be on top as well.
    return terminal != nullptr && terminal->missions() && done(*terminal->missions());
  };
  return step;
}

// Serves both the active and the completed list, whose elements need only a `title`. An empty list
// gives false.
template <class List>
bool lists_title(const List& list, std::string_view title) {
  return std::any_of(list.begin(), list.end(), [&](const auto& m) { return m.title == title; });
}

TourStep turn_in(std::string_view title) {
  // Reaching the completed list is the proof; the button having been clicked is not enough.
  return mission_action(
      std::string("turn in ") + std::string(title), title, screens::MissionListKind::ReadyToTurnIn,
      [title](const proto::menu_state::Missions& m) { return lists_title(m.completed, title); });
}

TourStep craft_bandage() {
  // The bench is Idle both before the request and after its answer. This flag records that Pending
  // was seen in between; without it the step would be done on its first frame.
  auto crafting_seen = std::make_shared<bool>(false);
  TourStep step;
  step.name = "craft bandages at the bench";
  step.act = [](MainState& state, const StepClock& clock) -> FrameInput {
    auto* bench = top_as<screens::CraftingBenchScreen>(state);
    if (bench == nullptr || bench->crafting() == nullptr || clock.frame % kClickFrames != 0) return {};
    // While a request is under way nothing is clicked, so a slow answer does not lead to a second
    // craft.
    if (bench->craft_state() != screens::CraftRequestState::Idle) return {};
    const proto::RecipeSnapshot* selected = bench->selected_recipe();
    // As with missions, the recipe is selected on one turn and crafted on a later one.
    if (selected != nullptr && selected->recipe_id == kBandageRecipe) {
      return bench->craft_button().enabled ? click(centre(bench->craft_button().rect)) : FrameInput{};
    }
    const auto& recipes = bench->crafting()->recipes;
    const auto found = std::find_if(recipes.begin(), recipes.end(), [](const proto::RecipeSnapshot& r) {
      return r.recipe_id == kBandageRecipe;
    });
    if (found == recipes.end()) return {};
    // The position in the full recipe list is what the visible rows carry as `row`, so the two can
    // be compared directly even when the list is scrolled.
    const auto row = static_cast<std::size_t>(found - recipes.begin());
    for (const auto& shown : bench->row_rects()) {
      if (shown.row == row) return click(centre(shown.rect));
    }
    // Not in view: scroll the list towards it.
    FrameInput input;
    // The pointer is put over the first visible row so that the wheel turns over the list.
    input.pointer = centre(bench->row_rects().empty() ? gfx::Rect{} : bench->row_rects().front().rect);
    // The direction comes from the selected row, not from the rows in view: looking for row 9 with
    // row 0 selected scrolls by -1, and looking for row 0 with row 9 selected scrolls by +1.
    input.wheel = row > bench->recipe_list().selected ? -1.0f : 1.0f;
    return input;
  };
  step.done = [crafting_seen](MainState& state) {
    auto* bench = top_as<screens::CraftingBenchScreen>(state);
    if (bench == nullptr) return false;
    // Checked after each frame, so Pending has to stand at the end of at least one frame to be
    // noticed.
    if (bench->craft_state() == screens::CraftRequestState::Pending) *crafting_seen = true;
    return *crafting_seen && bench->craft_state() == screens::CraftRequestState::Idle;
  };
  step.photo = "bench";
  return step;
}

// The REPAIR tab, and REPAIR on its first row (the new player's worn Viper);
// done once the answer came and the bench still shows REPAIR.
TourStep repair_the_viper() {
  // Shared by `act` and `done`. An empty repair list alone would also be what a bench with nothing
  // worn shows, so the goal requires that a repair was asked for.
  auto asked = std::make_shared<bool>(false);
  TourStep step;
  step.name = "repair the worn Viper on the REPAIR tab";
  step.act = [asked](MainState& state, const StepClock& clock) -> FrameInput {
    auto* bench = top_as<screens::CraftingBenchScreen>(state);
    // No click goes out while an answer is pending, neither on the tab nor on the button.
    if (bench == nullptr || clock.frame % kClickFrames != 0 || bench->repair_pending()) return {};
    if (bench->active_tab() != screens::BenchTab::Repair) {
      // After a repair was asked for, the tab is not chosen again. If the answer threw the bench
      // back to another tab, clicking would hide it; this way the step runs into its time limit.
      if (*asked) return {};
      const gfx::Rect panel = screens::CraftingBenchScreen::panel_rect(screen_of(state));
      // The tab has no rectangle to ask for, so the point is worked out from the panel: with a
      // panel 800 px wide at x = 100, the click lands at x = 100 + 800 * 0.625 = 600, 20 px below
      // the top.
      return click({panel.x + panel.w * kRepairTabMiddle, panel.y + kBenchTabRowMiddle});
    }
    // The list may not have arrived, or may be empty. If several worn items are listed, later
    // turns press REPAIR again until none is left.
    if (!bench->repair() || bench->repair()->items.empty() || !bench->repair_button().enabled) return {};
    *asked = true;
    return click(centre(bench->repair_button().rect));
  };
  step.done = [asked](MainState& state) {
    auto* bench = top_as<screens::CraftingBenchScreen>(state);
    // All of these must hold at once: an answer has come, the tab is still REPAIR, and the list
    // has arrived and is empty.
    return *asked && bench != nullptr && !bench->repair_pending() &&
           bench->active_tab() == screens::BenchTab::Repair && bench->repair() &&
           bench->repair()->items.empty();
  };
  step.photo = "bench-repaired";
  step.settle = 1.0;
  return step;
}

TourStep recycle_wire_bundle() {
  TourStep step;
  step.name = "recycle a wire bundle";
  step.act = [](MainState& state, const StepClock& clock) -> FrameInput {
    auto* recycler = top_as<screens::RecyclerScreen>(state);
    // A pending request blocks further clicks, so that one bundle is recycled and not several.
    if (recycler == nullptr || !recycler->items() || recycler->pending() || clock.frame % kClickFrames != 0) {
      return {};
    }
    const auto& items = *recycler->items();
    const auto found = std::find_if(
        items.begin(), items.end(),
        [](const proto::SalvageableItemSnapshot& item) { return item.kind == ItemKind(kSalvaged); });
    // Without a wire bundle among the items there is nothing to click, and the step waits for one
    // until its time limit.
    if (found == items.end()) return {};
    const auto row = static_cast<std::size_t>(found - items.begin());
    // The cursor is moved to the bundle's row first; the button is pressed on a later turn, when
    // the selection shows that row. Pressing earlier would recycle whatever was selected.
    if (recycler->cursor().selected == row) {
      return recycler->recycle_button().enabled ? click(centre(recycler->recycle_button().rect))
                                                : FrameInput{};
    }
    for (const auto& shown : recycler->row_rects()) {
      if (shown.row == row) return click(centre(shown.rect));
    }
    return {};
  };
  // Recycling is Salvage Drill's step: its notice comes over the recycler.
  step.done = [](MainState& state) {
    // The notice alone could lie over some other screen, so the recycler must also still be on the
    // stack. With the notice on top, `act` finds no recycler there and stops clicking.
    return top_is(state, ScreenKind::TimedNotice) && on_stack(state, ScreenKind::Recycler);
  };
  return step;
}

// One Escape over the step's notice dismisses the notice alone: the recycler
// stays open, showing what it made, for as many frames as a retried press
// waits (a second close would show within them).
TourStep one_escape_dismisses_the_notice() {
  // Empty until Escape was pressed, then the number of frames since. `act` writes it and `done`
  // reads it, so both must share the one counter.
  auto frames_since = std::make_shared<std::optional<std::uint64_t>>();
  TourStep step;
  step.name = "one Escape dismisses the step's notice over the recycler";
  step.act = [frames_since](MainState&, const StepClock&) -> FrameInput {
    // Escape goes out on the first call only. Later calls just count, since a second press would
    // close the recycler and spoil the check.
    if (frames_since->has_value()) {
      ++**frames_since;
      return {};
    }
    *frames_since = 0;
    return press(Key::Escape);
  };
  step.done = [frames_since](MainState& state) {
    auto* recycler = top_as<screens::RecyclerScreen>(state);
    // Escape on frame 0 sets the count to 0 and frame 30 brings it to 30, the earliest the step
    // can be done. The recycler must be on top at that moment, not merely at some point before.
    return frames_since->value_or(0) >= kRetryFrames && recycler != nullptr &&
           recycler->last_salvaged().has_value();
  };
  // The 30 frames have to fit into these 5 s, so the client must draw more than about 6 frames a
  // second.
  step.time_limit = 5.0;
  step.photo = "recycler";
  return step;
}

// Null covers three cases alike: another screen on top, an inventory with no state yet, and a
// state that is not a container. Callers can take null as "not open yet" and ask again.
const proto::menu_state::Container* storage_shown(MainState& state) {
  auto* inventory = top_as<screens::InventoryScreen>(state);
  const proto::MenuState* shown = inventory != nullptr ? inventory->state() : nullptr;
  return shown != nullptr ? std::get_if<proto::menu_state::Container>(shown) : nullptr;
}

// Compares kinds only, over the items of each page; counts play no part. A storage that is not on
// show gives false.
bool storage_holds(MainState& state, const ItemKind& kind) {
  const proto::menu_state::Container* storage = storage_shown(state);
  if (storage == nullptr) return false;
  return std::any_of(storage->pages.begin(), storage->pages.end(), [&](const InventoryGrid& page) {
    return std::any_of(page.items.begin(), page.items.end(),
                       [&](const GridItem& item) { return item.kind == kind; });
  });
}

}  // namespace

TourStep accept(std::string_view title) {
  // The goal is the title in the active list, so a mission that was already accepted makes the
  // step end after its first frame.
  return mission_action(
      std::string("accept ") + std::string(title), title, screens::MissionListKind::Available,
      [title](const proto::menu_state::Missions& m) { return lists_title(m.active, title); });
}

bool top_is(MainState& state, ScreenKind kind) {
  const ui::Screen* top = state.client->screen_stack.top();
  // An empty stack has no top screen and matches no kind.
  return top != nullptr && top->type_id() == kind;
}

bool on_stack(MainState& state, ScreenKind kind) {
  // Finds the screen at any depth, so it also holds while a notice or another screen lies over it;
  // top_is would not.
  return state.client->screen_stack.contains(kind);
}

std::shared_ptr<const proto::WorldSnapshot> snapshot_of(MainState& state) {
  return state.session->current_snapshot();
}

bool playing(MainState& state, bool in_match) {
  const auto snapshot = snapshot_of(state);
  // The screen and the snapshot are both asked because a change of world need not reach them in
  // the same frame. With no snapshot the answer is false for either value of `in_match`.
  return top_is(state, ScreenKind::Game) && snapshot && snapshot->in_match == in_match;
}

std::optional<InteractionKind> focus_kind(MainState& state) {
  const auto snapshot = snapshot_of(state);
  // No snapshot and no focus look the same to callers: both mean there is nothing to use yet.
  if (!snapshot || !snapshot->tail.interaction_focus) return std::nullopt;
  return snapshot->tail.interaction_focus->kind;
}

const ui::ToastCard* notice_titled(MainState& state, std::string_view title) {
  const auto* game = top_as<game::GameScreen>(state);
  if (game == nullptr) return nullptr;
  const auto& cards = game->toast_cards.cards();
  const auto found = std::find_if(cards.begin(), cards.end(),
                                  [&](const ui::ToastCard& card) { return card.title == title; });
  // The pointer leads into the game screen's list of cards, so use it at once and do not keep it
  // across frames.
  return found == cards.end() ? nullptr : &*found;
}

gfx::Point centre(const gfx::Rect& rect) {
  return {rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
}

gfx::Point screen_of(MainState& state) {
  // Read anew for each click, so that layouts worked out from it follow a resized window.
  return {state.input.screen_w, state.input.screen_h};
}

// The runner lets go of the key after the same frame, so this is a tap and not a hold.
FrameInput press(Key key) {
  FrameInput input;
  input.press.push_back(key);
  return input;
}

FrameInput click(gfx::Point at) {
  FrameInput input;
  input.click = at;
  return input;
}

// The key stays down only while each following frame asks for it too; the first answer without it
// lets it go.
FrameInput hold(Key key) {
  FrameInput input;
  input.hold.push_back(key);
  return input;
}

// Presses `key` now and again until the step ends.
std::function<bool(const StepClock&)> retry_gate() {
  // Apart in time, not in frames: a window without vsync draws hundreds of
  // frames a second.
  auto last = std::make_shared<std::optional<double>>();
  // The time of the last pass lives behind a shared pointer, so copies of the returned function,
  // which std::function makes freely, keep one common time.
  return [last](const StepClock& clock) {
    // The first call passes, as no time is noted yet. After a pass at 0.0 s, a call at 0.4 s is
    // refused and one at 0.5 s passes and becomes the new mark.
    if (last->has_value() && clock.elapsed - **last < kRetrySeconds) return false;
    *last = clock.elapsed;
    return true;
  };
}

std::function<FrameInput(MainState&, const StepClock&)> pressing(Key key, std::function<bool(MainState&)> when) {
  return [key, when = std::move(when), again = retry_gate()](MainState& state, const StepClock& clock) {
    // The condition is asked before the gate, so a frame it refuses does not use up a press: as
    // soon as it holds, the key can go out if the last press is old enough.
    if (when && !when(state)) return FrameInput{};
    return again(clock) ? press(key) : FrameInput{};
  };
}

// The movement keys towards `target` from the player's position.
FrameInput walk_to(MainState& state, const StepClock& clock, Vec2 target, float near) {
  const auto snapshot = snapshot_of(state);
  // The empty answer on a regrip frame is what lifts the movement keys, since the runner releases
  // whatever is no longer asked for.
  if (!snapshot || regrip(clock)) return {};
  const Vec2 at = snapshot->local_player.position;
  FrameInput input;
  // Each axis is judged alone, so two keys together walk diagonally. From (30.0, 24.0) to (31.5,
  // 24.5) with `near` at 0.4, the gaps of 1.5 and 0.5 hold D and S; once x passes 31.1, D is
  // dropped. The gap left on both sides keeps the walk from swinging between D and A.
  if (target.x - at.x > near) input.hold.push_back(Key::D);
  if (at.x - target.x > near) input.hold.push_back(Key::A);
  if (target.y - at.y > near) input.hold.push_back(Key::S);
  if (at.y - target.y > near) input.hold.push_back(Key::W);
  return input;
}

// ---- steps ----

std::optional<Vec2> front_of(MainState& state, PropKind kind) {
  const std::shared_ptr<const session::WorldEntityStore> entities = state.session->world_entities();
  // The entities arrive after the world does. Callers ask again on each frame, so none here only
  // means waiting.
  if (!entities) return std::nullopt;
  for (const proto::PropSnapshot& prop : entities->props) {
    // The first match in the store's order wins, so with several props of one kind the choice is
    // not the nearest one.
    if (prop.prop_type != kind) continue;
    const game::PropFootprint size = game::prop_footprint(kind, prop.orientation.value());
    // The middle of the footprint's width, and just past its far edge in y. A prop at (10, 5) that
    // is 2 wide and 1 high gives (11.0, 6.35).
    return Vec2{prop.position.x + static_cast<float>(size.w) / 2.0f,
                prop.position.y + static_cast<float>(size.h) + kAgainst};
  }
  return std::nullopt;
}

TourStep walk_up(std::string name, PropKind station, InteractionKind goal) {
  TourStep step;
  step.name = std::move(name);
  step.act = [station](MainState& state, const StepClock& clock) -> FrameInput {
    // Worked out on each frame and not when the tour is built, as the prop is unknown until the
    // client is in that world.
    const std::optional<Vec2> front = front_of(state, station);
    return front ? walk_to(state, clock, *front) : FrameInput{};
  };
  // The focus decides, not the distance: the walk ends as soon as the station can be used, even
  // short of the point. An empty focus equals no goal.
  step.done = [goal](MainState& state) { return focus_kind(state) == goal; };
  return step;
}

TourStep use_station(std::string name, ScreenKind kind, std::function<bool(MainState&)> loaded) {
  TourStep step;
  step.name = std::move(name);
  step.act = pressing(Key::E);
  step.done = [kind, loaded = std::move(loaded)](MainState& state) {
    // `loaded` is asked only while the right screen is on top, so it may look at that screen's
    // contents, which can arrive some frames after the screen itself.
    return top_is(state, kind) && loaded(state);
  };
  return step;
}

TourStep close_to_game(std::string name) {
  TourStep step;
  step.name = std::move(name);
  // Escape repeats at half-second intervals, so several screens lying over the game are closed one
  // after another. There is no condition on it: the first press goes out even if the game screen
  // is already on top.
  step.act = pressing(Key::Escape);
  step.done = [](MainState& state) { return top_is(state, ScreenKind::Game); };
  return step;
}

// ---- the parts both tours share ----

namespace {

// The sign-in screen, then PLAY AS GUEST up to the tutorial choice.
void choose_as_guest(std::vector<TourStep>& steps) {
  // This step presses nothing. It waits for the client to get to the sign-in screen and gives it
  // time to settle for the photo.
  TourStep shown;
  shown.name = "the sign-in screen";
  shown.done = [](MainState& state) { return top_is(state, ScreenKind::Login); };
  shown.photo = "sign-in";
  shown.settle = 0.5;
  steps.push_back(std::move(shown));

  TourStep guest;
  guest.name = "play as a guest";
  guest.act = [](MainState& state, const StepClock& clock) -> FrameInput {
    // Clicks come 30 frames apart and only while the sign-in screen is on top, so none lands on
    // the screen that follows.
    if (clock.frame % kRetryFrames != 0 || !top_is(state, ScreenKind::Login)) return {};
    return click(centre(screens::login_layout(screen_of(state)).guest));
  };
  guest.done = [](MainState& state) { return top_is(state, ScreenKind::TutorialChoice); };
  steps.push_back(std::move(guest));
}

TourStep click_deployment(std::string name, std::uint8_t button) {
  // The step is returned without a `done`, which the caller must set: the runner treats a missing
  // goal as not reached, and the step would end at its time limit.
  TourStep deploy;
  deploy.name = std::move(name);
  deploy.act = [button](MainState& state, const StepClock& clock) -> FrameInput {
    if (clock.frame % kRetryFrames != 0 || !top_is(state, ScreenKind::TutorialChoice)) return {};
    const auto layout = screens::TutorialChoiceScreen::layout(screen_of(state));
    // `button` indexes the layout's buttons directly, so pass one of TutorialChoiceScreen's
    // constants.
    return click(centre(layout.buttons[button]));
  };
  deploy.time_limit = 45.0;
  deploy.settle = 2.0;
  return deploy;
}

screens::LoginScreen* login_on_top(MainState& state) {
  return top_as<screens::LoginScreen>(state);
}

const std::string& entry_of(const screens::LoginScreen& login, screens::LoginField field) {
  switch (field) {
    case screens::LoginField::Username: return login.username();
    case screens::LoginField::Password: return login.password();
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case screens::LoginField::ConfirmPassword: break;
  }
  return login.confirm_password();
}

// Types `text` into the sign-in screen's entry `field`, which lies at `rect`
// of the screen's layout, clicking the entry first for the keyboard.
TourStep fill_in(screens::LoginField field, gfx::Rect screens::LoginLayout::*rect, std::string text) {
  TourStep step;
  step.name = "type \"" + text + "\"";
  // `rect` is a pointer to a member of the layout, so the same step serves the sign-in and the
  // registration form; the rectangle itself is looked up at click time for the current screen
  // size.
  step.act = [field, rect, text](MainState& state, const StepClock& clock) -> FrameInput {
    const screens::LoginScreen* login = login_on_top(state);
    if (login == nullptr || clock.frame % kRetryFrames != 0) return {};
    // The entry must have the keyboard before anything is typed, or the text would go to another
    // one. Typically frame 0 clicks, frame 30 types, and frame 60 finds the entry filled.
    if (login->focus() != field) return click(centre(screens::login_layout(screen_of(state)).*rect));
    // Text is typed into an empty entry only. Typing again would add to what is there, so a wrong
    // entry is left as it is and the step ends at its time limit.
    if (!entry_of(*login, field).empty()) return {};
    FrameInput input;
    // Each char becomes one code point, which is right for ASCII; text with characters of several
    // bytes would be split up.
    input.type = std::u32string(text.begin(), text.end());
    return input;
  };
  step.done = [field, text](MainState& state) {
    const screens::LoginScreen* login = login_on_top(state);
    return login != nullptr && entry_of(*login, field) == text;
  };
  return step;
}

// Clicks the sign-in screen's button at `rect` of its layout, now and again,
// until `done`.
TourStep press_login_button(std::string name, gfx::Rect screens::LoginLayout::*rect,
                            std::function<bool(MainState&)> done) {
  TourStep step;
  step.name = std::move(name);
  step.act = [rect](MainState& state, const StepClock& clock) -> FrameInput {
    // Clicking stops once the sign-in screen is gone, which matters because `done` may wait for a
    // later screen, such as the hideout.
    if (login_on_top(state) == nullptr || clock.frame % kRetryFrames != 0) return {};
    return click(centre(screens::login_layout(screen_of(state)).*rect));
  };
  step.done = std::move(done);
  step.time_limit = 45.0;
  return step;
}

}  // namespace

void register_and_sign_in(std::vector<TourStep>& steps, const std::string& name,
                          const std::string& password) {
  using screens::LoginField;
  using screens::LoginLayout;
  TourStep shown;
  shown.name = "the sign-in screen";
  shown.done = [](MainState& state) { return top_is(state, ScreenKind::Login); };
  steps.push_back(std::move(shown));
  // The form has to be switched to registration first: the entries that follow are clicked at the
  // registration layout's rectangles.
  steps.push_back(
      press_login_button("open the registration form", &LoginLayout::register_button, [](MainState& state) {
        const screens::LoginScreen* login = login_on_top(state);
        return login != nullptr && login->mode() == screens::LoginMode::Register;
      }));
  steps.push_back(fill_in(LoginField::Username, &LoginLayout::register_username, name));
  steps.push_back(fill_in(LoginField::Password, &LoginLayout::register_password, password));
  // The password goes in twice, as the form has an entry of its own to confirm it.
  steps.push_back(fill_in(LoginField::ConfirmPassword, &LoginLayout::register_confirm, password));
  steps.push_back(press_login_button("create the account", &LoginLayout::create, [](MainState& state) {
    return top_is(state, ScreenKind::TutorialChoice);
  }));
  TourStep deploy =
      click_deployment("standard deployment to the hideout", screens::TutorialChoiceScreen::kStandard);
  // The hideout is the world that is not a match, hence false. The accelerated way waits for true
  // instead.
  deploy.done = [](MainState& state) { return playing(state, false); };
  deploy.photo = "hideout";
  steps.push_back(std::move(deploy));
}

void log_out(std::vector<TourStep>& steps) {
  TourStep out;
  out.name = "log out through the menu";
  out.act = [](MainState& state, const StepClock& clock) -> FrameInput {
    if (clock.frame % kRetryFrames != 0) return {};
    // Two stages share one act: with the game on top Escape opens the menu, and 30 frames later
    // the menu is found on top and Log Out is clicked. Should the menu close again, the first
    // stage simply repeats.
    if (top_is(state, ScreenKind::Game)) return press(Key::Escape);
    const auto* menu = top_as<screens::PauseMenuScreen>(state);
    return menu != nullptr ? click(centre(menu->button(screens::PauseMenuScreen::kLogOut).rect))
                           : FrameInput{};
  };
  out.done = [](MainState& state) { return top_is(state, ScreenKind::Login); };
  out.photo = "signed-out";
  out.settle = 0.5;
  steps.push_back(std::move(out));
}

void sign_in_again(std::vector<TourStep>& steps, const std::string& name, const std::string& password) {
  using screens::LoginField;
  using screens::LoginLayout;
  // Uses the plain sign-in rectangles, not the registration ones, so the screen must be showing
  // its sign-in form when this starts, as after log_out. Both entries must also be empty.
  steps.push_back(fill_in(LoginField::Username, &LoginLayout::username, name));
  steps.push_back(fill_in(LoginField::Password, &LoginLayout::password, password));
  TourStep home = press_login_button("sign in", &LoginLayout::login,
                                     [](MainState& state) { return playing(state, false); });
  home.photo = "hideout-after-sign-in";
  home.settle = 2.0;
  steps.push_back(std::move(home));
}

void sign_in_as_guest(std::vector<TourStep>& steps) {
  choose_as_guest(steps);
  TourStep deploy =
      click_deployment("standard deployment to the hideout", screens::TutorialChoiceScreen::kStandard);
  deploy.done = [](MainState& state) { return playing(state, false); };
  deploy.photo = "hideout";
  steps.push_back(std::move(deploy));
}

void accelerate_as_guest(std::vector<TourStep>& steps) {
  choose_as_guest(steps);
  TourStep deploy =
      click_deployment("accelerated deployment into a raid", screens::TutorialChoiceScreen::kAccelerated);
  deploy.done = [](MainState& state) { return playing(state, true); };
  deploy.photo = "raid";
  steps.push_back(std::move(deploy));
}

void open_social_with_a_friend_online(std::vector<TourStep>& steps) {
  TourStep social;
  social.name = "the social screen with a friend online";
  social.act = [](MainState& state, const StepClock& clock) -> FrameInput {
    // Looks through the whole stack, so O is not pressed again while something lies over the
    // social screen. Tries are 60 frames apart, twice the usual wait.
    if (on_stack(state, ScreenKind::Social) || clock.frame % (2 * kRetryFrames) != 0) return {};
    return press(Key::O);
  };
  social.done = [](MainState& state) {
    // The screen can show before the snapshot arrives, and the snapshot can arrive with nobody
    // present, so each is tested in turn.
    return top_is(state, ScreenKind::Social) && state.client->social_snapshot &&
           !state.client->social_snapshot->presence.empty();
  };
  social.photo = "social";
  social.settle = 1.0;
  steps.push_back(std::move(social));
  steps.push_back(close_to_game("leave the social screen"));
}

void open_the_drop_picker(std::vector<TourStep>& steps) {
  steps.push_back(walk_up("walk up to the drop pod terminal", PropKind::HideoutDropPodTerminal,
                          InteractionKind::DropPod));
  TourStep pod =
      use_station("open the drop pod terminal", ScreenKind::ExpeditionLaunch, [](MainState& state) {
        auto* launch = top_as<screens::ExpeditionLaunchScreen>(state);
        // Waits for at least one entry, so that the number key in the next step has something to
        // choose.
        return launch != nullptr && launch->entry_count() > 0;
      });
  pod.photo = "expedition-launch";
  pod.settle = 0.5;
  steps.push_back(std::move(pod));

  TourStep location;
  location.name = "choose the settlement";
  // Repeats until the screen has moved on to the loadout, which is the sign that the choice was
  // taken.
  location.act = pressing(Key::Num1);
  location.done = [](MainState& state) {
    auto* launch = top_as<screens::ExpeditionLaunchScreen>(state);
    return launch != nullptr && launch->step() == screens::LaunchStep::SelectLoadout;
  };
  steps.push_back(std::move(location));

  // Without a weapon the loadout's highlight starts on Standard Issue.
  TourStep loadout;
  loadout.name = "standard issue";
  // Return is held back unless the loadout is being chosen, so that a repeat does not fall on the
  // drop picker once that is on top.
  loadout.act = pressing(Key::Return, [](MainState& state) {
    auto* launch = top_as<screens::ExpeditionLaunchScreen>(state);
    return launch != nullptr && launch->step() == screens::LaunchStep::SelectLoadout;
  });
  loadout.done = [](MainState& state) { return top_is(state, ScreenKind::DropPicker); };
  loadout.photo = "drop-picker";
  loadout.settle = 0.5;
  steps.push_back(std::move(loadout));
}

TourStep confirm_the_drop_zone() {
  TourStep confirm;
  confirm.name = "confirm the drop zone";
  confirm.act = [](MainState& state, const StepClock& clock) -> FrameInput {
    auto* picker = top_as<screens::DropPickerScreen>(state);
    // A button without width has not been laid out yet, and its centre would be no place to click.
    if (picker == nullptr || clock.frame % kRetryFrames != 0 || picker->confirm_button().rect.w <= 0.0f)
      return {};
    return click(centre(picker->confirm_button().rect));
  };
  confirm.done = [](MainState& state) { return playing(state, true); };
  confirm.time_limit = 45.0;
  confirm.photo = "raid";
  confirm.settle = 2.0;
  return confirm;
}

void launch_expedition(std::vector<TourStep>& steps) {
  open_the_drop_picker(steps);
  steps.push_back(confirm_the_drop_zone());
}

void use_the_pad(std::vector<TourStep>& steps) {
  TourStep to_pad;
  to_pad.name = "walk to the extraction pad";
  // Heads for a fixed point of the raid's map in a straight line, with no way round obstacles. The
  // spot where the raid begins must allow that within the 45 s.
  to_pad.act = [](MainState& state, const StepClock& clock) { return walk_to(state, clock, kRaidPad); };
  to_pad.done = [](MainState& state) { return focus_kind(state) == InteractionKind::Interact5; };
  to_pad.time_limit = 45.0;
  steps.push_back(std::move(to_pad));
  // The pad's choice has nothing to load, so the screen being on top is enough.
  steps.push_back(use_station("use the pad", ScreenKind::PadChoice, [](MainState&) { return true; }));
}

void extract_at_the_pad(std::vector<TourStep>& steps) {
  use_the_pad(steps);
  TourStep extract;
  extract.name = "extract";
  // This step has a retry gate of its own, so its first E goes out at once, however recently the
  // step before pressed it.
  extract.act = pressing(Key::E);
  extract.done = [](MainState& state) { return on_stack(state, ScreenKind::ExtractionSuccess); };
  extract.photo = "extraction-recap";
  extract.settle = 1.5;
  steps.push_back(std::move(extract));
}

void back_home(std::vector<TourStep>& steps, std::string photo) {
  TourStep dock;
  dock.name = "dismiss the recap";
  dock.act = pressing(Key::Space);
  // Dismissing the recap and arriving home are one step: Space repeats until the hideout's
  // snapshot is there. It serves the recap after a death just as well as the one after extraction.
  dock.done = [](MainState& state) { return playing(state, false); };
  dock.time_limit = 45.0;
  dock.photo = std::move(photo);
  dock.settle = 2.0;
  steps.push_back(std::move(dock));
}

std::vector<TourStep> extraction_tour() {
  std::vector<TourStep> steps;
  sign_in_as_guest(steps);

  steps.push_back(
      use_station("open the operations terminal", ScreenKind::MissionsTerminal, [](MainState& state) {
        auto* terminal = top_as<screens::MissionsTerminalScreen>(state);
        return terminal != nullptr && terminal->missions().has_value();
      }));
  // Both missions are taken before the bench and the recycler are used, because the later visit to
  // the terminal expects two that are ready to turn in.
  steps.push_back(accept(kSalvageDrill));
  steps.push_back(accept(kWorkshopWarmUp));
  steps.push_back(close_to_game("leave the terminal"));

  steps.push_back(
      walk_up("walk up to the crafting bench", PropKind::FabricationBench, InteractionKind::CraftingBench));
  steps.push_back(use_station("open the crafting bench", ScreenKind::CraftingBench, [](MainState& state) {
    auto* bench = top_as<screens::CraftingBenchScreen>(state);
    return bench != nullptr && bench->crafting() != nullptr;
  }));
  steps.push_back(craft_bandage());
  steps.push_back(repair_the_viper());
  steps.push_back(close_to_game("leave the bench"));

  steps.push_back(walk_up("walk up to the recycler", PropKind::RecyclerBench, InteractionKind::Recycler));
  steps.push_back(use_station("open the recycler", ScreenKind::Recycler, [](MainState& state) {
    auto* recycler = top_as<screens::RecyclerScreen>(state);
    return recycler != nullptr && recycler->items().has_value();
  }));
  // The next step relies on the notice this one ends with, so the two must stay next to each
  // other.
  steps.push_back(recycle_wire_bundle());
  steps.push_back(one_escape_dismisses_the_notice());
  steps.push_back(close_to_game("leave the recycler"));

  steps.push_back(walk_up("walk back to the operations terminal", PropKind::HideoutOperationsTerminal,
                          InteractionKind::Missions));
  TourStep ready = use_station("both missions are ready", ScreenKind::MissionsTerminal, [](MainState& state) {
    auto* terminal = top_as<screens::MissionsTerminalScreen>(state);
    if (terminal == nullptr) return false;
    // Counts the entries ready to turn in and wants exactly two. The terminal is opened before
    // they are counted, and the check repeats after each frame until the list shows them.
    const auto& entries = terminal->entries();
    return std::count_if(entries.begin(), entries.end(), [](const screens::MissionListEntry& e) {
             return e.kind == screens::MissionListKind::ReadyToTurnIn;
           }) == 2;
  });
  ready.photo = "missions";
  ready.settle = 0.5;
  steps.push_back(std::move(ready));
  // Turned in one after the other, each waiting for its own title among the completed missions
  // before the next is selected.
  steps.push_back(turn_in(kSalvageDrill));
  steps.push_back(turn_in(kWorkshopWarmUp));
  steps.push_back(close_to_game("leave the terminal again"));

  launch_expedition(steps);
  extract_at_the_pad(steps);
  back_home(steps, "hideout-again");

  steps.push_back(
      walk_up("walk up to the storage crate", PropKind::HideoutStorageCrate, InteractionKind::Container));
  steps.push_back(use_station("open the storage", ScreenKind::Inventory,
                              [](MainState& state) { return storage_shown(state) != nullptr; }));
  TourStep crafted;
  crafted.name = "the crafted bandages are in storage";
  // The storage is already open from the step before, so there is no act here; the bandages have 5
  // s to show up in it.
  crafted.done = [](MainState& state) { return storage_holds(state, kCrafted); };
  crafted.time_limit = 5.0;
  crafted.photo = "storage";
  crafted.settle = 0.5;
  steps.push_back(std::move(crafted));
  steps.push_back(close_to_game("leave the storage"));

  open_social_with_a_friend_online(steps);
  return steps;
}

std::vector<TourStep> accelerated_tour() {
  std::vector<TourStep> steps;
  // This deployment leads straight into a raid, so neither the drop pod terminal nor the loadout
  // is visited.
  accelerate_as_guest(steps);
  die_in_the_raid(steps);
  back_home(steps, "hideout-after-death");
  open_social_with_a_friend_online(steps);
  return steps;
}

std::vector<TourStep> death_tour() {
  std::vector<TourStep> steps;
  sign_in_as_guest(steps);
  // Unlike the accelerated tour, this one goes by way of the hideout and Standard Issue before the
  // same death.
  launch_expedition(steps);
  die_in_the_raid(steps);
  back_home(steps, "hideout-after-death");
  return steps;
}

void die_in_the_raid(std::vector<TourStep>& steps) {
  TourStep die;
  die.name = "\"/admin die\" in the raid";
  die.act = [](MainState&, const StepClock& clock) -> FrameInput {
    // One round takes 120 frames: Return on frame 0, the text on frame 10, Return again on frame
    // 20, then nothing until 119. The gaps let the chat open before the text comes and take it in
    // before it is sent. If the recap has not shown by then, the round starts over.
    const std::uint64_t phase = clock.frame % (4 * kRetryFrames);
    if (phase == 0) return press(Key::Return);
    if (phase == 10) {
      FrameInput typed;
      typed.type = U"/admin die";
      return typed;
    }
    if (phase == 20) return press(Key::Return);
    return {};
  };
  // The recap counts even with another screen over it, as only its presence on the stack is asked.
  die.done = [](MainState& state) { return on_stack(state, ScreenKind::Death); };
  die.photo = "death-recap";
  die.settle = 1.5;
  steps.push_back(std::move(die));
}

}  // namespace ferrow::tools::tour
