/*
 * Fixes which painter draws which picture of the sheet, and in what sequence. Each job pairs a
 * picture key, built by base, variant1, variants23 or strip, with a paint function, and the jobs
 * are grouped into 67 numbered steps. A caller walks the span from painting_order and hands each
 * step, with the canvas of the whole sheet, to paint_step. That looks up the cell of each job's
 * picture and gives the painter a canvas moved to that cell, so painters work in coordinates of
 * their own cell. The tables are constant and no state is kept between steps.
 */
#include "ferrow/renderer/world_sheet/painting_order.hpp"

#include <array>

#include "world_sheet/pictures.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Each step is its own array, so steps can differ in length; the views in kPaintingOrder take the
// length from the array. To add a picture to a step, add a job here and leave the order table
// alone.
constexpr PictureJob kStep1[] = {
    {base(PropKind::TreeDead), paint_tree_dead},
};
constexpr PictureJob kStep2[] = {
    {base(PropKind::ServerRack), paint_server_rack},
};
constexpr PictureJob kStep3[] = {
    {base(PropKind::LabBench), paint_lab_bench},
    {base(PropKind::DiningTable), paint_dining_table},
};
constexpr PictureJob kStep4[] = {
    {base(PropKind::IndustrialMachinery), paint_industrial_machinery},
};
constexpr PictureJob kStep5[] = {
    {base(PropKind::Barricade), paint_barricade},
};
constexpr PictureJob kStep6[] = {
    {base(PropKind::TreeStump), paint_tree_stump},
};
constexpr PictureJob kStep7[] = {
    {base(PropKind::ConcreteBarrier), paint_concrete_barrier},
};
constexpr PictureJob kStep8[] = {
    {base(PropKind::BushThicket), paint_bush_thicket},
};
// A variants23 job paints one picture that serves both variant 2 and variant 3. Every kind in
// these tables with such a job also has a variant1 job, and the other way round; for the barricade
// that one is in step 30.
constexpr PictureJob kStep9[] = {
    {variants23(PropKind::Barricade), paint_barricade_variants23},
};
// One step may mix keys and kinds. The wreck's base and variants23 pictures are both painted here,
// while its variant1 picture waits until step 32.
constexpr PictureJob kStep10[] = {
    {variants23(PropKind::ConcreteBarrier), paint_concrete_barrier_variants23},
    {base(PropKind::VehicleWreck), paint_vehicle_wreck},
    {variants23(PropKind::VehicleWreck), paint_vehicle_wreck_variants23},
};
constexpr PictureJob kStep11[] = {
    {base(PropKind::MedicalCabinet), paint_medical_cabinet},
};
constexpr PictureJob kStep12[] = {
    {base(PropKind::SupplyCrate), paint_supply_crate},
};
// These five kinds have a base job and no variant jobs, as do those of steps 15, 16 and 18.
constexpr PictureJob kStep13[] = {
    {base(PropKind::MilitaryCase), paint_military_case},
    {base(PropKind::ChemicalDrum), paint_chemical_drum},
    {base(PropKind::TechCrate), paint_tech_crate},
    {base(PropKind::DamagedWeaponCrate), paint_damaged_weapon_crate},
    {base(PropKind::DamagedArmorCrate), paint_damaged_armor_crate},
};
constexpr PictureJob kStep14[] = {
    {base(PropKind::FilingCabinet), paint_filing_cabinet},
    {base(PropKind::WeaponLocker), paint_weapon_locker},
    {base(PropKind::ElectronicsPanel), paint_electronics_panel},
    {base(PropKind::CargoContainer), paint_cargo_container},
};
constexpr PictureJob kStep15[] = {
    {base(PropKind::DuffelBag), paint_duffel_bag},     {base(PropKind::AmmoBox), paint_ammo_box},
    {base(PropKind::Footlocker), paint_footlocker},    {base(PropKind::ToolBox), paint_tool_box},
    {base(PropKind::HiddenStash), paint_hidden_stash}, {base(PropKind::WallSafe), paint_wall_safe},
};
constexpr PictureJob kStep16[] = {
    {base(PropKind::OpenWallSafe), paint_open_wall_safe},
    {base(PropKind::RubblePile), paint_rubble_pile},
};
constexpr PictureJob kStep17[] = {
    {base(PropKind::Desk), paint_desk},
    {base(PropKind::OverturnedTable), paint_overturned_table},
    {base(PropKind::ShelvingUnit), paint_shelving_unit},
};
constexpr PictureJob kStep18[] = {
    {base(PropKind::Crate), paint_crate},
    {base(PropKind::StorageBarrel), paint_storage_barrel},
    {base(PropKind::FireBarrel), paint_fire_barrel},
};
constexpr PictureJob kStep19[] = {
    {base(PropKind::Couch), paint_couch},
    {base(PropKind::Chair), paint_chair},
    {base(PropKind::Bookshelf), paint_bookshelf},
    {base(PropKind::Wardrobe), paint_wardrobe},
};
// The water cooler is the only kind here without variant jobs. The other three are spread out: the
// office chair in steps 36 and 40, the conference table in 31 and 35, the whiteboard in 32 and 34.
constexpr PictureJob kStep20[] = {
    {base(PropKind::OfficeChair), paint_office_chair},
    {base(PropKind::ConferenceTable), paint_conference_table},
    {base(PropKind::Whiteboard), paint_whiteboard},
    {base(PropKind::WaterCooler), paint_water_cooler},
};
constexpr PictureJob kStep21[] = {
    {base(PropKind::HeavyWorkbench), paint_heavy_workbench},
    {base(PropKind::MetalShelf), paint_metal_shelf},
    {base(PropKind::ToolRack), paint_tool_rack},
    {base(PropKind::PipeStack), paint_pipe_stack},
};
// A strip job paints all frames of its animation in one call. These three painters step 64 pixels
// to the right per frame, so four frames need 256 pixels from the corner of the cell. The data
// terminal has no base job, although its variants are painted in steps 39 and 43.
constexpr PictureJob kStep22[] = {
    {strip(kIndicatorLightStrip), paint_indicator_light_strip},
    {strip(kRadarDishStrip), paint_radar_dish_strip},
    {strip(kDataTerminalStrip), paint_data_terminal_strip},
};
constexpr PictureJob kStep23[] = {
    {strip(kOperationsTerminalStrip), paint_operations_terminal_strip},
    {strip(kDropPodTerminalStrip), paint_drop_pod_terminal_strip},
    {strip(kCloneBayStrip), paint_clone_bay_strip},
};
constexpr PictureJob kStep24[] = {
    {base(PropKind::FabricationBench), paint_fabrication_bench},
    {base(PropKind::RecyclerBench), paint_recycler_bench},
    {base(PropKind::HideoutStorageCrate), paint_hideout_storage_crate},
    {variants23(PropKind::FabricationBench), paint_fabrication_bench_variants23},
    {variants23(PropKind::RecyclerBench), paint_recycler_bench_variants23},
};
// The widest strip whose painter steps by 320 pixels: four frames take 1280. Its frames 1 to 3 are
// copied from frame 0 on the same canvas, so the whole strip has to stay one job.
constexpr PictureJob kStep25[] = {
    {strip(kLaunchPadStrip), paint_launch_pad_strip},
};
// A strip can share a step with single pictures, because paint_step treats every job alike and
// only the key differs.
constexpr PictureJob kStep26[] = {
    {base(PropKind::ExtractionLaunchPod), paint_extraction_launch_pod},
    {strip(kCachePanelStrip), paint_cache_panel_strip},
    {base(PropKind::Bed), paint_bed},
    {base(PropKind::Nightstand), paint_nightstand},
};
constexpr PictureJob kStep27[] = {
    {base(PropKind::Sink), paint_sink},
    {base(PropKind::Toilet), paint_toilet},
    {base(PropKind::Stove), paint_stove},
    {base(PropKind::Refrigerator), paint_refrigerator},
};
constexpr PictureJob kStep28[] = {
    {base(PropKind::BunkBed), paint_bunk_bed},
    {base(PropKind::ExamTable), paint_exam_table},
};
constexpr PictureJob kStep29[] = {
    {variants23(PropKind::Bed), paint_bed_variants23},
    {variants23(PropKind::ExamTable), paint_exam_table_variants23},
};
// First of the variant1 steps. Five of these kinds already had their variants23 picture in steps
// 9, 24 or 29; the desk gets its own later, in step 33.
constexpr PictureJob kStep30[] = {
    {variant1(PropKind::Barricade), paint_barricade_variant1},
    {variant1(PropKind::Bed), paint_bed_variant1},
    {variant1(PropKind::ExamTable), paint_exam_table_variant1},
    {variant1(PropKind::FabricationBench), paint_fabrication_bench_variant1},
    {variant1(PropKind::RecyclerBench), paint_recycler_bench_variant1},
    {variant1(PropKind::Desk), paint_desk_variant1},
};
constexpr PictureJob kStep31[] = {
    {variant1(PropKind::DiningTable), paint_dining_table_variant1},
    {variant1(PropKind::Couch), paint_couch_variant1},
    {variant1(PropKind::HeavyWorkbench), paint_heavy_workbench_variant1},
    {variant1(PropKind::LabBench), paint_lab_bench_variant1},
    {variant1(PropKind::ConcreteBarrier), paint_concrete_barrier_variant1},
    {variant1(PropKind::ConferenceTable), paint_conference_table_variant1},
};
// The longest step, with ten jobs. Its first eight kinds return in the same order in step 34 for
// variants23; the bunk bed follows in step 35, and the wreck was done in step 10.
constexpr PictureJob kStep32[] = {
    {variant1(PropKind::ServerRack), paint_server_rack_variant1},
    {variant1(PropKind::FilingCabinet), paint_filing_cabinet_variant1},
    {variant1(PropKind::WeaponLocker), paint_weapon_locker_variant1},
    {variant1(PropKind::Bookshelf), paint_bookshelf_variant1},
    {variant1(PropKind::ShelvingUnit), paint_shelving_unit_variant1},
    {variant1(PropKind::Wardrobe), paint_wardrobe_variant1},
    {variant1(PropKind::MetalShelf), paint_metal_shelf_variant1},
    {variant1(PropKind::Whiteboard), paint_whiteboard_variant1},
    {variant1(PropKind::BunkBed), paint_bunk_bed_variant1},
    {variant1(PropKind::VehicleWreck), paint_vehicle_wreck_variant1},
};
constexpr PictureJob kStep33[] = {
    {variants23(PropKind::Desk), paint_desk_variants23},
    {variants23(PropKind::DiningTable), paint_dining_table_variants23},
    {variants23(PropKind::Couch), paint_couch_variants23},
    {variants23(PropKind::HeavyWorkbench), paint_heavy_workbench_variants23},
    {variants23(PropKind::LabBench), paint_lab_bench_variants23},
};
constexpr PictureJob kStep34[] = {
    {variants23(PropKind::ServerRack), paint_server_rack_variants23},
    {variants23(PropKind::FilingCabinet), paint_filing_cabinet_variants23},
    {variants23(PropKind::WeaponLocker), paint_weapon_locker_variants23},
    {variants23(PropKind::Bookshelf), paint_bookshelf_variants23},
    {variants23(PropKind::ShelvingUnit), paint_shelving_unit_variants23},
    {variants23(PropKind::Wardrobe), paint_wardrobe_variants23},
    {variants23(PropKind::MetalShelf), paint_metal_shelf_variants23},
    {variants23(PropKind::Whiteboard), paint_whiteboard_variants23},
};
constexpr PictureJob kStep35[] = {
    {variants23(PropKind::BunkBed), paint_bunk_bed_variants23},
    {variants23(PropKind::ConferenceTable), paint_conference_table_variants23},
};
// Steps 36 to 39 paint variant1 pictures, and steps 40 to 43 paint the variants23 pictures of the
// same kinds in the same order. Step n therefore pairs with step n + 4: the toilet and the sink
// are in 37 and 41.
constexpr PictureJob kStep36[] = {
    {variant1(PropKind::Chair), paint_chair_variant1},
    {variant1(PropKind::OfficeChair), paint_office_chair_variant1},
};
constexpr PictureJob kStep37[] = {
    {variant1(PropKind::Toilet), paint_toilet_variant1},
    {variant1(PropKind::Sink), paint_sink_variant1},
};
constexpr PictureJob kStep38[] = {
    {variant1(PropKind::Refrigerator), paint_refrigerator_variant1},
    {variant1(PropKind::Nightstand), paint_nightstand_variant1},
};
constexpr PictureJob kStep39[] = {
    {variant1(PropKind::DataTerminal), paint_data_terminal_variant1},
};
constexpr PictureJob kStep40[] = {
    {variants23(PropKind::Chair), paint_chair_variants23},
    {variants23(PropKind::OfficeChair), paint_office_chair_variants23},
};
constexpr PictureJob kStep41[] = {
    {variants23(PropKind::Toilet), paint_toilet_variants23},
    {variants23(PropKind::Sink), paint_sink_variants23},
};
constexpr PictureJob kStep42[] = {
    {variants23(PropKind::Refrigerator), paint_refrigerator_variants23},
    {variants23(PropKind::Nightstand), paint_nightstand_variants23},
};
constexpr PictureJob kStep43[] = {
    {variants23(PropKind::DataTerminal), paint_data_terminal_variants23},
};
// The cabinet and the stove get both kinds of variant picture here. The tool rack is split:
// variant1 in this step, variants23 at the start of the next.
constexpr PictureJob kStep44[] = {
    {variant1(PropKind::MedicalCabinet), paint_medical_cabinet_variant1},
    {variant1(PropKind::Stove), paint_stove_variant1},
    {variant1(PropKind::ToolRack), paint_tool_rack_variant1},
    {variants23(PropKind::MedicalCabinet), paint_medical_cabinet_variants23},
    {variants23(PropKind::Stove), paint_stove_variants23},
};
constexpr PictureJob kStep45[] = {
    {variants23(PropKind::ToolRack), paint_tool_rack_variants23},
    {base(PropKind::Dresser), paint_dresser},
    {base(PropKind::Curtain), paint_curtain},
};
constexpr PictureJob kStep46[] = {
    {base(PropKind::Trunk), paint_trunk},
    {base(PropKind::WallMirror), paint_wall_mirror},
    {base(PropKind::TrashPile), paint_trash_pile},
};
// Steps 47 to 55 hold one job each and run through the kitchen table, the mattress and the
// workbench three times: base, then variants23, then variant1. The mattress is therefore in steps
// 48, 51 and 54.
constexpr PictureJob kStep47[] = {
    {base(PropKind::KitchenTable), paint_kitchen_table},
};
constexpr PictureJob kStep48[] = {
    {base(PropKind::Mattress), paint_mattress},
};
constexpr PictureJob kStep49[] = {
    {base(PropKind::Workbench), paint_workbench},
};
constexpr PictureJob kStep50[] = {
    {variants23(PropKind::KitchenTable), paint_kitchen_table_variants23},
};
constexpr PictureJob kStep51[] = {
    {variants23(PropKind::Mattress), paint_mattress_variants23},
};
constexpr PictureJob kStep52[] = {
    {variants23(PropKind::Workbench), paint_workbench_variants23},
};
constexpr PictureJob kStep53[] = {
    {variant1(PropKind::KitchenTable), paint_kitchen_table_variant1},
};
constexpr PictureJob kStep54[] = {
    {variant1(PropKind::Mattress), paint_mattress_variant1},
};
constexpr PictureJob kStep55[] = {
    {variant1(PropKind::Workbench), paint_workbench_variant1},
};
constexpr PictureJob kStep56[] = {
    {base(PropKind::HazmatContainer), paint_hazmat_container},
    {base(PropKind::LogPile), paint_log_pile},
};
constexpr PictureJob kStep57[] = {
    {base(PropKind::TarpShelter), paint_tarp_shelter},
};
constexpr PictureJob kStep58[] = {
    {base(PropKind::RockFormation), paint_rock_formation},
};
constexpr PictureJob kStep59[] = {
    {base(PropKind::AntennaArray), paint_antenna_array},
};
constexpr PictureJob kStep60[] = {
    {base(PropKind::TallGrass), paint_tall_grass},
    {base(PropKind::WaterReeds), paint_water_reeds},
};
constexpr PictureJob kStep61[] = {
    {base(PropKind::Fence), paint_fence},
    {base(PropKind::Bench), paint_bench},
    {base(PropKind::Dumpster), paint_dumpster},
};
constexpr PictureJob kStep62[] = {
    {base(PropKind::Pallet), paint_pallet},
    {base(PropKind::FallenLog), paint_fallen_log},
    {base(PropKind::Motorcycle), paint_motorcycle},
};
constexpr PictureJob kStep63[] = {
    {base(PropKind::DockPiling), paint_dock_piling},
    {base(PropKind::PlantPot), paint_plant_pot},
    {base(PropKind::FuelTank), paint_fuel_tank},
};
constexpr PictureJob kStep64[] = {
    {base(PropKind::CableSpoolStack), paint_cable_spool_stack},
    {base(PropKind::MarketStall), paint_market_stall},
    {base(PropKind::FishingBoat), paint_fishing_boat},
};
constexpr PictureJob kStep65[] = {
    {base(PropKind::StreetLight), paint_street_light},
    {base(PropKind::SignPost), paint_sign_post},
};
// Variants23 comes before variant1 for these four kinds, whose base pictures are in steps 61 and
// 62. Step 67 repeats the same kinds in the same order.
constexpr PictureJob kStep66[] = {
    {variants23(PropKind::Fence), paint_fence_variants23},
    {variants23(PropKind::Bench), paint_bench_variants23},
    {variants23(PropKind::FallenLog), paint_fallen_log_variants23},
    {variants23(PropKind::Motorcycle), paint_motorcycle_variants23},
};
constexpr PictureJob kStep67[] = {
    {variant1(PropKind::Fence), paint_fence_variant1},
    {variant1(PropKind::Bench), paint_bench_variant1},
    {variant1(PropKind::FallenLog), paint_fallen_log_variant1},
    {variant1(PropKind::Motorcycle), paint_motorcycle_variant1},
};

