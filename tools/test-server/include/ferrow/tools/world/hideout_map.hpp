#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/map_stream.hpp"
#include "ferrow/shared/proto/world_records.hpp"
#include "ferrow/shared/vec2.hpp"

// The player's hideout in the loopback world: one roofed hall with the
// stations along its north wall, from west to east the operations terminal,
// the crafting bench, the recycler, the drop pod terminal, the storage crate,
// the hack terminal and the extraction pad, and behind a locked door the
// hack terminal opens a small vault. Each station is used from in front of
// it (the pad standing on it); the player starts by the operations terminal.
namespace ferrow::tools::world {

inline constexpr std::uint64_t kHideoutWidth = 44;
inline constexpr std::uint64_t kHideoutHeight = 24;
inline constexpr Vec2 kHideoutSpawn{6.0f, 6.5f};

enum class Station : std::uint8_t {
  CraftingBench,
  Recycler,
  OperationsTerminal,
  DropPod,
  Storage,
  HackTerminal,
  ExtractionPad,
};

// Where a station is used from and what the interact key does there.
struct StationSpot {
  Station station = Station::CraftingBench;
  std::uint64_t entity_id = 0;
  Vec2 use_point;
  std::string_view prompt;
  proto::InteractionKind kind = proto::InteractionKind::Interact0;
};

// The focus of an extraction pad carries this second id, so that the pad's
// own "Extract Self" (Interact with 0) differs from using the pad.
inline constexpr std::uint64_t kUsePadSecondary = 1;
// How near a use point the player must stand.
inline constexpr float kUseReach = 1.6f;

inline constexpr std::uint64_t kVaultDoorId = 300;
// The door's tile.
inline constexpr std::uint64_t kVaultDoorX = 34;
inline constexpr std::uint64_t kVaultDoorY = 6;

[[nodiscard]] std::span<const StationSpot> hideout_stations();
[[nodiscard]] const StationSpot* hideout_station(std::uint64_t entity_id);

[[nodiscard]] MapData build_hideout_map(std::uint64_t seed);
[[nodiscard]] proto::WorldEntitiesChunk build_hideout_entities();

// The spot nearest `position` within its reach, as the snapshot's focus.
[[nodiscard]] std::optional<proto::InteractionFocusSnapshot> focus_at(std::span<const StationSpot> spots,
                                                                      Vec2 position);

}  // namespace ferrow::tools::world
