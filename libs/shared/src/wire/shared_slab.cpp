/*
 * Allocates a slab and its capacity bytes as one block, and frees it whole.
 */
#include "ferrow/shared/wire/shared_slab.hpp"

namespace ferrow::wire {

SharedSlab* SharedSlab::create(std::size_t capacity) {
  void* place = ::operator new(sizeof(SharedSlab) + capacity);
  return new (place) SharedSlab(capacity);
}

void SharedSlab::destroy() {
  // Read before the destructor ends the object's lifetime; matches the size create allocated.
  const std::size_t bytes = sizeof(SharedSlab) + capacity_;
  this->~SharedSlab();
#if defined(__cpp_sized_deallocation)
  ::operator delete(static_cast<void*>(this), bytes);
#else
  (void)bytes;  // Clang declares the sized form only with -fsized-deallocation
  ::operator delete(static_cast<void*>(this));
#endif
}

}  // namespace ferrow::wire
