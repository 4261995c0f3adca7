#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ferrow/game/game_loop/combat_feedback.hpp"
#include "ferrow/game/game_loop/world_view.hpp"
#include "ferrow/game/game_loop/world_view_update.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/instance_machine.hpp"
#include "ferrow/session/session_records.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/roster_entry.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/screen_factory.hpp"
#include "ferrow/ui/screen_stack.hpp"
#include "ferrow/ui/ui_action.hpp"

// The game loop's state: what the frame loop, the tick, the UI action handler
// and the effect executor share. The main body owns it; main thread only.
namespace ferrow::game {

// The log target of the game loop's lines.
inline constexpr std::string_view kGameLoopTarget = "ferrow_client_lib::game_loop";

// Frames kept for the frame-time window.
inline constexpr std::size_t kFrameTimeWindow = 60;
// Instance connections that may wait for the loading gate.
inline constexpr std::size_t kMaxPendingTransitions = 2;
inline constexpr float kInitialFps = 60.0f;
// The camera's viewport until the frame loop gives it the window's size.
inline constexpr float kInitialViewportWidth = 800.0f;
inline constexpr float kInitialViewportHeight = 600.0f;

// A follow into the party leader's hideout that could not start: the leader
// (0 when there is none) and why. Its line is logged once per change.
struct FollowRefusal {
  std::uint64_t leader_id = 0;
  std::uint8_t reason = 0;
  friend bool operator==(const FollowRefusal&, const FollowRefusal&) = default;
};

// The stack as it stood when the player last asked the game server for a
// menu (an interaction, a menu request): the screen a reply opens is shown
// only while the stack still stands so.
struct MenuRequestMark {
  std::uint64_t top_changes = 0;
  bool top_captured = false;  // the top screen took the input (a menu, the game's open chat)
  // When the player began to wait for the reply, on the frame's clock: the
  // first of the requests made while the stack stood so.
  double asked_at = 0.0;
  // Whether the stack stands as it did for `other`.
  [[nodiscard]] bool same_stack(const MenuRequestMark& other) const {
    return top_changes == other.top_changes && top_captured == other.top_captured;
  }
};

struct ClientState {
  // Normal mode: the sign-in screen for the account service and the router
  // as the root. `tile_width` and `tile_height` are the world tile size in
  // pixels, the camera's scale.
  [[nodiscard]] static ClientState new_login(std::string auth_url, std::string router_url, float tile_width,
                                             float tile_height, bool hide_exit, ui::ScreenFactory& factory);
  // Direct mode: a loading gate for `server_addr` with an empty token as the
  // root; no account service, no router.
  [[nodiscard]] static ClientState new_direct(std::string server_addr, float tile_width, float tile_height,
                                              bool hide_exit, ui::ScreenFactory& factory);

  // The instance the latest snapshot belongs to.
  std::optional<std::uint64_t> instance_id;
  // The seed of the session's current map; the frame loop rebuilds the map renderer on a change.
  std::optional<std::uint64_t> map_seed;
  session::InstanceFsm instance_fsm;
  // The session's current map, refreshed by the tick every frame.
  session::MapHandle current_map;
  ui::ScreenStack screen_stack;
  // The world-view controller behind `camera`.
  WorldViewCamera view;
  // Base URL of the account service; empty in direct mode.
  std::string auth_url;
  // The latest frame times, at most `kFrameTimeWindow`.
  std::deque<float> frame_times;
  std::vector<proto::RosterEntry> roster;
  ui::MenuKeys menu_keys;
  // Instance connections waiting for the loading gate, oldest first; at most
  // `kMaxPendingTransitions`.
  std::deque<ui::ConnectToInstance> pending_transitions;
  // Bearer token of the signed-in account.
  std::optional<std::string> access_token;
  // Base URL of the instance router.
  std::optional<std::string> router_url;
  // The game server of direct mode.
  std::optional<std::string> direct_server_addr;
  // The game server the session's link leads to, and the token it was opened
  // with: where the loading gate connects again when the link is lost in play.
  std::optional<ui::gate_request::Direct> game_server;
  std::optional<std::string> display_name;
  // The settings pair the player chose (whether the chat is shown, the
  // tracked mission): the player's, not one link's, so it outlives every
  // change of instance; each new link is given it. A new sign-in and
  // signing out start it over until the first link names the player.
  session::ClientSettings client_settings;
  // The player the pair belongs to: the player id of the latest link.
  std::optional<std::uint64_t> settings_player;
  // Each player's pair as last chosen in this run of the client, by player
  // id: the game server keeps a player's tracked mission from one sign-in to
  // the next, and so a player who signs in again finds the pair as it was.
  std::map<std::uint64_t, session::ClientSettings> player_settings;
  // Started at sign-in.
  std::optional<session::SocialSession> social;
  // WebSocket URL of the social server, set by the main body after construction.
  std::optional<std::string> social_url;
  // The social session's lists, copied every frame.
  std::optional<session::SocialSnapshot> social_snapshot;
  // Where the player is, as last told (or to be told) to the social server;
  // told again whenever the social link comes up.
  std::optional<proto::OnlineStatus> presence;
  // The local player's values of the last frame with a snapshot.
  CombatFeedbackState combat_feedback;
  // The last health seen of each party member, by player id.
  std::unordered_map<std::uint64_t, std::int32_t> party_health;
  // The one bus of the process; the session slot holds a second handle.
  std::shared_ptr<session::ClientEventBus> event_bus = std::make_shared<session::ClientEventBus>();
  // The world view's anchors and per-frame lists.
  WorldViewScratch view_scratch;
  // The extraction points open on the previous world view frame, by id, sorted.
  std::vector<std::uint64_t> view_open_extractions;
  // Written by the world-view step; its scale is the world tile size in pixels.
  render::WorldCamera camera;
  std::uint64_t pending_count = 0;
  float fps = kInitialFps;
  bool movement_latch = false;
  // Direction keys still held from walking when a menu took the input: the
  // menu gets no direction until they are released.
  bool menu_axis_latch = false;
  bool is_guest = false;
  // The pause menu offers no exit and `ExitGame` is refused.
  bool hide_exit = false;
  bool party_present = false;
  // A follow into the party leader's hideout was started and has not ended.
  bool hideout_follow_pending = false;
  // The last refusal of a follow that was logged; cleared when a follow starts.
  std::optional<FollowRefusal> follow_refusal;
  // The party leader whose hideout the player left with "Leave Hideout": the
  // tick follows this leader no more until the player joins again or the
  // party ends.
  std::optional<std::uint64_t> hideout_left_leader;
  // The last aiming value sent to the server (1 blocks sprinting).
  std::uint8_t movement_mode = 0;
  // How station screens move items with one click.
  ui::QuickMoveBinding quick_move{};
  // The player's latest menu request that no reply has answered yet.
  std::optional<MenuRequestMark> menu_request;
  // The window layer's clock at the frame being run, in seconds.
  double frame_clock = 0.0;

 private:
  ClientState(float tile_width, float tile_height, bool hide_exit);
};

}  // namespace ferrow::game
