/*
 * Keeps account of what a player stands to lose in a raid and words the notice shown afterwards.
 * The owner's state holds it in two steps: `raid_at_stake` while the raid runs, `raid_left` once
 * it was left unfinished. A raid begins, has its count renewed, and then either ends, which
 * forgets it, or is left, which keeps it for the notice.
 */
#include <utility>

#include <string>

#include <fmt/format.h>

#include "ferrow/tools/world/raid_leave.hpp"
#include "ferrow/tools/world/raid_rules.hpp"
#include "ferrow/tools/world/stations.hpp"

namespace ferrow::tools::world {
namespace {

constexpr std::string_view kLeftRaidTitle = "You left the raid";

bool is_at_stake(const PlayerState& owner, std::uint64_t instance_id) {
  // The instance must match, so a late call from an older raid cannot end or leave a newer one.
  return owner.raid_at_stake && owner.raid_at_stake->instance_id == instance_id;
}

std::string left_behind(std::size_t items) {
  if (items == 0) return "The raid went on without you: you carried nothing there";
  if (items == 1) return "The raid went on without you: the item you carried there was lost";
  return fmt::format("The raid went on without you: the {} items you carried there were lost", items);
}

}  // namespace

void begin_raid_at_stake(PlayerState& owner, std::uint64_t instance_id, const PlayerState& carried) {
  owner.raid_at_stake = RaidAtStake{instance_id, count_of_everything(carried)};
}

void note_raid_carried(PlayerState& owner, std::uint64_t instance_id, const PlayerState& carried) {
  if (is_at_stake(owner, instance_id)) owner.raid_at_stake->items = count_of_everything(carried);
}

void end_raid_at_stake(PlayerState& owner, std::uint64_t instance_id) {
  if (is_at_stake(owner, instance_id)) owner.raid_at_stake.reset();
}

void leave_raid(PlayerState& owner, std::uint64_t instance_id) {
  if (!is_at_stake(owner, instance_id)) return;
  owner.raid_left = std::exchange(owner.raid_at_stake, std::nullopt);
}

std::optional<proto::ServerMessage> left_raid_notice(PlayerState& owner) {
  std::optional<RaidAtStake> left = std::exchange(owner.raid_left, std::nullopt);
  // The player can arrive home before the raid's run has noticed the closed link, so a raid still
  // at stake counts as left too. Taking it here makes the later `leave_raid` do nothing, and the
  // notice comes once.
  if (!left) left = std::exchange(owner.raid_at_stake, std::nullopt);
  if (!left) return std::nullopt;
  return notice(std::string(kLeftRaidTitle), left_behind(left->items));
}

}  // namespace ferrow::tools::world
