// The fixed catalogue: one base record and one flavour text per item kind.
#include <array>

#include "ferrow/shared/item_def.hpp"

namespace ferrow {
namespace {

// clang-format off
constexpr std::array<ItemBaseRecord, kItemKindCount> kItemBaseRecords = {{
    {"Kinetic Light Ammo", "Standard 5.56mm kinetic ammunition", "ALK", 0.01f, 60, ItemShape::rectangle(1, 1), 5, UseClass::Ammo, InventoryTab::Ammo, Rarity::Common},  // AmmoLightKinetic
    {"Kinetic Medium Ammo", "Standard 7.62mm kinetic ammunition", "AMK", 0.028f, 30, ItemShape::rectangle(1, 1), 5, UseClass::Ammo, InventoryTab::Ammo, Rarity::Common},  // AmmoMediumKinetic
    {"Kinetic Heavy Ammo", "Large caliber kinetic ammunition", "AHK", 0.105f, 10, ItemShape::rectangle(1, 1), 5, UseClass::Ammo, InventoryTab::Ammo, Rarity::Common},  // AmmoHeavyKinetic
    {"Sabot Light Ammo", "Armor-piercing 5.56mm sabot rounds, high health leak", "ALS", 0.012f, 60, ItemShape::rectangle(1, 1), 12, UseClass::Ammo, InventoryTab::Ammo, Rarity::Uncommon},  // AmmoLightSabot
    {"Sabot Medium Ammo", "Armor-piercing 7.62mm sabot rounds, high health leak", "AMS", 0.032f, 30, ItemShape::rectangle(1, 1), 12, UseClass::Ammo, InventoryTab::Ammo, Rarity::Uncommon},  // AmmoMediumSabot
    {"Sabot Heavy Ammo", "Armor-piercing large caliber sabot rounds, high health leak", "AHS", 0.12f, 10, ItemShape::rectangle(1, 1), 12, UseClass::Ammo, InventoryTab::Ammo, Rarity::Uncommon},  // AmmoHeavySabot
    {"Scrap", "Salvaged metal scraps", "SCR", 0.1f, 50, ItemShape::rectangle(1, 1), 2, UseClass::Inert, InventoryTab::Materials, Rarity::Common},  // Scrap
    {"Electronics", "Electronic components", "ELC", 0.15f, 50, ItemShape::rectangle(1, 1), 12, UseClass::Inert, InventoryTab::Materials, Rarity::Uncommon},  // Electronics
    {"Chemicals", "Chemical compounds", "CHM", 0.2f, 50, ItemShape::rectangle(1, 1), 10, UseClass::Inert, InventoryTab::Materials, Rarity::Uncommon},  // Chemicals
    {"Weapon Scrap", "Salvaged weapon components", "WSC", 0.2f, 50, ItemShape::rectangle(2, 1), 15, UseClass::Inert, InventoryTab::Materials, Rarity::Uncommon},  // WeaponScrap
    {"Armor Scrap", "Salvaged armor materials", "ASC", 0.1f, 50, ItemShape::rectangle(2, 1), 15, UseClass::Inert, InventoryTab::Materials, Rarity::Common},  // ArmorScrap
    {"Alloy Plating", "Durable metal plating", "ALY", 0.3f, 50, ItemShape::rectangle(1, 1), 25, UseClass::Inert, InventoryTab::Materials, Rarity::Uncommon},  // AlloyPlating
    {"Mechanical Parts", "Gears, springs, and actuators", "MEC", 0.15f, 50, ItemShape::rectangle(1, 1), 22, UseClass::Inert, InventoryTab::Materials, Rarity::Common},  // MechanicalParts
    {"Fabric Padding", "Ballistic padding material", "FAB", 0.1f, 50, ItemShape::rectangle(1, 1), 18, UseClass::Inert, InventoryTab::Materials, Rarity::Common},  // FabricPadding
    {"Medical Supplies", "Basic medical consumables", "MED", 0.1f, 50, ItemShape::rectangle(1, 1), 20, UseClass::Inert, InventoryTab::Materials, Rarity::Common},  // MedicalSupplies
    {"Chemical Injectors", "Injectable compounds", "INJ", 0.1f, 50, ItemShape::rectangle(1, 1), 28, UseClass::Inert, InventoryTab::Materials, Rarity::Uncommon},  // ChemicalInjectors
    {"Power Cell", "High-capacity energy cell", "PWR", 0.2f, 50, ItemShape::rectangle(1, 1), 30, UseClass::Inert, InventoryTab::Materials, Rarity::Rare},  // PowerCell
    {"Motor", "Salvaged motor assembly", "MOT", 2.0f, 1, ItemShape::rectangle(2, 2), 35, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageMotor
    {"Salvage Electronics", "Damaged circuit boards", "SEL", 1.5f, 1, ItemShape::rectangle(2, 2), 35, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageElectronics
    {"Chassis", "Structural frame piece", "CHS", 2.0f, 1, ItemShape::rectangle(2, 2), 35, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // SalvageChassis
    {"Chemical Tank", "Corroded chemical container", "TNK", 1.5f, 1, ItemShape::rectangle(2, 2), 35, UseClass::Inert, InventoryTab::Salvage, Rarity::Rare},  // SalvageChemicalTank
    {"Fried Comm-Link", "Burnt-out personal communicator from residential quarters", "FCL", 0.2f, 1, ItemShape::rectangle(1, 1), 20, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // SalvageFriedCommLink
    {"Cracked Heat-Lamp", "Damaged heating element from residential sector", "CHL", 0.5f, 1, ItemShape::rectangle(1, 2), 20, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // SalvageCrackedHeatLamp
    {"Stove Top", "Salvaged cooking surface from residential kitchen", "STV", 2.5f, 1, ItemShape::rectangle(2, 2), 35, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageStoveTop
    {"Cryo-Fridge Panel", "Insulated panel from residential cold storage unit", "CFP", 4.0f, 1, ItemShape::rectangle(2, 2), 55, UseClass::Inert, InventoryTab::Salvage, Rarity::Rare},  // SalvageCryoFridgePanel
    {"Hydraulic Ram", "Heavy-duty piston from industrial machinery", "HYD", 3.0f, 1, ItemShape::rectangle(1, 3), 35, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageHydraulicRam
    {"Exo-Frame Ribs", "Structural supports from an industrial exoskeleton", "EXO", 5.0f, 1, ItemShape::rectangle(2, 2), 35, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageExoFrameRibs
    {"Alternator", "Power generation component from industrial plant", "ALT", 4.0f, 1, ItemShape::rectangle(2, 2), 35, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageAlternator
    {"Turbine Core", "Central rotor assembly from industrial turbine", "TRB", 8.0f, 1, ItemShape::rectangle(2, 2), 55, UseClass::Inert, InventoryTab::Salvage, Rarity::Rare},  // SalvageTurbineCore
    {"Centrifuge", "Laboratory separation device from research wing", "CTF", 2.0f, 1, ItemShape::rectangle(2, 2), 35, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageCentrifuge
    {"Optical Bench", "Precision optics testing rig from science lab", "OPT", 1.5f, 1, ItemShape::rectangle(1, 3), 35, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageOpticalBench
    {"Medical Tray", "Sterilized instrument tray from medical bay", "MTR", 3.0f, 1, ItemShape::rectangle(2, 2), 35, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageMedicalTray
    {"Chem-Lab Processor", "Chemical analysis unit from research laboratory", "CLP", 5.0f, 1, ItemShape::rectangle(2, 2), 55, UseClass::Inert, InventoryTab::Salvage, Rarity::Rare},  // SalvageChemLabProcessor
    {"Rocket Tube", "Spent launcher tube from military armory", "RKT", 2.0f, 1, ItemShape::rectangle(1, 3), 35, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageRocketTube
    {"Shield Fragment", "Broken energy shield component from military depot", "SHF", 6.0f, 1, ItemShape::rectangle(2, 2), 55, UseClass::Inert, InventoryTab::Salvage, Rarity::Rare},  // SalvageShieldFragment
    {"Target Computer", "Fire control system from military installation", "TGC", 3.0f, 1, ItemShape::rectangle(2, 2), 35, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageTargetComputer
    {"Turret Base Plate", "Mounting platform from automated defense turret", "TBP", 7.0f, 1, ItemShape::rectangle(2, 2), 55, UseClass::Inert, InventoryTab::Salvage, Rarity::Rare},  // SalvageTurretBasePlate
    {"Rusted Fasteners", "A loose handful of rusted bolts, nuts, and rivets", "RFS", 0.05f, 20, ItemShape::rectangle(1, 1), 18, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // SalvageRustedFasteners
    {"Scrap Metal Bits", "Jagged offcuts of sheet and plate metal", "SMB", 0.1f, 20, ItemShape::rectangle(1, 1), 18, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // SalvageScrapMetalBits
    {"Broken Gears", "Shattered gear train pulled from a seized assembly", "BGR", 0.15f, 20, ItemShape::rectangle(1, 2), 18, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // SalvageBrokenGears
    {"Twisted Rebar", "A bent length of structural reinforcement", "TRB", 0.2f, 20, ItemShape::rectangle(1, 2), 22, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageTwistedRebar
    {"Wire Bundle", "A tangled bundle of stripped copper wiring", "WBL", 0.1f, 20, ItemShape::rectangle(1, 1), 18, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // SalvageWireBundle
    {"Polymer Shreds", "Torn sheets of industrial polymer", "PSH", 0.1f, 20, ItemShape::rectangle(1, 1), 18, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // SalvagePolymerShreds
    {"Fuel Sludge Canister", "A sealed canister of degraded propellant residue", "FSC", 0.2f, 20, ItemShape::rectangle(1, 1), 18, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // SalvageFuelSludgeCanister
    {"Cracked Pipe", "A split section of reinforced conduit", "CPP", 0.2f, 20, ItemShape::rectangle(1, 2), 22, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageCrackedPipe
    {"Cracked Solar Cell", "A damaged photovoltaic panel still holding trace charge", "CSC", 0.1f, 20, ItemShape::rectangle(1, 1), 18, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // SalvageCrackedSolarCell
    {"Damaged Data Slate", "A cracked handheld terminal with corrupted storage", "DDS", 0.15f, 20, ItemShape::rectangle(1, 1), 18, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // SalvageDamagedDataSlate
    {"Broken Circuit Board", "A scorched circuit board with recoverable components", "BCB", 0.2f, 20, ItemShape::rectangle(1, 2), 22, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageBrokenCircuitBoard
    {"Spent Casings", "A handful of fired brass cartridge casings", "SPC", 0.1f, 20, ItemShape::rectangle(1, 1), 18, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // SalvageSpentCasings
    {"Cracked Plate", "A fractured fragment of armor plating", "CPL", 0.15f, 20, ItemShape::rectangle(1, 1), 18, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // SalvageCrackedPlate
    {"Bent Barrel", "A warped weapon barrel, unserviceable but salvageable", "BBR", 0.2f, 20, ItemShape::rectangle(1, 2), 22, UseClass::Inert, InventoryTab::Salvage, Rarity::Uncommon},  // SalvageBentBarrel
    {"Light Weapon Frame", "Intact firing group and slide assembly", "FWL", 1.8f, 2, ItemShape::rectangle(1, 1), 55, UseClass::Inert, InventoryTab::Salvage, Rarity::Rare},  // FrameWeaponLight
    {"Medium Weapon Frame", "Recovered receiver assembly", "FWM", 3.5f, 1, ItemShape::rectangle(1, 2), 55, UseClass::Inert, InventoryTab::Salvage, Rarity::Rare},  // FrameWeaponMed
    {"Heavy Weapon Frame", "Reinforced barrel and housing", "FWH", 6.5f, 1, ItemShape::rectangle(2, 2), 55, UseClass::Inert, InventoryTab::Salvage, Rarity::Rare},  // FrameWeaponHeavy
    {"Light Armor Frame", "Ballistic mesh core", "FAL", 2.2f, 1, ItemShape::rectangle(1, 2), 55, UseClass::Inert, InventoryTab::Salvage, Rarity::Rare},  // FrameArmorLight
    {"Medium Armor Frame", "Composite rig skeleton", "FAM", 4.5f, 1, ItemShape::rectangle(2, 2), 55, UseClass::Inert, InventoryTab::Salvage, Rarity::Rare},  // FrameArmorMed
    {"Heavy Armor Frame", "High-density lattice frame", "FAH", 7.5f, 1, ItemShape::rectangle(2, 2), 55, UseClass::Inert, InventoryTab::Salvage, Rarity::Rare},  // FrameArmorHeavy
    {"Broken Frame", "Damaged frame, salvageable for scrap", "BKF", 1.5f, 1, ItemShape::rectangle(1, 1), 20, UseClass::Inert, InventoryTab::Salvage, Rarity::Common},  // BrokenFrame
    {"Armor Repair Kit", "Field kit for restoring armor condition to structural max", "ARK", 1.0f, 2, ItemShape::rectangle(1, 2), 25, UseClass::RepairKit, InventoryTab::Consumables, Rarity::Uncommon},  // ArmorRepairKit
    {"Weapon Cleaning Kit", "Field kit for restoring weapon condition", "WCK", 1.0f, 2, ItemShape::rectangle(1, 2), 25, UseClass::RepairKit, InventoryTab::Consumables, Rarity::Uncommon},  // WeaponRepairKit
    {"Metal Plate", "Refined metal sheets", "MTP", 0.1f, 50, ItemShape::rectangle(1, 1), 8, UseClass::Inert, InventoryTab::Materials, Rarity::Common},  // MetalPlate
    {"Wire", "Copper wiring bundle", "WIR", 0.05f, 50, ItemShape::rectangle(1, 1), 8, UseClass::Inert, InventoryTab::Materials, Rarity::Common},  // Wire
    {"Polymer", "Synthetic polymer blocks", "PLY", 0.08f, 50, ItemShape::rectangle(1, 1), 8, UseClass::Inert, InventoryTab::Materials, Rarity::Common},  // Polymer
    {"Fastener", "Bolts, screws, and rivets", "FST", 0.05f, 50, ItemShape::rectangle(1, 1), 8, UseClass::Inert, InventoryTab::Materials, Rarity::Common},  // Fastener
    {"Propellant", "Ammunition propellant", "PRP", 0.1f, 50, ItemShape::rectangle(1, 1), 8, UseClass::Inert, InventoryTab::Materials, Rarity::Uncommon},  // Propellant
    {"Light Weapon Part", "Light weapon components", "PLW", 0.3f, 5, ItemShape::rectangle(1, 1), 45, UseClass::Inert, InventoryTab::Components, Rarity::Uncommon},  // PartLightWeapon
    {"Medium Weapon Part", "Medium weapon components", "PMW", 0.4f, 5, ItemShape::rectangle(1, 1), 45, UseClass::Inert, InventoryTab::Components, Rarity::Uncommon},  // PartMediumWeapon
    {"Heavy Weapon Part", "Heavy weapon components", "PHW", 0.5f, 5, ItemShape::rectangle(1, 1), 45, UseClass::Inert, InventoryTab::Components, Rarity::Rare},  // PartHeavyWeapon
    {"Light Armor Parts", "Vapor-class armor components", "LAP", 0.3f, 3, ItemShape::rectangle(1, 1), 40, UseClass::Inert, InventoryTab::Components, Rarity::Uncommon},  // LightArmorParts
    {"Medium Armor Parts", "Vanguard-class armor components", "MAP", 0.4f, 3, ItemShape::rectangle(1, 1), 40, UseClass::Inert, InventoryTab::Components, Rarity::Uncommon},  // MediumArmorParts
    {"Heavy Armor Parts", "Bulwark-class armor components", "HAP", 0.5f, 3, ItemShape::rectangle(1, 1), 40, UseClass::Inert, InventoryTab::Components, Rarity::Uncommon},  // HeavyArmorParts
    {"Weapon", "Generic weapon", "WPN", 2.5f, 1, ItemShape::rectangle(3, 1), 50, UseClass::Weapon, InventoryTab::Gear, Rarity::Common},  // Weapon
    {"Armor", "Generic armor", "ARM", 2.5f, 1, ItemShape::rectangle(2, 3), 40, UseClass::Armor, InventoryTab::Gear, Rarity::Common},  // Armor
    {"Vapor Vest", "Lightweight stealth armor", "VAP", 1.25f, 1, ItemShape::rectangle(2, 3), 80, UseClass::Armor, InventoryTab::Gear, Rarity::Common},  // ArmorVaporVest
    {"Vapor [Mk2]", "Enhanced light armor", "VA2", 1.25f, 1, ItemShape::rectangle(2, 3), 160, UseClass::Armor, InventoryTab::Gear, Rarity::Uncommon},  // ArmorVaporMk2
    {"Vanguard Rig", "Balanced tactical armor", "VNG", 2.25f, 1, ItemShape::rectangle(2, 3), 80, UseClass::Armor, InventoryTab::Gear, Rarity::Common},  // ArmorVanguardRig
    {"Vanguard [Mk2]", "Enhanced tactical armor", "VN2", 2.25f, 1, ItemShape::rectangle(2, 3), 160, UseClass::Armor, InventoryTab::Gear, Rarity::Uncommon},  // ArmorVanguardMk2
    {"Bulwark Plate", "Heavy combat armor", "BLW", 3.5f, 1, ItemShape::rectangle(2, 3), 80, UseClass::Armor, InventoryTab::Gear, Rarity::Common},  // ArmorBulwarkPlate
    {"Bulwark [Mk2]", "Enhanced heavy armor", "BL2", 3.5f, 1, ItemShape::rectangle(2, 3), 160, UseClass::Armor, InventoryTab::Gear, Rarity::Uncommon},  // ArmorBulwarkMk2
    {"Wraith Shroud", "Ultralight stealth shroud — fragile, swift, silent", "WRS", 0.8f, 1, ItemShape::rectangle(2, 3), 80, UseClass::Armor, InventoryTab::Gear, Rarity::Uncommon},  // ArmorWraithShroud
    {"Wraith Shroud [Mk2]", "Refined stealth shroud with tighter noise suppression", "WR2", 0.8f, 1, ItemShape::rectangle(2, 3), 160, UseClass::Armor, InventoryTab::Gear, Rarity::Rare},  // ArmorWraithShroudMk2
    {"Drover Rig", "Medium carry rig — tuned for hauling loadouts", "DRV", 2.4f, 1, ItemShape::rectangle(2, 3), 80, UseClass::Armor, InventoryTab::Gear, Rarity::Uncommon},  // ArmorDroverRig
    {"Drover Rig [Mk2]", "Deeper pockets, broader carry frame", "DR2", 2.4f, 1, ItemShape::rectangle(2, 3), 160, UseClass::Armor, InventoryTab::Gear, Rarity::Rare},  // ArmorDroverRigMk2
    {"Citadel Exo", "Ultra-heavy exoframe — fortress armor, slow handling", "CTD", 5.0f, 1, ItemShape::rectangle(2, 3), 80, UseClass::Armor, InventoryTab::Gear, Rarity::Rare},  // ArmorCitadelExo
    {"Citadel Exo [Mk2]", "Peak-protection exoframe at the cost of mobility", "CT2", 5.0f, 1, ItemShape::rectangle(2, 3), 160, UseClass::Armor, InventoryTab::Gear, Rarity::Rare},  // ArmorCitadelExoMk2
    {"Viper", "UMP-pattern medium SMG — controlled .45-cal bursts through kevlar", "VPR", 2.4f, 1, ItemShape::rectangle(2, 2), 120, UseClass::Weapon, InventoryTab::Gear, Rarity::Common},  // WeaponViper
    {"Hornet", "Light-caliber spray SMG — 900 rpm, forgiving at close range", "HRN", 1.8f, 1, ItemShape::rectangle(2, 2), 100, UseClass::Weapon, InventoryTab::Gear, Rarity::Common},  // WeaponHornet
    {"Stinger", "Precision full-auto carbine", "STG", 2.0f, 1, ItemShape::rectangle(3, 2), 100, UseClass::Weapon, InventoryTab::Gear, Rarity::Common},  // WeaponStinger
    {"Vector Rifle", "Burst-fire assault rifle", "VCT", 3.0f, 1, ItemShape::rectangle(3, 2), 100, UseClass::Weapon, InventoryTab::Gear, Rarity::Common},  // WeaponVector
    {"Nomad", "Precision marksman rifle", "NMD", 3.5f, 1, ItemShape::rectangle(4, 2), 100, UseClass::Weapon, InventoryTab::Gear, Rarity::Common},  // WeaponNomad
    {"Thunderbolt", "Heavy anti-materiel rifle", "THD", 4.0f, 1, ItemShape::rectangle(4, 2), 100, UseClass::Weapon, InventoryTab::Gear, Rarity::Common},  // WeaponThunderbolt
    {"Breaker Shotgun", "Close-quarters combat shotgun", "BRK", 4.0f, 1, ItemShape::rectangle(3, 2), 100, UseClass::Weapon, InventoryTab::Gear, Rarity::Common},  // WeaponBreaker
    {"Viper [Mk2]", "Enhanced UMP-pattern SMG with tighter lockup and trued barrel", "VP2", 2.4f, 1, ItemShape::rectangle(2, 2), 240, UseClass::Weapon, InventoryTab::Gear, Rarity::Uncommon},  // WeaponViperMk2
    {"Hornet [Mk2]", "Enhanced spray SMG with trued frame and tighter cone", "HR2", 1.8f, 1, ItemShape::rectangle(2, 2), 200, UseClass::Weapon, InventoryTab::Gear, Rarity::Uncommon},  // WeaponHornetMk2
    {"Stinger [Mk2]", "Enhanced carbine with improved internals", "SG2", 2.0f, 1, ItemShape::rectangle(3, 2), 200, UseClass::Weapon, InventoryTab::Gear, Rarity::Uncommon},  // WeaponStingerMk2
    {"Vector [Mk2]", "Enhanced rifle with improved internals", "VC2", 3.0f, 1, ItemShape::rectangle(3, 2), 200, UseClass::Weapon, InventoryTab::Gear, Rarity::Uncommon},  // WeaponVectorMk2
    {"Nomad [Mk2]", "Enhanced marksman rifle", "NM2", 3.5f, 1, ItemShape::rectangle(4, 2), 200, UseClass::Weapon, InventoryTab::Gear, Rarity::Uncommon},  // WeaponNomadMk2
    {"Thunderbolt [Mk2]", "Enhanced anti-materiel rifle", "TH2", 4.0f, 1, ItemShape::rectangle(4, 2), 200, UseClass::Weapon, InventoryTab::Gear, Rarity::Uncommon},  // WeaponThunderboltMk2
    {"Breaker [Mk2]", "Enhanced combat shotgun", "BK2", 4.0f, 1, ItemShape::rectangle(3, 2), 200, UseClass::Weapon, InventoryTab::Gear, Rarity::Uncommon},  // WeaponBreakerMk2
    {"Corvid", "Heavy revolver — slow cadence, punishing single-shot", "CRV", 2.0f, 1, ItemShape::rectangle(2, 1), 150, UseClass::Weapon, InventoryTab::Gear, Rarity::Uncommon},  // WeaponCorvid
    {"Wasp", "Compact PDW — hyper-fast bullet hose", "WSP", 1.9f, 1, ItemShape::rectangle(2, 1), 100, UseClass::Weapon, InventoryTab::Gear, Rarity::Common},  // WeaponWasp
    {"Wasp [Mk2]", "Refined PDW with tighter spread", "WS2", 1.9f, 1, ItemShape::rectangle(2, 1), 200, UseClass::Weapon, InventoryTab::Gear, Rarity::Uncommon},  // WeaponWaspMk2
    {"Forge-Pattern", "Belt-fed LMG — sustained fire, brutal reload", "FRG", 6.5f, 1, ItemShape::rectangle(4, 3), 100, UseClass::Weapon, InventoryTab::Gear, Rarity::Common},  // WeaponForgePattern
    {"Forge-Pattern [Mk2]", "Upgraded LMG — larger clip, slower recoil decay", "FR2", 6.5f, 1, ItemShape::rectangle(4, 3), 200, UseClass::Weapon, InventoryTab::Gear, Rarity::Uncommon},  // WeaponForgePatternMk2
    {"Marauder", "Full-auto assault rifle", "MRD", 3.0f, 1, ItemShape::rectangle(3, 2), 100, UseClass::Weapon, InventoryTab::Gear, Rarity::Common},  // WeaponMarauder
    {"Marauder [Mk2]", "Upgraded full-auto assault rifle", "MR2", 3.0f, 1, ItemShape::rectangle(3, 2), 200, UseClass::Weapon, InventoryTab::Gear, Rarity::Uncommon},  // WeaponMarauderMk2
    {"Sabre", "Battle-rifle DMR — scoped precision above the Nomad tier", "SBR", 3.8f, 1, ItemShape::rectangle(4, 2), 150, UseClass::Weapon, InventoryTab::Gear, Rarity::Uncommon},  // WeaponSabre
    {"Twinfang", "Stubby double-barrel buckshot pistol", "TWN", 1.8f, 1, ItemShape::rectangle(2, 1), 150, UseClass::Weapon, InventoryTab::Gear, Rarity::Uncommon},  // WeaponTwinfang
    {"Twinfang [Mk2]", "Refined double-barrel buckshot pistol", "TW2", 1.8f, 1, ItemShape::rectangle(2, 1), 250, UseClass::Weapon, InventoryTab::Gear, Rarity::Rare},  // WeaponTwinfangMk2
    {"Armor Plate", "Reinforced plating that increases armor class", "mAP", 0.5f, 1, ItemShape::rectangle(1, 1), 50, UseClass::Mod, InventoryTab::Components, Rarity::Uncommon},  // ModArmorPlate
    {"Noise Dampener", "Sound-absorbing material that reduces movement noise", "mND", 0.3f, 1, ItemShape::rectangle(1, 1), 50, UseClass::Mod, InventoryTab::Components, Rarity::Uncommon},  // ModNoiseDampener
    {"Cargo Frame", "Attachment frame that expands inventory capacity", "mCF", 0.4f, 1, ItemShape::rectangle(1, 1), 50, UseClass::Mod, InventoryTab::Components, Rarity::Uncommon},  // ModCargoFrame
    {"Extended Mag", "Enlarged magazine housing for additional rounds", "mEM", 0.2f, 1, ItemShape::rectangle(1, 1), 50, UseClass::Mod, InventoryTab::Components, Rarity::Uncommon},  // ModExtendedMag
    {"Reflex Sight", "Quick-acquisition optic for faster target acquisition", "mRS", 0.15f, 1, ItemShape::rectangle(1, 1), 50, UseClass::Mod, InventoryTab::Components, Rarity::Uncommon},  // ModReflexSight
    {"Stabilizer", "Recoil dampening system for improved weapon control", "mST", 0.25f, 1, ItemShape::rectangle(1, 1), 50, UseClass::Mod, InventoryTab::Components, Rarity::Uncommon},  // ModStabilizer
    {"Bandage", "Basic wound dressing for minor injuries", "BND", 0.1f, 5, ItemShape::rectangle(1, 1), 10, UseClass::Medical, InventoryTab::Consumables, Rarity::Common},  // Bandage
    {"Stim Pack", "Combat stimulant for quick healing", "STM", 0.3f, 4, ItemShape::rectangle(1, 1), 15, UseClass::Medical, InventoryTab::Consumables, Rarity::Uncommon},  // StimPack
    {"Medi Kit", "Tin of gauze and injectors for mid-tier field healing", "MED", 0.35f, 3, ItemShape::rectangle(1, 1), 12, UseClass::Medical, InventoryTab::Consumables, Rarity::Uncommon},  // MediKit
    {"Trauma Pack", "Sealed trauma case for critical field healing", "TRP", 0.8f, 2, ItemShape::rectangle(1, 1), 14, UseClass::Medical, InventoryTab::Consumables, Rarity::Rare},  // TraumaPack
    {"Frag Grenade", "High-explosive fragmentation grenade", "FRG", 0.3f, 3, ItemShape::rectangle(1, 1), 20, UseClass::Throwable, InventoryTab::Consumables, Rarity::Uncommon},  // GrenadeFrag
    {"Smoke Grenade", "Tactical concealment device", "SMK", 0.3f, 3, ItemShape::rectangle(1, 1), 15, UseClass::Throwable, InventoryTab::Consumables, Rarity::Uncommon},  // GrenadeSmoke
    {"Proximity Mine", "Motion-activated explosive", "MIN", 0.4f, 2, ItemShape::rectangle(1, 1), 25, UseClass::Throwable, InventoryTab::Consumables, Rarity::Uncommon},  // ProxyMine
    {"Flare Grenade", "Deploys a bright flare revealing a wide area for your team", "FLR", 0.25f, 3, ItemShape::rectangle(1, 1), 15, UseClass::Throwable, InventoryTab::Consumables, Rarity::Uncommon},  // GrenadeFlare
    {"Hunter Seeker Grenade", "Deploys an autonomous combat drone that attacks nearby hostiles", "HSK", 0.5f, 1, ItemShape::rectangle(1, 1), 50, UseClass::Throwable, InventoryTab::Consumables, Rarity::Uncommon},  // GrenadeHunterSeeker
    {"Incendiary Grenade", "Creates a persistent fire zone that burns and slows enemies", "INC", 0.35f, 2, ItemShape::rectangle(1, 1), 30, UseClass::Throwable, InventoryTab::Consumables, Rarity::Uncommon},  // GrenadeIncendiary
    {"Factory Key", "Found in the Foundry. Unlocks the Factory in Military Core.", "BK", 0.1f, 1, ItemShape::rectangle(1, 1), 9000, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // FactoryKey
    {"Lab Key", "Unlocks the Research Lab in Scientific district.", "LK", 0.1f, 1, ItemShape::rectangle(1, 1), 9001, UseClass::Inert, InventoryTab::Special, Rarity::Epic},  // LabKey
    {"Armory Key", "Dropped by compound guards. Unlocks the Compound Armory.", "AK", 0.1f, 1, ItemShape::rectangle(1, 1), 9002, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // ArmoryKey
    {"Foreman's Keycard", "Opens the foreman's cage on the Large Factory production floor.", "FK", 0.1f, 1, ItemShape::rectangle(1, 1), 9003, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // ForemansKeycard
    {"Blueprint: Light Ammo Schematics", "Basic light caliber ammunition blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Uncommon},  // BlueprintLightAmmo
    {"Blueprint: Medium Ammo Schematics", "Standard medium caliber ammunition blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Uncommon},  // BlueprintMediumAmmo
    {"Blueprint: Heavy Ammo Schematics", "Heavy caliber ammunition blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Uncommon},  // BlueprintHeavyAmmo
    {"Blueprint: Bandage Schematics", "Field bandage fabrication blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Uncommon},  // BlueprintBandage
    {"Blueprint: MediKit Schematics", "Mid-tier field kit fabrication blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Uncommon},  // BlueprintMediKit
    {"Blueprint: Trauma Pack Schematics", "Sealed trauma case fabrication blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // BlueprintTraumaPack
    {"Blueprint: Smoke Grenade Schematics", "Tactical concealment device blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Uncommon},  // BlueprintSmokeGrenade
    {"Blueprint: Proximity Mine Schematics", "Automated proximity-triggered explosive blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Uncommon},  // BlueprintProximityMine
    {"Blueprint: Flare Grenade Schematics", "Tactical illumination grenade blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Uncommon},  // BlueprintFlareGrenade
    {"Blueprint: Incendiary Grenade Schematics", "Thermite-based area denial grenade blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Uncommon},  // BlueprintIncendiaryGrenade
    {"Blueprint: Hunter Seeker Schematics", "Autonomous combat drone deployment device blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Uncommon},  // BlueprintHunterSeeker
    {"Blueprint: Armor Repair Kit Schematics", "Mid-raid armor integrity restoration kit", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Uncommon},  // BlueprintArmorRepairKit
    {"Blueprint: Weapon Cleaning Kit Schematics", "Mid-raid weapon integrity restoration kit", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Uncommon},  // BlueprintWeaponRepairKit
    {"Blueprint: Viper Schematics", "UMP-pattern medium SMG blueprint — .45-cal burst SMG", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // BlueprintViper
    {"Blueprint: Thunderbolt Schematics", "Heavy single-shot rifle blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // BlueprintThunderbolt
    {"Blueprint: Stinger Schematics", "Light full-auto carbine blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // BlueprintStinger
    {"Blueprint: Vector Schematics", "Medium burst-fire rifle blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // BlueprintVector
    {"Blueprint: Breaker Schematics", "Close-quarters shotgun blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // BlueprintBreaker
    {"Blueprint: Nomad Schematics", "Precision rifle with high accuracy and range", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // BlueprintNomad
    {"Blueprint: Viper Mk2 Schematics", "Enhanced UMP-pattern medium SMG blueprint — tighter lockup and trued barrel", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Epic},  // BlueprintViperMk2
    {"Blueprint: Stinger Mk2 Schematics", "Enhanced light carbine with improved internals", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Epic},  // BlueprintStingerMk2
    {"Blueprint: Vector Mk2 Schematics", "Enhanced assault rifle with improved internals", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Epic},  // BlueprintVectorMk2
    {"Blueprint: Nomad Mk2 Schematics", "Enhanced marksman rifle with improved internals", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Epic},  // BlueprintNomadMk2
    {"Blueprint: Thunderbolt Mk2 Schematics", "Enhanced heavy rifle with improved internals", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Epic},  // BlueprintThunderboltMk2
    {"Blueprint: Breaker Mk2 Schematics", "Enhanced shotgun with improved internals", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Epic},  // BlueprintBreakerMk2
    {"Blueprint: Vapor Vest Schematics", "Lightweight stealth armor blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // BlueprintVaporVest
    {"Blueprint: Vanguard Rig Schematics", "Balanced tactical armor blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // BlueprintVanguardRig
    {"Blueprint: Bulwark Plate Schematics", "Heavy combat armor blueprint", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // BlueprintBulwarkPlate
    {"Blueprint: Vapor Mk2 Schematics", "Enhanced stealth armor upgrade", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Epic},  // BlueprintVaporMk2
    {"Blueprint: Vanguard Mk2 Schematics", "Enhanced tactical armor upgrade", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Epic},  // BlueprintVanguardMk2
    {"Blueprint: Bulwark Mk2 Schematics", "Ultimate heavy armor upgrade", "BPR", 0.0f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Epic},  // BlueprintBulwarkMk2
    {"Blueprint: Sabre Schematics", "Battle-rifle DMR blueprint — required to craft the Sabre", "BPR", 0.1f, 1, ItemShape::rectangle(1, 2), 75, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // BlueprintSabre
    {"Encrypted Location Data", "Encrypted coordinates that can be decrypted at the ship terminal to unlock a new drop location", "ELD", 0.0f, 1, ItemShape::rectangle(1, 1), 100, UseClass::Inert, InventoryTab::Special, Rarity::Epic},  // EncryptedLocationData
    {"Operation Key", "Encrypted key card granting one-time access to a Special Operation. Scan at the ship terminal to register.", "MK", 0.0f, 1, ItemShape::rectangle(1, 1), 101, UseClass::Inert, InventoryTab::Special, Rarity::Rare},  // MapKey
}};

// Tooltip texts of the plain kinds 0-160, in tag order; the payload kinds have none.
constexpr std::array<std::string_view, kPlainItemKindCount> kFlavorTexts = {
    "Light kinetic rounds. Cheap, plentiful, shreds armor condition over volume.",  // AmmoLightKinetic
    "Medium kinetic rounds. Hits harder than light, weighs more, argues less with cover.",  // AmmoMediumKinetic
    "Heavy kinetic rounds. Every shot is a decision, and every miss an expensive one.",  // AmmoHeavyKinetic
    "Light sabot rounds. Small, sharp and rude to armor plating.",  // AmmoLightSabot
    "Medium sabot rounds. Tungsten darts that treat a vest as a suggestion.",  // AmmoMediumSabot
    "Heavy sabot rounds. The answer when the question is a Bulwark.",  // AmmoHeavySabot
    "Mixed metal scraps. The baseline currency of every workbench.",  // Scrap
    "Loose electronic components. Half of them work, and nobody knows which half.",  // Electronics
    "Assorted chemical compounds. Labels long gone; sniffing is not recommended.",  // Chemicals
    "Weapon scrap. Springs, pins and bits of receiver that used to mean business.",  // WeaponScrap
    "Armor scrap. Torn plate and padding, still better than a shirt.",  // ArmorScrap
    "Alloy plating. Light, tough and quietly the reason good gear costs so much.",  // AlloyPlating
    "Mechanical parts. Gears, springs and actuators, sorted by nobody.",  // MechanicalParts
    "Ballistic fabric padding. Soft enough to sew, stubborn enough to matter.",  // FabricPadding
    "Basic medical supplies. Gauze, tape and the hope that it is enough.",  // MedicalSupplies
    "Chemical injectors. Sealed, sterile and worth more than the hands carrying them.",  // ChemicalInjectors
    "High-capacity power cell. Still warm. Try not to think about why.",  // PowerCell
    "Seized motor assembly. Heavy, valuable, worth the back pain.",  // SalvageMotor
    "Damaged circuit boards. Burnt traces, but the chips underneath still sell.",  // SalvageElectronics
    "Structural chassis piece. Bent, heavy and full of good armor scrap.",  // SalvageChassis
    "Corroded chemical tank. Keep it upright and away from your face.",  // SalvageChemicalTank
    "Fried comm-link. Nobody is calling anymore, but the wiring still pays.",  // SalvageFriedCommLink
    "Cracked heat-lamp. No longer warm, but the filament is still worth pulling.",  // SalvageCrackedHeatLamp
    "Residential stove top. Someone cooked dinner on this once. Now it is sheet metal.",  // SalvageStoveTop
    "Cryo-fridge panel. Insulated alloy sandwich, cold to the touch even now.",  // SalvageCryoFridgePanel
    "Hydraulic ram. Long, heavy, leaking, and worth the awkward carry home.",  // SalvageHydraulicRam
    "Exoskeleton ribs. Whoever wore them outlived the warranty. The frame outlived them.",  // SalvageExoFrameRibs
    "Industrial alternator. Copper-heavy and worth lugging back to the bench.",  // SalvageAlternator
    "Turbine core. Eight kilos of precision rotor and the best parts haul in the sector.",  // SalvageTurbineCore
    "Lab centrifuge. Still spins if you ask nicely; the samples inside do not.",  // SalvageCentrifuge
    "Optical bench. Precision lenses on a rail, mostly uncracked. Carry it gently.",  // SalvageOpticalBench
    "Sterile instrument tray. The instruments are gone; the supplies are not.",  // SalvageMedicalTray
    "Chem-lab processor. A research-grade analyser, gutted for its reagents.",  // SalvageChemLabProcessor
    "Spent rocket tube. Empty, thankfully, and full of weapon-grade scrap.",  // SalvageRocketTube
    "Energy shield fragment. Flickers when shaken. Please stop shaking it.",  // SalvageShieldFragment
    "Fire-control computer. It once aimed at people like you. Now it pays for parts.",  // SalvageTargetComputer
    "Turret base plate. The turret is gone, the bolts are not. Heavy, and worth it.",  // SalvageTurretBasePlate
    "Rusted fasteners. A fistful of bolts and rivets. The rust is free.",  // SalvageRustedFasteners
    "Scrap metal offcuts. Sharp edges, honest value. Wear gloves.",  // SalvageScrapMetalBits
    "Broken gear train. The teeth are chipped; the metal is fine.",  // SalvageBrokenGears
    "Twisted rebar. Pulled from a wall that no longer needs it.",  // SalvageTwistedRebar
    "Tangled wire bundle. Copper under the insulation, patience required.",  // SalvageWireBundle
    "Polymer shreds. Torn industrial sheeting that melts down into something useful.",  // SalvagePolymerShreds
    "Fuel sludge canister. Degraded propellant, still eager to burn.",  // SalvageFuelSludgeCanister
    "Cracked pipe. Reinforced conduit with one fatal flaw and plenty of metal.",  // SalvageCrackedPipe
    "Cracked solar cell. Still holds a trace of charge, and a grudge.",  // SalvageCrackedSolarCell
    "Damaged data slate. The files are corrupt; the electronics are not.",  // SalvageDamagedDataSlate
    "Scorched circuit board. A few components survived the fire. Pick them out.",  // SalvageBrokenCircuitBoard
    "Spent brass casings. Somebody else's firefight, your propellant.",  // SalvageSpentCasings
    "Cracked armor plate. Stopped one round too many; the scrap still counts.",  // SalvageCrackedPlate
    "Bent barrel. Would shoot around corners, badly. Recycle it instead.",  // SalvageBentBarrel
    "Light weapon frame. Firing group and slide, waiting for a new gun around them.",  // FrameWeaponLight
    "Medium weapon frame. A recovered receiver, the heart of a rifle.",  // FrameWeaponMed
    "Heavy weapon frame. Reinforced barrel and housing. Heavy, obviously.",  // FrameWeaponHeavy
    "Light armor frame. A ballistic mesh core waiting for plates.",  // FrameArmorLight
    "Medium armor frame. A composite rig skeleton; flesh it out at the bench.",  // FrameArmorMed
    "Heavy armor frame. Dense lattice that makes your shoulders file complaints.",  // FrameArmorHeavy
    "Broken frame. Past repair, not past recycling.",  // BrokenFrame
    "Armor repair kit. Stitches condition back to durability max.",  // ArmorRepairKit
    "Weapon cleaning kit. Solvent, brushes and patience. Restores condition mid-raid.",  // WeaponRepairKit
    "Refined metal plate. Flat, clean and the backbone of half the recipes.",  // MetalPlate
    "Copper wire. Neatly wound, unlike the salvage it came from.",  // Wire
    "Synthetic polymer blocks. Light, moldable and always in short supply.",  // Polymer
    "Fasteners. Bolts, screws and rivets. You never have enough.",  // Fastener
    "Ammunition propellant. Handle with care; store far from campfires.",  // Propellant
    "Light weapon parts. Small components for SMGs and carbines.",  // PartLightWeapon
    "Medium weapon parts. Receiver internals for rifles that mean it.",  // PartMediumWeapon
    "Heavy weapon parts. Big springs, bigger bolts, for guns that kick back.",  // PartHeavyWeapon
    "Light armor parts. Vapor-class fittings, light enough to forget you carry them.",  // LightArmorParts
    "Medium armor parts. Vanguard-class fittings for a balanced rig.",  // MediumArmorParts
    "Heavy armor parts. Bulwark-class fittings. Your back will notice.",  // HeavyArmorParts
    "Generic weapon. It shoots. That is about all anyone can say for it.",  // Weapon
    "Generic armor. Better than nothing, which is the highest praise it gets.",  // Armor
    "Light scavenger plate. Trades survival for speed — fine until the first solid hit.",  // ArmorVaporVest
    "Reinforced scavenger plate. Still light, still fast, slightly less regrettable under fire.",  // ArmorVaporMk2
    "Balanced tactical rig. Not the lightest, not the toughest, rarely the wrong choice.",  // ArmorVanguardRig
    "Upgraded tactical rig. Thicker plates and an extra row of pockets.",  // ArmorVanguardMk2
    "Heavy combat plate. You will be slow, and you will be alive.",  // ArmorBulwarkPlate
    "Reinforced heavy plate. The last thing most rounds ever hit.",  // ArmorBulwarkMk2
    "Ultralight stealth shroud. Silent and swift; one good hit and it is just a cloak.",  // ArmorWraithShroud
    "Refined stealth shroud. Quieter weave, the same bad news about bullets.",  // ArmorWraithShroudMk2
    "Medium carry rig. Built for hauling loot, not for winning arguments.",  // ArmorDroverRig
    "Upgraded carry rig. Deeper pockets, broader frame, same aversion to gunfire.",  // ArmorDroverRigMk2
    "Ultra-heavy exoframe. A walking fortress that turns like one.",  // ArmorCitadelExo
    "Peak-protection exoframe. Nothing gets through, and you get nowhere fast.",  // ArmorCitadelExoMk2
    "UMP-pattern .45-cal SMG. Deliberate cadence, heavy round — punches through kevlar where lighter calibers stall.",  // WeaponViper
    "Light spray SMG. Nine hundred rounds a minute and forgiving up close.",  // WeaponHornet
    "Full-auto carbine. Fast handling, light rounds, no excuses.",  // WeaponStinger
    "Burst-fire assault rifle. Three rounds at a time, every time.",  // WeaponVector
    "Marksman rifle. Patience, one shot, and a long walk to collect.",  // WeaponNomad
    "Anti-materiel rifle. Bolt action, heavy rounds, no second opinions.",  // WeaponThunderbolt
    "Combat shotgun. Six pellets of close-quarters diplomacy.",  // WeaponBreaker
    "Tuned Viper. Tighter lockup, trued barrel, the same bad attitude.",  // WeaponViperMk2
    "Tuned Hornet. Trued frame and a tighter cone on the same bullet hose.",  // WeaponHornetMk2
    "Tuned carbine. Improved internals; hits a little harder and a little straighter.",  // WeaponStingerMk2
    "Tuned burst rifle. Cleaner bursts, fewer wasted rounds.",  // WeaponVectorMk2
    "Tuned marksman rifle. Harder hitting, steadier recoil, same long walk.",  // WeaponNomadMk2
    "Tuned anti-materiel rifle. Heavier hits for those who found the first too gentle.",  // WeaponThunderboltMk2
    "Tuned combat shotgun. Tighter spread, more damage, same short temper.",  // WeaponBreakerMk2
    "Heavy revolver. Slow cadence, four chambers, no patience for second chances.",  // WeaponCorvid
    "Compact PDW. A hyper-fast bullet hose that empties before you finish blinking.",  // WeaponWasp
    "Refined PDW. Tighter spread, longer mag, the same appetite for ammunition.",  // WeaponWaspMk2
    "Belt-fed light machine gun. Sustained fire, brutal reload, sore shoulders.",  // WeaponForgePattern
    "Upgraded belt-fed LMG. Bigger belt, calmer recoil, the same long reload.",  // WeaponForgePatternMk2
    "Full-auto assault rifle. Heavy rounds; steady hands required.",  // WeaponMarauder
    "Upgraded assault rifle. Heavier hits and a recoil that finally listens.",  // WeaponMarauderMk2
    "Battle-rifle DMR. Scoped precision above the Nomad tier. Rare, loud and worth it.",  // WeaponSabre
    "Double-barrel buckshot pistol. Two shots, then a very long second.",  // WeaponTwinfang
    "Refined buckshot pistol. Still two shots; now both of them count.",  // WeaponTwinfangMk2
    "Folded carbon-ceramic insert. Slots into armor for bonus AC.",  // ModArmorPlate
    "Sound-absorbing lining. Muffles the clatter of armor on the move.",  // ModNoiseDampener
    "Cargo attachment frame. Adds a row to your armor's grid. Greed, organised.",  // ModCargoFrame
    "Extended magazine housing. Five more rounds before the awkward pause.",  // ModExtendedMag
    "Reflex sight. A red dot for faster aim, no batteries included.",  // ModReflexSight
    "Recoil stabilizer. Keeps the muzzle where you pointed it, mostly.",  // ModStabilizer
    "Sterile bandage. Stops the bleed. Doesn't fix the choice that caused it.",  // Bandage
    "Combat stimulant. Quick relief now, questions later.",  // StimPack
    "Medi kit. A tin of gauze and injectors for mid-tier field healing.",  // MediKit
    "Sealed trauma case. For when a bandage would just be a polite gesture.",  // TraumaPack
    "Fragmentation grenade. Pull, throw, count, duck, in roughly that order.",  // GrenadeFrag
    "Smoke grenade. Cover where there is none. Hides you, and them.",  // GrenadeSmoke
    "Proximity mine. Set it, walk away, and remember where you put it.",  // ProxyMine
    "Flare grenade. Lights up a wide area so your team sees what is coming.",  // GrenadeFlare
    "Hunter seeker. Deploys a small combat drone with a short temper.",  // GrenadeHunterSeeker
    "Incendiary grenade. Leaves a fire zone that burns and slows anyone inside.",  // GrenadeIncendiary
    "Factory key. Opens the Foundry side of the Military Core.",  // FactoryKey
    "Lab key. Opens the Research Lab in the Scientific district.",  // LabKey
    "Armory key. Taken off a compound guard; opens the Compound Armory.",  // ArmoryKey
    "Foreman's keycard. Opens the foreman's cage on the production floor.",  // ForemansKeycard
    "Light ammunition schematics. Teaches the bench a cheap caliber.",  // BlueprintLightAmmo
    "Medium ammunition schematics. Teaches the bench a sturdier caliber.",  // BlueprintMediumAmmo
    "Heavy ammunition schematics. Teaches the bench the expensive caliber.",  // BlueprintHeavyAmmo
    "Bandage schematics. Field dressings from scrap fabric, now in bulk.",  // BlueprintBandage
    "Medi kit schematics. Turns a pile of bandages into something serious.",  // BlueprintMediKit
    "Trauma pack schematics. Sealed-case healing, assembled at the bench.",  // BlueprintTraumaPack
    "Smoke grenade schematics. Concealment, made to order.",  // BlueprintSmokeGrenade
    "Proximity mine schematics. Patience, wired to a charge.",  // BlueprintProximityMine
    "Flare grenade schematics. Light for your team, bad news for the dark.",  // BlueprintFlareGrenade
    "Incendiary grenade schematics. Thermite recipes; handle with care.",  // BlueprintIncendiaryGrenade
    "Hunter seeker schematics. Teaches the bench to build angry little drones.",  // BlueprintHunterSeeker
    "Armor repair kit schematics. Keeps your plates in one piece mid-raid.",  // BlueprintArmorRepairKit
    "Weapon cleaning kit schematics. Keeps your gun honest mid-raid.",  // BlueprintWeaponRepairKit
    "Viper schematics. UMP-pattern SMG prints, smudged but readable.",  // BlueprintViper
    "Thunderbolt schematics. Anti-materiel prints for very patient people.",  // BlueprintThunderbolt
    "Stinger schematics. Light carbine prints, quick to build and quicker to use.",  // BlueprintStinger
    "Vector schematics. Burst rifle prints, three rounds at a time.",  // BlueprintVector
    "Breaker schematics. Shotgun prints for people who like it close.",  // BlueprintBreaker
    "Nomad schematics. Marksman rifle prints with notes in the margin.",  // BlueprintNomad
    "Viper Mk2 schematics. Upgrade prints for a tighter, truer SMG.",  // BlueprintViperMk2
    "Stinger Mk2 schematics. Upgrade prints for a better carbine.",  // BlueprintStingerMk2
    "Vector Mk2 schematics. Upgrade prints for a sharper burst rifle.",  // BlueprintVectorMk2
    "Nomad Mk2 schematics. Upgrade prints for a steadier marksman rifle.",  // BlueprintNomadMk2
    "Thunderbolt Mk2 schematics. Upgrade prints for an even ruder rifle.",  // BlueprintThunderboltMk2
    "Breaker Mk2 schematics. Upgrade prints for a meaner shotgun.",  // BlueprintBreakerMk2
    "Vapor vest schematics. Light stealth armor, cut from a pattern.",  // BlueprintVaporVest
    "Vanguard rig schematics. Balanced armor prints for the sensible.",  // BlueprintVanguardRig
    "Bulwark plate schematics. Heavy armor prints, heavier results.",  // BlueprintBulwarkPlate
    "Vapor Mk2 schematics. Upgrade prints for lighter, tougher stealth armor.",  // BlueprintVaporMk2
    "Vanguard Mk2 schematics. Upgrade prints for a better tactical rig.",  // BlueprintVanguardMk2
    "Bulwark Mk2 schematics. Upgrade prints for the heaviest plate there is.",  // BlueprintBulwarkMk2
    "Sabre schematics. Rare pre-war battle-rifle prints, consumed on a successful craft.",  // BlueprintSabre
};
// clang-format on

}  // namespace

// Looks the record up by position, so the rows of the table must stay in the same order as the
// item kind tags. Nothing compares a row's name with its kind: two swapped rows would still
// compile and give each kind the other's name, weight and shape. A new kind needs its row at the
// matching position. The short codes cannot stand in for the kind, since every blueprint row
// carries the same one, BPR. The returned reference is to constant data that lives for the whole
// program, so callers may keep it.
const ItemBaseRecord& item_base_record(const ItemKind& kind) {
  // The index is not range-checked here, so it must be below kItemKindCount. Payload kinds are
  // covered too: Encrypted Location Data and Operation Key have the last two rows. Counting starts
  // at 0, so Scrap, the seventh row after six ammunition kinds, is read with index 6.
  return kItemBaseRecords[kind.index()];
}

// Uses the same index as item_base_record but a shorter table, so a plain kind added in the middle
// needs a row at the same position in both tables. A row left out of this one would shift each
// later text onto the wrong kind, and the array would still compile with an empty text at its end.
// The views point at string literals, so they stay valid after the call and the caller has nothing
// to free.
std::string_view item_flavor_text(const ItemKind& kind) {
  // The is_plain test must come before the read: payload kinds sit after the plain ones, so their
  // index would fall past the end of kFlavorTexts. Such a kind gets an empty view, which callers
  // should treat as having no tooltip text. The test relies on the payload kinds staying last in
  // tag order; a plain kind placed after them would pass it and then index beyond the table.
  return kind.is_plain() ? kFlavorTexts[kind.index()] : std::string_view{};
}

}  // namespace ferrow
