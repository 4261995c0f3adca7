/*
 * Adds lights to a map of cells and checks the level, colour and excess each lit cell ends up
 * with. The first tests hand single stamps to add_light, which accumulates into the map it is
 * given. The later ones fill DynamicLightInputs and call build_dynamic_lights, which also applies
 * culling, visibility sets, flicker and the static grid. A cell that gets no light has no entry at
 * all, so absence from the map, read through cell_at, is how the tests tell darkness from dim
 * light.
 */
#include "ferrow/game/game_screen/dynamic_lights.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/ascii_map.hpp"
#include "ferrow/test_support/allocation_counter.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::game::dynamic_lights_test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kQuarterPi = 0.78539816f;

// Flicker keeps its default here; a test that wants it sets it on the returned light.
PointLight point(Vec2 position, float radius, float intensity, std::array<std::uint8_t, 3> color = {255, 255, 255}) {
  PointLight light;
  light.position = position;
  light.radius = radius;
  light.intensity = intensity;
  light.color = color;
  return light;
}

// Null means the cell has no entry. The pointer leads into lights, so it must not outlive that
// map; expressions that read through it without a null check rely on the cell being lit.
const DynamicLightCell* cell_at(const DynamicLights& lights, std::uint64_t x, std::uint64_t y) {
  const auto it = lights.find(TileCoord{x, y});
  return it == lights.end() ? nullptr : &it->second;
}

TEST(DynamicLightsTest, FalloffCurvesAtHalfRadiusAndBeyond) {
  // Half the radius gives 1 - 0.5^1.5 = 1 - 0.3536 = 0.6464, which the next line pins as a plain
  // number in case both sides of this formula drift together.
  EXPECT_NEAR(falloff_pow(5.0f, 10.0f), 1.0f - std::pow(0.5f, 1.5f), 1e-6f);
  EXPECT_NEAR(falloff_pow(5.0f, 10.0f), 0.646f, 1e-3f);
  EXPECT_NEAR(falloff_smooth(5.0f, 10.0f), 0.45f, 1e-6f);
  EXPECT_EQ(falloff_pow(0.0f, 10.0f), 1.0f);
  EXPECT_EQ(falloff_smooth(0.0f, 10.0f), 1.0f);
  // The curve must reach exactly 0 at the radius itself, and the next line checks that the other
  // one stays at 0 past it instead of going negative.
  EXPECT_EQ(falloff_pow(10.0f, 10.0f), 0.0f);
  EXPECT_EQ(falloff_smooth(12.0f, 10.0f), 0.0f);
}

TEST(DynamicLightsTest, ConeLightsOnlyCellsWithinItsHalfAngle) {
  DynamicLights lights;
  LightStamp stamp;
  stamp.falloff = falloff_pow;
  stamp.cone_mode = kConeDirected;
  stamp.cone_flag = kConeLimited;
  // The centre of cell (5, 5), so cells along the axes lie at whole distances: the centre of (7,
  // 5) is exactly 2 away.
  stamp.position = {5.5f, 5.5f};
  stamp.radius = 4.0f;
  stamp.intensity = 1.0f;
  stamp.direction = 0.0f;
  stamp.half_angle = kQuarterPi;
  add_light(lights, stamp, nullptr, 11, 11);

  ASSERT_NE(cell_at(lights, 7, 5), nullptr);  // straight ahead: k = 1
  EXPECT_NEAR(cell_at(lights, 7, 5)->level, falloff_pow(2.0f, 4.0f), 1e-6f);
  // Cell (7, 7) is about 2.83 away, well inside the radius of 4, so it is the cone that cuts it.
  // Its angle equals the half angle, which shows that the edge itself gets nothing.
  EXPECT_EQ(cell_at(lights, 7, 7), nullptr);  // 45 degrees off
  EXPECT_EQ(cell_at(lights, 3, 5), nullptr);  // behind
  ASSERT_NE(cell_at(lights, 5, 5), nullptr);  // the light's own cell is lit whatever the cone

  // Without the cone flag the half angle is pi: a cell square to the side
  // gets k = 1/4.
  stamp.cone_flag = 0;
  // A fresh map is needed, as add_light would otherwise add to the levels of the first light. Cell
  // (5, 3) is 90 degrees off, half of pi, and gets about 0.646 * 0.25 = 0.162.
  DynamicLights round;
  add_light(round, stamp, nullptr, 11, 11);
  ASSERT_NE(cell_at(round, 5, 3), nullptr);
  EXPECT_NEAR(cell_at(round, 5, 3)->level, falloff_pow(2.0f, 4.0f) * 0.25f, 1e-6f);
}

