/*
 * Checks the table that gives a prop's sheet cell, size and optional animation for a kind and
 * facing. Every kind is compared with the sheet catalogue, chosen rows are compared with
 * written-out values, and the prop grid is drawn on a recording canvas to see that its quads cut
 * the same cells. The facing is first reduced to a catalogue variant by catalogue_variant, the
 * rule that both the table and the grid have to follow.
 */
#include "ferrow/renderer/world/prop_sprites.hpp"

#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/renderer/world_sheet/cells.hpp"

#include "prop_grid.hpp"

namespace ferrow::render::prop_sprites_test {
namespace {

// 0 to 3 are the facings with a rule of their own; 4 and 7 stand for higher values, which must
// fall back to the picture of facing 1.
constexpr std::uint8_t kFacings[] = {0, 1, 2, 3, 4, 7};

PropKind kind(int k) {
  // Does not check the range, so a test can also build kinds past the last one. The number must
  // fit in 8 bits.
  return PropKind{static_cast<std::uint8_t>(k)};
}

// The catalogue variant each facing shows: 0, 1 for 1 and 4 up, 2 for 2 and 3.
std::uint8_t catalogue_variant(std::uint8_t facing) {
  // So 0 gives 0, 1 gives 1, 2 and 3 give 2, and 7 gives 1.
  if (facing == 0) return 0;
  return facing == 2 || facing == 3 ? 2 : 1;
}

TEST(PropSprite, EveryKindAndFacingShowsThePaintedSheetsCell) {
  for (int k = 0; k < static_cast<int>(kPropKindCount); ++k) {
    const world_sheet::AnimatedStrip* strip = world_sheet::animated_strip_of(kind(k));
    for (const std::uint8_t facing : kFacings) {
      const PropSprite sprite = prop_sprite_variant(kind(k), facing);
      const world_sheet::SheetCell cell = world_sheet::prop_cell(kind(k), catalogue_variant(facing));
      SCOPED_TRACE(::testing::Message() << "kind " << k << " facing " << int{facing});
      EXPECT_EQ((world_sheet::SheetCell{sprite.x, sprite.y, sprite.w, sprite.h}), cell);
      EXPECT_GT(sprite.w, 0);
      EXPECT_GT(sprite.h, 0);
      // Animated exactly where the picture is the first frame of the kind's strip.
      const bool strip_frame = strip != nullptr && cell == strip->frame(0);
      EXPECT_EQ(sprite.animation.has_value(), strip_frame);
      if (sprite.animation) {
        EXPECT_EQ(*sprite.animation, strip->sprite);
      }
    }
    // The call without a facing means facing 0, and even the largest facing, 255, falls back to
    // facing 1.
    EXPECT_EQ(prop_sprite(kind(k)), prop_sprite_variant(kind(k), 0));
    EXPECT_EQ(prop_sprite_variant(kind(k), 255), prop_sprite_variant(kind(k), 1));
  }
}

// Expected values read animation, width, height, x, y. Kind 4 turns from 128 by 64 to 64 by 128 at
// facings 2 and 3. Kind 49 is animated at facing 0 alone, as its other pictures are not the first
// frame of its strip.
TEST(PropSprite, TableEdgeCases) {
  struct Case {
    int kind;
    std::uint8_t facing;
    PropSprite expect;
  };
  const Case cases[] = {
      {56, 0, {518, 320, 320, 0, 768}},
      {56, 2, {518, 320, 320, 0, 768}},
      {66, 0, {514, 64, 64, 512, 512}},
      {66, 1, {514, 64, 64, 512, 512}},
      {67, 0, {535, 128, 128, 1408, 768}},
      {71, 3, {535, 128, 128, 1408, 768}},
      {4, 0, {std::nullopt, 128, 64, 0, 320}},
      {4, 1, {std::nullopt, 128, 64, 1280, 1216}},
      {4, 2, {std::nullopt, 64, 128, 1216, 1088}},
      {4, 3, {std::nullopt, 64, 128, 1216, 1088}},
      {4, 7, {std::nullopt, 128, 64, 1280, 1216}},
      {7, 0, {std::nullopt, 128, 128, 128, 192}},
      {7, 1, {std::nullopt, 128, 128, 128, 192}},
      {7, 3, {std::nullopt, 128, 128, 128, 192}},
      {49, 0, {514, 64, 64, 512, 512}},
      {49, 1, {std::nullopt, 64, 64, 1536, 1280}},
      {49, 2, {std::nullopt, 64, 64, 1984, 1280}},
      // The catalogue's facing-1 pictures of these four (not transparent cells or
      // cells inside other props' pictures).
      {88, 1, {std::nullopt, 128, 64, 0, 1536}},
      {89, 1, {std::nullopt, 128, 64, 128, 1536}},
      {94, 1, {std::nullopt, 128, 64, 256, 1536}},
      {96, 1, {std::nullopt, 128, 64, 384, 1536}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prop_sprite_variant(kind(c.kind), c.facing), c.expect)
        << "kind " << c.kind << " facing " << int{c.facing};
  }
}

// Collects a kind if any of its facings has this size, so a new prop of 64 by 96 at even one
// facing changes the set.
TEST(PropSprite, OnlyKinds85And86Are64By96) {
  std::set<int> kinds;
  for (int k = 0; k < static_cast<int>(kPropKindCount); ++k) {
    for (const std::uint8_t facing : kFacings) {
      const PropSprite s = prop_sprite_variant(kind(k), facing);
      if (s.w == 64 && s.h == 96) kinds.insert(k);
    }
  }
  EXPECT_EQ(kinds, (std::set<int>{85, 86}));
}

// Numbers beyond the table must give a default PropSprite instead of reading past its end.
TEST(PropSprite, KindPastTheLastGivesAnEmptyPicture) {
  EXPECT_EQ(prop_sprite_variant(kind(101), 0), PropSprite{});
  EXPECT_EQ(prop_sprite(kind(255)), PropSprite{});
}

TEST(PropSprite, EveryQuadOfThePropGridCutsTheCatalogueCell) {
  gfx::RecordingCanvas canvas;
  // A blank sheet is enough, because the recording keeps source rectangles and the texture id,
  // which are all this test compares. Four bytes a pixel make up the buffer.
  const gfx::Texture painted =
      canvas.create_texture(2048, 1600, std::vector<std::uint8_t>(2048 * 1600 * 4)).value();
  prop_grid::draw_prop_grid(canvas, painted, 44.0f);
  const auto quads = canvas.all<gfx::RecordingCanvas::TextureQuad>();
  ASSERT_EQ(quads.size(), kPropKindCount * prop_grid::kGridFacings);
  // Runs through the quads in the order they were drawn: kind by kind, with the facings of a kind
  // side by side. Drawing in another order would pair quads with the wrong cells.
  std::size_t i = 0;
  for (int k = 0; k < static_cast<int>(kPropKindCount); ++k) {
    for (std::uint8_t facing = 0; facing < prop_grid::kGridFacings; ++facing, ++i) {
      const world_sheet::SheetCell cell = world_sheet::prop_cell(kind(k), catalogue_variant(facing));
      ASSERT_TRUE(quads[i].options.source.has_value());
      EXPECT_EQ(*quads[i].options.source, (gfx::Rect{static_cast<float>(cell.x), static_cast<float>(cell.y),
                                                     static_cast<float>(cell.w), static_cast<float>(cell.h)}))
          << "kind " << k << " facing " << int{facing};
      EXPECT_EQ(quads[i].texture_id, painted.id());
      // Inside its own slot.
      const gfx::Rect slot = prop_grid::grid_slot(static_cast<std::uint32_t>(k), facing, 44.0f);
      EXPECT_GE(quads[i].dest.x, slot.x);
      EXPECT_LE(quads[i].dest.x + quads[i].dest.w, slot.x + slot.w + 1e-3f);
    }
  }
}

}  // namespace
}  // namespace ferrow::render::prop_sprites_test