// Each number is the entry's position plus one, so {1, kStep1} sits at index 0. The numbers are
// written by hand and nothing here checks them: inserting a step means renumbering those after it
// and raising kPaintingStepCount, since more entries than the count do not compile.
constexpr std::array<PaintingStep, kPaintingStepCount> kPaintingOrder = {{
    {1, kStep1},   {2, kStep2},   {3, kStep3},   {4, kStep4},   {5, kStep5},   {6, kStep6},   {7, kStep7},
    {8, kStep8},   {9, kStep9},   {10, kStep10}, {11, kStep11}, {12, kStep12}, {13, kStep13}, {14, kStep14},
    {15, kStep15}, {16, kStep16}, {17, kStep17}, {18, kStep18}, {19, kStep19}, {20, kStep20}, {21, kStep21},
    {22, kStep22}, {23, kStep23}, {24, kStep24}, {25, kStep25}, {26, kStep26}, {27, kStep27}, {28, kStep28},
    {29, kStep29}, {30, kStep30}, {31, kStep31}, {32, kStep32}, {33, kStep33}, {34, kStep34}, {35, kStep35},
    {36, kStep36}, {37, kStep37}, {38, kStep38}, {39, kStep39}, {40, kStep40}, {41, kStep41}, {42, kStep42},
    {43, kStep43}, {44, kStep44}, {45, kStep45}, {46, kStep46}, {47, kStep47}, {48, kStep48}, {49, kStep49},
    {50, kStep50}, {51, kStep51}, {52, kStep52}, {53, kStep53}, {54, kStep54}, {55, kStep55}, {56, kStep56},
    {57, kStep57}, {58, kStep58}, {59, kStep59}, {60, kStep60}, {61, kStep61}, {62, kStep62}, {63, kStep63},
    {64, kStep64}, {65, kStep65}, {66, kStep66}, {67, kStep67},
}};

}  // namespace

// The span points at a constant with static storage, so it stays valid for the whole run and the
// caller has nothing to free.
std::span<const PaintingStep> painting_order() {
  return kPaintingOrder;
}

// Takes the canvas of the whole sheet, not of one cell, because the cell positions added below
// count from the sheet's corner. Jobs run in the order they are listed.
void paint_step(SheetCanvas sheet, const PaintingStep& step) {
  for (const PictureJob& job : step.pictures) {
    // Every picture of the order has its cell; the catalogue tests hold that.
    const std::optional<SheetCell> cell = picture_cell(job.picture);
    // A picture without a cell, or a job without a painter, is passed over silently and the rest
    // of the step is still painted. The test has to stay ahead of the next line, which reads the
    // cell and calls through the pointer.
    if (!cell || job.paint == nullptr) continue;
    // The moved canvas makes the painter's (0, 0) the top left corner of its cell. That is why one
    // painter needs no knowledge of where its picture lies, and a cell can move in the catalogue
    // without a change to the painter.
    job.paint(sheet.at(cell->x, cell->y));
  }
}

}  // namespace ferrow::render::world_sheet
