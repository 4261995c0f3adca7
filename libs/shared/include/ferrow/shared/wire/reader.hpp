#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "ferrow/shared/wire/error.hpp"
#include "ferrow/shared/wire/shared_slab.hpp"

namespace ferrow::wire {

// A decoded list holds at most this many elements; a larger declared count is
// refused before any element is read.
inline constexpr std::uint64_t kMaxListElements = 65'536;

// How much memory decoding one message may allocate: this many bytes for each
// byte of the body, at least kMinDecodeBudget (so a small message always fits)
// and never more than kMaxDecodeBudget.
inline constexpr std::size_t kDecodeBudgetPerByte = 64;
inline constexpr std::size_t kMinDecodeBudget = std::size_t{1} << 20;
inline constexpr std::size_t kMaxDecodeBudget = std::size_t{64} << 20;

// What the heap takes for one allocation beyond its size: the size is rounded
// up to this granule and one more granule of bookkeeping is added.
inline constexpr std::size_t kHeapGranule = 16;

[[nodiscard]] constexpr std::size_t heap_footprint(std::size_t bytes) {
  return (bytes + kHeapGranule - 1) / kHeapGranule * kHeapGranule + kHeapGranule;
}

// Shared values that outlive the message (inventories, shared lists) are
// placed in slabs of this size (wire/shared_slab.hpp), so that one kept value
// holds on to little; a value too large for a quarter of a slab gets an
// allocation of its own.
inline constexpr std::size_t kSlabBytes = std::size_t{4} << 10;
inline constexpr std::size_t kSlabValueShare = 4;
// The records of delta entries, gone once the message is applied, are made in
// chunks of one type of at most this many bytes (one record at least).
inline constexpr std::size_t kMaxRecordChunkBytes = std::size_t{64} << 10;

[[nodiscard]] constexpr std::size_t decode_budget_for(std::size_t body_bytes) {
  if (body_bytes >= kMaxDecodeBudget / kDecodeBudgetPerByte) return kMaxDecodeBudget;
  return std::max(body_bytes * kDecodeBudgetPerByte, kMinDecodeBudget);
}

class FixedRun;

// The fixed-width reads of a decode cursor: little-endian on the wire, each
// taking its bytes from the front through the cursor's `read_le<U>()`.
template <class Cursor>
class FixedWidthReads {
 public:
  [[nodiscard]] std::uint8_t read_u8() { return self().template read_le<std::uint8_t>(); }
  [[nodiscard]] std::uint16_t read_u16() { return self().template read_le<std::uint16_t>(); }
  [[nodiscard]] std::uint32_t read_u32() { return self().template read_le<std::uint32_t>(); }
  [[nodiscard]] std::uint64_t read_u64() { return self().template read_le<std::uint64_t>(); }
  [[nodiscard]] std::int8_t read_i8() { return static_cast<std::int8_t>(read_u8()); }
  [[nodiscard]] std::int16_t read_i16() { return static_cast<std::int16_t>(read_u16()); }
  [[nodiscard]] std::int32_t read_i32() { return static_cast<std::int32_t>(read_u32()); }
  [[nodiscard]] std::int64_t read_i64() { return static_cast<std::int64_t>(read_u64()); }
  [[nodiscard]] float read_f32() { return std::bit_cast<float>(read_u32()); }
  [[nodiscard]] double read_f64() { return std::bit_cast<double>(read_u64()); }

 protected:
  // A value of U from the bytes at `at`, in the order the wire holds them.
  template <class U>
  [[gnu::always_inline]] static U load_le(const std::uint8_t* at) {
    U value;
    std::memcpy(&value, at, sizeof(U));
    if constexpr (std::endian::native == std::endian::big) {
      if constexpr (sizeof(U) == 2) value = static_cast<U>(__builtin_bswap16(value));
      if constexpr (sizeof(U) == 4) value = static_cast<U>(__builtin_bswap32(value));
      if constexpr (sizeof(U) == 8) value = static_cast<U>(__builtin_bswap64(value));
    }
    return value;
  }

 private:
  Cursor& self() { return static_cast<Cursor&>(*this); }
};

// The decode cursor over one message body: the next unread byte and the count
// of bytes left. Every read takes bytes from the front.
//
// The first failure sticks: it is kept, the cursor stops moving, and every
// later read returns zero without touching the input, so record decoders read
// their fields straight through and the caller asks `ok()` / `error()` once at
// the end. A failed decode never returns what it read. A failure also ends
// the input where the cursor stands, so a read checks one thing, the bytes
// left, and the primitives below are inline; only their failure paths are
// out of line.
//
// The reader also keeps the decode's memory budget (decode_budget_for the
// body). The decoders charge it for every buffer they allocate (list storage,
// string bytes, records held on the heap) before allocating it, and never give
// any back, so what a decode holds at once stays within the budget however the
// body is made. Past it the decode fails.
class Reader : public FixedWidthReads<Reader> {
 public:
  explicit Reader(std::span<const std::uint8_t> body) : Reader(body, decode_budget_for(body.size())) {}
  Reader(std::span<const std::uint8_t> body, std::size_t budget)
      : data_(body.data()), size_(body.size()), budget_(budget), budget_left_(budget) {}

