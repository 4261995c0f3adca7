#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "ferrow/shared/light_sampling.hpp"
#include "ferrow/shared/prop_kind.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/entity_snapshots.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/shared/wire/json_fwd.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "ferrow/shared/wire/types.hpp"
#include "ferrow/shared/wire/writer.hpp"

// The world entities of an instance as the world-entity stream carries them:
// extraction points, containers, doors, point entities, props, light sources
// and the named areas of the stream's metadata, and the deltas that change
// them afterwards (the payload of the WorldEntityDelta server message).
// Positions are in tiles.
namespace ferrow {

// PropKind travels as its u32 index below 101.
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(PropKind) {
  return kPropKindNames;
}

}  // namespace ferrow

namespace ferrow::wire {

// LightFlicker: the mode's u32 index below 4, then a, b and c for Flicker and
// Pulse, a and b for FadeOut, nothing for Steady (the fields of
// `proto::WireFlicker`, below).
template <>
struct CustomCodec<LightFlicker> {
  static std::size_t size(const LightFlicker& value);
  static void write(Writer& writer, const LightFlicker& value);
  static void read(Reader& reader, LightFlicker& value);
};
template <>
struct CustomJson<LightFlicker> {
  static Json write(const LightFlicker& value);
  static void read(JsonReader& reader, const Json& node, LightFlicker& value);
};
template <>
struct CustomText<LightFlicker> {
  static void write(std::string& out, const LightFlicker& value);
};

}  // namespace ferrow::wire

namespace ferrow::proto {

using wire::BoundedIndex;
using wire::FixedName;
using wire::Newtype;
using wire::Unit;

// The 35 kinds of loot container, in wire order (u32 below 35).
enum class ContainerType : std::uint8_t {
  FilingCabinet = 0,
  SupplyCrate = 1,
  WeaponLocker = 2,
  MedicalCabinet = 3,
  ToolBox = 4,
  TechCrate = 5,
  DuffelBag = 6,
  MilitaryCase = 7,
  ChemicalDrum = 8,
  WallSafe = 9,
  AmmoBox = 10,
  ElectronicsPanel = 11,
  CargoContainer = 12,
  Footlocker = 13,
  HiddenStash = 14,
  DamagedWeaponCrate = 15,
  DamagedArmorCrate = 16,
  Wardrobe = 17,
  Nightstand = 18,
  ShelvingUnit = 19,
  Crate = 20,
  Bookshelf = 21,
  OverturnedTable = 22,
  StorageBarrel = 23,
  ServerRack = 24,
  LabBench = 25,
  HeavyWorkbench = 26,
  MetalShelf = 27,
  ToolRack = 28,
  DataTerminal = 29,
  OpenWallSafe = 30,
  VehicleWreck = 31,
  TrashPile = 32,
  Refrigerator = 33,
  Stove = 34,
};

inline constexpr std::array<std::string_view, 35> kContainerTypeNames = {
    "FilingCabinet",
    "SupplyCrate",
    "WeaponLocker",
    "MedicalCabinet",
    "ToolBox",
    "TechCrate",
    "DuffelBag",
    "MilitaryCase",
    "ChemicalDrum",
    "WallSafe",
    "AmmoBox",
    "ElectronicsPanel",
    "CargoContainer",
    "Footlocker",
    "HiddenStash",
    "DamagedWeaponCrate",
    "DamagedArmorCrate",
    "Wardrobe",
    "Nightstand",
    "ShelvingUnit",
    "Crate",
    "Bookshelf",
    "OverturnedTable",
    "StorageBarrel",
    "ServerRack",
    "LabBench",
    "HeavyWorkbench",
    "MetalShelf",
    "ToolRack",
    "DataTerminal",
    "OpenWallSafe",
    "VehicleWreck",
    "TrashPile",
    "Refrigerator",
    "Stove",
};

[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(ContainerType) {
  return kContainerTypeNames;
}

// The wire form of a light's flicker.
namespace flicker {
using Steady = Unit<"Steady">;
// Flicker and Pulse: lowest and highest factor, then speed (Flicker) or
// period divisor (Pulse).
template <FixedName Name>
struct Wave {
  static constexpr std::string_view kName = Name.view();
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("a", s.a);
    v("b", s.b);
    v("c", s.c);
  }
  friend bool operator==(const Wave&, const Wave&) = default;
};
using Flicker = Wave<"Flicker">;
using Pulse = Wave<"Pulse">;
// The starting factor and the duration in seconds.
struct FadeOut {
  static constexpr std::string_view kName = "FadeOut";
  float a = 0.0f;
  float b = 0.0f;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("a", s.a);
    v("b", s.b);
  }
  friend bool operator==(const FadeOut&, const FadeOut&) = default;
};
}  // namespace flicker
using WireFlicker = std::variant<flicker::Steady, flicker::Flicker, flicker::Pulse, flicker::FadeOut>;
static_assert(std::variant_size_v<WireFlicker> == kFlickerModeCount);

