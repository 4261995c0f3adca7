#pragma once

#include <utility>

#include <mutex>
#include <shared_mutex>

// A value behind its own lock, reachable only through `read` and `write`,
// which hold the lock for the call of the given function and no longer. A
// function passed in must not reach for another guarded value: that is what
// keeps two locks from ever being held at once.
//
// C++ mutexes are not poisoned when a thread fails while holding one (and
// nothing here throws across them), so every "poisoned lock" branch of the
// session's shared state is unreachable and has no code.
namespace ferrow::session {

template <class T, class Mutex = std::shared_mutex>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T value) : value_(std::move(value)) {}
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  template <class Fn>
  decltype(auto) read(Fn&& fn) const {
    if constexpr (requires(Mutex & m) { m.lock_shared(); }) {
      const std::shared_lock lock(mutex_);
      return std::forward<Fn>(fn)(std::as_const(value_));
    } else {
      const std::lock_guard lock(mutex_);
      return std::forward<Fn>(fn)(std::as_const(value_));
    }
  }

  template <class Fn>
  decltype(auto) write(Fn&& fn) {
    const std::lock_guard lock(mutex_);
    return std::forward<Fn>(fn)(value_);
  }

  // A copy of the value.
  [[nodiscard]] T get() const {
    return read([](const T& value) { return value; });
  }
  // Replaces the value; the old one is released after the lock.
  void set(T value) {
    write([&](T& held) { std::swap(held, value); });
  }

 private:
  mutable Mutex mutex_;
  T value_{};
};

}  // namespace ferrow::session
