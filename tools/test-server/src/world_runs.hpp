#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "ferrow/tools/world/loopback_world.hpp"

// One client's instance in the loopback world: its hideout or a raid.
namespace ferrow::tools::world {

struct RunContext {
  TestSession& session;
  const WorldOptions& options;
  std::shared_ptr<PlayerRecord> player;
  Ticket ticket;
  std::uint64_t instance_id = 0;
  // A raid's containers, shared with everyone in the instance.
  std::shared_ptr<RaidLoot> loot;
};

Status play_hideout(RunContext context, const std::atomic<bool>& stop);
Status play_raid(RunContext context, const std::atomic<bool>& stop);

}  // namespace ferrow::tools::world
