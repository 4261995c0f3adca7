#include "ferrow/game/game_screen/sight_fan.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ferrow::game {
namespace {

// How far a walk's cells can stray from its segment, with room to spare: the
// walk's crossings are off by a few millionths of the ray, at most a few
// ten-thousandths of a tile in the longest window.
constexpr double kStray = 0.02;
constexpr double kBinsPerQuarter = SightFan::kBins / 4;
constexpr std::int32_t kNoWall = std::numeric_limits<std::int32_t>::max();

// A number that grows with the direction's angle counterclockwise from the
// x axis: 0 .. 4, a unit per quarter turn. Cheaper than the angle and as good
// for ordering directions.
double turn_of(double dx, double dy) {
  if (dy >= 0.0) return dx > 0.0 ? dy / (dx + dy) : 1.0 + (-dx) / (dy - dx);
  return dx < 0.0 ? 2.0 + (-dy) / (-dx - dy) : 3.0 + dx / (dx - dy);
}

// The directions from the origin into the box [ax, bx] x [ay, by] (which
// does not hold the origin) as turns from `lo` to `hi`; `lo` is below 0 when
// the box lies across the x axis's positive half.
struct Turns {
  double lo = 0.0;
  double hi = 0.0;
};
Turns turns_of(double ax, double ay, double bx, double by) {
  const bool across = ay < 0.0 && by >= 0.0 && ax > 0.0;
  const double corners[4] = {turn_of(ax, ay), turn_of(bx, ay), turn_of(ax, by), turn_of(bx, by)};
  Turns t{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double c : corners) {
    if (across && c >= 2.0) c -= 4.0;
    t.lo = std::min(t.lo, c);
    t.hi = std::max(t.hi, c);
  }
  return t;
}

bool holds_origin(double ax, double ay, double bx, double by) {
  return ax <= 0.0 && bx >= 0.0 && ay <= 0.0 && by >= 0.0;
}

int bin_index(std::int64_t b) {
  const auto n = static_cast<std::int64_t>(SightFan::kBins);
  return static_cast<int>(((b % n) + n) % n);
}

// Along a ray of bin `index`, columns grow times `sign_x` and rows times `sign_y`.
int sign_x(int index) {
  const int quarter = index / (SightFan::kBins / 4);
  return quarter == 0 || quarter == 3 ? 1 : -1;
}
int sign_y(int index) {
  return index / (SightFan::kBins / 4) <= 1 ? 1 : -1;
}

}  // namespace

void SightFan::start(double vx, double vy) {
  vx_ = vx;
  vy_ = vy;
  any_wall_ = false;
  nearest_.fill(std::numeric_limits<double>::infinity());
  wall_x_.fill(kNoWall);
  wall_y_.fill(kNoWall);
}

void SightFan::add_closed(std::int64_t kx, std::int64_t ky) {
  const double ax = static_cast<double>(kx) - vx_ - kStray;
  const double ay = static_cast<double>(ky) - vy_ - kStray;
  const double bx = ax + 1.0 + 2.0 * kStray;
  const double by = ay + 1.0 + 2.0 * kStray;
  if (holds_origin(ax, ay, bx, by)) {
    nearest_.fill(0.0);
    return;
  }
  const double nx = ax > 0.0 ? ax : (bx < 0.0 ? -bx : 0.0);
  const double ny = ay > 0.0 ? ay : (by < 0.0 ? -by : 0.0);
  const double near = nx * nx + ny * ny;
  const Turns t = turns_of(ax, ay, bx, by);
  const auto first = static_cast<std::int64_t>(std::floor(t.lo * kBinsPerQuarter));
  const auto last = static_cast<std::int64_t>(std::floor(t.hi * kBinsPerQuarter));
  for (std::int64_t b = first; b <= last; ++b) {
    double& slot = nearest_[static_cast<std::size_t>(bin_index(b))];
    slot = std::min(slot, near);
  }
}

void SightFan::add_wall(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  const double ax = static_cast<double>(x0) - vx_ + kStray;
  const double ay = static_cast<double>(y0) - vy_ + kStray;
  const double bx = static_cast<double>(x1 + 1) - vx_ - kStray;
  const double by = static_cast<double>(y1 + 1) - vy_ - kStray;
  if (holds_origin(ax, ay, bx, by)) return;
  const Turns t = turns_of(ax, ay, bx, by);
  // Only the bins whose every direction meets the wall.
  const auto first = static_cast<std::int64_t>(std::ceil(t.lo * kBinsPerQuarter));
  const auto last = static_cast<std::int64_t>(std::floor(t.hi * kBinsPerQuarter)) - 1;
  for (std::int64_t b = first; b <= last; ++b) {
    const int index = bin_index(b);
    const auto far_x = static_cast<std::int32_t>(sign_x(index) > 0 ? x1 : -x0);
    const auto far_y = static_cast<std::int32_t>(sign_y(index) > 0 ? y1 : -y0);
    wall_x_[static_cast<std::size_t>(index)] = std::min(wall_x_[static_cast<std::size_t>(index)], far_x);
    wall_y_[static_cast<std::size_t>(index)] = std::min(wall_y_[static_cast<std::size_t>(index)], far_y);
    any_wall_ = true;
  }
}

bool SightFan::clear_to(std::int64_t col, std::int64_t row) const {
  const double ox = static_cast<double>(col) + 0.5 - vx_;
  const double oy = static_cast<double>(row) + 0.5 - vy_;
  if (ox == 0.0 && oy == 0.0) return false;
  const auto b = static_cast<std::int64_t>(std::floor(turn_of(ox, oy) * kBinsPerQuarter));
  return nearest_[static_cast<std::size_t>(bin_index(b))] > ox * ox + oy * oy;
}

bool SightFan::shadowed(std::int64_t col, std::int64_t row) const {
  if (!any_wall_) return false;
  const double ax = static_cast<double>(col) - vx_ - kStray;
  const double ay = static_cast<double>(row) - vy_ - kStray;
  const double bx = ax + 1.0 + 2.0 * kStray;
  const double by = ay + 1.0 + 2.0 * kStray;
  if (holds_origin(ax, ay, bx, by)) return false;
  const Turns t = turns_of(ax, ay, bx, by);
  const auto first = static_cast<std::int64_t>(std::floor(t.lo * kBinsPerQuarter));
  const auto last = static_cast<std::int64_t>(std::floor(t.hi * kBinsPerQuarter));
  for (std::int64_t b = first; b <= last; ++b) {
    const int index = bin_index(b);
    // A wall the ray crosses lies before the tile when it ends before the
    // tile's column or row along the ray: the walk's cells only step onwards.
    const std::int64_t tile_x = col * sign_x(index);
    const std::int64_t tile_y = row * sign_y(index);
    if (!(wall_x_[static_cast<std::size_t>(index)] < tile_x || wall_y_[static_cast<std::size_t>(index)] < tile_y)) {
      return false;
    }
  }
  return true;
}

}  // namespace ferrow::game
