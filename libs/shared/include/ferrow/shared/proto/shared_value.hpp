#pragma once

#include <utility>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/shared_slab.hpp"
#include "ferrow/shared/wire/json_fwd.hpp"
#include "ferrow/shared/wire/types.hpp"

namespace ferrow::proto {

// An immutable value behind a reference count. Copying a `Shared` copies the
// handle, not the value: snapshots that keep a large part unchanged (a
// player's inventory, a whole entity list) share it with the snapshot they
// were made from instead of duplicating it. The value never changes once
// made; a new value means a new handle. An empty handle reads as a
// default-made T, so a default `Shared` costs no allocation.
//
// On the wire, in JSON and in diagnostic text a `Shared<T>` is exactly its T.
template <class T>
class Shared {
 public:
  using element_type = T;

  Shared() = default;
  explicit Shared(T value) : value_(std::make_shared<const T>(std::move(value))) {}

  [[nodiscard]] const T& get() const { return value_ ? *value_ : empty_value(); }
  [[nodiscard]] const T& operator*() const { return get(); }
  [[nodiscard]] const T* operator->() const { return &get(); }

  // The handle itself, and a Shared made from one (the decoder's sharing of
  // repeated values).
  [[nodiscard]] const std::shared_ptr<const T>& handle() const { return value_; }
  [[nodiscard]] static Shared adopt(std::shared_ptr<const T> handle) {
    Shared shared;
    shared.value_ = std::move(handle);
    return shared;
  }

  // True when both handles hold the very same value object.
  [[nodiscard]] bool shares_with(const Shared& other) const { return value_ == other.value_; }

  // Container access when T is a container, so that `for (const auto& e : list)` reads through.
  [[nodiscard]] auto begin() const requires requires(const T& t) { t.begin(); }
  { return get().begin(); }
  [[nodiscard]] auto end() const requires requires(const T& t) { t.end(); }
  { return get().end(); }
  [[nodiscard]] std::size_t size() const requires requires(const T& t) { t.size(); }
  { return get().size(); }
  [[nodiscard]] bool empty() const requires requires(const T& t) { t.empty(); }
  { return get().empty(); }
  [[nodiscard]] decltype(auto) operator[](std::size_t index) const requires requires(const T& t) { t[index]; }
  { return get()[index]; }

  friend bool operator==(const Shared& a, const Shared& b) {
    return a.value_ == b.value_ || a.get() == b.get();
  }

 private:
  static const T& empty_value() {
    static const T value{};
    return value;
  }

  std::shared_ptr<const T> value_;
};

template <class T>
[[nodiscard]] Shared<std::decay_t<T>> make_shared_value(T&& value) {
  return Shared<std::decay_t<T>>(std::forward<T>(value));
}

}  // namespace ferrow::proto

namespace ferrow::wire {

template <class T>
Json to_json(const T& value);
template <class T>
void append_text(std::string& out, const T& value);

template <class T>
struct CustomCodec<proto::Shared<T>> {
  // The reference counts that share the value's allocation.
  static constexpr std::size_t kCountBytes = 2 * sizeof(void*);
  // What the counts and the slab allocator take beside the value in a slab.
  static constexpr std::size_t kSlabCountBytes = 4 * sizeof(void*);

  static std::size_t size(const proto::Shared<T>& value) { return encoded_size(*value); }
  static void write(Writer& writer, const proto::Shared<T>& value) { write_value(writer, *value); }
  // Tells this T's remembered values from those of other types.
  static constexpr char kKind = 0;

  static void read(Reader& reader, proto::Shared<T>& value) {
    // An empty list or table is the empty handle, which costs nothing.
    if constexpr (VectorType<T> || MapType<T>) {
      if (reader.skip_empty_count()) {
        value = proto::Shared<T>();
        return;
      }
    }
    // A value whose bytes repeat the last shared value of this type that the
    // decode made is that value again: shared, neither decoded nor allocated.
    if (const Reader::SharedRepeat* repeat = reader.last_shared(&kKind);
        repeat != nullptr && reader.skip_repeat_of(*repeat)) {
      value = proto::Shared<T>::adopt(std::static_pointer_cast<const T>(repeat->value));
      return;
    }
    const std::size_t begin = reader.position();
    if constexpr (std::is_default_constructible_v<T>) {
      // Decoded where it is shared rather than beside it and moved in, in a
      // slab with other values when it fits one; an allocation of its own is
      // charged before it is made.
      std::shared_ptr<T> decoded;
      if (SharedSlab* slab = reader.slab_for(sizeof(T) + kSlabCountBytes, alignof(T))) {
        decoded = std::allocate_shared<T>(SlabAllocator<T>(slab));
      } else {
        if (!reader.charge(sizeof(T) + kCountBytes)) return;
        decoded = std::make_shared<T>();
      }
      read_value(reader, *decoded);
      if (!reader.ok()) return;
      value = proto::Shared<T>::adopt(std::move(decoded));
    } else {
      T decoded = blank_value<T>();
      read_value(reader, decoded);
      if (!reader.charge(sizeof(T) + kCountBytes)) return;
      value = proto::Shared<T>(std::move(decoded));
    }
    reader.remember_shared(&kKind, begin, value.handle());
  }
};

template <class T>
struct CustomJson<proto::Shared<T>> {
  template <class J = Json>
  static J write(const proto::Shared<T>& value) {
    return to_json(*value);
  }
  template <class JsonReading, class J>
  static void read(JsonReading& reader, const J& node, proto::Shared<T>& value) {
    T decoded = blank_value<T>();
    reader.read(node, decoded);
    if (reader.ok()) value = proto::Shared<T>(std::move(decoded));
  }
};

template <class T>
struct CustomText<proto::Shared<T>> {
  static void write(std::string& out, const proto::Shared<T>& value) { append_text(out, *value); }
};

}  // namespace ferrow::wire
