#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/wire/types.hpp"

namespace ferrow::proto {

// How far one objective of a mission is done.
namespace objective_progress {
using Pending = Unit<"Pending">;
using Satisfied = Unit<"Satisfied">;
using Count = Newtype<"Count", std::uint32_t>;  // units done so far
// Kills so far for each target of the objective's requirement, in its order.
using PerTarget = Newtype<"PerTarget", std::vector<std::uint32_t>>;
}  // namespace objective_progress
using ObjectiveProgress = std::variant<objective_progress::Pending, objective_progress::Satisfied,
                                       objective_progress::Count, objective_progress::PerTarget>;

// The progress of the mission a player tracks, as the player record carries it.
struct MissionProgressSummary {
  static constexpr std::string_view kName = "MissionProgressSummary";
  MissionId mission_id = MissionId::IntroAliveWithoutValue;
  std::uint32_t step_index = 0;
  std::vector<ObjectiveProgress> objectives;
  bool flag = false;  // the server's

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("mission_id", s.mission_id);
    v("step_index", s.step_index);
    v("objectives", s.objectives);
    v("flag", s.flag);
  }
  friend bool operator==(const MissionProgressSummary&, const MissionProgressSummary&) = default;
};

}  // namespace ferrow::proto