  [[nodiscard]] bool ok() const { return !error_.has_value(); }
  [[nodiscard]] const std::optional<WireError>& error() const { return error_; }
  [[nodiscard]] std::size_t position() const { return position_; }
  [[nodiscard]] std::size_t remaining() const { return size_ - position_; }
  [[nodiscard]] std::size_t budget() const { return budget_; }
  [[nodiscard]] std::size_t budget_left() const { return budget_left_; }

  // Takes the heap footprint of one allocation of `bytes` from the memory
  // budget before it is made; more than is left fails the decode. True when
  // the allocation may go ahead.
  bool charge(std::size_t bytes) {
    const std::size_t footprint = heap_footprint(bytes);
    if (!ok() || bytes > budget_left_ || footprint > budget_left_) [[unlikely]] {
      fail_over_budget();
      return false;
    }
    budget_left_ -= footprint;
    return true;
  }

  // Records a failure unless one is recorded already, and ends the input.
  void fail(WireError error) {
    if (!error_) error_.emplace(std::move(error));
    size_ = position_;
  }

  // One byte, 0 or 1; anything else fails with InvalidBoolEncoding.
  [[nodiscard]] bool read_bool() {
    const std::uint8_t byte = read_u8();
    if (byte > 1) [[unlikely]] fail_bool(byte);
    return byte == 1;
  }
  // An optional value's tag byte: true when the value follows. Anything other
  // than 0 or 1 fails with InvalidTagEncoding.
  [[nodiscard]] bool read_option_tag() {
    const std::uint8_t tag = read_u8();
    if (tag > 1) [[unlikely]] fail_tag(tag);
    return tag == 1;
  }
  // A u32 variant index; one at or above `count` fails with the out-of-range
  // text. Returns `count` after any failure, so it never selects a variant.
  [[nodiscard]] std::uint32_t read_variant_index(std::uint32_t count) {
    const std::uint32_t index = read_u32();
    if (index >= count || !ok()) [[unlikely]] {
      if (ok()) fail_variant_index(index, count);
      return count;
    }
    return index;
  }
  // A u64 length or element count.
  [[nodiscard]] std::uint64_t read_count() { return read_u64(); }
  // A list's u64 element count; one above kMaxListElements fails before any
  // element is read (with the end of input when the body cannot hold it).
  [[nodiscard]] std::uint64_t read_list_count() {
    const std::uint64_t count = read_count();
    if (count <= kMaxListElements) [[likely]] return count;
    fail_list_count(count);
    return 0;
  }
  // The last value of one type a decode put behind a shared handle, with the
  // bytes it was read from. A shared value whose bytes repeat these is the
  // same value: the decoders hand out this handle again instead of decoding
  // and allocating a copy (many emitters of one kind carry the same spawn
  // configuration, many players the same equipment). A few types are
  // remembered at once, so that values of other types read in between (a
  // player's inventory between two equipment tables) do not push it out.
  struct SharedRepeat {
    const void* kind = nullptr;  // tells the value types apart
    std::size_t begin = 0;
    std::size_t size = 0;
    std::shared_ptr<const void> value;
  };
  static constexpr std::size_t kRememberedSharedKinds = 4;
  // The remembered value of this kind, or null.
  [[nodiscard]] const SharedRepeat* last_shared(const void* kind) const {
    for (const SharedRepeat& repeat : shared_repeats_) {
      if (repeat.kind == kind) return &repeat;
    }
    return nullptr;
  }
  // Remembers the value just read from `begin` on as the last of its kind; a
  // kind not remembered yet takes the place of the one remembered longest.
  void remember_shared(const void* kind, std::size_t begin, std::shared_ptr<const void> value) {
    auto* slot = const_cast<SharedRepeat*>(last_shared(kind));
    if (slot == nullptr) {
      slot = &shared_repeats_[next_shared_slot_];
      next_shared_slot_ = (next_shared_slot_ + 1) % kRememberedSharedKinds;
    }
    *slot = SharedRepeat{kind, begin, position_ - begin, std::move(value)};
  }
  // True, and the cursor after them, when the next bytes repeat the
  // remembered value's bytes.
  [[nodiscard]] bool skip_repeat_of(const SharedRepeat& repeat) {
    const std::size_t size = repeat.size;
    if (size == 0 || remaining() < size || std::memcmp(data_ + position_, data_ + repeat.begin, size) != 0)
      return false;
    position_ += size;
    return true;
  }

  // Consumes a u64 count of zero (an empty list or table) and returns true;
  // leaves any other bytes alone.
  [[nodiscard]] bool skip_empty_count() {
    constexpr std::uint64_t kZero = 0;
    if (remaining() < sizeof(kZero) || std::memcmp(data_ + position_, &kZero, sizeof(kZero)) != 0) return false;
    position_ += sizeof(kZero);
    return true;
  }

