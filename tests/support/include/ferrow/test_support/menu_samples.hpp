/*
 * Builds by hand a list of filled menu states for tests to mutate or display. Small records
 * (items, a grid, equipment, a recipe, an objective, rewards) are built first, then copied into
 * the states that need them, so one record can turn up in several states. Nothing is kept between
 * calls.
 */
#pragma once

#include <vector>

#include "ferrow/shared/proto/menu_state.hpp"

// A menu state of every variant, each with its lists and options filled, so
// that a mutation can reach every nested record.
namespace ferrow::test {

// The list is written out, not derived from the variant as hostile_messages() does it, so a new
// menu state needs its own entry here. The inventory overlay fixtures also draw on these states,
// so a changed value can show up there. Most records are filled by position: reordering fields of
// compatible types still compiles but moves the values.
inline std::vector<proto::MenuState> menu_samples() {
  using namespace proto;
  using namespace proto::menu_state;
  GridItem rifle;
  rifle.kind = ItemKindTag::WeaponViper;
  rifle.state = WeaponState{30, ItemKindTag::AmmoMediumKinetic, 80.0f, {ItemKindTag::ModArmorPlate}, 1};
  rifle.rotation = 1;
  rifle.grade = ItemGrade::Pristine;
  GridItem vest;
  vest.kind = ItemKind::encrypted_location_data(MapTemplate::IntroFactory);
  // An armour state here and a weapon state on the rifle put two alternatives of the item state
  // into one grid.
  vest.state = ArmorItemState{55.0f, {}};
  vest.x = 3;  // beside the rifle, not on its cells
  InventoryGrid grid;
  grid.width = 6;
  grid.height = 4;
  // The items are copied in, so later changes to rifle or vest would not reach the grid.
  grid.items = {rifle, vest};
  // One entry has its optional number and the other leaves it out, so both forms occur.
  const EquippedItems equipment = {
      {EquipmentSlot::armor(), {ItemKindTag::Armor, "Vest", 0.5f, {ItemKindTag::ModArmorPlate}}},
      {EquipmentSlot::weapon_primary(), {ItemKindTag::WeaponViper, "Viper", std::nullopt, {}}}};
  const QuickSlotItems quick = {{EquipmentSlot::quick(1), {ItemKindTag::Bandage, 3}}};
  const MaterialAvailability scrap{ItemKindTag::Scrap, 5, 2, 2, true};

  RecipeSnapshot recipe;
  recipe.recipe_id = 7;
  recipe.name = "Bandage";
  recipe.inputs = {{ItemKindTag::Scrap, 2}};
  recipe.outputs = {rifle};
  recipe.materials = {scrap};
  // Lock and status are variants, and this single recipe shows one alternative of each.
  recipe.lock = recipe_lock::Locked{5, "t", "d"};
  recipe.plan = FabricationPlan{ItemKindTag::Bandage,
                                {{"Cut", 0.5f, {{ItemKindTag::Scrap, 1}}, StepState::Done, 1}},
                                {{ItemKindTag::Scrap, 1}},
                                true};
  recipe.status = craft_status::MissingMaterials{{{ItemKindTag::Scrap, 1}}};
  recipe.primed_inputs = std::vector<ItemCount>{{ItemKindTag::Scrap, 1}};
  recipe.lore_text = "Sealed";
  recipe.aux_text = "x";

  ObjectiveSnapshot objective;
  // Two targets of different kinds, a filtered one and a named one; the progress below therefore
  // holds two numbers, 2 and 1.
  objective.requirement = requirement::KillEnemies{
      {kill_target::Filtered{{BoundedIndex<7>(3), BoundedIndex<7>(6), 1, 9, 4}, 4}, kill_target::Named{}}};
  objective.progress = objective_progress::PerTarget{{2, 1}};
  objective.location_id = 5;
  // One marker of each of three kinds, since a list of variants can hold them side by side.
  objective.markers = {marker::Point{1.0f, 2.0f, BoundedIndex<2>(1)}, marker::Area{1.0f, 2.0f, 3.0f, {}},
                       marker::Entity{9, {}}};
  MissionRewardBundle rewards;
  rewards.on_accept = {reward::Items{{{ItemKindTag::Scrap, 5}}}};
  // A list of lists: two steps with one reward each, a blueprint and then a map. With the items
  // given on acceptance, three reward kinds occur.
  rewards.per_step = {{reward::Blueprint{4, "BP"}}, {reward::Map{MapTemplate::WastelandOutpost, "W"}}};

  const MapKeyInfo key{99, 3, "Vault", KeyDifficulty::Legendary, Rarity::Epic, 6, true, 5, 77};
  const MapRegions regions{
      MapTemplate::WastelandOutpost, {{RegionId{42}, "North gate", 1, std::nullopt, 2}}, "Dock"};

  return {
      Empty{},
      Fabrication{{recipe}, 3, "Viper", "Vest"},
      BlueprintScan{blueprint_scan::Blueprints{{{GridPoint{1, 2}, 9, "BP", true}}}},
      Inventory{{grid, equipment, 12.5f, 40.0f, -1.0f, 0.25f, quick}},
      Container{grid, {grid, InventoryGrid{}}, 1, 2, 5, equipment, quick, "Crate"},
      ItemLists{{rifle}, {vest}, true, false},
      Missions{{{MissionId::IronGut, "Iron Gut", "Eat", "More", 3, rewards}},
               {{MissionId::ShorePatch, "Shore", 1, 2, {objective}, rewards}},
               {{MissionId::IntroBeKind, "Kind", "Done", rewards}}},
      DropPod{{{MissionId::CullTheYard, MapTemplate::IndustrialComplex, "Cull 5", "Cull"}},
              {{MapTemplate::WastelandOutpost, "Outpost", 1, "Dusty", "Large", 2, 4, 8}},
              {{key, GridPoint{2, 3}, 9}},
              {regions},
              0xabcdef,
              true,
              false},
      Recycler{{{GridPoint{3, 1},
                 ItemKindTag::WeaponViper,
                 2,
                 {{ItemKindTag::Scrap, 1, 2}},
                 {{ItemKindTag::Electronics, 1, 1, 0.15f}},
                 ItemGrade::Pristine}}},
      Repair{{{ItemKindTag::Armor,
               "Vest",
               item_location::Equipped{EquipmentSlot::quick(3)},
               0.5f,
               0.8f,
               {{ItemKindTag::ArmorScrap, 2}},
               {scrap},
               std::vector<YieldRange>{{ItemKindTag::ArmorScrap, 1, 3}}}},
             {{ItemKindTag::ArmorScrap, 2}},
             true},
      Modify{{{item_location::Grid{2, 5},
               ItemKindTag::WeaponViper,
               "Viper",
               {ItemKindTag::ModArmorPlate},
               2,
               0.9f,
               true}},
             {{GridPoint{3, 4}, ItemKindTag::ModArmorPlate}},
             1,
             2},
      HackTerminal{true, false},
      CargoPad{{5, grid, grid, equipment, quick, 12.5f, 10.0f}},
      ExtractionPad{0x1122334455667788u},
  };
}

}  // namespace ferrow::test