// The unused parameters of a mode travel as nothing and come back as 0.
[[nodiscard]] WireFlicker to_wire(const LightFlicker& flicker);
[[nodiscard]] LightFlicker from_wire(const WireFlicker& flicker);

// A named area of the instance (a region), from the world-entity stream's metadata.
struct AreaRecord {
  static constexpr std::string_view kName = "AreaRecord";
  std::uint64_t id = 0;
  std::string name;
  std::uint32_t x = 0;  // the area's rectangle in cells
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("id", s.id);
    v("name", s.name);
    v("x", s.x);
    v("y", s.y);
    v("width", s.width);
    v("height", s.height);
  }
  friend bool operator==(const AreaRecord&, const AreaRecord&) = default;
};

struct ExtractionPointRecord {
  static constexpr std::string_view kName = "ExtractionPointRecord";
  std::uint64_t entity_id = 0;
  Vec2 position;
  bool active = false;
  bool aux_flag = false;
  std::optional<std::uint64_t> aux_first;
  std::optional<std::uint64_t> aux_second;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("active", s.active);
    v("aux_flag", s.aux_flag);
    v("aux_first", s.aux_first);
    v("aux_second", s.aux_second);
  }
  friend bool operator==(const ExtractionPointRecord&, const ExtractionPointRecord&) = default;
};

struct ContainerRecord {
  static constexpr std::string_view kName = "ContainerRecord";
  std::uint64_t entity_id = 0;
  Vec2 position;
  bool looted = false;
  std::uint8_t tier = 0;
  std::optional<ContainerType> container_type;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("looted", s.looted);
    v("tier", s.tier);
    v("container_type", s.container_type);
  }
  friend bool operator==(const ContainerRecord&, const ContainerRecord&) = default;
};

struct DoorRecord {
  static constexpr std::string_view kName = "DoorRecord";
  std::uint64_t entity_id = 0;
  Vec2 position;
  bool open = false;
  BoundedIndex<17> kind;
  bool locked = false;
  std::optional<std::string> lock_key;  // cleared when the door is unlocked
  BoundedIndex<4> style;
  BoundedIndex<4> orientation;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("open", s.open);
    v("kind", s.kind);
    v("locked", s.locked);
    v("lock_key", s.lock_key);
    v("style", s.style);
    v("orientation", s.orientation);
  }
  friend bool operator==(const DoorRecord&, const DoorRecord&) = default;
};

// A marked point of the map (spawn spots and the like).
struct PointEntityRecord {
  static constexpr std::string_view kName = "PointEntityRecord";
  std::uint64_t entity_id = 0;
  Vec2 position;
  BoundedIndex<17> kind;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("kind", s.kind);
  }
  friend bool operator==(const PointEntityRecord&, const PointEntityRecord&) = default;
};

struct PropSnapshot {
  static constexpr std::string_view kName = "PropSnapshot";
  std::uint64_t entity_id = 0;
  Vec2 position;
  PropKind prop_type = PropKind::TreeDead;
  std::uint8_t variant = 0;
  std::optional<std::uint32_t> health;
  std::optional<std::uint32_t> max_health;
  BoundedIndex<4> orientation;  // quarter turns; 0 and 1 lie along x
  bool flag = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("prop_type", s.prop_type);
    v("variant", s.variant);
    v("health", s.health);
    v("max_health", s.max_health);
    v("orientation", s.orientation);
    v("flag", s.flag);
  }
  friend bool operator==(const PropSnapshot&, const PropSnapshot&) = default;
};

