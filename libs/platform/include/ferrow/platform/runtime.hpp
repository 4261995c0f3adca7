#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "ferrow/platform/asio.hpp"
#include "ferrow/session/pending_result.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::platform {

// How long the end of the runtime waits for its work to end: HTTPS transfers
// and the links watch the stop flag and end well within it.
inline constexpr std::chrono::milliseconds kShutdownGrace{3000};

struct RuntimeOptions {
  // Threads that run the asynchronous tasks (network links, requests).
  std::size_t worker_threads = 0;  // 0: between 2 and 4, after the machine
  // Threads for work that blocks (a whole HTTPS exchange),
  // so that it never holds up the asynchronous tasks.
  std::size_t blocking_threads = 4;
  // How long the end waits for work still running (see Runtime).
  std::chrono::milliseconds shutdown_grace = kShutdownGrace;
};

// The client's asynchronous runtime: an io_context run by a small pool of
// worker threads, a second one run by a thread of its own for the game link,
// plus a pool for blocking work. Created once at start-up and
// shared by reference counting; every PendingResult keeps it alive.
//
// Its end drains: when the last handle goes, it sets the stop flag (blocking
// work such as HTTPS transfers watches it and ends early), lets every spawned
// task run to its end and joins all threads. Tasks therefore receive a plain
// `Runtime&`, never an owning reference; the runtime must not be released on
// one of its own threads.
//
// The wait is bounded by `shutdown_grace`: work stuck in a call that watches
// nothing (a file open that never returns) must not keep an ending process
// alive. Past the grace the log says how many threads are still busy and the
// runtime is left as it is, threads and all, never destroyed: whatever the
// stuck work touches when it returns stays valid, and the process's end takes
// the threads with it.
class Runtime : public std::enable_shared_from_this<Runtime> {
 public:
  [[nodiscard]] static std::shared_ptr<Runtime> create(RuntimeOptions options = {});
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  [[nodiscard]] asio::io_context::executor_type executor() { return io_.get_executor(); }
  // Runs the game link on one thread of its own: the link's socket, timers
  // and tasks pass work to each other on that thread instead of waking
  // another worker for every step, and the link's pace does not depend on
  // what the workers are busy with.
  [[nodiscard]] asio::io_context::executor_type link_executor() { return link_io_.get_executor(); }
  [[nodiscard]] std::size_t worker_count() const { return workers_.size(); }
  [[nodiscard]] bool on_worker_thread() const;
  // True once the runtime is shutting down.
  [[nodiscard]] const std::atomic<bool>& stop_flag() const { return stopping_; }

  // Starts `task` on the workers and returns its handle at once. A task that
  // throws yields the error "Task failed: {what}".
  template <class T>
  [[nodiscard]] session::PendingResult<T> spawn(asio::awaitable<Result<T>> task) {
    auto [handle, completer] = session::PendingResult<T>::make(shared_from_this());
    asio::co_spawn(io_, deliver(std::move(task), std::move(completer)), asio::detached);
    return std::move(handle);
  }

  // Runs `work` on the blocking pool; the awaiting task resumes on a worker
  // with its value (or its exception). Pass a named callable: GCC 12 destroys
  // closure temporaries inside a co_await expression twice.
  template <class F>
  asio::awaitable<std::invoke_result_t<F&>> run_blocking(F work) {
    using R = std::invoke_result_t<F&>;
    auto initiation = [this, &work](auto handler) {
      asio::post(blocking_io_, [work = std::move(work), handler = std::move(handler),
                                guard = asio::make_work_guard(io_)]() mutable {
        std::exception_ptr error;
        std::optional<R> value;
        try {
          value.emplace(work());
        } catch (...) {
          error = std::current_exception();
        }
        asio::post(guard.get_executor(),
                   [handler = std::move(handler), error, value = std::move(value)]() mutable {
                     handler(error, std::move(value));
                   });
      });
    };
    std::optional<R> value = co_await asio::async_initiate<const asio::use_awaitable_t<>&,
                                                           void(std::exception_ptr, std::optional<R>)>(
        std::move(initiation), asio::use_awaitable);
    co_return std::move(*value);
  }

 private:
  explicit Runtime(RuntimeOptions options);
  // Joins the threads, which have all ended (see release).
  ~Runtime();

  // The deleter of the last handle: destroys the runtime once its threads
  // have ended, or leaves it to the ending process when they have not ended
  // within the grace.
  static void release(Runtime* runtime);
  // Stops the runtime; true when every thread ended within `grace`.
  [[nodiscard]] bool stop_within(std::chrono::milliseconds grace);
  // Lets the threads that are still busy go on alone, and keeps the runtime
  // for them.
  void abandon();
  // Starts `thread` running `io`, counted in `running` until it ends.
  void start_thread(std::thread& thread, asio::io_context& io, std::size_t& running);

  template <class T>
  static asio::awaitable<void> deliver(asio::awaitable<Result<T>> task, session::TaskCompleter<T> completer) {
    try {
      Result<T> result = co_await std::move(task);
      completer.finish(std::move(result));
    } catch (const std::exception& e) {
      completer.finish(fail(fmt::format("Task failed: {}", e.what())));
    } catch (...) {
      completer.finish(fail("Task failed"));
    }
  }

  void run_worker(asio::io_context& io);

  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> keep_running_;
  asio::io_context link_io_{1};
  asio::executor_work_guard<asio::io_context::executor_type> keep_link_running_;
  asio::io_context blocking_io_;
  asio::executor_work_guard<asio::io_context::executor_type> keep_blocking_running_;
  std::chrono::milliseconds shutdown_grace_;
  // Threads that have not ended yet, counted down as each ends: the workers
  // and the link's thread, and apart the blocking pool's, which must outlast
  // them (a task may hand the pool work until it ends).
  std::mutex threads_mutex_;
  std::condition_variable threads_ended_;
  std::size_t running_task_threads_ = 0;
  std::size_t running_blocking_threads_ = 0;
  std::vector<std::thread> workers_;
  std::thread link_thread_;
  std::vector<std::thread> blocking_threads_;
  std::atomic<bool> stopping_{false};
};

}  // namespace ferrow::platform
