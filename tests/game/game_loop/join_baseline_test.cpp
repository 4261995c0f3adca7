// The first keyframe after a join is kept whenever the connection's intake
// takes it: before the frame thread runs the join's effects, between two of
// them, or after them. The intake and the effects are interleaved by hand in
// every possible order; nothing here depends on timing or on a server that
// sends keyframes again.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/orchestrator.hpp"
#include "ferrow/shared/log.hpp"

#include "../game_loop_fixtures.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::game {
namespace {

namespace msg = proto::server_msg;
using session::test::delta;
using session::test::keyframe;
using session::test::kInstanceA;
using session::test::kInstanceB;
using session::test::snapshot;
using test::LoopHarness;

constexpr std::string_view kNoBaseline =
    "Delta snapshot received with no cached baseline, waiting for keyframe";
constexpr std::uint32_t kJoinTick = 100;
constexpr std::uint32_t kKeyframeTick = 101;
constexpr std::uint32_t kLastTick = 110;

proto::ServerMessage joined(std::uint64_t instance, std::uint32_t tick) {
  return msg::InstanceJoined{instance, proto::make_shared_value(snapshot(instance, tick, 1.0f))};
}

// Where the intake takes the first keyframe, against the frame thread's work.
enum class KeyframeAt : std::uint8_t {
  // Taken and applied by a frame before the join's event is routed.
  AppliedBeforeTheEffects,
  // Taken after that frame's update, before the effects run.
  BeforeTheEffects,
  // Right before effect number `effect` runs.
  BeforeEffect,
  AfterTheEffects,
};

struct Order {
  KeyframeAt at;
  std::size_t effect = 0;
};

std::string describe(const Order& order) {
  switch (order.at) {
    case KeyframeAt::AppliedBeforeTheEffects: return "applied before the effects";
    case KeyframeAt::BeforeTheEffects: return "before the effects";
    case KeyframeAt::BeforeEffect: return "before effect " + std::to_string(order.effect);
    case KeyframeAt::AfterTheEffects: return "after the effects";
  }
  return "?";
}

// A join on a new link, or a move to another instance on the same link (whose
// last resolved snapshot must not be mistaken for the new instance's).
enum class Join : std::uint8_t { First, Another };

class JoinBaseline : public testing::TestWithParam<std::tuple<Join, Order>> {
 protected:
  // ResetPrediction, ApplySnapshot, ClearExploredTiles.
  static constexpr std::size_t kEffectsOfAJoin = 3;

  JoinBaseline() {
    harness.connect();
    harness.slot.set_background_processing(true);
  }

  session::SessionShared& intake() { return *harness.slot.session()->shared(); }

  // The join's effects, as the orchestrator answers the event the intake raised.
  std::vector<session::FsmEffect> join_effects() {
    std::vector<session::ClientEvent> events = harness.state.event_bus->drain();
    EXPECT_EQ(events.size(), 1u);
    if (events.empty()) return {};
    return session::Orchestrator::handle_client_event(harness.state.instance_fsm, std::move(events.front()));
  }

  // Joins `instance` with its first keyframe taken at `order`; then deltas
  // follow up to kLastTick and the frames apply them.
  void join_with_keyframe(std::uint64_t instance, const Order& order) {
    intake().process_message(joined(instance, kJoinTick));
    const auto take_keyframe = [&] { intake().process_message(keyframe(snapshot(instance, kKeyframeTick))); };
    if (order.at == KeyframeAt::AppliedBeforeTheEffects) take_keyframe();
    harness.slot.update();
    if (order.at == KeyframeAt::BeforeTheEffects) take_keyframe();
    std::vector<session::FsmEffect> effects = join_effects();
    ASSERT_EQ(effects.size(), kEffectsOfAJoin);
    for (std::size_t i = 0; i < effects.size(); ++i) {
      if (order.at == KeyframeAt::BeforeEffect && order.effect == i) take_keyframe();
      harness.run(std::move(effects[i]));
    }
    if (order.at == KeyframeAt::AfterTheEffects) take_keyframe();
    for (std::uint32_t tick = kKeyframeTick + 1; tick <= kLastTick; ++tick) {
      intake().process_message(delta(instance, tick - 1, tick, static_cast<float>(tick)));
      harness.slot.update();
    }
    harness.slot.update();  // the snapshot held back one frame
  }

  LoopHarness harness{LoopHarness::Mode::Direct};
};

TEST_P(JoinBaseline, EveryDeltaAfterTheFirstKeyframeIsApplied) {
  const auto& [join, order] = GetParam();
  std::uint64_t instance = kInstanceA;
  if (join == Join::Another) {
    // Playing in A, with A's last update resolved and not yet applied, when B is joined.
    join_with_keyframe(kInstanceA, Order{KeyframeAt::AfterTheEffects});
    intake().process_message(delta(kInstanceA, kLastTick, kLastTick + 1, 0.0f));
    instance = kInstanceB;
  }
  log::ScopedCapture capture;

  join_with_keyframe(instance, order);

  EXPECT_TRUE(capture.sink().find(session::kSessionTarget, kNoBaseline).empty());
  const auto shown = harness.slot.current_snapshot();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->instance_id, instance);
  EXPECT_EQ(shown->tick, kLastTick);
  EXPECT_EQ(shown->local_player.position.x, static_cast<float>(kLastTick));
  const auto acks = harness.transport->sent_of<proto::client_msg::SnapshotAck>();
  ASSERT_FALSE(acks.empty());
  EXPECT_EQ(acks.back().tick, kLastTick);
}

std::vector<Order> every_order() {
  std::vector<Order> orders{{KeyframeAt::AppliedBeforeTheEffects}, {KeyframeAt::BeforeTheEffects}};
  for (std::size_t effect = 0; effect < 3; ++effect) orders.push_back({KeyframeAt::BeforeEffect, effect});
  orders.push_back({KeyframeAt::AfterTheEffects});
  return orders;
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, JoinBaseline,
                         testing::Combine(testing::Values(Join::First, Join::Another),
                                          testing::ValuesIn(every_order())),
                         [](const testing::TestParamInfo<JoinBaseline::ParamType>& info) {
                           std::string name = std::get<0>(info.param) == Join::First ? "First_" : "Another_";
                           for (const char c : describe(std::get<1>(info.param)))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
}  // namespace ferrow::game
