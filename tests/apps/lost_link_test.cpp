// A game server lost in play, played through the loopback world's own game
// server over real links: the client's own main state, signed in against a
// router the test answers with tickets the world admits once, reaches its
// hideout; the server then goes silent as a stopped one does, the link's idle
// time-out ends the link and the loading gate shows the loss. Once the
// server is back, the gate's retry gets the player back in: the ticket the
// lost link was opened with is spent, so the retry asks the router again.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/platform/quic/quic_connect.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/screens/loading_gate_screen.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/tools/test_server.hpp"
#include "ferrow/tools/world/loopback_world.hpp"
#include "ferrow/tools/world/tickets.hpp"

#include "client_rig.hpp"

namespace ferrow::app::lost_link_test {
namespace {

namespace world = tools::world;
using screens::LoadingGateScreen;
using screens::LoadingPhaseKind;
using test::ClientRig;
using test::signed_out_args;

const std::vector<std::uint8_t> kKey(32, 0x6c);
constexpr std::uint64_t kPlayerId = 4242;
constexpr std::string_view kRouter = "https://router.test";
constexpr std::string_view kToken = "token-1";
constexpr std::string_view kLostText = "The connection to the game server was lost.";
// A short idle time-out stands in for the link's 30 s one, so that a silent
// server is noticed within the test's seconds.
constexpr auto kShortIdle = std::chrono::milliseconds(400);
constexpr auto kShortKeepAlive = std::chrono::milliseconds(100);
// A real-time step of the run ends well within this, even under the sanitizers.
constexpr auto kStepLimit = std::chrono::seconds(60);
constexpr auto kFramePause = std::chrono::milliseconds(2);
// A frame counts for the time it took, within these bounds.
constexpr float kShortestFrame = 1.0f / 120.0f;
constexpr float kLongestFrame = 0.1f;

const LoadingGateScreen* gate_of(ClientRig& rig) {
  return dynamic_cast<const LoadingGateScreen*>(&rig.top());
}

bool in_game(ClientRig& rig) {
  return dynamic_cast<const game::GameScreen*>(&rig.top()) != nullptr;
}

// The gate's failure panel, with its label; empty when the top is no failed gate.
std::string failure_label(ClientRig& rig) {
  const LoadingGateScreen* gate = gate_of(rig);
  if (gate == nullptr || gate->phase().kind != LoadingPhaseKind::Failed) return {};
  return gate->phase().failure.label;
}

// The loopback world's game server in process, the test's router beside it,
// and the client the rig drives between them.
class LostLink : public ::testing::Test {
 protected:
  void SetUp() override {
    world::WorldOptions options;
    options.ticket_key = kKey;
    options.tickets = [](const world::TicketRequest&) -> Result<world::TicketGrant> {
      return fail("no further instance here");
    };
    world_ = std::make_unique<world::LoopbackWorld>(std::move(options));
    tools::TestServerOptions server_options;
    server_options.authenticate = world_->authenticator();
    auto started = tools::TestServer::start(server_options);
    ASSERT_TRUE(started.ok()) << started.error().message();
    server_ = std::move(started).value();
    serving_ = std::thread([this] { world_->serve(*server_, stop_); });
    runtime_ = platform::Runtime::create();
  }
  void TearDown() override {
    rig_.reset();
    stop_.store(true);
    if (serving_.joinable()) serving_.join();
    server_.reset();
    runtime_.reset();
  }

  ClientRig& rig() { return *rig_; }

  // Frames at about the window's pace, each counting the time it took, until
  // `done` holds; the router's requests are answered and the connects made
  // over real links as they come. False when `done` never held.
  template <class Done>
  bool play_until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + kStepLimit;
    auto last = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
      answer_router();
      make_connects();
      const auto now = std::chrono::steady_clock::now();
      const float dt = std::clamp(std::chrono::duration<float>(now - last).count(), kShortestFrame, kLongestFrame);
      last = now;
      if (!rig_->frame(canvas_, {}, dt)) return false;
      if (done()) return true;
      std::this_thread::sleep_for(kFramePause);
    }
    return false;
  }
  bool press(gfx::Key key) { return rig_->frame(canvas_, {key}); }

