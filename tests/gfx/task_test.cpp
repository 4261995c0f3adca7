/*
 * Checks coroutine tasks that pause until the next frame: a parent awaits a child, the scheduler
 * resumes whatever is parked, and a log or a counter shows how far each has come.
 */
#include "ferrow/gfx/task.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::gfx {
namespace {

// The log and the scheduler are held by reference across suspensions, so both must outlive the
// task.
Task<int> count_frames(FrameScheduler& frames, int n, std::vector<std::string>& log) {
  for (int i = 0; i < n; ++i) {
    log.push_back("child " + std::to_string(i));
    co_await NextFrame(frames);
  }
  co_return n * 10;
}

Task<void> body(FrameScheduler& frames, std::vector<std::string>& log) {
  log.push_back("start");
  const int result = co_await count_frames(frames, 2, log);
  log.push_back("child returned " + std::to_string(result));
  co_await NextFrame(frames);
  log.push_back("end");
}

TEST(TaskTest, NestedTasksSuspendOncePerFrameAndReturnValues) {
  FrameScheduler frames;
  std::vector<std::string> log;
  Task<void> task = body(frames, log);
  EXPECT_TRUE(log.empty());  // lazily started
  task.start();
  EXPECT_EQ(log, (std::vector<std::string>{"start", "child 0"}));
  ASSERT_TRUE(frames.resume_parked());
  EXPECT_EQ(log.back(), "child 1");
  // This resume ends the child's loop, hands back 2 x 10 = 20 and runs the parent up to its own
  // wait, all within one frame.
  ASSERT_TRUE(frames.resume_parked());
  EXPECT_EQ(log.back(), "child returned 20");
  EXPECT_FALSE(task.done());
  ASSERT_TRUE(frames.resume_parked());
  EXPECT_EQ(log.back(), "end");
  EXPECT_TRUE(task.done());
  EXPECT_FALSE(frames.resume_parked());
}

TEST(TaskTest, DestroyingASuspendedTaskReleasesItsLocals) {
  FrameScheduler frames;
  int alive = 0;
  struct Counted {
    int* n;
    explicit Counted(int* c) : n(c) { ++*n; }
    ~Counted() { --*n; }
  };
  // The closure is kept in a named variable because a lambda coroutine reads its captures through
  // the closure object.
  auto make = [&frames, &alive]() -> Task<void> {
    Counted outer(&alive);
    co_await [&]() -> Task<void> {
      Counted inner(&alive);
      co_await NextFrame(frames);
    }();
  };
  {
    // Leaving this block destroys the task while the inner coroutine is still suspended, and both
    // counted locals must go with it.
    Task<void> task = make();
    task.start();
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace ferrow::gfx
