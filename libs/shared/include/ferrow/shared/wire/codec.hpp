#pragma once

#include <utility>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "ferrow/shared/result.hpp"
#include "ferrow/shared/wire/error.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "ferrow/shared/wire/types.hpp"
#include "ferrow/shared/wire/writer.hpp"

// The binary wire encoding of every value whose type wire/types.hpp describes:
// the size pass (`encoded_size`), the write pass (`write_value`), the decoder
// (`read_value`), and the whole-body entry points `encode` and `decode`.
namespace ferrow::wire {

template <class T>
[[nodiscard]] std::size_t encoded_size(const T& value);
template <class T>
void write_value(Writer& writer, const T& value);
template <class T>
void read_value(Reader& reader, T& value);

// ---- fixed-size values ----

// What fixed_wire_size says of a value whose wire form varies in length.
inline constexpr std::size_t kNotFixed = std::numeric_limits<std::size_t>::max();

// The bytes every value of T takes on the wire, or kNotFixed. A custom codec
// with a fixed form says so with `kFixedSize` and reads from a FixedRun as
// from a Reader.
template <class T>
consteval std::size_t fixed_wire_size() {
  if constexpr (std::same_as<T, bool>) {
    return 1;
  } else if constexpr (IntegerType<T> || FloatType<T>) {
    return sizeof(T);
  } else if constexpr (CustomType<T>) {
    if constexpr (requires { CustomCodec<T>::kFixedSize; }) {
      return CustomCodec<T>::kFixedSize;
    } else {
      return kNotFixed;
    }
  } else if constexpr (EnumType<T> || BoundedType<T>) {
    return sizeof(std::uint32_t);
  } else if constexpr (ArrayType<T>) {
    constexpr std::size_t kItem = fixed_wire_size<typename T::value_type>();
    return kItem == kNotFixed ? kNotFixed : kItem * std::tuple_size_v<T>;
  } else if constexpr (TupleType<T>) {
    return []<std::size_t... Is>(std::index_sequence<Is...>) {
      constexpr std::array<std::size_t, sizeof...(Is)> kItems = {fixed_wire_size<std::tuple_element_t<Is, T>>()...};
      std::size_t total = 0;
      for (const std::size_t item : kItems) {
        if (item == kNotFixed) return kNotFixed;
        total += item;
      }
      return total;
    }(std::make_index_sequence<std::tuple_size_v<T>>{});
  } else if constexpr (NewtypeType<T>) {
    return fixed_wire_size<decltype(T::value)>();
  } else {
    return kNotFixed;
  }
}

template <class T>
concept FixedSizeType = fixed_wire_size<T>() != kNotFixed;

// The single values: bools, integers, floats, and enumerations and bounded
// indices that have no codec of their own.
template <class T>
concept ScalarType = std::same_as<T, bool> || IntegerType<T> || FloatType<T> ||
                     ((EnumType<T> || BoundedType<T>) && !CustomType<T>);

// Reads a single value from a Reader, or from a FixedRun that holds its bytes.
template <class Source, ScalarType T>
void read_scalar(Source& source, T& value) {
  if constexpr (std::same_as<T, bool>) {
    value = source.read_bool();
  } else if constexpr (IntegerType<T>) {
    using U = std::make_unsigned_t<T>;
    if constexpr (sizeof(T) == 1) value = static_cast<T>(static_cast<U>(source.read_u8()));
    if constexpr (sizeof(T) == 2) value = static_cast<T>(static_cast<U>(source.read_u16()));
    if constexpr (sizeof(T) == 4) value = static_cast<T>(static_cast<U>(source.read_u32()));
    if constexpr (sizeof(T) == 8) value = static_cast<T>(static_cast<U>(source.read_u64()));
  } else if constexpr (std::same_as<T, float>) {
    value = source.read_f32();
  } else if constexpr (std::same_as<T, double>) {
    value = source.read_f64();
  } else if constexpr (EnumType<T>) {
    const auto count = static_cast<std::uint32_t>(enum_names<T>().size());
    const std::uint32_t index = source.read_variant_index(count);
    if (index < count) value = static_cast<T>(index);
  } else {
    const std::uint32_t index = source.read_variant_index(T::kCount);
    if (index < T::kCount) value = T(index);
  }
}

// Reads a fixed-size value from a run that holds its bytes: the same value
// and the same failures as read_value, without checking the bytes left.
template <FixedSizeType T>
void read_fixed(FixedRun& run, T& value) {
  if constexpr (ScalarType<T>) {
    read_scalar(run, value);
  } else if constexpr (CustomType<T>) {
    CustomCodec<T>::read(run, value);
  } else if constexpr (ArrayType<T>) {
    for (auto& item : value) read_fixed(run, item);
  } else if constexpr (TupleType<T>) {
    std::apply([&run](auto&... items) { (read_fixed(run, items), ...); }, value);
  } else if constexpr (NewtypeType<T>) {
    read_fixed(run, value.value);
  }
}

namespace detail {

// ---- record visitors ----

struct SizeVisitor {
  std::size_t total = 0;
  template <class F>
  void operator()(std::string_view, const F& field) {
    total += encoded_size(field);
  }
  template <class F>
  void operator()(std::string_view, const Masked<F>& field, Bit) {
    if (field.present()) total += encoded_size(field.value());
  }
};

struct WriteVisitor {
  Writer& writer;
  template <class F>
  void operator()(std::string_view, const F& field) {
    write_value(writer, field);
  }
  template <class F>
  void operator()(std::string_view, const Masked<F>& field, Bit) {
    if (field.present()) write_value(writer, field.value());
  }
};

struct ReadVisitor {
  Reader& reader;
  template <class F>
  void operator()(std::string_view, F& field) {
    read_value(reader, field);
  }
  template <class F>
  void operator()(std::string_view, Masked<F>&, Bit) {
    static_assert(sizeof(F) == 0, "a Masked field belongs in a record with a Mask");
  }
};

// What a delta record's header says: the elements that follow the count (the
// mask, every plain field, every present field), the bits of the present
// fields, and every bit some field is assigned to.
struct DeltaHeaderVisitor {
  std::uint64_t elements = 1;
  std::uint64_t present_bits = 0;
  std::uint64_t assigned_bits = 0;
  template <class F>
  void operator()(std::string_view, const F&) {
    ++elements;
  }
  template <class F>
  void operator()(std::string_view, const Masked<F>& field, Bit bit) {
    assigned_bits |= bit.mask();
    if (field.present()) {
      present_bits |= bit.mask();
      ++elements;
    }
  }
};

// Reads the fields of a delta record: each plain field and each field whose
// bit is set takes one of the elements the count announced; a field that
// finds none left fails with "missing <name>". Surplus elements are left
// alone: nothing follows them on the wire.
struct DeltaReadVisitor {
  Reader& reader;
  std::uint64_t mask;
  std::uint64_t remaining;

