/*
 * Drives LocalPrediction with hand-picked frame times and clock readings and checks the inputs,
 * ticks and positions it produces. predict_input adds the frame time to an accumulator and works
 * it off in steps of 1/60 s; each step takes a sequence number, moves the player and advances the
 * client tick, and its input goes to the outgoing queue and the history unless the frame is given
 * up. Snapshots enter through begin_snapshot or reset, which seed the tick estimate and align the
 * client tick three ahead of it. reconcile then replays the history on top of the server's state.
 */
#include "ferrow/session/local_prediction.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/movement_prediction.hpp"

#include "prediction_fixtures.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::session {
namespace {

using session::test::add_local_player;
using session::test::at_ms;
using session::test::kLocalId;
using session::test::open_yard;

constexpr Vec2 kRight{1.0f, 0.0f};

// A session's prediction with the local player standing in the open yard.
struct Session {
  MapData map = open_yard();
  EntityWorld world{1};
  LocalPrediction prediction{at_ms(0)};
  // Has to stay below world: members are initialised in the order of declaration, and the
  // constructor adds the player to a world that must already exist.
  Entity local;

  explicit Session(Vec2 at = {3.0f, 3.5f}) : local(add_local_player(world, at)) {}

  // Runs one frame of dt seconds with the map present. The defaults walk right, without aiming and
  // with no flags set.
  void frame(float dt, Vec2 direction = kRight, bool aiming = false, std::uint8_t flags = 0) {
    prediction.predict_input(world, kLocalId, &map, flags, aiming, dt, direction);
  }
  // These accessors dereference the component directly, so they may be used only while the local
  // entity still has it. They return references, so writing through them changes the world itself.
  PredictedState& predicted() { return *world.store().get<PredictedState>(local); }
  AuthoritativeState& authoritative() { return *world.store().get<AuthoritativeState>(local); }
  VisualOffset& visual() { return *world.store().get<VisualOffset>(local); }
};

std::vector<std::uint32_t> queued_sequences(const LocalPrediction& prediction) {
  std::vector<std::uint32_t> out;
  for (const auto& input : prediction.outgoing_inputs()) out.push_back(input.sequence);
  return out;
}

// Index 0 is the oldest record, so the numbers come out in the order the steps were taken.
std::vector<std::uint32_t> history_sequences(const LocalPrediction& prediction) {
  std::vector<std::uint32_t> out;
  const InputHistory& history = prediction.input_history();
  for (std::size_t i = 0; i < history.size(); ++i) out.push_back(history[i].sequence);
  return out;
}

TEST(PredictInputTest, FixedStepsPerFrame) {
  struct Case {
    const char* name;
    std::vector<float> frames;
    std::vector<std::uint32_t> queued;  // sequences queued by the last frame
    std::vector<std::uint32_t> history;
    std::uint32_t client_ticks;  // steps taken over all frames
    double left;                 // accumulator afterwards
  };
  // A frame that reaches seven steps is given up: its steps still use up sequence numbers and
  // client ticks, but its inputs are neither sent nor kept and the leftover time is dropped. In
  // the last row 0.05 s takes steps 1-3, the stall uses up 4-10 and 0.04 s gives 11 and 12, so the
  // client tick is 3 + 7 + 2 = 12 while the history jumps from 3 to 11.
  const Case cases[] = {
      {"0.04 s: two steps, about 0.00667 s left", {0.04f}, {1, 2}, {1, 2}, 2, 0.04 - 2.0 / 60.0},
      {"0.016 s: too short for a step", {0.016f}, {}, {}, 0, 0.016},
      {"two frames of 0.01 s: one step in the second", {0.01f, 0.01f}, {1}, {1}, 1, 0.02 - 1.0 / 60.0},
      {"0.1 s: six steps", {0.1f}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, 6, 0.0},
      {"seven steps' worth: the frame is given up", {0.117f}, {}, {}, 7, 0.0},
      {"a 0.5 s stall: seven steps, nothing sent or kept", {0.5f}, {}, {}, 7, 0.0},
      {"after a stall the next frame goes on numbering",
       {0.05f, 0.5f, 0.04f},
       {11, 12},
       {1, 2, 3, 11, 12},
       12,
       0.04 - 2.0 / 60.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    for (const float dt : c.frames) s.frame(dt);
    EXPECT_EQ(queued_sequences(s.prediction), c.queued);
    EXPECT_EQ(history_sequences(s.prediction), c.history);
    EXPECT_EQ(s.prediction.client_tick(), c.client_ticks);
    // The tolerance is needed because frame times are floats while the expected remainders are
    // computed as doubles.
    EXPECT_NEAR(s.prediction.prediction_accumulator(), c.left, 1e-6);
  }
}

TEST(PredictInputTest, AStalledFrameSnapsToTheServersStateAndClearsTheOffset) {
  Session s;
  // The server's state is set apart from the predicted one, so that a snap can be told from a
  // player who simply stayed put.
  s.authoritative().position = {5.0f, 4.0f};
  s.authoritative().velocity = {1.0f, 2.0f};
  s.visual().offset = {0.3f, -0.2f};
  s.frame(0.5f);
  EXPECT_EQ(s.predicted().position, (Vec2{5.0f, 4.0f}));
  // The previous values are overwritten too. Otherwise the next drawn frame would blend from the
  // old place and show a slide instead of a jump.
  EXPECT_EQ(s.predicted().previous_position, (Vec2{5.0f, 4.0f}));
  EXPECT_EQ(s.predicted().velocity, (Vec2{1.0f, 2.0f}));
  EXPECT_EQ(s.predicted().previous_velocity, (Vec2{1.0f, 2.0f}));
  EXPECT_EQ(s.visual().offset, (Vec2{0.0f, 0.0f}));
}

TEST(PredictInputTest, InputsOfAStalledFrameAreNeverReplayed) {
  // Steps 1-7 are given up with the stalled frame, 8-13 go out. A snapshot
  // taken before any of them reached the server still has the player at the
  // start: replaying 8-13 from there lands exactly on the prediction, so
  // nothing is corrected. Replaying the seven inputs the server never got
  // would pull the player a third of a tile ahead of where the server will be.
  Session s;
  s.frame(0.5f);
  s.frame(0.1f);
  ASSERT_EQ(queued_sequences(s.prediction), (std::vector<std::uint32_t>{8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(history_sequences(s.prediction), (std::vector<std::uint32_t>{8, 9, 10, 11, 12, 13}));

  // Taken as a copy, because reconcile writes to the component in place. The comparison can be
  // exact: the replay repeats the same steps from the same start.
  const PredictedState before = s.predicted();
  s.prediction.reconcile(s.world, kLocalId, s.map, 1.0f, 0);
  EXPECT_EQ(s.predicted(), before);
  EXPECT_EQ(s.visual().offset, (Vec2{0.0f, 0.0f}));
}

TEST(PredictInputTest, NothingIsSteppedWithoutTheLocalPlayerOrAMap) {
  struct Case {
    const char* name;
    bool map;
    std::optional<std::uint64_t> local_id;
  };
  // Each row takes away one thing that a step needs. The frame time is still added to the
  // accumulator, but no sequence number is used up.
  const Case cases[] = {
      {"no map data", false, kLocalId},
      {"no local player id", true, std::nullopt},
      {"an id without an entity", true, kLocalId + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.prediction.predict_input(s.world, c.local_id, c.map ? &s.map : nullptr, 0, false, 0.05f, kRight);
    EXPECT_TRUE(s.prediction.outgoing_inputs().empty());
    EXPECT_TRUE(s.prediction.input_history().empty());
    EXPECT_EQ(s.prediction.peek_input_sequence(), 1u);
    EXPECT_NEAR(s.prediction.prediction_accumulator(), 0.05, 1e-6);
  }

  // The time piles up meanwhile and is then worked off at most seven steps at
  // a time, which gives that frame up.
  Session s;
  // Three frames of 0.05 s store nine steps' worth of time. The next frame adds none of its own,
  // yet it reaches the limit of seven and is given up, and the two steps left over are dropped
  // with it.
  for (int i = 0; i < 3; ++i) s.prediction.predict_input(s.world, kLocalId, nullptr, 0, false, 0.05f, kRight);
  s.frame(0.0f);
  EXPECT_TRUE(s.prediction.outgoing_inputs().empty());
  EXPECT_EQ(s.prediction.client_tick(), 7u);
  EXPECT_EQ(s.prediction.prediction_accumulator(), 0.0);
}

TEST(PredictInputTest, MessagesCarryTheFramesDirectionAndFlags) {
  Session s;
  // 0.04 s makes two steps, and both carry the same direction and flags. The half-length direction
  // has to arrive as given, not stretched to length one.
  s.frame(0.04f, {0.0f, -0.5f}, false, 0xA5);
  std::vector<proto::ClientMessage> out;
  // Draining hands the messages over oldest first and leaves the queue empty, so no input is sent
  // twice.
  s.prediction.drain_outgoing_inputs(out);
  ASSERT_EQ(out.size(), 2u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    const auto& input = std::get<proto::client_msg::Input>(out[i]);
    EXPECT_EQ(input.sequence, i + 1);
    EXPECT_EQ(input.movement, (Vec2{0.0f, -0.5f}));
    EXPECT_EQ(input.flags, 0xA5);
  }
  EXPECT_TRUE(s.prediction.outgoing_inputs().empty());
}

// The recorded speed factor already includes the aiming slowdown if the snapshot had the player
// aiming. The step therefore corrects it only when aiming has changed since: starting multiplies
// by 0.55, so 0.8 becomes 0.44, and stopping divides by 0.55, which gives about 1.45.
TEST(PredictInputTest, AimingChangesTheSpeedFactorOfTheStep) {
  struct Case {
    const char* name;
    bool recorded_aiming;  // from the last snapshot
    bool aiming;           // this frame
    float factor;
  };
  const Case cases[] = {
      {"aiming as the snapshot said", false, false, 0.8f},
      {"aiming since the snapshot", false, true, 0.8f * 0.55f},
      {"no longer aiming", true, false, 0.8f / 0.55f},
      {"still aiming", true, true, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.predicted().speed_factor = 0.8f;
    s.predicted().aiming = c.recorded_aiming;
    // 0.02 s is enough for one step and too short for two, so the history holds exactly the record
    // examined below.
    s.frame(0.02f, kRight, c.aiming);
    ASSERT_EQ(s.prediction.input_history().size(), 1u);
    const MoveInput& input = s.prediction.input_history()[0].input;
    EXPECT_EQ(input.speed_factor, c.factor);
    EXPECT_EQ(input.speed, c.factor * kBaseMoveSpeed);
    EXPECT_EQ(input.aiming, c.aiming);
  }
}

TEST(PredictInputTest, EachRecordHoldsWhereItsStepLeftThePlayer) {
  Session s;
  s.frame(0.04f);
  const InputHistory& history = s.prediction.input_history();
  ASSERT_EQ(history.size(), 2u);
  Vec2 position{3.0f, 3.5f};
  Vec2 velocity{};
  std::int8_t level = 0;
  // Replays the recorded inputs from the starting point. predict_movement_step updates position,
  // velocity and level in place, so each round goes on from where the last one ended.
  for (std::size_t i = 0; i < 2; ++i) {
    predict_movement_step(position, velocity, level, history[i].input, s.map);
    EXPECT_EQ(history[i].predicted_position, position);
    EXPECT_EQ(history[i].predicted_velocity, velocity);
  }
  EXPECT_EQ(s.predicted().position, position);
  // The previous position is the start of the latest step, which is where the first step ended,
  // not where the frame began.
  EXPECT_EQ(s.predicted().previous_position, history[0].predicted_position);

  // Without its predicted state the step is recorded at zero and still sent.
  Session bare;
  bare.world.store().remove<PredictedState>(bare.local);
  bare.frame(0.02f);
  ASSERT_EQ(bare.prediction.input_history().size(), 1u);
  EXPECT_EQ(bare.prediction.input_history()[0].predicted_position, (Vec2{0.0f, 0.0f}));
  // With no predicted state to read a speed factor from, the input falls back to 1.
  EXPECT_EQ(bare.prediction.input_history()[0].input.speed_factor, 1.0f);
  EXPECT_EQ(queued_sequences(bare.prediction), (std::vector<std::uint32_t>{1}));
}

TEST(PredictInputTest, LockedMovementFollowsTheServer) {
  Session s;
  s.authoritative() = {
      .position = {6.0f, 2.0f}, .velocity = {0.5f, 0.0f}, .tick = 0, .movement_locked = true};
  s.frame(0.02f);
  EXPECT_EQ(s.predicted().position, (Vec2{6.0f, 2.0f}));
  EXPECT_EQ(s.predicted().velocity, (Vec2{0.5f, 0.0f}));
  // The old place is kept as the previous position, so drawing blends towards the server's
  // position. A stalled frame differs: it overwrites both.
  EXPECT_EQ(s.predicted().previous_position, (Vec2{3.0f, 3.5f}));
}

TEST(ClientTickTest, Realignment) {
  struct Case {
    const char* name;
    std::uint32_t target;
    std::uint32_t after;
  };
  // The client tick starts at 100.
  const Case cases[] = {
      {"3 ahead: halfway (1)", 103, 101}, {"1 ahead: kept", 101, 100},    {"6 ahead: jumps", 106, 106},
      {"3 behind: halfway", 97, 99},      {"5 ahead: moves 2", 105, 102}, {"2 ahead: moves 1", 102, 101},
      {"2 behind: moves 1", 98, 99},      {"6 behind: jumps", 94, 94},    {"equal", 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalPrediction prediction(at_ms(0));
    // The lead is three ticks, so a snapshot of tick 97 puts the client tick at 100.
    prediction.begin_snapshot(97, at_ms(0));
    ASSERT_EQ(prediction.client_tick(), 100u);
    // The lead is subtracted because realigning adds it again. A gap of up to five ticks is halved
    // and rounded towards zero: 3 moves by 1, 5 by 2, and a gap of 1 by nothing. A gap of six or
    // more is jumped in one go, in either direction.
    prediction.realign_client_tick(c.target - kClientTickLead);
    EXPECT_EQ(prediction.client_tick(), c.after);
  }
}

TEST(ClientTickTest, WrapAroundOfTheServerTick) {
  struct Case {
    const char* name;
    std::uint32_t first_tick;
    std::uint32_t aligned;  // client tick after the first snapshot
    std::uint32_t next_server_tick;
    std::uint32_t realigned;
  };
  // Ticks are 32-bit and wrap, so a gap has to be taken as a wrapped difference. In the second row
  // the client is at 0xFFFFFFF3 and the target is 1, which is 14 ahead and thus a jump; a plain
  // comparison would see the target far behind. In the third row the target 0xFFFFFFF6 is 3 ahead,
  // so the tick moves by 1.
  const Case cases[] = {
      {"the lead wraps past the top", 0xFFFFFFFEu, 1, 0xFFFFFFFEu, 1},
      {"a target that wrapped is taken", 0xFFFFFFF0u, 0xFFFFFFF3u, 0xFFFFFFFEu, 1},
      {"close below the top, halved", 0xFFFFFFF0u, 0xFFFFFFF3u, 0xFFFFFFF3u, 0xFFFFFFF4u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalPrediction prediction(at_ms(0));
    EXPECT_EQ(prediction.begin_snapshot(c.first_tick, at_ms(0)), c.first_tick);
    EXPECT_EQ(prediction.client_tick(), c.aligned);
    prediction.realign_client_tick(c.next_server_tick);
    EXPECT_EQ(prediction.client_tick(), c.realigned);
  }
}

TEST(TickEstimateTest, EasesWithinFiveTicksAndJumpsBeyond) {
  LocalPrediction prediction(at_ms(0));
  EXPECT_EQ(prediction.begin_snapshot(1000, at_ms(0)), 1000u);
  EXPECT_EQ(prediction.server_tick_estimate(), 1000.0);
  EXPECT_EQ(prediction.client_tick(), 1003u);

  // The rows build on one another, since each update starts from the estimate the last one left.
  // The projection is the snapshot's tick plus 60 per second since its arrival, so 50 ms after
  // tick 1000 it reads 1003.
  struct Frame {
    std::int64_t ms;  // clock reading
    double estimate;
  };
  const Frame frames[] = {
      {50, 1000.3},              // projected 1003: a tenth of the 3-tick gap
      {50, 1000.3 + 0.1 * 2.7},  // the same reading again: another tenth
      {1000, 1060.0},            // 1060 projected, far off: jump
      {1010, 1060.0 * 0.9 + 0.1 * 1060.6},
      {-500, 1000.0},  // a clock behind the snapshot: its tick alone
  };
  for (const Frame& f : frames) {
    prediction.update_tick_estimate(at_ms(f.ms));
    EXPECT_NEAR(prediction.server_tick_estimate(), f.estimate, 1e-9) << "at " << f.ms << " ms";
  }

  // A later snapshot does not reseed the estimate; it moves the projection's origin.
  EXPECT_EQ(prediction.begin_snapshot(1100, at_ms(2000)), 1000u);
  // No time has passed since the new snapshot, so the projection is 1100 exactly. That is 100
  // ticks from the estimate, and it jumps.
  prediction.update_tick_estimate(at_ms(2000));
  EXPECT_EQ(prediction.server_tick_estimate(), 1100.0);
}

TEST(TickEstimateTest, FramesBeforeTheFirstSnapshotLeaveTheEstimateUnset) {
  // Joining takes a while; the frames meanwhile must not make up a tick, or
  // the first snapshot would be stamped and aligned with it.
  LocalPrediction prediction(at_ms(0));
  // Three seconds of frames would amount to about 180 made-up ticks if the clock alone moved the
  // estimate.
  for (std::int64_t ms = 0; ms <= 3000; ms += 16) prediction.update_tick_estimate(at_ms(ms));
  EXPECT_EQ(prediction.server_tick_estimate(), 0.0);

  EXPECT_EQ(prediction.begin_snapshot(50'000, at_ms(3000)), 50'000u);
  EXPECT_EQ(prediction.client_tick(), 50'003u);
  // 50 ms after the snapshot the projection is three ticks ahead, and a tenth of that gap is
  // taken.
  prediction.update_tick_estimate(at_ms(3050));
  EXPECT_NEAR(prediction.server_tick_estimate(), 50'000.3, 1e-6);
}

TEST(TickEstimateTest, LatencyFromRoundTripSamples) {
  LocalPrediction prediction(at_ms(0));
  prediction.update_tick_estimate(at_ms(0));
  EXPECT_EQ(prediction.one_way_latency(), 0.0);
  EXPECT_FALSE(prediction.average_rtt_ms().has_value());

  // A round trip of 200 ms is 0.1 s one way. The first measured latency is taken whole; blending
  // it with the initial zero would give a fifth of it.
  for (int i = 0; i < 10; ++i) prediction.record_rtt_sample(200.0f);
  prediction.update_tick_estimate(at_ms(0));
  EXPECT_DOUBLE_EQ(prediction.one_way_latency(), 0.1);

  // Ten newer samples of 100 ms push the old ones out: 0.8 x 0.1 + 0.2 x 0.05.
  for (int i = 0; i < 10; ++i) prediction.record_rtt_sample(100.0f);
  EXPECT_EQ(prediction.average_rtt_ms(), 100.0f);
  prediction.update_tick_estimate(at_ms(0));
  EXPECT_DOUBLE_EQ(prediction.one_way_latency(), 0.09);
}

TEST(TickEstimateTest, TheFirstSnapshotSeedsTheEstimateAheadByTheLatency) {
  LocalPrediction prediction(at_ms(0));
  for (int i = 0; i < 10; ++i) prediction.record_rtt_sample(100.0f);
  // Turns the samples into a latency of 0.05 s but leaves the estimate at zero, as no snapshot has
  // arrived yet. At 60 ticks a second that latency is three ticks: snapshot 500 seeds 503, and the
  // client tick is three more.
  prediction.update_tick_estimate(at_ms(0));
  ASSERT_DOUBLE_EQ(prediction.one_way_latency(), 0.05);
  ASSERT_EQ(prediction.server_tick_estimate(), 0.0);

  EXPECT_EQ(prediction.begin_snapshot(500, at_ms(0)), 503u);
  EXPECT_DOUBLE_EQ(prediction.server_tick_estimate(), 503.0);
  EXPECT_EQ(prediction.client_tick(), 506u);
}

TEST(TickEstimateTest, RttSamplesKeepTheNewestTen) {
  RttSamples samples;
  // Without samples there is no mean at all, which keeps "not measured" apart from a round trip of
  // zero.
  EXPECT_FALSE(samples.mean().has_value());
  for (int i = 1; i <= 12; ++i) samples.record(static_cast<float>(i));
  EXPECT_EQ(samples.size(), 10u);
  EXPECT_EQ(samples.mean(), 7.5f);  // 3..12
}

TEST(RenderPositionTest, BlendsTheLastStepByTheLeftoverTimeAndAddsTheOffset) {
  struct Case {
    const char* name;
    float dt;
    float alpha;
  };
  // Each frame time gives exactly one step, and alpha is the leftover time divided by the step
  // length. For 0.025 s about 0.00833 s is left, half of 1/60 s.
  const Case cases[] = {
      {"right after a step", 1.0f / 60.0f, 0.0f},
      {"half a step left over", 0.025f, 0.5f},
      {"nearly a full step left over", 0.0333f, 0.998f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    s.frame(c.dt);
    s.visual().offset = {0.25f, -0.5f};
    const PredictedState& p = s.predicted();
    const std::optional<Vec2> drawn = s.prediction.local_render_position(s.world, kLocalId);
    ASSERT_TRUE(drawn.has_value());
    // Alpha 0 draws the previous position and alpha 1 the current one, so the picture trails the
    // prediction by up to one step. The visual offset is added after the blend and is not scaled
    // by it.
    EXPECT_NEAR(drawn->x, p.previous_position.x + (p.position.x - p.previous_position.x) * c.alpha + 0.25f,
                2e-4f);
    // The player walks straight right, so y is the same before and after the step and only the
    // offset shows.
    EXPECT_NEAR(drawn->y, p.position.y - 0.5f, 1e-6f);
  }

  Session s;
  EXPECT_FALSE(s.prediction.local_render_position(s.world, std::nullopt).has_value());
  EXPECT_FALSE(s.prediction.local_render_position(s.world, kLocalId + 1).has_value());
  s.world.store().remove<PredictedState>(s.local);
  EXPECT_FALSE(s.prediction.local_render_position(s.world, kLocalId).has_value());
}

TEST(PredictionResetTest, ANewInstanceStartsOverFromItsSnapshot) {
  Session s;
  s.prediction.begin_snapshot(400, at_ms(0));
  s.frame(0.04f);
  s.prediction.acknowledge(1);
  // Too short for a step even with the 0.00667 s left from the frame before, so time remains in
  // the accumulator for the reset to clear.
  s.frame(0.005f);
  ASSERT_FALSE(s.prediction.input_history().empty());

  EXPECT_EQ(s.prediction.reset(9000, at_ms(5000)), 400u);  // the estimate stays seeded
  EXPECT_TRUE(s.prediction.input_history().empty());
  EXPECT_TRUE(s.prediction.outgoing_inputs().empty());
  EXPECT_EQ(s.prediction.prediction_accumulator(), 0.0);
  EXPECT_EQ(s.prediction.acked_input_sequence(), 0u);
  // The two steps had moved the client tick on to 405. The reset aligns it afresh with the seeded
  // estimate, 400 + 3, and not with the new snapshot's tick.
  EXPECT_EQ(s.prediction.client_tick(), 403u);
  EXPECT_EQ(s.prediction.last_snapshot_tick(), 9000u);
  EXPECT_EQ(s.prediction.last_snapshot_time(), at_ms(5000));
  EXPECT_EQ(s.prediction.peek_input_sequence(), 3u);  // numbering goes on

  // An estimate that was never seeded takes its first value from the reset, just as it would from
  // a first snapshot.
  LocalPrediction fresh(at_ms(0));
  EXPECT_EQ(fresh.reset(9000, at_ms(0)), 9000u);
  EXPECT_EQ(fresh.client_tick(), 9003u);
}

}  // namespace
}  // namespace ferrow::session
