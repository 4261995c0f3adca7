// The row-at-a-time cone weights and levels against the tile-at-a-time ones,
// bit for bit: every case of the cone, rows of every length the four-lane
// loop splits differently, and light values a compare can get wrong.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/visibility.hpp"
#include "ferrow/game/game_screen/visibility_pass.hpp"

#include "visibility_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::game {
namespace {

using vis_fixtures::whole_map_query;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ConeCase {
  const char* name;
  VisionCone cone;
  Vec2 viewer;
  Vec2 facing;
  float radius;
};

TEST(SightRows, ConeWeightsOfARowAreThoseOfEachTile) {
  const VisionCone all_round{5.0f, 1.0f, -1.0f, -1.0f, 20.0f, 15.0f};
  const ConeCase cases[] = {
      {"all round, near circle and range fade", all_round, {9.3f, 7.6f}, {1.0f, 0.0f}, 20.0f},
      // Soft edges: tiles between the outer and inner cosine are smoothstepped.
      {"narrow cone", {3.0f, 1.0f, 0.6f, 0.85f, 14.0f, 10.5f}, {2.2f, 8.9f}, {0.8f, 0.6f}, 14.0f},
      {"hard edge", {2.0f, 2.0f, 0.3f, 0.3f, 12.0f, 9.0f}, {10.0f, 4.0f}, {0.0f, -1.0f}, 12.0f},
      // The viewer on a tile centre: that tile is at distance 0 and fully seen.
      {"viewer on a centre", all_round, {4.5f, 4.5f}, {0.6f, 0.8f}, 20.0f},
      {"radius 0", all_round, {4.5f, 4.5f}, {1.0f, 0.0f}, 0.0f},
      {"radius below the cone's range", all_round, {6.1f, 3.2f}, {1.0f, 0.0f}, 6.0f},
      // No near circle and a fade that starts at the range (0/0 in the fade).
      {"no near circle, sudden range", {0.0f, 0.0f, 0.2f, 0.9f, 9.0f, 9.0f}, {7.7f, 7.7f}, {-1.0f, 0.0f}, 9.0f},
      // A near fade below 0 puts the fully seen part past the near circle.
      {"near fade below 0", {2.0f, -3.0f, 0.6f, 0.85f, 14.0f, 10.5f}, {9.3f, 7.6f}, {0.8f, 0.6f}, 14.0f},
      {"facing not a number", {3.0f, 1.0f, 0.6f, 0.85f, 14.0f, 10.5f}, {5.0f, 5.0f}, {kNaN, kNaN}, 14.0f},
      {"cone not a number", {3.0f, 1.0f, kNaN, kNaN, 14.0f, 10.5f}, {5.0f, 5.0f}, {1.0f, 0.0f}, 14.0f},
      {"viewer not a number", all_round, {kNaN, 3.0f}, {1.0f, 0.0f}, 20.0f},
      {"viewer far off", all_round, {-1e30f, 3.0f}, {1.0f, 0.0f}, 20.0f},
  };
  const MapData map = vis_fixtures::ascii_map("....................\n....................\n");
  for (const ConeCase& c : cases) {
    // Row lengths around the four lanes: a lone tile, remainders of 1 to 3, whole blocks.
    for (const std::uint64_t width : {1u, 3u, 4u, 5u, 7u, 8u, 19u}) {
      VisibilityQuery q = whole_map_query(map, c.viewer);
      q.cone = c.cone;
      q.facing = c.facing;
      q.view_radius = c.radius;
      q.window_width = width;
      q.window_height = 18;
      q.x0 = 1;
      q.y0 = 0;
      std::vector<float> row(width);
      for (std::uint64_t first = 0; first < width * q.window_height; first += width) {
        tile_cones(q, first, row);
        for (std::uint64_t k = 0; k < width; ++k) {
          ASSERT_EQ(std::bit_cast<std::uint32_t>(row[k]), std::bit_cast<std::uint32_t>(tile_cone(q, first + k)))
              << c.name << ", width " << width << ", tile " << first + k << ": " << row[k] << " vs "
              << tile_cone(q, first + k);
        }
      }
    }
  }
}

// Light a compare-based minimum or maximum can get wrong (not a number, a
// negative zero, more than 1) and dynamic light spread over the row or looked up.
TEST(SightRows, LevelsOfARowAreThoseOfEachTile) {
  const MapData map = vis_fixtures::ascii_map("........\n........\n");
  VisibilityQuery q = whole_map_query(map, {0.5f, 0.5f});
  const std::vector<float> static_light = {0.3f, kNaN, -0.0f, 1.5f, 0.0f, 0.9f, 0.2f, 1.0f};
  DynamicLights dynamic;
  dynamic[TileCoord{0, 0}].level = 0.5f;
  dynamic[TileCoord{1, 0}].level = 0.2f;
  dynamic[TileCoord{2, 0}].level = 0.0f;
  dynamic[TileCoord{4, 0}].level = kNaN;
  dynamic[TileCoord{5, 0}].level = -0.4f;
  q.light = VisibilityLight{static_light, 8, &dynamic};
  std::vector<float> spread(8, 0.0f);
  for (const auto& [cell, light] : dynamic) spread[cell.x] = light.level;

  // Budgets left: none, below the share that is seen, dimmed, just clear; cone
  // weights: none, below and above the floor, not a number.
  const float budgets[] = {0.0f, 0.005f, 0.1f, 0.25f, 0.2501f, 1.0f, kNaN, 0.6f};
  const float cones[] = {0.0f, 1.0f, 1.0f, 0.8f, 0.9f, 0.3f, kNaN, 0.5f};
  for (const float budget : {1.0f, 0.5f, 0.0f, kNaN}) {
    q.budget = budget;
    for (int shift = 0; shift < 8; ++shift) {
      std::vector<TileSight> sights(8);
      for (std::size_t k = 0; k < 8; ++k) {
        sights[k].budget = budgets[(k + static_cast<std::size_t>(shift)) % 8];
        sights[k].cone = cones[k];
      }
      // The whole row or one short of four-tile blocks; a light map that
      // covers the row, ends inside it, or is empty (light 1 past its end).
      for (const std::size_t count : {std::size_t{8}, std::size_t{7}}) {
        for (const std::size_t lit : {std::size_t{8}, std::size_t{5}, std::size_t{0}}) {
          q.light.static_light = std::span<const float>(static_light).first(lit);
          std::vector<float> looked_up(count);
          std::vector<float> from_spread(count);
          const std::span<const TileSight> row = std::span<const TileSight>(sights).first(count);
          sighted_levels(q, 0, row, {}, looked_up);
          sighted_levels(q, 0, row, std::span<const float>(spread).first(count), from_spread);
          for (std::size_t k = 0; k < count; ++k) {
            const auto expected = std::bit_cast<std::uint32_t>(sighted_level(q, k, sights[k]));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(looked_up[k]), expected)
                << "budget " << budget << " tile " << k << " of " << count << ", light map " << lit;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(from_spread[k]), expected)
                << "budget " << budget << " tile " << k << " of " << count << ", light map " << lit;
          }
        }
      }
    }
  }
}

