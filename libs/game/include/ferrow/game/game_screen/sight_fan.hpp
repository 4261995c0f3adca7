#pragma once

// The directions round the viewer, cut into narrow bins, with what a ray in
// each bin certainly meets: how near the nearest cell that may cost a ray
// lies, and which walls every ray of the bin certainly crosses. Set up once a
// frame from the window's closed cells, it settles many tiles with a look at a
// few bins instead of a walk: a tile whose centre ray meets no closed cell
// before it, or meets closed cells that together cannot cost it enough to
// matter, and a tile every ray of which crosses a wall first.
//
// Cells are grown (for the nearest closed cell) or shrunk (for walls) by more
// than a walk's rounding can move it off its segment, so what the fan says
// holds for the walk's own cells.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace ferrow::game {

class SightFan {
 public:
  // Bins per turn; each quarter turn (by the sign of each axis) holds a
  // quarter of them.
  static constexpr int kBins = 256;
  static constexpr int kQuarterBins = kBins / 4;
  // Walls are kept by the tile levels they hide: a wall added for n levels
  // hides tiles of levels `kLowestLevel` .. `kLowestLevel` + n - 1.
  static constexpr int kLevels = 5;
  static constexpr int kLowestLevel = -2;

  // Empties the fan for a viewer at (vx, vy).
  void start(double vx, double vy);
  // A cell (kx, ky) a ray may pay more than open ground at: at most `extra`
  // more (in whatever units the caller sums), `id` naming it among the cells
  // added. Not the viewer's cell.
  [[gnu::always_inline]] void add_closed(std::int64_t kx, std::int64_t ky, std::uint32_t id = 0,
                                         std::uint16_t extra = 0) {
    const double ax = static_cast<double>(kx) - vx_ - kStray;
    const double ay = static_cast<double>(ky) - vy_ - kStray;
    const double bx = ax + 1.0 + 2.0 * kStray;
    const double by = ay + 1.0 + 2.0 * kStray;
    if (holds_origin(ax, ay, bx, by)) {
      add_everywhere(id, extra);
      return;
    }
    const double nx = ax > 0.0 ? ax : (bx < 0.0 ? -bx : 0.0);
    const double ny = ay > 0.0 ? ay : (by < 0.0 ? -by : 0.0);
    const double near = nx * nx + ny * ny;
    const Turns t = turns_of(ax, ay, bx, by);
    const std::int64_t first = bin_of(t.lo);
    const std::int64_t last = bin_of(t.hi);
    for (std::int64_t b = first; b <= last; ++b) {
      const auto slot = static_cast<std::size_t>(bin_index(b));
      nearest_[slot] = nearest_[slot] < near ? nearest_[slot] : near;
      ++starts_[slot + 2];
    }
    added_.push_back(
        {{near, t.lo, t.hi, id, extra}, static_cast<std::int32_t>(first), static_cast<std::int32_t>(last)});
  }
  // Cells x0..x1 by y0..y1 (inclusive), each of which uses up the whole budget
  // of any ray to a tile of the lowest `levels` levels that the walk takes
  // into it. Not holding the viewer's cell.
  void add_wall(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int levels);
  // `add_wall` for each of `walls`, their cells moved on by (dx, dy).
  struct Wall {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    int levels = 0;
  };
  void add_walls(std::span<const Wall> walls, std::int64_t dx, std::int64_t dy);
  // Ends the set-up, after the closed cells and walls (once per `start`):
  // only then does the fan answer. `reach` is how far from the viewer tiles will be asked about, and
  // bit `level_class(l)` of `classes` is set for every level l they may have.
  static constexpr unsigned kEveryClass = (1u << kLevels) - 1;
  void finish(double reach = std::numeric_limits<double>::infinity(), unsigned classes = kEveryClass);

