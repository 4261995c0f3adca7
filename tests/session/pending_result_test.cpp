/*
 * Checks the one-time handover of a task's result from a TaskCompleter to its PendingResult
 * handle. The two are made as a pair: the completer delivers a value or, if destroyed first, an
 * error, and the handle is polled with is_ready and take. The handle also keeps a shared runtime
 * pointer alive until the result is taken or the handle is dropped.
 */
#include "ferrow/session/pending_result.hpp"

#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace ferrow::session {
namespace {

using Pending = PendingResult<std::string>;

// "<no error>" stands for both a task still running and a success, so a comparison with an error
// text fails in either case.
std::string error_of(const std::optional<Result<std::string>>& taken) {
  if (!taken || taken->ok()) return "<no error>";
  return taken->error().message();
}

TEST(PendingResultTest, FinishedTaskYieldsItsResultOnce) {
  auto [handle, completer] = Pending::make(nullptr);
  completer.finish(std::string("reply"));
  EXPECT_TRUE(handle.is_ready());
  auto first = handle.take();
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(first->ok());
  EXPECT_EQ(first->value(), "reply");
  // A second take gives an error, not nullopt, which would look like a task still running.
  EXPECT_EQ(error_of(handle.take()), kTaskResultAlreadyTaken);
}

TEST(PendingResultTest, FinishedWithAnErrorText) {
  Pending handle = Pending::finished(fail("HTTP 500"));
  EXPECT_TRUE(handle.is_ready());
  EXPECT_EQ(error_of(handle.take()), "HTTP 500");
}

TEST(PendingResultTest, RunningTaskYieldsNothingAndStaysUsable) {
  auto [handle, completer] = Pending::make(nullptr);
  EXPECT_FALSE(handle.is_ready());
  EXPECT_EQ(handle.take(), std::nullopt);
  EXPECT_EQ(handle.take(), std::nullopt);
  completer.finish(std::string("late"));
  ASSERT_TRUE(handle.is_ready());
  auto taken = handle.take();
  ASSERT_TRUE(taken && taken->ok());
  EXPECT_EQ(taken->value(), "late");
}

TEST(PendingResultTest, TaskThatEndsWithoutAResultYieldsAnError) {
  auto [handle, completer] = Pending::make(nullptr);
  { TaskCompleter<std::string> gone = std::move(completer); }
  // Without this, a caller polling the handle would wait forever.
  EXPECT_TRUE(handle.is_ready());
  EXPECT_EQ(error_of(handle.take()), kTaskEndedWithoutResult);
}

TEST(PendingResultTest, DroppedHandleDoesNotStopTheTaskAndReleasesTheRuntime) {
  auto runtime = std::make_shared<int>(7);
  // Observes the runtime without owning it; after the move below, the pair holds the sole
  // reference.
  const std::weak_ptr<int> watch = runtime;
  auto made = Pending::make(std::move(runtime));
  TaskCompleter<std::string> completer = std::move(made.second);
  { Pending dropped = std::move(made.first); }
  EXPECT_TRUE(watch.expired());
  completer.finish(std::string("nobody listens"));  // delivered into the void, without harm
}

TEST(PendingResultTest, HandleKeepsTheRuntimeUntilTaken) {
  auto runtime = std::make_shared<int>(7);
  const std::weak_ptr<int> watch = runtime;
  auto [handle, completer] = Pending::make(std::move(runtime));
  EXPECT_FALSE(watch.expired());
  completer.finish(std::string("x"));
  // Finishing alone does not release the runtime; taking the result does.
  EXPECT_FALSE(watch.expired());
  (void)handle.take();
  EXPECT_TRUE(watch.expired());
}

TEST(PendingResultTest, ResultCrossesThreads) {
  auto [handle, completer] = Pending::make(nullptr);
  std::thread worker([c = std::move(completer)]() mutable { c.finish(std::string(100'000, 'z')); });
  // Joining first makes the readiness check below deterministic.
  worker.join();
  ASSERT_TRUE(handle.is_ready());
  auto taken = handle.take();
  ASSERT_TRUE(taken && taken->ok());
  EXPECT_EQ(taken->value().size(), 100'000U);
}

}  // namespace
}  // namespace ferrow::session
