/*
 * Checks the frame loop's upkeep by calling its steps by hand, one call standing for one frame.
 * FrameHarness joins the loop fixture to a processor lifecycle, a map renderer slot and a
 * recording factory, and hands its started processors and printed lines to ProcessorRecord instead
 * of running or showing them. The connection step and the map upkeep share the session slot and
 * the map renderer slot, so a test sets up the link or the seed first, calls the step, then reads
 * what was recorded. The last two tests cover the frame-time window and the slow-tick report.
 */
#include "ferrow/game/game_loop/frame.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../session/fsm_fixtures.hpp"
#include "../game_loop_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::game {
namespace {

using game::test::LoopHarness;
using Step = session::BackgroundMessageProcessor::Step;

constexpr std::uint64_t kSeed = 11;

// Keeps every processor the frame loop starts, so a test can see which ones
// were told to stop, and every line it prints.
struct ProcessorRecord {
  std::vector<session::BackgroundMessageProcessor> started;
  std::vector<std::string> lines;

  ProcessorStarter starter() {
    // The processor is only stored, so it makes no progress until a test calls step() on it. The
    // lambda holds `this`, so the record has to outlive every starter and sink taken from it.
    return [this](session::BackgroundMessageProcessor processor) { started.push_back(std::move(processor)); };
  }
  LineSink sink() {
    // The text is copied into a string, because a string_view may not outlive the call that passes
    // it.
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
  // A stopped processor answers Stopped on its next turn.
  bool stopped(std::size_t index) { return started.at(index).step() == Step::Stopped; }
};

struct FrameHarness : LoopHarness {
  SessionChange connection() { return step_connection(life, map, slot, record.starter(), record.sink()); }

  // The slot's session receives a whole map stream for `seed`.
  void make_map_ready(std::uint64_t seed) {
    // The session is dereferenced unchecked, so connect() has to come first. The metadata
    // announces the same 32 by 32 size as the source map, and `seed` is passed with it, not with
    // the tiles.
    const MapData source = ferrow::test::patterned_map(32, 32);
    auto& shared = *slot.session()->shared();
    shared.process_message(ferrow::test::map_metadata(session::test::kInstanceA, 32, 32, seed, 1));
    for (auto& chunk : ferrow::test::map_chunks(session::test::kInstanceA, source))
      shared.process_message(chunk);
    shared.process_message(proto::server_msg::StreamingComplete{session::test::kInstanceA});
  }

