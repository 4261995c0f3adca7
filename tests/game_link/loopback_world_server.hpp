#pragma once

// The loopback world's game server on a loopback port, for the tests that
// play the world through it over real links.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ferrow/tools/test_server.hpp"
#include "ferrow/tools/world/loopback_world.hpp"
#include "ferrow/tools/world/tickets.hpp"

namespace ferrow::platform::link_test {

// Starts the world with tickets signed by `ticket_key` (it grants no further
// instance) and serves it on a thread of its own until stopped.
class LoopbackWorldServer {
 public:
  explicit LoopbackWorldServer(std::vector<std::uint8_t> ticket_key);
  ~LoopbackWorldServer() { stop(); }
  LoopbackWorldServer(const LoopbackWorldServer&) = delete;
  LoopbackWorldServer& operator=(const LoopbackWorldServer&) = delete;

  // Why the server did not start; empty when it serves.
  [[nodiscard]] const std::string& failure() const { return failure_; }
  [[nodiscard]] std::string address() const { return server_ ? server_->address() : std::string(); }
  [[nodiscard]] tools::world::LoopbackWorld& world() { return *loopback_; }
  // Ends the serving and waits for it; a second call does nothing.
  void stop();

 private:
  std::unique_ptr<tools::world::LoopbackWorld> loopback_;
  std::unique_ptr<tools::TestServer> server_;
  std::atomic<bool> stop_{false};
  std::thread serving_;
  std::string failure_;
};

// A ticket, good for five minutes, into `player`'s hideout or a raid on the
// settlement; `nonce` makes each one unique. The caller signs it.
[[nodiscard]] tools::world::Ticket visit_ticket(std::uint64_t player, std::string display_name,
                                                tools::world::InstanceKind instance, std::string nonce);

}  // namespace ferrow::platform::link_test