TEST(DynamicLightsTest, OneLightAddsAtMostTheCapAndColoursMixByContribution) {
  DynamicLights lights;
  LightStamp red;
  red.r = 1.0f;
  red.g = 0.0f;
  red.b = 0.0f;
  red.position = {2.5f, 2.5f};
  red.radius = 3.0f;
  // At distance 0 this would give far more than the cap, so the cap alone decides the level.
  red.intensity = 100.0f;
  add_light(lights, red, nullptr, 5, 5);
  EXPECT_FLOAT_EQ(cell_at(lights, 2, 2)->level, kMaxLightPerCell);

  // The copy keeps the position, radius and intensity, so both lights add the same capped amount
  // to cell (2, 2). Equal shares of red and blue make each channel 0.5.
  LightStamp blue = red;
  blue.r = 0.0f;
  blue.b = 1.0f;
  add_light(lights, blue, nullptr, 5, 5);
  const DynamicLightCell* both = cell_at(lights, 2, 2);
  EXPECT_FLOAT_EQ(both->level, 2.0f * kMaxLightPerCell);  // two lights may pass the cap
  EXPECT_FLOAT_EQ(both->r, 0.5f);
  EXPECT_FLOAT_EQ(both->b, 0.5f);
  EXPECT_EQ(cell_at(lights, 5, 2), nullptr);  // off the map
}

