/*
 * Turns the pointer and a world snapshot into input for the world view: a pointer offset from the
 * screen centre, the local player's own pod kept apart from the other landing pods, and whether
 * aiming is in force.
 */
#include "ferrow/game/game_loop/world_view_input.hpp"

#include "ferrow/shared/proto/world_snapshot.hpp"

#include "world_units.hpp"

namespace ferrow::game {

namespace {

using world_units::kTicksPerSecond;

constexpr std::uint8_t kPodLanding = 2;
constexpr std::uint8_t kMovementAiming = 1;

}  // namespace

Vec2 pointer_offset(Vec2 pointer, Vec2 screen_size) {
  const float half_height = screen_size.y / 2.0f;
  // Both axes are divided by half the height, so a distance counts the same in either direction:
  // at 1920x1080 the right edge gives 960 / 540 = 1.78 and the bottom edge 1.
  return {(pointer.x - screen_size.x / 2.0f) / half_height, (pointer.y - screen_size.y / 2.0f) / half_height};
}

void gather_pods(const proto::WorldSnapshot& snapshot, std::vector<ShakeSource>& landing_pods,
                 WorldViewInput& input) {
  const std::optional<std::uint64_t> own_pod = snapshot.local_player.in_drop_pod;
  input.own_pod_found = false;
  landing_pods.clear();
  for (const proto::DropPodSnapshot& pod : snapshot.tail.drop_pods) {
    if (own_pod && pod.entity_id == *own_pod) {
      if (input.own_pod_found) continue;  // the first record of the id counts
      // The ticks are unsigned, so a pod starting after this snapshot's tick would wrap to a huge
      // age; it counts as zero instead.
      const std::uint32_t ticks = snapshot.tick >= pod.start_tick ? snapshot.tick - pod.start_tick : 0;
      input.own_pod_found = true;
      input.own_pod_id = pod.entity_id;
      input.own_pod_position = pod.position;
      input.own_pod_state = pod.state;
      input.own_pod_stage_time = pod_stage_time(static_cast<float>(ticks) / kTicksPerSecond);
    } else if (pod.state == kPodLanding && landing_pods.size() < ShakeBank::kMaxSourcesPerUpdate) {
      landing_pods.push_back({pod.position, pod.entity_id});
    }
  }
  input.landing_pods = landing_pods;
}

bool aim_gate(const proto::WorldSnapshot* snapshot, std::uint8_t& movement_mode, bool input_captured) {
  if (snapshot == nullptr || snapshot->local_player.downed || snapshot->local_player.outro_state) {
    // Clearing the mode ends aiming for good, while captured input only masks it and leaves the
    // mode set.
    movement_mode = 0;
    return false;
  }
  return movement_mode == kMovementAiming && !input_captured;
}

}  // namespace ferrow::game
