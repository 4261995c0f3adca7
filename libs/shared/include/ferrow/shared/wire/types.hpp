#pragma once

#include <utility>

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "ferrow/shared/compiled_variant.hpp"
#include "ferrow/shared/error.hpp"
#include "ferrow/shared/small_vector.hpp"

// The vocabulary of wire records. Design note:
//
// Every record lists its fields once, in wire order, in a static member
//
//   template <class Self, class V> static void fields(Self& self, V& v) {
//     v("user_id", self.user_id);
//     v("display_name", self.display_name);
//   }
//
// and names itself with `static constexpr std::string_view kName`. `Self` is the
// record or the const record, so the one list serves every visitor: the decoder
// (wire/codec.hpp, reads into the fields), the encoder's size pass and its write
// pass (codec.hpp), the JSON rendering and reading (wire/json.hpp) and the
// diagnostic text (wire/debug_text.hpp). Nothing else about a record's layout is
// written anywhere.
//
// The wire form of a value follows from its C++ type: integers, f32/f64, bool,
// std::string, std::optional (tag byte), std::vector (u64 count), std::array
// and std::tuple / std::pair (no count), std::map / std::unordered_map (u64 count, key then value),
// enumerations (u32 index checked against `wire_enum_names`), `BoundedIndex<N>`
// (u32 below N), records, and std::variant, whose alternative order is the
// variant index: that one type declaration is the index <-> alternative table.
// An alternative is a record, a `Unit<"Name">` (no payload) or a
// `Newtype<"Name", T>` (one unnamed value). Types with a hand-made wire form
// (ItemKind, EquipmentSlot) specialise `CustomCodec` and its JSON and text
// companions.
//
// Bitmask-encoded delta records: a record that declares `using Mask = u16 / u32
// / u64` and a member `Mask mask` travels as a u64 element count, the mask, then
// its fields. A field that is present only when mask bit k is set is declared
// at its wire position with the bit: `v("position", self.position, Bit{3})`,
// its member being a `Masked<T>` (absent, or a T; with T = std::optional<U> the
// three states absent / present-empty / present-value stay apart). Wire
// position and bit are independent, so "bit 21 read between bits 13 and 14" is
// just the order of the calls. The element count is checked as the field list
// is read: "missing <name>" when a present field finds no element left.
namespace ferrow::wire {

// A string literal usable as a template argument: Unit<"Reload">.
template <std::size_t N>
struct FixedName {
  // NOLINTNEXTLINE(google-explicit-constructor): made from a literal on purpose.
  constexpr FixedName(const char (&text)[N]) { std::copy_n(text, N, chars); }
  [[nodiscard]] constexpr std::string_view view() const { return {chars, N - 1}; }
  char chars[N]{};
};

// Specialise for a type with a hand-made wire form: static `size`, `write`,
// `read` (wire/codec.hpp), and `CustomJson` / `CustomText` for its other forms.
template <class T>
struct CustomCodec;
template <class T>
struct CustomJson;
template <class T>
struct CustomText;

// A value to decode into (defined below).
template <class T>
[[nodiscard]] T blank_value();

// A variant alternative without payload.
template <FixedName Name>
struct Unit {
  static constexpr std::string_view kName = Name.view();
  friend constexpr bool operator==(const Unit&, const Unit&) = default;
};

// A variant alternative that wraps one unnamed value.
template <FixedName Name, class T>
struct Newtype {
  static constexpr std::string_view kName = Name.view();
  using value_type = T;
  T value = blank_value<T>();
  friend bool operator==(const Newtype&, const Newtype&) = default;
};

[[noreturn]] void bounded_index_out_of_range(std::uint32_t value, std::uint32_t count);

// A u32 that the protocol declares to be below N (an enumeration whose values
// this client does not name). Decoding checks the bound like a variant index.
template <std::uint32_t N>
class BoundedIndex {
 public:
  static constexpr std::uint32_t kCount = N;

  constexpr BoundedIndex() = default;
  // Precondition: value < N (values from outside go through `from`).
  constexpr explicit BoundedIndex(std::uint32_t value) : value_(value) {
    if (value >= N) bounded_index_out_of_range(value, N);
  }
  [[nodiscard]] static constexpr std::optional<BoundedIndex> from(std::uint64_t value) {
    if (value >= N) return std::nullopt;
    return BoundedIndex(static_cast<std::uint32_t>(value));
  }
  [[nodiscard]] constexpr std::uint32_t value() const { return value_; }
  friend constexpr bool operator==(BoundedIndex, BoundedIndex) = default;

 private:
  std::uint32_t value_ = 0;
};

// The presence bit of a field in a bitmask-encoded delta record.
struct Bit {
  consteval explicit Bit(unsigned bit_index) : index(bit_index) {
    if (bit_index >= 64) throw "a presence bit lies within a u64 mask";
  }
  unsigned index;
  [[nodiscard]] constexpr std::uint64_t mask() const { return std::uint64_t{1} << index; }
};

// A field of a delta record: absent (keep the baseline), or present with a value.
template <class T>
class Masked {
 public:
  using value_type = T;
  Masked() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): a present value.
  Masked(T value) : value_(std::move(value)) {}

