/*
 * Checks the item catalogue, both by rules that run over the whole tag order and by single rows
 * compared field by field. Plain kinds have one definition for each tag, while kinds with a
 * payload get one for each payload out of a cache with a fixed capacity. Definitions are handed
 * out as pointers, so several tests check that a second lookup gives the same address, also when
 * the cache is full or many threads ask at once. The index ranges depend on the order of the tags,
 * so a tag that moves breaks them.
 */
#include "ferrow/shared/item_def.hpp"
#include <utility>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/inventory_grid.hpp"

namespace ferrow {
namespace {

using Tag = ItemKindTag;

// Counts the bytes that don't have the UTF-8 continuation form 10xxxxxx, so a character of several
// bytes counts once: the bytes C3 A9 give 1. It doesn't notice malformed text.
std::size_t code_points(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
  return count;
}

TEST(ItemDefTest, EveryPlainKindHasItsOwnDefinition) {
  // Casting the index to a tag works because the plain kinds come first in the tag order, ahead of
  // the kinds with a payload.
  for (std::size_t i = 0; i < kPlainItemKindCount; ++i) {
    const ItemKind kind(static_cast<Tag>(i));
    SCOPED_TRACE(item_kind_name(kind.tag()));
    const ItemDef* def = item_def(kind);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->kind, kind);
    EXPECT_EQ(def, item_def(kind));
    EXPECT_FALSE(def->name.empty());
    EXPECT_FALSE(def->description.empty());
    EXPECT_GE(def->code.size(), 2u);
    EXPECT_GE(def->max_stack, 1u);
    // The limits apply to characters; a byte count would come out higher for text that goes beyond
    // ASCII.
    const std::size_t flavor = code_points(item_flavor_text(kind));
    EXPECT_GE(flavor, 33u);
    EXPECT_LE(flavor, 113u);
  }
  // Kinds with a payload have no flavor text and give an empty string, not an error.
  EXPECT_EQ(item_flavor_text(ItemKind::map_key({1})), "");
  EXPECT_EQ(item_flavor_text(ItemKind::encrypted_location_data(MapTemplate::Hideout)), "");
  EXPECT_EQ(item_flavor_text(Tag::Bandage),
            "Sterile bandage. Stops the bleed. Doesn't fix the choice that caused it.");
}

// Use class and tab follow the runs of kinds; checks every row of the catalogue
// against rules stated independently of it.
TEST(ItemDefTest, UseClassAndTabFollowTheRunsOfKinds) {
  // The weapon class is split: index 71 belongs to it, 72 to 84 are armour, and the weapons go on
  // at 85.
  const auto expected_use_class = [](unsigned i) {
    if (i <= 5) return UseClass::Ammo;
    if (i == 58 || i == 59) return UseClass::RepairKit;
    if (i == 71 || (i >= 85 && i <= 108)) return UseClass::Weapon;
    if (i >= 72 && i <= 84) return UseClass::Armor;
    if (i >= 109 && i <= 114) return UseClass::Mod;
    if (i >= 115 && i <= 118) return UseClass::Medical;
    if (i >= 119 && i <= 124) return UseClass::Throwable;
    return UseClass::Inert;
  };
  // Tabs cut the same order in other places than the use classes do. Repair kits share Consumables
  // with the medical and throwable kinds, weapons and armour share Gear, and everything from 125
  // on falls through to Special.
  const auto expected_tab = [](unsigned i) {
    if (i <= 5) return InventoryTab::Ammo;
    if (i == 58 || i == 59 || (i >= 115 && i <= 124)) return InventoryTab::Consumables;
    if (i >= 17 && i <= 57) return InventoryTab::Salvage;
    if ((i >= 6 && i <= 16) || (i >= 60 && i <= 64)) return InventoryTab::Materials;
    if ((i >= 65 && i <= 70) || (i >= 109 && i <= 114)) return InventoryTab::Components;
    if (i >= 71 && i <= 108) return InventoryTab::Gear;
    return InventoryTab::Special;
  };
  // This loop runs over all tags, so it also covers the payload kinds: a base record belongs to a
  // tag and needs no payload.
  for (unsigned i = 0; i < kItemKindCount; ++i) {
    SCOPED_TRACE(kItemKindNames[i]);
    const ItemBaseRecord& base = item_base_record(static_cast<Tag>(i));
    EXPECT_EQ(base.use_class, expected_use_class(i));
    EXPECT_EQ(base.tab, expected_tab(i));
    // Comparing a shape with the full rectangle of its own size shows that no mask in the
    // catalogue has a hole.
    EXPECT_EQ(base.shape, ItemShape::rectangle(base.shape.width(), base.shape.height()));
    if (i >= 129 && i <= 159) {
      EXPECT_EQ(base.weight, 0.0f);
    }
    // This range goes one further than the one above: index 160, BlueprintSabre, shares the code
    // but weighs 0.1.
    if (i >= 129 && i <= 160) {
      EXPECT_EQ(base.code, "BPR");
    }
  }
}

struct CatalogueRow {
  ItemKind kind;
  std::string_view name;
  std::string_view code;
  float weight;
  std::uint32_t max_stack;
  int width;
  int height;
  std::uint32_t value;
  Rarity rarity;
};

TEST(ItemDefTest, CatalogueRows) {
  // A code doesn't identify a kind: the Forge-Pattern and the frag grenade both have FRG, and the
  // blueprints share BPR.
  const CatalogueRow rows[] = {
      {Tag::AmmoLightKinetic, "Kinetic Light Ammo", "ALK", 0.01f, 60, 1, 1, 5, Rarity::Common},
      {Tag::AmmoHeavySabot, "Sabot Heavy Ammo", "AHS", 0.12f, 10, 1, 1, 12, Rarity::Uncommon},
      {Tag::PowerCell, "Power Cell", "PWR", 0.2f, 50, 1, 1, 30, Rarity::Rare},
      {Tag::SalvageMotor, "Motor", "MOT", 2.0f, 1, 2, 2, 35, Rarity::Uncommon},
      {Tag::SalvageHydraulicRam, "Hydraulic Ram", "HYD", 3.0f, 1, 1, 3, 35, Rarity::Uncommon},
      {Tag::SalvageTwistedRebar, "Twisted Rebar", "TRB", 0.2f, 20, 1, 2, 22, Rarity::Uncommon},
      {Tag::FrameWeaponLight, "Light Weapon Frame", "FWL", 1.8f, 2, 1, 1, 55, Rarity::Rare},
      {Tag::WeaponScrap, "Weapon Scrap", "WSC", 0.2f, 50, 2, 1, 15, Rarity::Uncommon},
      {Tag::Weapon, "Weapon", "WPN", 2.5f, 1, 3, 1, 50, Rarity::Common},
      {Tag::ArmorCitadelExoMk2, "Citadel Exo [Mk2]", "CT2", 5.0f, 1, 2, 3, 160, Rarity::Rare},
      {Tag::WeaponForgePattern, "Forge-Pattern", "FRG", 6.5f, 1, 4, 3, 100, Rarity::Common},
      {Tag::GrenadeFrag, "Frag Grenade", "FRG", 0.3f, 3, 1, 1, 20, Rarity::Uncommon},
      {Tag::WeaponTwinfangMk2, "Twinfang [Mk2]", "TW2", 1.8f, 1, 2, 1, 250, Rarity::Rare},
      {Tag::ModReflexSight, "Reflex Sight", "mRS", 0.15f, 1, 1, 1, 50, Rarity::Uncommon},
      {Tag::ForemansKeycard, "Foreman's Keycard", "FK", 0.1f, 1, 1, 1, 9003, Rarity::Rare},
      {Tag::BlueprintSabre, "Blueprint: Sabre Schematics", "BPR", 0.1f, 1, 1, 2, 75, Rarity::Rare},
      {ItemKind::encrypted_location_data(MapTemplate::TestArena), "Encrypted Location Data", "ELD", 0.0f, 1,
       1, 1, 100, Rarity::Epic},
      {ItemKind::map_key({7}), "Operation Key", "MK", 0.0f, 1, 1, 1, 101, Rarity::Rare},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(to_string(row.kind));
    const ItemDef* def = item_def(row.kind);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->name, row.name);
    EXPECT_EQ(def->code, row.code);
    // Floats are compared exactly here, so a row has to give the same float value as the
    // catalogue, not a rounded one.
    EXPECT_EQ(def->weight, row.weight);
    EXPECT_EQ(def->max_stack, row.max_stack);
    EXPECT_EQ(def->shape, ItemShape::rectangle(static_cast<std::uint8_t>(row.width),
                                               static_cast<std::uint8_t>(row.height)));
    EXPECT_EQ(def->value, row.value);
    EXPECT_EQ(def->rarity, row.rarity);
    EXPECT_EQ(def->kind, row.kind);
  }
}

