/*
 * Runs three asio contexts on their own threads: a worker pool for tasks, one link thread, and a
 * pool for blocking work. Work guards keep idle threads waiting until shutdown. When the last
 * shared_ptr goes, release() stops the runtime within the grace period: task and link threads must
 * end first, then the blocking pool. If all end in time the object is deleted and its threads
 * joined; otherwise the threads are detached and the object is kept for them.
 */
#include "ferrow/platform/runtime.hpp"

#include <algorithm>

#include "ferrow/shared/error.hpp"
#include "ferrow/shared/log.hpp"

namespace ferrow::platform {
namespace {

constexpr std::string_view kRuntimeLogTarget = "client::runtime";
constexpr std::size_t kMinWorkers = 2;
constexpr std::size_t kMaxWorkers = 4;

thread_local const Runtime* current_runtime = nullptr;

std::size_t worker_count_for(const RuntimeOptions& options) {
  if (options.worker_threads > 0) return options.worker_threads;
  // An explicit count is used as given; only the detected one is clamped. hardware_concurrency()
  // may return 0, which becomes 2, while 3 stays 3 and 16 becomes 4.
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), kMinWorkers, kMaxWorkers);
}

// The runtimes left to their stuck threads. Never destroyed, so that they
// stay reachable (and valid) until the process has ended.
std::vector<const Runtime*>& abandoned_runtimes() {
  static auto* const runtimes = new std::vector<const Runtime*>();
  return *runtimes;
}

std::mutex& abandoned_mutex() {
  static auto* const mutex = new std::mutex();
  return *mutex;
}

}  // namespace

std::shared_ptr<Runtime> Runtime::create(RuntimeOptions options) {
  return std::shared_ptr<Runtime>(new Runtime(options), &Runtime::release);
}

Runtime::Runtime(RuntimeOptions options)
    : keep_running_(asio::make_work_guard(io_)),
      keep_link_running_(asio::make_work_guard(link_io_)),
      keep_blocking_running_(asio::make_work_guard(blocking_io_)),
      shutdown_grace_(options.shutdown_grace) {
  workers_.resize(worker_count_for(options));
  for (std::thread& worker : workers_) start_thread(worker, io_, running_task_threads_);
  start_thread(link_thread_, link_io_, running_task_threads_);
  blocking_threads_.resize(std::max<std::size_t>(1, options.blocking_threads));
  for (std::thread& thread : blocking_threads_) start_thread(thread, blocking_io_, running_blocking_threads_);
}

void Runtime::start_thread(std::thread& thread, asio::io_context& io, std::size_t& running) {
  {
    const std::lock_guard lock(threads_mutex_);
    // Counted before the thread exists, so stop_within() cannot see zero while a thread has yet to
    // begin.
    ++running;
  }
  thread = std::thread([this, &io, &running] {
    run_worker(io);
    {
      const std::lock_guard lock(threads_mutex_);
      --running;
    }
    threads_ended_.notify_all();
  });
}

Runtime::~Runtime() {
  for (std::thread& worker : workers_) worker.join();
  link_thread_.join();
  for (std::thread& thread : blocking_threads_) thread.join();
}

void Runtime::release(Runtime* runtime) {
  // Deleting the runtime joins its threads, and a thread cannot join itself. Link and blocking
  // threads count here too, since each passes through run_worker().
  if (runtime->on_worker_thread()) fatal("Runtime destroyed on one of its own worker threads");
  if (runtime->stop_within(runtime->shutdown_grace_)) {
    delete runtime;
    return;
  }
  runtime->abandon();
}

bool Runtime::stop_within(std::chrono::milliseconds grace) {
  // Both waits share this one deadline: with 5000 ms of grace, task threads that take 3000 leave
  // the blocking pool 2000.
  const auto deadline = std::chrono::steady_clock::now() + grace;
  stopping_.store(true);
  stopping_.notify_all();
  // Dropping a guard does not stop its context: run() returns only once the outstanding work is
  // finished, so queued handlers still run.
  keep_running_.reset();
  keep_link_running_.reset();
  std::unique_lock lock(threads_mutex_);
  // Blocking work a task waits for keeps the workers running; once they have
  // ended, no task is left to hand the pool more.
  if (!threads_ended_.wait_until(lock, deadline, [this] { return running_task_threads_ == 0; })) return false;
  keep_blocking_running_.reset();
  return threads_ended_.wait_until(lock, deadline, [this] { return running_blocking_threads_ == 0; });
}

void Runtime::abandon() {
  std::size_t busy = 0;
  {
    const std::lock_guard lock(threads_mutex_);
    busy = running_task_threads_ + running_blocking_threads_;
  }
  FERROW_ERROR(kRuntimeLogTarget, "work still running at shutdown; the process ends without waiting for it",
               {"busy_threads", busy}, {"waited_ms", shutdown_grace_.count()});
  for (std::thread& worker : workers_) worker.detach();
  link_thread_.detach();
  for (std::thread& thread : blocking_threads_) thread.detach();
  const std::lock_guard lock(abandoned_mutex());
  abandoned_runtimes().push_back(this);
}

bool Runtime::on_worker_thread() const {
  return current_runtime == this;
}

void Runtime::run_worker(asio::io_context& io) {
  current_runtime = this;
  for (;;) {
    try {
      // After an exception the context is not stopped, so run() can simply be called again without
      // restart(). A normal return means it is out of work or stopped, and ends the thread.
      io.run();
      return;
    } catch (...) {
      // A handler that throws must not take the worker down; tasks report
      // their own failures through their handles.
    }
  }
}

}  // namespace ferrow::platform
