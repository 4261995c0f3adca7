#pragma once

#include <cstddef>
#include <cstdint>

namespace ferrow {

// A map cell by column and row.
struct TileCoord {
  std::uint64_t x = 0;
  std::uint64_t y = 0;

  friend constexpr bool operator==(const TileCoord&, const TileCoord&) = default;
};

struct TileCoordHash {
  [[nodiscard]] std::size_t operator()(const TileCoord& c) const noexcept {
    // Mixes both halves so that neighbouring cells spread over the buckets.
    std::uint64_t h = c.x * 0x9E3779B97F4A7C15ull ^ (c.y + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
  }
};

}  // namespace ferrow
