// The game loop's tick over real loopback QUIC: a direct-mode client state
// whose loading gate is a small test screen connects through the desktop
// platform, adopts the link, and the tick carries the join of the test
// server's scenario into the instance state machine, while the prediction's
// Input messages reach the server.

#include <utility>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include <gtest/gtest.h>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/game/game_loop/tick.hpp"
#include "ferrow/platform/background_processor_task.hpp"
#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/quic/quic_connect.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/session/background_processor.hpp"
#include "ferrow/session/session_slot.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/test_server.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/ui/screen_factory.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/platform_services.hpp"

namespace ferrow::platform::link_test::tick_join_test {
namespace {

using game::ClientState;
using ui::PlaceholderScreenFactory;
namespace screen_request = ui::screen_request;

constexpr std::uint64_t kPlayerId = 42;
constexpr float kTileSize = 64.0f;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr auto kFramePeriod = std::chrono::microseconds(16'667);
// The join must reach the state machine within this many frames.
constexpr int kJoinFrames = 600;
// The scenario runs to its end well within this, even under the sanitizers.
constexpr auto kRunLimit = std::chrono::seconds(90);
constexpr auto kSessionWait = std::chrono::seconds(30);

// The loading gate's part of a direct connect: connect through the
// platform, hand the link to the loop once, then enter the game once the
// join is ready.
class ConnectScreen final : public ui::Screen {
 public:
  ConnectScreen(std::string address, std::string token)
      : address_(std::move(address)), token_(std::move(token)) {}

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::LoadingGate; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float /*dt*/) override {
    if (!pending_ && !adopted_) pending_ = ctx.platform->connect_instance(address_, token_);
    if (pending_ && pending_->is_ready()) {
      auto result = pending_->take();
      pending_.reset();
      if (result && result->ok()) {
        ctx.actions.push_back(ui::ui_action::AdoptConnection{std::move(result->value())});
        adopted_ = true;
      } else {
        error = result ? result->error().message() : "no result";
      }
    }
    if (adopted_ && !entered_ && ctx.session != nullptr && ctx.session->map_data() != nullptr &&
        ctx.snapshot != nullptr) {
      ctx.actions.push_back(ui::ui_action::EnterGame{});
      entered_ = true;
    }
    return ui::screen_transition::None{};
  }
  void handle_input(ui::ScreenContext& /*ctx*/, const ui::InputAction& /*action*/) override {}
  void draw(ui::DrawContext& /*ctx*/) override {}
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return false; }

  std::string error;

 private:
  std::string address_;
  std::string token_;
  std::optional<session::PendingTransport> pending_;
  bool adopted_ = false;
  bool entered_ = false;
};

// What the main body does for each new connection of the slot: a background
// message processor for it, the previous one stopped.
class ProcessorKeeper {
 public:
  ProcessorKeeper(Runtime& runtime, session::SessionSlot& slot) : runtime_(runtime), slot_(slot) {}
  ~ProcessorKeeper() { stop(); }
  ProcessorKeeper(const ProcessorKeeper&) = delete;
  ProcessorKeeper& operator=(const ProcessorKeeper&) = delete;

  void frame() {
    if (slot_.connect_count() == seen_) return;
    seen_ = slot_.connect_count();
    stop();
    session::GameSession* session = slot_.session();
    if (session == nullptr || session->transport() == nullptr) return;
    stop_ = std::make_shared<session::BackgroundProcessorStop>();
    spawn_background_processor(runtime_, session::BackgroundMessageProcessor::for_shared(
                                             stop_, session->transport(), session->shared()));
    slot_.set_background_processing(true);
  }
  void stop() {
    if (stop_) stop_->request();
    stop_.reset();
    slot_.set_background_processing(false);
  }

 private:
  Runtime& runtime_;
  session::SessionSlot& slot_;
  std::shared_ptr<session::BackgroundProcessorStop> stop_;
  std::uint64_t seen_ = 0;
};

TEST(TickJoin, TheTickCarriesAJoinIntoTheInstanceAndSendsInputs) {
  tools::TestServerOptions server_options;
  server_options.auth = tools::AuthReply::accept(kPlayerId);
  server_options.on_command = tools::join_scenario_commands();
  auto started = tools::TestServer::start(server_options);
  ASSERT_TRUE(started.ok()) << started.error().message();
  std::unique_ptr<tools::TestServer> server = std::move(started).value();

  tools::JoinScenarioOptions scenario_options;
  scenario_options.player_id = kPlayerId;
  scenario_options.tick_interval = std::chrono::microseconds(4167);
  scenario_options.ping_interval = std::chrono::milliseconds(500);
  tools::JoinScenario scenario(scenario_options);
  auto done = std::async(std::launch::async, [&server, &scenario]() -> Result<tools::ScenarioReport> {
    auto session = server->wait_session(kSessionWait);
    if (session == nullptr) return fail("no client connected");
    return scenario.run(*session);
  });

  std::shared_ptr<Runtime> runtime = Runtime::create();
  DesktopPlatform platform(runtime, {.connect_instance = quic_instance_connector()});
  PlaceholderScreenFactory factory;
  ConnectScreen* gate = nullptr;
  factory.register_screen<ui::screen_request::LoadingGate>([&gate](ui::screen_request::LoadingGate& request) {
    const auto& direct = std::get<ui::gate_request::Direct>(request.request);
    auto screen = std::make_unique<ConnectScreen>(direct.address, direct.token);
    gate = screen.get();
    return screen;
  });
  ClientState state = ClientState::new_direct(server->address(), kTileSize, kTileSize, false, factory);
  session::SessionSlot slot(state.event_bus);
  ProcessorKeeper processors(*runtime, slot);

  const gfx::InputSnapshot input;
  const gfx::TextInput text;
  std::optional<int> joined_frame;
  // The game screen alone on the stack in some frame (when the scenario ends
  // the server closes the link, and the loading gate's panel may follow).
  bool game_alone = false;
  auto next = std::chrono::steady_clock::now();
  const auto deadline = next + kRunLimit;
  for (int frame = 0; std::chrono::steady_clock::now() < deadline; ++frame) {
    processors.frame();
    ASSERT_FALSE(game::tick(state, platform, slot, input, text, kFrameSeconds, factory));
    if (!joined_frame &&
        std::holds_alternative<session::instance_state::InInstance>(state.instance_fsm.state())) {
      joined_frame = frame;
    }
    game_alone = game_alone ||
                 (state.screen_stack.size() == 1 && state.screen_stack.at(0).type_id() == ui::ScreenKind::Game);
    if (!joined_frame && frame >= kJoinFrames) break;
    if (done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) break;
    next += kFramePeriod;
    std::this_thread::sleep_until(next);
  }
  processors.stop();

  ASSERT_NE(gate, nullptr);
  ASSERT_TRUE(joined_frame.has_value())
      << "no InInstance within " << kJoinFrames << " frames; gate error: " << gate->error;
  EXPECT_LE(*joined_frame, kJoinFrames);
  EXPECT_EQ(state.instance_id, scenario_options.instance_id);
  EXPECT_EQ(state.map_seed, scenario_options.map_seed);
  EXPECT_TRUE(game_alone);

  ASSERT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "the scenario did not end";
  const auto report = done.get();
  ASSERT_TRUE(report.ok()) << report.error().message();
  EXPECT_GT(report.value().inputs_applied, 0u);  // the tick's Input messages reached the server
  EXPECT_TRUE(report.value().final_acknowledged);
}

}  // namespace
}  // namespace ferrow::platform::link_test::tick_join_test
