// Where the loopback world's raid puts the player down: in the drop zone
// the player chose, which reaches the game server in the raid's ticket. A
// client joins a raid through the world's own game server and finds itself
// in that zone, on open ground.
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/raid_world.hpp"
#include "ferrow/tools/world/loopback_world.hpp"
#include "ferrow/tools/world/menus.hpp"
#include "ferrow/tools/world/raid_rules.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/tools/world/tickets.hpp"

#include "link_support.hpp"
#include "loopback_world_server.hpp"

namespace ferrow::platform::link_test {
namespace {

namespace world = tools::world;

const std::vector<std::uint8_t> kKey(32, 0x3c);
constexpr std::uint64_t kPlayer = 1001;
constexpr std::uint64_t kUnknownRegion = 99;
// A start keeps this many tiles of open ground around it.
constexpr int kClearance = 1;

std::string raid_ticket(std::uint64_t region) {
  world::Ticket ticket =
      visit_ticket(kPlayer, "Guest-1001", world::InstanceKind::Raid, "spawn-" + std::to_string(region));
  ticket.region = region;
  return world::sign_ticket(ticket, kKey);
}

// The local player's position in the raid the ticket for `region` joins.
std::optional<Vec2> joined_at(std::uint64_t region) {
  world::WorldOptions options;
  options.ticket_key = kKey;
  options.tickets = [](const world::TicketRequest&) -> Result<world::TicketGrant> {
    return fail("no further instance here");
  };
  world::LoopbackWorld loopback(std::move(options));
  tools::TestServerOptions server_options;
  server_options.authenticate = loopback.authenticator();
  auto started = tools::TestServer::start(server_options);
  if (!started.ok()) return std::nullopt;
  const std::unique_ptr<tools::TestServer> server = std::move(started).value();
  std::atomic<bool> stop{false};
  std::thread serving([&] { loopback.serve(*server, stop); });

  std::optional<Vec2> position;
  const std::shared_ptr<Runtime> runtime = Runtime::create();
  Attempt attempt = connect(*runtime, server->address(), raid_ticket(region));
  if (attempt.result.ok()) {
    const LinkPtr link = attempt.result.value();
    (void)ferrow::test::wait_until(
        [&] {
          while (auto message = link->try_recv()) {
            if (const auto* joined = std::get_if<proto::server_msg::InstanceJoined>(&*message)) {
              position = joined->snapshot->local_player.position;
            }
          }
          return position.has_value();
        },
        std::chrono::seconds(20));
    link->disconnect();
  }
  stop.store(true);
  serving.join();
  return position;
}

bool open_around(const MapData& map, Vec2 at) {
  const int cx = static_cast<int>(std::floor(at.x));
  const int cy = static_cast<int>(std::floor(at.y));
  for (int y = cy - kClearance; y <= cy + kClearance; ++y) {
    for (int x = cx - kClearance; x <= cx + kClearance; ++x) {
      if (x < 0 || y < 0 || x >= static_cast<int>(map.width) || y >= static_cast<int>(map.height)) {
        return false;
      }
      const Tile& tile = map.tiles[static_cast<std::size_t>(y) * map.width + static_cast<std::size_t>(x)];
      if (tile.kind != VolumeType::Open || tile.level != 0) return false;
    }
  }
  return true;
}

TEST(WorldSpawn, TheRaidStartsThePlayerInTheChosenDropZone) {
  struct Case {
    std::string name;
    std::uint64_t region;
    std::uint64_t lands_as;  // the zone whose start the player takes
  };
  const std::vector<Case> cases = {
      {"the map's default", 0, 0},
      {"North Yard", world::kNorthYardRegion, world::kNorthYardRegion},
      {"Depot", world::kDepotRegion, world::kDepotRegion},
      {"a zone the map lacks", kUnknownRegion, 0},
  };
  const MapData map = tools::build_raid_map(0);
  for (const Case& c : cases) {
    const Vec2 start = world::raid_start(c.lands_as);
    EXPECT_TRUE(open_around(map, start)) << c.name;
    const std::optional<Vec2> joined = joined_at(c.region);
    ASSERT_TRUE(joined.has_value()) << c.name;
    EXPECT_EQ(*joined, start) << c.name;
  }
  // Each zone is a place of its own.
  EXPECT_NE(world::raid_start(0), world::raid_start(world::kNorthYardRegion));
  EXPECT_NE(world::raid_start(0), world::raid_start(world::kDepotRegion));
  EXPECT_NE(world::raid_start(world::kNorthYardRegion), world::raid_start(world::kDepotRegion));
}

}  // namespace
}  // namespace ferrow::platform::link_test
