#pragma once

#include <utility>

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace ferrow::session {

// Decoded server messages waiting for the session.
inline constexpr std::size_t kInboundQueueCapacity = 64;

// The hand-over from a link's network tasks to the session: a FIFO that holds
// at most `capacity` items. The lock is held only for one push or one pop;
// items are built outside it, and a pop that finds the queue empty does not
// take it (a consumer polling an empty queue never holds up the producer).
//
// Two ways to add an item when the queue is full:
// - `push` discards the oldest to make room, for a link whose messages each
//   stand alone, where a consumer that falls behind wants the newest;
// - `try_push` refuses, and the producer waits for the room notifier (called
//   by the pop that makes room in a full queue) before it tries again. The
//   game link does this: its messages build on one another (a map's metadata,
//   then its chunks; a keyframe, then deltas), so none may be lost, and a
//   producer that stops reading holds the sender back through the transport's
//   own flow control.
template <class T>
class InboundQueue {
 public:
  using RoomNotifier = std::function<void()>;

  explicit InboundQueue(std::size_t capacity = kInboundQueueCapacity, RoomNotifier on_room = {})
      : capacity_(capacity == 0 ? 1 : capacity), on_room_(std::move(on_room)) {}

  // Appends `item`; returns true when the oldest item was discarded for it.
  bool push(T item) {
    const std::lock_guard lock(mutex_);
    bool dropped = false;
    if (items_.size() >= capacity_) {
      items_.pop_front();
      dropped = true;
    }
    items_.push_back(std::move(item));
    count_.store(items_.size(), std::memory_order_release);
    return dropped;
  }

  // Appends `item` when there is room and returns true; returns false and
  // leaves `item` as it was when the queue is full.
  [[nodiscard]] bool try_push(T& item) {
    const std::lock_guard lock(mutex_);
    if (items_.size() >= capacity_) return false;
    items_.push_back(std::move(item));
    count_.store(items_.size(), std::memory_order_release);
    return true;
  }

  // The oldest item, or nothing when the queue is empty. Never waits except
  // for the lock. Taking from a full queue calls the room notifier, outside
  // the lock.
  [[nodiscard]] std::optional<T> pop() {
    if (count_.load(std::memory_order_acquire) == 0) return std::nullopt;
    std::optional<T> item;
    bool was_full = false;
    {
      const std::lock_guard lock(mutex_);
      if (items_.empty()) return std::nullopt;
      was_full = items_.size() >= capacity_;
      item.emplace(std::move(items_.front()));
      items_.pop_front();
      count_.store(items_.size(), std::memory_order_release);
    }
    if (was_full && on_room_) on_room_();
    return item;
  }

  [[nodiscard]] std::size_t size() const {
    const std::lock_guard lock(mutex_);
    return items_.size();
  }
  [[nodiscard]] std::size_t capacity() const { return capacity_; }

 private:
  std::size_t capacity_;
  // Set once, before the queue is shared; only called afterwards.
  RoomNotifier on_room_;
  mutable std::mutex mutex_;
  std::deque<T> items_;
  // items_.size(), readable without the lock
  std::atomic<std::size_t> count_{0};
};

}  // namespace ferrow::session
