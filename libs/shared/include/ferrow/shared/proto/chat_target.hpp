#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "ferrow/shared/wire/types.hpp"

// Where a social chat line goes: to one player, the party or everyone. Apart
// from the social protocol, for the screens that only name a channel.
namespace ferrow::proto {

namespace chat_target {
struct Direct {
  static constexpr std::string_view kName = "Direct";
  std::uint64_t target_id = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("target_id", s.target_id);
  }
  friend bool operator==(const Direct&, const Direct&) = default;
};
using Party = wire::Unit<"Party">;
using Global = wire::Unit<"Global">;
}  // namespace chat_target
using ChatTarget = std::variant<chat_target::Direct, chat_target::Party, chat_target::Global>;

}  // namespace ferrow::proto
