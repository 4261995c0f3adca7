#pragma once

// The match-flow screens (loading gate, training-zone connect, tutorial
// choice, expedition launch, drop-zone picker, party ready check) in named
// states, for the screen tests, the screen gallery and the screen benchmarks;
// compiled once, in the screen fixtures library.

#include <utility>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "ferrow/screens/drop_picker_screen.hpp"
#include "ferrow/screens/expedition_launch_screen.hpp"
#include "ferrow/screens/intro_connect_screen.hpp"
#include "ferrow/screens/loading_gate_screen.hpp"
#include "ferrow/screens/party_ready_screen.hpp"
#include "ferrow/screens/tutorial_choice_screen.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/join_controller.hpp"
#include "ferrow/session/mission_records.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/session/transport_handle.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/station_menus.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {

// A game link that sends nowhere and counts its disconnects.
class NullTransport final : public session::TransportHandle {
 public:
  std::optional<proto::ServerMessage> try_recv() override { return std::nullopt; }
  Result<void, session::TransportError> send(proto::ClientMessage /*message*/) override { return {}; }
  void post(proto::ClientMessage /*message*/) override {}
  Result<void, session::TransportError> send_command(proto::ClientMessage /*message*/) override { return {}; }
  [[nodiscard]] bool is_closed() const override { return disconnects > 0; }
  [[nodiscard]] std::optional<session::TransportError> close_info() const override { return std::nullopt; }
  void disconnect() override { ++disconnects; }
  [[nodiscard]] std::uint64_t player_id() const override { return 1; }

  int disconnects = 0;
};

// A session view whose only answer that matters is the map.
class MapSession final : public session::SessionView {
 public:
  std::shared_ptr<const MapData> map;

  std::optional<Vec2> entity_position(std::uint64_t /*id*/) const override { return std::nullopt; }
  std::optional<float> entity_render_scale(std::uint64_t /*id*/) const override { return std::nullopt; }
  std::optional<Vec2> local_predicted_position() const override { return std::nullopt; }
  std::optional<Vec2> local_render_position() const override { return std::nullopt; }
  std::pair<std::vector<session::TrackedMission>, std::vector<session::MissionSummary>> mission_lists()
      const override {
    return {};
  }
  std::unordered_set<ItemKind> mission_item_kinds() const override { return {}; }
  std::optional<session::RegionBannerView> region_banner() const override { return std::nullopt; }
  void age_region_banner(float /*dt*/) override {}
  void clear_region_banner() override {}
  std::vector<std::uint64_t> snapshot_id_list() const override { return {}; }
  std::optional<float> average_rtt_ms() const override { return std::nullopt; }
  std::shared_ptr<const MapData> map_data() const override { return map; }
  std::optional<std::uint64_t> local_player_id() const override { return std::nullopt; }
  std::uint32_t client_tick() const override { return 0; }
  std::uint32_t input_sequence() const override { return 0; }
  std::uint32_t next_input_sequence() override { return 0; }
  std::uint32_t server_tick() const override { return 0; }
  std::vector<session::EntityDebugLabel> entity_debug_labels() const override { return {}; }
  void mark_tiles(std::span<const session::TileMark> /*marks*/) override {}
  const session::ActionProgress& action_progress() const override { return progress_; }

 private:
  session::ActionProgress progress_{};
};

// Platform services that answer every request at once from scripts: JSON
// replies and connect results (with the script used up, an error).
class ScriptedPlatform final : public session::PlatformServices {
 public:
  session::PendingJson spawn_json_request(std::string /*url*/, std::vector<session::JsonHeader> /*headers*/,
                                          session::JsonValue /*body*/) override {
    if (replies.empty()) return session::PendingJson::finished(fail("no reply scripted"));
    Result<session::JsonValue> reply = std::move(replies.front());
    replies.pop_front();
    return session::PendingJson::finished(std::move(reply));
  }
  session::PendingTransport connect_instance(std::string /*address*/, std::string /*token*/) override {
    if (connects.empty()) return session::PendingTransport::finished(fail("no connect scripted"));
    Result<session::TransportPtr> result = std::move(connects.front());
    connects.pop_front();
    return session::PendingTransport::finished(std::move(result));
  }
  [[nodiscard]] bool answer_false() const override { return false; }
  [[nodiscard]] bool answer_true() const override { return true; }
  std::unique_ptr<session::ParallelRunner> parallel_runner() override { return nullptr; }
  bool open_url(std::string_view /*url*/) override { return false; }
  std::optional<std::string> take_auth_callback() override { return std::nullopt; }
  [[nodiscard]] std::optional<std::string> origin() const override { return std::nullopt; }
  session::PendingSocialLink connect_social(std::string /*url*/, std::string /*token*/) override {
    return session::PendingSocialLink::finished(fail("no social link"));
  }

