#pragma once

#include <utility>

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>

#include "ferrow/shared/error.hpp"

namespace ferrow::gfx {

// Where a suspended frame body waits: the window loop resumes whatever handle was
// parked here last, once per displayed frame.
class FrameScheduler {
 public:
  void park(std::coroutine_handle<> handle) { parked_ = handle; }
  // Resumes the parked coroutine, if any; true when one was resumed.
  bool resume_parked() {
    const auto handle = std::exchange(parked_, nullptr);
    if (!handle) return false;
    handle.resume();
    return true;
  }
  [[nodiscard]] bool has_parked() const { return static_cast<bool>(parked_); }

 private:
  std::coroutine_handle<> parked_;
};

// `co_await next_frame` suspends the body until the window's next frame.
class NextFrame {
 public:
  explicit NextFrame(FrameScheduler& scheduler) : scheduler_(&scheduler) {}
  [[nodiscard]] bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) const noexcept { scheduler_->park(handle); }
  void await_resume() const noexcept {}

 private:
  FrameScheduler* scheduler_;
};

namespace detail {

template <class T>
class TaskPromiseBase {
 public:
  std::suspend_always initial_suspend() noexcept { return {}; }

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> done) noexcept {
      const auto next = done.promise().continuation_;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  // Nothing is thrown across module boundaries here: an escaping exception is a bug.
  void unhandled_exception() noexcept { ferrow::fatal("Unhandled exception in a frame task"); }

  std::coroutine_handle<> continuation_;
};

}  // namespace detail

// A lazily started coroutine that the window loop drives frame by frame. Awaiting a
// Task runs it until it finishes (possibly over many frames) and yields its result.
template <class T = void>
class [[nodiscard]] Task {
 public:
  struct promise_type : detail::TaskPromiseBase<T> {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    template <class U>
    void return_value(U&& value) {
      result_.emplace(std::forward<U>(value));
    }
    std::optional<T> result_;
  };

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  [[nodiscard]] bool done() const { return !handle_ || handle_.done(); }
  // Runs the task up to its first suspension (used by the window loop for the root task).
  void start() { handle_.resume(); }

  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().continuation_ = awaiting;
    return handle_;
  }
  T await_resume() { return std::move(*handle_.promise().result_); }

 private:
  explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  std::coroutine_handle<promise_type> handle_;
};

template <>
class [[nodiscard]] Task<void> {
 public:
  struct promise_type : detail::TaskPromiseBase<void> {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    void return_void() {}
  };

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  [[nodiscard]] bool done() const { return !handle_ || handle_.done(); }
  void start() { handle_.resume(); }

  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().continuation_ = awaiting;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  explicit Task(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace ferrow::gfx
