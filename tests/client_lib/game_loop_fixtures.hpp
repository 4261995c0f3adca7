/*
 * Builds a client state with its session and fakes, so that a test can drive UI actions and state
 * machine effects and then look at what they did. The harness hands state, session and factory to
 * the handler or the executor. Session calls pass through a recorder to the real slot, which talks
 * to a scripted transport, while requests for screens are kept by the factory. Calls a test makes
 * on the slot itself bypass the recorder, which keeps setup out of the recorded list.
 */
#pragma once

#include <utility>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ferrow/client_lib/game_loop/client_state.hpp"
#include "ferrow/client_lib/game_loop/fsm_effects.hpp"
#include "ferrow/client_lib/game_loop/screen_factory.hpp"
#include "ferrow/client_lib/game_loop/ui_action_handler.hpp"
#include "ferrow/client_lib/session_slot.hpp"
#include "ferrow/client_lib/ui/placeholder_screen.hpp"
#include "ferrow/client_lib/ui/screen_kind.hpp"
#include "ferrow/shared/log.hpp"

#include "join_fixtures.hpp"
#include "session_fixtures.hpp"
#include "social_session_fakes.hpp"

// A client state with the real session slot over a scripted transport, the
// placeholder factory and fake platform services, for the UI action handler
// and the effect executor.
namespace ferrow::client::game_loop::test {

using client::test::TestPlatform;
using client::test::ScriptedTransport;
using ui::ScreenKind;

// These are inline because several test files include this header. The harness turns them into the
// strings its state starts with, and tests compare requests against them.
inline constexpr std::string_view kAuthUrl = "https://auth.test";
inline constexpr std::string_view kRouterUrl = "https://router.test";
inline constexpr std::string_view kDirectAddr = "127.0.0.1:4000";
inline constexpr float kTile = 64.0f;

// Passes every call on to the real slot and notes the order of the calls a
// test cares about.
class CallOrder final : public SessionControl {
 public:
  // Keeps a reference and owns nothing, so the wrapped session has to outlive this object.
  explicit CallOrder(SessionControl& inner) : inner_(inner) {}

  // Method names in the order the calls began. The list grows until a test clears it. Queries and
  // calls such as update, predict_input or mark_tiles leave no note, so an empty list doesn't
  // prove that the session was left alone.
  std::vector<std::string> calls;

  [[nodiscard]] std::shared_ptr<const proto::WorldSnapshot> current_snapshot() const override {
    return inner_.current_snapshot();
  }
  [[nodiscard]] std::shared_ptr<const MapData> map_data() const override { return inner_.map_data(); }
  void update_tick_estimate() override { inner_.update_tick_estimate(); }
  void predict_input(std::uint8_t flags, bool aiming, float dt, Vec2 direction) override {
    inner_.predict_input(flags, aiming, dt, direction);
  }
  [[nodiscard]] std::optional<Vec2> local_render_position() const override {
    return inner_.local_render_position();
  }
  void interpolate_remotes(float dt) override { inner_.interpolate_remotes(dt); }
  [[nodiscard]] std::vector<proto::ClientMessage> take_outgoing_messages() override {
    return inner_.take_outgoing_messages();
  }
  void send(proto::ClientMessage message) override {
    // The note is made before the call is passed on, so it is there even if the inner call throws.
    // The methods below that take notes keep the same order.
    calls.emplace_back("send");
    inner_.send(std::move(message));
  }
  void cycle_weapon_option() override {
    calls.emplace_back("cycle_weapon_option");
    inner_.cycle_weapon_option();
  }
  void send_command(proto::ClientMessage message) override {
    // Noted under another name than send, so a test can tell which of the two paths a message
    // took.
    calls.emplace_back("send_command");
    inner_.send_command(std::move(message));
  }
  [[nodiscard]] std::uint64_t pending_count() const override { return inner_.pending_count(); }
  [[nodiscard]] std::vector<proto::InstancePlayer> instance_players() const override {
    return inner_.instance_players();
  }
  [[nodiscard]] std::vector<SharedListEntry> shared_list() const override { return inner_.shared_list(); }
  [[nodiscard]] JoinProgress join_progress() const override { return inner_.join_progress(); }
  bool connect(TransportPtr transport) override {
    calls.emplace_back("connect");
    return inner_.connect(std::move(transport));
  }
  void disconnect() override {
    calls.emplace_back("disconnect");
    inner_.disconnect();
  }
  void clear_map_data() override {
    calls.emplace_back("clear_map_data");
    inner_.clear_map_data();
  }
  [[nodiscard]] bool is_connected() const override { return inner_.is_connected(); }
  [[nodiscard]] SessionView* view() override { return inner_.view(); }
  void apply_snapshot(std::uint64_t instance_id, proto::WorldSnapshot snapshot) override {
    calls.emplace_back("apply_snapshot");
    inner_.apply_snapshot(instance_id, std::move(snapshot));
  }
  [[nodiscard]] ClientSettings client_settings() const override { return inner_.client_settings(); }
  void set_client_settings(std::uint8_t chat_visible, std::uint8_t settings_byte) override {
    inner_.set_client_settings(chat_visible, settings_byte);
  }
  void update() override { inner_.update(); }
  [[nodiscard]] std::shared_ptr<const WorldEntityStore> world_entities() const override {
    return inner_.world_entities();
  }
  [[nodiscard]] TileDamageMap tile_map() const override { return inner_.tile_map(); }
  void mark_tiles(std::span<const TileMark> marks) override { inner_.mark_tiles(marks); }
  void track_mission(proto::MissionId mission_id, std::string title, std::string description,
                     std::uint32_t step_index, std::vector<proto::ObjectiveSnapshot> objectives,
                     proto::MissionRewardBundle rewards) override {
    inner_.track_mission(mission_id, std::move(title), std::move(description), step_index,
                         std::move(objectives), std::move(rewards));
  }
  void update_mission_step(proto::MissionId mission_id, std::uint32_t step_index,
                           std::string status_text) override {
    inner_.update_mission_step(mission_id, step_index, std::move(status_text));
  }
  void untrack_mission(proto::MissionId mission_id) override { inner_.untrack_mission(mission_id); }

