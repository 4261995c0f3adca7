#pragma once

#include <utility>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/json_fwd.hpp"
#include "ferrow/shared/wire/record_arena.hpp"
#include "ferrow/shared/wire/types.hpp"

// The entity sequences of a delta snapshot. Each element is a changed entity
// (its delta record), an entity sent whole (its full record), or an entity
// that has left (its id). The list owns the records of its elements, one
// arena per record type, and its elements borrow them: making or dropping an
// element costs no allocation and no reference count, and a sequence of
// removals, a dozen bytes each on the wire, never turns into a list of
// record-sized slots.
namespace ferrow::proto {

template <class Full, class Delta>
class DeltaList;

// The record of one element: borrowed from the list that holds the element,
// or owned by an element copied out of its list. Copying one always copies
// the record, so a record taken from a message outlives the message; moving
// one hands its record over. An empty one reads as a default-made T.
template <class T>
class EntryRecord {
  static_assert(alignof(T) >= 2, "the lowest bit of a record's address tells who owns it");

 public:
  EntryRecord() = default;
  explicit EntryRecord(T value) : bits_(owned_bits(new T(std::move(value)))) {}
  EntryRecord(const EntryRecord& other) : bits_(other.bits_ == 0 ? 0 : owned_bits(new T(other.get()))) {}
  EntryRecord(EntryRecord&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
  EntryRecord& operator=(EntryRecord other) noexcept {
    std::swap(bits_, other.bits_);
    return *this;
  }
  ~EntryRecord() {
    if ((bits_ & kOwnedBit) != 0) delete address();
  }

  [[nodiscard]] const T& get() const { return bits_ == 0 ? blank() : *address(); }
  [[nodiscard]] const T& operator*() const { return get(); }
  [[nodiscard]] const T* operator->() const { return &get(); }

  friend bool operator==(const EntryRecord& a, const EntryRecord& b) { return a.get() == b.get(); }

 private:
  template <class, class>
  friend class DeltaList;

  static constexpr std::uintptr_t kOwnedBit = 1;

  static EntryRecord borrowing(const T* record) {
    EntryRecord borrowed;
    borrowed.bits_ = reinterpret_cast<std::uintptr_t>(record);
    return borrowed;
  }
  static std::uintptr_t owned_bits(const T* record) { return reinterpret_cast<std::uintptr_t>(record) | kOwnedBit; }
  [[nodiscard]] const T* address() const { return reinterpret_cast<const T*>(bits_ & ~kOwnedBit); }
  [[nodiscard]] bool owned() const { return (bits_ & kOwnedBit) != 0; }
  static const T& blank() {
    static const T value = wire::blank_value<T>();
    return value;
  }

  std::uintptr_t bits_ = 0;
};

namespace delta_entry {
template <class D>
using Delta = wire::Newtype<"Delta", EntryRecord<D>>;
template <class F>
using Full = wire::Newtype<"Full", EntryRecord<F>>;
using Removed = wire::Newtype<"Removed", std::uint64_t>;
}  // namespace delta_entry
template <class FullRecord, class DeltaRecord>
using DeltaEntry =
    std::variant<delta_entry::Delta<DeltaRecord>, delta_entry::Full<FullRecord>, delta_entry::Removed>;

namespace detail {

// The elements of a DeltaList in storage of their own. None of them needs
// destroying (each borrows its record from the list or holds an id), so the
// storage is dropped without visiting them, and a reader can fill room it
// reserved through a cursor of its own before it sets the size.
template <class T>
class EntryBuffer {
 public:
  using value_type = T;
  EntryBuffer() = default;
  EntryBuffer(const EntryBuffer&) = delete;
  EntryBuffer& operator=(const EntryBuffer&) = delete;
  EntryBuffer(EntryBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)),
        owned_(std::exchange(other.owned_, true)) {}
  EntryBuffer& operator=(EntryBuffer&& other) noexcept {
    EntryBuffer taken(std::move(other));
    std::swap(data_, taken.data_);
    std::swap(size_, taken.size_);
    std::swap(capacity_, taken.capacity_);
    std::swap(owned_, taken.owned_);
    return *this;
  }
  ~EntryBuffer() { release(); }

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] std::size_t capacity() const { return capacity_; }
  [[nodiscard]] const T* begin() const { return data_; }
  [[nodiscard]] const T* end() const { return data_ + size_; }
  [[nodiscard]] const T& operator[](std::size_t index) const { return data_[index]; }

