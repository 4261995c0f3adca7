#pragma once

#include <utility>

#include <atomic>
#include <memory>
#include <optional>
#include <string_view>

#include "ferrow/shared/result.hpp"

namespace ferrow::session {

// Error texts of the hand-over between a task and its handle.
inline constexpr std::string_view kTaskEndedWithoutResult = "Task ended without a result";
inline constexpr std::string_view kTaskResultAlreadyTaken = "Task result already taken";

namespace detail {

// What a running task and its handle share: the result, written once by the
// task before `finished` turns true, and read only by the handle afterwards.
template <class T>
struct TaskState {
  std::atomic<bool> finished{false};
  std::optional<Result<T>> result;
};

}  // namespace detail

// The task's end of the hand-over. Delivers one result; destroyed without
// having delivered one (the task failed abnormally or was dropped), it
// delivers the error "Task ended without a result" instead, so a handle never
// waits for a task that is gone.
template <class T>
class TaskCompleter {
 public:
  explicit TaskCompleter(std::shared_ptr<session::detail::TaskState<T>> state) : state_(std::move(state)) {}
  TaskCompleter(TaskCompleter&&) noexcept = default;
  TaskCompleter& operator=(TaskCompleter&& other) noexcept {
    if (this != &other) {
      abandon();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  TaskCompleter(const TaskCompleter&) = delete;
  TaskCompleter& operator=(const TaskCompleter&) = delete;
  ~TaskCompleter() { abandon(); }

  void finish(Result<T> result) {
    if (!state_) return;
    state_->result.emplace(std::move(result));
    state_->finished.store(true, std::memory_order_release);
    state_.reset();
  }

 private:
  void abandon() {
    if (state_) finish(fail(std::string(kTaskEndedWithoutResult)));
  }

  std::shared_ptr<session::detail::TaskState<T>> state_;
};

// The handle of one spawned task, polled once per frame by the main thread:
// it never waits. Dropping the handle does not stop the task; its result is
// then discarded. It also keeps alive whatever runs the task (`keep_alive`).
template <class T>
class PendingResult {
 public:
  // A handle and the completer its task finishes.
  [[nodiscard]] static std::pair<PendingResult, TaskCompleter<T>> make(
      std::shared_ptr<const void> keep_alive) {
    auto state = std::make_shared<session::detail::TaskState<T>>();
    return {PendingResult(state, std::move(keep_alive)), TaskCompleter<T>(state)};
  }

  // A handle whose task has already finished with `result`.
  [[nodiscard]] static PendingResult finished(Result<T> result, std::shared_ptr<const void> keep_alive = {}) {
    auto [handle, completer] = make(std::move(keep_alive));
    completer.finish(std::move(result));
    return std::move(handle);
  }

  // True once the task has finished, successfully or not.
  [[nodiscard]] bool is_ready() const {
    return state_ != nullptr && state_->finished.load(std::memory_order_acquire);
  }

  // Nothing while the task runs (the handle stays usable); then the task's
  // result, once. Asking again after that yields "Task result already taken".
  [[nodiscard]] std::optional<Result<T>> take() {
    if (state_ == nullptr) return Result<T>(fail(std::string(kTaskResultAlreadyTaken)));
    if (!state_->finished.load(std::memory_order_acquire)) return std::nullopt;
    std::optional<Result<T>> result;
    result.swap(state_->result);
    state_.reset();
    keep_alive_.reset();
    return result;
  }

 private:
  PendingResult(std::shared_ptr<session::detail::TaskState<T>> state, std::shared_ptr<const void> keep_alive)
      : state_(std::move(state)), keep_alive_(std::move(keep_alive)) {}

  std::shared_ptr<session::detail::TaskState<T>> state_;
  std::shared_ptr<const void> keep_alive_;
};

}  // namespace ferrow::session
