#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/shared/crafting.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/item_records.hpp"
#include "ferrow/shared/wire/types.hpp"

// The crafting bench's four tab payloads (menu states 1, 2, 9 and 10) and the
// records inside them: recipes with their production plans, the blueprint
// scanner's entries, repairable and moddable items.
namespace ferrow::proto {

// Whether a recipe may be used at all. The lock's three members are the
// server's; the list only greys a locked row.
namespace recipe_lock {
using Available = Unit<"Available">;
struct Locked {
  static constexpr std::string_view kName = "Locked";
  std::uint32_t lock_value = 0;
  std::string lock_text;
  std::string lock_detail;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("lock_value", s.lock_value);
    v("lock_text", s.lock_text);
    v("lock_detail", s.lock_detail);
  }
  friend bool operator==(const Locked&, const Locked&) = default;
};
}  // namespace recipe_lock
using RecipeLock = std::variant<recipe_lock::Available, recipe_lock::Locked>;

// Whether a recipe's materials are there. `ReadyWith` (its byte is the
// server's) is crafted with `CraftRecipeWith`, the others with `CraftRecipe`.
namespace craft_status {
using Ready = Unit<"Ready">;
using ReadyWith = Newtype<"ReadyWith", std::uint8_t>;
using MissingMaterials = Newtype<"MissingMaterials", std::vector<ItemCount>>;
}  // namespace craft_status
using CraftStatus =
    std::variant<craft_status::Ready, craft_status::ReadyWith, craft_status::MissingMaterials>;

enum class StepState : std::uint8_t { Pending = 0, Done = 1 };
inline constexpr std::array<std::string_view, 2> kStepStateNames = {"Pending", "Done"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(StepState) {
  return kStepStateNames;
}

// One step of a production plan; the views read the label and the state.
struct PlanStep {
  static constexpr std::string_view kName = "PlanStep";
  std::string label;
  float aux_value = 0.0f;
  std::vector<ItemCount> inputs;
  StepState state = StepState::Pending;
  std::uint32_t aux_count = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("label", s.label);
    v("aux_value", s.aux_value);
    v("inputs", s.inputs);
    v("state", s.state);
    v("aux_count", s.aux_count);
  }
  friend bool operator==(const PlanStep&, const PlanStep&) = default;
};

// How the missing materials of a recipe could be produced.
struct FabricationPlan {
  static constexpr std::string_view kName = "FabricationPlan";
  ItemKind target = ItemKindTag::Scrap;
  std::vector<PlanStep> steps;
  std::vector<ItemCount> total_inputs;
  bool aux_flag = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("target", s.target);
    v("steps", s.steps);
    v("total_inputs", s.total_inputs);
    v("aux_flag", s.aux_flag);
  }
  friend bool operator==(const FabricationPlan&, const FabricationPlan&) = default;
};

// One recipe the bench offers, with what the player has for it.
struct RecipeSnapshot {
  static constexpr std::string_view kName = "RecipeSnapshot";
  std::uint32_t recipe_id = 0;
  std::string name;
  std::string description;
  std::uint8_t category = 0;  // the list groups by it
  std::vector<ItemCount> inputs;
  std::vector<GridItem> outputs;
  bool craftable = false;  // a craft request is sent only when set
  std::vector<MaterialAvailability> materials;
  RecipeLock lock;
  std::optional<FabricationPlan> plan;
  CraftStatus status;
  bool primed = false;  // the thermal memory discount applies
  std::uint8_t discount_percent = 0;
  std::optional<std::vector<ItemCount>> primed_inputs;  // input amounts under the discount
  std::optional<std::string> lore_text;                 // present: lore-bound, and why
  std::optional<std::string> aux_text;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("recipe_id", s.recipe_id);
    v("name", s.name);
    v("description", s.description);
    v("category", s.category);
    v("inputs", s.inputs);
    v("outputs", s.outputs);
    v("craftable", s.craftable);
    v("materials", s.materials);
    v("lock", s.lock);
    v("plan", s.plan);
    v("status", s.status);
    v("primed", s.primed);
    v("discount_percent", s.discount_percent);
    v("primed_inputs", s.primed_inputs);
    v("lore_text", s.lore_text);
    v("aux_text", s.aux_text);
  }
  friend bool operator==(const RecipeSnapshot&, const RecipeSnapshot&) = default;
};

