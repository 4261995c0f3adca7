#pragma once

#include <utility>

#include <coroutine>
#include <exception>
#include <optional>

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

template <class T = void>
class Task;

namespace detail {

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

// Owns a task's coroutine frame; awaiting it runs the task, then resumes the awaiter.
template <class Promise>
class TaskHandle {
 public:
  TaskHandle(TaskHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  TaskHandle& operator=(TaskHandle&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  TaskHandle(const TaskHandle&) = delete;
  TaskHandle& operator=(const TaskHandle&) = delete;
  ~TaskHandle() {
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

 protected:
  explicit TaskHandle(std::coroutine_handle<Promise> handle) : handle_(handle) {}
  std::coroutine_handle<Promise> handle_;
};

template <class T>
struct TaskPromise : TaskPromiseBase {
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& value) {
    result_.emplace(std::forward<U>(value));
  }
  std::optional<T> result_;
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
  Task<void> get_return_object();
  void return_void() {}
};

}  // namespace detail

// A lazily started coroutine that the window loop drives frame by frame. Awaiting a
// Task runs it until it finishes (possibly over many frames) and yields its result.
template <class T>
class [[nodiscard]] Task : public detail::TaskHandle<detail::TaskPromise<T>> {
 public:
  using promise_type = detail::TaskPromise<T>;

  T await_resume() { return std::move(*this->handle_.promise().result_); }

 private:
  friend promise_type;
  explicit Task(std::coroutine_handle<promise_type> handle) : detail::TaskHandle<promise_type>(handle) {}
};

template <>
class [[nodiscard]] Task<void> : public detail::TaskHandle<detail::TaskPromise<void>> {
 public:
  using promise_type = detail::TaskPromise<void>;

  void await_resume() const noexcept {}

 private:
  friend promise_type;
  explicit Task(std::coroutine_handle<promise_type> handle) : detail::TaskHandle<promise_type>(handle) {}
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
  return Task<T>(std::coroutine_handle<TaskPromise>::from_promise(*this));
}

inline Task<void> detail::TaskPromise<void>::get_return_object() {
  return Task<void>(std::coroutine_handle<TaskPromise>::from_promise(*this));
}

}  // namespace ferrow::gfx