  // What the bin of the ray to the centre of tile (col, row) tells.
  struct Look {
    bool clear = false;    // the ray meets no closed cell before the tile (its own cell counts if closed)
    int bin = -1;          // the ray's bin (none for the viewer's own point)
    double squared = 0.0;  // the ray's squared length
    double turn = 0.0;     // the ray's turn (see `turn_of`)
  };
  [[nodiscard]] Look look(std::int64_t col, std::int64_t row) const {
    const double ox = static_cast<double>(col) + 0.5 - vx_;
    const double oy = static_cast<double>(row) + 0.5 - vy_;
    if (ox == 0.0 && oy == 0.0) return {};
    return look_away(col, row);
  }
  // `look` for a tile other than the viewer's own cell (whose centre the
  // viewer may stand on).
  [[nodiscard]] Look look_away(std::int64_t col, std::int64_t row) const {
    const double oy = row_offset(row);
    return look_in_row(col, oy, oy * oy);
  }
  // The offset along y from the viewer of the centres of row `row`'s tiles.
  [[nodiscard]] double row_offset(std::int64_t row) const { return static_cast<double>(row) + 0.5 - vy_; }
  // `look_away` for tile `col` of the row whose `row_offset` is `oy`, with
  // `oy2` its square: what a row's tiles share is worked out once for them.
  [[nodiscard]] Look look_in_row(std::int64_t col, double oy, double oy2) const {
    const double ox = static_cast<double>(col) + 0.5 - vx_;
    Look look;
    look.turn = turn_of(ox, oy);
    look.bin =
        bin_index(static_cast<std::int64_t>(look.turn * kQuarterBins));  // a turn's floor: it is not below 0
    look.squared = ox * ox + oy2;
    look.clear = nearest_[static_cast<std::size_t>(look.bin)] > look.squared;
    return look;
  }
  // Whether the ray `look` describes, to tile (col, row) of level `level`,
  // crosses a wall before the tile.
  [[nodiscard]] bool walled(const Look& look, std::int64_t col, std::int64_t row, int level) const {
    return walled_in_class(look, col, row, level_class(level));
  }
  // `walled` for a tile whose level's class (`level_class`) is `k`.
  [[nodiscard]] bool walled_in_class(const Look& look, std::int64_t col, std::int64_t row, int k) const {
    return look.bin >= 0 && k >= 0 && walled_bin(k, look.bin, col, row);
  }
  // The sum of the extras of the closed cells (filed) that the ray `look`
  // describes may touch before its end, leaving out the cell named `own`.
  [[nodiscard]] std::uint32_t extras_before(const Look& look, std::uint32_t own) const {
    if (look.bin < 0) return 0;
    std::uint32_t sum = 0;
    // A ray only touches a cell seen in its own direction and nearer than its end.
    const double turn = look.turn;
    const double squared = look.squared;
    const auto bin = static_cast<std::size_t>(look.bin);
    for (std::uint32_t k = starts_[bin]; k < starts_[bin + 1]; ++k) {
      const Entry& e = entries_[k];
      sum += e.lo <= turn && turn <= e.hi && e.squared <= squared && e.id != own ? e.extra : 0u;
    }
    for (const Entry& e : everywhere_) sum += e.id != own ? e.extra : 0u;
    return sum;
  }
  // Whether every ray to a point of tile (col, row), of level `level`,
  // crosses a wall before it reaches the tile.
  [[nodiscard]] bool shadowed(std::int64_t col, std::int64_t row, int level) const {
    return shadowed_in_class(col, row, level_class(level));
  }
  // The same for the tile `look` describes, where a far tile is first tried
  // against the walls of the bins round its own at once.
  [[nodiscard]] bool shadowed(const Look& look, std::int64_t col, std::int64_t row, int level) const {
    return shadowed_in_class(look, col, row, level_class(level));
  }
  // The two for a tile whose level's class (`level_class`) is `k`.
  [[nodiscard]] bool shadowed_in_class(std::int64_t col, std::int64_t row, int k) const;
  [[nodiscard]] bool shadowed_in_class(const Look& look, std::int64_t col, std::int64_t row, int k) const {
    if (banded_ && look.squared >= kBandedFrom * kBandedFrom && k >= 0 && look.bin >= 0) {
      const auto slot = static_cast<std::size_t>(look.bin);
      const auto kk = static_cast<std::size_t>(k);
      if (band_x_[kk][slot] < col * sign_x(look.bin) || band_y_[kk][slot] < row * sign_y(look.bin))
        return true;
    }
    return shadowed_in_class(col, row, k);
  }

