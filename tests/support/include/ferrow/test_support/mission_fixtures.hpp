#pragma once

// Missions states and the missions terminal in named states, shared by the
// screen tests, the screen gallery and the screen benchmarks; compiled once,
// in the screen fixtures library.

#include <utility>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/screens/missions_terminal_screen.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

namespace ferrow::test {

inline constexpr std::size_t kMissionIdCount = 13;

[[nodiscard]] proto::MissionId mission_id(std::size_t n);

[[nodiscard]] proto::ObjectiveSnapshot objective(std::string text, bool completed,
                                                 proto::ObjectiveRequirement requirement = {},
                                                 proto::ObjectiveProgress progress = {});

// A counted objective: `done` of `needed` scrap collected.
[[nodiscard]] proto::ObjectiveSnapshot collect_objective(std::string text, std::uint32_t done,
                                                         std::uint32_t needed);

[[nodiscard]] proto::Reward item_reward(std::vector<ItemCount> stacks);
[[nodiscard]] proto::Reward blueprint_reward(std::string name);
[[nodiscard]] proto::Reward map_reward(std::string name);

[[nodiscard]] proto::MissionSummary available_mission(proto::MissionId id, std::string title,
                                                      std::string description = "",
                                                      proto::MissionRewardBundle rewards = {});

[[nodiscard]] proto::ActiveMissionSummary active_mission(proto::MissionId id, std::string title,
                                                         std::vector<proto::ObjectiveSnapshot> objectives,
                                                         std::uint32_t step = 0, std::uint32_t steps = 1,
                                                         proto::MissionRewardBundle rewards = {});

[[nodiscard]] proto::CompletedMissionSummary completed_mission(proto::MissionId id, std::string title,
                                                               std::string description = "",
                                                               proto::MissionRewardBundle rewards = {});

[[nodiscard]] session::ClientEvent missions_update(proto::menu_state::Missions state);

// Rewards of a few kinds: a stack of ammunition, two stacks of materials, a
// blueprint and a map.
[[nodiscard]] proto::MissionRewardBundle sample_rewards();

// Three steps' rewards and none on acceptance: a ready mission's reward
// sections all fit in the detail pane.
[[nodiscard]] proto::MissionRewardBundle step_rewards();

// Rewards on acceptance and for two steps.
[[nodiscard]] proto::MissionRewardBundle two_step_rewards();

// Every section: ready, available, in progress and completed missions, with
// objectives, descriptions and rewards; `per_section` missions in each of the
// available, in-progress and completed sections, two ready ones.
[[nodiscard]] proto::menu_state::Missions four_section_missions(std::size_t per_section = 6);

// `count` missions spread over the available, in-progress and completed
// sections, each description `description_scalars` characters long.
[[nodiscard]] proto::menu_state::Missions mission_list(std::size_t count, std::size_t description_scalars);

// An available mission whose one reward section holds four rewards in a row,
// the first an item with a long name ("Blueprint: Weapon Cleaning Kit
// Schematics"), the third a blueprint whose name is longer still.
[[nodiscard]] proto::menu_state::Missions four_rewards_mission();

// The missions terminal: "empty" (no state yet), "scrolled" (every section,
// the last completed mission selected, so the list scrolls), "ready" (the
// ready mission with its step rewards), "tracker" (the tracker's list),
// "four-rewards" (four_rewards_mission); "no-answer" (the tracker, when no
// state came);
// "missions-N" gives N missions with 2,000-character descriptions for N
// above 20, 100-character ones otherwise.
[[nodiscard]] std::unique_ptr<screens::MissionsTerminalScreen> missions_fixture(std::string_view fixture);

}  // namespace ferrow::test
