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

#include "ferrow/session/client_event.hpp"
#include "ferrow/session/game_session.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/world_update.hpp"

#include "frames.hpp"
#include "session_samples.hpp"
#include "world_samples.hpp"

namespace {

using namespace ferrow;
using namespace ferrow::session;
using bench::join_open_map;
using bench::SinkTransport;

using bench::kFrameSeconds;
// Inputs the server has not processed yet when a snapshot arrives (~100 ms).
constexpr std::uint32_t kUnackedInputs = 6;

using bench::update_message;

void BM_SessionFrameWithDelta(benchmark::State& state) {
  const proto::WorldSnapshot keyframe = bench::keyframe();
  const proto::DeltaWorldSnapshot delta_template = bench::typical_delta();
  GameSession session(std::make_shared<SinkTransport>(), bench::kLocalPlayer,
                      std::make_shared<ClientEventBus>());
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
