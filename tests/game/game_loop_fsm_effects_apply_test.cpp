// The effect executor: applying a snapshot (presence and the social link) and
// the effects that only log, clear or send.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_loop/fsm_effects.hpp"
#include "ferrow/game/game_loop/sign_in_root.hpp"
#include "ferrow/ui/placeholder_screen.hpp"

#include "../session/fsm_fixtures.hpp"
#include "game_loop_fixtures.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/session/social_session.hpp"

namespace ferrow::game::game_loop_fsm_effects_apply_test {
namespace {

namespace msg = proto::client_msg;
using game::test::LoopHarness;
using ui::ScreenKind;
using Kinds = std::vector<ScreenKind>;

constexpr ScreenKind kGame = ScreenKind::Game;

// Counts events from every log target, unlike the searches by target in the tests, so a stray line
// from another component shows up as well.
std::size_t count_level(const log::ScopedCapture& capture, log::Level level) {
  std::size_t count = 0;
  for (const auto& event : capture.sink().events()) {
    if (event.level == level) ++count;
  }
  return count;
}

// A social session over a connected fake link.
struct SocialHarness {
  LoopHarness loop;
  session::test::FakeWallClock clock;
  std::shared_ptr<session::test::FakeSocialLink> link;

  SocialHarness() {
    // The session reads the time from the fake wall clock.
    loop.state.social.emplace(std::string(session::test::kSocialUrl), std::string(session::test::kToken),
                              clock.reader());
    loop.state.social->connect(loop.platform);
    // Completes the pending connection and keeps the link, so a test can read what was sent even
    // after the social session is gone.
    link = loop.platform.succeed();
    // The session gets one poll to take up the link before the test starts.
    loop.state.social->poll(loop.platform, 0.0f);
    // Drops whatever was sent while connecting, so a test sees only messages caused by its own
    // effect.
    link->sent.clear();
  }
};

struct SnapshotRow {
  std::string name;
  // The first three flags are the set-up of a row; the fields from follow_after on are what the
  // test expects afterwards.
  bool in_match;
  bool social;
  bool refuse_sends;
  bool follow_after;
  // No value means that nothing may have reached the link, whether the social session is missing
  // or the send was refused.
  std::optional<proto::OnlineStatus> status_sent;
  std::size_t warnings;
};

class FsmEffectsApplySnapshot : public testing::TestWithParam<SnapshotRow> {};

TEST_P(FsmEffectsApplySnapshot, SetsPresenceAndAppliesTheSnapshot) {
  const SnapshotRow& row = GetParam();
  SocialHarness harness;
  LoopHarness& loop = harness.loop;
  // The harness connects in any case, and the row without a social session removes it here. The
  // link stays readable, so the test can still check that it got nothing.
  if (!row.social) loop.state.social.reset();
  harness.link->refuse_sends = row.refuse_sends;
  // Set in every row, so a false value afterwards proves that the effect cleared it. Only the
  // hideout row expects it to stay.
  loop.state.hideout_follow_pending = true;
  loop.connect();
  // Starts after connecting, so log lines from the connection don't enter the counts below.
  log::ScopedCapture capture;

  proto::WorldSnapshot snapshot = session::test::snapshot(session::test::kInstanceA, 40);
  snapshot.in_match = row.in_match;
  loop.run(session::fsm_effect::ApplySnapshot{snapshot, session::test::kInstanceA});

  EXPECT_EQ(loop.state.hideout_follow_pending, row.follow_after);
  std::vector<proto::SocialClientMessage> expected_sent;
  if (row.status_sent)
    expected_sent.emplace_back(proto::social_client::StatusUpdate{*row.status_sent, std::nullopt});
  EXPECT_EQ(harness.link->sent, expected_sent);
  ASSERT_NE(loop.slot.current_snapshot(), nullptr);
  // Tick 40 identifies the snapshot made above. It has to arrive in every row, the one with the
  // refused send included.
  EXPECT_EQ(loop.slot.current_snapshot()->tick, 40u);

  const auto started = capture.sink().find(kGameLoopTarget, "FSM effect: ApplySnapshot");
  const auto completed = capture.sink().find(kGameLoopTarget, "FSM effect: ApplySnapshot completed");
  // One hit is expected for each text although the first is a prefix of the second, so the search
  // has to match whole messages.
  ASSERT_EQ(started.size(), 1u);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(started[0].field("instance_id"), std::optional<std::string>("5"));
  EXPECT_EQ(completed[0].field("instance_id"), std::optional<std::string>("5"));
  // The started and completed lines have to be the only ones at this level, from any target.
  EXPECT_EQ(count_level(capture, log::Level::Info), 2u);
  EXPECT_EQ(count_level(capture, log::Level::Warn), row.warnings);
}

// A match clears the pending follow and reports InMatch; a hideout keeps it and reports InHideout.
// When the link refuses the message, the flag is still cleared and one warning is logged. The row
// names become part of the test names, so they have to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    FsmEffects, FsmEffectsApplySnapshot,
    testing::Values(SnapshotRow{"MatchWithSocial", true, true, false, false, proto::OnlineStatus::InMatch, 0},
                    SnapshotRow{"HideoutWithSocial", false, true, false, true, proto::OnlineStatus::InHideout,
                                0},
                    SnapshotRow{"MatchWithoutSocial", true, false, false, false, std::nullopt, 0},
                    SnapshotRow{"SocialSendFails", true, true, true, false, std::nullopt, 1}),
    [](const testing::TestParamInfo<SnapshotRow>& info) { return info.param.name; });

// The effects that only log, clear or send: what each leaves behind.
struct PlainRow {
  std::string name;
  // A function and not a stored effect, so the test builds a fresh one that can be moved into the
  // executor.
  std::function<session::FsmEffect()> effect;
  // No value means that the executor must not log at all, not that its lines are ignored.
  std::optional<std::string> info_line;
  std::vector<std::string> calls;
  std::vector<proto::ClientMessage> commands;
};

class FsmEffectsPlain : public testing::TestWithParam<PlainRow> {};

TEST_P(FsmEffectsPlain, DoOnlyTheirPart) {
  const PlainRow& row = GetParam();
  LoopHarness loop;
  // Two screens, so an effect that pushed, popped or replaced one would show in the comparison
  // below.
  loop.set_stack({kGame, ScreenKind::Inventory});
  const auto transport = loop.connect();
  // Makes sure the list compared below holds only calls made by the effect.
  loop.session.calls.clear();
  log::ScopedCapture capture;

  loop.run(row.effect());

  EXPECT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::Inventory}));
  EXPECT_EQ(loop.session.calls, row.calls);
  EXPECT_EQ(transport->commands(), row.commands);
  // The transport keeps plain messages apart from commands, and none of these effects may use the
  // plain path.
  EXPECT_TRUE(transport->sent().empty());
  // The session logs its own lines; these are the executor's.
  std::vector<log::Event> events;
  for (auto& event : capture.sink().events()) {
    if (event.target == kGameLoopTarget) events.push_back(std::move(event));
  }
  if (row.info_line) {
    // Exactly one line is allowed, and the assert also protects the access to events[0].
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, log::Level::Info);
    EXPECT_EQ(events[0].message, *row.info_line);
  } else {
    EXPECT_TRUE(events.empty());
  }
}

