/*
 * Checks how a map's three raw 32-bit values become the red, green and blue factors of its
 * renderer. The first test converts values alone and looks at which ones were replaced; the second
 * applies whole maps to a real MapRenderer and looks at the factors, the tint cache and the log.
 */
#include "ferrow/game/game_loop/map_color_factors.hpp"

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/gfx/counting_canvas.hpp"
#include "ferrow/renderer/world/kit_material.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::game {
namespace {

// Comparing bits tells -0.0 from 0.0, which == treats as equal, and lets a NaN be written into the
// map's integer values.
std::uint32_t bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

MapData map_with(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  MapData map;
  map.seed = 99;
  map.map_values = {red, green, blue};
  return map;
}

// Each value is the bits of an f32; one that is not finite or lies outside
// [0, 4] counts as 1.0, the others are kept as they are.
TEST(MapColorFactors, EachValueIsAnF32AndOutOfRangeOnesCountAsOne) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float given;
    float used;
    bool replaced;
  };
  // Both ends of the range are kept, 0.0 and 4.0, and -0.0 keeps its sign because it is not below
  // zero.
  const std::vector<Case> cases{
      {1.0f, 1.0f, false},   {0.8f, 0.8f, false},   {0.0f, 0.0f, false},  {4.0f, 4.0f, false},
      {4.001f, 1.0f, true},  {-0.25f, 1.0f, true},  {kInf, 1.0f, true},   {-kInf, 1.0f, true},
      {kNan, 1.0f, true},    {-0.0f, -0.0f, false},
  };
  for (const Case& c : cases) {
    // Red and blue get the value under test and green stays at 0.5, which shows that a bad channel
    // leaves its neighbour alone.
    const MapColorFactors factors = map_color_factors(map_with(bits(c.given), bits(0.5f), bits(c.given)));
    EXPECT_EQ(bits(factors.rgb[0]), bits(c.used)) << c.given;
    EXPECT_EQ(factors.rgb[1], 0.5f);
    EXPECT_EQ(bits(factors.rgb[2]), bits(c.used)) << c.given;
    EXPECT_EQ(factors.replaced[0], c.replaced) << c.given;
    EXPECT_FALSE(factors.replaced[1]);
    EXPECT_EQ(factors.any_replaced(), c.replaced) << c.given;
  }
}

TEST(MapColorFactors, TheRendererGetsThemWithOneWarningForAMapWithBadOnes) {
  gfx::CountingCanvas canvas;
  auto kit = render::KitMaterial::create(canvas);
  ASSERT_TRUE(kit.ok());
  struct Case {
    MapData map;
    gfx::Vec3 applied;
    std::size_t warnings;
  };
  // The second map has two bad values, a NaN and 9.0, and still logs one warning, since the
  // warning is for the map and not for each channel.
  const std::vector<Case> cases{
      {map_with(bits(1.0f), bits(0.8f), bits(0.6f)), {1.0f, 0.8f, 0.6f}, 0},
      {map_with(bits(std::numeric_limits<float>::quiet_NaN()), bits(9.0f), bits(0.6f)), {1.0f, 1.0f, 0.6f}, 1},
  };
  for (const Case& c : cases) {
    render::MapRenderer renderer = render::MapRenderer::create(c.map.seed, render::SheetTextures{}, kit.value());
    // The entry is there to be removed: applying factors has to empty the cache, for good values
    // as well as for replaced ones.
    renderer.lit_tint_cache.emplace(7, gfx::kWhite);
    // A new capture for each map keeps one map's warnings out of the next one's count.
    const log::ScopedCapture capture;
    apply_map_color_factors(renderer, c.map);
    EXPECT_EQ(renderer.color_factors, c.applied);
    EXPECT_TRUE(renderer.lit_tint_cache.empty());
    EXPECT_EQ(capture.sink().find(kGameLoopTarget, "map colour factor out of range, 1.0 used instead").size(),
              c.warnings);
  }
}

}  // namespace
}  // namespace ferrow::game
