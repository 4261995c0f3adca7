#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "ferrow/shared/equipment.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_state.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/wire/json_fwd.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "ferrow/shared/wire/types.hpp"
#include "ferrow/shared/wire/writer.hpp"

// The wire forms of the item records that the player record carries: grid
// items with their state and grade, and the equipment table (a map from the
// slot text to `SlotData`, whose alternatives list their own fields).
namespace ferrow {

// ItemGrade travels as its u32 index below 4.
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(ItemGrade) {
  return kItemGradeNames;
}

}  // namespace ferrow

namespace ferrow::wire {

// GridItem on the wire: kind, count, x, y, state, rotation (a u32 below 4) and
// the optional grade; in memory the rotation is a byte.
template <>
struct CustomCodec<GridItem> {
  static std::size_t size(const GridItem& value);
  static void write(Writer& writer, const GridItem& value);
  static void read(Reader& reader, GridItem& value);
};
template <>
struct CustomJson<GridItem> {
  static Json write(const GridItem& value);
  static void read(JsonReader& reader, const Json& node, GridItem& value);
};
template <>
struct CustomText<GridItem> {
  static void write(std::string& out, const GridItem& value);
};

}  // namespace ferrow::wire
