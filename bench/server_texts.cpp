// What the session's intake adds to a world update by bounding its texts,
// against decoding the same message: the representative keyframe (32 named
// players) and a typical delta. Every text is a short name, so bounding only
// reads them.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/session/server_texts.hpp"
#include "ferrow/shared/proto/server_message.hpp"

#include "world_samples.hpp"
#include "ferrow/shared/proto/world_update.hpp"

namespace {

using namespace ferrow;

using bench::update_message;

void decode(benchmark::State& state, const proto::ServerMessage& message) {
  const std::vector<std::uint8_t> body = proto::encode_server_message(message);
  for (auto _ : state) {
    auto decoded = proto::decode_server_message(body);
    benchmark::DoNotOptimize(decoded);
  }
}

void bound(benchmark::State& state, proto::ServerMessage message) {
  for (auto _ : state) {
    session::bound_server_texts(message);
    benchmark::ClobberMemory();
  }
}

void BM_DecodeKeyframe(benchmark::State& state) {
  decode(state, update_message(proto::world_update::Keyframe{bench::keyframe()}));
}
BENCHMARK(BM_DecodeKeyframe)->Unit(benchmark::kMicrosecond);

void BM_BoundKeyframeTexts(benchmark::State& state) {
  bound(state, update_message(proto::world_update::Keyframe{bench::keyframe()}));
}
BENCHMARK(BM_BoundKeyframeTexts)->Unit(benchmark::kMicrosecond);

void BM_DecodeDelta(benchmark::State& state) {
  decode(state, update_message(proto::world_update::Delta{bench::typical_delta()}));
}
BENCHMARK(BM_DecodeDelta)->Unit(benchmark::kMicrosecond);

void BM_BoundDeltaTexts(benchmark::State& state) {
  bound(state, update_message(proto::world_update::Delta{bench::typical_delta()}));
}
BENCHMARK(BM_BoundDeltaTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
