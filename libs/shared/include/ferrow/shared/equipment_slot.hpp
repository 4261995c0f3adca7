#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow {

// A named place where a player wears equipment. Its text form ("WeaponPrimary",
// "WeaponSecondary", "Armor", "Quick:<n>") is also its key in server messages.
class EquipmentSlot {
 public:
  enum class Tag : std::uint8_t { WeaponPrimary = 0, WeaponSecondary = 1, Armor = 2, Quick = 3 };

  [[nodiscard]] static constexpr EquipmentSlot weapon_primary() {
    return EquipmentSlot(Tag::WeaponPrimary, 0);
  }
  [[nodiscard]] static constexpr EquipmentSlot weapon_secondary() {
    return EquipmentSlot(Tag::WeaponSecondary, 0);
  }
  [[nodiscard]] static constexpr EquipmentSlot armor() { return EquipmentSlot(Tag::Armor, 0); }
  [[nodiscard]] static constexpr EquipmentSlot quick(std::uint8_t index) {
    return EquipmentSlot(Tag::Quick, index);
  }

  // Parses the text form; matching is exact and case-sensitive. The error
  // texts are "unknown EquipmentSlot `<text>`" and
  // "invalid Quick slot index `<rest>`: <reason>".
  [[nodiscard]] static Result<EquipmentSlot> from_str(std::string_view text);

  [[nodiscard]] constexpr Tag tag() const { return tag_; }
  // Meaningful for Quick only.
  [[nodiscard]] constexpr std::uint8_t quick_index() const { return index_; }

  // Whether an item of `kind` may go into this slot: weapons with stats into
  // the weapon slots; the generic armour, or armour with stats that a recipe
  // makes, into the armour slot; medical items and throwables (115-124) into
  // any quick slot. A kind without a definition goes nowhere.
  [[nodiscard]] bool accepts(const ItemKind& kind) const;

  // "WeaponPrimary", "WeaponSecondary", "Armor" or "Quick:" and the decimal index.
  [[nodiscard]] std::string to_string() const;

  friend constexpr bool operator==(const EquipmentSlot& a, const EquipmentSlot& b) {
    return a.tag_ == b.tag_ && (a.tag_ != Tag::Quick || a.index_ == b.index_);
  }

 private:
  constexpr EquipmentSlot(Tag tag, std::uint8_t index) : tag_(tag), index_(tag == Tag::Quick ? index : 0) {}

  Tag tag_;
  std::uint8_t index_;
};

}  // namespace ferrow

template <>
struct std::hash<ferrow::EquipmentSlot> {
  std::size_t operator()(const ferrow::EquipmentSlot& slot) const noexcept {
    return (static_cast<std::size_t>(slot.tag()) << 8) | slot.quick_index();
  }
};

template <>
struct fmt::formatter<ferrow::EquipmentSlot> : fmt::formatter<std::string_view> {
  template <class FormatContext>
  auto format(const ferrow::EquipmentSlot& slot, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(slot.to_string(), ctx);
  }
};
