#pragma once

#include <cstddef>

namespace ferrow::test {

// Counts the heap allocations (global operator new) made by the current
// thread while it is alive. Linking this helper replaces the global
// allocation functions of the test executable with counting ones.
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  [[nodiscard]] std::size_t count() const;

 private:
  std::size_t start_;
  bool was_counting_;
};

}  // namespace ferrow::test
