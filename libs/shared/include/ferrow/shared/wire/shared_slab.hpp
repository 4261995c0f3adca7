#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// One block of memory that a decode carves many small shared values from, so
// that a message of hundreds of entries makes a handful of heap allocations
// instead of one per entry.
//
// Each value keeps its own reference count and is destroyed (with whatever it
// owns, such as a list's buffer) when its last handle goes; the block only
// counts the values still placed in it and is freed with the last of them. A
// value that lives on therefore holds on to the bytes of its block and no
// more: never to the other values, nor to their buffers.
namespace ferrow::wire {

class SharedSlab {
 public:
  // A new slab of `capacity` bytes, referenced once by its maker.
  [[nodiscard]] static SharedSlab* create(std::size_t capacity);

  SharedSlab(const SharedSlab&) = delete;
  SharedSlab& operator=(const SharedSlab&) = delete;

  // True when `bytes` at `alignment` still fit.
  [[nodiscard]] bool fits(std::size_t bytes, std::size_t alignment) const {
    return aligned_offset(alignment) + bytes <= capacity_;
  }
  // The next `bytes` at `alignment`, with a reference for them; null when they
  // do not fit.
  [[nodiscard]] void* take(std::size_t bytes, std::size_t alignment) {
    const std::size_t offset = aligned_offset(alignment);
    if (offset + bytes > capacity_) return nullptr;
    used_ = offset + bytes;
    retain();
    return storage() + offset;
  }
  [[nodiscard]] bool holds(const void* pointer) const {
    const auto* byte = static_cast<const std::byte*>(pointer);
    return byte >= storage() && byte < storage() + capacity_;
  }
  [[nodiscard]] std::size_t capacity() const { return capacity_; }

  void retain() { references_.fetch_add(1, std::memory_order_relaxed); }
  // Drops one reference; the last one frees the slab.
  void release() {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy();
  }

 private:
  explicit SharedSlab(std::size_t capacity) : capacity_(capacity) {}
  ~SharedSlab() = default;
  void destroy();

  [[nodiscard]] std::byte* storage() { return reinterpret_cast<std::byte*>(this + 1); }
  [[nodiscard]] const std::byte* storage() const { return reinterpret_cast<const std::byte*>(this + 1); }
  [[nodiscard]] std::size_t aligned_offset(std::size_t alignment) const {
    const auto at = reinterpret_cast<std::uintptr_t>(storage()) + used_;
    const std::uintptr_t aligned = (at + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    return static_cast<std::size_t>(aligned - reinterpret_cast<std::uintptr_t>(storage()));
  }

  alignas(std::max_align_t) std::atomic<std::size_t> references_{1};
  std::size_t capacity_;
  std::size_t used_ = 0;
};

// One reference to a slab, or none.
class SlabRef {
 public:
  SlabRef() = default;
  explicit SlabRef(SharedSlab* adopted) : slab_(adopted) {}
  SlabRef(const SlabRef& other) : slab_(other.slab_) {
    if (slab_ != nullptr) slab_->retain();
  }
  SlabRef(SlabRef&& other) noexcept : slab_(other.slab_) { other.slab_ = nullptr; }
  SlabRef& operator=(SlabRef other) noexcept {
    std::swap(slab_, other.slab_);
    return *this;
  }
  ~SlabRef() {
    if (slab_ != nullptr) slab_->release();
  }
  [[nodiscard]] SharedSlab* get() const { return slab_; }

 private:
  SharedSlab* slab_ = nullptr;
};

// Places the allocations of `std::allocate_shared` (the value with its
// reference counts) in a slab. An allocation that does not fit, which the
// decoder's sizing rules out, comes from the heap instead.
template <class T>
class SlabAllocator {
 public:
  using value_type = T;

  explicit SlabAllocator(SharedSlab* slab) : slab_(slab) {}
  template <class U>
  // NOLINTNEXTLINE(google-explicit-constructor): the rebinding the standard asks for.
  SlabAllocator(const SlabAllocator<U>& other) : slab_(other.slab()) {}

  [[nodiscard]] T* allocate(std::size_t count) {
    if (void* place = slab_->take(count * sizeof(T), alignof(T))) return static_cast<T*>(place);
    return static_cast<T*>(::operator new(count * sizeof(T)));
  }
  void deallocate(T* pointer, std::size_t count) noexcept {
    if (slab_->holds(pointer)) {
      slab_->release();
    } else {
#if defined(__cpp_sized_deallocation)
      ::operator delete(pointer, count * sizeof(T));
#else
      (void)count;  // Clang declares the sized form only with -fsized-deallocation
      ::operator delete(pointer);
#endif
    }
  }
  [[nodiscard]] SharedSlab* slab() const { return slab_; }

  template <class U>
  friend bool operator==(const SlabAllocator& a, const SlabAllocator<U>& b) {
    return a.slab() == b.slab();
  }

 private:
  SharedSlab* slab_;
};

}  // namespace ferrow::wire
