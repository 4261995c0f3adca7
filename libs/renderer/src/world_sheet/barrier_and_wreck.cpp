// The concrete barrier and the vehicle wreck seen from above, each in a
// landscape picture and an upright one laid out afresh for the tall cell (the
// renderer's variants 2 and 3).

#include <array>
#include <cstdint>
#include <span>

#include "world_sheet/pictures.hpp"
#include "world_sheet/pixel_point.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr std::uint32_t kSlabBorder = 3;

// Concrete barrier: a grey slab with two lengthwise grooves and objects on it.
constexpr Colour kBarrierBorder = 0xff464646;
constexpr Colour kConcrete = 0xffd0d2d2;
constexpr Colour kGroove = 0xff9ea0a0;
constexpr Colour kBarrierBox = 0xff8ca0b4;
constexpr Colour kBarrierPad = 0xff78b9be;
constexpr Colour kUprightBarrierBox = 0xff788cb4;

constexpr std::array kConcreteBarrier = {
    box(4, 4, 184, 56, kSlabBorder, kBarrierBorder, kConcrete),
    rect(8, 20, 176, 2, kGroove),
    rect(8, 40, 176, 2, kGroove),
    rect(150, 28, 20, 16, kBarrierBox),
    rect(20, 10, 24, 8, kBarrierPad),
};

constexpr std::array kUprightConcreteBarrier = {
    box(4, 4, 56, 184, kSlabBorder, kBarrierBorder, kConcrete),
    rect(20, 8, 2, 176, kGroove),
    rect(40, 8, 2, 176, kGroove),
    rect(16, 20, 28, 16, kUprightBarrierBox),
};

// Vehicle wreck: a light body split by dividers, two dark-framed windows,
// black wheel blocks at the corners and two flat seat pads.
constexpr Colour kWreckBorder = 0xff32373c;
constexpr Colour kWreckBody = 0xffbec3c8;
constexpr Colour kWindowFrame = 0xff555046;
constexpr Colour kFrontWindow = 0xff827864;
constexpr Colour kRearWindow = 0xff736e5a;
constexpr Colour kCrossDivider = 0xff2d3237;
constexpr Colour kDivider = 0xff464b50;
constexpr Colour kWreckWheel = 0xff282828;
constexpr Colour kSeatPad = 0xff8ca0b4;
constexpr Colour kBenchPad = 0xff91a5b9;
constexpr std::uint32_t kWheelSize = 12;

constexpr std::array kWreckBodyShapes = {
    box(4, 8, 184, 112, kSlabBorder, kWreckBorder, kWreckBody),
    box(24, 24, 56, 32, kSlabBorder, kWindowFrame, kFrontWindow),
    box(120, 32, 48, 24, kSlabBorder, kWindowFrame, kRearWindow),
    rect(8, 62, 176, 3, kCrossDivider),
    rect(90, 12, 2, 100, kDivider),
};
constexpr std::array<Point, 4> kWreckWheels = {{{20, 108}, {20, 16}, {164, 108}, {164, 16}}};
constexpr std::array kWreckPads = {
    rect(100, 72, 60, 30, kSeatPad),
    rect(20, 80, 40, 24, kBenchPad),
};

constexpr std::array kUprightWreckBodyShapes = {
    box(4, 4, 120, 184, kSlabBorder, kWreckBorder, kWreckBody),
    box(24, 24, 80, 40, kSlabBorder, kWindowFrame, kFrontWindow),
    box(28, 130, 68, 32, kSlabBorder, kWindowFrame, kRearWindow),
    rect(8, 90, 112, 2, kDivider),
};
constexpr std::array<Point, 4> kUprightWreckWheels = {{{8, 168}, {8, 20}, {108, 168}, {108, 20}}};
constexpr std::array kUprightWreckPads = {
    rect(30, 100, 68, 24, kSeatPad),
    rect(20, 70, 40, 16, kBenchPad),
};

void paint_wreck(SheetCanvas cell, std::span<const Shape> body, std::span<const Point> wheels,
                 std::span<const Shape> pads) {
  paint_shapes(cell, body);
  for (const Point& wheel : wheels) cell.fill_rect(wheel.x, wheel.y, kWheelSize, kWheelSize, kWreckWheel);
  paint_shapes(cell, pads);
}

}  // namespace

void paint_concrete_barrier(SheetCanvas cell) {
  paint_shapes(cell, kConcreteBarrier);
}

void paint_concrete_barrier_variants23(SheetCanvas cell) {
  paint_shapes(cell, kUprightConcreteBarrier);
}

void paint_vehicle_wreck(SheetCanvas cell) {
  paint_wreck(cell, kWreckBodyShapes, kWreckWheels, kWreckPads);
}

void paint_vehicle_wreck_variants23(SheetCanvas cell) {
  paint_wreck(cell, kUprightWreckBodyShapes, kUprightWreckWheels, kUprightWreckPads);
}

}  // namespace ferrow::render::world_sheet
