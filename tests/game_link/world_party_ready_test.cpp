// The loopback world's party ready check: who is told what as the party's
// members answer, and when the drop launches or is called off.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/world/menus.hpp"
#include "ferrow/tools/world/party_ready_check.hpp"
#include "ferrow/tools/world/player_state.hpp"

namespace ferrow::tools::world::party_ready_test {
namespace {

namespace sm = proto::server_msg;

constexpr std::uint64_t kLeader = 1001;
constexpr std::uint64_t kVex = 9001;
constexpr std::uint64_t kRook = 9002;
constexpr std::uint64_t kFriendOnline = 2002;  // a member with a client of its own
constexpr std::uint64_t kDrop = 7;
constexpr float kTick = 0.1f;

PartyView party(std::vector<PartyMember> others) {
  PartyView view;
  view.leader_id = kLeader;
  view.members.push_back({kLeader, "Ash", false});
  for (PartyMember& member : others) view.members.push_back(std::move(member));
  return view;
}

LaunchRequest launch_to_region() {
  LaunchRequest launch;
  launch.map = MapTemplate::AbandonedSettlement;
  launch.starter_loadout = false;
  launch.region = 42;
  return launch;
}

// Ticks for `seconds`, collecting what the party is told.
Outbox run_for(PartyReadyCheck& check, float seconds) {
  Outbox out;
  for (float t = 0.0f; t < seconds - kTick / 2.0f; t += kTick) check.tick(kTick, out);
  return out;
}

TEST(WorldPartyReady, TheLeadersDropTellsEveryMemberWithTheLeaderReady) {
  Outbox out;
  PartyReadyCheck check(party({{kVex, "Vex", true}, {kRook, "Rook", true}}), launch_to_region(), kDrop, out);
  ASSERT_EQ(out.size(), 1U);
  const auto* initiated = std::get_if<sm::PartyDropInitiated>(&out.front());
  ASSERT_NE(initiated, nullptr);
  EXPECT_EQ(initiated->leader_id, kLeader);
  EXPECT_EQ(initiated->map_template, MapTemplate::AbandonedSettlement);
  EXPECT_EQ(initiated->countdown, PartyReadyCheck::kCountdownSeconds);
  EXPECT_EQ(initiated->drop_target, proto::DropTarget{proto::drop_target::Region{proto::RegionId{42}}});
  EXPECT_EQ(initiated->members, (std::vector<proto::PartyDropMember>{
                                    {kLeader, "Ash", true}, {kVex, "Vex", false}, {kRook, "Rook", false}}));
  EXPECT_FALSE(check.take_launch());
}

// The ready check names the drop zone with the label the leader's drop-zone
// picker showed for it: the drop pod menu's default label for the map's
// default zone, the region's name for a region; none for a zone it never
// offered.
TEST(WorldPartyReady, TheDropIsNamedAsThePickerShowedIt) {
  const proto::menu_state::DropPod menu = drop_pod_menu(new_player_state(kLeader, "Ash"));
  ASSERT_EQ(menu.map_regions.size(), 1U);
  const proto::MapRegions& offered = menu.map_regions.front();
  ASSERT_FALSE(offered.default_label.empty());
  std::vector<std::pair<std::uint64_t, std::optional<std::string>>> cases = {{0, offered.default_label},
                                                                             {999, std::nullopt}};
  for (const proto::DiscoveredRegionSummary& region : offered.regions) {
    cases.emplace_back(region.region_id.value, region.name);
  }
  for (const auto& [region, label] : cases) {
    LaunchRequest launch = launch_to_region();
    launch.map = offered.map;
    launch.region = region;
    Outbox out;
    PartyReadyCheck check(party({{kVex, "Vex", true}}), launch, kDrop, out);
    ASSERT_EQ(out.size(), 1U) << region;
    const auto* initiated = std::get_if<sm::PartyDropInitiated>(&out.front());
    ASSERT_NE(initiated, nullptr) << region;
    EXPECT_EQ(initiated->map_name, label) << region;
  }
}

// The scripted members answer READY in turn, as their clients would; the
// drop launches, once, a moment after the last READY: the launch never comes
// with it, so every client draws that answer and the party deploying.
TEST(WorldPartyReady, ScriptedMembersAnswerReadyInTurnAndTheDropLaunchesAMomentAfterTheLast) {
  Outbox out;
  PartyReadyCheck check(party({{kVex, "Vex", true}, {kRook, "Rook", true}}), launch_to_region(), kDrop, out);
  const float answer = PartyReadyCheck::kScriptedAnswerSeconds;
  EXPECT_TRUE(run_for(check, answer - kTick).empty());
  EXPECT_EQ(run_for(check, kTick), (Outbox{sm::PartyDropMemberReady{kVex}}));
  EXPECT_FALSE(check.take_launch());
  EXPECT_EQ(run_for(check, answer + kTick), (Outbox{sm::PartyDropMemberReady{kRook}}));
  EXPECT_FALSE(check.over());
  EXPECT_FALSE(check.take_launch());
  EXPECT_TRUE(run_for(check, PartyReadyCheck::kDeploySeconds - 3.0f * kTick).empty());
  EXPECT_EQ(run_for(check, PartyReadyCheck::kDeploySeconds), (Outbox{sm::PartyDropLaunching{kDrop}}));
  EXPECT_TRUE(check.over());
  const std::optional<LaunchRequest> launch = check.take_launch();
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->region, 42U);
  EXPECT_FALSE(launch->starter_loadout);
  EXPECT_FALSE(check.take_launch());
  EXPECT_TRUE(run_for(check, 40.0f).empty());
}

TEST(WorldPartyReady, AMembersOwnReadyCountsAndARepeatIsNotPassedOn) {
  Outbox out;
  PartyReadyCheck check(party({{kFriendOnline, "Moss", false}}), launch_to_region(), kDrop, out);
  out.clear();
  check.ready(kLeader, out);  // the leader was ready from the start
  EXPECT_TRUE(out.empty());
  check.ready(kFriendOnline, out);
  EXPECT_EQ(out, (Outbox{sm::PartyDropMemberReady{kFriendOnline}}));
  out.clear();
  check.ready(kFriendOnline, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(run_for(check, PartyReadyCheck::kDeploySeconds + kTick), (Outbox{sm::PartyDropLaunching{kDrop}}));
}

// Everyone is ready and the party deploys: the leader may still call it off.
TEST(WorldPartyReady, TheLeaderMayCallTheDropOffWhileThePartyDeploys) {
  Outbox out;
  PartyReadyCheck check(party({{kFriendOnline, "Moss", false}}), launch_to_region(), kDrop, out);
  check.ready(kFriendOnline, out);
  out.clear();
  check.cancel(out);
  EXPECT_EQ(out, (Outbox{sm::PartyDropCancelled{"The party leader called off the drop"}}));
  EXPECT_TRUE(run_for(check, PartyReadyCheck::kDeploySeconds + kTick).empty());
  EXPECT_FALSE(check.take_launch());
}

TEST(WorldPartyReady, TheDropIsCalledOffByTheLeaderOrTheCountdown) {
  struct Case {
    const char* name;
    void (*act)(PartyReadyCheck&, Outbox&);
    std::string reason;
  };
  const Case cases[] = {
      {"the leader cancels", [](PartyReadyCheck& check, Outbox& out) { check.cancel(out); },
       "The party leader called off the drop"},
      {"the leader leaves", [](PartyReadyCheck& check, Outbox& out) { check.leave(kLeader, out); },
       "The party leader called off the drop"},
      {"nobody answers in time",
       [](PartyReadyCheck& check, Outbox& out) {
         out = run_for(check, static_cast<float>(PartyReadyCheck::kCountdownSeconds) + kTick);
       },
       "Not everyone was ready in time"},
  };
  for (const Case& c : cases) {
    Outbox out;
    PartyReadyCheck check(party({{kFriendOnline, "Moss", false}}), launch_to_region(), kDrop, out);
    out.clear();
    c.act(check, out);
    EXPECT_EQ(out, (Outbox{sm::PartyDropCancelled{c.reason}})) << c.name;
    EXPECT_TRUE(check.over()) << c.name;
    EXPECT_FALSE(check.take_launch()) << c.name;
    out.clear();
    check.ready(kFriendOnline, out);
    check.cancel(out);
    EXPECT_TRUE(out.empty()) << c.name;
  }
}

// A member who leaves is dropped from the check: when the others are all
// ready the drop launches without it.
TEST(WorldPartyReady, AMemberLeavingLetsTheReadyRestLaunch) {
  Outbox out;
  PartyReadyCheck check(party({{kVex, "Vex", true}, {kFriendOnline, "Moss", false}}), launch_to_region(), kDrop,
                        out);
  out = run_for(check, PartyReadyCheck::kScriptedAnswerSeconds);
  EXPECT_EQ(out, (Outbox{sm::PartyDropMemberReady{kVex}}));
  out.clear();
  check.leave(kFriendOnline, out);
  EXPECT_EQ(out, (Outbox{sm::PartyDropMemberLeft{kFriendOnline}}));
  EXPECT_EQ(run_for(check, PartyReadyCheck::kDeploySeconds + kTick), (Outbox{sm::PartyDropLaunching{kDrop}}));
  EXPECT_TRUE(check.take_launch());
}

}  // namespace
}  // namespace ferrow::tools::world::party_ready_test
