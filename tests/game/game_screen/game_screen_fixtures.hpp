#pragma once

#include <utility>

#include <memory>
#include <optional>
#include <vector>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/join_controller.hpp"
#include "ferrow/session/mission_records.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::game::testing {

// A session view that hands out a map and a predicted position, counts input
// sequences and keeps the tile marks it is given.
class FakeSessionView final : public session::SessionView {
 public:
  // The public members are the controls of the fake: a test sets the map, position and round trip
  // time, and reads the counters and marks afterwards.
  std::shared_ptr<const MapData> map;
  std::optional<Vec2> predicted;
  std::optional<float> rtt;
  std::uint32_t sequence = 0;
  std::size_t mark_calls = 0;
  std::size_t mark_all_calls = 0;
  std::size_t banner_clears = 0;
  std::vector<session::TileMark> last_marks;

  std::optional<Vec2> entity_position(std::uint64_t) const override { return std::nullopt; }
  std::optional<float> entity_render_scale(std::uint64_t) const override { return std::nullopt; }
  // Prediction and render position give the same value, so with this fake no test can tell which
  // of the two the screen used.
  std::optional<Vec2> local_predicted_position() const override { return predicted; }
  std::optional<Vec2> local_render_position() const override { return predicted; }
  std::pair<std::vector<session::TrackedMission>, std::vector<session::MissionSummary>> mission_lists()
      const override {
    return {};
  }
  std::unordered_set<ItemKind> mission_item_kinds() const override { return {}; }
  std::optional<session::RegionBannerView> region_banner() const override { return std::nullopt; }
  void age_region_banner(float) override {}
  void clear_region_banner() override { ++banner_clears; }
  std::vector<std::uint64_t> snapshot_id_list() const override { return {}; }
  std::optional<float> average_rtt_ms() const override { return rtt; }
  std::shared_ptr<const MapData> map_data() const override { return map; }
  std::optional<std::uint64_t> local_player_id() const override { return std::nullopt; }
  std::uint32_t client_tick() const override { return 0; }
  std::uint32_t input_sequence() const override { return sequence; }
  // Counts up before returning, so the first input gets 1 and input_sequence() then reports the
  // number last handed out.
  std::uint32_t next_input_sequence() override { return ++sequence; }
  std::uint32_t server_tick() const override { return 0; }
  std::vector<session::EntityDebugLabel> entity_debug_labels() const override { return {}; }
  void mark_tiles(std::span<const session::TileMark> marks) override {
    ++mark_calls;
    // The span does not own its marks, so they are copied to outlast the call. The copy replaces
    // the earlier marks; mark_calls tells how often that happened.
    last_marks.assign(marks.begin(), marks.end());
  }
  void mark_all_tiles() override { ++mark_all_calls; }
  const session::ActionProgress& action_progress() const override { return progress_; }

 private:
  session::ActionProgress progress_{};
};

// An open floor map of w x h cells, fully lit.
inline std::shared_ptr<const MapData> open_map(std::uint64_t w, std::uint64_t h) {
  auto map = std::make_shared<MapData>();
  map->width = w;
  map->height = h;
  // Tiles and light both need w * h entries, one for each cell. A 4 x 3 map gets 12 of each.
  map->tiles.assign(static_cast<std::size_t>(w * h), Tile{});
  map->light.assign(static_cast<std::size_t>(w * h), 1.0f);
  return map;
}

// A 1280 x 720 camera at zoom 1 on (x, y).
inline render::WorldCamera camera_at(float x, float y) {
  render::WorldCamera camera;
  camera.focus_x = x;
  camera.focus_y = y;
  // The focus lands in the middle of the viewport, at pixel (640, 360). The input tests count 64
  // pixels to a tile, so pixel (704, 360) is one tile right of it.
  camera.viewport_w = 1280.0f;
  camera.viewport_h = 720.0f;
  return camera;
}

// What one frame hands the screen; tests fill in the parts they need.
struct Frame {
  std::vector<ui::UiAction> actions;
  gfx::TextInput input;
  std::optional<proto::WorldSnapshot> snapshot;
  std::optional<session::SocialSnapshot> social;
  std::optional<render::WorldCamera> camera;
  // Session and store are borrowed: the test keeps them alive for as long as it uses the frame,
  // and null means there is none.
  FakeSessionView* session = nullptr;
  const session::WorldEntityStore* store = nullptr;
  bool is_guest = false;

  Frame() {
    // The same size as the viewport of camera_at, so that pointer positions and the camera agree
    // on where the centre is.
    input.screen_w = 1280.0f;
    input.screen_h = 720.0f;
  }

  ui::ScreenContext context() {
    ui::ScreenContext ctx{.actions = actions, .text = &input};
    // An empty optional becomes a null pointer, which is how a test leaves a part out. The
    // pointers lead into this Frame, so the context must not outlive it, nor the value it points
    // to.
    ctx.snapshot = snapshot ? &*snapshot : nullptr;
    ctx.social = social ? &*social : nullptr;
    ctx.camera = camera ? &*camera : nullptr;
    ctx.session = session;
    ctx.world_entities = store;
    ctx.is_guest = is_guest;
    return ctx;
  }
  void update(GameScreen& screen, float dt) {
    // The context is built anew on each call, so changes a test makes to the snapshot or the
    // social state between two calls are seen by the next one.
    ui::ScreenContext ctx = context();
    (void)screen.update(ctx, dt);
  }
  // The frame's clicks, handed after its update as the stack hands them.
  void clicks(GameScreen& screen) {
    ui::ScreenContext ctx = context();
    screen.handle_clicks(ctx);
  }
  void press(GameScreen& screen, ui::InputActionKind kind, std::uint8_t code = 0, Vec2 value = {}) {
    ui::ScreenContext ctx = context();
    // Hands over a single input action without an update, so a test sees what the press alone
    // queues.
    screen.handle_input(ctx, ui::InputAction{kind, code, value});
  }
};

// A snapshot of instance 1 with the local player (entity and player id 7) at (x, y).
inline proto::WorldSnapshot snapshot_at(float x, float y) {
  proto::WorldSnapshot snapshot;
  snapshot.instance_id = 1;
  snapshot.in_match = true;
  snapshot.local_player.entity_id = 7;
  // Tests use 7 wherever they mean the local player, for example as the party leader or as the own
  // entry in the roster.
  snapshot.local_player.player_id = 7;
  snapshot.local_player.position = {x, y};
  snapshot.local_player.health = 100;
  snapshot.local_player.max_health = 100;
  snapshot.local_player.fov_range = 6.0f;
  snapshot.local_player.fov_angle = 6.3f;
  snapshot.local_player.vision_budget_mult = 1.0f;
  return snapshot;
}

// The actions of type T among `actions`.
template <class T>
std::vector<const T*> actions_of(const std::vector<ui::UiAction>& actions) {
  // The pointers lead into `actions` itself. Clearing that vector or adding to it can leave them
  // dangling, so they are read before the next step.
  std::vector<const T*> out;
  for (const ui::UiAction& action : actions) {
    if (const T* a = action.get_if<T>()) out.push_back(a);
  }
  return out;
}

// The game messages queued, in order.
inline std::vector<proto::ClientMessage> game_messages(const std::vector<ui::UiAction>& actions) {
  // Actions that carry no game message are skipped, so index 1 is the second message, which need
  // not be the second action.
  std::vector<proto::ClientMessage> out;
  for (const auto* send : actions_of<ui::ui_action::SendGameMessage>(actions))
    out.push_back(proto::boxed(send->message));
  return out;
}

}  // namespace ferrow::game::testing
