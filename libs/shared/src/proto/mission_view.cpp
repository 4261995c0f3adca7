/*
 * Turns mission and objective records into what a mission display shows: check marks, progress
 * fractions, headings and reward captions. The functions keep no state and work only from their
 * arguments. objective_progress_fraction is the central one: it pairs the kind of progress with
 * the kind of requirement and gives no value when the two do not fit, which shows_progress_bar
 * then treats as no bar.
 */
#include "ferrow/shared/proto/mission_view.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace ferrow::proto {

namespace {

constexpr float kDone = 1.0f;

// Units done over units needed, at most 1; a target of 0 is done.
float capped_ratio(std::uint32_t done, std::uint32_t needed) {
  // Keeps the division below from having a zero divisor.
  if (needed == 0) return kDone;
  // 3 of 4 gives 0.75, and 5 of 4 is capped to 1.
  return std::min(static_cast<float>(done) / static_cast<float>(needed), kDone);
}

// The requirement kinds for which Satisfied progress counts as a full fraction; other kinds get no
// fraction from it.
bool is_done_or_not(const ObjectiveRequirement& requirement) {
  return std::holds_alternative<requirement::Labelled>(requirement) ||
         std::holds_alternative<requirement::Choice>(requirement) ||
         std::holds_alternative<requirement::ExtractWithItems>(requirement) ||
         std::holds_alternative<requirement::ItemSet>(requirement) ||
         std::holds_alternative<requirement::Value>(requirement) ||
         std::holds_alternative<requirement::EquipItem>(requirement);
}

// The target of a counted requirement, none for the others.
std::optional<std::uint32_t> counted_target(const ObjectiveRequirement& requirement) {
  if (const auto* collect = std::get_if<requirement::CollectItems>(&requirement)) return collect->count;
  if (const auto* craft = std::get_if<requirement::CraftItem>(&requirement)) return craft->count;
  if (const auto* salvage = std::get_if<requirement::SalvageItem>(&requirement)) return salvage->count;
  return std::nullopt;
}

std::uint32_t kills_needed(const KillTarget& target) {
  if (const auto* filtered = std::get_if<kill_target::Filtered>(&target)) return filtered->count;
  return 1;  // a named enemy
}

std::optional<float> per_target_fraction(std::span<const std::uint32_t> kills,
                                         std::span<const KillTarget> targets) {
  // The lists are paired by position, and entries of the longer one beyond the shorter are
  // ignored.
  const std::size_t common = std::min(kills.size(), targets.size());
  if (common == 0) return std::nullopt;
  // The target furthest behind decides. Kills of 3 and 1 against needs of 4 and 2 give 0.75 and
  // 0.5, so the result is 0.5.
  float least = kDone;
  for (std::size_t i = 0; i < common; ++i)
    least = std::min(least, capped_ratio(kills[i], kills_needed(targets[i])));
  return least;
}

}  // namespace

std::string_view objective_check_mark(const ObjectiveSnapshot& objective) {
  return objective.completed ? "[X]" : "[ ]";
}

std::optional<float> objective_progress_fraction(const ObjectiveSnapshot& objective) {
  // A completed objective has no fraction, whatever its progress says.
  if (objective.completed) return std::nullopt;
  const auto& progress = objective.progress;
  if (std::holds_alternative<objective_progress::Satisfied>(progress)) {
    if (is_done_or_not(objective.requirement)) return kDone;
    return std::nullopt;
  }
  if (const auto* count = std::get_if<objective_progress::Count>(&progress)) {
    const auto target = counted_target(objective.requirement);
    // A count with a requirement that has no target cannot be turned into a fraction.
    if (!target) return std::nullopt;
    return capped_ratio(count->value, *target);
  }
  if (const auto* per_target = std::get_if<objective_progress::PerTarget>(&progress)) {
    const auto* kill = std::get_if<requirement::KillEnemies>(&objective.requirement);
    if (kill == nullptr) return std::nullopt;
    return per_target_fraction(per_target->value, kill->value);
  }
  return std::nullopt;
}

bool shows_progress_bar(std::optional<float> fraction) {
  // A fraction of 0 hides the bar just as a missing one does.
  return fraction.has_value() && *fraction > 0.0f;
}

bool mission_ready_to_turn_in(const ActiveMissionSummary& mission) {
  // all_of is true for an empty list, so a mission without objectives has to be ruled out first.
  return !mission.objectives.empty() &&
         std::all_of(mission.objectives.begin(), mission.objectives.end(),
                     [](const ObjectiveSnapshot& objective) { return objective.completed; });
}

std::string step_reward_heading(std::size_t list_index, const ActiveMissionSummary& mission) {
  const std::uint64_t number = std::uint64_t{list_index} + 1;
  // Indices count from 0 and headings from 1. With step_index 1 of 3 steps, index 0 reads "Step 1
  // (granted)", index 1 starts "Step 2 of 3", and index 2 reads "Step 3".
  if (list_index < mission.step_index) return fmt::format("Step {} (granted)", number);
  if (list_index == mission.step_index) {
    return fmt::format("Step {} of {} - completing this step rewards:", number, mission.step_count);
  }
  return fmt::format("Step {}", number);
}

std::string tracker_heading(std::uint32_t step_index, std::span<const ObjectiveSnapshot> objectives) {
  const auto completed =
      std::count_if(objectives.begin(), objectives.end(),
                    [](const ObjectiveSnapshot& objective) { return objective.completed; });
  // Widened before adding, so the largest 32-bit index does not wrap to 0.
  return fmt::format("Step {} ({}/{})", std::uint64_t{step_index} + 1, completed, objectives.size());
}

std::vector<Reward> completion_rewards(const MissionRewardBundle& bundle) {
  std::vector<Reward> joined;
  // Rewards keep the order of the steps, and equal rewards are not merged.
  for (const auto& step : bundle.per_step) joined.insert(joined.end(), step.begin(), step.end());
  return joined;
}

std::optional<RewardCaption> reward_caption(const Reward& reward) {
  if (const auto* blueprint = std::get_if<reward::Blueprint>(&reward)) {
    return RewardCaption{fmt::format("Blueprint: {}", blueprint->name),
                         "Adds the recipe to your fabricator."};
  }
  if (const auto* map = std::get_if<reward::Map>(&reward)) {
    return RewardCaption{fmt::format("Map: {}", map->name), "Unlocks a new map."};
  }
  // Other reward kinds have no caption.
  return std::nullopt;
}

}  // namespace ferrow::proto
