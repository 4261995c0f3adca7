// Painters of pictures that are not drawn yet: their cells stay transparent
// until each group gets its own file with its pictures.

#include "world_sheet/pictures.hpp"

namespace ferrow::render::world_sheet {

// Upright tool rack, dresser and curtain
void paint_tool_rack_variants23(SheetCanvas /*cell*/) {}
void paint_dresser(SheetCanvas /*cell*/) {}
void paint_curtain(SheetCanvas /*cell*/) {}

// Trunk, wall mirror and trash pile
void paint_trunk(SheetCanvas /*cell*/) {}
void paint_wall_mirror(SheetCanvas /*cell*/) {}
void paint_trash_pile(SheetCanvas /*cell*/) {}

// Kitchen table and its variants
void paint_kitchen_table(SheetCanvas /*cell*/) {}
void paint_kitchen_table_variants23(SheetCanvas /*cell*/) {}
void paint_kitchen_table_variant1(SheetCanvas /*cell*/) {}

// Mattress and its variants
void paint_mattress(SheetCanvas /*cell*/) {}
void paint_mattress_variants23(SheetCanvas /*cell*/) {}
void paint_mattress_variant1(SheetCanvas /*cell*/) {}

// Workbench and its variants
void paint_workbench(SheetCanvas /*cell*/) {}
void paint_workbench_variants23(SheetCanvas /*cell*/) {}
void paint_workbench_variant1(SheetCanvas /*cell*/) {}

// Hazmat container and log pile
void paint_hazmat_container(SheetCanvas /*cell*/) {}
void paint_log_pile(SheetCanvas /*cell*/) {}

// Tarp shelter
void paint_tarp_shelter(SheetCanvas /*cell*/) {}

// Rock formation
void paint_rock_formation(SheetCanvas /*cell*/) {}

// Antenna array
void paint_antenna_array(SheetCanvas /*cell*/) {}

// Tall grass, water reeds and the strip routine
void paint_tall_grass(SheetCanvas /*cell*/) {}
void paint_water_reeds(SheetCanvas /*cell*/) {}

// Fence, bench and dumpster
void paint_fence(SheetCanvas /*cell*/) {}
void paint_bench(SheetCanvas /*cell*/) {}
void paint_dumpster(SheetCanvas /*cell*/) {}

// Pallet, fallen log and motorcycle
void paint_pallet(SheetCanvas /*cell*/) {}
void paint_fallen_log(SheetCanvas /*cell*/) {}
void paint_motorcycle(SheetCanvas /*cell*/) {}

// Fuel tank, dock piling and plant pot
void paint_dock_piling(SheetCanvas /*cell*/) {}
void paint_plant_pot(SheetCanvas /*cell*/) {}
void paint_fuel_tank(SheetCanvas /*cell*/) {}

// Fishing boat, cable spool stack and market stall
void paint_cable_spool_stack(SheetCanvas /*cell*/) {}
void paint_market_stall(SheetCanvas /*cell*/) {}
void paint_fishing_boat(SheetCanvas /*cell*/) {}

// Street light and signpost
void paint_street_light(SheetCanvas /*cell*/) {}
void paint_sign_post(SheetCanvas /*cell*/) {}

// Upright variants of the fence, bench, fallen log and motorcycle
void paint_fence_variants23(SheetCanvas /*cell*/) {}
void paint_bench_variants23(SheetCanvas /*cell*/) {}
void paint_fallen_log_variants23(SheetCanvas /*cell*/) {}
void paint_motorcycle_variants23(SheetCanvas /*cell*/) {}

// Variant-1 pictures of the fence, bench, fallen log and motorcycle
void paint_fence_variant1(SheetCanvas /*cell*/) {}
void paint_bench_variant1(SheetCanvas /*cell*/) {}
void paint_fallen_log_variant1(SheetCanvas /*cell*/) {}
void paint_motorcycle_variant1(SheetCanvas /*cell*/) {}
}  // namespace ferrow::render::world_sheet
