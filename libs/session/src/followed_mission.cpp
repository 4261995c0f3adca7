/*
 * Picks the mission to follow from a settings byte: the default byte selects the first in the
 * list, another value the mission with that id. The pointer refers into the caller's list, and is
 * null when nothing matches.
 */
#include "ferrow/session/followed_mission.hpp"

#include <algorithm>

#include "ferrow/session/session_records.hpp"

namespace ferrow::session {

const TrackedMission* followed_mission(std::span<const TrackedMission> missions, std::uint8_t tracked_kind) {
  if (missions.empty()) return nullptr;
  if (tracked_kind == kDefaultSettingsByte) return &missions.front();
  const auto named = std::ranges::find_if(missions, [tracked_kind](const TrackedMission& mission) {
    return static_cast<std::uint8_t>(mission.mission_id) == tracked_kind;
  });
  return named != missions.end() ? &*named : nullptr;
}

}  // namespace ferrow::session
