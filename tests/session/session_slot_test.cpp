/*
 * Exercises SessionSlot, which holds at most one session and forwards the frame loop's calls to
 * it. A scripted transport stands in for the server: tests queue messages on it, call update() as
 * a frame would, and inspect what was sent back. Covered are the empty slot, replacing and ending
 * a session, and the two ways messages come in: polled by update() itself, or processed in the
 * background, with update() still sending the answers.
 */
#include "ferrow/session/session_slot.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/session_fixtures.hpp"

#include "join_fixtures.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/session/ping_probe.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::session {
namespace {

namespace msg = proto::server_msg;
using session::test::ScriptedTransport;

// The slot starts without a session, so each test connects its own transport or checks the empty
// state. The clock comes first because the slot's initialiser reads it.
class SessionSlotTest : public testing::Test {
 protected:
  ferrow::test::ManualClock clock;
  std::shared_ptr<ClientEventBus> bus = std::make_shared<ClientEventBus>();
  SessionSlot slot{bus, clock.clock()};
};

TEST_F(SessionSlotTest, AnEmptySlotAnswersEmptyAndTouchesNothing) {
  // Callers need not check for a session first: without one, each of these calls must return
  // without effect.
  slot.update();
  slot.update_tick_estimate();
  slot.predict_input(0, false, 0.1f, {1, 0});
  slot.interpolate_remotes(0.1f);
  slot.send(proto::client_msg::Pong{1});
  slot.send_command(proto::client_msg::Pong{1});
  slot.cycle_weapon_option();
  slot.clear_map_data();
  slot.apply_snapshot(1, session::test::snapshot(1, 1));
  slot.set_client_settings(0, 2);
  slot.track_mission(proto::MissionId::IntroBeKind, "t", "d", 0, {}, {});
  slot.update_mission_step(proto::MissionId::IntroBeKind, 1, "s");
  slot.untrack_mission(proto::MissionId::IntroBeKind);
  slot.mark_tiles({});

  EXPECT_EQ(slot.current_snapshot(), nullptr);
  EXPECT_EQ(slot.map_data(), nullptr);
  EXPECT_EQ(slot.world_entities(), nullptr);
  EXPECT_EQ(slot.local_render_position(), std::nullopt);
  EXPECT_TRUE(slot.take_outgoing_messages().empty());
  EXPECT_EQ(slot.pending_count(), 0u);
  EXPECT_TRUE(slot.instance_players().empty());
  EXPECT_TRUE(slot.shared_list().empty());
  EXPECT_TRUE(slot.tile_map().empty());
  // Still the defaults, although 0 and 2 were set above: with no session the settings are not
  // stored for a later one.
  EXPECT_EQ(slot.client_settings(), (ClientSettings{1, 13}));
  // Having no session is a phase of its own, distinct from the settled phase that a connected
  // session reports.
  EXPECT_EQ(slot.join_progress().phase, kJoinPhaseNoSession);
  EXPECT_FALSE(slot.is_connected());
  EXPECT_EQ(slot.view(), nullptr);
  EXPECT_EQ(slot.connect_count(), 0u);
}

TEST_F(SessionSlotTest, ConnectingAgainReplacesAndDisconnectsTheOldSession) {
  auto first = std::make_shared<ScriptedTransport>(11);
  auto second = std::make_shared<ScriptedTransport>(12);
  EXPECT_TRUE(slot.connect(first));
  ASSERT_NE(slot.view(), nullptr);
  EXPECT_EQ(slot.view()->local_player_id(), 11u);
  // Held weakly so that the test does not keep the old session alive itself. That it has expired
  // after the second connect shows nothing else holds on to it either.
  const std::weak_ptr<SessionShared> first_shared = slot.session()->shared();

  EXPECT_TRUE(slot.connect(second));
  EXPECT_EQ(slot.connect_count(), 2u);
  EXPECT_TRUE(first->is_closed());
  EXPECT_FALSE(second->is_closed());
  EXPECT_TRUE(first_shared.expired());
  EXPECT_EQ(slot.view()->local_player_id(), 12u);
  // The slot has already moved the new session's join controller to connected; callers don't do
  // that step themselves.
  EXPECT_EQ(slot.session()->shared()->join_controller().state().kind, JoinState::Kind::Connected);
  EXPECT_TRUE(slot.is_connected());
}

TEST_F(SessionSlotTest, DisconnectEmptiesTheSlotAndStopsBackgroundMode) {
  auto transport = std::make_shared<ScriptedTransport>();
  slot.connect(transport);
  slot.set_background_processing(true);
  slot.disconnect();
  EXPECT_FALSE(slot.is_connected());
  // Background mode ends with the session, so a later connect does not start out waiting for a
  // processor that served the old one.
  EXPECT_FALSE(slot.background_processing());
  EXPECT_TRUE(transport->is_closed());
  // Counts connects made, not sessions open, so a disconnect leaves it at 1.
  EXPECT_EQ(slot.connect_count(), 1u);
}

TEST_F(SessionSlotTest, SettingsAreStoredAndSentToTheServer) {
  auto transport = std::make_shared<ScriptedTransport>();
  slot.connect(transport);
  slot.set_client_settings(0, 13);
  EXPECT_EQ(slot.client_settings(), (ClientSettings{0, 13}));
  // The settings byte travels as an index below 13; 13 means none.
  const std::vector<std::uint8_t> body = proto::encode_client_message(transport->sent().at(0));
  // The settings are the last two bytes of the message: 0 is the first setting, and the second 0
  // marks an absent index, since 13 was chosen.
  EXPECT_EQ(std::vector<std::uint8_t>(body.end() - 2, body.end()), (std::vector<std::uint8_t>{0, 0}));
  EXPECT_EQ(settings_message({1, 4}),
            proto::ClientMessage(proto::client_msg::UpdateSettings{1, wire::BoundedIndex<13>(4)}));
}

TEST_F(SessionSlotTest, UpdatePollsDirectlyUntilABackgroundProcessorServesTheSession) {
  auto transport = std::make_shared<ScriptedTransport>();
  slot.connect(transport);
  std::vector<proto::ServerMessage> pings;
  // Ten more than one update takes. Pings 0 to 49 are polled, the newest four, 46 to 49, are
  // answered, and 50 to 59 stay on the transport.
  for (std::uint64_t i = 0; i < 60; ++i) pings.push_back(msg::Ping{i});
  transport->script(std::move(pings));
  slot.update();
  // 50 taken, of which the newest Pings are answered.
  std::vector<std::uint64_t> answered;
  for (const auto& pong : transport->sent_of<proto::client_msg::Pong>()) answered.push_back(pong.value);
  EXPECT_EQ(answered, (std::vector<std::uint64_t>{46, 47, 48, 49}));

  slot.set_background_processing(true);
  slot.update();
  EXPECT_EQ(transport->waiting(), 10u);  // left for the processor
  // The test plays the background processor here by handing the message straight to the shared
  // state. The next update() must still send the answer, though it no longer polls.
  slot.session()->shared()->process_message(msg::Ping{99});
  slot.update();
  EXPECT_EQ(transport->sent_of<proto::client_msg::Pong>().back().value, 99u);
}

// The session times round trips with pings of its own on its clock, one in
// flight at a time, and the answers feed the tick estimate's latency. In
// direct mode a Pong is timed when the frame polls it, in background mode
// when the intake takes it in.
TEST_F(SessionSlotTest, RoundTripsAreTimedWithOnePingInFlightAndFeedTheLatency) {
  using std::chrono::milliseconds;
  using Ping = proto::client_msg::Ping;
  // Both modes run the same steps and must reach the same numbers; just the way a Pong comes in
  // differs.
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background ? "background" : "direct");
    // A clock and slot for each round, so the averages of the direct run don't leak into the
    // background run.
    ferrow::test::ManualClock time;
    SessionSlot timed{bus, time.clock()};
    auto transport = std::make_shared<ScriptedTransport>();
    timed.connect(transport);
    timed.set_background_processing(background);
    const auto pong = [&](std::uint64_t value) {
      if (background) {
        timed.session()->shared()->process_message(msg::Pong{value});
      } else {
        transport->script({msg::Pong{value}});
      }
    };

