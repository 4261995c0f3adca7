#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "ferrow/shared/equipment_slot.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/shared/wire/json_fwd.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "ferrow/shared/wire/types.hpp"
#include "ferrow/shared/wire/writer.hpp"

// Small types that travel in messages of both directions.
namespace ferrow {

// MapTemplate travels as its u32 index below 13.
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(MapTemplate) {
  return kMapTemplateNames;
}

}  // namespace ferrow

namespace ferrow::wire {

// Vec2: x then y, two f32 (8 bytes).
template <>
struct CustomCodec<Vec2> {
  static constexpr std::size_t kFixedSize = 2 * sizeof(float);
  static std::size_t size(const Vec2&) { return kFixedSize; }
  static void write(Writer& writer, const Vec2& value) {
    writer.write_f32(value.x);
    writer.write_f32(value.y);
  }
  // From a Reader, or from a FixedRun that holds the bytes.
  template <class Source>
  static void read(Source& reader, Vec2& value) {
    value.x = reader.read_f32();
    value.y = reader.read_f32();
  }
};
template <>
struct CustomJson<Vec2> {
  static Json write(const Vec2& value);
  static void read(JsonReader& reader, const Json& node, Vec2& value);
};
template <>
struct CustomText<Vec2> {
  static void write(std::string& out, const Vec2& value);
};

// ItemKind: its u32 index below 163; 161 (EncryptedLocationData) is followed
// by its MapTemplate (u32 below 13), 162 (MapKey) by its map template id (u32).
// JSON: "Scrap", {"EncryptedLocationData": "IntroCorridor"}, {"MapKey": 40000}.
template <>
struct CustomCodec<ItemKind> {
  static std::size_t size(const ItemKind& value);
  static void write(Writer& writer, const ItemKind& value);
  // A kind without payload, nearly every one, is read inline.
  static void read(Reader& reader, ItemKind& value) {
    const std::uint32_t index = reader.read_u32();
    if (index < kPlainItemKindCount && reader.ok()) [[likely]] {
      value = static_cast<ItemKindTag>(index);
      return;
    }
    read_other(reader, index, value);
  }
  static ItemKind blank() { return ItemKindTag::AmmoLightKinetic; }

 private:
  // A payload kind, an index out of range, or the end of the input.
  static void read_other(Reader& reader, std::uint32_t index, ItemKind& value);
};
template <>
struct CustomJson<ItemKind> {
  static Json write(const ItemKind& value);
  static void read(JsonReader& reader, const Json& node, ItemKind& value);
};
template <>
struct CustomText<ItemKind> {
  static void write(std::string& out, const ItemKind& value);
};

// EquipmentSlot travels as its text form ("Quick:3"); decoding parses it and
// a parse failure is a Custom error carrying the parser's text. JSON: the text.
template <>
struct CustomCodec<EquipmentSlot> {
  static std::size_t size(const EquipmentSlot& value);
  static void write(Writer& writer, const EquipmentSlot& value);
  static void read(Reader& reader, EquipmentSlot& value);
  static EquipmentSlot blank() { return EquipmentSlot::weapon_primary(); }
};
template <>
struct CustomJson<EquipmentSlot> {
  static Json write(const EquipmentSlot& value);
  static void read(JsonReader& reader, const Json& node, EquipmentSlot& value);
};
template <>
struct CustomText<EquipmentSlot> {
  static void write(std::string& out, const EquipmentSlot& value);
};

}  // namespace ferrow::wire

