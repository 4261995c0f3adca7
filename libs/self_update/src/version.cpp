/*
 * Turns text with exactly three dot-separated numbers into a VersionTriple. Each part goes through
 * parse_part, and any failure returns the whole input as the error text.
 */
#include "ferrow/self_update/version.hpp"

#include <array>
#include <charconv>
#include <optional>

namespace ferrow::update {
namespace {

constexpr std::size_t kParts = 3;

std::optional<std::uint32_t> parse_part(std::string_view part) {
  // from_chars takes no plus sign, so one is dropped here: "+1" gives 1, while "+" and "++1" fail.
  if (!part.empty() && part.front() == '+') part.remove_prefix(1);
  if (part.empty()) return std::nullopt;
  for (const char c : part) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // The digits are already checked, so this catches overflow, such as 4294967296.
  if (ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

}  // namespace

Result<VersionTriple, std::string> parse_version_triple(std::string_view text) {
  std::array<std::uint32_t, kParts> numbers{};
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (count == kParts) return Failure<std::string>{std::string(text)};
    const std::optional<std::uint32_t> value = parse_part(part);
    if (!value) return Failure<std::string>{std::string(text)};
    numbers[count++] = *value;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (count != kParts) return Failure<std::string>{std::string(text)};
  return VersionTriple{numbers[0], numbers[1], numbers[2]};
}

}  // namespace ferrow::update
