/*
 * Keeps a list of tracked missions, marks their objectives complete from progress reports, and
 * collects the item kinds that open objectives still need. A mission enters through track, and
 * later calls find it by mission id. Progress is applied only when its step matches the stored
 * one, and each reported value is then judged against the requirement at the same position. The
 * resulting completed flags decide which items are still wanted.
 */
#include "ferrow/session/tracked_missions.hpp"
#include <utility>

#include <algorithm>
#include <variant>

namespace ferrow::session {

namespace {

namespace req = proto::requirement;
namespace prog = proto::objective_progress;

// Requirements that a plain "met" report completes.
bool met_by_flag(const proto::ObjectiveRequirement& requirement) {
  // Collect, craft, salvage and kill requirements are left out, so a plain flag cannot complete
  // them; they need numbers.
  return std::holds_alternative<req::Labelled>(requirement) ||
         std::holds_alternative<req::Choice>(requirement) ||
         std::holds_alternative<req::ExtractWithItems>(requirement) ||
         std::holds_alternative<req::ItemSet>(requirement) ||
         std::holds_alternative<req::Value>(requirement) ||
         std::holds_alternative<req::EquipItem>(requirement);
}

// The count a counted requirement asks for; none for the other kinds.
std::optional<std::uint32_t> required_count(const proto::ObjectiveRequirement& requirement) {
  if (const auto* collect = std::get_if<req::CollectItems>(&requirement)) return collect->count;
  if (const auto* craft = std::get_if<req::CraftItem>(&requirement)) return craft->count;
  if (const auto* salvage = std::get_if<req::SalvageItem>(&requirement)) return salvage->count;
  return std::nullopt;
}

// How many one target of a kill objective asks for: a named enemy counts once.
std::uint32_t required_kills(const proto::KillTarget& target) {
  if (const auto* filtered = std::get_if<proto::kill_target::Filtered>(&target)) return filtered->count;
  return 1;
}

// Each target must reach its own number, and a surplus on one does not make up for another. With
// targets asking for 3 and 1, done counts of 5 and 0 fail while 3 and 1 pass. Lists of different
// lengths count as not met, because entries are paired by index.
bool met_per_target(const proto::ObjectiveRequirement& requirement, const std::vector<std::uint32_t>& done) {
  const auto* kills = std::get_if<req::KillEnemies>(&requirement);
  if (kills == nullptr || kills->value.size() != done.size()) return false;
  for (std::size_t i = 0; i < done.size(); ++i) {
    if (done[i] < required_kills(kills->value[i])) return false;
  }
  return true;
}

void add_requirement_items(const proto::ObjectiveRequirement& requirement,
                           std::unordered_set<ItemKind>& kinds) {
  if (const auto* collect = std::get_if<req::CollectItems>(&requirement)) {
    kinds.insert(collect->item);
  } else if (const auto* extract = std::get_if<req::ExtractWithItems>(&requirement)) {
    kinds.insert(extract->items.begin(), extract->items.end());
  } else if (const auto* set = std::get_if<req::ItemSet>(&requirement)) {
    for (const ItemCount& entry : set->value) kinds.insert(entry.kind);
  } else if (const auto* salvage = std::get_if<req::SalvageItem>(&requirement)) {
    // The item is optional here; a salvage requirement that names none adds nothing.
    if (salvage->item) kinds.insert(*salvage->item);
  } else if (const auto* equip = std::get_if<req::EquipItem>(&requirement)) {
    kinds.insert(equip->item);
  }
}

}  // namespace

// The kind of progress picks the test, and a kind that does not fit the requirement gives false. A
// count of 5 meets a collect requirement of 5, but the same count against a kill requirement is
// not met.
bool objective_met(const proto::ObjectiveRequirement& requirement, const proto::ObjectiveProgress& progress) {
  if (std::holds_alternative<prog::Satisfied>(progress)) return met_by_flag(requirement);
  if (const auto* count = std::get_if<prog::Count>(&progress)) {
    const std::optional<std::uint32_t> required = required_count(requirement);
    return required && count->value >= *required;
  }
  if (const auto* per_target = std::get_if<prog::PerTarget>(&progress)) {
    return met_per_target(requirement, per_target->value);
  }
  return false;  // Pending
}

void TrackedMissions::track(proto::MissionId mission_id, std::string title, std::string description,
                            std::uint32_t step_index, std::vector<proto::ObjectiveSnapshot> objectives,
                            proto::MissionRewardBundle rewards) {
  TrackedMission entry{std::move(title),   std::move(description), std::move(objectives),
                       std::move(rewards), std::nullopt,           step_index,
                       mission_id};
  // Tracking an id again replaces the whole entry in place, so each mission appears once and keeps
  // its position in the list.
  const auto found = std::find_if(missions_.begin(), missions_.end(), [&](const TrackedMission& mission) {
    return mission.mission_id == mission_id;
  });
  if (found == missions_.end()) {
    missions_.push_back(std::move(entry));
  } else {
    *found = std::move(entry);
  }
}

void TrackedMissions::update_step(proto::MissionId mission_id, std::uint32_t step_index,
                                  std::string status_text) {
  const auto found = std::find_if(missions_.begin(), missions_.end(), [&](const TrackedMission& mission) {
    return mission.mission_id == mission_id;
  });
  // An update for a mission that is not tracked is ignored rather than creating an entry without
  // title or objectives.
  if (found == missions_.end()) return;
  found->step_index = step_index;
  found->status_text = std::move(status_text);
}

void TrackedMissions::untrack(proto::MissionId mission_id) {
  std::erase_if(missions_, [&](const TrackedMission& mission) { return mission.mission_id == mission_id; });
}

void TrackedMissions::apply_progress(const proto::MissionProgressSummary& progress) {
  const auto found = std::find_if(missions_.begin(), missions_.end(), [&](const TrackedMission& mission) {
    return mission.mission_id == progress.mission_id;
  });
  // Objectives are matched by index alone, so a report for another step could mark the wrong ones.
  if (found == missions_.end() || found->step_index != progress.step_index) return;
  // The shorter list sets the limit: 3 reported values for 2 objectives apply the first 2, and
  // objectives beyond the report keep their flag.
  const std::size_t count = std::min(progress.objectives.size(), found->objectives.size());
  for (std::size_t j = 0; j < count; ++j) {
    proto::ObjectiveSnapshot& objective = found->objectives[j];
    // The flag is overwritten, not just raised, so a later report can turn a completed objective
    // back to open.
    objective.completed = objective_met(objective.requirement, progress.objectives[j]);
  }
}

// Built afresh on every call, so items drop out once their objective is completed, unless another
// open objective also needs them.
std::unordered_set<ItemKind> TrackedMissions::wanted_item_kinds() const {
  std::unordered_set<ItemKind> kinds;
  for (const TrackedMission& mission : missions_) {
    for (const proto::ObjectiveSnapshot& objective : mission.objectives) {
      if (!objective.completed) add_requirement_items(objective.requirement, kinds);
    }
  }
  return kinds;
}

}  // namespace ferrow::session
