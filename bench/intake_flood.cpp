// The session's intake while a hostile game server floods it with what the
// client can only log: deltas made against a tick it never held, and frames
// that do not decode. Each iteration takes a batch of them with the log as the
// client has it (its default filter and its standard output sink, installed
// once for the run, writing into /dev/null);
// then as many batches are taken with no logger, the fair baseline: the
// intake's own work.
//
// Each case reports:
//   log_cost_ratio: the time taken with the log over the time without it
//     (the goal: about 1); BM_DeltasWithALineEach writes the line the client
//     wrote for each of them before its lines were spaced, for comparison;
//   lines_per_100k, bytes_per_100k: what the log gained for every hundred
//     thousand messages.
//   build/release/bench/ferrow-bench-intake_flood
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/inbound_message.hpp"
#include "ferrow/session/monotonic_clock.hpp"
#include "ferrow/session/payload.hpp"
#include "ferrow/session/session_shared.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_update.hpp"

#include "world_samples.hpp"

// Named, so that the sanitized build's one program of every benchmark keeps
// these names apart from the other benchmarks' own.
namespace ferrow::bench::intake_flood {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kBatch = 10'000;
constexpr double kPer100k = 100'000.0;
// Far past any tick a client has seen.
constexpr std::uint32_t kUnheldTick = 0xF000'0000u;
// A server message's first byte names its variant; none has this one.
constexpr std::uint8_t kNoSuchVariant = 0xFF;
constexpr std::size_t kJunkBytes = 16;
constexpr std::string_view kNoBaselineText =
    "Delta snapshot received with no cached baseline, waiting for keyframe";

// The client's own sink (standard output through spdlog, as it formats and
// flushes its lines), counting the lines and bytes it writes.
class CountingSink final : public log::Sink {
 public:
  void write(const log::Event& event) override {
    constexpr std::size_t kTimeAndLevel = 34;  // "2026-01-01T00:00:00.000000Z  WARN "
    ++lines_;
    bytes_ += kTimeAndLevel + event.target.size() + 2 + log::render(event).size() + 1;
    stdout_->write(event);
  }
  void flush() override { stdout_->flush(); }
  [[nodiscard]] std::uint64_t lines() const { return lines_; }
  [[nodiscard]] std::uint64_t bytes() const { return bytes_; }

 private:
  std::shared_ptr<log::Sink> stdout_ = log::make_stdout_sink(false);
  std::uint64_t lines_ = 0;
  std::uint64_t bytes_ = 0;
};

// Standard output goes to /dev/null while it lives, so that the lines cost
// what they cost the client without filling the benchmark's report.
class StdoutToNull {
 public:
  StdoutToNull() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  ~StdoutToNull() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }
  StdoutToNull(const StdoutToNull&) = delete;
  StdoutToNull& operator=(const StdoutToNull&) = delete;

 private:
  int saved_ = -1;
};

proto::ServerMessage unheld_delta(std::uint32_t i) {
  proto::DeltaWorldSnapshot delta;
  delta.base_tick = kUnheldTick + i;
  delta.tick = delta.base_tick + 1;
  return update_message(proto::world_update::Delta{std::move(delta)});
}

std::vector<std::uint8_t> junk_body(std::size_t i) {
  std::vector<std::uint8_t> body(kJunkBytes, static_cast<std::uint8_t>(i));
  body[0] = 0;  // not compressed
  body[1] = kNoSuchVariant;
  return body;
}

double seconds_of(const std::function<void()>& take) {
  const Clock::time_point began = Clock::now();
  take();
  return std::chrono::duration<double>(Clock::now() - began).count();
}

// The batches with the client's logger installed once, as it is for a whole
// run; then as many without a logger.
void run(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& take,
         std::optional<std::string_view> log_filter = std::nullopt) {
  const auto sink = std::make_shared<CountingSink>();
  double logged_s = 0.0;
  std::uint64_t batches = 0;
  {
    const StdoutToNull quiet;
    (void)log::install(log::build_client_filter(log_filter), sink, /*replace=*/true);
    for (auto _ : state) {
      prepare();
      const double seconds = seconds_of(take);
      logged_s += seconds;
      ++batches;
      state.SetIterationTime(seconds);
    }
    log::uninstall();  // writes the counts still held
  }
  double quiet_s = 0.0;
  for (std::uint64_t i = 0; i < batches; ++i) {
    prepare();
    quiet_s += seconds_of(take);
  }
  const double messages = static_cast<double>(batches * kBatch);
  state.counters["log_cost_ratio"] = quiet_s > 0.0 ? logged_s / quiet_s : 0.0;
  state.counters["lines_per_100k"] = static_cast<double>(sink->lines()) * kPer100k / messages;
  state.counters["bytes_per_100k"] = static_cast<double>(sink->bytes()) * kPer100k / messages;
}

// Deltas the client holds no baseline for; with `line_each`, each followed
// by the line the client wrote for it before.
void deltas_without_a_baseline(benchmark::State& state, bool line_each) {
  session::SessionShared shared(std::make_shared<session::ClientEventBus>(),
                                session::steady_monotonic_clock());
  std::vector<proto::ServerMessage> batch;
  std::uint32_t next = 0;
  const auto prepare = [&] {
    batch.clear();
    for (std::size_t i = 0; i < kBatch; ++i) batch.push_back(unheld_delta(next++));
  };
  const auto take = [&] {
    for (proto::ServerMessage& message : batch) {
      shared.process_message(std::move(message));
      if (line_each) FERROW_WARN(session::kSessionTarget, std::string(kNoBaselineText));
    }
  };
  run(state, prepare, take);
}

void BM_DeltasWithoutABaseline(benchmark::State& state) {
  deltas_without_a_baseline(state, false);
}
void BM_DeltasWithALineEach(benchmark::State& state) {
  deltas_without_a_baseline(state, true);
}

// Frames that do not decode, read by the link; its warnings are written from
// SPDLOG_LEVEL=warn on (`log_filter`).
void undecodable_frames(benchmark::State& state, std::optional<std::string_view> log_filter) {
  std::vector<std::vector<std::uint8_t>> bodies;
  for (std::size_t i = 0; i < kBatch; ++i) bodies.push_back(junk_body(i));
  session::PayloadDecoder payloads;
  const session::MonotonicNow now = [] { return Clock::now(); };
  const auto take = [&] {
    for (const std::vector<std::uint8_t>& body : bodies) {
      benchmark::DoNotOptimize(session::decode_inbound_frame(body, now, payloads));
    }
  };
  const auto nothing_to_prepare = [] {};
  run(state, nothing_to_prepare, take, log_filter);
}

void BM_UndecodableFrames(benchmark::State& state) {
  undecodable_frames(state, std::nullopt);
}
void BM_UndecodableFramesLoggedFromWarn(benchmark::State& state) {
  undecodable_frames(state, "warn");
}

BENCHMARK(BM_DeltasWithoutABaseline)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeltasWithALineEach)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndecodableFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndecodableFramesLoggedFromWarn)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ferrow::bench::intake_flood
