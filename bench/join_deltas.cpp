// One world delta on its way through the client, end to end: the frame body
// as the link receives it, LZ4 decompression, decoding, the session's shared
// half resolving it against its baseline (background intake), the frame's
// session step applying it to the entity world and reconciling, and one step
// of local prediction. Beside it, in the same run, the decode-only cost of the
// same bodies (decompress and decode), which is what the link's receive task
// pays. Two worlds: the loopback test server's join scenario (24 enemies
// walking, the local player moving, a delta per tick), and the representative
// world of world_samples.hpp (32 players, 200 enemies, 300 projectiles, 100
// emitters) joined through the same scenario, its typical delta once a tick. Each delta acknowledges
// the inputs the session really sent, all but the last few (those still in
// flight), so reconciling replays what a live link would; the counter
// `replayed_inputs` gives the inputs replayed per delta. Under callgrind
// (--collect-atstart=no) the decode-only and end-to-end cases collect only
// their timed work, so instructions per delta are the collected total over
// the calls of decode_inbound_frame or SessionSlot::update.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include <benchmark/benchmark.h>
#include <lz4frame.h>
#include <valgrind/callgrind.h>
#include <xxhash.h>

#include "ferrow/session/client_event.hpp"
#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/inbound_message.hpp"
#include "ferrow/session/session_slot.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "frames.hpp"
#include "world_samples.hpp"

namespace {

namespace session = ferrow::session;
namespace proto = ferrow::proto;
namespace tools = ferrow::tools;
using tools::Bytes;

constexpr std::uint64_t kJoiningPlayerId = 1;
constexpr std::uint32_t kDeltas = 240;
using ferrow::bench::kFrameSeconds;
// Inputs sent but not yet acknowledged when a delta arrives: about 50 ms of
// round trip at 60 inputs a second.
constexpr std::uint32_t kInputsInFlight = 3;

// A link that never has anything waiting: the benchmark hands messages to the session itself.
class SilentTransport final : public session::TransportHandle {
 public:
  std::optional<proto::ServerMessage> try_recv() override { return std::nullopt; }
  ferrow::Result<void, session::TransportError> send(proto::ClientMessage) override { return {}; }
  void post(proto::ClientMessage) override {}
  ferrow::Result<void, session::TransportError> send_command(proto::ClientMessage) override { return {}; }
  bool is_closed() const override { return false; }
  std::optional<session::TransportError> close_info() const override { return std::nullopt; }
  void disconnect() override {}
  std::uint64_t player_id() const override { return kJoiningPlayerId; }
};

struct Stream {
  std::vector<Bytes> join;  // frame bodies: compression byte and message
  proto::WorldSnapshot keyframe;
  std::vector<proto::DeltaWorldSnapshot> deltas;
  std::size_t compress_above = 0;
};

Bytes body_of(const Bytes& message, std::size_t compress_above) {
  return tools::make_body(
      message, message.size() > compress_above ? tools::Compression::Lz4 : tools::Compression::None);
}

tools::JoinScenarioOptions scenario_options() {
  tools::JoinScenarioOptions options;
  options.player_id = kJoiningPlayerId;
  return options;
}

const Stream& scenario_stream() {
  static const Stream made = [] {
    const tools::JoinScenarioOptions options = scenario_options();
    tools::ScenarioWorld world(options);
    Stream s;
    s.compress_above = options.compress_above;
    for (const Bytes& message : world.join_messages())
      s.join.push_back(body_of(message, options.compress_above));
    proto::WorldSnapshot previous = world.advance({});
    s.keyframe = previous;
    for (std::uint32_t i = 0; i < kDeltas; ++i) {
      const proto::client_msg::Input input{.sequence = i + 1, .movement = {1.0f, 0.2f}, .flags = 0};
      proto::WorldSnapshot current = world.advance(std::span(&input, 1));
      s.deltas.push_back(tools::ScenarioWorld::delta_between(previous, current));
      previous = std::move(current);
    }
    return s;
  }();
  return made;
}

// The representative keyframe and its typical delta, once a tick, in the
// scenario's instance with the scenario's local player.
const Stream& representative_stream() {
  static const Stream made = [] {
    const Stream& scenario = scenario_stream();
    Stream s;
    s.join = scenario.join;
    s.compress_above = scenario.compress_above;
    s.keyframe = ferrow::bench::keyframe();
    s.keyframe.instance_id = scenario.keyframe.instance_id;
    s.keyframe.tick = scenario.keyframe.tick;
    s.keyframe.local_player = scenario.keyframe.local_player;
    const proto::DeltaWorldSnapshot typical = ferrow::bench::typical_delta();
    for (std::uint32_t i = 0; i < kDeltas; ++i) {
      proto::DeltaWorldSnapshot delta = typical;
      delta.instance_id = s.keyframe.instance_id;
      delta.base_tick = s.keyframe.tick + i;
      delta.tick = delta.base_tick + 1;
      delta.local_player = scenario.deltas[i].local_player;
      s.deltas.push_back(std::move(delta));
    }
    return s;
  }();
  return made;
}

// One round of frame bodies: the keyframe, then every delta, each
// acknowledging the inputs numbered from `first_input` on (one per frame) but
// the last kInputsInFlight.
struct Round {
  Bytes keyframe;
  std::vector<Bytes> deltas;
};

std::uint32_t acknowledged(std::uint32_t first_input, std::uint32_t frame) {
  const std::uint32_t last_sent = first_input + frame - 1;  // the input of the frame before
  return last_sent > kInputsInFlight ? last_sent - kInputsInFlight : 0;
}

Round make_round(const Stream& s, std::uint32_t first_input) {
  Round round;
  proto::WorldSnapshot keyframe = s.keyframe;
  keyframe.acked_input_sequence = acknowledged(first_input, 0);
  round.keyframe =
      body_of(tools::world_update_message(proto::world_update::Keyframe{std::move(keyframe)}), s.compress_above);
  for (std::uint32_t i = 0; i < s.deltas.size(); ++i) {
    proto::DeltaWorldSnapshot delta = s.deltas[i];
    delta.acked_input_sequence = acknowledged(first_input, i);
    round.deltas.push_back(
        body_of(tools::world_update_message(proto::world_update::Delta{std::move(delta)}), s.compress_above));
  }
  return round;
}

const session::MonotonicNow& now() {
  static const session::MonotonicNow clock = [] { return std::chrono::steady_clock::now(); };
  return clock;
}

void BM_DeltaDecodeOnly(benchmark::State& state, const Stream& (*source)()) {
  const Round round = make_round(source(), 1);
  session::PayloadDecoder payloads;
  std::size_t i = 0;
  std::int64_t bytes = 0;
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) {
    const Bytes& body = round.deltas[i++ % round.deltas.size()];
    auto message = session::decode_inbound_frame(body, now(), payloads);
    benchmark::DoNotOptimize(message);
    bytes += static_cast<std::int64_t>(body.size());
  }
  CALLGRIND_TOGGLE_COLLECT;
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytes);
}
BENCHMARK_CAPTURE(BM_DeltaDecodeOnly, scenario, scenario_stream);
BENCHMARK_CAPTURE(BM_DeltaDecodeOnly, representative, representative_stream);