  bool take(std::string_view name) {
    if (!reader.ok()) return false;
    if (remaining == 0) {
      reader.fail(WireError::missing_field(name));
      return false;
    }
    --remaining;
    return true;
  }
  template <class F>
  void operator()(std::string_view name, F& field) {
    if (take(name)) read_value(reader, field);
  }
  template <class F>
  void operator()(std::string_view name, Masked<F>& field, Bit bit) {
    field.reset();
    if ((mask & bit.mask()) == 0) return;
    if (take(name)) read_value(reader, field.emplace());
  }
};

// Reads the fields of a delta record whose count announced enough elements
// for every field it reads: each plain field, and each field whose bit is set.
struct DeltaFieldsVisitor {
  Reader& reader;
  std::uint64_t mask;

  template <class F>
  void operator()(std::string_view, F& field) {
    read_value(reader, field);
  }
  template <class F>
  void operator()(std::string_view, Masked<F>& field, Bit bit) {
    if ((mask & bit.mask()) != 0) {
      read_value(reader, field.emplace());
    } else {
      field.reset();
    }
  }
};

// What a delta record is read into: any record, or one just made, whose
// masked fields are all absent already.
enum class DeltaTarget : std::uint8_t { Any, Fresh };

// Reads the fields of a delta record from a run that holds them all: every
// plain field and every field whose bit is set has a fixed size.
template <DeltaTarget kTarget>
struct DeltaFixedVisitor {
  FixedRun run;
  std::uint64_t mask;

