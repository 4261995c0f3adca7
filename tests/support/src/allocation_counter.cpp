/*
 * Replaces the global allocation operators of the program it is linked into, so that tests can
 * measure how often a thread allocates and how many bytes it holds. The operators lead into
 * allocate, allocate_aligned and release, which keep thread-local totals; AllocationCounter
 * remembers where those totals stood and reports the difference. Bytes are tracked all the time,
 * allocations only while a counter lives on the thread. Counters may nest, and must end in reverse
 * order on the thread that made them.
 */
#include "ferrow/test_support/allocation_counter.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace {

thread_local bool t_counting = false;
thread_local std::size_t t_allocations = 0;
// Bytes this thread holds (allocated minus freed by it), and the most it held.
thread_local std::ptrdiff_t t_live_bytes = 0;
thread_local std::ptrdiff_t t_peak_bytes = 0;

void note_allocated(void* p) {
  t_live_bytes += static_cast<std::ptrdiff_t>(malloc_usable_size(p));
  t_peak_bytes = std::max(t_peak_bytes, t_live_bytes);
}

void release(void* p) {
  // The size has to be read before the free. It is the same usable size that note_allocated added,
  // so the two bookings cancel out.
  if (p != nullptr) t_live_bytes -= static_cast<std::ptrdiff_t>(malloc_usable_size(p));
  std::free(p);
}

void* allocate(std::size_t size) {
  if (t_counting) ++t_allocations;
  // malloc(0) may return null, which the check below would take for a lack of memory.
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  note_allocated(p);
  return p;
}

void* allocate_aligned(std::size_t size, std::align_val_t align) {
  if (t_counting) ++t_allocations;
  const auto alignment = static_cast<std::size_t>(align);
  // Rounds up to a multiple of the alignment: 20 bytes at alignment 16 become 32.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  void* p = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
  if (p == nullptr) throw std::bad_alloc();
  note_allocated(p);
  return p;
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return allocate_aligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return allocate_aligned(size, align);
}

void operator delete(void* p) noexcept {
  release(p);
}
void operator delete[](void* p) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  release(p);
}

namespace ferrow::test {

AllocationCounter::AllocationCounter()
    : start_(t_allocations),
      was_counting_(t_counting),
      start_live_bytes_(t_live_bytes),
      outer_peak_bytes_(t_peak_bytes) {
  t_counting = true;
  t_peak_bytes = t_live_bytes;
}

AllocationCounter::~AllocationCounter() {
  t_counting = was_counting_;
  // Hands the enclosing counter the higher peak: 500 set aside and 400 reached here leave 500.
  t_peak_bytes = std::max(t_peak_bytes, outer_peak_bytes_);
}

std::size_t AllocationCounter::count() const {
  return t_allocations - start_;
}

std::size_t AllocationCounter::peak_bytes() const {
  return static_cast<std::size_t>(std::max<std::ptrdiff_t>(t_peak_bytes - start_live_bytes_, 0));
}

std::ptrdiff_t AllocationCounter::live_bytes() const {
  // Negative when the thread has freed more than it allocated, such as blocks older than the
  // counter.
  return t_live_bytes - start_live_bytes_;
}

}  // namespace ferrow::test
