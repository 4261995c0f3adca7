#pragma once

#include <utility>

#include <array>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/proto/delta_list.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/shared_value.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/wire/types.hpp"

// The texts of the records servers send, found through the records' field
// lists: every text field of every record, at any depth, is bounded by the
// kind its field holds (display_text.hpp) when the record enters the client.
// A record kind added to the protocol is covered by listing its fields.
namespace ferrow::session {

// Where a text sits: the record's name and the field's name. The value of a
// newtype (an alternative with one unnamed value) sits in a field named after
// the newtype, outside any record.
struct TextPlace {
  std::string_view record;
  std::string_view field;
  friend bool operator==(const TextPlace&, const TextPlace&) = default;
};

// The fields that hold something other than a name, matched by field name in
// the named record, or in any record where `record` is empty; the first match
// counts. A text field not listed holds a name.
struct TextField {
  std::string_view record;
  std::string_view field;
  TextKind kind;
};
inline constexpr std::array<TextField, 10> kTextFields = {{
    // Where the server moves the client: passed to the connection as sent.
    {"ConnectToInstance", "server_addr", TextKind::Key},
    {"ConnectToInstance", "label", TextKind::Key},
    {"ConnectToInstance", "token", TextKind::Key},
    // An objective is one line, whatever its field is called.
    {"ObjectiveSnapshot", "description", TextKind::Name},
    {"", "description", TextKind::Description},
    {"", "details", TextKind::Description},
    {"", "lore_text", TextKind::Description},
    {"", "lock_detail", TextKind::Description},
    {"MissionDrop", "objective", TextKind::Description},
    // A reason shown to the player is a long message.
    {"", "CustomLoadoutFailed", TextKind::Description},
}};

// The kind of text a field holds.
[[nodiscard]] TextKind text_kind(TextPlace place);

// True when `text` is what bounding it for the kind of its place gives.
[[nodiscard]] bool is_bounded_for(TextPlace place, std::string_view text);

namespace server_texts_detail {

template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<proto::Shared<T>> : std::true_type {};
// A delta's entity list and the record of one of its entries have wire forms
// of their own, but hold the texts of their records.
template <class T>
struct IsDeltaList : std::false_type {};
template <class Full, class Delta>
struct IsDeltaList<proto::DeltaList<Full, Delta>> : std::true_type {};
template <class T>
struct IsEntryRecord : std::false_type {};
template <class T>
struct IsEntryRecord<proto::EntryRecord<T>> : std::true_type {
  using record_type = T;
};

template <class T>
bool holds_text();

// Finds whether a record has a field that can hold a text.
struct TextFieldProbe {
  bool found = false;
  template <class F>
  void operator()(std::string_view, const F&) {
    found = found || holds_text<F>();
  }
  template <class F>
  void operator()(std::string_view, const wire::Masked<F>&, wire::Bit) {
    found = found || holds_text<F>();
  }
};

template <class T>
bool type_holds_text() {
  if constexpr (std::same_as<T, std::string>) {
    return true;
  } else if constexpr (IsShared<T>::value) {
    return holds_text<typename T::element_type>();
  } else if constexpr (IsDeltaList<T>::value) {
    return holds_text<typename T::value_type>();
  } else if constexpr (IsEntryRecord<T>::value) {
    return holds_text<typename IsEntryRecord<T>::record_type>();
  } else if constexpr (wire::MaskedType<T>) {
    return holds_text<typename T::value_type>();
  } else if constexpr (wire::CustomType<T>) {
    return false;  // a hand-made wire form (an item kind, a slot, a grid item) carries no text
  } else if constexpr (wire::OptionalType<T> || wire::VectorType<T> || wire::ArrayType<T>) {
    return holds_text<typename T::value_type>();
  } else if constexpr (wire::MapType<T>) {
    return holds_text<typename T::key_type>() || holds_text<typename T::mapped_type>();
  } else if constexpr (wire::TupleType<T>) {
    return []<std::size_t... Is>(std::index_sequence<Is...>) {
      return (false || ... || holds_text<std::tuple_element_t<Is, T>>());
    }
    (std::make_index_sequence<std::tuple_size_v<T>>{});
  } else if constexpr (wire::VariantType<T>) {
    return []<std::size_t... Is>(std::index_sequence<Is...>) {
      return (false || ... || holds_text<std::variant_alternative_t<Is, T>>());
    }
    (std::make_index_sequence<std::variant_size_v<T>>{});
  } else if constexpr (wire::NewtypeType<T>) {
    return holds_text<typename T::value_type>();
  } else if constexpr (wire::Record<T>) {
    const T blank = wire::blank_value<T>();
    TextFieldProbe probe;
    T::fields(blank, probe);
    return probe.found;
  } else {
    return false;  // numbers, enumerations, bounded indices, units
  }
}

// Whether a value of T can hold a text anywhere; worked out once per type, so
// that the walks skip the many records that hold none.
template <class T>
bool holds_text() {
  static const bool kHolds = type_holds_text<T>();
  return kHolds;
}

template <class T, class Visit>
bool walk(const T& value, TextPlace place, Visit& visit);

template <class Visit>
struct FieldWalk {
  std::string_view record;
  Visit& visit;
  bool go_on = true;
  template <class F>
  void operator()(std::string_view name, const F& field) {
    if (go_on) go_on = walk(field, TextPlace{record, name}, visit);
  }
  template <class F>
  void operator()(std::string_view name, const wire::Masked<F>& field, wire::Bit) {
    if (go_on && field.present()) go_on = walk(field.value(), TextPlace{record, name}, visit);
  }
};

template <class T, class Visit>
bool walk(const T& value, TextPlace place, Visit& visit) {
  if (!holds_text<T>()) return true;
  if constexpr (std::same_as<T, std::string>) {
    return visit(place, value);
  } else if constexpr (IsShared<T>::value || IsEntryRecord<T>::value) {
    return walk(*value, place, visit);
  } else if constexpr (IsDeltaList<T>::value) {
    for (const auto& entry : value) {
      if (!walk(entry, place, visit)) return false;
    }
    return true;
  } else if constexpr (wire::OptionalType<T>) {
    return !value.has_value() || walk(*value, place, visit);
  } else if constexpr (wire::VectorType<T> || wire::ArrayType<T>) {
    for (const auto& item : value) {
      if (!walk(item, place, visit)) return false;
    }
    return true;
  } else if constexpr (wire::MapType<T>) {
    for (const auto& [key, mapped] : value) {
      if (!walk(key, place, visit) || !walk(mapped, place, visit)) return false;
    }
    return true;
  } else if constexpr (wire::TupleType<T>) {
    return std::apply([&](const auto&... items) { return (true && ... && walk(items, place, visit)); },
                      value);
  } else if constexpr (wire::VariantType<T>) {
    return std::visit([&](const auto& alternative) { return walk(alternative, place, visit); }, value);
  } else if constexpr (wire::NewtypeType<T>) {
    return walk(value.value, TextPlace{{}, T::kName}, visit);
  } else if constexpr (wire::Record<T>) {
    FieldWalk<Visit> fields{T::kName, visit};
    T::fields(value, fields);
    return fields.go_on;
  } else {
    return true;
  }
}

template <class T>
void bound(T& value, TextPlace place);

// The walk's visit of `all_bounded`: one type for every record walked, so a
// record's walk is compiled once whichever message holds it.
struct BoundedCheck {
  bool operator()(TextPlace at, const std::string& text) const { return is_bounded_for(at, text); }
};

// True when every text of `value` is bounded for its place already.
template <class T>
bool all_bounded(const T& value, TextPlace place) {
  BoundedCheck check;
  return walk(value, place, check);
}

struct FieldBound {
  std::string_view record;
  template <class F>
  void operator()(std::string_view name, F& field) {
    bound(field, TextPlace{record, name});
  }
  template <class F>
  void operator()(std::string_view name, wire::Masked<F>& field, wire::Bit) {
    if (field.present()) bound(field.value(), TextPlace{record, name});
  }
};

// A map whose keys are texts is made again when a key changes; of keys that
// become the same text, the first keeps its entry.
template <class M>
void bound_keys(M& map, TextPlace place) {
  bool changed = false;
  for (const auto& entry : map) changed = changed || !all_bounded(entry.first, place);
  if (!changed) return;
  M rebuilt;
  for (auto& [key, mapped] : map) {
    typename M::key_type bounded_key = key;
    bound(bounded_key, place);
    rebuilt.try_emplace(std::move(bounded_key), std::move(mapped));
  }
  map = std::move(rebuilt);
}

template <class T>
void bound(T& value, TextPlace place) {
  if (!holds_text<T>()) return;
  if constexpr (std::same_as<T, std::string>) {
    if (!is_bounded_for(place, value)) value = bounded_display_text(value, text_kind(place));
  } else if constexpr (IsShared<T>::value) {
    // A shared value never changes: one whose texts need bounding is copied.
    if (all_bounded(*value, place)) return;
    typename T::element_type copy = *value;
    bound(copy, place);
    value = T(std::move(copy));
  } else if constexpr (IsDeltaList<T>::value) {
    // A list hands its records out read-only: one whose texts need bounding
    // is made again, each entry copied out (its record with it) and bounded.
    if (all_bounded(value, place)) return;
    T rebuilt;
    rebuilt.reserve(value.size());
    for (const auto& entry : value) {
      typename T::value_type copy = entry;
      bound(copy, place);
      rebuilt.push_back(std::move(copy));
    }
    value = std::move(rebuilt);
  } else if constexpr (IsEntryRecord<T>::value) {
    // Reached for an entry copied out of its list, which owns its record.
    if (all_bounded(*value, place)) return;
    typename IsEntryRecord<T>::record_type copy = *value;
    bound(copy, place);
    value = T(std::move(copy));
  } else if constexpr (wire::OptionalType<T>) {
    if (value.has_value()) bound(*value, place);
  } else if constexpr (wire::VectorType<T> || wire::ArrayType<T>) {
    for (auto& item : value) bound(item, place);
  } else if constexpr (wire::MapType<T>) {
    if (holds_text<typename T::key_type>()) bound_keys(value, place);
    for (auto& entry : value) bound(entry.second, place);
  } else if constexpr (wire::TupleType<T>) {
    std::apply([&](auto&... items) { (bound(items, place), ...); }, value);
  } else if constexpr (wire::VariantType<T>) {
    std::visit([&](auto& alternative) { bound(alternative, place); }, value);
  } else if constexpr (wire::NewtypeType<T>) {
    bound(value.value, TextPlace{{}, T::kName});
  } else if constexpr (wire::Record<T>) {
    FieldBound fields{T::kName};
    T::fields(value, fields);
  }
}

}  // namespace server_texts_detail

// Calls `visit(TextPlace, const std::string&)` for every text `value` holds,
// in field order, while it returns true; false when it stopped.
template <class T, class Visit>
bool for_each_server_text(const T& value, Visit&& visit) {
  return server_texts_detail::walk(value, TextPlace{}, visit);
}

// Bounds every text of a server record in place, each for the kind of its
// field. Texts that are bounded already are left as they are, and a shared
// part is copied only when one of its texts changes, so a record of ordinary
// texts costs a read of each of them.
template <class T>
void bound_server_texts(T& value) {
  server_texts_detail::bound(value, TextPlace{});
}

// The intake's two message families (menu states travel in game-server
// messages), compiled once.
void bound_server_texts(proto::ServerMessage& message);
void bound_server_texts(proto::SocialServerMessage& message);

}  // namespace ferrow::session