namespace ferrow::proto {

using wire::Newtype;
using wire::Unit;

// The 13 missions, in wire order (u32 below 13).
enum class MissionId : std::uint8_t {
  IntroAliveWithoutValue = 0,
  IntroHelpYourself = 1,
  IntroBeUsefulNextTime = 2,
  IntroBeKind = 3,
  IntroAlwaysCollecting = 4,
  AbandonedDustyRats = 5,
  AbandonedScrapSweep = 6,
  IndustrialFootprint = 7,
  CullTheYard = 8,
  HeavySalvage = 9,
  ForemansKey = 10,
  IronGut = 11,
  ShorePatch = 12,
};

inline constexpr std::array<std::string_view, 13> kMissionIdNames = {
    "IntroAliveWithoutValue",
    "IntroHelpYourself",
    "IntroBeUsefulNextTime",
    "IntroBeKind",
    "IntroAlwaysCollecting",
    "AbandonedDustyRats",
    "AbandonedScrapSweep",
    "IndustrialFootprint",
    "CullTheYard",
    "HeavySalvage",
    "ForemansKey",
    "IronGut",
    "ShorePatch",
};

[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(MissionId) {
  return kMissionIdNames;
}

// A cell of the player's backpack grid: on the wire the index 0 of a
// one-variant enumeration, then x and y (6 bytes).
struct GridCell {
  static constexpr std::string_view kName = "GridCell";
  static constexpr bool kOneVariantEnum = true;
  std::uint8_t x = 0;
  std::uint8_t y = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("x", s.x);
    v("y", s.y);
  }
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

// A cell position: x then y, one byte each.
template <wire::FixedName Name>
struct CellXY {
  static constexpr std::string_view kName = Name.view();
  std::uint8_t x = 0;
  std::uint8_t y = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("x", s.x);
    v("y", s.y);
  }
  friend bool operator==(const CellXY&, const CellXY&) = default;
};
using GridPoint = CellXY<"GridPoint">;

// Where an item is: a backpack cell, or an equipment slot.
namespace item_location {
using Grid = CellXY<"Grid">;
using Equipped = Newtype<"Equipped", EquipmentSlot>;
}  // namespace item_location
using ItemLocation = std::variant<item_location::Grid, item_location::Equipped>;

// The station menu a request or a menu state belongs to. The one-u64
// variants carry the station entity.
namespace menu_target {
using CraftingBench = Newtype<"CraftingBench", std::uint64_t>;
using AuxStationA = Newtype<"AuxStationA", std::uint64_t>;
using AuxStationB = Newtype<"AuxStationB", std::uint64_t>;
using Inventory = Unit<"Inventory">;  // the player's storage
// A loot container; the inventory view sends the container entity in both.
struct Container {
  static constexpr std::string_view kName = "Container";
  std::uint64_t entity_id = 0;
  std::uint64_t aux_entity_id = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("aux_entity_id", s.aux_entity_id);
  }
  friend bool operator==(const Container&, const Container&) = default;
};
using AuxStationC = Newtype<"AuxStationC", std::uint64_t>;
using MissionsTerminal = Unit<"MissionsTerminal">;
using DropPod = Unit<"DropPod">;
using Recycler = Newtype<"Recycler", std::uint64_t>;
using AuxStationD = Newtype<"AuxStationD", std::uint64_t>;
using AuxStationE = Newtype<"AuxStationE", std::uint64_t>;
using HackTerminal = Newtype<"HackTerminal", std::uint64_t>;
using CargoPad = Newtype<"CargoPad", std::uint64_t>;
using ExtractionPad = Newtype<"ExtractionPad", std::uint64_t>;
}  // namespace menu_target
using MenuTarget = std::variant<menu_target::CraftingBench, menu_target::AuxStationA,
                                menu_target::AuxStationB, menu_target::Inventory, menu_target::Container,
                                menu_target::AuxStationC, menu_target::MissionsTerminal, menu_target::DropPod,
                                menu_target::Recycler, menu_target::AuxStationD, menu_target::AuxStationE,
                                menu_target::HackTerminal, menu_target::CargoPad, menu_target::ExtractionPad>;

// A discovered drop region of a map: a u64 on the wire, "RegionId(7)" in
// diagnostic text.
using RegionId = Newtype<"RegionId", std::uint64_t>;

// Where a party drop lands: the map's default zone or a region by id.
namespace drop_target {
using MapDefault = Unit<"MapDefault">;
using Region = Newtype<"Region", RegionId>;
}  // namespace drop_target
using DropTarget = std::variant<drop_target::MapDefault, drop_target::Region>;

}  // namespace ferrow::proto
