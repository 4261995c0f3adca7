/*
 * Checks which item kinds each equipment slot takes, what modifiers the worn armour yields, and
 * how load and player state combine into a movement speed factor. The speed tests share a table
 * form: a base input is built from weight and capacity, adjusted by a small lambda and compared
 * with a float. Corner values and products are compared exactly, points inside the bands within a
 * tolerance, and one test fixes the rounding itself.
 */
#include "ferrow/shared/equipment.hpp"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace ferrow {
namespace {

using Tag = ItemKindTag;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct AcceptsCase {
  EquipmentSlot slot;
  ItemKind kind;
  bool accepted;
};

// The kinds are not accepted by family alone: the plain Armor kind fits the armour slot while the
// plain Weapon kind fits no weapon slot here, and two armours are refused in their base form but
// accepted as Mk2. Quick slots are tried at both ends of the index range, 0 and 255.
TEST(EquipmentTest, SlotsAcceptTheirKinds) {
  const AcceptsCase cases[] = {
      {EquipmentSlot::weapon_primary(), Tag::WeaponSabre, true},
      {EquipmentSlot::weapon_secondary(), Tag::WeaponCorvid, true},
      {EquipmentSlot::weapon_primary(), Tag::Weapon, false},
      {EquipmentSlot::weapon_primary(), Tag::BlueprintViper, false},
      {EquipmentSlot::weapon_primary(), Tag::ArmorVaporVest, false},
      {EquipmentSlot::armor(), Tag::Armor, true},
      {EquipmentSlot::armor(), Tag::ArmorVaporVest, true},
      {EquipmentSlot::armor(), Tag::ArmorWraithShroud, false},
      {EquipmentSlot::armor(), Tag::ArmorCitadelExo, false},
      {EquipmentSlot::armor(), Tag::ArmorWraithShroudMk2, true},
      {EquipmentSlot::armor(), Tag::ArmorCitadelExoMk2, true},
      {EquipmentSlot::armor(), Tag::ModArmorPlate, false},
      {EquipmentSlot::armor(), Tag::WeaponViper, false},
      {EquipmentSlot::quick(5), Tag::GrenadeFlare, true},
      {EquipmentSlot::quick(0), Tag::StimPack, true},
      {EquipmentSlot::quick(255), Tag::Bandage, true},
      {EquipmentSlot::quick(0), Tag::GrenadeIncendiary, true},
      {EquipmentSlot::quick(0), Tag::ArmorRepairKit, false},
      {EquipmentSlot::quick(0), Tag::FactoryKey, false},
      {EquipmentSlot::quick(0), ItemKind::map_key({1}), false},
      {EquipmentSlot::armor(), ItemKind::encrypted_location_data(MapTemplate::Hideout), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot.to_string() + " " + to_string(c.kind));
    EXPECT_EQ(c.slot.accepts(c.kind), c.accepted);
  }
}

TEST(EquipmentTest, EquippedArmorStats) {
  EquipmentTable table;
  EXPECT_EQ(equipped_armor_stats(table), ArmorModifiers{});

  // A weapon in its own slot must leave the armour result at its defaults.
  table[EquipmentSlot::weapon_primary()] = WeaponData{Tag::WeaponViper, 25, {}, 1.0f, {}, 0};
  EXPECT_EQ(equipped_armor_stats(table), ArmorModifiers{});
  ASSERT_NE(equipment_get(table, EquipmentSlot::weapon_primary()), nullptr);
  EXPECT_EQ(equipment_get(table, EquipmentSlot::quick(0)), nullptr);

  // A consumable record in the armour slot, or armour without stats, gives nothing.
  table[EquipmentSlot::armor()] = ConsumableSlotData{Tag::Bandage, 2, {}};
  EXPECT_EQ(equipped_armor_stats(table), ArmorModifiers{});
  table[EquipmentSlot::armor()] = ArmorSlotData{Tag::Armor, 1.0f, {}};
  EXPECT_EQ(equipped_armor_stats(table), ArmorModifiers{});

  // The expected noise is a product, 0.8 * 0.85 = 0.68, so noise modifiers multiply. It is
  // compared exactly, hence the float factors instead of a rounded literal.
  table[EquipmentSlot::armor()] =
      ArmorSlotData{Tag::ArmorVaporVest, 0.5f, {Tag::ModNoiseDampener, Tag::ModCargoFrame}};
  const ArmorModifiers worn = equipped_armor_stats(table);
  EXPECT_EQ(worn.speed_percent, 10);
  EXPECT_EQ(worn.noise, 0.8f * 0.85f);
  EXPECT_EQ(worn.grid_rows, 1);
  EXPECT_EQ(worn.stamina_drain, 0.85f);
}

struct SpeedCase {
  std::string name;
  SpeedFactorInput input;
  float expected;
};

// Sets only the weight fields; everything else keeps the defaults of SpeedFactorInput, so a case
// shows just what it changes.
SpeedFactorInput load(float carry, float capacity, float sensitivity = 1.0f) {
  SpeedFactorInput in;
  in.carry_weight = carry;
  in.max_carry_weight = capacity;
  in.load_sensitivity = sensitivity;
  return in;
}

// Takes the input by value and returns the changed copy, which allows a field to be altered inside
// a table initializer.
template <class Change>
SpeedFactorInput with(SpeedFactorInput in, Change change) {
  change(in);
  return in;
}

TEST(EquipmentTest, EncumbranceSpeedFactorExactValues) {
  // With full sensitivity the factor is 1 up to 70% of capacity, 0.9 at 100%, 0.65 at 130% and 0.4
  // from 160% on. Sensitivity scales the loss: at 0.5 the 0.6 lost at twice capacity becomes 0.3,
  // giving 0.7. A threshold bonus of 0.2 moves the start to 90%. Without a positive capacity the
  // load is ignored, so only aiming's 0.55 remains. Sprinting gives 1.35 unladen and nothing extra
  // at 160%.
  const SpeedCase cases[] = {
      {"no load", load(0, 100), 1.0f},
      {"no load, base and state",
       with(load(0, 100), [](auto& i) { i.base_multiplier = 0.9f, i.state_multiplier = 0.5f; }), 0.9f * 0.5f},
      {"at the threshold", load(70, 100), 1.0f},
      {"at capacity", load(100, 100), 0.9f},
      {"at 1.3 capacity", load(130, 100), 0.65f},
      {"at 1.6 capacity", load(160, 100), 0.4f},
      {"twice capacity", load(200, 100), 0.4f},
      {"twice capacity, half sensitivity", load(200, 100, 0.5f), 0.7f},
      {"twice capacity, no sensitivity", load(200, 100, 0.0f), 1.0f},
      {"threshold bonus moves the start", with(load(90, 100), [](auto& i) { i.threshold_bonus = 0.2f; }),
       1.0f},
      {"threshold clamps at 1", with(load(100, 100), [](auto& i) { i.threshold_bonus = 5.0f; }), 1.0f},
      {"threshold clamps at 0", with(load(100, 100), [](auto& i) { i.threshold_bonus = -5.0f; }), 0.9f},
      {"NaN threshold counts as 0", with(load(100, 100), [](auto& i) { i.threshold_bonus = kNaN; }), 0.9f},
      {"zero capacity", with(load(500, 0), [](auto& i) { i.aiming = true; }), 0.55f},
      {"negative capacity", load(500, -10), 1.0f},
      {"sprint unladen", with(load(0, 100), [](auto& i) { i.is_sprinting = true; }), 1.35f},
      {"sprint at 1.6", with(load(160, 100), [](auto& i) { i.is_sprinting = true; }), 0.4f},
      {"sprint ignores exhaustion",
       with(load(0, 100), [](auto& i) { i.is_sprinting = true, i.exhausted = true; }), 1.35f},
      {"exhausted", with(load(0, 100), [](auto& i) { i.exhausted = true; }), 0.8f},
      {"slowed", with(load(0, 100), [](auto& i) { i.movement_slow_multiplier = 0.5f; }), 0.5f},
      {"downed and aiming", with(load(0, 100), [](auto& i) { i.downed = true, i.aiming = true; }),
       0.2f * 0.55f},
      {"NaN load counts as full", load(kNaN, 100), 0.4f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Exact comparison, so a change in the order or precision of the multiplications can fail a
    // case even when the formula is the same.
    EXPECT_EQ(encumbrance_speed_factor(c.input), c.expected);
  }
}

// Inside the bands the curves ease linearly between their corner values.
TEST(EquipmentTest, EncumbranceCurvesEaseBetweenCorners) {
  // Halfway points are the mean of their corners: 85 lies between 70 and 100, so (1.0 + 0.9) / 2 =
  // 0.95. The sprint bonus of 0.35 shrinks with load too, to 75% at capacity (1.2625) and 35% at
  // 1.3 (1.1225). Half sensitivity halves that loss: 1 + 0.35 * 0.875 = 1.30625.
  const SpeedCase cases[] = {
      {"half way to capacity", load(85, 100), 0.95f},
      {"half way to 1.3", load(115, 100), 0.775f},
      {"half way to 1.6", load(145, 100), 0.525f},
      {"sprint at capacity", with(load(100, 100), [](auto& i) { i.is_sprinting = true; }), 1.2625f * 0.9f},
      {"sprint at 1.3", with(load(130, 100), [](auto& i) { i.is_sprinting = true; }), 1.1225f * 0.65f},
      {"sprint at capacity, half sensitivity",
       with(load(100, 100, 0.5f), [](auto& i) { i.is_sprinting = true; }), 1.30625f * 0.95f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Interpolation adds rounding steps that the literals do not go through, so a small tolerance
    // replaces equality.
    EXPECT_NEAR(encumbrance_speed_factor(c.input), c.expected, 2e-6f);
  }
}

// The fused multiply-add decides the last bit: a sensitivity at which fusing
// and not fusing round differently.
TEST(EquipmentTest, EncumbranceUsesFusedMultiplyAdd) {
  const float drop = 0.9f + (-1.0f);
  const float sensitivity = 0.214f;
  // At capacity the curve sits on its 0.9 corner, so the factor is 1 + sensitivity * (0.9 - 1).
  // fma rounds that once; the separate product and sum below round twice.
  const float load_factor = std::fma(sensitivity, drop, 1.0f);
  const float load_product = sensitivity * drop;
  // Guards the choice of 0.214: if both ways gave the same float, the check that follows could not
  // tell them apart.
  ASSERT_NE(load_factor, load_product + 1.0f);
  EXPECT_EQ(encumbrance_speed_factor(load(100, 100, sensitivity)), load_factor);
}

}  // namespace
}  // namespace ferrow
