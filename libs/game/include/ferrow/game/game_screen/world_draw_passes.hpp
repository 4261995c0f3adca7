#pragma once

#include <utility>

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/game/game_screen/world_draw_commands.hpp"
#include "ferrow/game/game_screen/world_pass_state.hpp"
#include "ferrow/gfx/canvas.hpp"
#include "ferrow/renderer/world/animated_frames.hpp"
#include "ferrow/renderer/world/entity_renderer.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/particles.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/light_sampling.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/ui/world_text.hpp"

// The passes of the game screen's draw that fill the depth-sorted world list:
// props, vehicles, doors, map points and corpses, then the characters, their
// weapons, turrets and the small glows. Each pass appends DrawItems; the
// door swatches are the only thing drawn at once.
namespace ferrow::game {

// Layers and orders of the items these passes push (ties after depth).
namespace draw_layer {
inline constexpr std::uint8_t kGround = 0;
inline constexpr std::uint8_t kFloorObject = 2;
inline constexpr std::uint8_t kCharacter = 3;
inline constexpr std::uint8_t kRaised = 4;
inline constexpr std::uint8_t kAbove = 5;
}  // namespace draw_layer

// What the props pass reads besides the canvas.
struct PropPassInput {
  const proto::WorldSnapshot* snapshot = nullptr;
  const session::WorldEntityStore* store = nullptr;  // none: only the corpses
  const render::WorldCamera* camera = nullptr;
  const LightField* light = nullptr;
  const render::SpriteRegistry* sprites = nullptr;
  const render::EntityRenderer* entities = nullptr;
  // Where each launch vehicle stands this frame (risen while launching), by vehicle id.
  std::span<const std::pair<std::uint64_t, Vec2>> vehicles;
  double time = 0.0;  // the platform clock, seconds
  render::AnimationClock::time_point now{};
  render::AnimationClock::time_point created_at{};  // the screen's, phase of the animated props
};


// Appends the props, vehicles, doors, map points, markers and corpses of one frame
// and draws the door swatches.
void push_world_objects(gfx::Canvas& canvas, std::vector<DrawItem>& list, const PropPassInput& input,
                        PropPassScratch& scratch);

// The seconds an arrival record has run in its current cycle.
[[nodiscard]] float arrival_cycle_time(std::uint32_t snapshot_tick, std::uint32_t start_tick);
// How high (tiles) an arrival in `state` stands after `e` cycle seconds; none while
// not drawn (an approach's first 1.2 s).
[[nodiscard]] std::optional<float> arrival_height(std::uint8_t state, float e);

// ---- Characters ----

// EnemyRef and PlayerRef come with the frame set-up (world_frame.hpp).

// What the character pass reads besides the canvas.
struct CharacterPassInput {
  const proto::WorldSnapshot* snapshot = nullptr;
  const render::WorldCamera* camera = nullptr;
  const LightField* light = nullptr;
  const AnimationTable* animations = nullptr;
  std::span<const EnemyRef> enemies;
  std::span<const PlayerRef> players;
  std::span<const std::uint64_t> party_ids;
  // The turrets' positions in the entity world, when the session has them.
  const std::unordered_map<std::uint64_t, Vec2>* turret_positions = nullptr;
  Vec2 local_position;
  float local_render_scale = 1.0f;
  bool hide_local_player = false;
  CharacterFrame frame;
  // The light of each of the snapshot's projectiles (see projectile_lights).
  std::span<const std::optional<float>> projectile_light;
};

// Each projectile's light for its glow and its tracer, sampled once a frame: none
// for one off screen or out of sight.
void projectile_lights(std::span<const proto::ProjectileSnapshot> projectiles, const render::WorldCamera& camera,
                       const LightField& light, std::vector<std::optional<float>>& out);

// Appends the enemies, turrets, other players, the local player, their weapons, and
// the projectile glows, impact markers and dotted rings; keeps and prunes the
// per-character states.
void push_characters(std::vector<DrawItem>& list, const CharacterPassInput& input, CharacterStates& states);

// Dotted rings have at most this many dots.
inline constexpr std::size_t kMaxRingDots = 256;
// The dots of a ring of radius r: max(8 r, 8), at most kMaxRingDots; none for a
// radius that is not finite.
[[nodiscard]] std::size_t ring_dot_count(float r);

// The font size glyph commands are drawn at for a camera divisor zf.
[[nodiscard]] std::uint16_t world_glyph_size(float divisor);

// ---- Drawing the list, and the effects above it ----

// What the map renderer lends the list and the effect passes; absent without one.
struct WorldDrawTools {
  const render::SheetTextures* textures = nullptr;
  const render::KitMaterial* kit = nullptr;
  render::MapRenderer* map = nullptr;
  render::ParticleRenderer* particles = nullptr;
};

// What the effect passes read besides the canvas and the list.
struct EffectPassInput {
  const proto::WorldSnapshot* snapshot = nullptr;
  const session::WorldEntityStore* store = nullptr;
  const render::WorldCamera* camera = nullptr;
  const LightField* light = nullptr;
  render::EntityRenderer* entities = nullptr;
  const render::SpriteRegistry* sprites = nullptr;
  const gfx::Font* font = nullptr;
  WorldDrawTools tools;
  bool visibility_mode = false;
  bool hide_local_player = false;
  std::span<const render::ParticleEmitterView> upper_effects;
  std::span<const render::CoverCell> cover;
  std::span<const EnemyRef> enemies;
  std::span<const PlayerRef> players;
  const proto::PartyState* party = nullptr;
  std::span<const TracerSegment> tracers;
  std::span<const ui::Ping> pings;
  const ui::WorldTexts* world_texts = nullptr;
  std::optional<Vec2> local_position;  // the drawn position, when the session gives one
  float focus_alpha = 0.0f;
  double time = 0.0;  // the platform clock, seconds
  // The light of each of the snapshot's projectiles (see projectile_lights).
  std::span<const std::optional<float>> projectile_light;
};

// Progress bars: the last value seen per prop, and when it first showed or last
// went down (the screen's two caches).
struct ProgressBars {
  std::unordered_map<std::uint64_t, std::int32_t>& progress;
  std::unordered_map<std::uint64_t, double>& changed_at;
};


// Orders the world list (in `scratch.keys`, by depth, layer and order, stably; a depth
// that is not finite sorts last) and, with a map renderer, draws it in that order;
// then the effect passes above the characters, from particle layers 1 to 3 to the pings.
void draw_world_list_and_effects(gfx::Canvas& canvas, std::vector<DrawItem>& list, const EffectPassInput& input,
                                 ProgressBars bars, EffectPassScratch& scratch);

}  // namespace ferrow::game