constexpr std::size_t kCacheLine = 64;

struct FreeAligned {
  void operator()(std::uint8_t* bytes) const { ::operator delete(bytes, std::align_val_t{kCacheLine}); }
};
using AlignedBuffer = std::unique_ptr<std::uint8_t, FreeAligned>;

AlignedBuffer aligned_buffer(std::size_t size) {
  return AlignedBuffer(
      static_cast<std::uint8_t*>(::operator new(std::max<std::size_t>(size, 1), std::align_val_t{kCacheLine})));
}

// The first delta's message, copied again and again between two buffers that
// start on a cache line; the deltas of one stream differ little in size.
void BM_CopyDecompressedDelta(benchmark::State& state, const Stream& (*source)()) {
  const Round round = make_round(source(), 1);
  session::PayloadDecoder payloads;
  const Bytes& body = round.deltas.front();
  auto plain = payloads.decode(body.front(), std::span<const std::uint8_t>(body).subspan(1));
  if (!plain.ok()) {
    state.SkipWithError("the delta did not decompress");
    return;
  }
  const std::size_t size = plain.value().size();
  const AlignedBuffer message = aligned_buffer(size);
  std::memcpy(message.get(), plain.value().data(), size);
  const AlignedBuffer copy = aligned_buffer(size);
  for (auto _ : state) {
    std::memcpy(copy.get(), message.get(), size);
    benchmark::DoNotOptimize(copy.get());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["message_bytes"] = static_cast<double>(size);
}
BENCHMARK_CAPTURE(BM_CopyDecompressedDelta, scenario, scenario_stream);
BENCHMARK_CAPTURE(BM_CopyDecompressedDelta, representative, representative_stream);

// The received path step by step, over the same deltas as BM_DeltaDecodeOnly:
// LZ4 alone (each message framed again without a content checksum, so that
// nothing is hashed), the content checksum alone (XXH32 over the message), and
// the message decode alone (from a copy of the message that starts on a cache
// line). Their sum, beside BM_DeltaDecodeOnly, shows what the steps cost
// together and where the time of the whole goes.
struct PlainMessages {
  std::vector<AlignedBuffer> bytes;
  std::vector<std::size_t> sizes;
  std::vector<Bytes> unchecked_bodies;  // compression byte, LZ4 frame without content checksum
};

Bytes unchecked_lz4_body(std::span<const std::uint8_t> message) {
  const LZ4F_preferences_t prefs{};  // no content checksum, no block checksums
  Bytes body(1 + LZ4F_compressFrameBound(message.size(), &prefs));
  body[0] = session::kCompressionLz4;
  const std::size_t size =
      LZ4F_compressFrame(body.data() + 1, body.size() - 1, message.data(), message.size(), &prefs);
  if (LZ4F_isError(size)) return {};
  body.resize(1 + size);
  return body;
}

PlainMessages plain_messages(const Stream& s) {
  const Round round = make_round(s, 1);
  session::PayloadDecoder payloads;
  PlainMessages plain;
  for (const Bytes& body : round.deltas) {
    auto message = payloads.decode(body.front(), std::span<const std::uint8_t>(body).subspan(1));
    if (!message.ok()) return {};
    const std::span<const std::uint8_t> bytes = message.value();
    AlignedBuffer copy = aligned_buffer(bytes.size());
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    plain.bytes.push_back(std::move(copy));
    plain.sizes.push_back(bytes.size());
    plain.unchecked_bodies.push_back(unchecked_lz4_body(bytes));
  }
  return plain;
}

void BM_DeltaLz4Only(benchmark::State& state, const Stream& (*source)()) {
  const PlainMessages plain = plain_messages(source());
  if (plain.sizes.empty()) {
    state.SkipWithError("the deltas did not decompress");
    return;
  }
  session::PayloadDecoder payloads;
  std::size_t i = 0;
  for (auto _ : state) {
    const Bytes& body = plain.unchecked_bodies[i++ % plain.unchecked_bodies.size()];
    auto message = payloads.decode(body.front(), std::span<const std::uint8_t>(body).subspan(1));
    benchmark::DoNotOptimize(message);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_DeltaLz4Only, scenario, scenario_stream);
BENCHMARK_CAPTURE(BM_DeltaLz4Only, representative, representative_stream);

// Runs `step` over the plain messages in turn, one a benchmark iteration.
template <class Step>
void over_plain_messages(benchmark::State& state, const Stream& s, Step step) {
  const PlainMessages plain = plain_messages(s);
  if (plain.sizes.empty()) {
    state.SkipWithError("the deltas did not decompress");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t at = i++ % plain.sizes.size();
    step(std::span<const std::uint8_t>(plain.bytes[at].get(), plain.sizes[at]));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_DeltaChecksumOnly(benchmark::State& state, const Stream& (*source)()) {
  over_plain_messages(state, source(), [](std::span<const std::uint8_t> message) {
    benchmark::DoNotOptimize(XXH32(message.data(), message.size(), 0));
  });
}
BENCHMARK_CAPTURE(BM_DeltaChecksumOnly, scenario, scenario_stream);
BENCHMARK_CAPTURE(BM_DeltaChecksumOnly, representative, representative_stream);

void BM_DeltaMessageDecodeOnly(benchmark::State& state, const Stream& (*source)()) {
  over_plain_messages(state, source(), [](std::span<const std::uint8_t> message) {
    auto decoded = proto::decode_server_message(message);
    benchmark::DoNotOptimize(decoded);
  });
}
BENCHMARK_CAPTURE(BM_DeltaMessageDecodeOnly, scenario, scenario_stream);
BENCHMARK_CAPTURE(BM_DeltaMessageDecodeOnly, representative, representative_stream);

void BM_DeltaEndToEnd(benchmark::State& state, const Stream& (*source)()) {
  const Stream& s = source();
  session::SessionSlot slot(std::make_shared<session::ClientEventBus>());
  slot.connect(std::make_shared<SilentTransport>());
  slot.set_background_processing(true);
  session::GameSession& session = *slot.session();
  session::PayloadDecoder payloads;
  auto intake = [&](const Bytes& body) {
    if (auto message = session::decode_inbound_frame(body, now(), payloads))
      session.shared()->process_message(std::move(*message));
  };
  for (const Bytes& body : s.join) intake(body);
  slot.update();
  if (slot.map_data() == nullptr) {
    state.SkipWithError("the join did not reach Ready");
    return;
  }
  Round round;
  std::size_t i = 0;
  std::int64_t replayed = 0;
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) {
    const std::size_t frame = i++ % s.deltas.size();
    if (frame == 0) {
      // Each round starts from its keyframe, acknowledging the inputs the session numbers next.
      state.PauseTiming();
      CALLGRIND_TOGGLE_COLLECT;
      round = make_round(s, session.prediction().peek_input_sequence());
      CALLGRIND_TOGGLE_COLLECT;
      state.ResumeTiming();
      intake(round.keyframe);
    }
    intake(round.deltas[frame]);
    slot.update();
    replayed += static_cast<std::int64_t>(session.prediction().input_history().size());
    slot.predict_input(0, false, kFrameSeconds, {1.0f, 0.2f});
    benchmark::DoNotOptimize(slot.take_outgoing_messages());
  }
  CALLGRIND_TOGGLE_COLLECT;
  state.SetItemsProcessed(state.iterations());
  state.counters["replayed_inputs"] =
      benchmark::Counter(static_cast<double>(replayed), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_DeltaEndToEnd, scenario, scenario_stream);
BENCHMARK_CAPTURE(BM_DeltaEndToEnd, representative, representative_stream);

}  // namespace
