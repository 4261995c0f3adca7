#include "ferrow/session/movement_prediction.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ferrow/shared/movement.hpp"
#include "ferrow/shared/saturating.hpp"

namespace ferrow::session {
namespace {

// Slowness below this counts as none.
constexpr float kMinSlowness = 0.01f;
// A terrain factor this close to 1 leaves the step unscaled.
constexpr float kUnscaledTolerance = 0.001f;
// The slowness of every tile one cannot normally stand on (halves the step).
constexpr float kBlockedSlowness = 1.0f;
// A climb or drop of more than this many levels in one step is refused.
constexpr int kMaxLevelStep = 1;

float ground_slowness(FloorKind floor) {
  switch (static_cast<std::uint8_t>(floor)) {
    case 5: return 0.2f;
    case 6: return 0.3f;
    case 13: return 0.1f;
    default: return 0.0f;
  }
}

float kind_slowness(VolumeType kind) {
  switch (kind) {
    case VolumeType::CoverMid: return 0.2f;
    case VolumeType::RoughCoverA:
    case VolumeType::RoughCoverB: return 0.3f;
    default: return 0.0f;
  }
}

Vec2 target_velocity(const MoveInput& input) {
  const Vec2 d = input.direction;
  const float length_squared = d.x * d.x + d.y * d.y;
  if (!(length_squared > kDirectionDeadZoneSquared)) return {};
  const float len = std::sqrt(length_squared);
  if (len == 0.0f) return {};
  return {d.x / len * input.speed, d.y / len * input.speed};
}

// The height level a replay starts from: that of the tile under the position.
std::int8_t level_under(const MapData& map, Vec2 position) {
  const Tile* tile = tile_under(map, position);
  return tile != nullptr ? tile->level : std::int8_t{0};
}

}  // namespace

float terrain_factor(const Tile& tile) {
  // Plain walkable ground (open kinds and open doors) slows by its floor or
  // its kind; anything else one ends up on counts as very slow.
  const float slowness =
      walkable(tile) ? std::max(ground_slowness(tile.floor), kind_slowness(tile.kind)) : kBlockedSlowness;
  return slowness >= kMinSlowness ? 1.0f / (1.0f + slowness) : 1.0f;
}

const Tile* tile_under(const MapData& map, Vec2 position) {
  const TileGrid grid(map);
  const auto column = saturating_cast<std::uint64_t>(std::floor(position.x));
  const auto row = saturating_cast<std::uint64_t>(std::floor(position.y));
  return grid.contains(column, row) ? &grid.at(column, row) : nullptr;
}

void predict_movement_step(Vec2& position, Vec2& velocity, std::int8_t& height_level, const MoveInput& input,
                           const MapData& map) {
  const MoveResult moved = move_with_collision(map, position, velocity, target_velocity(input),
                                               kPlayerAcceleration, kPredictionStep, kPlayerRadius);
  const Tile* tile = tile_under(map, moved.position);
  float factor = 1.0f;
  if (tile != nullptr) {
    if (std::abs(int{tile->level} - int{height_level}) > kMaxLevelStep) {
      velocity = {};
      return;
    }
    height_level = tile->level;
    factor = terrain_factor(*tile);
  }
  if (std::fabs(factor - 1.0f) > kUnscaledTolerance) {
    position = {position.x + factor * (moved.position.x - position.x),
                position.y + factor * (moved.position.y - position.y)};
  } else {
    position = moved.position;
  }
  velocity = moved.velocity;
}

float correction_threshold(float speed) {
  return kCorrectionThresholdBase +
         kCorrectionThresholdSpan * std::clamp(speed / kReferenceSpeed, 0.0f, 1.0f);
}

Reconciliation run_prediction(EntityWorld& world, Entity local_player, const InputHistory& history,
                              const MapData& map, std::uint32_t acked, float speed_factor) {
  ReplicatedStore& store = world.store();
  const AuthoritativeState* authoritative = store.get<AuthoritativeState>(local_player);
  PredictedState* predicted = store.get<PredictedState>(local_player);
  if (authoritative == nullptr || predicted == nullptr) return {};

  Vec2 position = authoritative->position;
  Vec2 velocity = authoritative->velocity;
  if (!authoritative->movement_locked) {
    std::int8_t level = level_under(map, position);
    history.for_each_input_after(acked, [&](const MoveInput& recorded) {
      // Replay at today's speed factor: the recorded speed without its own factor.
      const float base = recorded.speed_factor > kUnscaledTolerance ? recorded.speed / recorded.speed_factor
                                                                    : recorded.speed;
      MoveInput input = recorded;
      input.speed = base * speed_factor;
      input.speed_factor = speed_factor;
      predict_movement_step(position, velocity, level, input, map);
    });
  }

  const Vec2 error_vector{position.x - predicted->position.x, position.y - predicted->position.y};
  const float error = length(error_vector);
  VisualOffset* visual = store.get<VisualOffset>(local_player);

  if (error > kSnapDistance) {
    predicted->position = position;
    predicted->velocity = authoritative->velocity;
    predicted->previous_position = position;
    predicted->previous_velocity = authoritative->velocity;
    if (visual != nullptr) visual->offset = {};
    return {Reconciliation::Kind::Snapped, error};
  }
  if (error <= correction_threshold(length(velocity))) return {Reconciliation::Kind::Kept, error};

  // Correct, keeping the last step's displacement so the render blend does
  // not jump, and let the visual offset carry the player over smoothly.
  const Vec2 old = predicted->position;
  const Vec2 old_previous = predicted->previous_position;
  predicted->position = position;
  predicted->velocity = velocity;
  predicted->previous_position = {position.x - (old.x - old_previous.x),
                                  position.y - (old.y - old_previous.y)};
  const Reconciliation corrected{Reconciliation::Kind::Corrected, error};
  if (visual == nullptr) return corrected;
  visual->offset = {visual->offset.x + (old.x - position.x), visual->offset.y + (old.y - position.y)};
  const float offset_length = length(visual->offset);
  if (offset_length > visual->max_length) {
    visual->offset = {visual->offset.x / offset_length * visual->max_length,
                      visual->offset.y / offset_length * visual->max_length};
  }
  return corrected;
}

}  // namespace ferrow::session
