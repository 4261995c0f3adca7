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

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/game/game_loop/fsm_effects.hpp"
#include "ferrow/game/game_loop/ui_action_handler.hpp"
#include "ferrow/session/session_slot.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/ui/screen_factory.hpp"
#include "ferrow/ui/screen_kind.hpp"

#include "../session/join_fixtures.hpp"
#include "../session/social_session_fakes.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/session/join_controller.hpp"

// A client state with the real session slot over a scripted transport, the
// placeholder factory and fake platform services, for the UI action handler
// and the effect executor.
namespace ferrow::game::test {

using session::test::ScriptedTransport;
using session::test::TestPlatform;
using ui::ScreenKind;

inline constexpr std::string_view kAuthUrl = "https://auth.test";
inline constexpr std::string_view kRouterUrl = "https://router.test";
inline constexpr std::string_view kDirectAddr = "127.0.0.1:4000";
inline constexpr float kTile = 64.0f;

// Passes every call on to the real slot and notes the order of the calls a
// test cares about.
class CallOrder final : public session::SessionControl {
 public:
  explicit CallOrder(session::SessionControl& inner);

  std::vector<std::string> calls;

  [[nodiscard]] std::shared_ptr<const proto::WorldSnapshot> current_snapshot() const override;
  [[nodiscard]] std::shared_ptr<const MapData> map_data() const override;
  void update_tick_estimate() override;
  void predict_input(std::uint8_t flags, bool aiming, float dt, Vec2 direction) override;
  [[nodiscard]] std::optional<Vec2> local_render_position() const override;
  void interpolate_remotes(float dt) override;
  [[nodiscard]] std::vector<proto::ClientMessage> take_outgoing_messages() override;
  void send(proto::ClientMessage message) override;
  void cycle_weapon_option() override;
  void send_command(proto::ClientMessage message) override;
  [[nodiscard]] std::uint64_t pending_count() const override;
  [[nodiscard]] std::vector<proto::InstancePlayer> instance_players() const override;
  [[nodiscard]] std::vector<session::SharedListEntry> shared_list() const override;
  [[nodiscard]] session::JoinProgress join_progress() const override;
  bool connect(session::TransportPtr transport) override;
  void disconnect() override;
  void clear_map_data() override;
  [[nodiscard]] bool is_connected() const override;
  [[nodiscard]] bool link_lost() const override;
  [[nodiscard]] session::SessionView* view() override;
  void apply_snapshot(std::uint64_t instance_id, proto::WorldSnapshot snapshot) override;
  [[nodiscard]] session::ClientSettings client_settings() const override;
  void set_client_settings(std::uint8_t chat_visible, std::uint8_t settings_byte) override;
  void update() override;
  [[nodiscard]] std::shared_ptr<const session::WorldEntityStore> world_entities() const override;
  [[nodiscard]] session::TileDamageMap tile_map() const override;
  void mark_tiles(std::span<const session::TileMark> marks) override;
  void track_mission(proto::MissionId mission_id, std::string title, std::string description,
                     std::uint32_t step_index, std::vector<proto::ObjectiveSnapshot> objectives,
                     proto::MissionRewardBundle rewards) override;
  void update_mission_step(proto::MissionId mission_id, std::uint32_t step_index,
                           std::string status_text) override;
  void untrack_mission(proto::MissionId mission_id) override;

 private:
  session::SessionControl& inner_;
};

// The client state of one mode with everything the handler and the executor
// reach. Requests the constructors made are cleared, so a test sees its own.
struct LoopHarness {
  enum class Mode : std::uint8_t { Login, Direct };

  explicit LoopHarness(Mode mode = Mode::Login);
  ~LoopHarness();
  LoopHarness(const LoopHarness&) = delete;
  LoopHarness& operator=(const LoopHarness&) = delete;

  // Connects the slot over a new scripted transport and returns it (not
  // noted in the call order).
  std::shared_ptr<ScriptedTransport> connect();

  ui::UiOutcome act(ui::UiAction action);
  void run(session::FsmEffect effect);
  void run(std::vector<session::FsmEffect> effects);

  // Replaces the stack by screens of these kinds, bottom first (the first as root).
  void set_stack(std::initializer_list<ScreenKind> kinds);
  void set_stack(std::span<const ScreenKind> kinds);
  [[nodiscard]] std::vector<ScreenKind> stack_kinds() const;
  [[nodiscard]] std::vector<ScreenKind> requested_kinds() const;

  ui::PlaceholderScreenFactory factory;
  ClientState state;
  ferrow::test::ManualClock clock;
  session::SessionSlot slot{state.event_bus, clock.clock()};
  CallOrder session{slot};
  TestPlatform platform;
  std::shared_ptr<ScriptedTransport> transport;
};

}  // namespace ferrow::game::test