  template <class F>
  void operator()(std::string_view, F& field) {
    if constexpr (FixedSizeType<F>) read_fixed(run, field);
  }
  template <class F>
  void operator()(std::string_view, Masked<F>& field, Bit bit) {
    if constexpr (FixedSizeType<F>) {
      if ((mask & bit.mask()) != 0) {
        read_fixed(run, field.emplace());
        return;
      }
    }
    if constexpr (kTarget == DeltaTarget::Any) field.reset();
  }
};

// What a delta record type reads whatever its mask: its plain fields, and
// for each bit of the mask the field assigned to it, if any, and its wire
// size when that is fixed.
struct DeltaFields {
  static constexpr unsigned kMaskBits = 64;
  std::uint64_t plain_fields = 0;
  std::size_t plain_bytes = 0;
  std::uint64_t plain_variable = 0;
  std::uint64_t assigned_bits = 0;
  // Fields whose size varies, and fixed ones too large for bytes_of_bit.
  std::uint64_t variable_bits = 0;
  std::array<std::uint8_t, kMaskBits> bytes_of_bit{};
};

struct DeltaFieldsSurvey {
  DeltaFields fields;
  template <class F>
  void operator()(std::string_view, const F&) {
    ++fields.plain_fields;
    if constexpr (FixedSizeType<F>) {
      fields.plain_bytes += fixed_wire_size<F>();
    } else {
      ++fields.plain_variable;
    }
  }
  template <class F>
  void operator()(std::string_view, const Masked<F>&, Bit bit) {
    fields.assigned_bits |= bit.mask();
    if constexpr (FixedSizeType<F> && fixed_wire_size<F>() <= std::numeric_limits<std::uint8_t>::max()) {
      fields.bytes_of_bit[bit.index] = static_cast<std::uint8_t>(fixed_wire_size<F>());
    } else {
      fields.variable_bits |= bit.mask();
    }
  }
};

// What a record with a given mask reads after its mask: the elements, and
// whether each has a fixed size, with the bytes they take then.
struct DeltaReading {
  std::uint64_t elements = 0;
  std::size_t bytes = 0;
  bool fixed = false;
};

// The reading of every mask of a delta record type, summed byte by byte of
// the mask from tables, without a branch on its bits. A sum packs the bytes,
// the elements and the fields whose size varies into one word.
template <class Mask>
class DeltaShape {
 public:
  explicit DeltaShape(const DeltaFields& fields) : plain_(pack(fields.plain_bytes, fields.plain_fields, fields.plain_variable)) {
    for (std::size_t byte = 0; byte < kMaskBytes; ++byte) {
      for (unsigned value = 0; value < kByteValues; ++value) {
        std::uint64_t sum = 0;
        for (unsigned bit = 0; bit < kBitsPerByte; ++bit) {
          const auto index = static_cast<unsigned>(byte * kBitsPerByte + bit);
          const std::uint64_t bit_mask = std::uint64_t{1} << index;
          if ((value & (1U << bit)) == 0 || (fields.assigned_bits & bit_mask) == 0) continue;
          const bool variable = (fields.variable_bits & bit_mask) != 0;
          sum += pack(variable ? 0 : fields.bytes_of_bit[index], 1, variable ? 1 : 0);
        }
        by_byte_[byte][value] = sum;
      }
    }
  }

  [[nodiscard]] DeltaReading reading(Mask mask) const {
    const auto bits = static_cast<std::uint64_t>(mask);
    const std::uint64_t sum = [&]<std::size_t... kBytes>(std::index_sequence<kBytes...>) {
      return (plain_ + ... + by_byte_[kBytes][(bits >> (kBytes * kBitsPerByte)) & (kByteValues - 1)]);
    }(std::make_index_sequence<kMaskBytes>{});
    return DeltaReading{(sum >> kElementsShift) & kFieldMask, static_cast<std::size_t>(sum & kBytesMask),
                        (sum >> kVariableShift) == 0};
  }

