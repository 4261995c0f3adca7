/*
 * Stores a short list inside the object itself and switches to one heap buffer when it outgrows
 * that room. A null `heap_` marks the inline state, in which `capacity_` equals N; otherwise
 * `capacity_` is the exact count allocated, which `release` needs to free the buffer. Copies go
 * through `assign`, moves through `take` and growth through `reserve`. Elements are trivially
 * copyable, so they are moved as raw bytes and no destructor is run for them.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace ferrow {

// A list of trivially copyable values that keeps up to N of them inline and
// moves to the heap only past that: the short lists records carry by the
// thousand (the mods of an item) cost no allocation each. Its interface is
// the part of std::vector those lists use.
template <class T, std::size_t N>
class SmallVector {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved bytewise");
  static_assert(N > 0, "an inline capacity of zero is a plain vector");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;
  static constexpr std::size_t kInlineCapacity = N;

  SmallVector() = default;
  SmallVector(std::initializer_list<T> items) { assign(items.begin(), items.size()); }
  explicit SmallVector(std::span<const T> items) { assign(items.data(), items.size()); }
  SmallVector(const SmallVector& other) { assign(other.data(), other.size()); }
  SmallVector(SmallVector&& other) noexcept { take(other); }
  ~SmallVector() { release(); }

  SmallVector& operator=(const SmallVector& other) {
    // Without this test, self-assignment would zero the size and then copy zero elements, emptying
    // the list.
    if (this != &other) {
      size_ = 0;
      assign(other.data(), other.size());
    }
    return *this;
  }
  SmallVector& operator=(SmallVector&& other) noexcept {
    if (this != &other) {
      // Frees the old buffer and restores the inline state, which `take` relies on: for an inline
      // source it fills the inline storage and leaves `heap_` untouched.
      release();
      take(other);
    }
    return *this;
  }
  SmallVector& operator=(std::initializer_list<T> items) {
    // With the size at zero, a growing `reserve` does not copy elements that are about to be
    // overwritten.
    size_ = 0;
    assign(items.begin(), items.size());
    return *this;
  }

  SmallVector& operator=(std::span<const T> items) {
    size_ = 0;
    assign(items.data(), items.size());
    return *this;
  }

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] std::size_t capacity() const { return capacity_; }
  // True while the elements live inside the object.
  [[nodiscard]] bool is_inline() const { return heap_ == nullptr; }

  [[nodiscard]] T* data() { return heap_ != nullptr ? heap_ : inline_data(); }
  [[nodiscard]] const T* data() const { return heap_ != nullptr ? heap_ : inline_data(); }
  [[nodiscard]] T* begin() { return data(); }
  [[nodiscard]] T* end() { return data() + size_; }
  [[nodiscard]] const T* begin() const { return data(); }
  [[nodiscard]] const T* end() const { return data() + size_; }
  [[nodiscard]] T& operator[](std::size_t i) { return data()[i]; }
  [[nodiscard]] const T& operator[](std::size_t i) const { return data()[i]; }
  [[nodiscard]] T& back() { return data()[size_ - 1]; }
  [[nodiscard]] const T& back() const { return data()[size_ - 1]; }

  void clear() { size_ = 0; }

  // Room for `wanted` elements; past the inline capacity the elements move to
  // one heap buffer of exactly that many.
  void reserve(std::size_t wanted) {
    if (wanted <= capacity_) return;
    T* grown = std::allocator<T>().allocate(wanted);
    if (size_ > 0) std::memcpy(static_cast<void*>(grown), data(), size_ * sizeof(T));
    // Must come after the copy and before the two assignments: it frees the old buffer by the old
    // `capacity_`, then resets both fields.
    release();
    heap_ = grown;
    capacity_ = wanted;
  }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    // With N = 4, the fifth element moves the list to a heap buffer of 8 and the ninth to one of
    // 16.
    if (size_ == capacity_) reserve(capacity_ * 2);
    T* slot = std::construct_at(data() + size_, std::forward<Args>(args)...);
    ++size_;
    return *slot;
  }
  void push_back(const T& item) { emplace_back(item); }

  friend bool operator==(const SmallVector& a, const SmallVector& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  [[nodiscard]] T* inline_data() { return std::launder(reinterpret_cast<T*>(inline_)); }
  [[nodiscard]] const T* inline_data() const { return std::launder(reinterpret_cast<const T*>(inline_)); }

  void assign(const T* items, std::size_t count) {
    reserve(count);
    // A span assigned to the list may view the list's own elements, hence memmove; its count then
    // fits the capacity, so `reserve` has not replaced the buffer.
    if (count > 0) std::memmove(static_cast<void*>(data()), items, count * sizeof(T));
    size_ = count;
  }
  void take(SmallVector& other) {
    // A heap buffer changes owner without copying an element, and `other` returns to the inline
    // state. Inline elements have to be copied, at most N of them.
    if (other.heap_ != nullptr) {
      heap_ = std::exchange(other.heap_, nullptr);
      capacity_ = std::exchange(other.capacity_, N);
    } else if (other.size_ > 0) {
      std::memcpy(static_cast<void*>(inline_data()), other.inline_data(), other.size_ * sizeof(T));
    }
    size_ = std::exchange(other.size_, 0);
  }
  // Leaves `size_` alone, because in `reserve` it still counts the elements just copied to the new
  // buffer.
  void release() {
    if (heap_ != nullptr) std::allocator<T>().deallocate(heap_, capacity_);
    heap_ = nullptr;
    capacity_ = N;
  }

  T* heap_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = N;
  // A byte array alone has alignment 1, so alignas is what makes the storage fit for T.
  alignas(T) std::byte inline_[N * sizeof(T)]{};
};

}  // namespace ferrow