// A light source. `seed` seeds the flicker (for a light a prop gives, the
// prop's entity id); `intensity` and `shape` set how the light falls off.
struct LightSourceRecord {
  static constexpr std::string_view kName = "LightSourceRecord";
  Vec2 position;
  LightFlicker flicker;
  float radius = 0.0f;
  std::array<std::uint8_t, 3> color{};  // red, green, blue
  float intensity = 0.0f;
  std::uint64_t seed = 0;
  float shape = 0.0f;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("position", s.position);
    v("flicker", s.flicker);
    v("radius", s.radius);
    v("color", s.color);
    v("intensity", s.intensity);
    v("seed", s.seed);
    v("shape", s.shape);
  }
  friend bool operator==(const LightSourceRecord&, const LightSourceRecord&) = default;
};

// ---- world-entity deltas ----

namespace world_entity_delta {

// A delta naming one entity and nothing else.
template <FixedName Name>
struct EntityOnly {
  static constexpr std::string_view kName = Name.view();
  std::uint64_t entity_id = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
  }
  friend bool operator==(const EntityOnly&, const EntityOnly&) = default;
};

// A delta naming one map cell.
template <FixedName Name>
struct Cell {
  static constexpr std::string_view kName = Name.view();
  std::uint64_t x = 0;
  std::uint64_t y = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("x", s.x);
    v("y", s.y);
  }
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A door opened or closed.
struct DoorStateChanged {
  static constexpr std::string_view kName = "DoorStateChanged";
  std::uint64_t entity_id = 0;
  bool open = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("open", s.open);
  }
  friend bool operator==(const DoorStateChanged&, const DoorStateChanged&) = default;
};
using ContainerLooted = EntityOnly<"ContainerLooted">;

// An extraction point switched on or off.
struct ExtractionPointStateChanged {
  static constexpr std::string_view kName = "ExtractionPointStateChanged";
  std::uint64_t entity_id = 0;
  bool active = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("active", s.active);
  }
  friend bool operator==(const ExtractionPointStateChanged&, const ExtractionPointStateChanged&) = default;
};

struct CorpseSpawned {
  static constexpr std::string_view kName = "CorpseSpawned";
  CorpseSnapshot snapshot;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("snapshot", s.snapshot);
  }
  friend bool operator==(const CorpseSpawned&, const CorpseSpawned&) = default;
};

// A corpse searched (or no longer).
struct CorpseStateChanged {
  static constexpr std::string_view kName = "CorpseStateChanged";
  std::uint64_t entity_id = 0;
  bool searched = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("searched", s.searched);
  }
  friend bool operator==(const CorpseStateChanged&, const CorpseStateChanged&) = default;
};
using DoorDestroyed = EntityOnly<"DoorDestroyed">;

struct ContainerDestroyed {
  static constexpr std::string_view kName = "ContainerDestroyed";
  std::uint64_t entity_id = 0;
  Vec2 position;  // carried; the store finds the container by its id

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
  }
  friend bool operator==(const ContainerDestroyed&, const ContainerDestroyed&) = default;
};

using WallDestroyed = Cell<"WallDestroyed">;
using WindowDestroyed = Cell<"WindowDestroyed">;
using DoorUnlocked = EntityOnly<"DoorUnlocked">;
using PropDestroyed = EntityOnly<"PropDestroyed">;

// A prop placed at run time, with a container when it has a container type.
struct ContainerPropSpawned {
  static constexpr std::string_view kName = "ContainerPropSpawned";
  std::uint64_t entity_id = 0;
  Vec2 position;
  PropKind prop_type = PropKind::TreeDead;
  std::uint8_t tier = 0;
  std::optional<ContainerType> container_type;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("prop_type", s.prop_type);
    v("tier", s.tier);
    v("container_type", s.container_type);
  }
  friend bool operator==(const ContainerPropSpawned&, const ContainerPropSpawned&) = default;
};

}  // namespace world_entity_delta

// A change of the world entities (u32 index below 12).
using WorldEntityDelta =
    std::variant<world_entity_delta::DoorStateChanged, world_entity_delta::ContainerLooted,
                 world_entity_delta::ExtractionPointStateChanged, world_entity_delta::CorpseSpawned,
                 world_entity_delta::CorpseStateChanged, world_entity_delta::DoorDestroyed,
                 world_entity_delta::ContainerDestroyed, world_entity_delta::WallDestroyed,
                 world_entity_delta::WindowDestroyed, world_entity_delta::DoorUnlocked,
                 world_entity_delta::PropDestroyed, world_entity_delta::ContainerPropSpawned>;

// "DoorStateChanged { entity_id: 4, open: true }" and the like.
[[nodiscard]] std::string debug_text(const WorldEntityDelta& delta);

}  // namespace ferrow::proto
