#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/item_shape.hpp"
#include "ferrow/shared/item_state.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow {

// Shapes a screen collects for the items it shows, so that grid queries need
// not look up a definition per item. May be empty.
using ShapeCache = std::unordered_map<ItemKind, ItemShape>;

// The unturned shape of a kind: the cache's entry, else its definition's
// shape, else one cell (a payload kind without a definition).
[[nodiscard]] ItemShape item_shape(const ItemKind& kind, const ShapeCache* cache = nullptr);

// One item lying in a grid, anchored at the top-left cell of its turned box.
struct GridItem {
  ItemState state;
  ItemKind kind = ItemKindTag::Scrap;
  std::uint32_t count = 1;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  std::uint8_t rotation = 0;  // quarter turns 0-3
  std::optional<ItemGrade> grade;
  friend bool operator==(const GridItem&, const GridItem&) = default;
};

// The turned shape of a grid item.
[[nodiscard]] ItemShape grid_item_shape(const GridItem& item, const ShapeCache* cache = nullptr);

struct GridCell {
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  friend constexpr bool operator==(GridCell, GridCell) = default;
};

// Which cells of a grid are covered: `width` columns of `height` flags.
// Cells outside the grid read as free and are never written.
class Occupancy {
 public:
  Occupancy(std::uint8_t width, std::uint8_t height);

  [[nodiscard]] bool occupied(unsigned x, unsigned y) const;
  void mark(unsigned x, unsigned y);
  // Whether a shape anchored at (x, y) lies inside the grid with none of its
  // cells on a covered one.
  [[nodiscard]] bool fits(const ItemShape& shape, unsigned x, unsigned y) const;

  [[nodiscard]] std::uint8_t width() const { return width_; }
  [[nodiscard]] std::uint8_t height() const { return height_; }

 private:
  std::uint8_t width_;
  std::uint8_t height_;
  std::vector<std::uint8_t> flags_;  // column first: index x * height + y
};

enum class PlaceError : std::uint8_t { OutOfBounds, Overlap };

// Items lying in a grid of width by height cells, in insertion order.
// `fields` lists the members in wire order: width, height, the items.
struct InventoryGrid {
  static constexpr std::string_view kName = "InventoryGrid";
  std::vector<GridItem> items;
  std::uint8_t width = 0;
  std::uint8_t height = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("width", s.width);
    v("height", s.height);
    v("items", s.items);
  }

  [[nodiscard]] Occupancy occupancy(const ShapeCache* cache = nullptr) const;

  // Appends `item` at its own x, y, with `shape` its already turned shape.
  // On failure the grid is unchanged.
  Result<void, PlaceError> place(GridItem item, const ItemShape& shape, const ShapeCache* cache = nullptr);

  // The first item whose footprint covers cell (x, y), or null.
  [[nodiscard]] const GridItem* item_at(unsigned x, unsigned y, const ShapeCache* cache = nullptr) const;

  // The first anchor, row by row and left to right, where `shape` fits.
  [[nodiscard]] std::optional<GridCell> find_free_place(const ItemShape& shape,
                                                        const ShapeCache* cache = nullptr) const;

  // Removes and returns the item anchored exactly at (x, y), keeping the order
  // of the others.
  std::optional<GridItem> remove_at(unsigned x, unsigned y);

  friend bool operator==(const InventoryGrid&, const InventoryGrid&) = default;
};

}  // namespace ferrow
