#include "ferrow/platform/runtime.hpp"

#include <algorithm>

#include "ferrow/shared/error.hpp"

namespace ferrow::platform {
namespace {

constexpr std::size_t kMinWorkers = 2;
constexpr std::size_t kMaxWorkers = 4;

thread_local const Runtime* current_runtime = nullptr;

std::size_t worker_count_for(const RuntimeOptions& options) {
  if (options.worker_threads > 0) return options.worker_threads;
  return std::clamp<std::size_t>(std::thread::hardware_concurrency(), kMinWorkers, kMaxWorkers);
}

}  // namespace

std::shared_ptr<Runtime> Runtime::create(RuntimeOptions options) {
  return std::shared_ptr<Runtime>(new Runtime(options));
}

Runtime::Runtime(RuntimeOptions options)
    : keep_running_(asio::make_work_guard(io_)),
      keep_link_running_(asio::make_work_guard(link_io_)),
      blocking_(std::max<std::size_t>(1, options.blocking_threads)) {
  const std::size_t count = worker_count_for(options);
  workers_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) workers_.emplace_back([this] { run_worker(io_); });
  link_thread_ = std::thread([this] { run_worker(link_io_); });
}

Runtime::~Runtime() {
  if (on_worker_thread()) fatal("Runtime destroyed on one of its own worker threads");
  stopping_.store(true);
  stopping_.notify_all();
  keep_running_.reset();
  keep_link_running_.reset();
  for (std::thread& worker : workers_) worker.join();
  link_thread_.join();
  blocking_.join();
}

bool Runtime::on_worker_thread() const {
  return current_runtime == this;
}

void Runtime::run_worker(asio::io_context& io) {
  current_runtime = this;
  for (;;) {
    try {
      io.run();
      return;
    } catch (...) {
      // A handler that throws must not take the worker down; tasks report
      // their own failures through their handles.
    }
  }
}

}  // namespace ferrow::platform
