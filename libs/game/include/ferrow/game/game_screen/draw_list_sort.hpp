#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

// Ordering of the world draw list: by depth, then layer, then order, stably.
// An item whose depth is not a finite number sorts as +infinity (after every
// finite depth, in list order among its equals), so the order is a strict
// weak one and every stable sort of the list gives the same result.
namespace ferrow::game {

// Lists up to this long are sorted by insertion.
inline constexpr std::size_t kInsertionSortLimit = 20;

// Replaces every depth that is not finite by +infinity.
template <class Item>
void normalise_draw_depths(std::span<Item> items) {
  for (Item& item : items) {
    if (!std::isfinite(item.depth)) item.depth = std::numeric_limits<float>::infinity();
  }
}

// Whether `a` is drawn before `b`; depths must be normalised.
template <class Item>
[[nodiscard]] bool draws_before(const Item& a, const Item& b) {
  if (a.depth != b.depth) return a.depth < b.depth;
  if (a.layer != b.layer) return a.layer < b.layer;
  return a.order < b.order;
}

// Stable insertion sort of normalised items.
template <class Item>
void insertion_sort_draw_items(std::span<Item> items) {
  for (std::size_t i = 1; i < items.size(); ++i) {
    std::size_t j = i;
    if (!draws_before(items[j], items[j - 1])) continue;
    Item moving = std::move(items[i]);
    while (j > 0 && draws_before(moving, items[j - 1])) {
      items[j] = std::move(items[j - 1]);
      --j;
    }
    items[j] = std::move(moving);
  }
}

// Stable bottom-up merge sort of normalised items through `scratch`, which
// keeps its storage between calls.
template <class Item>
void merge_sort_draw_items(std::span<Item> items, std::vector<Item>& scratch) {
  const std::size_t n = items.size();
  if (n < 2) return;
  scratch.resize(n);
  std::span<Item> from = items;
  std::span<Item> to(scratch.data(), n);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n);
      const std::size_t hi = std::min(lo + 2 * width, n);
      std::size_t a = lo;
      std::size_t b = mid;
      std::size_t out = lo;
      while (a < mid && b < hi) {
        // Take from the right run only when it is strictly earlier: stable.
        to[out++] = draws_before(from[b], from[a]) ? std::move(from[b++]) : std::move(from[a++]);
      }
      while (a < mid) to[out++] = std::move(from[a++]);
      while (b < hi) to[out++] = std::move(from[b++]);
    }
    std::swap(from, to);
  }
  if (from.data() != items.data()) {
    for (std::size_t i = 0; i < n; ++i) items[i] = std::move(from[i]);
  }
}

// Sorts the world draw list in drawing order: short lists by insertion,
// longer ones by merge sort through `scratch`.
template <class Item>
void sort_draw_list(std::vector<Item>& items, std::vector<Item>& scratch) {
  if (items.size() < 2) return;
  normalise_draw_depths(std::span<Item>(items));
  if (items.size() <= kInsertionSortLimit) {
    insertion_sort_draw_items(std::span<Item>(items));
  } else {
    merge_sort_draw_items(std::span<Item>(items), scratch);
  }
}

// A mended order may move keys at most one place per this many keys (and a few
// more) before the mending gives up for a full sort: a frame like the last moves
// few, a list of other items fails early.
inline constexpr std::size_t kKeysPerMendMove = 4;
inline constexpr std::size_t kMinMendMoves = 16;

// Whether key `a` comes before `b` in the sorted list: drawing order, then list
// place (the `index` each key carries), as a stable sort of the list keeps it.
template <class Key>
[[nodiscard]] bool key_before(const Key& a, const Key& b) {
  if (draws_before(a, b)) return true;
  if (draws_before(b, a)) return false;
  return a.index < b.index;
}

// Puts normalised keys, each carrying its list place as `index` (key i has
// index i), in drawing order starting from `previous`: the list places in the
// order the frame before drew them. A frame much like the last needs only a few
// moves; the result is exactly a stable sort's. False, with `keys` untouched,
// when `previous` is not an order of as many places, or when more moves would be
// needed than the budget allows (the caller sorts instead).
template <class Key>
[[nodiscard]] bool mend_draw_order(std::vector<Key>& keys, std::span<const std::uint32_t> previous,
                                   std::vector<Key>& scratch, std::vector<std::uint8_t>& seen) {
  const std::size_t n = keys.size();
  if (previous.size() != n) return false;
  seen.assign(n, 0);
  scratch.clear();
  for (const std::uint32_t place : previous) {
    if (place >= n || seen[place] != 0) return false;
    seen[place] = 1;
    scratch.push_back(keys[place]);
  }
  std::size_t budget = n / kKeysPerMendMove + kMinMendMoves;
  for (std::size_t i = 1; i < n; ++i) {
    if (!key_before(scratch[i], scratch[i - 1])) continue;
    Key moving = std::move(scratch[i]);
    std::size_t j = i;
    while (j > 0 && key_before(moving, scratch[j - 1])) {
      if (budget == 0) return false;
      --budget;
      scratch[j] = std::move(scratch[j - 1]);
      --j;
    }
    scratch[j] = std::move(moving);
  }
  keys.swap(scratch);
  return true;
}

}  // namespace ferrow::game