  void reserve(std::size_t wanted) {
    if (wanted <= capacity_) return;
    T* fresh = static_cast<T*>(::operator new(wanted * sizeof(T)));
    for (std::size_t i = 0; i < size_; ++i) ::new (static_cast<void*>(fresh + i)) T(std::move(data_[i]));
    release();
    data_ = fresh;
    capacity_ = wanted;
    owned_ = true;
  }
  // Empty, on room for `capacity` elements at `storage` that someone else
  // owns and keeps until the buffer is reset or goes (or grows out of it).
  void use_storage(T* storage, std::size_t capacity) {
    release();
    data_ = storage;
    size_ = 0;
    capacity_ = capacity;
    owned_ = false;
  }
  // Empty, without storage.
  void reset() {
    release();
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    owned_ = true;
  }
  template <class... Args>
  void emplace_back(Args&&... args) {
    if (size_ == capacity_) reserve(std::max<std::size_t>(capacity_ * 2, kFirstCapacity));
    ::new (static_cast<void*>(data_ + size_)) T(std::forward<Args>(args)...);
    ++size_;
  }
  void clear() { size_ = 0; }

  // The room past the elements, for a reader to make elements in; `commit`
  // takes those up to `end` in.
  [[nodiscard]] T* room_begin() { return data_ + size_; }
  [[nodiscard]] T* room_end() { return data_ + capacity_; }
  void commit(T* end) { size_ = static_cast<std::size_t>(end - data_); }

 private:
  static constexpr std::size_t kFirstCapacity = 4;

  void release() {
    if (owned_) ::operator delete(static_cast<void*>(data_));
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool owned_ = true;
};

}  // namespace detail

template <class Full, class Delta>
class DeltaList {
  static_assert(wire::DeltaRecord<Delta> && !wire::OneVariantRecord<Delta>,
                "a delta element's record is a bitmask-encoded delta record");

 public:
  using value_type = DeltaEntry<Full, Delta>;
  using const_iterator = const value_type*;
  using iterator = const_iterator;

  DeltaList() = default;
  DeltaList(std::initializer_list<value_type> entries) {
    entries_.reserve(entries.size());
    for (const value_type& entry : entries) push_back(entry);
  }
  DeltaList(const DeltaList& other) : DeltaList() {
    entries_.reserve(other.size());
    for (const value_type& entry : other) push_back(entry);
  }
  DeltaList(DeltaList&&) noexcept = default;
  DeltaList& operator=(const DeltaList& other) {
    if (this != &other) *this = DeltaList(other);
    return *this;
  }
  DeltaList& operator=(DeltaList&&) noexcept = default;
  ~DeltaList() = default;

  [[nodiscard]] std::size_t size() const { return entries_.size(); }
  [[nodiscard]] bool empty() const { return entries_.size() == 0; }
  [[nodiscard]] const_iterator begin() const { return entries_.begin(); }
  [[nodiscard]] const_iterator end() const { return entries_.end(); }
  [[nodiscard]] const value_type& operator[](std::size_t index) const { return entries_[index]; }
  [[nodiscard]] const value_type& front() const { return entries_[0]; }
  [[nodiscard]] const value_type& back() const { return entries_[entries_.size() - 1]; }
  // How many elements are full records.
  [[nodiscard]] std::size_t full_count() const { return full_count_; }

