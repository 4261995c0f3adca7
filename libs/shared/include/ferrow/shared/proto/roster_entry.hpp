/*
 * Pairs a player's id and name with a living flag, visited in wire order; the `Roster` message
 * carries a list of these.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ferrow/shared/wire/types.hpp"

// One player of the instance's roster.
namespace ferrow::proto {

struct RosterEntry {
  static constexpr std::string_view kName = "RosterEntry";
  std::uint64_t player_id = 0;
  std::string display_name;
  // Starts false, so an entry that was never filled reads as dead.
  bool alive = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("player_id", s.player_id);
    v("display_name", s.display_name);
    v("alive", s.alive);
  }
  friend bool operator==(const RosterEntry&, const RosterEntry&) = default;
};

}  // namespace ferrow::proto
