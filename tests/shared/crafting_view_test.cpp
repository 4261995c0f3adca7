/*
 * Pins the texts, list order, button states and outgoing requests that the crafting, repair,
 * scanner and modify views derive from state records. Each test builds records in memory, calls
 * the view functions directly and compares exact results, so a change of wording in the views has
 * to be repeated here. Small builders fill in only what a case depends on and leave other fields
 * at their defaults. Larger tests walk a table of cases under a trace that tells which row failed.
 */
#include "ferrow/shared/proto/crafting_view.hpp"

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/item_view.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::proto {
namespace {

// Sets craftable because craft_request returns nothing without it. Lock, lore text, priming and
// plan keep their defaults, so a test adds only the field it is about.
RecipeSnapshot recipe(std::string name, CraftStatus status = craft_status::Ready{},
                      std::uint8_t category = 0) {
  RecipeSnapshot result;
  result.name = std::move(name);
  result.status = std::move(status);
  result.category = category;
  result.craftable = true;
  return result;
}

// The status stays Ready, so a low rank or a greyed dot in a test can come only from the lock.
RecipeSnapshot locked(std::string name, std::uint8_t category) {
  RecipeSnapshot result = recipe(std::move(name), craft_status::Ready{}, category);
  result.lock = recipe_lock::Locked{1, "Level 3", "Reach level 3"};
  return result;
}

// recipe_list_order returns indices into its argument, not sorted recipes; mapping them to names
// makes a failed comparison readable.
std::vector<std::string> listed_names(const std::vector<RecipeSnapshot>& recipes) {
  std::vector<std::string> names;
  for (const std::size_t index : recipe_list_order(recipes)) names.push_back(recipes[index].name);
  return names;
}

const craft_status::MissingMaterials kMissing{{{ItemKindTag::Scrap, 2}}};

TEST(CraftingViewTest, RecipesListReadyThenMissingThenLocked) {
  // The categories run against the expected order (ready 2, missing 1, locked 0), so sorting by
  // category before readiness would turn the list round.
  EXPECT_EQ(listed_names({recipe("ready", craft_status::Ready{}, 2), locked("locked", 0),
                          recipe("missing", kMissing, 1)}),
            (std::vector<std::string>{"ready", "missing", "locked"}));
  // If ReadyWith ranked ahead of Ready, "with" would come first in spite of its higher category.
  EXPECT_EQ(listed_names(
                {recipe("with", craft_status::ReadyWith{1}, 3), recipe("plain", craft_status::Ready{}, 1)}),
            (std::vector<std::string>{"plain", "with"}))
      << "ReadyWith ranks with Ready; the category decides";
}

TEST(CraftingViewTest, NamesCompareByteByByteAndTiesKeepTheirOrder) {
  // Upper case sorts before lower case (A is 0x41, a is 0x61), and a prefix sorts before the
  // longer name. The accented name starts with byte 0xC3, which must compare as unsigned to land
  // after z (0x7A); as a signed value it would come first.
  std::vector<RecipeSnapshot> recipes = {recipe("a"), recipe("B"), recipe("Ab"), recipe("\xc3\xa9t\xc3\xa9"),
                                         recipe("A"), recipe("z")};
  EXPECT_EQ(listed_names(recipes), (std::vector<std::string>{"A", "Ab", "B", "a", "z", "\xc3\xa9t\xc3\xa9"}));

  // With equal names the input order must survive. Using recipe_id as a tie-break would give 1, 2,
  // 0 here instead.
  recipes = {recipe("Same"), recipe("Same"), recipe("Same")};
  recipes[0].recipe_id = 3;
  recipes[1].recipe_id = 1;
  recipes[2].recipe_id = 2;
  EXPECT_EQ(recipe_list_order(recipes), (std::vector<std::size_t>{0, 1, 2}));
}

TEST(CraftingViewTest, RowStyle) {
  RecipeSnapshot lore = recipe("lore");
  lore.lore_text = "Sealed";
  RecipeSnapshot primed = recipe("primed");
  primed.primed = true;
  // The first flag goes with the greyed dot, for a lock or a lore text alike, even though both
  // recipes have a Ready status. The second flag marks priming, which leaves the dot as it was.
  const std::pair<RecipeSnapshot, RecipeRowStyle> cases[] = {
      {recipe("ready"), {RecipeDot::Ready, false, false}},
      {recipe("with", craft_status::ReadyWith{0}), {RecipeDot::Ready, false, false}},
      {recipe("missing", kMissing), {RecipeDot::Shortage, false, false}},
      {primed, {RecipeDot::Ready, false, true}},
      {locked("locked", 0), {RecipeDot::Greyed, true, false}},
      {lore, {RecipeDot::Greyed, true, false}},
  };
  for (const auto& [snapshot, style] : cases) {
    SCOPED_TRACE(snapshot.name);
    EXPECT_EQ(recipe_row_style(snapshot), style);
  }
}

// The active field is the expectation while no request is waiting; the loop checks the waiting
// case for each row separately. An empty badge means no badge at all, not a blank text.
struct DetailCase {
  const char* what;
  RecipeSnapshot recipe;
  std::optional<std::string> badge;
  std::string status_line;
  std::string_view button;
  bool active;
};

TEST(CraftingViewTest, DetailStatusAndButton) {
  // The badge needs only a discount above zero, but the status line and button show it only when
  // primed amounts are present too. So 35 without amounts gives the badge beside a plain "CRAFT",
  // and 0 with amounts shows no discount anywhere.
  auto primed = [](std::uint8_t discount, bool with_amounts) {
    RecipeSnapshot result = recipe("primed");
    result.primed = true;
    result.discount_percent = discount;
    if (with_amounts) result.primed_inputs = std::vector<ItemCount>{{ItemKindTag::Scrap, 1}};
    return result;
  };
  // Two reasons to block hold at once, which fixes their precedence: the lore text decides both
  // the status line and the label.
  RecipeSnapshot lore_missing = recipe("lore", kMissing);
  lore_missing.lore_text = "Sealed";
  const DetailCase cases[] = {
      {"ready", recipe("ready"), std::nullopt, "READY TO CRAFT", "CRAFT", true},
      {"primed without amounts", primed(35, false), "PRIMED [-35%]", "READY TO CRAFT", "CRAFT", true},
      {"primed with amounts", primed(35, true), "PRIMED [-35%]", "READY TO CRAFT (-35%)", "CRAFT -35%", true},
      {"primed without a discount", primed(0, true), std::nullopt, "READY TO CRAFT", "CRAFT", true},
      {"missing", recipe("missing", kMissing), std::nullopt, "MISSING MATERIALS", "UNAVAILABLE", false},
      {"lore-bound wins over missing", lore_missing, std::nullopt, "LORE-BOUND BLOCKED", "BLOCKED", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(primed_badge(c.recipe), c.badge);
    EXPECT_EQ(recipe_status_line(c.recipe), c.status_line);
    EXPECT_EQ(craft_button_label(&c.recipe), c.button);
    EXPECT_EQ(craft_button_active(&c.recipe, false), c.active);
    EXPECT_FALSE(craft_button_active(&c.recipe, true)) << "a waiting request keeps the button inactive";
  }
  // A null recipe is valid input: the button keeps its normal label but is inactive.
  EXPECT_EQ(craft_button_label(nullptr), "CRAFT");
  EXPECT_FALSE(craft_button_active(nullptr, false));
}

TEST(CraftingViewTest, CraftRequestFollowsStatusAndNeedsCraftable) {
  RecipeSnapshot ready = recipe("ready");
  ready.recipe_id = 42;
  // The status payload 7 differs from the recipe id, so the expected message shows that the
  // request carries the id.
  RecipeSnapshot with = recipe("with", craft_status::ReadyWith{7});
  with.recipe_id = 43;
  // Both copies are taken after the id is set and differ from the sendable recipe in one field, so
  // that field alone accounts for the missing request.
  RecipeSnapshot not_craftable = ready;
  not_craftable.craftable = false;
  RecipeSnapshot lore = ready;
  lore.lore_text = "Sealed";
  const std::pair<RecipeSnapshot, std::optional<ClientMessage>> cases[] = {
      {ready, ClientMessage(client_msg::CraftRecipe{42})},
      {with, ClientMessage(client_msg::CraftRecipeWith{43})},
      {not_craftable, std::nullopt},
      {lore, std::nullopt},
  };
  for (const auto& [snapshot, request] : cases) {
    // Three of the rows share the name "ready", so the trace prints the whole snapshot to tell
    // them apart.
    SCOPED_TRACE(wire::debug_text(snapshot));
    EXPECT_EQ(craft_request(snapshot), request);
  }
  // The button does not look at craftable, so a caller must handle an empty request even after an
  // active button is pressed.
  EXPECT_TRUE(craft_button_active(&not_craftable, false))
      << "the button is active; pressing it sends nothing";
}

TEST(CraftingViewTest, RequiredAmountPrefersThePrimedAmountOfTheKind) {
  const MaterialAvailability scrap{ItemKindTag::Scrap, 5, 0, 0, false};
  const MaterialAvailability wire_parts{ItemKindTag::Electronics, 2, 0, 0, false};
  RecipeSnapshot snapshot = recipe("primed");
  EXPECT_EQ(shown_required(scrap, snapshot), 5u);
  // The match is by kind: Scrap drops from 5 to the primed 3, while Electronics has no primed
  // entry and keeps its own 2.
  snapshot.primed_inputs = std::vector<ItemCount>{{ItemKindTag::Scrap, 3}};
  EXPECT_EQ(shown_required(scrap, snapshot), 3u);
  EXPECT_EQ(shown_required(wire_parts, snapshot), 2u);
}

TEST(CraftingViewTest, ProductionStepsAreNumberedFromOne) {
  RecipeSnapshot snapshot = recipe("planned");
  EXPECT_TRUE(production_step_lines(snapshot).empty());
  // Only StepState::Done sets the flag of a line; the pending step is listed and numbered all the
  // same.
  snapshot.plan = FabricationPlan{
      ItemKindTag::Scrap,
      {{"Melt scrap", 0.0f, {}, StepState::Done, 0}, {"Press plate", 0.0f, {}, StepState::Pending, 0}},
      {},
      false};
  EXPECT_EQ(production_step_lines(snapshot),
            (std::vector<ProductionStepLine>{{"1. Melt scrap", true}, {"2. Press plate", false}}));
}

struct ImprintCase {
  const char* what;
  std::optional<menu_state::Fabrication> previous;
  menu_state::Fabrication current;
  std::vector<std::string> notices;
};

menu_state::Fabrication imprinted(std::optional<std::string> weapon, std::optional<std::string> armor) {
  menu_state::Fabrication state;
  state.weapon_imprint = std::move(weapon);
  state.armor_imprint = std::move(armor);
  return state;
}

TEST(CraftingViewTest, ThermalMemoryLinesAndNotices) {
  // A slot gives a notice only when it now holds an imprint that differs from the previous state,
  // and the "lost" sentence is added only if it held another one before. Weapon comes before
  // armour. Without a previous state nothing is announced, so opening the menu does not report old
  // imprints as new.
  const ImprintCase cases[] = {
      {"the first state after opening", std::nullopt, imprinted("Viper", "Vest"), {}},
      {"weapon replaced, armour new",
       imprinted("Viper", std::nullopt),
       imprinted("Stinger", "Vest"),
       {"Now imprinted for Stinger. Viper imprint lost.", "Now imprinted for Vest armor."}},
      {"weapon new, armour replaced",
       imprinted(std::nullopt, "Vest"),
       imprinted("Viper", "Bulwark"),
       {"Now imprinted for Viper.", "Now imprinted for Bulwark armor. Vest armor imprint lost."}},
      {"an imprint that goes away", imprinted("Viper", "Vest"), imprinted(std::nullopt, std::nullopt), {}},
      {"nothing changes", imprinted("Viper", "Vest"), imprinted("Viper", "Vest"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(imprint_notices(c.previous ? &*c.previous : nullptr, c.current), c.notices);
  }
  EXPECT_EQ(weapon_imprint_line(imprinted("Viper", std::nullopt)), "Weapon: Viper [-35%]");
  EXPECT_EQ(weapon_imprint_line(imprinted(std::nullopt, "Vest")), "Weapon: --");
  EXPECT_EQ(armor_imprint_line(imprinted(std::nullopt, "Vest")), "Armor: Vest [-35%]");
  EXPECT_EQ(armor_imprint_line(menu_state::Fabrication{}), "Armor: --");
}

TEST(CraftingViewTest, ScannerTexts) {
  const BlueprintEntry ready{{1, 2}, 0, "BP", false};
  const BlueprintEntry scanned{{1, 2}, 0, "BP", true};
  EXPECT_EQ(blueprint_status_label(ready), "READY");
  EXPECT_EQ(blueprint_status_label(scanned), "UNLOCKED");
  EXPECT_EQ(blueprint_detail_lines(ready)[0], "Status: READY TO SCAN");
  // Index 2 requires the scanned text to have at least three lines.
  EXPECT_EQ(blueprint_detail_lines(scanned)[2], "and unlocked for fabrication.");
}

// The list percentage comes from condition divided by maximum, the detail line from the condition
// alone, so the two can differ for one item.
struct RepairCase {
  float condition;
  float max_condition;
  std::optional<std::uint32_t> list_percent;
  RepairBand band;
  std::optional<std::string> detail;
};

TEST(CraftingViewTest, RepairRatiosBandsAndConditionLine) {
  // 0.5 of 0.8 is 0.625 and shows as 62. The band edges belong to the lower band: exactly 0.8 is
  // Middle and exactly 0.4 is Low. A zero or negative maximum counts as ratio 0. The detail line
  // is held to 0 to 100, so 1.5 reads 150 in the list but 100% there. Dividing 3.0e38 by 1.0e-10
  // overflows to infinity, which has no figure yet still ranks High, whereas NaN ranks Low.
  const RepairCase cases[] = {
      {0.5f, 0.8f, 62, RepairBand::Middle, "Condition: 50%"},
      {0.9f, 1.0f, 90, RepairBand::High, "Condition: 90%"},
      {0.8f, 1.0f, 80, RepairBand::Middle, "Condition: 80%"},
      {0.4f, 1.0f, 40, RepairBand::Low, "Condition: 40%"},
      {0.5f, 0.0f, 0, RepairBand::Low, "Condition: 50%"},
      {0.5f, -1.0f, 0, RepairBand::Low, "Condition: 50%"},
      {1.5f, 1.0f, 150, RepairBand::High, "Condition: 100%"},
      {-0.2f, 1.0f, 0, RepairBand::Low, "Condition: 0%"},
      // A server's nonsense numbers: held to 999%, or no figure (and no detail line) at all.
      {5.0e5f, 1.0f, 999, RepairBand::High, "Condition: 100%"},
      {3.0e38f, 1.0e-10f, std::nullopt, RepairBand::High, "Condition: 100%"},
      {std::numeric_limits<float>::infinity(), 1.0f, std::nullopt, RepairBand::High, "Condition: 100%"},
      {std::numeric_limits<float>::quiet_NaN(), 1.0f, std::nullopt, RepairBand::Low, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.condition << " of " << c.max_condition);
    RepairableItem item;
    item.condition = c.condition;
    item.max_condition = c.max_condition;
    const float ratio = repair_ratio(item);
    EXPECT_EQ(shown_percent(ratio), c.list_percent);
    EXPECT_EQ(repair_band(ratio), c.band);
    EXPECT_EQ(repair_condition_line(item), c.detail);
  }
}

TEST(CraftingViewTest, RepairNeedsACost) {
  RepairableItem item;
  // The location is set first, so the missing request can be due only to the empty cost.
  item.location = item_location::Equipped{EquipmentSlot::armor()};
  EXPECT_EQ(repair_request(item), std::nullopt);
  EXPECT_EQ(repair_cost_heading(item), "Fully repaired \u2014 no materials needed");
  item.repair_cost = {{ItemKindTag::ArmorScrap, 2}};
  EXPECT_EQ(repair_request(item), ClientMessage(client_msg::RepairItem{item.location}));
  EXPECT_EQ(repair_cost_heading(item), "Restore condition to full");

  // The button needs both a cost and the flag; the first member is empty in each row and does not
  // hide it.
  const std::pair<menu_state::Repair, bool> cases[] = {
      {{{}, {{ItemKindTag::Scrap, 1}}, true}, true},
      {{{}, {}, true}, false},
      {{{}, {{ItemKindTag::Scrap, 1}}, false}, false},
  };
  for (const auto& [state, visible] : cases) EXPECT_EQ(repair_all_visible(state), visible);
}

TEST(CraftingViewTest, ModifyTexts) {
  // The condition is left at its default, which reads as "Pristine" instead of a percentage.
  ModdableItem full;
  full.mods = {ItemKindTag::ModArmorPlate, ItemKindTag::ModArmorPlate};
  full.mod_slots = 2;
  full.is_weapon = true;
  EXPECT_EQ(modify_detail_heading(full), "Condition: Pristine  |  Slots: 2/2");
  EXPECT_TRUE(mod_slots_full(full));
  // No mods are available here either, but the notice about full slots takes precedence.
  EXPECT_EQ(available_mods_notice(full, {}),
            (std::vector<std::string_view>{"-- all slots occupied --", "(extract a mod to free a slot)"}));
  EXPECT_EQ(mod_extract_price(full), " [Extract: 3 Scrap]");

  ModdableItem open;
  open.mods = {ItemKindTag::ModArmorPlate};
  open.mod_slots = 3;
  open.condition = 0.755f;
  EXPECT_EQ(modify_detail_heading(open), "Condition: 75%  |  Slots: 1/3");
  // An oversized condition is held to 999%, while NaN drops the condition part and its separator
  // from the heading.
  open.condition = 1.0e30f;
  EXPECT_EQ(modify_detail_heading(open), "Condition: 999%  |  Slots: 1/3");
  open.condition = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(modify_detail_heading(open), "Slots: 1/3");
  open.condition = 0.755f;
  EXPECT_EQ(filled_mod_pips(open), 1u);
  EXPECT_EQ(available_mods_notice(open, {}), (std::vector<std::string_view>{"-- no mods in inventory --"}));
  const std::vector<ModItem> lying = {{{0, 0}, ItemKindTag::ModArmorPlate}};
  EXPECT_TRUE(available_mods_notice(open, lying).empty());
  // Both items hold the same kind of mod, so the price follows is_weapon: Scrap for a weapon,
  // Armor Scrap otherwise.
  EXPECT_EQ(mod_extract_price(open), " [Extract: 3 Armor Scrap]");

  ModdableItem overfull;
  overfull.mods = {ItemKindTag::ModArmorPlate, ItemKindTag::ModArmorPlate, ItemKindTag::ModArmorPlate};
  overfull.mod_slots = 1;
  EXPECT_EQ(filled_mod_pips(overfull), 1u) << "no more pips than slots";
}

}  // namespace
}  // namespace ferrow::proto
