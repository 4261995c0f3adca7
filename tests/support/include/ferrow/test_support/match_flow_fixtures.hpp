#pragma once

// The match-flow screens (loading gate, training-zone connect, tutorial
// choice) in named states, for the screen tests and the screen gallery.
// Header-only: the gallery uses it without the test support library.

#include <utility>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ferrow/client_lib/platform_services.hpp"
#include "ferrow/client_lib/screen/intro_connect_screen.hpp"
#include "ferrow/client_lib/screen/loading_gate_screen.hpp"
#include "ferrow/client_lib/screen/tutorial_choice_screen.hpp"
#include "ferrow/client_lib/session_view.hpp"
#include "ferrow/client_lib/transport_handle.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::test {

// A game link that sends nowhere and counts its disconnects.
class NullTransport final : public client::TransportHandle {
 public:
  std::optional<proto::ServerMessage> try_recv() override { return std::nullopt; }
  Result<void, client::TransportError> send(proto::ClientMessage /*message*/) override { return {}; }
  void post(proto::ClientMessage /*message*/) override {}
  Result<void, client::TransportError> send_command(proto::ClientMessage /*message*/) override { return {}; }
  [[nodiscard]] bool is_closed() const override { return disconnects > 0; }
  [[nodiscard]] std::optional<client::TransportError> close_info() const override { return std::nullopt; }
  void disconnect() override { ++disconnects; }
  [[nodiscard]] std::uint64_t player_id() const override { return 1; }

  int disconnects = 0;
};

// A session view whose only answer that matters is the map.
class MapSession final : public client::SessionView {
 public:
  std::shared_ptr<const MapData> map;

  std::optional<Vec2> entity_position(std::uint64_t /*id*/) const override { return std::nullopt; }
  std::optional<float> entity_render_scale(std::uint64_t /*id*/) const override { return std::nullopt; }
  std::optional<Vec2> local_predicted_position() const override { return std::nullopt; }
  std::optional<Vec2> local_render_position() const override { return std::nullopt; }
  std::pair<std::vector<client::TrackedMission>, std::vector<client::MissionSummary>> mission_lists()
      const override {
    return {};
  }
  std::unordered_set<ItemKind> mission_item_kinds() const override { return {}; }
  std::optional<client::RegionBannerView> region_banner() const override { return std::nullopt; }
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
  std::vector<client::EntityDebugLabel> entity_debug_labels() const override { return {}; }
  void mark_tiles(std::span<const client::TileMark> /*marks*/) override {}
  const client::ActionProgress& action_progress() const override { return progress_; }

 private:
  client::ActionProgress progress_{};
};

// Platform services that answer every request at once from scripts: JSON
// replies and connect results (with the script used up, an error).
class ScriptedPlatform final : public client::PlatformServices {
 public:
  client::PendingJson spawn_json_request(std::string /*url*/, std::vector<client::JsonHeader> /*headers*/,
                                         client::JsonValue /*body*/) override {
    if (replies.empty()) return client::PendingJson::finished(fail("no reply scripted"));
    Result<client::JsonValue> reply = std::move(replies.front());
    replies.pop_front();
    return client::PendingJson::finished(std::move(reply));
  }
  client::PendingTransport connect_instance(std::string /*address*/, std::string /*token*/) override {
    if (connects.empty()) return client::PendingTransport::finished(fail("no connect scripted"));
    Result<client::TransportPtr> result = std::move(connects.front());
    connects.pop_front();
    return client::PendingTransport::finished(std::move(result));
  }
  [[nodiscard]] bool answer_false() const override { return false; }
  [[nodiscard]] bool answer_true() const override { return true; }
  std::unique_ptr<client::ParallelRunner> parallel_runner() override { return nullptr; }
  bool open_url(std::string_view /*url*/) override { return false; }
  std::optional<std::string> take_auth_callback() override { return std::nullopt; }
  [[nodiscard]] std::optional<std::string> origin() const override { return std::nullopt; }
  client::PendingSocialLink connect_social(std::string /*url*/, std::string /*token*/) override {
    return client::PendingSocialLink::finished(fail("no social link"));
  }

  std::deque<Result<client::JsonValue>> replies;
  std::deque<Result<client::TransportPtr>> connects;
};

