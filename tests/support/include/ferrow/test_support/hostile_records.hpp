#pragma once

#include <utility>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "ferrow/shared/proto/shared_value.hpp"
#include "ferrow/shared/wire/types.hpp"

// Server records with a hostile text in every text field, made from the
// records' field lists: a record kind added to the protocol is filled without
// a change here.
namespace ferrow::test {

// What a hostile server puts in a text: a terminal escape, control
// characters and 70,000 more characters, well inside one 2 MiB frame.
inline std::string hostile_text() {
  return "X\x1b[31m\n\t" + std::string(70'000, 'X') + "\r";
}

// How much of the hostile text a text holds: its longest run of X.
inline std::size_t hostile_run(std::string_view text) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (const char c : text) {
    run = c == 'X' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The run a name keeps of it: a name is 200 characters, "X [31m  " (the
// escape and the line breaks made spaces), 191 X's and the ellipsis.
inline constexpr std::size_t kNameHostileRun = 191;

// True when a text holds an ASCII control character.
inline bool has_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

namespace hostile_detail {

template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<proto::Shared<T>> : std::true_type {};

template <class T>
T filled(std::size_t choice);

template <class V, std::size_t... Is>
V alternative_of(std::size_t index, std::size_t choice, std::index_sequence<Is...>) {
  // Each alternative is made in place: a blank variant assigned over would
  // copy the unset bytes of its storage.
  using Make = V (*)(std::size_t);
  constexpr std::array<Make, sizeof...(Is)> kMakers{[](std::size_t c) {
    return V(std::in_place_index<Is>, filled<std::variant_alternative_t<Is, V>>(c));
  }...};
  return kMakers[index % kMakers.size()](choice);
}

struct FieldFill {
  std::size_t choice;
  template <class F>
  void operator()(std::string_view, F& field) {
    field = filled<F>(choice);
  }
  template <class F>
  void operator()(std::string_view, wire::Masked<F>& field, wire::Bit) {
    field = wire::Masked<F>(filled<F>(choice));
  }
};

// A value of T whose every text is the hostile one, every optional value
// present, every list holding one element (a list of alternatives one of each
// kind) and every table one entry; any other alternative is the one at
// `choice` modulo their number.
template <class T>
T filled(std::size_t choice) {
  if constexpr (std::same_as<T, std::string>) {
    return hostile_text();
  } else if constexpr (IsShared<T>::value) {
    return T(filled<typename T::element_type>(choice));
  } else if constexpr (wire::CustomType<T>) {
    return wire::blank_value<T>();
  } else if constexpr (wire::OptionalType<T>) {
    return T(filled<typename T::value_type>(choice));
  } else if constexpr (wire::VectorType<T>) {
    using Item = typename T::value_type;
    T items;
    if constexpr (wire::VariantType<Item>) {
      for (std::size_t i = 0; i < std::variant_size_v<Item>; ++i) {
        items.push_back(
            alternative_of<Item>(i, choice, std::make_index_sequence<std::variant_size_v<Item>>{}));
      }
    } else {
      items.push_back(filled<Item>(choice));
    }
    return items;
  } else if constexpr (wire::ArrayType<T>) {
    T items = wire::blank_value<T>();
    for (auto& item : items) item = filled<typename T::value_type>(choice);
    return items;
  } else if constexpr (wire::MapType<T>) {
    T table;
    table.emplace(filled<typename T::key_type>(choice), filled<typename T::mapped_type>(choice));
    return table;
  } else if constexpr (wire::TupleType<T>) {
    return [&]<std::size_t... Is>(std::index_sequence<Is...>) {
      return T(filled<std::tuple_element_t<Is, T>>(choice)...);
    }
    (std::make_index_sequence<std::tuple_size_v<T>>{});
  } else if constexpr (wire::VariantType<T>) {
    constexpr std::size_t kCount = std::variant_size_v<T>;
    return alternative_of<T>(choice % kCount, choice, std::make_index_sequence<kCount>{});
  } else if constexpr (wire::NewtypeType<T>) {
    T value;
    value.value = filled<typename T::value_type>(choice);
    return value;
  } else if constexpr (wire::Record<T>) {
    T value = wire::blank_value<T>();
    FieldFill fill{choice};
    T::fields(value, fill);
    return value;
  } else {
    return wire::blank_value<T>();
  }
}

template <class T>
std::size_t choices();

struct ChoiceProbe {
  std::size_t most = 1;
  template <class F>
  void operator()(std::string_view, const F&) {
    most = std::max(most, choices<F>());
  }
  template <class F>
  void operator()(std::string_view, const wire::Masked<F>&, wire::Bit) {
    most = std::max(most, choices<F>());
  }
};

// How many choices reach every alternative of every variant inside T.
template <class T>
std::size_t choices() {
  if constexpr (IsShared<T>::value) {
    return choices<typename T::element_type>();
  } else if constexpr (wire::CustomType<T> || std::same_as<T, std::string>) {
    return 1;
  } else if constexpr (wire::OptionalType<T> || wire::VectorType<T> || wire::ArrayType<T>) {
    return choices<typename T::value_type>();
  } else if constexpr (wire::MapType<T>) {
    return std::max(choices<typename T::key_type>(), choices<typename T::mapped_type>());
  } else if constexpr (wire::TupleType<T>) {
    return [&]<std::size_t... Is>(std::index_sequence<Is...>) {
      return std::max({std::size_t{1}, choices<std::tuple_element_t<Is, T>>()...});
    }
    (std::make_index_sequence<std::tuple_size_v<T>>{});
  } else if constexpr (wire::VariantType<T>) {
    return [&]<std::size_t... Is>(std::index_sequence<Is...>) {
      return std::max({std::variant_size_v<T>, choices<std::variant_alternative_t<Is, T>>()...});
    }
    (std::make_index_sequence<std::variant_size_v<T>>{});
  } else if constexpr (wire::NewtypeType<T>) {
    return choices<typename T::value_type>();
  } else if constexpr (wire::Record<T>) {
    const T blank = wire::blank_value<T>();
    ChoiceProbe probe;
    T::fields(blank, probe);
    return probe.most;
  } else {
    return 1;
  }
}

}  // namespace hostile_detail

// A record (or any wire value) with the hostile text in every text field;
// `choice` picks the alternative of each nested variant (see below).
template <class T>
T hostile_record(std::size_t choice = 0) {
  return hostile_detail::filled<T>(choice);
}

// Every alternative of a message variant, filled, each in as many forms as it
// takes to reach every alternative of the variants inside it (choices 0 to
// n - 1 pick alternative choice mod k of each); the forms for which
// `holds_text` is false are left out.
template <class Message>
std::vector<Message> hostile_messages(bool (*holds_text)(const Message&)) {
  std::vector<Message> messages;
  [&]<std::size_t... Is>(std::index_sequence<Is...>) {
    (
        [&] {
          using Alternative = std::variant_alternative_t<Is, Message>;
          const std::size_t forms = hostile_detail::choices<Alternative>();
          for (std::size_t choice = 0; choice < forms; ++choice) {
            Message message(std::in_place_index<Is>, hostile_detail::filled<Alternative>(choice));
            if (holds_text(message)) messages.push_back(std::move(message));
          }
        }(),
        ...);
  }
  (std::make_index_sequence<std::variant_size_v<Message>>{});
  return messages;
}

}  // namespace ferrow::test
