#pragma once

// Connecting the game link to the loopback test server from a test.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ferrow/platform/quic/quic_asio.hpp"
#include "ferrow/platform/quic/quic_connect.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/tools/test_server.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::platform::link_test {

using tools::Bytes;
using LinkPtr = std::shared_ptr<QuicTransport>;

inline constexpr auto kWait = std::chrono::milliseconds(20000);

// The test server's clock in tests that play a scenario tick by tick: each
// server tick waits until the test grants it, or until the gate opens for good.
class TickGate {
 public:
  // The server's side: waits for a granted tick (or for the gate to open).
  void take();
  // Grants one tick and waits until the server took it (at most kWait); false
  // when it did not in time.
  bool step();
  // Lets the server run freely from now on, as when the test ends.
  void open();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t granted_ = 0;
  std::uint64_t taken_ = 0;
  bool open_ = false;
};

// What one connect attempt printed, and its result.
struct Attempt {
  Result<LinkPtr> result = fail("not run");
  std::string out;
  std::string err;
  std::chrono::steady_clock::duration took{};
};

// Runs quic_connect_task on `runtime` and waits for it (at most 30 s).
Attempt connect(Runtime& runtime, const std::string& address, const std::string& token,
                QuicConnectOptions options = {});

std::string error_of(const Attempt& attempt);

// A server message's frame body: compression byte 0 and the message.
Bytes plain_body(const proto::ServerMessage& message);

// Takes messages from the link until `count` arrived or the wait ran out.
std::vector<proto::ServerMessage> receive(QuicTransport& link, std::size_t count,
                                          std::chrono::seconds limit = std::chrono::seconds(20));

proto::ServerMessage ping(std::uint64_t value);
proto::ServerMessage text(std::string value);

// A server and an authenticated link to it.
class LinkFixture : public ::testing::Test {
 protected:
  void start(tools::TestServerOptions options = {}, QuicConnectOptions connect_options = {});
  void TearDown() override;

  std::unique_ptr<tools::TestServer> server_;
  std::shared_ptr<Runtime> runtime_;
  LinkPtr link_;
  std::shared_ptr<tools::TestSession> session_;
};

}  // namespace ferrow::platform::link_test
