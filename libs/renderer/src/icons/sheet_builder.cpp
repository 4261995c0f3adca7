/*
 * Builds one sheet of pixels that holds a picture for the item kinds, the generic icons and the
 * wear overlays, together with the rectangles that tell where each one lies. The work runs in two
 * passes: build_item_icon_sheet asks a source for each kind's size, reserves a cell in a
 * ShelfPacker and records it, then paint_sheet_cells goes through the recorded places and paints
 * them. The category is worked out during placement and stored in the rectangle, which carries it
 * to the fallback picture. Painting uses the sheet's width as its stride and its finished buffer,
 * so it has to come last.
 */
#include "ferrow/renderer/icons/sheet_builder.hpp"
#include <utility>

#include <fmt/format.h>

#include "ferrow/renderer/icons/ammo_parts_icons.hpp"
#include "ferrow/renderer/icons/armor_consumable_icons.hpp"
#include "ferrow/renderer/icons/frame_icons.hpp"
#include "ferrow/renderer/icons/generic_icons.hpp"
#include "ferrow/renderer/icons/inline_icons.hpp"
#include "ferrow/renderer/icons/material_icons.hpp"
#include "ferrow/renderer/icons/mod_icons.hpp"
#include "ferrow/renderer/icons/repair_kit_icons.hpp"
#include "ferrow/renderer/icons/salvage_icons.hpp"
#include "ferrow/renderer/icons/shelf_packer.hpp"
#include "ferrow/renderer/icons/weapon_icons.hpp"
#include "ferrow/shared/item_def.hpp"

namespace ferrow::render::icons {
namespace {

// Use class bytes that decide the category on their own.
constexpr std::uint8_t kUseClassWeapon = 1;
constexpr std::uint8_t kUseClassArmor = 2;
constexpr std::uint8_t kUseClassThrowable = 4;
constexpr std::uint8_t kUseClassMedical = 5;
constexpr std::uint8_t kUseClassAmmo = 6;
constexpr std::uint8_t kUseClassMod = 7;

// Inventory tab bytes that decide the category of the other kinds.
constexpr std::uint8_t kTabSalvage = 2;
constexpr std::uint8_t kTabMaterials = 3;
constexpr std::uint8_t kTabParts = 4;
constexpr std::uint8_t kTabDocuments = 6;

// Each ammo tier has its own box width as well as its own colours. The kinetic and sabot rounds of
// one tier share both and differ only in the tip.
constexpr std::uint32_t kAmmoLightBoxWidth = 24;
constexpr std::uint32_t kAmmoMediumBoxWidth = 30;
constexpr std::uint32_t kAmmoHeavyBoxWidth = 36;

// Bundles what varies between the ammo pictures, so that each case in paint_item_icon names only
// its differences. An empty tip stands for a kinetic round; the sabot cases fill it with
// kSabotTipColor.
struct AmmoLook {
  std::uint32_t box_width;
  std::optional<PackedRgb> tip;
  IconTierColors tier;
};

// Unpacks the look into the painter's separate arguments. The three tier colours go by position,
// in the order base, light, dark, as they do in the two parts helpers below.
void paint_ammo(PixelSpan pixels, std::uint64_t stride, std::uint64_t x, std::uint64_t y,
                const AmmoLook& look) {
  paint_ammo_icon(pixels, stride, x, y, look.box_width, look.tip, look.tier.base, look.tier.light,
                  look.tier.dark);
}

// The three weapon part kinds share one picture and differ only in the tier colours handed in
// here; the armor parts work the same way.
void paint_weapon_parts(PixelSpan pixels, std::uint64_t stride, std::uint64_t x, std::uint64_t y,
                        const IconTierColors& tier) {
  paint_weapon_parts_icon(pixels, stride, x, y, tier.base, tier.light, tier.dark);
}

void paint_armor_parts(PixelSpan pixels, std::uint64_t stride, std::uint64_t x, std::uint64_t y,
                       const IconTierColors& tier) {
  paint_armor_parts_icon(pixels, stride, x, y, tier.base, tier.light, tier.dark);
}

// Turns a side counted in grid cells into pixels. The byte is promoted before the multiplication,
// so the largest side, 255, gives 16320 instead of wrapping at eight bits.
std::uint32_t cell_pixels(std::uint8_t grid_cells) {
  return grid_cells * kIconCellPixels;
}

// Expects an origin that came from the packer. The casts drop high bits silently, so a larger
// value from elsewhere would produce a wrong rectangle, not an error.
IconRect icon_rect(const CellOrigin& origin, std::uint32_t w, std::uint32_t h, IconCategory category) {
  // The packer keeps every origin inside its 2048 x 16384 canvas, and cells are at most
  // 255 grid cells (16320 pixels) on a side, so all four fit in 16 bits.
  return IconRect{static_cast<std::uint16_t>(origin.x), static_cast<std::uint16_t>(origin.y),
                  static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), category};
}

// Paints every picture into the cell the sheet's rectangles give it.
void paint_sheet_cells(ItemIconSheet& sheet) {
  // This is a view of the sheet's own buffer, so the buffer must already have its full size and
  // must not be resized while the loops below run.
  const PixelSpan pixels{sheet.pixels};
  // The step from one row to the next is the width of the whole sheet, not of the cell being
  // painted.
  const std::uint64_t stride = sheet.width;
  for (const ItemKindTag kind : kIconSheetOrder) {
    // The placement loop skips the same kinds, so none of them has a cell of its own to paint.
    // Keep the two tests alike.
    if (mk2_base_kind(kind).has_value()) continue;
    const std::optional<IconRect> rect = sheet.kind_rects.find(kind);
    // A kind the source had no information about was never placed. It is passed over here without
    // an error.
    if (!rect.has_value()) continue;
    paint_item_icon(pixels, stride, rect->x, rect->y, kind, rect->w, rect->h, rect->category);
  }
  for (const GenericIconCell& cell : kGenericIconCells) {
    const std::optional<IconRect> rect = sheet.generic_rects.find(cell.icon);
    if (rect.has_value()) paint_generic_icon(pixels, stride, rect->x, rect->y, cell.icon);
  }
  for (std::size_t i = 0; i < kWearOverlayCount; ++i) {
    // The index serves both as the slot in the array and as the WearOverlay value, so the enum
    // values have to run from 0 to kWearOverlayCount - 1 in slot order.
    const IconOrigin& origin = sheet.wear_overlays[i];
    paint_wear_overlay(pixels, stride, origin.x, origin.y, static_cast<WearOverlay>(i));
  }
}

}  // namespace