  // Appends a copy of `entry`; its record is copied (or, from an entry given
  // over, moved) into the list.
  void push_back(const value_type& entry) {
    std::visit([this](const auto& alternative) { this->append(alternative); }, entry);
  }
  void push_back(value_type&& entry) {
    std::visit([this](auto&& alternative) { this->append(std::move(alternative)); }, std::move(entry));
  }
  void push_delta(Delta record) { append_delta(deltas_.make(std::move(record))); }
  void push_full(Full record) { append_full(fulls_.make(std::move(record))); }
  void push_removed(std::uint64_t entity_id) { entries_.emplace_back(delta_entry::Removed{entity_id}); }
  void reserve(std::size_t entries) { entries_.reserve(entries); }
  void clear() {
    // The elements may live in a chunk of the delta records.
    entries_.reset();
    deltas_.clear();
    fulls_.clear();
    full_count_ = 0;
  }

  // The wire form of a sequence of variants: a u64 element count, then each
  // element's u32 index and payload. The records are made in the list's
  // arenas, a chunk for the elements still announced at a time, each charged
  // to the budget before it is made.
  [[gnu::flatten]] void read(wire::Reader& reader) {
    clear();
    const std::uint64_t count = reader.read_list_count();
    if (!reader.ok()) return;
    const std::size_t first = wire::detail::first_reservation(reader, count, sizeof(value_type));
    if (count != 0 && starts_with_delta(reader)) {
      // The common list, changed entities first: the elements share one
      // allocation with the first chunk of delta records.
      void* room = deltas_.add_room_with_extra(reader, records_expected(reader, count), first * sizeof(value_type),
                                               alignof(value_type));
      if (room == nullptr) return;
      entries_.use_storage(static_cast<value_type*>(room), first);
    } else {
      if (!reader.charge(first * sizeof(value_type))) return;
      entries_.reserve(first);
    }
    for (std::uint64_t i = 0; i < count && reader.ok(); ++i) {
      i = read_plain_deltas(reader, i, count);
      if (i == count || !reader.ok()) break;
      if (!read_entry(reader, i, count)) break;
    }
  }

