/*
 * Turns crafting, scanner, repair and modification snapshots into what the menus show: order,
 * labels, colours, notices and stat previews. It also builds the craft and repair requests, which
 * are absent when the snapshot does not allow the action. The functions keep no state, so each
 * answer depends on its arguments and on the item definition and stat tables. Small predicates for
 * locked, short of materials and primed feed several of the recipe functions, so a change to one
 * of them shifts the list, the status line and the button together.
 */
#include "ferrow/shared/proto/crafting_view.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>

#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/shared/proto/item_view.hpp"

namespace ferrow::proto {

namespace {

// Lower ranks come first in the recipe list, so these numbers are a sort order and not just names.
constexpr int kRankReady = 0;
constexpr int kRankMissing = 1;
constexpr int kRankLocked = 2;

constexpr float kRepairHighAbove = 0.8f;
// A previewed stat shows only when it moves by more than this.
constexpr float kStatEpsilon = 0.001f;
// A missing noise factor is neutral; missing extra grid rows are none.
constexpr float kNeutralNoise = 1.0f;
constexpr float kNoGridRows = 0.0f;
// The fire rate shown for a weapon without a fire mode.
constexpr float kNoFireModeRate = 1.0f;
constexpr float kRepairMiddleAbove = 0.4f;

bool is_locked(const RecipeSnapshot& recipe) {
  return std::holds_alternative<recipe_lock::Locked>(recipe.lock);
}

bool misses_materials(const RecipeSnapshot& recipe) {
  return std::holds_alternative<craft_status::MissingMaterials>(recipe.status);
}

// Primed with a discount and the discounted amounts at hand.
bool primed_with_amounts(const RecipeSnapshot& recipe) {
  return recipe.primed && recipe.discount_percent != 0 && recipe.primed_inputs.has_value();
}

// An absent imprint is shown as two dashes, as in "Weapon: --". The percentage is fixed text and
// is not taken from the state.
std::string imprint_line(std::string_view slot, const std::optional<std::string>& imprint) {
  if (!imprint) return fmt::format("{}: --", slot);
  return fmt::format("{}: {} [-35%]", slot, *imprint);
}

}  // namespace

// The lock is asked first, so a locked recipe ranks last even when its materials are all there.
int recipe_rank(const RecipeSnapshot& recipe) {
  if (is_locked(recipe)) return kRankLocked;
  return misses_materials(recipe) ? kRankMissing : kRankReady;
}

// Returns positions in the given span and leaves the recipes where they are. With recipe 0 short
// of materials, 1 ready and 2 locked, the result is 1, 0, 2. Equal ranks fall back to category and
// then name, and the stable sort keeps full ties in their incoming order.
std::vector<std::size_t> recipe_list_order(std::span<const RecipeSnapshot> recipes) {
  std::vector<std::size_t> order(recipes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [recipes](std::size_t a, std::size_t b) {
    const RecipeSnapshot& left = recipes[a];
    const RecipeSnapshot& right = recipes[b];
    const int left_rank = recipe_rank(left);
    const int right_rank = recipe_rank(right);
    if (left_rank != right_rank) return left_rank < right_rank;
    if (left.category != right.category) return left.category < right.category;
    // std::string compares its bytes as unsigned values, a prefix first.
    return left.name < right.name;
  });
  return order;
}

// Lore text greys a row just as a lock does, although recipe_rank does not look at it. Since this
// case returns first, such a row does not carry the primed mark.
RecipeRowStyle recipe_row_style(const RecipeSnapshot& recipe) {
  if (is_locked(recipe) || recipe.lore_text.has_value()) return {RecipeDot::Greyed, true, false};
  return {misses_materials(recipe) ? RecipeDot::Shortage : RecipeDot::Ready, false, recipe.primed};
}

// Needs only the primed flag and a discount other than zero. The READY TO CRAFT discount also
// needs the primed amounts, so the badge can appear without it.
std::optional<std::string> primed_badge(const RecipeSnapshot& recipe) {
  if (!recipe.primed || recipe.discount_percent == 0) return std::nullopt;
  return fmt::format("PRIMED [-{}%]", recipe.discount_percent);
}

// Looks the material up by kind among the primed inputs and falls back to the normal amount when
// it is not listed. With 10 required and a primed count of 7, it gives 7. The primed flag itself
// is not consulted, only the presence of the amounts.
std::uint32_t shown_required(const MaterialAvailability& material, const RecipeSnapshot& recipe) {
  if (recipe.primed_inputs) {
    const auto& primed = *recipe.primed_inputs;
    const auto it = std::find_if(primed.begin(), primed.end(),
                                 [&material](const ItemCount& input) { return input.kind == material.kind; });
    if (it != primed.end()) return it->count;
  }
  return material.required;
}

// The order of the tests is the priority: lore text hides a shortage, and a shortage hides a
// discount.
std::string recipe_status_line(const RecipeSnapshot& recipe) {
  if (recipe.lore_text) return "LORE-BOUND BLOCKED";
  if (misses_materials(recipe)) return "MISSING MATERIALS";
  if (primed_with_amounts(recipe)) return fmt::format("READY TO CRAFT (-{}%)", recipe.discount_percent);
  return "READY TO CRAFT";
}

// Numbers start at 1 because the counter is raised before it is printed. A recipe without a plan
// gives an empty list.
std::vector<ProductionStepLine> production_step_lines(const RecipeSnapshot& recipe) {
  std::vector<ProductionStepLine> lines;
  if (!recipe.plan) return lines;
  lines.reserve(recipe.plan->steps.size());
  std::uint64_t number = 0;
  for (const auto& step : recipe.plan->steps) {
    lines.push_back({fmt::format("{}. {}", ++number, step.label), step.state == StepState::Done});
  }
  return lines;
}

// Null means that no recipe is selected and gives the plain label. The tests run in the same order
// as in recipe_status_line, so button and status line agree on what blocks a recipe.
std::string_view craft_button_label(const RecipeSnapshot* selected) {
  if (selected == nullptr) return "CRAFT";
  if (selected->lore_text) return "BLOCKED";
  if (misses_materials(*selected)) return "UNAVAILABLE";
  if (primed_with_amounts(*selected)) return "CRAFT -35%";
  return "CRAFT";
}

// Decides by comparing label text, so a label reworded in craft_button_label must be reworded here
// too, or the button goes dead. The null test has to stay, because a missing selection is also
// labelled "CRAFT".
bool craft_button_active(const RecipeSnapshot* selected, bool request_waiting) {
  if (selected == nullptr || request_waiting) return false;
  const std::string_view label = craft_button_label(selected);
  return label == "CRAFT" || label == "CRAFT -35%";
}

// Relies on the snapshot's craftable flag and the lore text, not on the button's label. A
// ReadyWith status picks the CraftRecipeWith message, and any other status sends the plain one
// with the same recipe id.
std::optional<ClientMessage> craft_request(const RecipeSnapshot& recipe) {
  if (!recipe.craftable || recipe.lore_text) return std::nullopt;
  if (std::holds_alternative<craft_status::ReadyWith>(recipe.status)) {
    return client_msg::CraftRecipeWith{recipe.recipe_id};
  }
  return client_msg::CraftRecipe{recipe.recipe_id};
}

std::string weapon_imprint_line(const menu_state::Fabrication& state) {
  return imprint_line("Weapon", state.weapon_imprint);
}

std::string armor_imprint_line(const menu_state::Fabrication& state) {
  return imprint_line("Armor", state.armor_imprint);
}

// Compares two successive states and reports each imprint that is newly set or replaced. Going
// from A to B on the weapon gives "Now imprinted for B. A imprint lost." Without a previous state
// there is nothing to compare, so existing imprints raise no notice, and neither does an imprint
// that has been cleared.
std::vector<std::string> imprint_notices(const menu_state::Fabrication* previous,
                                         const menu_state::Fabrication& current) {
  std::vector<std::string> notices;
  if (previous == nullptr) return notices;
  const auto& weapon = current.weapon_imprint;
  const auto& kept_weapon = previous->weapon_imprint;
  if (weapon && weapon != kept_weapon) {
    notices.push_back(kept_weapon
                          ? fmt::format("Now imprinted for {}. {} imprint lost.", *weapon, *kept_weapon)
                          : fmt::format("Now imprinted for {}.", *weapon));
  }
  const auto& armor = current.armor_imprint;
  const auto& kept_armor = previous->armor_imprint;
  if (armor && armor != kept_armor) {
    notices.push_back(
        kept_armor ? fmt::format("Now imprinted for {} armor. {} armor imprint lost.", *armor, *kept_armor)
                   : fmt::format("Now imprinted for {} armor.", *armor));
  }
  return notices;
}

std::string_view blueprint_status_label(const BlueprintEntry& entry) {
  return entry.scanned ? "UNLOCKED" : "READY";
}

std::array<std::string_view, 3> blueprint_detail_lines(const BlueprintEntry& entry) {
  if (entry.scanned) {
    return {"Status: UNLOCKED", "This blueprint has already been scanned", "and unlocked for fabrication."};
  }
  return {"Status: READY TO SCAN", "Scan this blueprint to unlock", "the recipe for fabrication."};
}

std::array<std::string_view, 2> scanner_read_only_lines() {
  return {"Orbital Uplink Read-Only", "Scan-write requires the primary hideout array."};
}

float repair_ratio(const RepairableItem& item) {
  // Written as a negated comparison so that a NaN maximum is caught along with zero and negative
  // ones, before the division.
  if (!(item.max_condition > 0.0f)) return 0.0f;
  return item.condition / item.max_condition;
}

// Both limits are exclusive: a ratio equal to kRepairHighAbove is Middle, and one equal to
// kRepairMiddleAbove is Low. A NaN ratio fails both tests and also lands in Low.
RepairBand repair_band(float ratio) {
  if (ratio > kRepairHighAbove) return RepairBand::High;
  if (ratio > kRepairMiddleAbove) return RepairBand::Middle;
  return RepairBand::Low;
}

// Reads the condition as a fraction from 0 to 1 and holds it to that range before converting it.
std::optional<std::string> repair_condition_line(const RepairableItem& item) {
  const std::optional<std::uint32_t> percent = shown_percent(std::clamp(item.condition, 0.0f, 1.0f));
  if (!percent) return std::nullopt;
  return fmt::format("Condition: {}%", *percent);
}

// An empty cost list is the sign of a fully repaired item, and repair_request uses the same test
// to send nothing.
std::string_view repair_cost_heading(const RepairableItem& item) {
  return item.repair_cost.empty() ? "Fully repaired \u2014 no materials needed" : "Restore condition to full";
}

bool repair_all_visible(const menu_state::Repair& state) {
  return state.repair_all_available && !state.repair_all_cost.empty();
}

std::optional<ClientMessage> repair_request(const RepairableItem& item) {
  if (item.repair_cost.empty()) return std::nullopt;
  return client_msg::RepairItem{item.location};
}

// An item without a condition value counts as pristine. One whose condition is not a finite number
// has no percentage to show, so only the slots remain in the heading.
std::string modify_detail_heading(const ModdableItem& item) {
  if (!item.condition)
    return fmt::format("Condition: Pristine  |  Slots: {}/{}", item.mods.size(), item.mod_slots);
  const std::optional<std::uint32_t> percent = shown_percent(*item.condition);
  if (!percent) return fmt::format("Slots: {}/{}", item.mods.size(), item.mod_slots);
  return fmt::format("Condition: {}%  |  Slots: {}/{}", *percent, item.mods.size(), item.mod_slots);
}

std::size_t filled_mod_pips(const ModdableItem& item) {
  // Held to the slot count, so four mods on a three-slot item still fill three pips.
  return std::min<std::size_t>(item.mods.size(), item.mod_slots);
}

bool mod_slots_full(const ModdableItem& item) {
  // Greater-or-equal also covers an item with more mods than slots, and an item with no slots is
  // full from the start.
  return item.mods.size() >= item.mod_slots;
}

std::string mod_extract_price(const ModdableItem& item) {
  // The price is paid in the scrap of the item's own kind, named as the player knows it.
  const ItemDef* scrap = item_def(item.is_weapon ? ItemKindTag::Scrap : ItemKindTag::ArmorScrap);
  return fmt::format(" [Extract: {} {}]", kModExtractPrice, scrap != nullptr ? scrap->name : "Scrap");
}

// Full slots are reported before an empty inventory. An empty result means that neither notice
// applies.
std::vector<std::string_view> available_mods_notice(const ModdableItem& item,
                                                    std::span<const ModItem> available) {
  if (mod_slots_full(item)) return {"-- all slots occupied --", "(extract a mod to free a slot)"};
  if (available.empty()) return {"-- no mods in inventory --"};
  return {};
}

// These texts are written out by hand and not computed from the mod's stats, so a change to the
// stats must be repeated here. Other kinds give an empty text.
std::string_view mod_effect_text(const ItemKind& kind) {
  switch (kind.tag()) {
    case ItemKindTag::ModArmorPlate: return "+8 AC";
    case ItemKindTag::ModNoiseDampener: return "-15% noise";
    case ItemKindTag::ModCargoFrame: return "+4 inventory";
    case ItemKindTag::ModExtendedMag: return "+5 clip";
    case ItemKindTag::ModReflexSight: return "+15% ADS";
    case ItemKindTag::ModStabilizer: return "-20% recoil";
    default: return {};
  }
}

std::optional<std::string_view> mod_display_name(const ItemKind& kind) {
  const ItemDef* def = item_def(kind);
  if (def == nullptr || def->mod_stats == nullptr) return std::nullopt;
  return def->mod_stats->name;
}

// A mod fits when its target matches the item's type and the same kind is not installed yet, so a
// second copy is refused. Free slots are not checked here; mod_slots_full answers that.
bool mod_fits(const ModdableItem& item, const ItemKind& kind) {
  const ModStats* stats = mod_stats_of(kind.tag());
  if (stats == nullptr || (stats->target == ModTarget::Weapon) != item.is_weapon) return false;
  return std::find(item.mods.begin(), item.mods.end(), kind) == item.mods.end();
}

// The search includes the position given and does not wrap round. To step past a match at 2, start
// again from 3; a start beyond the end finds nothing.
std::optional<std::size_t> next_fitting_mod(const ModdableItem& item, std::span<const ModItem> available,
                                            std::size_t from) {
  for (std::size_t i = from; i < available.size(); ++i) {
    if (mod_fits(item, available[i].kind)) return i;
  }
  return std::nullopt;
}

namespace {

// Says which direction counts as an improvement, since less recoil is good and a smaller clip is
// not.
enum class Better : std::uint8_t { Higher, Lower };

void add_change(std::vector<ModStatChange>& changes, std::string_view label, float current, float preview,
                Better better) {
  const float difference = preview - current;
  // The negated test also drops a NaN difference, which would otherwise appear as a change.
  if (!(std::fabs(difference) > kStatEpsilon)) return;
  // With Lower, recoil going from 1.0 to 0.8 has a difference of -0.2 and is marked as an
  // improvement; with Higher the same numbers would not be.
  const bool improvement = better == Better::Higher ? difference > 0.0f : difference < 0.0f;
  changes.push_back({label, current, preview, improvement});
}

// Only the first fire mode is shown, with the multiplier from the mods applied to it.
float shown_fire_rate(const EffectiveWeaponStats& stats) {
  if (stats.fire_modes.empty()) return kNoFireModeRate;
  return stats.fire_modes.front().rate * stats.fire_rate_multiplier;
}

void weapon_changes(std::vector<ModStatChange>& changes, const WeaponStats& base,
                    std::span<const ItemKind> installed, std::span<const ItemKind> preview) {
  // Both sides start from the unmodified base stats, so the preview must hold the complete set of
  // mods, including the installed ones that stay.
  const EffectiveWeaponStats now = weapon_stats_with_mods(base, installed);
  const EffectiveWeaponStats then = weapon_stats_with_mods(base, preview);
  add_change(changes, "Clip", static_cast<float>(now.clip_size), static_cast<float>(then.clip_size),
             Better::Higher);
  add_change(changes, "Recoil", now.recoil_per_shot, then.recoil_per_shot, Better::Lower);
  add_change(changes, "Reload", now.reload_time, then.reload_time, Better::Lower);
  add_change(changes, "Fire Rate", shown_fire_rate(now), shown_fire_rate(then), Better::Higher);
}

void armor_changes(std::vector<ModStatChange>& changes, const ArmorStats& base,
                   std::span<const ItemKind> installed, std::span<const ItemKind> preview) {
  const EffectiveArmorStats now = armor_stats_with_mods(base, installed);
  const EffectiveArmorStats then = armor_stats_with_mods(base, preview);
  add_change(changes, "AC", now.protection, then.protection, Better::Higher);
  const std::optional<float>& noise_now = now.modifiers.noise;
  const std::optional<float>& noise_then = then.modifiers.noise;
  // Skipped when neither side has a noise factor. If only the preview has one, say 0.85, the
  // change reads from 1.0 to 0.85 and counts as an improvement.
  if (noise_now || noise_then) {
    add_change(changes, "Noise", noise_now.value_or(kNeutralNoise), noise_then.value_or(kNeutralNoise),
               Better::Lower);
  }
  const std::optional<std::int32_t>& rows_now = now.modifiers.grid_rows;
  const std::optional<std::int32_t>& rows_then = then.modifiers.grid_rows;
  // The same holds for grid rows, with zero standing in for the missing side.
  if (rows_now || rows_then) {
    const auto rows = [](const std::optional<std::int32_t>& value) {
      return value ? static_cast<float>(*value) : kNoGridRows;
    };
    add_change(changes, "Grid Rows", rows(rows_now), rows(rows_then), Better::Higher);
  }
}

}  // namespace

// Lists only the stats that move between the installed mods and the previewed set. A kind without
// weapon or armor stats gives an empty list.
std::vector<ModStatChange> mod_stat_changes(const ModdableItem& item, std::span<const ItemKind> preview) {
  std::vector<ModStatChange> changes;
  if (item.is_weapon) {
    if (const WeaponStats* base = weapon_stats_of(item.kind.tag())) {
      weapon_changes(changes, *base, item.mods, preview);
    }
  } else if (const ArmorStats* base = armor_stats_of(item.kind.tag())) {
    armor_changes(changes, *base, item.mods, preview);
  }
  return changes;
}

std::string mod_stat_change_line(const ModStatChange& change) {
  const float difference = change.preview - change.current;
  // Only a gain needs its sign added, because a negative number prints its own: "Clip: 30.0 ->
  // 35.0 (+5.0)" but "Recoil: 1.0 -> 0.8 (-0.2)".
  return fmt::format("{}: {:.1f} -> {:.1f} ({}{:.1f})", change.label, change.current, change.preview,
                     difference > 0.0f ? "+" : "", difference);
}

}  // namespace ferrow::proto
