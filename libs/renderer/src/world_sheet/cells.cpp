/*
 * Maps prop kinds and their variants to rectangles of one shared sheet, using two constant tables
 * that must agree: a catalogue of cells, and a list of animated strips with their frame layout,
 * period and the kinds that show them. prop_cell ties the lookups together: it tries the variant's
 * own picture, then the first frame of a strip the kind shows, then the base picture. The lookups
 * scan the tables from the front and keep no state, so they can be called in any order. Moving a
 * strip means editing both its origin and its catalogue rows.
 */
#include "ferrow/renderer/world_sheet/cells.hpp"

#include <algorithm>
#include <array>

namespace ferrow::render::world_sheet {
namespace {

// These lists say which kinds show a strip, and animated_strip_of searches them. A kind belongs in
// one list at most: the search stops at the first strip that names it, so a second mention would
// have no effect there.
constexpr PropKind kIndicatorLightUsers[] = {PropKind::IndicatorLight};
constexpr PropKind kRadarDishUsers[] = {PropKind::RadarDish};
// The two kinds share a strip but differ in prop_cell: DataTerminal also has catalogue rows for
// variant 1 and for variants 2/3, whereas HackTerminal has none and gets the strip's first frame
// for every variant.
constexpr PropKind kDataTerminalUsers[] = {PropKind::DataTerminal, PropKind::HackTerminal};
constexpr PropKind kOperationsTerminalUsers[] = {PropKind::HideoutOperationsTerminal};
constexpr PropKind kDropPodTerminalUsers[] = {PropKind::HideoutDropPodTerminal};
// Frame k of this strip starts at column 512 + 128k, so frame 5 is at 1152, as its catalogue row
// says. The positions are written down twice and have to change together.
constexpr PropKind kCloneBayUsers[] = {PropKind::HideoutCloneBay};
// Four frames of 320 columns end at column 1280, where the cell of ExtractionLaunchPod begins, so
// a fifth frame would not fit without moving other cells.
constexpr PropKind kLaunchPadUsers[] = {PropKind::ExtractionLaunchPad};
// All five kinds get the same cell from prop_cell, the one at (1408, 768). To give one of them a
// picture of its own, a base row is not enough: the kind must also leave this list, since the
// strip is tried before the base picture.
constexpr PropKind kCachePanelUsers[] = {PropKind::CacheWeapon, PropKind::CacheArmor,
                                         PropKind::CacheComponent, PropKind::CacheTech,
                                         PropKind::CacheSupply};

// sprite, frames, frame w x h, origin of frame 0, frame period, shown by
constexpr std::array<AnimatedStrip, 8> kAnimatedStrips = {{
    {kIndicatorLightStrip, 4, 64, 64, 0, 512, 500, kIndicatorLightUsers},
    {kRadarDishStrip, 4, 64, 64, 256, 512, 250, kRadarDishUsers},
    {kDataTerminalStrip, 4, 64, 64, 512, 512, 300, kDataTerminalUsers},
    {kOperationsTerminalStrip, 4, 64, 128, 0, 576, 300, kOperationsTerminalUsers},
    {kDropPodTerminalStrip, 4, 64, 128, 256, 576, 500, kDropPodTerminalUsers},
    {kCloneBayStrip, 6, 128, 128, 512, 576, 400, kCloneBayUsers},
    {kLaunchPadStrip, 4, 320, 320, 0, 768, 400, kLaunchPadUsers},
    {kCachePanelStrip, 4, 128, 128, 1408, 768, 300, kCachePanelUsers},
}};

// Every cell, sorted by y, then x: {x, y, w, h}, picture, frame.
constexpr CatalogueCell kCatalogue[] = {
    {{0, 0, 64, 192}, variants23(PropKind::ConcreteBarrier), 0},
    {{64, 0, 128, 192}, variants23(PropKind::VehicleWreck), 0},
    {{192, 0, 64, 192}, variants23(PropKind::ConferenceTable), 0},
    {{64, 192, 64, 128}, base(PropKind::ServerRack), 0},
    {{128, 192, 128, 128}, base(PropKind::IndustrialMachinery), 0},
    {{256, 192, 128, 128}, base(PropKind::BushThicket), 0},
    {{384, 192, 64, 128}, variants23(PropKind::Barricade), 0},
    {{448, 192, 192, 128}, base(PropKind::VehicleWreck), 0},
    {{640, 192, 64, 128}, base(PropKind::FilingCabinet), 0},
    {{704, 192, 64, 128}, base(PropKind::WeaponLocker), 0},
    {{768, 192, 64, 128}, base(PropKind::ElectronicsPanel), 0},
    {{832, 192, 128, 128}, base(PropKind::CargoContainer), 0},
    {{960, 192, 64, 128}, base(PropKind::ShelvingUnit), 0},
    {{1024, 192, 64, 128}, base(PropKind::Bookshelf), 0},
    {{1088, 192, 64, 128}, base(PropKind::Wardrobe), 0},
    {{1152, 192, 64, 128}, base(PropKind::Whiteboard), 0},
    {{1216, 192, 64, 128}, base(PropKind::MetalShelf), 0},
    {{1280, 192, 128, 128}, base(PropKind::PipeStack), 0},
    {{0, 320, 128, 64}, base(PropKind::LabBench), 0},
    {{128, 320, 128, 64}, base(PropKind::DiningTable), 0},
    {{256, 320, 128, 64}, base(PropKind::Barricade), 0},
    {{384, 320, 192, 64}, base(PropKind::ConcreteBarrier), 0},
    {{576, 320, 64, 64}, base(PropKind::TreeStump), 0},
    {{640, 320, 64, 64}, base(PropKind::MedicalCabinet), 0},
    {{704, 320, 64, 64}, base(PropKind::SupplyCrate), 0},
    {{768, 320, 64, 64}, base(PropKind::MilitaryCase), 0},
    {{832, 320, 64, 64}, base(PropKind::ChemicalDrum), 0},
    {{896, 320, 64, 64}, base(PropKind::TechCrate), 0},
    {{960, 320, 64, 64}, base(PropKind::DamagedWeaponCrate), 0},
    {{1024, 320, 64, 64}, base(PropKind::DamagedArmorCrate), 0},
    {{1088, 320, 64, 64}, base(PropKind::DuffelBag), 0},
    {{1152, 320, 64, 64}, base(PropKind::AmmoBox), 0},
    {{1216, 320, 64, 64}, base(PropKind::Footlocker), 0},
    {{1280, 320, 64, 64}, base(PropKind::ToolBox), 0},
    {{1344, 320, 64, 64}, base(PropKind::HiddenStash), 0},
    {{1408, 320, 64, 64}, base(PropKind::WallSafe), 0},
    {{1472, 320, 64, 64}, base(PropKind::RubblePile), 0},
    {{1536, 320, 64, 64}, base(PropKind::OverturnedTable), 0},
    {{1600, 320, 64, 64}, base(PropKind::Chair), 0},
    {{1664, 320, 64, 64}, base(PropKind::OfficeChair), 0},
    {{1728, 320, 64, 64}, base(PropKind::WaterCooler), 0},
    {{1792, 320, 64, 64}, base(PropKind::ToolRack), 0},
    {{1856, 320, 64, 64}, base(PropKind::Crate), 0},
    {{1920, 320, 64, 64}, base(PropKind::StorageBarrel), 0},
    {{1984, 320, 64, 64}, base(PropKind::FireBarrel), 0},
    {{0, 384, 128, 64}, base(PropKind::Desk), 0},
    {{128, 384, 128, 64}, base(PropKind::Couch), 0},
    {{256, 384, 192, 64}, base(PropKind::ConferenceTable), 0},
    {{448, 384, 128, 64}, base(PropKind::HeavyWorkbench), 0},
    {{576, 384, 128, 64}, base(PropKind::KitchenTable), 0},
    {{704, 384, 128, 64}, base(PropKind::Mattress), 0},
    {{832, 384, 128, 64}, base(PropKind::Workbench), 0},
    {{0, 448, 128, 64}, base(PropKind::Bed), 0},
    {{128, 448, 64, 64}, base(PropKind::Nightstand), 0},
    {{192, 448, 64, 64}, base(PropKind::Sink), 0},
    {{256, 448, 64, 64}, base(PropKind::Toilet), 0},
    {{320, 448, 64, 64}, base(PropKind::Stove), 0},
    {{384, 448, 64, 64}, base(PropKind::Refrigerator), 0},
    {{448, 448, 128, 64}, base(PropKind::ExamTable), 0},
    {{576, 448, 64, 64}, base(PropKind::OpenWallSafe), 0},
    {{640, 448, 64, 64}, base(PropKind::Dresser), 0},
    {{704, 448, 64, 64}, base(PropKind::Curtain), 0},
    {{768, 448, 64, 64}, base(PropKind::Trunk), 0},
    {{832, 448, 64, 64}, base(PropKind::WallMirror), 0},
    {{896, 448, 64, 64}, base(PropKind::TrashPile), 0},
    {{0, 512, 64, 64}, strip(kIndicatorLightStrip), 0},
    {{64, 512, 64, 64}, strip(kIndicatorLightStrip), 1},
    {{128, 512, 64, 64}, strip(kIndicatorLightStrip), 2},
    {{192, 512, 64, 64}, strip(kIndicatorLightStrip), 3},
    {{256, 512, 64, 64}, strip(kRadarDishStrip), 0},
    {{320, 512, 64, 64}, strip(kRadarDishStrip), 1},
    {{384, 512, 64, 64}, strip(kRadarDishStrip), 2},
    {{448, 512, 64, 64}, strip(kRadarDishStrip), 3},
    {{512, 512, 64, 64}, strip(kDataTerminalStrip), 0},
    {{576, 512, 64, 64}, strip(kDataTerminalStrip), 1},
    {{640, 512, 64, 64}, strip(kDataTerminalStrip), 2},
    {{704, 512, 64, 64}, strip(kDataTerminalStrip), 3},
    {{0, 576, 64, 128}, strip(kOperationsTerminalStrip), 0},
    {{64, 576, 64, 128}, strip(kOperationsTerminalStrip), 1},
    {{128, 576, 64, 128}, strip(kOperationsTerminalStrip), 2},
    {{192, 576, 64, 128}, strip(kOperationsTerminalStrip), 3},
    {{256, 576, 64, 128}, strip(kDropPodTerminalStrip), 0},
    {{320, 576, 64, 128}, strip(kDropPodTerminalStrip), 1},
    {{384, 576, 64, 128}, strip(kDropPodTerminalStrip), 2},
    {{448, 576, 64, 128}, strip(kDropPodTerminalStrip), 3},
    {{512, 576, 128, 128}, strip(kCloneBayStrip), 0},
    {{640, 576, 128, 128}, strip(kCloneBayStrip), 1},
    {{768, 576, 128, 128}, strip(kCloneBayStrip), 2},
    {{896, 576, 128, 128}, strip(kCloneBayStrip), 3},
    {{1024, 576, 128, 128}, strip(kCloneBayStrip), 4},
    {{1152, 576, 128, 128}, strip(kCloneBayStrip), 5},
    {{0, 704, 128, 64}, base(PropKind::FabricationBench), 0},
    {{128, 704, 128, 64}, base(PropKind::RecyclerBench), 0},
    {{256, 704, 64, 64}, base(PropKind::HideoutStorageCrate), 0},
    {{0, 768, 320, 320}, strip(kLaunchPadStrip), 0},
    {{320, 768, 320, 320}, strip(kLaunchPadStrip), 1},
    {{640, 768, 320, 320}, strip(kLaunchPadStrip), 2},
    {{960, 768, 320, 320}, strip(kLaunchPadStrip), 3},
    {{1280, 768, 128, 128}, base(PropKind::ExtractionLaunchPod), 0},
    {{1408, 768, 128, 128}, strip(kCachePanelStrip), 0},
    {{1536, 768, 128, 128}, strip(kCachePanelStrip), 1},
    {{1664, 768, 128, 128}, strip(kCachePanelStrip), 2},
    {{1792, 768, 128, 128}, strip(kCachePanelStrip), 3},
    {{1920, 768, 128, 256}, base(PropKind::TreeDead), 0},
    {{0, 1088, 64, 128}, variants23(PropKind::FabricationBench), 0},
    {{64, 1088, 64, 128}, variants23(PropKind::RecyclerBench), 0},
    {{192, 1088, 64, 128}, base(PropKind::BunkBed), 0},
    {{256, 1088, 64, 128}, variants23(PropKind::Bed), 0},
    {{320, 1088, 64, 128}, variants23(PropKind::ExamTable), 0},
    {{384, 1088, 64, 128}, variant1(PropKind::ServerRack), 0},
    {{448, 1088, 64, 128}, variant1(PropKind::FilingCabinet), 0},
    {{512, 1088, 64, 128}, variant1(PropKind::WeaponLocker), 0},
    {{576, 1088, 64, 128}, variant1(PropKind::Bookshelf), 0},
    {{640, 1088, 64, 128}, variant1(PropKind::ShelvingUnit), 0},
    {{704, 1088, 64, 128}, variant1(PropKind::Wardrobe), 0},
    {{768, 1088, 64, 128}, variant1(PropKind::MetalShelf), 0},
    {{832, 1088, 64, 128}, variant1(PropKind::Whiteboard), 0},
    {{896, 1088, 64, 128}, variant1(PropKind::BunkBed), 0},
    {{960, 1088, 64, 128}, variants23(PropKind::Desk), 0},
    {{1024, 1088, 64, 128}, variants23(PropKind::DiningTable), 0},
    {{1088, 1088, 64, 128}, variants23(PropKind::Couch), 0},
    {{1152, 1088, 64, 128}, variants23(PropKind::HeavyWorkbench), 0},
    {{1216, 1088, 64, 128}, variants23(PropKind::LabBench), 0},
    {{1280, 1088, 192, 128}, variant1(PropKind::VehicleWreck), 0},
    {{1472, 1088, 64, 128}, variants23(PropKind::KitchenTable), 0},
    {{1536, 1088, 64, 128}, variants23(PropKind::Mattress), 0},
    {{1600, 1088, 64, 128}, variants23(PropKind::Workbench), 0},
    {{0, 1216, 128, 64}, variant1(PropKind::Barricade), 0},
    {{128, 1216, 128, 64}, variant1(PropKind::Bed), 0},
    {{256, 1216, 128, 64}, variant1(PropKind::ExamTable), 0},
    {{384, 1216, 128, 64}, variant1(PropKind::FabricationBench), 0},
    {{512, 1216, 128, 64}, variant1(PropKind::RecyclerBench), 0},
    {{768, 1216, 128, 64}, variant1(PropKind::Desk), 0},
    {{896, 1216, 128, 64}, variant1(PropKind::DiningTable), 0},
    {{1024, 1216, 128, 64}, variant1(PropKind::Couch), 0},
    {{1152, 1216, 128, 64}, variant1(PropKind::HeavyWorkbench), 0},
    {{1280, 1216, 128, 64}, variant1(PropKind::LabBench), 0},
    {{1408, 1216, 192, 64}, variant1(PropKind::ConcreteBarrier), 0},
    {{1600, 1216, 192, 64}, variant1(PropKind::ConferenceTable), 0},
    {{1792, 1216, 128, 64}, variant1(PropKind::KitchenTable), 0},
    {{0, 1280, 128, 64}, variants23(PropKind::ServerRack), 0},
    {{128, 1280, 128, 64}, variants23(PropKind::FilingCabinet), 0},
    {{256, 1280, 128, 64}, variants23(PropKind::WeaponLocker), 0},
    {{384, 1280, 128, 64}, variants23(PropKind::Bookshelf), 0},
    {{512, 1280, 128, 64}, variants23(PropKind::ShelvingUnit), 0},
    {{640, 1280, 128, 64}, variants23(PropKind::Wardrobe), 0},
    {{768, 1280, 128, 64}, variants23(PropKind::MetalShelf), 0},
    {{896, 1280, 128, 64}, variants23(PropKind::Whiteboard), 0},
    {{1024, 1280, 128, 64}, variants23(PropKind::BunkBed), 0},
    {{1152, 1280, 64, 64}, variant1(PropKind::Chair), 0},
    {{1216, 1280, 64, 64}, variant1(PropKind::OfficeChair), 0},
    {{1280, 1280, 64, 64}, variant1(PropKind::Toilet), 0},
    {{1344, 1280, 64, 64}, variant1(PropKind::Sink), 0},
    {{1408, 1280, 64, 64}, variant1(PropKind::Refrigerator), 0},
    {{1472, 1280, 64, 64}, variant1(PropKind::Nightstand), 0},
    {{1536, 1280, 64, 64}, variant1(PropKind::DataTerminal), 0},
    {{1600, 1280, 64, 64}, variants23(PropKind::Chair), 0},
    {{1664, 1280, 64, 64}, variants23(PropKind::OfficeChair), 0},
    {{1728, 1280, 64, 64}, variants23(PropKind::Toilet), 0},
    {{1792, 1280, 64, 64}, variants23(PropKind::Sink), 0},
    {{1856, 1280, 64, 64}, variants23(PropKind::Refrigerator), 0},
    {{1920, 1280, 64, 64}, variants23(PropKind::Nightstand), 0},
    {{1984, 1280, 64, 64}, variants23(PropKind::DataTerminal), 0},
    {{0, 1344, 64, 64}, variant1(PropKind::MedicalCabinet), 0},
    {{64, 1344, 64, 64}, variant1(PropKind::Stove), 0},
    {{128, 1344, 64, 64}, variant1(PropKind::ToolRack), 0},
    {{192, 1344, 64, 64}, variants23(PropKind::MedicalCabinet), 0},
    {{256, 1344, 64, 64}, variants23(PropKind::Stove), 0},
    {{320, 1344, 64, 64}, variants23(PropKind::ToolRack), 0},
    {{384, 1344, 128, 64}, variant1(PropKind::Mattress), 0},
    {{512, 1344, 128, 64}, variant1(PropKind::Workbench), 0},
    {{768, 1344, 64, 64}, base(PropKind::HazmatContainer), 0},
    {{832, 1344, 128, 64}, base(PropKind::LogPile), 0},
    {{960, 1344, 128, 64}, base(PropKind::Fence), 0},
    {{1088, 1344, 128, 64}, base(PropKind::Bench), 0},
    {{1216, 1344, 128, 64}, base(PropKind::Dumpster), 0},
    {{1344, 1344, 64, 64}, base(PropKind::Pallet), 0},
    {{1408, 1344, 128, 64}, base(PropKind::FallenLog), 0},
    {{1536, 1344, 128, 64}, base(PropKind::Motorcycle), 0},
    {{1664, 1344, 64, 64}, base(PropKind::DockPiling), 0},
    {{1728, 1344, 64, 64}, base(PropKind::PlantPot), 0},
    {{0, 1408, 128, 128}, base(PropKind::TarpShelter), 0},
    {{128, 1408, 128, 128}, base(PropKind::RockFormation), 0},
    {{256, 1408, 64, 128}, base(PropKind::AntennaArray), 0},
    {{320, 1408, 64, 96}, base(PropKind::TallGrass), 0},
    {{384, 1408, 128, 128}, base(PropKind::FuelTank), 0},
    {{512, 1408, 128, 128}, base(PropKind::CableSpoolStack), 0},
    {{640, 1408, 128, 128}, base(PropKind::MarketStall), 0},
    {{768, 1408, 192, 128}, base(PropKind::FishingBoat), 0},
    {{960, 1408, 64, 128}, base(PropKind::StreetLight), 0},
    {{1024, 1408, 64, 128}, base(PropKind::SignPost), 0},
    {{1088, 1408, 64, 128}, variants23(PropKind::Fence), 0},
    {{1152, 1408, 64, 128}, variants23(PropKind::Bench), 0},
    {{1216, 1408, 64, 128}, variants23(PropKind::FallenLog), 0},
    {{1280, 1408, 64, 128}, variants23(PropKind::Motorcycle), 0},
    {{1472, 1408, 64, 96}, base(PropKind::WaterReeds), 0},
    {{0, 1536, 128, 64}, variant1(PropKind::Fence), 0},
    {{128, 1536, 128, 64}, variant1(PropKind::Bench), 0},
    {{256, 1536, 128, 64}, variant1(PropKind::FallenLog), 0},
    {{384, 1536, 128, 64}, variant1(PropKind::Motorcycle), 0},
};

// Adding or dropping a catalogue row stops the build until this number follows. The 200 are 34
// strip frames, the sum of the frame counts in kAnimatedStrips, and 166 other pictures. Only the
// count is tested here, not overlaps, sort order or agreement with the strip table.
static_assert(std::size(kCatalogue) == 200);

}  // namespace

// The span views the static table, so it stays valid for the whole run. The rows do not tile the
// sheet: none covers (128, 1088), for example, between the cells at x = 64 and x = 192.
std::span<const CatalogueCell> sheet_catalogue() {
  return kCatalogue;
}

// Also a view of static storage. The frame period and the list of kinds are found only here; a
// catalogue row names just the strip and the frame number.
std::span<const AnimatedStrip> animated_strips() {
  return kAnimatedStrips;
}

// Finds a strip by its sprite. The pointer refers to a row of the static table, so it stays valid
// and must not be freed; it is nullptr when no row has that sprite, which callers have to test
// for.
const AnimatedStrip* find_animated_strip(AnimatedSpriteId sprite) {
  const auto* it = std::find_if(kAnimatedStrips.begin(), kAnimatedStrips.end(),
                                [sprite](const AnimatedStrip& s) { return s.sprite == sprite; });
  return it == kAnimatedStrips.end() ? nullptr : it;
}

// Goes from a kind to the strip it shows, which may be shared: DataTerminal and HackTerminal both
// lead to the third row.
const AnimatedStrip* animated_strip_of(PropKind kind) {
  for (const AnimatedStrip& s : kAnimatedStrips) {
    // The loop variable is a reference, so this is the address of the table's own row. Looping by
    // value would return a pointer to a copy that is gone after the return.
    if (std::find(s.shown_by.begin(), s.shown_by.end(), kind) != s.shown_by.end()) return &s;
  }
  // The kind is not animated; prop_cell relies on this answer to go on to the base picture.
  return nullptr;
}

// Finds where one picture lies. The kind and the variant group are both part of the key: for
// ServerRack, base gives (64, 192), variant1 gives (384, 1088) and variants23 gives (0, 1280).
std::optional<SheetCell> picture_cell(SheetPicture picture) {
  for (const CatalogueCell& entry : kCatalogue) {
    // The rows of a strip share one picture value and differ in the frame number, so asking for
    // frame 0 gives the strip's start. Later frames cannot be reached through this function.
    if (entry.picture == picture && entry.frame == 0) return entry.cell;
  }
  // A normal answer, not an error: Crate has no variant-1 row, and prop_cell uses the empty value
  // to fall back.
  return std::nullopt;
}

// The cell's size can change with the variant, so callers should take width and height from the
// result: VehicleWreck is 192 by 128 for variants 0 and 1, but 128 by 192 for 2 and 3. A number
// above 3 is treated like 0.
SheetCell prop_cell(PropKind kind, std::uint8_t variant) {
  std::optional<SheetCell> cell;
  if (variant == 1) cell = picture_cell(variant1(kind));
  // Variants 2 and 3 share one picture, so the returned cell does not tell them apart.
  if (variant == 2 || variant == 3) cell = picture_cell(variants23(kind));
  // This has to come before the strip lookup: DataTerminal with variant 1 has its own cell at
  // (1536, 1280), and the other order would return the strip's first frame at (512, 512) instead.
  if (cell) return *cell;
  // Reached by variant 0 and by kinds with no row for the variant asked for. Kinds that show a
  // strip have no base row, so the strip must answer for them. Crate with variant 2 shows no strip
  // and goes on to its base cell at (1856, 320).
  if (const AnimatedStrip* s = animated_strip_of(kind)) return s->frame(0);
  // Every still kind has a base cell; the catalogue test holds that.
  return picture_cell(base(kind)).value_or(SheetCell{});
}

}  // namespace ferrow::render::world_sheet
