#pragma once

#include <cstdint>
#include <vector>

#include "ferrow/game/game_loop/world_view.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/vec2.hpp"

// The parts of a world view input that come straight from the frame and the
// snapshot, for the frame loop to gather with.
namespace ferrow::game {

// The pointer's offset from the screen centre, in half screen heights.
[[nodiscard]] Vec2 pointer_offset(Vec2 pointer, Vec2 screen_size);

// Sets the own-pod fields of `input` from the snapshot's pod list and fills
// `landing_pods` (replaced) with the other pods in state 2, in list order and
// no more than a shake bank looks at; `input.landing_pods` is pointed at it.
void gather_pods(const proto::WorldSnapshot& snapshot, std::vector<ShakeSource>& landing_pods,
                 WorldViewInput& input);

// Whether the player aims this frame. Without a snapshot, while downed or in
// an outro, `movement_mode` is set to 0 so aiming does not resume by itself.
[[nodiscard]] bool aim_gate(const proto::WorldSnapshot* snapshot, std::uint8_t& movement_mode,
                            bool input_captured);

}  // namespace ferrow::game
