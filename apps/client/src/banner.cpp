/*
 * Formats the start-up banner, framed by two rules of forty equals signs.
 */
#include "banner.hpp"

#include <fmt/format.h>

namespace ferrow::app {

std::string banner_text() {
  const std::string rule(40, '=');
  return fmt::format("{}\n   Ferrow Client v{}\n{}\n\n", rule, kClientVersion, rule);
}

}  // namespace ferrow::app
