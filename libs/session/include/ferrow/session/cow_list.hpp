#pragma once

#include <utility>

#include <cstddef>
#include <memory>
#include <vector>

namespace ferrow::session {

// A list shared between copies of its owner until one of them changes it:
// copying a CowList copies a handle, and `edit` gives the caller a list of
// its own first (copying it only when another copy still shares it).
//
// Handles are copied and edited under their owner's lock; readers on other
// threads only read and drop their copies. A list whose handle is the only
// one therefore cannot gain a sharer while it is edited.
template <class T>
class CowList {
 public:
  CowList() = default;
  explicit CowList(std::vector<T> items) : items_(std::make_shared<std::vector<T>>(std::move(items))) {}

  [[nodiscard]] const std::vector<T>& get() const { return items_ ? *items_ : no_items(); }
  [[nodiscard]] const std::vector<T>& operator*() const { return get(); }
  [[nodiscard]] const std::vector<T>* operator->() const { return &get(); }
  [[nodiscard]] auto begin() const { return get().begin(); }
  [[nodiscard]] auto end() const { return get().end(); }
  [[nodiscard]] std::size_t size() const { return get().size(); }
  [[nodiscard]] bool empty() const { return get().empty(); }
  [[nodiscard]] const T& operator[](std::size_t index) const { return get()[index]; }

  // The list to change, no longer shared with any other copy.
  [[nodiscard]] std::vector<T>& edit() {
    if (!items_) {
      items_ = std::make_shared<std::vector<T>>();
    } else if (items_.use_count() > 1) {
      items_ = std::make_shared<std::vector<T>>(*items_);
    }
    return *items_;
  }

  // True when both hold the very same list.
  [[nodiscard]] bool shares_with(const CowList& other) const { return items_ == other.items_; }

  friend bool operator==(const CowList& a, const CowList& b) {
    return a.items_ == b.items_ || a.get() == b.get();
  }

 private:
  static const std::vector<T>& no_items() {
    static const std::vector<T> none;
    return none;
  }

  std::shared_ptr<std::vector<T>> items_;
};

}  // namespace ferrow::session