 private:
  static constexpr std::size_t kMaskBytes = sizeof(Mask);
  static constexpr unsigned kBitsPerByte = 8;
  static constexpr unsigned kByteValues = 256;
  // Bytes in bits 0-31, elements in bits 32-47, fields of varying size above.
  static constexpr unsigned kElementsShift = 32;
  static constexpr unsigned kVariableShift = 48;
  static constexpr std::uint64_t kBytesMask = 0xFFFF'FFFFu;
  static constexpr std::uint64_t kFieldMask = 0xFFFFu;

  static constexpr std::uint64_t pack(std::uint64_t bytes, std::uint64_t elements, std::uint64_t variable) {
    return bytes | (elements << kElementsShift) | (variable << kVariableShift);
  }

  std::uint64_t plain_;
  std::array<std::array<std::uint64_t, kByteValues>, kMaskBytes> by_byte_{};
};

template <class T>
const DeltaShape<typename T::Mask>& delta_shape() {
  static const DeltaShape<typename T::Mask> shape = [] {
    const T blank = blank_value<T>();
    DeltaFieldsSurvey visitor;
    T::fields(blank, visitor);
    return DeltaShape<typename T::Mask>(visitor.fields);
  }();
  return shape;
}

template <class T>
std::size_t record_size(const T& value) {
  SizeVisitor visitor;
  T::fields(value, visitor);
  std::size_t total = visitor.total;
  if constexpr (OneVariantRecord<T>) total += sizeof(std::uint32_t);
  if constexpr (DeltaRecord<T>) total += sizeof(std::uint64_t) + sizeof(typename T::Mask);
  return total;
}

template <class T>
void write_record(Writer& writer, const T& value) {
  if constexpr (OneVariantRecord<T>) writer.write_variant_index(0);
  if constexpr (DeltaRecord<T>) {
    DeltaHeaderVisitor header;
    T::fields(value, header);
    // Bits no field is assigned to travel as they were read.
    const std::uint64_t mask = (value.mask & ~header.assigned_bits) | header.present_bits;
    writer.write_count(header.elements);
    write_value(writer, static_cast<typename T::Mask>(mask));
  }
  WriteVisitor visitor{writer};
  T::fields(value, visitor);
}

// A delta record whose header is cut short: the count when it is there, then
// the end of the input.
template <class T>
[[gnu::cold, gnu::noinline]] void read_delta_cut_short(Reader& reader, T& value) {
  if (reader.read_count() == 0 && reader.ok()) reader.fail(WireError::invalid_length(0, kDeltaExpecting));
  read_value(reader, value.mask);
}

[[gnu::cold]] void fail_empty_delta(Reader& reader);

// The fields of a delta record read one by one: a field whose size varies, a
// record cut short (it fails where the bytes end), or a count too small for
// the fields the mask selects (the first field without an element is named).
template <class T>
[[gnu::noinline]] void read_delta_fields_one_by_one(Reader& reader, T& value, std::uint64_t elements_after_mask) {
  const auto mask = static_cast<std::uint64_t>(value.mask);
  if (delta_shape<T>().reading(value.mask).elements <= elements_after_mask) {
    DeltaFieldsVisitor visitor{reader, mask};
    T::fields(value, visitor);
  } else {
    DeltaReadVisitor visitor{reader, mask, elements_after_mask};
    T::fields(value, visitor);
  }
}

// A delta record: its element count, its mask, then its fields. In the common
// case, a count that covers the fields the mask selects and fields of a fixed
// size that are all there, the fields are one run, checked once; the whole
// reading is one function, so that the cursor stays in a register.
template <class T, DeltaTarget kTarget = DeltaTarget::Any>
[[gnu::flatten, gnu::always_inline]] inline void read_delta(Reader& reader, T& value) {
  constexpr std::size_t kHeaderBytes = sizeof(std::uint64_t) + sizeof(typename T::Mask);
  if (!reader.has_bytes(kHeaderBytes)) [[unlikely]] {
    read_delta_cut_short(reader, value);
    return;
  }
  FixedRun header = reader.take_fixed_run(kHeaderBytes);
  const std::uint64_t elements = header.read_u64();
  typename T::Mask mask{};
  read_fixed(header, mask);
  value.mask = mask;
  if (elements == 0) [[unlikely]] {
    fail_empty_delta(reader);
    return;
  }
  const DeltaReading reading = delta_shape<T>().reading(mask);
  if (reading.elements <= elements - 1 && reading.fixed && reader.has_bytes(reading.bytes)) [[likely]] {
    DeltaFixedVisitor<kTarget> visitor{reader.take_fixed_run(reading.bytes), static_cast<std::uint64_t>(mask)};
    T::fields(value, visitor);
  } else {
    read_delta_fields_one_by_one(reader, value, elements - 1);
  }
}

template <class T>
void read_record(Reader& reader, T& value) {
  if constexpr (OneVariantRecord<T>) {
    if (reader.read_variant_index(1) != 0) return;
  }
  if constexpr (DeltaRecord<T>) {
    read_delta(reader, value);
  } else {
    ReadVisitor visitor{reader};
    T::fields(value, visitor);
  }
}

// ---- variants ----

// The size above which an alternative is made blank in place rather than
// built first and moved in: moving a whole snapshot (a few kilobytes of
// fields, a few hundred instructions) costs a small delta's decode a tenth.
inline constexpr std::size_t kLargestMovedInAlternative = 256;

// A small alternative whose blank value may throw but whose move may not is
// built first and moved in: emplacing it blank would make the variant build a
// whole temporary variant and move-assign it, where GCC takes the moved-from
// shared handles for uninitialised once the reader inlines
// (-Wmaybe-uninitialized). A variant builds no temporary for a larger one.
template <class V, std::size_t I>
void read_alternative(Reader& reader, V& value) {
  using Alternative = std::variant_alternative_t<I, V>;
  if constexpr (!std::is_nothrow_default_constructible_v<Alternative> &&
                std::is_nothrow_move_constructible_v<Alternative> &&
                sizeof(Alternative) <= kLargestMovedInAlternative) {
    read_value(reader, value.template emplace<I>(Alternative{}));
  } else {
    read_value(reader, value.template emplace<I>());
  }
}

// A variant of up to this many alternatives picks its reader by comparison,
// which lets the readers inline; a larger one goes through a table.
inline constexpr std::size_t kMostInlineAlternatives = 4;

template <class V, std::size_t... Is>
void read_variant(Reader& reader, V& value, std::index_sequence<Is...>) {
  constexpr auto kCount = static_cast<std::uint32_t>(sizeof...(Is));
  const std::uint32_t index = reader.read_variant_index(kCount);
  if constexpr (sizeof...(Is) <= kMostInlineAlternatives) {
    (void)((index == Is ? (read_alternative<V, Is>(reader, value), true) : false) || ...);
  } else {
    using Reading = void (*)(Reader&, V&);
    static constexpr std::array<Reading, sizeof...(Is)> kReaders = {&read_alternative<V, Is>...};
    if (index < kCount) kReaders[index](reader, value);
  }
}

// The first buffer of a list with a declared element count: no more elements
// than the count, the rest of the body (each element takes a byte at least),
// the reservation cap and the budget left allow.
inline std::size_t first_reservation(const Reader& reader, std::uint64_t count, std::size_t element_size) {
  const std::uint64_t bounded = std::min<std::uint64_t>(count, reader.remaining());
  const std::size_t affordable = reader.budget_left() / std::max<std::size_t>(element_size, 1);
  return std::min(reservation_for(bounded, element_size), affordable);
}

// The bytes a map node takes beyond its value (links and colour or hash).
inline constexpr std::size_t kMapNodeOverhead = 4 * sizeof(void*);

template <class M>
void read_map(Reader& reader, M& map) {
  using Key = typename M::key_type;
  using Mapped = typename M::mapped_type;
  const std::uint64_t count = reader.read_list_count();
  map.clear();
  if (!reader.ok()) return;
  if constexpr (requires { map.reserve(std::size_t{}); }) {
    const std::size_t buckets = first_reservation(reader, count, sizeof(void*));
    if (!reader.charge(buckets * sizeof(void*))) return;
    map.reserve(buckets);
  }
  for (std::uint64_t i = 0; i < count && reader.ok(); ++i) {
    Key key = blank_value<Key>();
    read_value(reader, key);
    Mapped mapped = blank_value<Mapped>();
    read_value(reader, mapped);
    if (!reader.charge(sizeof(typename M::value_type) + kMapNodeOverhead)) return;
    map.insert_or_assign(std::move(key), std::move(mapped));
  }
}

// Gives a list room for one more element. Every buffer it allocates is charged
// whole: while a list grows, the old buffer lives on until its elements moved.
// A list that keeps its first elements inline is charged only once it moves
// to the heap.
template <class List>
bool make_room(Reader& reader, List& items, std::uint64_t count) {
  using T = typename List::value_type;
  constexpr std::size_t kFirstGrowth = 4;
  if (items.size() < items.capacity()) return true;
  const std::size_t doubled = std::max(items.capacity() * 2, kFirstGrowth);
  const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, doubled));
  if (!reader.charge(wanted * sizeof(T))) return false;
  items.reserve(wanted);
  return true;
}

