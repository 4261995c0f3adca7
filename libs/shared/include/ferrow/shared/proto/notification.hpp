#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ferrow/shared/wire/types.hpp"

// The game server's notice record, which toasts carry too.
namespace ferrow::proto {

// A toast, a chat-log system line or a floating text, by its kind (36 kinds,
// which the game screen sorts into those three).
struct Notification {
  static constexpr std::string_view kName = "Notification";
  wire::BoundedIndex<36> kind;
  std::string title;
  std::optional<std::string> body;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("kind", s.kind);
    v("title", s.title);
    v("body", s.body);
  }
  friend bool operator==(const Notification&, const Notification&) = default;
};

}  // namespace ferrow::proto
