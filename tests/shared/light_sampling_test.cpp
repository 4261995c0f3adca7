/*
 * Checks how a light's strength varies over time, how a round splat is blended into a light grid,
 * and how light is read between cells from a LightField. The field combines visible cells,
 * explored cells, static light and dynamic light; fog of war and a mode decide which of them
 * sample_light uses and whether it returns a value. The last tests put a window over the field, a
 * copied box of cells, and require the same results as without it. Cell (x, y) has its centre at
 * (x + 0.5, y + 0.5), and the expected blends rest on that.
 */
#include "ferrow/shared/light_sampling.hpp"

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "map_fixtures.hpp"
#include "ferrow/shared/explored_cells.hpp"

namespace ferrow::light_sampling_test {
namespace {

// Ordered comparisons with NaN are false, so a range check such as x < 0 does not catch it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Compares bit patterns, since EXPECT_FLOAT_EQ would accept values up to 4 ULPs apart. Reordering
// the arithmetic or computing in double can change the last bit and fail here.
TEST(LightFlickerTest, RoundsLikeTheServer) {
  // Reference bit patterns computed in f32 by an independent implementation.
  struct Case {
    std::uint64_t seed;
    float t;
    std::uint32_t flicker_bits;  // a = 0.4, b = 1.0, speed 2
    std::uint32_t pulse_bits;    // a = 0.2, b = 0.9, divisor 0.5
  };
  const Case cases[] = {
      {7, 0.0f, 0x3ee3554a, 0x3f50eca2},
      {7, 1.25f, 0x3f19bda9, 0x3ef21b78},
      {123456789, 3.5f, 0x3f122c3b, 0x3e8869fb},
      {~0ull, 10.0f, 0x3f5e93fe, 0x3e4de774},
  };
  const LightFlicker flicker{FlickerMode::Flicker, 0.4f, 1.0f, 2.0f};
  const LightFlicker pulse{FlickerMode::Pulse, 0.2f, 0.9f, 0.5f};
  for (const Case& c : cases) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(flicker.sample(c.seed, c.t)), c.flicker_bits)
        << c.seed << " " << c.t;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(pulse.sample(c.seed, c.t)), c.pulse_bits) << c.seed << " " << c.t;
  }
}

// The halfway fade fits a * (1 - (t / b)^2): 0.8 * (1 - 0.25) = 0.6, where a linear fade would
// give 0.4. Past the duration that formula turns negative, hence the case at t = 9 that must stay
// 0. The steady cases carry large parameters to show that they are ignored.
TEST(LightFlickerTest, FactorsByMode) {
  struct Case {
    const char* name;
    LightFlicker flicker;
    float t;
    float expected;
  };
  const Case cases[] = {
      {"steady", {FlickerMode::Steady, 5.0f, 6.0f, 7.0f}, 3.0f, 1.0f},
      {"an unknown mode is steady", {static_cast<FlickerMode>(9), 5.0f, 6.0f, 7.0f}, 3.0f, 1.0f},
      {"fade-out starts at a", {FlickerMode::FadeOut, 0.8f, 2.0f, 0.0f}, 0.0f, 0.8f},
      {"fade-out halfway", {FlickerMode::FadeOut, 0.8f, 2.0f, 0.0f}, 1.0f, 0.6f},
      {"fade-out ends at its duration", {FlickerMode::FadeOut, 0.8f, 2.0f, 0.0f}, 2.0f, 0.0f},
      {"fade-out after its duration", {FlickerMode::FadeOut, 0.8f, 2.0f, 0.0f}, 9.0f, 0.0f},
      {"a flat pulse", {FlickerMode::Pulse, 0.5f, 0.5f, 1.0f}, 2.0f, 0.5f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.flicker.sample(11, c.t), c.expected) << c.name;
}

TEST(LightFlickerTest, FlickerStaysBetweenItsBoundsAndRepeatsForTheSameTime) {
  const LightFlicker flicker{FlickerMode::Flicker, 0.3f, 0.9f, 1.5f};
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < 2000; ++i) {
    const float t = static_cast<float>(i) * 0.0137f;
    const float f = flicker.sample(42, t);
    // Also catches NaN, which is not equal to itself; fmin and fmax below would skip it.
    EXPECT_EQ(f, flicker.sample(42, t));
    lowest = std::fmin(lowest, f);
    highest = std::fmax(highest, f);
  }
  EXPECT_GE(lowest, 0.3f);
  EXPECT_LE(highest, 0.9f);
  EXPECT_LT(lowest, 0.4f) << "the flicker should use most of its range";
  EXPECT_GT(highest, 0.8f);
  EXPECT_NE(flicker.sample(42, 1.0f), flicker.sample(43, 1.0f)) << "seeds decorrelate lights";
}

