// The client's frame while a hostile game server floods it. The loopback test
// server plays the raid over QUIC in process and, after every tick's update,
// sends a burst of small messages of one kind (tools/test-server flood.hpp):
// Pings, chat lines, notices, menu states, deltas the client cannot use or
// frames that do not decode. The client runs as its main body
// does (its own runtime, game link and background message processor, the
// world renderers drawing into a counting canvas, so no GPU is needed) and
// its frames are paced at 60 a second while the player stands in the raid.
//
// Each case reports, over its frames in the game:
//   longest_frame_ms, p99_frame_ms: the frame's own work (tick, world view,
//     drawing), without the pacing wait;
//   private_mib_change, heap_mib_change: the process's private resident
//     memory and heap in use, from the first second to the end (the server
//     runs in the same process: both flat means both are flat);
//   server_pongs_per_s: the Pongs the server received, each answering one of
//     its Pings;
//   bursts_per_s: the flood's bursts the server sent (each one after a tick).
// The goal: no frame over 50 ms on a machine like CI's (two cores), memory
// flat, and a Ping flood answered with no more than a few Pongs a frame.
//   build/release/bench/ferrow-bench-flood
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/counting_canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/tools/flood.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/test_server.hpp"

#include "client_main.hpp"
#include "frames.hpp"

// Named, so that the sanitized build's one program of every benchmark keeps
// these names apart from the other benchmarks' own.
namespace ferrow::bench::frames_under_flood {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kPlayerId = 7;
// As the hostile server of the report that found the Ping flood.
constexpr std::uint32_t kFloodPerTick = 20'000;
// Frames the gate may take to connect, load the world and enter the game.
constexpr int kJoinFrameLimit = 3000;
// Frames in the game before the measured ones, and the measured ones: ten
// seconds (a sanitized build only shows that the benchmark runs).
constexpr int kWarmUpFrames = 60;
#if defined(__SANITIZE_ADDRESS__)
constexpr int kMeasuredFrames = 60;
#else
constexpr int kMeasuredFrames = 600;
#endif
constexpr auto kFramePeriod = std::chrono::microseconds(16'667);
constexpr auto kServerWait = std::chrono::seconds(30);
constexpr double kMib = 1024.0 * 1024.0;

double private_mib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("RssAnon:")) continue;
    std::istringstream value(line.substr(line.find(':') + 1));
    double kib = 0.0;
    value >> kib;
    return kib / 1024.0;
  }
  return 0.0;
}

double heap_mib() {
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<double>(heap.uordblks + heap.hblkhd) / kMib;
}

// The raid server, flooding when told, on a thread of its own.
class FloodServer {
 public:
  explicit FloodServer(std::optional<tools::FloodKind> flood) {
    tools::TestServerOptions options;
    options.auth = tools::AuthReply::accept(kPlayerId);
    options.on_command = tools::join_scenario_commands();
    auto started = tools::TestServer::start(options);
    if (!started.ok()) return;
    server_ = std::move(started).value();
    tools::JoinScenarioOptions raid = tools::raid_scenario_options(kPlayerId);
    if (flood) {
      const Vec2 spawn = tools::ScenarioWorld(raid).spawn();
      raid.flood = std::make_shared<const tools::Bytes>(tools::flood_frames(*flood, kFloodPerTick, spawn));
    }
    thread_ = std::thread([this, raid] {
      const std::shared_ptr<tools::TestSession> session = server_->wait_session(kServerWait);
      if (!session) return;
      tools::JoinScenario scenario(raid);
      Result<tools::ScenarioReport> done = scenario.run(*session, &stop_);
      if (done.ok()) report_ = std::move(done).value();
    });
  }
  ~FloodServer() { stop(); }
  FloodServer(const FloodServer&) = delete;
  FloodServer& operator=(const FloodServer&) = delete;

  [[nodiscard]] bool started() const { return server_ != nullptr; }
  [[nodiscard]] std::string address() const { return server_->address(); }
  // Ends the run; its report afterwards.
  const tools::ScenarioReport& stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
    return report_;
  }

 private:
  std::unique_ptr<tools::TestServer> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  tools::ScenarioReport report_;
};

