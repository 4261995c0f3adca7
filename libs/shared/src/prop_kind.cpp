/*
 * Finds a name by exact match; its index becomes the enum value, so both orders must agree.
 */
#include "ferrow/shared/prop_kind.hpp"

namespace ferrow {

std::optional<PropKind> prop_kind_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kPropKindNames.size(); ++i) {
    if (kPropKindNames[i] == name) return static_cast<PropKind>(i);
  }
  return std::nullopt;
}

}  // namespace ferrow
