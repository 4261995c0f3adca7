#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ferrow/shared/result.hpp"
#include "ferrow/tools/test_server.hpp"
#include "ferrow/tools/world/party_ready_check.hpp"
#include "ferrow/tools/world/player_state.hpp"
#include "ferrow/tools/world/raid_loot.hpp"
#include "ferrow/tools/world/tickets.hpp"

// The game server of the loopback world: every client connects with a
// ticket the instance router signed, and plays the instance the ticket
// names, its player's hideout or a raid, with the player's state kept for
// the run; a ticket that names a host is a visit to a party leader's hideout.
// The hideout's drop pod, the raid's recap and a visitor leaving the party
// move the player on: the server asks the router for the next ticket and
// sends ConnectToInstance.
namespace ferrow::tools::world {

// What the server asks the router for on a player's behalf.
struct TicketRequest {
  std::uint64_t player_id = 0;
  std::string display_name;
  InstanceKind instance = InstanceKind::Hideout;
  bool starter_loadout = true;
  std::string map;
  std::uint64_t region = 0;
};

// Where to connect and with what.
struct TicketGrant {
  std::string address;
  std::string token;
};

// Asks for a ticket; may block, and is called off the server's thread.
using TicketSource = std::function<Result<TicketGrant>(const TicketRequest& request)>;

// The instance router's "/server/ticket" at `router_url`, shown the service
// token; `trusted_ca` is trusted besides the system's authorities.
[[nodiscard]] TicketSource router_ticket_source(std::string router_url, std::string service_token,
                                                std::optional<std::filesystem::path> trusted_ca);

// The party a player is in, none for a player without one; may block, and
// is called off the server's thread.
using PartySource = std::function<Result<std::optional<PartyView>>(std::uint64_t player_id)>;

// The instance router's "/server/party" at `router_url`, shown the service token.
[[nodiscard]] PartySource router_party_source(std::string router_url, std::string service_token,
                                              std::optional<std::filesystem::path> trusted_ca);

using WorldLog = std::function<void(const std::string& line)>;

struct WorldOptions {
  std::vector<std::uint8_t> ticket_key;
  TicketSource tickets;
  // Without one every drop launches alone.
  PartySource parties;
  std::chrono::nanoseconds tick_interval{16'666'667};
  WorldLog log;
  // Every new player starts with storage and the hideout's floor full (see
  // fill_hideout), so that what comes home into a full hideout can be tried
  // from the first raid.
  bool full_hideout = false;
};

// One player's state with its lock: the hideout and the raid of the same
// player may both be connected for a moment while the player moves.
struct PlayerRecord {
  std::mutex mutex;
  PlayerState state;
};

class LoopbackWorld {
 public:
  explicit LoopbackWorld(WorldOptions options);
  ~LoopbackWorld();
  LoopbackWorld(const LoopbackWorld&) = delete;
  LoopbackWorld& operator=(const LoopbackWorld&) = delete;

  // The authentication the game server's options take: a good ticket is
  // accepted with its player's id, anything else rejected with the reason.
  [[nodiscard]] Authenticator authenticator();

  // Plays each client that connects on a thread of its own until `stop`.
  void serve(TestServer& server, const std::atomic<bool>& stop);

  // Plays one connected client until it leaves or `stop`.
  Status play(TestSession& session, const std::atomic<bool>& stop);

  // The player's record, made with a new player's state on first use (with
  // the hideout full when the options say so).
  [[nodiscard]] std::shared_ptr<PlayerRecord> player(std::uint64_t player_id,
                                                     const std::string& display_name);

 private:
  void log(const std::string& line) const;

  WorldOptions options_;
  TicketBook book_;
  std::mutex players_mutex_;
  std::map<std::uint64_t, std::shared_ptr<PlayerRecord>> players_;
  std::atomic<std::uint64_t> next_instance_{1};
  // Players who drop onto a map while its raid is open join it.
  RaidInstances raids_;
};

}  // namespace ferrow::tools::world
