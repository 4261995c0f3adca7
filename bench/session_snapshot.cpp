// One frame of the game session receiving a typical delta snapshot against
// the representative keyframe: resolving it against the baseline and
// applying it (caches, entity world, missions, the local player's prediction
// replay, acknowledgement and publication), as direct intake does.
#include <utility>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/client_lib/game_session.hpp"

#include "world_samples.hpp"

namespace {

using namespace ferrow;
using namespace ferrow::client;

constexpr std::uint64_t kLocalPlayer = 1;  // the keyframe's local player
constexpr std::uint64_t kMapSide = 64;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// Inputs the server has not processed yet when a snapshot arrives (~100 ms).
constexpr std::uint32_t kUnackedInputs = 6;

// Takes every message and drops it.
class SinkTransport final : public TransportHandle {
 public:
  std::optional<proto::ServerMessage> try_recv() override { return std::nullopt; }
  Result<void, TransportError> send(proto::ClientMessage) override { return {}; }
  void post(proto::ClientMessage) override {}
  Result<void, TransportError> send_command(proto::ClientMessage) override { return {}; }
  [[nodiscard]] bool is_closed() const override { return false; }
  [[nodiscard]] std::optional<TransportError> close_info() const override { return std::nullopt; }
  void disconnect() override {}
  [[nodiscard]] std::uint64_t player_id() const override { return kLocalPlayer; }
};

// Streams an open 64 x 64 map so that the join is ready and prediction runs.
void join_open_map(SessionShared& shared, std::uint64_t instance) {
  JoinController& join = shared.join_controller();
  join.connect();
  const std::uint64_t chunks_per_side = kMapSide / proto::kChunkSide;
  proto::MapTilesDetails details;
  details.width = kMapSide;
  details.height = kMapSide;
  proto::StreamMetadata metadata;
  metadata.instance_id = instance;
  metadata.data_type = proto::StreamDataType::MapTiles;
  metadata.total_chunks = chunks_per_side * chunks_per_side;
  metadata.details = details;
  join.on_metadata(instance, std::move(metadata));
  for (std::uint64_t cy = 0; cy < chunks_per_side; ++cy) {
    for (std::uint64_t cx = 0; cx < chunks_per_side; ++cx) {
      proto::StreamChunk chunk;
      chunk.instance_id = instance;
      chunk.data_type = proto::StreamDataType::MapTiles;
      chunk.payload = proto::MapTilesChunk{cx, cy, std::vector<Tile>(proto::kChunkTiles)};
      join.on_chunk(instance, std::move(chunk));
    }
  }
  join.on_streaming_complete(instance);
}

proto::ServerMessage update_message(proto::WorldUpdate update) {
  return proto::server_msg::WorldUpdate{proto::make_shared_value(std::move(update))};
}

void BM_SessionFrameWithDelta(benchmark::State& state) {
  const proto::WorldSnapshot keyframe = bench::keyframe();
  const proto::DeltaWorldSnapshot delta_template = bench::typical_delta();
  GameSession session(std::make_shared<SinkTransport>(), kLocalPlayer, std::make_shared<ClientEventBus>());
  join_open_map(*session.shared(), keyframe.instance_id);
  session.apply_snapshot(keyframe.instance_id, keyframe);
  session.handle_server_message(update_message(proto::world_update::Keyframe{keyframe}));

  std::uint32_t tick = keyframe.tick;
  for (auto _ : state) {
    state.PauseTiming();
    session.predict_input(0, false, kFrameSeconds, Vec2{1.0f, 0.0f});
    (void)session.take_outgoing_messages();
    proto::DeltaWorldSnapshot delta = delta_template;
    delta.base_tick = tick;
    delta.tick = ++tick;
    const std::uint32_t newest_input = session.input_sequence() - 1;
    delta.acked_input_sequence = newest_input > kUnackedInputs ? newest_input - kUnackedInputs : 0;
    proto::ServerMessage message = update_message(proto::world_update::Delta{std::move(delta)});
    state.ResumeTiming();

    session.handle_server_message(std::move(message));
  }
  state.counters["replayed_inputs"] = static_cast<double>(session.prediction().input_history().size());
}
BENCHMARK(BM_SessionFrameWithDelta)->Unit(benchmark::kMicrosecond);

}  // namespace
