#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "ferrow/shared/tile.hpp"

namespace ferrow {

// The static light of a map: one value per tile, row-major like the tiles.
using LightMap = std::vector<float>;

// The tile map of an instance, assembled from streamed chunks. Tile (x, y) is
// tiles[x + y * width]; `light` follows the same order.
struct MapData {
  std::vector<Tile> tiles;
  LightMap light;
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t seed = 0;                     // the map seed; the lighting variant is drawn from it
  std::array<std::uint32_t, 3> map_values{};  // carried from the stream metadata
};

// A read-only view of width x height tiles. A tile list whose length is not
// width x height (sizes come from the server) gives an empty grid, so that no
// query can index past the list.
class TileGrid {
 public:
  TileGrid(std::span<const Tile> tiles, std::uint64_t width, std::uint64_t height) {
    if (width != 0 && height != 0 && tiles.size() / width == height && tiles.size() % width == 0) {
      tiles_ = tiles;
      width_ = width;
      height_ = height;
    }
  }
  explicit TileGrid(const MapData& map) : TileGrid(map.tiles, map.width, map.height) {}

  [[nodiscard]] std::uint64_t width() const { return width_; }
  [[nodiscard]] std::uint64_t height() const { return height_; }
  [[nodiscard]] bool empty() const { return width_ == 0; }

  [[nodiscard]] bool contains(std::uint64_t x, std::uint64_t y) const { return x < width_ && y < height_; }
  [[nodiscard]] bool contains_signed(std::int64_t x, std::int64_t y) const {
    return x >= 0 && y >= 0 && contains(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y));
  }

  // Only for a cell that `contains` (`contains_signed`) accepts.
  [[nodiscard]] const Tile& at(std::uint64_t x, std::uint64_t y) const { return tiles_[x + y * width_]; }
  [[nodiscard]] const Tile& at_signed(std::int64_t x, std::int64_t y) const {
    return at(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y));
  }

 private:
  std::span<const Tile> tiles_;
  std::uint64_t width_ = 0;
  std::uint64_t height_ = 0;
};

}  // namespace ferrow
