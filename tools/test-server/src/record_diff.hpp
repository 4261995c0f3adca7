#pragma once

#include <string_view>
#include <type_traits>
#include <vector>

#include "ferrow/shared/wire/types.hpp"

// The server's side of a bitmask-encoded delta record: every field of the
// delta whose same-named field of the full record changed is set, the others
// stay absent. (The client merges such a record back by the same names.)
namespace ferrow::tools {

namespace detail {

// Its address names the type T.
template <class T>
inline constexpr char kTypeTag = 0;

// One field of a record: its name, where it is and its type.
struct FieldRef {
  std::string_view name;
  const void* value = nullptr;
  const void* type = nullptr;
};

// The fields of `record`, in order. Walking each record once (instead of once
// per field of the delta) keeps the number of functions the diff instantiates
// linear in the fields of the two records.
template <class Full>
[[nodiscard]] std::vector<FieldRef> field_refs(const Full& record) {
  std::vector<FieldRef> refs;
  auto visit = [&](std::string_view name, const auto& value, auto&&...) {
    refs.push_back({name, &value, &kTypeTag<std::remove_cvref_t<decltype(value)>>});
  };
  Full::fields(record, visit);
  return refs;
}

// The field named `name` when it has type T; null otherwise.
template <class T>
[[nodiscard]] const T* find_field(const std::vector<FieldRef>& refs, std::string_view name) {
  for (const FieldRef& ref : refs) {
    if (ref.name == name) return ref.type == &kTypeTag<T> ? static_cast<const T*>(ref.value) : nullptr;
  }
  return nullptr;
}

}  // namespace detail

template <class Delta, class Full>
[[nodiscard]] Delta diff_record(const Full& before, const Full& after) {
  const std::vector<detail::FieldRef> old_fields = detail::field_refs(before);
  const std::vector<detail::FieldRef> new_fields = detail::field_refs(after);
  Delta delta;
  delta.entity_id = after.entity_id;
  auto visit = [&](std::string_view name, auto& member, auto&&...) {
    using Member = std::remove_cvref_t<decltype(member)>;
    if constexpr (wire::MaskedType<Member>) {
      using T = typename Member::value_type;
      const T* old_value = detail::find_field<T>(old_fields, name);
      const T* new_value = detail::find_field<T>(new_fields, name);
      if (old_value != nullptr && new_value != nullptr && !(*old_value == *new_value)) member = *new_value;
    }
  };
  Delta::fields(delta, visit);
  return delta;
}

}  // namespace ferrow::tools
