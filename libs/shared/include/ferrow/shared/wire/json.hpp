/*
 * Converts wire values to and from JSON documents by choosing one branch per type at compile time
 * and recursing through containers, variants and records. `to_json` returns a fresh node at each
 * level, while `from_json` starts from a blank value and lets a `JsonReader` walk the node and the
 * value together. Records describe themselves through `T::fields`, and the same field list drives
 * writing, reading, the delta mask and the search for unknown keys. The reader carries the path
 * and the failure state: `read` does nothing once a failure is set, so the first error ends the
 * useful work. A new wire category needs matching branches in `to_json` and `JsonReader::read`.
 */
#pragma once

#include <utility>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "ferrow/shared/result.hpp"
#include "ferrow/shared/wire/json_fwd.hpp"
#include "ferrow/shared/wire/json_reader.hpp"
#include "ferrow/shared/wire/types.hpp"

// The JSON form of wire values, for people who read traffic and for tools and
// tests that build messages from outside:
// - a record is an object with its field names in wire order; in a delta
//   record an absent field has no key and a present empty optional is null;
// - a variant alternative without payload is the string "Name", one with a
//   single unnamed value {"Name": value}, one with named fields {"Name": {...}};
// - an enumeration value is its name, an optional value null or the value, a
//   sequence an array, a map an array of [key, value] pairs;
// - integers are exact (u64 included); f32 and f64 print the shortest text
//   that reads back to the same bits ("-0.0" for negative zero, so that it
//   stays a float), and "NaN", "inf", "-inf" as strings.
// Reading is strict: unknown names, missing or extra keys, numbers out of range
// and wrong types are errors naming the place ("$.Connect.token: ...").
namespace ferrow::wire {

// A number kept as its text: how f32 and f64 values sit in a document, so that
// they print and read back without a detour through another width.
[[nodiscard]] Json json_number(std::string_view text);
// The text of a number kept by `json_number`, or none.
[[nodiscard]] std::optional<std::string_view> json_number_text(const Json& node);

// Compact (indent < 0) or indented text.
[[nodiscard]] std::string dump_json(const Json& document, int indent = -1);
// Parses a document; float numbers keep their text (see `json_number`).
[[nodiscard]] Result<Json> parse_json(std::string_view text);

// One overload per width, because the shortest exact text depends on it: 0.1f needs only "0.1",
// but widened to double first it would need "0.10000000149011612".
[[nodiscard]] std::string float_text(float value);
[[nodiscard]] std::string float_text(double value);

// Declared ahead of its definition because the helpers in `detail` call it recursively, also for
// types such as integers, for which argument-dependent lookup finds nothing.
template <class T>
[[nodiscard]] Json to_json(const T& value);

// The value is filled in place, so a failure can leave it half read; it is then dropped and only
// the reader's error is returned.
template <class T>
[[nodiscard]] Result<T> from_json(const Json& node) {
  T value = blank_value<T>();
  JsonReader reader;
  reader.read(node, value);
  if (!reader.ok()) return fail(reader.error());
  return value;
}

// ---- rendering ----

namespace detail {

// Visitor for `T::fields` when writing. Plain fields always get a key; fields passed with a `Bit`
// get one only when present, which keeps an absent field apart from a present one whose value is
// null.
struct JsonFieldWriter {
  Json& object;
  template <class F>
  void operator()(std::string_view name, const F& field) {
    object[std::string(name)] = to_json(field);
  }
  template <class F>
  void operator()(std::string_view name, const Masked<F>& field, Bit) {
    if (field.present()) object[std::string(name)] = to_json(field.value());
  }
};

// JSON has no literals for NaN and the infinities, so they become the words that `read_float`
// accepts. Every other value keeps its exact text through `json_number`.
template <class T>
Json float_json(T value) {
  if (std::isnan(value)) return Json("NaN");
  if (std::isinf(value)) return Json(value > 0 ? "inf" : "-inf");
  return json_number(float_text(value));
}

// Adds the name that `to_json` alone would leave out for a newtype or a record. The tagged object
// has exactly one key, as `read_variant` requires.
template <class A>
Json alternative_json(const A& alt) {
  const std::string name(A::kName);
  if constexpr (UnitType<A>) {
    return Json(name);
  } else {
    Json tagged = Json::object();
    if constexpr (NewtypeType<A>) {
      tagged[name] = to_json(alt.value);
    } else {
      tagged[name] = to_json(alt);
    }
    return tagged;
  }
}

}  // namespace detail

// The first matching branch wins, so the order matters for a type that meets several concepts: a
// custom type, for instance, uses `CustomJson` before any structural form is considered.
template <class T>
Json to_json(const T& value) {
  if constexpr (std::same_as<T, bool> || IntegerType<T>) {
    return Json(value);
  } else if constexpr (FloatType<T>) {
    return detail::float_json(value);
  } else if constexpr (std::same_as<T, std::string>) {
    return Json(value);
  } else if constexpr (CustomType<T>) {
    return CustomJson<T>::write(value);
  } else if constexpr (EnumType<T>) {
    return Json(std::string(enum_name(value)));
  } else if constexpr (BoundedType<T>) {
    return Json(value.value());
  } else if constexpr (OptionalType<T>) {
    return value.has_value() ? to_json(*value) : Json(nullptr);
  } else if constexpr (MapType<T>) {
    Json pairs = Json::array();
    // Pairs allow keys that are not strings. `Json::array` is spelled out because a plain brace
    // list whose elements are all two-element arrays starting with a string would become an
    // object: ["a", 1] and ["b", 2] would turn into {"a": 1, "b": 2}.
    for (const auto& [key, mapped] : value) pairs.push_back(Json::array({to_json(key), to_json(mapped)}));
    return pairs;
  } else if constexpr (VectorType<T> || ArrayType<T>) {
    Json items = Json::array();
    for (const auto& item : value) items.push_back(to_json(item));
    return items;
  } else if constexpr (TupleType<T>) {
    Json items = Json::array();
    std::apply([&items](const auto&... item) { (items.push_back(to_json(item)), ...); }, value);
    return items;
  } else if constexpr (VariantType<T>) {
    return std::visit([](const auto& alt) { return detail::alternative_json(alt); }, value);
  } else if constexpr (NewtypeType<T>) {
    return to_json(value.value);
  } else if constexpr (UnitType<T>) {
    return Json(std::string(T::kName));
  } else if constexpr (Record<T>) {
    Json object = Json::object();
    detail::JsonFieldWriter writer{object};
    T::fields(value, writer);
    return object;
  } else {
    // The condition depends on `T`, so it fires only when this branch is instantiated for an
    // unsupported type, not when the template is parsed.
    static_assert(sizeof(T) == 0, "no JSON form for this type");
  }
}

// ---- reading ----

namespace detail {

// Visitor for `T::fields` when reading. `consumed` counts the keys that fields have claimed, and
// `read_record` compares it with the object's size to detect extra keys.
struct JsonFieldReader {
  JsonReader& reader;
  const Json& object;
  std::size_t consumed = 0;

