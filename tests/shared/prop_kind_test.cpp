/*
 * Checks that a prop kind's index and its name lead to the same kind: a few known pairs are pinned
 * by hand, then the whole name table is walked back to its indices. The pins matter because the
 * walk alone would still pass if two names swapped places in the table.
 */
#include "ferrow/shared/prop_kind.hpp"

#include <gtest/gtest.h>

namespace ferrow {
namespace {

TEST(PropKindTest, NamesFollowTheWireOrder) {
  struct Case {
    std::uint32_t index;
    std::string_view name;
  };
  const Case cases[] = {
      {0, "TreeDead"},      {1, "FireBarrel"},   {47, "IndicatorLight"}, {56, "ExtractionLaunchPad"},
      {66, "HackTerminal"}, {71, "CacheSupply"}, {93, "SignPost"},       {100, "PlantPot"},
  };
  for (const auto& c : cases) {
    const auto kind = prop_kind_from_index(c.index);
    ASSERT_TRUE(kind.has_value()) << c.index;
    EXPECT_EQ(prop_kind_name(*kind), c.name);
    EXPECT_EQ(prop_kind_from_name(c.name), kind);
  }
}

TEST(PropKindTest, EveryNameParsesBackAndNothingPastTheLastKind) {
  for (std::uint32_t i = 0; i < kPropKindCount; ++i) {
    const auto kind = prop_kind_from_name(kPropKindNames[i]);
    ASSERT_TRUE(kind.has_value()) << kPropKindNames[i];
    EXPECT_EQ(static_cast<std::uint32_t>(*kind), i);
  }
  // PlantPot at 100 is the last kind, so 101 is the first index refused; names must also match in
  // case.
  EXPECT_FALSE(prop_kind_from_index(101).has_value());
  EXPECT_FALSE(prop_kind_from_index(255).has_value());
  EXPECT_FALSE(prop_kind_from_name("treedead").has_value());
  EXPECT_FALSE(prop_kind_from_name("").has_value());
}

}  // namespace
}  // namespace ferrow
