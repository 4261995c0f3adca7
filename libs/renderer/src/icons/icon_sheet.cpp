/*
 * Decides which picture an item shows and which wear marks go over it. An item's kind is first
 * reduced from Mk2 to its base, then looked up among the generic pictures if it is a blueprint,
 * the location data or the map key, and otherwise among the pictures kept per kind. The tables are
 * built at compile time and rely on the numeric order of ItemKindTag, so changes to that enum have
 * to be checked against them. Wear is worked out separately, from the condition alone.
 */
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include <utility>

namespace ferrow::render::icons {
namespace {

using enum ItemKindTag;

// Pairs of Mk2 kind and base kind. No base appears as an Mk2 kind itself, so a single lookup
// reaches the final picture.
constexpr std::array<std::pair<ItemKindTag, ItemKindTag>, 17> kMk2BaseKinds = {{
    {ArmorVaporMk2, ArmorVaporVest},
    {ArmorVanguardMk2, ArmorVanguardRig},
    {ArmorBulwarkMk2, ArmorBulwarkPlate},
    {ArmorWraithShroudMk2, ArmorWraithShroud},
    {ArmorDroverRigMk2, ArmorDroverRig},
    {ArmorCitadelExoMk2, ArmorCitadelExo},
    {WeaponViperMk2, WeaponViper},
    {WeaponHornetMk2, WeaponHornet},
    {WeaponStingerMk2, WeaponStinger},
    {WeaponVectorMk2, WeaponVector},
    {WeaponNomadMk2, WeaponNomad},
    {WeaponThunderboltMk2, WeaponThunderbolt},
    {WeaponBreakerMk2, WeaponBreaker},
    {WeaponWaspMk2, WeaponWasp},
    {WeaponForgePatternMk2, WeaponForgePattern},
    {WeaponMarauderMk2, WeaponMarauder},
    {WeaponTwinfangMk2, WeaponTwinfang},
}};

// The base kind of every kind, itself for all but the Mk2 kinds: one index per lookup.
constexpr std::array<ItemKindTag, kItemKindCount> kIconBaseKinds = [] {
  std::array<ItemKindTag, kItemKindCount> bases{};
  // The identity pass must come first; run second, it would overwrite the Mk2 entries.
  for (std::size_t k = 0; k < kItemKindCount; ++k) bases[k] = static_cast<ItemKindTag>(k);
  for (const auto& [mk2, base] : kMk2BaseKinds) bases[static_cast<std::size_t>(mk2)] = base;
  return bases;
}();

constexpr auto kFirstBlueprint = static_cast<std::uint8_t>(BlueprintLightAmmo);
// Blueprints are recognised by range, which needs them to be contiguous in ItemKindTag, supplies
// before gear. A gear blueprint added inside the range enlarges kBlueprintIconTypes, and without a
// matching row the entries after it shift and the last one becomes GenericIcon's zero value, with
// no compile error.
constexpr auto kFirstGearBlueprint = static_cast<std::uint8_t>(BlueprintViper);
constexpr auto kLastBlueprint = static_cast<std::uint8_t>(BlueprintSabre);

// The generic picture of each weapon and armour blueprint, from BlueprintViper to BlueprintSabre.
constexpr std::array<GenericIcon, kLastBlueprint - kFirstGearBlueprint + 1> kBlueprintIconTypes = {
    GenericIcon::WeaponBlueprint,   // BlueprintViper
    GenericIcon::WeaponBlueprint,   // BlueprintThunderbolt
    GenericIcon::WeaponBlueprint,   // BlueprintStinger
    GenericIcon::WeaponBlueprint,   // BlueprintVector
    GenericIcon::WeaponBlueprint,   // BlueprintBreaker
    GenericIcon::WeaponBlueprint,   // BlueprintNomad
    GenericIcon::WeaponBlueprint,   // BlueprintViperMk2
    GenericIcon::WeaponBlueprint,   // BlueprintStingerMk2
    GenericIcon::WeaponBlueprint,   // BlueprintVectorMk2
    GenericIcon::WeaponBlueprint,   // BlueprintNomadMk2
    GenericIcon::WeaponBlueprint,   // BlueprintThunderboltMk2
    GenericIcon::WeaponBlueprint,   // BlueprintBreakerMk2
    GenericIcon::ArmorBlueprint,    // BlueprintVaporVest
    GenericIcon::ArmorBlueprint,    // BlueprintVanguardRig
    GenericIcon::ArmorBlueprint,    // BlueprintBulwarkPlate
    GenericIcon::SpecialBlueprint,  // BlueprintVaporMk2
    GenericIcon::SpecialBlueprint,  // BlueprintVanguardMk2
    GenericIcon::SpecialBlueprint,  // BlueprintBulwarkMk2
    GenericIcon::SpecialBlueprint,  // BlueprintSabre
};

// Upper limits as fractions of full condition; the limit itself belongs to the next milder state.
constexpr float kCrackedBelow = 0.2f;
constexpr float kDentedBelow = 0.4f;
constexpr float kScratchedBelow = 0.6f;
constexpr float kPercent = 100.0f;

}  // namespace

std::optional<ItemKindTag> mk2_base_kind(ItemKindTag kind) {
  const auto index = static_cast<std::size_t>(kind);
  // The range test has to come first, as it guards the array access. A kind that maps to itself
  // has no base: WeaponViperMk2 gives WeaponViper, while WeaponViper gives nullopt.
  if (index >= kItemKindCount || kIconBaseKinds[index] == kind) return std::nullopt;
  return kIconBaseKinds[index];
}

std::optional<GenericIcon> blueprint_generic_icon(ItemKindTag kind) {
  const auto value = static_cast<std::uint8_t>(kind);
  if (value < kFirstBlueprint || value > kLastBlueprint) return std::nullopt;
  if (value < kFirstGearBlueprint) return GenericIcon::SupplyBlueprint;
  // The range checks above keep this index valid: BlueprintViper gives 0, and BlueprintSabre gives
  // the last entry.
  return kBlueprintIconTypes[value - kFirstGearBlueprint];
}

std::optional<IconRect> item_icon_rect(const ItemIconSheet& sheet, const ItemKind& kind) {
  const auto index = static_cast<std::size_t>(kind.tag());
  if (index >= kItemKindCount) return std::nullopt;
  // Done before the lookups, so an Mk2 item shows its base kind's picture and needs no rectangle
  // of its own.
  const ItemKindTag tag = kIconBaseKinds[index];
  if (const auto generic = blueprint_generic_icon(tag)) return sheet.generic_rects.find(*generic);
  // This kind and the map key are not blueprints, yet their rectangles are stored with the generic
  // pictures, so they are caught before the lookup by kind.
  if (tag == EncryptedLocationData) return sheet.generic_rects.find(GenericIcon::EncryptedLocationData);
  if (tag == MapKey) return sheet.generic_rects.find(GenericIcon::MapKey);
  return sheet.kind_rects.find(tag);
}

std::optional<WearOverlay> wear_overlay_for_condition(float condition_percent) {
  const float condition = condition_percent / kPercent;
  // Tested from worst to mildest, so the first match wins: 15 gives Cracked, 20 gives Dented, 55
  // gives Scratched and 60 gives none. Negative values count as Cracked, and NaN fails all three
  // tests and gives none.
  if (condition < kCrackedBelow) return WearOverlay::Cracked;
  if (condition < kDentedBelow) return WearOverlay::Dented;
  if (condition < kScratchedBelow) return WearOverlay::Scratched;
  return std::nullopt;
}

}  // namespace ferrow::render::icons
