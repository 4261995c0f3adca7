// World updates: decoding a keyframe and a typical delta, each beside a memcpy
// of the same body, and applying the delta to the keyframe.
//
// The keyframe and the delta are the representative ones of world_samples.hpp.
// The decodes also report the heap allocations one decode makes.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/shared/proto/apply_world_delta.hpp"
#include "ferrow/shared/proto/world_update.hpp"

#include "world_samples.hpp"

namespace {

// Every allocation of the process through the plain operator new.
std::atomic<std::uint64_t> allocation_count{0};

}  // namespace

void* operator new(std::size_t size) {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// Out of line, so that no call site sees malloc's free under a new.
[[gnu::noinline]] void operator delete(void* block) noexcept {
  std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

namespace {

using namespace ferrow;
using namespace ferrow::proto;

using bench::keyframe;
using bench::typical_delta;

const std::vector<std::uint8_t>& keyframe_body() {
  static const std::vector<std::uint8_t> body = encode_world_update(world_update::Keyframe{keyframe()});
  return body;
}

const std::vector<std::uint8_t>& delta_body() {
  static const std::vector<std::uint8_t> body = encode_world_update(world_update::Delta{typical_delta()});
  return body;
}

void decode_body(benchmark::State& state, const std::vector<std::uint8_t>& body) {
  const std::uint64_t allocations_before = allocation_count.load(std::memory_order_relaxed);
  for (auto _ : state) {
    auto update = decode_world_update(std::span<const std::uint8_t>(body));
    benchmark::DoNotOptimize(update);
  }
  const std::uint64_t allocations = allocation_count.load(std::memory_order_relaxed) - allocations_before;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
  state.counters["body_bytes"] = static_cast<double>(body.size());
  state.counters["allocs_per_decode"] =
      static_cast<double>(allocations) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void copy_body(benchmark::State& state, const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> copy(body.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), body.data(), body.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
  state.counters["body_bytes"] = static_cast<double>(body.size());
}

void BM_DecodeKeyframe(benchmark::State& state) {
  decode_body(state, keyframe_body());
}
BENCHMARK(BM_DecodeKeyframe);

void BM_MemcpyKeyframe(benchmark::State& state) {
  copy_body(state, keyframe_body());
}
BENCHMARK(BM_MemcpyKeyframe);

void BM_DecodeDelta(benchmark::State& state) {
  decode_body(state, delta_body());
}
BENCHMARK(BM_DecodeDelta);

void BM_MemcpyDelta(benchmark::State& state) {
  copy_body(state, delta_body());
}
BENCHMARK(BM_MemcpyDelta);

// The delta as the session applies it: decoded once, applied to the keyframe.
void BM_ApplyDelta(benchmark::State& state) {
  static const WorldSnapshot base = keyframe();
  static const DeltaWorldSnapshot delta = typical_delta();
  for (auto _ : state) {
    WorldSnapshot next = apply_world_delta(base, delta);
    benchmark::DoNotOptimize(next);
  }
}
BENCHMARK(BM_ApplyDelta)->Unit(benchmark::kMicrosecond);

// Copying the keyframe, as a snapshot store does when it keeps a baseline.
void BM_CopyKeyframe(benchmark::State& state) {
  static const WorldSnapshot base = keyframe();
  for (auto _ : state) {
    WorldSnapshot copy = base;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyKeyframe)->Unit(benchmark::kMicrosecond);

}  // namespace
