/*
 * Defines the four-lane float constants that the header declares extern, one value per vector, for
 * its SSE2 bounds to load with an aligned read; without SSE2 it defines nothing.
 */
#include "game_screen/sight_bounds.hpp"

namespace ferrow::game::sight_bounds {

#if defined(__SSE2__)
namespace lane_constants {
namespace {
constexpr LaneConstant all(float x) {
  return {{x, x, x, x}};
}
}  // namespace

const LaneConstant kOne = all(1.0f);
const LaneConstant kMinusOne = all(-1.0f);
// Negative zero has only its sign bit set, so and-not with this gives a float's absolute value.
const LaneConstant kSignBit = all(-0.0f);
// The qualifier is needed: a bare name here would mean the lane constant being defined.
const LaneConstant kNearReach = all(sight_bounds::kNearReach);
const LaneConstant kNearLines = all(1.0f + kReachSlack);
const LaneConstant kFarShort = all(sight_bounds::kFarShort);
const LaneConstant kFarLines = all(1.0f - kReachSlack);
const LaneConstant kNearFarLines = {
    {1.0f + kReachSlack, 1.0f + kReachSlack, 1.0f - kReachSlack, 1.0f - kReachSlack}};
const LaneConstant kStretchSlack = all(sight_bounds::kStretchSlack);
const LaneConstant kCostPerTile = all(sight_rules::kCostPerTile);
const LaneConstant kLaneSumSlack = all(sight_bounds::kLaneSumSlack);
const LaneConstant kRoughReach = all(sight_bounds::kRoughReach);
const LaneConstant kRoughSlack = all(sight_bounds::kRoughSlack);
const LaneConstant kClearSight = all(sight_rules::kClearSight);
const LaneConstant kAtViewer = all(sight_rules::kAtViewer);
const LaneConstant kAxisEpsilon = all(sight_rules::kAxisEpsilon);
const LaneConstant kNeverCrosses = all(sight_rules::kNeverCrosses);
const LaneConstant kOddSignBits = {{0.0f, -0.0f, 0.0f, -0.0f}};
}  // namespace lane_constants
#endif

}  // namespace ferrow::game::sight_bounds
