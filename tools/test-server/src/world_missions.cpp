/*
 * Runs the missions: a fixed table of plans, and the player's progress on them kept in
 * PlayerState. A mission goes from available to active by accept_mission(), gains progress through
 * record_deed(), and moves to completed_missions when turn_in_mission() has handed over the
 * reward. Reaching the target does not complete it by itself. Functions that change something
 * append the messages for the client to an Outbox, in the order they are to be read.
 */
#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "ferrow/shared/item_def.hpp"
#include "ferrow/tools/world/missions.hpp"

namespace ferrow::tools::world {
namespace {

using proto::MissionId;

// The order here is the order of the lists in missions_menu(). Ids have to be unique, because
// mission_plan() returns the first match.
constexpr std::array<MissionPlan, 3> kPlans = {{
    {MissionId::AbandonedScrapSweep, "Workshop Warm-up", "Prove the bench still works: fabricate anything.",
     "Fabricate one item at the crafting bench", Deed::Crafted, 1, ItemKindTag::Wire, 4,
     MapTemplate::Hideout},
    {MissionId::HeavySalvage, "Salvage Drill", "Feed the recycler something it can take apart.",
     "Recycle one item at the recycler", Deed::Salvaged, 1, ItemKindTag::Fastener, 4, MapTemplate::Hideout},
    {MissionId::CullTheYard, "Proof of Life", "Drop into the settlement and come back in one piece.",
     "Extract from a raid", Deed::Extracted, 1, ItemKindTag::MedicalSupplies, 3,
     MapTemplate::AbandonedSettlement},
}};

// Crafting and recycling name no particular item, so any one counts. An extraction has no counted
// form here and falls through to a plain label.
proto::ObjectiveRequirement requirement_of(const MissionPlan& plan) {
  switch (plan.deed) {
    case Deed::Crafted: return proto::requirement::CraftItem{std::nullopt, plan.target};
    case Deed::Salvaged: return proto::requirement::SalvageItem{std::nullopt, plan.target};
    case Deed::Extracted: break;
  }
  return proto::requirement::Labelled{std::string(plan.objective), 0};
}

// Builds the one objective a plan has. Counted deeds show a number capped at the target, while an
// extraction shows only pending or satisfied, whatever its count.
proto::ObjectiveSnapshot objective_of(const MissionPlan& plan, std::uint32_t progress) {
  proto::ObjectiveSnapshot objective;
  objective.objective_id = 1;
  objective.objective_key = static_cast<std::uint64_t>(plan.id);
  objective.requirement = requirement_of(plan);
  const bool done = progress >= plan.target;
  if (plan.deed == Deed::Extracted) {
    objective.progress = done ? proto::ObjectiveProgress(proto::objective_progress::Satisfied{})
                              : proto::ObjectiveProgress(proto::objective_progress::Pending{});
  } else {
    objective.progress = proto::objective_progress::Count{std::min(progress, plan.target)};
  }
  objective.completed = done;
  objective.description = std::string(plan.objective);
  return objective;
}

proto::MissionRewardBundle rewards_of(const MissionPlan& plan) {
  proto::MissionRewardBundle bundle;
  bundle.per_step.push_back({proto::reward::Items{{ItemCount{plan.reward, plan.reward_count}}}});
  return bundle;
}

// The pointer leads into state.missions, so adding or erasing a mission invalidates it. nullptr
// means the mission is not active.
ActiveMission* active(PlayerState& state, MissionId id) {
  const auto found = std::find_if(state.missions.begin(), state.missions.end(),
                                  [&](const ActiveMission& m) { return m.id == id; });
  return found == state.missions.end() ? nullptr : &*found;
}

bool completed(const PlayerState& state, MissionId id) {
  return std::find(state.completed_missions.begin(), state.completed_missions.end(), id) !=
         state.completed_missions.end();
}

proto::server_msg::MissionUpdate update_of(const MissionPlan& plan, std::uint32_t progress) {
  proto::server_msg::MissionUpdate update;
  update.mission_id = plan.id;
  update.title = std::string(plan.title);
  update.description = std::string(plan.description);
  update.objectives.push_back(objective_of(plan, progress));
  update.rewards = rewards_of(plan);
  return update;
}

}  // namespace

std::span<const MissionPlan> mission_plans() {
  return kPlans;
}

// Points into the constant table, so the result stays valid however the player's missions change.
// Ids without a plan give nullptr, which callers must check.
const MissionPlan* mission_plan(MissionId id) {
  for (const MissionPlan& plan : kPlans) {
    if (plan.id == id) return &plan;
  }
  return nullptr;
}

// True from the moment the target is reached until the turn-in. A mission without a plan is never
// done, so it cannot be turned in.
bool mission_done(const ActiveMission& mission) {
  const MissionPlan* plan = mission_plan(mission.id);
  return plan != nullptr && mission.progress >= plan->target;
}

// Puts each plan in exactly one list. Completed is tested first, so a finished mission is not
// offered again.
proto::menu_state::Missions missions_menu(const PlayerState& state) {
  proto::menu_state::Missions menu;
  for (const MissionPlan& plan : kPlans) {
    if (completed(state, plan.id)) {
      menu.completed.push_back(
          {plan.id, std::string(plan.title), std::string(plan.description), rewards_of(plan)});
      continue;
    }
    const auto taken = std::find_if(state.missions.begin(), state.missions.end(),
                                    [&](const ActiveMission& m) { return m.id == plan.id; });
    if (taken == state.missions.end()) {
      menu.available.push_back({plan.id, std::string(plan.title), std::string(plan.description),
                                std::string(plan.objective), 1, rewards_of(plan)});
    } else {
      menu.active.push_back(
          {plan.id, std::string(plan.title), 0, 1, {objective_of(plan, taken->progress)}, rewards_of(plan)});
    }
  }
  return menu;
}

// Refuses unknown, completed and already active missions without sending anything, which keeps
// each id at most once in state.missions.
bool accept_mission(PlayerState& state, MissionId id, Outbox& out) {
  const MissionPlan* plan = mission_plan(id);
  if (plan == nullptr || completed(state, id) || active(state, id) != nullptr) return false;
  state.missions.push_back({id, 0});
  out.emplace_back(update_of(*plan, 0));
  return true;
}

// Fails without a message when the mission is unknown, inactive or short of its target.
bool turn_in_mission(PlayerState& state, MissionId id, Outbox& out) {
  const MissionPlan* plan = mission_plan(id);
  ActiveMission* mission = active(state, id);
  if (plan == nullptr || mission == nullptr || !mission_done(*mission)) return false;
  GridItem reward = make_item(plan->reward, plan->reward_count);
  // The reward has to be received before the mission is struck off: if this fails, the mission
  // stays active and the player can try again later.
  if (!receive(state, plan->reward, plan->reward_count)) return false;
  // `mission` dangles from here on; the rest relies on `id` and on `plan`, which points into the
  // constant table.
  std::erase_if(state.missions, [&](const ActiveMission& m) { return m.id == id; });
  state.completed_missions.push_back(id);
  out.emplace_back(proto::server_msg::MissionCompleted{id, {proto::reward_grant::Items{{reward}}}});
  proto::Notification notice;
  notice.kind = proto::BoundedIndex<36>(1);
  notice.title = fmt::format("Mission complete: {}", plan->title);
  notice.body = fmt::format(
      "Received {} x{}", item_def(plan->reward) ? item_def(plan->reward)->name : "items", plan->reward_count);
  out.emplace_back(proto::server_msg::NotificationMessage{std::move(notice), std::nullopt});
  return true;
}

// The progress is lost with the entry. As the id does not enter completed_missions, the mission is
// available again and starts from 0.
bool abandon_mission(PlayerState& state, MissionId id, Outbox& out) {
  if (active(state, id) == nullptr) return false;
  std::erase_if(state.missions, [&](const ActiveMission& m) { return m.id == id; });
  out.emplace_back(proto::server_msg::MissionAbandoned{id});
  return true;
}

// A message without the extra value leaves the tracked mission as it was. The id is not matched
// against the plans; one that is not active merely has no effect in missions_on_join().
void note_tracked_mission(PlayerState& state, const proto::client_msg::UpdateSettings& settings) {
  if (settings.extra) state.tracked_mission = static_cast<MissionId>(settings.extra->value());
}

Outbox missions_on_join(const PlayerState& state) {
  std::vector<const ActiveMission*> order;
  for (const ActiveMission& mission : state.missions) order.push_back(&mission);
  // Moves the tracked mission to the front and keeps the others in the order they were accepted:
  // with A, B, C and C tracked, the updates go out as C, A, B.
  std::stable_partition(order.begin(), order.end(),
                        [&](const ActiveMission* mission) { return state.tracked_mission == mission->id; });
  Outbox out;
  for (const ActiveMission* mission : order) {
    if (const MissionPlan* plan = mission_plan(mission->id)) {
      out.emplace_back(update_of(*plan, mission->progress));
    }
  }
  return out;
}

// The result tells whether the message was dealt with here; on false the caller has to handle it
// elsewhere.
bool answer_tracker_request(PlayerState& state, const proto::ClientMessage& message, Outbox& out) {
  // Builds the menu when called, not beforehand, so after an abandoned mission it already shows
  // the new lists.
  const auto answer = [&] {
    out.emplace_back(
        proto::server_msg::MenuStateUpdated{proto::menu_target::MissionsTerminal{}, missions_menu(state)});
  };
  if (const auto* open = std::get_if<proto::client_msg::OpenMenu>(&message)) {
    if (!std::holds_alternative<proto::menu_target::MissionsTerminal>(open->target)) return false;
    answer();
    return true;
  }
  if (const auto* abandon = std::get_if<proto::client_msg::AbandonMission>(&message)) {
    // A mission that was not active gets no reply, yet the message still counts as handled.
    if (abandon_mission(state, abandon->mission, out)) answer();
    return true;
  }
  return false;
}

// Credits the deed to every active mission that asks for it, so one deed can advance several.
void record_deed(PlayerState& state, Deed deed, std::uint32_t count, Outbox& out) {
  for (ActiveMission& mission : state.missions) {
    const MissionPlan* plan = mission_plan(mission.id);
    // Skipping finished missions makes the step message below go out once, at the moment the
    // target is reached.
    if (plan == nullptr || plan->deed != deed || mission_done(mission)) continue;
    // Surplus is cut off: with a target of 1, a count of 3 leaves the progress at 1.
    mission.progress = std::min(plan->target, mission.progress + count);
    out.emplace_back(update_of(*plan, mission.progress));
    if (mission_done(mission)) {
      out.emplace_back(proto::server_msg::MissionStepCompleted{
          mission.id,
          0,
          fmt::format("{}: {} - turn it in at the operations terminal", plan->title, plan->objective),
          {}});
    }
  }
}

}  // namespace ferrow::tools::world
