/*
 * Carries the start of a party drop in one message: the map and drop target, the leader's id, a
 * countdown and the members with their ready flags. PartyDropMember is the element of that member
 * list, and both records hand their members to a visitor in declaration order.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/proto/common.hpp"

// The game server's announcement of a party drop: who drops, where, and when.
namespace ferrow::proto {

struct PartyDropMember {
  static constexpr std::string_view kName = "PartyDropMember";
  std::uint64_t player_id = 0;
  std::string display_name;
  bool ready = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("player_id", s.player_id);
    v("display_name", s.display_name);
    v("ready", s.ready);
  }
  friend bool operator==(const PartyDropMember&, const PartyDropMember&) = default;
};

namespace server_msg {

struct PartyDropInitiated {
  static constexpr std::string_view kName = "PartyDropInitiated";
  MapTemplate map_template = MapTemplate::Hideout;
  std::uint64_t leader_id = 0;
  std::vector<PartyDropMember> members;
  std::uint32_t countdown = 0;
  DropTarget drop_target;
  // A missing name and an empty one are different values and compare unequal, so presence has to
  // be tested before the string is read.
  std::optional<std::string> map_name;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("map_template", s.map_template);
    v("leader_id", s.leader_id);
    v("members", s.members);
    v("countdown", s.countdown);
    v("drop_target", s.drop_target);
    v("map_name", s.map_name);
  }
  friend bool operator==(const PartyDropInitiated&, const PartyDropInitiated&) = default;
};

}  // namespace server_msg

}  // namespace ferrow::proto
