#pragma once

#include <utility>

#include <cstdint>
#include <cstdio>
#include <exception>

namespace ferrow::game {

// A cache that a read-only pass may still change: a borrow word (0 free, -1
// held exclusively, n > 0 shared by n readers) in front of the value. Taking
// the value exclusively while any borrow is out, or sharing it while it is held
// exclusively, is a programming error and ends the program. Single thread only.
template <class T>
class BorrowCell {
 public:
  BorrowCell() = default;
  explicit BorrowCell(T value) : value_(std::move(value)) {}
  BorrowCell(const BorrowCell&) = delete;
  BorrowCell& operator=(const BorrowCell&) = delete;
  ~BorrowCell() = default;

  // An exclusive borrow, released when it leaves scope.
  class Exclusive {
   public:
    explicit Exclusive(const BorrowCell& cell) : cell_(&cell) {
      if (cell.word_ != 0) fail("a cache was taken exclusively while borrowed");
      cell.word_ = -1;
    }
    Exclusive(const Exclusive&) = delete;
    Exclusive& operator=(const Exclusive&) = delete;
    ~Exclusive() { cell_->word_ = 0; }
    T& operator*() const { return cell_->value_; }
    T* operator->() const { return &cell_->value_; }

   private:
    const BorrowCell* cell_;
  };

  // A shared borrow, released when it leaves scope.
  class Shared {
   public:
    explicit Shared(const BorrowCell& cell) : cell_(&cell) {
      if (cell.word_ < 0) fail("a cache was read while held exclusively");
      ++cell.word_;
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
    ~Shared() { --cell_->word_; }
    const T& operator*() const { return cell_->value_; }
    const T* operator->() const { return &cell_->value_; }

   private:
    const BorrowCell* cell_;
  };

  // Both work on a const cell: the draw pass, which sees the screen read-only,
  // keeps its caches here.
  [[nodiscard]] Exclusive borrow_mut() const { return Exclusive(*this); }
  [[nodiscard]] Shared borrow() const { return Shared(*this); }
  [[nodiscard]] std::int64_t borrow_word() const { return word_; }

 private:
  [[noreturn]] static void fail(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::terminate();
  }

  mutable std::int64_t word_ = 0;
  mutable T value_{};
};

}  // namespace ferrow::game
