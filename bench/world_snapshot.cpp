// World updates: decoding a keyframe and a typical delta, each beside a memcpy
// of the same body, and applying the delta to the keyframe.
//
// The keyframe and the delta are the representative ones of world_samples.hpp.
// Each is decoded two ways: `...Message` decodes the WorldUpdate server
// message, as the client does (the update is read in place, behind the
// message's shared handle), and `...Update` decodes the update alone through
// decode_world_update (which returns it by value). The message body is the
// update's with a 4-byte message index in front, so both compare with the one
// copy of the update's body. The decodes also report the heap allocations one
// decode makes and the time per entity entry. The decodes and the copies read
// bodies that start on a cache line, and the copies write to one: a memcpy
// between two vectors wherever the allocator put them takes a third longer
// when their addresses differ by other than a multiple of 64.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <variant>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/shared/proto/apply_world_delta.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_update.hpp"

#include "world_samples.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace {

// Every allocation of the process through the plain operator new.
std::atomic<std::uint64_t> allocation_count{0};

}  // namespace

// New and delete are out of line, so that no call site sees malloc under a
// new or free under a delete (GCC would take them for a mismatched pair).
[[gnu::noinline]] void* operator new(std::size_t size) {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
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

constexpr std::size_t kCacheLine = 64;

// Bytes that start on a cache line.
class AlignedBytes {
 public:
  explicit AlignedBytes(std::span<const std::uint8_t> bytes)
      : size_(bytes.size()),
        data_(static_cast<std::uint8_t*>(::operator new(std::max<std::size_t>(size_, 1), std::align_val_t{kCacheLine}))) {
    std::memcpy(data_.get(), bytes.data(), size_);
  }
  [[nodiscard]] std::uint8_t* data() const { return data_.get(); }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] std::span<const std::uint8_t> span() const { return {data_.get(), size_}; }

 private:
  struct Free {
    void operator()(std::uint8_t* bytes) const { ::operator delete(bytes, std::align_val_t{kCacheLine}); }
  };
  std::size_t size_;
  std::unique_ptr<std::uint8_t, Free> data_;
};

// The entity entries of an update: the records of its entity lists.
std::size_t entity_entries(const WorldUpdate& update) {
  return std::visit(
      [](const auto& alternative) {
        const auto& world = alternative.value;
        return world.players.size() + world.enemies.size() + world.turrets.size() + world.projectiles.size() +
               world.throwables.size() + world.corpses.size() + world.particle_emitters.size();
      },
      update);
}

struct Body {
  AlignedBytes bytes;    // the update
  AlignedBytes message;  // the WorldUpdate server message that carries it
  std::size_t entries;
};

Body body_of(const WorldUpdate& update) {
  const ServerMessage message = server_msg::WorldUpdate{Shared<WorldUpdate>(update)};
  return Body{AlignedBytes(encode_world_update(update)), AlignedBytes(encode_server_message(message)),
              entity_entries(update)};
}

const Body& keyframe_body() {
  static const Body body = body_of(world_update::Keyframe{keyframe()});
  return body;
}

const Body& delta_body() {
  static const Body body = body_of(world_update::Delta{typical_delta()});
  return body;
}

// How a benchmark decodes a body.
enum class Decoding : std::uint8_t {
  Message,  // the server message, as the client does
  Update,   // the update alone, through decode_world_update
};

void decode_body(benchmark::State& state, const Body& body, Decoding decoding) {
  const std::uint64_t allocations_before = allocation_count.load(std::memory_order_relaxed);
  const auto started = std::chrono::steady_clock::now();
  if (decoding == Decoding::Message) {
    for (auto _ : state) {
      auto message = decode_server_message(body.message.span());
      benchmark::DoNotOptimize(message);
    }
  } else {
    for (auto _ : state) {
      auto update = decode_world_update(body.bytes.span());
      benchmark::DoNotOptimize(update);
    }
  }
  const auto elapsed = std::chrono::steady_clock::now() - started;
  const std::uint64_t allocations = allocation_count.load(std::memory_order_relaxed) - allocations_before;
  const auto iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.bytes.size()));
  state.counters["body_bytes"] = static_cast<double>(body.bytes.size());
  state.counters["allocs_per_decode"] = static_cast<double>(allocations) / iterations;
  state.counters["entries"] = static_cast<double>(body.entries);
  state.counters["ns_per_entry"] =
      static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
      (iterations * static_cast<double>(std::max<std::size_t>(body.entries, 1)));
}

void copy_body(benchmark::State& state, const Body& body) {
  const AlignedBytes copy(body.bytes.span());
  for (auto _ : state) {
    std::memcpy(copy.data(), body.bytes.data(), body.bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.bytes.size()));
  state.counters["body_bytes"] = static_cast<double>(body.bytes.size());
}

void BM_DecodeKeyframeMessage(benchmark::State& state) {
  decode_body(state, keyframe_body(), Decoding::Message);
}
BENCHMARK(BM_DecodeKeyframeMessage);

void BM_DecodeKeyframeUpdate(benchmark::State& state) {
  decode_body(state, keyframe_body(), Decoding::Update);
}
BENCHMARK(BM_DecodeKeyframeUpdate);

void BM_MemcpyKeyframe(benchmark::State& state) {
  copy_body(state, keyframe_body());
}
BENCHMARK(BM_MemcpyKeyframe);

void BM_DecodeDeltaMessage(benchmark::State& state) {
  decode_body(state, delta_body(), Decoding::Message);
}
BENCHMARK(BM_DecodeDeltaMessage);

void BM_DecodeDeltaUpdate(benchmark::State& state) {
  decode_body(state, delta_body(), Decoding::Update);
}
BENCHMARK(BM_DecodeDeltaUpdate);

void BM_MemcpyDelta(benchmark::State& state) {
  copy_body(state, delta_body());
}
BENCHMARK(BM_MemcpyDelta);

// The delta as the session applies it: decoded once, applied to the keyframe.
void BM_ApplyDelta(benchmark::State& state) {
  static const WorldSnapshot base = keyframe();
  static const DeltaWorldSnapshot delta = typical_delta();
  for (auto _ : state) {
    WorldSnapshot next = apply_world_delta(base, delta).value();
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
