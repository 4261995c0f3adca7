#pragma once

#include <cstdint>
#include <optional>

#include "ferrow/shared/vec2.hpp"
#include "ferrow/tools/world/missions.hpp"
#include "ferrow/tools/world/player_state.hpp"

// What the player dropped, drawn where it lies, on the hideout's floor as in a
// raid: one duffel bag stands for the whole ground in the client's world. It
// is put down on the tile the player stands on when a stack is dropped, stays
// there while anything lies on the ground (also when the player comes home to
// it) and goes once the ground is empty.
namespace ferrow::tools::world {

// The bag's ids, clear of the hideout's stations and doors.
inline constexpr std::uint64_t kFirstFloorPileId = std::uint64_t{0xF100} << 32;

class FloorPile {
 public:
  // Brings the client's world in step with `state.ground`; `at` is where the
  // player stands now.
  void update(PlayerState& state, Vec2 at, Outbox& out);

 private:
  void put_down(Vec2 tile, Outbox& out);
  void take_away(Outbox& out);

  std::optional<std::uint64_t> shown_;
  std::uint64_t next_id_ = kFirstFloorPileId;
  std::uint64_t lying_ = 0;  // items on the ground when it was last looked at
};

}  // namespace ferrow::tools::world