  [[nodiscard]] bool present() const { return value_.has_value(); }
  [[nodiscard]] const T& value() const { return *value_; }
  [[nodiscard]] T& value() { return *value_; }
  T& emplace() { return value_.emplace(blank_value<T>()); }
  void reset() { value_.reset(); }
  friend bool operator==(const Masked&, const Masked&) = default;

 private:
  std::optional<T> value_;
};

// The expecting text of the invalid-length error of a delta record.
inline constexpr std::string_view kDeltaExpecting = "a bitmask-encoded delta sequence";

// Each sequence reserves at most this many bytes before its elements arrive.
inline constexpr std::size_t kMaxReservationBytes = std::size_t{1} << 20;

// ---- classification ----

namespace detail {

// Accepts every visitor call a field list may make; only used to detect records.
struct FieldProbe {
  template <class F>
  void operator()(std::string_view, F&) {}
  template <class F>
  void operator()(std::string_view, F&, Bit) {}
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T, std::size_t N>
struct IsVector<SmallVector<T, N>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T>
struct IsVariant : std::false_type {};
template <class... Ts>
struct IsVariant<std::variant<Ts...>> : std::true_type {};
template <class... Ts>
struct IsVariant<CompiledVariant<Ts...>> : std::true_type {};
template <class T>
struct IsBounded : std::false_type {};
template <std::uint32_t N>
struct IsBounded<BoundedIndex<N>> : std::true_type {};
template <class T>
struct IsNewtype : std::false_type {};
template <FixedName Name, class T>
struct IsNewtype<Newtype<Name, T>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsTuple : IsPair<T> {};
template <class... Ts>
struct IsTuple<std::tuple<Ts...>> : std::true_type {};
template <class T>
struct IsMasked : std::false_type {};
template <class T>
struct IsMasked<Masked<T>> : std::true_type {};

}  // namespace detail

template <class T>
concept Named = requires {
  { T::kName } -> std::convertible_to<std::string_view>;
};
template <class T>
concept Record = Named<T> && requires(T& t, detail::FieldProbe& probe) {
  T::fields(t, probe);
};
template <class T>
concept DeltaRecord = Record<T> && requires(T& t) {
  typename T::Mask;
  requires std::is_same_v<decltype(t.mask), typename T::Mask>;
};
// A record preceded on the wire by the u32 index 0 of its one-variant enumeration.
template <class T>
concept OneVariantRecord = Record<T> && T::kOneVariantEnum;
template <class T>
concept UnitType = Named<T> && std::is_empty_v<T> && !Record<T>;
template <class T>
concept NewtypeType = detail::IsNewtype<T>::value;
template <class T>
concept EnumType = std::is_enum_v<T> && requires(T e) {
  { wire_enum_names(e) } -> std::convertible_to<std::span<const std::string_view>>;
};
template <class T>
concept CustomType = requires {
  sizeof(CustomCodec<T>);
};
template <class T>
concept OptionalType = detail::IsOptional<T>::value;
template <class T>
concept VectorType = detail::IsVector<T>::value;
template <class T>
concept ArrayType = detail::IsArray<T>::value;
template <class T>
concept MapType = detail::IsMap<T>::value;
template <class T>
concept VariantType = detail::IsVariant<T>::value;
// std::tuple and std::pair: the elements in order, no count.
template <class T>
concept TupleType = detail::IsTuple<T>::value;
template <class T>
concept BoundedType = detail::IsBounded<T>::value;
template <class T>
concept MaskedType = detail::IsMasked<T>::value;
template <class T>
concept IntegerType = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;
template <class T>
concept FloatType = std::same_as<T, float> || std::same_as<T, double>;

// A value to decode into. A type without a default (EquipmentSlot) names its
// own through `CustomCodec<T>::blank()`; tuples are made of their elements'.
template <class T>
T blank_value() {
  if constexpr (std::is_default_constructible_v<T>) {
    return T{};
  } else if constexpr (TupleType<T>) {
    return [&]<std::size_t... Is>(std::index_sequence<Is...>) {
      return T(blank_value<std::tuple_element_t<Is, T>>()...);
    }
    (std::make_index_sequence<std::tuple_size_v<T>>{});
  } else {
    return CustomCodec<T>::blank();
  }
}

// The names of an enumeration's values, in wire order.
template <EnumType E>
[[nodiscard]] constexpr std::span<const std::string_view> enum_names() {
  return wire_enum_names(E{});
}

template <EnumType E>
[[nodiscard]] constexpr std::string_view enum_name(E value) {
  const auto names = enum_names<E>();
  const auto index = static_cast<std::size_t>(value);
  return index < names.size() ? names[index] : std::string_view("?");
}

// The number of elements to reserve for a declared count: never more than the
// reservation cap's worth of elements of `element_size` bytes.
[[nodiscard]] constexpr std::size_t reservation_for(std::uint64_t declared, std::size_t element_size) {
  const std::size_t cap = kMaxReservationBytes / std::max<std::size_t>(element_size, 1);
  return declared < cap ? static_cast<std::size_t>(declared) : cap;
}

}  // namespace ferrow::wire
