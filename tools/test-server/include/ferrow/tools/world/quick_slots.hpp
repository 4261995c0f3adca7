#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/tools/world/missions.hpp"
#include "ferrow/tools/world/player_state.hpp"

// A quick slot's key uses the slot's item, in the hideout as in a raid: one
// is taken from the slot at once (the slot empties with its last). A medical
// item is applied: the player record shows the action for its time, and the
// player holds still meanwhile where the client's prediction does. A heal
// that would heal nothing (full health, no bleeding to stop) is refused with
// a notice, and the item stays. A throwable flies to the point the client
// names (no farther than a throw reaches) and lies there until its fuse has
// burnt down. One action at a time.
namespace ferrow::tools::world {

// How far a throw reaches, in tiles, and how long it flies and burns.
inline constexpr float kThrowReach = 10.0f;
inline constexpr float kThrowFlightSeconds = 0.8f;
inline constexpr float kFuseSeconds = 3.0f;

// How the player is, as far as a heal cares.
struct Vitals {
  std::int32_t health = 0;
  std::int32_t max_health = 0;
  bool bleeding = false;
};

class QuickSlotUse {
 public:
  // The player standing at `at`, as `vitals` says, presses the key of slot
  // `request.slot_index`; true when an item was used. A refusal the player
  // should read goes to `out`.
  bool use(PlayerState& state, const proto::client_msg::UseQuickSlot& request, Vec2 at, const Vitals& vitals,
           Outbox& out);
  // Time passes for the action and the thrown items.
  void step(float dt);

  // The medical item being applied, as the player record shows it.
  [[nodiscard]] std::optional<proto::ChanneledAction> action() const;
  // The share of the full speed the player moves at.
  [[nodiscard]] float speed_factor() const;
  // Puts the action and the thrown items into the tick's snapshot.
  void show(proto::WorldSnapshot& snapshot) const;

 private:
  struct Applying {
    proto::ChanneledAction action;
    float left = 0.0f;
    float speed_factor = 1.0f;
  };
  struct Thrown {
    proto::ThrowableSnapshot record;
    Vec2 from;
    Vec2 to;
    float age = 0.0f;
  };

  std::optional<Applying> applying_;
  std::vector<Thrown> thrown_;
  std::uint64_t thrown_count_ = 0;
};

}  // namespace ferrow::tools::world