// Rows of a long view taken by the sight grid one at a time (each row's sights
// set when it returns) and deferred to the end (the rays of all rows cast
// together): every level is the plain test's. Light cover, walls and raised
// ground stand between the eye and the dimmed tiles far out.
TEST(SightRows, LongViewRowsTakenAtOnceOrDeferredSeeWhatEachTileSees) {
  MapData map;
  map.width = 84;
  map.height = 84;
  map.tiles.resize(map.width * map.height);
  for (std::uint64_t y = 0; y < map.height; ++y) {
    for (std::uint64_t x = 0; x < map.width; ++x) {
      Tile& t = map.tiles[y * map.width + x];
      const std::uint64_t roll = (x * 7919 + y * 104729) % 97;
      if (roll < 3) t.kind = VolumeType::CoverLow;
      if (roll == 3) t.kind = VolumeType::CoverMid;
      if (roll == 4) t.kind = VolumeType::Wall;
      if (roll == 5) t.level = 1;
    }
  }
  const std::vector<float> light(map.tiles.size(), 1.0f);
  for (const Vec2 eye : {Vec2{42.5f, 42.5f}, Vec2{41.27f, 43.91f}, Vec2{40.0f, 44.0f}}) {
    VisionInputs in;
    in.tiles = TileView{TileGrid(map), nullptr, nullptr};
    in.light = VisibilityLight{light, map.width, nullptr};
    in.eye = eye;
    in.fov_range = 40.0f;
    in.fov_angle = 6.2831853f;
    const VisibilityQuery q = make_visibility_query(in);
    std::vector<Tile> window;
    for (std::uint64_t y = q.y0; y < q.y0 + q.window_height; ++y) {
      for (std::uint64_t x = q.x0; x < q.x0 + q.window_width; ++x) window.push_back(map.tiles[y * map.width + x]);
    }
    const auto width = static_cast<std::size_t>(q.window_width);
    const std::size_t count = width * static_cast<std::size_t>(q.window_height);
    for (const bool deferred : {false, true}) {
      SightGrid grid;
      grid.build(q, window, {});
      std::vector<float> cones(count);
      std::vector<TileSight> sights(count);
      if (deferred) grid.defer_rows();
      for (std::size_t first = 0; first < count; first += width) {
        const std::span<float> row = std::span(cones).subspan(first, width);
        tile_cones(q, first, row);
        grid.sight_row(q, first, row, std::span(sights).subspan(first, width));
      }
      if (deferred) grid.finish_rows(q);
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(sighted_level(q, i, sights[i])),
                  std::bit_cast<std::uint32_t>(tile_visibility(q, i)))
            << (deferred ? "deferred" : "row by row") << ", eye (" << eye.x << ", " << eye.y << "), tile " << i;
      }
    }
  }
}

}  // namespace
}  // namespace ferrow::game
