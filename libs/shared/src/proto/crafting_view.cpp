#include "ferrow/shared/proto/crafting_view.hpp"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "ferrow/shared/proto/item_view.hpp"

namespace ferrow::proto {

namespace {

constexpr int kRankReady = 0;
constexpr int kRankMissing = 1;
constexpr int kRankLocked = 2;

constexpr float kRepairHighAbove = 0.8f;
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

std::string imprint_line(std::string_view slot, const std::optional<std::string>& imprint) {
  if (!imprint) return fmt::format("{}: --", slot);
  return fmt::format("{}: {} [-35%]", slot, *imprint);
}

}  // namespace

int recipe_rank(const RecipeSnapshot& recipe) {
  if (is_locked(recipe)) return kRankLocked;
  return misses_materials(recipe) ? kRankMissing : kRankReady;
}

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

RecipeRowStyle recipe_row_style(const RecipeSnapshot& recipe) {
  if (is_locked(recipe) || recipe.lore_text.has_value()) return {RecipeDot::Greyed, true, false};
  return {misses_materials(recipe) ? RecipeDot::Shortage : RecipeDot::Ready, false, recipe.primed};
}

std::optional<std::string> primed_badge(const RecipeSnapshot& recipe) {
  if (!recipe.primed || recipe.discount_percent == 0) return std::nullopt;
  return fmt::format("PRIMED [-{}%]", recipe.discount_percent);
}

std::uint32_t shown_required(const MaterialAvailability& material, const RecipeSnapshot& recipe) {
  if (recipe.primed_inputs) {
    const auto& primed = *recipe.primed_inputs;
    const auto it = std::find_if(primed.begin(), primed.end(),
                                 [&material](const ItemCount& input) { return input.kind == material.kind; });
    if (it != primed.end()) return it->count;
  }
  return material.required;
}

std::string recipe_status_line(const RecipeSnapshot& recipe) {
  if (recipe.lore_text) return "LORE-BOUND BLOCKED";
  if (misses_materials(recipe)) return "MISSING MATERIALS";
  if (primed_with_amounts(recipe)) return fmt::format("READY TO CRAFT (-{}%)", recipe.discount_percent);
  return "READY TO CRAFT";
}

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

std::string_view craft_button_label(const RecipeSnapshot* selected) {
  if (selected == nullptr) return "CRAFT";
  if (selected->lore_text) return "BLOCKED";
  if (misses_materials(*selected)) return "UNAVAILABLE";
  if (primed_with_amounts(*selected)) return "CRAFT -35%";
  return "CRAFT";
}

bool craft_button_active(const RecipeSnapshot* selected, bool request_waiting) {
  if (selected == nullptr || request_waiting) return false;
  const std::string_view label = craft_button_label(selected);
  return label == "CRAFT" || label == "CRAFT -35%";
}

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
  if (!(item.max_condition > 0.0f)) return 0.0f;
  return item.condition / item.max_condition;
}

RepairBand repair_band(float ratio) {
  if (ratio > kRepairHighAbove) return RepairBand::High;
  if (ratio > kRepairMiddleAbove) return RepairBand::Middle;
  return RepairBand::Low;
}

std::string repair_condition_line(const RepairableItem& item) {
  return fmt::format("Condition: {}%", percent_floor(std::clamp(item.condition, 0.0f, 1.0f)));
}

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

std::string modify_detail_heading(const ModdableItem& item) {
  if (!item.condition)
    return fmt::format("Condition: Pristine  |  Slots: {}/{}", item.mods.size(), item.mod_slots);
  return fmt::format("Condition: {}%  |  Slots: {}/{}", percent_floor(*item.condition), item.mods.size(),
                     item.mod_slots);
}

std::size_t filled_mod_pips(const ModdableItem& item) {
  return std::min<std::size_t>(item.mods.size(), item.mod_slots);
}

bool mod_slots_full(const ModdableItem& item) {
  return item.mods.size() >= item.mod_slots;
}

std::string mod_extract_price(const ModdableItem& item) {
  return fmt::format(" [Extract: {} {}]", kModExtractPrice, item.is_weapon ? "Scrap" : "ArmorScrap");
}

std::vector<std::string_view> available_mods_notice(const ModdableItem& item,
                                                    std::span<const ModItem> available) {
  if (mod_slots_full(item)) return {"-- all slots occupied --", "(extract a mod to free a slot)"};
  if (available.empty()) return {"-- no mods in inventory --"};
  return {};
}

}  // namespace ferrow::proto