  template <class F>
  void operator()(std::string_view name, F& field) {
    // `T::fields` cannot be stopped midway, so the remaining fields are skipped here after a
    // failure.
    if (!reader.ok()) return;
    ++consumed;
    reader.read_member(object, name, field);
  }
  template <class F>
  void operator()(std::string_view name, Masked<F>& field, Bit) {
    // Cleared before the key is looked up, so a field without a key ends up absent whatever the
    // value held before. A missing key is no error here and is not counted.
    field.reset();
    if (!reader.ok() || !object.contains(std::string(name))) return;
    ++consumed;
    reader.read_member(object, name, field.emplace());
  }
};

// The bits of the present fields of a delta record.
struct DeltaPresence {
  std::uint64_t bits = 0;
  // A plain field in a delta record has no mask bit and adds nothing.
  template <class F>
  void operator()(std::string_view, const F&) {}
  template <class F>
  void operator()(std::string_view, const Masked<F>& field, Bit bit) {
    if (field.present()) bits |= bit.mask();
  }
};

// The first key of an object that no field claimed.
struct UnknownKeyFinder {
  const Json& object;
  std::vector<std::string_view> names;
  template <class F>
  void operator()(std::string_view name, const F&) {
    names.push_back(name);
  }
  // Optional delta fields count as known names even when they are absent from the document.
  template <class F>
  void operator()(std::string_view name, const F&, Bit) {
    names.push_back(name);
  }
  // Returns the first key, in the object's iteration order, that is not among `names`, or an empty
  // string if there is none. `names` must have been filled by a pass of `T::fields` first.
  [[nodiscard]] std::string first_unknown() const {
    for (const auto& [key, unused] : object.items()) {
      if (std::find(names.begin(), names.end(), key) == names.end()) return key;
    }
    return {};
  }
};

}  // namespace detail

// Extends the path by ".key" while the member is read. For a missing key the path is shortened
// again before failing, so the error points to the enclosing object and the message names the
// field.
template <class T>
void JsonReader::read_member(const Json& object, std::string_view key, T& value) {
  const std::size_t saved = path_.size();
  path_ += '.';
  path_ += key;
  const auto found = object.find(std::string(key));
  if (found == object.end()) {
    path_.resize(saved);
    fail(fmt::format("missing field \"{}\"", key));
    return;
  }
  read(*found, value);
  // Shortened only on success; after a failure the path keeps this segment, so it still leads to
  // the place.
  if (ok()) path_.resize(saved);
}

// Does not check `index`: callers must first make sure that the node is an array with more than
// `index` elements.
template <class T>
void JsonReader::read_element(const Json& node, std::size_t index, T& value) {
  const std::size_t saved = path_.size();
  path_ += fmt::format("[{}]", index);
  read(node[index], value);
  if (ok()) path_.resize(saved);
}

template <class T>
void JsonReader::read_integer(const Json& node, T& value) {
  // Must be tested before `is_number_integer`, which is also true for unsigned numbers. The parser
  // stores 5 as unsigned and -5 as signed.
  if (node.is_number_unsigned()) {
    const auto number = node.get<std::uint64_t>();
    // Compared in 64 bits before narrowing, so 300 for an 8-bit unsigned field is rejected instead
    // of wrapping to 44.
    if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
      return fail(fmt::format("{} is out of range", number));
    }
    value = static_cast<T>(number);
  } else if (node.is_number_integer()) {
    const auto number = node.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
      return fail(fmt::format("{} is out of range", number));
    } else {
      if (number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max()) {
        return fail(fmt::format("{} is out of range", number));
      }
      value = static_cast<T>(number);
    }
  } else if (const auto text = json_number_text(node)) {
    // A number kept as float text is refused even when it is whole: "1.0" is not an integer.
    fail(fmt::format("expected an integer, found {}", *text));
  } else {
    fail(fmt::format("expected an integer, found {}", type_name(node)));
  }
}

