#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/missions.hpp"

// The missions the session hands out to the HUD and the missions terminal.
namespace ferrow::session {

// A mission the player follows. Each objective's `completed` flag is worked
// out by the session from the progress the snapshots carry.
struct TrackedMission {
  std::string title;
  std::string description;
  std::vector<proto::ObjectiveSnapshot> objectives;
  proto::MissionRewardBundle rewards;
  std::optional<std::string> status_text;
  std::uint32_t step_index = 0;
  proto::MissionId mission_id = proto::MissionId::IntroAliveWithoutValue;
  friend bool operator==(const TrackedMission&, const TrackedMission&) = default;
};

// An entry of the missions-terminal summary list (never filled by the session).
struct MissionSummary {
  std::uint32_t id = 0;
  std::string title;
  std::string text;
  ItemKind item = ItemKindTag::Scrap;
  std::string note;
  bool flag = false;
  friend bool operator==(const MissionSummary&, const MissionSummary&) = default;
};

}  // namespace ferrow::session
