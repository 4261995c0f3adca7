#pragma once

#include <utility>

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace ferrow::session {

// Decoded server messages waiting for the session.
inline constexpr std::size_t kInboundQueueCapacity = 64;

// The hand-over from a link's network tasks to the session: a FIFO that holds
// at most `capacity` items and, when full, discards the oldest to make room,
// so a consumer that falls behind always finds the newest ones. The lock is
// held only for one push or one pop; items are built outside it, and a pop
// that finds the queue empty does not take it (a consumer polling an empty
// queue never holds up the producer).
template <class T>
class InboundQueue {
 public:
  explicit InboundQueue(std::size_t capacity = kInboundQueueCapacity)
      : capacity_(capacity == 0 ? 1 : capacity) {}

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

  // The oldest item, or nothing when the queue is empty. Never waits except for the lock.
  [[nodiscard]] std::optional<T> pop() {
    if (count_.load(std::memory_order_acquire) == 0) return std::nullopt;
    const std::lock_guard lock(mutex_);
    if (items_.empty()) return std::nullopt;
    std::optional<T> item(std::move(items_.front()));
    items_.pop_front();
    count_.store(items_.size(), std::memory_order_release);
    return item;
  }

  [[nodiscard]] std::size_t size() const {
    const std::lock_guard lock(mutex_);
    return items_.size();
  }
  [[nodiscard]] std::size_t capacity() const { return capacity_; }

 private:
  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<T> items_;
  // items_.size(), readable without the lock
  std::atomic<std::size_t> count_{0};
};

}  // namespace ferrow::session
