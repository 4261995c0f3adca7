// The server rack, the industrial machine and the medical cabinet: boxes with
// a dark outline and a light face seen from the front, with their details.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints three front views pixel by pixel into a cell whose origin is the top left corner. Fixed
// outlines come from shape tables or one bordered rectangle, while details that repeat (vents,
// lamps, rungs, bolts) come from small position arrays walked in loops. The painters keep no state
// between calls, so the picture depends on the constants alone. Order matters within a painter:
// the body goes down first and the details are laid over it.
constexpr std::uint32_t kEquipmentBodyBorder = 3;
constexpr std::uint32_t kEquipmentPanelBorder = 2;

// x and y are the top left pixel. The size is not stored here, because each painter applies its
// own: 3 pixels on the rack, 4 on the machine's panel.
struct Lamp {
  std::uint32_t x;
  std::uint32_t y;
  Colour colour;
};

// --- Server rack ------------------------------------------------------------

constexpr Colour kRackBorder = 0xff3c3232;
constexpr Colour kRackFace = 0xffc3b4b4;
constexpr Colour kShelfLine = 0xff827878;
constexpr Colour kVentSlot = 0xff6e6464;
constexpr Colour kRackHandle = 0xff8c8282;
// The lamp colours show the byte order: alpha on top, then blue, green and red. The red lamp,
// 0xff6464b4, has its strong value b4 in the lowest byte.
constexpr Colour kLampGreen = 0xff64b464;
constexpr Colour kLampRed = 0xff6464b4;
constexpr Colour kLampBlue = 0xffb48c64;

// Each line is 2 rows high. The bays are 16 rows apart, and the last one, from row 98 down, has no
// line below it.
constexpr std::array<std::uint32_t, 6> kEquipmentShelfRows = {16, 32, 48, 64, 80, 96};
// Each vent row lies two rows above a shelf line (14 over 16, 94 over 96), which leaves one row of
// face between them. The seventh, 110, sits in the bottom bay.
constexpr std::array<std::uint32_t, 7> kVentRows = {14, 30, 46, 62, 78, 94, 110};
constexpr std::uint32_t kVentSlots = 7;
// Slot k starts at 8 + 6k and is 4 wide, so the seven slots run from columns 8..11 to 44..47 and
// end short of the status lights at column 50.
constexpr std::uint32_t kFirstVent = 8;
constexpr std::uint32_t kVentPitch = 6;
constexpr std::uint32_t kStatusLightSize = 3;
constexpr std::array<Lamp, 6> kStatusLights = {{
    {50, 20, kLampGreen},
    {50, 36, kLampGreen},
    {50, 52, kLampRed},
    {50, 68, kLampGreen},
    {50, 84, kLampBlue},
    {50, 100, kLampGreen},
}};

// --- Machine ----------------------------------------------------------------

constexpr Colour kMachineBorder = 0xff3c3c3c;
constexpr Colour kMachineBody = 0xffc3bebe;
constexpr Colour kPlinth = 0xff505050;
constexpr Colour kControlBorder = 0xff6e6464;
constexpr Colour kControlFace = 0xffb4aaaa;
constexpr std::uint32_t kPanelLampSize = 4;
// The lamps are 12 columns apart and 4 wide, so they fill columns 28..67, inside the control
// panel's 20..83.
constexpr std::array<Lamp, 4> kPanelLamps = {{
    {28, 24, 0xff50b4b4},  // yellow
    {40, 24, 0xff64b464},  // green
    {52, 24, 0xff5050b4},  // red
    {64, 24, 0xff64b464},  // green
}};

// The left rail takes columns 8..19 and so ends right where the control panel begins, at column
// 20.
constexpr std::array<std::uint32_t, 2> kRailLeftEdges = {8, 100};
constexpr std::uint32_t kRailTop = 8;
constexpr std::uint32_t kRailWidth = 12;
constexpr std::uint32_t kRailHeight = 100;
constexpr std::uint32_t kRailEdgeWidth = 2;
// Rung k lies at row 20k of the cell, not of the rail. Counting therefore starts at 1: a rung 0
// would land on row 0, above the body.
constexpr std::uint32_t kRungPitch = 20;
constexpr std::uint32_t kRungCount = 4;
constexpr std::uint32_t kRungHeight = 2;
constexpr Colour kRail = 0xff878282;
constexpr Colour kRailEdge = 0xff555050;
constexpr Colour kRung = 0xff696464;

// The rim reaches columns 80..100, so it touches the right rail's first column and starts just
// past the lintel, which ends at column 79.
constexpr std::uint32_t kValveX = 90;
constexpr std::uint32_t kValveY = 70;
constexpr std::uint32_t kValveRimRadius = 10;  // d2 <= 100
constexpr std::uint32_t kValveHubRadius = 7;   // d2 <= 49
constexpr Colour kValveRim = 0xff555050;
constexpr Colour kValveHub = 0xffcdc8c8;