template <class List>
void read_sequence(Reader& reader, List& items) {
  using T = typename List::value_type;
  static_assert(!std::is_empty_v<T>, "elements without wire bytes would let a count run away");
  const std::uint64_t count = reader.read_list_count();
  items.clear();
  if (!reader.ok()) return;
  const std::size_t first = first_reservation(reader, count, sizeof(T));
  if (first > items.capacity()) {
    if (!reader.charge(first * sizeof(T))) return;
    items.reserve(first);
  }
  for (std::uint64_t i = 0; i < count && reader.ok(); ++i) {
    if (!make_room(reader, items, count)) return;
    if constexpr (std::same_as<T, bool>) {
      items.push_back(reader.read_bool());  // vector<bool> hands out no references
    } else if constexpr (std::is_default_constructible_v<T>) {
      read_value(reader, items.emplace_back());
    } else {
      read_value(reader, items.emplace_back(blank_value<T>()));
    }
  }
}

}  // namespace detail

template <class T>
std::size_t encoded_size(const T& value) {
  if constexpr (std::same_as<T, bool>) {
    return 1;
  } else if constexpr (IntegerType<T> || FloatType<T>) {
    return sizeof(T);
  } else if constexpr (std::same_as<T, std::string>) {
    return sizeof(std::uint64_t) + value.size();
  } else if constexpr (CustomType<T>) {
    return CustomCodec<T>::size(value);
  } else if constexpr (EnumType<T> || BoundedType<T>) {
    return sizeof(std::uint32_t);
  } else if constexpr (OptionalType<T>) {
    return 1 + (value.has_value() ? encoded_size(*value) : 0);
  } else if constexpr (VectorType<T> || MapType<T> || ArrayType<T>) {
    std::size_t total = ArrayType<T> ? 0 : sizeof(std::uint64_t);
    if constexpr (MapType<T>) {
      for (const auto& [key, mapped] : value) total += encoded_size(key) + encoded_size(mapped);
    } else {
      for (const auto& item : value) total += encoded_size(item);
    }
    return total;
  } else if constexpr (TupleType<T>) {
    return std::apply([](const auto&... items) { return (std::size_t{0} + ... + encoded_size(items)); },
                      value);
  } else if constexpr (VariantType<T>) {
    return sizeof(std::uint32_t) + std::visit([](const auto& alt) { return encoded_size(alt); }, value);
  } else if constexpr (NewtypeType<T>) {
    return encoded_size(value.value);
  } else if constexpr (UnitType<T>) {
    return 0;
  } else if constexpr (Record<T>) {
    return detail::record_size(value);
  } else {
    static_assert(sizeof(T) == 0, "no wire form for this type");
  }
}

