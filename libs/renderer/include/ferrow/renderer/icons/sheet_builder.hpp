#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/result.hpp"

// Paints the item icon sheet at start-up: every kind gets a cell sized by its inventory footprint
// (64 pixels a grid cell), packed shelf by shelf on a 2048-pixel-wide canvas and painted by the
// kind's painter; then the six generic icons and the three wear overlays follow.
namespace ferrow::render::icons {

// What the builder needs to know of a kind's definition.
struct IconItemInfo {
  std::uint8_t width = 0;      // footprint, grid cells
  std::uint8_t height = 0;     // footprint, grid cells
  std::uint8_t use_class = 0;  // the definition's use class byte
  std::uint8_t tab = 0;        // the definition's inventory tab byte
};

// The definition of a kind, or none for a kind without one (it then gets no cell).
using IconItemSource = std::function<std::optional<IconItemInfo>(ItemKindTag)>;

// The kinds in the order they are packed: every plain kind, the payload kinds excepted. The Mk2
// kinds are listed but get no cell (they show their base kind's icon).
inline constexpr std::size_t kIconSheetOrderSize = kPlainItemKindCount;
inline constexpr std::array<ItemKindTag, kIconSheetOrderSize> kIconSheetOrder = [] {
  using enum ItemKindTag;
  return std::array<ItemKindTag, kIconSheetOrderSize>{
      AmmoLightKinetic,
      AmmoMediumKinetic,
      AmmoHeavyKinetic,
      AmmoLightSabot,
      AmmoMediumSabot,
      AmmoHeavySabot,
      Bandage,
      StimPack,
      MediKit,
      TraumaPack,
      GrenadeFrag,
      GrenadeSmoke,
      ProxyMine,
      GrenadeFlare,
      GrenadeHunterSeeker,
      GrenadeIncendiary,
      Scrap,
      Electronics,
      Chemicals,
      WeaponScrap,
      AlloyPlating,
      MechanicalParts,
      FabricPadding,
      MedicalSupplies,
      ChemicalInjectors,
      PowerCell,
      SalvageMotor,
      SalvageElectronics,
      SalvageChassis,
      SalvageChemicalTank,
      SalvageFriedCommLink,
      SalvageCrackedHeatLamp,
      SalvageStoveTop,
      SalvageCryoFridgePanel,
      SalvageHydraulicRam,
      SalvageExoFrameRibs,
      SalvageAlternator,
      SalvageTurbineCore,
      SalvageCentrifuge,
      SalvageOpticalBench,
      SalvageMedicalTray,
      SalvageChemLabProcessor,
      SalvageRocketTube,
      SalvageShieldFragment,
      SalvageTargetComputer,
      SalvageTurretBasePlate,
      SalvageRustedFasteners,
      SalvageScrapMetalBits,
      SalvageBrokenGears,
      SalvageTwistedRebar,
      SalvageWireBundle,
      SalvagePolymerShreds,
      SalvageFuelSludgeCanister,
      SalvageCrackedPipe,
      SalvageCrackedSolarCell,
      SalvageDamagedDataSlate,
      SalvageBrokenCircuitBoard,
      SalvageSpentCasings,
      SalvageCrackedPlate,
      SalvageBentBarrel,
      FrameWeaponLight,
      FrameWeaponMed,
      FrameWeaponHeavy,
      FrameArmorLight,
      FrameArmorMed,
      FrameArmorHeavy,
      BrokenFrame,
      ArmorRepairKit,
      WeaponRepairKit,
      MetalPlate,
      Wire,
      Polymer,
      Fastener,
      Propellant,
      PartLightWeapon,
      PartMediumWeapon,
      PartHeavyWeapon,
      LightArmorParts,
      MediumArmorParts,
      HeavyArmorParts,
      Weapon,
      Armor,
      WeaponViper,
      WeaponHornet,
      WeaponStinger,
      WeaponVector,
      WeaponNomad,
      WeaponThunderbolt,
      WeaponBreaker,
      WeaponViperMk2,
      WeaponHornetMk2,
      WeaponStingerMk2,
      WeaponVectorMk2,
      WeaponNomadMk2,
      WeaponThunderboltMk2,
      WeaponBreakerMk2,
      ArmorVaporVest,
      ArmorVaporMk2,
      ArmorVanguardRig,
      ArmorVanguardMk2,
      ArmorBulwarkPlate,
      ArmorBulwarkMk2,
      ArmorWraithShroud,
      ArmorWraithShroudMk2,
      ArmorDroverRig,
      ArmorDroverRigMk2,
      ArmorCitadelExo,
      ArmorCitadelExoMk2,
      ModArmorPlate,
      ModNoiseDampener,
      ModCargoFrame,
      ModExtendedMag,
      ModReflexSight,
      ModStabilizer,
      ArmorScrap,
      FactoryKey,
      LabKey,
      ArmoryKey,
      ForemansKeycard,
      BlueprintLightAmmo,
      BlueprintMediumAmmo,
      BlueprintHeavyAmmo,
      BlueprintBandage,
      BlueprintMediKit,
      BlueprintTraumaPack,
      BlueprintSmokeGrenade,
      BlueprintProximityMine,
      BlueprintFlareGrenade,
      BlueprintIncendiaryGrenade,
      BlueprintHunterSeeker,
      BlueprintArmorRepairKit,
      BlueprintWeaponRepairKit,
      BlueprintViper,
      BlueprintThunderbolt,
      BlueprintStinger,
      BlueprintVector,
      BlueprintBreaker,
      BlueprintNomad,
      BlueprintViperMk2,
      BlueprintStingerMk2,
      BlueprintVectorMk2,
      BlueprintNomadMk2,
      BlueprintThunderboltMk2,
      BlueprintBreakerMk2,
      BlueprintVaporVest,
      BlueprintVanguardRig,
      BlueprintBulwarkPlate,
      BlueprintVaporMk2,
      BlueprintVanguardMk2,
      BlueprintBulwarkMk2,
      BlueprintSabre,
      WeaponCorvid,
      WeaponWasp,
      WeaponWaspMk2,
      WeaponForgePattern,
      WeaponForgePatternMk2,
      WeaponMarauder,
      WeaponMarauderMk2,
      WeaponSabre,
      WeaponTwinfang,
      WeaponTwinfangMk2,
  };
}();

// The generic icons in the order they are packed, with their footprint and category.
struct GenericIconCell {
  GenericIcon icon = GenericIcon::WeaponBlueprint;
  std::uint8_t width = 1;
  std::uint8_t height = 1;
  IconCategory category = IconCategory::Document;
};

inline constexpr std::array<GenericIconCell, kGenericIconCount> kGenericIconCells = {{
    {GenericIcon::WeaponBlueprint, 1, 2, IconCategory::Document},
    {GenericIcon::ArmorBlueprint, 1, 2, IconCategory::Document},
    {GenericIcon::SupplyBlueprint, 1, 2, IconCategory::Document},
    {GenericIcon::SpecialBlueprint, 1, 2, IconCategory::Document},
    {GenericIcon::EncryptedLocationData, 1, 1, IconCategory::Other},
    {GenericIcon::MapKey, 1, 1, IconCategory::Document},
}};

// The category a kind's cell is painted under, from its definition's use class and tab.
[[nodiscard]] IconCategory icon_category(std::uint8_t use_class, std::uint8_t tab);

// Paints the kind's picture into its w x h cell at (cell_x, cell_y) on the canvas.
void paint_item_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                     ItemKindTag kind, std::uint32_t w, std::uint32_t h, IconCategory category);

// What the item catalogue says of a kind; none for a kind without a definition.
[[nodiscard]] std::optional<IconItemInfo> catalogue_icon_item_info(ItemKindTag kind);

// Builds the whole sheet from the definitions `source` gives. A kind without a definition is
// skipped (no cell, no entry). Fails only when a cell cannot be placed on the canvas.
[[nodiscard]] Result<ItemIconSheet> build_item_icon_sheet(const IconItemSource& source);

// Builds the whole sheet from the item catalogue: what start-up calls once.
[[nodiscard]] Result<ItemIconSheet> build_item_icon_sheet();

}  // namespace ferrow::render::icons
