/*
 * Turns names into item kind tags and map templates by scanning name tables whose order must match
 * the enum numbering, and writes item kinds as text.
 */
#include "ferrow/shared/item_kind.hpp"

#include <fmt/format.h>

namespace ferrow {

// The match is exact, including case; an unknown name gives no value.
std::optional<ItemKindTag> item_kind_tag_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kItemKindNames.size(); ++i) {
    if (kItemKindNames[i] == name) return static_cast<ItemKindTag>(i);
  }
  return std::nullopt;
}

std::optional<MapTemplate> map_template_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kMapTemplateNames.size(); ++i) {
    if (kMapTemplateNames[i] == name) return static_cast<MapTemplate>(i);
  }
  return std::nullopt;
}

std::string to_string(const ItemKind& kind) {
  const std::string_view name = item_kind_name(kind.tag());
  switch (kind.tag()) {
    case ItemKindTag::EncryptedLocationData:
      return fmt::format("{}({})", name, map_template_name(kind.map_template()));
    // Writes the numeric id, so id 3 ends in "(MapTemplateId(3))".
    case ItemKindTag::MapKey: return fmt::format("{}(MapTemplateId({}))", name, kind.template_id().value);
    default: return std::string(name);
  }
}

}  // namespace ferrow
