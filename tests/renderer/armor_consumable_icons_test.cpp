/*
 * Checks the pictures of armour, medical and throwable items pixel by pixel against numbers
 * written out here. A PaintedIcon ties a painter to its list of rectangles, its item kinds and its
 * cell size, and all_icons gathers them for the tests that loop over the pictures. Painting over a
 * canvas filled with an old colour tells written pixels from untouched ones, which on a zeroed
 * canvas look the same as cleared ones. The last test builds the whole item sheet and compares its
 * cells with the pictures painted alone.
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

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"
#include "ferrow/renderer/icons/sheet_builder.hpp"

#include "icon_canvas.hpp"
#include "painter_contract.hpp"

namespace ferrow::render::icons {
namespace {

using enum ItemKindTag;
using test::IconCanvas;
using test::kTestCellX;
using test::kTestCellY;

// The ramps, the accents and each icon's own colours, by value.
constexpr Rgba kOutline = 0xff2a2a2a;
// An Rgba has alpha in its top byte, then blue, green and, lowest, red: kRed, 0xff3333cc, is red
// cc with green and blue at 33. The four armour tones are used together with kOutline.
constexpr Rgba kArmorBase = 0xffa08870;
constexpr Rgba kArmorHighlight = 0xffc0a890;
constexpr Rgba kArmorShadow = 0xff786850;
constexpr Rgba kArmorDark = 0xff685840;
// The same four steps for grenades and the mine, which share kOutline with the armour.
constexpr Rgba kThrowableBase = 0xff457a6b;
constexpr Rgba kThrowableHighlight = 0xff609a8b;
constexpr Rgba kThrowableShadow = 0xff30584a;
constexpr Rgba kThrowableDark = 0xff20483a;
// Accents shared between pictures: red appears on the stim pack, the medi-kit, the mine and the
// hunter-seeker, orange on the flare and the incendiary, and black on armour and the bandage.
constexpr Rgba kRed = 0xff3333cc;
constexpr Rgba kOrange = 0xff3366cc;
constexpr Rgba kBlack = 0xff000000;
constexpr Rgba kWhite = 0xffffffff;
constexpr Rgba kPaleGrey = 0xfff0f0f0;
constexpr Rgba kLightGrey = 0xffd0d0d0;
// From here on, each colour belongs to a single picture, so its count in the figures table can be
// checked against that picture alone.
constexpr Rgba kWraithSpeck = 0xffe8d8c0;
constexpr Rgba kBandageOutline = 0xff304a5a;
constexpr Rgba kBandageBody = 0xffb8d8e6;
constexpr Rgba kBandageShade = 0xff82a6b8;
constexpr Rgba kBandageStain = 0xff1c3a7a;
constexpr Rgba kTraumaNearBlack = 0xff101010;
constexpr Rgba kTraumaFace = 0xff2c2a2a;
constexpr Rgba kTraumaLightEdge = 0xff444040;
constexpr Rgba kTraumaDarkEdge = 0xff080808;
constexpr Rgba kTraumaBand = 0xff108aff;
constexpr Rgba kTraumaKhaki = 0xff608a9a;
constexpr Rgba kTraumaSquare = 0xfffff0e0;
constexpr Rgba kIncendiaryFuseCentre = 0xff3388ff;
// Never painted, and what the cleared pixels are written to.
constexpr Rgba kUntouched = 0;

using test::compare_cell_over_old;
using test::HostileCall;
using test::kOld;
using test::kOldByte;
using test::pixel;

// Equal to kUntouched, but with another role: it stands for a pixel that a rectangle wrote as 0.
// The two can be told apart only where the canvas held something other than 0 before, as in the
// tests that paint over kOld.
constexpr Rgba kCleared = 0;

using Painter = void (*)(PixelSpan, std::uint64_t, std::uint64_t, std::uint64_t);
using Drawing = std::span<const IconFill> (*)();

// The name is also the key under which check_pixels keeps a painted canvas, so no two entries may
// share one.
struct PaintedIcon {
  const char* name;
  Painter paint;
  // The rectangles in painting order. check_figures paints them itself and expects the same bytes
  // as from the painter.
  Drawing drawing;
  ItemKindTag kind;
  // The improved kind that shows the same picture; empty for items that have none.
  std::optional<ItemKindTag> mk2;
  IconCategory category;
  std::uint32_t cell_w, cell_h;
};

// Armour cells measure 128 by 192, the other items' cells 64 by 64. The vest's black patch spans
// columns 58 to 69 and rows 10 to 13, which is 12 * 4 = 48 pixels; two corners are cleared,
// leaving the 46 of the figures table.
const PaintedIcon kVaporVest{"Vapor vest",
                             paint_armor_vapor_vest_icon,
                             armor_vapor_vest_icon_drawing,
                             ArmorVaporVest,
                             ArmorVaporMk2,
                             IconCategory::Armor,
                             128,
                             192};
// The black patch follows the vest's pattern: columns 54 to 73 and rows 8 to 11 make 20 * 4 = 80
// pixels, less two cleared ones, which gives 78.
const PaintedIcon kVanguardRig{"Vanguard rig",
                               paint_armor_vanguard_rig_icon,
                               armor_vanguard_rig_icon_drawing,
                               ArmorVanguardRig,
                               ArmorVanguardMk2,
                               IconCategory::Armor,
                               128,
                               192};
// The third and last picture with cleared pixels. Its 55 rectangles write 38466 pixels to colour
// 16728, so a pixel is painted more than twice on average and the order of the rectangles decides
// what stays.
const PaintedIcon kBulwarkPlate{"Bulwark plate",
                                paint_armor_bulwark_plate_icon,
                                armor_bulwark_plate_icon_drawing,
                                ArmorBulwarkPlate,
                                ArmorBulwarkMk2,
                                IconCategory::Armor,
                                128,
                                192};
// The black patch keeps its corners: columns 58 to 69 by rows 20 to 27 make all 96 black pixels.
// The three specks are single pixels, and the pixel table names each of them.
const PaintedIcon kWraithShroud{"Wraith shroud",
                                paint_armor_wraith_shroud_icon,
                                armor_wraith_shroud_icon_drawing,
                                ArmorWraithShroud,
                                ArmorWraithShroudMk2,
                                IconCategory::Armor,
                                128,
                                192};
// Black fills columns 58 to 69 by rows 8 to 11, the full 48 pixels, so nothing is cleared here.
// The gap at (64, 16) is a pixel that no rectangle touches.
const PaintedIcon kDroverRig{"Drover rig",
                             paint_armor_drover_rig_icon,
                             armor_drover_rig_icon_drawing,
                             ArmorDroverRig,
                             ArmorDroverRigMk2,
                             IconCategory::Armor,
                             128,
                             192};
// The widest and tallest picture. It starts at column 2 and row 2 and ends at column 125, which
// leaves exactly the margin of two pixels on those three sides.
const PaintedIcon kCitadelExo{"Citadel exo",
                              paint_armor_citadel_exo_icon,
                              armor_citadel_exo_icon_drawing,
                              ArmorCitadelExo,
                              ArmorCitadelExoMk2,
                              IconCategory::Armor,
                              128,
                              192};
// Painted in its own colours instead of kOutline, with black as the one shared colour.
const PaintedIcon kBandage{
    "Bandage", paint_bandage_icon, bandage_icon_drawing, Bandage, std::nullopt, IconCategory::Medical, 64,
    64};
// The red block runs from (26, 32) to (33, 45), 8 * 14 = 112 pixels, the whole red count. With
// columns 22 to 37 written, the picture sits left of the cell's centre, unlike the others.
const PaintedIcon kStimPack{"Stim pack",
                            paint_stim_pack_icon,
                            stim_pack_icon_drawing,
                            StimPack,
                            std::nullopt,
                            IconCategory::Medical,
                            64,
                            64};
// The red cross is two bars of 12 by 24 and 24 by 12 pixels that share a 12 by 12 square: 288 +
// 288 - 144 = 432. The written pixels fill their extent without a gap, 48 * 44 = 2112.
const PaintedIcon kMediKit{
    "Medi-kit", paint_medi_kit_icon, medi_kit_icon_drawing, MediKit, std::nullopt, IconCategory::Medical, 64,
    64};
// Drawn without kOutline or any other shared colour, so a change to the ramps must leave this
// picture as it is.
const PaintedIcon kTraumaPack{"Trauma pack",
                              paint_trauma_pack_icon,
                              trauma_pack_icon_drawing,
                              TraumaPack,
                              std::nullopt,
                              IconCategory::Medical,
                              64,
                              64};
// Its extent has holes: (46, 14) lies well inside it and must stay untouched, since the rectangles
// go around it.
const PaintedIcon kFrag{"Frag grenade",
                        paint_grenade_frag_icon,
                        grenade_frag_icon_drawing,
                        GrenadeFrag,
                        std::nullopt,
                        IconCategory::Throwable,
                        64,
                        64};
// Uses nothing beyond the outline and the throwable ramp, as the frag grenade does.
const PaintedIcon kSmoke{"Smoke grenade",
                         paint_grenade_smoke_icon,
                         grenade_smoke_icon_drawing,
                         GrenadeSmoke,
                         std::nullopt,
                         IconCategory::Throwable,
                         64,
                         64};
// Red comes in two blocks, 4 by 2 from (30, 8) and 12 by 4 from (26, 30): 8 + 48 = 56. The
// highlight is left on two squares of 2 by 2, which makes its count of 8.
const PaintedIcon kProxyMine{"Proximity mine",
                             paint_proxy_mine_icon,
                             proxy_mine_icon_drawing,
                             ProxyMine,
                             std::nullopt,
                             IconCategory::Throwable,
                             64,
                             64};
// The orange cap covers columns 18 to 45 and rows 12 to 21, 28 * 10 = 280 pixels, with nothing
// painted over it afterwards.
const PaintedIcon kFlare{"Flare grenade",
                         paint_grenade_flare_icon,
                         grenade_flare_icon_drawing,
                         GrenadeFlare,
                         std::nullopt,
                         IconCategory::Throwable,
                         64,
                         64};
// The red strip is 12 by 2 pixels from (26, 24) to (37, 25), which gives the count of 24; dark
// pixels border it on all four sides.
const PaintedIcon kHunterSeeker{"Hunter-seeker grenade",
                                paint_grenade_hunter_seeker_icon,
                                grenade_hunter_seeker_icon_drawing,
                                GrenadeHunterSeeker,
                                std::nullopt,
                                IconCategory::Throwable,
                                64,
                                64};
// Orange is an 8 by 6 block with a 4 by 4 centre in another colour, plus a band of 40 by 8: 48 -
// 16 + 320 = 352.
const PaintedIcon kIncendiary{"Incendiary grenade",
                              paint_grenade_incendiary_icon,
                              grenade_incendiary_icon_drawing,
                              GrenadeIncendiary,
                              std::nullopt,
                              IconCategory::Throwable,
                              64,
                              64};

// A new picture must be added here and to the figures table, whose size is compared with this
// list. Left out of both, it would be missed by the contract and sheet tests without a failure.
const std::vector<PaintedIcon>& all_icons() {
  static const std::vector<PaintedIcon> icons = {kVaporVest, kVanguardRig, kBulwarkPlate, kWraithShroud,
                                                 kDroverRig, kCitadelExo,  kBandage,      kStimPack,
                                                 kMediKit,   kTraumaPack,  kFrag,         kSmoke,
                                                 kProxyMine, kFlare,       kHunterSeeker, kIncendiary};
  return icons;
}

// ---- Painting one icon alone ----

// Every rectangle keeps this far from the cell's edges.
constexpr std::uint32_t kMargin = 2;

// The icon painted at (x, y) on a canvas of `length` bytes that all held kOldByte.
std::vector<std::uint8_t> paint_over_old(const PaintedIcon& icon, std::size_t length, std::uint64_t stride,
                                         std::uint64_t x, std::uint64_t y) {
  return test::paint_over_old(icon.paint, length, stride, x, y);
}

// The icon at the test cell of a test canvas whose pixels all held kOld.
std::vector<std::uint8_t> paint_alone_over_old(const PaintedIcon& icon) {
  // The length is in bytes, four to a pixel, while the stride counts pixels.
  return paint_over_old(icon, test::kTestStride * test::kTestHeight * 4, test::kTestStride, kTestCellX,
                        kTestCellY);
}

// The cell's pixels after painting alone over old contents, row by row; kOld where nothing was written.
std::vector<Rgba> cell_over_old(const PaintedIcon& icon) {
  // Cell position (c, r) is pixel (kTestCellY + r) * stride + kTestCellX + c of the canvas, and
  // lands at r * cell_w + c of the result. No picture may paint kOld itself: such a pixel would
  // pass for an untouched one.
  const std::vector<std::uint8_t> bytes = paint_alone_over_old(icon);
  std::vector<Rgba> out;
  for (std::uint32_t r = 0; r < icon.cell_h; ++r) {
    for (std::uint32_t c = 0; c < icon.cell_w; ++c) {
      out.push_back(pixel(bytes, (kTestCellY + r) * test::kTestStride + kTestCellX + c));
    }
  }
  return out;
}

// ---- The figures of each icon ----

struct Figures {
  // The table fills these members by position, so their order is part of it; the last four are
  // left, right, top and bottom.
  PaintedIcon icon;
  std::size_t rectangles;
  // The summed area of the rectangles, where a pixel covered three times counts three times.
  std::uint64_t pixel_writes;
  // Each pixel counts once however often it was painted. It equals the sum of the histogram: for
  // the vest 5128 + 1360 + 512 + 440 + 280 + 46 + 2 = 7768.
  std::uint64_t pixels_written;
  std::map<Rgba, std::uint64_t> histogram;  // of the written pixels, cleared ones included
  std::uint32_t left, right, top, bottom;   // cell-relative extent of the written pixels, inclusive
};

// The checks go from the list of rectangles to the painted pixels: first the list is measured,
// then it is shown to give what the painter gives, and then the result is counted. Without the
// middle step the first figures would say nothing about the painter.
void check_figures(const Figures& f) {
  SCOPED_TRACE(f.icon.name);
  const std::span<const IconFill> drawing = f.icon.drawing();
  std::uint64_t writes = 0;
  for (const IconFill& fill : drawing) {
    // Widened first, so that the area is not computed in a narrower type.
    writes += std::uint64_t{fill.w} * fill.h;
    EXPECT_GE(fill.x, kMargin);
    EXPECT_GE(fill.y, kMargin);
    // The right edge x + w is exclusive. For the exo's last column, 125, it is 126, and 126 + 2
    // just meets the cell width of 128.
    EXPECT_LE(fill.x + fill.w + kMargin, f.icon.cell_w);
    EXPECT_LE(fill.y + fill.h + kMargin, f.icon.cell_h);
  }
  EXPECT_EQ(drawing.size(), f.rectangles);
  EXPECT_EQ(writes, f.pixel_writes);

  // The list is what the painter paints.
  const std::vector<std::uint8_t> painted = paint_alone_over_old(f.icon);
  // Same size and same old contents as the painter's canvas, so the comparison also covers
  // everything outside the cell.
  std::vector<std::uint8_t> from_list(painted.size(), kOldByte);
  paint_fills(from_list, test::kTestStride, kTestCellX, kTestCellY, drawing);
  EXPECT_EQ(painted, from_list);

  std::map<Rgba, std::uint64_t> histogram;
  std::uint64_t written = 0;
  // The bounds start turned inside out, so the first written pixel sets all four. If nothing were
  // written, they would keep these values and fail the comparison.
  std::uint32_t left = f.icon.cell_w, right = 0, top = f.icon.cell_h, bottom = 0;
  const std::vector<Rgba> cell = cell_over_old(f.icon);
  for (std::uint32_t r = 0; r < f.icon.cell_h; ++r) {
    for (std::uint32_t c = 0; c < f.icon.cell_w; ++c) {
      const Rgba colour = cell[r * f.icon.cell_w + c];
      // A cleared pixel holds 0, not kOld, so it passes this line and is counted as written.
      if (colour == kOld) continue;
      ++written;
      ++histogram[colour];
      left = std::min(left, c);
      right = std::max(right, c);
      top = std::min(top, r);
      bottom = std::max(bottom, r);
    }
  }
  EXPECT_EQ(written, f.pixels_written);
  // Maps compare as a whole: a colour too many fails as surely as a wrong count.
  EXPECT_EQ(histogram, f.histogram);
  EXPECT_EQ(left, f.left);
  EXPECT_EQ(right, f.right);
  EXPECT_EQ(top, f.top);
  EXPECT_EQ(bottom, f.bottom);
}

// ---- Telling pixels ----

struct PixelCase {
  PaintedIcon icon;
  Rgba colour;
  // Column first, then row, the other way round from the row and column loops above.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> at;  // cell-relative
};

void check_pixels(const std::vector<PixelCase>& table) {
  // A picture has several rows in the table, one per colour; the cache makes sure that it is
  // painted once.
  std::map<std::string, IconCanvas> cache;
  for (const PixelCase& c : table) {
    auto it = cache.find(c.icon.name);
    if (it == cache.end()) {
      it = cache
               .emplace(c.icon.name,
                        test::paint_test_cell([&c](PixelSpan p, std::uint64_t s, std::uint64_t x,
                                                   std::uint64_t y) { c.icon.paint(p, s, x, y); }))
               .first;
    }
    for (const auto& [x, y] : c.at) {
      // The canvas starts zeroed, so expecting kUntouched accepts a pixel that was never painted
      // as well as a cleared one.
      EXPECT_EQ(it->second.at(kTestCellX + x, kTestCellY + y), c.colour)
          << c.icon.name << " at (" << x << ", " << y << ")";
    }
  }
}

TEST(ArmorConsumableIcons, EachIconHasItsCountsColoursAndExtent) {
  // An entry reads: rectangles, pixels written with repeats, distinct pixels, count per colour,
  // then first and last column and first and last row. The vest has 27 rectangles that write 15538
  // times onto 7768 pixels, in columns 30 to 97 and rows 8 to 149. The armour pictures are centred
  // in their cells, as 30 + 97 = 127 is the number of the last column.
  const std::vector<Figures> table = {
      {kVaporVest,
       27,
       15538,
       7768,
       {{kArmorBase, 5128},
        {kOutline, 1360},
        {kArmorShadow, 512},
        {kArmorHighlight, 440},
        {kArmorDark, 280},
        {kBlack, 46},
        {kCleared, 2}},
       30,
       97,
       8,
       149},
      {kVanguardRig,
       50,
       27150,
       12224,
       {{kArmorBase, 7816},
        {kOutline, 2256},
        {kArmorShadow, 952},
        {kArmorDark, 640},
        {kArmorHighlight, 480},
        {kBlack, 78},
        {kCleared, 2}},
       12,
       115,
       6,
       169},
      {kBulwarkPlate,
       55,
       38466,
       16728,
       {{kArmorBase, 10684},
        {kOutline, 2912},
        {kArmorDark, 1264},
        {kArmorShadow, 1172},
        {kArmorHighlight, 552},
        {kBlack, 142},
        {kCleared, 2}},
       6,
       121,
       4,
       183},
      {kWraithShroud,
       32,
       14267,
       7152,
       {{kArmorBase, 4334},
        {kOutline, 1464},
        {kArmorShadow, 580},
        {kArmorHighlight, 408},
        {kArmorDark, 267},
        {kBlack, 96},
        {kWraithSpeck, 3}},
       38,
       89,
       4,
       185},
      {kDroverRig,
       61,
       29680,
       12408,
       {{kArmorBase, 7208},
        {kOutline, 2536},
        {kArmorDark, 1312},
        {kArmorShadow, 824},
        {kArmorHighlight, 480},
        {kBlack, 48}},
       18,
       109,
       6,
       179},
      {kCitadelExo,
       58,
       42604,
       18856,
       {{kArmorBase, 11328},
        {kOutline, 3928},
        {kArmorHighlight, 1284},
        {kArmorShadow, 1280},
        {kArmorDark, 1036}},
       2,
       125,
       2,
       187},
      {kBandage,
       13,
       2105,
       1000,
       {{kBandageBody, 655}, {kBandageOutline, 132}, {kBandageShade, 124}, {kBlack, 48}, {kBandageStain, 41}},
       6,
       57,
       18,
       39},
      {kStimPack,
       13,
       1228,
       640,
       {{kOutline, 288}, {kRed, 112}, {kPaleGrey, 88}, {kLightGrey, 84}, {kWhite, 68}},
       22,
       37,
       6,
       59},
      {kMediKit,
       10,
       4992,
       2112,
       {{kPaleGrey, 1024}, {kRed, 432}, {kOutline, 368}, {kLightGrey, 200}, {kWhite, 88}},
       8,
       55,
       10,
       53},
      {kTraumaPack,
       24,
       5808,
       2528,
       {{kTraumaFace, 1268},
        {kTraumaNearBlack, 598},
        {kTraumaBand, 256},
        {kTraumaDarkEdge, 160},
        {kTraumaLightEdge, 128},
        {kTraumaKhaki, 62},
        {kTraumaSquare, 56}},
       6,
       57,
       6,
       55},
      {kFrag,
       14,
       4048,
       1928,
       {{kThrowableBase, 960},
        {kOutline, 456},
        {kThrowableDark, 232},
        {kThrowableHighlight, 148},
        {kThrowableShadow, 132}},
       10,
       53,
       8,
       55},
      {kSmoke,
       13,
       4240,
       1888,
       {{kThrowableBase, 1088},
        {kOutline, 376},
        {kThrowableDark, 184},
        {kThrowableShadow, 140},
        {kThrowableHighlight, 100}},
       12,
       51,
       6,
       57},
      {kProxyMine,
       16,
       3348,
       1600,
       {{kThrowableBase, 640},
        {kOutline, 504},
        {kThrowableDark, 280},
        {kThrowableShadow, 112},
        {kRed, 56},
        {kThrowableHighlight, 8}},
       6,
       57,
       6,
       57},
      {kFlare,
       10,
       3568,
       1616,
       {{kThrowableBase, 768},
        {kOutline, 336},
        {kOrange, 280},
        {kThrowableShadow, 84},
        {kThrowableDark, 80},
        {kThrowableHighlight, 68}},
       16,
       47,
       6,
       59},
      {kHunterSeeker,
       17,
       2944,
       1528,
       {{kThrowableBase, 552},
        {kOutline, 520},
        {kThrowableDark, 200},
        {kThrowableHighlight, 132},
        {kThrowableShadow, 100},
        {kRed, 24}},
       10,
       53,
       6,
       55},
      {kIncendiary,
       11,
       4072,
       1948,
       {{kThrowableBase, 948},
        {kOutline, 400},
        {kOrange, 352},
        {kThrowableHighlight, 88},
        {kThrowableShadow, 80},
        {kThrowableDark, 64},
        {kIncendiaryFuseCentre, 16}},
       10,
       53,
       6,
       55},
  };
  // Only the sizes are compared, so an entry repeated in place of another would not be noticed
  // here.
  ASSERT_EQ(table.size(), all_icons().size());
  for (const Figures& f : table) check_figures(f);
}

TEST(ArmorConsumableIcons, TellingPixelsHoldTheirFinalColours) {
  // The counts alone would accept a picture with its parts moved about; these pixels fix where the
  // parts are. Many are opposite corners of a block or lie right beside an edge, so a rectangle
  // off by one pixel changes at least one of them. A pixel expected as kUntouched may be outside
  // the picture, in a gap, or cleared: for the vest, (29, 18) is left of the first column, 30,
  // while (58, 10) is painted and then cleared.
  const std::vector<PixelCase> table = {
      {kVaporVest,
       kUntouched,
       {{58, 10}, {69, 10}, {33, 52}, {97, 52}, {38, 88}, {39, 88}, {88, 149}, {29, 18}, {47, 8}, {80, 8}}},
      {kVaporVest, kBlack, {{59, 10}, {68, 10}, {58, 11}, {58, 13}}},
      {kVaporVest,
       kOutline,
       {{57, 10},
        {70, 10},
        {50, 16},
        {56, 11},
        {31, 40},
        {96, 40},
        {34, 50},
        {97, 51},
        {34, 52},
        {93, 52},
        {40, 88},
        {40, 146},
        {86, 146}}},
      {kVaporVest, kArmorDark, {{58, 14}, {50, 12}, {50, 15}}},
      {kVaporVest, kArmorBase, {{50, 10}, {55, 11}}},
      {kVaporVest, kArmorHighlight, {{90, 40}, {36, 42}, {42, 145}}},
      {kVaporVest, kArmorShadow, {{90, 42}, {35, 40}, {92, 40}, {42, 146}, {84, 145}, {85, 146}}},
      {kVanguardRig,
       kUntouched,
       {{54, 8}, {73, 8}, {41, 6}, {86, 6}, {14, 40}, {20, 60}, {30, 130}, {33, 130}, {94, 168}}},
      {kVanguardRig, kBlack, {{55, 8}, {72, 8}, {54, 9}, {60, 11}}},
      {kVanguardRig,
       kOutline,
       {{53, 8},
        {74, 8},
        {44, 16},
        {42, 6},
        {24, 25},
        {24, 37},
        {24, 54},
        {110, 40},
        {24, 60},
        {28, 80},
        {30, 82},
        {70, 88},
        {30, 128},
        {34, 130},
        {92, 150}}},
      {kVanguardRig, kArmorBase, {{60, 12}, {44, 12}, {23, 25}, {34, 86}, {58, 86}, {32, 100}, {40, 132}}},
      {kVanguardRig,
       kArmorHighlight,
       {{44, 8}, {14, 20}, {26, 74}, {63, 21}, {27, 48}, {26, 40}, {30, 84}, {36, 132}, {37, 165}}},
      {kVanguardRig,
       kArmorShadow,
       {{14, 32},
        {100, 20},
        {63, 74},
        {100, 48},
        {24, 38},
        {25, 53},
        {101, 40},
        {102, 38},
        {96, 90},
        {30, 126},
        {36, 166},
        {63, 166}}},
      {kVanguardRig,
       kArmorDark,
       {{63, 22}, {63, 73}, {28, 48}, {99, 48}, {30, 80}, {34, 88}, {63, 132}, {63, 165}}},
      {kBulwarkPlate, kUntouched, {{52, 6}, {75, 6}, {14, 72}, {112, 72}, {39, 168}, {88, 168}}},
      {kBulwarkPlate, kBlack, {{53, 6}, {74, 6}, {52, 7}}},
      {kBulwarkPlate,
       kOutline,
       {{51, 6},
        {76, 6},
        {14, 30},
        {16, 42},
        {14, 70},
        {112, 70},
        {18, 74},
        {14, 166},
        {40, 168},
        {87, 183}}},
      {kBulwarkPlate,
       kArmorHighlight,
       {{40, 6}, {10, 20}, {16, 40}, {18, 76}, {64, 74}, {63, 22}, {62, 170}}},
      {kBulwarkPlate,
       kArmorShadow,
       {{40, 16}, {10, 38}, {16, 44}, {18, 48}, {109, 48}, {63, 66}, {63, 160}, {63, 180}, {16, 164}}},
      {kBulwarkPlate,
       kArmorDark,
       {{8, 30}, {13, 30}, {20, 48}, {107, 48}, {18, 72}, {63, 24}, {63, 34}, {63, 170}, {64, 179}}},
      {kWraithShroud,
       kArmorShadow,
       {{74, 50},
        {74, 135},
        {74, 12},
        {75, 29},
        {83, 141},
        {78, 146},
        {79, 175},
        {52, 182},
        {57, 183},
        {70, 182},
        {75, 183}}},
      {kWraithShroud,
       kArmorBase,
       {{73, 50}, {75, 50}, {53, 50}, {56, 54}, {58, 54}, {62, 66}, {58, 9}, {55, 18}}},
      {kWraithShroud, kWraithSpeck, {{57, 54}, {69, 58}, {63, 66}}},
      {kWraithShroud, kArmorDark, {{64, 66}, {56, 18}, {58, 28}, {58, 29}, {71, 29}}},
      {kWraithShroud,
       kArmorHighlight,
       {{58, 6}, {69, 7}, {52, 12}, {53, 29}, {44, 141}, {48, 146}, {49, 175}}},
      {kWraithShroud,
       kOutline,
       {{57, 6},
        {84, 141},
        {45, 142},
        {48, 176},
        {46, 181},
        {81, 181},
        {52, 184},
        {57, 185},
        {38, 32},
        {89, 43}}},
      {kWraithShroud,
       kUntouched,
       {{55, 4},
        {72, 4},
        {45, 178},
        {82, 178},
        {58, 182},
        {64, 182},
        {76, 184},
        {37, 32},
        {90, 32},
        {41, 44},
        {86, 44}}},
      {kWraithShroud, kBlack, {{58, 20}, {69, 27}}},
      {kDroverRig, kBlack, {{58, 8}, {69, 11}}},
      {kDroverRig, kOutline, {{57, 8},   {70, 11},  {64, 14},  {43, 16},  {84, 17}, {18, 35}, {22, 27},
                              {105, 27}, {28, 27},  {64, 48},  {52, 50},  {50, 53}, {30, 97}, {98, 100},
                              {47, 110}, {63, 128}, {96, 129}, {63, 178}, {28, 37}, {29, 54}, {106, 40}}},
      {kDroverRig,
       kArmorBase,
       {{64, 12},
        {24, 24},
        {100, 24},
        {34, 35},
        {36, 36},
        {63, 69},
        {64, 69},
        {61, 75},
        {66, 75},
        {62, 82},
        {54, 94},
        {52, 34},
        {64, 54},
        {34, 106},
        {48, 110},
        {40, 120},
        {50, 132}}},
      {kDroverRig,
       kArmorHighlight,
       {{55, 8}, {20, 18}, {30, 20}, {97, 20}, {30, 95}, {30, 104}, {34, 132}, {30, 40}}},
      {kDroverRig, kUntouched, {{64, 16}, {64, 17}, {31, 130}, {96, 130}, {19, 40}}},
      {kDroverRig,
       kArmorShadow,
       {{20, 32}, {30, 127}, {97, 127}, {40, 126}, {63, 176}, {34, 176}, {29, 38}, {98, 38}, {99, 53}}},
      {kDroverRig,
       kArmorDark,
       {{27, 27},
        {100, 27},
        {34, 36},
        {62, 70},
        {65, 81},
        {72, 82},
        {54, 93},
        {61, 48},
        {64, 47},
        {52, 36},
        {30, 98},
        {97, 100},
        {34, 108},
        {64, 110},
        {63, 132},
        {64, 175}}},
      {kCitadelExo,
       kOutline,
       {{50, 12},
        {76, 12},
        {45, 24},
        {14, 30},
        {13, 57},
        {18, 58},
        {48, 34},
        {50, 58},
        {64, 47},
        {18, 90},
        {113, 104},
        {63, 134},
        {120, 158},
        {63, 157}}},
      {kCitadelExo,
       kArmorDark,
       {{52, 12},
        {75, 13},
        {18, 60},
        {50, 34},
        {62, 50},
        {65, 134},
        {32, 136},
        {10, 158},
        {118, 158},
        {119, 158},
        {63, 158}}},
      {kCitadelExo,
       kArmorBase,
       {{52, 14}, {42, 28}, {46, 24}, {13, 30}, {52, 34}, {20, 134}, {67, 134}, {32, 135}}},
      {kCitadelExo,
       kArmorHighlight,
       {{42, 22}, {42, 26}, {16, 58}, {62, 48}, {20, 92}, {8, 134}, {8, 158}, {9, 158}}},
      {kCitadelExo, kUntouched, {{13, 58}, {16, 90}, {17, 90}, {114, 104}}},
      {kCitadelExo, kArmorShadow, {{48, 86}, {63, 184}, {118, 157}}},
      {kBandage, kBlack, {{6, 22}, {7, 36}}},
      {kBandage, kBandageOutline, {{6, 26}, {57, 30}, {8, 39}, {28, 22}, {28, 23}, {43, 23}, {44, 22}}},
      {kBandage, kBandageBody, {{7, 26}, {56, 30}, {8, 38}, {36, 20}, {22, 28}, {45, 33}, {51, 26}}},
      {kBandage, kBandageShade, {{8, 36}, {29, 22}, {36, 21}}},
      {kBandage, kBandageStain, {{21, 28}, {44, 33}, {50, 26}}},
      {kBandage, kUntouched, {{27, 18}, {5, 22}, {58, 22}, {57, 40}}},
      {kStimPack,
       kOutline,
       {{22, 6}, {23, 8}, {36, 8}, {26, 10}, {28, 18}, {33, 46}, {29, 49}, {29, 58}, {28, 59}, {31, 59}}},
      {kStimPack, kLightGrey, {{24, 8}, {35, 9}, {34, 24}, {34, 45}, {29, 50}, {30, 57}}},
      {kStimPack, kUntouched, {{25, 10}, {28, 60}, {21, 20}, {38, 30}}},
      {kStimPack, kPaleGrey, {{28, 12}, {31, 17}, {26, 31}}},
      {kStimPack, kWhite, {{24, 22}, {34, 22}, {35, 23}, {25, 45}}},
      {kStimPack, kRed, {{26, 32}, {33, 45}}},
      {kMediKit,
       kOutline,
       {{8, 10}, {9, 30}, {10, 52}, {11, 16}, {10, 17}, {10, 46}, {11, 47}, {52, 17}, {54, 30}}},
      {kMediKit, kWhite, {{10, 12}, {53, 13}}},
      {kMediKit,
       kPaleGrey,
       {{10, 14}, {12, 18}, {12, 47}, {25, 20}, {38, 43}, {19, 26}, {44, 37}, {20, 25}, {37, 44}}},
      {kMediKit, kLightGrey, {{10, 50}, {53, 51}, {10, 18}, {11, 45}, {53, 18}}},
      {kMediKit, kRed, {{26, 20}, {37, 43}, {20, 26}, {43, 37}, {26, 25}}},
      {kMediKit, kUntouched, {{7, 10}, {56, 30}, {8, 54}}},
      {kTraumaPack,
       kTraumaNearBlack,
       {{6, 8},
        {28, 29},
        {35, 30},
        {30, 31},
        {33, 32},
        {28, 33},
        {35, 34},
        {16, 6},
        {16, 8},
        {18, 10},
        {22, 9},
        {23, 11},
        {24, 8},
        {14, 42},
        {17, 49},
        {20, 49},
        {23, 49},
        {18, 48},
        {19, 51}}},
      {kTraumaPack, kTraumaLightEdge, {{8, 10}, {9, 20}, {8, 52}, {9, 53}}},
      {kTraumaPack, kTraumaDarkEdge, {{55, 10}, {54, 11}, {10, 52}, {55, 53}}},
      {kTraumaPack, kTraumaFace, {{10, 12}, {44, 44}, {49, 47}}},
      {kTraumaPack, kTraumaBand, {{54, 30}, {29, 31}, {34, 32}, {30, 33}, {33, 34}, {36, 29}}},
      {kTraumaPack, kTraumaKhaki, {{18, 8}, {21, 9}, {15, 43}, {22, 48}}},
      {kTraumaPack, kUntouched, {{15, 6}, {32, 7}, {5, 8}, {58, 30}, {6, 56}}},
      {kTraumaPack, kTraumaSquare, {{42, 42}, {43, 45}, {50, 45}, {51, 43}, {42, 49}, {51, 49}}},
      {kFrag,
       kThrowableHighlight,
       {{12, 20},
        {13, 21},
        {12, 53},
        {13, 52},
        {12, 38},
        {42, 10},
        {43, 19},
        {43, 21},
        {46, 20},
        {48, 10},
        {49, 11}}},
      {kFrag, kThrowableShadow, {{50, 21}, {51, 20}, {51, 53}, {14, 52}, {50, 33}}},
      {kFrag, kThrowableDark, {{12, 34}, {51, 37}, {22, 14}, {39, 17}}},
      {kFrag, kThrowableBase, {{22, 12}, {39, 13}, {46, 22}, {40, 24}}},
      {kFrag,
       kOutline,
       {{40, 12},
        {41, 17},
        {43, 8},
        {42, 9},
        {42, 22},
        {40, 20},
        {45, 20},
        {44, 21},
        {47, 10},
        {50, 11},
        {46, 13}}},
      {kFrag, kUntouched, {{39, 8}, {52, 8}, {19, 10}, {46, 14}, {9, 18}, {54, 18}, {10, 56}}},
      {kSmoke, kThrowableHighlight, {{14, 14}, {14, 55}, {15, 33}, {18, 8}, {21, 11}}},
      {kSmoke, kThrowableShadow, {{48, 14}, {48, 55}, {18, 54}, {45, 55}, {48, 33}}},
      {kSmoke, kOutline, {{16, 14}, {47, 15}, {17, 55}, {46, 55}, {16, 6}, {22, 11}, {23, 13}}},
      {kSmoke, kThrowableDark, {{18, 14}, {45, 15}, {16, 33}, {47, 35}}},
      {kSmoke, kThrowableBase, {{16, 36}}},
      {kSmoke, kUntouched, {{15, 6}, {24, 6}, {11, 12}, {52, 57}, {12, 58}}},
      {kProxyMine, kRed, {{30, 8}, {33, 9}, {26, 30}, {37, 33}}},
      {kProxyMine, kOutline, {{30, 6},  {28, 8},  {34, 9},  {30, 10}, {33, 17}, {31, 18}, {32, 19},
                              {10, 22}, {11, 23}, {52, 22}, {56, 22}, {6, 20},  {8, 42},  {15, 43},
                              {57, 43}, {14, 44}, {22, 55}, {23, 57}, {40, 44}, {49, 57}}},
      {kProxyMine, kThrowableShadow, {{31, 10}, {32, 17}, {8, 40}, {55, 41}}},
      {kProxyMine,
       kUntouched,
       {{27, 6},
        {36, 9},
        {29, 10},
        {34, 10},
        {13, 44},
        {24, 44},
        {39, 44},
        {50, 44},
        {5, 20},
        {58, 43},
        {31, 5},
        {32, 58}}},
      {kProxyMine, kThrowableHighlight, {{8, 22}, {9, 23}, {54, 22}, {55, 23}}},
      {kProxyMine,
       kThrowableDark,
       {{12, 22}, {51, 23}, {24, 28}, {25, 29}, {38, 33}, {39, 35}, {16, 46}, {21, 55}, {42, 46}, {47, 55}}},
      {kProxyMine, kThrowableBase, {{8, 24}, {55, 39}, {23, 28}, {40, 35}}},
      {kFlare, kOrange, {{18, 12}, {45, 13}, {19, 21}, {45, 21}, {32, 12}}},
      {kFlare,
       kOutline,
       {{46, 21},
        {28, 6},
        {29, 10},
        {34, 11},
        {20, 54},
        {21, 57},
        {42, 57},
        {20, 58},
        {43, 59},
        {16, 57},
        {19, 57}}},
      {kFlare, kThrowableHighlight, {{18, 22}, {18, 54}}},
      {kFlare, kThrowableShadow, {{44, 22}, {30, 8}, {30, 10}, {33, 11}, {45, 54}}},
      {kFlare, kUntouched, {{27, 6}, {36, 9}, {19, 58}, {44, 58}, {20, 60}, {16, 58}, {15, 30}, {48, 30}}},
      {kFlare, kThrowableDark, {{22, 54}, {41, 57}}},
      {kHunterSeeker, kThrowableHighlight, {{18, 16}, {44, 16}, {45, 17}, {18, 43}, {26, 8}, {37, 9}}},
      {kHunterSeeker,
       kThrowableShadow,
       {{44, 18}, {44, 43}, {24, 48}, {26, 49}, {39, 49}, {24, 53}, {38, 50}, {39, 53}}},
      {kHunterSeeker, kThrowableBase, {{20, 43}, {26, 10}, {37, 11}}},
      {kHunterSeeker,
       kOutline,
       {{20, 44},
        {25, 8},
        {38, 11},
        {30, 12},
        {30, 13},
        {24, 14},
        {16, 34},
        {17, 40},
        {16, 46},
        {10, 47},
        {46, 40},
        {47, 46},
        {53, 34},
        {30, 54},
        {41, 55}}},
      {kHunterSeeker, kRed, {{26, 24}, {37, 25}}},
      {kHunterSeeker,
       kThrowableDark,
       {{25, 24}, {38, 25}, {26, 23}, {26, 26}, {12, 36}, {15, 45}, {48, 36}, {51, 45}, {26, 50}, {37, 53}}},
      {kHunterSeeker,
       kUntouched,
       {{23, 6}, {40, 13}, {15, 33}, {9, 34}, {54, 40}, {18, 46}, {21, 47}, {42, 46}, {45, 47}, {22, 56}}},
      {kIncendiary, kIncendiaryFuseCentre, {{30, 6}, {33, 9}}},
      {kIncendiary, kOrange, {{28, 6}, {29, 9}, {34, 6}, {35, 9}, {28, 10}, {35, 11}, {12, 30}, {51, 37}}},
      {kIncendiary,
       kOutline,
       {{22, 10},
        {27, 10},
        {36, 11},
        {23, 12},
        {24, 16},
        {40, 8},
        {45, 9},
        {40, 10},
        {41, 15},
        {44, 16},
        {40, 20},
        {41, 21},
        {45, 21},
        {10, 16},
        {22, 16},
        {47, 16},
        {52, 17},
        {53, 55}}},
      {kIncendiary,
       kUntouched,
       {{27, 6}, {36, 6}, {21, 9}, {39, 9}, {21, 15}, {46, 8}, {46, 15}, {9, 16}, {54, 55}, {10, 56}}},
      {kIncendiary, kThrowableDark, {{24, 12}, {39, 15}}},
      {kIncendiary,
       kThrowableHighlight,
       {{42, 10}, {42, 16}, {43, 17}, {43, 19}, {12, 18}, {39, 18}, {46, 18}, {51, 19}}},
      {kIncendiary, kThrowableBase, {{12, 20}, {39, 20}, {46, 20}, {51, 29}, {12, 38}, {51, 51}}},
      {kIncendiary, kThrowableShadow, {{12, 52}, {51, 53}}},
  };
  check_pixels(table);
}

TEST(ArmorConsumableIcons, TheVestsCentreColumnReadsTopToBottom) {
  // Down column 64 (and 63): each run of one colour, its first and last row.
  const struct {
    // The runs join without a gap and cover the cell's 192 rows: each starts on the row after the
    // last one ended, from 0 to 191. Since a run names its final colour, this also checks which of
    // the overlapping rectangles came later.
    Rgba colour;
    std::uint32_t first, last;
  } runs[] = {
      {kUntouched, 0, 7},       {kOutline, 8, 9},          {kBlack, 10, 13},       {kArmorDark, 14, 15},
      {kOutline, 16, 19},       {kArmorHighlight, 20, 21}, {kArmorBase, 22, 33},   {kArmorShadow, 34, 35},
      {kOutline, 36, 39},       {kArmorHighlight, 40, 41}, {kArmorDark, 42, 141},  {kArmorBase, 142, 145},
      {kArmorShadow, 146, 147}, {kOutline, 148, 149},      {kUntouched, 150, 191},
  };
  const IconCanvas canvas = test::paint_test_cell(paint_armor_vapor_vest_icon);
  // The two middle columns of a cell 128 wide; both are expected to read alike.
  for (const std::uint32_t column : {63u, 64u}) {
    for (const auto& run : runs) {
      for (std::uint32_t row = run.first; row <= run.last; ++row) {
        EXPECT_EQ(canvas.at(kTestCellX + column, kTestCellY + row), run.colour)
            << "column " << column << ", row " << row;
      }
    }
  }
}

// ---- The painter contract, once over every painter ----

TEST(ArmorConsumableIcons, ThePictureIsTheSameAtEveryOriginStrideAndRepeat) {
  for (const PaintedIcon& icon : all_icons()) {
    SCOPED_TRACE(icon.name);
    // Taken at the test cell with the test stride, so the comparison below shows that neither
    // position nor stride affects the picture. Entries of kOld are pixels inside the cell that
    // must keep their old value.
    const std::vector<Rgba> expected = cell_over_old(icon);
    // 3001 is odd and no power of two, which catches row arithmetic that works only for even
    // strides.
    for (const std::uint64_t stride : {2048u, 3001u, 4096u}) {
      // The last origin puts the cell flush with the right edge, where a pixel one column too far
      // would land at the start of the next row.
      for (const auto& [x, y] :
           {std::pair<std::uint64_t, std::uint64_t>{0, 0}, {1792, 61}, {stride - icon.cell_w, 7}}) {
        SCOPED_TRACE("stride " + std::to_string(stride) + " at (" + std::to_string(x) + ", " +
                     std::to_string(y) + ")");
        // Two spare rows below the cell leave room for a write past the bottom to show up as a
        // changed pixel.
        const std::size_t length = stride * (y + icon.cell_h + 2) * 4;
        std::vector<std::uint8_t> sheet = paint_over_old(icon, length, stride, x, y);
        const std::vector<std::uint8_t> once = sheet;
        // The second pass starts from the finished picture instead of old contents. An unchanged
        // result shows that colours replace what was there and are not blended with it.
        icon.paint(sheet, stride, x, y);
        EXPECT_EQ(sheet, once);
        // Inside the cell the same colours; every pixel outside it keeps what it held.
        const auto compared =
            compare_cell_over_old(sheet, stride, x, y, icon.cell_w, icon.cell_h,
                                  [&](std::uint32_t row, std::uint32_t col) -> std::optional<Rgba> {
                                    return expected[row * icon.cell_w + col];
                                  });
        EXPECT_EQ(compared.wrong_inside, 0u);
        EXPECT_EQ(compared.changed_outside, 0u);
      }
    }
  }
}

TEST(ArmorConsumableIcons, ACornerClearedToTransparentIsWrittenOnlyWhenItsLastByteFits) {
  // The vest's top-left neck corner (58, 10) is painted black, then cleared to 0x00000000; no later
  // rectangle covers it. One byte short of the pixel's end it keeps its old value.
  constexpr std::uint64_t kStride = 128;
  // Row 10, column 58 at stride 128 is pixel 1338, so its bytes are 5352 to 5355.
  const std::uint64_t offset = 4 * (10 * kStride + 58);
  // A slice of 5355 bytes holds three of the pixel's four. Neither the black nor the later
  // clearing may write a part of it.
  const std::vector<std::uint8_t> short_by_one = paint_over_old(kVaporVest, offset + 3, kStride, 0, 0);
  for (std::uint64_t b = offset; b < offset + 3; ++b) EXPECT_EQ(short_by_one[b], kOldByte);
  // One byte more completes the pixel, and the clearing goes through. The old bytes differ from 0,
  // so a clearing that was skipped would be seen.
  const std::vector<std::uint8_t> fits = paint_over_old(kVaporVest, offset + 4, kStride, 0, 0);
  EXPECT_EQ(pixel(fits, offset / 4), kCleared);
  // The pixel to the left, (57, 10), is outline, which shows that the row was painted up to the
  // cleared corner.
  EXPECT_EQ(pixel(fits, offset / 4 - 1), kOutline);
}

TEST(ArmorConsumableIcons, ASliceEndingInsideTheIconSkipsExactlyThePixelsPastItsEnd) {
  for (const PaintedIcon& icon : all_icons()) {
    // 0 ends the slice exactly between two pixels; 1 to 3 leave a partial pixel at its end.
    for (std::uint32_t bytes_into = 0; bytes_into < 4; ++bytes_into) {
      SCOPED_TRACE(std::string(icon.name) + ", " + std::to_string(bytes_into) + " bytes into the pixel");
      // The slice ends in the middle of the cell, in the middle of a pixel that the icon paints.
      const std::uint64_t stride = test::kTestStride;
      // The pixel at the cell's middle: (64, 96) for armour and (32, 32) for the smaller cells.
      const std::uint64_t cut = (kTestCellY + icon.cell_h / 2) * stride + kTestCellX + icon.cell_w / 2;
      const std::size_t length = cut * 4 + bytes_into;
      // The reference slice reaches to the end of the cell's last row, so nothing is cut off in
      // it.
      const std::vector<std::uint8_t> whole =
          paint_over_old(icon, stride * (kTestCellY + icon.cell_h) * 4, stride, kTestCellX, kTestCellY);
      // The middle pixel has to be one that the picture paints; otherwise its bytes would keep
      // their old value in any case and the cut would prove nothing.
      ASSERT_NE(pixel(whole, cut), kOld);
      const std::vector<std::uint8_t> cut_short =
          paint_over_old(icon, length, stride, kTestCellX, kTestCellY);
      std::uint64_t differ_before = 0;
      // Compares from the start of the slice, so it covers the rows above the cell and the pixels
      // beside it as well as the picture. Skipping a whole row because its end does not fit would
      // show here.
      for (std::uint64_t i = 0; i < cut; ++i) differ_before += pixel(cut_short, i) != pixel(whole, i) ? 1 : 0;
      EXPECT_EQ(differ_before, 0u);
      // With 0 bytes into the pixel there is nothing left to check and the loop does not run.
      for (std::size_t b = cut * 4; b < length; ++b) EXPECT_EQ(cut_short[b], kOldByte) << "byte " << b;
    }
  }
}

TEST(ArmorConsumableIcons, HostileArgumentsNeverWriteOutsideTheSlice) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // The large values make the index arithmetic overflow. 2^30 rows times a stride of 2^40 is 2^70,
  // which wraps to 0 in 64 bits and would point back into the slice; an origin of kMax - 8 wraps
  // to 0 at column 9. The fifth slice has 1023 bytes, one short of two rows of 128 pixels, and the
  // pictures start at row 2 or below.
  const HostileCall cases[] = {
      {"origin at the top of the range", 4 * 4096, 2048, kMax - 8, kMax - 8, true},
      {"column past the range", 4 * 4096, 2048, kMax - 100, 0, true},
      {"row times stride past the range", 4 * 4096, std::uint64_t{1} << 40, 0, std::uint64_t{1} << 30, true},
      {"stride 0: every row on the first one", 4 * 64, 0, 0, 0, false},
      {"a slice shorter than the two rows that every icon leaves empty", 4 * 2 * 128 - 1, 128, 0, 0, true},
      {"a slice shorter than one pixel", 3, 2048, 0, 0, true},
  };
  // Every picture meets every case, since its rectangles decide which offsets are added to the
  // origin.
  for (const PaintedIcon& icon : all_icons()) {
    for (const HostileCall& c : cases) {
      SCOPED_TRACE(std::string(icon.name) + ": " + c.name);
      test::expect_writes_only_inside_slice(icon.paint, c);
    }
  }
}

// ---- On the item icon sheet ----

TEST(ArmorConsumableIcons, EachKindsCellHoldsItsPictureAndMk2ArmourShowsItsBase) {
  // Built once for all the pictures, so the loop also shows that they stand on one sheet together
  // without painting over each other.
  const auto built = build_item_icon_sheet();
  ASSERT_TRUE(built.ok()) << built.error().message();
  for (const PaintedIcon& icon : all_icons()) {
    SCOPED_TRACE(icon.name);
    const std::optional<IconRect> rect = built->kind_rects.find(icon.kind);
    // The rectangle is read right below, so a missing one has to end the test here.
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(rect->w, icon.cell_w);
    EXPECT_EQ(rect->h, icon.cell_h);
    EXPECT_EQ(rect->category, icon.category);

    // The sheet's canvas starts zeroed, so unwritten pixels read as cleared ones do.
    const std::vector<Rgba> alone = cell_over_old(icon);
    std::uint64_t differing = 0;
    for (std::uint32_t r = 0; r < icon.cell_h; ++r) {
      for (std::uint32_t c = 0; c < icon.cell_w; ++c) {
        // Painted alone, an untouched pixel reads kOld, while on the sheet it reads 0. Translating
        // it lets the two be compared, and a cleared pixel is 0 in both.
        const Rgba want = alone[r * icon.cell_w + c] == kOld ? kUntouched : alone[r * icon.cell_w + c];
        // The rectangle's corner is in sheet pixels, so the row is multiplied by the sheet's
        // width; the cast makes that product 64 bits wide.
        const std::uint64_t index = std::uint64_t{rect->y + r} * built->width + rect->x + c;
        // Mismatches are counted rather than checked one by one, so a wrong picture gives one
        // failure and not thousands.
        differing += pixel(built->pixels, index) != want ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0u);

    if (icon.mk2.has_value()) {
      // The improved kind has no cell of its own. item_icon_rect must lead from it to the base
      // kind's rectangle, so looking it up directly in kind_rects finds nothing.
      EXPECT_EQ(built->kind_rects.find(*icon.mk2), std::nullopt);
      EXPECT_EQ(item_icon_rect(*built, *icon.mk2), rect);
    }
  }
}

}  // namespace
}  // namespace ferrow::render::icons
