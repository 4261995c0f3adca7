/*
 * Checks the registry that maps sprite ids to cells on the sheets, with one map for static sprites
 * and one for animated ones. Two parameterised suites compare sample ids field by field, and the
 * plain tests look at absent ids or walk the ids below kSpriteIdLimit for rules that span the
 * table. Each test builds its own registry, so no test depends on another having run.
 */
#include "ferrow/renderer/world/sprite_registry.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::render {
namespace {

using gfx::Color;

// The casts keep the low eight bits, so components must lie in 0 to 255; 256 would turn into 0.
// Alpha is opaque unless given.
Color rgb8(int r, int g, int b, int a = 255) {
  return Color::from_rgba8(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                           static_cast<std::uint8_t>(a));
}

// One size serves as both width and height. An empty minimap means that the entry must have no
// minimap colour, not that the colour goes unchecked.
struct CellCase {
  SpriteId id;
  SheetSlot sheet;
  std::uint32_t x, y, size;
  Color tint;
  std::optional<Color> minimap;
};

// The test framework needs unique names of plain letters and digits, so an id may appear only once
// in the table.
std::string name_of(const ::testing::TestParamInfo<CellCase>& info) { return "Id" + std::to_string(info.param.id); }

class SpriteRegistryCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(SpriteRegistryCellTest, PlacesTheCellWithItsColours) {
  const CellCase& c = GetParam();
  const SpriteRegistry registry = build_sprite_registry();
  const SpriteEntry* entry = registry.get(c.id);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->sheet, c.sheet);
  EXPECT_EQ(entry->x, c.x);
  EXPECT_EQ(entry->y, c.y);
  EXPECT_EQ(entry->w, c.size);
  EXPECT_EQ(entry->h, c.size);
  EXPECT_EQ(entry->tint, c.tint);
  EXPECT_EQ(entry->minimap_color, c.minimap);
  // An id found as a static cell must not also be reachable as an animation.
  EXPECT_EQ(registry.get_animated(c.id), nullptr);
}

const Color kWhite = gfx::kWhite;

// Ids 224 and 711 share the cell at (128, 0) on the Props sheet and differ only in tint and
// minimap colour, so a mix-up between them shows in the colours alone.
INSTANTIATE_TEST_SUITE_P(
    Table, SpriteRegistryCellTest,
    ::testing::Values(CellCase{0, SheetSlot::Floors, 0, 0, 64, rgb8(153, 153, 153), rgb8(60, 60, 60)},
                      CellCase{225, SheetSlot::Walls, 64, 512, 64, rgb8(20, 15, 30), rgb8(8, 5, 15)},
                      CellCase{226, SheetSlot::Walls, 0, 512, 64, rgb8(130, 120, 105), rgb8(85, 75, 65)},
                      CellCase{266, SheetSlot::Characters, 0, 1280, 64, rgb8(0, 0, 0), std::nullopt},
                      CellCase{272, SheetSlot::Characters, 0, 960, 64, kWhite, std::nullopt},
                      CellCase{350, SheetSlot::Particles, 160, 0, 16, kWhite, std::nullopt},
                      CellCase{287, SheetSlot::Particles, 144, 0, 16, kWhite, std::nullopt},
                      CellCase{354, SheetSlot::Characters, 384, 1152, 64, kWhite, std::nullopt},
                      CellCase{584, SheetSlot::Props, 0, 192, 64, kWhite, std::nullopt},
                      CellCase{607, SheetSlot::Props, 320, 384, 64, kWhite, std::nullopt},
                      CellCase{608, SheetSlot::Overlays, 0, 128, 64, rgb8(50, 45, 30, 180), std::nullopt},
                      CellCase{662, SheetSlot::Walls, 960, 704, 64, rgb8(140, 100, 70), rgb8(70, 50, 35)},
                      CellCase{668, SheetSlot::Floors, 0, 768, 64, rgb8(175, 173, 167), rgb8(135, 133, 127)},
                      CellCase{669, SheetSlot::Floors, 64, 768, 64, rgb8(168, 166, 160), rgb8(128, 126, 120)},
                      CellCase{705, SheetSlot::Markers, 320, 0, 64, kWhite, std::nullopt},
                      CellCase{706, SheetSlot::Markers, 384, 0, 64, kWhite, std::nullopt},
                      CellCase{224, SheetSlot::Props, 128, 0, 64, rgb8(180, 200, 220), rgb8(90, 100, 110)},
                      CellCase{711, SheetSlot::Props, 128, 0, 64, rgb8(160, 230, 240), rgb8(40, 80, 100)},
                      CellCase{710, SheetSlot::Characters, 128, 1984, 64, kWhite, std::nullopt}),
    name_of);

