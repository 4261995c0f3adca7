/*
 * Covers the value that names an item: a tag, plus a payload for the kinds that carry one. The
 * tests go from tag to name and back, compare and hash kinds, and check their text form. The
 * payload has to count in all of these for payload kinds, or two different keys would be taken for
 * one.
 */
#include "ferrow/shared/item_kind.hpp"
#include <utility>

#include <string>
#include <unordered_set>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace ferrow {
namespace {

TEST(ItemKindTest, NamesFollowTheTagOrder) {
  EXPECT_EQ(item_kind_name(ItemKindTag::AmmoLightKinetic), "AmmoLightKinetic");
  EXPECT_EQ(item_kind_name(ItemKindTag::BlueprintSabre), "BlueprintSabre");
  // Pins the numeric order: a tag inserted ahead of this one would shift it and upset code that
  // works with tag indexes.
  EXPECT_EQ(static_cast<int>(ItemKindTag::BlueprintSabre), 160);
  EXPECT_EQ(item_kind_name(ItemKindTag::MapKey), "MapKey");
  EXPECT_EQ(map_template_name(MapTemplate::ConfigurableTemplate), "ConfigurableTemplate");
  for (std::size_t i = 0; i < kItemKindCount; ++i) {
    const auto tag = item_kind_tag_from_name(kItemKindNames[i]);
    ASSERT_TRUE(tag.has_value());
    EXPECT_EQ(static_cast<std::size_t>(*tag), i);
  }
  // An index out of range or a name that doesn't match exactly gives an empty optional. In the
  // next line one trailing space is enough.
  EXPECT_FALSE(item_kind_tag_from_index(163).has_value());
  EXPECT_FALSE(item_kind_tag_from_name("Weapon ").has_value());
  EXPECT_FALSE(map_template_from_index(13).has_value());
}

TEST(ItemKindTest, EqualityLooksAtThePayloadOfPayloadKindsOnly) {
  const auto a = ItemKind::encrypted_location_data(MapTemplate::OvergrownRuins);
  const auto b = ItemKind::encrypted_location_data(MapTemplate::TestArena);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, ItemKind::encrypted_location_data(MapTemplate::OvergrownRuins));
  EXPECT_NE(ItemKind::map_key({7}), ItemKind::map_key({8}));
  EXPECT_EQ(ItemKind::map_key({7}), ItemKind::map_key({7}));
  EXPECT_NE(ItemKind(ItemKindTag::MapKey), ItemKind(ItemKindTag::EncryptedLocationData));
  EXPECT_EQ(ItemKind(ItemKindTag::Scrap), ItemKind(ItemKindTag::Scrap));
  // Equal kinds must also hash alike, since the lookups below use newly built values. Key 8 must
  // not be found through key 7, which has the same tag.
  const std::unordered_set<ItemKind> set{a, b, ItemKind::map_key({7}), ItemKind(ItemKindTag::Scrap)};
  EXPECT_EQ(set.count(ItemKind::encrypted_location_data(MapTemplate::TestArena)), 1u);
  EXPECT_EQ(set.count(ItemKind::map_key({8})), 0u);
}

TEST(ItemKindTest, TextFormShowsThePayloadOfPayloadKinds) {
  // The largest 32-bit id is among the cases because a signed conversion would print it as -1.
  const std::pair<ItemKind, std::string> cases[] = {
      {ItemKindTag::AmmoLightKinetic, "AmmoLightKinetic"},
      {ItemKindTag::BlueprintSabre, "BlueprintSabre"},
      {ItemKind::encrypted_location_data(MapTemplate::Hideout), "EncryptedLocationData(Hideout)"},
      {ItemKind::encrypted_location_data(MapTemplate::ConfigurableTemplate),
       "EncryptedLocationData(ConfigurableTemplate)"},
      {ItemKind::map_key({7}), "MapKey(MapTemplateId(7))"},
      {ItemKind::map_key({4294967295u}), "MapKey(MapTemplateId(4294967295))"},
  };
  for (const auto& [kind, text] : cases) {
    EXPECT_EQ(to_string(kind), text);
    EXPECT_EQ(fmt::format("{}", kind), text);
  }
}

}  // namespace
}  // namespace ferrow