 private:
  SessionControl& inner_;
};

// The client state of one mode with everything the handler and the executor
// reach. Requests the constructors made are cleared, so a test sees its own.
struct LoopHarness {
  enum class Mode : std::uint8_t { Login, Direct };

  // The factory is used while state is being built, which works because it is declared before
  // state. Login mode gets the auth and router addresses, direct mode a single server address.
  explicit LoopHarness(Mode mode = Mode::Login)
      : state(mode == Mode::Login
                  ? ClientState::new_login(std::string(kAuthUrl), std::string(kRouterUrl), kTile, kTile,
                                           false, factory)
                  : ClientState::new_direct(std::string(kDirectAddr), kTile, kTile, false, factory)) {
    factory.clear_requests();
  }

  // Connects the slot over a new scripted transport and returns it (not
  // noted in the call order).
  std::shared_ptr<ScriptedTransport> connect() {
    // A second call makes a fresh transport with nothing recorded on it; a test that kept the
    // earlier pointer can still read that one.
    transport = std::make_shared<ScriptedTransport>();
    slot.connect(transport);
    return transport;
  }

  // Passes the recorder rather than the slot, so session calls made by the action show up in
  // calls.
  ui::UiOutcome act(ui::UiAction action) {
    return handle_ui_action(state, std::move(action), session, platform, factory);
  }
  void run(FsmEffect effect) { execute_fsm_effect(state, std::move(effect), session, factory); }
  // Takes the list that the state machine's handle_event and tick return, so a test can feed a
  // transition straight into the executor.
  void run(std::vector<FsmEffect> effects) {
    execute_fsm_effects(state, std::move(effects), session, factory);
  }

  // Replaces the stack by screens of these kinds, bottom first (the first as root).
  void set_stack(std::initializer_list<ScreenKind> kinds) {
    // With an empty list the loop does nothing and the old stack stays, including the root that
    // the state's constructor made. A test that needs an empty stack has to assign a new one
    // itself.
    bool first = true;
    for (const ScreenKind kind : kinds) {
      // Made without the factory, so these screens don't appear among its requests.
      auto screen = ui::make_placeholder_screen(kind, std::string(ui::screen_kind_name(kind)));
      if (first) {
        state.screen_stack.enter_root(std::move(screen));
        first = false;
      } else {
        state.screen_stack.push_overlay(std::move(screen));
      }
    }
  }
  // Bottom first, the same order set_stack takes, so the two can be compared directly.
  [[nodiscard]] std::vector<ScreenKind> stack_kinds() const {
    std::vector<ScreenKind> kinds;
    for (std::size_t i = 0; i < state.screen_stack.size(); ++i)
      kinds.push_back(state.screen_stack.at(i).type_id());
    return kinds;
  }
  // Lists what was asked for since the requests were last cleared, in order, even if the screen
  // has left the stack since; stack_kinds shows what is there now.
  [[nodiscard]] std::vector<ScreenKind> requested_kinds() const {
    std::vector<ScreenKind> kinds;
    for (const auto& request : factory.requests()) kinds.push_back(screen_kind_of(request));
    return kinds;
  }

  // The order of these members matters, since they are built from top to bottom: state needs
  // factory, slot needs the event bus in state and the clock, and session needs slot. Moving one
  // above what it uses would hand out an object that isn't built yet.
  PlaceholderScreenFactory factory;
  ClientState state;
  ferrow::test::ManualClock clock;
  SessionSlot slot{state.event_bus, clock.clock()};
  CallOrder session{slot};
  TestPlatform platform;
  // Null until connect runs. Keeping a share here lets a test read the recorded messages after the
  // slot has disconnected.
  std::shared_ptr<ScriptedTransport> transport;
};

}  // namespace ferrow::client::game_loop::test
