/*
 * Joins names into a phrase: five names with `named` 2 give "a, b and 3 more".
 */
#include "ferrow/ui/name_list.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace ferrow::ui {

std::string name_list(std::span<const std::string> names, std::size_t named) {
  // A `named` of 0 still spells out one name.
  const std::size_t shown = std::min(names.size(), std::max<std::size_t>(named, 1));
  const std::size_t more = names.size() - shown;
  std::string list;
  for (std::size_t i = 0; i < shown; ++i) {
    if (i > 0) list += (i + 1 == shown && more == 0) ? " and " : ", ";
    list += names[i];
  }
  if (more > 0) list += fmt::format(" and {} more", more);
  return list;
}

}  // namespace ferrow::ui
