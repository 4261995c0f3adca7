#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "ferrow/shared/result.hpp"

namespace ferrow::update {

// A release version: three unsigned numbers compared in order.
struct VersionTriple {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;

  friend auto operator<=>(const VersionTriple&, const VersionTriple&) = default;
};

// Exactly three "."-separated unsigned 32-bit decimals, each optionally led by
// one "+"; nothing trimmed, no suffixes. On failure, a copy of the text.
[[nodiscard]] Result<VersionTriple, std::string> parse_version_triple(std::string_view text);

}  // namespace ferrow::update
