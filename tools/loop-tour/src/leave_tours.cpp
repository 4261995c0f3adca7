/*
 * Builds the steps of one tour in the order they must run: register, enter a raid, refuse to leave
 * twice, then log out, sign in again and wait for the notice about the raid. The steps share no
 * data; each looks at the screen on top to decide whether to send input and whether it is
 * finished. Each therefore depends on the screen and highlighted button the step before it left
 * behind.
 */
#include <utility>

#include <optional>
#include <string>

#include "ferrow/screens/pause_menu_screen.hpp"
#include "ferrow/tools/loop_tour.hpp"

#include "tour_steps.hpp"

// The tour of a player who closes the window in a raid and stays, leaves the
// raid by the pause menu's keys and signs in again.
namespace ferrow::tools::tour {
namespace {

using screens::PauseMenuScreen;

constexpr std::string_view kLeftRaidNotice = "You left the raid";

PauseMenuScreen* menu_on_top(MainState& state) {
  return top_as<PauseMenuScreen>(state);
}

// False when the menu is not on top, and also when it highlights nothing, as an empty optional
// never equals a button.
bool highlighted(MainState& state, PauseMenuScreen::ButtonIndex button) {
  const PauseMenuScreen* menu = menu_on_top(state);
  return menu != nullptr && menu->highlighted() == std::optional<std::size_t>(button);
}

// The question belongs to the pause menu, so this one check serves both the window's close and Log
// Out.
bool asking(MainState& state) {
  const PauseMenuScreen* menu = menu_on_top(state);
  return menu != nullptr && menu->leave_dialog().has_value();
}

// `act` may be empty for a step that only waits. Photo, settling and time limit are left for the
// caller to set.
TourStep step_named(std::string name, std::function<FrameInput(MainState&, const StepClock&)> act,
                    std::function<bool(MainState&)> done) {
  TourStep step;
  step.name = std::move(name);
  step.act = std::move(act);
  step.done = std::move(done);
  return step;
}

// In the raid: Escape, the settings by the keys and Escape back, then Down
// to Log Out and Enter, until the question shows (photographed as
// "raid-log-out-question"); Escape there keeps the player in the raid.
void ask_to_log_out_of_the_raid(std::vector<TourStep>& steps) {
  steps.push_back(step_named(
      "Escape opens the menu",
      pressing(Key::Escape, [](MainState& state) { return top_is(state, ScreenKind::Game); }),
      [](MainState& state) { return menu_on_top(state) != nullptr; }));
  steps.push_back(step_named(
      "Down and Enter open the settings",
      [again = retry_gate()](MainState& state, const StepClock& clock) -> FrameInput {
        // Down is pressed until Settings is highlighted, then Enter, so the step does not depend
        // on which button the menu starts on.
        if (menu_on_top(state) == nullptr || !again(clock)) return {};
        return press(highlighted(state, PauseMenuScreen::kSettings) ? Key::Return : Key::Down);
      },
      [](MainState& state) { return top_is(state, ScreenKind::Settings); }));
  steps.push_back(step_named(
      "Escape goes back to the menu",
      pressing(Key::Escape, [](MainState& state) { return top_is(state, ScreenKind::Settings); }),
      [](MainState& state) { return highlighted(state, PauseMenuScreen::kSettings); }));
  // Down is sent only while Settings is highlighted, so the highlight cannot run past Log Out.
  // This needs Log Out to come right after Settings: with a button between them the presses would
  // stop there and the step would not finish.
  steps.push_back(step_named(
      "Down reaches Log Out",
      pressing(Key::Down,
                     [](MainState& state) { return highlighted(state, PauseMenuScreen::kSettings); }),
      [](MainState& state) { return highlighted(state, PauseMenuScreen::kLogOut); }));
  // The guard stops Enter once the question shows; a further press could answer it.
  TourStep ask = step_named(
      "Enter asks first",
      pressing(
          Key::Return,
          [](MainState& state) { return highlighted(state, PauseMenuScreen::kLogOut) && !asking(state); }),
      asking);
  ask.photo = "raid-log-out-question";
  ask.settle = 0.5;
  steps.push_back(std::move(ask));
  TourStep stay =
      step_named("Escape keeps the player in the raid", pressing(Key::Escape, asking),
                 [](MainState& state) { return menu_on_top(state) != nullptr && !asking(state); });
  stay.photo = "raid-menu-kept";
  stay.settle = 0.5;
  steps.push_back(std::move(stay));
}

// In the raid: the window's close asks what Exit Game asks (photographed as
// "raid-close-question"); Escape keeps the player in the raid, playing.
void close_the_window_in_the_raid(std::vector<TourStep>& steps) {
  TourStep ask = step_named(
      "the window's close asks first",
      [](MainState& state, const StepClock& /*clock*/) {
        FrameInput input;
        // The close is requested only while the game is on top, so the request ends as soon as the
        // question covers it.
        input.close_window = top_is(state, ScreenKind::Game);
        return input;
      },
      asking);
  ask.photo = "raid-close-question";
  ask.settle = 0.5;
  steps.push_back(std::move(ask));
  // Here Escape must lead back to the game itself, while after Log Out's question it leads back to
  // the menu.
  TourStep stay = step_named("Escape keeps the player in the raid, playing", pressing(Key::Escape, asking),
                             [](MainState& state) { return top_is(state, ScreenKind::Game); });
  stay.photo = "raid-close-stayed";
  stay.settle = 0.5;
  steps.push_back(std::move(stay));
}

}  // namespace

std::vector<TourStep> leave_raid_tour() {
  const std::string name = "Wrenna";
  const std::string password = "compass-pass-4";
  std::vector<TourStep> steps;
  register_and_sign_in(steps, name, password);
  launch_expedition(steps);
  // This comes first because it starts and ends with the game on top, which the next call's
  // opening Escape also needs. That call ends with the menu open, ready for the Enter presses
  // below.
  close_the_window_in_the_raid(steps);
  ask_to_log_out_of_the_raid(steps);
  // Unlike the earlier Enter step, this guard does not exclude the question, so one press opens it
  // and the next answers it. It relies on Log Out still being highlighted.
  TourStep leave =
      step_named("Enter and Enter again log out",
                 pressing(Key::Return, [](MainState& state) { return menu_on_top(state) != nullptr; }),
                 [](MainState& state) { return top_is(state, ScreenKind::Login); });
  leave.photo = "signed-out";
  leave.settle = 0.5;
  steps.push_back(std::move(leave));
  // The same name and password as at registration, so that the notice reaches the player who left
  // the raid.
  sign_in_again(steps, name, password);
  TourStep told =
      step_named("the hideout tells what became of the raid", {},
                 [](MainState& state) { return notice_titled(state, kLeftRaidNotice) != nullptr; });
  told.time_limit = 10.0;
  told.photo = "told-left-raid";
  told.settle = 0.3;
  steps.push_back(std::move(told));
  return steps;
}

}  // namespace ferrow::tools::tour
