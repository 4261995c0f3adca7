/*
 * Paints the salvage icons and holds them to written-out figures: rectangle counts, colour
 * histograms, extents, chosen pixels and runs of colour. A SalvageIcon ties a painter to its list
 * of rectangles, its item kinds and its cell size, and all_icons gathers them for the tests that
 * loop over every icon. Expected coordinates count from the cell's corner, so the checks add the
 * test cell's origin. Later tests repaint the same icons at other origins, strides and slice
 * lengths, where a painter has to skip what does not fit, and finally compare them with the cells
 * of the built item icon sheet.
 */
#include <utility>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/renderer/icons/salvage_icons.hpp"
#include "ferrow/renderer/icons/sheet_builder.hpp"

#include "icon_canvas.hpp"
#include "painter_contract.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"

namespace ferrow::render::icons::salvage_icons_test {
namespace {

using enum ItemKindTag;
using test::BoundPainter;
using test::IconCanvas;
using test::kTestCellX;
using test::kTestCellY;

// The salvage palette, by value.
constexpr Rgba kOutline = 0xff2a2a2a;
// These values are written out here, so a colour changed in a painter fails the histograms instead
// of changing the expected values along with it.
constexpr Rgba kSiennaLight = 0xff4878c0;
constexpr Rgba kSienna = 0xff3058a0;
constexpr Rgba kCopperDark = 0xff204078;
constexpr Rgba kUmber = 0xff183060;
// Some families serve several icons: steel is used for the bent barrel and the cracked plate, the
// gear shades for the gears and the scrap metal bits, and olive for the pipe and the polymer
// shreds.
constexpr Rgba kSteelLight = 0xff88807c;
constexpr Rgba kSteel = 0xff645c58;
constexpr Rgba kSteelDark = 0xff403834;
constexpr Rgba kGearLight = 0xffa49c98;
constexpr Rgba kGearFace = 0xff807874;
constexpr Rgba kGearDark = 0xff544c48;
constexpr Rgba kOliveLight = 0xff60908c;
constexpr Rgba kOlive = 0xff48706c;
constexpr Rgba kOliveDark = 0xff284844;
constexpr Rgba kOxideLight = 0xff4880c8;
constexpr Rgba kOxide = 0xff305ca8;
constexpr Rgba kOxideDark = 0xff18346c;
constexpr Rgba kCobaltLight = 0xffc49c68;
constexpr Rgba kCobalt = 0xff987040;
constexpr Rgba kCobaltDark = 0xff644424;
constexpr Rgba kGunmetalLight = 0xffa8a098;
constexpr Rgba kGunmetal = 0xff888078;
constexpr Rgba kGunmetalDark = 0xff686058;
constexpr Rgba kGunmetalDeep = 0xff585048;
constexpr Rgba kSteelblueLight = 0xffb8a080;
constexpr Rgba kSteelblue = 0xff988060;
constexpr Rgba kSteelblueDark = 0xff786040;
constexpr Rgba kSteelblueDeep = 0xff685030;
constexpr Rgba kCopperLight = 0xff508ce0;
constexpr Rgba kCopper = 0xff346cb8;
constexpr Rgba kBrassLight = 0xff58bce4;
constexpr Rgba kBrass = 0xff3c9cc4;
constexpr Rgba kBrassDark = 0xff1c6084;
constexpr Rgba kJadeLight = 0xff88a060;
constexpr Rgba kJade = 0xff60783c;
constexpr Rgba kJadeDark = 0xff344420;
constexpr Rgba kOchreLight = 0xff50a0b8;
constexpr Rgba kOchre = 0xff348098;
constexpr Rgba kOchreDark = 0xff143c50;
// What a pixel of a new IconCanvas reads before it is painted. Every palette colour has 0xff as
// its top byte, so no painted pixel can be mistaken for it.
constexpr Rgba kUntouched = 0;

using Drawing = std::span<const IconFill> (*)();

// One picture may stand for several item kinds, so the sheet test at the end looks up a cell for
// each entry of kinds. The name is also the key under which the pixel and line checks keep a
// painted canvas, so it must be unique.
struct SalvageIcon {
  const char* name;
  BoundPainter paint;
  Drawing drawing;  // null for the icons drawn partly by a shape routine
  std::vector<ItemKindTag> kinds;
  std::uint32_t cell_w, cell_h;
};

// Turns the shared machine painter, which takes a style, into one with the same arguments as the
// other painters. The style is captured by value because the returned painter lives on after this
// call.
BoundPainter machine(SalvageMachineStyle style) {
  return [style](PixelSpan p, std::uint64_t s, std::uint64_t x, std::uint64_t y) {
    paint_salvage_machine_icon(p, s, x, y, style);
  };
}

// The lambda captures nothing, so it converts to the plain function pointer that Drawing asks for.
// The four machine icons need it to pass their style; the others name their drawing function
// directly or have none.
const SalvageIcon kMotor{"Motor",
                         machine(SalvageMachineStyle::Motor),
                         [] { return salvage_machine_icon_drawing(SalvageMachineStyle::Motor); },
                         {SalvageMotor, SalvageExoFrameRibs, SalvageAlternator, SalvageTurbineCore},
                         128,
                         128};
const SalvageIcon kCircuit{"Circuit",
                           machine(SalvageMachineStyle::Circuit),
                           [] { return salvage_machine_icon_drawing(SalvageMachineStyle::Circuit); },
                           {SalvageElectronics, SalvageChemLabProcessor, SalvageTargetComputer},
                           128,
                           128};
const SalvageIcon kPanel{"Panel",
                         machine(SalvageMachineStyle::Panel),
                         [] { return salvage_machine_icon_drawing(SalvageMachineStyle::Panel); },
                         {SalvageChassis, SalvageStoveTop, SalvageCryoFridgePanel, SalvageMedicalTray,
                          SalvageShieldFragment, SalvageTurretBasePlate},
                         128,
                         128};
const SalvageIcon kTank{"Tank",
                        machine(SalvageMachineStyle::Tank),
                        [] { return salvage_machine_icon_drawing(SalvageMachineStyle::Tank); },
                        {SalvageChemicalTank, SalvageCentrifuge},
                        128,
                        128};
const SalvageIcon kCommLink{"Fried comm link",
                            paint_salvage_fried_comm_link_icon,
                            salvage_fried_comm_link_icon_drawing,
                            {SalvageFriedCommLink},
                            64,
                            64};
const SalvageIcon kHeatLamp{"Cracked heat lamp",
                            paint_salvage_cracked_heat_lamp_icon,
                            salvage_cracked_heat_lamp_icon_drawing,
                            {SalvageCrackedHeatLamp},
                            64,
                            128};
const SalvageIcon kWeaponScrap{
    "Weapon scrap", paint_weapon_scrap_icon, weapon_scrap_icon_drawing, {WeaponScrap}, 128, 64};
const SalvageIcon kArmorScrap{
    "Armour scrap", paint_armor_scrap_icon, armor_scrap_icon_drawing, {ArmorScrap}, 128, 64};
const SalvageIcon kBarrel{"Bent barrel",
                          paint_salvage_bent_barrel_icon,
                          salvage_bent_barrel_icon_drawing,
                          {SalvageBentBarrel},
                          64,
                          128};
const SalvageIcon kWire{"Wire bundle",
                        paint_salvage_wire_bundle_icon,
                        salvage_wire_bundle_icon_drawing,
                        {SalvageWireBundle},
                        64,
                        64};
// A null drawing makes check_figures skip the rectangle list, so this icon is held to its pixels,
// colours and extent alone. The same goes for the rusted fasteners.
const SalvageIcon kGears{
    "Broken gears", paint_salvage_broken_gears_icon, nullptr, {SalvageBrokenGears}, 64, 128};
const SalvageIcon kPipe{"Cracked pipe",
                        paint_salvage_cracked_pipe_icon,
                        salvage_cracked_pipe_icon_drawing,
                        {SalvageCrackedPipe},
                        64,
                        128};
const SalvageIcon kPlate{"Cracked plate",
                         paint_salvage_cracked_plate_icon,
                         salvage_cracked_plate_icon_drawing,
                         {SalvageCrackedPlate},
                         64,
                         64};
const SalvageIcon kCasings{"Spent casings",
                           paint_salvage_spent_casings_icon,
                           salvage_spent_casings_icon_drawing,
                           {SalvageSpentCasings},
                           64,
                           64};
const SalvageIcon kRebar{"Twisted rebar",
                         paint_salvage_twisted_rebar_icon,
                         salvage_twisted_rebar_icon_drawing,
                         {SalvageTwistedRebar},
                         64,
                         128};
const SalvageIcon kPolymer{"Polymer shreds",
                           paint_salvage_polymer_shreds_icon,
                           salvage_polymer_shreds_icon_drawing,
                           {SalvagePolymerShreds},
                           64,
                           64};
const SalvageIcon kFasteners{
    "Rusted fasteners", paint_salvage_rusted_fasteners_icon, nullptr, {SalvageRustedFasteners}, 64, 64};
const SalvageIcon kMetalBits{"Scrap metal bits",
                             paint_salvage_scrap_metal_bits_icon,
                             salvage_scrap_metal_bits_icon_drawing,
                             {SalvageScrapMetalBits},
                             64,
                             64};
const SalvageIcon kSolarCell{"Cracked solar cell",
                             paint_salvage_cracked_solar_cell_icon,
                             salvage_cracked_solar_cell_icon_drawing,
                             {SalvageCrackedSolarCell},
                             64,
                             64};
const SalvageIcon kDataSlate{"Damaged data slate",
                             paint_salvage_damaged_data_slate_icon,
                             salvage_damaged_data_slate_icon_drawing,
                             {SalvageDamagedDataSlate},
                             64,
                             64};
const SalvageIcon kCircuitBoard{"Broken circuit board",
                                paint_salvage_broken_circuit_board_icon,
                                salvage_broken_circuit_board_icon_drawing,
                                {SalvageBrokenCircuitBoard},
                                64,
                                128};
const SalvageIcon kCanister{"Fuel sludge canister",
                            paint_salvage_fuel_sludge_canister_icon,
                            salvage_fuel_sludge_canister_icon_drawing,
                            {SalvageFuelSludgeCanister},
                            64,
                            64};

// Built on the first call, when the icons above, which it copies, already exist. A new icon must
// be added here to be covered by the painter contract and sheet tests.
const std::vector<SalvageIcon>& all_icons() {
  static const std::vector<SalvageIcon> icons = {
      kMotor,     kCircuit,   kPanel,     kTank,      kCommLink,     kHeatLamp, kWeaponScrap, kArmorScrap,
      kBarrel,    kWire,      kGears,     kPipe,      kPlate,        kCasings,  kRebar,       kPolymer,
      kFasteners, kMetalBits, kSolarCell, kDataSlate, kCircuitBoard, kCanister};
  return icons;
}

// The canvas is larger than the cell, with the icon at (kTestCellX, kTestCellY), so paint that
// strays outside the cell can still be seen.
IconCanvas paint_alone(const SalvageIcon& icon) {
  return test::paint_test_cell(icon.paint);
}

// The pixels of the cell at (x, y), row by row.
std::vector<Rgba> cell_of(const IconCanvas& canvas, std::uint64_t x, std::uint64_t y,
                          const SalvageIcon& icon) {
  // Callers find the pixel at row r and column c under index r x cell_w + c, so the order of these
  // two loops matters.
  std::vector<Rgba> out;
  for (std::uint32_t r = 0; r < icon.cell_h; ++r) {
    for (std::uint32_t c = 0; c < icon.cell_w; ++c) out.push_back(canvas.at(x + c, y + r));
  }
  return out;
}

// ---- The figures of each icon ----

struct Figures {
  // Everything describes the finished picture except rectangles, which counts the fills, including
  // those later covered by others. It is compared only for icons that have a drawing.
  SalvageIcon icon;
  std::size_t rectangles;  // shape routines' rectangles included
  std::uint64_t pixels_painted;
  std::map<Rgba, std::uint64_t> histogram;
  std::uint32_t left, right, top, bottom;  // the covered area, cell-relative and inclusive
};

// Makes two separate checks. The rectangle list must have the stated length, stay inside the cell
// and, painted by itself, give the same bytes as the painter. The painted canvas must then match
// the stated pixel count, colours and extent.
void check_figures(const Figures& f) {
  SCOPED_TRACE(f.icon.name);
  const IconCanvas canvas = paint_alone(f.icon);
  if (f.icon.drawing != nullptr) {
    const std::span<const IconFill> drawing = f.icon.drawing();
    EXPECT_EQ(drawing.size(), f.rectangles);
    for (const IconFill& fill : drawing) {
      // The sum is one past the last column, so a rectangle may end exactly at the cell's edge: x
      // = 120 with w = 8 fits a cell 128 wide.
      EXPECT_LE(fill.x + fill.w, f.icon.cell_w);
      EXPECT_LE(fill.y + fill.h, f.icon.cell_h);
    }
    // The list is what the painter paints.
    IconCanvas from_list(canvas.stride(), canvas.height());
    // Painted on a canvas of the same size and at the same origin, as the whole byte buffers are
    // compared.
    paint_fills(from_list.span(), from_list.stride(), kTestCellX, kTestCellY, drawing);
    EXPECT_EQ(canvas.bytes(), from_list.bytes());
  }
  std::map<Rgba, std::uint64_t> histogram;
  std::uint64_t painted = 0;
  // Scans the whole canvas, not just the cell, so a stray pixel outside the cell would raise the
  // counts too. Where rectangles overlap, a pixel counts once, under the colour painted last.
  for (std::uint64_t y = 0; y < canvas.height(); ++y) {
    for (std::uint64_t x = 0; x < canvas.stride(); ++x) {
      if (canvas.at(x, y) == kUntouched) continue;
      ++painted;
      ++histogram[canvas.at(x, y)];
    }
  }
  EXPECT_EQ(painted, f.pixels_painted);
  EXPECT_EQ(histogram, f.histogram);
  // The order changes here: Figures holds left, right, top, bottom, while the bounds take left,
  // top, right, bottom. The leading false says that something was painted.
  const test::PaintedBounds expected{false, kTestCellX + f.left, kTestCellY + f.top, kTestCellX + f.right,
                                     kTestCellY + f.bottom};
  EXPECT_EQ(test::painted_bounds(canvas), expected);
}

// ---- Telling pixels ----

struct PixelCase {
  SalvageIcon icon;
  Rgba colour;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> at;  // cell-relative
};

// Paints an icon the first time its name appears and reuses that canvas for its later rows, so the
// rows of an icon need not stand together in the table.
void check_pixels(const std::vector<PixelCase>& table) {
  std::map<std::string, IconCanvas> cache;
  for (const PixelCase& c : table) {
    auto it = cache.find(c.icon.name);
    if (it == cache.end()) it = cache.emplace(c.icon.name, paint_alone(c.icon)).first;
    for (const auto& [x, y] : c.at) {
      EXPECT_EQ(it->second.at(kTestCellX + x, kTestCellY + y), c.colour)
          << c.icon.name << " at (" << x << ", " << y << ")";
    }
  }
}

// The histogram adds up to the painted pixels, and the extent gives a further check by hand.
// Circuit runs from 8 to 119 and from 8 to 91, which is 112 x 84 = 9408 pixels, equal to its
// painted count, so its area has no gaps. Motor covers 108 x 84 = 9072 but paints 6776, so parts
// of its area stay untouched.
TEST(SalvageIcons, EachIconHasItsCountsColoursAndExtent) {
  const std::vector<Figures> table = {
      {kMotor,
       13,
       6776,
       {{kSienna, 4476}, {kOutline, 972}, {kUmber, 704}, {kCopperDark, 472}, {kSiennaLight, 152}},
       10,
       117,
       14,
       97},
      {kCircuit,
       14,
       9408,
       {{kSienna, 6948}, {kUmber, 1284}, {kOutline, 768}, {kSiennaLight, 216}, {kCopperDark, 192}},
       8,
       119,
       8,
       91},
      {kPanel,
       12,
       10080,
       {{kSienna, 4200}, {kCopperDark, 3848}, {kOutline, 1888}, {kUmber, 144}},
       8,
       119,
       8,
       97},
      {kTank,
       12,
       8720,
       {{kSienna, 6080}, {kOutline, 936}, {kUmber, 768}, {kCopperDark, 628}, {kSiennaLight, 308}},
       16,
       111,
       4,
       97},
      {kCommLink,
       6,
       1920,
       {{kSienna, 1248}, {kOutline, 336}, {kUmber, 160}, {kSiennaLight, 88}, {kCopperDark, 88}},
       8,
       55,
       8,
       47},
      {kHeatLamp,
       9,
       4800,
       {{kSienna, 3380}, {kOutline, 576}, {kUmber, 300}, {kSiennaLight, 272}, {kCopperDark, 272}},
       8,
       55,
       8,
       107},
      {kWeaponScrap,
       14,
       1984,
       {{kGunmetal, 896}, {kOutline, 552}, {kGunmetalDeep, 208}, {kGunmetalLight, 184}, {kGunmetalDark, 144}},
       6,
       117,
       10,
       47},
      {kArmorScrap,
       11,
       4360,
       {{kSteelblue, 2184},
        {kSteelblueDark, 792},
        {kOutline, 696},
        {kSteelblueDeep, 464},
        {kSteelblueLight, 224}},
       6,
       119,
       6,
       49},
      {kBarrel,
       22,
       1816,
       {{kSteel, 732}, {kOutline, 480}, {kSteelDark, 400}, {kSteelLight, 204}},
       18,
       43,
       8,
       113},
      {kWire,
       16,
       1920,
       {{kCopperDark, 632}, {kCopperLight, 504}, {kCopper, 448}, {kOutline, 336}},
       8,
       55,
       12,
       51},
      {kGears,
       32,
       2648,
       {{kGearFace, 1456}, {kOutline, 780}, {kGearLight, 240}, {kGearDark, 172}},
       12,
       53,
       6,
       119},
      {kPipe,
       18,
       3328,
       {{kOlive, 1728}, {kOutline, 912}, {kOliveDark, 384}, {kOliveLight, 304}},
       14,
       49,
       8,
       119},
      {kPlate,
       18,
       1920,
       {{kSteel, 1088}, {kOutline, 432}, {kSteelDark, 248}, {kSteelLight, 152}},
       8,
       55,
       12,
       51},
      {kCasings,
       20,
       960,
       {{kOutline, 560}, {kBrassLight, 184}, {kBrass, 184}, {kBrassDark, 32}},
       8,
       53,
       18,
       53},
      {kRebar,
       23,
       1876,
       {{kOxide, 648}, {kOutline, 580}, {kOxideDark, 448}, {kOxideLight, 200}},
       16,
       47,
       8,
       117},
      {kPolymer,
       21,
       1552,
       {{kOlive, 724}, {kOutline, 472}, {kOliveLight, 216}, {kOliveDark, 140}},
       8,
       53,
       10,
       51},
      {kFasteners,
       24,
       924,
       {{kOutline, 520}, {kOxide, 170}, {kOxideDark, 144}, {kOxideLight, 90}},
       10,
       51,
       10,
       55},
      {kMetalBits,
       20,
       1208,
       {{kOutline, 636}, {kGearFace, 308}, {kGearLight, 176}, {kGearDark, 88}},
       8,
       53,
       10,
       51},
      {kSolarCell,
       22,
       2200,
       {{kCobalt, 1163}, {kOutline, 504}, {kCobaltDark, 385}, {kCobaltLight, 148}},
       8,
       55,
       10,
       59},
      {kDataSlate,
       15,
       2288,
       {{kCobalt, 768}, {kOutline, 696}, {kCobaltDark, 672}, {kCobaltLight, 152}},
       10,
       53,
       6,
       57},
      {kCircuitBoard,
       26,
       5376,
       {{kJade, 2916}, {kOutline, 800}, {kJadeDark, 692}, {kUmber, 688}, {kJadeLight, 280}},
       8,
       55,
       8,
       119},
      {kCanister,
       13,
       1584,
       {{kOutline, 536}, {kOchre, 496}, {kOchreDark, 316}, {kOchreLight, 164}, {kUmber, 72}},
       14,
       47,
       8,
       55},
  };
  // Compares the number of rows only. An icon added to all_icons needs a row here as well, or the
  // test stops at this point.
  ASSERT_EQ(table.size(), all_icons().size());
  for (const Figures& f : table) check_figures(f);
}

// Holds places where rectangles meet or overlap, which the histogram cannot locate: two pictures
// can have the same colour counts with the pixels in different places. Since the last fill wins,
// changing the order of a painter's rectangles shows up here. For Motor, (90, 40) is sienna, (90,
// 42) umber and (88, 42) outline, which fixes one edge of a detail to within two pixels each way.
TEST(SalvageIcons, TellingPixelsHoldTheirFinalColours) {
  const std::vector<PixelCase> table = {
      {kMotor, kSienna, {{90, 40}}},
      {kMotor, kUmber, {{90, 42}}},
      {kMotor, kOutline, {{88, 42}}},
      {kMotor, kCopperDark, {{12, 80}}},
      {kCircuit, kOutline, {{60, 90}, {60, 91}}},
      {kCircuit, kUmber, {{113, 27}}},
      {kPanel, kSienna, {{60, 48}, {56, 48}, {64, 48}}},
      {kPanel, kOutline, {{58, 48}, {62, 48}}},
      {kPanel, kUmber, {{12, 12}}},
      {kTank, kSiennaLight, {{18, 95}}},
      {kTank, kCopperDark, {{109, 10}}},
      {kTank, kOutline, {{60, 10}}},
      {kCommLink, kOutline, {{54, 12}}},
      {kCommLink, kUmber, {{53, 19}, {44, 12}}},
      {kCommLink, kSienna, {{43, 12}, {10, 26}, {52, 26}}},
      {kCommLink, kCopperDark, {{53, 44}}},
      {kHeatLamp, kSiennaLight, {{10, 105}, {11, 38}}},
      {kHeatLamp, kCopperDark, {{53, 10}, {52, 16}}},
      {kHeatLamp, kUmber, {{12, 38}}},
      {kWeaponScrap, kUntouched, {{45, 13}, {46, 24}, {88, 30}}},
      {kWeaponScrap, kGunmetalDeep, {{44, 14}, {51, 23}, {84, 29}}},
      {kWeaponScrap, kOutline, {{50, 24}, {84, 30}, {60, 33}}},
      {kWeaponScrap, kGunmetalDark, {{62, 36}}},
      {kArmorScrap, kSteelblueDeep, {{83, 12}, {64, 47}}},
      {kArmorScrap, kSteelblueDark, {{82, 11}, {82, 46}, {63, 47}, {83, 8}}},
      {kArmorScrap, kSteelblueLight, {{8, 47}}},
      {kBarrel, kOutline, {{22, 54}, {33, 55}, {42, 80}}},
      {kBarrel, kSteelLight, {{30, 66}}},
      {kBarrel, kSteelDark, {{40, 66}, {24, 10}, {35, 20}, {41, 80}}},
      {kWire, kCopperDark, {{11, 14}}},
      {kWire, kCopper, {{13, 18}}},
      {kWire, kCopperLight, {{53, 23}}},
      {kWire, kOutline, {{54, 16}}},
      {kGears, kGearDark, {{29, 24}, {30, 24}, {17, 109}}},
      {kGears, kOutline, {{27, 21}, {46, 21}}},
      {kGears, kUntouched, {{14, 8}, {15, 9}}},
      {kPipe, kOutline, {{18, 19}, {29, 49}, {30, 49}}},
      {kPipe, kOliveLight, {{20, 30}}},
      {kPipe, kOliveDark, {{42, 30}}},
      {kPlate, kSteelLight, {{10, 48}, {11, 49}}},
      {kPlate, kSteelDark, {{52, 14}, {52, 49}, {12, 16}}},
      {kPlate, kOutline, {{26, 22}}},
      // Between the armour plate and the loose small plate.
      {kArmorScrap, kUntouched, {{90, 20}}},
      // Each piece's right strip comes after its top strip: the bodies' top-right corners are dark.
      {kPolymer, kOliveDark, {{24, 14}, {25, 15}, {40, 22}, {50, 32}, {18, 24}, {30, 34}}},
      {kPolymer, kOutline, {{14, 10}, {16, 10}, {16, 13}, {28, 16}, {30, 19}}},
      {kPolymer, kUntouched, {{13, 10}, {24, 10}, {40, 16}, {45, 29}}},
      // Each rib crosses the light and dark strips of its upright.
      {kRebar,
       kOxideDark,
       {{18, 16}, {27, 16}, {36, 112}, {45, 113}, {30, 52}, {35, 55}, {24, 60}, {22, 64}}},
      {kRebar, kOutline, {{16, 54}, {29, 55}, {34, 70}, {47, 71}}},
      {kRebar, kOxideLight, {{18, 15}, {36, 111}}},
      {kRebar, kUntouched, {{36, 52}, {30, 117}, {15, 60}, {48, 60}}},
      // A right rim repaints the tube's last two outline columns; a left rim lies wholly outside the tube.
      {kCasings, kBrassLight, {{37, 20}, {26, 30}}},
      {kCasings, kOutline, {{38, 20}, {41, 20}, {20, 30}, {23, 30}, {24, 30}, {25, 30}}},
      {kCasings, kBrassDark, {{39, 20}, {40, 23}, {21, 30}, {22, 33}}},
      {kCasings, kUntouched, {{42, 20}, {19, 30}, {30, 26}, {30, 27}, {30, 36}, {30, 37}}},
      // The solar panel's grid cuts dark notches into the lit strips; the left strip takes the
      // bottom-left corner and the right strip the top-right one.
      {kSolarCell, kCobaltDark, {{22, 12}, {32, 13}, {42, 12}, {10, 22}, {11, 32}, {10, 42}, {52, 12}}},
      {kSolarCell, kCobaltLight, {{10, 50}, {21, 12}, {10, 21}}},
      {kCanister, kOchreDark, {{44, 14}, {16, 52}, {22, 45}, {22, 46}}},
      {kCanister, kOutline, {{22, 44}, {22, 47}}},

  };
  check_pixels(table);
}

// A line of pixels read from a start pixel, in runs of one colour.
struct ColourRun {
  Rgba colour;
  std::uint32_t length;
};

// The runs follow one another without gaps, so their lengths add up to the distance read. Putting
// an untouched run first or last also proves where a shape begins or ends.
struct LineCase {
  SalvageIcon icon;
  std::uint32_t x, y;  // the first pixel, cell-relative
  bool down;           // down a column, or right along a row
  std::vector<ColourRun> runs;
};

// Reads whole edges where single pixels would leave the widths open. The first line crosses the
// bolt head from row 14: 2 + 2 + 6 + 2 + 2 = 14 pixels, its full height. The circuit board's line
// starts at row 10 and has 50 + 2 + 4 + 2 + 50 + 2 = 110 pixels, so it ends on row 119, the icon's
// last row.
TEST(SalvageIcons, TellingLinesReadRunByRun) {
  const std::vector<LineCase> table = {
      // Through the 14-pixel bolt head and its socket.
      {kFasteners,
       16,
       14,
       true,
       {{kOutline, 2}, {kOxideLight, 2}, {kOxideDark, 6}, {kOxide, 2}, {kOutline, 2}}},
      {kFasteners, 10, 20, false, {{kOutline, 2}, {kOxide, 2}, {kOxideDark, 6}, {kOxide, 2}, {kOutline, 2}}},
      // The pin's fill on an odd row.
      {kFasteners,
       36,
       45,
       true,
       {{kUntouched, 1}, {kOutline, 1}, {kOxide, 2}, {kOutline, 1}, {kUntouched, 1}}},
      // The cap shows as a light band framed by outline, then the body's top strip.
      {kCanister, 30, 8, true, {{kOutline, 2}, {kOchreLight, 2}, {kOutline, 2}, {kOchreLight, 2}}},
      // The break band runs across the board's left strip.
      {kCircuitBoard,
       10,
       10,
       true,
       {{kJadeLight, 50}, {kOutline, 2}, {kJadeDark, 4}, {kOutline, 2}, {kJadeLight, 50}, {kOutline, 2}}},
      // The barrel's collar: a 2-pixel outline line above it, none below it.
      {kBarrel,
       23,
       50,
       true,
       {{kSteelLight, 4}, {kOutline, 2}, {kSteelLight, 2}, {kSteel, 6}, {kSteelDark, 2}}},
      // The upper bands span both outline columns; the lower bands stop short of the right outline.
      {kBarrel, 20, 20, false, {{kSteelDark, 16}, {kUntouched, 1}}},
      {kBarrel, 27, 80, false, {{kUntouched, 1}, {kSteelDark, 14}, {kOutline, 2}, {kUntouched, 1}}},
      // The pipe's flanges keep a 2-pixel outline line against the pipe.
      {kPipe, 30, 16, true, {{kOliveDark, 2}, {kOutline, 2}, {kOlive, 2}}},
      {kPipe,
       30,
       104,
       true,
       {{kOlive, 4}, {kOutline, 2}, {kOliveLight, 2}, {kOlive, 4}, {kOliveDark, 2}, {kOutline, 2}}},
      // The upper gear's teeth straddle its body: top tooth rows 6-9, bottom tooth rows 38-41.
      {kGears, 30, 4, true, {{kUntouched, 2}, {kOutline, 4}, {kGearLight, 2}}},
      {kGears, 30, 36, true, {{kGearDark, 2}, {kOutline, 4}, {kUntouched, 1}}},
      // The lower gear's bottom tooth ends on row 119.
      {kGears, 34, 114, true, {{kGearDark, 2}, {kOutline, 4}, {kUntouched, 1}}},
  };
  std::map<std::string, IconCanvas> cache;
  for (const LineCase& c : table) {
    auto it = cache.find(c.icon.name);
    if (it == cache.end()) it = cache.emplace(c.icon.name, paint_alone(c.icon)).first;
    // Working copies that move on through all the runs of a case: each run starts where the one
    // before it ended. A shape that is shifted by one pixel therefore fails at every border it
    // moves.
    std::uint32_t x = c.x, y = c.y;
    for (const ColourRun& run : c.runs) {
      for (std::uint32_t i = 0; i < run.length; ++i) {
        EXPECT_EQ(it->second.at(kTestCellX + x, kTestCellY + y), run.colour)
            << c.icon.name << " at (" << x << ", " << y << ")";
        (c.down ? y : x) += 1;
      }
    }
  }
}

// ---- The shape routines ----

// The anchor is absolute: a shape drawn at the test cell's origin plus its offset.
TEST(SalvageIcons, AGearOfHalfSizeTwoOrLessIsOnlyItsTeethAndHub) {
  // At these sizes the gear has no body. The teeth are drawn r pixels out from the centre, so at r
  // = 0 all four land on the same square at (28, 28), and at r = 2 the top one starts at row 26.
  // The 6x6 hub is painted afterwards and covers part of them.
  for (const std::uint64_t r : {0u, 1u, 2u}) {
    SCOPED_TRACE("r = " + std::to_string(r));
    IconCanvas canvas(64, 64);
    paint_gear(canvas.span(), canvas.stride(), 30, 30, r);
    // Expected: the four 4x4 teeth, then the hub's ring and hole.
    IconCanvas expected(64, 64);
    // The order matters, since later fills cover earlier ones: teeth, then the ring, then the
    // hole. The casts are needed because r has 64 bits and a braced list does not allow silent
    // narrowing.
    const auto fills = std::to_array<IconFill>({
        {28, static_cast<std::uint16_t>(28 - r), 4, 4, kOutline},
        {28, static_cast<std::uint16_t>(28 + r), 4, 4, kOutline},
        {static_cast<std::uint16_t>(28 - r), 28, 4, 4, kOutline},
        {static_cast<std::uint16_t>(28 + r), 28, 4, 4, kOutline},
        {27, 27, 6, 6, kOutline},
        {28, 28, 4, 4, kGearDark},
    });
    paint_fills(expected.span(), expected.stride(), 0, 0, fills);
    EXPECT_EQ(canvas.bytes(), expected.bytes());
  }
}

// A half size of 10 around 30 spans 20 to 39: the lower bound is included and 40 is not. The top
// tooth starts at row 30 - 2 - 10 = 18, and the right one covers columns 38 to 41. The hub's ring
// runs from 27 to 32 and its hole from 28 to 31.
TEST(SalvageIcons, AGearIsNotchedToothedAndLitTopAndBottom) {
  IconCanvas canvas(64, 64);
  paint_gear(canvas.span(), canvas.stride(), 30, 30, 10);  // body columns and rows 20-39
  EXPECT_EQ(canvas.at(20, 20), kUntouched);                // notched corners
  EXPECT_EQ(canvas.at(39, 39), kUntouched);
  EXPECT_EQ(canvas.at(21, 22), kOutline);
  EXPECT_EQ(canvas.at(22, 22), kGearLight);
  EXPECT_EQ(canvas.at(22, 36), kGearDark);
  EXPECT_EQ(canvas.at(22, 30), kGearFace);
  EXPECT_EQ(canvas.at(28, 18), kOutline);  // top tooth, 2 pixels out
  // One column left of the top tooth, which begins at 28. Together with the check before it, this
  // fixes the tooth's left edge.
  EXPECT_EQ(canvas.at(27, 18), kUntouched);
  EXPECT_EQ(canvas.at(41, 31), kOutline);  // right tooth
  EXPECT_EQ(canvas.at(27, 27), kOutline);  // hub ring
  EXPECT_EQ(canvas.at(29, 29), kGearDark);
}

// The outline is 2 pixels wide, and the fill's top two rows are light. Size 14 leaves a fill of 10
// x 10 = 100, of which 2 x 10 = 20 are light and 80 oxide. Size 4 is all outline, with no room for
// a fill. No dark oxide is expected, so the socket seen in the fasteners icon is not drawn by
// paint_bolt.
TEST(SalvageIcons, ABoltHeadIsAnOutlineSquareWithALitFill) {
  const struct {
    std::uint64_t size;
    std::uint64_t outline, oxide, light;  // pixels of each colour
  } cases[] = {{14, 14 * 14 - 100, 80, 20}, {10, 100 - 36, 24, 12}, {12, 144 - 64, 48, 16}, {4, 16, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    IconCanvas canvas(64, 64);
    paint_bolt(canvas.span(), canvas.stride(), 10, 14, c.size);
    std::map<Rgba, std::uint64_t> histogram;
    for (std::uint64_t y = 0; y < 64; ++y) {
      for (std::uint64_t x = 0; x < 64; ++x) {
        if (canvas.at(x, y) != kUntouched) ++histogram[canvas.at(x, y)];
      }
    }
    // Colours with no pixels are left out, because a map holding a key with count 0 would not
    // equal one without that key.
    std::map<Rgba, std::uint64_t> expected{{kOutline, c.outline}};
    if (c.oxide > 0) expected[kOxide] = c.oxide;
    if (c.light > 0) expected[kOxideLight] = c.light;
    EXPECT_EQ(histogram, expected);
    EXPECT_EQ(canvas.at(10, 14), kOutline);
    // The head starts at (10, 14), so its last pixel is at 10 + size - 1 and 14 + size - 1.
    EXPECT_EQ(canvas.at(9 + c.size, 13 + c.size), kOutline);
    if (c.size > 4) {
      EXPECT_EQ(canvas.at(12, 16), kOxideLight);
      EXPECT_EQ(canvas.at(12, 18), kOxide);
    }
  }
}

TEST(SalvageIcons, ShapesWhoseAnchorLiesNearTheCanvasEdgeSkipThePixelsBeyondIt) {
  // A gear anchored at (1, 1) would reach columns and rows left of and above the canvas; those pixels
  // are outside it and skipped, never wrapped round into the canvas's far end.
  constexpr std::uint64_t kStride = 64;
  IconCanvas canvas(kStride, 64);
  paint_gear(canvas.span(), kStride, 1, 1, 16);
  // Around an anchor of 1 the hole spans -1 to 2 and the hub's ring -2 to 3 on each axis, so the
  // canvas shows only the part from 0 on.
  EXPECT_EQ(canvas.at(0, 0), kGearDark);  // the hole's bottom-right quarter
  EXPECT_EQ(canvas.at(2, 2), kGearDark);
  EXPECT_EQ(canvas.at(3, 3), kOutline);  // the hub's ring
  // The three other corners are where wrapped coordinates would turn up: in unsigned arithmetic or
  // a flat pixel index, column -1 can come back as the end of a row and row -1 as the far end of
  // the buffer.
  EXPECT_EQ(canvas.at(63, 63), kUntouched);
  EXPECT_EQ(canvas.at(63, 0), kUntouched);
  EXPECT_EQ(canvas.at(0, 63), kUntouched);
  // Huge anchors and sizes write nothing and never loop over more than the canvas.
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  IconCanvas untouched(kStride, 64);
  paint_gear(untouched.span(), kStride, kMax, kMax, 16);
  // The first 4 of the 14 columns reach the largest 64-bit value, and the other 10 would wrap
  // round to columns 0 to 9 of the canvas if the sum were not checked.
  paint_bolt(untouched.span(), kStride, kMax - 3, 0, 14);
  // Row 64 is the first one below the canvas. With a size this large, the far edge must be limited
  // before any loop runs over it.
  paint_bolt(untouched.span(), kStride, 0, 64, kMax);
  EXPECT_EQ(test::painted_bounds(untouched).empty, true);
}

// ---- The painter contract, once over every painter ----

using test::compare_cell_over_old;
using test::HostileCall;
using test::kOld;
using test::kOldByte;
using test::paint_over_old;
using test::pixel;

// Takes the icon painted alone as the reference and compares it with the same icon on a wide
// sheet, painted twice, and on a narrow sheet with old contents. A painter that depended on its
// position, on the stride or on what lay beneath it would differ in one of them.
TEST(SalvageIcons, ThePictureIsTheSameAtEveryOriginStrideAndRepeat) {
  for (const SalvageIcon& icon : all_icons()) {
    SCOPED_TRACE(icon.name);
    const std::vector<Rgba> expected = cell_of(paint_alone(icon), kTestCellX, kTestCellY, icon);

    constexpr std::uint64_t kStride = 2048, kX = 1792, kY = 61;
    IconCanvas sheet(kStride, kY + icon.cell_h + 1);
    icon.paint(sheet.span(), kStride, kX, kY);
    // Painting again over the finished picture must change no byte, so no fill may blend with what
    // is already there.
    const std::vector<std::uint8_t> once = sheet.bytes();
    icon.paint(sheet.span(), kStride, kX, kY);
    EXPECT_EQ(sheet.bytes(), once);
    EXPECT_EQ(cell_of(sheet, kX, kY, icon), expected);

    // The cell flush with the sheet's right edge, over old contents: the painted pixels come out the
    // same, and every other pixel keeps what it held.
    const std::uint64_t stride = icon.cell_w + 3, x = 3, y = 2;
    // In bytes, at 4 a pixel, with two spare rows above the cell and two below to catch stray
    // writes.
    const std::size_t length = stride * (y + icon.cell_h + 2) * 4;
    const std::vector<std::uint8_t> over_old = paint_over_old(icon.paint, length, stride, x, y);
    // A pixel the picture leaves unpainted must keep what it held.
    const auto compared =
        compare_cell_over_old(over_old, stride, x, y, icon.cell_w, icon.cell_h,
                              [&](std::uint32_t row, std::uint32_t col) -> std::optional<Rgba> {
                                // An empty optional tells the comparison that this pixel belongs
                                // to the background and must still hold the old value.
                                const Rgba want = expected[row * icon.cell_w + col];
                                return want == kUntouched ? std::nullopt : std::optional<Rgba>(want);
                              });
    EXPECT_EQ(compared.changed_outside, 0u);
    EXPECT_EQ(compared.wrong_inside, 0u);
  }
}

// Cuts the buffer at the pixel in the middle of the cell, with 0 to 3 bytes of that pixel left
// over. Everything before the cut must match the full picture, and a pixel that is only partly
// inside the slice must not be written at all, not even in the bytes that exist.
TEST(SalvageIcons, ASliceEndingInsideTheIconSkipsExactlyThePixelsPastItsEnd) {
  for (const SalvageIcon& icon : all_icons()) {
    for (std::uint32_t bytes_into = 0; bytes_into < 4; ++bytes_into) {
      SCOPED_TRACE(std::string(icon.name) + ", " + std::to_string(bytes_into) + " bytes into the pixel");
      const std::uint64_t stride = test::kTestStride;
      // Index of the middle pixel, counted row by row. In a cell of 128 by 128 it is cell pixel
      // (64, 64), so the slice ends partway along a painted row.
      const std::uint64_t cut = (kTestCellY + icon.cell_h / 2) * stride + kTestCellX + icon.cell_w / 2;
      const std::size_t length = cut * 4 + bytes_into;
      const std::vector<std::uint8_t> whole =
          paint_over_old(icon.paint, stride * (kTestCellY + icon.cell_h) * 4, stride, kTestCellX, kTestCellY);
      // The picture must paint the pixel at the cut. If it did not, the leftover bytes would stay
      // old whatever the painter does, and the check on them would prove nothing.
      ASSERT_NE(pixel(whole, cut), kOld);
      const std::vector<std::uint8_t> cut_short =
          paint_over_old(icon.paint, length, stride, kTestCellX, kTestCellY);
      std::uint64_t differ_before = 0;
      for (std::uint64_t i = 0; i < cut; ++i) differ_before += pixel(cut_short, i) != pixel(whole, i) ? 1 : 0;
      EXPECT_EQ(differ_before, 0u);
      // Runs over the leftover bytes alone; with bytes_into at 0 there are none.
      for (std::size_t b = cut * 4; b < length; ++b) EXPECT_EQ(cut_short[b], kOldByte) << "byte " << b;
    }
  }
}

// Pixels are placed by row x stride + column with no clipping at the stride. Cell pixel (113, 14)
// has index 14 x 100 + 113 = 1513, which is column 13 of row 15.
TEST(SalvageIcons, AStrideNarrowerThanTheCellCarriesColumnsIntoTheNextRow) {
  // The Circuit board reaches column 119: on a sheet of stride 100 with the cell at column 0, its
  // columns 100-119 land at the start of the next row, nothing cut.
  constexpr std::uint64_t kStride = 100;
  // Two more rows than the cell's 128 leave space for the columns carried over from its last row.
  IconCanvas sheet(kStride, 130);
  paint_salvage_machine_icon(sheet.span(), kStride, 0, 0, SalvageMachineStyle::Circuit);
  // Cell pixels (113, 14) and (13, 15) both have index 1513 at this stride, so the colour found
  // here also depends on the order of the fills.
  EXPECT_EQ(sheet.at(13, 15), kUmber);   // the block's last column, cell pixel (113, 14)
  EXPECT_EQ(sheet.at(5, 28), kUmber);    // its bottom row, cell pixel (105, 27)
  EXPECT_EQ(sheet.at(14, 15), kSienna);  // the board beside it, cell pixel (114, 14)
}

// Runs every painter with origins, strides and slice lengths at the limits of 64-bit arithmetic. A
// row of 2^30 times a stride of 2^40 is 2^70, which wraps to 0, so an unchecked product would
// point back to the start of the slice.
TEST(SalvageIcons, HostileArgumentsNeverWriteOutsideTheSlice) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // The slice lengths are in bytes. With stride 0 all rows fall on the same 128 pixels, which the
  // slice holds in full, so painting there stays inside. The slice of 4 x 4 x 128 - 1 bytes ends
  // within row 3, while the topmost painted row of any icon is row 4, that of the tank. An icon
  // that starts higher would break this case.
  const HostileCall cases[] = {
      {"origin at the top of the range", 4 * 4096, 2048, kMax - 8, kMax - 8, true},
      {"column past the range", 4 * 4096, 2048, kMax - 100, 0, true},
      {"row past the range", 4 * 4096, 2048, 0, kMax - 2, true},
      {"row times stride past the range", 4 * 4096, std::uint64_t{1} << 40, 0, std::uint64_t{1} << 30, true},
      {"stride 0: every row on the first one", 4 * 128, 0, 0, 0, false},
      {"a slice shorter than the rows that every icon leaves empty", 4 * 4 * 128 - 1, 128, 0, 0, true},
      {"a slice shorter than one pixel", 3, 2048, 0, 0, true},
      {"an empty slice", 0, 2048, 0, 0, true},
  };
  for (const SalvageIcon& icon : all_icons()) {
    for (const HostileCall& c : cases) {
      SCOPED_TRACE(std::string(icon.name) + ": " + c.name);
      test::expect_writes_only_inside_slice(icon.paint, c);
    }
  }
}

// ---- On the item icon sheet ----

TEST(SalvageIcons, EachKindsCellHoldsItsPicture) {
  const auto built = build_item_icon_sheet();
  ASSERT_TRUE(built.ok()) << built.error().message();
  for (const SalvageIcon& icon : all_icons()) {
    const std::vector<Rgba> alone = cell_of(paint_alone(icon), kTestCellX, kTestCellY, icon);
    for (const ItemKindTag kind : icon.kinds) {
      SCOPED_TRACE(std::string(icon.name) + ", kind " + std::to_string(static_cast<int>(kind)));
      const std::optional<IconRect> rect = built->kind_rects.find(kind);
      ASSERT_TRUE(rect.has_value());
      EXPECT_EQ(rect->w, icon.cell_w);
      EXPECT_EQ(rect->h, icon.cell_h);
      // Counted first and checked once, so a wrong picture gives one failure per kind instead of
      // thousands.
      std::uint64_t differing = 0;
      for (std::uint32_t r = 0; r < icon.cell_h; ++r) {
        for (std::uint32_t c = 0; c < icon.cell_w; ++c) {
          // Widened to 64 bits before the multiplication, so the index cannot overflow 32 bits on
          // a large sheet.
          const std::uint64_t index = std::uint64_t{rect->y + r} * built->width + rect->x + c;
          differing += pixel(built->pixels, index) != alone[r * icon.cell_w + c] ? 1 : 0;
        }
      }
      EXPECT_EQ(differing, 0u);
    }
  }
}

// Compares each of the six pairs once. All four are painted in the same test cell, so different
// bytes mean different pictures, and a style that falls through to another one's drawing is
// caught.
TEST(SalvageIcons, TheFourMachinePicturesDifferFromEachOther) {
  const std::vector<SalvageIcon> styles = {kMotor, kCircuit, kPanel, kTank};
  for (std::size_t a = 0; a < styles.size(); ++a) {
    for (std::size_t b = a + 1; b < styles.size(); ++b) {
      EXPECT_NE(paint_alone(styles[a]).bytes(), paint_alone(styles[b]).bytes())
          << styles[a].name << " and " << styles[b].name;
    }
  }
}

// The mark that once stood in for a picture not yet painted: both diagonals of the cell's centred
// square, in 4x4 blocks of the category's frame colour stepping one block a row, 8 pixels in.
bool shows_unfinished_mark(const ItemIconSheet& sheet, const IconRect& rect) {
  // Looks for the whole mark and answers false at the first pixel that differs, so a picture that
  // happens to use the frame colour in places is not taken for one.
  constexpr std::uint32_t kMargin = 8, kBlock = 4;
  const std::uint32_t side = std::min<std::uint32_t>(rect.w, rect.h);
  // A cell of side 20 or less has no space for the diagonals. Returning here also keeps the
  // unsigned subtraction below from wrapping to a huge span.
  if (side <= 2 * kMargin + kBlock) return false;
  // The distance from the first block to the last. For a cell of 64 by 128 the side is 64 and the
  // span 44, so each diagonal has 44 / 4 + 1 = 12 blocks, and the square starts 32 rows down, plus
  // the margin.
  const std::uint32_t span = side - 2 * kMargin - kBlock;
  const std::uint32_t left = rect.x + (rect.w - side) / 2 + kMargin;
  const std::uint32_t top = rect.y + (rect.h - side) / 2 + kMargin;
  const Rgba mark = icon_category_colors(rect.category).frame;
  const auto block_is_mark = [&](std::uint32_t bx, std::uint32_t by) {
    for (std::uint32_t y = by; y < by + kBlock; ++y) {
      for (std::uint32_t x = bx; x < bx + kBlock; ++x) {
        if (pixel(sheet.pixels, std::uint64_t{y} * sheet.width + x) != mark) return false;
      }
    }
    return true;
  };
  for (std::uint32_t d = 0; d <= span; d += kBlock) {
    // One block on the falling diagonal and its mirror image on the rising one; both must be there
    // at every step.
    if (!block_is_mark(left + d, top + d) || !block_is_mark(left + span - d, top + d)) return false;
  }
  return true;
}

// Covers every kind placed on the sheet, not just the salvage ones. Kinds in the order list that
// have no cell are passed over.
TEST(SalvageIcons, NoCellOfTheBuiltSheetShowsTheUnfinishedMark) {
  const auto built = build_item_icon_sheet();
  ASSERT_TRUE(built.ok()) << built.error().message();
  std::size_t cells = 0;
  for (const ItemKindTag kind : kIconSheetOrder) {
    const std::optional<IconRect> rect = built->kind_rects.find(kind);
    if (!rect.has_value()) continue;
    ++cells;
    EXPECT_FALSE(shows_unfinished_mark(*built, *rect)) << "kind " << static_cast<int>(kind);
  }
  // Without this, a sheet on which no kind was found would pass with nothing examined.
  EXPECT_GT(cells, 0u);
}

}  // namespace
}  // namespace ferrow::render::icons::salvage_icons_test
