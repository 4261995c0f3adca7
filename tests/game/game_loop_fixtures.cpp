/*
 * Puts a recorder between the game loop code and the real session slot, and builds the client
 * state around them. act and run hand the recorder to the code under test, which reaches the slot
 * through it, so the calls list shows the order of the calls that are noted. The harness's own
 * connect goes straight to the slot and leaves no entry.
 */
#include "game_loop_fixtures.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/session/join_controller.hpp"

// The harness and the call recorder are compiled once here rather than in
// every test unit: the client state's and the session's members are costly
// to instantiate.
namespace ferrow::game::test {

// Keeps a reference only, so the inner control has to outlive the recorder. In LoopHarness the
// slot is declared before the recorder and is therefore destroyed after it.
CallOrder::CallOrder(session::SessionControl& inner) : inner_(inner) {}

// Queries are forwarded without an entry, so however often the code under test polls, the expected
// call list stays the same.
std::shared_ptr<const proto::WorldSnapshot> CallOrder::current_snapshot() const {
  return inner_.current_snapshot();
}

std::shared_ptr<const MapData> CallOrder::map_data() const {
  return inner_.map_data();
}

void CallOrder::update_tick_estimate() {
  inner_.update_tick_estimate();
}

// Changes the session but is not noted, so a test cannot look for it in the calls list.
void CallOrder::predict_input(std::uint8_t flags, bool aiming, float dt, Vec2 direction) {
  inner_.predict_input(flags, aiming, dt, direction);
}

std::optional<Vec2> CallOrder::local_render_position() const {
  return inner_.local_render_position();
}

void CallOrder::interpolate_remotes(float dt) {
  inner_.interpolate_remotes(dt);
}

std::vector<proto::ClientMessage> CallOrder::take_outgoing_messages() {
  return inner_.take_outgoing_messages();
}

void CallOrder::send(proto::ClientMessage message) {
  // The name goes in before the call is forwarded. The message is not kept here; tests read it
  // from the transport.
  calls.emplace_back("send");
  inner_.send(std::move(message));
}

void CallOrder::cycle_weapon_option() {
  calls.emplace_back("cycle_weapon_option");
  inner_.cycle_weapon_option();
}

void CallOrder::send_command(proto::ClientMessage message) {
  // Noted under a name of its own, so a test can tell a command from a plain send.
  calls.emplace_back("send_command");
  inner_.send_command(std::move(message));
}

std::uint64_t CallOrder::pending_count() const {
  return inner_.pending_count();
}

std::vector<proto::InstancePlayer> CallOrder::instance_players() const {
  return inner_.instance_players();
}

std::vector<session::SharedListEntry> CallOrder::shared_list() const {
  return inner_.shared_list();
}

session::JoinProgress CallOrder::join_progress() const {
  return inner_.join_progress();
}

bool CallOrder::connect(session::TransportPtr transport) {
  // Noted whatever the slot answers, so an entry means an attempt and not an established link.
  calls.emplace_back("connect");
  return inner_.connect(std::move(transport));
}

void CallOrder::disconnect() {
  calls.emplace_back("disconnect");
  inner_.disconnect();
}

void CallOrder::clear_map_data() {
  calls.emplace_back("clear_map_data");
  inner_.clear_map_data();
}

bool CallOrder::is_connected() const {
  return inner_.is_connected();
}
bool CallOrder::link_lost() const {
  return inner_.link_lost();
}

// Calls made through the returned pointer go past the recorder and leave no entry.
session::SessionView* CallOrder::view() {
  return inner_.view();
}

void CallOrder::apply_snapshot(std::uint64_t instance_id, proto::WorldSnapshot snapshot) {
  calls.emplace_back("apply_snapshot");
  inner_.apply_snapshot(instance_id, std::move(snapshot));
}

session::ClientSettings CallOrder::client_settings() const {
  return inner_.client_settings();
}

// Forwarded without an entry, as are the update, tile and mission calls below, so a test has to
// check their effect on the slot.
void CallOrder::set_client_settings(std::uint8_t chat_visible, std::uint8_t settings_byte) {
  inner_.set_client_settings(chat_visible, settings_byte);
}

void CallOrder::update() {
  inner_.update();
}

std::shared_ptr<const session::WorldEntityStore> CallOrder::world_entities() const {
  return inner_.world_entities();
}

session::TileDamageMap CallOrder::tile_map() const {
  return inner_.tile_map();
}

void CallOrder::mark_tiles(std::span<const session::TileMark> marks) {
  inner_.mark_tiles(marks);
}

void CallOrder::track_mission(proto::MissionId mission_id, std::string title, std::string description,
                              std::uint32_t step_index, std::vector<proto::ObjectiveSnapshot> objectives,
                              proto::MissionRewardBundle rewards) {
  inner_.track_mission(mission_id, std::move(title), std::move(description), step_index,
                       std::move(objectives), std::move(rewards));
}

void CallOrder::update_mission_step(proto::MissionId mission_id, std::uint32_t step_index,
                                    std::string status_text) {
  inner_.update_mission_step(mission_id, step_index, std::move(status_text));
}

void CallOrder::untrack_mission(proto::MissionId mission_id) {
  inner_.untrack_mission(mission_id);
}

// The factory is declared before the state, so it already exists when the constructor asks it for
// the first screen.
LoopHarness::LoopHarness(Mode mode)
    : state(mode == Mode::Login
                ? ClientState::new_login(std::string(kAuthUrl), std::string(kRouterUrl), kTile, kTile, false,
                                         factory)
                : ClientState::new_direct(std::string(kDirectAddr), kTile, kTile, false, factory)) {
  // Without this, requested_kinds would begin with the opening screen of the chosen mode.
  factory.clear_requests();
}

// Members are destroyed in reverse order: the recorder before the slot, and the slot before the
// clock and the state it was built from.
LoopHarness::~LoopHarness() = default;

std::shared_ptr<ScriptedTransport> LoopHarness::connect() {
  // A second call replaces the transport member, while a test that kept the earlier pointer can
  // still read that transport.
  transport = std::make_shared<ScriptedTransport>();
  slot.connect(transport);
  return transport;
}

ui::UiOutcome LoopHarness::act(ui::UiAction action) {
  return handle_ui_action(state, std::move(action), session, platform, factory);
}

void LoopHarness::run(session::FsmEffect effect) {
  execute_fsm_effect(state, std::move(effect), session, factory);
}

void LoopHarness::run(std::vector<session::FsmEffect> effects) {
  execute_fsm_effects(state, std::move(effects), session, factory);
}

void LoopHarness::set_stack(std::initializer_list<ScreenKind> kinds) {
  set_stack(std::span<const ScreenKind>(kinds.begin(), kinds.size()));
}

void LoopHarness::set_stack(std::span<const ScreenKind> kinds) {
  // The first kind becomes the root and the rest are pushed on top, so {Game, Inventory} gives
  // Inventory over Game. An empty span changes nothing. The screens are made directly and not
  // through the factory, so they don't show up in requested_kinds.
  bool first = true;
  for (const ScreenKind kind : kinds) {
    auto screen = ui::make_placeholder_screen(kind, std::string(ui::screen_kind_name(kind)));
    if (first) {
      state.screen_stack.enter_root(std::move(screen));
      first = false;
    } else {
      state.screen_stack.push_overlay(std::move(screen));
    }
  }
}

// Index 0 is the bottom, the same order set_stack takes, so the two lists can be compared
// directly.
std::vector<ScreenKind> LoopHarness::stack_kinds() const {
  std::vector<ScreenKind> kinds;
  for (std::size_t i = 0; i < state.screen_stack.size(); ++i)
    kinds.push_back(state.screen_stack.at(i).type_id());
  return kinds;
}

// Lists the requests in the order the factory holds them, without the one made while the harness
// was built.
std::vector<ScreenKind> LoopHarness::requested_kinds() const {
  std::vector<ScreenKind> kinds;
  for (const auto& request : factory.requests()) kinds.push_back(ui::screen_kind_of(request));
  return kinds;
}

}  // namespace ferrow::game::test
