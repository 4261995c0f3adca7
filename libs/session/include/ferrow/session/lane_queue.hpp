#pragma once

#include <utility>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

// A bounded queue that files its items into lanes by kind, so that a flood
// of one kind fills only its own lane: chat that a server sends by the
// thousand never pushes out the party invite or the menu reply the player
// waits for. The items keep their arrival order across the lanes.
namespace ferrow::session {

// What a full lane does with one more item.
enum class LaneFull : std::uint8_t {
  // Its oldest item gives way: for lines that carry no state (chat, notices),
  // where the newest are the ones worth showing.
  DropOldest,
  // Its items carry state and are kept: the oldest item that a newer one of
  // the same key supersedes gives way (the newer one says all it said); when
  // no item is superseded, the new item is refused.
  KeepState,
};

struct Lane {
  std::size_t capacity = 1;
  LaneFull when_full = LaneFull::DropOldest;
};

// Where an item goes: its lane, and in a KeepState lane the key of the items
// that supersede one another (none: the item stands alone and is only ever
// refused).
struct Filing {
  std::size_t lane = 0;
  std::optional<std::uint32_t> key;
};

// Not locked: its owner guards it. Every operation but `drain` costs the same
// whatever the queue holds, except a push into a full KeepState lane, which
// looks for the oldest superseded item among that lane's own.
template <class T, std::size_t Lanes>
class LaneQueue {
 public:
  using Classify = Filing (*)(const T&);

  LaneQueue(const std::array<Lane, Lanes>& lanes, Classify classify) : classify_(classify) {
    for (std::size_t i = 0; i < Lanes; ++i) {
      lanes_[i].rule = lanes[i];
      lanes_[i].rule.capacity = std::max<std::size_t>(lanes[i].capacity, 1);
    }
  }

  // Files `item`. Answers the item that gave way for it (an older one of its
  // lane, or `item` itself when its lane refused it); none when it fitted.
  std::optional<T> push(T item) {
    Filing filing = classify_(item);
    filing.lane = std::min(filing.lane, Lanes - 1);
    LaneState& lane = lanes_[filing.lane];
    if (lane.rule.when_full == LaneFull::DropOldest) filing.key.reset();
    if (lane.entries.size() < lane.rule.capacity) {
      append(lane, filing.key, std::move(item));
      return std::nullopt;
    }
    if (lane.rule.when_full == LaneFull::DropOldest) {
      std::optional<T> gone(std::move(lane.entries.front().item));
      lane.entries.pop_front();
      --size_;
      append(lane, std::nullopt, std::move(item));
      return gone;
    }
    if (filing.key) count_key(lane, *filing.key);
    if (lane.superseded == 0) {
      if (filing.key) forget_key(lane, *filing.key);
      return std::optional<T>(std::move(item));
    }
    // The oldest item whose key a newer one (the new item among them) shares.
    const auto oldest = std::find_if(lane.entries.begin(), lane.entries.end(), [&lane](const Entry& entry) {
      return entry.key && lane.keys.find(*entry.key)->second > 1;
    });
    std::optional<T> gone(std::move(oldest->item));
    forget_key(lane, *oldest->key);
    lane.entries.erase(oldest);
    --size_;
    lane.entries.push_back(Entry{next_order_++, filing.key, std::move(item)});
    ++size_;
    return gone;
  }

  // The oldest item of all lanes; none when the queue is empty.
  [[nodiscard]] std::optional<T> pop() {
    LaneState* lane = oldest_front();
    if (lane == nullptr) return std::nullopt;
    std::optional<T> item(std::move(lane->entries.front().item));
    if (lane->entries.front().key) forget_key(*lane, *lane->entries.front().key);
    lane->entries.pop_front();
    --size_;
    return item;
  }

  // Every item, oldest first; the queue is left empty.
  [[nodiscard]] std::vector<T> drain() {
    std::vector<T> items;
    items.reserve(size_);
    while (LaneState* lane = oldest_front()) {
      items.push_back(std::move(lane->entries.front().item));
      lane->entries.pop_front();
    }
    for (LaneState& lane : lanes_) {
      lane.keys.clear();
      lane.superseded = 0;
    }
    size_ = 0;
    return items;
  }

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] std::size_t lane_size(std::size_t lane) const { return lanes_.at(lane).entries.size(); }

 private:
  struct Entry {
    std::uint64_t order = 0;
    std::optional<std::uint32_t> key;
    T item;
  };
  struct LaneState {
    Lane rule;
    std::deque<Entry> entries;
    // How many queued items hold each key, and how many of them a newer one
    // supersedes (the sum of each count less one).
    std::unordered_map<std::uint32_t, std::size_t> keys;
    std::size_t superseded = 0;
  };

  void append(LaneState& lane, std::optional<std::uint32_t> key, T item) {
    if (key) count_key(lane, *key);
    lane.entries.push_back(Entry{next_order_++, key, std::move(item)});
    ++size_;
  }

  static void count_key(LaneState& lane, std::uint32_t key) {
    if (++lane.keys[key] > 1) ++lane.superseded;
  }

  static void forget_key(LaneState& lane, std::uint32_t key) {
    const auto found = lane.keys.find(key);
    if (found == lane.keys.end()) return;
    if (found->second > 1) --lane.superseded;
    if (--found->second == 0) lane.keys.erase(found);
  }

  // The lane whose first item came first; null when all are empty.
  LaneState* oldest_front() {
    LaneState* oldest = nullptr;
    std::uint64_t order = std::numeric_limits<std::uint64_t>::max();
    for (LaneState& lane : lanes_) {
      if (!lane.entries.empty() && lane.entries.front().order < order) {
        order = lane.entries.front().order;
        oldest = &lane;
      }
    }
    return oldest;
  }

  Classify classify_;
  std::array<LaneState, Lanes> lanes_{};
  std::size_t size_ = 0;
  std::uint64_t next_order_ = 0;
};

}  // namespace ferrow::session
