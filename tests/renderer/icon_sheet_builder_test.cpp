/*
 * Checks how item pictures are packed into one sheet 2048 pixels wide with four bytes per pixel:
 * where cells land, what is painted in them, how tall the canvas gets and when a build fails.
 * Tests of the full catalogue read one shared sheet that is built on first use and never changed.
 * Tests of other inputs pass their own item source to build_item_icon_sheet and inspect that
 * result. Pixel tests copy a cell out of the sheet and compare it with another cell, or with the
 * same painter run alone on a blank canvas.
 */
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/renderer/icons/inline_icons.hpp"
#include "ferrow/renderer/icons/material_icons.hpp"
#include "ferrow/renderer/icons/sheet_builder.hpp"

#include "icon_canvas.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"

namespace ferrow::render::icons {
namespace {

using enum ItemKindTag;

// The function-local static builds the sheet on the first call, and later calls return the same
// object, so tests must treat it as read-only.
const ItemIconSheet& built_sheet() {
  static const ItemIconSheet sheet = [] {
    auto built = build_item_icon_sheet();
    // ADD_FAILURE records the error without returning. The fatal gtest macros contain a plain
    // return, which would not compile in a lambda that returns a value.
    if (!built.ok()) ADD_FAILURE() << built.error().message();
    return std::move(built).value();
  }();
  return sheet;
}

// Cells fill a shelf from left to right, and a new shelf opens when the next cell no longer fits.
// SalvageElectronics ends at column 1856 + 128 = 1984, so the 128-wide SalvageChassis cannot use
// the last 64 columns and starts shelf 2 at row 128. The table pins cells at shelf edges, so a
// changed footprint or kind order shifts the expected values after it.
TEST(IconSheetBuilder, ShelfLayoutOfTheItemCatalogue) {
  const struct {
    ItemKindTag kind;
    std::uint16_t x, y, w, h;
  } cells[] = {
      // shelf 1, 128 rows
      {AmmoLightKinetic, 0, 0, 64, 64},
      {SalvageElectronics, 1856, 0, 128, 128},
      // shelf 2, 192 rows; its last cell ends exactly at column 2048
      {SalvageChassis, 0, 128, 128, 128},
      {SalvageRustedFasteners, 1984, 128, 64, 64},
      // shelf 3, 128 rows
      {SalvageScrapMetalBits, 0, 320, 64, 64},
      {PartMediumWeapon, 1984, 320, 64, 64},
      // shelf 4, 192 rows; Armor needs row 640 and grows the canvas to 1024 rows
      {PartHeavyWeapon, 0, 448, 64, 64},
      {Armor, 448, 448, 128, 192},
      {ArmorVaporVest, 1920, 448, 128, 192},
      // shelf 5
      {ArmorVanguardRig, 0, 640, 128, 192},
      {BlueprintIncendiaryGrenade, 1984, 640, 64, 128},
      // shelf 6
      {BlueprintHunterSeeker, 0, 832, 64, 128},
      {WeaponForgePattern, 1664, 832, 256, 192},
      // shelf 7; WeaponMarauder needs row 1152 and grows the canvas to 2048 rows
      {WeaponMarauder, 0, 1024, 192, 128},
      {WeaponSabre, 192, 1024, 256, 128},
      {WeaponTwinfang, 448, 1024, 128, 64},
  };
  const ItemIconSheet& sheet = built_sheet();
  for (const auto& c : cells) {
    SCOPED_TRACE(item_kind_name(c.kind));
    const auto rect = sheet.kind_rects.find(c.kind);
    // Stops the test before an empty rect is dereferenced below.
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(rect->x, c.x);
    EXPECT_EQ(rect->y, c.y);
    EXPECT_EQ(rect->w, c.w);
    EXPECT_EQ(rect->h, c.h);
  }

  const struct {
    GenericIcon icon;
    IconRect rect;
  } generics[] = {
      {GenericIcon::WeaponBlueprint, {576, 1024, 64, 128, IconCategory::Document}},
      {GenericIcon::ArmorBlueprint, {640, 1024, 64, 128, IconCategory::Document}},
      {GenericIcon::SupplyBlueprint, {704, 1024, 64, 128, IconCategory::Document}},
      {GenericIcon::SpecialBlueprint, {768, 1024, 64, 128, IconCategory::Document}},
      {GenericIcon::EncryptedLocationData, {832, 1024, 64, 64, IconCategory::Other}},
      {GenericIcon::MapKey, {896, 1024, 64, 64, IconCategory::Document}},
  };
  // Compares the optional with a plain rect, so a missing card fails the check without being
  // dereferenced.
  for (const auto& g : generics) EXPECT_EQ(sheet.generic_rects.find(g.icon), g.rect) << int(g.icon);

  // The extra parentheses keep the commas of the array type and its initializer from splitting the
  // macro's arguments.
  EXPECT_EQ(sheet.wear_overlays,
            (std::array<IconOrigin, kWearOverlayCount>{{{960, 1024}, {1024, 1024}, {1088, 1024}}}));
  EXPECT_EQ(sheet.width, 2048u);
  EXPECT_EQ(sheet.height, 2048u);
  EXPECT_EQ(sheet.pixels.size(), std::size_t{2048} * 2048 * 4);
  EXPECT_EQ(sheet.kind_rects.size(), 144u);
  EXPECT_EQ(sheet.generic_rects.size(), 6u);
}

// A kind owns a cell exactly when it has no Mk2 base kind and is plain. The others must still get
// a rect from item_icon_rect, which can answer with a cell that is not the kind's own.
TEST(IconSheetBuilder, Mk2KindsGetNoCellAndEveryKindResolves) {
  const ItemIconSheet& sheet = built_sheet();
  // The counter is eight bits wide, so the loop ends only while kItemKindCount is at most 255.
  for (std::uint8_t k = 0; k < kItemKindCount; ++k) {
    const auto kind = static_cast<ItemKindTag>(k);
    SCOPED_TRACE(item_kind_name(kind));
    EXPECT_EQ(sheet.kind_rects.find(kind).has_value(), !mk2_base_kind(kind) && ItemKind(kind).is_plain());
    EXPECT_TRUE(item_icon_rect(sheet, kind).has_value());
  }
}

TEST(IconSheetBuilder, CategoriesFollowUseClassThenTab) {
  const struct {
    ItemKindTag kind;
    IconCategory category;
  } cases[] = {
      {Weapon, IconCategory::Weapon},
      {WeaponSabre, IconCategory::Weapon},
      {Armor, IconCategory::Armor},
      {ArmorCitadelExo, IconCategory::Armor},
      {AmmoHeavySabot, IconCategory::Ammo},
      {TraumaPack, IconCategory::Medical},
      {ProxyMine, IconCategory::Throwable},
      {ModStabilizer, IconCategory::Mod},
      {ArmorRepairKit, IconCategory::Other},
      {SalvageRocketTube, IconCategory::Salvage},
      {BrokenFrame, IconCategory::Salvage},
      {WeaponScrap, IconCategory::Material},
      {Propellant, IconCategory::Material},
      {HeavyArmorParts, IconCategory::Material},
      {ForemansKeycard, IconCategory::Document},
      {BlueprintLightAmmo, IconCategory::Document},
  };
  const ItemIconSheet& sheet = built_sheet();
  for (const auto& c : cases) {
    // The lookup is dereferenced directly, so a kind added to the table must own a cell, which
    // rules out Mk2 kinds.
    EXPECT_EQ(sheet.kind_rects.find(c.kind)->category, c.category) << item_kind_name(c.kind);
  }
  // Tabs with no kind today still map as the table says.
  EXPECT_EQ(icon_category(0, 0), IconCategory::Other);
  EXPECT_EQ(icon_category(0, 5), IconCategory::Other);
  EXPECT_EQ(icon_category(0, 7), IconCategory::Other);
  EXPECT_EQ(icon_category(8, 6), IconCategory::Document);
  EXPECT_EQ(icon_category(3, 2), IconCategory::Salvage);
}

// The sheet's pixels of a rectangle, row by row.
std::vector<std::uint8_t> cell_pixels(const ItemIconSheet& sheet, const IconRect& rect) {
  // Only width and pixels of the sheet are read, which lets painted_alone pass a sheet with
  // nothing else filled in.
  std::vector<std::uint8_t> out;
  for (std::uint32_t y = rect.y; y < rect.y + rect.h; ++y) {
    // The byte offset is (y * width + x) * 4. At row 1024, column 960 of a 2048-wide sheet that is
    // 8392448.
    const auto* row = sheet.pixels.data() + (std::size_t{y} * sheet.width + rect.x) * 4;
    out.insert(out.end(), row, row + std::size_t{rect.w} * 4);
  }
  return out;
}

std::vector<std::uint8_t> kind_pixels(const ItemIconSheet& sheet, ItemKindTag kind) {
  return cell_pixels(sheet, *sheet.kind_rects.find(kind));
}

// A picture painted alone into a cell of the given size.
std::vector<std::uint8_t> painted_alone(const test::BoundPainter& painter, std::uint16_t w, std::uint16_t h) {
  // Starts from zeroed pixels, with the cell's own width as the row stride and the origin at 0, 0,
  // so the result has the same row order as a cell copied from the sheet.
  ItemIconSheet alone;
  alone.width = w;
  alone.pixels.assign(std::size_t{w} * h * 4, 0);
  painter(alone.pixels, w, 0, 0);
  return cell_pixels(alone, IconRect{0, 0, w, h, IconCategory::Other});
}

TEST(IconSheetBuilder, KindsSharingAPictureGetIdenticalCells) {
  const struct {
    ItemKindTag a, b;
  } pairs[] = {
      {Electronics, Wire},
      {Chemicals, Propellant},
      {AlloyPlating, MetalPlate},
      {MechanicalParts, Fastener},
      {FabricPadding, Polymer},
      {FactoryKey, LabKey},
      {FactoryKey, ArmoryKey},
      {FactoryKey, ForemansKeycard},
      {SalvageHydraulicRam, SalvageOpticalBench},
      {SalvageHydraulicRam, SalvageRocketTube},
      {FrameArmorMed, FrameArmorHeavy},
  };
  const ItemIconSheet& sheet = built_sheet();
  for (const auto& p : pairs) {
    EXPECT_EQ(kind_pixels(sheet, p.a), kind_pixels(sheet, p.b))
        << item_kind_name(p.a) << " / " << item_kind_name(p.b);
  }
  // Guards against a false pass: if every cell were blank or held the same picture, all the pairs
  // above would still match.
  EXPECT_NE(kind_pixels(sheet, Electronics), kind_pixels(sheet, Chemicals));
}

TEST(IconSheetBuilder, CellsHoldTheirKindsPicture) {
  // These factories bind a picture's parameters and leave the pixels, stride and position to the
  // caller. Parameters are captured by value because the painter outlives the factory call.
  const auto style = [](MaterialIconStyle s) {
    return [s](PixelSpan p, std::uint64_t st, std::uint64_t x, std::uint64_t y) {
      paint_material_icon(p, st, x, y, s);
    };
  };
  const auto fallback = [](std::uint32_t w, std::uint32_t h, IconCategory c) {
    return [=](PixelSpan p, std::uint64_t st, std::uint64_t x, std::uint64_t y) {
      paint_fallback_icon(p, st, x, y, w, h, c);
    };
  };
  const auto overlay = [](WearOverlay wear) {
    return [wear](PixelSpan p, std::uint64_t st, std::uint64_t x, std::uint64_t y) {
      paint_wear_overlay(p, st, x, y, wear);
    };
  };
  const ItemIconSheet& sheet = built_sheet();
  EXPECT_EQ(kind_pixels(sheet, Scrap), painted_alone(style(MaterialIconStyle::Scrap), 64, 64));
  EXPECT_EQ(kind_pixels(sheet, PowerCell), painted_alone(style(MaterialIconStyle::PowerCell), 64, 64));
  EXPECT_EQ(kind_pixels(sheet, Weapon), painted_alone(fallback(192, 64, IconCategory::Weapon), 192, 64));
  EXPECT_EQ(kind_pixels(sheet, Armor), painted_alone(fallback(128, 192, IconCategory::Armor), 128, 192));
  EXPECT_EQ(kind_pixels(sheet, BlueprintLightAmmo),
            painted_alone(fallback(64, 128, IconCategory::Document), 64, 128));
  // Byte offset of the first overlay's top-left pixel, at column 960, row 1024. The comparison
  // with painted_alone could not reveal an opaque background, since both sides would have it.
  const std::size_t corner = (std::size_t{1024} * 2048 + 960) * 4;
  EXPECT_EQ(sheet.pixels[corner], 0);  // overlays keep their transparent background
  // The position in wear_overlays doubles as the WearOverlay value, so array and enum must keep
  // the same order.
  for (std::size_t i = 0; i < kWearOverlayCount; ++i) {
    const IconRect cell{sheet.wear_overlays[i].x, sheet.wear_overlays[i].y, 64, 64, IconCategory::Other};
    EXPECT_EQ(cell_pixels(sheet, cell), painted_alone(overlay(static_cast<WearOverlay>(i)), 64, 64)) << i;
  }
}

// Marks each pixel that belongs to a kind, a generic card or an overlay, then requires the rest to
// be zero. A painter that spills over its cell's edge into unused space shows up here.
TEST(IconSheetBuilder, NothingIsPaintedOutsideTheCells) {
  const ItemIconSheet& sheet = built_sheet();
  std::vector<bool> covered(std::size_t{sheet.width} * sheet.height, false);
  const auto cover = [&](const IconRect& r) {
    for (std::uint32_t y = r.y; y < r.y + r.h; ++y) {
      for (std::uint32_t x = r.x; x < r.x + r.w; ++x) covered[std::size_t{y} * sheet.width + x] = true;
    }
  };
  for (std::uint8_t k = 0; k < kItemKindCount; ++k) {
    if (const auto r = sheet.kind_rects.find(static_cast<ItemKindTag>(k))) cover(*r);
  }
  for (std::uint8_t g = 0; g < kGenericIconCount; ++g)
    cover(*sheet.generic_rects.find(static_cast<GenericIcon>(g)));
  // Overlays store only an origin; their size is fixed at 64 by 64, and the category merely
  // completes the rect.
  for (const IconOrigin& o : sheet.wear_overlays) cover(IconRect{o.x, o.y, 64, 64, IconCategory::Other});

  // Bytes are counted and checked once at the end, so a bad sheet gives one failure and not one
  // for each of millions of pixels.
  std::size_t stray = 0;
  for (std::size_t i = 0; i < covered.size(); ++i) {
    if (covered[i]) continue;
    for (std::size_t b = 0; b < 4; ++b) stray += sheet.pixels[i * 4 + b] != 0 ? 1 : 0;
  }
  EXPECT_EQ(stray, 0u);
}

// The whole sheet holds exactly the bytes it had when every cell was painted as soon as it was
// placed, onto a canvas that grew as shelves opened (a digest of that sheet).
TEST(IconSheetBuilder, SheetBytesMatchPaintingEachCellAsItIsPlaced) {
  const ItemIconSheet& sheet = built_sheet();
  // A 64-bit FNV-1a hash: xor the byte first, then multiply, wrapping modulo 2^64. Both steps are
  // reversible, so changing any single byte always changes the digest. An intended change to the
  // layout or a painter needs a new expected value.
  std::uint64_t digest = 0xcbf29ce484222325u;
  for (const std::uint8_t b : sheet.pixels) digest = (digest ^ b) * 0x100000001b3u;
  EXPECT_EQ(digest, 0xa65e7c91b0455257u);
}

// The canvas is sized from the layout: the smallest power-of-two height of at least 512 rows
// that holds every cell, one width x height allocation with every cell inside it.
TEST(IconSheetBuilder, TheCanvasHasTheLayoutsSizeWithEveryCellInside) {
  // Only one kind, so its cell alone decides how far down the layout reaches.
  const auto only_chemicals = [](std::uint8_t footprint_rows) {
    return [footprint_rows](ItemKindTag kind) -> std::optional<IconItemInfo> {
      if (kind == Chemicals) return IconItemInfo{1, footprint_rows, 0, 3};
      return std::nullopt;
    };
  };
  const struct {
    const char* name;
    IconItemSource source;
    std::uint32_t height;
  } cases[] = {
      {"the catalogue", catalogue_icon_item_info, 2048},
      {"no kinds", [](ItemKindTag) { return std::optional<IconItemInfo>{}; }, 512},
      {"one kind reaching row 4096 exactly", only_chemicals(64), 4096},
      {"one kind reaching past row 4096", only_chemicals(65), 8192},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto built = build_item_icon_sheet(c.source);
    ASSERT_TRUE(built.ok()) << built.error().message();
    EXPECT_EQ(built->width, 2048u);
    EXPECT_EQ(built->height, c.height);
    EXPECT_EQ(built->pixels.size(), std::size_t{built->width} * built->height * 4);
    // Equal capacity and size show that the buffer holds no spare room left over from growing.
    EXPECT_EQ(built->pixels.capacity(), built->pixels.size());
    std::uint32_t lowest_row = 0;
    const auto check_inside = [&](const IconRect& r) {
      EXPECT_LE(std::uint32_t{r.x} + r.w, built->width) << r.x << "," << r.y;
      EXPECT_LE(std::uint32_t{r.y} + r.h, built->height) << r.x << "," << r.y;
      lowest_row = std::max<std::uint32_t>(lowest_row, std::uint32_t{r.y} + r.h);
    };
    for (std::uint8_t k = 0; k < kItemKindCount; ++k) {
      if (const auto r = built->kind_rects.find(static_cast<ItemKindTag>(k))) check_inside(*r);
    }
    for (std::uint8_t g = 0; g < kGenericIconCount; ++g) {
      check_inside(*built->generic_rects.find(static_cast<GenericIcon>(g)));
    }
    for (const IconOrigin& o : built->wear_overlays) check_inside(IconRect{o.x, o.y, 64, 64, IconCategory::Other});
    // No more rows than the layout needs: half the height would not hold it.
    if (c.height > 512) {
      EXPECT_GT(lowest_row, c.height / 2);
    }
  }
}

TEST(IconSheetBuilder, AKindWithoutADefinitionIsSkippedAndTheRestStillBuilds) {
  // The returned source owns a copy of the list, so it stays valid after this lambda's parameter
  // is gone.
  const auto without = [](std::vector<ItemKindTag> missing) {
    return [missing](ItemKindTag kind) -> std::optional<IconItemInfo> {
      for (const ItemKindTag m : missing) {
        if (m == kind) return std::nullopt;
      }
      return catalogue_icon_item_info(kind);
    };
  };
  const auto built = build_item_icon_sheet(without({AmmoLightKinetic, Weapon, BlueprintViper}));
  ASSERT_TRUE(built.ok()) << built.error().message();
  // The full catalogue gives 144 cells, less the three removed here.
  EXPECT_EQ(built->kind_rects.size(), 141u);
  EXPECT_EQ(item_icon_rect(*built, AmmoLightKinetic), std::nullopt);
  EXPECT_EQ(item_icon_rect(*built, Weapon), std::nullopt);
  // The blueprint's own cell goes, but its lookup answers from the generic cards as before.
  EXPECT_EQ(built->kind_rects.find(BlueprintViper), std::nullopt);
  EXPECT_EQ(item_icon_rect(*built, BlueprintViper), built->generic_rects.find(GenericIcon::WeaponBlueprint));
  // Later kinds move up into the freed space.
  EXPECT_EQ(built->kind_rects.find(AmmoMediumKinetic)->x, 0);

  // The generic cards do not depend on the item source, so they are placed even when no kind has a
  // definition, on a canvas of the minimum height.
  const auto empty = build_item_icon_sheet([](ItemKindTag) { return std::optional<IconItemInfo>{}; });
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->kind_rects.empty());
  EXPECT_EQ(empty->generic_rects.size(), 6u);
  EXPECT_EQ(empty->height, 512u);
}

// The widest footprint that fits is 32 units, since 32 * 64 = 2048; 33 units need 2112. One
// oversized kind fails the whole build, unlike a kind without a definition, and the message names
// it.
TEST(IconSheetBuilder, ACellWiderThanTheSheetFailsTheBuild) {
  const auto built = build_item_icon_sheet([](ItemKindTag kind) -> std::optional<IconItemInfo> {
    if (kind == Chemicals) return IconItemInfo{33, 1, 0, 3};
    return catalogue_icon_item_info(kind);
  });
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(built.error().message(),
            "Failed to place the icon of Chemicals: Allocation width 2112 exceeds sheet width 2048");
}

// One cell of 255 units is 16320 rows tall and still fits under the 16384 limit. At 64 columns
// each, 32 such cells fill the first shelf, so the next one starts at row 16320 and would end at
// 32640.
TEST(IconSheetBuilder, AFootprintTooTallForTheSheetFailsTheBuild) {
  const auto built = build_item_icon_sheet([](ItemKindTag kind) -> std::optional<IconItemInfo> {
    (void)kind;
    return IconItemInfo{1, 255, 0, 0};
  });
  ASSERT_FALSE(built.ok());
  // Checks the root cause alone, so the test does not depend on which kind is the first to
  // overflow.
  EXPECT_EQ(built.error().root_cause(), "Allocation height 32640 exceeds sheet height limit 16384");
}

}  // namespace
}  // namespace ferrow::render::icons
