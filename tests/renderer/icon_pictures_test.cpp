/*
 * Compares the item pictures with expected pixels, outlines and relations between pictures. Small
 * factories bind a painter's style and colours, which leaves one common signature; paint_test_cell
 * then runs the bound painter on a zeroed canvas at the test cell. Some tests read sample pixels,
 * chosen mainly where two shapes meet and the order of painting decides the colour, and others
 * compare the bounding box. The final tests run one list of bound painters through shared rules:
 * repainting changes nothing, a short slice cuts the picture cleanly, and origin and stride do not
 * matter.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/renderer/icons/ammo_parts_icons.hpp"
#include "ferrow/renderer/icons/frame_icons.hpp"
#include "ferrow/renderer/icons/generic_icons.hpp"
#include "ferrow/renderer/icons/inline_icons.hpp"
#include "ferrow/renderer/icons/material_icons.hpp"
#include "ferrow/renderer/icons/mod_icons.hpp"
#include "ferrow/renderer/icons/repair_kit_icons.hpp"

#include "icon_canvas.hpp"

namespace ferrow::render::icons::icon_pictures_test {
namespace {

using test::BoundPainter;
using test::IconCanvas;
using test::kTestCellX;
using test::kTestCellY;
using test::paint_test_cell;
using test::PaintedBounds;

constexpr Rgba kOutline = 0xff2a2a2a;
// The canvas starts zeroed, so this value means that no shape covered the pixel.
constexpr Rgba kUntouched = 0;

// The style is captured by value, so the painter can be stored in a case table and run after this
// function has returned.
BoundPainter mod(ModIconStyle style) {
  return [style](PixelSpan p, std::uint64_t s, std::uint64_t x, std::uint64_t y) {
    paint_mod_icon(p, s, x, y, style);
  };
}
// Capturing by copy copies the colours behind the reference as well, so the painter does not
// depend on the caller's tier object staying alive. An empty tip gives the box without a band, and
// a set tip adds the band in that colour.
BoundPainter ammo(std::uint32_t width, std::optional<PackedRgb> tip, const IconTierColors& tier) {
  return [=](PixelSpan p, std::uint64_t s, std::uint64_t x, std::uint64_t y) {
    paint_ammo_icon(p, s, x, y, width, tip, tier.base, tier.light, tier.dark);
  };
}
BoundPainter armor_parts(const IconTierColors& tier) {
  return [=](PixelSpan p, std::uint64_t s, std::uint64_t x, std::uint64_t y) {
    paint_armor_parts_icon(p, s, x, y, tier.base, tier.light, tier.dark);
  };
}
BoundPainter weapon_parts(const IconTierColors& tier) {
  return [=](PixelSpan p, std::uint64_t s, std::uint64_t x, std::uint64_t y) {
    paint_weapon_parts_icon(p, s, x, y, tier.base, tier.light, tier.dark);
  };
}
BoundPainter repair_kit(RepairKitStyle style) {
  return [style](PixelSpan p, std::uint64_t s, std::uint64_t x, std::uint64_t y) {
    paint_repair_kit_icon(p, s, x, y, style);
  };
}
BoundPainter material(MaterialIconStyle style) {
  return [style](PixelSpan p, std::uint64_t s, std::uint64_t x, std::uint64_t y) {
    paint_material_icon(p, s, x, y, style);
  };
}
BoundPainter generic(GenericIcon icon) {
  return [icon](PixelSpan p, std::uint64_t s, std::uint64_t x, std::uint64_t y) {
    paint_generic_icon(p, s, x, y, icon);
  };
}
BoundPainter overlay(WearOverlay wear) {
  return [wear](PixelSpan p, std::uint64_t s, std::uint64_t x, std::uint64_t y) {
    paint_wear_overlay(p, s, x, y, wear);
  };
}
// Width, height and category are all bound here because, unlike the other pictures, the fallback
// takes its size from the caller.
BoundPainter fallback(std::uint32_t w, std::uint32_t h, IconCategory category) {
  return [=](PixelSpan p, std::uint64_t s, std::uint64_t x, std::uint64_t y) {
    paint_fallback_icon(p, s, x, y, w, h, category);
  };
}

// Several points may share one expected colour. They are counted from the cell's corner, so they
// can be read as positions within the picture itself.
struct PixelCase {
  std::string picture;
  BoundPainter painter;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> at;  // cell-relative
  Rgba expected;
};

void expect_pixels(const std::vector<PixelCase>& cases) {
  for (const PixelCase& c : cases) {
    // A fresh canvas for each case keeps one picture's pixels from satisfying the expectations of
    // the next.
    const IconCanvas canvas = paint_test_cell(c.painter);
    for (const auto& [x, y] : c.at) {
      // Adding the test cell's origin turns the picture's own coordinates into canvas coordinates.
      EXPECT_EQ(canvas.at(kTestCellX + x, kTestCellY + y), c.expected)
          << c.picture << " at (" << x << ", " << y << ")";
    }
  }
}

struct BoundsCase {
  std::string picture;
  BoundPainter painter;
  std::uint64_t left, top, right, bottom;  // cell-relative, inclusive
};

void expect_bounds(const std::vector<BoundsCase>& cases) {
  for (const BoundsCase& c : cases) {
    // The box must match exactly, so a picture that shrinks by a pixel fails just like one that
    // spills over. The false states that something has to be painted.
    const PaintedBounds expected{false, kTestCellX + c.left, kTestCellY + c.top, kTestCellX + c.right,
                                 kTestCellY + c.bottom};
    const PaintedBounds actual = test::painted_bounds(paint_test_cell(c.painter));
    EXPECT_EQ(actual, expected) << c.picture << ": painted " << actual.left - kTestCellX << ".."
                                << actual.right - kTestCellX << " x " << actual.top - kTestCellY << ".."
                                << actual.bottom - kTestCellY;
  }
}

TEST(ModIcons, SamplePixels) {
  // These are the four shades the samples of the mod pictures use beside the common outline; a
  // wrong shade at a sample means a shape is missing, displaced or painted in the wrong order.
  constexpr Rgba kLight = 0xffd090b0, kBase = 0xffb07090, kDark = 0xff905070, kDeep = 0xff784058;
  // Several samples sit on both sides of an edge. In ExtendedMag, row 10 is outline and row 11
  // already the inset. The NoiseDampener slats fit a pattern of four rows repeated every ten: 16
  // to 19 is a slat, 20 and 25 are body, and 26, 36 and 49 are slats again. In ReflexSight,
  // columns 32 and 33 are the housing's outline and its face begins at column 34, both covering
  // the window.
  std::vector<PixelCase> cases = {
      {"ArmorPlate", mod(ModIconStyle::ArmorPlate), {{14, 14}}, kDeep},
      {"ArmorPlate", mod(ModIconStyle::ArmorPlate), {{30, 24}}, kDark},
      {"CargoFrame corner blocks over the frame",
       mod(ModIconStyle::CargoFrame),
       {{15, 15}, {14, 14}, {49, 49}},
       kDeep},
      {"CargoFrame", mod(ModIconStyle::CargoFrame), {{31, 31}}, kBase},
      {"ExtendedMag lip", mod(ModIconStyle::ExtendedMag), {{26, 10}}, kOutline},
      {"ExtendedMag inset on the odd row", mod(ModIconStyle::ExtendedMag), {{26, 11}}, kDeep},
      {"Stabilizer bridge", mod(ModIconStyle::Stabilizer), {{30, 24}}, kOutline},
      {"ReflexSight housing outline over the window",
       mod(ModIconStyle::ReflexSight),
       {{32, 20}, {33, 35}},
       kOutline},
      {"ReflexSight housing face over the window",
       mod(ModIconStyle::ReflexSight),
       {{34, 20}, {35, 35}},
       kBase},
      {"ReflexSight lens", mod(ModIconStyle::ReflexSight), {{18, 22}, {29, 29}}, kLight},
      {"NoiseDampener slats",
       mod(ModIconStyle::NoiseDampener),
       {{14, 16}, {49, 19}, {30, 26}, {30, 36}, {30, 49}},
       kDeep},
      {"NoiseDampener body between slats",
       mod(ModIconStyle::NoiseDampener),
       {{30, 20}, {30, 25}, {30, 50}},
       kBase},
  };
  // The background tile is common to the six styles. Its left strip is light down to row 54, and
  // its right strip is dark from row 8, so the dark strip wins the top-right corner where it meets
  // the light top edge.
  for (std::uint8_t style = 0; style < 6; ++style) {
    const auto name = "tile of style " + std::to_string(style);
    cases.push_back({name, mod(static_cast<ModIconStyle>(style)), {{8, 8}, {8, 54}}, kLight});
    cases.push_back({name, mod(static_cast<ModIconStyle>(style)), {{54, 8}, {55, 55}}, kDark});
  }
  expect_pixels(cases);
}

TEST(ModIcons, EveryStyleStaysInsideItsTile) {
  std::vector<BoundsCase> cases;
  for (std::uint8_t style = 0; style < 6; ++style) {
    // The tile runs from 6 to 57, which is 52 pixels and leaves a margin of 6 on each side of a
    // 64-pixel cell.
    cases.push_back({"style " + std::to_string(style), mod(static_cast<ModIconStyle>(style)), 6, 6, 57, 57});
  }
  expect_bounds(cases);
}

TEST(AmmoIcons, SamplePixelsOfTheLightBoxes) {
  // The light and dark values are the light tier's colours with full alpha, and the tip is the
  // sabot colour with full alpha.
  constexpr Rgba kLight = 0xff58b8e0, kDark = 0xff307898, kTip = 0xffd0d0d0;
  const auto kinetic = ammo(24, std::nullopt, kLightTierColors);
  const auto sabot = ammo(24, kSabotTipColor, kLightTierColors);
  // A width of 24 puts the box at columns 20 to 43, and a two-pixel outline leaves the body 22 to
  // 41. The shadow wins the corners it shares with the highlight: the bottom-left corner and the
  // top-right corner are dark. The sabot band is painted over both side strips down to row 17, so
  // (22, 17) is tip colour there but highlight in the kinetic box, and from row 18 the strips show
  // again.
  expect_pixels({
      {"kinetic notch", kinetic, {{30, 10}, {33, 13}}, kDark},
      {"sabot notch", sabot, {{30, 10}, {33, 13}}, kDark},
      {"kinetic outline and cap band", kinetic, {{29, 10}, {34, 10}, {24, 12}}, kOutline},
      {"kinetic left highlight", kinetic, {{22, 12}, {22, 17}, {22, 18}}, kLight},
      {"sabot band beside the cap band", sabot, {{22, 12}, {40, 13}}, kTip},
      {"sabot band across the body", sabot, {{22, 17}, {30, 14}, {41, 16}}, kTip},
      {"sabot side strips from row 18", sabot, {{22, 18}}, kLight},
      {"kinetic bottom corners", kinetic, {{22, 50}, {41, 50}}, kDark},
      {"outside the box", kinetic, {{19, 30}, {44, 30}}, kUntouched},
      {"bottom-left corner of the body", kinetic, {{22, 51}, {23, 50}}, kDark},
      {"top-right corner of the body", kinetic, {{40, 14}, {41, 15}}, kDark},
  });
}

TEST(AmmoIcons, BoxWidthSetsTheHorizontalExtent) {
  // The box is centred in the cell: (64 - 24) / 2 = 20 gives 20 to 43, and (64 - 30) / 2 = 17
  // gives 17 to 46. A width of 200 is cut to 64 before centring, since 64 - 200 has no valid
  // unsigned result, and the box then fills columns 0 to 63. The height is the same for each
  // width.
  expect_bounds({
      {"width 24", ammo(24, std::nullopt, kLightTierColors), 20, 10, 43, 53},
      {"width 30", ammo(30, kSabotTipColor, kMediumTierColors), 17, 10, 46, 53},
      {"width 36", ammo(36, std::nullopt, kHeavyTierColors), 14, 10, 49, 53},
      {"a width past the cell is held to the cell", ammo(200, kSabotTipColor, kHeavyTierColors), 0, 10, 63,
       53},
  });
}

TEST(PartsIcons, SamplePixelsOfTheLightTier) {
  constexpr Rgba kBase = 0xff40a0c8, kLight = 0xff58b8e0, kDark = 0xff307898;
  const auto armor = armor_parts(kLightTierColors);
  const auto weapon = weapon_parts(kLightTierColors);
  // The gap in the armour parts is a real hole: the pixel keeps the canvas's zero, so whatever
  // lies under the icon shows through.
  expect_pixels({
      {"armour parts highlight", armor, {{10, 40}, {11, 24}, {16, 48}}, kLight},
      {"armour parts shadow", armor, {{52, 10}, {52, 24}}, kDark},
      {"armour parts strap", armor, {{16, 50}}, kBase},
      {"armour parts gap", armor, {{14, 44}}, kUntouched},
      {"weapon parts dark faces", weapon, {{8, 20}, {38, 36}}, kDark},
      {"weapon parts outlines", weapon, {{14, 20}, {38, 33}}, kOutline},
  });
  // The two pictures have different outlines, 48 by 48 for the armour parts and 52 by 40 for the
  // weapon parts.
  expect_bounds({
      {"armour parts", armor, 8, 8, 55, 55},
      {"weapon parts", weapon, 6, 10, 57, 49},
  });
}

// Replaces every pixel colour by its image under `map`; pixels whose colour is not in it stay.
IconCanvas recoloured(IconCanvas canvas, const std::vector<std::pair<Rgba, Rgba>>& map) {
  IconCanvas out(canvas.stride(), canvas.height());
  for (std::uint64_t y = 0; y < canvas.height(); ++y) {
    for (std::uint64_t x = 0; x < canvas.stride(); ++x) {
      Rgba colour = canvas.at(x, y);
      for (const auto& [from, to] : map) {
        // The first match ends the search, so a replaced colour is not looked up again. Without
        // the break, a target colour that is also a later source would be changed twice.
        if (colour == from) {
          colour = to;
          break;
        }
      }
      // One-pixel fills go through the routine the painters use, so the result has the same byte
      // order and can be compared byte by byte. Unpainted pixels are copied as zero.
      fill_rect(out.span(), out.stride(), x, y, 1, 1, colour);
    }
  }
  return out;
}

// Painters store tier colours with full alpha, so both sides pass through opaque; a raw tier value
// need not equal the pixel it produces.
std::vector<std::pair<Rgba, Rgba>> tier_map(const IconTierColors& from, const IconTierColors& to) {
  return {{opaque(from.base), opaque(to.base)},
          {opaque(from.light), opaque(to.light)},
          {opaque(from.dark), opaque(to.dark)}};
}

TEST(PartsIcons, TiersDifferOnlyInColour) {
  // Recolouring the light picture must give exactly the other tier's bytes. This proves that
  // shapes do not depend on the tier, and also that outline, tip colour and gaps, which the map
  // does not mention, stay the same. The ammo box uses width 30 for each tier because its width is
  // an argument of its own and would otherwise change the shape.
  for (const auto* tier : {&kMediumTierColors, &kHeavyTierColors}) {
    const auto map = tier_map(kLightTierColors, *tier);
    EXPECT_EQ(recoloured(paint_test_cell(armor_parts(kLightTierColors)), map).bytes(),
              paint_test_cell(armor_parts(*tier)).bytes());
    EXPECT_EQ(recoloured(paint_test_cell(weapon_parts(kLightTierColors)), map).bytes(),
              paint_test_cell(weapon_parts(*tier)).bytes());
    EXPECT_EQ(recoloured(paint_test_cell(ammo(30, kSabotTipColor, kLightTierColors)), map).bytes(),
              paint_test_cell(ammo(30, kSabotTipColor, *tier)).bytes());
  }
}

TEST(PartsIcons, TheTopByteOfAColourArgumentIsIgnored) {
  // The low three bytes equal the light tier's colours and just the top bytes vary. If a painter
  // stored the argument as given, 0x7f or 0x01 would end up as the pixel's alpha.
  const IconTierColors noisy = {0x7f40a0c8, 0x0158b8e0, 0xff307898};
  EXPECT_EQ(paint_test_cell(weapon_parts(noisy)).bytes(),
            paint_test_cell(weapon_parts(kLightTierColors)).bytes());
  EXPECT_EQ(paint_test_cell(ammo(24, 0x12d0d0d0, noisy)).bytes(),
            paint_test_cell(ammo(24, kSabotTipColor, kLightTierColors)).bytes());
}

TEST(RepairKitIcons, SamplePixels) {
  constexpr Rgba kCase = 0xfff0f0f0, kWhite = 0xffffffff, kGrey = 0xffd0d0d0;
  const auto armor = repair_kit(RepairKitStyle::Armor);
  const auto weapon = repair_kit(RepairKitStyle::Weapon);
  // The case's side strips win the corners: the left highlight covers the bottom shadow at (8,
  // 106), and the right shadow covers the top highlight at (54, 22). They also run unbroken past
  // the seam, which spans columns 10 to 53. The neck is painted after the top highlight, with its
  // outline at columns 28 and 35 and its face at 30 and 33. In the plate, row 85 is still the
  // light strip and row 86 the face.
  expect_pixels({
      {"case bottom-left corner", armor, {{8, 106}, {9, 107}}, kWhite},
      {"case top-right corner", armor, {{54, 22}, {55, 23}}, kGrey},
      {"handle opening and plate gap", armor, {{24, 14}, {16, 78}, {16, 81}}, kCase},
      {"top highlight beside the neck", armor, {{36, 22}}, kWhite},
      {"neck outline over the highlight", armor, {{28, 22}, {35, 23}}, kOutline},
      {"neck face over the highlight", armor, {{30, 22}, {33, 23}}, kGrey},
      {"seam", weapon, {{10, 52}, {53, 53}}, kGrey},
      {"side strips beside the seam", weapon, {{8, 52}, {9, 53}}, kWhite},
      {"plate top strip", armor, {{22, 85}, {16, 62}}, 0xffc0a890},
      {"plate face", armor, {{22, 86}}, 0xffa08870},
      {"tool outline", weapon, {{22, 65}, {22, 86}}, kOutline},
      {"tool shaft", weapon, {{22, 66}}, kGrey},
      {"can", weapon, {{36, 66}}, 0xff3090c8},
      {"cap", weapon, {{40, 60}}, 0xff2070a0},
  });
  // Both kits fill the same area, which reaches row 109 and so needs a cell 128 pixels high.
  expect_bounds({
      {"Armor", armor, 6, 10, 57, 109},
      {"Weapon", weapon, 6, 10, 57, 109},
  });
}

TEST(RepairKitIcons, AnyStyleButArmorPaintsTheWeaponKit) {
  // A value other than Armor, here 7, takes the weapon branch instead of painting nothing.
  EXPECT_EQ(paint_test_cell(repair_kit(static_cast<RepairKitStyle>(7))).bytes(),
            paint_test_cell(repair_kit(RepairKitStyle::Weapon)).bytes());
  // If the two kits looked alike, the check above would hold whichever branch was taken, so they
  // must differ.
  EXPECT_NE(paint_test_cell(repair_kit(RepairKitStyle::Armor)).bytes(),
            paint_test_cell(repair_kit(RepairKitStyle::Weapon)).bytes());
}

TEST(MaterialIcons, SamplePixels) {
  constexpr Rgba kBody = 0xff3090c8, kHighlight = 0xff48a8e0, kShadow = 0xff2070a0, kDark = 0xff185880,
                 kRed = 0xff3333cc;
  // Many of these samples mark the last pixel of one shape and the first of the next. The upright
  // of the MedicalSupplies cross starts at column 26 and its bar at column 20, so the pixels at 25
  // and 19 are still body. The ChemicalInjectors highlight ends at row 29 and the contents begin
  // at row 30. On Scrap the highlight stops at column 39 before the dent's outline at 40, and the
  // bottom shadow resumes at column 22 after the outline at 21. Electronics and Fabric are sampled
  // where a shadow strip might be expected but the body shows.
  expect_pixels({
      {"Plating left corners", material(MaterialIconStyle::Plating), {{8, 16}, {8, 47}}, kHighlight},
      {"Plating right corners", material(MaterialIconStyle::Plating), {{55, 16}, {55, 47}}, kShadow},
      {"Mechanical lugs", material(MaterialIconStyle::Mechanical), {{20, 12}, {20, 48}}, kBody},
      {"Mechanical block outline", material(MaterialIconStyle::Mechanical), {{20, 16}, {20, 47}}, kOutline},
      {"Mechanical highlight", material(MaterialIconStyle::Mechanical), {{20, 18}}, kHighlight},
      {"MedicalSupplies cross",
       material(MaterialIconStyle::MedicalSupplies),
       {{32, 32}, {26, 20}, {20, 26}},
       kRed},
      {"MedicalSupplies around the cross",
       material(MaterialIconStyle::MedicalSupplies),
       {{25, 20}, {19, 26}},
       kBody},
      {"ChemicalInjectors highlight", material(MaterialIconStyle::ChemicalInjectors), {{14, 29}}, kHighlight},
      {"ChemicalInjectors contents",
       material(MaterialIconStyle::ChemicalInjectors),
       {{14, 30}, {34, 32}},
       kDark},
      {"Scrap highlight ends before the dent", material(MaterialIconStyle::Scrap), {{39, 12}}, kHighlight},
      {"Scrap dent outlines", material(MaterialIconStyle::Scrap), {{40, 12}, {21, 50}}, kOutline},
      {"Scrap shadow starts after the dent", material(MaterialIconStyle::Scrap), {{22, 50}}, kShadow},
      {"Electronics has no shadow strip", material(MaterialIconStyle::Electronics), {{30, 49}}, kBody},
      {"Electronics traces cross", material(MaterialIconStyle::Electronics), {{20, 22}, {38, 45}}, kDark},
      {"Chemicals contents leave two body rows",
       material(MaterialIconStyle::Chemicals),
       {{30, 52}, {30, 53}},
       kBody},
      {"Fabric fold lines", material(MaterialIconStyle::Fabric), {{30, 26}, {30, 37}}, kShadow},
      {"Fabric has no bottom shadow", material(MaterialIconStyle::Fabric), {{30, 47}}, kBody},
      {"PowerCell band", material(MaterialIconStyle::PowerCell), {{14, 28}, {49, 43}}, kHighlight},
  });
}

TEST(MaterialIcons, PicturesStayInsideTheirCell) {
  // Margins differ between pictures and need not be even: Chemicals leaves 16 columns on both
  // sides, while ChemicalInjectors leaves 12 on the left and 16 on the right.
  expect_bounds({
      {"Scrap", material(MaterialIconStyle::Scrap), 8, 10, 55, 53},
      {"Electronics", material(MaterialIconStyle::Electronics), 8, 12, 55, 51},
      {"Chemicals", material(MaterialIconStyle::Chemicals), 16, 6, 47, 55},
      {"Plating", material(MaterialIconStyle::Plating), 6, 14, 57, 49},
      {"Mechanical", material(MaterialIconStyle::Mechanical), 8, 8, 55, 55},
      {"Fabric", material(MaterialIconStyle::Fabric), 8, 14, 55, 49},
      {"MedicalSupplies", material(MaterialIconStyle::MedicalSupplies), 8, 12, 55, 51},
      {"ChemicalInjectors", material(MaterialIconStyle::ChemicalInjectors), 12, 8, 47, 55},
      {"PowerCell", material(MaterialIconStyle::PowerCell), 8, 6, 55, 53},
  });
}

// These three are shared by the sample test and the palette test, so both rely on the same weapon
// frame colours.
constexpr Rgba kWeaponFrameBody = 0xff888078, kWeaponFrameWindow = 0xff686058, kWeaponFrameBolt = 0xff585048;

TEST(FrameIcons, SamplePixels) {
  // The frame painters already have the common signature and are passed by name. Painting order
  // decides most samples: on the large frame the upright comes after the crossbar, so its outline
  // interrupts the bar's light strip at columns 60 and 65. The lower bolts begin at column 11,
  // directly beside the border pixel at column 10. On the broken frame, row 13 is highlight and
  // row 14 is the hole right below it.
  expect_pixels({
      {"large frame upright strip across the crossbar",
       paint_frame_weapon_heavy_icon,
       {{62, 55}, {63, 22}, {62, 93}},
       kWeaponFrameBody},
      {"large frame upright outline cuts the crossbar strip",
       paint_frame_weapon_heavy_icon,
       {{60, 55}, {65, 54}},
       kOutline},
      {"large frame lower bolts reach the border",
       paint_frame_weapon_heavy_icon,
       {{11, 106}, {116, 106}},
       kWeaponFrameBolt},
      {"large frame border beside the bolt", paint_frame_weapon_heavy_icon, {{10, 106}}, kOutline},
      {"tall frame crossbar: dark over light", paint_frame_weapon_med_icon, {{20, 53}}, kOutline},
      {"tall frame crossbar light strip", paint_frame_weapon_med_icon, {{20, 54}}, kWeaponFrameBody},
      {"tall frame window below the crossbar", paint_frame_weapon_med_icon, {{20, 56}}, kWeaponFrameWindow},
      {"small frame bolt", paint_frame_weapon_light_icon, {{11, 13}, {52, 42}}, kWeaponFrameBolt},
      {"broken frame upper hole under the highlight",
       paint_broken_frame_icon,
       {{38, 14}, {51, 23}},
       0xff183060},
      {"broken frame highlight", paint_broken_frame_icon, {{38, 13}}, 0xff4878c0},
      {"broken frame shadow under the lower hole", paint_broken_frame_icon, {{12, 42}}, 0xff204078},
  });
  // The small and broken frames fit a 64 by 64 cell, the tall ones need 64 by 128 and the large
  // ones 128 by 128. A frame has the same box in either palette.
  expect_bounds({
      {"small", paint_frame_weapon_light_icon, 8, 10, 55, 45},
      {"broken", paint_broken_frame_icon, 8, 10, 55, 45},
      {"tall weapon", paint_frame_weapon_med_icon, 8, 8, 55, 107},
      {"tall armour", paint_frame_armor_light_icon, 8, 8, 55, 107},
      {"large weapon", paint_frame_weapon_heavy_icon, 8, 8, 119, 107},
      {"large armour", paint_frame_armor_med_heavy_icon, 8, 8, 119, 107},
  });
}

TEST(FrameIcons, ArmourFramesAreWeaponFramesInTheSteelPalette) {
  // The map lists the three armour colours that have a weapon counterpart. The outline is absent,
  // so the comparison also requires it to be equal in both palettes.
  const std::vector<std::pair<Rgba, Rgba>> armor_to_weapon = {
      {0xff988060, kWeaponFrameBody}, {0xff786040, kWeaponFrameWindow}, {0xff685030, kWeaponFrameBolt}};
  EXPECT_EQ(recoloured(paint_test_cell(paint_frame_armor_light_icon), armor_to_weapon).bytes(),
            paint_test_cell(paint_frame_weapon_med_icon).bytes());
  EXPECT_EQ(recoloured(paint_test_cell(paint_frame_armor_med_heavy_icon), armor_to_weapon).bytes(),
            paint_test_cell(paint_frame_weapon_heavy_icon).bytes());
  // Shows that the palettes really differ; otherwise the recolouring would prove nothing.
  EXPECT_NE(paint_test_cell(paint_frame_armor_light_icon).bytes(),
            paint_test_cell(paint_frame_weapon_med_icon).bytes());
}

TEST(GenericIcons, SamplePixels) {
  // The cards have an outline colour of their own, different from the common one used by most
  // other pictures.
  constexpr Rgba kCardOutline = 0xff3a2a1a, kCardShadow = 0xff382818, kCardHighlight = 0xff685038;
  // On the cards the right shadow and the left highlight are painted over the bottom shadow, as
  // (54, 116) and (8, 117) show. The middle cartridge of the supply card has its edges at columns
  // 28 and 33 and its tip between them from 29 to 32; the left one starts two rows lower, at row
  // 28. The data chip's contact dots must be painted last, because they cover both the shadow at
  // row 52 and the outline at row 55.
  expect_pixels({
      {"weapon card panel", generic(GenericIcon::WeaponBlueprint), {{20, 20}, {49, 65}}, 0xffe0c040},
      {"weapon card pistol",
       generic(GenericIcon::WeaponBlueprint),
       {{34, 30}, {14, 32}, {27, 53}},
       kCardOutline},
      {"armour card neck opening", generic(GenericIcon::ArmorBlueprint), {{26, 26}, {33, 31}}, 0xffa0b040},
      {"supply card cartridge edges",
       generic(GenericIcon::SupplyBlueprint),
       {{28, 26}, {33, 26}, {18, 28}, {23, 31}},
       kCardOutline},
      {"supply card cartridge tips",
       generic(GenericIcon::SupplyBlueprint),
       {{29, 26}, {32, 29}, {39, 30}},
       0xff30a0d0},
      {"special card window", generic(GenericIcon::SpecialBlueprint), {{28, 34}, {35, 41}}, 0xff60c050},
      {"card right shadow over the bottom shadow",
       generic(GenericIcon::SpecialBlueprint),
       {{54, 116}, {55, 10}},
       kCardShadow},
      {"card left highlight over the bottom shadow",
       generic(GenericIcon::SpecialBlueprint),
       {{8, 117}},
       kCardHighlight},
      {"card dots", generic(GenericIcon::SupplyBlueprint), {{16, 108}, {47, 111}}, kCardHighlight},
      {"data chip contact dots over the shadow and outline",
       generic(GenericIcon::EncryptedLocationData),
       {{16, 52}, {16, 55}, {43, 55}},
       0xff186090},
      {"data chip keyhole", generic(GenericIcon::EncryptedLocationData), {{31, 40}, {32, 43}}, 0xff38a0e0},
      {"data chip shackle opening", generic(GenericIcon::EncryptedLocationData), {{30, 30}}, 0xff2080c0},
      {"map key chip centre", generic(GenericIcon::MapKey), {{30, 30}, {33, 33}}, 0xff70e8f0},
      {"map key corner tab", generic(GenericIcon::MapKey), {{48, 12}}, 0xff482080},
  });
  // A blueprint card is 112 rows high and needs a 128-pixel cell, whereas the data chip and the
  // map key fit in 64.
  expect_bounds({
      {"weapon card", generic(GenericIcon::WeaponBlueprint), 6, 8, 57, 119},
      {"data chip", generic(GenericIcon::EncryptedLocationData), 8, 8, 55, 55},
      {"map key", generic(GenericIcon::MapKey), 6, 8, 57, 55},
  });
}

TEST(GenericIcons, TheFourCardsDifferOnlyInsideThePanel) {
  // The weapon card is the reference: if the other three match it outside the panel, they also
  // match one another there.
  const IconCanvas weapon = paint_test_cell(generic(GenericIcon::WeaponBlueprint));
  for (const GenericIcon card :
       {GenericIcon::ArmorBlueprint, GenericIcon::SupplyBlueprint, GenericIcon::SpecialBlueprint}) {
    const IconCanvas other = paint_test_cell(generic(card));
    int differing_inside = 0;
    for (std::uint64_t y = 0; y < 128; ++y) {
      for (std::uint64_t x = 0; x < 64; ++x) {
        // The panel is half-open, columns 14 to 49 and rows 18 to 65. Widening it would excuse
        // differences in the card's frame, and narrowing it would report the drawings inside.
        const bool in_panel = x >= 14 && x < 50 && y >= 18 && y < 66;
        const bool same =
            weapon.at(kTestCellX + x, kTestCellY + y) == other.at(kTestCellX + x, kTestCellY + y);
        if (!in_panel) {
          // The assertion ends the test at the first stray pixel, which avoids thousands of
          // messages when a whole card is displaced.
          ASSERT_TRUE(same) << "card " << int(card) << " at (" << x << ", " << y << ")";
        } else if (!same) {
          ++differing_inside;
        }
      }
    }
    // At least one pixel has to differ, so two blueprint classes cannot share the same card.
    EXPECT_GT(differing_inside, 0);
  }
}

TEST(InlineIcons, SamplePixels) {
  // The keycard's chip reaches two pixels beyond its centre field on each side, from 16 to 27
  // around 18 to 25. A fallback has a two-pixel border, so for 192 by 64 the fill runs from (2, 2)
  // to (189, 61). At width 3 the two borders meet and no column is left: 3 - 4 would be negative,
  // and as an unsigned number it would become a huge fill. The Document category has a palette of
  // its own.
  expect_pixels({
      {"keycard chip centre", paint_keycard_icon, {{18, 32}, {25, 35}}, 0xff30a8d4},
      {"keycard chip", paint_keycard_icon, {{16, 30}, {27, 37}}, 0xff48c8f0},
      {"keycard text lines", paint_keycard_icon, {{14, 46}, {41, 52}}, 0xff2080a0},
      {"tall salvage bands and caps",
       paint_tall_salvage_icon,
       {{14, 48}, {49, 129}, {14, 12}, {49, 171}},
       0xff183060},
      {"tall salvage highlight", paint_tall_salvage_icon, {{12, 10}, {13, 175}}, 0xff4878c0},
      {"tall salvage shadow", paint_tall_salvage_icon, {{51, 10}, {20, 175}}, 0xff204078},
      {"fallback border",
       fallback(192, 64, IconCategory::Weapon),
       {{0, 0}, {1, 1}, {191, 63}, {190, 30}, {100, 62}},
       0xff2e2e2e},
      {"fallback fill", fallback(192, 64, IconCategory::Weapon), {{2, 2}, {189, 61}}, 0xff8a8a8a},
      {"blueprint fallback border",
       fallback(64, 128, IconCategory::Document),
       {{0, 127}, {63, 0}},
       0xff103846},
      {"blueprint fallback fill", fallback(64, 128, IconCategory::Document), {{2, 125}, {61, 2}}, 0xff30a8d4},
      {"a fallback too small for a fill is all border",
       fallback(3, 64, IconCategory::Other),
       {{1, 30}, {2, 30}},
       0xff2a2a2a},
  });
  // The keycard and the salvage picture keep a margin, but the fallback covers its cell from edge
  // to edge.
  expect_bounds({
      {"keycard", paint_keycard_icon, 6, 8, 57, 55},
      {"tall salvage", paint_tall_salvage_icon, 10, 8, 53, 177},
      {"fallback fills its whole cell", fallback(192, 64, IconCategory::Weapon), 0, 0, 191, 63},
  });
  // With no width or no height even the border is left out, although the other dimension is
  // positive.
  EXPECT_TRUE(test::painted_bounds(paint_test_cell(fallback(0, 64, IconCategory::Weapon))).empty);
  EXPECT_TRUE(test::painted_bounds(paint_test_cell(fallback(64, 0, IconCategory::Weapon))).empty);
}

std::size_t painted_pixel_count(const IconCanvas& canvas) {
  std::size_t count = 0;
  for (std::uint64_t y = 0; y < canvas.height(); ++y) {
    // Any non-zero value counts, so translucent marks are included along with opaque ones.
    for (std::uint64_t x = 0; x < canvas.stride(); ++x) count += canvas.at(x, y) != 0 ? 1 : 0;
  }
  return count;
}

TEST(WearOverlays, SamplePixelsAndCoverage) {
  // Lines and cracks are stored with partial alpha, which rises with the wear: 0x50, 0x64, then
  // 0x78. Dents are opaque and are painted over the lines. The values appear unblended because the
  // overlay is written straight to the canvas. Scratches are diagonals that move one column per
  // row, so the one from (12, 8) to (31, 27) has 20 pixels, and the one from (48, 30) to (35, 43)
  // has 14.
  expect_pixels({
      {"scratch ends", overlay(WearOverlay::Scratched), {{12, 8}, {31, 27}, {48, 30}, {35, 43}}, 0x50404040},
      {"dented lines",
       overlay(WearOverlay::Dented),
       {{8, 6}, {29, 27}, {6, 46}, {21, 61}, {28, 50}},
       0x64404040},
      {"dents", overlay(WearOverlay::Dented), {{18, 20}, {20, 22}, {44, 26}, {32, 50}}, 0xff303030},
      {"cracked lines", overlay(WearOverlay::Cracked), {{24, 0}, {8, 16}, {26, 40}, {41, 59}}, 0x78404040},
      {"the crack",
       overlay(WearOverlay::Cracked),
       {{19, 19}, {20, 19}, {43, 43}, {44, 43}, {41, 23}, {41, 24}, {32, 33}},
       0x78202020},
      {"dents over lines",
       overlay(WearOverlay::Cracked),
       {{22, 44}, {48, 24}, {8, 38}, {44, 52}},
       0xff282828},
      {"between the marks", overlay(WearOverlay::Cracked), {{0, 0}, {63, 63}, {30, 20}}, kUntouched},
  });
  // Four scratches of 20, 18, 14 and 16 pixels that never meet: anything else is left transparent.
  EXPECT_EQ(painted_pixel_count(paint_test_cell(overlay(WearOverlay::Scratched))), 68u);
  for (const WearOverlay wear : {WearOverlay::Scratched, WearOverlay::Dented, WearOverlay::Cracked}) {
    // Just containment in the cell is required here, not exact edges. An overlay that painted
    // nothing would fail too, because its bounds stay at 0, left of the test cell.
    const PaintedBounds bounds = test::painted_bounds(paint_test_cell(overlay(wear)));
    EXPECT_GE(bounds.left, kTestCellX);
    EXPECT_GE(bounds.top, kTestCellY);
    EXPECT_LT(bounds.right, kTestCellX + 64);
    EXPECT_LT(bounds.bottom, kTestCellY + 64);
  }
}

// Every painter of this family, bound to a style, with its cell size.
struct SizedPainter {
  std::string name;
  BoundPainter painter;
  // The tests below use this size to place the cut and to choose the area they compare; too small
  // a value would leave part of the picture unchecked.
  std::uint32_t w, h;
};

// Adding a picture here puts it under the three shared rules that follow. The tall and large
// frames appear in one palette each, since the palette test ties the other palette to the same
// shapes. A new entry must fit both canvases: the tallest, 192 rows, ends at row 195 of the 260 on
// the test canvas and at row 194 of the 200 on the shifted one.
std::vector<SizedPainter> all_pictures() {
  std::vector<SizedPainter> all;
  for (std::uint8_t s = 0; s < 6; ++s)
    all.push_back({"mod " + std::to_string(s), mod(ModIconStyle{s}), 64, 64});
  for (std::uint8_t s = 0; s < 9; ++s) {
    all.push_back({"material " + std::to_string(s), material(MaterialIconStyle{s}), 64, 64});
  }
  for (std::uint8_t g = 0; g < 6; ++g) {
    // The first four generic icons are the blueprint cards, which are twice as high as the other
    // two.
    all.push_back({"generic " + std::to_string(g), generic(GenericIcon{g}), 64, g < 4 ? 128u : 64u});
  }
  all.push_back({"ammo", ammo(36, kSabotTipColor, kHeavyTierColors), 64, 64});
  all.push_back({"armour parts", armor_parts(kMediumTierColors), 64, 64});
  all.push_back({"weapon parts", weapon_parts(kMediumTierColors), 64, 64});
  all.push_back({"armour repair kit", repair_kit(RepairKitStyle::Armor), 64, 128});
  all.push_back({"weapon repair kit", repair_kit(RepairKitStyle::Weapon), 64, 128});
  all.push_back({"small frame", paint_frame_weapon_light_icon, 64, 64});
  all.push_back({"tall frame", paint_frame_armor_light_icon, 64, 128});
  all.push_back({"large frame", paint_frame_weapon_heavy_icon, 128, 128});
  all.push_back({"broken frame", paint_broken_frame_icon, 64, 64});
  all.push_back({"keycard", paint_keycard_icon, 64, 64});
  all.push_back({"tall salvage", paint_tall_salvage_icon, 64, 192});
  all.push_back({"cracked overlay", overlay(WearOverlay::Cracked), 64, 64});
  return all;
}

TEST(IconPictures, PaintingTwiceEqualsPaintingOnce) {
  for (const SizedPainter& p : all_pictures()) {
    IconCanvas twice = paint_test_cell(p.painter);
    // The second pass runs over the finished picture. A painter that blended with what is already
    // there would darken the translucent lines of the cracked overlay and fail here.
    p.painter(twice.span(), twice.stride(), kTestCellX, kTestCellY);
    EXPECT_EQ(twice.bytes(), paint_test_cell(p.painter).bytes()) << p.name;
  }
}

TEST(IconPictures, ACellPartlyPastTheSliceKeepsThePixelsInsideIt) {
  for (const SizedPainter& p : all_pictures()) {
    SCOPED_TRACE(p.name);
    const IconCanvas full = paint_test_cell(p.painter);
    // Cut the slice in the middle of a pixel halfway down the cell.
    const std::size_t cut = ((kTestCellY + p.h / 2) * test::kTestStride + kTestCellX + p.w / 2) * 4 + 2;
    // For a 64 by 64 picture the cut is ((3 + 32) * 301 + 5 + 32) * 4 + 2 = 42290, which leaves
    // two bytes of pixel 10572 inside the slice.
    IconCanvas cut_canvas(test::kTestStride, test::kTestHeight);
    // The painter sees just the shortened span while the whole buffer stays available for the
    // check, so a write beyond the slice would be found.
    p.painter(cut_canvas.span().first(cut), cut_canvas.stride(), kTestCellX, kTestCellY);
    for (std::size_t b = 0; b < full.bytes().size(); ++b) {
      // Rounding the cut down to 42288 drops the split pixel completely: its first two bytes would
      // fit, but they must stay zero. Up to there the bytes equal those of the full picture.
      const std::uint8_t expected = b < cut / 4 * 4 ? full.bytes()[b] : 0;
      ASSERT_EQ(cut_canvas.bytes()[b], expected) << "byte " << b;
    }
  }
}

TEST(IconPictures, TheCellRelativePictureDoesNotDependOnOriginOrStride) {
  for (const SizedPainter& p : all_pictures()) {
    const IconCanvas reference = paint_test_cell(p.painter);
    // A far wider stride and an even, distant origin replace the test cell's values, so an offset
    // computed from the wrong one of them shifts or shears the picture.
    IconCanvas moved(2048, 200);
    p.painter(moved.span(), moved.stride(), 1600, 2);
    for (std::uint64_t y = 0; y < p.h; ++y) {
      for (std::uint64_t x = 0; x < p.w; ++x) {
        // The comparison covers the whole cell including its unpainted pixels, so gaps and margins
        // have to agree as well.
        ASSERT_EQ(moved.at(1600 + x, 2 + y), reference.at(kTestCellX + x, kTestCellY + y))
            << p.name << " at (" << x << ", " << y << ")";
      }
    }
  }
}

}  // namespace
}  // namespace ferrow::render::icons::icon_pictures_test
