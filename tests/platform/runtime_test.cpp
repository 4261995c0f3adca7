/*
 * Tests a runtime that runs coroutines, blocking work and a single-threaded link executor, and
 * checks what its destruction waits for. Small coroutines pass work to run_blocking, and promises
 * serve as gates that hold this work at a known point, so the tests need no sleeps. Results come
 * back through a task handle, or through a separate promise when the handle is dropped. A handle
 * also keeps its runtime alive, so the tests where reset() must destroy the runtime drop the
 * handle or take its result first.
 */
#include "ferrow/platform/runtime.hpp"

#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/wait.hpp"

namespace ferrow::platform {
namespace {

using test::wait_ready;

// The runtime is held by reference, so it must outlive the coroutine. The lambda copies x, and the
// result passes through the awaited value into a Result: 41 comes back as 42.
asio::awaitable<Result<int>> add_one_blocking(Runtime& runtime, int x) {
  const int y = co_await runtime.run_blocking([x] { return x + 1; });
  co_return y;
}

// Stays suspended until the gate opens, because the blocking work waits on it, and then yields 7.
// The done promise may be null; when given, it lets a test see the end of a task whose handle it
// no longer has.
asio::awaitable<Result<int>> wait_for_gate(Runtime& runtime, std::shared_future<void> gate,
                                           std::promise<int>* done) {
  // Lambdas are named before co_await: GCC 12 destroys closure temporaries of
  // a co_await expression twice.
  auto wait = [gate] {
    gate.wait();
    return 7;
  };
  const int value = co_await runtime.run_blocking(std::move(wait));
  if (done != nullptr) done->set_value(value);
  co_return value;
}

// The unreachable co_return is what makes this a coroutine. Without it the exception would leave
// the call itself instead of being raised inside the spawned task.
asio::awaitable<Result<int>> throws_in_task() {
  throw std::runtime_error("boom");
  co_return 0;
}

// Here the exception starts in the blocking work and has to travel through co_await into the task.
asio::awaitable<Result<int>> throws_in_blocking_work(Runtime& runtime) {
  co_return co_await runtime.run_blocking([]() -> int { throw std::runtime_error("blocking boom"); });
}

TEST(RuntimeTest, SpawnedTaskDeliversItsResult) {
  auto runtime = Runtime::create();
  EXPECT_GE(runtime->worker_count(), 2U);
  auto handle = runtime->spawn(add_one_blocking(*runtime, 41));
  ASSERT_TRUE(wait_ready(handle));
  auto taken = handle.take();
  ASSERT_TRUE(taken && taken->ok());
  EXPECT_EQ(taken->value(), 42);
}

// The closed gate guarantees that the task is unfinished at the first checks. Taking early gives
// nullopt, and doing so twice does not use up the result that arrives later.
TEST(RuntimeTest, RunningTaskYieldsNothingUntilItFinishes) {
  auto runtime = Runtime::create();
  std::promise<void> gate;
  auto handle = runtime->spawn(wait_for_gate(*runtime, gate.get_future().share(), nullptr));
  EXPECT_FALSE(handle.is_ready());
  EXPECT_EQ(handle.take(), std::nullopt);
  EXPECT_EQ(handle.take(), std::nullopt);
  gate.set_value();
  ASSERT_TRUE(wait_ready(handle));
  auto taken = handle.take();
  ASSERT_TRUE(taken && taken->ok());
  EXPECT_EQ(taken->value(), 7);
}

// The handle dies while the gate is still closed, so the task cannot have finished before the
// drop. Receiving 7 afterwards shows that dropping a handle does not cancel its task.
TEST(RuntimeTest, DroppedHandleLetsTheTaskRunToItsEnd) {
  auto runtime = Runtime::create();
  std::promise<void> gate;
  std::promise<int> done;
  auto finished = done.get_future();
  { auto dropped = runtime->spawn(wait_for_gate(*runtime, gate.get_future().share(), &done)); }
  gate.set_value();
  EXPECT_EQ(finished.get(), 7);
}

// Either way the exception ends up as an error in the handle's result, its text prefixed with
// "Task failed: ".
TEST(RuntimeTest, TaskThatThrowsYieldsAnError) {
  auto runtime = Runtime::create();
  auto in_task = runtime->spawn(throws_in_task());
  auto in_work = runtime->spawn(throws_in_blocking_work(*runtime));
  ASSERT_TRUE(wait_ready(in_task));
  ASSERT_TRUE(wait_ready(in_work));
  auto a = in_task.take();
  auto b = in_work.take();
  ASSERT_TRUE(a && !a->ok());
  ASSERT_TRUE(b && !b->ok());
  EXPECT_EQ(a->error().message(), "Task failed: boom");
  EXPECT_EQ(b->error().message(), "Task failed: blocking boom");
}

TEST(RuntimeTest, DestructionStopsBlockingWorkAndDrainsTasks) {
  auto runtime = Runtime::create();
  std::promise<int> done;
  auto finished = done.get_future();
  const std::atomic<bool>& stop = runtime->stop_flag();
  // The lambda captures nothing and takes references as parameters: parameters are kept in the
  // coroutine frame, while captures would live in the closure object.
  auto task = [](Runtime& rt, const std::atomic<bool>& stop_flag,
                 std::promise<int>& out) -> asio::awaitable<Result<int>> {
    const int value = co_await rt.run_blocking([&stop_flag] {
      // Returns only once the flag is no longer false, so the work ends only if shutdown changes
      // the flag and wakes its waiters.
      stop_flag.wait(false);  // long work that ends when the runtime shuts down
      return 1;
    });
    out.set_value(value);
    co_return value;
  };
  { auto dropped = runtime->spawn(task(*runtime, stop, done)); }
  runtime.reset();  // returns only after the task has run to its end
  // A zero wait only asks whether the value is already there, which proves that reset() did the
  // waiting.
  ASSERT_EQ(finished.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(finished.get(), 1);
}

// The first job reports its thread and then blocks, which shows whether a second job can overtake
// it. Both must report the same thread id, and destruction must run both to their end.
TEST(RuntimeTest, LinkExecutorRunsOnOneThreadOfItsOwnAndIsDrainedAtDestruction) {
  auto runtime = Runtime::create();
  std::promise<void> gate;
  std::promise<std::thread::id> first;
  std::promise<std::thread::id> second;
  std::promise<bool> recognised;
  std::promise<void> finished;
  auto finished_future = finished.get_future();
  auto first_id = first.get_future();
  auto second_id = second.get_future();
  auto recognised_future = recognised.get_future();
  asio::post(runtime->link_executor(), [&, gate = gate.get_future().share()] {
    first.set_value(std::this_thread::get_id());
    recognised.set_value(runtime->on_worker_thread());
    gate.wait();
    finished.set_value();
  });
  asio::post(runtime->link_executor(), [&] { second.set_value(std::this_thread::get_id()); });
  // The first job holds the link thread: the second waits behind it rather
  // than running on a worker.
  const std::thread::id link_thread = first_id.get();
  EXPECT_NE(link_thread, std::this_thread::get_id());
  EXPECT_TRUE(recognised_future.get());
  // The first job has already reported its id and cannot pass the gate yet, so a ready value here
  // would mean the second job ran elsewhere.
  EXPECT_EQ(second_id.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  // Opened from another thread so that this one can go straight into reset(), which waits for the
  // job behind the gate.
  std::thread release([&gate] { gate.set_value(); });
  runtime.reset();  // returns only once the link's jobs have run
  release.join();
  EXPECT_EQ(finished_future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  ASSERT_EQ(second_id.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(second_id.get(), link_thread);
}

// Work stuck in a call that watches nothing (a blocking open of a named pipe)
// must not hold the process's end: past the grace the runtime says so and
// returns, and the stuck work, once it returns, still finds its runtime.
TEST(RuntimeTest, ShutdownLeavesWorkThatOutlastsTheGraceAndSaysSo) {
  log::ScopedCapture capture;
  // With no grace at all, the gated work is sure to outlast it.
  auto runtime = Runtime::create({.shutdown_grace = std::chrono::milliseconds(0)});
  std::promise<void> gate;
  std::promise<int> done;
  auto finished = done.get_future();
  { auto dropped = runtime->spawn(wait_for_gate(*runtime, gate.get_future().share(), &done)); }
  runtime.reset();  // returns although the work still waits for its gate
  const auto said = capture.sink().find(
      "client::runtime", "work still running at shutdown; the process ends without waiting for it");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].level, log::Level::Error);
  EXPECT_NE(said[0].field("busy_threads"), "0");
  // The work is still stuck after reset() has returned, so the runtime really did leave it behind.
  EXPECT_EQ(finished.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  gate.set_value();
  EXPECT_EQ(finished.get(), 7) << "the task ran to its end on the runtime left to it";
}

TEST(RuntimeTest, ShutdownWithinTheGraceSaysNothing) {
  log::ScopedCapture capture;
  auto runtime = Runtime::create();
  auto handle = runtime->spawn(add_one_blocking(*runtime, 1));
  ASSERT_TRUE(wait_ready(handle));
  (void)handle.take();
  runtime.reset();
  EXPECT_TRUE(capture.sink().events().empty());
}

TEST(RuntimeTest, HandleKeepsTheRuntimeAlive) {
  auto runtime = Runtime::create();
  // A weak pointer watches the runtime without keeping it alive.
  const std::weak_ptr<Runtime> watch = runtime;
  auto handle = runtime->spawn(add_one_blocking(*runtime, 1));
  runtime.reset();
  EXPECT_FALSE(watch.expired());
  ASSERT_TRUE(wait_ready(handle));
  (void)handle.take();
  // The handle is still in scope, so it must have let go of the runtime by the time its result was
  // taken.
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace ferrow::platform
