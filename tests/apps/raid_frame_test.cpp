// The client's real world drawing: the frame loop with the client's own world
// renderers (not a recording factory) joins the loopback server's raid world
// in process and draws its first frame in the game through a counting canvas.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/counting_canvas.hpp"
#include "ferrow/test_support/allocation_counter.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/session_slot.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_rig.hpp"
#include "scripted_instance.hpp"
#include "world_renderers.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::app::raid_frame_test {
namespace {

using test::ClientRig;

constexpr std::uint64_t kPlayerId = 7;
constexpr int kFrameLimit = 300;

// Counts as the counting canvas does, and besides: the texture draws of each
// texture, and every call a GL driver would refuse (a texture, material or
// target this canvas did not make, a uniform its material lacks). The
// per-frame figures start again at each frame's clear.
class TallyCanvas final : public gfx::Canvas {
 public:
  [[nodiscard]] const gfx::CountingCanvas::Counts& counts() const { return inner_.counts(); }
  [[nodiscard]] std::uint64_t draws_of(const gfx::Texture& texture) const {
    const auto found = draws_.find(texture.id());
    return found == draws_.end() ? 0 : found->second;
  }
  [[nodiscard]] std::size_t textures_drawn() const { return draws_.size(); }
  [[nodiscard]] std::uint64_t refused() const { return refused_; }

  gfx::Point surface_size() const override { return inner_.surface_size(); }
  void clear(gfx::Color color) override {
    inner_.reset_counts();
    draws_.clear();
    inner_.clear(color);
  }
  void draw_rect(const gfx::Rect& rect, gfx::Color color) override { inner_.draw_rect(rect, color); }
  void draw_rect_outline(const gfx::Rect& rect, float thickness, gfx::Color color) override {
    inner_.draw_rect_outline(rect, thickness, color);
  }
  void draw_line(gfx::Point a, gfx::Point b, float thickness, gfx::Color color) override {
    inner_.draw_line(a, b, thickness, color);
  }
  void draw_triangle(gfx::Point a, gfx::Point b, gfx::Point c, gfx::Color color) override {
    inner_.draw_triangle(a, b, c, color);
  }
  void draw_polygon(gfx::Point center, std::uint32_t sides, float radius, float rotation,
                    gfx::Color color) override {
    inner_.draw_polygon(center, sides, radius, rotation, color);
  }
  void draw_arc(gfx::Point center, float radius, std::uint32_t segments, float start, float sweep,
                float thickness, gfx::Color color) override {
    inner_.draw_arc(center, radius, segments, start, sweep, thickness, color);
  }
  Result<gfx::Texture> create_texture(std::uint32_t width, std::uint32_t height,
                                      std::span<const std::uint8_t> rgba) override {
    Result<gfx::Texture> made = inner_.create_texture(width, height, rgba);
    if (made.ok()) textures_.insert(made.value().id());
    return made;
  }
  Status update_texture(const gfx::Texture& texture, std::span<const std::uint8_t> rgba) override {
    if (!textures_.contains(texture.id())) ++refused_;
    return inner_.update_texture(texture, rgba);
  }
  void draw_texture(const gfx::Texture& texture, const gfx::Rect& dest,
                    const gfx::TextureDraw& options) override {
    if (!textures_.contains(texture.id())) ++refused_;
    ++draws_[texture.id()];
    inner_.draw_texture(texture, dest, options);
  }
  void draw_text(std::string_view text, gfx::Point baseline, const gfx::Font& font, std::uint16_t size,
                 gfx::Color color) override {
    inner_.draw_text(text, baseline, font, size, color);
  }
  gfx::TextMetrics measure_text(std::string_view text, const gfx::Font& font, std::uint16_t size) override {
    return inner_.measure_text(text, font, size);
  }
  Result<gfx::Material> create_material(const gfx::MaterialDesc& desc) override {
    Result<gfx::Material> made = inner_.create_material(desc);
    if (made.ok()) materials_.insert(made.value().id());
    return made;
  }
  void use_material(const gfx::Material& material) override {
    if (!materials_.contains(material.id())) ++refused_;
    inner_.use_material(material);
  }
  void use_default_material() override { inner_.use_default_material(); }
  bool set_uniform(const gfx::Material& material, std::string_view name, float value) override {
    const bool set = inner_.set_uniform(material, name, value);
    if (!set) ++refused_;
    return set;
  }
  bool set_uniform(const gfx::Material& material, std::string_view name, gfx::Vec3 value) override {
    const bool set = inner_.set_uniform(material, name, value);
    if (!set) ++refused_;
    return set;
  }
  bool set_uniform(const gfx::Material& material, gfx::UniformSlot slot, float value) override {
    const bool set = inner_.set_uniform(material, slot, value);
    if (!set) ++refused_;
    return set;
  }
  bool set_uniform(const gfx::Material& material, gfx::UniformSlot slot, gfx::Vec3 value) override {
    const bool set = inner_.set_uniform(material, slot, value);
    if (!set) ++refused_;
    return set;
  }
  Result<gfx::RenderTarget> create_render_target(std::uint32_t width, std::uint32_t height) override {
    Result<gfx::RenderTarget> made = inner_.create_render_target(width, height);
    if (made.ok()) textures_.insert(made.value().texture().id());
    return made;
  }
  void begin_target(const gfx::RenderTarget& target) override {
    if (!textures_.contains(target.texture().id())) ++refused_;
    inner_.begin_target(target);
  }
  void end_target() override { inner_.end_target(); }
  void flush() override {}
  gfx::DrawStats stats() const override { return {}; }