  // The turn of direction (dx, dy), not (0, 0): a number that grows with the
  // angle counterclockwise from the x axis, 0 .. 4, a unit per quarter turn;
  // cheaper than the angle and as good for ordering directions.
  [[nodiscard]] static double turn_of(double dx, double dy) {
    if (dy >= 0.0) return dx > 0.0 ? dy / (dx + dy) : 1.0 + (-dx) / (dy - dx);
    return dx < 0.0 ? 2.0 + (-dy) / (-dx - dy) : 3.0 + dx / (dx - dy);
  }
  // The bin a turn falls in, counting on below 0 and past a whole turn.
  [[nodiscard]] static std::int64_t bin_of(double turn) {
    const double scaled = turn * kQuarterBins;
    const auto n = static_cast<std::int64_t>(scaled);
    return static_cast<double>(n) > scaled ? n - 1 : n;
  }
  [[nodiscard]] static int bin_index(std::int64_t b) { return static_cast<int>(b & (kBins - 1)); }
  // How many of the bins `b` .. `last` (counting on) lie in b's quarter turn:
  // bins of one quarter share their signs below.
  [[nodiscard]] static int quarter_run(std::int64_t b, std::int64_t last) {
    const std::int64_t left = kQuarterBins - (bin_index(b) & (kQuarterBins - 1));
    return static_cast<int>(std::min<std::int64_t>(last - b + 1, left));
  }
  // Along a ray of bin `index`, columns grow times `sign_x` and rows times `sign_y`.
  static constexpr int kQuarterShift = 6;
  static_assert(kQuarterBins == 1 << kQuarterShift, "a quarter turn of bins is a power of two");
  [[nodiscard]] static int sign_x(int index) { return kSigns[static_cast<std::size_t>(index)].x; }
  [[nodiscard]] static int sign_y(int index) { return kSigns[static_cast<std::size_t>(index)].y; }
  // The class of walls that hide tiles of `level`: a level below the lowest
  // class is hidden by what hides the lowest; none above the highest.
  [[nodiscard]] static int level_class(int level) {
    const int k = level - kLowestLevel;
    if (k >= kLevels) return -1;
    return k < 0 ? 0 : k;
  }

 private:
  // How far a walk's cells can stray from its segment, with room to spare: the
  // walk's crossings are off by a few millionths of the ray, at most a few
  // ten-thousandths of a tile in the longest window.
  static constexpr double kStray = 0.02;
  // The directions from the origin into the box [ax, bx] x [ay, by] (which
  // does not hold the origin) as turns from `lo` to `hi`; `lo` is below 0 when
  // the box lies across the x axis's positive half.
  struct Turns {
    double lo = 0.0;
    double hi = 0.0;
  };
  [[gnu::always_inline]] static Turns turns_of(double ax, double ay, double bx, double by) {
    // The box's edges as seen from the origin: the two corners it is seen
    // between, by where the origin lies beside it.
    if (ax > 0.0) {
      if (ay >= 0.0) return {turn_of(bx, ay), turn_of(ax, by)};
      if (by < 0.0) return {turn_of(ax, ay), turn_of(bx, by)};
      return {turn_of(ax, ay) - 4.0, turn_of(ax, by)};  // across the x axis's positive half
    }
    if (bx < 0.0) {
      if (ay >= 0.0) return {turn_of(bx, by), turn_of(ax, ay)};
      if (by < 0.0) return {turn_of(ax, by), turn_of(bx, ay)};
      return {turn_of(bx, by), turn_of(bx, ay)};
    }
    if (ay > 0.0) return {turn_of(bx, ay), turn_of(ax, ay)};
    return {turn_of(ax, by), turn_of(bx, by)};
  }
  [[nodiscard]] static bool holds_origin(double ax, double ay, double bx, double by) {
    return ax <= 0.0 && bx >= 0.0 && ay <= 0.0 && by >= 0.0;
  }
  // `add_closed` for a cell that holds the viewer's point on its edge: it
  // lies before every tile, in every direction.
  void add_everywhere(std::uint32_t id, std::uint16_t extra);
  void file_wall(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int levels);
  // Each bin's signs, looked up: `walled` reads them for most tiles.
  struct Signs {
    std::int8_t x;
    std::int8_t y;
  };
  static constexpr std::array<Signs, kBins> kSigns = [] {
    std::array<Signs, kBins> signs{};
    for (int index = 0; index < kBins; ++index) {
      const int quarter = index >> kQuarterShift;
      signs[static_cast<std::size_t>(index)] = {
          static_cast<std::int8_t>(quarter == 0 || quarter == 3 ? 1 : -1),
          static_cast<std::int8_t>(quarter <= 1 ? 1 : -1)};
    }
    return signs;
  }();

