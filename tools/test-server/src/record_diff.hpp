#pragma once

#include <string_view>
#include <type_traits>

#include "ferrow/shared/wire/types.hpp"

// The server's side of a bitmask-encoded delta record: every field of the
// delta whose same-named field of the full record changed is set, the others
// stay absent. (The client merges such a record back by the same names.)
namespace ferrow::tools {

namespace detail {

// Calls `use(value)` with the field of `record` named `name` when it has type T.
template <class T, class Full, class Use>
void with_field(const Full& record, std::string_view name, Use&& use) {
  auto visit = [&](std::string_view field, const auto& value, auto&&...) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, T>) {
      if (field == name) use(value);
    }
  };
  Full::fields(record, visit);
}

}  // namespace detail

template <class Delta, class Full>
[[nodiscard]] Delta diff_record(const Full& before, const Full& after) {
  Delta delta;
  delta.entity_id = after.entity_id;
  auto visit = [&](std::string_view name, auto& member, auto&&...) {
    using Member = std::remove_cvref_t<decltype(member)>;
    if constexpr (wire::MaskedType<Member>) {
      using T = typename Member::value_type;
      const T* old_value = nullptr;
      const T* new_value = nullptr;
      detail::with_field<T>(before, name, [&](const T& value) { old_value = &value; });
      detail::with_field<T>(after, name, [&](const T& value) { new_value = &value; });
      if (old_value != nullptr && new_value != nullptr && !(*old_value == *new_value)) member = *new_value;
    }
  };
  Delta::fields(delta, visit);
  return delta;
}

}  // namespace ferrow::tools
