// The client's own frame, as its main body runs it, in the raid of the
// loopback test server played in process (the player standing still). Both
// draw into a counting canvas, so they run without a GPU; each case runs a
// fixed number of frames after its warm-up with callgrind's collection on
// only around them, so scripts/bench-instructions can report instructions
// per frame:
//   scripts/bench-instructions build/release/bench/ferrow-bench-client_frame
//
// BM_FrameOverhead: the frame's own steps without the tick, the world view
// and the screens' drawing (reading the input, the processor's upkeep, the
// frame-time window, the map renderer's upkeep, the render state, the
// per-frame records and the draw context), under a game stand-in holding no
// explored cells (arg 0) and 10^6 of them (arg 1000000). Read the two as a
// ratio: the explored cells are lent to the frame, never copied, so the goal
// is at most 1.1.
//
// BM_RaidFrame: one whole frame of the raid: the tick, the world view and the
// game screen drawn through the client's world renderers (map, props,
// characters, particles, HUD).
#include <utility>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/counting_canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/platform/asio.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/session/transport_handle.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/ui/placeholder_screen.hpp"

#include "client_main.hpp"
#include "frames.hpp"

namespace {

using namespace ferrow;

using bench::kFrames;
using bench::kFrameSeconds;
constexpr std::uint64_t kPlayerId = 7;
// Frames the gate may take to connect, load the world and enter the game.
constexpr int kJoinFrameLimit = 2000;
constexpr std::uint64_t kExploredSide = 1000;

// Hands the client the opening of the raid, then nothing more; takes and
// drops whatever the client sends.
class OpeningTransport final : public session::TransportHandle {
 public:
  explicit OpeningTransport(std::vector<proto::ServerMessage> opening) {
    for (proto::ServerMessage& message : opening) inbound_.push_back(std::move(message));
  }
  std::optional<proto::ServerMessage> try_recv() override {
    const std::lock_guard lock(mutex_);
    if (inbound_.empty()) return std::nullopt;
    std::optional<proto::ServerMessage> message(std::move(inbound_.front()));
    inbound_.pop_front();
    return message;
  }
  Result<void, session::TransportError> send(proto::ClientMessage) override { return {}; }
  void post(proto::ClientMessage) override {}
  Result<void, session::TransportError> send_command(proto::ClientMessage) override { return {}; }
  [[nodiscard]] bool is_closed() const override { return false; }
  [[nodiscard]] std::optional<session::TransportError> close_info() const override { return std::nullopt; }
  void disconnect() override {}
  [[nodiscard]] std::uint64_t player_id() const override { return kPlayerId; }

 private:
  std::mutex mutex_;
  std::deque<proto::ServerMessage> inbound_;
};

// The client in direct mode whose connect hands it the raid's opening; its
// background processors are stepped by the frame driver, not a runtime task.
class RaidClient {
 public:
  RaidClient() {
    tools::ScenarioWorld world(tools::raid_scenario_options(kPlayerId));
    auto opening = tools::opening_server_messages(world);
    if (!opening.ok()) return;
    auto transport = std::make_shared<OpeningTransport>(std::move(opening).value());
    app::Args args;
    args.direct = true;
    args.server_addr = "127.0.0.1:7778";
    app::MainOptions options;
    options.lines = [](std::string_view) {};
    options.start_processor = [this](session::BackgroundMessageProcessor processor) {
      processors_.push_back(std::move(processor));
    };
    platform::DesktopPlatformOptions links;
    links.connect_instance = [transport](std::string, std::string,
                                         platform::Runtime&) -> platform::asio::awaitable<Result<session::TransportPtr>> {
      co_return session::TransportPtr(transport);
    };
    options.platform = std::move(links);
    state_ = app::build_main_state(app::EarlyStart{args, platform::Runtime::create(), gfx::Font::ui()},
                                   std::move(options));
    app::use_world_renderers(*state_, canvas_);
  }

  // Frames until the game screen is the root and the map is drawn; false
  // when that did not happen within the limit.
  bool enter_the_raid() {
    if (state_ == nullptr || state_->world_renderers == nullptr) return false;
    for (int i = 0; i < kJoinFrameLimit; ++i) {
      frame();
      const bool in_game =
          dynamic_cast<const game::GameScreen*>(state_->client->screen_stack.top()) != nullptr;
      if (in_game && state_->map_renderer.renderer() != nullptr) return true;
    }
    return false;
  }

  void frame() {
    begin_input();
    (void)app::client_frame(*state_, input_, canvas_);
    for (session::BackgroundMessageProcessor& processor : processors_) {
      while (processor.step() == session::BackgroundMessageProcessor::Step::Processed) {
      }
    }
  }

  // The frame's own steps only: no tick, no world view, no screen drawing.
  void frame_overhead() {
    begin_input();
    const float dt = app::begin_client_frame(*state_, input_);
    ui::DrawContext draw = app::prepare_client_draw(*state_, canvas_, dt);
    benchmark::DoNotOptimize(draw.explored_cells);
  }

  [[nodiscard]] app::MainState& state() { return *state_; }
  [[nodiscard]] const gfx::CountingCanvas::Counts& counts() const { return canvas_.counts(); }
  void reset_counts() { canvas_.reset_counts(); }

 private:
  void begin_input() {
    input_.begin_frame();
    input_.set_screen({1280.0f, 720.0f}, 1.0f);
    clock_ += kFrameSeconds;
    input_.set_clock(clock_, kFrameSeconds);
  }

  std::vector<session::BackgroundMessageProcessor> processors_;
  gfx::CountingCanvas canvas_;
  gfx::InputState input_;
  double clock_ = 0.0;
  std::unique_ptr<app::MainState> state_;
};

void BM_FrameOverhead(benchmark::State& state) {
  RaidClient client;
  if (!client.enter_the_raid()) {
    state.SkipWithError("the client did not enter the raid");
    return;
  }
  auto stand_in = std::make_unique<ui::PlaceholderGameScreen>("game");
  if (state.range(0) > 0) {
    stand_in->explored().reset(kExploredSide, kExploredSide);
    stand_in->explored().mark_all();
  }
  client.state().client->screen_stack.enter_root(std::move(stand_in));
  client.frame_overhead();
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) client.frame_overhead();
  CALLGRIND_TOGGLE_COLLECT;
}
BENCHMARK(BM_FrameOverhead)->Arg(0)->Arg(1'000'000)->Iterations(kFrames);

void BM_RaidFrame(benchmark::State& state) {
  RaidClient client;
  if (!client.enter_the_raid()) {
    state.SkipWithError("the client did not enter the raid");
    return;
  }
  client.frame();
  client.reset_counts();
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) client.frame();
  CALLGRIND_TOGGLE_COLLECT;
  const gfx::CountingCanvas::Counts& counts = client.counts();
  state.counters["texture_draws"] = benchmark::Counter(static_cast<double>(counts.texture_draws),
                                                       benchmark::Counter::kAvgIterations);
  state.counters["shapes"] =
      benchmark::Counter(static_cast<double>(counts.shapes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaidFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace
