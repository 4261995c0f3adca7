/*
 * Places shaped items on a small grid and answers what lies where. The item list is the only
 * lasting state: an Occupancy is a snapshot rebuilt from it whenever place or find_free_place
 * needs to test for overlap, so there is no second record to keep in step. Item shapes come from
 * the cache or the catalogue and are turned by the item's rotation before their covered cells are
 * marked. Callers should pass the same cache throughout, because a different shape for a kind
 * changes which cells its items take.
 */
#include "ferrow/shared/inventory_grid.hpp"

#include <algorithm>

#include "ferrow/shared/item_def.hpp"

namespace ferrow {

// Anchors and sizes are bytes; every sum of the two below is taken in
// `unsigned`, so a footprint reaching past column or row 255 is out of the
// grid rather than wrapped or clamped back into it.

ItemShape item_shape(const ItemKind& kind, const ShapeCache* cache) {
  // A cache entry wins over the catalogue. A kind found in neither still gets a
  // default-constructed shape, so callers receive no sign of failure.
  if (cache != nullptr) {
    if (const auto it = cache->find(kind); it != cache->end()) return it->second;
  }
  if (const ItemDef* def = item_def(kind)) return def->shape;
  return ItemShape();
}

ItemShape grid_item_shape(const GridItem& item, const ShapeCache* cache) {
  return item_shape(item.kind, cache).rotated(item.rotation);
}

// Every cell starts free. The cast widens the product to size_t before it is computed, and a zero
// side gives an empty array that the bounds tests below keep from being read.
Occupancy::Occupancy(std::uint8_t width, std::uint8_t height)
    : width_(width), height_(height), flags_(static_cast<std::size_t>(width) * height, 0) {}

bool Occupancy::occupied(unsigned x, unsigned y) const {
  // Cells outside the grid report as free, so this answer alone does not show that something can
  // go there; fits checks the edges separately.
  if (x >= width_ || y >= height_) return false;
  // Cells are stored column by column, and mark must use the same formula. With height 4, x = 2
  // and y = 1 give 2 * 4 + 1 = 9.
  return flags_[static_cast<std::size_t>(x) * height_ + y] != 0;
}

void Occupancy::mark(unsigned x, unsigned y) {
  // Ignoring outside cells lets occupancy handle an item that reaches over the edge: its inside
  // cells are marked and the rest are dropped.
  if (x >= width_ || y >= height_) return;
  flags_[static_cast<std::size_t>(x) * height_ + y] = 1;
}

// Tests the shape exactly as passed, with its top left corner at x, y. No rotation is applied or
// tried.
bool Occupancy::fits(const ItemShape& shape, unsigned x, unsigned y) const {
  // The whole bounding box must be inside, including cells the shape does not cover. On a grid 5
  // wide, a shape 2 wide fits at x = 3 (3 + 2 = 5) but not at x = 4.
  if (x + shape.width() > width_ || y + shape.height() > height_) return false;
  for (unsigned dy = 0; dy < shape.height(); ++dy) {
    for (unsigned dx = 0; dx < shape.width(); ++dx) {
      // Only covered cells can collide, so an item may sit in the gap of another whose bounding
      // box overlaps its own.
      if (shape.covers(dx, dy) && occupied(x + dx, y + dy)) return false;
    }
  }
  return true;
}

Occupancy InventoryGrid::occupancy(const ShapeCache* cache) const {
  Occupancy occupancy(width, height);
  for (const GridItem& item : items) {
    const ItemShape shape = grid_item_shape(item, cache);
    for (unsigned dy = 0; dy < shape.height(); ++dy) {
      for (unsigned dx = 0; dx < shape.width(); ++dx) {
        if (shape.covers(dx, dy)) occupancy.mark(item.x + dx, item.y + dy);
      }
    }
  }
  return occupancy;
}

// Leaves the grid unchanged on failure. The shape is used for the tests only and is not stored;
// later calls derive it again from the item's kind and rotation. It should therefore be the
// already rotated shape that grid_item_shape gives for this item, or the cells tested here will
// differ from those the item later occupies.
Result<void, PlaceError> InventoryGrid::place(GridItem item, const ItemShape& shape,
                                              const ShapeCache* cache) {
  // fits would also refuse this position, but with a plain false; testing the edges first lets the
  // caller tell OutOfBounds from Overlap.
  if (item.x + unsigned{shape.width()} > width || item.y + unsigned{shape.height()} > height) {
    return fail(PlaceError::OutOfBounds);
  }
  if (!occupancy(cache).fits(shape, item.x, item.y)) return fail(PlaceError::Overlap);
  items.push_back(std::move(item));
  return {};
}

// Finds an item by any cell it covers, not just its anchor, and returns the first match in list
// order. The pointer refers into items, so it should not be kept once items are added or removed.
const GridItem* InventoryGrid::item_at(unsigned x, unsigned y, const ShapeCache* cache) const {
  for (const GridItem& item : items) {
    // The subtractions below are unsigned, so cells left of or above the anchor must be skipped
    // first or dx and dy would wrap to huge values.
    if (x < item.x || y < item.y) continue;
    const ItemShape shape = grid_item_shape(item, cache);
    const unsigned dx = x - item.x;
    const unsigned dy = y - item.y;
    if (dx < shape.width() && dy < shape.height() && shape.covers(dx, dy)) return &item;
  }
  return nullptr;
}

// Scans each row from left to right, top row first, so the result is the topmost free place and
// the leftmost within that row. To consider a turned item, the caller has to ask again with the
// turned shape.
std::optional<GridCell> InventoryGrid::find_free_place(const ItemShape& shape,
                                                       const ShapeCache* cache) const {
  // Built once before the scan, since the items do not change during it and rebuilding it per cell
  // would repeat all the shape lookups.
  const Occupancy taken = occupancy(cache);
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) {
      if (taken.fits(shape, x, y))
        return GridCell{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)};
    }
  }
  return std::nullopt;
}

// Matches the anchor cell only. An item anchored at 2, 1 that also covers 3, 1 is not found
// through 3, 1; to remove by a covered cell, get the item from item_at and pass its x and y.
std::optional<GridItem> InventoryGrid::remove_at(unsigned x, unsigned y) {
  const auto it = std::find_if(items.begin(), items.end(),
                               [&](const GridItem& item) { return item.x == x && item.y == y; });
  if (it == items.end()) return std::nullopt;
  // The item is moved out before erase, which destroys the element and makes the iterator invalid.
  GridItem removed = std::move(*it);
  items.erase(it);
  return removed;
}

}  // namespace ferrow
