/*
 * Checks how progress reports turn into completed flags on tracked missions, and which item kinds
 * the unfinished objectives still ask for. A table of requirement and progress pairs pins
 * objective_met by itself. The fixture tests then go through TrackedMissions: a mission is tracked
 * at a step, reports naming that step set flags by position, and wanted_item_kinds reads the
 * outcome.
 */
#include "ferrow/session/tracked_missions.hpp"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::session {
namespace {

namespace req = proto::requirement;
namespace prog = proto::objective_progress;
using proto::MissionId;

constexpr MissionId kMission = MissionId::IntroAliveWithoutValue;

// Sets the requirement alone; the completed flag and the rest keep the snapshot's own defaults.
proto::ObjectiveSnapshot objective(proto::ObjectiveRequirement requirement) {
  proto::ObjectiveSnapshot o;
  o.requirement = std::move(requirement);
  return o;
}

proto::KillTarget filtered(std::uint32_t count) {
  return proto::kill_target::Filtered{{}, count};
}

// One row of the table. The name becomes part of the generated test name, so it must be unique and
// hold no spaces.
struct MetCase {
  const char* name;
  proto::ObjectiveRequirement requirement;
  proto::ObjectiveProgress progress;
  bool met;
};

class ObjectiveMetTest : public testing::TestWithParam<MetCase> {};

TEST_P(ObjectiveMetTest, DecidesFromRequirementAndProgress) {
  EXPECT_EQ(objective_met(GetParam().requirement, GetParam().progress), GetParam().met);
}

// Count{9} fails against Labelled although 9 exceeds 1, because a count doesn't decide a flag
// requirement, just as Satisfied doesn't decide a count. For kills, entries pair with targets by
// position: {3, 1} meets filtered(3) plus one Named kill, while {3, 0} misses the second. {1, 1}
// against a single target fails on length alone, though its first entry would do.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjectiveMetTest,
    testing::Values(
        MetCase{"PendingNeverMeets", req::Labelled{"x", 1}, prog::Pending{}, false},
        MetCase{"SatisfiedMeetsAFlagRequirement", req::EquipItem{ItemKindTag::WeaponVector},
                prog::Satisfied{}, true},
        MetCase{"SatisfiedDoesNotMeetACount", req::CollectItems{ItemKindTag::Scrap, 5}, prog::Satisfied{},
                false},
        MetCase{"CountReachesTheTarget", req::CollectItems{ItemKindTag::Scrap, 5}, prog::Count{5}, true},
        MetCase{"CountShortOfTheTarget", req::CraftItem{std::nullopt, 5}, prog::Count{4}, false},
        MetCase{"CountOnAFlagRequirement", req::Labelled{"x", 1}, prog::Count{9}, false},
        MetCase{"EveryTargetKilled", req::KillEnemies{{filtered(3), proto::kill_target::Named{}}},
                prog::PerTarget{{3, 1}}, true},
        MetCase{"OneTargetShort", req::KillEnemies{{filtered(3), proto::kill_target::Named{}}},
                prog::PerTarget{{3, 0}}, false},
        MetCase{"TargetCountMismatch", req::KillEnemies{{filtered(1)}}, prog::PerTarget{{1, 1}}, false}),
    [](const testing::TestParamInfo<MetCase>& info) { return info.param.name; });

class TrackedMissionsTest : public testing::Test {
 protected:
  // Tracks a counted objective first and a flag objective second, so one report can exercise both
  // kinds. Reports have to name the same step to take effect.
  void track_two_objectives(std::uint32_t step) {
    missions.track(kMission, "Salvage", "Bring scrap", step,
                   {objective(req::CollectItems{ItemKindTag::Scrap, 5}), objective(req::Labelled{"talk", 0})},
                   {});
  }
  // Reads just the first mission in tracking order, so the mission under test must be tracked
  // first.
  std::vector<bool> flags() const {
    std::vector<bool> out;
    for (const auto& o : missions.missions().at(0).objectives) out.push_back(o.completed);
    return out;
  }
  static proto::MissionProgressSummary progress(std::uint32_t step,
                                                std::vector<proto::ObjectiveProgress> entries) {
    return proto::MissionProgressSummary{kMission, step, std::move(entries), false};
  }

  TrackedMissions missions;
};

TEST_F(TrackedMissionsTest, ProgressOfTheCurrentStepSetsTheFlags) {
  track_two_objectives(2);
  missions.apply_progress(progress(2, {prog::Count{5}, prog::Satisfied{}}));
  EXPECT_EQ(flags(), (std::vector<bool>{true, true}));
  // Completion can be withdrawn: 4 of 5 clears the first flag again. An entry missing from a short
  // report leaves its objective alone.
  missions.apply_progress(progress(2, {prog::Count{4}}));
  EXPECT_EQ(flags(), (std::vector<bool>{false, true}));  // the second keeps its flag
  missions.apply_progress(progress(2, {prog::Satisfied{}}));
  EXPECT_EQ(flags(), (std::vector<bool>{false, true}));
  // Count{5} would complete the first objective, but the report names step 3 while the mission is
  // at step 2, so it is ignored.
  missions.apply_progress(progress(3, {prog::Count{5}}));
  EXPECT_EQ(flags(), (std::vector<bool>{false, true}));
}

TEST_F(TrackedMissionsTest, TrackingAgainOverwritesInPlace) {
  track_two_objectives(1);
  // A second mission makes position visible: tracking kMission again must replace entry 0 rather
  // than append.
  missions.track(MissionId::IntroHelpYourself, "Other", "", 0, {}, {});
  missions.update_step(kMission, 4, "Halfway");
  EXPECT_EQ(missions.missions().at(0).status_text, "Halfway");
  missions.track(kMission, "Again", "", 5, {}, {});
  ASSERT_EQ(missions.missions().size(), 2u);
  EXPECT_EQ(missions.missions()[0].title, "Again");
  EXPECT_EQ(missions.missions()[0].step_index, 5u);
  // Tracking again drops the "Halfway" status along with the old title and step.
  EXPECT_EQ(missions.missions()[0].status_text, std::nullopt);
  // An update for an untracked id neither adds a mission nor touches the status of another.
  missions.update_step(MissionId::IntroBeKind, 1, "Nobody");
  missions.untrack(kMission);
  ASSERT_EQ(missions.missions().size(), 1u);
  EXPECT_EQ(missions.missions()[0].title, "Other");
  EXPECT_EQ(missions.missions()[0].status_text, std::nullopt);
}

TEST_F(TrackedMissionsTest, WantedItemsComeFromUnfinishedObjectives) {
  missions.track(
      kMission, "Kit", "", 0,
      {objective(req::CollectItems{ItemKindTag::Scrap, 5}),
       objective(req::ExtractWithItems{{ItemKindTag::PowerCell, ItemKindTag::Electronics}}),
       objective(req::SalvageItem{std::nullopt, 1}), objective(req::EquipItem{ItemKindTag::WeaponVector}),
       objective(req::CraftItem{ItemKindTag::Chemicals, 1})},
      {});
  // Completes the Scrap objective, which takes Scrap out of the wanted set. The salvage objective
  // names no item, and the craft objective adds nothing although it is unfinished and names
  // Chemicals.
  missions.apply_progress(progress(0, {prog::Count{5}}));
  EXPECT_EQ(missions.wanted_item_kinds(),
            (std::unordered_set<ItemKind>{ItemKindTag::PowerCell, ItemKindTag::Electronics,
                                          ItemKindTag::WeaponVector}));
}

}  // namespace
}  // namespace ferrow::session