TEST(SpriteRegistry, IdsOutsideTheTableAreAbsentFromBothMaps) {
  const SpriteRegistry registry = build_sprite_registry();
  // The list ends with the largest 32-bit value, so a lookup must answer null even for an id far
  // beyond the table.
  for (const SpriteId id : {20u, 36u, 70u, 99u, 124u, 164u, 191u, 245u, 276u, 357u, 399u, 536u, 551u, 670u,
                            699u, 712u, 4294967295u}) {
    EXPECT_EQ(registry.get(id), nullptr) << id;
    EXPECT_EQ(registry.get_animated(id), nullptr) << id;
  }
}

TEST(SpriteRegistry, HoldsDisjointStaticAndAnimatedSetsOfTheRightSize) {
  const SpriteRegistry registry = build_sprite_registry();
  EXPECT_EQ(registry.static_count(), 515u);
  EXPECT_EQ(registry.animated_count(), 8u);
  for (SpriteId id = 0; id < kSpriteIdLimit; ++id) {
    // An id may be in one map or in neither, but not in both. Null in both is normal, as the id
    // range has gaps.
    EXPECT_FALSE(registry.get(id) != nullptr && registry.get_animated(id) != nullptr) << id;
  }
}

// Every static cell lies inside its sheet (sizes of the sprite textures), so no lookup
// cuts a picture off the texture edge.
TEST(SpriteRegistry, EveryStaticCellLiesInsideItsSheet) {
  const SpriteRegistry registry = build_sprite_registry();
  for (SpriteId id = 0; id < kSpriteIdLimit; ++id) {
    const SpriteEntry* e = registry.get(id);
    if (e == nullptr) continue;
    // The sum is one past the last column, so it may equal the width: a cell at 384 with a width
    // of 64 needs a sheet at least 448 wide.
    EXPECT_LE(e->x + e->w, sheet_size(e->sheet).width) << id;
    EXPECT_LE(e->y + e->h, sheet_size(e->sheet).height) << id;
  }
}

TEST(SpriteRegistry, OnlyTheDebrisMarksAreTranslucent) {
  const SpriteRegistry registry = build_sprite_registry();
  std::vector<SpriteId> translucent;
  for (SpriteId id = 0; id < kSpriteIdLimit; ++id) {
    const SpriteEntry* e = registry.get(id);
    // Alpha is compared as a fraction of one; 180 out of 255, the value listed for id 608, is
    // about 0.71.
    if (e != nullptr && e->tint.a < 1.0f) translucent.push_back(id);
  }
  // Ids are collected in ascending order, so the vectors can be compared directly.
  EXPECT_EQ(translucent, (std::vector<SpriteId>{608, 609, 610}));
}

// xs holds the left edge of each frame in playing order; the row, size and duration are the same
// for all frames of a strip.
struct StripCase {
  SpriteId id;
  std::vector<std::uint32_t> xs;
  std::uint32_t y, w, h, frame_ms;
};

class SpriteRegistryStripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(SpriteRegistryStripTest, StepsItsFramesAlongOneRowOfThePaintedSheet) {
  const StripCase& c = GetParam();
  const SpriteRegistry registry = build_sprite_registry();
  const AnimatedSprite* sprite = registry.get_animated(c.id);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->frame_ms, c.frame_ms);
  // Must stop the test on a mismatch, because the loop below indexes the frames by the length of
  // xs.
  ASSERT_EQ(sprite->frames.size(), c.xs.size());
  for (std::size_t k = 0; k < c.xs.size(); ++k) {
    const SpriteEntry& f = sprite->frames[k];
    EXPECT_EQ(f.sheet, SheetSlot::Painted);
    EXPECT_EQ(f.x, c.xs[k]);
    EXPECT_EQ(f.y, c.y);
    EXPECT_EQ(f.w, c.w);
    EXPECT_EQ(f.h, c.h);
    EXPECT_EQ(f.tint, gfx::kWhite);
    EXPECT_FALSE(f.minimap_color.has_value());
  }
}

// Id 517 has six frames 128 pixels apart, from column 512 to 1152, at 400 ms each, which makes
// 2,400 ms for one pass.
INSTANTIATE_TEST_SUITE_P(Table, SpriteRegistryStripTest,
                         ::testing::Values(StripCase{517, {512, 640, 768, 896, 1024, 1152}, 576, 128, 128, 400},
                                           StripCase{518, {0, 320, 640, 960}, 768, 320, 320, 400},
                                           StripCase{513, {256, 320, 384, 448}, 512, 64, 64, 250},
                                           StripCase{535, {1408, 1536, 1664, 1792}, 768, 128, 128, 300}),
                         [](const auto& info) { return "Id" + std::to_string(info.param.id); });

}  // namespace
}  // namespace ferrow::render
