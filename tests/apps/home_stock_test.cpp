// The full-hideout tour's count of what came home: every item a recap listed,
// counted in items, not stacks, wherever at home it went; and the count a
// "Storage is full" notice gives of the items on the floor.
#include "ferrow/tools/home_stock.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::tools::tour::home_stock_test {
namespace {

using Tag = ItemKindTag;
// What a count gained (or lost) from one stock to the next.
using Gains = std::map<Tag, std::int64_t>;

GridItem stack(Tag kind, std::uint32_t count) {
  GridItem item;
  item.kind = kind;
  item.count = count;
  return item;
}

TEST(HomeStock, ItemsAreCountedByKindAcrossStacks) {
  const ItemCounts counts = count_items(
      {stack(Tag::AmmoLightKinetic, 60), stack(Tag::Bandage, 2), stack(Tag::AmmoLightKinetic, 15)});
  EXPECT_EQ(counts, (ItemCounts{{Tag::AmmoLightKinetic, 75}, {Tag::Bandage, 2}}));
  EXPECT_EQ(total_items(counts), 77u);
}

// The recap of a Standard Issue raid against the home counted before and
// after it.
TEST(HomeStock, WhatTheRecapListedMustHaveComeHome) {
  const ItemCounts listed{{Tag::WeaponHornet, 1}, {Tag::AmmoLightKinetic, 60}, {Tag::Bandage, 2}};
  HomeStock before;
  before.storage = {{Tag::Scrap, 7700}, {Tag::AmmoLightKinetic, 60}};
  before.backpack = {{Tag::Bandage, 2}};
  before.floor = {{Tag::Scrap, 4200}};
  struct Case {
    const char* name;
    Gains storage_gained;
    Gains floor_gained;
    std::vector<std::string> missing;  // what the failure must say; empty: none
  };
  const Gains kit{{Tag::WeaponHornet, 1}, {Tag::AmmoLightKinetic, 60}, {Tag::Bandage, 2}};
  const std::vector<Case> cases = {
      {"all on the floor", {}, kit, {}},
      {"split between storage and the floor",
       {{Tag::AmmoLightKinetic, 20}},
       {{Tag::WeaponHornet, 1}, {Tag::AmmoLightKinetic, 40}, {Tag::Bandage, 2}},
       {}},
      {"a stack short of its items",
       {},
       {{Tag::WeaponHornet, 1}, {Tag::AmmoLightKinetic, 59}, {Tag::Bandage, 2}},
       {"the recap listed 60 Kinetic Light Ammo, but home's count of it went +59 (storage +0, backpack +0, "
        "floor "
        "+59)"}},
      {"two kinds never came",
       {},
       {{Tag::AmmoLightKinetic, 60}},
       {"the recap listed 1 Hornet", "the recap listed 2 Bandage", "floor +0"}},
      {"what stood in storage went to the floor",
       {{Tag::AmmoLightKinetic, -60}},
       kit,
       {"the recap listed 60 Kinetic Light Ammo, but home's count of it went +0 (storage -60, backpack +0, "
        "floor "
        "+60)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HomeStock after = before;
    const auto gain = [](ItemCounts& counts, const Gains& gained) {
      for (const auto& [kind, count] : gained) {
        counts[kind] = static_cast<std::uint64_t>(static_cast<std::int64_t>(counts[kind]) + count);
      }
    };
    gain(after.storage, c.storage_gained);
    gain(after.floor, c.floor_gained);
    const std::optional<std::string> missing = missing_at_home(listed, before, after);
    if (c.missing.empty()) {
      EXPECT_FALSE(missing) << *missing;
      continue;
    }
    ASSERT_TRUE(missing);
    for (const std::string& said : c.missing) EXPECT_NE(missing->find(said), std::string::npos) << *missing;
  }
}

TEST(HomeStock, TheNoticeGivesTheCountOfItemsOnTheFloor) {
  struct Case {
    std::string body;
    std::optional<std::uint64_t> told;
  };
  const std::vector<Case> cases = {
      {"63 items did not fit in storage: they lie on the hideout floor (I shows them under GROUND)", 63},
      {"1 item did not fit in storage: it lies on the hideout floor (I shows it under GROUND)", 1},
      {"3 items found no room even on the floor and were lost", std::nullopt},
      {"items did not fit in storage", std::nullopt},
      {"99999999999999999999999 items did not fit in storage", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(items_told_on_floor(c.body), c.told) << c.body;
}

}  // namespace
}  // namespace ferrow::tools::tour::home_stock_test
