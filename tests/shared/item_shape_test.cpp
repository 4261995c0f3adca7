/*
 * Tests a shape made of a 16-bit cell mask, a width and a height, all packed in one 32-bit word.
 * Cell (x, y) is bit y * width + x, so a turn has to move the bits and, for an odd number of
 * turns, swap the two sizes. The tests compare turned masks with worked cases, turn shapes full
 * circle and check the packing.
 */
#include "ferrow/shared/item_shape.hpp"
#include <utility>

#include <bit>

#include <gtest/gtest.h>

namespace ferrow {
namespace {

struct RotationCase {
  const char* name;
  ItemShape shape;
  // Counts past 3 are not reduced modulo 4. By that rule 255 would mean three turns, yet the shape
  // must stay as it is.
  std::uint8_t turns;
  ItemShape expected;
};

TEST(ItemShapeTest, RotatesQuarterTurnsClockwise) {
  const ItemShape bar(0b11, 2, 1);
  // An L of three cells: (0,0), (1,0), (1,1).
  const ItemShape ell(0b1011, 2, 2);
  // Three cells in a 3x2 box: (0,0), (1,0), (2,1).
  const ItemShape zig(0b100011, 3, 2);
  // For the L turned once, (0,0) goes to (1,0), (1,0) to (1,1) and (1,1) to (0,1), which sets bits
  // 1, 3 and 2. A box with a zero side has no cells, so its turned mask is 0 even if the input had
  // a bit set.
  const RotationCase cases[] = {
      {"bar once", bar, 1, ItemShape(0b11, 1, 2)},
      {"bar twice", bar, 2, bar},
      {"bar thrice", bar, 3, ItemShape(0b11, 1, 2)},
      {"L once", ell, 1, ItemShape(0b1110, 2, 2)},
      {"L twice", ell, 2, ItemShape(0b1101, 2, 2)},
      {"L thrice", ell, 3, ItemShape(0b0111, 2, 2)},
      {"L four is unchanged", ell, 4, ell},
      {"L zero is unchanged", ell, 0, ell},
      {"L 255 is unchanged", ell, 255, ell},
      // (x, y) -> (h-1-y, x) in a 2x3 box: (0,0)->(1,0), (1,0)->(1,1), (2,1)->(0,2).
      {"zig once", zig, 1, ItemShape(0b11010, 2, 3)},
      // (x, y) -> (w-1-x, h-1-y): (0,0)->(2,1), (1,0)->(1,1), (2,1)->(0,0).
      {"zig twice", zig, 2, ItemShape(0b110001, 3, 2)},
      // (x, y) -> (y, w-1-x) in a 2x3 box: (0,0)->(0,2), (1,0)->(0,1), (2,1)->(1,0).
      {"zig thrice", zig, 3, ItemShape(0b10110, 2, 3)},
      {"empty width", ItemShape(0b1, 0, 3), 1, ItemShape(0, 3, 0)},
      {"empty height", ItemShape(0b1, 2, 0), 2, ItemShape(0, 2, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ItemShape turned = c.shape.rotated(c.turns);
    EXPECT_EQ(turned.width(), c.expected.width());
    EXPECT_EQ(turned.height(), c.expected.height());
    EXPECT_EQ(turned.mask(), c.expected.mask());
  }
}

TEST(ItemShapeTest, FourTurnsComeBackForEveryCatalogueSize) {
  const std::pair<int, int> sizes[] = {{1, 1}, {1, 2}, {2, 1}, {1, 3}, {3, 1},
                                       {2, 2}, {3, 2}, {2, 3}, {4, 2}, {4, 3}};
  for (const auto& [w, h] : sizes) {
    const ItemShape shape = ItemShape::rectangle(static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(h));
    EXPECT_EQ(std::popcount(static_cast<unsigned>(shape.mask())), w * h);
    ItemShape turned = shape;
    for (int i = 0; i < 4; ++i) turned = turned.rotated(1);
    EXPECT_EQ(turned, shape);
    // Ties the three-turn case to the single turn: together they must come full circle.
    EXPECT_EQ(shape.rotated(1).rotated(3), shape);
    EXPECT_EQ(shape.rotated(1).width(), h);
  }
}

TEST(ItemShapeTest, PacksIntoOneWordAndWrapsBitIndices) {
  const ItemShape shape(0xBEEF, 4, 3);
  // The top byte is the height 3, the next one the width 4, and the low half the mask. A 4x3 box
  // uses only bits 0 to 11, but the higher mask bits are kept as given.
  EXPECT_EQ(shape.bits(), 0x0304BEEFu);
  EXPECT_EQ(ItemShape::from_bits(0x0304BEEFu), shape);
  EXPECT_EQ(ItemShape().bits(), 0x01010001u);
  // A 5x4 box has 20 cells: cell (1, 3) is bit 16, which wraps to bit 0.
  const ItemShape wide(0b1, 5, 4);
  EXPECT_TRUE(wide.covers(0, 0));
  EXPECT_TRUE(wide.covers(1, 3));
  EXPECT_FALSE(wide.covers(1, 0));
}

}  // namespace
}  // namespace ferrow
