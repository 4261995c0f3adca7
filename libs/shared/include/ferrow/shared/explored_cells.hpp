#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ferrow/shared/tile_coord.hpp"

namespace ferrow {

// The map cells the player has seen, one bit per cell of the map. Owned by the game
// screen; the map draw, the light field and the minimap read it through a const
// handle instead of copying it each frame.
class ExploredCells {
 public:
  // The largest map it holds (the largest map the server may send).
  static constexpr std::uint64_t kMaxCells = std::uint64_t{2048} * 2048;

  // Sizes the set for a map and empties it. A map larger than kMaxCells (or of zero
  // size) leaves a set of no cells, where every cell is outside. Bumps the generation.
  void reset(std::uint64_t width, std::uint64_t height);
  // Empties the set, keeping its size. Bumps the generation.
  void clear();
  // Marks every cell explored at once (the unlimited view). Bumps the generation so
  // caches repaint once.
  void mark_all();
  // A set of a width x height map with every cell explored that keeps no per-cell
  // storage: for views that show the whole map. Inserts change nothing.
  [[nodiscard]] static ExploredCells whole_map(std::uint64_t width, std::uint64_t height);

  // Adds a cell; true when it was not explored before. Cells outside the map are ignored.
  bool insert(std::uint64_t x, std::uint64_t y);
  [[nodiscard]] bool contains(std::uint64_t x, std::uint64_t y) const;
  [[nodiscard]] bool contains(const TileCoord& cell) const { return contains(cell.x, cell.y); }
  // How many cells are explored.
  [[nodiscard]] std::uint64_t count() const;

  // The position of the log now: the mark to pass to added_since later.
  [[nodiscard]] std::size_t log_mark() const { return log_.size(); }
  // The cells inserted since `mark`, oldest first (empty for a mark past the end).
  [[nodiscard]] std::span<const TileCoord> added_since(std::size_t mark) const;

  // Changes whenever the set is emptied, resized or marked whole, so a cache can tell
  // a new set from a grown one.
  [[nodiscard]] std::uint64_t generation() const { return generation_; }
  [[nodiscard]] bool all_marked() const { return all_; }
  [[nodiscard]] std::uint64_t width() const { return width_; }
  [[nodiscard]] std::uint64_t height() const { return height_; }

 private:
  [[nodiscard]] bool inside(std::uint64_t x, std::uint64_t y) const { return x < width_ && y < height_; }

  std::vector<std::uint64_t> bits_;
  std::vector<TileCoord> log_;
  std::uint64_t width_ = 0;
  std::uint64_t height_ = 0;
  std::uint64_t count_ = 0;
  std::uint64_t generation_ = 0;
  bool all_ = false;
  bool bitless_ = false;  // made by whole_map: no bits behind the cells
};

}  // namespace ferrow
