// The live mode's controls of ferrow-world-view: WASD walks, the wheel zooms.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "live_controls.hpp"

namespace ferrow::tools {
namespace {

// Opposite keys cancel, and y grows downwards, so W alone gives -1. A diagonal is not scaled to
// unit length: W with D gives (1, -1).
TEST(WorldViewControls, HeldKeysGiveTheWalkingDirection) {
  const struct {
    bool w, a, s, d;
    Vec2 expect;
  } cases[] = {
      {false, false, false, false, {0.0f, 0.0f}}, {true, false, false, false, {0.0f, -1.0f}},
      {false, false, true, false, {0.0f, 1.0f}},  {false, true, false, false, {-1.0f, 0.0f}},
      {false, false, false, true, {1.0f, 0.0f}},  {true, false, false, true, {1.0f, -1.0f}},
      {true, true, true, true, {0.0f, 0.0f}},     {false, true, false, true, {0.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    const Vec2 got = movement_from_keys(c.w, c.a, c.s, c.d);
    // The failure text is the four key flags in the order w, a, s, d, so 1001 means W and D were
    // held.
    EXPECT_EQ(got.x, c.expect.x) << c.w << c.a << c.s << c.d;
    EXPECT_EQ(got.y, c.expect.y) << c.w << c.a << c.s << c.d;
  }
}

// A smaller zoom value is closer, so a large turn up stops at the minimum. Non-finite notches
// leave the zoom as it was: infinity keeps 2.0 rather than clamping.
TEST(WorldViewControls, TheWheelZoomsWithinItsBounds) {
  const struct {
    float zoom, notches, expect;
  } cases[] = {
      {1.0f, 0.0f, 1.0f},
      {1.0f, 1.0f, kZoomPerNotch},          // up: closer, less of the world
      {1.0f, -1.0f, 1.0f / kZoomPerNotch},  // down: farther
      {1.0f, 100.0f, kMinLiveZoom},
      {1.0f, -100.0f, kMaxLiveZoom},
      {2.0f, std::numeric_limits<float>::quiet_NaN(), 2.0f},
      {2.0f, std::numeric_limits<float>::infinity(), 2.0f},
  };
  // A NaN result would fail here too, since it is near no number.
  for (const auto& c : cases) EXPECT_NEAR(zoom_after_wheel(c.zoom, c.notches), c.expect, 1e-5f) << c.notches;
}

}  // namespace
}  // namespace ferrow::tools
