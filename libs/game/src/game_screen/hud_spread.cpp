/*
 * Turns a player snapshot into what the HUD shows about the weapon in hand: the crosshair's
 * spread, the text and colour of a running action, and whether the focus band appears. Spread
 * starts in `spread_source`, which picks five inputs from the snapshot or the item definitions,
 * and ends in `crosshair_spread`, which scales them by the weapon's condition and bounds the sum.
 * The functions keep no state between calls except the dressing labels, which are built on first
 * use.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "ferrow/game/game_screen/hud_composition.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/ui/item_text.hpp"

namespace ferrow::game {

namespace {

constexpr gfx::Color kDressingColour = gfx::Color::from_rgba8(0, 255, 136);
// Applying a bandage, a medi kit or a trauma pack: the action kinds 2 to 4.
constexpr std::uint8_t kFirstDressingAction = 2;
// In the order of the action kinds: kind 2 is the bandage, 3 the medi kit, 4 the trauma pack.
// Reordering this array would put the wrong item's name on an action.
constexpr std::array<ItemKindTag, 3> kDressings = {ItemKindTag::Bandage, ItemKindTag::MediKit,
                                                   ItemKindTag::TraumaPack};

// Indexed by action kind, 0 to 16, so an entry's place is its meaning. The three empty labels must
// stay at the places `kFirstDressingAction` and `kDressings` cover.
constexpr std::array<ActionLabel, 17> kActionLabels = {{
    {"Reloading", gfx::Color::from_rgba8(255, 204, 0)},
    {"Switching Ammo", gfx::Color::from_rgba8(255, 204, 0)},
    {"", kDressingColour},  // the dressings' labels name their items: `dressing_label`
    {"", kDressingColour},
    {"", kDressingColour},
    {"Injecting Stim", gfx::Color::from_rgba8(102, 255, 204)},
    {"Repairing Armor", gfx::Color::from_rgba8(68, 136, 255)},
    {"Repairing Weapon", gfx::Color::from_rgba8(136, 170, 204)},
    {"Extracting", gfx::Color::from_rgba8(255, 136, 0)},
    {"Searching", gfx::Color::from_rgba8(204, 204, 204)},
    {"Clearing Jam", gfx::Color::from_rgba8(224, 48, 48)},
    {"Reviving", gfx::Color::from_rgba8(68, 255, 68)},
    {"Stim Reviving", gfx::Color::from_rgba8(68, 255, 68)},
    {"Self Reviving", gfx::Color::from_rgba8(68, 255, 68)},
    {"Bandaging", gfx::Color::from_rgba8(0, 255, 136)},
    {"Unlocking", gfx::Color::from_rgba8(255, 170, 0)},
    {"Activating", gfx::Color::from_rgba8(255, 102, 0)},
}};

// Condition bands of the multipliers, worst first.
constexpr float kBroken = 0.0f;
// Each limit belongs to the better band: a condition of exactly 0.2 counts as battered, not
// wrecked.
constexpr float kWrecked = 0.2f;
constexpr float kBattered = 0.4f;
constexpr float kWorn = 0.6f;
constexpr float kSuppressedSpread = 1.5f;
// A scoped and a high-power scoped optic.
constexpr std::uint8_t kScope = 1;
constexpr std::uint8_t kHighPowerScope = 2;

// The five spread values the crosshair combines.
struct SpreadSource {
  float bloom = 0.0f;          // base spread
  float ceiling = 0.0f;        // largest spread
  float sway = 0.0f;           // how much movement sway counts
  float aim_steadying = 0.0f;  // how much of the sway aiming removes
  // Index into `kSpreadClassFactors`; it may be too large here and is limited where it is used.
  std::size_t spread_class = 0;
};

// The snapshot's own profile wins over the item's stats. Without a profile, a missing weapon type,
// an unknown item or an item that is no weapon gives nothing.
std::optional<SpreadSource> spread_source(const proto::PlayerSnapshot& player) {
  if (player.spread_profile) {
    const proto::SpreadProfile& p = *player.spread_profile;
    return SpreadSource{p.base_spread, p.max_spread, p.sway_scale, p.ads_sway_reduction, p.ads_class.value()};
  }
  if (!player.weapon_type) return std::nullopt;
  const ItemDef* def = item_def(*player.weapon_type);
  if (def == nullptr || def->weapon == nullptr) return std::nullopt;
  const WeaponStats& weapon = *def->weapon;
  return SpreadSource{weapon.spread_min, weapon.spread_max, weapon.sway[0], weapon.sway[1],
                      weapon.handling_class};
}

// "Applying <item>", with the item's name as every other view shows it;
// made once.
std::string_view dressing_label(std::size_t dressing) {
  // The strings live until the program ends, so the views handed out stay valid. The item names
  // are read once, at the first call.
  static const std::array<std::string, kDressings.size()> labels = [] {
    std::array<std::string, kDressings.size()> made;
    for (std::size_t i = 0; i < kDressings.size(); ++i) {
      made[i] = fmt::format("Applying {}", ui::item_display_name(kDressings[i]));
    }
    return made;
  }();
  // Unchecked: `dressing` must be below the size of `kDressings`, which `action_label` makes sure
  // of.
  return labels[dressing];
}

}  // namespace

std::optional<ActionLabel> action_label(std::uint8_t kind) {
  if (kind >= kActionLabels.size()) return std::nullopt;
  ActionLabel label = kActionLabels[kind];
  if (kind >= kFirstDressingAction && kind < kFirstDressingAction + kDressings.size()) {
    // Kind 3 gives index 1, the medi kit's label; the colour from the table stays.
    label.label = dressing_label(kind - kFirstDressingAction);
  }
  return label;
}

// The first matching band wins, so the tests must run from worst to best. A condition of 0.3 fails
// the test against 0.2, passes the one against 0.4 and gives 1.1 and 1.15. An unknown condition,
// or one of 0.6 and up, gets the default multipliers.
ConditionMultipliers condition_multipliers(std::optional<float> weapon_condition) {
  if (!weapon_condition) return {};
  const float condition = *weapon_condition;
  constexpr float kLargest = std::numeric_limits<float>::max();
  if (condition <= kBroken) return {kLargest, kLargest};
  if (condition < kWrecked) return {1.25f, 1.3f};
  if (condition < kBattered) return {1.1f, 1.15f};
  if (condition < kWorn) return {1.05f, 1.07f};
  return {};
}

float crosshair_spread(const proto::PlayerSnapshot& player) {
  const std::optional<SpreadSource> source = spread_source(player);
  if (!source) return 0.0f;
  // A broken weapon shows the ceiling; its multipliers would overflow the sum.
  if (player.weapon_condition && *player.weapon_condition <= kBroken) return kSpreadCeiling;
  const ConditionMultipliers m = condition_multipliers(player.weapon_condition);
  // Wear raises the cap by the same factor as the base spread, so a worn weapon at its cap still
  // shows wider than a new one.
  const float cap = source->ceiling * m.bloom;
  const float aim = std::clamp(player.ads_ramp, 0.0f, 1.0f);
  // A class past the end of the table takes the last factor.
  const float class_factor =
      kSpreadClassFactors[std::min(source->spread_class, kSpreadClassFactors.size() - 1)];
  // Aiming removes sway in step with the ramp: with a steadying of 0.8, half-raised sights leave
  // 0.6 of it and fully raised ones 0.2.
  const float sway = (1.0f - aim * source->aim_steadying) * player.movement_sway * source->sway * m.sway;
  // The class factor fades in with aiming: a factor of 0.5 scales by 0.75 at half ramp and by 0.5
  // at full. Condition multiplies only the base spread, not the bloom from shots.
  const float bloom =
      (1.0f - aim * (1.0f - class_factor)) * (source->bloom * m.bloom + player.per_shot_bloom);
  // Bounded by the ceiling but never below 0, also for a ceiling below 0.
  const float bounded = std::max(std::min(sway + bloom, cap), 0.0f);
  // Suppression comes after the weapon's cap and may exceed it: a spread held at 2 becomes 3,
  // unless `kSpreadCeiling` is lower.
  const float spread =
      std::min(bounded * (player.suppression_active ? kSuppressedSpread : 1.0f), kSpreadCeiling);
  // A NaN sum passes through `min` and `max` unchanged, since they keep their first argument when
  // a comparison fails; here it becomes the ceiling.
  return std::isfinite(spread) ? spread : kSpreadCeiling;
}

// Goes by the item definition alone: a spread profile in the snapshot plays no part.
bool shows_focus_band(const proto::PlayerSnapshot& player) {
  if (!player.aiming || !player.weapon_type) return false;
  const ItemDef* def = item_def(*player.weapon_type);
  if (def == nullptr || def->weapon == nullptr) return false;
  return def->weapon->optic == kScope || def->weapon->optic == kHighPowerScope;
}

}  // namespace ferrow::game