// Numbers kept as text are parsed straight into `T`, so an f32 is rounded once and not a second
// time by way of double. Integers are accepted too: 3 reads as 3.0.
template <class T>
void JsonReader::read_float(const Json& node, T& value) {
  std::string text;
  if (const auto kept = json_number_text(node)) {
    text = std::string(*kept);
  } else if (node.is_number_unsigned()) {
    text = std::to_string(node.get<std::uint64_t>());
  } else if (node.is_number_integer()) {
    text = std::to_string(node.get<std::int64_t>());
  } else if (node.is_number_float()) {
    value = static_cast<T>(node.get<double>());
    return;
  } else if (node.is_string()) {
    const auto& word = node.get_ref<const std::string&>();
    if (word == "NaN") {
      value = std::numeric_limits<T>::quiet_NaN();
    } else if (word == "inf") {
      value = std::numeric_limits<T>::infinity();
    } else if (word == "-inf") {
      value = -std::numeric_limits<T>::infinity();
    } else {
      fail(fmt::format("expected a number, \"NaN\", \"inf\" or \"-inf\", found \"{}\"", word));
    }
    return;
  } else {
    return fail(fmt::format("expected a number, found {}", type_name(node)));
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up and fit the width: "1e39" fails for f32, whose largest finite
  // value is about 3.4e38, but is fine for f64.
  if (error != std::errc() || end != text.data() + text.size()) {
    fail(fmt::format("{} is out of range for {}", text, sizeof(T) == 4 ? "f32" : "f64"));
  }
}

template <class T>
void JsonReader::read_record(const Json& node, T& value) {
  if (!node.is_object()) return fail(fmt::format("expected an object, found {}", type_name(node)));
  detail::JsonFieldReader fields{*this, node};
  T::fields(value, fields);
  // The count below means something only if every field was visited without failure.
  if (!ok()) return;
  if constexpr (DeltaRecord<T>) {
    // The document names the present fields; the mask follows from them.
    detail::DeltaPresence presence;
    T::fields(std::as_const(value), presence);
    value.mask = static_cast<typename T::Mask>(presence.bits);
  }
  // Keys in an object are unique and each claimed key was counted once, so a difference means an
  // extra key. With fields a and b and keys a, b and x, two are consumed out of three and x is
  // reported. The names are gathered only on this error path.
  if (fields.consumed != node.size()) {
    detail::UnknownKeyFinder finder{node, {}};
    T::fields(std::as_const(value), finder);
    fail(fmt::format("unknown field \"{}\"", finder.first_unknown()));
  }
}

// A null `payload` pointer means the variant was written as a bare string. A JSON null is still a
// payload, so {"Name": null} is refused for an alternative that carries nothing.
template <class A>
void JsonReader::read_alternative_payload(const Json* payload, std::string_view name, A& value) {
  if constexpr (UnitType<A>) {
    if (payload != nullptr)
      fail(fmt::format("\"{}\" carries nothing: write it as the string \"{}\"", name, name));
  } else {
    if (payload == nullptr) return fail(fmt::format("\"{}\" needs its payload: {{\"{}\": ...}}", name, name));
    const std::size_t saved = path_.size();
    path_ += '.';
    path_ += name;
    if constexpr (NewtypeType<A>) {
      read(*payload, value.value);
    } else {
      read(*payload, value);
    }
    if (ok()) path_.resize(saved);
  }
}

// Accepts a string or an object with exactly one key, then compares the name with each
// alternative's `kName`. `name` and `payload` refer into `node` and are used only during this
// call.
template <class V, std::size_t... Is>
void JsonReader::read_variant(const Json& node, V& value, std::index_sequence<Is...>) {
  std::string_view name;
  const Json* payload = nullptr;
  if (node.is_string()) {
    name = node.get_ref<const std::string&>();
  } else if (node.is_object() && node.size() == 1) {
    name = node.begin().key();
    payload = &node.begin().value();
  } else {
    return fail(fmt::format("expected \"Name\" or {{\"Name\": payload}}, found {}", type_name(node)));
  }
  bool matched = false;
  const auto try_alternative = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
    using A = std::variant_alternative_t<I, V>;
    // The fold visits every index, so `matched` makes the later ones do nothing once a name has
    // fitted.
    if (matched || A::kName != name) return;
    matched = true;
    read_alternative_payload(payload, name, value.template emplace<I>());
  };
  (try_alternative(std::integral_constant<std::size_t, Is>{}), ...);
  if (!matched) {
    std::string known;
    ((known += (known.empty() ? "" : ", "), known += std::variant_alternative_t<Is, V>::kName), ...);
    fail(fmt::format("unknown variant \"{}\" (expected one of {})", name, known));
  }
}