  // The router: the intro was played, and every instance asked for is the
  // player's hideout, on a ticket of its own.
  void answer_router() {
    auto& requests = rig_->platform().requests;
    for (; answered_ < requests.size(); ++answered_) {
      const std::string& url = requests[answered_].url;
      if (url == std::string(kRouter) + "/intro-status") {
        rig_->platform().complete(answered_, session::JsonValue{{"has_completed_intro", true}});
      } else if (url == std::string(kRouter) + "/instance") {
        rig_->platform().complete(answered_, session::JsonValue{{"address", server_->address()},
                                                                {"token", hideout_ticket()}});
      }
    }
  }
  std::string hideout_ticket() {
    world::Ticket ticket;
    ticket.player_id = kPlayerId;
    ticket.display_name = "Guest-4242";
    ticket.instance = world::InstanceKind::Hideout;
    ticket.map = "hideout";
    ticket.expires = world::unix_now() + 300;
    ticket.nonce = "lost-link-" + std::to_string(++tickets_);
    return world::sign_ticket(ticket, kKey);
  }

  // Each connect the client starts runs over a real link to the address and
  // token it names.
  void make_connects() {
    auto& connects = rig_->platform().instance_connects;
    for (; connected_ < connects.size(); ++connected_) {
      platform::QuicConnectOptions options;
      options.transport.idle_timeout = kShortIdle;
      options.transport.keep_alive = kShortKeepAlive;
      options.stop_flag = &runtime_->stop_flag();
      auto pending = runtime_->spawn(platform::quic_connect_task(connects[connected_].address,
                                                                  connects[connected_].token,
                                                                  runtime_->link_executor(), options));
      Result<session::TransportPtr> result = fail("the connect did not finish");
      if (ferrow::test::wait_ready(pending)) {
        if (auto taken = pending.take()) {
          if (taken->ok()) {
            result = session::TransportPtr(std::move(taken->value()));
          } else {
            result = fail(taken->error());
          }
        }
      }
      rig_->platform().finish_instance(connected_, std::move(result));
    }
  }

  std::unique_ptr<world::LoopbackWorld> world_;
  std::unique_ptr<tools::TestServer> server_;
  std::atomic<bool> stop_{false};
  std::thread serving_;
  std::shared_ptr<platform::Runtime> runtime_;
  std::unique_ptr<ClientRig> rig_;
  gfx::RecordingCanvas canvas_;
  std::size_t answered_ = 0;
  std::size_t connected_ = 0;
  int tickets_ = 0;
};

// However the player reached the hideout (a named account's sign-in, whose
// gate asks the router; a guest's training deployment, which connects with
// the router's ticket as a direct gate does), the retry after the server
// came back joins the hideout again on a new ticket.
TEST_F(LostLink, AfterTheServerCameBackTheRetryJoinsTheHideoutOnANewTicket) {
  struct Case {
    const char* name;
    bool guest;
  };
  for (const Case c : {Case{"a named account's sign-in", false}, Case{"a guest's training deployment", true}}) {
    SCOPED_TRACE(c.name);
    rig_ = std::make_unique<ClientRig>(signed_out_args(kRouter));
    answered_ = 0;
    connected_ = 0;
    if (c.guest) {
      rig().queue(ui::ui_action::StartTrainingGuest{std::string(kToken), "Guest-4242", std::string(kRouter)});
    } else {
      rig().queue(ui::ui_action::SignedIn{std::string(kToken), "Rook", std::string(kRouter)});
    }
    ASSERT_TRUE(play_until([&] { return in_game(rig()); })) << "the hideout was never reached";
    ASSERT_EQ(rig().platform().instance_connects.size(), 1u);
    const std::string spent = rig().platform().instance_connects[0].token;

    server_->go_silent();
    ASSERT_TRUE(play_until([&] { return !failure_label(rig()).empty(); })) << "the loss was never shown";
    EXPECT_EQ(failure_label(rig()), "connection_lost");
    EXPECT_EQ(gate_of(rig())->phase().failure.message, kLostText);
    server_->resume();

    ASSERT_TRUE(press(gfx::Key::Return));
    // Until the game, another failure, or another screen (the sign-in).
    ASSERT_TRUE(play_until([&] {
      const std::string label = failure_label(rig());
      return gate_of(rig()) == nullptr || (!label.empty() && label != "connection_lost");
    }));
    ASSERT_TRUE(in_game(rig())) << "the retry ended on " << ui::screen_kind_name(rig().top().type_id()) << " "
                                << failure_label(rig());
    EXPECT_EQ(rig().state().client->is_guest, c.guest);
    const auto& connects = rig().platform().instance_connects;
    ASSERT_GE(connects.size(), 2u);
    EXPECT_NE(connects.back().token, spent);
    // The player is in the world again: the session holds the hideout's snapshot.
    EXPECT_NE(rig().state().session->current_snapshot(), nullptr);
  }
}

}  // namespace
}  // namespace ferrow::app::lost_link_test
