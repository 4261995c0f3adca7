// The crafting recipes, the recycle yields and their indexes by item kind.
#include "ferrow/shared/crafting.hpp"

#include <array>

namespace ferrow {
namespace {

using Tag = ItemKindTag;

// clang-format off
constexpr ItemCount kRecipe1Inputs[] = {{Tag::Scrap, 3}, {Tag::Wire, 2}};
// The count is per craft: 3 Scrap and 2 Wire make 50 rounds, or 0.1 materials a round. The
// recipe's description in kRecipes repeats the 50 as plain text, so a change here must be made
// there too.
constexpr ItemCount kRecipe1Outputs[] = {{Tag::AmmoLightKinetic, 50}};
constexpr ItemCount kRecipe2Inputs[] = {{Tag::Scrap, 5}, {Tag::Fastener, 2}};
// The 7 materials of this recipe make 50 rounds, 0.14 a round. One batch is more than the 30 that
// a run of recipe 61 consumes and leaves 20 over.
constexpr ItemCount kRecipe2Outputs[] = {{Tag::AmmoMediumKinetic, 50}};
constexpr ItemCount kRecipe3Inputs[] = {{Tag::Scrap, 7}, {Tag::MetalPlate, 1}, {Tag::Propellant, 1}};
// Nine materials for 30 rounds come to 0.3 a round, three times the rate of recipe 1. One batch
// feeds three runs of recipe 62, which takes 10 rounds each time.
constexpr ItemCount kRecipe3Outputs[] = {{Tag::AmmoHeavyKinetic, 30}};
constexpr ItemCount kRecipe40Inputs[] = {{Tag::MedicalSupplies, 2}, {Tag::FabricPadding, 1}, {Tag::Fastener, 1}};
// The batch of 3 is exactly what recipe 48 consumes for one MediKit. Changing this count leaves
// bandages over or short in that chain, and the 3 also stands in the description text.
constexpr ItemCount kRecipe40Outputs[] = {{Tag::Bandage, 3}};
// The ChemicalInjectors are the narrow input, as no recipe here makes them. SalvageCentrifuge
// lists a fixed 3 in its guaranteed yield, enough for three runs, and its lower bound of 12
// Chemicals covers the 6 those runs need; the Wire must come from another source.
constexpr ItemCount kRecipe41Inputs[] = {{Tag::ChemicalInjectors, 1}, {Tag::Chemicals, 2}, {Tag::Wire, 1}};
constexpr ItemCount kRecipe41Outputs[] = {{Tag::StimPack, 2}};
// Consumes a finished item, so the real cost includes recipe 40: one MediKit comes to 4
// MedicalSupplies, 1 FabricPadding and 1 Fastener. The description names the 3 bandages and has to
// follow this number.
constexpr ItemCount kRecipe48Inputs[] = {{Tag::Bandage, 3}, {Tag::MedicalSupplies, 2}};
constexpr ItemCount kRecipe48Outputs[] = {{Tag::MediKit, 1}};
// The end of the medical chain. Two MediKits stand for 6 Bandages, that is two runs of recipe 40
// and two of recipe 48. Down to raw materials one TraumaPack costs 8 MedicalSupplies, 2
// FabricPadding, 2 Fastener, 2 Chemicals and 1 Polymer.
constexpr ItemCount kRecipe49Inputs[] = {{Tag::MediKit, 2}, {Tag::Chemicals, 2}, {Tag::Polymer, 1}};
constexpr ItemCount kRecipe49Outputs[] = {{Tag::TraumaPack, 1}};
// Six materials for 2 grenades, 3 each. GrenadeFrag has no pair in kBlueprints, unlike the other
// grenades made here, so this recipe is indexed under its output kind alone.
constexpr ItemCount kRecipe42Inputs[] = {{Tag::WeaponScrap, 2}, {Tag::Propellant, 2}, {Tag::Fastener, 2}};
constexpr ItemCount kRecipe42Outputs[] = {{Tag::GrenadeFrag, 2}};
// Five materials for 2 grenades. As with the other batches, the 2 in the output is repeated in the
// description text and the two must agree.
constexpr ItemCount kRecipe43Inputs[] = {{Tag::Chemicals, 2}, {Tag::FabricPadding, 2}, {Tag::Propellant, 1}};
constexpr ItemCount kRecipe43Outputs[] = {{Tag::GrenadeSmoke, 2}};
// Ten materials for a single mine, the largest total among the recipes for throwables and mines.
// It is indexed twice, under ProxyMine and, through kBlueprints, under BlueprintProximityMine; the
// two names differ, so the pair table is the only link between them.
constexpr ItemCount kRecipe44Inputs[] = {{Tag::WeaponScrap, 3}, {Tag::Electronics, 2}, {Tag::Propellant, 3}, {Tag::Wire, 2}};
constexpr ItemCount kRecipe44Outputs[] = {{Tag::ProxyMine, 1}};
// Three materials for 2 flares, the lowest cost per piece in this group at 1.5 each.
constexpr ItemCount kRecipe45Inputs[] = {{Tag::WeaponScrap, 1}, {Tag::Propellant, 2}};
constexpr ItemCount kRecipe45Outputs[] = {{Tag::GrenadeFlare, 2}};
// Yields 1, not 2 like the frag, smoke and flare recipes, so the full 5 materials go into one
// grenade.
constexpr ItemCount kRecipe46Inputs[] = {{Tag::Chemicals, 2}, {Tag::Propellant, 2}, {Tag::Fastener, 1}};
constexpr ItemCount kRecipe46Outputs[] = {{Tag::GrenadeIncendiary, 1}};
// Six materials for 1 grenade, half of them Electronics. Its pair in kBlueprints is
// BlueprintHunterSeeker, without the grenade prefix of the output tag.
constexpr ItemCount kRecipe47Inputs[] = {{Tag::Electronics, 3}, {Tag::WeaponScrap, 2}, {Tag::Wire, 1}};
constexpr ItemCount kRecipe47Outputs[] = {{Tag::GrenadeHunterSeeker, 1}};
// The player-facing name of this recipe is "Weapon Cleaning Kit", while the output tag and its
// blueprint say repair kit. Code finds it by tag, so the display name can change without touching
// the indexes.
constexpr ItemCount kRecipe54Inputs[] = {{Tag::WeaponScrap, 2}, {Tag::Chemicals, 1}};
constexpr ItemCount kRecipe54Outputs[] = {{Tag::WeaponRepairKit, 1}};
// The 10 materials are all basic ones, with no ArmorScrap among them. Recipe 53 stands after 54 in
// both the arrays and the table; the order of the rows carries no ranking by number.
constexpr ItemCount kRecipe53Inputs[] = {{Tag::Scrap, 5}, {Tag::MetalPlate, 2}, {Tag::Fastener, 3}};
constexpr ItemCount kRecipe53Outputs[] = {{Tag::ArmorRepairKit, 1}};
// The same four inputs as recipe 209, so a set of ingredients does not identify a recipe. What
// tells the two apart is the output kind, which is also the key of the index.
constexpr ItemCount kRecipe200Inputs[] = {{Tag::PartLightWeapon, 1}, {Tag::WeaponScrap, 3}, {Tag::Wire, 4}, {Tag::Fastener, 4}};
constexpr ItemCount kRecipe200Outputs[] = {{Tag::WeaponViper, 1}};
// The single PartHeavyWeapon is the gate. A recycled FrameWeaponHeavy lists exactly 1 of it with 5
// to 7 WeaponScrap, which still leaves at least 1 of the 8 WeaponScrap to find elsewhere.
constexpr ItemCount kRecipe201Inputs[] = {{Tag::PartHeavyWeapon, 1}, {Tag::WeaponScrap, 8}, {Tag::AlloyPlating, 4}, {Tag::Wire, 6}};
constexpr ItemCount kRecipe201Outputs[] = {{Tag::WeaponThunderbolt, 1}};
// Light weapons start from PartLightWeapon, medium ones from PartMediumWeapon and heavy ones from
// PartHeavyWeapon. A new weapon recipe should take the part that its own recycle yield gives back,
// as the existing pairs do.
constexpr ItemCount kRecipe202Inputs[] = {{Tag::PartLightWeapon, 1}, {Tag::WeaponScrap, 4}, {Tag::Fastener, 6}, {Tag::Polymer, 2}};
constexpr ItemCount kRecipe202Outputs[] = {{Tag::WeaponStinger, 1}};
// Differs from recipe 207 in one input: 1 MechanicalParts here, 2 Polymer there. The other four
// entries carry the same counts.
constexpr ItemCount kRecipe203Inputs[] = {{Tag::PartMediumWeapon, 1}, {Tag::WeaponScrap, 4}, {Tag::Fastener, 4}, {Tag::Wire, 2}, {Tag::MechanicalParts, 1}};
constexpr ItemCount kRecipe203Outputs[] = {{Tag::WeaponVector, 1}};
// The 5 WeaponScrap equal the lower bound of a recycled FrameWeaponHeavy, so one such frame covers
// both the part and the scrap. The 4 MetalPlate and 6 Fastener remain to be found.
constexpr ItemCount kRecipe204Inputs[] = {{Tag::PartHeavyWeapon, 1}, {Tag::WeaponScrap, 5}, {Tag::MetalPlate, 4}, {Tag::Fastener, 6}};
constexpr ItemCount kRecipe204Outputs[] = {{Tag::WeaponBreaker, 1}};
// Thirteen units over five kinds. One FrameWeaponMed supplies the part but at most 5 of the 6
// WeaponScrap.
constexpr ItemCount kRecipe205Inputs[] = {{Tag::PartMediumWeapon, 1}, {Tag::WeaponScrap, 6}, {Tag::Electronics, 2}, {Tag::Wire, 3}, {Tag::MechanicalParts, 1}};
constexpr ItemCount kRecipe205Outputs[] = {{Tag::WeaponNomad, 1}};
// An upgrade consumes the finished base weapon, so its true cost is added to recipe 200. Built
// from nothing, a WeaponViperMk2 takes 1 PartLightWeapon, 3 WeaponScrap, 8 Wire, 4 Fastener, 3
// AlloyPlating, 5 Polymer and 2 MechanicalParts.
constexpr ItemCount kRecipe300Inputs[] = {{Tag::WeaponViper, 1}, {Tag::AlloyPlating, 3}, {Tag::Polymer, 5}, {Tag::Wire, 4}, {Tag::MechanicalParts, 2}};
constexpr ItemCount kRecipe300Outputs[] = {{Tag::WeaponViperMk2, 1}};
// Matches recipe 300 entry for entry apart from the base weapon. Recipe 209 also costs the same as
// recipe 200, so the Hornet and Viper lines stay equal in total cost only while all four lists are
// changed together.
constexpr ItemCount kRecipe310Inputs[] = {{Tag::WeaponHornet, 1}, {Tag::AlloyPlating, 3}, {Tag::Polymer, 5}, {Tag::Wire, 4}, {Tag::MechanicalParts, 2}};
constexpr ItemCount kRecipe310Outputs[] = {{Tag::WeaponHornetMk2, 1}};
// Follows the light pattern of 3 AlloyPlating, 5 Polymer and 2 MechanicalParts shared with recipes
// 300, 310 and 306. Only the fourth material varies: here it is Fastener, in the other three Wire.
constexpr ItemCount kRecipe301Inputs[] = {{Tag::WeaponStinger, 1}, {Tag::AlloyPlating, 3}, {Tag::Polymer, 5}, {Tag::Fastener, 4}, {Tag::MechanicalParts, 2}};
constexpr ItemCount kRecipe301Outputs[] = {{Tag::WeaponStingerMk2, 1}};
// The medium pattern is 4 AlloyPlating and 8 Polymer, shared with recipes 303 and 307. With recipe
// 203 added, one WeaponVectorMk2 needs 3 MechanicalParts in all, 1 for the base and 2 for the
// upgrade.
constexpr ItemCount kRecipe302Inputs[] = {{Tag::WeaponVector, 1}, {Tag::AlloyPlating, 4}, {Tag::Polymer, 8}, {Tag::Wire, 3}, {Tag::MechanicalParts, 2}};
constexpr ItemCount kRecipe302Outputs[] = {{Tag::WeaponVectorMk2, 1}};
// One Wire more than recipe 302 and otherwise the same materials. Together with recipe 205 the
// Wire comes to 7, 3 for the base weapon and 4 here.
constexpr ItemCount kRecipe303Inputs[] = {{Tag::WeaponNomad, 1}, {Tag::AlloyPlating, 4}, {Tag::Polymer, 8}, {Tag::Wire, 4}, {Tag::MechanicalParts, 2}};
constexpr ItemCount kRecipe303Outputs[] = {{Tag::WeaponNomadMk2, 1}};
// The heavy upgrades all take 10 Polymer but differ in AlloyPlating: 6 here, 4 for the Breaker and
// 8 for the Forge-Pattern. Since recipe 201 already takes 4, a WeaponThunderboltMk2 built from
// nothing needs 10 AlloyPlating.
constexpr ItemCount kRecipe304Inputs[] = {{Tag::WeaponThunderbolt, 1}, {Tag::AlloyPlating, 6}, {Tag::Polymer, 10}, {Tag::MetalPlate, 4}, {Tag::MechanicalParts, 2}};
constexpr ItemCount kRecipe304Outputs[] = {{Tag::WeaponThunderboltMk2, 1}};
// AlloyPlating stays at the medium level of 4 while Polymer is at the heavy level of 10. The
// MetalPlate adds up to 7 with the 4 of recipe 204.
constexpr ItemCount kRecipe305Inputs[] = {{Tag::WeaponBreaker, 1}, {Tag::AlloyPlating, 4}, {Tag::Polymer, 10}, {Tag::MetalPlate, 3}, {Tag::MechanicalParts, 2}};
constexpr ItemCount kRecipe305Outputs[] = {{Tag::WeaponBreakerMk2, 1}};
// Base armors take 2 armor parts of their weight class plus ArmorScrap. Two recycled
// FrameArmorLight cover the 2 LightArmorParts and list 4 to 6 ArmorScrap, so the 5 needed here may
// fall one short.
constexpr ItemCount kRecipe400Inputs[] = {{Tag::LightArmorParts, 2}, {Tag::ArmorScrap, 5}, {Tag::Fastener, 8}, {Tag::FabricPadding, 4}};
constexpr ItemCount kRecipe400Outputs[] = {{Tag::ArmorVaporVest, 1}};
// The middle weight uses the same 5 ArmorScrap as recipe 400 but replaces the FabricPadding with
// MetalPlate and MechanicalParts. Recipe 403 is the other armor of this class and also starts from
// 2 MediumArmorParts.
constexpr ItemCount kRecipe401Inputs[] = {{Tag::MediumArmorParts, 2}, {Tag::ArmorScrap, 5}, {Tag::Fastener, 6}, {Tag::MetalPlate, 3}, {Tag::MechanicalParts, 1}};
constexpr ItemCount kRecipe401Outputs[] = {{Tag::ArmorVanguardRig, 1}};
// Two FrameArmorHeavy list 10 to 14 ArmorScrap, so even their lower bound meets the 10 here along
// with the 2 HeavyArmorParts.
constexpr ItemCount kRecipe402Inputs[] = {{Tag::HeavyArmorParts, 2}, {Tag::ArmorScrap, 10}, {Tag::MetalPlate, 8}, {Tag::AlloyPlating, 2}};
constexpr ItemCount kRecipe402Outputs[] = {{Tag::ArmorBulwarkPlate, 1}};
// Armor upgrades consume the base armor and ask for armor parts again, so recipes 400 and 410
// together take 4 LightArmorParts. Every armor upgrade also needs a PowerCell, which no guaranteed
// yield lists; it comes up in bonus lists only.
constexpr ItemCount kRecipe410Inputs[] = {{Tag::ArmorVaporVest, 1}, {Tag::LightArmorParts, 2}, {Tag::AlloyPlating, 5}, {Tag::Polymer, 5}, {Tag::PowerCell, 1}};
constexpr ItemCount kRecipe410Outputs[] = {{Tag::ArmorVaporMk2, 1}};
// With recipe 401 included, one ArmorVanguardMk2 costs 4 MediumArmorParts and 10 Fastener, 6 for
// the base and 4 here.
constexpr ItemCount kRecipe411Inputs[] = {{Tag::ArmorVanguardRig, 1}, {Tag::MediumArmorParts, 2}, {Tag::AlloyPlating, 6}, {Tag::Polymer, 6}, {Tag::Fastener, 4}, {Tag::PowerCell, 1}};
constexpr ItemCount kRecipe411Outputs[] = {{Tag::ArmorVanguardMk2, 1}};
// The costliest of the first three armor upgrades. With recipe 402 added, the AlloyPlating reaches
// 12 and the MetalPlate 12 as well.
constexpr ItemCount kRecipe412Inputs[] = {{Tag::ArmorBulwarkPlate, 1}, {Tag::HeavyArmorParts, 2}, {Tag::AlloyPlating, 10}, {Tag::Polymer, 10}, {Tag::MetalPlate, 4}, {Tag::PowerCell, 1}};
constexpr ItemCount kRecipe412Outputs[] = {{Tag::ArmorBulwarkMk2, 1}};
// Converts finished ammunition at two rounds for one. The 60 rounds exceed one batch of recipe 1,
// so a first run needs two batches: 100 made, 60 used, 40 kept.
constexpr ItemCount kRecipe60Inputs[] = {{Tag::AmmoLightKinetic, 60}, {Tag::AlloyPlating, 2}, {Tag::MetalPlate, 1}};
constexpr ItemCount kRecipe60Outputs[] = {{Tag::AmmoLightSabot, 30}};
// The same two-for-one rate at half the size of recipe 60, with 30 rounds in and 15 out. The
// plating does not shrink with the batch: it is still 2 AlloyPlating, with 2 MetalPlate in place
// of 1.
constexpr ItemCount kRecipe61Inputs[] = {{Tag::AmmoMediumKinetic, 30}, {Tag::AlloyPlating, 2}, {Tag::MetalPlate, 2}};
constexpr ItemCount kRecipe61Outputs[] = {{Tag::AmmoMediumSabot, 15}};
// Still two for one, but 5 plates go into only 5 rounds, so each round costs a whole plate,
// against 0.1 for recipe 60.
constexpr ItemCount kRecipe62Inputs[] = {{Tag::AmmoHeavyKinetic, 10}, {Tag::AlloyPlating, 3}, {Tag::MetalPlate, 2}};
constexpr ItemCount kRecipe62Outputs[] = {{Tag::AmmoHeavySabot, 5}};
// Close to recipe 202, with 1 Fastener less and 2 Wire added. WeaponWasp has no pair in
// kBlueprints, so recipe_for_item finds this recipe by the weapon and not by any blueprint.
constexpr ItemCount kRecipe206Inputs[] = {{Tag::PartLightWeapon, 1}, {Tag::WeaponScrap, 4}, {Tag::Fastener, 5}, {Tag::Polymer, 2}, {Tag::Wire, 2}};
constexpr ItemCount kRecipe206Outputs[] = {{Tag::WeaponWasp, 1}};
// Recipe 203 with 2 Polymer in the place of 1 MechanicalParts. The recycle yield of the Marauder
// lists MechanicalParts all the same, so yields are not derived from the recipe and have to be
// edited by hand.
constexpr ItemCount kRecipe207Inputs[] = {{Tag::PartMediumWeapon, 1}, {Tag::WeaponScrap, 4}, {Tag::Fastener, 4}, {Tag::Wire, 2}, {Tag::Polymer, 2}};
constexpr ItemCount kRecipe207Outputs[] = {{Tag::WeaponMarauder, 1}};
// Number 209 stands before 208 here and in kRecipes. Nothing searches by position or by number in
// this code, so the order is free as long as no two recipes share an output kind.
constexpr ItemCount kRecipe209Inputs[] = {{Tag::PartLightWeapon, 1}, {Tag::WeaponScrap, 3}, {Tag::Wire, 4}, {Tag::Fastener, 4}};
constexpr ItemCount kRecipe209Outputs[] = {{Tag::WeaponHornet, 1}};
// Twenty units, the largest material bill among the base weapons. The 9 WeaponScrap are beyond the
// 5 to 7 that one FrameWeaponHeavy lists.
constexpr ItemCount kRecipe208Inputs[] = {{Tag::PartHeavyWeapon, 1}, {Tag::WeaponScrap, 9}, {Tag::AlloyPlating, 5}, {Tag::MetalPlate, 3}, {Tag::MechanicalParts, 2}};
constexpr ItemCount kRecipe208Outputs[] = {{Tag::WeaponForgePattern, 1}};
// The light upgrade pattern again, with 3 Wire where recipe 300 has 4. Both stages together take 7
// Polymer, 2 from recipe 206 and 5 here.
constexpr ItemCount kRecipe306Inputs[] = {{Tag::WeaponWasp, 1}, {Tag::AlloyPlating, 3}, {Tag::Polymer, 5}, {Tag::Wire, 3}, {Tag::MechanicalParts, 2}};
constexpr ItemCount kRecipe306Outputs[] = {{Tag::WeaponWaspMk2, 1}};
// The medium upgrade pattern of 4 AlloyPlating and 8 Polymer, finished with Fastener. Recipe 207
// already holds 2 Polymer, which makes 10 in all.
constexpr ItemCount kRecipe307Inputs[] = {{Tag::WeaponMarauder, 1}, {Tag::AlloyPlating, 4}, {Tag::Polymer, 8}, {Tag::Fastener, 4}, {Tag::MechanicalParts, 2}};
constexpr ItemCount kRecipe307Outputs[] = {{Tag::WeaponMarauderMk2, 1}};
// The one weapon upgrade that asks for a PowerCell, and the one that takes 3 MechanicalParts where
// the others take 2. With recipe 208 the totals are 13 AlloyPlating, 8 MetalPlate and 5
// MechanicalParts.
constexpr ItemCount kRecipe308Inputs[] = {{Tag::WeaponForgePattern, 1}, {Tag::AlloyPlating, 8}, {Tag::Polymer, 10}, {Tag::MetalPlate, 5}, {Tag::MechanicalParts, 3}, {Tag::PowerCell, 1}};
constexpr ItemCount kRecipe308Outputs[] = {{Tag::WeaponForgePatternMk2, 1}};
// Numbered among the upgrades but consumes no earlier weapon: it starts from a PartMediumWeapon
// like a base recipe. Its row in kRecipes is one of three that name a blueprint item.
constexpr ItemCount kRecipe309Inputs[] = {{Tag::PartMediumWeapon, 1}, {Tag::WeaponScrap, 8}, {Tag::Electronics, 3}, {Tag::AlloyPlating, 4}, {Tag::MechanicalParts, 2}, {Tag::Wire, 4}};
constexpr ItemCount kRecipe309Outputs[] = {{Tag::WeaponSabre, 1}};
// Shares its 2 MediumArmorParts with recipe 401 and asks for 6 ArmorScrap instead of 5. Three
// FrameArmorMed would be more than enough for both kinds: 3 parts and at least 9 ArmorScrap.
constexpr ItemCount kRecipe403Inputs[] = {{Tag::MediumArmorParts, 2}, {Tag::ArmorScrap, 6}, {Tag::Fastener, 7}, {Tag::FabricPadding, 5}, {Tag::MetalPlate, 2}};
constexpr ItemCount kRecipe403Outputs[] = {{Tag::ArmorDroverRig, 1}};
// Both stages together need 4 MediumArmorParts, 5 MetalPlate and 1 PowerCell. The result has no
// entry in kBlueprints, so it is looked up by its own kind.
constexpr ItemCount kRecipe413Inputs[] = {{Tag::ArmorDroverRig, 1}, {Tag::MediumArmorParts, 2}, {Tag::AlloyPlating, 5}, {Tag::Polymer, 6}, {Tag::MetalPlate, 3}, {Tag::PowerCell, 1}};
constexpr ItemCount kRecipe413Outputs[] = {{Tag::ArmorDroverRigMk2, 1}};
// No recipe in the table outputs ArmorWraithShroud, so the base armor has to come from elsewhere
// before this upgrade can be made. It takes 3 LightArmorParts where recipe 410 takes 2.
constexpr ItemCount kRecipe414Inputs[] = {{Tag::ArmorWraithShroud, 1}, {Tag::LightArmorParts, 3}, {Tag::AlloyPlating, 3}, {Tag::Polymer, 10}, {Tag::FabricPadding, 6}, {Tag::Electronics, 2}, {Tag::PowerCell, 1}};
constexpr ItemCount kRecipe414Outputs[] = {{Tag::ArmorWraithShroudMk2, 1}};
// Like the Wraith Shroud, the base armor is not craftable here. With seven kinds this ties recipe
// 414 for the longest input list, and it is the only recipe that asks for 2 PowerCell.
constexpr ItemCount kRecipe415Inputs[] = {{Tag::ArmorCitadelExo, 1}, {Tag::HeavyArmorParts, 3}, {Tag::AlloyPlating, 12}, {Tag::Polymer, 12}, {Tag::MetalPlate, 6}, {Tag::MechanicalParts, 3}, {Tag::PowerCell, 2}};
constexpr ItemCount kRecipe415Outputs[] = {{Tag::ArmorCitadelExoMk2, 1}};

// Each row joins its input and output arrays with the text shown to players, and the pairing is by
// name only, so a copied row must have both arrays changed. Rows are not sorted by number. Adding
// one without raising 49 does not compile. The third field names a blueprint item for the MediKit,
// Trauma Pack and Sabre and is empty elsewhere, even for outputs such as Bandage that have a pair
// in kBlueprints; the two have to be kept in step by hand.
constexpr std::array<CraftingRecipe, 49> kRecipes = {{
    {kRecipe1Inputs, kRecipe1Outputs, std::nullopt, "Light Ammo Pack",
     "Craft 50 rounds of light ammunition",
     1, 1.0f, 0, 0},
    {kRecipe2Inputs, kRecipe2Outputs, std::nullopt, "Medium Ammo Pack",
     "Craft 50 rounds of medium ammunition",
     2, 1.0f, 0, 0},
    {kRecipe3Inputs, kRecipe3Outputs, std::nullopt, "Heavy Ammo Pack",
     "Craft 30 rounds of heavy ammunition",
     3, 1.0f, 0, 0},
    {kRecipe40Inputs, kRecipe40Outputs, std::nullopt, "Bandage",
     "Craft 3 bandages for healing over time",
     40, 1.0f, 2, 1},
    {kRecipe41Inputs, kRecipe41Outputs, std::nullopt, "Stim Pack",
     "Craft 2 stim packs for instant healing",
     41, 1.0f, 2, 1},
    {kRecipe48Inputs, kRecipe48Outputs, ItemKind(Tag::BlueprintMediKit), "MediKit",
     "Pack 3 bandages and chem supplies into a mid-tier field kit. Requires Blueprint: MediKit.",
     48, 1.0f, 2, 2},
    {kRecipe49Inputs, kRecipe49Outputs, ItemKind(Tag::BlueprintTraumaPack), "Trauma Pack",
     "Upgrade 2 medikits into a sealed trauma case for critical healing. Requires Blueprint: Trauma Pack.",
     49, 1.0f, 2, 3},
    {kRecipe42Inputs, kRecipe42Outputs, std::nullopt, "Frag Grenade",
     "Craft 2 fragmentation grenades for area damage",
     42, 1.0f, 4, 1},
    {kRecipe43Inputs, kRecipe43Outputs, std::nullopt, "Smoke Grenade",
     "Craft 2 smoke grenades for vision denial",
     43, 1.0f, 4, 2},
    {kRecipe44Inputs, kRecipe44Outputs, std::nullopt, "Proxy Mine",
     "Craft a proximity mine that triggers on approach",
     44, 1.0f, 4, 1},
    {kRecipe45Inputs, kRecipe45Outputs, std::nullopt, "Flare Grenade",
     "Craft 2 flare grenades that reveal a wide area for your team",
     45, 1.0f, 4, 1},
    {kRecipe46Inputs, kRecipe46Outputs, std::nullopt, "Incendiary Grenade",
     "Craft an incendiary grenade that creates a persistent fire zone",
     46, 1.0f, 4, 2},
    {kRecipe47Inputs, kRecipe47Outputs, std::nullopt, "Hunter Seeker Grenade",
     "Craft a hunter seeker that deploys an autonomous combat drone",
     47, 1.0f, 4, 3},
    {kRecipe54Inputs, kRecipe54Outputs, std::nullopt, "Weapon Cleaning Kit",
     "Craft a weapon cleaning kit for mid-raid condition restoration",
     54, 1.0f, 3, 1},
    {kRecipe53Inputs, kRecipe53Outputs, std::nullopt, "Armor Repair Kit",
     "Craft an armor repair kit for mid-raid condition restoration",
     53, 1.0f, 3, 1},
    {kRecipe200Inputs, kRecipe200Outputs, std::nullopt, "Viper",
     "Light full-auto SMG with high recovery",
     200, 1.0f, 5, 1},
    {kRecipe201Inputs, kRecipe201Outputs, std::nullopt, "Thunderbolt",
     "Heavy single-shot rifle with projectile rounds",
     201, 1.0f, 5, 1},
    {kRecipe202Inputs, kRecipe202Outputs, std::nullopt, "Stinger",
     "Light full-auto carbine with fast handling",
     202, 1.0f, 5, 1},
    {kRecipe203Inputs, kRecipe203Outputs, std::nullopt, "Vector",
     "Medium rifle with 3-shot burst fire",
     203, 1.0f, 5, 1},
    {kRecipe204Inputs, kRecipe204Outputs, std::nullopt, "Breaker",
     "Heavy shotgun with devastating close-range damage",
     204, 1.0f, 5, 1},
    {kRecipe205Inputs, kRecipe205Outputs, std::nullopt, "Nomad",
     "Precision rifle with high accuracy and range",
     205, 1.0f, 5, 1},
    {kRecipe300Inputs, kRecipe300Outputs, std::nullopt, "Viper [Mk2]",
     "Upgraded medium SMG — tighter lockup, trued barrel",
     300, 1.0f, 6, 2},
    {kRecipe310Inputs, kRecipe310Outputs, std::nullopt, "Hornet [Mk2]",
     "Upgraded spray SMG — trued frame and tighter cone",
     310, 1.0f, 6, 2},
    {kRecipe301Inputs, kRecipe301Outputs, std::nullopt, "Stinger [Mk2]",
     "Upgraded carbine with improved damage and accuracy",
     301, 1.0f, 6, 2},
    {kRecipe302Inputs, kRecipe302Outputs, std::nullopt, "Vector [Mk2]",
     "Upgraded burst rifle with improved damage and accuracy",
     302, 1.0f, 6, 2},
    {kRecipe303Inputs, kRecipe303Outputs, std::nullopt, "Nomad [Mk2]",
     "Upgraded precision rifle with improved damage and accuracy",
     303, 1.0f, 6, 2},
    {kRecipe304Inputs, kRecipe304Outputs, std::nullopt, "Thunderbolt [Mk2]",
     "Upgraded heavy rifle with improved damage and accuracy",
     304, 1.0f, 6, 2},
    {kRecipe305Inputs, kRecipe305Outputs, std::nullopt, "Breaker [Mk2]",
     "Upgraded shotgun with improved damage and accuracy",
     305, 1.0f, 6, 2},
    {kRecipe400Inputs, kRecipe400Outputs, std::nullopt, "Vapor Vest",
     "Lightweight stealth armor",
     400, 1.0f, 7, 2},
    {kRecipe401Inputs, kRecipe401Outputs, std::nullopt, "Vanguard Rig",
     "Balanced tactical armor",
     401, 1.0f, 7, 2},
    {kRecipe402Inputs, kRecipe402Outputs, std::nullopt, "Bulwark Plate",
     "Heavy combat armor",
     402, 1.0f, 7, 2},
    {kRecipe410Inputs, kRecipe410Outputs, std::nullopt, "Vapor Mk2",
     "Enhanced stealth armor",
     410, 1.0f, 8, 2},
    {kRecipe411Inputs, kRecipe411Outputs, std::nullopt, "Vanguard Mk2",
     "Upgraded tactical armor",
     411, 1.0f, 8, 2},
    {kRecipe412Inputs, kRecipe412Outputs, std::nullopt, "Bulwark Mk2",
     "Ultimate heavy armor",
     412, 1.0f, 8, 2},
    {kRecipe60Inputs, kRecipe60Outputs, std::nullopt, "Sabot Light Ammo",
     "Craft 30 rounds of armor-piercing light ammunition",
     60, 1.0f, 1, 2},
    {kRecipe61Inputs, kRecipe61Outputs, std::nullopt, "Sabot Medium Ammo",
     "Craft 15 rounds of armor-piercing medium ammunition",
     61, 1.0f, 1, 2},
    {kRecipe62Inputs, kRecipe62Outputs, std::nullopt, "Sabot Heavy Ammo",
     "Craft 5 rounds of armor-piercing heavy ammunition",
     62, 1.0f, 1, 2},
    {kRecipe206Inputs, kRecipe206Outputs, std::nullopt, "Wasp",
     "Compact PDW — hyper-fast bullet hose",
     206, 1.0f, 5, 2},
    {kRecipe207Inputs, kRecipe207Outputs, std::nullopt, "Marauder",
     "Full-auto assault rifle",
     207, 1.0f, 5, 2},
    {kRecipe209Inputs, kRecipe209Outputs, std::nullopt, "Hornet",
     "Light spray SMG — 900 rpm full-auto, forgiving at close range",
     209, 1.0f, 5, 1},
    {kRecipe208Inputs, kRecipe208Outputs, std::nullopt, "Forge-Pattern",
     "Belt-fed LMG — sustained fire, brutal reload",
     208, 1.0f, 5, 3},
    {kRecipe306Inputs, kRecipe306Outputs, std::nullopt, "Wasp [Mk2]",
     "Refined PDW with tighter spread",
     306, 1.0f, 6, 3},
    {kRecipe307Inputs, kRecipe307Outputs, std::nullopt, "Marauder [Mk2]",
     "Upgraded full-auto assault rifle",
     307, 1.0f, 6, 3},
    {kRecipe308Inputs, kRecipe308Outputs, std::nullopt, "Forge-Pattern [Mk2]",
     "Upgraded LMG — larger clip, slower recoil decay",
     308, 1.0f, 6, 4},
    {kRecipe309Inputs, kRecipe309Outputs, ItemKind(Tag::BlueprintSabre), "Sabre",
     "Battle-rifle DMR — scoped precision above the Nomad tier. Requires Blueprint: Sabre.",
     309, 1.0f, 5, 4},
    {kRecipe403Inputs, kRecipe403Outputs, std::nullopt, "Drover Rig",
     "Medium carrier armor — favors hauling over combat stopping power",
     403, 1.0f, 7, 2},
    {kRecipe413Inputs, kRecipe413Outputs, std::nullopt, "Drover Rig Mk2",
     "Reinforced carrier armor — larger grid, tougher plates",
     413, 1.0f, 8, 3},
    {kRecipe414Inputs, kRecipe414Outputs, std::nullopt, "Wraith Shroud Mk2",
     "Ultralight stealth shroud — refined with rare polymer weave",
     414, 1.0f, 8, 4},
    {kRecipe415Inputs, kRecipe415Outputs, std::nullopt, "Citadel Exo Mk2",
     "Ultra-heavy exoskeleton armor upgrade — rare plating and a power cell",
     415, 1.0f, 8, 5},
}};

// Yields come as a guaranteed list and a bonus list per item. The two numbers are the low and high
// bounds of a count, and the low one must not exceed the high one. For this entry the guaranteed
// total runs from 6 + 3 + 1 = 10 to 12 + 9 + 2 = 23 items.
constexpr YieldRange kSalvageMotorGuaranteed[] = {{Tag::MechanicalParts, 6, 12}, {Tag::Fastener, 3, 9}, {Tag::Propellant, 1, 2}};
constexpr BonusYield kSalvageMotorBonus[] = {{Tag::WeaponScrap, 1, 1, 0.15f}};
// Equal bounds, as in {3, 3} for Polymer, fix the count. With the 9 to 15 Electronics and 2 to 4
// Scrap the total lies between 14 and 22.
constexpr YieldRange kSalvageElectronicsGuaranteed[] = {{Tag::Electronics, 9, 15}, {Tag::Polymer, 3, 3}, {Tag::Scrap, 2, 4}};
// The fraction 0.25 is above the 0.15 that the other large salvage pieces carry for a PowerCell,
// which makes this list the better source of the input that armor upgrades need.
constexpr BonusYield kSalvageElectronicsBonus[] = {{Tag::PowerCell, 1, 1, 0.25f}};
constexpr YieldRange kSalvageChassisGuaranteed[] = {{Tag::ArmorScrap, 12, 18}};
// One entry per weight class with the same 0.33, adding up to 0.99. They are three separate
// records, so changing one class leaves the others as they are.
constexpr BonusYield kSalvageChassisBonus[] = {{Tag::LightArmorParts, 1, 1, 0.33f}, {Tag::MediumArmorParts, 1, 1, 0.33f}, {Tag::HeavyArmorParts, 1, 1, 0.33f}};
// Has no bonus array beside it; its row in kRecycleYields passes an empty list instead.
// BrokenFrame and the plain Armor kind do the same.
constexpr YieldRange kSalvageChemicalTankGuaranteed[] = {{Tag::Chemicals, 9, 15}, {Tag::Propellant, 2, 3}, {Tag::MedicalSupplies, 3, 9}};
// Scrap is fixed at 3 and only the Wire varies, so the total runs from 6 to 12.
constexpr YieldRange kSalvageFriedCommLinkGuaranteed[] = {{Tag::Wire, 3, 9}, {Tag::Scrap, 3, 3}};
constexpr BonusYield kSalvageFriedCommLinkBonus[] = {{Tag::Electronics, 1, 1, 0.15f}};
constexpr YieldRange kSalvageCrackedHeatLampGuaranteed[] = {{Tag::Scrap, 6, 12}, {Tag::FabricPadding, 3, 3}};
constexpr BonusYield kSalvageCrackedHeatLampBonus[] = {{Tag::Wire, 1, 1, 0.15f}};
// A total of 12 to 24. Even the lower bounds, 9 Scrap and 3 MetalPlate, cover the 5 Scrap and 2
// MetalPlate of recipe 53, leaving its 3 Fastener to find.
constexpr YieldRange kSalvageStoveTopGuaranteed[] = {{Tag::Scrap, 9, 15}, {Tag::MetalPlate, 3, 9}};
constexpr BonusYield kSalvageStoveTopBonus[] = {{Tag::MechanicalParts, 1, 1, 0.15f}};
// The lower bound of 6 AlloyPlating is enough for the whole AlloyPlating bill of recipe 304, the
// Thunderbolt upgrade.
constexpr YieldRange kSalvageCryoFridgePanelGuaranteed[] = {{Tag::Scrap, 12, 18}, {Tag::AlloyPlating, 6, 12}};
constexpr BonusYield kSalvageCryoFridgePanelBonus[] = {{Tag::PowerCell, 1, 1, 0.15f}};
constexpr YieldRange kSalvageHydraulicRamGuaranteed[] = {{Tag::MechanicalParts, 9, 15}, {Tag::Fastener, 3, 6}, {Tag::Scrap, 2, 4}};
// One of four salvage pieces whose bonus is a weapon part, each with 0.3: this one gives the light
// part, the target computer the medium one, and the rocket tube and turret base plate the heavy
// one.
constexpr BonusYield kSalvageHydraulicRamBonus[] = {{Tag::PartLightWeapon, 1, 1, 0.3f}};
// Its 12 to 18 ArmorScrap match the chassis entry, with a fixed 3 AlloyPlating on top. The bonus
// names the medium armor part alone, where the chassis lists all three.
constexpr YieldRange kSalvageExoFrameRibsGuaranteed[] = {{Tag::ArmorScrap, 12, 18}, {Tag::AlloyPlating, 3, 3}};
constexpr BonusYield kSalvageExoFrameRibsBonus[] = {{Tag::MediumArmorParts, 1, 1, 0.15f}};
constexpr YieldRange kSalvageAlternatorGuaranteed[] = {{Tag::WeaponScrap, 9, 15}, {Tag::MechanicalParts, 6, 12}};
constexpr BonusYield kSalvageAlternatorBonus[] = {{Tag::AlloyPlating, 1, 1, 0.15f}};
// A total of 24 to 42 items. The 18 to 30 MechanicalParts are the widest source of that material
// in the table.
constexpr YieldRange kSalvageTurbineCoreGuaranteed[] = {{Tag::MechanicalParts, 18, 30}, {Tag::WeaponScrap, 6, 12}};
// The only PowerCell entry whose upper bound is 2; the others are fixed at 1.
constexpr BonusYield kSalvageTurbineCoreBonus[] = {{Tag::PowerCell, 1, 2, 0.15f}};
// The one guaranteed source of ChemicalInjectors. Elsewhere they appear in the bonus lists of the
// medical tray and the chem lab processor.
constexpr YieldRange kSalvageCentrifugeGuaranteed[] = {{Tag::Chemicals, 12, 18}, {Tag::ChemicalInjectors, 3, 3}, {Tag::Scrap, 2, 4}};
constexpr BonusYield kSalvageCentrifugeBonus[] = {{Tag::Polymer, 1, 2, 0.15f}};
constexpr YieldRange kSalvageOpticalBenchGuaranteed[] = {{Tag::Electronics, 6, 12}, {Tag::Polymer, 3, 3}, {Tag::Scrap, 2, 4}};
constexpr BonusYield kSalvageOpticalBenchBonus[] = {{Tag::PowerCell, 1, 1, 0.15f}};
// The lower bound of 9 MedicalSupplies already covers the 8 that one TraumaPack costs down its
// whole chain, and the 3 FabricPadding cover the 2 needed there.
constexpr YieldRange kSalvageMedicalTrayGuaranteed[] = {{Tag::MedicalSupplies, 9, 15}, {Tag::FabricPadding, 3, 9}};
constexpr BonusYield kSalvageMedicalTrayBonus[] = {{Tag::ChemicalInjectors, 1, 1, 0.15f}};
// Adds up to between 23 and 37 items, with the highest Chemicals bounds in the table.
constexpr YieldRange kSalvageChemLabProcessorGuaranteed[] = {{Tag::Chemicals, 15, 21}, {Tag::Polymer, 6, 12}, {Tag::Scrap, 2, 4}};
constexpr BonusYield kSalvageChemLabProcessorBonus[] = {{Tag::ChemicalInjectors, 1, 2, 0.15f}};
constexpr YieldRange kSalvageRocketTubeGuaranteed[] = {{Tag::WeaponScrap, 6, 12}, {Tag::Propellant, 3, 9}};
constexpr BonusYield kSalvageRocketTubeBonus[] = {{Tag::PartHeavyWeapon, 1, 1, 0.3f}};
// The upper bound of 27 ArmorScrap is the highest in the table. The low end of 15 meets the 10 of
// recipe 402.
constexpr YieldRange kSalvageShieldFragmentGuaranteed[] = {{Tag::ArmorScrap, 15, 27}, {Tag::AlloyPlating, 3, 9}};
constexpr BonusYield kSalvageShieldFragmentBonus[] = {{Tag::HeavyArmorParts, 1, 2, 0.15f}};
constexpr YieldRange kSalvageTargetComputerGuaranteed[] = {{Tag::Electronics, 9, 15}, {Tag::WeaponScrap, 3, 9}};
constexpr BonusYield kSalvageTargetComputerBonus[] = {{Tag::PartMediumWeapon, 1, 1, 0.3f}};
// WeaponScrap of 18 to 30 covers any single recipe, the largest demand being the 9 of recipe 208.
// The MechanicalParts reuse the 6 to 12 of the motor.
constexpr YieldRange kSalvageTurretBasePlateGuaranteed[] = {{Tag::WeaponScrap, 18, 30}, {Tag::MechanicalParts, 6, 12}};
constexpr BonusYield kSalvageTurretBasePlateBonus[] = {{Tag::PartHeavyWeapon, 1, 1, 0.3f}};
// From here to the bent barrel the entries are small: no guaranteed count goes above 2. A value on
// the scale of the larger pieces, such as 9 to 15, would stand out among them.
constexpr YieldRange kSalvageRustedFastenersGuaranteed[] = {{Tag::Fastener, 1, 2}};
constexpr BonusYield kSalvageRustedFastenersBonus[] = {{Tag::Scrap, 1, 1, 0.25f}};
constexpr YieldRange kSalvageScrapMetalBitsGuaranteed[] = {{Tag::MetalPlate, 1, 2}};
// Two independent records with different fractions, 0.5 for the common material and 0.25 for the
// rarer one. The wire bundle and the polymer shreds follow the same split.
constexpr BonusYield kSalvageScrapMetalBitsBonus[] = {{Tag::Scrap, 1, 2, 0.5f}, {Tag::MechanicalParts, 1, 1, 0.25f}};
constexpr YieldRange kSalvageBrokenGearsGuaranteed[] = {{Tag::MechanicalParts, 1, 2}, {Tag::Fastener, 1, 1}};
constexpr BonusYield kSalvageBrokenGearsBonus[] = {{Tag::Scrap, 1, 2, 0.25f}};
// The fixed 1 MechanicalParts makes the total 2 or 3, the same as for the broken gears.
constexpr YieldRange kSalvageTwistedRebarGuaranteed[] = {{Tag::MetalPlate, 1, 2}, {Tag::MechanicalParts, 1, 1}};
constexpr BonusYield kSalvageTwistedRebarBonus[] = {{Tag::AlloyPlating, 1, 1, 0.25f}};
constexpr YieldRange kSalvageWireBundleGuaranteed[] = {{Tag::Wire, 1, 2}};
constexpr BonusYield kSalvageWireBundleBonus[] = {{Tag::Scrap, 1, 2, 0.5f}, {Tag::Electronics, 1, 1, 0.25f}};
constexpr YieldRange kSalvagePolymerShredsGuaranteed[] = {{Tag::Polymer, 1, 2}};
constexpr BonusYield kSalvagePolymerShredsBonus[] = {{Tag::Scrap, 1, 2, 0.5f}, {Tag::FabricPadding, 1, 1, 0.25f}};
// The guaranteed Chemicals of 1 to 2 fall far below the 9 to 15 of the chemical tank, which also
// lists Propellant as guaranteed and not as a bonus.
constexpr YieldRange kSalvageFuelSludgeCanisterGuaranteed[] = {{Tag::Chemicals, 1, 2}};
constexpr BonusYield kSalvageFuelSludgeCanisterBonus[] = {{Tag::Propellant, 1, 1, 0.25f}};
constexpr YieldRange kSalvageCrackedPipeGuaranteed[] = {{Tag::Polymer, 1, 2}, {Tag::MetalPlate, 1, 1}};
constexpr BonusYield kSalvageCrackedPipeBonus[] = {{Tag::Scrap, 1, 2, 0.25f}};
constexpr YieldRange kSalvageCrackedSolarCellGuaranteed[] = {{Tag::Wire, 1, 1}};
// The only small salvage piece that can list a PowerCell, with the same 0.25 as the full
// electronics salvage.
constexpr BonusYield kSalvageCrackedSolarCellBonus[] = {{Tag::Electronics, 1, 1, 0.25f}, {Tag::PowerCell, 1, 1, 0.25f}};
constexpr YieldRange kSalvageDamagedDataSlateGuaranteed[] = {{Tag::Electronics, 1, 1}};
constexpr BonusYield kSalvageDamagedDataSlateBonus[] = {{Tag::Wire, 1, 1, 0.25f}, {Tag::Scrap, 1, 1, 0.25f}};
// Guarantees 2 to 3 items. The Wire is fixed at 1 here, while for the damaged data slate it is
// only a bonus.
constexpr YieldRange kSalvageBrokenCircuitBoardGuaranteed[] = {{Tag::Electronics, 1, 2}, {Tag::Wire, 1, 1}};
constexpr BonusYield kSalvageBrokenCircuitBoardBonus[] = {{Tag::MedicalSupplies, 1, 1, 0.25f}, {Tag::Polymer, 1, 1, 0.25f}};
constexpr YieldRange kSalvageSpentCasingsGuaranteed[] = {{Tag::Propellant, 1, 1}};
constexpr BonusYield kSalvageSpentCasingsBonus[] = {{Tag::WeaponScrap, 1, 1, 0.25f}, {Tag::Scrap, 1, 1, 0.25f}};
constexpr YieldRange kSalvageCrackedPlateGuaranteed[] = {{Tag::ArmorScrap, 1, 1}};
constexpr BonusYield kSalvageCrackedPlateBonus[] = {{Tag::MetalPlate, 1, 1, 0.25f}, {Tag::FabricPadding, 1, 1, 0.25f}};
// The only small piece with AlloyPlating in its guaranteed list; the twisted rebar has it as a
// bonus.
constexpr YieldRange kSalvageBentBarrelGuaranteed[] = {{Tag::WeaponScrap, 1, 2}, {Tag::AlloyPlating, 1, 1}};
constexpr BonusYield kSalvageBentBarrelBonus[] = {{Tag::MechanicalParts, 1, 1, 0.25f}};
// Each named frame guarantees exactly 1 part of its class. The scrap beside it grows with the
// weight, 2 to 3, 3 to 5 and 5 to 7, and the armor frames use the same three ranges with
// ArmorScrap.
constexpr YieldRange kFrameWeaponLightGuaranteed[] = {{Tag::PartLightWeapon, 1, 1}, {Tag::WeaponScrap, 2, 3}};
constexpr BonusYield kFrameWeaponLightBonus[] = {{Tag::Electronics, 1, 1, 0.15f}};
constexpr YieldRange kFrameWeaponMedGuaranteed[] = {{Tag::PartMediumWeapon, 1, 1}, {Tag::WeaponScrap, 3, 5}};
constexpr BonusYield kFrameWeaponMedBonus[] = {{Tag::AlloyPlating, 1, 1, 0.15f}};
constexpr YieldRange kFrameWeaponHeavyGuaranteed[] = {{Tag::PartHeavyWeapon, 1, 1}, {Tag::WeaponScrap, 5, 7}};
constexpr BonusYield kFrameWeaponHeavyBonus[] = {{Tag::AlloyPlating, 1, 2, 0.15f}};
constexpr YieldRange kFrameArmorLightGuaranteed[] = {{Tag::LightArmorParts, 1, 1}, {Tag::ArmorScrap, 2, 3}};
constexpr BonusYield kFrameArmorLightBonus[] = {{Tag::FabricPadding, 1, 2, 0.15f}};
constexpr YieldRange kFrameArmorMedGuaranteed[] = {{Tag::MediumArmorParts, 1, 1}, {Tag::ArmorScrap, 3, 5}};
constexpr BonusYield kFrameArmorMedBonus[] = {{Tag::AlloyPlating, 1, 1, 0.15f}};
constexpr YieldRange kFrameArmorHeavyGuaranteed[] = {{Tag::HeavyArmorParts, 1, 1}, {Tag::ArmorScrap, 5, 7}};
constexpr BonusYield kFrameArmorHeavyBonus[] = {{Tag::AlloyPlating, 1, 2, 0.15f}};
// No weapon or armor part and no bonus, in contrast to the six frames above: just 4 to 7 basic
// materials.
constexpr YieldRange kBrokenFrameGuaranteed[] = {{Tag::Scrap, 3, 5}, {Tag::MechanicalParts, 1, 2}};
// Recycling returns the part whole but not every material: recipe 200 takes 4 Wire, and at most 2
// are listed here. The yield is a table of its own, so a change to the recipe does not reach it.
constexpr YieldRange kWeaponViperGuaranteed[] = {{Tag::PartLightWeapon, 1, 1}, {Tag::WeaponScrap, 3, 4}, {Tag::Wire, 1, 2}};
constexpr BonusYield kWeaponViperBonus[] = {{Tag::Fastener, 1, 1, 0.2f}};
constexpr YieldRange kWeaponStingerGuaranteed[] = {{Tag::PartLightWeapon, 1, 1}, {Tag::WeaponScrap, 3, 5}, {Tag::Fastener, 1, 2}};
constexpr BonusYield kWeaponStingerBonus[] = {{Tag::Polymer, 1, 1, 0.2f}};
constexpr YieldRange kWeaponVectorGuaranteed[] = {{Tag::PartMediumWeapon, 1, 1}, {Tag::WeaponScrap, 4, 6}, {Tag::Fastener, 1, 2}};
constexpr BonusYield kWeaponVectorBonus[] = {{Tag::MechanicalParts, 1, 1, 0.2f}};
// Of the 2 Electronics and 3 Wire that recipe 205 takes, 1 to 2 Electronics are listed and no
// Wire. WeaponSabre carries the same numbers, so a change to one raises the question of the other.
constexpr YieldRange kWeaponNomadGuaranteed[] = {{Tag::PartMediumWeapon, 1, 1}, {Tag::WeaponScrap, 5, 7}, {Tag::Electronics, 1, 2}};
constexpr BonusYield kWeaponNomadBonus[] = {{Tag::MechanicalParts, 1, 1, 0.2f}};
constexpr YieldRange kWeaponBreakerGuaranteed[] = {{Tag::PartHeavyWeapon, 1, 1}, {Tag::WeaponScrap, 5, 7}, {Tag::MetalPlate, 1, 2}};
constexpr BonusYield kWeaponBreakerBonus[] = {{Tag::Fastener, 1, 2, 0.2f}};
constexpr YieldRange kWeaponThunderboltGuaranteed[] = {{Tag::PartHeavyWeapon, 1, 1}, {Tag::WeaponScrap, 6, 8}, {Tag::AlloyPlating, 1, 2}};
constexpr BonusYield kWeaponThunderboltBonus[] = {{Tag::Wire, 1, 2, 0.2f}};
// The upgraded weapons widen the ranges of their base: parts go from exactly 1 to between 1 and 2,
// and the bonus fraction from 0.2 to 0.25. The AlloyPlating and Polymer spent on this upgrade are
// not listed.
constexpr YieldRange kWeaponViperMk2Guaranteed[] = {{Tag::PartLightWeapon, 1, 2}, {Tag::WeaponScrap, 4, 6}, {Tag::Wire, 1, 3}};
constexpr BonusYield kWeaponViperMk2Bonus[] = {{Tag::Fastener, 1, 2, 0.25f}};
// Identical to the Viper entry, and the two upgraded versions are identical as well, mirroring
// their equal recipes.
constexpr YieldRange kWeaponHornetGuaranteed[] = {{Tag::PartLightWeapon, 1, 1}, {Tag::WeaponScrap, 3, 4}, {Tag::Wire, 1, 2}};
constexpr BonusYield kWeaponHornetBonus[] = {{Tag::Fastener, 1, 1, 0.2f}};
constexpr YieldRange kWeaponHornetMk2Guaranteed[] = {{Tag::PartLightWeapon, 1, 2}, {Tag::WeaponScrap, 4, 6}, {Tag::Wire, 1, 3}};
constexpr BonusYield kWeaponHornetMk2Bonus[] = {{Tag::Fastener, 1, 2, 0.25f}};
constexpr YieldRange kWeaponStingerMk2Guaranteed[] = {{Tag::PartLightWeapon, 1, 2}, {Tag::WeaponScrap, 4, 7}, {Tag::Fastener, 1, 3}};
constexpr BonusYield kWeaponStingerMk2Bonus[] = {{Tag::Polymer, 1, 2, 0.25f}};
constexpr YieldRange kWeaponVectorMk2Guaranteed[] = {{Tag::PartMediumWeapon, 1, 2}, {Tag::WeaponScrap, 6, 9}, {Tag::Fastener, 1, 3}};
constexpr BonusYield kWeaponVectorMk2Bonus[] = {{Tag::MechanicalParts, 1, 2, 0.25f}};
constexpr YieldRange kWeaponNomadMk2Guaranteed[] = {{Tag::PartMediumWeapon, 1, 2}, {Tag::WeaponScrap, 7, 10}, {Tag::Electronics, 1, 3}};
constexpr BonusYield kWeaponNomadMk2Bonus[] = {{Tag::MechanicalParts, 1, 2, 0.25f}};
constexpr YieldRange kWeaponBreakerMk2Guaranteed[] = {{Tag::PartHeavyWeapon, 1, 2}, {Tag::WeaponScrap, 7, 10}, {Tag::MetalPlate, 1, 3}};
constexpr BonusYield kWeaponBreakerMk2Bonus[] = {{Tag::Fastener, 1, 3, 0.25f}};
// The 9 to 12 WeaponScrap and 1 to 3 AlloyPlating equal one and a half times the base entry of 6
// to 8 and 1 to 2. The bonus Wire grows from at most 2 to at most 3.
constexpr YieldRange kWeaponThunderboltMk2Guaranteed[] = {{Tag::PartHeavyWeapon, 1, 2}, {Tag::WeaponScrap, 9, 12}, {Tag::AlloyPlating, 1, 3}};
constexpr BonusYield kWeaponThunderboltMk2Bonus[] = {{Tag::Wire, 1, 3, 0.25f}};
// No recipe in kRecipes makes this weapon, so it can be recycled but recipe_for_item returns null
// for it. The same holds for both Twinfang entries.
constexpr YieldRange kWeaponCorvidGuaranteed[] = {{Tag::PartLightWeapon, 1, 1}, {Tag::WeaponScrap, 2, 3}};
constexpr BonusYield kWeaponCorvidBonus[] = {{Tag::Wire, 1, 1, 0.2f}};
constexpr YieldRange kWeaponWaspGuaranteed[] = {{Tag::PartLightWeapon, 1, 1}, {Tag::WeaponScrap, 2, 3}, {Tag::Wire, 1, 1}};
constexpr BonusYield kWeaponWaspBonus[] = {{Tag::Fastener, 1, 1, 0.2f}};
constexpr YieldRange kWeaponWaspMk2Guaranteed[] = {{Tag::PartLightWeapon, 1, 2}, {Tag::WeaponScrap, 3, 5}, {Tag::Wire, 1, 2}};
// Stays at 0.2 where the other upgraded weapons rise to 0.25; the Twinfang upgrade does the same.
// Only the upper bound of the Fastener grows, from 1 to 2.
constexpr BonusYield kWeaponWaspMk2Bonus[] = {{Tag::Fastener, 1, 2, 0.2f}};
constexpr YieldRange kWeaponTwinfangGuaranteed[] = {{Tag::PartLightWeapon, 1, 1}, {Tag::WeaponScrap, 2, 3}, {Tag::Wire, 1, 1}};
constexpr BonusYield kWeaponTwinfangBonus[] = {{Tag::Fastener, 1, 1, 0.2f}};
constexpr YieldRange kWeaponTwinfangMk2Guaranteed[] = {{Tag::PartLightWeapon, 1, 2}, {Tag::WeaponScrap, 3, 5}, {Tag::Wire, 1, 2}};
constexpr BonusYield kWeaponTwinfangMk2Bonus[] = {{Tag::Fastener, 1, 2, 0.2f}};
constexpr YieldRange kWeaponMarauderGuaranteed[] = {{Tag::PartMediumWeapon, 1, 1}, {Tag::WeaponScrap, 4, 6}, {Tag::MechanicalParts, 1, 2}};
constexpr BonusYield kWeaponMarauderBonus[] = {{Tag::Fastener, 1, 1, 0.2f}};
// Scrap rises from 4 to 6 up to 6 to 9, one and a half times the base, while MechanicalParts keep
// their lower bound of 1.
constexpr YieldRange kWeaponMarauderMk2Guaranteed[] = {{Tag::PartMediumWeapon, 1, 2}, {Tag::WeaponScrap, 6, 9}, {Tag::MechanicalParts, 1, 3}};
constexpr BonusYield kWeaponMarauderMk2Bonus[] = {{Tag::Fastener, 1, 2, 0.25f}};
constexpr YieldRange kWeaponSabreGuaranteed[] = {{Tag::PartMediumWeapon, 1, 1}, {Tag::WeaponScrap, 5, 7}, {Tag::Electronics, 1, 2}};
constexpr BonusYield kWeaponSabreBonus[] = {{Tag::MechanicalParts, 1, 1, 0.2f}};
constexpr YieldRange kWeaponForgePatternGuaranteed[] = {{Tag::PartHeavyWeapon, 1, 1}, {Tag::WeaponScrap, 6, 8}, {Tag::MetalPlate, 2, 3}};
constexpr BonusYield kWeaponForgePatternBonus[] = {{Tag::AlloyPlating, 1, 2, 0.2f}};
// The highest WeaponScrap bounds among the weapons, shared with the Thunderbolt upgrade, and a
// MetalPlate range of 3 to 5 that matches the 5 plates of recipe 308 only at its top.
constexpr YieldRange kWeaponForgePatternMk2Guaranteed[] = {{Tag::PartHeavyWeapon, 1, 2}, {Tag::WeaponScrap, 9, 12}, {Tag::MetalPlate, 3, 5}};
constexpr BonusYield kWeaponForgePatternMk2Bonus[] = {{Tag::AlloyPlating, 1, 3, 0.25f}};
// The plain Armor kind gives no armor parts and has no bonus, unlike every named armor below it.
constexpr YieldRange kArmorGuaranteed[] = {{Tag::ArmorScrap, 2, 4}, {Tag::Scrap, 1, 3}};
constexpr YieldRange kArmorVaporVestGuaranteed[] = {{Tag::ArmorScrap, 4, 8}, {Tag::FabricPadding, 2, 4}, {Tag::LightArmorParts, 1, 2}};
constexpr BonusYield kArmorVaporVestBonus[] = {{Tag::Polymer, 1, 2, 0.2f}};
// One and a half times the Vapor Vest on each bound of ArmorScrap and FabricPadding: 4 to 8
// becomes 6 to 12, and 2 to 4 becomes 3 to 6. LightArmorParts raise only the upper bound, to 3.
constexpr YieldRange kArmorVaporMk2Guaranteed[] = {{Tag::ArmorScrap, 6, 12}, {Tag::FabricPadding, 3, 6}, {Tag::LightArmorParts, 1, 3}};
constexpr BonusYield kArmorVaporMk2Bonus[] = {{Tag::Polymer, 1, 3, 0.2f}};
constexpr YieldRange kArmorVanguardRigGuaranteed[] = {{Tag::ArmorScrap, 6, 10}, {Tag::MetalPlate, 2, 4}, {Tag::MediumArmorParts, 1, 2}};
constexpr BonusYield kArmorVanguardRigBonus[] = {{Tag::AlloyPlating, 1, 1, 0.2f}};
constexpr YieldRange kArmorVanguardMk2Guaranteed[] = {{Tag::ArmorScrap, 9, 15}, {Tag::MetalPlate, 3, 6}, {Tag::MediumArmorParts, 1, 3}};
constexpr BonusYield kArmorVanguardMk2Bonus[] = {{Tag::AlloyPlating, 1, 2, 0.2f}};
constexpr YieldRange kArmorBulwarkPlateGuaranteed[] = {{Tag::ArmorScrap, 8, 14}, {Tag::AlloyPlating, 2, 4}, {Tag::HeavyArmorParts, 1, 3}};
constexpr BonusYield kArmorBulwarkPlateBonus[] = {{Tag::MetalPlate, 2, 3, 0.25f}};
// HeavyArmorParts start at 2, so a recycled ArmorBulwarkMk2 covers at least the 2 parts that
// recipe 402 or 412 asks for.
constexpr YieldRange kArmorBulwarkMk2Guaranteed[] = {{Tag::ArmorScrap, 12, 21}, {Tag::AlloyPlating, 3, 6}, {Tag::HeavyArmorParts, 2, 4}};
constexpr BonusYield kArmorBulwarkMk2Bonus[] = {{Tag::MetalPlate, 3, 4, 0.25f}};
// The lowest ranges among the named armors, with LightArmorParts fixed at 1. Recipe 414 needs 3 of
// them besides the shroud itself.
constexpr YieldRange kArmorWraithShroudGuaranteed[] = {{Tag::ArmorScrap, 3, 5}, {Tag::FabricPadding, 1, 3}, {Tag::LightArmorParts, 1, 1}};
constexpr BonusYield kArmorWraithShroudBonus[] = {{Tag::Polymer, 1, 1, 0.15f}};
constexpr YieldRange kArmorWraithShroudMk2Guaranteed[] = {{Tag::ArmorScrap, 4, 8}, {Tag::FabricPadding, 2, 4}, {Tag::LightArmorParts, 1, 2}};
constexpr BonusYield kArmorWraithShroudMk2Bonus[] = {{Tag::Polymer, 1, 2, 0.2f}};
// The same numbers as the Vanguard Rig, bonus included. The upgraded versions also share their
// guaranteed lists and differ only in the bonus fraction, 0.25 here and 0.2 for the Vanguard.
constexpr YieldRange kArmorDroverRigGuaranteed[] = {{Tag::ArmorScrap, 6, 10}, {Tag::MetalPlate, 2, 4}, {Tag::MediumArmorParts, 1, 2}};
constexpr BonusYield kArmorDroverRigBonus[] = {{Tag::AlloyPlating, 1, 1, 0.2f}};
constexpr YieldRange kArmorDroverRigMk2Guaranteed[] = {{Tag::ArmorScrap, 9, 15}, {Tag::MetalPlate, 3, 6}, {Tag::MediumArmorParts, 1, 3}};
constexpr BonusYield kArmorDroverRigMk2Bonus[] = {{Tag::AlloyPlating, 1, 2, 0.25f}};
constexpr YieldRange kArmorCitadelExoGuaranteed[] = {{Tag::ArmorScrap, 10, 16}, {Tag::AlloyPlating, 3, 5}, {Tag::HeavyArmorParts, 2, 3}};
constexpr BonusYield kArmorCitadelExoBonus[] = {{Tag::MetalPlate, 2, 3, 0.3f}};
// The highest HeavyArmorParts range in the table, 3 to 5, against the 3 that recipe 415 spends on
// the upgrade. Its bonus fraction of 0.35 is the largest among the armors.
constexpr YieldRange kArmorCitadelExoMk2Guaranteed[] = {{Tag::ArmorScrap, 15, 24}, {Tag::AlloyPlating, 4, 8}, {Tag::HeavyArmorParts, 3, 5}};
constexpr BonusYield kArmorCitadelExoMk2Bonus[] = {{Tag::MetalPlate, 3, 5, 0.35f}};

// Each row names its two arrays and the item kind they belong to; only that last field decides
// what the yield is found under, so a wrong tag gives one item the yield of another. The kinds are
// all different at present. Crafted consumables such as Bandage or the ammunition have no row and
// so no yield. The 78 must grow with the rows.
constexpr std::array<RecycleYield, 78> kRecycleYields = {{
    {kSalvageMotorGuaranteed, kSalvageMotorBonus, Tag::SalvageMotor},
    {kSalvageElectronicsGuaranteed, kSalvageElectronicsBonus, Tag::SalvageElectronics},
    {kSalvageChassisGuaranteed, kSalvageChassisBonus, Tag::SalvageChassis},
    {kSalvageChemicalTankGuaranteed, {}, Tag::SalvageChemicalTank},
    {kSalvageFriedCommLinkGuaranteed, kSalvageFriedCommLinkBonus, Tag::SalvageFriedCommLink},
    {kSalvageCrackedHeatLampGuaranteed, kSalvageCrackedHeatLampBonus, Tag::SalvageCrackedHeatLamp},
    {kSalvageStoveTopGuaranteed, kSalvageStoveTopBonus, Tag::SalvageStoveTop},
    {kSalvageCryoFridgePanelGuaranteed, kSalvageCryoFridgePanelBonus, Tag::SalvageCryoFridgePanel},
    {kSalvageHydraulicRamGuaranteed, kSalvageHydraulicRamBonus, Tag::SalvageHydraulicRam},
    {kSalvageExoFrameRibsGuaranteed, kSalvageExoFrameRibsBonus, Tag::SalvageExoFrameRibs},
    {kSalvageAlternatorGuaranteed, kSalvageAlternatorBonus, Tag::SalvageAlternator},
    {kSalvageTurbineCoreGuaranteed, kSalvageTurbineCoreBonus, Tag::SalvageTurbineCore},
    {kSalvageCentrifugeGuaranteed, kSalvageCentrifugeBonus, Tag::SalvageCentrifuge},
    {kSalvageOpticalBenchGuaranteed, kSalvageOpticalBenchBonus, Tag::SalvageOpticalBench},
    {kSalvageMedicalTrayGuaranteed, kSalvageMedicalTrayBonus, Tag::SalvageMedicalTray},
    {kSalvageChemLabProcessorGuaranteed, kSalvageChemLabProcessorBonus, Tag::SalvageChemLabProcessor},
    {kSalvageRocketTubeGuaranteed, kSalvageRocketTubeBonus, Tag::SalvageRocketTube},
    {kSalvageShieldFragmentGuaranteed, kSalvageShieldFragmentBonus, Tag::SalvageShieldFragment},
    {kSalvageTargetComputerGuaranteed, kSalvageTargetComputerBonus, Tag::SalvageTargetComputer},
    {kSalvageTurretBasePlateGuaranteed, kSalvageTurretBasePlateBonus, Tag::SalvageTurretBasePlate},
    {kSalvageRustedFastenersGuaranteed, kSalvageRustedFastenersBonus, Tag::SalvageRustedFasteners},
    {kSalvageScrapMetalBitsGuaranteed, kSalvageScrapMetalBitsBonus, Tag::SalvageScrapMetalBits},
    {kSalvageBrokenGearsGuaranteed, kSalvageBrokenGearsBonus, Tag::SalvageBrokenGears},
    {kSalvageTwistedRebarGuaranteed, kSalvageTwistedRebarBonus, Tag::SalvageTwistedRebar},
    {kSalvageWireBundleGuaranteed, kSalvageWireBundleBonus, Tag::SalvageWireBundle},
    {kSalvagePolymerShredsGuaranteed, kSalvagePolymerShredsBonus, Tag::SalvagePolymerShreds},
    {kSalvageFuelSludgeCanisterGuaranteed, kSalvageFuelSludgeCanisterBonus, Tag::SalvageFuelSludgeCanister},
    {kSalvageCrackedPipeGuaranteed, kSalvageCrackedPipeBonus, Tag::SalvageCrackedPipe},
    {kSalvageCrackedSolarCellGuaranteed, kSalvageCrackedSolarCellBonus, Tag::SalvageCrackedSolarCell},
    {kSalvageDamagedDataSlateGuaranteed, kSalvageDamagedDataSlateBonus, Tag::SalvageDamagedDataSlate},
    {kSalvageBrokenCircuitBoardGuaranteed, kSalvageBrokenCircuitBoardBonus, Tag::SalvageBrokenCircuitBoard},
    {kSalvageSpentCasingsGuaranteed, kSalvageSpentCasingsBonus, Tag::SalvageSpentCasings},
    {kSalvageCrackedPlateGuaranteed, kSalvageCrackedPlateBonus, Tag::SalvageCrackedPlate},
    {kSalvageBentBarrelGuaranteed, kSalvageBentBarrelBonus, Tag::SalvageBentBarrel},
    {kFrameWeaponLightGuaranteed, kFrameWeaponLightBonus, Tag::FrameWeaponLight},
    {kFrameWeaponMedGuaranteed, kFrameWeaponMedBonus, Tag::FrameWeaponMed},
    {kFrameWeaponHeavyGuaranteed, kFrameWeaponHeavyBonus, Tag::FrameWeaponHeavy},
    {kFrameArmorLightGuaranteed, kFrameArmorLightBonus, Tag::FrameArmorLight},
    {kFrameArmorMedGuaranteed, kFrameArmorMedBonus, Tag::FrameArmorMed},
    {kFrameArmorHeavyGuaranteed, kFrameArmorHeavyBonus, Tag::FrameArmorHeavy},
    {kBrokenFrameGuaranteed, {}, Tag::BrokenFrame},
    {kWeaponViperGuaranteed, kWeaponViperBonus, Tag::WeaponViper},
    {kWeaponStingerGuaranteed, kWeaponStingerBonus, Tag::WeaponStinger},
    {kWeaponVectorGuaranteed, kWeaponVectorBonus, Tag::WeaponVector},
    {kWeaponNomadGuaranteed, kWeaponNomadBonus, Tag::WeaponNomad},
    {kWeaponBreakerGuaranteed, kWeaponBreakerBonus, Tag::WeaponBreaker},
    {kWeaponThunderboltGuaranteed, kWeaponThunderboltBonus, Tag::WeaponThunderbolt},
    {kWeaponViperMk2Guaranteed, kWeaponViperMk2Bonus, Tag::WeaponViperMk2},
    {kWeaponHornetGuaranteed, kWeaponHornetBonus, Tag::WeaponHornet},
    {kWeaponHornetMk2Guaranteed, kWeaponHornetMk2Bonus, Tag::WeaponHornetMk2},
    {kWeaponStingerMk2Guaranteed, kWeaponStingerMk2Bonus, Tag::WeaponStingerMk2},
    {kWeaponVectorMk2Guaranteed, kWeaponVectorMk2Bonus, Tag::WeaponVectorMk2},
    {kWeaponNomadMk2Guaranteed, kWeaponNomadMk2Bonus, Tag::WeaponNomadMk2},
    {kWeaponBreakerMk2Guaranteed, kWeaponBreakerMk2Bonus, Tag::WeaponBreakerMk2},
    {kWeaponThunderboltMk2Guaranteed, kWeaponThunderboltMk2Bonus, Tag::WeaponThunderboltMk2},
    {kWeaponCorvidGuaranteed, kWeaponCorvidBonus, Tag::WeaponCorvid},
    {kWeaponWaspGuaranteed, kWeaponWaspBonus, Tag::WeaponWasp},
    {kWeaponWaspMk2Guaranteed, kWeaponWaspMk2Bonus, Tag::WeaponWaspMk2},
    {kWeaponTwinfangGuaranteed, kWeaponTwinfangBonus, Tag::WeaponTwinfang},
    {kWeaponTwinfangMk2Guaranteed, kWeaponTwinfangMk2Bonus, Tag::WeaponTwinfangMk2},
    {kWeaponMarauderGuaranteed, kWeaponMarauderBonus, Tag::WeaponMarauder},
    {kWeaponMarauderMk2Guaranteed, kWeaponMarauderMk2Bonus, Tag::WeaponMarauderMk2},
    {kWeaponSabreGuaranteed, kWeaponSabreBonus, Tag::WeaponSabre},
    {kWeaponForgePatternGuaranteed, kWeaponForgePatternBonus, Tag::WeaponForgePattern},
    {kWeaponForgePatternMk2Guaranteed, kWeaponForgePatternMk2Bonus, Tag::WeaponForgePatternMk2},
    {kArmorGuaranteed, {}, Tag::Armor},
    {kArmorVaporVestGuaranteed, kArmorVaporVestBonus, Tag::ArmorVaporVest},
    {kArmorVaporMk2Guaranteed, kArmorVaporMk2Bonus, Tag::ArmorVaporMk2},
    {kArmorVanguardRigGuaranteed, kArmorVanguardRigBonus, Tag::ArmorVanguardRig},
    {kArmorVanguardMk2Guaranteed, kArmorVanguardMk2Bonus, Tag::ArmorVanguardMk2},
    {kArmorBulwarkPlateGuaranteed, kArmorBulwarkPlateBonus, Tag::ArmorBulwarkPlate},
    {kArmorBulwarkMk2Guaranteed, kArmorBulwarkMk2Bonus, Tag::ArmorBulwarkMk2},
    {kArmorWraithShroudGuaranteed, kArmorWraithShroudBonus, Tag::ArmorWraithShroud},
    {kArmorWraithShroudMk2Guaranteed, kArmorWraithShroudMk2Bonus, Tag::ArmorWraithShroudMk2},
    {kArmorDroverRigGuaranteed, kArmorDroverRigBonus, Tag::ArmorDroverRig},
    {kArmorDroverRigMk2Guaranteed, kArmorDroverRigMk2Bonus, Tag::ArmorDroverRigMk2},
    {kArmorCitadelExoGuaranteed, kArmorCitadelExoBonus, Tag::ArmorCitadelExo},
    {kArmorCitadelExoMk2Guaranteed, kArmorCitadelExoMk2Bonus, Tag::ArmorCitadelExoMk2},
}};

// Links an item to the blueprint item for it. Both are plain tags, turned into ItemKind values
// when compared or returned.
struct BlueprintPair {
  Tag output;
  Tag blueprint;
};

// Keep each output unique, as the search stops at the first match. Not every craftable item has a
// pair: StimPack, GrenadeFrag, the sabot rounds and the Hornet, Wasp and Marauder lines are among
// those without. If the 32 were larger than the rows, the spare pairs would hold zero tags and
// still take part in the search.
constexpr std::array<BlueprintPair, 32> kBlueprints = {{
    {Tag::AmmoLightKinetic, Tag::BlueprintLightAmmo},
    {Tag::AmmoMediumKinetic, Tag::BlueprintMediumAmmo},
    {Tag::AmmoHeavyKinetic, Tag::BlueprintHeavyAmmo},
    {Tag::ArmorRepairKit, Tag::BlueprintArmorRepairKit},
    {Tag::WeaponRepairKit, Tag::BlueprintWeaponRepairKit},
    {Tag::ArmorVaporVest, Tag::BlueprintVaporVest},
    {Tag::ArmorVaporMk2, Tag::BlueprintVaporMk2},
    {Tag::ArmorVanguardRig, Tag::BlueprintVanguardRig},
    {Tag::ArmorVanguardMk2, Tag::BlueprintVanguardMk2},
    {Tag::ArmorBulwarkPlate, Tag::BlueprintBulwarkPlate},
    {Tag::ArmorBulwarkMk2, Tag::BlueprintBulwarkMk2},
    {Tag::WeaponViper, Tag::BlueprintViper},
    {Tag::WeaponStinger, Tag::BlueprintStinger},
    {Tag::WeaponVector, Tag::BlueprintVector},
    {Tag::WeaponNomad, Tag::BlueprintNomad},
    {Tag::WeaponThunderbolt, Tag::BlueprintThunderbolt},
    {Tag::WeaponBreaker, Tag::BlueprintBreaker},
    {Tag::WeaponViperMk2, Tag::BlueprintViperMk2},
    {Tag::WeaponStingerMk2, Tag::BlueprintStingerMk2},
    {Tag::WeaponVectorMk2, Tag::BlueprintVectorMk2},
    {Tag::WeaponNomadMk2, Tag::BlueprintNomadMk2},
    {Tag::WeaponThunderboltMk2, Tag::BlueprintThunderboltMk2},
    {Tag::WeaponBreakerMk2, Tag::BlueprintBreakerMk2},
    {Tag::WeaponSabre, Tag::BlueprintSabre},
    {Tag::Bandage, Tag::BlueprintBandage},
    {Tag::MediKit, Tag::BlueprintMediKit},
    {Tag::TraumaPack, Tag::BlueprintTraumaPack},
    {Tag::GrenadeSmoke, Tag::BlueprintSmokeGrenade},
    {Tag::ProxyMine, Tag::BlueprintProximityMine},
    {Tag::GrenadeFlare, Tag::BlueprintFlareGrenade},
    {Tag::GrenadeHunterSeeker, Tag::BlueprintHunterSeeker},
    {Tag::GrenadeIncendiary, Tag::BlueprintIncendiaryGrenade},
}};
// clang-format on

// Indexes by tag: recipes and yields concern plain kinds only.
template <class T>
using ByPlainKind = std::array<const T*, kPlainItemKindCount>;

// Every recipe under its first output kind (the first recipe for a kind
// wins), then under the blueprint of that kind.
ByPlainKind<CraftingRecipe> build_recipe_index() {
  // The braces set every slot to null, which marks a kind without a recipe and lets both passes
  // test whether a slot is taken.
  ByPlainKind<CraftingRecipe> index{};
  for (const CraftingRecipe& recipe : kRecipes) {
    // The emptiness test has to come first, because front() on an empty list is undefined. A
    // recipe skipped here is still listed by crafting_recipes() but cannot be found by item.
    if (recipe.outputs.empty() || !recipe.outputs.front().kind.is_plain()) continue;
    const CraftingRecipe*& slot = index[recipe.outputs.front().kind.index()];
    if (slot == nullptr) slot = &recipe;
  }
  // The second pass reads this copy while it writes to index. Blueprint slots filled on the way
  // are therefore never taken for outputs when the loop reaches them.
  const ByPlainKind<CraftingRecipe> by_output = index;
  for (std::size_t i = 0; i < by_output.size(); ++i) {
    if (by_output[i] == nullptr) continue;
    // Turning the position back into a tag relies on index() of a plain kind being its tag value.
    // For MediKit the search gives BlueprintMediKit, so recipe 48 ends up in two slots.
    const auto blueprint = blueprint_kind_of(static_cast<Tag>(i));
    if (!blueprint || !blueprint->is_plain()) continue;
    const CraftingRecipe*& slot = index[blueprint->index()];
    // A recipe that outputs the blueprint item itself would keep its slot. No current recipe does,
    // so here the slots of paired blueprints are still empty.
    if (slot == nullptr) slot = by_output[i];
  }
  return index;
}

// A later record for the same kind replaces an earlier one.
ByPlainKind<RecycleYield> build_recycle_index() {
  ByPlainKind<RecycleYield> index{};
  for (const RecycleYield& yield : kRecycleYields) {
    // Assigns without a null test, the opposite of the recipe index, where the first row wins. The
    // stored pointers stay valid because the table lives as long as the program.
    if (yield.kind.is_plain()) index[yield.kind.index()] = &yield;
  }
  return index;
}

}  // namespace

// The span covers the whole static table in row order, including any recipe the index leaves out,
// and the caller may keep it.
std::span<const CraftingRecipe> crafting_recipes() {
  return kRecipes;
}

// Rows come in table order, grouped as salvage, frames, weapons and armor; to find a single item
// use recycle_yield_for.
std::span<const RecycleYield> recycle_yields() {
  return kRecycleYields;
}

// Accepts the output item or its blueprint: WeaponSabre and BlueprintSabre both lead to recipe
// 309. The index is built on the first call, and the language makes that initialisation happen
// once even with several threads. Null means that no recipe is known, and the plain test must stay
// ahead of the array access, since the array has slots for plain kinds only. The pointer refers to
// the static table and is not owned by the caller.
const CraftingRecipe* recipe_for_item(const ItemKind& kind) {
  static const ByPlainKind<CraftingRecipe> index = build_recipe_index();
  return kind.is_plain() ? index[kind.index()] : nullptr;
}

// Works like recipe_for_item with an index of its own, built on its own first call. A blueprint
// finds nothing here, as yields are stored under the recycled item alone.
const RecycleYield* recycle_yield_for(const ItemKind& kind) {
  static const ByPlainKind<RecycleYield> index = build_recycle_index();
  return kind.is_plain() ? index[kind.index()] : nullptr;
}

// A linear search over the pairs that compares whole ItemKind values, not just tags. It also
// serves build_recipe_index, so it must not call recipe_for_item: that would re-enter the
// initialisation of the static index, which is undefined. An item without a pair gives an empty
// optional, which the index build takes as nothing to add.
std::optional<ItemKind> blueprint_kind_of(const ItemKind& output) {
  for (const BlueprintPair& pair : kBlueprints) {
    if (ItemKind(pair.output) == output) return ItemKind(pair.blueprint);
  }
  return std::nullopt;
}

}  // namespace ferrow