template <class T>
void write_value(Writer& writer, const T& value) {
  if constexpr (std::same_as<T, bool>) {
    writer.write_bool(value);
  } else if constexpr (IntegerType<T>) {
    using U = std::make_unsigned_t<T>;
    if constexpr (sizeof(T) == 1) writer.write_u8(static_cast<U>(value));
    if constexpr (sizeof(T) == 2) writer.write_u16(static_cast<U>(value));
    if constexpr (sizeof(T) == 4) writer.write_u32(static_cast<U>(value));
    if constexpr (sizeof(T) == 8) writer.write_u64(static_cast<U>(value));
  } else if constexpr (std::same_as<T, float>) {
    writer.write_f32(value);
  } else if constexpr (std::same_as<T, double>) {
    writer.write_f64(value);
  } else if constexpr (std::same_as<T, std::string>) {
    writer.write_string(value);
  } else if constexpr (CustomType<T>) {
    CustomCodec<T>::write(writer, value);
  } else if constexpr (EnumType<T>) {
    writer.write_variant_index(static_cast<std::uint32_t>(value));
  } else if constexpr (BoundedType<T>) {
    writer.write_u32(value.value());
  } else if constexpr (OptionalType<T>) {
    writer.write_option_tag(value.has_value());
    if (value.has_value()) write_value(writer, *value);
  } else if constexpr (VectorType<T> || MapType<T> || ArrayType<T>) {
    if constexpr (!ArrayType<T>) writer.write_count(value.size());
    if constexpr (MapType<T>) {
      for (const auto& [key, mapped] : value) {
        write_value(writer, key);
        write_value(writer, mapped);
      }
    } else {
      for (const auto& item : value) write_value(writer, item);
    }
  } else if constexpr (TupleType<T>) {
    std::apply([&writer](const auto&... items) { (write_value(writer, items), ...); }, value);
  } else if constexpr (VariantType<T>) {
    writer.write_variant_index(static_cast<std::uint32_t>(value.index()));
    std::visit([&writer](const auto& alt) { write_value(writer, alt); }, value);
  } else if constexpr (NewtypeType<T>) {
    write_value(writer, value.value);
  } else if constexpr (UnitType<T>) {
    // no payload
  } else if constexpr (Record<T>) {
    detail::write_record(writer, value);
  } else {
    static_assert(sizeof(T) == 0, "no wire form for this type");
  }
}

