/*
 * Builds the tours that check whether the tracked mission survives a change of world, and one that
 * starts already in a raid. Small builders return or append steps, and each tour strings them
 * together with the shared steps in the order a player would meet them. The tracker stops depend
 * on both missions having been accepted earlier in the same tour, since they look for both titles
 * in the session's view.
 */
#include <algorithm>
#include <memory>

#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/screens/missions_terminal_screen.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/tools/loop_tour.hpp"

#include "tour_steps.hpp"

// The tours of the missions the player follows from one instance to the
// next, and of the raid scenario's menus and loot.
namespace ferrow::tools::tour {
namespace {

// Compared with the settings byte the client keeps, so this value and the title in kSalvageDrill
// have to mean the same mission.
constexpr auto kTracked = proto::MissionId::HeavySalvage;  // Salvage Drill

screens::MissionsTerminalScreen* missions_on_top(MainState& state) {
  return top_as<screens::MissionsTerminalScreen>(state);
}

// Whether the session follows both missions, as the HUD's tracker reads them.
bool follows_both(MainState& state) {
  const auto view = state.session->view();
  // Without a view there is nothing to read yet; the answer is false and the stop simply asks
  // again after the next frame.
  if (!view) return false;
  const auto missions = view->mission_lists().first;
  const auto listed = [&](std::string_view title) {
    return std::any_of(missions.begin(), missions.end(),
                       [&](const session::TrackedMission& m) { return m.title == title; });
  };
  return listed(kSalvageDrill) && listed(kWorkshopWarmUp);
}

// Selects Salvage Drill's row on the terminal and presses Track.
TourStep track_salvage_drill() {
  TourStep step;
  step.name = "track Salvage Drill";
  step.act = [](MainState& state, const StepClock& clock) -> FrameInput {
    screens::MissionsTerminalScreen* terminal = missions_on_top(state);
    // Acts on frames 0, 20, 40 and so on. Typically frame 0 clicks the row and frame 20, with the
    // row now selected, clicks Track.
    if (terminal == nullptr || clock.frame % kClickFrames != 0) return {};
    const screens::MissionListEntry* selected = terminal->selected_entry();
    if (selected != nullptr && selected->name == kSalvageDrill) {
      // A hidden or disabled button gets no click; the step waits for a later turn.
      return terminal->track_shown() && terminal->track_button().enabled
                 ? click(centre(terminal->track_button().rect))
                 : FrameInput{};
    }
    const auto& entries = terminal->entries();
    for (const auto& slot : terminal->row_slots()) {
      // The bounds check comes first because a slot's row is used as an index into the entries.
      if (slot.row < entries.size() && entries[slot.row].name == kSalvageDrill) {
        return click(centre(slot.rect));
      }
    }
    return {};
  };
  step.done = [](MainState& state) {
    // The goal is read from the client's settings and not from the terminal, so a click that
    // changed nothing there does not end the step.
    return state.session->client_settings().settings_byte == static_cast<std::uint8_t>(kTracked);
  };
  return step;
}

// A stop once the game screen shows the world of `in_match` and the session
// follows both missions: the frame shows which one the tracker follows.
TourStep tracker_stop(std::string name, bool in_match, std::string photo) {
  TourStep step;
  step.name = std::move(name);
  // There is no act: the stop presses nothing and only waits for the world and the mission list to
  // agree. A wrong `in_match` therefore ends at the time limit.
  step.done = [in_match](MainState& state) { return playing(state, in_match) && follows_both(state); };
  step.time_limit = 15.0;
  step.photo = std::move(photo);
  step.settle = 1.0;
  return step;
}

// P opens the mission tracker; a stop once its missions arrived.
void open_the_tracker(std::vector<TourStep>& steps, std::string name, std::string photo) {
  TourStep open;
  open.name = std::move(name);
  // The condition stops P from being pressed again once the tracker lies over the game screen,
  // while its missions are still on their way.
  open.act = pressing(Key::P, [](MainState& state) { return top_is(state, ScreenKind::Game); });
  open.done = [](MainState& state) {
    screens::MissionsTerminalScreen* tracker = missions_on_top(state);
    return tracker != nullptr && tracker->missions().has_value();
  };
  open.photo = std::move(photo);
  open.settle = 0.5;
  steps.push_back(std::move(open));
  // The tracker is closed as part of the same pair of steps, so whatever a caller adds next starts
  // on the game screen.
  steps.push_back(close_to_game("close the tracker"));
}

// At the operations terminal: accept Workshop Warm-up and Salvage Drill,
// track Salvage Drill, leave, and see the tracker follow it.
void take_and_track_salvage_drill(std::vector<TourStep>& steps) {
  // No walk comes before this, so the step counts on E reaching the terminal from where the player
  // stands after signing in.
  steps.push_back(
      use_station("open the operations terminal", ScreenKind::MissionsTerminal, [](MainState& state) {
        screens::MissionsTerminalScreen* terminal = missions_on_top(state);
        return terminal != nullptr && terminal->missions().has_value();
      }));
  // Both missions are accepted although only one is tracked: tracker_stop needs both titles
  // listed, and two entries are what make it matter which one the tracker follows.
  steps.push_back(accept(kWorkshopWarmUp));
  steps.push_back(accept(kSalvageDrill));
  steps.push_back(track_salvage_drill());
  steps.push_back(close_to_game("leave the terminal"));
  steps.push_back(tracker_stop("the tracker follows Salvage Drill", false, "tracked"));
}

}  // namespace

std::vector<TourStep> tracker_tour() {
  std::vector<TourStep> steps;
  sign_in_as_guest(steps);
  take_and_track_salvage_drill(steps);

  // These steps go between arriving in the friend's hideout and leaving the party, so they must
  // end on the game screen there. `in_match` is false, as a friend's hideout is no match either.
  join_a_friend_and_come_back(steps, [](std::vector<TourStep>& there) {
    there.push_back(tracker_stop("the tracker follows it in Vex's hideout", false, "friend-tracker"));
    open_the_tracker(there, "P in Vex's hideout", "friend-missions");
  });
  steps.push_back(tracker_stop("the tracker follows it back home", false, "home-tracker"));

  launch_expedition(steps);
  steps.push_back(tracker_stop("the tracker follows it in the raid", true, "raid-tracker"));
  open_the_tracker(steps, "P in the raid", "raid-missions");
  // The raid ends in death here, and the last stop then checks that the tracked mission outlived
  // it.
  die_in_the_raid(steps);
  back_home(steps, "hideout-after-death");
  steps.push_back(tracker_stop("the tracker follows it home again", false, "home-again-tracker"));
  return steps;
}

std::vector<TourStep> sign_in_again_tour() {
  // The same name and password go to the registration and to the later sign-in; if they differed,
  // the second sign-in would not reach this account's tracked mission.
  const std::string name = "Tamsin";
  const std::string password = "lantern-pass-7";
  std::vector<TourStep> steps;
  register_and_sign_in(steps, name, password);
  take_and_track_salvage_drill(steps);

  // Nothing is accepted or tracked again after this point, so what the following stops show has to
  // have come back with the account.
  log_out(steps);
  sign_in_again(steps, name, password);
  steps.push_back(tracker_stop("the tracker follows it after signing in again", false, "signed-in-tracker"));
  open_the_tracker(steps, "P after signing in again", "signed-in-missions");
  TourStep terminal = use_station("the operations terminal after signing in again",
                                  ScreenKind::MissionsTerminal, [](MainState& state) {
                                    screens::MissionsTerminalScreen* shown = missions_on_top(state);
                                    return shown != nullptr && shown->missions().has_value();
                                  });
  terminal.photo = "signed-in-terminal";
  terminal.settle = 0.5;
  steps.push_back(std::move(terminal));
  steps.push_back(close_to_game("leave the terminal again"));
  return steps;
}

std::vector<TourStep> raid_alone_tour() {
  std::vector<TourStep> steps;
  // No sign-in comes first: this step has no act and waits up to 45 s for a raid, so the client
  // must be on its way into one when the tour starts.
  TourStep joined;
  joined.name = "the raid";
  joined.done = [](MainState& state) { return playing(state, true); };
  joined.time_limit = 45.0;
  joined.photo = "raid";
  joined.settle = 1.0;
  steps.push_back(std::move(joined));

  TourStep inventory;
  inventory.name = "I opens the inventory";
  inventory.act = pressing(Key::I, [](MainState& state) { return top_is(state, ScreenKind::Game); });
  inventory.done = [](MainState& state) {
    const auto* screen = top_as<screens::InventoryScreen>(state);
    // The screen can be on top before its contents are there; waiting for the state keeps the
    // photo from showing an empty inventory.
    return screen != nullptr && screen->state() != nullptr;
  };
  inventory.time_limit = 10.0;
  inventory.photo = "inventory";
  inventory.settle = 0.5;
  steps.push_back(std::move(inventory));
  steps.push_back(close_to_game("close the inventory"));
  open_the_tracker(steps, "P opens the mission tracker", "missions");
  steps.push_back(close_to_game("close the mission tracker"));
  open_the_weapon_locker(steps);
  steps.push_back(close_to_game("close the locker"));
  return steps;
}

}  // namespace ferrow::tools::tour
