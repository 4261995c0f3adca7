#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "ferrow/session/mission_records.hpp"
#include "ferrow/session/session_records.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/mission_progress.hpp"
#include "ferrow/shared/proto/missions.hpp"

// The missions the player follows, as the session keeps them between the
// server's mission messages and the snapshots' progress reports.
namespace ferrow::session {

class TrackedMissions {
 public:
  // Starts following a mission, or overwrites the one with this id (keeping
  // its place); the status text is cleared.
  void track(proto::MissionId mission_id, std::string title, std::string description,
             std::uint32_t step_index, std::vector<proto::ObjectiveSnapshot> objectives,
             proto::MissionRewardBundle rewards);
  // A step completed: the mission's step index and status text change. An
  // unknown mission changes nothing.
  void update_step(proto::MissionId mission_id, std::uint32_t step_index, std::string status_text);
  // Stops following every mission with this id.
  void untrack(proto::MissionId mission_id);

  // Sets the objectives' completion flags from the progress a snapshot
  // reports, when it is about the current step of a followed mission.
  // Objectives without a progress entry keep their flags.
  void apply_progress(const proto::MissionProgressSummary& progress);

  // The item kinds the objectives not completed yet ask for.
  [[nodiscard]] std::unordered_set<ItemKind> wanted_item_kinds() const;

  [[nodiscard]] const std::vector<TrackedMission>& missions() const { return missions_; }

 private:
  std::vector<TrackedMission> missions_;
};

// Whether an objective is met by one progress entry.
[[nodiscard]] bool objective_met(const proto::ObjectiveRequirement& requirement,
                                 const proto::ObjectiveProgress& progress);

}  // namespace ferrow::session