// A period of 0 used as a divisor gives NaN at t = 0 and infinity later, so the pulse has to hold
// one finite value within its bounds instead.
TEST(LightFlickerTest, APulseWithoutAPeriodHoldsStill) {
  const LightFlicker pulse{FlickerMode::Pulse, 0.2f, 0.8f, 0.0f};
  const float at_rest = pulse.sample(5, 0.0f);
  ASSERT_TRUE(std::isfinite(at_rest));
  EXPECT_GE(at_rest, 0.2f);
  EXPECT_LE(at_rest, 0.8f);
  for (const float t : {0.5f, 3.0f, 100.0f}) EXPECT_EQ(pulse.sample(5, t), at_rest) << t;
}

LightGrid grid_of(std::uint64_t w, std::uint64_t h, float fill = 0.0f) {
  return LightGrid{std::vector<float>(w * h, fill), w, h, false};
}

// Each cell gets 0.15 * (1 - d^2 / r^2), with d measured to the cell's centre. The splat sits on
// the centre of cell (2, 2) and r^2 is 2.25, so a side neighbour gets about 0.083 and a diagonal
// one about 0.017; two cells away d^2 is 4, outside the radius.
TEST(SplatRadialTest, DrawsAMaxBlendedBump) {
  LightGrid grid = grid_of(5, 5);
  splat_radial(grid, kSplatRadialMode, 2.5f, 2.5f, 1.5f, 1.0f);
  EXPECT_TRUE(grid.dirty);
  const float side = (1.0f - 1.0f / 2.25f) * 0.15f;    // one cell away
  const float corner = (1.0f - 2.0f / 2.25f) * 0.15f;  // diagonal, sqrt(2) away
  const std::vector<float> expected = {
      0, 0,      0,     0,      0,  //
      0, corner, side,  corner, 0,  //
      0, side,   0.15f, side,   0,  //
      0, corner, side,  corner, 0,  //
      0, 0,      0,     0,      0,
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(grid.values[i], expected[i], 1e-6f) << i;
}

// The centre cell takes the larger of old and new light: 0.5 stays although the splat offers 0.15.
// For NaN the argument order matters, as std::max(a, b) returns a when either one is NaN. Strength
// only scales down: 0.1 halves the peak to 0.075, and 0.9 leaves it at 0.15.
TEST(SplatRadialTest, StrengthModeAndExistingLight) {
  struct Case {
    const char* name;
    std::uint8_t mode;
    float fill;
    float strength;
    float centre;  // the centre cell afterwards
    bool dirty;
  };
  const Case cases[] = {
      {"a weak splat is scaled down", 1, 0.0f, 0.1f, 0.075f, true},
      {"a strong one is not scaled up", 1, 0.0f, 0.9f, 0.15f, true},
      {"it never lowers light, yet marks the grid", 1, 0.5f, 1.0f, 0.5f, true},
      {"a NaN value is replaced", 1, kNaN, 1.0f, 0.15f, true},
      {"zero strength draws nothing and leaves the flag", 1, 0.0f, 0.0f, 0.0f, false},
      {"mode 0 draws nothing", 0, 0.0f, 1.0f, 0.0f, false},
      {"mode 2 draws nothing", 2, 0.0f, 1.0f, 0.0f, false},
  };
  for (const Case& c : cases) {
    LightGrid grid = grid_of(3, 3, c.fill);
    splat_radial(grid, c.mode, 1.5f, 1.5f, 1.0f, c.strength);
    EXPECT_FLOAT_EQ(grid.values[4], c.centre) << c.name;
    EXPECT_EQ(grid.dirty, c.dirty) << c.name;
  }
}

// From (-0.5, -0.5) the centre of cell (0, 0) has d^2 = 2, inside 1.5^2 = 2.25, so exactly that
// cell is lit. The huge and infinite inputs matter because converting a float to an integer type
// that cannot hold it is undefined. A zero radius on a cell centre would compute 0 / 0.
TEST(SplatRadialTest, TouchesOnlyCellsInsideTheGrid) {
  struct Case {
    const char* name;
    float x, y, r;
    int lit;  // cells that received light
  };
  const Case cases[] = {
      {"off the top-left corner", -0.5f, -0.5f, 1.5f, 1},
      {"off the bottom-right corner", 4.5f, 3.5f, 1.5f, 1},
      {"covering everything", 2.0f, 1.5f, 100.0f, 12},
      {"far away", 1e9f, 1e9f, 5.0f, 0},
      {"NaN centre", kNaN, 1.0f, 2.0f, 0},
      {"infinite radius", 1.0f, 1.0f, kInf, 12},
      {"zero radius on a centre", 1.5f, 1.5f, 0.0f, 0},
      {"negative radius", 1.5f, 1.5f, -1.0f, 0},
  };
  for (const Case& c : cases) {
    LightGrid grid = grid_of(4, 3);
    splat_radial(grid, kSplatRadialMode, c.x, c.y, c.r, 1.0f);
    int lit = 0;
    for (const float v : grid.values) lit += v > 0.0f ? 1 : 0;
    EXPECT_EQ(lit, c.lit) << c.name;
  }
  // Five values for a claimed 4 x 3: relying on the size would write past the end of the vector.
  LightGrid short_grid{std::vector<float>(5), 4, 3, false};
  splat_radial(short_grid, kSplatRadialMode, 1.0f, 1.0f, 5.0f, 1.0f);
  EXPECT_FALSE(short_grid.dirty) << "a grid shorter than its size is left alone";
}

TEST(LightCellValueTest, VisibleThenExploredThenDark) {
  LightField field;
  field.visible_cells = {{{1, 1}, 0.8f}};
  const ExploredCells explored = test::explored_of({{1, 1}, {2, 1}});
  // The field holds a pointer, so `explored` must outlive every sampling call.
  field.explored_cells = &explored;
  EXPECT_FLOAT_EQ(light_cell_value(field, 1, 1), 0.8f);
  EXPECT_FLOAT_EQ(light_cell_value(field, 2, 1), kExploredLight);
  EXPECT_FLOAT_EQ(light_cell_value(field, 3, 1), 0.0f);
}

// A sample blends four taps by their distance to the cell centres. At (0.2, 0.5) the tap in column
// 0 weighs 0.7 and the one in column -1 weighs 0.3 but reads 0, giving 0.7; the weights are not
// rescaled, so light fades towards the map's edge.
TEST(SampleLightCellsTest, InterpolatesBetweenCellCentres) {
  LightField field;
  field.visible_cells = {{{0, 0}, 1.0f}, {{1, 0}, 0.6f}, {{0, 1}, 0.2f}};
  const ExploredCells explored = test::explored_of({{1, 1}});
  field.explored_cells = &explored;
  struct Case {
    const char* name;
    float x, y, expected;
  };
  const Case cases[] = {
      {"a cell centre reads the cell", 0.5f, 0.5f, 1.0f},
      {"between two centres", 1.0f, 0.5f, 0.8f},
      {"the middle of four cells", 1.0f, 1.0f, (1.0f + 0.6f + 0.2f + 0.45f) / 4.0f},
      {"left taps in column -1 count 0", 0.2f, 0.5f, 0.7f},
      {"top taps in row -1 count 0", 0.5f, 0.0f, 0.5f},
      {"NaN reads nothing", kNaN, 0.5f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(sample_light_cells(field, c.x, c.y), c.expected, 1e-6f) << c.name;
}

// Each tap adds static and dynamic light: cell (0, 0) is 0.2 + 0.3 = 0.5, and halfway to (1, 0)
// the blend is (0.5 + 0.4) / 2 = 0.45. Past the right edge, index 2 + 0 * 2 would hit the 1.0 of
// row 1 and give 0.7 instead of 0.2.
TEST(SampleLightBilinearTest, StaticPlusDynamicClampedPerTap) {
  const std::vector<float> light = {0.2f, 0.4f,  //
                                    1.0f, 1.0f};
  LightField field;
  field.static_light = light;
  field.static_width = 2;
  field.dynamic_light = {{{0, 1}, 0.5f}, {{0, 0}, 0.3f}};
  struct Case {
    const char* name;
    float x, y, expected;
  };
  const Case cases[] = {
      {"a cell centre with dynamic light", 0.5f, 0.5f, 0.5f},
      {"a tap is clamped to 1", 0.5f, 1.5f, 1.0f},
      {"between two cells", 1.0f, 0.5f, 0.45f},
      // The tap right of column 1 lies off the map: it must not read row 1.
      {"past the right edge", 2.0f, 0.5f, 0.2f},
      {"half below the light map", 1.5f, 2.0f, 0.5f},
      {"far off the map", 1e9f, 1e9f, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(sample_light_bilinear(field, c.x, c.y), c.expected, 1e-6f) << c.name;

  LightField no_width;
  no_width.static_light = light;
  EXPECT_EQ(sample_light_bilinear(no_width, 0.5f, 0.5f), 0.0f) << "a zero width reads no static light";
}

// The check for -0.01 has to come before the conversion to a cell, because truncation would turn
// it into column 0. Under fog, the cell containing the point decides whether there is a value, and
// its neighbours then join the blend: at (1.9, 1.9) the visible 0.9 weighs 0.6 * 0.6 and the
// explored corner 0.4 * 0.4, while the two unseen cells add 0.
TEST(SampleLightTest, FogOfWarDecidesWhatIsShown) {
  const std::vector<float> light(16, 0.6f);
  LightField field;
  field.static_light = light;
  field.static_width = 4;
  field.visible_cells = {{{1, 1}, 0.9f}};
  const ExploredCells explored = test::explored_of({{2, 2}});
  field.explored_cells = &explored;
  struct Case {
    const char* name;
    bool fog;
    std::uint8_t mode;
    float x, y;
    std::optional<float> expected;
  };
  const Case cases[] = {
      {"without fog: the static light", false, kSampleVisibleOnly, 2.5f, 2.5f, 0.6f},
      {"without fog, unseen cells too", false, kSampleVisibleOnly, 3.5f, 0.5f, 0.6f},
      {"left of the map", false, kSampleExploredToo, -0.01f, 1.0f, std::nullopt},
      {"above the map", true, kSampleExploredToo, 1.0f, -3.0f, std::nullopt},
      {"visible, mode 0", true, kSampleExploredToo, 1.5f, 1.5f, 0.9f},
      {"visible, mode 1", true, kSampleVisibleOnly, 1.5f, 1.5f, 0.9f},
      {"a visible cell blends explored neighbours", true, kSampleVisibleOnly, 1.9f, 1.9f,
       (0.9f * 0.6f) * 0.6f + (kExploredLight * 0.4f) * 0.4f},
      {"a visible cell near the map's corner", true, kSampleExploredToo, 1.2f, 1.2f, 0.9f * 0.7f * 0.7f},
      {"explored only, mode 0", true, kSampleExploredToo, 2.5f, 2.5f, kExploredLight},
      {"explored only, mode 1", true, kSampleVisibleOnly, 2.5f, 2.5f, std::nullopt},
      {"never seen", true, kSampleExploredToo, 3.5f, 0.5f, std::nullopt},
      {"another mode ignores fog", true, 2, 3.5f, 0.5f, 1.0f},
      {"NaN", false, kSampleExploredToo, kNaN, 1.0f, std::nullopt},
      {"infinity", false, kSampleExploredToo, kInf, 1.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    field.fog_of_war = c.fog;
    const auto got = sample_light(field, c.mode, c.x, c.y);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (got) {
      EXPECT_NEAR(*got, *c.expected, 1e-6f) << c.name;
    }
  }
}

TEST(SampleLightTest, UnderFogAVisibleCellReadsTheCellSampler) {
  LightField field;
  field.fog_of_war = true;
  field.visible_cells = {{{0, 0}, 0.2f}, {{1, 0}, 0.9f}, {{1, 1}, 0.7f}, {{2, 1}, 0.5f}};
  const ExploredCells explored = test::explored_of({{0, 1}, {2, 0}, {2, 2}});
  field.explored_cells = &explored;
  // The offset of 0.05 with steps of 0.1 keeps the points off the cell edges, where a rounding
  // error could put one in the neighbouring cell. The 3 x 3 area holds visible, explored and
  // unseen cells.
  for (float y = 0.05f; y < 3.0f; y += 0.1f) {
    for (float x = 0.05f; x < 3.0f; x += 0.1f) {
      const TileCoord cell{static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y)};
      const auto got = sample_light(field, kSampleVisibleOnly, x, y);
      ASSERT_EQ(got.has_value(), field.visible_cells.contains(cell)) << x << ", " << y;
      if (got) {
        EXPECT_EQ(*got, sample_light_cells(field, x, y)) << x << ", " << y;
      }
    }
  }
}

// A window copies cells out of the maps; every sampler must read exactly what it
// reads without one, inside the window, across its edges and outside it.
TEST(LightWindowTest, SamplersReadTheSameBitsWithAWindow) {
  constexpr std::uint64_t kW = 12;
  constexpr std::uint64_t kH = 9;
  // The seed fixes the generator, but uniform_real_distribution may differ between standard
  // libraries, so the expected values are measured in a run without a window, not written down.
  std::mt19937 rng(82);
  std::uniform_real_distribution<float> level(0.0f, 1.0f);
  std::vector<float> static_light(kW * kH);
  for (float& v : static_light) v = level(rng);
  LightField field;
  field.static_light = static_light;
  field.static_width = kW;
  ExploredCells explored;
  explored.reset(kW, kH);
  for (std::uint64_t y = 0; y < kH; ++y) {
    for (std::uint64_t x = 0; x < kW; ++x) {
      // 0 makes a cell visible and explored, 1 explored only, 2 and 3 neither.
      const std::uint32_t roll = rng() % 4;
      if (roll == 0) field.visible_cells.emplace(TileCoord{x, y}, level(rng));
      if (roll <= 1) explored.insert(x, y);  // visible cells are mostly explored too
      if (rng() % 3 == 0) field.dynamic_light.emplace(TileCoord{x, y}, level(rng));
    }
  }
  field.visible_cells.emplace(TileCoord{11, 8}, 0.5f);  // visible but never explored
  field.explored_cells = &explored;

  // Points over the whole map and past every edge, at cell centres, edges and between.
  std::vector<std::pair<float, float>> points;
  std::uniform_real_distribution<float> coord(-1.5f, 13.5f);
  for (int i = 0; i < 3000; ++i) points.emplace_back(coord(rng), coord(rng));
  for (float y = -1.0f; y <= 10.0f; y += 0.5f) {
    for (float x = -1.0f; x <= 13.0f; x += 0.5f) points.emplace_back(x, y);
  }
  points.emplace_back(kNaN, 1.0f);
  points.emplace_back(1.0f, kInf);

  // Packs a result into one comparable number. A float's 32 bits never become negative in 64, so
  // -1 can only mean no value; comparing bits also tells -0.0 from 0.0.
  const auto bits = [](std::optional<float> v) {
    return v ? static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(*v)) : std::int64_t{-1};
  };
  struct Box {
    const char* name;
    std::uint64_t x0, y0, w, h;
  };
  const Box boxes[] = {{"the whole map", 0, 0, kW, kH}, {"an inner box", 3, 2, 5, 4}, {"one cell", 4, 4, 1, 1}};
  for (const bool fog : {false, true}) {
    field.fog_of_war = fog;
    // The previous pass leaves its last window in place; without clearing it the reference values
    // would be read through that window.
    clear_light_window(field);
    std::vector<std::int64_t> expected;
    for (const auto& [x, y] : points) {
      expected.push_back(bits(sample_light_cells(field, x, y)));
      expected.push_back(bits(sample_light_bilinear(field, x, y)));
      expected.push_back(bits(sample_light(field, kSampleExploredToo, x, y)));
      expected.push_back(bits(sample_light(field, kSampleVisibleOnly, x, y)));
    }
    for (const Box& box : boxes) {
      index_light_window(field, box.x0, box.y0, box.w, box.h);
      // If no window were built, the samplers would only be compared with themselves.
      ASSERT_EQ(field.window.width, box.w) << box.name;
      std::size_t i = 0;
      for (const auto& [x, y] : points) {
        // The four calls must keep the order in which `expected` was filled, because i advances
        // once per check.
        EXPECT_EQ(bits(sample_light_cells(field, x, y)), expected[i++]) << box.name << " " << x << ", " << y;
        EXPECT_EQ(bits(sample_light_bilinear(field, x, y)), expected[i++]) << box.name << " " << x << ", " << y;
        EXPECT_EQ(bits(sample_light(field, kSampleExploredToo, x, y)), expected[i++])
            << box.name << " fog " << fog << " " << x << ", " << y;
        EXPECT_EQ(bits(sample_light(field, kSampleVisibleOnly, x, y)), expected[i++])
            << box.name << " fog " << fog << " " << x << ", " << y;
      }
    }
  }
}

TEST(LightWindowTest, AnOversizedBoxBuildsNoWindowAndClearingDropsIt) {
  LightField field;
  field.visible_cells = {{{1, 1}, 0.8f}};
  index_light_window(field, 0, 0, kMaxLightWindowCells, 2);
  EXPECT_EQ(field.window.width, 0u) << "past the cap the samplers look cells up";
  index_light_window(field, std::uint64_t{1} << 24, 0, 4, 4);
  EXPECT_EQ(field.window.width, 0u) << "edges past 2^24 are not exact floats: no window";
  index_light_window(field, 0, 0, 4, 4);
  ASSERT_EQ(field.window.width, 4u);
  // The window is a copy: a changed map reads stale until the window is cleared.
  field.visible_cells[{1, 1}] = 0.2f;
  clear_light_window(field);
  // At the centre of cell (1, 1) a single tap has all the weight, so 0.2 can only come from the
  // updated map.
  EXPECT_FLOAT_EQ(sample_light_cells(field, 1.5f, 1.5f), 0.2f);
}

}  // namespace
}  // namespace ferrow::light_sampling_test