// Runs a screen's update `frames` times at `dt` with `platform`, `session`
// and `snapshot`, on a 1280 x 720 window; the queued actions are dropped.
inline void drive_screen(client::ui::Screen& screen, client::PlatformServices* platform, int frames, float dt,
                         client::SessionView* session = nullptr,
                         const proto::WorldSnapshot* snapshot = nullptr) {
  gfx::TextInput text;
  text.screen_w = 1280.0f;
  text.screen_h = 720.0f;
  for (int i = 0; i < frames; ++i) {
    std::vector<client::ui::UiAction> actions;
    client::ui::ScreenContext ctx{.actions = actions, .text = &text};
    ctx.platform = platform;
    ctx.session = session;
    ctx.snapshot = snapshot;
    (void)screen.update(ctx, dt);
  }
}

// A failure message of 300 characters, in words.
inline std::string long_failure_message() {
  std::string text;
  while (text.size() < 300) text += "The instance router answered with an error ";
  text.resize(300);
  return text;
}

// A loading gate in a named state: "resolving", "retrying", "connecting",
// "loading-world" (10 s in), "synchronizing", "ready", "failed",
// "failed-long" (a 300-character message); null for another name.
inline std::unique_ptr<client::ui::LoadingGateScreen> loading_gate_fixture(std::string_view name) {
  namespace ui = client::ui;
  ScriptedPlatform platform;
  const auto after_login = [] {
    return ui::gate_request::AfterLogin{"https://router.test", "tok", "Ada", true};
  };
  const auto direct = [] { return ui::gate_request::Direct{"127.0.0.1:7000", "t"}; };
  const auto connected = [&platform] {
    platform.connects.emplace_back(client::TransportPtr(std::make_shared<NullTransport>()));
  };
  std::unique_ptr<ui::LoadingGateScreen> gate;
  // Without platform services a step that has not sent its request waits.
  if (name == "resolving") {
    gate = std::make_unique<ui::LoadingGateScreen>(after_login());
    drive_screen(*gate, nullptr, 1, 0.3f);
  } else if (name == "retrying") {
    platform.replies.emplace_back(fail("HTTP 503: busy"));
    gate = std::make_unique<ui::LoadingGateScreen>(after_login());
    drive_screen(*gate, &platform, 3, 0.2f);
  } else if (name == "connecting") {
    gate = std::make_unique<ui::LoadingGateScreen>(direct());
    drive_screen(*gate, nullptr, 1, 6.0f);
  } else if (name == "loading-world" || name == "synchronizing" || name == "ready") {
    connected();
    gate = std::make_unique<ui::LoadingGateScreen>(direct());
    drive_screen(*gate, &platform, 3, 0.1f);
    MapSession session;
    session.map = std::make_shared<const MapData>();
    const proto::WorldSnapshot snapshot{};
    if (name == "loading-world") drive_screen(*gate, &platform, 1, 10.0f);
    if (name == "synchronizing") drive_screen(*gate, &platform, 1, 0.1f, &session);
    if (name == "ready") drive_screen(*gate, &platform, 1, 0.1f, &session, &snapshot);
  } else if (name == "failed" || name == "failed-long") {
    const std::string text =
        name == "failed" ? std::string("HTTP 503: Service Unavailable") : long_failure_message();
    gate = std::make_unique<ui::LoadingGateScreen>(
        ui::gate_request::PendingHideout{client::PendingJson::finished(fail(text))});
    drive_screen(*gate, &platform, 1, 0.1f);
  }
  return gate;
}

// The training-zone connect screen: "requesting" (waiting for platform
// services) or "failed".
inline std::unique_ptr<client::ui::IntroConnectScreen> intro_connect_fixture(std::string_view name) {
  if (name != "failed" && name != "requesting") return nullptr;
  ScriptedPlatform platform;
  platform.replies.emplace_back(fail("HTTP 401: Unauthorized"));
  auto screen = std::make_unique<client::ui::IntroConnectScreen>("tok", "Ada", "https://router.test", false);
  drive_screen(*screen, name == "failed" ? &platform : nullptr, 2, 0.3f);
  return screen;
}

// The tutorial choice with "standard" or "accelerated" highlighted.
inline std::unique_ptr<client::ui::TutorialChoiceScreen> tutorial_choice_fixture(std::string_view name) {
  if (name != "standard" && name != "accelerated") return nullptr;
  auto screen =
      std::make_unique<client::ui::TutorialChoiceScreen>("tok", "Ada", "https://router.test", false);
  if (name == "accelerated") {
    std::vector<client::ui::UiAction> actions;
    client::ui::ScreenContext ctx{.actions = actions};
    screen->handle_input(ctx, {.kind = client::ui::InputActionKind::KeyTab, .code = 0, .value = {}});
  }
  return screen;
}

}  // namespace ferrow::test
