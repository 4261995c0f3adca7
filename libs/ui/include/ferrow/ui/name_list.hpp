#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace ferrow::ui {

// A list of names as a sentence names them: "Vega", "Vega and Moss", "Vega,
// Moss and Ilse", "Vega, Moss, Ilse and 4 more" (at most `named` of them by
// name, the rest counted); empty for no names.
[[nodiscard]] std::string name_list(std::span<const std::string> names, std::size_t named);

}  // namespace ferrow::ui
