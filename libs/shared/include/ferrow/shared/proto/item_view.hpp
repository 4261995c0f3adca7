#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ferrow/shared/crafting.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/item_state.hpp"
#include "ferrow/shared/proto/item_records.hpp"

// How the inventory, equipment and station views present the server's item
// records: condition warnings, graded names, material lines and yields.
// Pure functions on records; the drawing belongs to the screens.
namespace ferrow::proto {

// The condition at which each warning icon starts, as a fraction.
inline constexpr float kWarnSevereBelow = 0.2f;
inline constexpr float kWarnModerateBelow = 0.4f;
inline constexpr float kWarnMildBelow = 0.6f;
// A grid item's condition is in points; this many are undamaged.
inline constexpr float kConditionPointsFull = 100.0f;

// The condition points of an undamaged item of `kind`: its weapon's or
// armour's own maximum (a Viper has 80), kConditionPointsFull for a kind that
// has none.
[[nodiscard]] float full_condition_points(const ItemKind& kind);

// A grid item's condition as every screen shows it: its points in percent of
// its kind's full points (a Viper at 44 points is at 55 %); none for an item
// without a condition.
[[nodiscard]] std::optional<float> condition_percent(const ItemKind& kind, const ItemState& state);

enum class ConditionWarning : std::uint8_t { None, Mild, Moderate, Severe };

// The warning icon of a condition given as a fraction (1.0 = undamaged).
[[nodiscard]] ConditionWarning condition_warning(float fraction);

// The warning icon of a grid item: its state's points over 100; none for an
// item without a condition.
[[nodiscard]] ConditionWarning grid_item_warning(const ItemState& state);

// The armour tooltip's "Condition: {}%" (points rounded down), shown only
// below 100 points.
[[nodiscard]] std::optional<std::string> armor_condition_line(float points);

// Percentages a player reads run from 0 to this: a server's nonsense numbers
// show as "999%" at most.
inline constexpr std::uint32_t kMaxShownPercent = 999;
// The whole percent shown for a fraction: rounded down and held to 0 to
// kMaxShownPercent; none for a fraction that is not a number or infinite,
// which shows no figure.
[[nodiscard]] std::optional<std::uint32_t> shown_percent(float fraction);

// "Pristine Viper" for a graded item, the plain name otherwise.
[[nodiscard]] std::string graded_name(std::optional<ItemGrade> grade, std::string_view name);

// The display name of a kind from the catalogue.
[[nodiscard]] std::string_view item_name(const ItemKind& kind);

// What a grade means at the recycler.
struct GradeYield {
  float multiplier = 1.0f;
  std::uint32_t bonus_percent = 0;
};
[[nodiscard]] GradeYield grade_yield(ItemGrade grade);

// "Tier: Pristine (1.7x yield, 60% bonus)".
[[nodiscard]] std::string grade_tier_line(ItemGrade grade);

// The number drawn on a grid item: only for stacks above 1.
[[nodiscard]] std::optional<std::string> grid_count_text(std::uint32_t count);
// The number drawn in a quick slot: whenever it is not 0.
[[nodiscard]] std::optional<std::string> quick_slot_count_text(std::uint32_t count);

// ---- materials ----

// How a material line is coloured.
enum class MaterialStatus : std::uint8_t { Ready, Warning, Shortage };

// What the player has of a material in both places together. The sum is
// wide enough that two full counts never wrap.
[[nodiscard]] std::uint64_t material_on_hand(const MaterialAvailability& material);

// Ready when the player has `required`; otherwise a warning for a material
// that can be produced and a shortage for one that cannot.
[[nodiscard]] MaterialStatus material_status(const MaterialAvailability& material, std::uint32_t required);
[[nodiscard]] MaterialStatus material_status(const MaterialAvailability& material);

// ---- yields ----

// "  Scrap x2" when the range is one amount, "  Scrap x1-3" otherwise.
[[nodiscard]] std::string yield_range_line(const YieldRange& range);
// "x2" or "x1-3".
[[nodiscard]] std::string amount_range_text(std::uint32_t min, std::uint32_t max);

}  // namespace ferrow::proto
