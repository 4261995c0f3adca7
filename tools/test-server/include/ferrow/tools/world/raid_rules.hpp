#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/proto/world_entities.hpp"
#include "ferrow/shared/proto/world_records.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/tools/world/player_state.hpp"

// What a player takes into a raid and brings home. "Standard Issue" is a
// fresh kit and leaves the hideout as it is; the player's own gear (the
// backpack and what is worn) leaves the hideout for the raid and is at stake.
namespace ferrow::tools::world {

// What the player carries in the raid; the owner's gear goes along unless
// `starter_loadout`. The cargo pod is the field pads' own, empty, and so is
// the ground.
[[nodiscard]] PlayerState carry_into_raid(PlayerState& owner, bool starter_loadout);

// Everything `carried` holds: the backpack's items, the worn ones, then what
// waits in the field's cargo pod, not yet launched. The raid's recaps list
// them.
[[nodiscard]] std::vector<GridItem> everything_of(const PlayerState& carried);
// How many items `everything_of` lists, each of a stack counted, without
// listing them.
[[nodiscard]] std::size_t count_of_everything(const PlayerState& carried);

// Extraction: the player's own gear comes back as it is now; a starter kit
// and what it gathered go into storage, and so does what the cargo pod still
// holds. What finds no room in storage lies on the hideout's floor and is
// noted in `owner.unstored` for the next hideout to tell. What is left on the
// field's ground stays there.
void bring_home(PlayerState& owner, const PlayerState& carried, bool starter_loadout);

// Where the raid puts the player down: in the drop zone `region` of the
// drop pod's map (its default, the settlement gate, for 0 or a region the
// map does not have).
[[nodiscard]] Vec2 raid_start(std::uint64_t region);

// Standing this near an active extraction point for this long extracts.
inline constexpr float kExitReach = 2.0f;
inline constexpr float kExitSeconds = 3.0f;

// Watches the player at the raid's active extraction points.
class ExitWatch {
 public:
  explicit ExitWatch(std::vector<proto::ExtractionPointRecord> points);
  // The player at `at` at world time `now`: the focus that tells the player
  // to hold position, while near an active point.
  std::optional<proto::InteractionFocusSnapshot> watch(Vec2 at, float now);
  // Whether the player has held position long enough.
  [[nodiscard]] bool due() const { return due_; }

 private:
  std::vector<proto::ExtractionPointRecord> points_;
  std::optional<float> since_;
  bool due_ = false;
};

}  // namespace ferrow::tools::world
