#pragma once

#include <utility>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "ferrow/game/game_screen/timed_lights.hpp"
#include "ferrow/renderer/world/entity_renderer.hpp"
#include "ferrow/renderer/world/map_drawing.hpp"
#include "ferrow/renderer/world/particles.hpp"
#include "ferrow/renderer/world/world_overlays.hpp"
#include "ferrow/session/cow_list.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/light_sampling.hpp"
#include "ferrow/shared/proto/world_entities.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/ui/game_screen_api.hpp"

// What the world passes of the game screen's draw share within one frame.
namespace ferrow::game {

// The five frame flags the world draw reads, from the frame records.
struct WorldDrawFlags {
  bool map_overview = false;       // the instance is moving, in its outro, recap or waiting
  bool recap_view = false;         // the recap shows over the whole map
  bool hide_local_player = false;  // a scripted view moves the camera; no local body
  bool show_backdrop = false;      // a hideout snapshot without an outro: space behind the map
  bool show_cursor = false;        // a screen on the stack captures input
  friend constexpr bool operator==(const WorldDrawFlags&, const WorldDrawFlags&) = default;
};
[[nodiscard]] WorldDrawFlags world_draw_flags(const ui::DrawContext& ctx);

// One particle emitter for the particle passes: a server emitter or a timed light.
// The item holds the configuration its view points at.
struct EffectItem {
  std::uint64_t emitter_id = 0;  // the server's; 0 for a timed light
  proto::Shared<ParticleSpawnConfig> visuals;
  std::shared_ptr<const LightPreset> preset;  // a timed light's
  render::ParticleEmitterView view;
  bool timed_light = false;
};

// An enemy with its interpolated position and scale (absent: the snapshot's).
using EnemyRef = render::EnemyBarRef;
// Another player with its interpolated position.
struct PlayerRef {
  const proto::PlayerSnapshot* player = nullptr;
  std::optional<Vec2> position;
};

// Where the entities that effects hang on stand this frame: the launch vehicles,
// then the props of the world-entity store (a later placement of an id holds).
class EntityPositions {
 public:
  [[nodiscard]] std::optional<Vec2> find(std::uint64_t id) const;

  // The vehicles of this frame; replaced every frame.
  std::vector<std::pair<std::uint64_t, Vec2>> vehicles;
  // The props, kept while the store's prop list is the same list.
  const std::unordered_map<std::uint64_t, Vec2>* props = nullptr;
};

// Whether a prop of this kind casts a drop shadow.
[[nodiscard]] bool prop_casts_shadow(PropKind kind);

// How far above its pad a launching vehicle stands after `elapsed` seconds, in tiles.
[[nodiscard]] float vehicle_rise(float elapsed);

// The values the frame set-up hands to the prop, character and effect passes.
struct WorldFrame {
  const proto::WorldSnapshot* snapshot = nullptr;
  const MapData* map = nullptr;
  const render::WorldCamera* camera = nullptr;
  Vec2 viewer;
  bool visibility_mode = false;
  WorldDrawFlags flags;
  // The frame's light: its visible cells are the frame's visible-tile map.
  const LightField* light = nullptr;
  const EntityPositions* positions = nullptr;
  std::span<const std::uint64_t> party_ids;
  std::span<const EnemyRef> enemies;
  std::span<const PlayerRef> players;
  std::optional<Vec2> local_position;
  std::optional<float> local_render_scale;
  // The roofed cells the map draw handed back, paved over after the world list.
  std::span<const render::CoverCell> cover;
};

// The working state of the world draw, kept between frames so that a steady frame
// allocates nothing.
struct WorldDrawScratch {
  std::vector<render::VisibleCell> cells;  // the frame's cell list
  ui::ExploredCells whole_map;             // every cell explored, for views without fog
  LightField light;
  EntityPositions positions;
  session::CowList<proto::PropSnapshot> props_seen;  // the prop list `prop_positions` was built from
  std::unordered_map<std::uint64_t, Vec2> prop_positions;
  std::vector<std::uint64_t> emitter_ids;  // sorted ids of the snapshot's emitters
  std::vector<std::uint64_t> launching;    // sorted vehicle ids in launch
  std::vector<EnemyRef> enemies;
  std::vector<PlayerRef> players;
  std::vector<std::uint64_t> party_ids;
  std::vector<render::ParticleEmitterView> views;        // particle layer 0
  std::vector<render::ParticleEmitterView> upper_views;  // particle layers 1 to 3
  std::unordered_map<std::uint64_t, Vec2> turret_positions;
  std::vector<std::optional<float>> projectile_light;  // one per projectile, for glows and tracers
  std::vector<render::ShadowCaster> casters;
  render::ShadowContext shadows;
  render::ShadowLightMemo shadow_lights;
  // Off: shadows search their lights afresh every frame, the long way the memo
  // replaces (what the tests compare the memo's frames with).
  bool remember_shadow_lights = true;
};

}  // namespace ferrow::game
