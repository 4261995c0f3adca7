/*
 * Tests how an item kind is turned into a rectangle of the icon sheet, and how a condition value
 * picks a wear overlay. The lookup first decides which entry a kind draws: an Mk2 kind uses its
 * base kind, a blueprint or payload kind a generic icon, and a plain kind its own cell. It then
 * searches the matching table and answers none when the entry is absent. Most routing tests share
 * a sheet on which no two rectangles are equal, so that a wrong route gives a visibly different
 * answer.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/renderer/icons/icon_sheet.hpp"

namespace ferrow::render::icons {
namespace {

using enum ItemKindTag;

// A sheet whose every rectangle is different: kind k sits at x = k, generic icon g at y = g + 1.
ItemIconSheet distinct_rect_sheet() {
  // Kinds keep y = 0 and generic icons start at y = 1, so even kind 0 at (0, 0) and generic icon 0
  // at (0, 1) differ. Giving two entries the same rectangle would blind the tests that compare
  // routes.
  ItemIconSheet sheet;
  // The kind table is filled up to kPlainItemKindCount, while the sweeps over kinds further down
  // run to kItemKindCount.
  for (std::uint8_t k = 0; k < kPlainItemKindCount; ++k) {
    sheet.kind_rects.insert(static_cast<ItemKindTag>(k), IconRect{k, 0, 64, 64, IconCategory::Other});
  }
  for (std::uint8_t g = 0; g < kGenericIconCount; ++g) {
    sheet.generic_rects.insert(static_cast<GenericIcon>(g), IconRect{0, static_cast<std::uint16_t>(g + 1), 64,
                                                                     128, IconCategory::Document});
  }
  return sheet;
}

// The result stays optional so that it compares directly with the lookup's answer. Two empty
// optionals are equal too, so such a comparison says something only on a sheet that holds the
// entry.
std::optional<IconRect> kind_rect(const ItemIconSheet& sheet, ItemKindTag kind) {
  return sheet.kind_rects.find(kind);
}

std::optional<IconRect> generic_rect(const ItemIconSheet& sheet, GenericIcon icon) {
  return sheet.generic_rects.find(icon);
}

TEST(ItemIconLookup, Mk2KindsDrawTheirBaseKind) {
  const struct {
    ItemKindTag mk2, base;
  } cases[] = {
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
  };
  const ItemIconSheet sheet = distinct_rect_sheet();
  for (const auto& c : cases) {
    SCOPED_TRACE(item_kind_name(c.mk2));
    EXPECT_EQ(mk2_base_kind(c.mk2), c.base);
    EXPECT_EQ(item_icon_rect(sheet, c.mk2), kind_rect(sheet, c.base));
  }
  // Exactly those seventeen kinds are Mk2 kinds.
  int mk2_count = 0;
  // The table above cannot notice a kind that wrongly has a base, so the sweep counts the kinds
  // that have one.
  for (std::uint8_t k = 0; k < kItemKindCount; ++k)
    mk2_count += mk2_base_kind(static_cast<ItemKindTag>(k)) ? 1 : 0;
  EXPECT_EQ(mk2_count, 17);
}

TEST(ItemIconLookup, BlueprintsDrawTheirClassCard) {
  // Mk2 weapon blueprints stay on the weapon card, whereas Mk2 armour blueprints move to the
  // special card, together with BlueprintSabre.
  const auto W = GenericIcon::WeaponBlueprint;
  const auto A = GenericIcon::ArmorBlueprint;
  const auto S = GenericIcon::SupplyBlueprint;
  const auto X = GenericIcon::SpecialBlueprint;
  const struct {
    ItemKindTag kind;
    GenericIcon card;
  } cases[] = {
      {BlueprintLightAmmo, S},       {BlueprintMediumAmmo, S},
      {BlueprintHeavyAmmo, S},       {BlueprintBandage, S},
      {BlueprintMediKit, S},         {BlueprintTraumaPack, S},
      {BlueprintSmokeGrenade, S},    {BlueprintProximityMine, S},
      {BlueprintFlareGrenade, S},    {BlueprintIncendiaryGrenade, S},
      {BlueprintHunterSeeker, S},    {BlueprintArmorRepairKit, S},
      {BlueprintWeaponRepairKit, S}, {BlueprintViper, W},
      {BlueprintThunderbolt, W},     {BlueprintStinger, W},
      {BlueprintVector, W},          {BlueprintBreaker, W},
      {BlueprintNomad, W},           {BlueprintViperMk2, W},
      {BlueprintStingerMk2, W},      {BlueprintVectorMk2, W},
      {BlueprintNomadMk2, W},        {BlueprintThunderboltMk2, W},
      {BlueprintBreakerMk2, W},      {BlueprintVaporVest, A},
      {BlueprintVanguardRig, A},     {BlueprintBulwarkPlate, A},
      {BlueprintVaporMk2, X},        {BlueprintVanguardMk2, X},
      {BlueprintBulwarkMk2, X},      {BlueprintSabre, X},
  };
  const ItemIconSheet sheet = distinct_rect_sheet();
  for (const auto& c : cases) {
    SCOPED_TRACE(item_kind_name(c.kind));
    EXPECT_EQ(blueprint_generic_icon(c.kind), c.card);
    // The blueprint's own cell stays in the sheet, but the lookup never answers with it.
    EXPECT_EQ(item_icon_rect(sheet, c.kind), generic_rect(sheet, c.card));
  }
  // These kinds have no blueprint card; the answer must be empty and not some default card.
  EXPECT_EQ(blueprint_generic_icon(ForemansKeycard), std::nullopt);
  EXPECT_EQ(blueprint_generic_icon(EncryptedLocationData), std::nullopt);
}

TEST(ItemIconLookup, PayloadKindsIgnoreTheirPayload) {
  const ItemIconSheet sheet = distinct_rect_sheet();
  const auto data_rect = generic_rect(sheet, GenericIcon::EncryptedLocationData);
  const auto key_rect = generic_rect(sheet, GenericIcon::MapKey);
  for (const MapTemplate map :
       {MapTemplate::Hideout, MapTemplate::TestArena, MapTemplate::ConfigurableTemplate}) {
    EXPECT_EQ(item_icon_rect(sheet, ItemKind::encrypted_location_data(map)), data_rect);
  }
  // Zero and the largest id are included because neither may act as a special value that changes
  // the picture.
  for (const std::uint32_t id : {0u, 7u, std::numeric_limits<std::uint32_t>::max()}) {
    EXPECT_EQ(item_icon_rect(sheet, ItemKind::map_key(MapTemplateId{id})), key_rect);
  }
  // Without this, the checks above would also pass if both entries were missing or the same.
  EXPECT_NE(data_rect, key_rect);
}

TEST(ItemIconLookup, PlainKindsDrawTheirOwnCell) {
  const ItemIconSheet sheet = distinct_rect_sheet();
  // ArmorCitadelExo and WeaponTwinfang are base kinds of Mk2 items, so this also shows that a base
  // kind resolves to itself.
  for (const ItemKindTag kind : {AmmoLightKinetic, Scrap, Weapon, Armor, ArmorCitadelExo, WeaponTwinfang,
                                 ModStabilizer, ForemansKeycard}) {
    SCOPED_TRACE(item_kind_name(kind));
    EXPECT_EQ(item_icon_rect(sheet, kind), kind_rect(sheet, kind));
  }
}

TEST(ItemIconLookup, AnEmptySheetAnswersNoneForEveryKind) {
  const ItemIconSheet sheet;
  // The sweep includes kinds that are redirected to a base kind or a generic icon; a redirect to
  // an absent entry must give none as well. The counter is printed as int because a uint8_t would
  // be streamed as a character.
  for (std::uint8_t k = 0; k < kItemKindCount; ++k) {
    EXPECT_EQ(item_icon_rect(sheet, static_cast<ItemKindTag>(k)), std::nullopt) << int{k};
  }
}

TEST(ItemIconLookup, AMissingEntryAnswersNoneWhileOthersResolve) {
  ItemIconSheet sheet;
  sheet.kind_rects.insert(Scrap, IconRect{64, 0, 64, 64, IconCategory::Material});
  EXPECT_EQ(item_icon_rect(sheet, Electronics), std::nullopt);
  // A blueprint looks in the generic table, which is empty here; it must not fall back to a kind's
  // cell.
  EXPECT_EQ(item_icon_rect(sheet, BlueprintSabre), std::nullopt);
  EXPECT_EQ(item_icon_rect(sheet, Scrap), (IconRect{64, 0, 64, 64, IconCategory::Material}));
}

TEST(ItemIconLookup, ARepeatedInsertReplacesTheEntry) {
  KindRectTable table;
  table.insert(Scrap, IconRect{0, 0, 64, 64, IconCategory::Material});
  table.insert(Scrap, IconRect{64, 0, 64, 64, IconCategory::Material});
  // A size of 1 shows that the second insert overwrote the entry instead of adding another that
  // find might miss.
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.find(Scrap), (IconRect{64, 0, 64, 64, IconCategory::Material}));
}

TEST(WearOverlayChoice, StrictThresholdsAtTwentyFortyAndSixtyPercent) {
  // A condition equal to a threshold keeps the milder result: 60 has no overlay and 59.9 is
  // Scratched, 40 is still Scratched and 39.9 is Dented, 20 is still Dented and 19.9 is Cracked.
  const struct {
    float condition;
    std::optional<WearOverlay> overlay;
  } cases[] = {
      {100.0f, std::nullopt},          {60.0f, std::nullopt},        {59.9f, WearOverlay::Scratched},
      {40.0f, WearOverlay::Scratched}, {39.9f, WearOverlay::Dented}, {20.0f, WearOverlay::Dented},
      {19.9f, WearOverlay::Cracked},   {0.0f, WearOverlay::Cracked},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wear_overlay_for_condition(c.condition), c.overlay) << c.condition;
  }
}

}  // namespace
}  // namespace ferrow::render::icons