TEST(DynamicLightsTest, LightsThatCannotBePlacedLightNothing) {
  struct Case {
    const char* name;
    LightStamp stamp;
  };
  // Each case changes this placeable light in one respect, so a failure points at a single input.
  // The lambda works on a copy, which leaves good untouched for the next case.
  LightStamp good;
  good.position = {3.5f, 3.5f};
  good.radius = 3.0f;
  good.intensity = 1.0f;
  const auto with = [&](auto change) {
    LightStamp s = good;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"position x not a number", with([](LightStamp& s) { s.position.x = kNaN; })},
      {"position y infinite", with([](LightStamp& s) { s.position.y = INFINITY; })},
      {"intensity not a number", with([](LightStamp& s) { s.intensity = kNaN; })},
      {"intensity 0", with([](LightStamp& s) { s.intensity = 0.0f; })},
      {"radius not a number", with([](LightStamp& s) { s.radius = kNaN; })},
      {"cone direction not a number", with([](LightStamp& s) {
         // The cone mode is set as well, so that the bad direction belongs to a directed light.
         s.cone_mode = kConeDirected;
         s.direction = kNaN;
       })},
      {"cone half angle not a number", with([](LightStamp& s) {
         s.cone_mode = kConeDirected;
         s.cone_flag = kConeLimited;
         s.half_angle = kNaN;
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DynamicLights lights;
    add_light(lights, c.stamp, nullptr, 8, 8);
    // Checked for whatever cells there are, because one NaN level would spread to each later sum
    // on that cell.
    for (const auto& [cell, value] : lights) EXPECT_FALSE(std::isnan(value.level));
    // The name is a plain char pointer, so it is wrapped to compare the text and not the address.
    if (std::string_view(c.name) != "cone half angle not a number") {
      EXPECT_TRUE(lights.empty());
    } else {
      EXPECT_LE(lights.size(), 1u);  // at most the light's own cell, which no cone cuts
    }
  }
}

TEST(DynamicLightsTest, PointLightsLightOnlyTheCellsTheStoreFoundVisible) {
  // A wall splits the room; the store's rebuild finds what the lamp sees.
  auto parsed = parse_ascii_map_text("...#...\n...#...\n...#...\n");
  // The map is 7 by 3 with a wall down column 3. The lamp stands in cell (1, 1), and cell (5, 1)
  // is 4 tiles away, inside the radius of 6, so distance cannot be what darkens it.
  ASSERT_TRUE(parsed.ok());
  const MapData map = std::move(parsed).value();
  // Order matters: the lamp goes in first, then derive_lights, then rebuild with the map, and the
  // derived lists are read after that. They then describe this lamp in this room.
  session::WorldEntityStore store;
  store.lights.edit().push_back(point({1.5f, 1.5f}, 6.0f, 1.0f));
  store.derive_lights();
  store.rebuild(map);

  DynamicLightInputs in;
  in.points = *store.all_lights;
  in.point_visibility = *store.all_light_visibility;
  in.map_width = map.width;
  in.map_height = map.height;
  const DynamicLights lights = build_dynamic_lights(in);
  EXPECT_NE(cell_at(lights, 2, 1), nullptr);
  EXPECT_EQ(cell_at(lights, 5, 1), nullptr);  // behind the wall

  // Without its set the lamp lights through; with an empty one, nothing.
  in.point_visibility = {};
  EXPECT_NE(cell_at(build_dynamic_lights(in), 5, 1), nullptr);
  // One entry for the one lamp, holding no tiles. That differs from the empty list above: no entry
  // means no limit, while an empty entry means the lamp sees nothing.
  const std::vector<VisibleTiles> none(1);
  in.point_visibility = none;
  EXPECT_TRUE(build_dynamic_lights(in).empty());
}

TEST(DynamicLightsTest, CullingExcessAndConeLightsInOneBuild) {
  const std::vector<PointLight> points = {
      point({2.5f, 2.5f}, 2.0f, 10.0f),   // in view
      point({40.5f, 2.5f}, 2.0f, 10.0f),  // far right of the view
  };
  // Stands on the same spot as the first point light, so cell (2, 2) gets the full cap from both
  // kinds of light.
  ConeLight burst;
  burst.x = 2.5f;
  burst.y = 2.5f;
  burst.radius = 2.0f;
  burst.intensity = 10.0f;
  const std::vector<ConeLight> cones = {burst};
  // One value per map cell, so its size must match the width of 50 and height of 10 given below.
  const std::vector<float> grid(50 * 10, 0.5f);

  DynamicLightInputs in;
  // The far light reaches left to about x = 38, well outside this rectangle, so it can be dropped
  // whole.
  in.cull = CullRect{true, 0, 0, 10, 9};
  in.points = points;
  in.cones = cones;
  in.static_light = grid;
  in.map_width = 50;
  in.map_height = 10;
  const DynamicLights lights = build_dynamic_lights(in);
  EXPECT_EQ(cell_at(lights, 40, 2), nullptr);
  const DynamicLightCell* centre = cell_at(lights, 2, 2);
  ASSERT_NE(centre, nullptr);
  // 0.85 + 0.85 over a static 0.5: cut to 0.5, the rest (capped at 1) kept.
  EXPECT_FLOAT_EQ(centre->level, 0.5f);
  // The two lights add 1.7 and the static 0.5 leaves room for 0.5. The remaining 1.2 is then
  // limited to 1.
  EXPECT_FLOAT_EQ(centre->excess, 1.0f);

  // The same inputs without culling light the far cell, which proves that the rectangle was what
  // removed it.
  in.cull.enabled = false;
  EXPECT_NE(cell_at(build_dynamic_lights(in), 40, 2), nullptr);
}

TEST(DynamicLightsTest, PointLightFlickerFollowsTheFrameTime) {
  PointLight fading = point({2.5f, 2.5f}, 3.0f, 0.5f);
  fading.flicker = LightFlicker{FlickerMode::FadeOut, 1.0f, 2.0f, 0.0f};
  const std::vector<PointLight> points = {fading};
  // A static level of 0 leaves room for the whole 0.5, so the level read below is the flickered
  // intensity, uncut.
  const std::vector<float> dark(25, 0.0f);
  DynamicLightInputs in;
  in.points = points;
  in.static_light = dark;
  in.map_width = 5;
  in.map_height = 5;
  in.time = 0.0f;
  EXPECT_FLOAT_EQ(build_dynamic_lights(in).at(TileCoord{2, 2}).level, 0.5f);
  in.time = 2.0f;  // faded out
  // A light faded to 0 leaves no entries, not entries with level 0.
  EXPECT_TRUE(build_dynamic_lights(in).empty());
}

TEST(DynamicLightsTest, AHugeRadiusAllocatesNoMoreThanTheLargestReach) {
  const std::vector<float> grid(200 * 200, 0.0f);
  const auto allocations = [&](float radius) {
    const std::vector<PointLight> points = {point({100.5f, 100.5f}, radius, 1.0f)};
    DynamicLightInputs in;
    in.points = points;
    in.static_light = grid;
    in.map_width = 200;
    in.map_height = 200;
    DynamicLights out;
    // Starts after the inputs and the output map exist, so the count covers the build alone.
    const ferrow::test::AllocationCounter counter;
    build_dynamic_lights(in, out);
    return counter.count();
  };
  // The baseline is a light at the largest reach. Greater radii must be limited before they size
  // anything; infinity in particular has no valid conversion to a number of cells.
  const std::size_t at_reach = allocations(session::kMaxLightReach);
  EXPECT_LE(allocations(1e6f), at_reach);
  EXPECT_LE(allocations(INFINITY), at_reach);
}

}  // namespace
}  // namespace ferrow::game::dynamic_lights_test
