/*
 * Checks the recipe and recycling tables and the lookups over them. recipe_for_item finds a recipe
 * from the kind it outputs or from the blueprint that unlocks it, and recycle_yield_for finds what
 * an item breaks down into; both return null when there is no entry. Addresses are compared, not
 * contents: item_def must point at the very row the lookup returns. Literal counts and ids pin the
 * data, so adding or removing rows means updating the numbers here.
 */
#include "ferrow/shared/crafting.hpp"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ferrow/shared/item_def.hpp"

namespace ferrow {
namespace {

using Tag = ItemKindTag;

// recipe_id is empty for a kind that has no recipe.
struct RecipeCase {
  ItemKind kind;
  std::optional<std::uint32_t> recipe_id;
};

TEST(CraftingTest, RecipeForItemByOutputAndBlueprint) {
  // Output and blueprint lead to one recipe, as WeaponSabre and BlueprintSabre both lead to 309.
  // Variants of an item are looked up separately: ArmorCitadelExoMk2 gives 415 while
  // ArmorCitadelExo gives none.
  const RecipeCase cases[] = {
      {Tag::WeaponSabre, 309},
      {Tag::BlueprintSabre, 309},
      {Tag::WeaponHornet, 209},
      {Tag::StimPack, 41},
      {Tag::BlueprintLightAmmo, 1},
      {Tag::AmmoLightKinetic, 1},
      {Tag::BlueprintMediKit, 48},
      {Tag::BlueprintBulwarkMk2, 412},
      {Tag::ArmorCitadelExoMk2, 415},
      {Tag::ArmorWraithShroud, std::nullopt},
      {Tag::ArmorCitadelExo, std::nullopt},
      {Tag::Scrap, std::nullopt},
      {Tag::Weapon, std::nullopt},
      {ItemKind::map_key({1}), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(to_string(c.kind));
    const CraftingRecipe* recipe = recipe_for_item(c.kind);
    ASSERT_EQ(recipe != nullptr, c.recipe_id.has_value());
    if (recipe != nullptr) {
      EXPECT_EQ(recipe->id, *c.recipe_id);
    }
    // Holds for kinds without a recipe too: both sides are then null.
    EXPECT_EQ(item_def(c.kind)->recipe, recipe);
  }
  const CraftingRecipe* sabre = recipe_for_item(Tag::WeaponSabre);
  EXPECT_EQ(sabre->name, "Sabre");
  EXPECT_EQ(sabre->required_blueprint, ItemKind(Tag::BlueprintSabre));
  EXPECT_EQ(recipe_for_item(Tag::BlueprintLightAmmo)->name, "Light Ammo Pack");
  // A craftable item need not have a blueprint: WeaponHornet has recipe 209 and still gives none
  // here.
  EXPECT_FALSE(blueprint_kind_of(Tag::WeaponHornet).has_value());
  EXPECT_EQ(blueprint_kind_of(Tag::GrenadeIncendiary), ItemKind(Tag::BlueprintIncendiaryGrenade));
}

TEST(CraftingTest, IndexHoldsEveryOutputAndEveryBlueprint) {
  std::size_t indexed = 0;
  // Each non-null lookup adds 1. The 49 outputs and 32 blueprints make 81, so a stray entry, or a
  // kind that is both, would change the sum.
  for (std::size_t i = 0; i < kPlainItemKindCount; ++i)
    indexed += recipe_for_item(static_cast<Tag>(i)) != nullptr;
  EXPECT_EQ(indexed, 49u + 32u);
  std::set<std::uint32_t> ids;
  // Bound by reference because the row's address is compared below; a copy would not match.
  for (const CraftingRecipe& recipe : crafting_recipes()) {
    SCOPED_TRACE(recipe.name);
    ids.insert(recipe.id);
    ASSERT_EQ(recipe.outputs.size(), 1u);
    const ItemKind output = recipe.outputs.front().kind;
    EXPECT_EQ(recipe_for_item(output), &recipe);
    if (const auto blueprint = blueprint_kind_of(output)) {
      EXPECT_EQ(recipe_for_item(*blueprint), &recipe);
    }
    EXPECT_FALSE(recipe.inputs.empty());
    EXPECT_EQ(recipe.scale, 1.0f);
    EXPECT_LE(recipe.category, 8);
    EXPECT_LE(recipe.tier, 5);
  }
  EXPECT_EQ(ids.size(), 49u);
  // Every blueprint kind unlocks something.
  for (unsigned i = 129; i <= 160; ++i) EXPECT_NE(recipe_for_item(static_cast<Tag>(i)), nullptr) << i;
}

TEST(CraftingTest, RecipeRows) {
  // Rows are read by position, so table order matters here: id 1 must come first and 415 last, and
  // the inputs must keep their order within a row.
  const CraftingRecipe& first = crafting_recipes().front();
  EXPECT_EQ(first.id, 1u);
  EXPECT_EQ(first.description, "Craft 50 rounds of light ammunition");
  ASSERT_EQ(first.inputs.size(), 2u);
  EXPECT_EQ(first.inputs[1].kind, ItemKind(Tag::Wire));
  EXPECT_EQ(first.inputs[1].count, 2u);
  EXPECT_EQ(first.outputs[0].count, 50u);

  const CraftingRecipe& last = crafting_recipes().back();
  EXPECT_EQ(last.id, 415u);
  EXPECT_EQ(last.category, 8);
  EXPECT_EQ(last.tier, 5);
  ASSERT_EQ(last.inputs.size(), 7u);
  EXPECT_EQ(last.inputs[6].kind, ItemKind(Tag::PowerCell));
  EXPECT_EQ(last.inputs[6].count, 2u);

  const CraftingRecipe* trauma = recipe_for_item(Tag::TraumaPack);
  EXPECT_EQ(trauma->required_blueprint, ItemKind(Tag::BlueprintTraumaPack));
  EXPECT_EQ(trauma->inputs[0].kind, ItemKind(Tag::MediKit));
  EXPECT_EQ(recipe_for_item(Tag::AmmoMediumSabot)->inputs[0].count, 30u);
  EXPECT_FALSE(recipe_for_item(Tag::WeaponViper)->required_blueprint.has_value());
}

TEST(CraftingTest, RecycleYields) {
  std::set<std::uint8_t> kinds;
  for (const RecycleYield& yield : recycle_yields()) {
    SCOPED_TRACE(to_string(yield.kind));
    kinds.insert(yield.kind.index());
    EXPECT_EQ(recycle_yield_for(yield.kind), &yield);
    EXPECT_EQ(item_def(yield.kind)->recycle, &yield);
    // A row must guarantee something, while its bonus list may be empty, as it is for Armor below.
    EXPECT_FALSE(yield.guaranteed.empty());
    for (const YieldRange& range : yield.guaranteed) EXPECT_LE(range.min, range.max);
    for (const BonusYield& bonus : yield.bonus) {
      EXPECT_LE(bonus.min, bonus.max);
      EXPECT_GE(bonus.chance, 0.15f);
      EXPECT_LE(bonus.chance, 0.5f);
    }
  }
  // A kind listed twice counts once in the set, so this means 78 different kinds.
  EXPECT_EQ(kinds.size(), 78u);

  const RecycleYield* chassis = recycle_yield_for(Tag::SalvageChassis);
  ASSERT_NE(chassis, nullptr);
  ASSERT_EQ(chassis->guaranteed.size(), 1u);
  EXPECT_EQ(chassis->guaranteed[0].kind, ItemKind(Tag::ArmorScrap));
  EXPECT_EQ(chassis->guaranteed[0].max, 18u);
  ASSERT_EQ(chassis->bonus.size(), 3u);
  for (const BonusYield& bonus : chassis->bonus) EXPECT_EQ(bonus.chance, 0.33f);
  EXPECT_TRUE(recycle_yield_for(Tag::Armor)->bonus.empty());
  EXPECT_TRUE(recycle_yield_for(Tag::SalvageChemicalTank)->bonus.empty());
  EXPECT_TRUE(recycle_yield_for(Tag::BrokenFrame)->bonus.empty());
  const RecycleYield* citadel = recycle_yield_for(Tag::ArmorCitadelExoMk2);
  EXPECT_EQ(citadel->bonus[0].chance, 0.35f);
  EXPECT_EQ(citadel->guaranteed[2].min, 3u);

  // Kinds that do not recycle give null, even when related to ones that do: Armor has a yield,
  // ArmorRepairKit has none.
  for (const Tag none :
       {Tag::AmmoLightKinetic, Tag::Scrap, Tag::ArmorRepairKit, Tag::PartLightWeapon, Tag::Weapon,
        Tag::ModStabilizer, Tag::Bandage, Tag::FactoryKey, Tag::BlueprintSabre}) {
    EXPECT_EQ(recycle_yield_for(none), nullptr) << item_kind_name(none);
  }
  EXPECT_EQ(recycle_yield_for(ItemKind::encrypted_location_data(MapTemplate::Hideout)), nullptr);
}

}  // namespace
}  // namespace ferrow
