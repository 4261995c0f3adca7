/*
 * Works out how items, grades, conditions and material amounts are shown. Conditions come as
 * points or as fractions, and each function expects one of the two, so check which before passing
 * a value on. An optional result is empty when there is nothing to display, and the caller then
 * leaves the text out.
 */
#include "ferrow/shared/proto/item_view.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include <fmt/format.h>

#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/shared/saturating.hpp"

namespace ferrow::proto {

namespace {

constexpr float kPercent = 100.0f;

// grade_yield indexes this table by the grade's numeric value, so the rows must stay in the order
// of ItemGrade.
constexpr std::array<GradeYield, kItemGradeCount> kGradeYields = {{
    {1.0f, 25},   // Scavenged
    {1.3f, 30},   // Refurbished
    {1.7f, 60},   // Pristine
    {2.5f, 100},  // Prototype
}};

}  // namespace

// The lowest limit is tested first, so the limits must rise from severe to mild or a band becomes
// unreachable. A NaN fails every test and gives no warning.
ConditionWarning condition_warning(float fraction) {
  if (fraction < kWarnSevereBelow) return ConditionWarning::Severe;
  if (fraction < kWarnModerateBelow) return ConditionWarning::Moderate;
  if (fraction < kWarnMildBelow) return ConditionWarning::Mild;
  return ConditionWarning::None;
}

// A kind with no stats, or with a maximum that is not positive, falls back to
// kConditionPointsFull, which keeps a zero maximum out of the division in condition_percent.
float full_condition_points(const ItemKind& kind) {
  float full = 0.0f;
  if (const WeaponStats* weapon = weapon_stats_of(kind.tag())) full = weapon->max_condition;
  if (const ArmorStats* armor = armor_stats_of(kind.tag())) full = armor->max_condition;
  return full > 0.0f ? full : kConditionPointsFull;
}

std::optional<float> condition_percent(const ItemKind& kind, const ItemState& state) {
  const std::optional<float> points = item_condition(state);
  if (!points) return std::nullopt;
  return *points / full_condition_points(kind) * kPercent;
}

ConditionWarning grid_item_warning(const ItemState& state) {
  const auto points = item_condition(state);
  if (!points) return ConditionWarning::None;
  // Measures against the common full value, while condition_percent uses the maximum of the item's
  // own kind.
  return condition_warning(*points / kConditionPointsFull);
}

std::optional<std::string> armor_condition_line(float points) {
  if (!(points < kConditionPointsFull)) return std::nullopt;
  // Rounds down, so a worn item is not shown in better condition than it is.
  return fmt::format("Condition: {}%", saturating_cast<std::int64_t>(std::floor(points)));
}

std::optional<std::uint32_t> shown_percent(float fraction) {
  if (!std::isfinite(fraction)) return std::nullopt;
  // Held to the range before it becomes an integer; a finite fraction whose
  // hundredfold overflows to infinity is held too.
  const float percent = std::clamp(fraction * kPercent, 0.0f, static_cast<float>(kMaxShownPercent));
  // The cast drops the decimals: 0.456 becomes 45 if the cap is no lower.
  return static_cast<std::uint32_t>(percent);
}

std::string graded_name(std::optional<ItemGrade> grade, std::string_view name) {
  if (!grade) return std::string(name);
  return fmt::format("{} {}", item_grade_name(*grade), name);
}

std::string_view item_name(const ItemKind& kind) {
  return item_base_record(kind).name;
}

GradeYield grade_yield(ItemGrade grade) {
  return kGradeYields[static_cast<std::size_t>(grade)];
}

std::string grade_tier_line(ItemGrade grade) {
  const GradeYield yield = grade_yield(grade);
  return fmt::format("Tier: {} ({:.1f}x yield, {}% bonus)", item_grade_name(grade), yield.multiplier,
                     yield.bonus_percent);
}

// A single item shows no number in the grid, while quick_slot_count_text hides only zero and does
// show a 1.
std::optional<std::string> grid_count_text(std::uint32_t count) {
  if (count <= 1) return std::nullopt;
  return std::to_string(count);
}

std::optional<std::string> quick_slot_count_text(std::uint32_t count) {
  if (count == 0) return std::nullopt;
  return std::to_string(count);
}

std::uint64_t material_on_hand(const MaterialAvailability& material) {
  // Both counts are widened before the addition, so two large 32-bit amounts cannot wrap round to
  // a small sum.
  return std::uint64_t{material.in_inventory} + std::uint64_t{material.in_storage};
}

// The required amount is passed separately from the material, so a caller can test a figure other
// than material.required. Stock on hand decides first, and being producible only softens a
// shortage to a warning.
MaterialStatus material_status(const MaterialAvailability& material, std::uint32_t required) {
  if (material_on_hand(material) >= required) return MaterialStatus::Ready;
  return material.producible ? MaterialStatus::Warning : MaterialStatus::Shortage;
}

MaterialStatus material_status(const MaterialAvailability& material) {
  return material_status(material, material.required);
}

// Equal ends collapse to one number: 3 and 3 give "x3", 2 and 5 give "x2-5".
std::string amount_range_text(std::uint32_t min, std::uint32_t max) {
  if (min == max) return fmt::format("x{}", min);
  return fmt::format("x{}-{}", min, max);
}

std::string yield_range_line(const YieldRange& range) {
  return fmt::format("  {} {}", item_name(range.kind), amount_range_text(range.min, range.max));
}

}  // namespace ferrow::proto
