/*
 * Drives a GameSession through a scripted transport and follows snapshots from the intake to what
 * the screens see. On the intake side process_message resolves keyframes and deltas against a
 * baseline and stores the results in a short history. On the frame side apply_background_results
 * takes the newest of them, publishes it one frame later and sends the acks and pongs. The tests
 * cover lost and refused deltas, changes of instance, the values the session fills in itself, and
 * both sides running on separate threads. poll_server_messages is the direct mode, which does it
 * all in one call.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/game_session.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/session_fixtures.hpp"

#include "join_fixtures.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/session/join_controller.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_update.hpp"

namespace ferrow::session {
namespace {

namespace msg = proto::server_msg;
using session::test::delta;
using session::test::keyframe;
using session::test::kInstanceA;
using session::test::kInstanceB;
using session::test::snapshot;

// The tests count log lines by these texts, so rewording a message in the session means changing
// it here too.
constexpr std::string_view kNoBaseline =
    "Delta snapshot received with no cached baseline, waiting for keyframe";
constexpr std::string_view kStaleBaseline =
    "Delta snapshot does not follow the cached baseline, waiting for keyframe";

// Both sides of the session run on the test's own thread here, so the order of the calls in a test
// is exactly the order of events. Only the last test starts a second thread.
class SnapshotStoreTest : public testing::Test {
 protected:
  // The local player's x in the snapshot the screens see.
  std::optional<float> shown_x() const {
    // Keeps its own share of the snapshot while reading it. There is none before the first
    // snapshot is applied, and the result is then empty instead of a crash.
    const auto current = session.shared()->current_snapshot();
    if (!current) return std::nullopt;
    return current->local_player.position.x;
  }
  // The count of the first item of the inventory the screens see.
  std::optional<std::uint32_t> shown_count() const {
    // Needs a snapshot to be shown already, and an inventory that is present must hold at least
    // one item, as neither is checked.
    const auto& inventory = session.shared()->current_snapshot()->local_player.inventory;
    if (!inventory) return std::nullopt;
    return (**inventory)[0].count;
  }
  std::vector<std::uint32_t> acked_ticks() const {
    std::vector<std::uint32_t> ticks;
    for (const auto& ack : transport->sent_of<proto::client_msg::SnapshotAck>()) ticks.push_back(ack.tick);
    return ticks;
  }
  // Runs one background frame after the intake processed `messages`.
  void background_frame(std::vector<proto::ServerMessage> messages) {
    // All messages are processed before the frame is applied, so a frame sees the whole batch at
    // once and can pick the newest.
    for (auto& message : messages) session.shared()->process_message(std::move(message));
    session.apply_background_results();
  }

  ferrow::test::ManualClock clock;
  std::shared_ptr<session::test::ScriptedTransport> transport =
      std::make_shared<session::test::ScriptedTransport>();
  std::shared_ptr<ClientEventBus> bus = std::make_shared<ClientEventBus>();
  // Declared last because it is built from the transport, the bus and the clock, and members are
  // initialised in the order of their declaration.
  GameSession session{transport, session::test::kPlayerId, bus, clock.clock()};
};

TEST_F(SnapshotStoreTest, EachDeltaAppliesToTheLastResolvedSnapshot) {
  SessionShared& shared = *session.shared();
  // Calls the resolving step directly, without history or acks. std::get throws if the message is
  // not a world update.
  const auto resolve = [&](const proto::ServerMessage& message) {
    return shared.resolve_snapshot(*std::get<msg::WorldUpdate>(message).value);
  };
  ASSERT_TRUE(resolve(keyframe(snapshot(kInstanceA, 10, 1.0f))));
  // The arguments are the instance, the tick the delta builds on, its own tick and the new x. This
  // one goes from 10 to 11, and the next from 11 to 12, so it resolves only if the first result
  // became the baseline.
  const auto first = resolve(delta(kInstanceA, 10, 11, 2.0f));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->local_player.position.x, 2.0f);
  const auto second = resolve(delta(kInstanceA, 11, 12, 3.0f));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->tick, 12u);
  EXPECT_EQ(second->local_player.position.x, 3.0f);
  EXPECT_EQ(second->local_player.stamina, 100.0f);  // carried from the keyframe
  EXPECT_EQ(shared.baseline()->tick, 12u);
}

TEST_F(SnapshotStoreTest, ADeltaBeforeAnyKeyframeIsDroppedUntilOneArrives) {
  log::ScopedCapture capture;
  session.shared()->process_message(delta(kInstanceA, 9, 10, 2.0f));
  EXPECT_TRUE(session.shared()->take_snapshot_history().empty());
  EXPECT_EQ(capture.sink().find(kSessionTarget, kNoBaseline).size(), 1u);
  // A keyframe carries the whole world and needs no baseline, so it is accepted whatever was
  // dropped before it.
  session.shared()->process_message(keyframe(snapshot(kInstanceA, 11)));
  EXPECT_EQ(session.shared()->take_snapshot_history().size(), 1u);
}

// A delta whose base is not the baseline held (the update in between was
// lost) must not be merged: the world would silently go wrong.
TEST_F(SnapshotStoreTest, ADeltaAfterALostUpdateWaitsForTheNextKeyframe) {
  // The capture has to exist before the messages are processed, since the test counts what is
  // logged while they are.
  log::ScopedCapture capture;
  SessionShared& shared = *session.shared();
  shared.process_message(keyframe(snapshot(kInstanceA, 10, 1.0f)));
  shared.process_message(delta(kInstanceA, 10, 11, 2.0f));
  // The delta 11 -> 12 was lost.
  shared.process_message(delta(kInstanceA, 12, 13, 9.0f));
  // The baseline was at 11 when the delta based on 12 came, which is logged as stale. That also
  // drops the baseline, so this delta finds none and logs the other message. Each text therefore
  // appears once.
  shared.process_message(delta(kInstanceA, 13, 14, 9.5f));
  EXPECT_EQ(capture.sink().find(kSessionTarget, kStaleBaseline).size(), 1u);
  EXPECT_EQ(capture.sink().find(kSessionTarget, kNoBaseline).size(), 1u);
  // Taking the history also empties it, so the count of three further down holds only ticks 20, 30
  // and 31.
  const auto resolved = shared.take_snapshot_history();
  ASSERT_EQ(resolved.size(), 2u);
  EXPECT_EQ(resolved.back()->tick, 11u);
  // A delta of another instance is refused the same way.
  shared.process_message(keyframe(snapshot(kInstanceA, 20, 3.0f)));
  // The base tick 20 matches the baseline, but the instance does not. Ticks are compared only
  // within one instance.
  shared.process_message(delta(kInstanceB, 20, 21, 4.0f));
  shared.process_message(keyframe(snapshot(kInstanceA, 30, 5.0f)));
  shared.process_message(delta(kInstanceA, 30, 31, 6.0f));
  const auto after = shared.take_snapshot_history();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after.back()->tick, 31u);
  EXPECT_EQ(after.back()->local_player.position.x, 6.0f);
}

// A delta that merges one entity twice is refused where it is applied: it
// is dropped with one WARN, the baseline stays, and the delta built on the
// refused one finds the baseline stale and waits for the next keyframe.
TEST_F(SnapshotStoreTest, ARefusedDeltaLeavesTheBaselineAsItWas) {
  log::ScopedCapture capture;
  SessionShared& shared = *session.shared();
  constexpr std::uint64_t kOther = 77;
  proto::WorldSnapshot base = snapshot(kInstanceA, 10, 1.0f);
  proto::PlayerSnapshot other;
  other.entity_id = kOther;
  // Entity 77 is part of the base, so naming it in a delta is fine in itself and the repetition is
  // the only reason for the refusal.
  base.players = proto::SharedList<proto::PlayerSnapshot>({other});
  shared.process_message(keyframe(base));

  proto::DeltaWorldSnapshot doubled = session::test::delta_record(kInstanceA, 10, 11, 2.0f);
  proto::PlayerDelta named;
  named.entity_id = kOther;
  doubled.players.push_delta(named);
  doubled.players.push_delta(named);
  shared.process_message(msg::WorldUpdate{
      proto::make_shared_value(proto::WorldUpdate{proto::world_update::Delta{std::move(doubled)}})});
  // Builds on tick 11, which was refused, while the baseline is still at 10. It is therefore
  // stale.
  shared.process_message(delta(kInstanceA, 11, 12, 3.0f));

  EXPECT_EQ(
      capture.sink().find(kSessionTarget, "Delta snapshot refused: players list names entity 77 twice").size(),
      1u);
  EXPECT_EQ(capture.sink().find(kSessionTarget, kStaleBaseline).size(), 1u);
  const auto resolved = shared.take_snapshot_history();
  ASSERT_EQ(resolved.size(), 1u);
  EXPECT_EQ(resolved.back()->tick, 10u);
}

TEST_F(SnapshotStoreTest, HistoryKeepsTheNewestFour) {
  // Five keyframes for four places: tick 1 is pushed out and ticks 2 to 5 remain, oldest first.
  for (std::uint32_t tick = 1; tick <= 5; ++tick)
    session.shared()->process_message(keyframe(snapshot(kInstanceA, tick)));
  const auto history = session.shared()->take_snapshot_history();
  ASSERT_EQ(history.size(), 4u);
  EXPECT_EQ(history.front()->tick, 2u);
  EXPECT_EQ(history.back()->tick, 5u);
}

TEST_F(SnapshotStoreTest, BackgroundFramesApplyEachSnapshotOneFrameLate) {
  // The join's snapshot is shown at once. Those from the stream wait as pending for one frame, so
  // tick 2 shows in the second frame and tick 3 in the third, which brings no message of its own.
  session.apply_snapshot(kInstanceA, snapshot(kInstanceA, 1, 1.0f));
  EXPECT_EQ(shown_x(), 1.0f);
  background_frame({keyframe(snapshot(kInstanceA, 2, 2.0f))});
  EXPECT_EQ(shown_x(), 1.0f);
  ASSERT_TRUE(session.pending_snapshot());
  background_frame({keyframe(snapshot(kInstanceA, 3, 3.0f))});
  EXPECT_EQ(shown_x(), 2.0f);
  background_frame({});
  EXPECT_EQ(shown_x(), 3.0f);
  EXPECT_FALSE(session.pending_snapshot());
  EXPECT_EQ(acked_ticks(), (std::vector<std::uint32_t>{2, 3}));
  // The join's own snapshot is not an update the server sent: two were applied.
  EXPECT_EQ(session.stats().snapshots_applied, 2u);
}

TEST_F(SnapshotStoreTest, OnlyTheNewestOfABatchIsApplied) {
  session.apply_snapshot(kInstanceA, snapshot(kInstanceA, 1));
  std::vector<proto::ServerMessage> burst;
  // The x of each snapshot is its tick, so the x shown at the end tells which one was applied.
  for (std::uint32_t tick = 2; tick <= 6; ++tick) burst.push_back(keyframe(snapshot(kInstanceA, tick, tick)));
  background_frame(std::move(burst));
  // The batch only left tick 6 pending, and this empty frame applies it.
  background_frame({});
  EXPECT_EQ(shown_x(), 6.0f);
  // Ticks 2 to 5 were resolved but never applied, so the server gets no ack for them.
  EXPECT_EQ(acked_ticks(), (std::vector<std::uint32_t>{6}));
}

TEST_F(SnapshotStoreTest, ANewInstanceInTheStreamResetsAndAppliesAtOnce) {
  session.apply_snapshot(kInstanceA, snapshot(kInstanceA, 1));
  background_frame({keyframe(snapshot(kInstanceA, 2, 2.0f))});
  ASSERT_TRUE(session.pending_snapshot());
  // The snapshot of instance A still pending is thrown away and not shown first. Tick 50 is
  // applied in the same frame, without the usual delay, because nothing shown from the old
  // instance may stay.
  background_frame({keyframe(snapshot(kInstanceB, 50, 7.0f))});
  EXPECT_EQ(session.shared()->current_instance_id(), kInstanceB);
  EXPECT_EQ(shown_x(), 7.0f);
  EXPECT_FALSE(session.pending_snapshot());
  EXPECT_EQ(session.prediction().acked_input_sequence(), 0u);
  EXPECT_TRUE(session.prediction().input_history().empty());
  // Tick 2 was pending when the instance changed and was never applied, so it is not acked.
  EXPECT_EQ(acked_ticks(), (std::vector<std::uint32_t>{50}));
  EXPECT_EQ(session.world().size(), 1u);  // the local player only
}

TEST_F(SnapshotStoreTest, SnapshotsOfAnotherInstanceChangeNothing) {
  session.apply_world_snapshot(snapshot(kInstanceA, 3));  // no instance yet
  // Without an instance a snapshot has nothing to belong to, so nothing is published.
  EXPECT_EQ(shown_x(), std::nullopt);
  session.apply_snapshot(kInstanceA, snapshot(kInstanceA, 4, 1.0f));
  session.apply_world_snapshot(snapshot(kInstanceB, 5, 2.0f));
  EXPECT_EQ(shown_x(), 1.0f);
  // An ignored snapshot is not acked, and neither is the one that came with the join.
  EXPECT_TRUE(acked_ticks().empty());
}

TEST_F(SnapshotStoreTest, DirectModeAppliesSnapshotsAndAnswersPingsAtOnce) {
  session.apply_snapshot(kInstanceA, snapshot(kInstanceA, 1));
  // The delta builds on tick 2 from the same batch, so it resolves only if the messages are
  // handled one after the other.
  transport->script({keyframe(snapshot(kInstanceA, 2, 2.0f)), msg::Ping{5}, delta(kInstanceA, 2, 3, 3.0f)});
  EXPECT_EQ(session.poll_server_messages(kMaxMessagesPerFrame), 3u);
  EXPECT_EQ(shown_x(), 3.0f);
  const auto sent = transport->sent();
  // The replies go out in the order of the messages they answer, with the pong between the two
  // acks.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], proto::ClientMessage(proto::client_msg::SnapshotAck{2}));
  EXPECT_EQ(sent[1], proto::ClientMessage(proto::client_msg::Pong{5}));
  EXPECT_EQ(sent[2], proto::ClientMessage(proto::client_msg::SnapshotAck{3}));
}

TEST_F(SnapshotStoreTest, DirectModeTakesAtMostTheLimitPerFrame) {
  std::vector<proto::ServerMessage> pings;
  for (std::uint64_t i = 0; i < 60; ++i) pings.push_back(msg::Ping{i});
  transport->script(std::move(pings));
  // The limit is 50, so ten of the sixty pings stay in the transport for a later call. A limit of
  // 0 takes nothing.
  EXPECT_EQ(session.poll_server_messages(kMaxMessagesPerFrame), 50u);
  EXPECT_EQ(transport->waiting(), 10u);
  EXPECT_EQ(session.poll_server_messages(0), 0u);
}

TEST_F(SnapshotStoreTest, BackgroundPingsAreAnsweredAtTheNextFrameInOrder) {
  // The numbers are out of order on purpose: the pongs must follow the arrival of the pings, not
  // their values.
  session.shared()->process_message(msg::Ping{3});
  session.shared()->process_message(msg::Ping{1});
  session.shared()->process_message(msg::Ping{2});
  // The intake only queues a ping. Sending is left to the frame, so nothing has gone out yet.
  EXPECT_TRUE(transport->sent().empty());
  session.apply_background_results();
  std::vector<std::uint64_t> pongs;
  for (const auto& pong : transport->sent_of<proto::client_msg::Pong>()) pongs.push_back(pong.value);
  EXPECT_EQ(pongs, (std::vector<std::uint64_t>{3, 1, 2}));
}

TEST_F(SnapshotStoreTest, ApplySnapshotDropsWhatTheStoreHoldsOfOtherInstances) {
  SessionShared& shared = *session.shared();
  shared.process_message(keyframe(snapshot(kInstanceA, 10)));
  session.apply_snapshot(kInstanceB, snapshot(kInstanceB, 1, 2.0f));
  // The baseline belonged to instance A. Keeping it would leave the store with a world that no
  // delta of instance B can build on.
  EXPECT_FALSE(shared.baseline());
  EXPECT_TRUE(shared.take_snapshot_history().empty());
  EXPECT_EQ(shown_x(), 2.0f);
  EXPECT_TRUE(acked_ticks().empty());
}

// The intake runs ahead of the frame thread: the new instance's first
// keyframe may be stored before the join's ApplySnapshot runs, and the
// deltas that follow are made against it.
TEST_F(SnapshotStoreTest, ApplySnapshotKeepsWhatTheIntakeResolvedOfTheNewInstance) {
  log::ScopedCapture capture;
  SessionShared& shared = *session.shared();
  shared.process_message(keyframe(snapshot(kInstanceA, 10)));
  shared.process_message(keyframe(snapshot(kInstanceB, 20, 3.0f)));
  // The join's snapshot, tick 19, is older than the keyframe already stored. If it reset the
  // store, the baseline at 20 would be lost and the delta from 20 to 21 refused.
  session.apply_snapshot(kInstanceB, snapshot(kInstanceB, 19, 2.0f));
  ASSERT_TRUE(shared.baseline());
  EXPECT_EQ(shared.baseline()->tick, 20u);
  shared.process_message(delta(kInstanceB, 20, 21, 4.0f));
  const auto history = shared.take_snapshot_history();
  // Tick 10 of instance A is gone while tick 20 was kept, so the history is sorted out by instance
  // and not simply cleared.
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history.front()->tick, 20u);
  EXPECT_EQ(history.back()->tick, 21u);
  EXPECT_TRUE(capture.sink().find(kSessionTarget, kNoBaseline).empty());
}

// The banner belongs to the instance joined last in the stream: a region the
// server reports right after a join survives the frame thread taking the join up.
TEST_F(SnapshotStoreTest, TheRegionBannerStartsOverWithEachJoinInTheStream) {
  SessionShared& shared = *session.shared();
  const auto joined = [](std::uint64_t instance) {
    return msg::InstanceJoined{instance, proto::make_shared_value(snapshot(instance, 1))};
  };
  shared.process_message(joined(kInstanceA));
  shared.process_message(msg::RegionEntered{4, "Docks", false});
  ASSERT_NE(shared.region_banner(), std::nullopt);
  shared.process_message(joined(kInstanceA));  // a repeated join keeps it
  EXPECT_NE(shared.region_banner(), std::nullopt);
  // Joining a different instance clears the banner as soon as the intake sees it, before the frame
  // thread has applied anything.
  shared.process_message(joined(kInstanceB));
  EXPECT_EQ(shared.region_banner(), std::nullopt);
  shared.process_message(msg::RegionEntered{5, "Yard", false});
  // The frame thread catches up with the join only now. Clearing the banner here as well would
  // remove the region that was reported in between.
  session.apply_snapshot(kInstanceB, snapshot(kInstanceB, 1));
  ASSERT_NE(shared.region_banner(), std::nullopt);
  EXPECT_EQ(shared.region_banner()->name, "Yard");
}

// A snapshot whose inventory holds one item of `count`, or none when it is left out.
proto::WorldSnapshot carrying_inventory(std::uint32_t tick, std::uint32_t version,
                                        std::optional<std::uint32_t> count) {
  proto::WorldSnapshot s = snapshot(kInstanceA, tick);
  // The version tells whether a cached inventory still holds, so it is set even when the inventory
  // is left out.
  s.local_player.inventory_version = version;
  if (count) {
    GridItem item;
    item.count = *count;
    s.local_player.inventory = proto::SharedInventory(std::vector<GridItem>{item});
  }
  return s;
}

TEST_F(SnapshotStoreTest, LeftOutInventoryIsFilledFromTheCache) {
  session.apply_snapshot(kInstanceA, snapshot(kInstanceA, 1));
  session.apply_world_snapshot(carrying_inventory(2, 3, 7));
  // The same version without an inventory means that nothing changed, so the seven items cached
  // from tick 2 are shown.
  session.apply_world_snapshot(carrying_inventory(3, 3, std::nullopt));
  EXPECT_EQ(shown_count(), 7u);
  session.apply_world_snapshot(carrying_inventory(4, 4, 8));
  // The version is still 4, so the cached count of 8 is shown and the 9 sent with it is ignored.
  // An inventory is taken over only when its version changes.
  session.apply_world_snapshot(carrying_inventory(5, 4, 9));
  EXPECT_EQ(shown_count(), 8u);
}

// The session fills in what a snapshot leaves out before it publishes it. A
// resolved snapshot that someone else still holds is copied for that, and
// the holder's stays as it was resolved; one that only the session holds is
// published itself.
TEST_F(SnapshotStoreTest, OnlyASnapshotNoOneElseHoldsIsFilledInWhereItIs) {
  session.apply_snapshot(kInstanceA, snapshot(kInstanceA, 1));
  background_frame({keyframe(carrying_inventory(2, 3, 7))});
  // This frame applies tick 2 and leaves tick 3 pending, so the 7 shown below still comes from a
  // snapshot with its own inventory.
  background_frame({keyframe(carrying_inventory(3, 3, std::nullopt))});
  ASSERT_EQ(shown_count(), 7u);

  const ResolvedSnapshot held = session.pending_snapshot();  // tick 3, held here as well
  ASSERT_TRUE(held);
  // Applies tick 3 while the test holds it too, so the inventory is filled into a copy. The
  // pointers differ and the held snapshot still has no inventory.
  background_frame({keyframe(carrying_inventory(4, 3, std::nullopt))});
  EXPECT_EQ(session.shared()->current_snapshot()->tick, 3u);
  EXPECT_EQ(shown_count(), 7u);
  EXPECT_NE(session.shared()->current_snapshot().get(), held.get());
  EXPECT_FALSE(held->local_player.inventory.has_value());

  // A raw pointer on purpose: it remembers the address without counting as another holder.
  const proto::WorldSnapshot* const alone = session.pending_snapshot().get();  // tick 4
  // The keyframe for tick 5 is processed first and becomes the baseline, so the intake has moved
  // past tick 4 by the time it is applied.
  background_frame({keyframe(carrying_inventory(5, 3, std::nullopt))});
  EXPECT_EQ(session.shared()->current_snapshot().get(), alone);
  EXPECT_EQ(session.shared()->current_snapshot()->tick, 4u);
  EXPECT_EQ(shown_count(), 7u);
}

// The Vector has three fire modes.
proto::WorldSnapshot armed(std::uint32_t tick, std::optional<std::uint8_t> mode,
                           ItemKind weapon = ItemKindTag::WeaponVector) {
  proto::WorldSnapshot s = snapshot(kInstanceA, tick);
  s.local_player.weapon_type = weapon;
  // An empty mode stands for a snapshot that leaves the mode out, which is not the same as mode 0.
  s.local_player.weapon_option_index = mode;
  return s;
}

TEST_F(SnapshotStoreTest, AChosenFireModeShowsUntilTheServerConfirmsIt) {
  const auto shown_mode = [&] {
    return session.shared()->current_snapshot()->local_player.weapon_option_index;
  };
  session.apply_snapshot(kInstanceA, armed(1, 0));
  session.apply_world_snapshot(armed(2, 0));
  // Cycling starts from the player passed in and changes the snapshot shown at once. The snapshot
  // has to be fetched again for the second call, which then goes from 1 to 2.
  session.cycle_weapon_option(session.shared()->current_snapshot()->local_player);
  EXPECT_EQ(shown_mode(), 1);
  session.cycle_weapon_option(session.shared()->current_snapshot()->local_player);
  EXPECT_EQ(shown_mode(), 2);
  EXPECT_EQ(session.fire_mode_override(), 2);

  // The server says nothing about the mode, so the choice is kept and filled into the snapshot.
  session.apply_world_snapshot(armed(3, std::nullopt));
  EXPECT_EQ(shown_mode(), 2);
  EXPECT_EQ(session.fire_mode_override(), 2);
  // The server now reports the chosen mode itself, so the override has done its work and is
  // cleared.
  session.apply_world_snapshot(armed(4, 2));
  EXPECT_EQ(session.fire_mode_override(), std::nullopt);
}

TEST_F(SnapshotStoreTest, TheServersFireModeWinsAndAnotherWeaponDropsTheChoice) {
  session.apply_snapshot(kInstanceA, armed(1, 0));
  session.apply_world_snapshot(armed(2, 0));
  session.cycle_weapon_option(session.shared()->current_snapshot()->local_player);
  // The server says 0 while the choice is 1. The server's mode is shown and the override becomes 0
  // instead of being cleared, as clearing takes a snapshot that matches the override.
  session.apply_world_snapshot(armed(3, 0));
  EXPECT_EQ(session.shared()->current_snapshot()->local_player.weapon_option_index, 0);
  EXPECT_EQ(session.fire_mode_override(), 0);  // waits for a snapshot with mode 0

  session.cycle_weapon_option(session.shared()->current_snapshot()->local_player);
  EXPECT_EQ(session.fire_mode_override(), 1);
  // The mode is left out, which would keep the choice for the same weapon. The different weapon
  // alone makes the session drop it.
  session.apply_world_snapshot(armed(4, std::nullopt, ItemKindTag::WeaponStinger));
  EXPECT_EQ(session.fire_mode_override(), std::nullopt);
  EXPECT_EQ(session.equipped_item(), ItemKind(ItemKindTag::WeaponStinger));
}

TEST_F(SnapshotStoreTest, AWeaponWithOneFireModeDoesNotCycle) {
  // With one mode there is nothing to change to, so no override is set that would wait for the
  // server.
  session.apply_snapshot(kInstanceA, armed(1, 0, ItemKindTag::WeaponViper));
  session.cycle_weapon_option(session.shared()->current_snapshot()->local_player);
  EXPECT_EQ(session.fire_mode_override(), std::nullopt);
  session.cycle_weapon_option(snapshot(kInstanceA, 1).local_player);  // unarmed
  EXPECT_EQ(session.fire_mode_override(), std::nullopt);
}

TEST_F(SnapshotStoreTest, ClearMapDataLeavesAStreamingControllerAlone) {
  log::ScopedCapture capture;
  JoinController& join = session.shared()->join_controller();
  join.connect();
  session.shared()->process_message(ferrow::test::map_metadata(kInstanceA, 64, 32, 1, 2));
  // The rest of the test means something only while the controller is streaming, so it stops here
  // if the setup did not get it there.
  ASSERT_EQ(join.state().kind, JoinState::Kind::Streaming);
  session.clear_map_data();
  EXPECT_EQ(join.state().kind, JoinState::Kind::Streaming);
  EXPECT_EQ(capture.sink()
                .find(kSessionTarget, "clear_map_data(): SKIPPING - controller is actively streaming data")
                .size(),
            1u);
}

// The intake on another thread while the frame thread applies: pings are
// answered once each, in order (only the newest few of a frame when the
// intake runs ahead), the last one among them, and the newest snapshot ends up shown.
TEST_F(SnapshotStoreTest, IntakeOnAnotherThreadHandsOverEverything) {
  constexpr std::uint32_t kCount = 300;
  // The loop below reads the current snapshot without a check, so one has to be shown before it
  // starts.
  session.apply_snapshot(kInstanceA, snapshot(kInstanceA, 0));
  // The thread holds its own share of the session's shared part and uses nothing else of the
  // fixture, so the intake is its only point of contact with the frame thread.
  std::thread intake([shared = session.shared()] {
    for (std::uint32_t tick = 1; tick <= kCount; ++tick) {
      shared->process_message(keyframe(snapshot(kInstanceA, tick, static_cast<float>(tick))));
      // Each ping follows the snapshot of the same tick, so the loop below can see the last
      // snapshot before the last ping has arrived.
      shared->process_message(msg::Ping{tick});
    }
  });
  while (session.shared()->current_snapshot()->tick != kCount) session.apply_background_results();
  // Waits until the last ping is queued. Without the join the frame after it could run too early
  // and miss it.
  intake.join();
  session.apply_background_results();  // the pings that came after the last snapshot
  std::vector<std::uint64_t> pongs;
  for (const auto& pong : transport->sent_of<proto::client_msg::Pong>()) pongs.push_back(pong.value);
  // Stops the test before back() is called on an empty list.
  ASSERT_FALSE(pongs.empty());
  // Strictly rising: none twice, none out of order.
  EXPECT_EQ(std::ranges::adjacent_find(pongs, std::greater_equal<>{}), pongs.end());
  EXPECT_EQ(pongs.back(), kCount);
  EXPECT_EQ(shown_x(), static_cast<float>(kCount));
}

}  // namespace
}  // namespace ferrow::session