template <class T>
void read_value(Reader& reader, T& value) {
  if constexpr (ScalarType<T>) {
    read_scalar(reader, value);
  } else if constexpr (std::same_as<T, std::string>) {
    reader.read_string(value);
  } else if constexpr (CustomType<T>) {
    CustomCodec<T>::read(reader, value);
  } else if constexpr (OptionalType<T>) {
    if (reader.read_option_tag()) {
      read_value(reader, value.emplace(blank_value<typename T::value_type>()));
    } else {
      value.reset();
    }
  } else if constexpr (VectorType<T>) {
    detail::read_sequence(reader, value);
  } else if constexpr (MapType<T>) {
    detail::read_map(reader, value);
  } else if constexpr (ArrayType<T>) {
    for (auto& item : value) read_value(reader, item);
  } else if constexpr (TupleType<T>) {
    std::apply([&reader](auto&... items) { (read_value(reader, items), ...); }, value);
  } else if constexpr (VariantType<T>) {
    detail::read_variant(reader, value, std::make_index_sequence<std::variant_size_v<T>>{});
  } else if constexpr (NewtypeType<T>) {
    read_value(reader, value.value);
  } else if constexpr (UnitType<T>) {
    // no payload
  } else if constexpr (Record<T>) {
    detail::read_record(reader, value);
  } else {
    static_assert(sizeof(T) == 0, "no wire form for this type");
  }
}

// The body of one value: exactly `encoded_size` bytes, allocated once.
template <class T>
[[nodiscard]] std::vector<std::uint8_t> encode(const T& value) {
  Writer writer(encoded_size(value));
  write_value(writer, value);
  return std::move(writer).finish();
}

namespace detail {

// A blank value with what the reader holds read into it.
template <class T>
T read_blank(Reader& reader) {
  T value = blank_value<T>();
  read_value(reader, value);
  return value;
}

}  // namespace detail

// Reads one value from the reader; the first failure is the result. Whatever
// follows the value is left unread. The value is read where the result's
// argument is made, so a decoded message is moved once, into the result.
template <class T>
[[nodiscard]] Result<T, WireError> read(Reader& reader) {
  Result<T, WireError> result(detail::read_blank<T>(reader));
  if (!reader.ok()) result = fail(*reader.error());
  return result;
}

// Decodes one value from the front of a body; trailing bytes are ignored.
template <class T>
[[nodiscard]] Result<T, WireError> decode(std::span<const std::uint8_t> body) {
  Reader reader(body);
  return read<T>(reader);
}

}  // namespace ferrow::wire
