// Per-frame work of the game loop. The world view step with no shake sources
// is the reference; the case with 8 landing pods and 8 opened extraction
// points shows what the sources add (read it as a ratio to the reference).
// The same pair for the whole step of a frame, gathering from the session
// included (`BM_WorldViewUpdate`).
// The tick over a 5-screen stack and a session holding the representative
// keyframe is read as a ratio to the session's own intake on the same
// fixture (`BM_Tick` / `BM_SessionUpdate`).
#include <utility>

#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/game/game_loop/fsm_effects.hpp"
#include "ferrow/game/game_loop/tick.hpp"
#include "ferrow/game/game_loop/world_view.hpp"
#include "ferrow/game/game_loop/world_view_update.hpp"
#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/session/instance_fsm.hpp"
#include "ferrow/session/session_slot.hpp"
#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/ui/screen_factory.hpp"

#include "session_samples.hpp"
#include "world_samples.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace {

using namespace ferrow;
using namespace ferrow::session;

constexpr float kFrame = 1.0f / 60.0f;

std::vector<ferrow::game::ShakeSource> ring_of_sources(std::int64_t count, std::uint64_t first_id,
                                                       float radius) {
  std::vector<ferrow::game::ShakeSource> sources;
  for (std::int64_t i = 0; i < count; ++i) {
    const float x = radius * static_cast<float>(i % 3) - radius;
    const float y = radius * static_cast<float>(i / 3 % 3) - radius;
    sources.push_back({{x, y}, first_id + static_cast<std::uint64_t>(i)});
  }
  return sources;
}

// One world view step per iteration while the player walks, aims and
// leads toward a circling pointer, with `range(0)` landing pods and as many
// extraction points opening every frame.
void BM_WorldViewStep(benchmark::State& state) {
  const std::int64_t sources = state.range(0);
  const std::vector<ferrow::game::ShakeSource> pods = ring_of_sources(sources, 1'000, 6.0f);
  const std::vector<ferrow::game::ShakeSource> extractions = ring_of_sources(sources, 2'000, 4.0f);
  ferrow::game::WorldViewCamera camera;
  ferrow::game::WorldViewInput in;
  in.screen_size = {1280.0f, 720.0f};
  in.dt = kFrame;
  in.aiming = true;
  in.aim_lead_factor = 2.5f;
  in.tremor_level = 3;
  in.landing_pods = pods;
  in.extractions_entering_state_1 = extractions;
  std::int64_t frame = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(frame++ % 600) * kFrame;
    in.base_position = {t, 0.5f * t};
    in.pointer_offset = {0.9f * (t - 5.0f) / 5.0f, 0.4f};
    in.kick_present = frame % 10 == 0;
    in.kick = {0.3f, t};
    benchmark::DoNotOptimize(camera.step(in));
  }
}
BENCHMARK(BM_WorldViewStep)->Arg(0)->Arg(8);

constexpr float kTileSize = 64.0f;
constexpr Vec2 kViewerAt{32.0f, 32.0f};

// The whole world view step of a frame, gathering included: the session holds
// a snapshot with `range(0)` pods landing round the player and world entities
// with as many open extraction points. The sources shake once in the warm-up;
// the timed frames are the steady ones, which allocate nothing.
void BM_WorldViewUpdate(benchmark::State& state) {
  const std::int64_t sources = state.range(0);
  ferrow::ui::PlaceholderScreenFactory factory;
  ferrow::game::ClientState client =
      ferrow::game::ClientState::new_direct("127.0.0.1:1", kTileSize, kTileSize, false, factory);
  SessionSlot slot{client.event_bus};
  proto::WorldSnapshot snapshot = bench::keyframe();
  snapshot.local_player.position = kViewerAt;
  snapshot.tail.drop_pods.clear();
  proto::WorldEntitiesChunk entities;
  for (const ferrow::game::ShakeSource& pod : ring_of_sources(sources, 1'000, 6.0f)) {
    snapshot.tail.drop_pods.push_back(
        {.entity_id = pod.id,
         .state = 2,
         .start_tick = snapshot.tick,
         .position = {kViewerAt.x + pod.position.x, kViewerAt.y + pod.position.y},
         .flags = 0});
  }
  for (const ferrow::game::ShakeSource& point : ring_of_sources(sources, 2'000, 4.0f)) {
    proto::ExtractionPointRecord record;
    record.entity_id = point.id;
    record.position = {kViewerAt.x + point.position.x, kViewerAt.y + point.position.y};
    record.active = true;
    entities.extraction_points.push_back(record);
  }
  slot.connect(std::make_shared<bench::SinkTransport>());
  bench::join_open_map(*slot.session()->shared(), snapshot.instance_id, std::move(entities));
  slot.apply_snapshot(snapshot.instance_id, snapshot);
  gfx::InputSnapshot input;
  input.screen_w = 1280.0f;
  input.screen_h = 720.0f;
  input.pointer_x = 800.0f;
  input.pointer_y = 400.0f;
  ferrow::game::update_world_view(client, input, slot, kFrame);
  for (auto _ : state) {
    ferrow::game::update_world_view(client, input, slot, kFrame);
    benchmark::DoNotOptimize(client.camera);
  }
}
BENCHMARK(BM_WorldViewUpdate)->Arg(0)->Arg(8);

// A client in play: the session slot holds the representative keyframe
// over a ready join, the state machine is in the instance, and the stack is
// the game with four overlays on it.
struct TickFixture {
  TickFixture() {
    const proto::WorldSnapshot keyframe = bench::keyframe();
    slot.connect(std::make_shared<bench::SinkTransport>());
    bench::join_open_map(*slot.session()->shared(), keyframe.instance_id);
    ferrow::game::execute_fsm_effects(
        state,
        state.instance_fsm.handle_event(
            ferrow::session::fsm_event::InstanceJoined{keyframe, keyframe.instance_id}),
        slot, factory);
    state.screen_stack.enter_root(ferrow::ui::make_placeholder_screen(ferrow::ui::ScreenKind::Game, "Game"));
    for (const ferrow::ui::ScreenKind kind :
         {ferrow::ui::ScreenKind::Minimap, ferrow::ui::ScreenKind::Inventory,
          ferrow::ui::ScreenKind::TimedNotice, ferrow::ui::ScreenKind::PauseMenu}) {
      (void)state.screen_stack.push_overlay(ferrow::ui::make_placeholder_screen(kind, "overlay"));
    }
    input.move_right = true;
  }

  ferrow::ui::PlaceholderScreenFactory factory;
  ferrow::game::ClientState state =
      ferrow::game::ClientState::new_direct("127.0.0.1:1", kTileSize, kTileSize, false, factory);
  SessionSlot slot{state.event_bus};
  platform::DesktopPlatform platform{platform::Runtime::create()};
  gfx::InputSnapshot input;
  gfx::TextInput text;
};

void BM_Tick(benchmark::State& state) {
  TickFixture fixture;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ferrow::game::tick(fixture.state, fixture.platform, fixture.slot, fixture.input,
                                                fixture.text, kFrame, fixture.factory));
  }
}
BENCHMARK(BM_Tick);

void BM_SessionUpdate(benchmark::State& state) {
  TickFixture fixture;
  for (auto _ : state) {
    fixture.slot.update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SessionUpdate);

}  // namespace