// Returning early on an earlier failure lets callers chain reads without checking each one. The
// branches follow the order used in `to_json`, so each type is read in the form it was written.
template <class T>
void JsonReader::read(const Json& node, T& value) {
  if (!ok()) return;
  if constexpr (std::same_as<T, bool>) {
    if (!node.is_boolean()) return fail(fmt::format("expected true or false, found {}", type_name(node)));
    value = node.get<bool>();
  } else if constexpr (IntegerType<T>) {
    read_integer(node, value);
  } else if constexpr (FloatType<T>) {
    read_float(node, value);
  } else if constexpr (std::same_as<T, std::string>) {
    if (!node.is_string()) return fail(fmt::format("expected a string, found {}", type_name(node)));
    value = node.get<std::string>();
  } else if constexpr (CustomType<T>) {
    CustomJson<T>::read(*this, node, value);
  } else if constexpr (EnumType<T>) {
    // The position in the list becomes the enumerator's value, so the third name yields 2; the
    // names must be listed in value order, starting from 0 and without gaps.
    const auto names = enum_names<T>();
    if (node.is_string()) {
      const auto& word = node.get_ref<const std::string&>();
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == word) {
          value = static_cast<T>(i);
          return;
        }
      }
      return fail(fmt::format("unknown value \"{}\" (expected one of {})", word, fmt::join(names, ", ")));
    }
    fail(fmt::format("expected a name, found {}", type_name(node)));
  } else if constexpr (BoundedType<T>) {
    std::uint32_t number = 0;
    read_integer(node, number);
    if (!ok()) return;
    // Checked before `T` is constructed: with a `kCount` of 4, 0 to 3 pass and 4 is refused.
    if (number >= T::kCount) return fail(fmt::format("{} is not below {}", number, T::kCount));
    value = T(number);
  } else if constexpr (OptionalType<T>) {
    if (node.is_null()) {
      value.reset();
    } else {
      // The optional must hold a value before its content can be read into, hence the blank one
      // placed first.
      read(node, value.emplace(blank_value<typename T::value_type>()));
    }
  } else if constexpr (VectorType<T>) {
    if (!node.is_array()) return fail(fmt::format("expected an array, found {}", type_name(node)));
    value.clear();
    value.reserve(node.size());
    for (std::size_t i = 0; i < node.size() && ok(); ++i) {
      if constexpr (std::same_as<typename T::value_type, bool>) {
        bool item = false;  // vector<bool> hands out no references
        read_element(node, i, item);
        value.push_back(item);
      } else {
        read_element(node, i, value.emplace_back(blank_value<typename T::value_type>()));
      }
    }
  } else if constexpr (ArrayType<T>) {
    // The length is fixed by the type, so both shorter and longer arrays are refused before any
    // element is read.
    if (!node.is_array() || node.size() != value.size()) {
      return fail(fmt::format("expected an array of {} elements", value.size()));
    }
    for (std::size_t i = 0; i < value.size() && ok(); ++i) read_element(node, i, value[i]);
  } else if constexpr (MapType<T>) {
    if (!node.is_array())
      return fail(fmt::format("expected an array of [key, value] pairs, found {}", type_name(node)));
    value.clear();
    for (std::size_t i = 0; i < node.size() && ok(); ++i) {
      std::pair<typename T::key_type, typename T::mapped_type> entry{blank_value<typename T::key_type>(),
                                                                     blank_value<typename T::mapped_type>()};
      read_element(node, i, entry);
      // An entry is stored only once both key and value have been read. If a key occurs twice, the
      // later pair replaces the earlier one.
      if (ok()) value.insert_or_assign(std::move(entry.first), std::move(entry.second));
    }
  } else if constexpr (TupleType<T>) {
    constexpr std::size_t kSize = std::tuple_size_v<T>;
    if (!node.is_array() || node.size() != kSize)
      return fail(fmt::format("expected an array of {} elements", kSize));
    std::size_t index = 0;
    // The comma fold runs left to right, so `index++` pairs each tuple member with the array
    // element at the same position.
    std::apply([&](auto&... items) { (read_element(node, index++, items), ...); }, value);
  } else if constexpr (VariantType<T>) {
    read_variant(node, value, std::make_index_sequence<std::variant_size_v<T>>{});
  } else if constexpr (NewtypeType<T>) {
    read(node, value.value);
  } else if constexpr (UnitType<T>) {
    // Nothing is stored, since the type has no content; the string only has to match its name.
    if (!node.is_string() || node.get_ref<const std::string&>() != T::kName) {
      fail(fmt::format("expected \"{}\"", T::kName));
    }
  } else if constexpr (Record<T>) {
    read_record(node, value);
  } else {
    static_assert(sizeof(T) == 0, "no JSON form for this type");
  }
}

}  // namespace ferrow::wire
