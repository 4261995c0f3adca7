// The stat records of the weapon, armour and mod kinds.
#include <array>

#include "ferrow/shared/item_stats.hpp"

namespace ferrow {
namespace {

using Tag = ItemKindTag;

// The modes that need no number of their own, shared by the lists and records below. Their second
// field is 0, whereas a burst is made with FireMode::burst and a number.
constexpr FireMode kSemiAuto{FireMode::Kind::SemiAuto, 0};
constexpr FireMode kFullAuto{FireMode::Kind::FullAuto, 0};
constexpr FireMode kBoltAction{FireMode::Kind::BoltAction, 0};

// The tag stays beside the stats although lookup goes by position, because it lets in_tag_order
// compare each row with its expected tag at compile time. Callers receive a pointer to `stats`
// alone.
struct ArmorRow {
  Tag tag;
  ArmorStats stats;
};
// Holds the whole record by value in a constexpr table, so a pointer to `stats` stays valid for
// the life of the program and item definitions can keep it.
struct WeaponRow {
  Tag tag;
  WeaponStats stats;
};
// Carries a modifier block for each target; the block that does not fit the mod's target is left
// empty, so folding it changes nothing.
struct ModRow {
  Tag tag;
  ModStats stats;
};

// The tag of row 0 in each table, subtracted from a kind's tag to find its row. It must change
// together with the first row, and the static_asserts below fail if the two drift apart. The array
// sizes 12, 24 and 6 fix where each range ends.
constexpr Tag kFirstArmor = Tag::ArmorVaporVest;
// Weapon tags run through seven base models, then their seven Mk2 versions, then the rest, so a
// Mk2 is not always the row after its base.
constexpr Tag kFirstWeapon = Tag::WeaponViper;
constexpr Tag kFirstMod = Tag::ModArmorPlate;

// clang-format off
// Columns: modifiers (health, speed %, grid rows, fov, carry, load tolerance,
// mobility, stamina, ads, noise, turn, aux 1-3), protection, weight class,
// max condition, weight, shield hp, recharge, delay, family, grid rows base, mod slots.
constexpr std::array<ArmorRow, 12> kArmor = {{
    ArmorRow{Tag::ArmorVaporVest, {ArmorModifiers{std::nullopt, 10, std::nullopt, std::nullopt, 2.0f, 0.02f, 1.15f, 0.85f, std::nullopt, 0.8f, std::nullopt, 0.8f, std::nullopt, std::nullopt}, 17.0f, 3.0f, 80.0f, 1.25f, 15.0f, 6.0f, 5.0f, 1, 5, 1}},
    ArmorRow{Tag::ArmorVaporMk2, {ArmorModifiers{std::nullopt, 15, 1, std::nullopt, 4.0f, 0.05f, 1.1f, 0.8f, std::nullopt, 0.7f, std::nullopt, 0.7f, std::nullopt, std::nullopt}, 24.0f, 3.0f, 100.0f, 1.25f, 18.0f, 6.0f, 5.0f, 1, 6, 2}},
    ArmorRow{Tag::ArmorVanguardRig, {ArmorModifiers{std::nullopt, std::nullopt, std::nullopt, std::nullopt, 5.0f, 0.05f, 1.0f, std::nullopt, 0.85f, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, 43.0f, 2.0f, 100.0f, 2.25f, 35.0f, 5.0f, 7.0f, 2, 5, 1}},
    ArmorRow{Tag::ArmorVanguardMk2, {ArmorModifiers{std::nullopt, 5, 1, std::nullopt, 8.0f, 0.08f, 0.95f, std::nullopt, 0.9f, std::nullopt, std::nullopt, 0.9f, std::nullopt, std::nullopt}, 55.0f, 2.0f, 120.0f, 2.25f, 40.0f, 5.0f, 7.0f, 2, 6, 2}},
    ArmorRow{Tag::ArmorBulwarkPlate, {ArmorModifiers{std::nullopt, -15, std::nullopt, std::nullopt, 10.0f, 0.1f, 0.8f, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1.2f, std::nullopt, std::nullopt}, 81.0f, 1.0f, 130.0f, 3.5f, 60.0f, 4.5f, 8.0f, 3, 4, 1}},
    ArmorRow{Tag::ArmorBulwarkMk2, {ArmorModifiers{std::nullopt, -10, 2, std::nullopt, 15.0f, 0.15f, 0.7f, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1.25f, std::nullopt, std::nullopt}, 100.0f, 1.0f, 150.0f, 3.5f, 70.0f, 4.5f, 8.0f, 3, 5, 2}},
    ArmorRow{Tag::ArmorWraithShroud, {ArmorModifiers{std::nullopt, 20, std::nullopt, 3, std::nullopt, std::nullopt, std::nullopt, 0.7f, std::nullopt, 0.55f, std::nullopt, 0.7f, std::nullopt, std::nullopt}, 10.0f, 3.0f, 80.0f, 0.8f, 10.0f, 7.0f, 3.0f, 4, 4, 1}},
    ArmorRow{Tag::ArmorWraithShroudMk2, {ArmorModifiers{std::nullopt, 25, std::nullopt, 4, std::nullopt, std::nullopt, std::nullopt, 0.65f, std::nullopt, 0.5f, std::nullopt, 0.65f, std::nullopt, std::nullopt}, 14.0f, 3.0f, 100.0f, 0.8f, 12.0f, 7.0f, 3.0f, 4, 5, 2}},
    ArmorRow{Tag::ArmorDroverRig, {ArmorModifiers{std::nullopt, -3, std::nullopt, std::nullopt, 12.0f, 0.15f, std::nullopt, 0.9f, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, 28.0f, 2.0f, 100.0f, 2.4f, 25.0f, 5.0f, 6.0f, 5, 7, 1}},
    ArmorRow{Tag::ArmorDroverRigMk2, {ArmorModifiers{std::nullopt, std::nullopt, std::nullopt, std::nullopt, 18.0f, 0.2f, std::nullopt, 0.85f, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}, 38.0f, 2.0f, 120.0f, 2.4f, 30.0f, 5.0f, 6.0f, 5, 8, 2}},
    ArmorRow{Tag::ArmorCitadelExo, {ArmorModifiers{30, -25, std::nullopt, std::nullopt, 20.0f, std::nullopt, std::nullopt, std::nullopt, 0.7f, std::nullopt, 0.7f, 1.45f, std::nullopt, 0.75f}, 88.0f, 1.0f, 130.0f, 5.0f, 85.0f, 4.0f, 10.0f, 6, 3, 1}},
    ArmorRow{Tag::ArmorCitadelExoMk2, {ArmorModifiers{50, -20, std::nullopt, std::nullopt, 25.0f, std::nullopt, std::nullopt, std::nullopt, 0.75f, std::nullopt, 0.75f, 1.5f, std::nullopt, 0.7f}, 105.0f, 1.0f, 150.0f, 5.0f, 100.0f, 4.0f, 10.0f, 6, 4, 2}},
}};

// Each entry is a mode followed by two numbers. The lists vary from one to three entries, so they
// stand outside the weapon records. Order counts: the first entry's mode is also the mode written
// in the weapon's own record, so the two have to change together.
constexpr FireModeSpec kViperModes[] = {{kFullAuto, 8.0f, 0.0f}};
constexpr FireModeSpec kHornetModes[] = {{kFullAuto, 15.0f, 0.0f}};
constexpr FireModeSpec kStingerModes[] = {{kFullAuto, 10.0f, 0.0f}, {kSemiAuto, 5.0f, 0.0f}};
// The Vector's record repeats this first entry, burst(3) with 2.0 and 0.075, so a change to one
// belongs in the other too. Putting semi-auto first would leave the record naming a mode that no
// longer leads the list.
constexpr FireModeSpec kVectorModes[] = {{FireMode::burst(3), 2.0f, 0.075f}, {kSemiAuto, 5.0f, 0.0f}, {kFullAuto, 10.0f, 0.0f}};
constexpr FireModeSpec kNomadModes[] = {{kSemiAuto, 5.0f, 0.0f}};
constexpr FireModeSpec kThunderboltModes[] = {{kBoltAction, 1.0f, 0.0f}};
constexpr FireModeSpec kBreakerModes[] = {{kSemiAuto, 5.0f, 0.0f}};
// A Mk2 has its own array even where, as here, it equals the base model's, so editing one leaves
// the other alone.
constexpr FireModeSpec kViperMk2Modes[] = {{kFullAuto, 8.0f, 0.0f}};
constexpr FireModeSpec kHornetMk2Modes[] = {{kFullAuto, 15.0f, 0.0f}};
constexpr FireModeSpec kStingerMk2Modes[] = {{kFullAuto, 10.0f, 0.0f}, {kSemiAuto, 5.0f, 0.0f}};
constexpr FireModeSpec kVectorMk2Modes[] = {{FireMode::burst(3), 2.0f, 0.075f}, {kSemiAuto, 5.0f, 0.0f}, {kFullAuto, 10.0f, 0.0f}};
constexpr FireModeSpec kNomadMk2Modes[] = {{kSemiAuto, 5.0f, 0.0f}};
constexpr FireModeSpec kThunderboltMk2Modes[] = {{kBoltAction, 1.0f, 0.0f}};
constexpr FireModeSpec kBreakerMk2Modes[] = {{kSemiAuto, 5.0f, 0.0f}};
constexpr FireModeSpec kCorvidModes[] = {{kSemiAuto, 2.0f, 0.0f}};
// Here the third number is non-zero for full auto as well as for the burst, 0.03 in both; in the
// Vector lists only the burst has one.
constexpr FireModeSpec kWaspModes[] = {{kFullAuto, 20.0f, 0.03f}, {FireMode::burst(3), 8.0f, 0.03f}};
constexpr FireModeSpec kWaspMk2Modes[] = {{kFullAuto, 20.0f, 0.03f}, {FireMode::burst(3), 8.0f, 0.03f}};
constexpr FireModeSpec kForgePatternModes[] = {{kFullAuto, 8.0f, 0.0f}};
// The only Mk2 list that differs from its base, with 8.5 instead of 8.0. The Mk2 record carries
// 8.5 as well, so the two must move together.
constexpr FireModeSpec kForgePatternMk2Modes[] = {{kFullAuto, 8.5f, 0.0f}};
constexpr FireModeSpec kMarauderModes[] = {{kFullAuto, 5.0f, 0.0f}, {kSemiAuto, 4.0f, 0.0f}};
constexpr FireModeSpec kMarauderMk2Modes[] = {{kFullAuto, 5.0f, 0.0f}, {kSemiAuto, 4.0f, 0.0f}};
// The Sabre, like the Corvid, has no Mk2 list and no Mk2 row.
constexpr FireModeSpec kSabreModes[] = {{kSemiAuto, 2.5f, 0.0f}};
constexpr FireModeSpec kTwinfangModes[] = {{kSemiAuto, 20.0f, 0.0f}};
constexpr FireModeSpec kTwinfangMk2Modes[] = {{kSemiAuto, 20.0f, 0.0f}};

// Members are filled by position, so two neighbouring floats that trade places still compile. Of
// the five numbers just before the second bracketed pair, each Mk2 row keeps the second and has
// the others at 0.9 of its base: the Viper's 0.03, 0.35, 0.04, 0.025 and 0.18 become 0.027, 0.35,
// 0.036, 0.0225 and 0.162. A Mk2 also shares its base's name string, has the number after the
// first bracketed pair raised by 20, and ends in 2 instead of 1.
constexpr std::array<WeaponRow, 24> kWeapons = {{
    WeaponRow{Tag::WeaponViper, {150.0f, WeaponModifiers{}, std::nullopt, kFullAuto, Tag::AmmoMediumKinetic, "viper", kViperModes,
        {0.25f, 0.3f}, 80.0f, 2.4f, 19, 20.0f, 25, 2.3f, 8.0f, 0.0f, 0.03f, 0.35f, 0.04f, 0.025f, 0.18f,
        {0.5f, 0.3f}, std::nullopt, 1, 1, 0, 0, 1}},
    WeaponRow{Tag::WeaponHornet, {150.0f, WeaponModifiers{}, std::nullopt, kFullAuto, Tag::AmmoLightKinetic, "hornet", kHornetModes,
        {0.25f, 0.3f}, 80.0f, 1.8f, 8, 14.0f, 35, 1.9f, 15.0f, 0.0f, 0.03f, 0.35f, 0.04f, 0.025f, 0.18f,
        {0.5f, 0.3f}, std::nullopt, 2, 0, 0, 1, 1}},
    WeaponRow{Tag::WeaponStinger, {180.0f, WeaponModifiers{}, std::nullopt, kFullAuto, Tag::AmmoLightKinetic, "stinger", kStingerModes,
        {0.25f, 0.3f}, 80.0f, 2.0f, 14, 18.0f, 30, 2.2f, 10.0f, 0.0f, 0.022f, 0.65f, 0.053f, 0.01f, 0.12f,
        {1.0f, 0.5f}, std::nullopt, 1, 0, 0, 2, 1}},
    WeaponRow{Tag::WeaponVector, {180.0f, WeaponModifiers{}, std::nullopt, FireMode::burst(3), Tag::AmmoMediumKinetic, "vector", kVectorModes,
        {0.25f, 0.3f}, 100.0f, 3.0f, 12, 20.0f, 30, 1.6f, 2.0f, 0.075f, 0.022f, 0.65f, 0.053f, 0.01f, 0.12f,
        {1.0f, 0.5f}, std::nullopt, 1, 1, 0, 3, 1}},
    WeaponRow{Tag::WeaponNomad, {180.0f, WeaponModifiers{}, std::nullopt, kSemiAuto, Tag::AmmoMediumKinetic, "nomad", kNomadModes,
        {0.35f, 0.4f}, 100.0f, 3.5f, 32, 32.0f, 10, 2.3f, 5.0f, 0.0f, 0.022f, 0.65f, 0.053f, 0.01f, 0.12f,
        {1.0f, 0.5f}, std::nullopt, 0, 1, 1, 4, 1}},
    WeaponRow{Tag::WeaponThunderbolt, {281.25f, WeaponModifiers{}, 1.2f, kBoltAction, Tag::AmmoHeavyKinetic, "thunderbolt", kThunderboltModes,
        {0.6f, 0.7f}, 130.0f, 4.0f, 65, 45.0f, 10, 3.5f, 1.0f, 0.0f, 0.03f, 1.0f, 0.1f, 0.005f, 0.209f,
        {1.5f, 0.6f}, std::nullopt, 0, 2, 2, 5, 1}},
    WeaponRow{Tag::WeaponBreaker, {112.5f, WeaponModifiers{}, 0.6f, kSemiAuto, Tag::AmmoHeavyKinetic, "breaker", kBreakerModes,
        {0.6f, 0.7f}, 130.0f, 4.0f, 10, 8.0f, 6, 2.5f, 1.0f, 0.0f, 0.015f, 0.8f, 0.15295f, 0.095f, 0.2f,
        {0.7f, 0.2f}, std::uint8_t{6}, 2, 2, 0, 6, 1}},
    WeaponRow{Tag::WeaponViperMk2, {150.0f, WeaponModifiers{}, std::nullopt, kFullAuto, Tag::AmmoMediumKinetic, "viper", kViperMk2Modes,
        {0.25f, 0.3f}, 100.0f, 2.4f, 21, 22.0f, 25, 2.3f, 8.0f, 0.0f, 0.027f, 0.35f, 0.036f, 0.0225f, 0.162f,
        {0.5f, 0.3f}, std::nullopt, 1, 1, 0, 0, 2}},
    WeaponRow{Tag::WeaponHornetMk2, {150.0f, WeaponModifiers{}, std::nullopt, kFullAuto, Tag::AmmoLightKinetic, "hornet", kHornetMk2Modes,
        {0.25f, 0.3f}, 100.0f, 1.8f, 9, 14.0f, 35, 1.9f, 15.0f, 0.0f, 0.027f, 0.35f, 0.036f, 0.0225f, 0.162f,
        {0.5f, 0.3f}, std::nullopt, 2, 0, 0, 1, 2}},
    WeaponRow{Tag::WeaponStingerMk2, {180.0f, WeaponModifiers{}, std::nullopt, kFullAuto, Tag::AmmoLightKinetic, "stinger", kStingerMk2Modes,
        {0.25f, 0.3f}, 100.0f, 2.0f, 15, 18.0f, 30, 2.2f, 10.0f, 0.0f, 0.0198f, 0.65f, 0.0477f, 0.009f, 0.108f,
        {1.0f, 0.5f}, std::nullopt, 1, 0, 0, 2, 2}},
    WeaponRow{Tag::WeaponVectorMk2, {180.0f, WeaponModifiers{}, std::nullopt, FireMode::burst(3), Tag::AmmoMediumKinetic, "vector", kVectorMk2Modes,
        {0.25f, 0.3f}, 120.0f, 3.0f, 15, 20.0f, 30, 1.6f, 2.0f, 0.075f, 0.0198f, 0.65f, 0.0477f, 0.009f, 0.108f,
        {1.0f, 0.5f}, std::nullopt, 1, 1, 0, 3, 2}},
    WeaponRow{Tag::WeaponNomadMk2, {180.0f, WeaponModifiers{}, std::nullopt, kSemiAuto, Tag::AmmoMediumKinetic, "nomad", kNomadMk2Modes,
        {0.35f, 0.4f}, 120.0f, 3.5f, 36, 32.0f, 10, 2.3f, 5.0f, 0.0f, 0.0198f, 0.65f, 0.0477f, 0.009f, 0.108f,
        {1.0f, 0.5f}, std::nullopt, 0, 1, 1, 4, 2}},
    WeaponRow{Tag::WeaponThunderboltMk2, {281.25f, WeaponModifiers{}, 1.2f, kBoltAction, Tag::AmmoHeavyKinetic, "thunderbolt", kThunderboltMk2Modes,
        {0.6f, 0.7f}, 150.0f, 4.0f, 75, 45.0f, 10, 3.5f, 1.0f, 0.0f, 0.027f, 1.0f, 0.09f, 0.0045f, 0.1881f,
        {1.5f, 0.6f}, std::nullopt, 0, 2, 2, 5, 2}},
    WeaponRow{Tag::WeaponBreakerMk2, {112.5f, WeaponModifiers{}, 0.6f, kSemiAuto, Tag::AmmoHeavyKinetic, "breaker", kBreakerMk2Modes,
        {0.6f, 0.7f}, 150.0f, 4.0f, 12, 8.0f, 6, 2.5f, 1.0f, 0.0f, 0.0135f, 0.8f, 0.137655f, 0.0855f, 0.18f,
        {0.7f, 0.2f}, std::uint8_t{6}, 2, 2, 0, 6, 2}},
    WeaponRow{Tag::WeaponCorvid, {135.0f, WeaponModifiers{}, std::nullopt, kSemiAuto, Tag::AmmoHeavyKinetic, "corvid", kCorvidModes,
        {0.15f, 0.2f}, 80.0f, 2.0f, 34, 14.0f, 4, 2.8f, 2.0f, 0.0f, 0.035f, 0.56f, 0.0693f, 0.017f, 0.12f,
        {0.4f, 0.15f}, std::nullopt, 1, 2, 0, 7, 1}},
    WeaponRow{Tag::WeaponWasp, {150.0f, WeaponModifiers{}, std::nullopt, kFullAuto, Tag::AmmoLightKinetic, "wasp", kWaspModes,
        {0.15f, 0.2f}, 80.0f, 1.9f, 7, 12.0f, 15, 1.7f, 20.0f, 0.03f, 0.018f, 0.35f, 0.024f, 0.025f, 0.18f,
        {0.5f, 0.3f}, std::nullopt, 2, 0, 3, 8, 1}},
    WeaponRow{Tag::WeaponWaspMk2, {150.0f, WeaponModifiers{}, std::nullopt, kFullAuto, Tag::AmmoLightKinetic, "wasp", kWaspMk2Modes,
        {0.15f, 0.2f}, 100.0f, 1.9f, 8, 12.0f, 18, 1.7f, 20.0f, 0.03f, 0.0162f, 0.35f, 0.0216f, 0.0225f, 0.162f,
        {0.5f, 0.3f}, std::nullopt, 2, 0, 3, 8, 2}},
    WeaponRow{Tag::WeaponForgePattern, {172.5f, WeaponModifiers{}, std::nullopt, kFullAuto, Tag::AmmoLightKinetic, "forge_pattern", kForgePatternModes,
        {0.6f, 0.7f}, 130.0f, 6.5f, 18, 22.0f, 100, 5.5f, 8.0f, 0.0f, 0.009f, 1.0f, 0.04f, 0.045f, 0.209f,
        {1.2f, 0.25f}, std::nullopt, 1, 0, 0, 9, 1}},
    WeaponRow{Tag::WeaponForgePatternMk2, {172.5f, WeaponModifiers{}, std::nullopt, kFullAuto, Tag::AmmoLightKinetic, "forge_pattern", kForgePatternMk2Modes,
        {0.6f, 0.7f}, 150.0f, 6.5f, 19, 22.0f, 120, 5.5f, 8.5f, 0.0f, 0.0081f, 1.0f, 0.036f, 0.0405f, 0.1881f,
        {1.2f, 0.25f}, std::nullopt, 1, 0, 0, 9, 2}},
    WeaponRow{Tag::WeaponMarauder, {180.0f, WeaponModifiers{}, std::nullopt, kFullAuto, Tag::AmmoHeavyKinetic, "marauder", kMarauderModes,
        {0.25f, 0.3f}, 100.0f, 3.0f, 22, 24.0f, 25, 2.6f, 5.0f, 0.0f, 0.0176f, 0.78f, 0.0583f, 0.01f, 0.12f,
        {1.3f, 0.5f}, std::nullopt, 1, 2, 0, 10, 1}},
    WeaponRow{Tag::WeaponMarauderMk2, {180.0f, WeaponModifiers{}, std::nullopt, kFullAuto, Tag::AmmoHeavyKinetic, "marauder", kMarauderMk2Modes,
        {0.25f, 0.3f}, 120.0f, 3.0f, 25, 24.0f, 25, 2.6f, 5.0f, 0.0f, 0.01584f, 0.78f, 0.05247f, 0.009f, 0.108f,
        {1.3f, 0.5f}, std::nullopt, 1, 2, 0, 10, 2}},
    WeaponRow{Tag::WeaponSabre, {225.0f, WeaponModifiers{}, std::nullopt, kSemiAuto, Tag::AmmoHeavyKinetic, "sabre", kSabreModes,
        {0.35f, 0.4f}, 100.0f, 3.8f, 32, 35.0f, 10, 2.5f, 2.5f, 0.0f, 0.018f, 0.73f, 0.06f, 0.008f, 0.1254f,
        {1.305f, 0.6f}, std::nullopt, 0, 2, 1, 11, 1}},
    WeaponRow{Tag::WeaponTwinfang, {135.0f, WeaponModifiers{}, std::nullopt, kSemiAuto, Tag::AmmoMediumKinetic, "twinfang", kTwinfangModes,
        {0.15f, 0.2f}, 80.0f, 1.8f, 14, 10.0f, 2, 1.6f, 20.0f, 0.0f, 0.075f, 0.96f, 0.1995f, 0.114f, 0.24f,
        {0.595f, 0.2f}, std::uint8_t{5}, 2, 1, 3, 12, 1}},
    WeaponRow{Tag::WeaponTwinfangMk2, {135.0f, WeaponModifiers{}, std::nullopt, kSemiAuto, Tag::AmmoMediumKinetic, "twinfang", kTwinfangMk2Modes,
        {0.15f, 0.2f}, 100.0f, 1.8f, 16, 10.0f, 2, 1.6f, 20.0f, 0.0f, 0.0675f, 0.96f, 0.17955f, 0.1026f, 0.216f,
        {0.595f, 0.2f}, std::uint8_t{5}, 2, 1, 3, 12, 2}},
}};

// Sets one field and leaves the rest empty, so the mod does not touch them when modifiers are
// folded. Noise factors multiply: 0.85 on the Vapor Vest's 0.8 gives 0.68.
constexpr ArmorModifiers with_noise(float noise) {
  ArmorModifiers m;
  m.noise = noise;
  return m;
}
// Rows are added, not multiplied: the Cargo Frame's 1 turns the Vapor Mk2's 1 into 2. On the Vapor
// Vest, whose field is empty, the result is simply 1.
constexpr ArmorModifiers with_grid_rows(std::int32_t rows) {
  ArmorModifiers m;
  m.grid_rows = rows;
  return m;
}
// The bonus is a number added to the clip, not a factor: 5 turns a clip of 25 into 30.
// weapon_stats_with_mods clamps the sum afterwards.
constexpr WeaponModifiers with_clip_bonus(std::int32_t bonus) {
  WeaponModifiers m;
  m.clip_bonus = bonus;
  return m;
}
// A factor, so 1.0 would have the same effect as leaving the field empty, and one below 1 lowers
// the value it is multiplied with.
constexpr WeaponModifiers with_ads_speed(float factor) {
  WeaponModifiers m;
  m.ads_speed = factor;
  return m;
}
// weapon_stats_with_mods applies this one factor to both the recoil per shot and its maximum, so
// 0.8 takes a fifth off each; recovery is left as it is.
constexpr WeaponModifiers with_recoil(float factor) {
  WeaponModifiers m;
  m.recoil = factor;
  return m;
}

// Three armour mods come first, then three weapon mods. The Armor Plate has both modifier blocks
// empty and acts through its 8.0 of added protection alone; the other rows have 0.0 there. A new
// row goes where its tag falls in the enum, with the array size raised to match.
constexpr std::array<ModRow, 6> kMods = {{
    {Tag::ModArmorPlate, {ArmorModifiers{}, WeaponModifiers{}, "Armor Plate", 8.0f, ModTarget::Armor}},
    {Tag::ModNoiseDampener, {with_noise(0.85f), WeaponModifiers{}, "Noise Dampener", 0.0f, ModTarget::Armor}},
    {Tag::ModCargoFrame, {with_grid_rows(1), WeaponModifiers{}, "Cargo Frame", 0.0f, ModTarget::Armor}},
    {Tag::ModExtendedMag, {ArmorModifiers{}, with_clip_bonus(5), "Extended Mag", 0.0f, ModTarget::Weapon}},
    {Tag::ModReflexSight, {ArmorModifiers{}, with_ads_speed(0.85f), "Reflex Sight", 0.0f, ModTarget::Weapon}},
    {Tag::ModStabilizer, {ArmorModifiers{}, with_recoil(0.8f), "Stabilizer", 0.0f, ModTarget::Weapon}},
}};
// clang-format on

// Each table lists its kinds in tag order from its first kind, so a kind's
// row is found by subtraction.
template <class Row, std::size_t N>
constexpr bool in_tag_order(const std::array<Row, N>& rows, Tag first) {
  // Runs at compile time over all N rows. A gap, a duplicate or a swapped pair is caught, because
  // each makes some row's tag differ from the expected one.
  for (std::size_t i = 0; i < N; ++i) {
    // Row i must carry the tag numbered first + i, so ModCargoFrame in row 2 must be two above
    // ModArmorPlate. If N exceeds the rows written, the spare rows are value-initialised with tag
    // 0 and fail here too.
    if (static_cast<std::size_t>(rows[i].tag) != static_cast<std::size_t>(first) + i) return false;
  }
  return true;
}
// Without these checks a misplaced row would give a kind the stats of another, with nothing to
// show it at run time. A tag added inside a range breaks the build until its row exists. One added
// just past the last row does not, and row_of returns null for it until the table grows.
static_assert(in_tag_order(kArmor, kFirstArmor));
static_assert(in_tag_order(kWeapons, kFirstWeapon));
static_assert(in_tag_order(kMods, kFirstMod));

// Finds the row in constant time, which is right only for a table that passes in_tag_order. The
// result points into the table itself, or is null for a tag outside its range.
template <class Row, std::size_t N>
constexpr const Row* row_of(const std::array<Row, N>& rows, Tag first, Tag tag) {
  const auto index = static_cast<std::size_t>(tag);
  const auto start = static_cast<std::size_t>(first);
  // Tested before the subtraction, which is unsigned and would wrap to a huge index for a tag
  // below the first. The upper bound is exclusive: with 12 armour rows, start + 11 is the last row
  // and start + 12 gives null.
  if (index < start || index >= start + N) return nullptr;
  return &rows[index - start];
}

}  // namespace

// Null for a kind that is not a weapon, which build_item_def relies on when it picks the weight.
// The pointer refers to a constant table, so callers must not free it.
const WeaponStats* weapon_stats_of(ItemKindTag tag) {
  const WeaponRow* row = row_of(kWeapons, kFirstWeapon, tag);
  return row != nullptr ? &row->stats : nullptr;
}

// Mk2 kinds have full rows of their own, so nothing is derived from the base model at run time. No
// tag stands in two of the tables, so at most one of the three lookups returns a record for a
// kind.
const ArmorStats* armor_stats_of(ItemKindTag tag) {
  const ArmorRow* row = row_of(kArmor, kFirstArmor, tag);
  return row != nullptr ? &row->stats : nullptr;
}

// A non-null result marks a kind as a mod: for_each_distinct_mod passes over definitions that lack
// this pointer. The record covers both targets, so the caller picks the armour or the weapon
// block.
const ModStats* mod_stats_of(ItemKindTag tag) {
  const ModRow* row = row_of(kMods, kFirstMod, tag);
  return row != nullptr ? &row->stats : nullptr;
}

}  // namespace ferrow
