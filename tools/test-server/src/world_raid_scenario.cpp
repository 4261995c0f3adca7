/*
 * Plays a raid's looting for one scripted player, without a game loop of its own: whoever owns the
 * host passes in requests and snapshots and sends the messages it gets back. `answer` serves a
 * request against the carried items and the containers, and `dress` adds what is in reach and
 * reports emptied containers.
 */
#include <string_view>

#include "ferrow/tools/world/raid_loot.hpp"
#include "ferrow/tools/world/raid_scenario.hpp"
#include "ferrow/tools/world/stations.hpp"

namespace ferrow::tools::world {
namespace {

constexpr std::string_view kPlayerName = "probe";

class RaidScenarioHost final : public ScenarioHost {
 public:
  RaidScenarioHost(std::uint64_t player_id, std::uint64_t instance_id,
                   std::span<const proto::ContainerRecord> containers)
      : carried_(new_player_state(player_id, std::string(kPlayerName))),
        desk_(true),
        loot_(std::make_shared<RaidLoot>(instance_id, containers)) {}

  [[nodiscard]] Outbox answer(const proto::ClientMessage& request, Vec2 at) override {
    Outbox out;
    loot_.serve(desk_, carried_, at, request, out);
    return out;
  }

  [[nodiscard]] Outbox dress(proto::WorldSnapshot& snapshot) override {
    snapshot.tail.interaction_focus = loot_.loot().focus_at(snapshot.local_player.position);
    Outbox out;
    for (const std::uint64_t looted : loot_.newly_looted()) {
      out.emplace_back(
          proto::server_msg::WorldEntityDelta{proto::world_entity_delta::ContainerLooted{looted}});
    }
    return out;
  }

 private:
  PlayerState carried_;
  StationDesk desk_;
  LootDesk loot_;
};

}  // namespace

std::unique_ptr<ScenarioHost> raid_scenario_host(std::uint64_t player_id, std::uint64_t instance_id,
                                                 std::span<const proto::ContainerRecord> containers) {
  return std::make_unique<RaidScenarioHost>(player_id, instance_id, containers);
}

}  // namespace ferrow::tools::world
