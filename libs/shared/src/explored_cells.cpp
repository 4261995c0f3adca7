/*
 * Records which cells of a width by height map have been explored, as one bit per cell plus a log
 * of new cells in the order they were added. reset sizes the map and must come before insert can
 * record anything; after that insert sets the bit, the count and the log entry together, and
 * added_since hands out the tail of the log. Separately, the all_ flag makes every cell inside the
 * map count as explored without touching the bits. A map from whole_map relies on that flag alone
 * and has no bits behind it. Replacing the state wholesale raises generation_, while a single
 * insert does not.
 */
#include "ferrow/shared/explored_cells.hpp"

#include <algorithm>

namespace ferrow {

namespace {
constexpr std::uint64_t kWordBits = 64;
}

// A size with a zero side or more than kMaxCells cells becomes 0 by 0 with no storage, rather than
// being cut down. The bits, log, count and both flags start afresh, so this also turns a map made
// by whole_map into an ordinary one.
void ExploredCells::reset(std::uint64_t width, std::uint64_t height) {
  // Dividing the limit by width avoids computing width * height before it is known not to
  // overflow; the zero test has to come first to protect the division.
  const bool fits = width != 0 && height != 0 && width <= kMaxCells && height <= kMaxCells / width;
  width_ = fits ? width : 0;
  height_ = fits ? height : 0;
  // Rounds up to whole words: 64 cells take (64 + 63) / 64 = 1 word, 65 cells take 2, and an empty
  // map takes none.
  bits_.assign(static_cast<std::size_t>((width_ * height_ + kWordBits - 1) / kWordBits), 0);
  log_.clear();
  count_ = 0;
  all_ = false;
  bitless_ = false;
  ++generation_;
}

// Forgets the explored cells but keeps the size and bitless_. After this a map from whole_map
// contains nothing and still refuses insert; only reset gives it bits.
void ExploredCells::clear() {
  std::fill(bits_.begin(), bits_.end(), 0);
  log_.clear();
  count_ = 0;
  all_ = false;
  ++generation_;
}

// Leaves bits_, log_ and count_ as they are, so the log does not list the cells this reveals. A
// reader following added_since has to notice the change through generation_.
void ExploredCells::mark_all() {
  all_ = true;
  ++generation_;
}

// Gives a fully explored map without allocating a bit array. The size rule is the same as in
// reset, so a rejected size yields an empty map whose count is 0.
ExploredCells ExploredCells::whole_map(std::uint64_t width, std::uint64_t height) {
  ExploredCells cells;
  const bool fits = width != 0 && height != 0 && width <= kMaxCells && height <= kMaxCells / width;
  cells.width_ = fits ? width : 0;
  cells.height_ = fits ? height : 0;
  cells.all_ = true;
  cells.bitless_ = true;
  ++cells.generation_;
  return cells;
}

// Returns true only if the cell changes from unexplored to explored as contains sees it. A cell
// outside the map, a repeat, or a map without bits gives false and records nothing.
bool ExploredCells::insert(std::uint64_t x, std::uint64_t y) {
  // The bitless_ test must precede the access to bits_, which is empty for such a map even though
  // the cell lies inside it.
  if (!inside(x, y) || bitless_) return false;
  // Cells are numbered row by row. In a map 100 wide, x = 5 and y = 2 give index 205, which is bit
  // 13 of word 3.
  const std::uint64_t index = y * width_ + x;
  std::uint64_t& word = bits_[static_cast<std::size_t>(index / kWordBits)];
  const std::uint64_t bit = std::uint64_t{1} << (index % kWordBits);
  if ((word & bit) != 0) return false;
  word |= bit;
  ++count_;
  log_.push_back({x, y});
  // Under all_ the cell was already visible, so the caller is told nothing changed, yet the bit,
  // count and log entry have been recorded above.
  return !all_;
}

bool ExploredCells::contains(std::uint64_t x, std::uint64_t y) const {
  if (!inside(x, y)) return false;
  // This has to come before any use of bits_, since whole_map sets all_ with no words allocated.
  if (all_) return true;
  if (bitless_) return false;
  const std::uint64_t index = y * width_ + x;
  return (bits_[static_cast<std::size_t>(index / kWordBits)] >> (index % kWordBits) & 1u) != 0;
}

std::uint64_t ExploredCells::count() const {
  // count_ covers just the cells inserted one by one, so under all_ the total comes from the map
  // size instead. The product cannot overflow because both sides passed the kMaxCells check.
  return all_ ? width_ * height_ : count_;
}

// mark is a number of log entries already read: with 10 entries and a mark of 7, the last 3 are
// returned. clear and reset empty the log, so a mark does not carry over from before them. The
// span points into log_ and must not be kept across an insert, clear or reset.
std::span<const TileCoord> ExploredCells::added_since(std::size_t mark) const {
  if (mark >= log_.size()) return {};
  return std::span<const TileCoord>(log_).subspan(mark);
}

}  // namespace ferrow