 private:
  gfx::CountingCanvas inner_;
  std::unordered_set<std::uint64_t> textures_;
  std::unordered_set<std::uint64_t> materials_;
  std::unordered_map<std::uint64_t, std::uint64_t> draws_;
  std::uint64_t refused_ = 0;
};

TEST(RaidFrame, TheFirstFrameInTheRaidDrawsTheMapCharactersAndParticlesThroughTheRealRenderers) {
  test::ClientRig rig{"127.0.0.1:7778"};
  TallyCanvas canvas;
  use_world_renderers(rig.state(), canvas);
  const WorldRenderers* renderers = rig.state().world_renderers;
  ASSERT_NE(renderers, nullptr) << "the world renderers could not be made";

  tools::JoinScenarioOptions options = tools::raid_scenario_options(kPlayerId);
  options.color_factors = {1.0f, 0.8f, 0.6f};
  const auto transport = test::script_next_instance(rig, options);
  ASSERT_NE(transport, nullptr);

  // The gate connects, the join completes, the gate enters the game.
  ASSERT_TRUE(test::frames_until_game_screen(rig, canvas, kFrameLimit));

  // That frame entered the game screen after the screens' pass, so it drew
  // before the screen's first look at the world. The next one is the first
  // frame of the raid as the player sees it.
  ASSERT_TRUE(rig.frame(canvas));

  const render::MapRenderer* map = rig.state().map_renderer.renderer();
  ASSERT_NE(map, nullptr) << "no map renderer for the raid's map";
  EXPECT_EQ(map->map_seed, options.map_seed);
  // The map's own colour factors, given once the join was ready.
  EXPECT_EQ(map->color_factors, (gfx::Vec3{1.0f, 0.8f, 0.6f}));

  const gfx::CountingCanvas::Counts& counts = canvas.counts();
  EXPECT_GT(counts.texture_draws, 0u);
  EXPECT_GT(counts.shapes, 0u);
  EXPECT_GT(counts.texture_changes, 1u);
  EXPECT_GE(canvas.textures_drawn(), 3u);
  EXPECT_EQ(canvas.refused(), 0u) << "calls a GL driver would refuse";
  const render::SheetTextures& sheets = renderers->sheets();
  EXPECT_GT(canvas.draws_of(sheets[render::SheetSlot::Floors]) + canvas.draws_of(sheets[render::SheetSlot::Walls]),
            0u)
      << "the map drew nothing";
  EXPECT_GT(canvas.draws_of(sheets[render::SheetSlot::Characters]), 0u) << "no character was drawn";
  EXPECT_GT(canvas.draws_of(sheets[render::SheetSlot::Particles]), 0u) << "no particle was drawn";
}

// One look at the raid: the tile of the player as the server has it, the
// tiles the camera centres on and the player is drawn on, the props drawn,
// and the explored cells that lie out of the player's sight and out of every
// lit area's glow (a standing player explores nothing else).
// A tile as (x, y), which a failure prints as such.
using Cell = std::pair<std::uint64_t, std::uint64_t>;

struct RaidLook {
  std::optional<Cell> server_tile;
  std::optional<Cell> camera_tile;
  std::optional<Cell> drawn_tile;
  std::uint64_t prop_draws = 0;
  std::uint64_t explored = 0;
  std::uint64_t explored_elsewhere = 0;
  bool player_tile_explored = false;
};

std::optional<Cell> tile_of(float x, float y) {
  if (!(x >= 0.0f) || !(y >= 0.0f)) return std::nullopt;
  return Cell{static_cast<std::uint64_t>(std::floor(x)), static_cast<std::uint64_t>(std::floor(y))};
}

bool within(std::uint64_t x, std::uint64_t y, Vec2 centre, float reach) {
  const float dx = static_cast<float>(x) + 0.5f - centre.x;
  const float dy = static_cast<float>(y) + 0.5f - centre.y;
  return dx * dx + dy * dy <= reach * reach;
}

// The explored cells out of the sight of `snapshot`'s player and out of the
// glows of its lit areas.
std::uint64_t explored_elsewhere(const ExploredCells& explored, const proto::WorldSnapshot& snapshot) {
  // A cell counts as seen when its centre lies within the sight's range and a cell more.
  const float sight = snapshot.local_player.fov_range + 1.5f;
  std::uint64_t elsewhere = 0;
  for (std::uint64_t y = 0; y < explored.height(); ++y) {
    for (std::uint64_t x = 0; x < explored.width(); ++x) {
      if (!explored.contains(x, y) || within(x, y, snapshot.local_player.position, sight)) continue;
      const bool glowing =
          std::ranges::any_of(snapshot.tail.lit_areas, [&](const proto::LitAreaSnapshot& glow) {
            return within(x, y, glow.position, glow.radius + 1.5f);
          });
      if (!glowing) ++elsewhere;
    }
  }
  return elsewhere;
}

RaidLook look_at_raid(test::ClientRig& rig, const TallyCanvas& canvas) {
  RaidLook look;
  const MainState& state = rig.state();
  const auto shown = state.session->current_snapshot();
  if (shown) look.server_tile = tile_of(shown->local_player.position.x, shown->local_player.position.y);
  const render::WorldCamera& camera = state.client->camera;
  look.camera_tile = tile_of(camera.focus_x, camera.focus_y);
  if (const std::optional<Vec2> drawn = state.session->local_render_position())
    look.drawn_tile = tile_of(drawn->x, drawn->y);
  const render::SheetTextures& sheets = state.world_renderers->sheets();
  look.prop_draws =
      canvas.draws_of(sheets[render::SheetSlot::Props]) + canvas.draws_of(sheets[render::SheetSlot::Painted]);
  const auto* screen = dynamic_cast<const game::GameScreen*>(&rig.top());
  if (screen != nullptr && shown) {
    look.explored = screen->explored_tiles.count();
    look.explored_elsewhere = explored_elsewhere(screen->explored_tiles, *shown);
    if (look.server_tile)
      look.player_tile_explored =
          screen->explored_tiles.contains(look.server_tile->first, look.server_tile->second);
  }
  return look;
}

// The loopback world's first guest (account 1001) stands still where the
// loopback raid starts its players, by the launch pads. The first frames of
// the raid show what a frame a minute later shows: the player on the tile the
// server puts it on, the camera over that tile, the props around it drawn,
// and the explored memory one area around the player, which the minute does
// not split.
TEST(RaidFrame, TheFirstFramesOfARaidShowTheWorldAMinuteLaterShows) {
  constexpr std::uint64_t kFirstGuest = 1001;
  constexpr Vec2 kLoopbackRaidStart{25.5f, 21.5f};
  constexpr int kFirstFrames = 30;
  constexpr std::uint32_t kMinuteTicks = 3600;
  test::ClientRig rig{"127.0.0.1:7778"};
  TallyCanvas canvas;
  use_world_renderers(rig.state(), canvas);
  ASSERT_NE(rig.state().world_renderers, nullptr);

  tools::JoinScenarioOptions options = tools::raid_scenario_options(kFirstGuest);
  options.spawn = kLoopbackRaidStart;
  tools::ScenarioWorld world(options);
  auto opening = tools::opening_server_messages(world);
  ASSERT_TRUE(opening.ok()) << opening.error().message();
  auto transport = std::make_shared<session::test::ScriptedTransport>(kFirstGuest);
  transport->script(std::move(opening).value());
  rig.platform().instance_results.emplace_back(session::TransportPtr(transport));
  ASSERT_TRUE(rig.frames_until(
      canvas, [&] { return dynamic_cast<const game::GameScreen*>(&rig.top()) != nullptr; }, kFrameLimit));

  // The keyframe of the world's last tick on the link; then, frame by frame,
  // one server tick (with the client's inputs, which stand still), its delta
  // on the link and one client frame.
  proto::WorldSnapshot previous = world.advance({});
  const auto send_keyframe = [&] {
    auto keyframe =
        proto::decode_server_message(tools::world_update_message(proto::world_update::Keyframe{previous}));
    ASSERT_TRUE(keyframe.ok()) << keyframe.error().text();
    transport->script({std::move(keyframe).value()});
  };
  send_keyframe();
  const auto tick_and_frame = [&] {
    proto::WorldSnapshot next = world.advance(transport->sent_of<proto::client_msg::Input>());
    transport->clear_sent();
    auto update = proto::decode_server_message(tools::world_update_message(
        proto::world_update::Delta{tools::ScenarioWorld::delta_between(previous, next)}));
    if (!update.ok()) return false;
    transport->script({std::move(update).value()});
    previous = std::move(next);
    return rig.frame(canvas);
  };
  for (int i = 0; i < kFirstFrames; ++i) ASSERT_TRUE(tick_and_frame());
  const RaidLook first = look_at_raid(rig, canvas);

  // A minute of the world the client sleeps through, then its keyframe and
  // the same few frames again.
  for (std::uint32_t i = 0; i < kMinuteTicks; ++i) previous = world.advance({});
  send_keyframe();
  for (int i = 0; i < kFirstFrames; ++i) ASSERT_TRUE(tick_and_frame());
  const RaidLook later = look_at_raid(rig, canvas);

  const std::optional<Cell> start = tile_of(kLoopbackRaidStart.x, kLoopbackRaidStart.y);
  EXPECT_EQ(first.server_tile, start);
  EXPECT_EQ(later.server_tile, start);
  EXPECT_EQ(first.camera_tile, start) << "the first frames centre on another tile";
  EXPECT_EQ(first.drawn_tile, start) << "the first frames draw the player on another tile";
  EXPECT_EQ(later.camera_tile, start);
  EXPECT_EQ(later.drawn_tile, start);
  EXPECT_GT(later.prop_draws, 0u);
  EXPECT_EQ(first.prop_draws, later.prop_draws) << "the first frames draw other props than a minute later";
  EXPECT_TRUE(first.player_tile_explored);
  EXPECT_EQ(first.explored_elsewhere, 0u) << "the first frames explored an area the player cannot see";
  EXPECT_EQ(later.explored_elsewhere, 0u) << "the explored memory holds an area the player cannot see";
  EXPECT_EQ(later.explored, first.explored) << "standing still for a minute explored more";
  EXPECT_EQ(canvas.refused(), 0u);
}

// An evening in the raid must not grow the heap: after a warm-up, 600 frames
// of the raid (each with the server's delta of one tick: enemies walking,
// particles, projectiles) keep what they allocate only as long as the frame
// or the next snapshot needs it. The heap held at the end of a frame never
// rises above the most it held at the end of the first 300 frames, so a list
// that gains even one entry a frame, a texture made each frame or a cache
// without a bound shows within the second 300. The warm-up is twenty seconds
// of play: the particles a continuous emitter keeps between frames grow until
// its oldest particle reaches the end of its lifetime, and some live longer
// than the first four seconds.
TEST(RaidFrame, SixHundredSteadyFramesKeepTheHeapFlat) {
  constexpr int kWarmUpFrames = 1200;
  constexpr int kSteadyFrames = 600;
  test::ClientRig rig{"127.0.0.1:7778"};
  TallyCanvas canvas;
  use_world_renderers(rig.state(), canvas);
  ASSERT_NE(rig.state().world_renderers, nullptr);

  tools::ScenarioWorld world(tools::raid_scenario_options(kPlayerId));
  auto opening = tools::opening_server_messages(world);
  ASSERT_TRUE(opening.ok()) << opening.error().message();
  auto transport = std::make_shared<session::test::ScriptedTransport>(kPlayerId);
  transport->script(std::move(opening).value());
  rig.platform().instance_results.emplace_back(session::TransportPtr(transport));
  ASSERT_TRUE(rig.frames_until(
      canvas, [&] { return dynamic_cast<const game::GameScreen*>(&rig.top()) != nullptr; }, kFrameLimit));

  proto::WorldSnapshot previous = world.advance({});
  std::uint64_t applied = 0;
  std::uint32_t last_tick = 0;
  // One server tick (taking the inputs the client sent, as the server does,
  // so that they are acknowledged), its delta on the link, then one client frame.
  std::vector<proto::client_msg::Input> inputs;
  const auto tick_and_frame = [&] {
    inputs = transport->sent_of<proto::client_msg::Input>();
    proto::WorldSnapshot next = world.advance(inputs);
    auto update = proto::decode_server_message(
        tools::world_update_message(proto::world_update::Delta{tools::ScenarioWorld::delta_between(previous, next)}));
    if (!update.ok()) return false;
    transport->script({std::move(update).value()});
    previous = std::move(next);
    transport->clear_sent();
    if (!rig.frame(canvas)) return false;
    const auto shown = rig.state().session->current_snapshot();
    if (shown && shown->tick != last_tick) {
      last_tick = shown->tick;
      ++applied;
    }
    return true;
  };
  // The first delta needs the keyframe of the tick before it.
  transport->script({proto::decode_server_message(tools::world_update_message(
                                                      proto::world_update::Keyframe{previous}))
                         .value()});
  for (int i = 0; i < kWarmUpFrames; ++i) ASSERT_TRUE(tick_and_frame());
  ASSERT_GT(applied, static_cast<std::uint64_t>(kWarmUpFrames / 2)) << "the deltas were not applied";

  const ferrow::test::AllocationCounter counter;
  std::vector<std::ptrdiff_t> held(kSteadyFrames);
  applied = 0;
  for (int i = 0; i < kSteadyFrames; ++i) {
    ASSERT_TRUE(tick_and_frame());
    held[static_cast<std::size_t>(i)] = counter.live_bytes();
  }
  EXPECT_GE(applied, static_cast<std::uint64_t>(kSteadyFrames - 2)) << "frames without a new snapshot";
  EXPECT_GT(counter.count(), 0u);  // the counter saw the frames
  const auto half = held.begin() + kSteadyFrames / 2;
  const std::ptrdiff_t first_half_most = *std::max_element(held.begin(), half);
  const std::ptrdiff_t second_half_most = *std::max_element(half, held.end());
  EXPECT_LE(second_half_most, first_half_most)
      << "the heap held after a frame grew: " << first_half_most << " bytes at most in frames 1-300, "
      << second_half_most << " in frames 301-600";
  EXPECT_EQ(canvas.refused(), 0u);
}

}  // namespace
}  // namespace ferrow::app::raid_frame_test