  ProcessorLifecycle life;
  MapRendererSlot map;
  RecordingMapRendererFactory renderers;
  ProcessorRecord record;
};

TEST(FrameLoopTest, OneProcessorPerConnection) {
  FrameHarness loop;
  // With no link there is nothing to report and no processor to start.
  EXPECT_EQ(loop.connection(), SessionChange::None);
  EXPECT_TRUE(loop.record.started.empty());

  (void)loop.connect();
  EXPECT_EQ(loop.connection(), SessionChange::Connected);
  // A second frame on the same connection reports None, which is why the list below still holds
  // one processor.
  EXPECT_EQ(loop.connection(), SessionChange::None);
  ASSERT_EQ(loop.record.started.size(), 1u);
  EXPECT_EQ(loop.record.lines, std::vector<std::string>{std::string(kProcessorStartedLine)});
  EXPECT_TRUE(loop.slot.background_processing());

  (void)loop.connect();  // a reconnect: count 1 -> 2
  // The change is Connected again with no Lost in between. The processor of the older connection
  // is stopped and a second one takes over.
  EXPECT_EQ(loop.connection(), SessionChange::Connected);
  ASSERT_EQ(loop.record.started.size(), 2u);
  EXPECT_TRUE(loop.record.stopped(0));
  // Asking takes a real turn of processor 1, which goes on running. It answers Stopped only on the
  // later turn, after the link is lost.
  EXPECT_FALSE(loop.record.stopped(1));
  EXPECT_EQ(loop.record.lines.size(), 2u);

  loop.slot.disconnect();
  EXPECT_EQ(loop.connection(), SessionChange::Lost);
  EXPECT_TRUE(loop.record.stopped(1));
  EXPECT_FALSE(loop.slot.background_processing());
  // The loss is reported for one frame only; the next one is back to None.
  EXPECT_EQ(loop.connection(), SessionChange::None);
}

TEST(FrameLoopTest, ALostSessionReleasesTheMapRendererAndTheSameSeedBuildsAnew) {
  FrameHarness loop;
  (void)loop.connect();
  (void)loop.connection();
  loop.state.map_seed = kSeed;
  loop.map.maintain(loop.state, loop.slot, loop.renderers);
  // The seed has not changed, so this second call builds nothing and the list keeps a single 11.
  loop.map.maintain(loop.state, loop.slot, loop.renderers);
  EXPECT_EQ(loop.renderers.built_seeds(), std::vector<std::uint64_t>{kSeed});

  loop.slot.disconnect();
  EXPECT_EQ(loop.connection(), SessionChange::Lost);
  // No maintain() ran since the disconnect, so it is the connection step itself that empties the
  // renderer slot.
  EXPECT_FALSE(loop.map.built_seed());

  (void)loop.connect();
  (void)loop.connection();
  // map_seed is still 11 from before the loss. Since the slot is empty, the same seed is built a
  // second time, giving {11, 11}.
  loop.map.maintain(loop.state, loop.slot, loop.renderers);
  EXPECT_EQ(loop.renderers.built_seeds(), (std::vector<std::uint64_t>{kSeed, kSeed}));
}

TEST(FrameLoopTest, TheLastMapRendererStaysOnlyWhileTheLastMapIsShown) {
  using session::fsm_test::Start;
  struct Case {
    Start start;
    bool kept;
  };
  const Case cases[] = {
      {Start::InDeathOutro, true},     {Start::ShowingDeathRecap, true}, {Start::Transitioning, true},
      {Start::AwaitingInstance, true}, {Start::InInstance, false},       {Start::Error, false},
      {Start::Disconnected, false},
  };
  for (const Case& c : cases) {
    FrameHarness loop;
    loop.state.map_seed = kSeed;
    loop.map.maintain(loop.state, loop.slot, loop.renderers);
    loop.state.instance_fsm = session::fsm_test::fsm_in(c.start, session::fsm_test::map_with_seed(kSeed));
    // Without a current seed, only the state machine, which was given a map of the same seed, can
    // justify keeping the renderer. InInstance drops it even so.
    loop.state.map_seed.reset();
    loop.map.maintain(loop.state, loop.slot, loop.renderers);
    EXPECT_EQ(loop.map.built_seed().has_value(), c.kept) << session::fsm_test::start_name(c.start);
  }
}

TEST(FrameLoopTest, TheReadyMapReachesItsRendererOnce) {
  FrameHarness loop;
  (void)loop.connect();
  loop.state.map_seed = kSeed;
  loop.map.maintain(loop.state, loop.slot, loop.renderers);
  EXPECT_TRUE(loop.renderers.ready_seeds().empty());  // the join is not ready yet

  loop.make_map_ready(kSeed);
  loop.map.maintain(loop.state, loop.slot, loop.renderers);
  // The ready map was handed over by the call before, so this one must not hand it over again.
  loop.map.maintain(loop.state, loop.slot, loop.renderers);
  EXPECT_EQ(loop.renderers.ready_seeds(), std::vector<std::uint64_t>{kSeed});

  loop.state.map_seed = kSeed + 1;  // the ready map is another one's
  // The state now wants seed 12 while the session's ready map has seed 11, so nothing more is
  // handed over.
  loop.map.maintain(loop.state, loop.slot, loop.renderers);
  EXPECT_EQ(loop.renderers.ready_seeds(), std::vector<std::uint64_t>{kSeed});
}

TEST(FrameLoopTest, FrameTimeWindow) {
  LoopHarness loop;
  // Thirty frames of 10 ms and thirty of 30 ms add up to 1.2 s, and 60 / 1.2 gives 50 fps.
  // Averaging the single rates, 100 and 33.3, would give about 66.7 instead.
  for (int i = 0; i < 60; ++i) record_frame_time(loop.state, i % 2 == 0 ? 0.010f : 0.030f);
  EXPECT_NEAR(loop.state.fps, 50.0f, 1e-3f);
  ASSERT_EQ(loop.state.frame_times.front(), 0.010f);
  // One more sample pushes out the oldest, so the front moves on from the first 0.010 to the 0.030
  // after it.
  record_frame_time(loop.state, 0.030f);
  EXPECT_EQ(loop.state.frame_times.size(), kFrameTimeWindow);
  EXPECT_EQ(loop.state.frame_times.front(), 0.030f);

  LoopHarness idle;
  // The times add up to zero, which gives no rate to compute, so fps stays at its initial value.
  for (int i = 0; i < 3; ++i) record_frame_time(idle.state, 0.0f);
  EXPECT_EQ(idle.state.fps, kInitialFps);
}

TEST(FrameLoopTest, OnlyATickOverFiftyMillisecondsIsReported) {
  struct Case {
    std::chrono::nanoseconds took;
    std::vector<std::string> lines;
  };
  // The time counts in whole milliseconds: 50.999 ms is still 50 and goes unreported, while 51 ms
  // is the first to print a line.
  const std::vector<Case> cases{
      {std::chrono::milliseconds(50), {}},
      {std::chrono::microseconds(50'999), {}},
      {std::chrono::milliseconds(51), {"SLOW game_loop.tick: 51ms"}},
      {-std::chrono::milliseconds(80), {}},  // the clock went backwards
  };
  for (const Case& c : cases) {
    ferrow::test::ManualClock clock;
    ProcessorRecord record;
    const bool quit = run_timed_tick(
        clock.clock(),
        [&] {
          // The manual clock moves only inside the tick, so the measured time is exactly `took`.
          // The tick's own return value has to come back as `quit`.
          clock.advance(c.took);
          return true;
        },
        record.sink());
    EXPECT_TRUE(quit);
    EXPECT_EQ(record.lines, c.lines) << c.took.count();
  }
}

}  // namespace
}  // namespace ferrow::game
