#include "ferrow/shared/proto/inventory_records.hpp"

#include <algorithm>
#include <tuple>

namespace ferrow::proto {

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
