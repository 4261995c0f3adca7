/*
 * Places, finds and removes items on a grid where a cell is taken if the turned shape mask of an
 * item covers it. place checks bounds, then overlap, and adds to the list only on success.
 * find_free_place looks for an anchor, item_at searches by covered cell and remove_at by anchor.
 * Shapes of items already on the grid come from an optional ShapeCache and otherwise from the item
 * definitions, so the tests without a cache depend on the catalogue sizes.
 */
#include "ferrow/shared/inventory_grid.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow {
namespace {

using Tag = ItemKindTag;

// Coordinates are narrowed to eight bits, so callers must stay within 255; 256 would become 0.
GridItem item(ItemKind kind, unsigned x, unsigned y, unsigned rotation = 0) {
  GridItem placed;
  placed.kind = kind;
  placed.x = static_cast<std::uint8_t>(x);
  placed.y = static_cast<std::uint8_t>(y);
  placed.rotation = static_cast<std::uint8_t>(rotation);
  return placed;
}

// A 1x1 kind, a 2x2 kind and a 3x1 kind of the catalogue.
constexpr Tag kOne = Tag::Scrap;
constexpr Tag kSquare = Tag::SalvageMotor;
constexpr Tag kBar = Tag::Weapon;

TEST(InventoryGridTest, ItemShapeComesFromTheCacheThenTheDefinition) {
  EXPECT_EQ(item_shape(Tag::WeaponForgePattern), ItemShape::rectangle(4, 3));
  EXPECT_EQ(item_shape(Tag::BlueprintViper), ItemShape::rectangle(1, 2));
  // The cached shape differs from the 4x3 definition on purpose of the check: the result shows
  // which source answered. Scrap isn't in this cache and falls back to its 1x1 definition.
  const ShapeCache cache{{ItemKind(Tag::WeaponForgePattern), ItemShape(0b101, 3, 1)}};
  EXPECT_EQ(item_shape(Tag::WeaponForgePattern, &cache), ItemShape(0b101, 3, 1));
  EXPECT_EQ(item_shape(Tag::Scrap, &cache), ItemShape());
}

struct PlaceCase {
  std::string name;
  std::uint8_t width;
  std::uint8_t height;
  std::vector<GridItem> present;
  GridItem incoming;
  // Handed to place already turned, since place doesn't apply the rotation of the incoming item.
  // If it turned the bar at (2, 0) a second time, the bar would be three wide again and fail with
  // OutOfBounds instead of Overlap.
  ItemShape shape;
  // Empty means that the item must fit.
  std::optional<PlaceError> error;
};

TEST(InventoryGridTest, PlaceChecksBoundsThenOverlap) {
  const ItemShape square = ItemShape::rectangle(2, 2);
  const ItemShape ell(0b1011, 2, 2);  // (0,0), (1,0), (1,1): (0,1) is a hole
  // The turned bar covers column 2 from row 0 to 2 and meets the lying bar at (2, 2). The rows
  // near 255 test the sum of anchor and size: 254 + 2 is 256, which eight bits would turn into 0,
  // while 253 + 2 is 255 and just fits.
  const PlaceCase cases[] = {
      {"2x2 at (2,0) of a 4-wide grid", 4, 4, {}, item(kSquare, 2, 0), square, std::nullopt},
      {"2x2 at (3,0) of a 4-wide grid", 4, 4, {}, item(kSquare, 3, 0), square, PlaceError::OutOfBounds},
      {"2x2 at (0,3) of a 4-high grid", 4, 4, {}, item(kSquare, 0, 3), square, PlaceError::OutOfBounds},
      {"covers one occupied cell",
       4,
       4,
       {item(kOne, 1, 1)},
       item(kSquare, 0, 0),
       square,
       PlaceError::Overlap},
      {"next to an item", 4, 4, {item(kOne, 2, 0)}, item(kSquare, 0, 0), square, std::nullopt},
      {"hole of the mask over an item", 4, 4, {item(kOne, 0, 1)}, item(kSquare, 0, 0), ell, std::nullopt},
      {"turned bar over an item",
       3,
       3,
       {item(kBar, 0, 2)},
       item(kBar, 2, 0, 1),
       ItemShape::rectangle(3, 1).rotated(1),
       PlaceError::Overlap},
      // Anchor plus size past 255 is out of the grid, not clamped to 255.
      {"anchor 254 in a 255-wide grid", 255, 4, {}, item(kSquare, 254, 0), square, PlaceError::OutOfBounds},
      {"anchor 255 with width 255",
       255,
       255,
       {},
       item(kSquare, 255, 255),
       ItemShape::rectangle(255, 1),
       PlaceError::OutOfBounds},
      {"last cells of a 255 grid", 255, 255, {}, item(kSquare, 253, 253), square, std::nullopt},
      {"empty grid", 0, 0, {}, item(kOne, 0, 0), ItemShape(), PlaceError::OutOfBounds},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InventoryGrid grid{c.present, c.width, c.height};
    // Kept to show that a refused item leaves the whole grid as it was.
    const InventoryGrid before = grid;
    const auto placed = grid.place(c.incoming, c.shape);
    if (c.error) {
      ASSERT_FALSE(placed.ok());
      EXPECT_EQ(placed.error(), *c.error);
      EXPECT_EQ(grid, before);
    } else {
      ASSERT_TRUE(placed.ok());
      ASSERT_EQ(grid.items.size(), before.items.size() + 1);
      EXPECT_EQ(grid.items.back(), c.incoming);
    }
  }
}

TEST(InventoryGridTest, OccupancyIgnoresCellsOutsideTheGrid) {
  // Items the server placed partly outside: only their inside cells count.
  const InventoryGrid grid{{item(kSquare, 2, 2), item(kBar, 254, 0), item(kOne, 200, 200)}, 3, 3};
  // Of the square's four cells only (2, 2) lies inside. The bar starts at 254 and its third cell
  // is at 256, which must not come round to column 0.
  const Occupancy taken = grid.occupancy();
  for (unsigned y = 0; y < 3; ++y) {
    for (unsigned x = 0; x < 3; ++x) EXPECT_EQ(taken.occupied(x, y), x == 2 && y == 2) << x << "," << y;
  }
  EXPECT_FALSE(taken.occupied(3, 2));
  EXPECT_FALSE(taken.occupied(255, 255));
}

struct FreePlaceCase {
  std::string name;
  InventoryGrid grid;
  ItemShape shape;
  // Empty means that the shape fits nowhere.
  std::optional<GridCell> expected;
};

// Columns vary fastest: with (0, 0) and (0, 1) taken, the answer is (1, 0), where a scan down the
// columns would stop at (0, 2).
TEST(InventoryGridTest, FindFreePlaceScansRowByRow) {
  std::vector<GridItem> full;
  for (unsigned y = 0; y < 12; ++y) {
    for (unsigned x = 0; x < 10; ++x) full.push_back(item(kOne, x, y));
  }
  std::vector<GridItem> all_but_last = full;
  // The item pushed last sits at (9, 11), so the only free cell is the last one the scan reaches.
  all_but_last.pop_back();
  const FreePlaceCase cases[] = {
      {"1x1 beside (0,0)", {{item(kOne, 0, 0)}, 3, 3}, ItemShape(), GridCell{1, 0}},
      {"3x1 drops a row", {{item(kOne, 0, 0)}, 3, 3}, ItemShape::rectangle(3, 1), GridCell{0, 1}},
      {"empty grid", {{}, 3, 3}, ItemShape::rectangle(2, 2), GridCell{0, 0}},
      {"too large", {{}, 3, 3}, ItemShape::rectangle(4, 1), std::nullopt},
      {"upper row wins over further left",
       {{item(kOne, 0, 0), item(kOne, 0, 1)}, 3, 3},
       ItemShape(),
       GridCell{1, 0}},
      {"mask hole fits around an item", {{item(kOne, 0, 1)}, 2, 2}, ItemShape(0b1011, 2, 2), GridCell{0, 0}},
      {"full 10x12", {full, 10, 12}, ItemShape(), std::nullopt},
      {"last cell of 10x12", {all_but_last, 10, 12}, ItemShape(), GridCell{9, 11}},
      {"zero-sized grid", {{}, 0, 0}, ItemShape(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.grid.find_free_place(c.shape), c.expected);
  }
}

TEST(InventoryGridTest, ItemAtFindsAnyCoveredCellAndRemoveAtOnlyTheAnchor) {
  InventoryGrid grid{{item(kOne, 0, 0), item(kSquare, 1, 1)}, 4, 4};
  for (const auto& [x, y] : {std::pair{1u, 1u}, {2u, 1u}, {1u, 2u}, {2u, 2u}}) {
    const GridItem* found = grid.item_at(x, y);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, ItemKind(kSquare));
  }
  EXPECT_EQ(grid.item_at(3, 3), nullptr);
  EXPECT_EQ(grid.item_at(0, 1), nullptr);
  EXPECT_EQ(grid.item_at(255, 255), nullptr);

  // The square covers (2, 2), but its anchor is (1, 1), so nothing is removed. A caller that knows
  // only a covered cell can get the anchor from item_at first.
  EXPECT_FALSE(grid.remove_at(2, 2).has_value());
  EXPECT_EQ(grid.items.size(), 2u);
  const auto removed = grid.remove_at(1, 1);
  ASSERT_TRUE(removed.has_value());
  EXPECT_EQ(removed->kind, ItemKind(kSquare));
  ASSERT_EQ(grid.items.size(), 1u);
  EXPECT_EQ(grid.items[0].kind, ItemKind(kOne));
}

TEST(InventoryGridTest, ItemAtHonoursRotationAndMaskHoles) {
  const ShapeCache cache{{ItemKind(Tag::Scrap), ItemShape(0b1011, 2, 2)}};  // an L with a hole at (0,1)
  // Turned once, the L covers (1,0), (1,1), (0,1) and leaves (0,0) open.
  const InventoryGrid grid{{item(Tag::Scrap, 0, 0, 1), item(kOne, 5, 5)}, 3, 3};
  // The cache has to go with every lookup on this grid. Without it Scrap would be a single cell
  // and cover (0, 0), the very cell that is open here.
  EXPECT_EQ(grid.item_at(0, 0, &cache), nullptr);
  EXPECT_NE(grid.item_at(1, 0, &cache), nullptr);
  EXPECT_NE(grid.item_at(0, 1, &cache), nullptr);
  EXPECT_EQ(grid.find_free_place(ItemShape(), &cache), (GridCell{0, 0}));
  // The first item in list order wins where two overlap.
  const InventoryGrid stacked{{item(kSquare, 0, 0), item(kOne, 1, 1)}, 3, 3};
  EXPECT_EQ(stacked.item_at(1, 1)->kind, ItemKind(kSquare));
}

}  // namespace
}  // namespace ferrow
