/*
 * Pins the arithmetic of WorldCamera, which maps tile coordinates to screen pixels and back. The
 * tests build a 1280 by 720 view through camera_at, set displacement, zoom or tile factor fields
 * directly, and compare the results with values worked out by hand. Each test makes its own
 * cameras, so no state passes from one to the next.
 */
#include "ferrow/renderer/world/world_camera.hpp"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace ferrow::render::world_camera_test {
namespace {

WorldCamera camera_at(float x, float y) {
  WorldCamera c;
  c.focus_x = x;
  c.focus_y = y;
  c.viewport_w = 1280.0f;
  c.viewport_h = 720.0f;
  return c;
}

TEST(WorldCamera, FocusProjectsToTheCentreAndOneTileToSixtyFourPixels) {
  const WorldCamera c = camera_at(10.0f, 5.0f);
  const gfx::Point centre = c.project({10.0f, 5.0f});
  EXPECT_FLOAT_EQ(centre.x, 640.0f);
  EXPECT_FLOAT_EQ(centre.y, 360.0f);
  const gfx::Point right = c.project({11.0f, 5.0f});
  EXPECT_FLOAT_EQ(right.x, 704.0f);
  EXPECT_FLOAT_EQ(c.pixel_scale(), 1.0f);
}

TEST(WorldCamera, OriginSumsTheDisplacementsInOrder) {
  // Values where float rounding tells the orders apart (1e8 + 1 rounds back to 1e8).
  WorldCamera c = camera_at(1e8f, 0.0f);
  c.kick_x = 1.0f;
  c.shake_x = -1e8f;  // shake comes after kick: the kick is lost
  c.lead_y = 1e8f;
  c.aim_y = -1e8f;  // aim comes before kick: the kick survives
  c.kick_y = 0.5f;
  // Left to right, 1e8 + 1 gives 1e8 and subtracting 1e8 then gives 0. In y, 1e8 - 1e8 gives 0
  // before 0.5 is added, so 0.5 remains. Regrouping the sum changes both results.
  EXPECT_EQ(c.origin().x, 0.0f);
  EXPECT_EQ(c.origin().y, 0.5f);
}

struct EdgeCase {
  const char* name;
  float sx;
  bool on;
};

class WorldCameraEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(WorldCameraEdgeTest, FarEdgeIsExclusiveAndNaNFails) {
  const WorldCamera c = camera_at(0.0f, 0.0f);
  EXPECT_EQ(c.on_screen({GetParam().sx, 100.0f}), GetParam().on);
  // The same table drives y: the width 1280 is swapped for the height 720, the far edge on that
  // axis, and the other values serve both axes.
  EXPECT_EQ(c.on_screen({100.0f, GetParam().sx == 1280.0f ? 720.0f : GetParam().sx}), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Table, WorldCameraEdgeTest,
                         ::testing::Values(EdgeCase{"Zero", 0.0f, true}, EdgeCase{"Width", 1280.0f, false},
                                           EdgeCase{"JustBelowZero", -0.001f, false},
                                           EdgeCase{"NaN", std::numeric_limits<float>::quiet_NaN(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WorldCamera, DoublingZoomHalvesDistancesAndScale) {
  WorldCamera c = camera_at(3.0f, 3.0f);
  const gfx::Point near = c.project({5.0f, 4.0f});
  c.zoom = 2.0f;
  const gfx::Point far = c.project({5.0f, 4.0f});
  // Offsets from the centre are compared, since the centre stays put: two tiles right is 128
  // pixels at zoom 1 and 64 at zoom 2.
  EXPECT_FLOAT_EQ(far.x - 640.0f, (near.x - 640.0f) / 2.0f);
  EXPECT_FLOAT_EQ(far.y - 360.0f, (near.y - 360.0f) / 2.0f);
  EXPECT_FLOAT_EQ(c.pixel_scale(), 0.5f);
}

TEST(WorldCamera, UnprojectInvertsProject) {
  WorldCamera c = camera_at(12.5f, -3.25f);
  c.lead_x = 0.7f;
  c.shake_y = -0.3f;
  c.zoom = 1.37f;
  c.tile_factor = 0.8f;
  for (const gfx::Point p : {gfx::Point{12.0f, -3.0f}, gfx::Point{0.0f, 0.0f}, gfx::Point{30.3f, 7.9f}}) {
    const gfx::Point back = c.unproject(c.project(p));
    EXPECT_NEAR(back.x, p.x, 1e-5f);
    EXPECT_NEAR(back.y, p.y, 1e-5f);
  }
}

TEST(WorldCamera, ValidOnlyWithAFinitePositiveDivisor) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float zoom, factor;
    bool valid;
  } cases[] = {{1.0f, 1.0f, true}, {0.5f, 2.0f, true}, {0.0f, 1.0f, false}, {-1.0f, 1.0f, false},
               {nan, 1.0f, false}, {inf, 1.0f, false}, {1e30f, 1e30f, false}};
  // The product of zoom and factor matters: 0.5 x 2 is 1 and passes, while 1e30 x 1e30 overflows
  // float to infinity and fails although both inputs are finite.
  for (const auto& c : cases) {
    WorldCamera cam = camera_at(0.0f, 0.0f);
    cam.zoom = c.zoom;
    cam.tile_factor = c.factor;
    EXPECT_EQ(cam.valid(), c.valid) << c.zoom << " x " << c.factor;
  }
}

}  // namespace
}  // namespace ferrow::render::world_camera_test
