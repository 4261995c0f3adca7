#pragma once

#include <chrono>
#include <thread>

namespace ferrow::test {

// Polls `handle.is_ready()` the way the frame loop does, until it turns true
// or `limit` has passed (a hung task then fails the test instead of hanging it).
template <class Handle>
[[nodiscard]] bool wait_ready(const Handle& handle, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!handle.is_ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Polls `condition()` until it holds or `limit` has passed; whether it holds.
template <class Condition>
[[nodiscard]] bool wait_until(Condition condition, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace ferrow::test