// The use class is tried first and the tab counts only when the use class decides nothing. Use
// class 2 with tab 3 is therefore Armor, not Material, while use class 3 with tab 3 falls through
// to the second switch and becomes Material. A pair that matches neither switch, such as 0 and 5,
// ends as Other.
IconCategory icon_category(std::uint8_t use_class, std::uint8_t tab) {
  switch (use_class) {
    case kUseClassWeapon: return IconCategory::Weapon;
    case kUseClassArmor: return IconCategory::Armor;
    case kUseClassThrowable: return IconCategory::Throwable;
    case kUseClassMedical: return IconCategory::Medical;
    case kUseClassAmmo: return IconCategory::Ammo;
    case kUseClassMod: return IconCategory::Mod;
    default: break;
  }
  switch (tab) {
    case kTabSalvage: return IconCategory::Salvage;
    case kTabMaterials:
    case kTabParts: return IconCategory::Material;
    case kTabDocuments: return IconCategory::Document;
    default: return IconCategory::Other;
  }
}

// Picks the painter for one kind and has it draw with its top left corner at x, y. Only the
// default case reads w, h and category; the other painters receive just the corner, so a changed
// item shape alters the cell but is not passed on to them.
void paint_item_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t x, std::uint64_t y,
                     ItemKindTag kind, std::uint32_t w, std::uint32_t h, IconCategory category) {
  using enum ItemKindTag;
  // Because there is a default, a new tag without a case here still compiles and shows up as the
  // fallback picture.
  switch (kind) {
    // The painters return nothing, so returning the call simply ends the case and no break is
    // needed.
    case AmmoLightKinetic:
      return paint_ammo(pixels, stride, x, y, {kAmmoLightBoxWidth, std::nullopt, kLightTierColors});
    case AmmoMediumKinetic:
      return paint_ammo(pixels, stride, x, y, {kAmmoMediumBoxWidth, std::nullopt, kMediumTierColors});
    case AmmoHeavyKinetic:
      return paint_ammo(pixels, stride, x, y, {kAmmoHeavyBoxWidth, std::nullopt, kHeavyTierColors});
    case AmmoLightSabot:
      return paint_ammo(pixels, stride, x, y, {kAmmoLightBoxWidth, kSabotTipColor, kLightTierColors});
    case AmmoMediumSabot:
      return paint_ammo(pixels, stride, x, y, {kAmmoMediumBoxWidth, kSabotTipColor, kMediumTierColors});
    case AmmoHeavySabot:
      return paint_ammo(pixels, stride, x, y, {kAmmoHeavyBoxWidth, kSabotTipColor, kHeavyTierColors});

    case Scrap: return paint_material_icon(pixels, stride, x, y, MaterialIconStyle::Scrap);
    // Labels stacked on one return share a picture, but each kind still has its own cell, so the
    // same picture is painted once per kind at different places in the sheet.
    case Electronics:
    case Wire: return paint_material_icon(pixels, stride, x, y, MaterialIconStyle::Electronics);
    case Chemicals:
    case Propellant: return paint_material_icon(pixels, stride, x, y, MaterialIconStyle::Chemicals);
    case AlloyPlating:
    case MetalPlate: return paint_material_icon(pixels, stride, x, y, MaterialIconStyle::Plating);
    case MechanicalParts:
    case Fastener: return paint_material_icon(pixels, stride, x, y, MaterialIconStyle::Mechanical);
    case FabricPadding:
    case Polymer: return paint_material_icon(pixels, stride, x, y, MaterialIconStyle::Fabric);
    case MedicalSupplies:
      return paint_material_icon(pixels, stride, x, y, MaterialIconStyle::MedicalSupplies);
    case ChemicalInjectors:
      return paint_material_icon(pixels, stride, x, y, MaterialIconStyle::ChemicalInjectors);
    case PowerCell: return paint_material_icon(pixels, stride, x, y, MaterialIconStyle::PowerCell);

    case WeaponScrap: return paint_weapon_scrap_icon(pixels, stride, x, y);
    case ArmorScrap: return paint_armor_scrap_icon(pixels, stride, x, y);

    // The machine-like salvage kinds are sorted into four shared styles. Further down, the smaller
    // pieces have a painter each.
    case SalvageMotor:
    case SalvageExoFrameRibs:
    case SalvageAlternator:
    case SalvageTurbineCore:
      return paint_salvage_machine_icon(pixels, stride, x, y, SalvageMachineStyle::Motor);
    case SalvageElectronics:
    case SalvageChemLabProcessor:
    case SalvageTargetComputer:
      return paint_salvage_machine_icon(pixels, stride, x, y, SalvageMachineStyle::Circuit);
    case SalvageChassis:
    case SalvageStoveTop:
    case SalvageCryoFridgePanel:
    case SalvageMedicalTray:
    case SalvageShieldFragment:
    case SalvageTurretBasePlate:
      return paint_salvage_machine_icon(pixels, stride, x, y, SalvageMachineStyle::Panel);
    case SalvageChemicalTank:
    case SalvageCentrifuge:
      return paint_salvage_machine_icon(pixels, stride, x, y, SalvageMachineStyle::Tank);
    case SalvageHydraulicRam:
    case SalvageOpticalBench:
    case SalvageRocketTube: return paint_tall_salvage_icon(pixels, stride, x, y);
    case SalvageFriedCommLink: return paint_salvage_fried_comm_link_icon(pixels, stride, x, y);
    case SalvageCrackedHeatLamp: return paint_salvage_cracked_heat_lamp_icon(pixels, stride, x, y);
    case SalvageRustedFasteners: return paint_salvage_rusted_fasteners_icon(pixels, stride, x, y);
    case SalvageScrapMetalBits: return paint_salvage_scrap_metal_bits_icon(pixels, stride, x, y);
    case SalvageBrokenGears: return paint_salvage_broken_gears_icon(pixels, stride, x, y);
    case SalvageTwistedRebar: return paint_salvage_twisted_rebar_icon(pixels, stride, x, y);
    case SalvageWireBundle: return paint_salvage_wire_bundle_icon(pixels, stride, x, y);
    case SalvagePolymerShreds: return paint_salvage_polymer_shreds_icon(pixels, stride, x, y);
    case SalvageFuelSludgeCanister: return paint_salvage_fuel_sludge_canister_icon(pixels, stride, x, y);
    case SalvageCrackedPipe: return paint_salvage_cracked_pipe_icon(pixels, stride, x, y);
    case SalvageCrackedSolarCell: return paint_salvage_cracked_solar_cell_icon(pixels, stride, x, y);
    case SalvageDamagedDataSlate: return paint_salvage_damaged_data_slate_icon(pixels, stride, x, y);
    case SalvageBrokenCircuitBoard: return paint_salvage_broken_circuit_board_icon(pixels, stride, x, y);
    case SalvageSpentCasings: return paint_salvage_spent_casings_icon(pixels, stride, x, y);
    case SalvageCrackedPlate: return paint_salvage_cracked_plate_icon(pixels, stride, x, y);
    case SalvageBentBarrel: return paint_salvage_bent_barrel_icon(pixels, stride, x, y);

    case FrameWeaponLight: return paint_frame_weapon_light_icon(pixels, stride, x, y);
    case FrameWeaponMed: return paint_frame_weapon_med_icon(pixels, stride, x, y);
    case FrameWeaponHeavy: return paint_frame_weapon_heavy_icon(pixels, stride, x, y);
    case FrameArmorLight: return paint_frame_armor_light_icon(pixels, stride, x, y);
    // Medium and heavy armor frames share one picture, whereas the weapon frames have one for each
    // tier.
    case FrameArmorMed:
    case FrameArmorHeavy: return paint_frame_armor_med_heavy_icon(pixels, stride, x, y);
    case BrokenFrame: return paint_broken_frame_icon(pixels, stride, x, y);

    case ArmorRepairKit: return paint_repair_kit_icon(pixels, stride, x, y, RepairKitStyle::Armor);
    case WeaponRepairKit: return paint_repair_kit_icon(pixels, stride, x, y, RepairKitStyle::Weapon);

    case PartLightWeapon: return paint_weapon_parts(pixels, stride, x, y, kLightTierColors);
    case PartMediumWeapon: return paint_weapon_parts(pixels, stride, x, y, kMediumTierColors);
    case PartHeavyWeapon: return paint_weapon_parts(pixels, stride, x, y, kHeavyTierColors);
    case LightArmorParts: return paint_armor_parts(pixels, stride, x, y, kLightTierColors);
    case MediumArmorParts: return paint_armor_parts(pixels, stride, x, y, kMediumTierColors);
    case HeavyArmorParts: return paint_armor_parts(pixels, stride, x, y, kHeavyTierColors);

    case ArmorVaporVest: return paint_armor_vapor_vest_icon(pixels, stride, x, y);
    case ArmorVanguardRig: return paint_armor_vanguard_rig_icon(pixels, stride, x, y);
    case ArmorBulwarkPlate: return paint_armor_bulwark_plate_icon(pixels, stride, x, y);
    case ArmorWraithShroud: return paint_armor_wraith_shroud_icon(pixels, stride, x, y);
    case ArmorDroverRig: return paint_armor_drover_rig_icon(pixels, stride, x, y);
    case ArmorCitadelExo: return paint_armor_citadel_exo_icon(pixels, stride, x, y);

    case WeaponViper: return paint_weapon_viper_icon(pixels, stride, x, y);
    case WeaponHornet: return paint_weapon_hornet_icon(pixels, stride, x, y);
    case WeaponStinger: return paint_weapon_stinger_icon(pixels, stride, x, y);
    case WeaponVector: return paint_weapon_vector_icon(pixels, stride, x, y);
    case WeaponNomad: return paint_weapon_nomad_icon(pixels, stride, x, y);
    case WeaponThunderbolt: return paint_weapon_thunderbolt_icon(pixels, stride, x, y);
    case WeaponBreaker: return paint_weapon_breaker_icon(pixels, stride, x, y);
    case WeaponCorvid: return paint_weapon_corvid_icon(pixels, stride, x, y);
    case WeaponWasp: return paint_weapon_wasp_icon(pixels, stride, x, y);
    case WeaponForgePattern: return paint_weapon_forge_pattern_icon(pixels, stride, x, y);
    case WeaponMarauder: return paint_weapon_marauder_icon(pixels, stride, x, y);
    case WeaponSabre: return paint_weapon_sabre_icon(pixels, stride, x, y);
    case WeaponTwinfang: return paint_weapon_twinfang_icon(pixels, stride, x, y);

    case ModArmorPlate: return paint_mod_icon(pixels, stride, x, y, ModIconStyle::ArmorPlate);
    case ModCargoFrame: return paint_mod_icon(pixels, stride, x, y, ModIconStyle::CargoFrame);
    case ModNoiseDampener: return paint_mod_icon(pixels, stride, x, y, ModIconStyle::NoiseDampener);
    case ModExtendedMag: return paint_mod_icon(pixels, stride, x, y, ModIconStyle::ExtendedMag);
    case ModReflexSight: return paint_mod_icon(pixels, stride, x, y, ModIconStyle::ReflexSight);
    case ModStabilizer: return paint_mod_icon(pixels, stride, x, y, ModIconStyle::Stabilizer);

    case Bandage: return paint_bandage_icon(pixels, stride, x, y);
    case StimPack: return paint_stim_pack_icon(pixels, stride, x, y);
    case MediKit: return paint_medi_kit_icon(pixels, stride, x, y);
    case TraumaPack: return paint_trauma_pack_icon(pixels, stride, x, y);
    case GrenadeFrag: return paint_grenade_frag_icon(pixels, stride, x, y);
    case GrenadeSmoke: return paint_grenade_smoke_icon(pixels, stride, x, y);
    case ProxyMine: return paint_proxy_mine_icon(pixels, stride, x, y);
    case GrenadeFlare: return paint_grenade_flare_icon(pixels, stride, x, y);
    case GrenadeHunterSeeker: return paint_grenade_hunter_seeker_icon(pixels, stride, x, y);
    case GrenadeIncendiary: return paint_grenade_incendiary_icon(pixels, stride, x, y);

    // The painter is not told which key it draws, so these four look the same on the sheet.
    case FactoryKey:
    case LabKey:
    case ArmoryKey:
    case ForemansKeycard: return paint_keycard_icon(pixels, stride, x, y);

    // Weapon, Armor, the blueprints (whose lookup answers with the generic cards), and any kind
    // without a picture of its own.
    default: return paint_fallback_icon(pixels, stride, x, y, w, h, category);
  }
}