// The client as its main body runs it, in direct mode against `address`.
class Client {
 public:
  explicit Client(const std::string& address) {
    app::Args args;
    args.direct = true;
    args.server_addr = address;
    app::MainOptions options;
    options.lines = [](std::string_view) {};
    state_ = app::build_main_state(app::EarlyStart{args, platform::Runtime::create(), gfx::Font::ui()},
                                   std::move(options));
    app::use_world_renderers(*state_, canvas_);
  }

  // Frames until the game screen is the root and the map is drawn; false
  // when that did not happen within the limit.
  bool enter_the_raid() {
    for (int i = 0; i < kJoinFrameLimit; ++i) {
      (void)frame();
      const bool in_game =
          dynamic_cast<const game::GameScreen*>(state_->client->screen_stack.top()) != nullptr;
      if (in_game && state_->map_renderer.renderer() != nullptr) return true;
      std::this_thread::sleep_for(kFramePeriod);
    }
    return false;
  }

  // One frame; returns its own duration in milliseconds.
  double frame() {
    input_.begin_frame();
    input_.set_screen({1280.0f, 720.0f}, 1.0f);
    clock_ += bench::kFrameSeconds;
    input_.set_clock(clock_, bench::kFrameSeconds);
    const Clock::time_point began = Clock::now();
    (void)app::client_frame(*state_, input_, canvas_);
    return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
  }

 private:
  gfx::CountingCanvas canvas_;
  gfx::InputState input_;
  double clock_ = 0.0;
  std::unique_ptr<app::MainState> state_;
};

double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0.0;
  const auto index = std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
  return values[index];
}

void run_flood(benchmark::State& state, std::optional<tools::FloodKind> flood) {
  const Clock::time_point served = Clock::now();
  FloodServer server(flood);
  if (!server.started()) {
    state.SkipWithError("the test server did not start");
    return;
  }
  std::optional<Client> client;
  client.emplace(server.address());
  if (!client->enter_the_raid()) {
    state.SkipWithError("the client did not enter the raid");
    return;
  }
  for (int i = 0; i < kWarmUpFrames; ++i) {
    (void)client->frame();
    std::this_thread::sleep_for(kFramePeriod);
  }
  const double private_before = private_mib();
  const double heap_before = heap_mib();
  std::vector<double> frames;
  frames.reserve(static_cast<std::size_t>(kMeasuredFrames));
  Clock::time_point due = Clock::now();
  for (auto _ : state) {
    const double ms = client->frame();
    frames.push_back(ms);
    state.SetIterationTime(ms / 1000.0);
    due = std::max(due + kFramePeriod, Clock::now());
    std::this_thread::sleep_until(due);
  }
  state.counters["longest_frame_ms"] = *std::max_element(frames.begin(), frames.end());
  state.counters["p99_frame_ms"] = percentile(frames, 0.99);
  state.counters["private_mib_change"] = private_mib() - private_before;
  state.counters["heap_mib_change"] = heap_mib() - heap_before;
  const tools::ScenarioReport& report = server.stop();
  const double seconds = std::chrono::duration<double>(Clock::now() - served).count();
  state.counters["server_pongs_per_s"] = static_cast<double>(report.pongs_received) / seconds;
  state.counters["bursts_per_s"] =
      flood ? static_cast<double>(report.keyframes_sent + report.deltas_sent) / seconds : 0.0;
  client.reset();
}

void BM_NoFlood(benchmark::State& state) {
  run_flood(state, std::nullopt);
}
void BM_PingFlood(benchmark::State& state) {
  run_flood(state, tools::FloodKind::Pings);
}
void BM_ChatFlood(benchmark::State& state) {
  run_flood(state, tools::FloodKind::Chat);
}
void BM_NoticeFlood(benchmark::State& state) {
  run_flood(state, tools::FloodKind::Notices);
}
void BM_MenuStateFlood(benchmark::State& state) {
  run_flood(state, tools::FloodKind::MenuStates);
}
void BM_DeltaFlood(benchmark::State& state) {
  run_flood(state, tools::FloodKind::Deltas);
}
void BM_JunkFlood(benchmark::State& state) {
  run_flood(state, tools::FloodKind::Junk);
}

BENCHMARK(BM_NoFlood)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PingFlood)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatFlood)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoticeFlood)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuStateFlood)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeltaFlood)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JunkFlood)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ferrow::bench::frames_under_flood
