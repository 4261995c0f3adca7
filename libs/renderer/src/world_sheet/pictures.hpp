#pragma once

// The painters of the sheet's pictures, one function per picture, grouped by
// the file that paints them. Each takes a canvas whose origin is the picture's
// cell (a strip's painter gets frame 0's cell and steps over its frames).
//
// Each group lives in a file of its own, named for what it paints: every
// colour and shape constant named, the layers painted in order with the
// canvas primitives relative to the cell, and per-frame or per-variant values
// kept in a small table.

#include "ferrow/renderer/world_sheet/canvas.hpp"

namespace ferrow::render::world_sheet {

// Tree, bush thicket and tree stump
void paint_tree_dead(SheetCanvas cell);
void paint_tree_stump(SheetCanvas cell);
void paint_bush_thicket(SheetCanvas cell);

// Lab bench and dining table
void paint_lab_bench(SheetCanvas cell);
void paint_dining_table(SheetCanvas cell);

// Concrete barrier and vehicle wreck with their upright variants
void paint_concrete_barrier(SheetCanvas cell);
void paint_concrete_barrier_variants23(SheetCanvas cell);
void paint_vehicle_wreck(SheetCanvas cell);
void paint_vehicle_wreck_variants23(SheetCanvas cell);

// Server rack, industrial machinery and medical cabinet
void paint_server_rack(SheetCanvas cell);
void paint_industrial_machinery(SheetCanvas cell);
void paint_medical_cabinet(SheetCanvas cell);

// Barricade with its upright variant, and supply crate
void paint_barricade(SheetCanvas cell);
void paint_barricade_variants23(SheetCanvas cell);
void paint_supply_crate(SheetCanvas cell);

// Military case, chemical drum, tech crate and the damaged crates
void paint_military_case(SheetCanvas cell);
void paint_chemical_drum(SheetCanvas cell);
void paint_tech_crate(SheetCanvas cell);
void paint_damaged_weapon_crate(SheetCanvas cell);
void paint_damaged_armor_crate(SheetCanvas cell);

// Filing cabinet, weapon locker, electronics panel and cargo container
void paint_filing_cabinet(SheetCanvas cell);
void paint_weapon_locker(SheetCanvas cell);
void paint_electronics_panel(SheetCanvas cell);
void paint_cargo_container(SheetCanvas cell);

// Duffel bag, ammo box, footlocker, tool box, hidden stash and wall safe
void paint_duffel_bag(SheetCanvas cell);
void paint_ammo_box(SheetCanvas cell);
void paint_footlocker(SheetCanvas cell);
void paint_tool_box(SheetCanvas cell);
void paint_hidden_stash(SheetCanvas cell);
void paint_wall_safe(SheetCanvas cell);

// Open wall safe and rubble pile
void paint_open_wall_safe(SheetCanvas cell);
void paint_rubble_pile(SheetCanvas cell);

// Desk, overturned table and shelving unit
void paint_desk(SheetCanvas cell);
void paint_overturned_table(SheetCanvas cell);
void paint_shelving_unit(SheetCanvas cell);

// Crate, storage barrel and fire barrel
void paint_crate(SheetCanvas cell);
void paint_storage_barrel(SheetCanvas cell);
void paint_fire_barrel(SheetCanvas cell);

// Couch, chair, bookshelf and wardrobe
void paint_couch(SheetCanvas cell);
void paint_chair(SheetCanvas cell);
void paint_bookshelf(SheetCanvas cell);
void paint_wardrobe(SheetCanvas cell);

// Office chair, conference table, whiteboard and water cooler
void paint_office_chair(SheetCanvas cell);
void paint_conference_table(SheetCanvas cell);
void paint_whiteboard(SheetCanvas cell);
void paint_water_cooler(SheetCanvas cell);

// Heavy workbench, metal shelf, tool rack and pipe stack
void paint_heavy_workbench(SheetCanvas cell);
void paint_metal_shelf(SheetCanvas cell);
void paint_tool_rack(SheetCanvas cell);
void paint_pipe_stack(SheetCanvas cell);

// Animation strips of the indicator light, the radar dish and the data terminal
void paint_indicator_light_strip(SheetCanvas cell);
void paint_radar_dish_strip(SheetCanvas cell);
void paint_data_terminal_strip(SheetCanvas cell);

// Animation strips of the operations terminal, the drop pod terminal and the clone bay
void paint_operations_terminal_strip(SheetCanvas cell);
void paint_drop_pod_terminal_strip(SheetCanvas cell);
void paint_clone_bay_strip(SheetCanvas cell);

// Fabrication bench, recycler bench and storage crate with their upright variants
void paint_fabrication_bench(SheetCanvas cell);
void paint_recycler_bench(SheetCanvas cell);
void paint_hideout_storage_crate(SheetCanvas cell);
void paint_fabrication_bench_variants23(SheetCanvas cell);
void paint_recycler_bench_variants23(SheetCanvas cell);

// Launch pad animation strip
void paint_launch_pad_strip(SheetCanvas cell);

// Extraction launch pod, cache panel strip, bed and nightstand
void paint_extraction_launch_pod(SheetCanvas cell);
void paint_cache_panel_strip(SheetCanvas cell);
void paint_bed(SheetCanvas cell);
void paint_nightstand(SheetCanvas cell);

// Sink, toilet, stove and refrigerator
void paint_sink(SheetCanvas cell);
void paint_toilet(SheetCanvas cell);
void paint_stove(SheetCanvas cell);
void paint_refrigerator(SheetCanvas cell);

// Bunk bed and exam table
void paint_bunk_bed(SheetCanvas cell);
void paint_exam_table(SheetCanvas cell);

// Upright bed and exam table
void paint_bed_variants23(SheetCanvas cell);
void paint_exam_table_variants23(SheetCanvas cell);

// Variant-1 pictures of wide furniture
void paint_barricade_variant1(SheetCanvas cell);
void paint_bed_variant1(SheetCanvas cell);
void paint_exam_table_variant1(SheetCanvas cell);
void paint_fabrication_bench_variant1(SheetCanvas cell);
void paint_recycler_bench_variant1(SheetCanvas cell);
void paint_desk_variant1(SheetCanvas cell);

// Variant-1 pictures of the tables, benches, couch and concrete barrier
void paint_dining_table_variant1(SheetCanvas cell);
void paint_couch_variant1(SheetCanvas cell);
void paint_heavy_workbench_variant1(SheetCanvas cell);
void paint_lab_bench_variant1(SheetCanvas cell);
void paint_concrete_barrier_variant1(SheetCanvas cell);
void paint_conference_table_variant1(SheetCanvas cell);

// Variant-1 pictures of the cabinets, shelves, bunk bed and vehicle wreck
void paint_server_rack_variant1(SheetCanvas cell);
void paint_filing_cabinet_variant1(SheetCanvas cell);
void paint_weapon_locker_variant1(SheetCanvas cell);
void paint_bookshelf_variant1(SheetCanvas cell);
void paint_shelving_unit_variant1(SheetCanvas cell);
void paint_wardrobe_variant1(SheetCanvas cell);
void paint_metal_shelf_variant1(SheetCanvas cell);
void paint_whiteboard_variant1(SheetCanvas cell);
void paint_bunk_bed_variant1(SheetCanvas cell);
void paint_vehicle_wreck_variant1(SheetCanvas cell);

// Variant-2/3 pictures of the tables, benches and couch
void paint_desk_variants23(SheetCanvas cell);
void paint_dining_table_variants23(SheetCanvas cell);
void paint_couch_variants23(SheetCanvas cell);
void paint_heavy_workbench_variants23(SheetCanvas cell);
void paint_lab_bench_variants23(SheetCanvas cell);

// Variant-2/3 pictures of the cabinets, shelves and whiteboard
void paint_server_rack_variants23(SheetCanvas cell);
void paint_filing_cabinet_variants23(SheetCanvas cell);
void paint_weapon_locker_variants23(SheetCanvas cell);
void paint_bookshelf_variants23(SheetCanvas cell);
void paint_shelving_unit_variants23(SheetCanvas cell);
void paint_wardrobe_variants23(SheetCanvas cell);
void paint_metal_shelf_variants23(SheetCanvas cell);
void paint_whiteboard_variants23(SheetCanvas cell);

// Variant-2/3 pictures of the bunk bed and the conference table
void paint_bunk_bed_variants23(SheetCanvas cell);
void paint_conference_table_variants23(SheetCanvas cell);

// Variant pictures of the chair and the office chair
void paint_chair_variant1(SheetCanvas cell);
void paint_office_chair_variant1(SheetCanvas cell);
void paint_chair_variants23(SheetCanvas cell);
void paint_office_chair_variants23(SheetCanvas cell);

// Variant pictures of the toilet and the sink
void paint_toilet_variant1(SheetCanvas cell);
void paint_sink_variant1(SheetCanvas cell);
void paint_toilet_variants23(SheetCanvas cell);
void paint_sink_variants23(SheetCanvas cell);

// Variant pictures of the refrigerator and the nightstand
void paint_refrigerator_variant1(SheetCanvas cell);
void paint_nightstand_variant1(SheetCanvas cell);
void paint_refrigerator_variants23(SheetCanvas cell);
void paint_nightstand_variants23(SheetCanvas cell);

// Variant pictures of the data terminal
void paint_data_terminal_variant1(SheetCanvas cell);
void paint_data_terminal_variants23(SheetCanvas cell);

// Variant pictures of the medical cabinet, the stove and the tool rack
void paint_medical_cabinet_variant1(SheetCanvas cell);
void paint_stove_variant1(SheetCanvas cell);
void paint_tool_rack_variant1(SheetCanvas cell);
void paint_medical_cabinet_variants23(SheetCanvas cell);
void paint_stove_variants23(SheetCanvas cell);

// Upright tool rack, dresser and curtain
void paint_tool_rack_variants23(SheetCanvas cell);
void paint_dresser(SheetCanvas cell);
void paint_curtain(SheetCanvas cell);

// Trunk, wall mirror and trash pile
void paint_trunk(SheetCanvas cell);
void paint_wall_mirror(SheetCanvas cell);
void paint_trash_pile(SheetCanvas cell);

// Kitchen table and its variants
void paint_kitchen_table(SheetCanvas cell);
void paint_kitchen_table_variants23(SheetCanvas cell);
void paint_kitchen_table_variant1(SheetCanvas cell);

// Mattress and its variants
void paint_mattress(SheetCanvas cell);
void paint_mattress_variants23(SheetCanvas cell);
void paint_mattress_variant1(SheetCanvas cell);

// Workbench and its variants
void paint_workbench(SheetCanvas cell);
void paint_workbench_variants23(SheetCanvas cell);
void paint_workbench_variant1(SheetCanvas cell);

// Hazmat container and log pile
void paint_hazmat_container(SheetCanvas cell);
void paint_log_pile(SheetCanvas cell);

// Tarp shelter
void paint_tarp_shelter(SheetCanvas cell);

// Rock formation
void paint_rock_formation(SheetCanvas cell);

// Antenna array
void paint_antenna_array(SheetCanvas cell);

// Tall grass, water reeds and the strip routine
void paint_tall_grass(SheetCanvas cell);
void paint_water_reeds(SheetCanvas cell);

// Fence, bench and dumpster
void paint_fence(SheetCanvas cell);
void paint_bench(SheetCanvas cell);
void paint_dumpster(SheetCanvas cell);

// Pallet, fallen log and motorcycle
void paint_pallet(SheetCanvas cell);
void paint_fallen_log(SheetCanvas cell);
void paint_motorcycle(SheetCanvas cell);

// Fuel tank, dock piling and plant pot
void paint_dock_piling(SheetCanvas cell);
void paint_plant_pot(SheetCanvas cell);
void paint_fuel_tank(SheetCanvas cell);

// Fishing boat, cable spool stack and market stall
void paint_cable_spool_stack(SheetCanvas cell);
void paint_market_stall(SheetCanvas cell);
void paint_fishing_boat(SheetCanvas cell);

// Street light and signpost
void paint_street_light(SheetCanvas cell);
void paint_sign_post(SheetCanvas cell);

// Upright variants of the fence, bench, fallen log and motorcycle
void paint_fence_variants23(SheetCanvas cell);
void paint_bench_variants23(SheetCanvas cell);
void paint_fallen_log_variants23(SheetCanvas cell);
void paint_motorcycle_variants23(SheetCanvas cell);

// Variant-1 pictures of the fence, bench, fallen log and motorcycle
void paint_fence_variant1(SheetCanvas cell);
void paint_bench_variant1(SheetCanvas cell);
void paint_fallen_log_variant1(SheetCanvas cell);
void paint_motorcycle_variant1(SheetCanvas cell);
}  // namespace ferrow::render::world_sheet