  friend bool operator==(const DeltaList& a, const DeltaList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  static constexpr std::uint32_t kDeltaIndex = 0;
  static constexpr std::uint32_t kFullIndex = 1;
  static constexpr std::uint32_t kRemovedIndex = 2;
  static constexpr auto kAlternatives = static_cast<std::uint32_t>(std::variant_size_v<value_type>);

  // The records a new chunk makes room for: the elements still announced, no
  // more than the bytes left can hold (an element takes its index and a
  // delta record's count and mask at least).
  static std::uint64_t records_expected(const wire::Reader& reader, std::uint64_t announced) {
    constexpr std::size_t kLeastElementBytes =
        sizeof(std::uint32_t) + sizeof(std::uint64_t) + sizeof(typename Delta::Mask);
    return std::min<std::uint64_t>(announced, reader.remaining() / kLeastElementBytes + 1);
  }

  // True when the next element's index is there and says a delta record.
  static bool starts_with_delta(const wire::Reader& reader) {
    if (reader.remaining() < sizeof(std::uint32_t)) return false;
    std::uint32_t index = 0;
    std::memcpy(&index, reader.next_byte(), sizeof(index));
    return index == kDeltaIndex;
  }

  void append_delta(const Delta* record) {
    entries_.emplace_back(std::in_place_index<kDeltaIndex>,
                          delta_entry::Delta<Delta>{EntryRecord<Delta>::borrowing(record)});
  }
  void append_full(const Full* record) {
    entries_.emplace_back(std::in_place_index<kFullIndex>,
                          delta_entry::Full<Full>{EntryRecord<Full>::borrowing(record)});
    ++full_count_;
  }
  void append(const delta_entry::Delta<Delta>& entry) { push_delta(*entry.value); }
  void append(const delta_entry::Full<Full>& entry) { push_full(*entry.value); }
  void append(const delta_entry::Removed& entry) { push_removed(entry.value); }
  // A record that an owning element gives over is moved, not copied.
  void append(delta_entry::Delta<Delta>&& entry) { push_delta(take(std::move(entry.value))); }
  void append(delta_entry::Full<Full>&& entry) { push_full(take(std::move(entry.value))); }
  void append(delta_entry::Removed&& entry) { push_removed(entry.value); }

  // Reads the delta elements from `i` on that take the common shape: the
  // count covers the fields the mask selects, those have fixed sizes, all
  // their bytes are there, and the list has room. Each is read with a cursor
  // of the caller's, its bytes checked at once. Returns the element where
  // that stopped, for the general reading to go on with.
  std::uint64_t read_plain_deltas(wire::Reader& reader, std::uint64_t i, std::uint64_t count) {
    using Mask = typename Delta::Mask;
    constexpr std::size_t kHead = sizeof(std::uint32_t) + sizeof(std::uint64_t) + sizeof(Mask);
    const wire::detail::DeltaShape<Mask>& shape = wire::detail::delta_shape<Delta>();
    // The elements of a list mostly share one mask: its reading is looked up
    // once, as the bytes an element takes and the most elements a count may
    // announce and still be short (every count, for a mask whose fields are
    // not all of a fixed size).
    Mask last_mask = 0;
    std::size_t bytes = 0;
    std::size_t needed = 0;
    std::uint64_t too_few = 0;
    const auto look_up = [&](Mask mask) {
      const wire::detail::DeltaReading reading = shape.reading(mask);
      last_mask = mask;
      bytes = reading.bytes;
      needed = kHead + reading.bytes;
      too_few = reading.fixed ? reading.elements : std::numeric_limits<std::uint64_t>::max();
    };
    look_up(last_mask);
    const std::uint8_t* at = reader.next_byte();
    const std::uint8_t* const end = reader.end_byte();
    value_type* out = entries_.room_begin();
    value_type* const out_end = out + std::min<std::uint64_t>(count - i, entries_.room_end() - out);
    Delta* record = deltas_.next();
    Delta* records_end = deltas_.room_end();
    for (; out != out_end; ++out) {
      const auto left = static_cast<std::size_t>(end - at);
      if (left < kHead) break;
      wire::FixedRun head = reader.run_at(at, kHead);
      const std::uint32_t index = head.read_u32();
      const std::uint64_t elements = head.read_u64();
      Mask mask{};
      wire::read_fixed(head, mask);
      if (index != kDeltaIndex) break;
      if (mask != last_mask) look_up(mask);
      if (elements <= too_few || left < needed) break;
      if (record == records_end) {
        deltas_.made_until(record);
        if (!deltas_.add_room_for_reading(reader, records_expected(reader, static_cast<std::uint64_t>(out_end - out))))
          return count;
        record = deltas_.next();
        records_end = deltas_.room_end();
      }
      Delta* made = ::new (static_cast<void*>(record)) Delta;
      ++record;
      made->mask = mask;
      wire::detail::DeltaFixedVisitor<wire::detail::DeltaTarget::Fresh> fields{reader.run_at(at + kHead, bytes),
                                                                                static_cast<std::uint64_t>(mask)};
      Delta::fields(*made, fields);
      at += needed;
      ::new (static_cast<void*>(out))
          value_type(std::in_place_index<kDeltaIndex>, delta_entry::Delta<Delta>{EntryRecord<Delta>::borrowing(made)});
    }
    deltas_.made_until(record);
    const auto read = static_cast<std::uint64_t>(out - entries_.room_begin());
    entries_.commit(out);
    reader.skip_to(at);
    // A bad bool or index among the fields failed the decode.
    return reader.ok() ? i + read : count;
  }

  // One element read the general way; false when the decode failed.
  [[gnu::noinline]] bool read_entry(wire::Reader& reader, std::uint64_t i, std::uint64_t count) {
    if (!wire::detail::make_room(reader, entries_, count)) return false;
    const std::uint32_t index = reader.read_u32();
    if (index == kDeltaIndex) {
      Delta* record = deltas_.make_for_reading(reader, records_expected(reader, count - i));
      if (record == nullptr) return false;
      wire::detail::read_delta<Delta, wire::detail::DeltaTarget::Fresh>(reader, *record);
      append_delta(record);
    } else if (index == kRemovedIndex) {
      push_removed(reader.read_u64());
    } else if (index == kFullIndex) {
      if (!read_full(reader, records_expected(reader, count - i))) return false;
    } else {
      fail_index(reader, index);
    }
    return reader.ok();
  }

  [[gnu::noinline]] bool read_full(wire::Reader& reader, std::uint64_t expected) {
    Full* record = fulls_.make_for_reading(reader, expected);
    if (record == nullptr) return false;
    wire::read_value(reader, *record);
    append_full(record);
    return true;
  }
  // An index past the alternatives, or none at all: the reader's own failure.
  [[gnu::cold, gnu::noinline]] static void fail_index(wire::Reader& reader, std::uint32_t index) {
    if (reader.ok()) reader.fail(wire::WireError::invalid_variant_index(index, kAlternatives));
  }

  template <class T>
  static T take(EntryRecord<T>&& record) {
    if (!record.owned()) return *record;
    return std::move(*const_cast<T*>(record.address()));
  }

  // Declared before the elements that borrow from them.
  wire::RecordArena<Delta> deltas_;
  wire::RecordArena<Full> fulls_;
  detail::EntryBuffer<value_type> entries_;
  std::size_t full_count_ = 0;
};

}  // namespace ferrow::proto

namespace ferrow::wire {

template <class T>
Json to_json(const T& value);
template <class T>
void append_text(std::string& out, const T& value);

// On the wire, in JSON and in diagnostic text an element's record is exactly
// its T, and a DeltaList is exactly a list of its elements.
template <class T>
struct CustomCodec<proto::EntryRecord<T>> {
  static std::size_t size(const proto::EntryRecord<T>& value) { return encoded_size(*value); }
  static void write(Writer& writer, const proto::EntryRecord<T>& value) { write_value(writer, *value); }
  // An element read on its own, outside a list, owns its record.
  static void read(Reader& reader, proto::EntryRecord<T>& value) {
    T record = blank_value<T>();
    read_value(reader, record);
    if (reader.ok()) value = proto::EntryRecord<T>(std::move(record));
  }
};

template <class T>
struct CustomJson<proto::EntryRecord<T>> {
  template <class J = Json>
  static J write(const proto::EntryRecord<T>& value) {
    return to_json(*value);
  }
  template <class JsonReading, class J>
  static void read(JsonReading& reader, const J& node, proto::EntryRecord<T>& value) {
    T record = blank_value<T>();
    reader.read(node, record);
    if (reader.ok()) value = proto::EntryRecord<T>(std::move(record));
  }
};

template <class T>
struct CustomText<proto::EntryRecord<T>> {
  static void write(std::string& out, const proto::EntryRecord<T>& value) { append_text(out, *value); }
};

template <class Full, class Delta>
struct CustomCodec<proto::DeltaList<Full, Delta>> {
  using List = proto::DeltaList<Full, Delta>;
  static std::size_t size(const List& list) {
    std::size_t total = sizeof(std::uint64_t);
    for (const auto& entry : list) total += encoded_size(entry);
    return total;
  }
  static void write(Writer& writer, const List& list) {
    writer.write_count(list.size());
    for (const auto& entry : list) write_value(writer, entry);
  }
  static void read(Reader& reader, List& list) { list.read(reader); }
};

template <class Full, class Delta>
struct CustomJson<proto::DeltaList<Full, Delta>> {
  using List = proto::DeltaList<Full, Delta>;
  template <class J = Json>
  static J write(const List& list) {
    J items = J::array();
    for (const auto& entry : list) items.push_back(to_json(entry));
    return items;
  }
  template <class JsonReading, class J>
  static void read(JsonReading& reader, const J& node, List& list) {
    std::vector<typename List::value_type> entries;
    reader.read(node, entries);
    if (!reader.ok()) return;
    list.clear();
    list.reserve(entries.size());
    for (auto& entry : entries) list.push_back(std::move(entry));
  }
};

template <class Full, class Delta>
struct CustomText<proto::DeltaList<Full, Delta>> {
  static void write(std::string& out, const proto::DeltaList<Full, Delta>& list) {
    out += '[';
    bool first = true;
    for (const auto& entry : list) {
      if (!first) out += ", ";
      first = false;
      append_text(out, entry);
    }
    out += ']';
  }
};

}  // namespace ferrow::wire
