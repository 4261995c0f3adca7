#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "ferrow/shared/item_kind.hpp"

namespace ferrow {

// What occupies a map cell. The value is the wire tag; `Door` carries a payload
// (the `DoorState` of its tile).
enum class VolumeType : std::uint8_t {
  Open = 0,
  Wall = 1,
  WallA = 2,
  BarrierTall = 3,
  ImpassableA = 4,
  WallB = 5,
  WallC = 6,
  WindowLow = 7,
  CoverTall = 8,
  CoverLow = 9,
  BarrierLow = 10,
  BarrierMid = 11,
  CoverMid = 12,
  ImpassableB = 13,
  ImpassableC = 14,
  Door = 15,
  ImpassableD = 16,
  WallD = 17,
  WallE = 18,
  WallF = 19,
  WallG = 20,
  WallH = 21,
  Window = 22,
  BarrierClear = 23,
  RoughCoverA = 24,
  RoughCoverB = 25,
  // Never stored in a map: the kind the neighbour queries give a position off the grid.
  Outside = 26,
};

inline constexpr std::size_t kVolumeTypeCount = 26;

// Floor material, 0-16; the client only compares floors for equality.
enum class FloorKind : std::uint8_t {};
inline constexpr std::size_t kFloorKindCount = 17;

// 0 is open sky (an outdoor cell); 1-3 are roofed (indoor) cells.
enum class RoofKind : std::uint8_t { OpenSky = 0 };
inline constexpr std::size_t kRoofKindCount = 4;

enum class DoorStyle : std::uint8_t {};
inline constexpr std::size_t kDoorStyleCount = 4;

// Height levels a cell can stand on.
inline constexpr std::int8_t kMinTileLevel = -2;
inline constexpr std::int8_t kMaxTileLevel = 2;

// The payload of a `Door` tile. `open` is a bool on the wire but kept as the
// byte it was: some rules test it for equality with 1, others its lowest bit.
struct DoorState {
  std::uint8_t open = 0;
  DoorStyle door_style{};
  std::optional<ItemKind> key;

  friend bool operator==(const DoorState&, const DoorState&) = default;
};

// One map cell. The wire order is floor, kind (with the door payload), roof,
// level, tag; the members are ordered here to keep the record small.
struct Tile {
  FloorKind floor{};
  VolumeType kind = VolumeType::Open;
  RoofKind roof = RoofKind::OpenSky;
  std::int8_t level = 0;  // -2..+2
  std::uint8_t tag = 0;   // carried, read by no map query
  DoorState door;         // meaningful only when kind is Door

  friend bool operator==(const Tile&, const Tile&) = default;
};

// A set of tile kinds as one 32-bit mask indexed by the kind value.
class VolumeSet {
 public:
  constexpr VolumeSet(std::initializer_list<std::uint8_t> kinds) {
    for (const std::uint8_t k : kinds) bits_ |= std::uint32_t{1} << k;
  }
  [[nodiscard]] constexpr bool contains(VolumeType kind) const {
    const auto k = static_cast<std::uint8_t>(kind);
    return k < 32 && ((bits_ >> k) & 1u) != 0;
  }

 private:
  std::uint32_t bits_ = 0;
};

// Kinds that never block movement (a door depends on its state).
inline constexpr VolumeSet kWalkableKinds{0, 8, 9, 12, 24, 25};

[[nodiscard]] constexpr bool is_door(const Tile& tile) {
  return tile.kind == VolumeType::Door;
}

// A door open by the strict test: its flag equals 1.
[[nodiscard]] constexpr bool door_open_exact(const Tile& tile) {
  return is_door(tile) && tile.door.open == 1;
}

// A door open by the loose test: its flag's lowest bit is set.
[[nodiscard]] constexpr bool door_open_bit(const Tile& tile) {
  return is_door(tile) && (tile.door.open & 1u) != 0;
}

// Whether a body may stand in the cell: an open kind, or a door whose flag is 1.
[[nodiscard]] constexpr bool walkable(const Tile& tile) {
  return kWalkableKinds.contains(tile.kind) || door_open_exact(tile);
}

[[nodiscard]] constexpr bool blocking(const Tile& tile) {
  return !walkable(tile);
}

// How far what stands on a cell rises above the cell's level: the height it
// blocks sight up to and casts shadows from. None for open kinds, the flat
// impassable kinds and open doors (flag's lowest bit set).
[[nodiscard]] constexpr std::optional<float> obstacle_height(const Tile& tile) {
  switch (tile.kind) {
    case VolumeType::Wall:
    case VolumeType::WallA:
    case VolumeType::WallB:
    case VolumeType::WallC:
    case VolumeType::WallD:
    case VolumeType::WallE:
    case VolumeType::WallF:
    case VolumeType::WallG:
    case VolumeType::WallH:
    case VolumeType::Window: return 2.5f;
    case VolumeType::Door:
      if (door_open_bit(tile)) return std::nullopt;
      return 2.5f;
    case VolumeType::BarrierTall:
    case VolumeType::BarrierClear: return 1.8f;
    case VolumeType::WindowLow:
    case VolumeType::CoverTall: return 1.5f;
    case VolumeType::CoverLow:
    case VolumeType::RoughCoverA:
    case VolumeType::RoughCoverB: return 0.8f;
    case VolumeType::BarrierLow:
    case VolumeType::CoverMid: return 1.2f;
    case VolumeType::BarrierMid: return 1.6f;
    default: return std::nullopt;
  }
}

[[nodiscard]] constexpr bool is_roofed(const Tile& tile) {
  return tile.roof != RoofKind::OpenSky;
}
[[nodiscard]] constexpr bool is_outdoor(const Tile& tile) {
  return tile.roof == RoofKind::OpenSky;
}

}  // namespace ferrow