// The default source, which reads the item catalogue. A kind without a definition gives nullopt,
// which leaves it off the sheet instead of failing the build. Use class and tab are reduced to the
// raw bytes that icon_category compares.
std::optional<IconItemInfo> catalogue_icon_item_info(ItemKindTag kind) {
  const ItemDef* def = item_def(kind);
  if (def == nullptr) return std::nullopt;
  return IconItemInfo{def->shape.width(), def->shape.height(), static_cast<std::uint8_t>(def->use_class),
                      static_cast<std::uint8_t>(def->tab)};
}

// Builds the sheet from the catalogue; the overload below accepts any other source of sizes and
// categories.
Result<ItemIconSheet> build_item_icon_sheet() {
  return build_item_icon_sheet(catalogue_icon_item_info);
}

// Allocation order fixes the layout: item kinds in kIconSheetOrder, then generic icons, then wear
// overlays. Reordering any of them can move the cells that follow. A failed placement ends the
// build before any pixel is allocated, and the caller gets the error instead of a partial sheet.
Result<ItemIconSheet> build_item_icon_sheet(const IconItemSource& source) {
  // Every cell is placed first, so the canvas is allocated once at its final size; the
  // rectangles recorded on the way say where each picture is painted afterwards.
  ShelfPacker packer;
  ItemIconSheet sheet;

  for (const ItemKindTag kind : kIconSheetOrder) {
    // The source is never asked about these kinds, and no rectangle is recorded under their own
    // tag.
    if (mk2_base_kind(kind).has_value()) continue;
    const std::optional<IconItemInfo> info = source(kind);
    if (!info.has_value()) continue;
    // Sizes arrive in grid cells: an item 2 wide and 1 high takes a cell of 128 by 64 pixels.
    const std::uint32_t w = cell_pixels(info->width);
    const std::uint32_t h = cell_pixels(info->height);
    auto origin = packer.allocate(w, h);
    if (!origin.ok()) {
      // The error is moved out of the result, which is not used again, and gains the item's name
      // so that the caller can tell which kind did not fit.
      return fail(std::move(origin).error().context(
          fmt::format("Failed to place the icon of {}", item_kind_name(kind))));
    }
    // The category is settled here because the source's answer is not kept; the painting pass
    // reads it back from the rectangle.
    sheet.kind_rects.insert(kind, icon_rect(*origin, w, h, icon_category(info->use_class, info->tab)));
  }

  // These sizes come from a fixed table, not from the source, and an error here is not given the
  // icon's name.
  for (const GenericIconCell& cell : kGenericIconCells) {
    const std::uint32_t w = cell_pixels(cell.width);
    const std::uint32_t h = cell_pixels(cell.height);
    FERROW_TRY_ASSIGN(const CellOrigin origin, packer.allocate(w, h));
    sheet.generic_rects.insert(cell.icon, icon_rect(origin, w, h, cell.category));
  }

  // Every overlay takes exactly one grid cell, so its corner is all that needs storing.
  for (IconOrigin& overlay : sheet.wear_overlays) {
    FERROW_TRY_ASSIGN(const CellOrigin origin, packer.allocate(kIconCellPixels, kIconCellPixels));
    overlay = IconOrigin{static_cast<std::uint16_t>(origin.x), static_cast<std::uint16_t>(origin.y)};
  }

  // The packer's height can grow with each allocation, so it is read only after the last one.
  sheet.width = packer.width();
  sheet.height = packer.height();
  // Pixels start at zero, and whatever no painter touches stays that way, including the gaps
  // beside and below cells.
  sheet.pixels.assign(packer.canvas_bytes(), 0);
  paint_sheet_cells(sheet);
  return sheet;
}

}  // namespace ferrow::render::icons
