#pragma once

#include <cstddef>
#include <cstdint>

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
  // The most heap bytes (as the allocator sized the blocks) this thread held
  // at once beyond what it held when the counter was made.
  [[nodiscard]] std::size_t peak_bytes() const;
  // The heap bytes this thread holds now beyond what it held when the counter
  // was made (negative when it freed more than it kept).
  [[nodiscard]] std::ptrdiff_t live_bytes() const;

 private:
  std::size_t start_;
  bool was_counting_;
  std::ptrdiff_t start_live_bytes_;
  std::ptrdiff_t outer_peak_bytes_;
};

}  // namespace ferrow::test
