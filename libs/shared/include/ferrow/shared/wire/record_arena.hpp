#pragma once

#include <utility>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "ferrow/shared/wire/reader.hpp"

// Records of one type made one after another in chunks that one owner holds:
// a record keeps its address until the arena is cleared or goes, making one
// moves a cursor, and none has a count or an allocation of its own. The
// records go all at once, with the arena.
namespace ferrow::wire {

template <class T>
class RecordArena {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "chunks are aligned as operator new aligns");

 public:
  RecordArena() = default;
  RecordArena(const RecordArena&) = delete;
  RecordArena& operator=(const RecordArena&) = delete;
  RecordArena(RecordArena&& other) noexcept
      : last_(std::exchange(other.last_, nullptr)),
        next_(std::exchange(other.next_, nullptr)),
        left_(std::exchange(other.left_, 0)) {}
  RecordArena& operator=(RecordArena&& other) noexcept {
    if (this != &other) {
      clear();
      last_ = std::exchange(other.last_, nullptr);
      next_ = std::exchange(other.next_, nullptr);
      left_ = std::exchange(other.left_, 0);
    }
    return *this;
  }
  ~RecordArena() { clear(); }

  // A record made from `args`. Chunks double from a few records up to the
  // chunk size.
  template <class... Args>
  T* make(Args&&... args) {
    if (left_ == 0) [[unlikely]] {
      const std::size_t previous = last_ == nullptr ? 0 : last_->capacity;
      add_chunk(std::clamp(previous * 2, kFirstChunkRecords, kMostChunkRecords));
    }
    T* record = ::new (static_cast<void*>(next_)) T(std::forward<Args>(args)...);
    ++next_;
    --left_;
    return record;
  }

  // A default-initialised record for the decoder to read into: a new chunk
  // holds the `expected` records the list still announces (the chunk size at
  // most) and is charged to the reader's budget before it is made. Null when
  // the budget is spent (the decode has failed).
  [[gnu::always_inline]] T* make_for_reading(Reader& reader, std::uint64_t expected) {
    if (left_ == 0) [[unlikely]] {
      if (!add_chunk_for_reading(reader, expected)) return nullptr;
    }
    T* record = ::new (static_cast<void*>(next_)) T;
    ++next_;
    --left_;
    return record;
  }

  // For a reader that makes records with a cursor of its own: the room left
  // in the current chunk, from next() to room_end(); made_until(at) takes the
  // records made up to `at` in, and add_room_for_reading makes a new chunk as
  // make_for_reading would (false when the budget is spent).
  [[nodiscard]] T* next() const { return next_; }
  [[nodiscard]] T* room_end() const { return next_ + left_; }
  void made_until(T* at) {
    left_ -= static_cast<std::size_t>(at - next_);
    next_ = at;
  }
  bool add_room_for_reading(Reader& reader, std::uint64_t expected) { return add_chunk_for_reading(reader, expected); }

  // A new chunk as add_room_for_reading makes, with `extra_bytes` at
  // `extra_alignment` (at most operator new's) after its records for the
  // owner's own use: one allocation, charged whole, where two would be made.
  // The extra bytes live as long as the chunk, until the arena is cleared or
  // goes. Null when the budget is spent (the decode has failed).
  // Precondition: the current chunk, if any, is full.
  [[nodiscard]] void* add_room_with_extra(Reader& reader, std::uint64_t expected, std::size_t extra_bytes,
                                          std::size_t extra_alignment) {
    assert(left_ == 0 && "records of a chunk left unmade would be destroyed with it");
    const auto records = static_cast<std::size_t>(std::clamp<std::uint64_t>(expected, 1, kMostChunkRecords));
    const std::size_t extra_at = (chunk_bytes(records) + extra_alignment - 1) / extra_alignment * extra_alignment;
    if (!reader.charge(extra_at + extra_bytes)) return nullptr;
    add_chunk(records, extra_at + extra_bytes);
    return reinterpret_cast<std::byte*>(last_) + extra_at;
  }

  // Destroys every record and frees every chunk.
  void clear() {
    std::size_t made = last_ == nullptr ? 0 : last_->capacity - left_;
    while (last_ != nullptr) {
      Chunk* const chunk = last_;
      if constexpr (!std::is_trivially_destructible_v<T>) {
        T* const records = records_of(chunk);
        for (std::size_t i = 0; i < made; ++i) records[i].~T();
      }
      last_ = chunk->previous;
      ::operator delete(static_cast<void*>(chunk));
      // Every chunk before the last one was filled before the next was made.
      if (last_ != nullptr) made = last_->capacity;
    }
    next_ = nullptr;
    left_ = 0;
  }

 private:
  struct Chunk {
    Chunk* previous;
    std::size_t capacity;
  };
  static constexpr std::size_t kHeaderBytes = (sizeof(Chunk) + alignof(T) - 1) / alignof(T) * alignof(T);
  static constexpr std::size_t kFirstChunkRecords = 4;
  static constexpr std::size_t kMostChunkRecords = std::max<std::size_t>(kMaxRecordChunkBytes / sizeof(T), 1);

  static T* records_of(Chunk* chunk) {
    return reinterpret_cast<T*>(reinterpret_cast<std::byte*>(chunk) + kHeaderBytes);
  }
  static constexpr std::size_t chunk_bytes(std::size_t records) { return kHeaderBytes + records * sizeof(T); }

  void add_chunk(std::size_t records) { add_chunk(records, chunk_bytes(records)); }
  void add_chunk(std::size_t records, std::size_t bytes) {
    auto* chunk = static_cast<Chunk*>(::operator new(bytes));
    chunk->previous = last_;
    chunk->capacity = records;
    last_ = chunk;
    next_ = records_of(chunk);
    left_ = records;
  }

  [[gnu::noinline]] bool add_chunk_for_reading(Reader& reader, std::uint64_t expected) {
    const auto records = static_cast<std::size_t>(std::clamp<std::uint64_t>(expected, 1, kMostChunkRecords));
    if (!reader.charge(chunk_bytes(records))) return false;
    add_chunk(records);
    return true;
  }

  Chunk* last_ = nullptr;
  T* next_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace ferrow::wire
