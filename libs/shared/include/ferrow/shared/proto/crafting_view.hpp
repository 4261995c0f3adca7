#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/crafting_menu.hpp"

// How the crafting bench presents its four tabs: the recipe list order and
// row styles, the recipe detail's lines, the craft button and request, the
// thermal memory's lines and notices, the scanner, repair and modify texts.
// Pure functions on the bench's records; the drawing belongs to the screen.
namespace ferrow::proto {

// ---- FABRICATE ----

// 0: usable and ready; 1: usable, materials missing; 2: locked.
[[nodiscard]] int recipe_rank(const RecipeSnapshot& recipe);

// The list order of `recipes` as indices: by rank, then category, then name
// byte by byte (a prefix first); equal keys keep the order received.
[[nodiscard]] std::vector<std::size_t> recipe_list_order(std::span<const RecipeSnapshot> recipes);

enum class RecipeDot : std::uint8_t { Greyed, Ready, Shortage };
struct RecipeRowStyle {
  RecipeDot dot = RecipeDot::Greyed;
  bool greyed = false;       // locked or lore-bound: the whole row
  bool highlighted = false;  // a primed recipe's name
  friend bool operator==(const RecipeRowStyle&, const RecipeRowStyle&) = default;
};
[[nodiscard]] RecipeRowStyle recipe_row_style(const RecipeSnapshot& recipe);

// "PRIMED [-35%]" when the recipe is primed with a discount.
[[nodiscard]] std::optional<std::string> primed_badge(const RecipeSnapshot& recipe);

// The amount a material line shows as required: the recipe's primed amount
// of that kind when it has one, else the material's own.
[[nodiscard]] std::uint32_t shown_required(const MaterialAvailability& material,
                                           const RecipeSnapshot& recipe);

// "LORE-BOUND BLOCKED", "MISSING MATERIALS", "READY TO CRAFT (-35%)" or "READY TO CRAFT".
[[nodiscard]] std::string recipe_status_line(const RecipeSnapshot& recipe);

// "{n}. {label}" per step of the recipe's plan, none without a plan.
struct ProductionStepLine {
  std::string text;
  bool done = false;
  friend bool operator==(const ProductionStepLine&, const ProductionStepLine&) = default;
};
[[nodiscard]] std::vector<ProductionStepLine> production_step_lines(const RecipeSnapshot& recipe);

// "CRAFT" (nothing selected, or ready), "BLOCKED", "UNAVAILABLE" or "CRAFT -35%".
[[nodiscard]] std::string_view craft_button_label(const RecipeSnapshot* selected);
// Active for a selected recipe labelled "CRAFT" or "CRAFT -35%" while no
// craft request is waiting for its answer.
[[nodiscard]] bool craft_button_active(const RecipeSnapshot* selected, bool request_waiting);

// The request crafting a recipe sends: CraftRecipeWith for `ReadyWith`,
// CraftRecipe otherwise; none unless the recipe is craftable and not
// lore-bound.
[[nodiscard]] std::optional<ClientMessage> craft_request(const RecipeSnapshot& recipe);

// The thermal memory's lines: "Weapon: {} [-35%]" or "Weapon: --", and the
// same for "Armor".
[[nodiscard]] std::string weapon_imprint_line(const menu_state::Fabrication& state);
[[nodiscard]] std::string armor_imprint_line(const menu_state::Fabrication& state);

inline constexpr std::string_view kRecalibratedTitle = "Thermal Memory Recalibrated";

// The notices a new FABRICATE state raises against the state before it
// (none when it is the first since the bench opened): one per imprint that
// is present and differs from the one kept, the weapon's first.
[[nodiscard]] std::vector<std::string> imprint_notices(const menu_state::Fabrication* previous,
                                                       const menu_state::Fabrication& current);

// ---- SCAN ----

inline constexpr std::string_view kNoBlueprints = "No blueprints in inventory";

// "READY" or "UNLOCKED".
[[nodiscard]] std::string_view blueprint_status_label(const BlueprintEntry& entry);
// The detail's three lines.
[[nodiscard]] std::array<std::string_view, 3> blueprint_detail_lines(const BlueprintEntry& entry);
// The read-only scanner's two lines.
[[nodiscard]] std::array<std::string_view, 2> scanner_read_only_lines();

// ---- REPAIR ----

inline constexpr std::string_view kNothingToRepair = "No items need repair.";

// condition / max_condition, 0 when the maximum is not above 0.
[[nodiscard]] float repair_ratio(const RepairableItem& item);

// The colour band of a ratio: above 0.8, above 0.4, or lower.
enum class RepairBand : std::uint8_t { High, Middle, Low };
[[nodiscard]] RepairBand repair_band(float ratio);

// "Condition: {}%" with the condition clamped to 0..1; none (no line) for a
// condition that is not a number.
[[nodiscard]] std::optional<std::string> repair_condition_line(const RepairableItem& item);

// "Fully repaired — no materials needed" or "Restore condition to full".
[[nodiscard]] std::string_view repair_cost_heading(const RepairableItem& item);

// The REPAIR ALL button shows only when offered and it costs something.
[[nodiscard]] bool repair_all_visible(const menu_state::Repair& state);

// RepairItem for the item; none when nothing needs repairing.
[[nodiscard]] std::optional<ClientMessage> repair_request(const RepairableItem& item);

// ---- MODIFY ----

// "Condition: {}%  |  Slots: {}/{}" or "Condition: Pristine  |  Slots: {}/{}";
// "Slots: {}/{}" alone for a condition that is not a finite number.
[[nodiscard]] std::string modify_detail_heading(const ModdableItem& item);

// The filled pips of the gear list: the installed mods, at most the slots.
[[nodiscard]] std::size_t filled_mod_pips(const ModdableItem& item);

// Whether every slot holds a mod.
[[nodiscard]] bool mod_slots_full(const ModdableItem& item);

inline constexpr std::string_view kNoInstalledMods = "-- empty --";
// The Scrap or ArmorScrap that extracting one mod costs.
inline constexpr std::uint32_t kModExtractPrice = 3;

// " [Extract: 3 Scrap]" for a weapon's mod, " [Extract: 3 Armor Scrap]" for armour's.
[[nodiscard]] std::string mod_extract_price(const ModdableItem& item);

// What the AVAILABLE MODS list shows instead of mods: "-- no mods in
// inventory --" when there are none, "-- all slots occupied --" and
// "(extract a mod to free a slot)" when the item is full; nothing otherwise.
[[nodiscard]] std::vector<std::string_view> available_mods_notice(const ModdableItem& item,
                                                                  std::span<const ModItem> available);

// What a mod does, in a few words ("+5 clip"); empty for any other kind.
[[nodiscard]] std::string_view mod_effect_text(const ItemKind& kind);

// The name of a mod's record; none when the kind has no definition or no mod record.
[[nodiscard]] std::optional<std::string_view> mod_display_name(const ItemKind& kind);

// Whether a storage mod of `kind` fits `item`: one of the mod kinds, made for
// the item's class (weapon or armour), and not installed on it already.
[[nodiscard]] bool mod_fits(const ModdableItem& item, const ItemKind& kind);

// The index of the first mod at or after `from` in `available` that fits
// `item`; none when no later mod fits.
[[nodiscard]] std::optional<std::size_t> next_fitting_mod(const ModdableItem& item,
                                                          std::span<const ModItem> available,
                                                          std::size_t from);

// One line of the MODIFY stat preview: a stat whose value changes.
struct ModStatChange {
  std::string_view label;
  float current = 0.0f;
  float preview = 0.0f;
  bool improvement = false;
  friend bool operator==(const ModStatChange&, const ModStatChange&) = default;
};

// The stats of `item` that differ by more than 0.001 between its installed
// mods and the `preview` list, in display order: "Clip", "Recoil",
// "Reload", "Fire Rate" for a weapon; "AC", "Noise", "Grid Rows" for
// armour. None when the kind has no stats of the item's class.
[[nodiscard]] std::vector<ModStatChange> mod_stat_changes(const ModdableItem& item,
                                                          std::span<const ItemKind> preview);

// "{label}: {current:.1} -> {preview:.1} ({+}{difference:.1})".
[[nodiscard]] std::string mod_stat_change_line(const ModStatChange& change);

}  // namespace ferrow::proto
