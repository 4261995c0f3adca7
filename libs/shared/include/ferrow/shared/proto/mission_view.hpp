#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/proto/missions.hpp"

// How the missions terminal and the in-game tracker read mission records:
// objective progress, whether a mission can be turned in, and the headings
// of the reward and objective lists. Pure functions on records.
namespace ferrow::proto {

// "[X]" for a completed objective, "[ ]" otherwise.
[[nodiscard]] std::string_view objective_check_mark(const ObjectiveSnapshot& objective);

// How far an objective that is not completed is done, 0 to 1, from its
// progress read against its requirement:
// - `Satisfied` against a done-or-not requirement is 1;
// - `Count` n against a counted requirement is n / count, at most 1 (1 for a
//   count of 0);
// - `PerTarget` against `KillEnemies` is the least, over the positions both
//   lists have, of kills over the kills that target needs (1 for `Named`),
//   each at most 1 and a target needing none counting as done.
// None for a completed objective, for a pairing that does not fit, and for a
// per-target pairing with no position in common: nothing there says how far
// the objective is, so it shows no bar rather than a full one.
[[nodiscard]] std::optional<float> objective_progress_fraction(const ObjectiveSnapshot& objective);

// Whether an objective shows a progress bar: its fraction is above 0.
[[nodiscard]] bool shows_progress_bar(std::optional<float> fraction);

// An active mission can be turned in when it has objectives and all of them
// are completed; an empty list is still in progress.
[[nodiscard]] bool mission_ready_to_turn_in(const ActiveMissionSummary& mission);

// The heading of reward list `list_index` of an active mission: "Step {}
// (granted)" before the current step, "Step {} of {} - completing this step
// rewards:" at it, "Step {}" after it (steps counted from 1).
[[nodiscard]] std::string step_reward_heading(std::size_t list_index, const ActiveMissionSummary& mission);

// The tracker's "Step {} ({}/{})": the step counted from 1, the completed
// objectives, all objectives.
[[nodiscard]] std::string tracker_heading(std::uint32_t step_index,
                                          std::span<const ObjectiveSnapshot> objectives);

// What completing the whole mission gives: every step's list, joined in
// step order.
[[nodiscard]] std::vector<Reward> completion_rewards(const MissionRewardBundle& bundle);

// The caption and note of a blueprint or map reward ("Blueprint: {}", "Adds
// the recipe to your fabricator."); none for items, which show as icons.
struct RewardCaption {
  std::string title;
  std::string_view note;
  friend bool operator==(const RewardCaption&, const RewardCaption&) = default;
};
[[nodiscard]] std::optional<RewardCaption> reward_caption(const Reward& reward);

}  // namespace ferrow::proto
