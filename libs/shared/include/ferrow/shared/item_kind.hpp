/*
 * Identifies items by a one-byte tag, with a small payload for the last two tags, and converts
 * tags and map templates to and from their numbers and names. The enum value ties it together: it
 * is the wire byte, the position in the name table and the low byte of the hash. A number from
 * outside goes through the `_from_index` functions, which check its range, before it becomes an
 * enum value that the name lookups use as a subscript. Equality and the `std::hash` specialization
 * look at the same payload, so `ItemKind` works as a key in unordered maps.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "ferrow/shared/small_vector.hpp"

namespace ferrow {

// The tag of an item kind: a byte in this fixed order, which is also the wire order.
// Kinds 0-160 are plain; 161 carries a map template, 162 a map template id.
enum class ItemKindTag : std::uint8_t {
  // The values run from 0 without gaps, because `item_kind_name` uses them directly as subscripts.
  // Inserting or moving an entry shifts the wire value of those after it and must be matched in
  // `kItemKindNames`, the two counts and the number ranges quoted elsewhere, such as 73-84 for
  // armour.
  AmmoLightKinetic = 0,
  AmmoMediumKinetic = 1,
  AmmoHeavyKinetic = 2,
  AmmoLightSabot = 3,
  AmmoMediumSabot = 4,
  AmmoHeavySabot = 5,
  Scrap = 6,
  Electronics = 7,
  Chemicals = 8,
  WeaponScrap = 9,
  ArmorScrap = 10,
  AlloyPlating = 11,
  MechanicalParts = 12,
  FabricPadding = 13,
  MedicalSupplies = 14,
  ChemicalInjectors = 15,
  PowerCell = 16,
  SalvageMotor = 17,
  SalvageElectronics = 18,
  SalvageChassis = 19,
  SalvageChemicalTank = 20,
  SalvageFriedCommLink = 21,
  SalvageCrackedHeatLamp = 22,
  SalvageStoveTop = 23,
  SalvageCryoFridgePanel = 24,
  SalvageHydraulicRam = 25,
  SalvageExoFrameRibs = 26,
  SalvageAlternator = 27,
  SalvageTurbineCore = 28,
  SalvageCentrifuge = 29,
  SalvageOpticalBench = 30,
  SalvageMedicalTray = 31,
  SalvageChemLabProcessor = 32,
  SalvageRocketTube = 33,
  SalvageShieldFragment = 34,
  SalvageTargetComputer = 35,
  SalvageTurretBasePlate = 36,
  SalvageRustedFasteners = 37,
  SalvageScrapMetalBits = 38,
  SalvageBrokenGears = 39,
  SalvageTwistedRebar = 40,
  SalvageWireBundle = 41,
  SalvagePolymerShreds = 42,
  SalvageFuelSludgeCanister = 43,
  SalvageCrackedPipe = 44,
  SalvageCrackedSolarCell = 45,
  SalvageDamagedDataSlate = 46,
  SalvageBrokenCircuitBoard = 47,
  SalvageSpentCasings = 48,
  SalvageCrackedPlate = 49,
  SalvageBentBarrel = 50,
  FrameWeaponLight = 51,
  FrameWeaponMed = 52,
  FrameWeaponHeavy = 53,
  FrameArmorLight = 54,
  FrameArmorMed = 55,
  FrameArmorHeavy = 56,
  BrokenFrame = 57,
  ArmorRepairKit = 58,
  WeaponRepairKit = 59,
  MetalPlate = 60,
  Wire = 61,
  Polymer = 62,
  Fastener = 63,
  Propellant = 64,
  PartLightWeapon = 65,
  PartMediumWeapon = 66,
  PartHeavyWeapon = 67,
  LightArmorParts = 68,
  MediumArmorParts = 69,
  HeavyArmorParts = 70,
  // This tag and the next are the generic weapon and armour. They sit just outside the ranges of
  // the specific pieces, 73-84 for armour and 85-108 for weapons, and are the starting `item_kind`
  // of `WeaponData` and `ArmorSlotData`.
  Weapon = 71,
  Armor = 72,
  ArmorVaporVest = 73,
  ArmorVaporMk2 = 74,
  ArmorVanguardRig = 75,
  ArmorVanguardMk2 = 76,
  ArmorBulwarkPlate = 77,
  ArmorBulwarkMk2 = 78,
  ArmorWraithShroud = 79,
  ArmorWraithShroudMk2 = 80,
  ArmorDroverRig = 81,
  ArmorDroverRigMk2 = 82,
  ArmorCitadelExo = 83,
  ArmorCitadelExoMk2 = 84,
  WeaponViper = 85,
  WeaponHornet = 86,
  WeaponStinger = 87,
  WeaponVector = 88,
  WeaponNomad = 89,
  WeaponThunderbolt = 90,
  WeaponBreaker = 91,
  WeaponViperMk2 = 92,
  WeaponHornetMk2 = 93,
  WeaponStingerMk2 = 94,
  WeaponVectorMk2 = 95,
  WeaponNomadMk2 = 96,
  WeaponThunderboltMk2 = 97,
  WeaponBreakerMk2 = 98,
  WeaponCorvid = 99,
  WeaponWasp = 100,
  WeaponWaspMk2 = 101,
  WeaponForgePattern = 102,
  WeaponForgePatternMk2 = 103,
  WeaponMarauder = 104,
  WeaponMarauderMk2 = 105,
  WeaponSabre = 106,
  WeaponTwinfang = 107,
  WeaponTwinfangMk2 = 108,
  ModArmorPlate = 109,
  ModNoiseDampener = 110,
  ModCargoFrame = 111,
  ModExtendedMag = 112,
  ModReflexSight = 113,
  ModStabilizer = 114,
  // Medical items and throwables fill 115-124 as one unbroken run, the range that
  // `EquipmentSlot::accepts` documents for quick slots.
  Bandage = 115,
  StimPack = 116,
  MediKit = 117,
  TraumaPack = 118,
  GrenadeFrag = 119,
  GrenadeSmoke = 120,
  ProxyMine = 121,
  GrenadeFlare = 122,
  GrenadeHunterSeeker = 123,
  GrenadeIncendiary = 124,
  FactoryKey = 125,
  LabKey = 126,
  ArmoryKey = 127,
  ForemansKeycard = 128,
  BlueprintLightAmmo = 129,
  BlueprintMediumAmmo = 130,
  BlueprintHeavyAmmo = 131,
  BlueprintBandage = 132,
  BlueprintMediKit = 133,
  BlueprintTraumaPack = 134,
  BlueprintSmokeGrenade = 135,
  BlueprintProximityMine = 136,
  BlueprintFlareGrenade = 137,
  BlueprintIncendiaryGrenade = 138,
  BlueprintHunterSeeker = 139,
  BlueprintArmorRepairKit = 140,
  BlueprintWeaponRepairKit = 141,
  BlueprintViper = 142,
  BlueprintThunderbolt = 143,
  BlueprintStinger = 144,
  BlueprintVector = 145,
  BlueprintBreaker = 146,
  BlueprintNomad = 147,
  BlueprintViperMk2 = 148,
  BlueprintStingerMk2 = 149,
  BlueprintVectorMk2 = 150,
  BlueprintNomadMk2 = 151,
  BlueprintThunderboltMk2 = 152,
  BlueprintBreakerMk2 = 153,
  BlueprintVaporVest = 154,
  BlueprintVanguardRig = 155,
  BlueprintBulwarkPlate = 156,
  BlueprintVaporMk2 = 157,
  BlueprintVanguardMk2 = 158,
  BlueprintBulwarkMk2 = 159,
  BlueprintSabre = 160,
  // The two payload kinds must stay at the end: `is_plain` is a single comparison against 161, so
  // a plain kind added after them would be taken for a payload kind.
  EncryptedLocationData = 161,
  MapKey = 162,
};

// One more than the highest tag, 162. It sizes `kItemKindNames` and is the first index that
// `item_kind_tag_from_index` refuses.
inline constexpr std::size_t kItemKindCount = 163;
// Equals the value of the first payload tag, so the plain kinds are exactly the indices below it.
inline constexpr std::size_t kPlainItemKindCount = 161;

// The 13 map templates, in wire order.
enum class MapTemplate : std::uint8_t {
  // Value 0 is also what an `ItemKind` holds as its map template until `encrypted_location_data`
  // sets another.
  Hideout = 0,
  AbandonedSettlement = 1,
  IntroCorridor = 2,
  IntroFactory = 3,
  IntroCrater = 4,
  IntroCrossroads = 5,
  WastelandOutpost = 6,
  IndustrialComplex = 7,
  OvergrownRuins = 8,
  TestArena = 9,
  IntegrationFixture = 10,
  CollapsedResearchWing = 11,
  ConfigurableTemplate = 12,
};

// One more than the highest template value, 12; it must grow together with the enum and
// `kMapTemplateNames`.
inline constexpr std::size_t kMapTemplateCount = 13;

// Wraps the number in its own type so that a bare integer does not convert to it silently. Nothing
// here limits `value`, and it is not checked against `kMapTemplateCount`.
struct MapTemplateId {
  std::uint32_t value = 0;
  friend constexpr bool operator==(MapTemplateId, MapTemplateId) = default;
};

// An item kind: the tag, plus the payload of the two payload kinds
// (`EncryptedLocationData` carries a MapTemplate, `MapKey` a MapTemplateId).
// Two kinds are equal when their tags are, and for the payload kinds their
// payloads are; the payload of any other kind takes no part.
class ItemKind {
 public:
  // Implicit on purpose, so that a tag can stand wherever a kind is expected, as in `ItemKind
  // item_kind = ItemKindTag::Armor`. Given a payload tag it leaves the default payload:
  // `ItemKindTag::MapKey` alone becomes the map key with id 0, equal to `map_key({0})`.
  constexpr ItemKind(ItemKindTag tag) : tag_(tag) {}  // NOLINT(google-explicit-constructor)

  // Starts from the bare tag and then replaces the default template. The unused `template_id_`
  // stays 0.
  [[nodiscard]] static constexpr ItemKind encrypted_location_data(MapTemplate map_template) {
    ItemKind kind(ItemKindTag::EncryptedLocationData);
    kind.map_template_ = map_template;
    return kind;
  }
  // The counterpart for map keys; any 32-bit id is accepted and `map_template_` keeps its default.
  [[nodiscard]] static constexpr ItemKind map_key(MapTemplateId id) {
    ItemKind kind(ItemKindTag::MapKey);
    kind.template_id_ = id;
    return kind;
  }

  [[nodiscard]] constexpr ItemKindTag tag() const { return tag_; }
  [[nodiscard]] constexpr std::uint8_t index() const { return static_cast<std::uint8_t>(tag_); }
  // True for `BlueprintSabre` (160), false for `EncryptedLocationData` (161) and `MapKey` (162).
  [[nodiscard]] constexpr bool is_plain() const { return index() < kPlainItemKindCount; }
  // Meaningful for EncryptedLocationData only.
  [[nodiscard]] constexpr MapTemplate map_template() const { return map_template_; }
  // Meaningful for MapKey only.
  [[nodiscard]] constexpr MapTemplateId template_id() const { return template_id_; }

  friend constexpr bool operator==(const ItemKind& a, const ItemKind& b) {
    // With the tags known to be equal, checking `a` alone below is enough to pick the payload that
    // counts for both sides.
    if (a.tag_ != b.tag_) return false;
    if (a.tag_ == ItemKindTag::EncryptedLocationData) return a.map_template_ == b.map_template_;
    // Map keys with ids 3 and 4 are therefore different kinds, and take separate entries in a map
    // keyed by `ItemKind`.
    if (a.tag_ == ItemKindTag::MapKey) return a.template_id_ == b.template_id_;
    return true;
  }

 private:
  ItemKindTag tag_;
  // Both payloads are stored side by side in each kind, whatever its tag. The defaults give them a
  // defined value, so reading the one that does not belong to the tag is harmless but tells
  // nothing.
  MapTemplate map_template_ = MapTemplate::Hideout;
  MapTemplateId template_id_{};
};

// The mods installed in a weapon or armour piece. Items carry a few, so that
// many stay inline: a snapshot's items cost no allocation for them each.
inline constexpr std::size_t kInlineMods = 4;
using ModList = SmallVector<ItemKind, kInlineMods>;

// Indexed by tag value, so the order must follow `ItemKindTag` exactly. The compiler rejects an
// extra entry, but a missing one goes unnoticed: later names move down by one and the last slot
// becomes an empty view.
inline constexpr std::array<std::string_view, kItemKindCount> kItemKindNames = {
    "AmmoLightKinetic",
    "AmmoMediumKinetic",
    "AmmoHeavyKinetic",
    "AmmoLightSabot",
    "AmmoMediumSabot",
    "AmmoHeavySabot",
    "Scrap",
    "Electronics",
    "Chemicals",
    "WeaponScrap",
    "ArmorScrap",
    "AlloyPlating",
    "MechanicalParts",
    "FabricPadding",
    "MedicalSupplies",
    "ChemicalInjectors",
    "PowerCell",
    "SalvageMotor",
    "SalvageElectronics",
    "SalvageChassis",
    "SalvageChemicalTank",
    "SalvageFriedCommLink",
    "SalvageCrackedHeatLamp",
    "SalvageStoveTop",
    "SalvageCryoFridgePanel",
    "SalvageHydraulicRam",
    "SalvageExoFrameRibs",
    "SalvageAlternator",
    "SalvageTurbineCore",
    "SalvageCentrifuge",
    "SalvageOpticalBench",
    "SalvageMedicalTray",
    "SalvageChemLabProcessor",
    "SalvageRocketTube",
    "SalvageShieldFragment",
    "SalvageTargetComputer",
    "SalvageTurretBasePlate",
    "SalvageRustedFasteners",
    "SalvageScrapMetalBits",
    "SalvageBrokenGears",
    "SalvageTwistedRebar",
    "SalvageWireBundle",
    "SalvagePolymerShreds",
    "SalvageFuelSludgeCanister",
    "SalvageCrackedPipe",
    "SalvageCrackedSolarCell",
    "SalvageDamagedDataSlate",
    "SalvageBrokenCircuitBoard",
    "SalvageSpentCasings",
    "SalvageCrackedPlate",
    "SalvageBentBarrel",
    "FrameWeaponLight",
    "FrameWeaponMed",
    "FrameWeaponHeavy",
    "FrameArmorLight",
    "FrameArmorMed",
    "FrameArmorHeavy",
    "BrokenFrame",
    "ArmorRepairKit",
    "WeaponRepairKit",
    "MetalPlate",
    "Wire",
    "Polymer",
    "Fastener",
    "Propellant",
    "PartLightWeapon",
    "PartMediumWeapon",
    "PartHeavyWeapon",
    "LightArmorParts",
    "MediumArmorParts",
    "HeavyArmorParts",
    "Weapon",
    "Armor",
    "ArmorVaporVest",
    "ArmorVaporMk2",
    "ArmorVanguardRig",
    "ArmorVanguardMk2",
    "ArmorBulwarkPlate",
    "ArmorBulwarkMk2",
    "ArmorWraithShroud",
    "ArmorWraithShroudMk2",
    "ArmorDroverRig",
    "ArmorDroverRigMk2",
    "ArmorCitadelExo",
    "ArmorCitadelExoMk2",
    "WeaponViper",
    "WeaponHornet",
    "WeaponStinger",
    "WeaponVector",
    "WeaponNomad",
    "WeaponThunderbolt",
    "WeaponBreaker",
    "WeaponViperMk2",
    "WeaponHornetMk2",
    "WeaponStingerMk2",
    "WeaponVectorMk2",
    "WeaponNomadMk2",
    "WeaponThunderboltMk2",
    "WeaponBreakerMk2",
    "WeaponCorvid",
    "WeaponWasp",
    "WeaponWaspMk2",
    "WeaponForgePattern",
    "WeaponForgePatternMk2",
    "WeaponMarauder",
    "WeaponMarauderMk2",
    "WeaponSabre",
    "WeaponTwinfang",
    "WeaponTwinfangMk2",
    "ModArmorPlate",
    "ModNoiseDampener",
    "ModCargoFrame",
    "ModExtendedMag",
    "ModReflexSight",
    "ModStabilizer",
    "Bandage",
    "StimPack",
    "MediKit",
    "TraumaPack",
    "GrenadeFrag",
    "GrenadeSmoke",
    "ProxyMine",
    "GrenadeFlare",
    "GrenadeHunterSeeker",
    "GrenadeIncendiary",
    "FactoryKey",
    "LabKey",
    "ArmoryKey",
    "ForemansKeycard",
    "BlueprintLightAmmo",
    "BlueprintMediumAmmo",
    "BlueprintHeavyAmmo",
    "BlueprintBandage",
    "BlueprintMediKit",
    "BlueprintTraumaPack",
    "BlueprintSmokeGrenade",
    "BlueprintProximityMine",
    "BlueprintFlareGrenade",
    "BlueprintIncendiaryGrenade",
    "BlueprintHunterSeeker",
    "BlueprintArmorRepairKit",
    "BlueprintWeaponRepairKit",
    "BlueprintViper",
    "BlueprintThunderbolt",
    "BlueprintStinger",
    "BlueprintVector",
    "BlueprintBreaker",
    "BlueprintNomad",
    "BlueprintViperMk2",
    "BlueprintStingerMk2",
    "BlueprintVectorMk2",
    "BlueprintNomadMk2",
    "BlueprintThunderboltMk2",
    "BlueprintBreakerMk2",
    "BlueprintVaporVest",
    "BlueprintVanguardRig",
    "BlueprintBulwarkPlate",
    "BlueprintVaporMk2",
    "BlueprintVanguardMk2",
    "BlueprintBulwarkMk2",
    "BlueprintSabre",
    "EncryptedLocationData",
    "MapKey",
};

// Indexed by `MapTemplate` value, under the same ordering rule as `kItemKindNames`.
inline constexpr std::array<std::string_view, kMapTemplateCount> kMapTemplateNames = {
    "Hideout",
    "AbandonedSettlement",
    "IntroCorridor",
    "IntroFactory",
    "IntroCrater",
    "IntroCrossroads",
    "WastelandOutpost",
    "IndustrialComplex",
    "OvergrownRuins",
    "TestArena",
    "IntegrationFixture",
    "CollapsedResearchWing",
    "ConfigurableTemplate",
};

// The variant name of a kind's tag ("AmmoLightKinetic", ...).
[[nodiscard]] constexpr std::string_view item_kind_name(ItemKindTag tag) {
  // The subscript is not range-checked, so `tag` must be one of the declared values; a raw number
  // should come through `item_kind_tag_from_index` first.
  return kItemKindNames[static_cast<std::size_t>(tag)];
}

// Has the same precondition as `item_kind_name`: the value must be a declared template.
[[nodiscard]] constexpr std::string_view map_template_name(MapTemplate map_template) {
  return kMapTemplateNames[static_cast<std::size_t>(map_template)];
}

// The tag for a byte, or none past the last kind.
[[nodiscard]] constexpr std::optional<ItemKindTag> item_kind_tag_from_index(std::uint32_t index) {
  // The parameter is wider than a byte so that the test sees the whole number. 256 is refused
  // here, whereas narrowing it first would turn it into 0, `AmmoLightKinetic`. 162 gives `MapKey`
  // and 163 gives none.
  if (index >= kItemKindCount) return std::nullopt;
  return static_cast<ItemKindTag>(index);
}

// Turns a number into a map template, or none past the last one: 12 gives `ConfigurableTemplate`,
// 13 gives none.
[[nodiscard]] constexpr std::optional<MapTemplate> map_template_from_index(std::uint32_t index) {
  if (index >= kMapTemplateCount) return std::nullopt;
  return static_cast<MapTemplate>(index);
}

[[nodiscard]] std::optional<ItemKindTag> item_kind_tag_from_name(std::string_view name);
[[nodiscard]] std::optional<MapTemplate> map_template_from_name(std::string_view name);

// The diagnostic text of a kind: its variant name ("AmmoLightKinetic"), with the
// payload of the two payload kinds: "EncryptedLocationData(Hideout)",
// "MapKey(MapTemplateId(7))".
[[nodiscard]] std::string to_string(const ItemKind& kind);

}  // namespace ferrow

// Lets fmt print a kind directly. Parsing is inherited from the `string_view` formatter, so width
// and alignment work as they do for text.
template <>
struct fmt::formatter<ferrow::ItemKind> : fmt::formatter<std::string_view> {
  template <class FormatContext>
  auto format(const ferrow::ItemKind& kind, FormatContext& ctx) const {
    // The temporary string lives until the end of this full expression, so the view taken of it is
    // valid for the whole call.
    return fmt::formatter<std::string_view>::format(ferrow::to_string(kind), ctx);
  }
};

// Must stay in step with `operator==`: equal kinds have to hash equally, so a payload may be mixed
// in only for the tag whose comparison uses it.
template <>
struct std::hash<ferrow::ItemKind> {
  std::size_t operator()(const ferrow::ItemKind& kind) const noexcept {
    std::size_t h = kind.index();
    if (kind.tag() == ferrow::ItemKindTag::EncryptedLocationData) {
      // The shift keeps the payload clear of the tag in the low byte. Adding 1 makes template 0
      // count too: `Hideout` gives 161 ^ 256 = 417 rather than the bare 161.
      h ^= (static_cast<std::size_t>(kind.map_template()) + 1) << 8;
    } else if (kind.tag() == ferrow::ItemKindTag::MapKey) {
      // The id is widened before 1 is added, so with a 64-bit `size_t` the largest id does not
      // wrap to 0. Id 7 gives 162 ^ (8 << 8) = 2210.
      h ^= (static_cast<std::size_t>(kind.template_id().value) + 1) << 8;
    }
    return h;
  }
};
