#pragma once

#include <utility>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "ferrow/shared/equipment.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_state.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/json_fwd.hpp"
#include "ferrow/shared/wire/types.hpp"

// The wire forms of the item records that the player record carries: grid
// items with their state and grade, and the equipment table (a map from the
// slot text to `SlotData`, whose alternatives list their own fields). The
// table is written in slot order, so that a decoded record encodes to the
// same bytes whatever order its entries were stored in.
namespace ferrow {

// ItemGrade travels as its u32 index below 4.
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(ItemGrade) {
  return kItemGradeNames;
}

}  // namespace ferrow

namespace ferrow::proto {

// A quarter-turn count held in a byte that travels as a u32 index below 4.
// `Byte` is std::uint8_t or const std::uint8_t.
template <class Byte>
struct QuarterTurns {
  static constexpr std::uint32_t kCount = 4;
  Byte& turns;
};

// A grid item as it travels: kind, count, x, y, state, rotation, grade. It
// reads and writes the item in place; `Item` is GridItem or const GridItem.
template <class Item>
struct GridItemFields {
  static constexpr std::string_view kName = "GridItem";
  Item& item;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("kind", s.item.kind);
    v("count", s.item.count);
    v("x", s.item.x);
    v("y", s.item.y);
    v("state", s.item.state);
    QuarterTurns<std::remove_reference_t<decltype((s.item.rotation))>> rotation{s.item.rotation};
    v("rotation", rotation);
    v("grade", s.item.grade);
  }
};

// The entries of an equipment table in slot order: the two weapon slots, the
// armour, then the quick slots by number.
[[nodiscard]] std::vector<const EquipmentTable::value_type*> equipment_in_slot_order(
    const EquipmentTable& table);

}  // namespace ferrow::proto

namespace ferrow::wire {

template <class T>
Json to_json(const T& value);
template <class T>
void append_text(std::string& out, const T& value);

// `to_json` called through the document type J, so that the call waits for the
// instantiation, where the document type is complete, instead of naming an
// incomplete return type here.
template <class J, class T>
J json_through(const T& value) {
  return to_json(value);
}

template <class Byte>
struct CustomCodec<proto::QuarterTurns<Byte>> {
  using Turns = proto::QuarterTurns<Byte>;
  static constexpr std::size_t kFixedSize = sizeof(std::uint32_t);
  static std::size_t size(const Turns&) { return kFixedSize; }
  static void write(Writer& writer, const Turns& value) {
    writer.write_variant_index(value.turns % Turns::kCount);
  }
  // From a Reader, or from a FixedRun that holds the bytes.
  template <class Source>
  static void read(Source& reader, Turns& value) {
    const std::uint32_t index = reader.read_variant_index(Turns::kCount);
    if (index < Turns::kCount) value.turns = static_cast<std::uint8_t>(index);
  }
};
template <class Byte>
struct CustomJson<proto::QuarterTurns<Byte>> {
  using Turns = proto::QuarterTurns<Byte>;
  template <class J = Json>
  static J write(const Turns& value) {
    return J(static_cast<unsigned>(value.turns));
  }
  template <class JsonReading, class J>
  static void read(JsonReading& reader, const J& node, Turns& value) {
    std::uint32_t index = 0;
    reader.read(node, index);
    if (!reader.ok()) return;
    if (index >= Turns::kCount) return reader.fail(fmt::format("{} is not below {}", index, Turns::kCount));
    value.turns = static_cast<std::uint8_t>(index);
  }
};
template <class Byte>
struct CustomText<proto::QuarterTurns<Byte>> {
  static void write(std::string& out, const proto::QuarterTurns<Byte>& value) {
    out += std::to_string(static_cast<unsigned>(value.turns));
  }
};

// GridItem travels as its GridItemFields.
// The codec and the text are compiled once, in the library (proto/inventory_records.cpp).
template <>
struct CustomCodec<GridItem> {
  static std::size_t size(const GridItem& value);
  static void write(Writer& writer, const GridItem& value);
  static void read(Reader& reader, GridItem& value);
};
template <>
struct CustomJson<GridItem> {
  template <class J = Json>
  static J write(const GridItem& value) {
    return json_through<J>(proto::GridItemFields<const GridItem>{value});
  }
  template <class JsonReading, class J>
  static void read(JsonReading& reader, const J& node, GridItem& value) {
    proto::GridItemFields<GridItem> fields{value};
    reader.read(node, fields);
  }
};
template <>
struct CustomText<GridItem> {
  static void write(std::string& out, const GridItem& value);
};

// EquipmentTable: a u64 entry count, then slot text and SlotData per entry,
// written in slot order; a slot that occurs twice keeps the later value.
// JSON: an array of [slot, value] pairs in slot order.
template <>
struct CustomCodec<EquipmentTable> {
  static std::size_t size(const EquipmentTable& table);
  static void write(Writer& writer, const EquipmentTable& table);
  static void read(Reader& reader, EquipmentTable& table);
};
template <>
struct CustomJson<EquipmentTable> {
  template <class J = Json>
  static J write(const EquipmentTable& table) {
    J pairs = J::array();
    for (const auto* entry : proto::equipment_in_slot_order(table)) {
      pairs.push_back(J::array({json_through<J>(entry->first), json_through<J>(entry->second)}));
    }
    return pairs;
  }
  template <class JsonReading, class J>
  static void read(JsonReading& reader, const J& node, EquipmentTable& table) {
    if (!node.is_array()) return reader.fail("expected an array of [slot, value] pairs");
    table.clear();
    for (std::size_t i = 0; i < node.size() && reader.ok(); ++i) {
      // Built in place: GCC 12 takes the members of a moved-from SlotData
      // temporary for uninitialised.
      std::pair<EquipmentSlot, SlotData> entry(std::piecewise_construct,
                                               std::forward_as_tuple(blank_value<EquipmentSlot>()),
                                               std::forward_as_tuple());
      reader.read_element(node, i, entry);
      if (reader.ok()) table.insert_or_assign(entry.first, std::move(entry.second));
    }
  }
};
template <>
struct CustomText<EquipmentTable> {
  static void write(std::string& out, const EquipmentTable& table);
};

}  // namespace ferrow::wire