  std::deque<Result<session::JsonValue>> replies;
  std::deque<Result<session::TransportPtr>> connects;
};

// Runs a screen's update `frames` times at `dt` with `platform`, `session`
// and `snapshot`, on a 1280 x 720 window; the queued actions are dropped.
void drive_screen(ui::Screen& screen, session::PlatformServices* platform, int frames, float dt,
                  session::SessionView* session = nullptr, const proto::WorldSnapshot* snapshot = nullptr);

// A failure message of `characters` characters, in words.
std::string long_failure_message(std::size_t characters = 300);

// A loading gate in a named state: "resolving", "retrying", "connecting",
// "loading-world" (10 s in), "synchronizing", "ready", "failed",
// "failed-long" (a router's reply of 300 characters, bounded as it enters),
// "failed-300" and "failed-2000" (a lost link's reason of that many
// characters, as given), "signed-in" and "signed-in-2000" (a guest's lost
// link, whose panel offers the way home beside the retry), "signed-in-raid"
// (a guest's link lost in a raid, whose Enter goes home), "signed-in-timed-out"
// (a guest's move that ran out of time, whose Enter goes home),
// "guest-question" (the question Escape asks the guest there); null for
// another name.
std::unique_ptr<screens::LoadingGateScreen> loading_gate_fixture(std::string_view name);

// The training-zone connect screen: "requesting" (waiting for platform
// services), "failed", "failed-300" or "failed-2000" (the router's error of
// that many characters, bounded as it enters), "failed-2000-end" (the same,
// scrolled to its last line).
std::unique_ptr<screens::IntroConnectScreen> intro_connect_fixture(std::string_view name);

// The tutorial choice with "standard" or "accelerated" highlighted.
std::unique_ptr<screens::TutorialChoiceScreen> tutorial_choice_fixture(std::string_view name);

// ---- expedition launch, drop-zone picker, party ready check ----

// A drop-pod state with `missions` missions, `keys` special operations and
// `locations` permanent locations. Mission i serves mission id i mod 13 on
// Industrial Complex; key i has id 100 + i and sits at cell (i, 1); location i
// is map template 6 + i mod 7 (Wasteland Outpost first). The Industrial
// Complex has three drop regions, ids 501 to 503.
proto::menu_state::DropPod drop_pod_state(std::size_t missions, std::size_t keys, std::size_t locations);

// A snapshot whose local player has `player_id` and, with `armed`, a rifle.
proto::WorldSnapshot local_player_snapshot(std::uint64_t player_id, bool armed);

// What the frames of a named launch state carry: local player 1, armed where
// the player drops with their own gear ("awaiting-custom" and the failures),
// and for "awaiting-party" the party the player leads.
struct LaunchScene {
  proto::WorldSnapshot world;
  std::optional<session::SocialSnapshot> social;
};
LaunchScene expedition_launch_scene(std::string_view name);

// The expedition launch screen in a named state, on a 1280 x 720 window:
// "locations" (3 missions, 2 special operations, 2 locations, nothing
// chosen), "empty" (no state yet), "entries-10" and "entries-300" (the list
// at that many entries), and the loadout panel in each step: "loadout",
// "awaiting-starter", "awaiting-custom", "failed", "failed-300" and
// "failed-2000" (the server's reason of that many characters, bounded as it
// enters), "awaiting-party". Null for another name; throws std::logic_error
// when the screen does not reach the step the name stands for.
std::unique_ptr<screens::ExpeditionLaunchScreen> expedition_launch_fixture(std::string_view name);

// The drop-zone picker for the Industrial Complex: "regions-3" (its three
// regions, the default highlighted), "region-2" (the second region), or
// "regions-12" (twelve regions, more than fit, the last one highlighted with
// a name too long for its row). Null for another name.
std::unique_ptr<screens::DropPickerScreen> drop_picker_fixture(std::string_view name);

// Party drop members: player ids 1 to `count`, the first one ready.
std::vector<screens::PartyReadyScreen::Member> party_members(std::size_t count);

// The party ready check for a 30 s drop led by player 1 into the Industrial
// Complex's Smelter Row, seen by the leader or by member 2: "leader-N" or
// "member-N" with N members (1 to 8, or any count); null for another name.
std::unique_ptr<screens::PartyReadyScreen> party_ready_fixture(std::string_view name);

}  // namespace ferrow::test
