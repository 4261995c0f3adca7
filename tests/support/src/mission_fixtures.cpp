/*
 * Builds mission menu states and hands them to a MissionsTerminalScreen, so that a test can ask
 * for a screen by name. Small builders make ids, objectives, rewards and mission summaries; the
 * list builders combine them into one Missions state. missions_fixture picks a state, wraps it in
 * a client event and passes it to the screen through on_client_event. Nothing is shared between
 * calls: each builder returns a fresh value, and the caller owns the returned screen.
 */
#include "ferrow/test_support/mission_fixtures.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

namespace ferrow::test {

// Wraps with the remainder, so a large n still gives an id below kMissionIdCount. Two values of n
// that differ by a multiple of that count give the same id.
proto::MissionId mission_id(std::size_t n) {
  return static_cast<proto::MissionId>(n % kMissionIdCount);
}

proto::ObjectiveSnapshot objective(std::string text, bool completed, proto::ObjectiveRequirement requirement,
                                   proto::ObjectiveProgress progress) {
  proto::ObjectiveSnapshot snapshot;
  snapshot.description = std::move(text);
  snapshot.completed = completed;
  snapshot.requirement = std::move(requirement);
  snapshot.progress = std::move(progress);
  return snapshot;
}

// Completion is derived from the two counts instead of being passed in, so the flag cannot
// disagree with the progress: 8 of 8 is complete, 3 of 10 is not. A need of zero counts as
// complete at once.
proto::ObjectiveSnapshot collect_objective(std::string text, std::uint32_t done, std::uint32_t needed) {
  return objective(std::move(text), done >= needed,
                   proto::requirement::CollectItems{ItemKindTag::Scrap, needed},
                   proto::objective_progress::Count{done});
}

proto::Reward item_reward(std::vector<ItemCount> stacks) {
  return proto::reward::Items{std::move(stacks)};
}

proto::Reward blueprint_reward(std::string name) {
  return proto::reward::Blueprint{7, std::move(name)};
}

proto::Reward map_reward(std::string name) {
  return proto::reward::Map{MapTemplate::Hideout, std::move(name)};
}

proto::MissionSummary available_mission(proto::MissionId id, std::string title, std::string description,
                                        proto::MissionRewardBundle rewards) {
  proto::MissionSummary mission;
  mission.mission_id = id;
  mission.title = std::move(title);
  mission.description = std::move(description);
  mission.rewards = std::move(rewards);
  return mission;
}

proto::ActiveMissionSummary active_mission(proto::MissionId id, std::string title,
                                           std::vector<proto::ObjectiveSnapshot> objectives,
                                           std::uint32_t step, std::uint32_t steps,
                                           proto::MissionRewardBundle rewards) {
  proto::ActiveMissionSummary mission;
  mission.mission_id = id;
  mission.title = std::move(title);
  mission.step_index = step;
  mission.step_count = steps;
  mission.objectives = std::move(objectives);
  mission.rewards = std::move(rewards);
  return mission;
}

proto::CompletedMissionSummary completed_mission(proto::MissionId id, std::string title,
                                                 std::string description,
                                                 proto::MissionRewardBundle rewards) {
  proto::CompletedMissionSummary mission;
  mission.mission_id = id;
  mission.title = std::move(title);
  mission.description = std::move(description);
  mission.rewards = std::move(rewards);
  return mission;
}

session::ClientEvent missions_update(proto::menu_state::Missions state) {
  return menu_update(std::move(state));
}

// One bundle that uses the three reward kinds built above: ammunition on accepting, then three
// steps, the middle one with two rewards. The variants below cut parts off it, so a change here
// reaches them too.
proto::MissionRewardBundle sample_rewards() {
  proto::MissionRewardBundle bundle;
  bundle.on_accept = {item_reward({{ItemKindTag::AmmoLightKinetic, 30}})};
  bundle.per_step = {{item_reward({{ItemKindTag::Scrap, 5}, {ItemKindTag::AlloyPlating, 1}})},
                     {blueprint_reward("Viper Frame"), item_reward({{ItemKindTag::MechanicalParts, 1}})},
                     {map_reward("Abandoned Factory")}};
  return bundle;
}

// The same three steps with nothing granted on accepting.
proto::MissionRewardBundle step_rewards() {
  proto::MissionRewardBundle bundle = sample_rewards();
  bundle.on_accept.clear();
  return bundle;
}

// Drops the last step, the map, so that the bundle matches missions declared with two steps.
// pop_back needs per_step to be non-empty, which sample_rewards ensures.
proto::MissionRewardBundle two_step_rewards() {
  proto::MissionRewardBundle bundle = sample_rewards();
  bundle.per_step.pop_back();
  return bundle;
}

// Starts with two active missions whose objectives are all complete, then each pass adds one
// available, one unfinished active and one completed mission. With per_section at 3 the state
// holds 3 available, 5 active and 3 completed missions.
proto::menu_state::Missions four_section_missions(std::size_t per_section) {
  proto::menu_state::Missions state;
  const std::string description =
      "Sweep the abandoned yard for salvage and bring back what the fabricator needs. "
      "Crawlers nest under the cranes; keep moving.";
  // Step index 2 of 3 is the last step, as the index counts from zero.
  state.active.push_back(
      active_mission(mission_id(0), "Foreman's Key",
                     {collect_objective("Collect scrap", 8, 8), objective("Reach the yard office", true)}, 2,
                     3, step_rewards()));
  state.active.push_back(
      active_mission(mission_id(1), "Iron Gut", {objective("Extract with the crate", true)}, 0, 1));
  for (std::size_t i = 0; i < per_section; ++i) {
    const std::string n = std::to_string(i + 1);
    // The id offsets 2, 5 and 9 keep the groups apart for up to three passes: 2 to 4, 5 to 7 and 9
    // to 11, before mission_id wraps. A fourth pass would give an available mission id 5, which
    // the first Operation already has.
    state.available.push_back(
        available_mission(mission_id(2 + i), "Contract " + n, description, sample_rewards()));
    // The pass number doubles as the scrap collected, so the missions show 0, 1, 2 and so on out
    // of 10.
    state.active.push_back(
        active_mission(mission_id(5 + i), "Operation " + n,
                       {collect_objective("Collect scrap", static_cast<std::uint32_t>(i), 10),
                        objective("Extract alive", false)},
                       0, 2, two_step_rewards()));
    state.completed.push_back(
        completed_mission(mission_id(9 + i), "Archive " + n, description, sample_rewards()));
  }
  return state;
}

proto::menu_state::Missions mission_list(std::size_t count, std::size_t description_scalars) {
  proto::menu_state::Missions state;
  // Repeats an eight-character word past the wanted length and then cuts it: for 100 it appends 13
  // words, 104 characters, and keeps 100. The text is plain ASCII, so bytes and scalars are the
  // same number.
  const std::string description = [description_scalars] {
    std::string text;
    constexpr std::string_view kWord = "salvage ";
    while (text.size() < description_scalars) text += kWord;
    text.resize(description_scalars);
    return text;
  }();
  for (std::size_t i = 0; i < count; ++i) {
    const std::string title = "Mission " + std::to_string(i);
    // Deals the missions out in turn, so the sections differ in size by at most one: 20 missions
    // give 7 available, 7 active and 6 completed.
    switch (i % 3) {
      case 0:
        state.available.push_back(available_mission(mission_id(i), title, description, sample_rewards()));
        break;
      case 1:
        state.active.push_back(active_mission(
            mission_id(i), title, {collect_objective("Collect scrap", 3, 10)}, 0, 3, sample_rewards()));
        break;
      default:
        state.completed.push_back(completed_mission(mission_id(i), title, description, sample_rewards()));
        break;
    }
  }
  return state;
}

proto::menu_state::Missions four_rewards_mission() {
  proto::menu_state::Missions state;
  proto::MissionRewardBundle bundle;
  // The outer list has a single step and that step holds all four rewards; on_accept stays empty.
  bundle.per_step = {{item_reward({{ItemKindTag::BlueprintWeaponRepairKit, 1}}),
                      item_reward({{ItemKindTag::AmmoLightKinetic, 120}, {ItemKindTag::Scrap, 4}}),
                      blueprint_reward("Reinforced Composite Plating Mk II"),
                      map_reward("Collapsed Research Wing")}};
  state.available.push_back(available_mission(
      mission_id(3), "Long Haul", "Carry the survey kit across the wastes and bring it back whole.",
      std::move(bundle)));
  return state;
}

// Returns null for a name it does not know, so a caller must check the result before using the
// screen.
std::unique_ptr<screens::MissionsTerminalScreen> missions_fixture(std::string_view fixture) {
  using screens::MissionScreenMode;
  using screens::MissionsTerminalScreen;
  constexpr std::size_t kNormal = 20;
  constexpr std::size_t kShortText = 100;
  constexpr std::size_t kLongText = 2000;
  // The mode is a constructor argument, so it has to be settled before the screen is made.
  const bool tracker = fixture == "tracker" || fixture == "no-answer";
  const MissionScreenMode mode = tracker ? MissionScreenMode::Tracker : MissionScreenMode::Terminal;
  auto screen = std::make_unique<MissionsTerminalScreen>(mode);
  // Returned before it receives any missions event, unlike a screen that was sent an empty list.
  if (fixture == "empty") return screen;
  if (fixture == "no-answer") {
    give_up_waiting(*screen);
    return screen;
  }
  if (fixture.starts_with("missions-")) {
    std::size_t count = 0;
    // Skips the nine characters of the prefix and reads the rest as a decimal number: for
    // "missions-40" the count goes 0, 4, 40. Any other character rejects the name, and a bare
    // prefix gives a count of zero.
    for (const char c : fixture.substr(9)) {
      if (c < '0' || c > '9') return nullptr;
      count = count * 10 + static_cast<std::size_t>(c - '0');
    }
    // The long description starts above 20 missions: 20 still use 100 characters each, 21 use
    // 2000.
    screen->on_client_event(missions_update(mission_list(count, count > kNormal ? kLongText : kShortText)));
    return screen;
  }
  if (fixture == "four-rewards") {
    screen->on_client_event(missions_update(four_rewards_mission()));
    return screen;
  }
  if (fixture != "scrolled" && fixture != "ready" && fixture != "tracker") return nullptr;
  screen->on_client_event(missions_update(four_section_missions()));
  // The entries come from the event sent just above, so the selection must follow it; on an empty
  // list the subtraction would wrap round.
  if (fixture == "scrolled") screen->select(screen->entries().size() - 1);
  return screen;
}

}  // namespace ferrow::test