// Two rows reach the session: ClearTransitionData clears the map data, and SendMessage shows up
// both as a call and as a command on the transport. The others expect no calls, and the two for
// the frozen map expect no log line either.
INSTANTIATE_TEST_SUITE_P(
    FsmEffects, FsmEffectsPlain,
    testing::Values(
        PlainRow{"FreezeMap",
                 [] {
                   return session::FsmEffect(
                       session::fsm_effect::FreezeMap{session::fsm_test::map_with_seed(3)});
                 },
                 std::nullopt,
                 {},
                 {}},
        PlainRow{"ClearFrozenMap",
                 [] { return session::FsmEffect(session::fsm_effect::ClearFrozenMap{}); },
                 std::nullopt,
                 {},
                 {}},
        PlainRow{"ResetPrediction",
                 [] { return session::FsmEffect(session::fsm_effect::ResetPrediction{}); },
                 "FSM effect: ResetPrediction",
                 {},
                 {}},
        PlainRow{"StoreTransitionData",
                 [] { return session::FsmEffect(session::fsm_effect::StoreTransitionData{}); },
                 "FSM effect: StoreTransitionData",
                 {},
                 {}},
        PlainRow{"ClearTransitionData",
                 [] { return session::FsmEffect(session::fsm_effect::ClearTransitionData{}); },
                 "FSM effect: ClearTransitionData - clearing map data for new instance",
                 {"clear_map_data"},
                 {}},
        PlainRow{"SendMessage",
                 [] { return session::FsmEffect(session::fsm_effect::SendMessage{msg::DismissRecap{}}); },
                 std::nullopt,
                 {"send_command"},
                 {msg::DismissRecap{}}}),
    [](const testing::TestParamInfo<PlainRow>& info) { return info.param.name; });

}  // namespace
}  // namespace ferrow::game::game_loop_fsm_effects_apply_test
