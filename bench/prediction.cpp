// Per-frame work of the session's entity world: the local player's fixed
// step with a full input history replayed, the drawing pass over 500 remote
// entities, and one snapshot's 500 characters applied to the world. Both must run without touching the heap once warm; the
// `allocs_per_frame` counter shows it and a frame that allocates fails the run.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/session/entity_world.hpp"
#include "ferrow/session/local_prediction.hpp"
#include "ferrow/session/movement_prediction.hpp"
#include "ferrow/session/remote_interpolation.hpp"
#include "ferrow/session/snapshot_characters.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace {

std::atomic<std::size_t> g_allocations{0};

}  // namespace

// Every plain allocation of this program is counted. The replacement pairs
// malloc with free; GCC cannot see that through inlining and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace ferrow;
using namespace ferrow::session;

constexpr std::uint64_t kLocalId = 1;
constexpr std::uint64_t kMapSide = 64;
constexpr int kRemoteCount = 500;
constexpr float kFrame = 1.0f / 60.0f;

// Open ground with a little cover and some raised ground, walled in.
MapData make_arena() {
  MapData map;
  map.width = kMapSide;
  map.height = kMapSide;
  map.tiles.resize(kMapSide * kMapSide);
  for (std::uint64_t y = 0; y < kMapSide; ++y) {
    for (std::uint64_t x = 0; x < kMapSide; ++x) {
      Tile& tile = map.tiles[x + y * kMapSide];
      const bool edge = x == 0 || y == 0 || x == kMapSide - 1 || y == kMapSide - 1;
      if (edge)
        tile.kind = VolumeType::Wall;
      else if ((x * 7 + y * 3) % 11 == 0)
        tile.kind = VolumeType::CoverMid;
      if ((x / 8 + y / 8) % 5 == 0) tile.level = 1;
    }
  }
  return map;
}

Entity add_local_player(EntityWorld& world, Vec2 at) {
  const Entity e = world.get_or_spawn(kLocalId);
  ReplicatedStore& store = world.store();
  store.set(e, LocalPlayer{});
  store.set(e, AuthoritativeState{.position = at, .velocity = {}, .tick = 0, .movement_locked = false});
  store.set(e, PredictedState{.position = at,
                              .velocity = {},
                              .previous_position = at,
                              .previous_velocity = {},
                              .speed_factor = 1.0f,
                              .height_level = 0,
                              .aiming = false});
  store.set(e, VisualOffset{});
  store.set(e, InterpolatedRenderScale{1.0f, 1.0f});
  return e;
}

void add_remotes(EntityWorld& world, std::uint32_t tick) {
  for (int i = 0; i < kRemoteCount; ++i) {
    const Entity e = world.get_or_spawn(1000 + static_cast<std::uint64_t>(i));
    const float x = 2.0f + static_cast<float>(i % 50);
    const float y = 2.0f + static_cast<float>(i / 50) * 5.0f;
    // A third stand still; the others move and some have stopped updating.
    const Vec2 velocity = i % 3 == 0 ? Vec2{} : Vec2{1.5f, -0.5f};
    const std::uint32_t last = i % 7 == 0 ? tick - 20 : tick;
    ReplicatedStore& store = world.store();
    store.set(e, RemoteEntity{});
    store.set(e, PreviousState{{x - 0.1f, y}, last - 3});
    store.set(e, AuthoritativeState{
                     .position = {x, y}, .velocity = velocity, .tick = last, .movement_locked = false});
    store.set(e, ExtrapolationState{Interpolating{}});
    store.set(e, InterpolatedPosition{{x, y}});
    store.set(e, InterpolatedRenderScale{0.8f, 1.0f});
  }
}

Vec2 circling(std::int64_t frame) {
  const float angle = static_cast<float>(frame) * 0.05f;
  return {std::cos(angle), std::sin(angle)};
}

// One frame of the local player: a snapshot acknowledging just before the
// oldest of 120 recorded steps (all of them replayed), then a fixed step.
void BM_PredictionFrame120Replayed(benchmark::State& state) {
  const MapData map = make_arena();
  EntityWorld world(7);
  LocalPrediction prediction(Instant{});
  const Entity local = add_local_player(world, {20.5f, 20.5f});
  std::vector<proto::ClientMessage> sent;
  sent.reserve(kMaxStepsPerCall);
  std::int64_t frame = 0;

  const auto run_frame = [&] {
    const InputHistory& history = prediction.input_history();
    if (!history.empty()) {
      const InputRecord& oldest = history[0];
      world.store().get<AuthoritativeState>(local)->position = oldest.predicted_position;
      prediction.reconcile(world, kLocalId, map, 1.0f, oldest.sequence - 1);
    }
    prediction.predict_input(world, kLocalId, &map, 0, false, kFrame, circling(frame++));
    sent.clear();
    prediction.drain_outgoing_inputs(sent);
  };
  while (prediction.input_history().size() < kInputHistoryLimit) run_frame();

  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = g_allocations.load(std::memory_order_relaxed);
    run_frame();
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    benchmark::DoNotOptimize(world.store().get<PredictedState>(local)->position);
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  if (allocations != 0) state.SkipWithError("the prediction frame allocated");
}
BENCHMARK(BM_PredictionFrame120Replayed);

// The drawing pass over 500 remote entities and the local player.
void BM_Interpolate500Remotes(benchmark::State& state) {
  EntityWorld world(7);
  constexpr std::uint32_t kTick = 10'000;
  add_local_player(world, {20.5f, 20.5f});
  add_remotes(world, kTick);
  std::int64_t frame = 0;
  const auto run_frame = [&] {
    // The estimate sweeps over the last update's ticks, so every branch runs.
    const double estimate = kTick + static_cast<double>(frame++ % 9) * 0.5;
    interpolate_remote_entities(world, RemoteTiming{estimate, kInterpolationDelayTicks}, kFrame);
  };
  run_frame();

  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = g_allocations.load(std::memory_order_relaxed);
    run_frame();
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  if (allocations != 0) state.SkipWithError("the interpolation pass allocated");
}
BENCHMARK(BM_Interpolate500Remotes);

// One snapshot applied to a world that already holds its 500 characters, all
// of them moving.
void BM_ApplySnapshot500Remotes(benchmark::State& state) {
  EntityWorld world(7);
  std::vector<RemoteCharacterUpdate> remotes;
  for (int i = 0; i < kRemoteCount; ++i) {
    remotes.push_back(RemoteCharacterUpdate{.id = 1000 + static_cast<std::uint64_t>(i),
                                            .position = {2.0f + static_cast<float>(i % 50), 2.0f},
                                            .velocity = {1.5f, -0.5f},
                                            .render_scale = 1.0f});
  }
  const LocalCharacterUpdate local{.id = kLocalId,
                                   .position = {20.5f, 20.5f},
                                   .velocity = {},
                                   .movement_locked = false,
                                   .render_scale = 1.0f,
                                   .speed_factor = 1.0f,
                                   .aiming = false};
  std::uint32_t tick = 10'000;
  const auto apply_snapshot = [&] {
    ++tick;
    CharacterPass pass(world, tick, local);
    for (RemoteCharacterUpdate& remote : remotes) {
      remote.position.x += 0.025f;
      pass.apply_remote(remote);
    }
    pass.finish();
  };
  // The first snapshot spawns the crowd, the second gives it previous states.
  apply_snapshot();
  apply_snapshot();

  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = g_allocations.load(std::memory_order_relaxed);
    apply_snapshot();
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  if (allocations != 0) state.SkipWithError("applying the snapshot allocated");
}
BENCHMARK(BM_ApplySnapshot500Remotes);

}  // namespace