// An empty optional is an expectation too: the definition must hold no value there. The generic
// Armor row, for instance, must yield no scrap, although ArmorDroverRig yields 5 pieces of
// ArmorScrap.
struct DerivedRow {
  Tag tag;
  float penetration;
  std::optional<AmmoType> ammo_type;
  std::optional<UseEffect> use_effect;
  std::optional<ScrapYield> scrap_yield;
  std::optional<QuantityRange> quantity_range;
};

TEST(ItemDefTest, DerivedFields) {
  const DerivedRow rows[] = {
      {Tag::AmmoLightKinetic, 0.0f, AmmoType::Kinetic, std::nullopt, std::nullopt, QuantityRange{15, 40}},
      {Tag::AmmoHeavyKinetic, 22.0f, AmmoType::Kinetic, std::nullopt, std::nullopt, QuantityRange{8, 20}},
      {Tag::AmmoHeavySabot, 42.0f, AmmoType::Sabot, std::nullopt, std::nullopt, QuantityRange{4, 10}},
      {Tag::Scrap, 0.0f, std::nullopt, std::nullopt, std::nullopt, QuantityRange{2, 4}},
      {Tag::Chemicals, 0.0f, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {Tag::Wire, 0.0f, std::nullopt, std::nullopt, std::nullopt, QuantityRange{2, 5}},
      {Tag::StimPack, 0.0f, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {Tag::Bandage, 0.0f, std::nullopt, UseEffect::heal(7.0f), std::nullopt, QuantityRange{1, 3}},
      {Tag::TraumaPack, 0.0f, std::nullopt, UseEffect::heal(20.0f), std::nullopt, std::nullopt},
      {Tag::GrenadeIncendiary, 0.0f, std::nullopt, UseEffect::throwable(), std::nullopt, std::nullopt},
      {Tag::GrenadeSmoke, 0.0f, std::nullopt, UseEffect::throwable(), std::nullopt, QuantityRange{1, 2}},
      {Tag::WeaponSabre, 0.0f, std::nullopt, std::nullopt, ScrapYield{Tag::WeaponScrap, 7}, std::nullopt},
      {Tag::WeaponHornetMk2, 0.0f, std::nullopt, std::nullopt, ScrapYield{Tag::WeaponScrap, 4}, std::nullopt},
      {Tag::WeaponForgePatternMk2, 0.0f, std::nullopt, std::nullopt, ScrapYield{Tag::WeaponScrap, 8},
       std::nullopt},
      {Tag::ArmorCitadelExoMk2, 0.0f, std::nullopt, std::nullopt, ScrapYield{Tag::ArmorScrap, 7},
       std::nullopt},
      {Tag::ArmorDroverRig, 0.0f, std::nullopt, std::nullopt, ScrapYield{Tag::ArmorScrap, 5}, std::nullopt},
      {Tag::Armor, 0.0f, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {Tag::ModStabilizer, 0.0f, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(item_kind_name(row.tag));
    const ItemDef* def = item_def(row.tag);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->penetration, row.penetration);
    EXPECT_EQ(def->ammo_type, row.ammo_type);
    EXPECT_EQ(def->use_effect, row.use_effect);
    EXPECT_EQ(def->scrap_yield, row.scrap_yield);
    EXPECT_EQ(def->quantity_range, row.quantity_range);
  }
}

TEST(ItemDefTest, PayloadKindsGetOneDefinitionPerPayload) {
  const auto hideout = ItemKind::encrypted_location_data(MapTemplate::Hideout);
  const auto arena = ItemKind::encrypted_location_data(MapTemplate::TestArena);
  const ItemDef* a = item_def(hideout);
  const ItemDef* b = item_def(arena);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Name and value are the same for both payloads, but the definition carries its full kind,
  // payload included, so one object couldn't serve both.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->kind, hideout);
  EXPECT_EQ(b->kind, arena);
  EXPECT_EQ(a->name, b->name);
  EXPECT_EQ(a->value, b->value);
  EXPECT_EQ(item_def(hideout), a);
  EXPECT_EQ(item_def(arena), b);
  const ItemDef* key1 = item_def(ItemKind::map_key({1}));
  const ItemDef* key2 = item_def(ItemKind::map_key({2}));
  ASSERT_NE(key1, nullptr);
  ASSERT_NE(key2, nullptr);
  EXPECT_NE(key1, key2);
  EXPECT_EQ(key1->shape, key2->shape);
}

TEST(ItemDefCacheTest, RefusesNewKindsOnceFull) {
  // A cache of its own lets this test reach the limit without using up the process-wide one.
  ItemDefCache cache(kItemDefCacheCapacity);
  std::vector<const ItemDef*> handed_out;
  for (std::uint32_t id = 0; id < kItemDefCacheCapacity; ++id) {
    const ItemDef* def = cache.find_or_insert(ItemKind::map_key({id}));
    ASSERT_NE(def, nullptr) << id;
    handed_out.push_back(def);
  }
  // The ids 0 to capacity - 1 are in, so this is the first id too many. The next line tries the
  // other payload tag, which draws on the same capacity and is refused as well.
  EXPECT_EQ(cache.find_or_insert(ItemKind::map_key({kItemDefCacheCapacity})), nullptr);
  EXPECT_EQ(cache.find_or_insert(ItemKind::encrypted_location_data(MapTemplate::Hideout)), nullptr);
  EXPECT_EQ(cache.size(), kItemDefCacheCapacity);
  for (std::uint32_t id = 0; id < kItemDefCacheCapacity; ++id) {
    // Being full stops only new kinds. Those already held are still found, at the address handed
    // out while the cache was filling.
    EXPECT_EQ(cache.find_or_insert(ItemKind::map_key({id})), handed_out[id]);
    EXPECT_EQ(handed_out[id]->kind, ItemKind::map_key({id}));
  }
}

// The process-wide cache, filled in a child process so that no other test sees it full.
TEST(ItemDefCacheDeathTest, ProcessWideCacheStopsAtItsCapacityAndGridsCope) {
  // This style runs the test binary again for the child instead of only forking the current
  // process, which matters once threads have been started.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The parent sees only the exit status, so each check leaves with its own code: 2 for too many
  // cached kinds, 3 for too few, 4 for a changed pointer, 5 for a plain kind without a definition,
  // 6 to 8 for the grid, and 0 when all of them pass.
  const auto fill_and_check = [] {
    // The ids start far away from the small ones used in the tests above, so each pass of the loop
    // asks for a new kind.
    std::uint32_t id = 1'000'000;
    std::vector<std::pair<ItemKind, const ItemDef*>> cached;
    for (;; ++id) {
      const ItemKind kind = ItemKind::map_key({id});
      const ItemDef* def = item_def(kind);
      if (def == nullptr) break;
      cached.emplace_back(kind, def);
      // Ends the loop when the cache goes beyond its capacity; without this, a cache that didn't
      // refuse anything would keep the child running.
      if (cached.size() > kItemDefCacheCapacity) std::exit(2);
    }
    if (cached.size() + 8 < kItemDefCacheCapacity) std::exit(3);  // a few may be cached by others
    for (const auto& [kind, def] : cached) {
      if (item_def(kind) != def) std::exit(4);
    }
    // Plain kinds must still be found when the cache has no room left.
    if (item_def(Tag::WeaponSabre) == nullptr) std::exit(5);
    // A kind without a definition counts as one cell on a grid.
    const ItemKind orphan = ItemKind::map_key({id});
    if (item_shape(orphan) != ItemShape()) std::exit(6);
    InventoryGrid grid{{}, 2, 1};
    // One cell turned once is still one cell, so the item takes (0, 0) and leaves (1, 0) as the
    // free place of the 2x1 grid.
    if (!grid.place(GridItem{{}, orphan, 1, 0, 0, 1, {}}, item_shape(orphan).rotated(1)).ok()) std::exit(7);
    if (grid.find_free_place(ItemShape()) != GridCell{1, 0}) std::exit(8);
    std::exit(0);
  };
  EXPECT_EXIT(fill_and_check(), ::testing::ExitedWithCode(0), "");
}

TEST(ItemDefTest, ConcurrentLookupsAgree) {
  constexpr int kThreads = 8;
  constexpr std::uint32_t kPayloadIds = 64;
  constexpr std::uint32_t kFirstId = 2'000'000;
  using Seen = std::vector<std::pair<ItemKind, const ItemDef*>>;
  // Sized before the threads start, so the outer vector doesn't move while they run. Each thread
  // writes only to its own element and needs no lock.
  std::vector<Seen> seen(kThreads);
  // Holds the threads back until all have been created, so that their lookups overlap instead of
  // running one after another.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      Seen& mine = seen[t];
      const auto look_up = [&](const ItemKind& kind) { mine.emplace_back(kind, item_def(kind)); };
      // The first round meets kinds that may not be cached yet; the later rounds ask for the same
      // kinds again and must get the same pointers.
      for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < kPlainItemKindCount; ++i) look_up(static_cast<Tag>(i));
        // Each thread walks the ids in its own order so that misses collide.
        for (std::uint32_t id = 0; id < kPayloadIds; ++id) {
          // The factor 2t + 1 is odd and 64 is a power of two, so each thread visits all 64 ids
          // exactly once in a round. For t = 1 the offsets run 0, 3, 6 up to 63, then 2, 5 and so
          // on.
          look_up(ItemKind::map_key({kFirstId + (id * static_cast<std::uint32_t>(2 * t + 1)) % kPayloadIds}));
        }
        for (std::size_t m = 0; m < kMapTemplateCount; ++m) {
          look_up(ItemKind::encrypted_location_data(static_cast<MapTemplate>(m)));
        }
      }
    });
  }
  go = true;
  // The results are compared only after the join, which makes everything the threads wrote visible
  // here.
  for (auto& thread : threads) thread.join();
  // Every thread got the one definition of each kind.
  for (const Seen& mine : seen) {
    for (const auto& [kind, def] : mine) {
      ASSERT_NE(def, nullptr);
      EXPECT_EQ(def, item_def(kind));
      EXPECT_EQ(def->kind, kind);
    }
  }
}

}  // namespace
}  // namespace ferrow
