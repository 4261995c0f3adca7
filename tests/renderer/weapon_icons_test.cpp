/*
 * Holds the thirteen weapon icon painters to known pictures. A WeaponIcon ties a painter to its
 * fill list, its item kinds and its cell size, and the tests paint such icons into a canvas or a
 * raw buffer and look at the result. Counts, colours and extents come first, then chosen pixels
 * and areas, then the painter's behaviour at other origins, strides and slice lengths, and last
 * the cells of the finished item sheet. The picture from paint_alone is the reference for the
 * tests that compare one painting with another.
 */
#include <utility>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/renderer/icons/sheet_builder.hpp"
#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icon_canvas.hpp"
#include "painter_contract.hpp"

namespace ferrow::render::icons::weapon_icons_test {
namespace {

using enum ItemKindTag;
using test::IconCanvas;
using test::kTestCellX;
using test::kTestCellY;
using test::paint_test_cell;

// The weapon palette and the accents, by value.
constexpr Rgba kOutline = 0xff2a2a2a;
constexpr Rgba kBody = 0xff8a8a8a;
constexpr Rgba kLight = 0xffb0b0b0;
constexpr Rgba kShade = 0xff5a5a5a;
constexpr Rgba kDark = 0xff4a4a4a;
// Each of these extra colours belongs to a single icon: the polymer tones to the Viper, the
// accents to the Forge Pattern and the wood tones to the Sabre. Their absence from the other
// histograms is checked too, because the maps are compared whole.
constexpr Rgba kViperPolymer = 0xff423c3c;
constexpr Rgba kViperPolymerLight = 0xff605858;
constexpr Rgba kViperPolymerDark = 0xff262020;
constexpr Rgba kForgeAccent = 0xff2880d0;
constexpr Rgba kForgeAccentLight = 0xff4098e8;
constexpr Rgba kSabreWood = 0xff28486a;
constexpr Rgba kSabreWoodLight = 0xff345c86;
constexpr Rgba kSabreWoodDark = 0xff1c3048;
// Zero can mark an unpainted pixel because every colour above has 0xff in its top byte, so no fill
// from this palette produces it. The reference canvas must therefore start out as zero.
constexpr Rgba kUntouched = 0;

using Painter = void (*)(PixelSpan, std::uint64_t, std::uint64_t, std::uint64_t);
using Drawing = std::span<const IconFill> (*)();

// The name is also the key of the picture cache further down, so two icons must not share one. The
// painter takes the pixels, the stride, and then the column and row of the cell's origin.
struct WeaponIcon {
  const char* name;
  Painter paint;
  Drawing drawing;
  ItemKindTag kind;
  // A second kind that has no rectangle of its own on the item sheet and is shown with the picture
  // of the first. It is empty for the Corvid and the Sabre.
  std::optional<ItemKindTag> mk2;
  // The size of the whole cell in pixels, which is larger than the painted part; the Corvid's cell
  // is 128 wide, but its last painted column is 93.
  std::uint32_t cell_w, cell_h;
};

const WeaponIcon kViper{
    "Viper", paint_weapon_viper_icon, weapon_viper_icon_drawing, WeaponViper, WeaponViperMk2, 128, 128};
const WeaponIcon kHornet{
    "Hornet", paint_weapon_hornet_icon, weapon_hornet_icon_drawing, WeaponHornet, WeaponHornetMk2, 128, 128};
const WeaponIcon kStinger{
    "Stinger", paint_weapon_stinger_icon, weapon_stinger_icon_drawing, WeaponStinger, WeaponStingerMk2, 192,
    128};
const WeaponIcon kVector{
    "Vector", paint_weapon_vector_icon, weapon_vector_icon_drawing, WeaponVector, WeaponVectorMk2, 192, 128};
const WeaponIcon kNomad{
    "Nomad", paint_weapon_nomad_icon, weapon_nomad_icon_drawing, WeaponNomad, WeaponNomadMk2, 256, 128};
const WeaponIcon kThunderbolt{"Thunderbolt",
                              paint_weapon_thunderbolt_icon,
                              weapon_thunderbolt_icon_drawing,
                              WeaponThunderbolt,
                              WeaponThunderboltMk2,
                              256,
                              128};
const WeaponIcon kBreaker{
    "Breaker", paint_weapon_breaker_icon, weapon_breaker_icon_drawing, WeaponBreaker, WeaponBreakerMk2, 192,
    128};
const WeaponIcon kCorvid{
    "Corvid", paint_weapon_corvid_icon, weapon_corvid_icon_drawing, WeaponCorvid, std::nullopt, 128, 64};
const WeaponIcon kWasp{
    "Wasp", paint_weapon_wasp_icon, weapon_wasp_icon_drawing, WeaponWasp, WeaponWaspMk2, 128, 64};
const WeaponIcon kForgePattern{"Forge Pattern",
                               paint_weapon_forge_pattern_icon,
                               weapon_forge_pattern_icon_drawing,
                               WeaponForgePattern,
                               WeaponForgePatternMk2,
                               256,
                               192};
const WeaponIcon kMarauder{"Marauder",
                           paint_weapon_marauder_icon,
                           weapon_marauder_icon_drawing,
                           WeaponMarauder,
                           WeaponMarauderMk2,
                           192,
                           128};
const WeaponIcon kSabre{
    "Sabre", paint_weapon_sabre_icon, weapon_sabre_icon_drawing, WeaponSabre, std::nullopt, 256, 128};
const WeaponIcon kTwinfang{"Twinfang",
                           paint_weapon_twinfang_icon,
                           weapon_twinfang_icon_drawing,
                           WeaponTwinfang,
                           WeaponTwinfangMk2,
                           128,
                           64};

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. The contract and sheet tests loop over it, and an icon that is missing here escapes them.
const std::vector<WeaponIcon>& all_icons() {
  static const std::vector<WeaponIcon> icons = {kViper,       kHornet,  kStinger, kVector, kNomad,
                                                kThunderbolt, kBreaker, kCorvid,  kWasp,   kForgePattern,
                                                kMarauder,    kSabre,   kTwinfang};
  return icons;
}

// The picture does not start at the canvas corner: readers of the result must add kTestCellX and
// kTestCellY to cell coordinates.
IconCanvas paint_alone(const WeaponIcon& icon) {
  return paint_test_cell(
      [&icon](PixelSpan p, std::uint64_t s, std::uint64_t x, std::uint64_t y) { icon.paint(p, s, x, y); });
}

// The pixels of the cell at (x, y), row by row.
std::vector<Rgba> cell_of(const IconCanvas& canvas, std::uint64_t x, std::uint64_t y,
                          const WeaponIcon& icon) {
  // The vector is row-major, so cell pixel (c, r) ends up at index r * cell_w + c. The test of
  // origins and strides reads it with that formula.
  std::vector<Rgba> out;
  for (std::uint32_t r = 0; r < icon.cell_h; ++r) {
    for (std::uint32_t c = 0; c < icon.cell_w; ++c) out.push_back(canvas.at(x + c, y + r));
  }
  return out;
}

// ---- The figures of each icon ----

struct Figures {
  WeaponIcon icon;
  std::size_t rectangles;
  // The summed areas of all fills, so a pixel that is painted twice counts twice. For the Viper,
  // 8,340 writes leave 4,404 painted pixels; the other 3,936 writes fell on pixels that were
  // covered more than once.
  std::uint64_t pixel_writes;
  std::uint64_t pixels_painted;
  // Counts final colours only, so the entries of an icon must add up to pixels_painted. A colour
  // that later fills cover completely has no entry.
  std::map<Rgba, std::uint64_t> histogram;
  // Because both ends are included, the Viper's 8 to 121 spans 114 columns and its 18 to 93 spans
  // 76 rows.
  std::uint64_t left, right, top, bottom;  // cell-relative extent, inclusive
};

TEST(WeaponIcons, EachIconHasItsCountsColoursAndExtent) {
  const std::vector<Figures> table = {
      {kViper,
       37,
       8'340,
       4'404,
       {{kViperPolymer, 1'708},
        {kOutline, 1'496},
        {kViperPolymerDark, 360},
        {kViperPolymerLight, 212},
        {kShade, 204},
        {kBody, 192},
        {kDark, 152},
        {kLight, 80}},
       8,
       121,
       18,
       93},
      {kHornet,
       42,
       6'952,
       3'696,
       {{kOutline, 1'492}, {kBody, 1'144}, {kShade, 432}, {kDark, 392}, {kLight, 236}},
       10,
       115,
       24,
       95},
      {kStinger,
       32,
       9'228,
       4'948,
       {{kBody, 2'128}, {kOutline, 1'668}, {kShade, 492}, {kLight, 364}, {kDark, 296}},
       6,
       183,
       22,
       97},
      {kVector,
       33,
       10'312,
       5'364,
       {{kBody, 2'372}, {kOutline, 1'736}, {kShade, 472}, {kDark, 392}, {kLight, 392}},
       6,
       185,
       28,
       97},
      {kNomad,
       40,
       14'012,
       7'028,
       {{kBody, 2'792}, {kOutline, 2'256}, {kDark, 964}, {kLight, 540}, {kShade, 476}},
       8,
       249,
       24,
       97},
      // No colour counts are given for the Thunderbolt; these are counted from its rectangle list.
      {kThunderbolt,
       52,
       22'144,
       11'080,
       {{kBody, 4'616}, {kOutline, 3'056}, {kDark, 1'904}, {kShade, 892}, {kLight, 612}},
       6,
       255,
       2,
       105},
      {kBreaker,
       46,
       11'220,
       5'696,
       {{kBody, 2'240}, {kOutline, 1'872}, {kShade, 596}, {kDark, 556}, {kLight, 432}},
       6,
       187,
       42,
       99},
      {kCorvid,
       33,
       4'304,
       2'300,
       {{kOutline, 928}, {kBody, 644}, {kDark, 292}, {kShade, 244}, {kLight, 192}},
       6,
       93,
       12,
       61},
      {kWasp,
       30,
       4'376,
       2'404,
       {{kOutline, 992}, {kBody, 744}, {kShade, 324}, {kLight, 228}, {kDark, 116}},
       6,
       123,
       14,
       51},
      {kForgePattern,
       96,
       20'196,
       9'684,
       {{kBody, 4'440},
        {kOutline, 2'928},
        {kDark, 904},
        {kShade, 792},
        {kLight, 468},
        {kForgeAccent, 88},
        {kForgeAccentLight, 64}},
       8,
       251,
       32,
       155},
      {kMarauder,
       37,
       13'632,
       6'648,
       {{kBody, 2'980}, {kOutline, 1'820}, {kShade, 832}, {kDark, 536}, {kLight, 480}},
       6,
       187,
       16,
       103},
      {kSabre,
       47,
       13'716,
       7'248,
       {{kOutline, 2'528},
        {kBody, 1'600},
        {kSabreWood, 1'140},
        {kDark, 784},
        {kLight, 384},
        {kSabreWoodDark, 280},
        {kSabreWoodLight, 268},
        {kShade, 264}},
       8,
       251,
       22,
       95},
      {kTwinfang,
       37,
       5'568,
       3'100,
       {{kOutline, 1'432}, {kBody, 796}, {kDark, 388}, {kShade, 264}, {kLight, 220}},
       8,
       105,
       12,
       53},
  };
  // An icon added to the list without a row of figures fails here at once. Only the counts are
  // compared, so a row given twice in place of another would pass this line.
  ASSERT_EQ(table.size(), all_icons().size());
  for (const Figures& f : table) {
    SCOPED_TRACE(f.icon.name);
    const std::span<const IconFill> drawing = f.icon.drawing();
    std::uint64_t writes = 0;
    for (const IconFill& fill : drawing) {
      // One factor is widened first so that the product is formed in 64 bits.
      writes += std::uint64_t{fill.w} * fill.h;
      // The right end is exclusive and may equal the cell width, as with the Thunderbolt, which
      // paints column 255 of a cell 256 wide.
      EXPECT_LE(fill.x + fill.w, f.icon.cell_w);
      EXPECT_LE(fill.y + fill.h, f.icon.cell_h);
    }
    EXPECT_EQ(drawing.size(), f.rectangles);
    EXPECT_EQ(writes, f.pixel_writes);

    const IconCanvas canvas = paint_alone(f.icon);
    // The list is what the painter paints.
    IconCanvas from_list(canvas.stride(), canvas.height());
    // The list goes onto a canvas of the same size at the same origin, so the byte comparison
    // covers the surroundings of the cell as well as the picture.
    paint_fills(from_list.span(), from_list.stride(), kTestCellX, kTestCellY, drawing);
    EXPECT_EQ(canvas.bytes(), from_list.bytes());

    std::map<Rgba, std::uint64_t> histogram;
    std::uint64_t painted = 0;
    // The whole canvas is scanned, not just the cell, so a stray pixel outside it would raise the
    // painted count and the histogram.
    for (std::uint64_t y = 0; y < canvas.height(); ++y) {
      for (std::uint64_t x = 0; x < canvas.stride(); ++x) {
        if (canvas.at(x, y) == kUntouched) continue;
        ++painted;
        ++histogram[canvas.at(x, y)];
      }
    }
    EXPECT_EQ(painted, f.pixels_painted);
    // Equality of the maps also rejects a colour that is not in the table, even if it covers a
    // single pixel.
    EXPECT_EQ(histogram, f.histogram);
    // The table is cell-relative while the bounds are in canvas coordinates, so every side is
    // shifted by the cell's origin. The Viper's left edge is expected at kTestCellX + 8.
    const test::PaintedBounds expected{false, kTestCellX + f.left, kTestCellY + f.top, kTestCellX + f.right,
                                       kTestCellY + f.bottom};
    EXPECT_EQ(test::painted_bounds(canvas), expected);
  }
}

// ---- Telling pixels ----

// The icon painted alone, once per icon for a whole table.
const IconCanvas& painted_alone(std::map<std::string, IconCanvas>& cache, const WeaponIcon& icon) {
  // Later insertions into a std::map do not move its entries, so a returned reference holds for as
  // long as the cache does. A picture is painted only when its name is not there yet.
  auto it = cache.find(icon.name);
  if (it == cache.end()) it = cache.emplace(icon.name, paint_alone(icon)).first;
  return it->second;
}

// With kUntouched as the colour, the listed pixels must have been left unpainted.
struct PixelCase {
  WeaponIcon icon;
  Rgba colour;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> at;  // cell-relative
};

TEST(WeaponIcons, TellingPixelsHoldTheirFinalColours) {
  // Counts can agree while a part is misplaced or covered in the wrong order, so these points sit
  // close to edges. On row 80 of the Forge Pattern, columns 27 and 28 are shade and columns 26 and
  // 29 are outline, so a shift by one column changes at least one of the four.
  const std::vector<PixelCase> table = {
      {kViper, kOutline, {{8, 44}, {39, 45}, {50, 63}, {62, 80}, {44, 93}, {93, 73}, {120, 40}}},
      {kViper, kDark, {{10, 44}, {60, 22}, {75, 66}}},
      {kViper, kBody, {{12, 44}, {60, 21}}},
      {kViper, kLight, {{12, 40}, {110, 34}}},
      {kViper, kShade, {{50, 26}, {110, 45}, {118, 40}}},
      {kViper, kViperPolymer, {{40, 45}, {93, 70}}},
      {kViper, kViperPolymerLight, {{48, 70}}},
      {kViper, kViperPolymerDark, {{60, 46}, {61, 80}, {50, 93}}},
      {kViper, kUntouched, {{47, 63}, {110, 40}, {122, 40}}},

      {kHornet, kOutline, {{10, 46}, {34, 46}, {37, 46}, {58, 73}, {48, 95}, {114, 40}}},
      {kHornet, kDark, {{12, 46}, {13, 42}, {80, 29}}},
      {kHornet, kBody, {{38, 46}, {80, 36}, {52, 73}}},
      {kHornet, kShade, {{40, 38}, {60, 95}, {112, 35}, {112, 40}}},
      {kHornet, kLight, {{80, 27}, {86, 62}, {111, 35}}},
      {kHornet, kUntouched, {{9, 46}, {60, 23}, {60, 96}, {100, 40}, {116, 40}}},

      {kStinger,
       kOutline,
       {{6, 55},
        {10, 55},
        {11, 52},
        {21, 46},
        {64, 55},
        {90, 73},
        {76, 96},
        {93, 97},
        {132, 60},
        {135, 60},
        {182, 50},
        {180, 64}}},
      {kStinger, kDark, {{8, 55}, {9, 57}, {100, 27}, {88, 73}}},
      {kStinger, kLight, {{12, 52}}},
      {kStinger, kBody, {{63, 55}, {100, 25}, {80, 73}, {136, 60}}},
      {kStinger, kShade, {{100, 33}, {180, 50}}},
      {kStinger,
       kUntouched,
       {{5, 55}, {24, 46}, {100, 40}, {112, 29}, {126, 35}, {93, 75}, {112, 75}, {94, 97}, {184, 55}}},

      {kVector, kBody, {{53, 55}}},
      {kVector, kOutline, {{54, 55}, {62, 73}, {77, 80}, {184, 55}}},
      {kVector, kDark, {{10, 55}}},
      {kVector, kLight, {{87, 35}}},
      {kVector, kShade, {{182, 55}}},
      {kVector, kUntouched, {{62, 71}, {62, 76}, {84, 72}, {184, 46}}},

      {kNomad, kDark, {{10, 56}, {148, 26}, {140, 74}}},
      {kNomad, kOutline, {{12, 56}, {104, 32}, {153, 97}, {194, 60}, {208, 48}, {248, 50}}},
      {kNomad, kLight, {{14, 56}, {100, 30}, {210, 50}}},
      {kNomad, kBody, {{14, 58}, {138, 74}, {193, 60}}},
      {kNomad, kShade, {{198, 30}, {246, 50}}},
      {kNomad, kUntouched, {{0, 0}, {20, 40}, {90, 50}, {120, 46}, {154, 96}, {250, 50}}},

      {kThunderbolt, kBody, {{8, 42}, {113, 50}, {130, 80}, {216, 30}}},
      {kThunderbolt,
       kOutline,
       {{10, 46}, {13, 53}, {115, 50}, {176, 38}, {146, 10}, {126, 91}, {42, 80}, {44, 104}}},
      {kThunderbolt, kDark, {{10, 48}, {132, 80}, {44, 80}}},
      {kThunderbolt, kShade, {{20, 42}, {212, 20}, {252, 50}, {44, 102}}},
      {kThunderbolt, kLight, {{176, 37}, {96, 20}}},
      {kThunderbolt,
       kUntouched,
       {{0, 0}, {5, 50}, {30, 30}, {46, 80}, {51, 104}, {120, 30}, {160, 90}, {190, 100}, {250, 20}}},

      {kBreaker, kOutline, {{6, 50},   {10, 50},  {11, 48},  {17, 43},  {18, 42},  {64, 43},  {42, 66},
                            {43, 71},  {74, 50},  {84, 68},  {80, 72},  {94, 82},  {101, 85}, {111, 99},
                            {128, 75}, {143, 68}, {144, 67}, {186, 50}, {184, 44}, {184, 69}}},
      {kBreaker,
       kDark,
       {{8, 50},
        {9, 59},
        {22, 42},
        {23, 45},
        {62, 44},
        {36, 66},
        {41, 66},
        {84, 54},
        {113, 61},
        {92, 80},
        {102, 85},
        {118, 70},
        {127, 75}}},
      {kBreaker, kLight, {{12, 48}, {85, 80}, {132, 70}}},
      {kBreaker, kBody, {{12, 50}, {36, 64}, {73, 50}, {114, 54}, {84, 62}, {86, 80}, {183, 50}}},
      {kBreaker,
       kShade,
       {{12, 58}, {18, 43}, {18, 44}, {36, 72}, {110, 80}, {140, 70}, {184, 46}, {185, 67}}},
      {kBreaker,
       kUntouched,
       {{5, 50},
        {15, 43},
        {22, 41},
        {66, 43},
        {33, 70},
        {64, 70},
        {83, 68},
        {112, 70},
        {80, 96},
        {112, 96},
        {115, 70},
        {116, 80},
        {130, 92},
        {134, 50},
        {143, 67},
        {188, 50}}},

      {kCorvid, kDark, {{8, 28}, {54, 26}, {60, 52}, {80, 45}}},
      {kCorvid, kLight, {{10, 24}, {46, 18}}},
      {kCorvid, kOutline, {{60, 16}, {62, 44}, {84, 38}}},
      {kCorvid, kBody, {{70, 18}, {56, 38}, {44, 34}, {78, 50}}},
      {kCorvid, kShade, {{58, 38}, {78, 30}}},
      {kCorvid, kUntouched, {{5, 28}, {82, 35}, {94, 40}}},

      {kWasp, kDark, {{9, 26}}},
      {kWasp, kLight, {{10, 24}, {96, 21}}},
      {kWasp, kBody, {{10, 26}}},
      {kWasp, kShade, {{10, 28}, {120, 21}}},
      {kWasp, kOutline, {{26, 26}, {27, 26}, {28, 26}, {29, 26}, {96, 20}, {96, 23}, {122, 21}}},
      {kWasp, kUntouched, {{100, 25}, {62, 36}}},

      {kForgePattern, kOutline, {{26, 80}, {29, 80}, {128, 97}, {41, 90}}},
      {kForgePattern, kShade, {{27, 80}, {28, 80}, {150, 66}}},
      {kForgePattern, kBody, {{12, 70}}},
      {kForgePattern, kDark, {{12, 72}, {127, 97}, {28, 90}, {43, 90}}},
      {kForgePattern, kLight, {{190, 66}}},
      {kForgePattern, kForgeAccentLight, {{122, 34}}},
      {kForgePattern, kForgeAccent, {{122, 36}}},
      {kForgePattern, kUntouched, {{124, 70}, {125, 70}, {124, 71}, {125, 71}}},

      {kMarauder,
       kOutline,
       {{121, 16}, {125, 18}, {126, 21}, {74, 50}, {146, 60}, {149, 60}, {186, 60}, {184, 47}, {22, 54}}},
      {kMarauder, kBody, {{123, 18}, {124, 19}, {150, 60}, {86, 80}, {22, 53}}},
      {kMarauder, kLight, {{76, 50}}},
      {kMarauder, kShade, {{184, 60}}},
      {kMarauder, kDark, {{88, 80}, {8, 60}}},
      {kMarauder, kUntouched, {{127, 16}, {100, 80}, {120, 80}, {121, 80}}},

      {kSabre, kDark, {{10, 56}, {120, 52}, {154, 24}}},
      {kSabre, kLight, {{14, 56}, {108, 28}}},
      {kSabre, kSabreWoodLight, {{28, 64}, {160, 74}, {208, 52}}},
      {kSabre, kSabreWood, {{28, 66}, {40, 66}, {208, 46}}},
      {kSabre, kSabreWoodDark, {{28, 68}, {38, 66}, {168, 74}}},
      {kSabre, kOutline, {{108, 56}, {118, 52}, {120, 42}, {112, 30}, {196, 73}, {210, 50}, {250, 50}}},
      {kSabre, kBody, {{110, 56}, {126, 74}}},
      {kSabre, kShade, {{202, 28}, {248, 50}}},
      {kSabre,
       kUntouched,
       {{0, 0}, {20, 40}, {94, 62}, {120, 40}, {120, 41}, {150, 22}, {195, 72}, {252, 50}}},

      {kTwinfang, kLight, {{12, 19}, {20, 19}, {64, 17}, {84, 14}, {80, 20}}},
      {kTwinfang,
       kDark,
       {{12, 22}, {12, 38}, {65, 29}, {76, 47}, {78, 50}, {95, 25}, {95, 51}, {98, 51}, {96, 52}}},
      {kTwinfang,
       kOutline,
       {{12, 30}, {20, 29}, {30, 14}, {78, 47}, {95, 31}, {94, 52}, {99, 51}, {95, 50}, {95, 53}}},
      {kTwinfang, kShade, {{12, 41}, {20, 25}, {64, 45}, {80, 41}, {102, 25}}},
      {kTwinfang, kBody, {{20, 22}, {80, 30}, {90, 25}}},
      {kTwinfang, kUntouched, {{7, 30}, {27, 14}, {88, 17}, {89, 12}, {106, 30}}},
  };
  std::map<std::string, IconCanvas> cache;
  for (const PixelCase& c : table) {
    const IconCanvas& canvas = painted_alone(cache, c.icon);
    for (const auto& [x, y] : c.at) {
      // A mismatch does not stop the loop, so one run reports all wrong points with their icon and
      // position.
      EXPECT_EQ(canvas.at(kTestCellX + x, kTestCellY + y), c.colour)
          << c.icon.name << " at (" << x << ", " << y << ")";
    }
  }
}

// An area of one colour throughout, cell-relative and inclusive.
struct AreaCase {
  WeaponIcon icon;
  Rgba colour;
  // An area may be one column wide: the Thunderbolt's body strip has 251 as both left and right
  // and covers rows 40 to 61, which is 22 pixels.
  std::uint32_t left, top, right, bottom;
};

TEST(WeaponIcons, TellingAreasAreOneColourThroughout) {
  // Areas of one icon may overlap to describe a step. For the Nomad, columns 106 to 195 are empty
  // on rows 44 to 47, and on rows 46 and 47 the empty part reaches eight columns further on each
  // side.
  const std::vector<AreaCase> table = {
      // The gap between the stock struts, the areas around the barrel and under the trigger guard.
      {kViper, kUntouched, 102, 38, 117, 41},
      {kViper, kUntouched, 8, 18, 37, 37},
      {kViper, kUntouched, 8, 52, 37, 93},
      {kViper, kUntouched, 66, 62, 69, 65},
      {kViper, kUntouched, 66, 74, 85, 93},
      // The scope stands free of the receiver.
      {kStinger, kUntouched, 74, 36, 125, 43},
      {kNomad, kUntouched, 106, 44, 195, 47},
      {kNomad, kUntouched, 98, 46, 203, 47},
      // The butt plate at the cell's right edge.
      {kThunderbolt, kOutline, 254, 34, 255, 67},
      {kThunderbolt, kUntouched, 254, 0, 255, 33},
      {kThunderbolt, kUntouched, 254, 68, 255, 127},
      {kThunderbolt, kOutline, 252, 34, 253, 35},
      {kThunderbolt, kShade, 252, 36, 253, 65},
      {kThunderbolt, kOutline, 252, 66, 253, 67},
      {kThunderbolt, kBody, 251, 40, 251, 61},
      // The top rows: the turret, then the tops of the objective and the eyepiece.
      {kThunderbolt, kUntouched, 0, 0, 255, 1},
      {kThunderbolt, kUntouched, 0, 2, 141, 7},
      {kThunderbolt, kOutline, 142, 2, 151, 3},
      {kThunderbolt, kUntouched, 152, 2, 255, 7},
      {kThunderbolt, kOutline, 142, 4, 143, 7},
      {kThunderbolt, kDark, 144, 4, 149, 7},
      {kThunderbolt, kOutline, 150, 4, 151, 7},
      {kThunderbolt, kOutline, 92, 8, 101, 9},
      {kThunderbolt, kOutline, 142, 8, 151, 9},
      {kThunderbolt, kOutline, 208, 8, 217, 9},
      {kThunderbolt, kUntouched, 0, 8, 91, 9},
      {kThunderbolt, kUntouched, 102, 8, 141, 9},
      {kThunderbolt, kUntouched, 152, 8, 207, 9},
      {kThunderbolt, kUntouched, 218, 8, 255, 9},
      // No scope mounts: only the receiver post rises under the tube.
      {kThunderbolt, kUntouched, 102, 28, 173, 33},
      {kThunderbolt, kUntouched, 180, 28, 207, 33},
      // Receiver and stock stand apart.
      {kBreaker, kUntouched, 134, 44, 143, 67},
      // The gap between the struts, and the butt plate's shade across it.
      {kWasp, kUntouched, 96, 24, 119, 27},
      {kWasp, kShade, 120, 20, 121, 31},
      {kWasp, kOutline, 122, 20, 123, 31},
      // The scope mounts stop short of the tube.
      {kSabre, kUntouched, 118, 40, 123, 41},
      {kSabre, kUntouched, 188, 40, 193, 41},
  };
  std::map<std::string, IconCanvas> cache;
  for (const AreaCase& c : table) {
    const IconCanvas& canvas = painted_alone(cache, c.icon);
    // Mismatches are counted first and reported once per area, so a misplaced block gives one
    // message rather than one for each pixel.
    std::uint64_t other = 0;
    for (std::uint32_t y = c.top; y <= c.bottom; ++y) {
      for (std::uint32_t x = c.left; x <= c.right; ++x) {
        other += canvas.at(kTestCellX + x, kTestCellY + y) != c.colour ? 1 : 0;
      }
    }
    EXPECT_EQ(other, 0u) << c.icon.name << " in " << c.left << ".." << c.right << " x " << c.top << ".."
                         << c.bottom;
  }
}

// ---- The painter contract, once over every painter ----

using test::compare_cell_over_old;
using test::HostileCall;
using test::kOld;
using test::kOldByte;
using test::paint_over_old;
using test::pixel;

TEST(WeaponIcons, ThePictureIsTheSameAtEveryOriginStrideAndRepeat) {
  for (const WeaponIcon& icon : all_icons()) {
    SCOPED_TRACE(icon.name);
    // Taken once from the reference canvas; both sheets below are measured against it.
    const std::vector<Rgba> expected = cell_of(paint_alone(icon), kTestCellX, kTestCellY, icon);

    // Another origin on a sheet of another stride, painted twice.
    constexpr std::uint64_t kStride = 2048, kX = 1792, kY = 61;
    // Column 1792 plus the widest cell of 256 gives exactly 2048, so the widest icons touch the
    // right edge here too. The height leaves one spare row below the cell.
    IconCanvas sheet(kStride, kY + icon.cell_h + 1);
    icon.paint(sheet.span(), kStride, kX, kY);
    const std::vector<std::uint8_t> once = sheet.bytes();
    icon.paint(sheet.span(), kStride, kX, kY);
    // Painting again must change nothing, which holds only if the fills replace pixels and do not
    // blend with or depend on what is there.
    EXPECT_EQ(sheet.bytes(), once);
    EXPECT_EQ(cell_of(sheet, kX, kY, icon), expected);

    // The cell flush with the sheet's right edge, over old contents: the painted pixels come out the
    // same, and every other pixel of the sheet keeps what it held.
    const std::uint64_t stride = icon.cell_w + 3, x = 3, y = 2;
    // The length is in bytes at four per pixel, with two rows above the cell and two below. For
    // the Viper the stride is 131 and the height 132, which gives 69,168 bytes. As the cell ends
    // at the stride, a column too many would land in the next row's margin and count as a change
    // outside.
    const std::size_t length = stride * (y + icon.cell_h + 2) * 4;
    const std::vector<std::uint8_t> over_old = paint_over_old(icon.paint, length, stride, x, y);
    // A pixel the picture leaves unpainted must keep what it held.
    const auto compared =
        compare_cell_over_old(over_old, stride, x, y, icon.cell_w, icon.cell_h,
                              [&](std::uint32_t row, std::uint32_t col) -> std::optional<Rgba> {
                                // The index follows the row-major order of cell_of: row 2, column
                                // 5 of a cell 128 wide is entry 261.
                                const Rgba want = expected[row * icon.cell_w + col];
                                return want == kUntouched ? std::nullopt : std::optional<Rgba>(want);
                              });
    // The two counts tell a spill beyond the cell apart from a wrong picture within it.
    EXPECT_EQ(compared.changed_outside, 0u);
    EXPECT_EQ(compared.wrong_inside, 0u);
  }
}

// The slice length is described by the cell pixel in which it ends, not as a byte count, so a cut
// can be put in the middle of a part of the picture. Stride and origin place that pixel on the
// sheet.
struct SliceCase {
  WeaponIcon icon;
  std::uint64_t stride, x, y;            // the sheet's stride and the cell origin
  std::uint32_t cut_x, cut_y;            // the cell pixel in which the slice ends
  // Zero ends the slice on a pixel boundary; 1 to 3 leaves an incomplete pixel at the end, which
  // the painter must not touch.
  std::uint32_t bytes_into;              // how many of that pixel's bytes lie inside the slice
  std::optional<std::uint64_t> painted;  // pixels of the icon that are painted, where known
};

TEST(WeaponIcons, ASliceEndingInsideTheIconSkipsExactlyThePixelsPastItsEnd) {
  const std::vector<SliceCase> table = {
      // 25,600 bytes: exactly rows 0 to 49.
      {kViper, 128, 0, 0, 0, 50, 0, 2'344},
      {kHornet, 301, kTestCellX, kTestCellY, 64, 60, 2, std::nullopt},
      {kStinger, 301, kTestCellX, kTestCellY, 100, 60, 2, std::nullopt},
      {kVector, 301, kTestCellX, kTestCellY, 90, 60, 1, std::nullopt},
      {kNomad, 301, kTestCellX, kTestCellY, 150, 60, 2, std::nullopt},
      {kThunderbolt, 301, kTestCellX, kTestCellY, 100, 50, 2, std::nullopt},
      {kBreaker, 301, kTestCellX, kTestCellY, 100, 70, 2, std::nullopt},
      {kCorvid, 301, kTestCellX, kTestCellY, 61, 30, 2, std::nullopt},
      {kWasp, 301, kTestCellX, kTestCellY, 60, 30, 3, std::nullopt},
      // 1,459,802 bytes: 1,134 of the 9,684 pixels stay unpainted.
      {kForgePattern, 1024, 256, 256, 150, 100, 2, 8'550},
      // 1,295,762 bytes: 2,986 of the 6,648 pixels stay unpainted.
      {kMarauder, 1024, 256, 256, 100, 60, 2, 3'662},
      {kSabre, 301, kTestCellX, kTestCellY, 60, 66, 3, std::nullopt},
      {kTwinfang, 301, kTestCellX, kTestCellY, 96, 51, 1, std::nullopt},
  };
  for (const SliceCase& c : table) {
    SCOPED_TRACE(c.icon.name);
    // For the Forge Pattern this is (256 + 100) * 1024 + 256 + 150 = 364,950 pixels. Times four,
    // plus two bytes, that makes the 1,459,802 bytes named in the table.
    const std::uint64_t cut = (c.y + c.cut_y) * c.stride + c.x + c.cut_x;
    const std::size_t length = cut * 4 + c.bytes_into;
    // This buffer reaches to the end of the cell's last row, so nothing of the icon is cut off and
    // it can serve as the reference for the shorter one.
    const std::vector<std::uint8_t> whole =
        paint_over_old(c.icon.paint, c.stride * (c.y + c.icon.cell_h) * 4, c.stride, c.x, c.y);
    const std::vector<std::uint8_t> cut_short = paint_over_old(c.icon.paint, length, c.stride, c.x, c.y);

    std::uint64_t differ_before = 0, painted = 0;
    for (std::uint64_t i = 0; i < cut; ++i) {
      // Every complete pixel before the cut must match the full painting. A fill that crosses the
      // end therefore has to lose only its pixels beyond it and may not be dropped as a whole.
      differ_before += pixel(cut_short, i) != pixel(whole, i) ? 1 : 0;
      // A pixel counts as painted when it no longer holds the old value, which relies on no icon
      // using kOld as a colour.
      painted += pixel(cut_short, i) != kOld ? 1 : 0;
    }
    EXPECT_EQ(differ_before, 0u);
    // The leftover bytes of the incomplete pixel keep their old value. For the Viper there are
    // none, so the loop does not run.
    for (std::size_t b = cut * 4; b < length; ++b) EXPECT_EQ(cut_short[b], kOldByte) << "byte " << b;
    if (c.painted.has_value()) {
      EXPECT_EQ(painted, *c.painted);
    }
  }
}

TEST(WeaponIcons, AStrideNarrowerThanTheCellCarriesColumnsIntoTheNextRow) {
  // On a sheet of stride 100, cell column 120 of row 40 (the Viper's butt plate) lands on sheet
  // pixel (20, 41), over the barrel's top strip painted there earlier; where the strut gap lands
  // (cell column 117), the strip still shows.
  constexpr std::uint64_t kStride = 100;
  // The last cell pixel, column 127 of row 127, lands at index 12,827, which is row 128 of this
  // sheet. With 130 rows the wrapped picture fits, and the slice end plays no part.
  IconCanvas sheet(kStride, 130);
  kViper.paint(sheet.span(), kStride, 0, 0);
  // Index 40 * 100 + 120 = 4,120 is the same pixel as column 20 of row 41, so the fill that comes
  // later in the list decides the colour.
  EXPECT_EQ(sheet.at(20, 41), kOutline);
  // Cell column 117 of row 40 maps to index 4,117 but is left unpainted, so the earlier colour
  // remains.
  EXPECT_EQ(sheet.at(17, 41), kLight);
}

// Runs every painter against lengths, strides and origins for which plain 64-bit arithmetic would
// wrap or leave the slice.
TEST(WeaponIcons, HostileArgumentsNeverWriteOutsideTheSlice) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Wrapping is what makes the first three dangerous: kMax - 100 plus column 101 is 0 after the
  // wrap, and 2^30 rows times a stride of 2^40 is 2^70, which also becomes 0. Either would look
  // like a valid index at the start of the slice. With stride 0 the row has no effect, so only
  // columns 0 to 63 fit in the 64 pixels.
  const HostileCall cases[] = {
      {"origin at the top of the range", 4 * 4096, 2048, kMax - 8, kMax - 8, true},
      {"column past the range", 4 * 4096, 2048, kMax - 100, 0, true},
      {"row times stride past the range", 4 * 4096, std::uint64_t{1} << 40, 0, std::uint64_t{1} << 30, true},
      {"stride 0: every row on the first one", 4 * 64, 0, 0, 0, false},
      {"a slice shorter than the first row, which every icon leaves empty", 4 * 100 + 3, 2048, 0, 0, true},
      {"a slice shorter than one pixel", 3, 2048, 0, 0, true},
  };
  for (const WeaponIcon& icon : all_icons()) {
    for (const HostileCall& c : cases) {
      // Names both the icon and the call, because the same six calls are repeated for every icon.
      SCOPED_TRACE(std::string(icon.name) + ": " + c.name);
      test::expect_writes_only_inside_slice(icon.paint, c);
    }
  }
}

// ---- On the item icon sheet ----

TEST(WeaponIcons, EachWeaponKindsCellHoldsItsPictureAndMk2KindsShowTheirBase) {
  // The sheet is built once and read for all icons, as the loop only looks at it.
  const auto built = build_item_icon_sheet();
  ASSERT_TRUE(built.ok()) << built.error().message();
  for (const WeaponIcon& icon : all_icons()) {
    SCOPED_TRACE(icon.name);
    const std::optional<IconRect> rect = built->kind_rects.find(icon.kind);
    // Needed before the rectangle is read below; a kind without one ends the whole test, not just
    // its own turn in the loop.
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(rect->w, icon.cell_w);
    EXPECT_EQ(rect->h, icon.cell_h);
    EXPECT_EQ(rect->category, IconCategory::Weapon);

    const IconCanvas alone = paint_alone(icon);
    std::uint64_t differing = 0;
    for (std::uint32_t r = 0; r < icon.cell_h; ++r) {
      for (std::uint32_t c = 0; c < icon.cell_w; ++c) {
        // The pixel's index on the sheet, with the row widened before the multiplication. For a
        // rectangle at (256, 64) on a sheet 2048 wide, cell pixel (10, 3) is (64 + 3) * 2048 + 256
        // + 10 = 137,482.
        const std::uint64_t index = std::uint64_t{rect->y + r} * built->width + rect->x + c;
        // Unpainted pixels are compared as well, so the sheet must hold zero wherever the icon
        // leaves its cell empty.
        differing += pixel(built->pixels, index) != alone.at(kTestCellX + c, kTestCellY + r) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0u);

    if (icon.mk2.has_value()) {
      // The second kind must have no entry of its own, and item_icon_rect must still return the
      // base rectangle for it. Code that asks kind_rects directly with such a kind finds nothing,
      // so the lookup has to go through item_icon_rect.
      EXPECT_EQ(built->kind_rects.find(*icon.mk2), std::nullopt);
      EXPECT_EQ(item_icon_rect(*built, *icon.mk2), rect);
    }
  }
}

}  // namespace
}  // namespace ferrow::render::icons::weapon_icons_test