    timed.update();
    ASSERT_EQ(transport->sent_of<Ping>().size(), 1u);
    const std::uint64_t first = transport->sent_of<Ping>()[0].value;
    time.advance(milliseconds(40));
    timed.update();
    EXPECT_EQ(transport->sent_of<Ping>().size(), 1u);  // still in flight
    time.advance(milliseconds(60));
    // A Pong whose value matches no ping in flight must neither count as a sample nor clear the
    // real one, which is answered right after it.
    pong(first + 1);  // never asked for
    pong(first);
    timed.update();
    timed.update_tick_estimate();
    // The ping went out at 0 and was answered after 40 + 60 = 100 ms. One way is half of that,
    // given in seconds: 0.05.
    EXPECT_EQ(timed.view()->average_rtt_ms(), 100.0f);
    EXPECT_NEAR(timed.session()->prediction().one_way_latency(), 0.05, 1e-6);

    time.advance(kPingInterval);
    timed.update();
    ASSERT_EQ(transport->sent_of<Ping>().size(), 2u);
    time.advance(milliseconds(20));
    pong(transport->sent_of<Ping>()[1].value);
    timed.update();
    // The second round trip took 20 ms, so the average is (100 + 20) / 2 = 60.
    EXPECT_EQ(timed.view()->average_rtt_ms(), 60.0f);
  }
}

