/*
 * Supplies the wire and text forms of grid items and equipment tables. A grid item goes through
 * GridItemFields, so its size, write, read and text share one description of its fields. An
 * equipment table is sorted by slot before it is written or printed, so the output does not depend
 * on the table's own iteration order.
 */
#include "ferrow/shared/proto/inventory_records.hpp"

#include <algorithm>
#include <tuple>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"

namespace ferrow::proto {

// Sorts pointers and copies no entries, so the result is valid only while the table lives and
// keeps its entries. Tags are compared first, then quick indices, which puts Quick(0) before
// Quick(1).
std::vector<const EquipmentTable::value_type*> equipment_in_slot_order(const EquipmentTable& table) {
  std::vector<const EquipmentTable::value_type*> entries;
  entries.reserve(table.size());
  for (const auto& entry : table) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) {
    return std::tuple(a->first.tag(), a->first.quick_index()) <
           std::tuple(b->first.tag(), b->first.quick_index());
  });
  return entries;
}

}  // namespace ferrow::proto

namespace ferrow::wire {

std::size_t CustomCodec<GridItem>::size(const GridItem& value) {
  return encoded_size(proto::GridItemFields<const GridItem>{value});
}
void CustomCodec<GridItem>::write(Writer& writer, const GridItem& value) {
  write_value(writer, proto::GridItemFields<const GridItem>{value});
}
void CustomCodec<GridItem>::read(Reader& reader, GridItem& value) {
  // The wrapper refers to the caller's item, so reading into it fills that item directly.
  proto::GridItemFields<GridItem> fields{value};
  read_value(reader, fields);
}
void CustomText<GridItem>::write(std::string& out, const GridItem& value) {
  append_text(out, proto::GridItemFields<const GridItem>{value});
}

std::size_t CustomCodec<EquipmentTable>::size(const EquipmentTable& table) {
  // Starts with the eight bytes of the entry count. A sum needs no order, so the table is walked
  // unsorted here.
  std::size_t total = sizeof(std::uint64_t);
  for (const auto& [slot, data] : table) total += encoded_size(slot) + encoded_size(data);
  return total;
}
void CustomCodec<EquipmentTable>::write(Writer& writer, const EquipmentTable& table) {
  writer.write_count(table.size());
  for (const auto* entry : proto::equipment_in_slot_order(table)) {
    write_value(writer, entry->first);
    write_value(writer, entry->second);
  }
}
void CustomCodec<EquipmentTable>::read(Reader& reader, EquipmentTable& table) {
  detail::read_map(reader, table);
}
void CustomText<EquipmentTable>::write(std::string& out, const EquipmentTable& table) {
  out += '{';
  bool first = true;
  for (const auto* entry : proto::equipment_in_slot_order(table)) {
    if (!first) out += ", ";
    first = false;
    append_text(out, entry->first);
    out += ": ";
    append_text(out, entry->second);
  }
  out += '}';
}

}  // namespace ferrow::wire
