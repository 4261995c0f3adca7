#pragma once

#include <cmath>
#include <cstddef>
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

}  // namespace ferrow::game
