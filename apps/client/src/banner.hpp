#pragma once

#include <string>

namespace ferrow::app {

inline constexpr const char* kClientVersion = "0.3.2";

// The four start-up lines: a rule, the name and version, a rule, an empty line.
[[nodiscard]] std::string banner_text();

}  // namespace ferrow::app
