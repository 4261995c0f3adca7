#include "ferrow/shared/item_kind.hpp"

namespace ferrow {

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

}  // namespace ferrow
