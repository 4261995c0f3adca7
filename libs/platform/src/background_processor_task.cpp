/*
 * Drives a background message processor from a detached coroutine on the runtime's executor. Each
 * turn reads the stop flag, then takes one step: a processed message leads straight to the next
 * turn, an idle step waits on a timer first.
 */
#include "ferrow/platform/background_processor_task.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

namespace ferrow::platform {
namespace {

asio::awaitable<void> run_processor(session::BackgroundMessageProcessor processor,
                                    const std::atomic<bool>& runtime_stopping) {
  asio::steady_timer idle(co_await asio::this_coro::executor);
  for (;;) {
    if (runtime_stopping.load(std::memory_order_acquire)) co_return;
    switch (processor.step()) {
      case session::BackgroundMessageProcessor::Step::Stopped: co_return;
      case session::BackgroundMessageProcessor::Step::Processed: break;
      case session::BackgroundMessageProcessor::Step::Idle:
        // The flag is not read during this wait, so a stop may be noticed one kProcessorIdleWait
        // late.
        idle.expires_after(session::kProcessorIdleWait);
        co_await idle.async_wait(asio::use_awaitable);
        break;
    }
  }
}

}  // namespace

void spawn_background_processor(Runtime& runtime, session::BackgroundMessageProcessor processor) {
  asio::co_spawn(runtime.executor(), run_processor(std::move(processor), runtime.stop_flag()),
                 asio::detached);
}

}  // namespace ferrow::platform
