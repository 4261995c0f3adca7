/*
 * Checks the stat records of weapons, armour and mods, and the functions that merge a base record
 * with a list of mods. Which tags have a record follows from index ranges, so these tests depend
 * on the tag order. Some tests hold every row of a table against common rules, others pin the
 * values of single rows. In the mod tests a repeated mod counts once, and a kind that doesn't suit
 * the item is skipped.
 */
#include "ferrow/shared/item_stats.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/item_def.hpp"

namespace ferrow {
namespace {

using Tag = ItemKindTag;

// The tag has to be one with a record, 85 to 108. Index 71 has the weapon use class too, but no
// record.
const WeaponStats& weapon(Tag tag) {
  const WeaponStats* stats = weapon_stats_of(tag);
  EXPECT_NE(stats, nullptr) << item_kind_name(tag);
  return *stats;
}

// Takes the tags 73 to 84. Index 72 has the armour use class but no record.
const ArmorStats& armor(Tag tag) {
  const ArmorStats* stats = armor_stats_of(tag);
  EXPECT_NE(stats, nullptr) << item_kind_name(tag);
  return *stats;
}

// Goes by the end of the tag name, so it serves weapons and armour alike and relies on that naming
// pattern.
bool is_mk2(Tag tag) {
  return item_kind_name(tag).ends_with("Mk2");
}

// The base model of a weapon, by name; armour comes in pairs, the base piece first.
Tag base_model(Tag tag) {
  const auto index = static_cast<unsigned>(tag);
  // Integer division drops the odd step, so both halves of a pair land on the first one: 76 gives
  // 73 + 3 / 2 * 2 = 75, and 75 gives 75.
  if (index >= 73 && index <= 84) return static_cast<Tag>(73 + (index - 73) / 2 * 2);
  std::string_view name = item_kind_name(tag);
  if (name.ends_with("Mk2")) name.remove_suffix(3);
  const auto base = item_kind_tag_from_name(name);
  EXPECT_TRUE(base.has_value()) << name;
  // A weapon without the suffix is its own base. If the shortened name isn't a tag, the failure is
  // already recorded and the tag itself is returned.
  return base.value_or(tag);
}

TEST(ItemStatsTest, StatRecordsBelongToTheirRuns) {
  for (unsigned i = 0; i < kPlainItemKindCount; ++i) {
    const auto tag = static_cast<Tag>(i);
    SCOPED_TRACE(item_kind_name(tag));
    // Comparing two truth values checks both directions: a tag inside the range must have a
    // record, and one outside must have none.
    EXPECT_EQ(weapon_stats_of(tag) != nullptr, i >= 85 && i <= 108);
    EXPECT_EQ(armor_stats_of(tag) != nullptr, i >= 73 && i <= 84);
    EXPECT_EQ(mod_stats_of(tag) != nullptr, i >= 109 && i <= 114);
    const ItemDef* def = item_def(tag);
    // The definition has to point at the same record that the direct lookup gives, so the two ways
    // can't drift apart.
    EXPECT_EQ(def->weapon, weapon_stats_of(tag));
    EXPECT_EQ(def->armor, armor_stats_of(tag));
    EXPECT_EQ(def->mod_stats, mod_stats_of(tag));
  }
}

// Rules the weapon table keeps across its rows; they catch a misplaced value.
TEST(ItemStatsTest, WeaponTableIsConsistent) {
  const Tag ammo_by_calibre[] = {Tag::AmmoLightKinetic, Tag::AmmoMediumKinetic, Tag::AmmoHeavyKinetic};
  for (unsigned i = 85; i <= 108; ++i) {
    const auto tag = static_cast<Tag>(i);
    SCOPED_TRACE(item_kind_name(tag));
    const WeaponStats& w = weapon(tag);
    // For a base model this is the same row, so the comparisons with base say something only for
    // the Mk2 rows.
    const WeaponStats& base = weapon(base_model(tag));
    // Stops the test here, because front() below needs at least one mode.
    ASSERT_FALSE(w.fire_modes.empty());
    EXPECT_EQ(w.fire_modes.front().mode, w.fire_mode);
    // The Breaker pair is left out since its own fire rate differs from that of its first mode;
    // for the base model the checks after the loop pin 1.0 against 5.0.
    if (tag != Tag::WeaponBreaker && tag != Tag::WeaponBreakerMk2) {
      EXPECT_EQ(w.fire_rate, w.fire_modes.front().rate);
      EXPECT_EQ(w.burst_interval, w.fire_modes.front().burst_interval);
    }
    // An assertion and not an expectation, because the calibre is the index into the array of
    // three on the next line.
    ASSERT_LT(w.calibre, 3);
    EXPECT_EQ(w.ammo_kind, ItemKind(ammo_by_calibre[w.calibre]));
    EXPECT_EQ(w.mod_slots, is_mk2(tag) ? 2 : 1);
    EXPECT_EQ(w.weight, item_base_record(tag).weight);
    EXPECT_EQ(w.model_id, base.model_id);
    EXPECT_EQ(w.family_index, base.family_index);
    EXPECT_EQ(w.optic, base.optic);
    EXPECT_EQ(w.pellets, base.pellets);
    // No weapon in the table has modifiers of its own, so WeaponModifierBlocksCombine sets them on
    // a copy to test that case.
    EXPECT_EQ(w.modifiers, WeaponModifiers{});
  }
  EXPECT_EQ(weapon(Tag::WeaponTwinfang).family_index, 12);
  EXPECT_EQ(weapon(Tag::WeaponForgePatternMk2).fire_modes.front().rate, 8.5f);
  EXPECT_EQ(weapon(Tag::WeaponBreaker).fire_rate, 1.0f);
  EXPECT_EQ(weapon(Tag::WeaponBreaker).fire_modes.front().rate, 5.0f);
}

TEST(ItemStatsTest, WeaponRows) {
  const WeaponStats& viper = weapon(Tag::WeaponViper);
  EXPECT_EQ(viper.travel_speed, 150.0f);
  EXPECT_EQ(viper.damage, 19);
  EXPECT_EQ(viper.clip_size, 25);
  EXPECT_EQ(viper.reload_time, 2.3f);
  EXPECT_EQ(viper.handling_times, (std::array{0.25f, 0.3f}));
  EXPECT_EQ(viper.sway, (std::array{0.5f, 0.3f}));

  const WeaponStats& thunderbolt = weapon(Tag::WeaponThunderboltMk2);
  EXPECT_EQ(thunderbolt.travel_speed, 281.25f);
  EXPECT_EQ(thunderbolt.per_shell_reload, 1.2f);
  EXPECT_EQ(thunderbolt.fire_mode.kind, FireMode::Kind::BoltAction);
  EXPECT_EQ(thunderbolt.optic, 2);
  EXPECT_EQ(thunderbolt.damage, 75);
  EXPECT_EQ(thunderbolt.spread_max, 0.1881f);

  const WeaponStats& breaker = weapon(Tag::WeaponBreakerMk2);
  EXPECT_EQ(breaker.pellets, std::uint8_t{6});
  EXPECT_EQ(breaker.recoil_max, 0.137655f);
  EXPECT_EQ(breaker.per_shell_reload, 0.6f);

  const WeaponStats& wasp = weapon(Tag::WeaponWasp);
  ASSERT_EQ(wasp.fire_modes.size(), 2u);
  EXPECT_EQ(wasp.fire_modes[0], (FireModeSpec{{FireMode::Kind::FullAuto, 0}, 20.0f, 0.03f}));
  EXPECT_EQ(wasp.fire_modes[1], (FireModeSpec{FireMode::burst(3), 8.0f, 0.03f}));
  EXPECT_EQ(wasp.optic, 3);

  const WeaponStats& sabre = weapon(Tag::WeaponSabre);
  EXPECT_EQ(sabre.sway, (std::array{1.305f, 0.6f}));
  EXPECT_EQ(sabre.spread_max, 0.1254f);
  EXPECT_EQ(sabre.family_index, 11);
  EXPECT_EQ(weapon(Tag::WeaponMarauderMk2).recoil_per_shot, 0.01584f);
  EXPECT_EQ(weapon(Tag::WeaponCorvid).clip_size, 4);
}

TEST(ItemStatsTest, ArmorTableIsConsistentAndRows) {
  for (unsigned i = 73; i <= 84; ++i) {
    const auto tag = static_cast<Tag>(i);
    SCOPED_TRACE(item_kind_name(tag));
    const ArmorStats& a = armor(tag);
    EXPECT_EQ(a.weight, item_base_record(tag).weight);
    EXPECT_EQ(a.family, armor(base_model(tag)).family);
    EXPECT_EQ(a.weight_class, armor(base_model(tag)).weight_class);
    EXPECT_EQ(a.mod_slots, is_mk2(tag) ? 2 : 1);
    EXPECT_FALSE(a.modifiers.aux_multiplier_2.has_value());
  }
  const ArmorStats& vapor = armor(Tag::ArmorVaporVest);
  // Only the fields this vest sets are filled in. As whole blocks are compared, the others are
  // thereby checked to be at their defaults.
  ArmorModifiers vapor_mods;
  vapor_mods.speed_percent = 10;
  vapor_mods.carry_capacity = 2.0f;
  vapor_mods.load_tolerance = 0.02f;
  vapor_mods.mobility_under_load = 1.15f;
  vapor_mods.stamina_drain = 0.85f;
  vapor_mods.noise = 0.8f;
  vapor_mods.aux_multiplier_1 = 0.8f;
  EXPECT_EQ(vapor.modifiers, vapor_mods);
  EXPECT_EQ(vapor.protection, 17.0f);
  EXPECT_EQ(vapor.shield_hp, 15.0f);
  EXPECT_EQ(vapor.grid_rows_base, 5);

  const ArmorStats& citadel = armor(Tag::ArmorCitadelExoMk2);
  ArmorModifiers citadel_mods;
  citadel_mods.health_bonus = 50;
  citadel_mods.speed_percent = -20;
  citadel_mods.carry_capacity = 25.0f;
  citadel_mods.ads_speed = 0.75f;
  citadel_mods.turn_speed = 0.75f;
  citadel_mods.aux_multiplier_1 = 1.5f;
  citadel_mods.aux_multiplier_3 = 0.7f;
  EXPECT_EQ(citadel.modifiers, citadel_mods);
  EXPECT_EQ(citadel.protection, 105.0f);
  EXPECT_EQ(citadel.weight_class, 1.0f);
  EXPECT_EQ(citadel.shield_delay, 10.0f);
  EXPECT_EQ(citadel.family, 6);
  EXPECT_EQ(armor(Tag::ArmorDroverRigMk2).grid_rows_base, 8);
  EXPECT_EQ(armor(Tag::ArmorWraithShroud).modifiers.fov_range, 3);
}

struct WeaponModCase {
  std::string name;
  Tag weapon;
  std::vector<ItemKind> mods;
  std::int32_t clip;
  float recoil_per_shot;
  float recoil_max;
  float spread_min;
};

TEST(ItemStatsTest, WeaponStatsWithMods) {
  // The expected floats are written as products because they are compared exactly, and a rounded
  // literal could differ in the last bit. An extended mag adds 5 rounds, so the clip goes from 25
  // to 30 and from 2 to 7, and a second one adds nothing. An armour mod on a weapon has no effect.
  const WeaponModCase cases[] = {
      {"no mods", Tag::WeaponViper, {}, 25, 0.03f, 0.04f, 0.025f},
      {"extended mag", Tag::WeaponViper, {Tag::ModExtendedMag}, 30, 0.03f, 0.04f, 0.025f},
      {"duplicate skipped",
       Tag::WeaponViper,
       {Tag::ModExtendedMag, Tag::ModExtendedMag},
       30,
       0.03f,
       0.04f,
       0.025f},
      {"stabilizer", Tag::WeaponViper, {Tag::ModStabilizer}, 25, 0.03f * 0.8f, 0.04f * 0.8f, 0.025f},
      {"stabilizer twice",
       Tag::WeaponViper,
       {Tag::ModStabilizer, Tag::ModStabilizer},
       25,
       0.03f * 0.8f,
       0.04f * 0.8f,
       0.025f},
      {"not a mod", Tag::WeaponViper, {Tag::Scrap, Tag::ModArmorPlate}, 25, 0.03f, 0.04f, 0.025f},
      {"payload kind", Tag::WeaponViper, {ItemKind::map_key({3})}, 25, 0.03f, 0.04f, 0.025f},
      {"mag and stabilizer",
       Tag::WeaponTwinfang,
       {Tag::ModStabilizer, Tag::ModExtendedMag},
       7,
       0.075f * 0.8f,
       0.1995f * 0.8f,
       0.114f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EffectiveWeaponStats e = weapon_stats_with_mods(weapon(c.weapon), c.mods);
    EXPECT_EQ(e.clip_size, c.clip);
    EXPECT_EQ(e.recoil_per_shot, c.recoil_per_shot);
    EXPECT_EQ(e.recoil_max, c.recoil_max);
    EXPECT_EQ(e.spread_min, c.spread_min);
  }
  const EffectiveWeaponStats twinfang = weapon_stats_with_mods(weapon(Tag::WeaponTwinfang), {});
  EXPECT_EQ(twinfang.clip_size, 2);
  EXPECT_EQ(twinfang.pellets, std::uint8_t{5});
  EXPECT_EQ(twinfang.reach, 10.0f * 0.4976f);
  EXPECT_EQ(twinfang.aux_state_1, 0.0f);
  EXPECT_EQ(twinfang.aux_state_2, -1.0f);
  EXPECT_EQ(twinfang.fire_rate_multiplier, 1.0f);
  // The same address shows that the result refers to the mode list of the weapon record instead of
  // copying it, so that list has to outlive the result.
  EXPECT_EQ(twinfang.fire_modes.data(), weapon(Tag::WeaponTwinfang).fire_modes.data());
}

TEST(ItemStatsTest, WeaponModifierBlocksCombine) {
  WeaponModifiers own;
  own.clip_bonus = -40;
  own.recoil = 0.5f;
  own.reload_speed = 0.5f;
  own.fire_rate = 2.0f;
  const ItemKind mods[] = {Tag::ModStabilizer, Tag::ModExtendedMag, Tag::ModReflexSight};
  // Clip bonuses add up, -40 + 5 = -35, while recoil factors multiply, 0.5 * 0.8. Reload speed and
  // fire rate keep the weapon's own values, and spread stays empty because neither side sets it.
  const WeaponModifiers m = combine_weapon_mods(own, mods);
  EXPECT_EQ(m.clip_bonus, -35);
  EXPECT_EQ(m.recoil, 0.5f * 0.8f);
  EXPECT_EQ(m.ads_speed, 0.85f);
  EXPECT_EQ(m.reload_speed, 0.5f);
  EXPECT_EQ(m.fire_rate, 2.0f);
  EXPECT_FALSE(m.spread.has_value());

  // A weapon's own block scales its stats, the clip never falls below one, and
  // the fire-rate multiplier comes from the mods alone.
  WeaponStats tuned = weapon(Tag::WeaponViper);
  // Changes a local copy, so the table row stays as the other tests expect it.
  tuned.modifiers = own;
  const EffectiveWeaponStats e = weapon_stats_with_mods(tuned, mods);
  // 25 - 35 would be -10, which is raised to 1.
  EXPECT_EQ(e.clip_size, 1);
  EXPECT_EQ(e.reload_time, 2.3f * 0.5f);
  // The two factors are multiplied with each other first and then applied to the base value;
  // another order could round differently and fail the exact comparison.
  EXPECT_EQ(e.recoil_per_shot, 0.03f * (0.5f * 0.8f));
  EXPECT_EQ(e.fire_rate_multiplier, 1.0f);
}

struct ArmorModCase {
  std::string name;
  Tag armor;
  std::vector<ItemKind> mods;
  float protection;
  // Empty here and in the next field means that the merged block has no such value, which isn't
  // the same as a neutral factor or zero rows.
  std::optional<float> noise;
  std::optional<std::int32_t> grid_rows;
};

TEST(ItemStatsTest, ArmorStatsWithMods) {
  // A plate adds 8 to the protection, 17 + 8 = 25, and a second plate adds nothing. The dampener
  // multiplies the noise by 0.85: 0.8 becomes 0.68, and a missing value counts as 1. The cargo
  // frame adds one row, where a missing value counts as 0.
  const ArmorModCase cases[] = {
      {"plate and dampener",
       Tag::ArmorVaporVest,
       {Tag::ModArmorPlate, Tag::ModNoiseDampener},
       25.0f,
       0.68f,
       std::nullopt},
      {"plate twice",
       Tag::ArmorVaporVest,
       {Tag::ModArmorPlate, Tag::ModArmorPlate},
       25.0f,
       0.8f,
       std::nullopt},
      {"cargo frame on no rows", Tag::ArmorVanguardRig, {Tag::ModCargoFrame}, 43.0f, std::nullopt, 1},
      {"cargo frame on two rows", Tag::ArmorBulwarkMk2, {Tag::ModCargoFrame}, 100.0f, std::nullopt, 3},
      {"dampener on no noise", Tag::ArmorVanguardRig, {Tag::ModNoiseDampener}, 43.0f, 0.85f, std::nullopt},
      {"weapon mods and scrap",
       Tag::ArmorVaporVest,
       {Tag::ModStabilizer, Tag::Scrap},
       17.0f,
       0.8f,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EffectiveArmorStats e = armor_stats_with_mods(armor(c.armor), c.mods);
    EXPECT_EQ(e.protection, c.protection);
    EXPECT_EQ(e.modifiers.noise, c.noise);
    EXPECT_EQ(e.modifiers.grid_rows, c.grid_rows);
    // The row from the cargo frame shows up in modifiers.grid_rows only; the base count and the
    // shield pass through as they are in the record.
    EXPECT_EQ(e.grid_rows_base, armor(c.armor).grid_rows_base);
    EXPECT_EQ(e.shield_hp, armor(c.armor).shield_hp);
  }
  const ItemKind dampener[] = {Tag::ModNoiseDampener};
  const EffectiveArmorStats vapor = armor_stats_with_mods(armor(Tag::ArmorVaporVest), dampener);
  EXPECT_EQ(vapor.modifiers.stamina_drain, 0.85f);
  EXPECT_EQ(vapor.modifiers.speed_percent, 10);
}

TEST(ItemStatsTest, FireModesCycleWhenThereAreTwoOrMore) {
  const auto& vector_modes = weapon(Tag::WeaponVector).fire_modes;
  ASSERT_EQ(vector_modes.size(), 3u);
  // The fourth entry repeats the first, so the loop also takes the step from index 2 back to 0.
  const FireMode expected[] = {
      FireMode::burst(3), {FireMode::Kind::SemiAuto, 0}, {FireMode::Kind::FullAuto, 0}, FireMode::burst(3)};
  std::size_t index = 0;
  for (const FireMode& mode : expected) {
    EXPECT_EQ(vector_modes[index].mode, mode);
    index = next_fire_mode_index(index, vector_modes.size());
  }
  // With fewer than two modes the index stays at 0. The count of 0 on the next line needs its own
  // handling, as a plain modulo would divide by zero.
  EXPECT_EQ(next_fire_mode_index(0, weapon(Tag::WeaponViper).fire_modes.size()), 0u);
  EXPECT_EQ(next_fire_mode_index(0, 0), 0u);
}

}  // namespace
}  // namespace ferrow