// A blueprint in the player's inventory, by its anchor cell (which a scan
// request names).
struct BlueprintEntry {
  static constexpr std::string_view kName = "BlueprintEntry";
  GridPoint cell;
  std::uint32_t aux_value = 0;
  std::string name;
  bool scanned = false;  // already scanned: its recipe is unlocked

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("cell", s.cell);
    v("aux_value", s.aux_value);
    v("name", s.name);
    v("scanned", s.scanned);
  }
  friend bool operator==(const BlueprintEntry&, const BlueprintEntry&) = default;
};

// Why the scanner is read-only; the one reason this protocol knows.
enum class ScanReadOnlyReason : std::uint8_t { OrbitalUplink = 0 };
inline constexpr std::array<std::string_view, 1> kScanReadOnlyReasonNames = {"OrbitalUplink"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(ScanReadOnlyReason) {
  return kScanReadOnlyReasonNames;
}

// The scanner tab: the blueprints in the inventory, or read-only.
namespace blueprint_scan {
using Blueprints = Newtype<"Blueprints", std::vector<BlueprintEntry>>;
using ReadOnly = Newtype<"ReadOnly", ScanReadOnlyReason>;
}  // namespace blueprint_scan
using BlueprintScanState = std::variant<blueprint_scan::Blueprints, blueprint_scan::ReadOnly>;

// A damaged item the bench can repair. Conditions are fractions.
struct RepairableItem {
  static constexpr std::string_view kName = "RepairableItem";
  ItemKind kind = ItemKindTag::Weapon;
  std::string name;
  ItemLocation location;  // sent back in RepairItem
  float condition = 0.0f;
  float max_condition = 0.0f;          // the most a repair restores
  std::vector<ItemCount> repair_cost;  // empty: nothing is needed
  std::vector<MaterialAvailability> materials;
  std::optional<std::vector<YieldRange>> salvage_yield;  // what recycling it would give instead

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("kind", s.kind);
    v("name", s.name);
    v("location", s.location);
    v("condition", s.condition);
    v("max_condition", s.max_condition);
    v("repair_cost", s.repair_cost);
    v("materials", s.materials);
    v("salvage_yield", s.salvage_yield);
  }
  friend bool operator==(const RepairableItem&, const RepairableItem&) = default;
};

// A weapon or armour piece that takes mods.
struct ModdableItem {
  static constexpr std::string_view kName = "ModdableItem";
  ItemLocation location;  // sent back in InstallMod and ExtractMod
  ItemKind kind = ItemKindTag::Weapon;
  std::string name;
  std::vector<ItemKind> mods;  // installed
  std::uint8_t mod_slots = 0;
  std::optional<float> condition;  // a fraction; absent: pristine
  bool is_weapon = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("location", s.location);
    v("kind", s.kind);
    v("name", s.name);
    v("mods", s.mods);
    v("mod_slots", s.mod_slots);
    v("condition", s.condition);
    v("is_weapon", s.is_weapon);
  }
  friend bool operator==(const ModdableItem&, const ModdableItem&) = default;
};

namespace menu_state {

// The FABRICATE tab: every recipe, and the names the thermal memory is
// imprinted for.
struct Fabrication {
  static constexpr std::string_view kName = "Fabrication";
  std::vector<RecipeSnapshot> recipes;
  std::uint8_t aux_byte = 0;
  std::optional<std::string> weapon_imprint;
  std::optional<std::string> armor_imprint;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("recipes", s.recipes);
    v("aux_byte", s.aux_byte);
    v("weapon_imprint", s.weapon_imprint);
    v("armor_imprint", s.armor_imprint);
  }
  friend bool operator==(const Fabrication&, const Fabrication&) = default;
};

// The SCAN tab.
using BlueprintScan = Newtype<"BlueprintScan", BlueprintScanState>;

// The REPAIR tab.
struct Repair {
  static constexpr std::string_view kName = "Repair";
  std::vector<RepairableItem> items;
  std::vector<ItemCount> repair_all_cost;
  bool repair_all_available = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("items", s.items);
    v("repair_all_cost", s.repair_all_cost);
    v("repair_all_available", s.repair_all_available);
  }
  friend bool operator==(const Repair&, const Repair&) = default;
};

// The MODIFY tab: the gear and the mods lying in the inventory.
struct Modify {
  static constexpr std::string_view kName = "Modify";
  std::vector<ModdableItem> items;
  std::vector<ModItem> available_mods;
  std::uint32_t aux_a = 0;
  std::uint32_t aux_b = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("items", s.items);
    v("available_mods", s.available_mods);
    v("aux_a", s.aux_a);
    v("aux_b", s.aux_b);
  }
  friend bool operator==(const Modify&, const Modify&) = default;
};

}  // namespace menu_state

}  // namespace ferrow::proto