TEST_F(SessionSlotTest, TheViewNumbersInputsAndMissionsFollowTheLoop) {
  slot.connect(std::make_shared<ScriptedTransport>());
  SessionView& view = *slot.view();
  // Returns the current number and then advances, so the first input is 1 and the plain read that
  // follows gives 2 without using it up.
  EXPECT_EQ(view.next_input_sequence(), 1u);
  EXPECT_EQ(view.input_sequence(), 2u);
  // No round trip is done yet, which reads as no value and not as 0 ms.
  EXPECT_EQ(view.average_rtt_ms(), std::nullopt);

  slot.track_mission(proto::MissionId::IntroBeKind, "Be kind", "d", 0, {}, {});
  slot.update_mission_step(proto::MissionId::IntroBeKind, 1, "Step two");
  const auto [missions, summaries] = view.mission_lists();
  ASSERT_EQ(missions.size(), 1u);
  // The step's text replaces the status of the mission already tracked; no second entry is added.
  EXPECT_EQ(missions[0].status_text, "Step two");
  EXPECT_TRUE(summaries.empty());
}

TEST_F(SessionSlotTest, TheCurrentSnapshotIsPublishedAsOneSharedHandle) {
  slot.connect(std::make_shared<ScriptedTransport>());
  proto::WorldSnapshot s = session::test::snapshot(session::test::kInstanceA, 1);
  // Deliberately not in ascending order, so the check below also shows that the view keeps the
  // order of the snapshot.
  s.tail.marked_entity_ids = {4, 2};
  slot.apply_snapshot(session::test::kInstanceA, s);
  // Compares handles, not contents: a slot that copied the snapshot on each call would fail here.
  EXPECT_EQ(slot.current_snapshot(), slot.current_snapshot());
  EXPECT_EQ(slot.view()->snapshot_id_list(), (std::vector<std::uint64_t>{4, 2}));
  // A single applied snapshot is enough to give the local player a predicted position, before any
  // input.
  EXPECT_TRUE(slot.view()->local_predicted_position());
}

}  // namespace
}  // namespace ferrow::session
