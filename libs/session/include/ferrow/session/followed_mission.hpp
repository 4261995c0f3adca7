#pragma once

#include <cstdint>
#include <span>

#include "ferrow/session/mission_records.hpp"

namespace ferrow::session {

// The mission the player's tracker follows among the player's missions: the
// one whose kind the settings pair's second byte names, or the first while
// that byte names none (kDefaultSettingsByte); null when the named mission
// is not among them. The HUD's tracker shows it and the missions screens
// call it tracked.
[[nodiscard]] const TrackedMission* followed_mission(std::span<const TrackedMission> missions,
                                                     std::uint8_t tracked_kind);

}  // namespace ferrow::session
