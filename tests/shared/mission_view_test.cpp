/*
 * Checks the functions that turn mission records into display values: a progress fraction, a check
 * mark, headings, reward lists and captions. Small builders assemble objectives from a
 * requirement, a progress value and a completed flag, and each test passes these to the functions
 * and compares the result with literal values. The progress test runs a table, the others call
 * directly. Tests share no state, so they can run in any order.
 */
#include "ferrow/shared/proto/mission_view.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::proto {
namespace {

using kill_target::Filtered;
using kill_target::Named;

// Takes the three parts as given and does not check that they fit together. Rows below rely on
// this to pair a requirement with progress of the wrong kind, or with a completed flag that
// disagrees with the count.
ObjectiveSnapshot objective(ObjectiveRequirement requirement, ObjectiveProgress progress,
                            bool completed = false) {
  ObjectiveSnapshot result;
  result.requirement = std::move(requirement);
  result.progress = std::move(progress);
  result.completed = completed;
  return result;
}

requirement::KillEnemies kills(std::vector<KillTarget> targets) {
  return {std::move(targets)};
}
Filtered needing(std::uint32_t count) {
  return {EnemyFilter{}, count};
}

// One table row. An empty fraction means that no bar applies, which differs from 0.0f, a bar that
// applies but has not started.
struct FractionCase {
  const char* what;
  ObjectiveSnapshot objective;
  std::optional<float> fraction;
};

TEST(MissionViewTest, ProgressFractionReadsProgressAgainstItsRequirement) {
  using objective_progress::Count;
  using objective_progress::Pending;
  using objective_progress::PerTarget;
  using objective_progress::Satisfied;
  // Counts are divided by the needed amount and capped at 1: 2 of 4 gives 0.5, 9 of 4 gives 1.
  // With several kill targets the lowest fraction wins, so 2 of 4 beside 0 of 1 gives 0. A needed
  // amount of 0 counts as done, which avoids a division by zero. Rows expecting std::nullopt cover
  // missing counts, pending progress, mismatched kinds and completed objectives.
  const FractionCase cases[] = {
      {"satisfied label", objective(requirement::Labelled{"Talk", 0}, Satisfied{}), 1.0f},
      {"satisfied equip", objective(requirement::EquipItem{ItemKindTag::WeaponViper}, Satisfied{}), 1.0f},
      {"collect half", objective(requirement::CollectItems{ItemKindTag::Scrap, 4}, Count{2}), 0.5f},
      {"collect beyond the target", objective(requirement::CollectItems{ItemKindTag::Scrap, 4}, Count{9}),
       1.0f},
      {"craft with a target of 0", objective(requirement::CraftItem{std::nullopt, 0}, Count{0}), 1.0f},
      {"salvage a third", objective(requirement::SalvageItem{std::nullopt, 3}, Count{1}), 1.0f / 3.0f},
      {"the least target counts", objective(kills({needing(4), Named{}}), PerTarget{{2, 0}}), 0.0f},
      {"counts beyond the targets are unused",
       objective(kills({needing(4), needing(2)}), PerTarget{{3, 1, 9}}), 0.5f},
      {"a target needing no kills is done", objective(kills({needing(0), needing(2)}), PerTarget{{0, 1}}),
       0.5f},
      {"named counts one kill", objective(kills({Named{}}), PerTarget{{1}}), 1.0f},
      {"no target and no count: no bar", objective(kills({}), PerTarget{{}}), std::nullopt},
      {"targets without counts: no bar", objective(kills({needing(2)}), PerTarget{{}}), std::nullopt},
      {"pending", objective(requirement::CollectItems{ItemKindTag::Scrap, 4}, Pending{}), std::nullopt},
      {"satisfied against a counted requirement",
       objective(requirement::CollectItems{ItemKindTag::Scrap, 4}, Satisfied{}), std::nullopt},
      {"a count against a done-or-not requirement", objective(requirement::Value{3}, Count{1}), std::nullopt},
      {"kills against another requirement", objective(requirement::Value{3}, PerTarget{{1}}), std::nullopt},
      {"completed objectives show their mark instead",
       objective(requirement::CollectItems{ItemKindTag::Scrap, 4}, Count{2}, true), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto fraction = objective_progress_fraction(c.objective);
    // Fatal on purpose: past this point both optionals are engaged or both are empty, so the
    // dereferences below are valid. A mismatch ends the whole test, and later rows are not run.
    ASSERT_EQ(fraction.has_value(), c.fraction.has_value());
    if (fraction) {
      EXPECT_FLOAT_EQ(*fraction, *c.fraction);
      // A fraction of exactly 0 exists but shows no bar, as in the row with counts 2 and 0.
      EXPECT_EQ(shows_progress_bar(fraction), *fraction > 0.0f);
    }
  }
  EXPECT_FALSE(shows_progress_bar(std::nullopt));
}

TEST(MissionViewTest, CheckMarkAndTurnIn) {
  const auto done = objective(requirement::Value{1}, objective_progress::Satisfied{}, true);
  const auto open = objective(requirement::Value{1}, objective_progress::Pending{});
  EXPECT_EQ(objective_check_mark(done), "[X]");
  EXPECT_EQ(objective_check_mark(open), "[ ]");

  ActiveMissionSummary mission;
  // A check that merely looks for an unfinished objective would call an empty list ready, so this
  // case has to be handled separately.
  EXPECT_FALSE(mission_ready_to_turn_in(mission)) << "an empty objective list is in progress";
  mission.objectives = {done, done};
  EXPECT_TRUE(mission_ready_to_turn_in(mission));
  mission.objectives = {done, open};
  EXPECT_FALSE(mission_ready_to_turn_in(mission));
}

TEST(MissionViewTest, RewardAndTrackerHeadings) {
  ActiveMissionSummary mission;
  // The index is zero-based while headings count from 1. With index 1 of 3, argument 0 is a passed
  // step, 1 is the current one shown as "Step 2 of 3", and 2 is still ahead.
  mission.step_index = 1;
  mission.step_count = 3;
  EXPECT_EQ(step_reward_heading(0, mission), "Step 1 (granted)");
  EXPECT_EQ(step_reward_heading(1, mission), "Step 2 of 3 - completing this step rewards:");
  EXPECT_EQ(step_reward_heading(2, mission), "Step 3");

  const auto done = objective(requirement::Value{1}, objective_progress::Satisfied{}, true);
  const auto open = objective(requirement::Value{1}, objective_progress::Pending{});
  const std::vector<ObjectiveSnapshot> objectives = {done, open, done};
  EXPECT_EQ(tracker_heading(0, objectives), "Step 1 (2/3)");
  // Adding 1 in 32 bits would give 0, so the sum has to be made in a wider type.
  EXPECT_EQ(tracker_heading(0xffffffffu, {}), "Step 4294967296 (0/0)") << "the step number does not wrap";
}

TEST(MissionViewTest, CompletionJoinsTheStepListsInOrder) {
  MissionRewardBundle bundle;
  bundle.on_accept = {};
  bundle.per_step = {{reward::Blueprint{4, "BP"}, reward::Items{{{ItemKindTag::Scrap, 5}}}},
                     {reward::Map{MapTemplate::WastelandOutpost, "W"}}};
  // The two step lists, of two rewards and one, become one flat list of three with step order and
  // inner order kept.
  const std::vector<Reward> expected = {reward::Blueprint{4, "BP"}, reward::Items{{{ItemKindTag::Scrap, 5}}},
                                        reward::Map{MapTemplate::WastelandOutpost, "W"}};
  EXPECT_EQ(completion_rewards(bundle), expected);

  EXPECT_EQ(reward_caption(reward::Blueprint{4, "Viper"}),
            (RewardCaption{"Blueprint: Viper", "Adds the recipe to your fabricator."}));
  EXPECT_EQ(reward_caption(reward::Map{MapTemplate::WastelandOutpost, "Outpost"}),
            (RewardCaption{"Map: Outpost", "Unlocks a new map."}));
  // Item rewards have no caption, so callers must handle an empty result.
  EXPECT_EQ(reward_caption(reward::Items{}), std::nullopt);
}

}  // namespace
}  // namespace ferrow::proto
