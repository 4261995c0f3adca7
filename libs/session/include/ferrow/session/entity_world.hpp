#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "ferrow/session/entity_store.hpp"
#include "ferrow/session/server_id_map.hpp"
#include "ferrow/shared/vec2.hpp"

// The replicated characters of one instance (the local player, the other
// players and the enemies) as entities with plain-value components, and the
// map from the server's entity ids to them.
namespace ferrow::session {

// The server's entity id; every replicated entity carries it from creation.
struct ServerId {
  std::uint64_t id = 0;
  friend bool operator==(const ServerId&, const ServerId&) = default;
};

// Marks the local player.
struct LocalPlayer {
  friend bool operator==(const LocalPlayer&, const LocalPlayer&) = default;
};

// Marks other players and enemies.
struct RemoteEntity {
  friend bool operator==(const RemoteEntity&, const RemoteEntity&) = default;
};

// The latest state the server sent. `tick` is the session's server tick when
// the snapshot was applied, not the snapshot's own tick.
struct AuthoritativeState {
  Vec2 position;
  Vec2 velocity;
  std::uint32_t tick = 0;
  bool movement_locked = false;
  friend bool operator==(const AuthoritativeState&, const AuthoritativeState&) = default;
};

// A remote entity's authoritative position and tick before its latest update.
struct PreviousState {
  Vec2 position;
  std::uint32_t tick = 0;
  friend bool operator==(const PreviousState&, const PreviousState&) = default;
};

// Where a remote entity is drawn this frame.
struct InterpolatedPosition {
  Vec2 position;
  friend bool operator==(const InterpolatedPosition&, const InterpolatedPosition&) = default;
};

// The drawn scale and the scale the server asks for; `current` eases towards `target`.
struct InterpolatedRenderScale {
  float current = 0.0f;
  float target = 0.0f;
  friend bool operator==(const InterpolatedRenderScale&, const InterpolatedRenderScale&) = default;
};

// How a remote entity is drawn: between its last two updates, running on
// along its velocity after updates stopped, or easing back from there.
struct Interpolating {
  friend bool operator==(const Interpolating&, const Interpolating&) = default;
};
struct Extrapolating {
  std::uint32_t start_tick = 0;
  Vec2 origin;
  friend bool operator==(const Extrapolating&, const Extrapolating&) = default;
};
struct Blending {
  float progress = 0.0f;
  Vec2 from;
  friend bool operator==(const Blending&, const Blending&) = default;
};
using ExtrapolationState = std::variant<Interpolating, Extrapolating, Blending>;

// The local player's predicted movement. `previous_*` is the state before the
// last fixed step, for blending between steps.
struct PredictedState {
  Vec2 position;
  Vec2 velocity;
  Vec2 previous_position;
  Vec2 previous_velocity;
  float speed_factor = 1.0f;
  std::int8_t height_level = 0;
  bool aiming = false;
  friend bool operator==(const PredictedState&, const PredictedState&) = default;
};

// Longest visual correction of the local player, in tiles.
inline constexpr float kVisualOffsetMaxLength = 1.5f;

// What is added to the local player's drawn position to hide a correction; it
// decays every frame.
struct VisualOffset {
  Vec2 offset;
  float max_length = kVisualOffsetMaxLength;
  friend bool operator==(const VisualOffset&, const VisualOffset&) = default;
};

using ReplicatedStore =
    EntityStore<ServerId, LocalPlayer, RemoteEntity, AuthoritativeState, PreviousState, InterpolatedPosition,
                InterpolatedRenderScale, ExtrapolationState, PredictedState, VisualOffset>;

// One entity's result of the interpolation pass, written once the pass is over.
struct DrawUpdate {
  Entity entity;
  Vec2 position;
  std::optional<ExtrapolationState> state;  // set when the state changes
};

// The store plus the server-id map. Replicated entities are made only through
// `get_or_spawn`, so the map holds exactly the live replicated entities.
class EntityWorld {
 public:
  // The id map's hash is keyed, so that ids a server picks cannot pile up in
  // one bucket; without a key, a fresh random one is drawn.
  EntityWorld();
  explicit EntityWorld(std::uint64_t hash_key);

  [[nodiscard]] ReplicatedStore& store() { return store_; }
  [[nodiscard]] const ReplicatedStore& store() const { return store_; }

  [[nodiscard]] std::optional<Entity> find(std::uint64_t server_id) const;
  // The entity of `server_id`; a new one carrying only its `ServerId` when the
  // id is unknown.
  Entity get_or_spawn(std::uint64_t server_id);
  // How many replicated entities are alive.
  [[nodiscard]] std::size_t size() const { return by_server_id_.size(); }
  [[nodiscard]] bool empty() const { return by_server_id_.empty(); }

  // Seen-marking for one applied snapshot: begin, mark every entity the
  // snapshot lists, then despawn the rest. Allocates nothing once warm.
  void begin_seen_pass();
  void mark_seen(Entity entity);
  void despawn_unseen();

  // Despawns everything and re-keys the id map (a new instance).
  void reset(std::uint64_t hash_key);

  // Scratch space of the interpolation pass, kept between frames.
  [[nodiscard]] std::vector<DrawUpdate>& draw_updates() { return draw_updates_; }

 private:
  ReplicatedStore store_;
  ServerIdMap by_server_id_;
  std::vector<std::uint32_t> seen_pass_;  // by entity index: the pass that last saw it
  std::uint32_t current_pass_ = 0;
  std::vector<std::uint64_t> unseen_ids_;
  std::vector<DrawUpdate> draw_updates_;
};

// A fresh key for the id map's hash, from the operating system's random source.
[[nodiscard]] std::uint64_t random_hash_key();

}  // namespace ferrow::session
