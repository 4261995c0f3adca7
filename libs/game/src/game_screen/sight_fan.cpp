#include "ferrow/game/game_screen/sight_fan.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "game_screen/sight_rules.hpp"

namespace ferrow::game {
namespace {

// No wall: a coordinate past every tile's, and a squared distance past every
// tile's; both are this one byte repeated, so a whole table of them is set at once.
constexpr unsigned char kFarByte = 0x7f;
constexpr std::int32_t kNoWall = 0x7f7f7f7f;

static_assert((SightFan::kBins & (SightFan::kBins - 1)) == 0, "the bins wrap round by a mask");
constexpr auto sign_x = SightFan::sign_x;
constexpr auto sign_y = SightFan::sign_y;
constexpr auto level_class = SightFan::level_class;

}  // namespace

void SightFan::start(double vx, double vy) {
  vx_ = vx;
  vy_ = vy;
  any_wall_ = false;
  std::memset(nearest_.data(), kFarByte, sizeof(nearest_));
  added_.clear();
  everywhere_.clear();
  entries_.clear();
  starts_.fill(0);
  for (std::size_t k = 0; k < static_cast<std::size_t>(kLevels); ++k) {
    if ((walled_classes_ >> k & 1u) == 0) continue;
    std::memset(wall_x_[k].data(), kFarByte, sizeof(wall_x_[k]));
    std::memset(wall_y_[k].data(), kFarByte, sizeof(wall_y_[k]));
  }
  own_walls_ = 0;
  walled_classes_ = 0;
}

void SightFan::add_everywhere(std::uint32_t id, std::uint16_t extra) {
  nearest_.fill(0.0);
  const double inf = std::numeric_limits<double>::infinity();
  everywhere_.push_back({0.0, -inf, inf, id, extra});
}

// Kept inline: `add_walls` files many walls a frame.
[[gnu::always_inline]] inline void SightFan::file_wall(std::int64_t x0, std::int64_t y0, std::int64_t x1,
                                                       std::int64_t y1, int levels) {
  levels = std::min(levels, kLevels);
  if (levels <= 0) return;
  const double ax = static_cast<double>(x0) - vx_ + kStray;
  const double ay = static_cast<double>(y0) - vy_ + kStray;
  const double bx = static_cast<double>(x1 + 1) - vx_ - kStray;
  const double by = static_cast<double>(y1 + 1) - vy_ - kStray;
  if (holds_origin(ax, ay, bx, by)) return;
  const Turns t = turns_of(ax, ay, bx, by);
  // Only the bins whose every direction meets the wall.
  const std::int64_t first = -sight_rules::floor_of(-t.lo * kQuarterBins);
  const std::int64_t last = bin_of(t.hi) - 1;
  if (first > last) return;
  // Kept under its number of levels alone until `finish`.
  const auto k = static_cast<std::size_t>(levels - 1);
  any_wall_ = true;
  own_walls_ |= 1u << k;
  walled_classes_ |= 1u << k;
  std::int32_t* const walls_x = wall_x_[k].data();
  std::int32_t* const walls_y = wall_y_[k].data();
  // Quarter by quarter: the bins of a quarter share the wall's farthest
  // column and row along them.
  for (std::int64_t b = first; b <= last;) {
    const int index = bin_index(b);
    const int count = quarter_run(b, last);
    const auto far_x = static_cast<std::int32_t>(sign_x(index) > 0 ? x1 : -x0);
    const auto far_y = static_cast<std::int32_t>(sign_y(index) > 0 ? y1 : -y0);
    for (int i = index; i < index + count; ++i) {
      walls_x[i] = std::min(walls_x[i], far_x);
      walls_y[i] = std::min(walls_y[i], far_y);
    }
    b += count;
  }
}

void SightFan::add_wall(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int levels) {
  file_wall(x0, y0, x1, y1, levels);
}

void SightFan::add_walls(std::span<const Wall> walls, std::int64_t dx, std::int64_t dy) {
  for (const Wall& w : walls) file_wall(dx + w.x0, dy + w.y0, dx + w.x1, dy + w.y1, w.levels);
}

void SightFan::band_of(const std::int32_t* walls, std::array<std::int32_t, kBins>& band, bool along_x) {
  static_assert(kBand == 2, "the maxima below span five bins");
  // The greatest over each five bins, the bins wrapping round at the ends:
  // the walls with two bins more at each end, the greatest of each two
  // neighbours, and of those two apart and the fifth bin.
  std::array<std::int32_t, kBins + 2 * kBand> wrapped{};
  std::copy(walls + kBins - kBand, walls + kBins, wrapped.begin());
  std::copy(walls, walls + kBins, wrapped.begin() + kBand);
  std::copy(walls, walls + kBand, wrapped.begin() + kBand + kBins);
  std::array<std::int32_t, kBins + 2 * kBand - 1> pairs{};
  for (std::size_t j = 0; j < pairs.size(); ++j) pairs[j] = std::max(wrapped[j], wrapped[j + 1]);
  for (std::size_t b = 0; b < static_cast<std::size_t>(kBins); ++b) {
    band[b] = std::max(std::max(pairs[b], pairs[b + 2]), wrapped[b + 4]);
  }
  // Where the five bins cross a quarter turn that changes the axis's sign,
  // the walls' coordinates do not compare: no band there.
  for (int q = 0; q < 4; ++q) {
    const bool flips = along_x ? q == 1 || q == 3 : q == 0 || q == 2;  // at the quarter's start
    if (!flips) continue;
    for (int j = -kBand; j < kBand; ++j)
      band[static_cast<std::size_t>(bin_index(q * kQuarterBins + j))] = kNoWall;
  }
}

void SightFan::finish(double reach, unsigned classes) {
  // Each wall was kept under its own number of levels; a wall hides the
  // tiles of every lower class too. A class without walls of its own takes
  // the tables of the one above whole.
  unsigned taken_whole = 0;  // the classes that took the tables above whole
  for (std::size_t k = kLevels - 1; k > 0; --k) {
    if ((walled_classes_ >> k & 1u) == 0) continue;
    walled_classes_ |= 1u << (k - 1);
    if ((own_walls_ >> (k - 1) & 1u) == 0) {
      wall_x_[k - 1] = wall_x_[k];
      wall_y_[k - 1] = wall_y_[k];
      taken_whole |= 1u << (k - 1);
      continue;
    }
    for (std::size_t b = 0; b < static_cast<std::size_t>(kBins); ++b) {
      wall_x_[k - 1][b] = std::min(wall_x_[k - 1][b], wall_x_[k][b]);
      wall_y_[k - 1][b] = std::min(wall_y_[k - 1][b], wall_y_[k][b]);
    }
  }
  // The bands, for far tiles only when there are walls to hide them.
  banded_ = any_wall_ && reach >= kBandedFrom;
  if (banded_) {
    for (std::size_t k = kLevels; k-- > 0;) {
      if ((classes >> k & 1u) == 0 || (walled_classes_ >> k & 1u) == 0) {
        // No tile asks about this class, or it has no walls: no band either.
        std::memset(band_x_[k].data(), kFarByte, sizeof(band_x_[k]));
        std::memset(band_y_[k].data(), kFarByte, sizeof(band_y_[k]));
        continue;
      }
      if ((taken_whole >> k & 1u) != 0 && (classes >> (k + 1) & 1u) != 0) {
        // The same tables as the class above, whose band is worked out.
        band_x_[k] = band_x_[k + 1];
        band_y_[k] = band_y_[k + 1];
        continue;
      }
      band_of(wall_x_[k].data(), band_x_[k], true);
      band_of(wall_y_[k].data(), band_y_[k], false);
    }
  }
  // The closed cells by bin: each bin's count summed into its start, then
  // each cell filed at its bins' starts.
  for (std::size_t b = 2; b < starts_.size(); ++b) starts_[b] += starts_[b - 1];
  entries_.resize(starts_.back());
  for (const Added& a : added_) {
    std::int32_t b = a.first;
    if (b < 0) {
      // Bins before a whole turn see the cell counted on past it.
      Entry on = a.entry;
      on.lo += 4.0;
      on.hi += 4.0;
      for (; b < 0; ++b) entries_[starts_[static_cast<std::size_t>(bin_index(b)) + 1]++] = on;
    }
    for (; b <= a.last; ++b) entries_[starts_[static_cast<std::size_t>(bin_index(b)) + 1]++] = a.entry;
  }
}

bool SightFan::shadowed_in_class(std::int64_t col, std::int64_t row, int k) const {
  if (!any_wall_ || k < 0) return false;
  const double ax = static_cast<double>(col) - vx_ - kStray;
  const double ay = static_cast<double>(row) - vy_ - kStray;
  const double bx = ax + 1.0 + 2.0 * kStray;
  const double by = ay + 1.0 + 2.0 * kStray;
  if (holds_origin(ax, ay, bx, by)) return false;
  const Turns t = turns_of(ax, ay, bx, by);
  const std::int64_t first = bin_of(t.lo);
  const std::int64_t last = bin_of(t.hi);
  // Quarter by quarter: the bins of a quarter share their signs, so the
  // tile's signed column and row are worked out once for them.
  const std::int32_t* const walls_x = wall_x_[static_cast<std::size_t>(k)].data();
  const std::int32_t* const walls_y = wall_y_[static_cast<std::size_t>(k)].data();
  for (std::int64_t b = first; b <= last;) {
    const int index = bin_index(b);
    const int count = quarter_run(b, last);
    const std::int64_t x = col * sign_x(index);
    const std::int64_t y = row * sign_y(index);
    for (int i = index; i < index + count; ++i) {
      if (!(walls_x[i] < x || walls_y[i] < y)) return false;
    }
    b += count;
  }
  return true;
}

}  // namespace ferrow::game