  // Whether the rays of bin `index` cross a wall of class `k` before tile (col, row).
  [[nodiscard]] bool walled_bin(int k, int index, std::int64_t col, std::int64_t row) const {
    // A wall the ray crosses lies before the tile when it ends before the
    // tile's column or row along the ray: the walk's cells only step onwards.
    const auto slot = static_cast<std::size_t>(index);
    return wall_x_[static_cast<std::size_t>(k)][slot] < col * sign_x(index) ||
           wall_y_[static_cast<std::size_t>(k)][slot] < row * sign_y(index);
  }

  double vx_ = 0.0;
  double vy_ = 0.0;
  bool any_wall_ = false;
  // Per bin: the squared distance to the nearest closed cell a ray of the bin
  // may touch.
  std::array<double, kBins> nearest_{};
  // Per bin, over the walls every ray of the bin crosses: the least of each
  // wall's farthest column (row) along the bin's direction, as a signed
  // coordinate that grows along a ray of the bin.
  // Walls are first kept under their own number of levels alone (class n - 1
  // for n levels, the classes `own_walls_` has); `finish` folds each class's
  // into every lower one. The classes whose tables may hold any wall are
  // `walled_classes_` (at first every one: the tables were never cleared).
  std::array<std::array<std::int32_t, kBins>, kLevels> wall_x_{};
  std::array<std::array<std::int32_t, kBins>, kLevels> wall_y_{};
  unsigned own_walls_ = 0;
  unsigned walled_classes_ = kEveryClass;
  // From this far on, the directions into a tile lie within `kBand` bins
  // either side of its centre's bin: a tile's cell, grown as for the walls'
  // test, is seen within asin(0.7354 / 24) of its centre's direction, and a
  // turn moves by no more than the angle, so by under 1.97 bins.
  static constexpr double kBandedFrom = 24.0;
  static constexpr int kBand = 2;
  // Per bin, over the bins within `kBand` of it (all with its signs, else
  // none): the greatest of `wall_x_` (`wall_y_`). A tile past it in its
  // centre's bin is past the walls of every bin its rays lie in.
  static void band_of(const std::int32_t* walls, std::array<std::int32_t, kBins>& band, bool along_x);
  bool banded_ = false;
  std::array<std::array<std::int32_t, kBins>, kLevels> band_x_{};
  std::array<std::array<std::int32_t, kBins>, kLevels> band_y_{};
  // A closed cell as a bin holds it: its squared distance from the viewer
  // and the turns it is seen between (grown as for `nearest_`; `lo` below 0
  // across the x axis's positive half, where the bins before a whole turn
  // hold both counted on past it), name and extra.
  struct Entry {
    double squared = 0.0;
    double lo = 0.0;
    double hi = 0.0;
    std::uint32_t id = 0;
    std::uint32_t extra = 0;
  };
  // The closed cells as added, with their first and last bin (counting on
  // past a whole turn).
  struct Added {
    Entry entry;
    std::int32_t first = 0;
    std::int32_t last = 0;
  };
  std::vector<Added> added_;
  // Filed: bin b's cells are entries_[starts_[b]] .. entries_[starts_[b + 1] - 1].
  // (While cells are added, starts_[b + 2] counts bin b's; `finish` sums the
  // counts up and files each cell at its bins' starts, which moves each on
  // to the next bin's.) Cells round the viewer that every bin holds are kept
  // once, in `everywhere_`.
  std::array<std::uint32_t, kBins + 2> starts_{};
  std::vector<Entry> entries_;
  std::vector<Entry> everywhere_;
};

}  // namespace ferrow::game
