#include "ferrow/shared/equipment.hpp"

#include <cmath>

#include "ferrow/shared/item_def.hpp"

namespace ferrow {
namespace {

// Medical items and throwables.
bool is_quick_slot_kind(const ItemKind& kind) {
  return kind.index() >= static_cast<std::uint8_t>(ItemKindTag::Bandage) &&
         kind.index() <= static_cast<std::uint8_t>(ItemKindTag::GrenadeIncendiary);
}

// The load at which slowing starts, as a fraction of capacity, before the bonus.
constexpr float kLoadThreshold = 0.7f;
constexpr float kSmallestSpan = 1.1920929e-7f;
// The load bands above capacity, as fractions of capacity.
constexpr float kFirstOverload = 1.3f;
constexpr float kSecondOverload = 1.6f;
constexpr float kOverloadBand = 0.3f;
// Load curve: 1 at the threshold, 0.9 at capacity, 0.65 at 1.3, 0.4 from 1.6.
constexpr float kAtCapacity = 0.9f;
constexpr float kAtFirstOverload = 0.65f;
constexpr float kAtSecondOverload = 0.4f;
constexpr float kMinLoadFactor = 0.4f;
constexpr float kLoadDropFirstBand = -0.25f;
constexpr float kFullLoadDrop = -0.6f;  // kAtSecondOverload - 1
// Sprint bonus curve: 1 up to the threshold, 0.75 at capacity, 0.35 at 1.3, 0 from 1.6.
constexpr float kSprintDropToCapacity = -0.25f;
constexpr float kSprintAtCapacity = 0.75f;
constexpr float kSprintDropFirstBand = -0.4f;
constexpr float kSprintAtFirstOverload = 0.35f;
constexpr float kSprintDropSecondBand = -0.35f;
constexpr float kSprintSpeed = 1.35f;
constexpr float kExhaustedFactor = 0.8f;
constexpr float kDownedFactor = 0.2f;
constexpr float kAimingFactor = 0.55f;

struct LoadCurves {
  float load = 1.0f;         // x
  float sprint = 1.0f;       // z
  float load_minus_one = 0;  // x - 1
  bool unloaded = true;      // the load is at or under the threshold
};

LoadCurves load_curves(float ratio, float threshold) {
  LoadCurves c;
  if (ratio <= threshold) return c;
  c.unloaded = false;
  if (ratio < 1.0f) {
    const float t = (ratio - threshold) / std::fmax(1.0f - threshold, kSmallestSpan);
    c.load = std::fma(t, kAtCapacity - 1.0f, 1.0f);
    c.sprint = std::fma(t, kSprintDropToCapacity, 1.0f);
  } else if (ratio < kFirstOverload) {
    const float u = (ratio + (-1.0f)) / kOverloadBand;
    c.load = std::fma(u, kLoadDropFirstBand, kAtCapacity);
    c.sprint = std::fma(u, kSprintDropFirstBand, kSprintAtCapacity);
  } else if (ratio < kSecondOverload) {
    const float u = (ratio + (-kFirstOverload)) / kOverloadBand;
    c.load = std::fma(u, kAtSecondOverload - kAtFirstOverload, kAtFirstOverload);
    c.sprint = std::fma(u, kSprintDropSecondBand, kSprintAtFirstOverload);
  } else {  // from 1.6 on, and for a ratio that is not a number
    c.load = kAtSecondOverload;
    c.sprint = 0.0f;
    c.load_minus_one = kFullLoadDrop;
    return c;
  }
  c.load_minus_one = c.load + (-1.0f);
  return c;
}

}  // namespace

bool EquipmentSlot::accepts(const ItemKind& kind) const {
  switch (tag_) {
    case Tag::WeaponPrimary:
    case Tag::WeaponSecondary: {
      const ItemDef* def = item_def(kind);
      return def != nullptr && def->weapon != nullptr;
    }
    case Tag::Armor: {
      // Of the armour pieces, only those a recipe makes.
      const ItemDef* def = item_def(kind);
      if (def != nullptr && def->armor != nullptr && def->recipe != nullptr) return true;
      return kind == ItemKind(ItemKindTag::Armor);
    }
    case Tag::Quick: return is_quick_slot_kind(kind);
  }
  return false;
}

const SlotData* equipment_get(const EquipmentTable& table, const EquipmentSlot& slot) {
  const auto it = table.find(slot);
  return it != table.end() ? &it->second : nullptr;
}

ArmorModifiers equipped_armor_stats(const EquipmentTable& table) {
  const SlotData* slot = equipment_get(table, EquipmentSlot::armor());
  const auto* armor = slot != nullptr ? std::get_if<ArmorSlotData>(slot) : nullptr;
  if (armor == nullptr) return {};
  const ItemDef* def = item_def(armor->item_kind);
  if (def == nullptr || def->armor == nullptr) return {};
  return armor_stats_with_mods(*def->armor, armor->mods).modifiers;
}

float encumbrance_speed_factor(const SpeedFactorInput& in) {
  const float ratio = in.max_carry_weight > 0.0f ? in.carry_weight / in.max_carry_weight : 0.0f;
  // max and min that ignore a NaN operand: a NaN bonus gives threshold 0.
  const float threshold = std::fmin(std::fmax(in.threshold_bonus + kLoadThreshold, 0.0f), 1.0f);
  const LoadCurves curves = load_curves(ratio, threshold);

  const float load_factor =
      curves.unloaded ? 1.0f
                      : std::fmax(std::fma(in.load_sensitivity, curves.load_minus_one, 1.0f), kMinLoadFactor);

  float state_factor = 1.0f;
  if (in.is_sprinting) {
    const float sprint = std::fmax(std::fma(in.load_sensitivity, curves.sprint + (-1.0f), 1.0f), 0.0f);
    state_factor = std::fma(sprint, kSprintSpeed - 1.0f, 1.0f);
  } else if (in.exhausted) {
    state_factor = kExhaustedFactor;
  }

  const float slow = in.movement_slow_multiplier.value_or(1.0f);
  const float downed = in.downed ? kDownedFactor : 1.0f;
  const float aiming = in.aiming ? kAimingFactor : 1.0f;
  return (downed * (slow * (state_factor * (load_factor * (in.base_multiplier * in.state_multiplier))))) *
         aiming;
}

}  // namespace ferrow
