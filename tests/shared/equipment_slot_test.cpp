/*
 * Pins the text form of equipment slots in both directions: what parses, the exact message for
 * what does not, and the text written for each kind of slot. Slots are then used as hash map keys,
 * where the quick index has to count as part of the identity.
 */
#include "ferrow/shared/equipment_slot.hpp"

#include <string>
#include <unordered_map>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace ferrow {
namespace {

// An empty `slot` means the text must be refused with `error`; when a slot is given, `error` is
// not looked at.
struct ParseCase {
  std::string text;
  std::optional<EquipmentSlot> slot;
  std::string error;
};

TEST(EquipmentSlotTest, ParsesTextFormsAndReportsExactErrors) {
  // The index accepts a leading plus and any number of leading zeros, so length alone is no
  // overflow: fourteen digits ending in 255 still fit. In "300x" the value passes 255 at the third
  // digit, before the x is reached, whereas "x300" stops at its first character.
  const ParseCase cases[] = {
      {"WeaponPrimary", EquipmentSlot::weapon_primary(), ""},
      {"WeaponSecondary", EquipmentSlot::weapon_secondary(), ""},
      {"Armor", EquipmentSlot::armor(), ""},
      {"Quick:3", EquipmentSlot::quick(3), ""},
      {"Quick:+7", EquipmentSlot::quick(7), ""},
      {"Quick:007", EquipmentSlot::quick(7), ""},
      {"Quick:0", EquipmentSlot::quick(0), ""},
      {"Quick:255", EquipmentSlot::quick(255), ""},
      {"Quick:00000000000255", EquipmentSlot::quick(255), ""},
      {"Quick:256", std::nullopt, "invalid Quick slot index `256`: number too large to fit in target type"},
      {"Quick:", std::nullopt, "invalid Quick slot index ``: cannot parse integer from empty string"},
      {"Quick:-1", std::nullopt, "invalid Quick slot index `-1`: invalid digit found in string"},
      {"Quick:+", std::nullopt, "invalid Quick slot index `+`: invalid digit found in string"},
      {"Quick:-", std::nullopt, "invalid Quick slot index `-`: invalid digit found in string"},
      {"Quick:++1", std::nullopt, "invalid Quick slot index `++1`: invalid digit found in string"},
      {"Quick: 1", std::nullopt, "invalid Quick slot index ` 1`: invalid digit found in string"},
      {"Quick:1x", std::nullopt, "invalid Quick slot index `1x`: invalid digit found in string"},
      // Each character is checked for a digit before the value for overflow.
      {"Quick:300x", std::nullopt, "invalid Quick slot index `300x`: number too large to fit in target type"},
      {"Quick:x300", std::nullopt, "invalid Quick slot index `x300`: invalid digit found in string"},
      {"armor", std::nullopt, "unknown EquipmentSlot `armor`"},
      {"Belt", std::nullopt, "unknown EquipmentSlot `Belt`"},
      {"", std::nullopt, "unknown EquipmentSlot ``"},
      {"quick:1", std::nullopt, "unknown EquipmentSlot `quick:1`"},
      {"Armor ", std::nullopt, "unknown EquipmentSlot `Armor `"},
      // A server's slot text is escaped between the accents, and cut after
      // 256 characters.
      {"Belt\n\x1b[2J`\xc2\x9b\xe2\x80\xae", std::nullopt,
       R"(unknown EquipmentSlot `Belt\n\u{1b}[2J\`\u{9b}\u{202e}`)"},
      {"Quick:1\r\x07", std::nullopt,
       R"(invalid Quick slot index `1\r\u{7}`: invalid digit found in string)"},
      {std::string(100'000, 'b'), std::nullopt, "unknown EquipmentSlot `" + std::string(256, 'b') + "`…"},
      {"Quick:" + std::string(100'000, '9'), std::nullopt,
       "invalid Quick slot index `" + std::string(256, '9') + "`…: number too large to fit in target type"},
  };
  for (const auto& c : cases) {
    // Two of the inputs are over 100,000 characters long; the cut keeps them out of the failure
    // output.
    SCOPED_TRACE(c.text.substr(0, 40));
    const auto parsed = EquipmentSlot::from_str(c.text);
    if (c.slot) {
      ASSERT_TRUE(parsed.ok()) << parsed.error().message();
      EXPECT_EQ(parsed.value(), *c.slot);
    } else {
      // ASSERT ends the test here, so error() is not called on a result that holds a slot.
      ASSERT_FALSE(parsed.ok());
      EXPECT_EQ(parsed.error().message(), c.error);
    }
  }
}

TEST(EquipmentSlotTest, TextFormRoundTrips) {
  const std::pair<EquipmentSlot, std::string> cases[] = {
      {EquipmentSlot::weapon_primary(), "WeaponPrimary"},
      {EquipmentSlot::weapon_secondary(), "WeaponSecondary"},
      {EquipmentSlot::armor(), "Armor"},
      {EquipmentSlot::quick(0), "Quick:0"},
      {EquipmentSlot::quick(9), "Quick:9"},
      {EquipmentSlot::quick(255), "Quick:255"},
  };
  // These are the canonical forms. The parser takes more spellings, such as "Quick:007", so only
  // the way from slot to text and back is exact. Formatting through fmt must agree with to_string.
  for (const auto& [slot, text] : cases) {
    EXPECT_EQ(slot.to_string(), text);
    EXPECT_EQ(fmt::format("{}", slot), text);
    const auto parsed = EquipmentSlot::from_str(text);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value(), slot);
  }
}

TEST(EquipmentSlotTest, QuickSlotsDifferByIndexAsKeys) {
  EXPECT_NE(EquipmentSlot::quick(1), EquipmentSlot::quick(2));
  // Index 0 must not make a quick slot equal to a slot of another kind.
  EXPECT_NE(EquipmentSlot::quick(0), EquipmentSlot::weapon_primary());
  std::unordered_map<EquipmentSlot, int> table;
  table[EquipmentSlot::quick(1)] = 1;
  table[EquipmentSlot::quick(2)] = 2;
  table[EquipmentSlot::armor()] = 3;
  // Overwrites the first entry: four assignments leave three keys, and quick(1) now maps to 4. If
  // the index were left out of the comparison, the quick slots would share one entry and the size
  // would be 2.
  table[EquipmentSlot::quick(1)] = 4;
  EXPECT_EQ(table.size(), 3u);
  EXPECT_EQ(table.at(EquipmentSlot::quick(1)), 4);
  // Looks up with count because operator[] would insert the missing key.
  EXPECT_EQ(table.count(EquipmentSlot::quick(3)), 0u);
}

}  // namespace
}  // namespace ferrow
