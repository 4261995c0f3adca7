#pragma once

#include <cstdint>

#include "ferrow/session/entity_world.hpp"
#include "ferrow/session/input_history.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/tile.hpp"
#include "ferrow/shared/vec2.hpp"

// One fixed movement step of the local player, exactly as the server takes it,
// and the reconciliation of the prediction with an authoritative state.
namespace ferrow::session {

// Tiles per second at speed factor 1.
inline constexpr float kBaseMoveSpeed = 3.0625f;
// A direction whose squared length is at most this asks for no movement.
inline constexpr float kDirectionDeadZoneSquared = 0.01f;
// Farther than this from the replayed position, the prediction jumps there.
inline constexpr float kSnapDistance = 5.0f;
// The correction threshold grows from the base to base + span with speed.
inline constexpr float kCorrectionThresholdBase = 0.05f;
inline constexpr float kCorrectionThresholdSpan = 0.45f;
// Speed (tiles/s) at which thresholds and decay rates reach their end value.
inline constexpr float kReferenceSpeed = 5.0f;

// How much a tile slows movement: the displacement of a step on it is scaled
// by the result (1 outside the map and on plain ground).
[[nodiscard]] float terrain_factor(const Tile& tile);

// The tile under `position` (coordinates floored; negative ones count as 0),
// or null when it lies outside the map.
[[nodiscard]] const Tile* tile_under(const MapData& map, Vec2 position);

// One fixed step: steers towards the input's direction at its speed, moves
// with wall sliding, refuses a climb of more than one height level (the step
// ends where it began with zero velocity) and scales the displacement by the
// terrain. Updates `position`, `velocity` and `height_level` in place.
void predict_movement_step(Vec2& position, Vec2& velocity, std::int8_t& height_level, const MoveInput& input,
                           const MapData& map);

// What a reconciliation did with the prediction, and how far off it was.
struct Reconciliation {
  enum class Kind : std::uint8_t { Skipped, Kept, Corrected, Snapped };
  Kind kind = Kind::Skipped;
  float error = 0.0f;  // tiles between the replayed and the predicted position
};

// Reconciles the local player's prediction with its authoritative state:
// replays the inputs newer than `acked` from the authoritative position at
// `speed_factor`, then keeps a close prediction, moves a farther one onto the
// replayed path while its visual offset absorbs the jump, or snaps when it is
// more than `kSnapDistance` off. Does nothing (Skipped) when the entity lacks
// its authoritative or predicted state.
Reconciliation run_prediction(EntityWorld& world, Entity local_player, const InputHistory& history,
                              const MapData& map, std::uint32_t acked, float speed_factor);

// The smallest error that triggers a correction at `speed` (tiles/s).
[[nodiscard]] float correction_threshold(float speed);

}  // namespace ferrow::session