constexpr Colour kHatchBorder = 0xff696464;
constexpr Colour kHatchFace = 0xffafaaaa;
constexpr Colour kBolt = 0xff5f5a5a;
constexpr Colour kLintel = 0xff647896;
constexpr std::uint32_t kBoltSize = 3;
constexpr std::array<std::uint32_t, 3> kBoltRows = {68, 80, 90};
constexpr std::array<std::uint32_t, 2> kBoltColumns = {36, 60};

// The arguments of box are x, y, width, height, border width, border colour and face colour. The
// plinth starts at row 112, directly under the body (4 + 108), and is set in 4 columns on either
// side.
constexpr std::array kMachineBase = {
    box(4, 4, 120, 108, kEquipmentBodyBorder, kMachineBorder, kMachineBody),
    rect(8, 112, 112, 16, kPlinth),
    box(20, 12, 64, 36, kEquipmentPanelBorder, kControlBorder, kControlFace),
};

// The rungs come last so that they cross both dark edges over the full rail width. The right edge
// starts at x0 + 12 - 2, which keeps it inside the rail.
void paint_rail(SheetCanvas cell, std::uint32_t x0) {
  cell.fill_rect(x0, kRailTop, kRailWidth, kRailHeight, kRail);
  cell.fill_rect(x0, kRailTop, kRailEdgeWidth, kRailHeight, kRailEdge);
  cell.fill_rect(x0 + kRailWidth - kRailEdgeWidth, kRailTop, kRailEdgeWidth, kRailHeight, kRailEdge);
  for (std::uint32_t k = 1; k <= kRungCount; ++k) cell.fill_rect(x0, kRungPitch * k, kRailWidth, kRungHeight, kRung);
}

// --- Medical cabinet --------------------------------------------------------

constexpr Colour kEquipmentCabinetBorder = 0xff464646;
constexpr Colour kCabinetBody = 0xffe1e1dc;
constexpr Colour kDoorBorder = 0xff696464;
constexpr Colour kDoor = 0xffd7d7c8;
constexpr Colour kRedCross = 0xff4646b4;
constexpr Colour kLever = 0xff878282;
constexpr Colour kTray = 0xffc8c3be;

// The door must precede the cross that lies on it. Both bars of the cross are centred on the same
// line, 15 + 4/2 = 11 + 12/2 = 17. The lever ends at row 37, directly above the tray at row 38.
constexpr std::array kMedicalCabinet = {
    box(0, 0, 64, 64, kEquipmentBodyBorder, kEquipmentCabinetBorder, kCabinetBody),
    box(6, 6, 28, 52, kEquipmentPanelBorder, kDoorBorder, kDoor),
    rect(15, 16, 4, 18, kRedCross),  // upright
    rect(11, 22, 12, 4, kRedCross),  // cross-bar
    rect(50, 22, 3, 16, kLever),
    rect(38, 38, 18, 14, kTray),
};

}  // namespace

void paint_server_rack(SheetCanvas cell) {
  cell.fill_bordered_rect(0, 0, 64, 128, kEquipmentBodyBorder, kRackBorder, kRackFace);
  for (const std::uint32_t y : kEquipmentShelfRows) cell.fill_rect(4, y, 56, 2, kShelfLine);
  for (const std::uint32_t y : kVentRows) {
    for (std::uint32_t k = 0; k < kVentSlots; ++k) cell.fill_rect(kFirstVent + kVentPitch * k, y, 4, 1, kVentSlot);
  }
  for (const Lamp& lamp : kStatusLights) {
    cell.fill_rect(lamp.x, lamp.y, kStatusLightSize, kStatusLightSize, lamp.colour);
  }
  // The handle spans rows 40..79 and overlaps the shelf lines at 48 and 64 in columns 56..58, so
  // it has to be painted after them to stay unbroken.
  cell.fill_rect(56, 40, 3, 40, kRackHandle);
}

void paint_industrial_machinery(SheetCanvas cell) {
  paint_shapes(cell, kMachineBase);
  for (const Lamp& lamp : kPanelLamps) cell.fill_rect(lamp.x, lamp.y, kPanelLampSize, kPanelLampSize, lamp.colour);
  for (const std::uint32_t x0 : kRailLeftEdges) paint_rail(cell, x0);
  // The larger disc goes first and the smaller one covers its middle, which leaves a rim about 3
  // pixels wide.
  cell.fill_disc(kValveX, kValveY, kValveRimRadius, kValveRim);
  cell.fill_disc(kValveX, kValveY, kValveHubRadius, kValveHub);
  // The hatch covers columns 30..69 and rows 60..99. It must come before the bolts, which lie
  // inside it, while the lintel ends at row 59 and only touches its top.
  cell.fill_bordered_rect(30, 60, 40, 40, kEquipmentPanelBorder, kHatchBorder, kHatchFace);
  for (const std::uint32_t y : kBoltRows) {
    for (const std::uint32_t x : kBoltColumns) cell.fill_rect(x, y, kBoltSize, kBoltSize, kBolt);
  }
  cell.fill_rect(30, 56, 50, 4, kLintel);
}

void paint_medical_cabinet(SheetCanvas cell) {
  paint_shapes(cell, kMedicalCabinet);
}

}  // namespace ferrow::render::world_sheet
