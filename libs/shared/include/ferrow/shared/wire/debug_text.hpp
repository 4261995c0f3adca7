#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "ferrow/shared/wire/types.hpp"

// The diagnostic text of a wire value, as error texts quote it (for example
// "Unexpected auth response: Error { code: \"E1\", message: \"no\" }"):
// - a record: its name, then " { ", the fields as "name: value" separated by
//   ", ", then " }" (a delta record shows its present fields only);
// - a variant alternative with one unnamed value: "Name(value)"; without
//   payload: "Name"; an enumeration value: its name;
// - strings in double quotes with the usual escapes, integers in decimal,
//   bools as true / false, floats with a fraction ("1.0", "1e-7"), sequences
//   in "[...]", tuples in "(a, b)", maps in "{key: value, ...}", optional values as None or Some(value).
namespace ferrow::wire {

template <class T>
void append_text(std::string& out, const T& value);

template <class T>
[[nodiscard]] std::string debug_text(const T& value) {
  std::string out;
  append_text(out, value);
  return out;
}

// `text` between two `quote` characters, the quote character and the
// backslash escaped with a backslash, line feed, carriage return, tab and NUL as "\n", "\r",
// "\t" and "\0", and every other control character (U+0000 to U+001F, U+007F
// to U+009F), the line and paragraph separators and the characters that
// change the direction of a line (U+061C, U+200E, U+200F, U+202A to U+202E,
// U+2066 to U+2069) as "\u{hex}".
void append_quoted(std::string& out, std::string_view text, char quote = '"');
void append_float(std::string& out, float value);
void append_float(std::string& out, double value);

namespace detail {

struct TextFieldWriter {
  std::string& out;
  bool first = true;

  void separator(std::string_view name) {
    out += first ? " { " : ", ";
    first = false;
    out += name;
    out += ": ";
  }
  template <class F>
  void operator()(std::string_view name, const F& field) {
    separator(name);
    append_text(out, field);
  }
  template <class F>
  void operator()(std::string_view name, const Masked<F>& field, Bit) {
    if (!field.present()) return;
    separator(name);
    append_text(out, field.value());
  }
};

template <class Items>
void append_items(std::string& out, const Items& items) {
  out += '[';
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ", ";
    first = false;
    append_text(out, item);
  }
  out += ']';
}

}  // namespace detail

template <class T>
void append_text(std::string& out, const T& value) {
  if constexpr (std::same_as<T, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (IntegerType<T>) {
    fmt::format_to(std::back_inserter(out), "{}", value);
  } else if constexpr (FloatType<T>) {
    append_float(out, value);
  } else if constexpr (std::same_as<T, std::string>) {
    append_quoted(out, value);
  } else if constexpr (CustomType<T>) {
    CustomText<T>::write(out, value);
  } else if constexpr (EnumType<T>) {
    out += enum_name(value);
  } else if constexpr (BoundedType<T>) {
    fmt::format_to(std::back_inserter(out), "{}", value.value());
  } else if constexpr (OptionalType<T>) {
    if (!value.has_value()) {
      out += "None";
    } else {
      out += "Some(";
      append_text(out, *value);
      out += ')';
    }
  } else if constexpr (MapType<T>) {
    out += '{';
    bool first = true;
    for (const auto& [key, mapped] : value) {
      if (!first) out += ", ";
      first = false;
      append_text(out, key);
      out += ": ";
      append_text(out, mapped);
    }
    out += '}';
  } else if constexpr (VectorType<T> || ArrayType<T>) {
    detail::append_items(out, value);
  } else if constexpr (TupleType<T>) {
    out += '(';
    bool first = true;
    std::apply(
        [&](const auto&... items) {
          ((out += first ? "" : ", ", first = false, append_text(out, items)), ...);
        },
        value);
    out += ')';
  } else if constexpr (VariantType<T>) {
    std::visit([&out](const auto& alt) { append_text(out, alt); }, value);
  } else if constexpr (NewtypeType<T>) {
    out += T::kName;
    out += '(';
    append_text(out, value.value);
    out += ')';
  } else if constexpr (UnitType<T>) {
    out += T::kName;
  } else if constexpr (Record<T>) {
    out += T::kName;
    detail::TextFieldWriter writer{out};
    T::fields(value, writer);
    if (!writer.first) out += " }";
  } else {
    static_assert(sizeof(T) == 0, "no diagnostic text for this type");
  }
}

}  // namespace ferrow::wire
