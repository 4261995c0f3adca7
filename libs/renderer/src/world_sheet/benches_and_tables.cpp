// The lab bench and the dining table: a wide top slab across the middle of the
// cell on two square legs, with objects standing on its back edge that cover
// the slab's upper outline where they stand.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr std::uint32_t kTopBorder = 2;
constexpr std::uint32_t kObjectBorder = 2;

constexpr Colour kLabBenchBorder = 0xff464646;
constexpr Colour kLabBenchTop = 0xffe1d7c8;
constexpr Colour kLabBenchLeg = 0xff646464;
constexpr Colour kMonitorFrame = 0xff463c3c;
constexpr Colour kMonitorScreen = 0xffb48c50;
constexpr Colour kMonitorStand = 0xff5f5a5a;
constexpr Colour kWoodFrame = 0xff827850;
constexpr Colour kWoodFace = 0xffbeb48c;
constexpr Colour kBinder = 0xff96966e;
constexpr std::uint32_t kBinderCount = 6;
constexpr std::uint32_t kFirstBinder = 80;
constexpr std::uint32_t kBinderPitch = 6;

constexpr std::array kLabBench = {
    box(0, 16, 128, 32, kTopBorder, kLabBenchBorder, kLabBenchTop),
    rect(4, 48, 10, 16, kLabBenchLeg),
    rect(114, 48, 10, 16, kLabBenchLeg),
    box(8, 4, 24, 14, kObjectBorder, kMonitorFrame, kMonitorScreen),
    rect(18, 18, 6, 2, kMonitorStand),
    box(40, 8, 12, 10, kObjectBorder, kWoodFrame, kWoodFace),  // picture frame
    box(56, 6, 8, 12, kObjectBorder, kWoodFrame, kWoodFace),   // small upright box
};

constexpr Colour kTableBorder = 0xff2d3c46;
constexpr Colour kTableTop = 0xff91b9d2;
constexpr Colour kTableLeg = 0xff465a64;
constexpr Colour kTrayRim = 0xff50646e;
constexpr Colour kTrayInside = 0xff9baaaa;

constexpr std::array kDiningTable = {
    box(0, 16, 128, 32, kTopBorder, kTableBorder, kTableTop),
    rect(4, 48, 10, 16, kTableLeg),
    rect(114, 48, 10, 16, kTableLeg),
    box(8, 4, 36, 14, kObjectBorder, kTrayRim, kTrayInside),  // large tray
    box(90, 6, 28, 10, kObjectBorder, kTrayRim, kTrayInside),  // small tray
};

}  // namespace

void paint_lab_bench(SheetCanvas cell) {
  paint_shapes(cell, kLabBench);
  for (std::uint32_t k = 0; k < kBinderCount; ++k) cell.fill_rect(kFirstBinder + kBinderPitch * k, 8, 3, 10, kBinder);
}

void paint_dining_table(SheetCanvas cell) {
  paint_shapes(cell, kDiningTable);
}

}  // namespace ferrow::render::world_sheet
