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

void LoopbackWorldServer::stop() {
  stop_.store(true);
  if (serving_.joinable()) serving_.join();
}

}  // namespace ferrow::platform::link_test
