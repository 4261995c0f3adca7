/*
 * Runs the loopback world behind a test server on its own thread and makes tickets for it. The
 * world is built first because the server takes its authenticator from it. The thread starts only
 * once the server is up, and stop raises the flag given to it, then joins.
 */
#include "loopback_world_server.hpp"

#include <utility>

namespace ferrow::platform::link_test {

LoopbackWorldServer::LoopbackWorldServer(std::vector<std::uint8_t> ticket_key) {
  tools::world::WorldOptions options;
  options.ticket_key = std::move(ticket_key);
  options.tickets = [](const tools::world::TicketRequest&) -> Result<tools::world::TicketGrant> {
    return fail("no further instance here");
  };
  loopback_ = std::make_unique<tools::world::LoopbackWorld>(std::move(options));
  tools::TestServerOptions server_options;
  server_options.authenticate = loopback_->authenticator();
  auto started = tools::TestServer::start(server_options);
  if (!started.ok()) {
    failure_ = started.error().message();
    return;
  }
  server_ = std::move(started).value();
  serving_ = std::thread([this] { loopback_->serve(*server_, stop_); });
}

tools::world::Ticket visit_ticket(std::uint64_t player, std::string display_name,
                                 tools::world::InstanceKind instance, std::string nonce) {
  constexpr std::uint64_t kLifetimeSeconds = 300;
  tools::world::Ticket ticket;
  ticket.player_id = player;
  ticket.display_name = std::move(display_name);
  ticket.instance = instance;
  ticket.map = instance == tools::world::InstanceKind::Raid ? "abandoned_settlement" : "hideout";
  ticket.expires = tools::world::unix_now() + kLifetimeSeconds;
  ticket.nonce = std::move(nonce);
  return ticket;
}

void LoopbackWorldServer::stop() {
  stop_.store(true);
  // After a failed start or an earlier stop there is no thread to join, and joining one that is
  // not joinable would throw; the destructor's call relies on this check.
  if (serving_.joinable()) serving_.join();
}

}  // namespace ferrow::platform::link_test
