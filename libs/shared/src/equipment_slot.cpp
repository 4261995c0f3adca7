#include "ferrow/shared/equipment_slot.hpp"

#include <optional>

#include <fmt/format.h>

#include "ferrow/shared/quoted_server_text.hpp"

namespace ferrow {
namespace {

constexpr std::string_view kQuickPrefix = "Quick:";
constexpr unsigned kDecimalBase = 10;
constexpr unsigned kLargestIndex = 255;
// A slot text comes from a server: the errors quote it between grave accents,
// escaped and bounded.
constexpr char kTextQuote = '`';

// Why a Quick slot index does not parse; the texts are part of the error message.
constexpr std::string_view kEmptyIndex = "cannot parse integer from empty string";
constexpr std::string_view kInvalidDigit = "invalid digit found in string";
constexpr std::string_view kIndexTooLarge = "number too large to fit in target type";

// An unsigned byte in decimal: an optional leading '+', then digits (leading
// zeros allowed). Each character is checked for being a digit before the value
// so far is checked for overflow, so "300x" is too large and "x300" invalid.
Result<std::uint8_t, std::string_view> parse_index(std::string_view text) {
  if (text.empty()) return fail(kEmptyIndex);
  if (text == "+" || text == "-") return fail(kInvalidDigit);
  if (text.front() == '+') text.remove_prefix(1);
  unsigned value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return fail(kInvalidDigit);
    value = value * kDecimalBase + static_cast<unsigned>(c - '0');
    if (value > kLargestIndex) return fail(kIndexTooLarge);
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace

Result<EquipmentSlot> EquipmentSlot::from_str(std::string_view text) {
  if (text == "Armor") return armor();
  if (text == "WeaponSecondary") return weapon_secondary();
  if (text == "WeaponPrimary") return weapon_primary();
  if (text.starts_with(kQuickPrefix)) {
    const std::string_view rest = text.substr(kQuickPrefix.size());
    const auto index = parse_index(rest);
    if (!index.ok()) {
      return fail(fmt::format("invalid Quick slot index {}: {}", quoted_server_text(rest, kTextQuote),
                              index.error()));
    }
    return quick(index.value());
  }
  return fail(fmt::format("unknown EquipmentSlot {}", quoted_server_text(text, kTextQuote)));
}

std::string EquipmentSlot::to_string() const {
  switch (tag_) {
    case Tag::WeaponPrimary: return "WeaponPrimary";
    case Tag::WeaponSecondary: return "WeaponSecondary";
    case Tag::Armor: return "Armor";
    case Tag::Quick: return fmt::format("{}{}", kQuickPrefix, index_);
  }
  return {};
}

}  // namespace ferrow