  // A slab with room for one shared value of `bytes` (its reference counts
  // included) at `alignment`; a new slab is charged to the budget first. Null
  // when the value is too large for a slab (it takes an allocation of its
  // own) or the budget is spent (the decode has failed).
  [[nodiscard]] SharedSlab* slab_for(std::size_t bytes, std::size_t alignment) {
    SharedSlab* slab = slab_.get();
    if (slab != nullptr && slab->fits(bytes, alignment)) [[likely]] return slab;
    return next_slab(bytes, alignment);
  }

  // A u64 byte length, then that many bytes of UTF-8.
  void read_string(std::string& out);

  // The next `bytes` bytes as a run of fixed-size values, the cursor after
  // them. Precondition: ok() and remaining() >= bytes.
  [[nodiscard]] FixedRun take_fixed_run(std::size_t bytes);
  // True when the decode has not failed and `bytes` more bytes are there.
  [[nodiscard]] bool has_bytes(std::size_t bytes) const { return ok() && remaining() >= bytes; }

  // The unread bytes, for a decoder that checks and reads runs of them with
  // a cursor of its own (run_at) and then moves the reader past what it read
  // (skip_to). A local cursor stays in a register, where the reader's own is
  // loaded again after every store to a decoded record that might alias it.
  [[nodiscard]] const std::uint8_t* next_byte() const { return data_ + position_; }
  [[nodiscard]] const std::uint8_t* end_byte() const { return data_ + size_; }
  // A run over the `bytes` bytes at `begin`. Precondition: they lie between
  // next_byte() and end_byte().
  [[nodiscard]] FixedRun run_at(const std::uint8_t* begin, std::size_t bytes);
  // Moves the cursor to `at`, between next_byte() and end_byte(); a failed
  // decode's cursor stays where it stopped.
  void skip_to(const std::uint8_t* at) {
    if (ok()) position_ = static_cast<std::size_t>(at - data_);
  }

 private:
  friend class FixedRun;
  friend class FixedWidthReads<Reader>;

  template <class U>
  [[gnu::always_inline]] U read_le() {
    if (remaining() < sizeof(U)) [[unlikely]] {
      fail_end_of_input();
      return U{};
    }
    const U value = load_le<U>(data_ + position_);
    position_ += sizeof(U);
    return value;
  }

  SharedSlab* next_slab(std::size_t bytes, std::size_t alignment);

  // The failure paths, kept out of line so that the reads stay small.
  [[gnu::cold]] void fail_end_of_input();
  [[gnu::cold]] void fail_over_budget();
  [[gnu::cold]] void fail_bool(std::uint8_t byte);
  [[gnu::cold]] void fail_tag(std::uint8_t tag);
  [[gnu::cold]] void fail_variant_index(std::uint32_t index, std::uint32_t count);
  [[gnu::cold]] void fail_list_count(std::uint64_t count);

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  std::size_t budget_;
  std::size_t budget_left_;
  std::optional<WireError> error_;
  std::array<SharedRepeat, kRememberedSharedKinds> shared_repeats_{};
  std::size_t next_shared_slot_ = 0;
  SlabRef slab_;
};

// A run of fixed-size values whose bytes the reader checked at once
// (Reader::take_fixed_run): each value is read from the run without a check
// of its own. A value that can be malformed (a bool, a variant index) still
// fails the decode through the reader; the values after it in the run are
// read all the same, as the bytes are there, and the failed decode returns
// none of them.
class FixedRun : public FixedWidthReads<FixedRun> {
 public:
  [[nodiscard]] bool read_bool();
  [[nodiscard]] std::uint32_t read_variant_index(std::uint32_t count);

 private:
  friend class Reader;
  friend class FixedWidthReads<FixedRun>;
  FixedRun(Reader& reader, const std::uint8_t* begin, std::size_t size)
      : reader_(reader), at_(begin), end_(begin + size) {}

  template <class U>
  [[gnu::always_inline]] U read_le() {
    assert(static_cast<std::size_t>(end_ - at_) >= sizeof(U) && "a fixed size claimed too small");
    const U value = load_le<U>(at_);
    at_ += sizeof(U);
    return value;
  }

  Reader& reader_;
  const std::uint8_t* at_;
  const std::uint8_t* end_;
};

inline FixedRun Reader::run_at(const std::uint8_t* begin, std::size_t bytes) {
  return FixedRun(*this, begin, bytes);
}

inline FixedRun Reader::take_fixed_run(std::size_t bytes) {
  const std::uint8_t* begin = data_ + position_;
  position_ += bytes;
  return FixedRun(*this, begin, bytes);
}

inline bool FixedRun::read_bool() {
  const std::uint8_t byte = read_u8();
  if (byte > 1) [[unlikely]] reader_.fail_bool(byte);
  return byte == 1;
}

inline std::uint32_t FixedRun::read_variant_index(std::uint32_t count) {
  const std::uint32_t index = read_u32();
  if (index >= count) [[unlikely]] {
    if (reader_.ok()) reader_.fail_variant_index(index, count);
    return count;
  }
  return index;
}

// Checks bytes as UTF-8 by the strict rules (no surrogates, no overlong forms,
// nothing above U+10FFFF): none when valid, else where and how it failed.
[[nodiscard]] std::optional<Utf8Failure> validate_utf8(std::span<const std::uint8_t> bytes);

}  // namespace ferrow::wire
