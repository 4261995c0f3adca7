// One world delta on its way through the client, end to end: the frame body
// as the link receives it, LZ4 decompression, decoding, the session's shared
// half resolving it against its baseline (background intake), the frame's
// session step applying it to the entity world and reconciling, and one step
// of local prediction. Beside it, in the same run, the decode-only cost of the
// same bodies (decompress and decode), which is what the link's receive task
// pays. The deltas are the loopback test server's join scenario: 24 enemies
// walking, the local player moving, a delta per tick.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/client_lib/client_event_bus.hpp"
#include "ferrow/client_lib/inbound_message.hpp"
#include "ferrow/client_lib/session_slot.hpp"
#include "ferrow/tools/join_scenario.hpp"

namespace {

namespace client = ferrow::client;
namespace proto = ferrow::proto;
namespace tools = ferrow::tools;
using tools::Bytes;

constexpr std::uint64_t kPlayerId = 1;
constexpr std::uint32_t kDeltas = 240;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// A link that never has anything waiting: the benchmark hands messages to the session itself.
class SilentTransport final : public client::TransportHandle {
 public:
  std::optional<proto::ServerMessage> try_recv() override { return std::nullopt; }
  ferrow::Result<void, client::TransportError> send(proto::ClientMessage) override { return {}; }
  void post(proto::ClientMessage) override {}
  ferrow::Result<void, client::TransportError> send_command(proto::ClientMessage) override { return {}; }
  bool is_closed() const override { return false; }
  std::optional<client::TransportError> close_info() const override { return std::nullopt; }
  void disconnect() override {}
  std::uint64_t player_id() const override { return kPlayerId; }
};

struct Stream {
  std::vector<Bytes> join;  // frame bodies: compression byte and message
  Bytes keyframe;
  std::vector<Bytes> deltas;
};

Bytes body_of(const Bytes& message, std::size_t compress_above) {
  return tools::make_body(
      message, message.size() > compress_above ? tools::Compression::Lz4 : tools::Compression::None);
}

const Stream& stream() {
  static const Stream made = [] {
    tools::JoinScenarioOptions options;
    options.player_id = kPlayerId;
    tools::ScenarioWorld world(options);
    Stream s;
    for (const Bytes& message : world.join_messages())
      s.join.push_back(body_of(message, options.compress_above));
    proto::WorldSnapshot previous = world.advance({});
    s.keyframe =
        body_of(tools::world_update_message(proto::world_update::Keyframe{previous}), options.compress_above);
    for (std::uint32_t i = 0; i < kDeltas; ++i) {
      const proto::client_msg::Input input{.sequence = i + 1, .movement = {1.0f, 0.2f}, .flags = 0};
      proto::WorldSnapshot current = world.advance(std::span(&input, 1));
      s.deltas.push_back(body_of(tools::world_update_message(proto::world_update::Delta{
                                     tools::ScenarioWorld::delta_between(previous, current)}),
                                 options.compress_above));
      previous = std::move(current);
    }
    return s;
  }();
  return made;
}

const client::MonotonicNow& now() {
  static const client::MonotonicNow clock = [] { return std::chrono::steady_clock::now(); };
  return clock;
}

void BM_DeltaDecodeOnly(benchmark::State& state) {
  const Stream& s = stream();
  std::size_t i = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const Bytes& body = s.deltas[i++ % s.deltas.size()];
    auto message = client::decode_inbound_frame(body, now());
    benchmark::DoNotOptimize(message);
    bytes += static_cast<std::int64_t>(body.size());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DeltaDecodeOnly);

void BM_DeltaEndToEnd(benchmark::State& state) {
  const Stream& s = stream();
  client::SessionSlot slot(std::make_shared<client::ClientEventBus>());
  slot.connect(std::make_shared<SilentTransport>());
  slot.set_background_processing(true);
  client::GameSession& session = *slot.session();
  auto intake = [&](const Bytes& body) {
    if (auto message = client::decode_inbound_frame(body, now()))
      session.shared()->process_message(std::move(*message));
  };
  for (const Bytes& body : s.join) intake(body);
  slot.update();
  if (slot.map_data() == nullptr) {
    state.SkipWithError("the join did not reach Ready");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    if (i % s.deltas.size() == 0) intake(s.keyframe);  // each round starts from its keyframe
    intake(s.deltas[i++ % s.deltas.size()]);
    slot.update();
    slot.predict_input(0, false, kFrameSeconds, {1.0f, 0.2f});
    benchmark::DoNotOptimize(slot.take_outgoing_messages());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeltaEndToEnd);

}  // namespace
