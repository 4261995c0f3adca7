/*
 * Gives the WebSocket tests their shared setup: certificates made in a temporary directory before
 * each test, and a way to start scripted peers that use them.
 */
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ferrow/platform/runtime.hpp"
#include "ferrow/platform/websocket_connection.hpp"
#include "ferrow/test_support/https_peer.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/test_support/ws_peer.hpp"

namespace ferrow::platform {

// A runtime, a private certificate authority and scripted WebSocket peers
// trusted through it.
class WsPeerTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so start_peer and trusting_test_ca
  // can count on certificates_ being filled.
  void SetUp() override {
    Result<test::TestCertificates> made = test::make_test_certificates(dir_ / "certs");
    ASSERT_TRUE(made.ok()) << made.error().message();
    certificates_ = *made;
  }

  [[nodiscard]] WebSocketOptions trusting_test_ca() const { return {.extra_ca_file = certificates_.ca_cert}; }

  // A peer following `script` (TLS unless `tls` is false) on `host`.
  [[nodiscard]] std::optional<test::WsPeer> start_peer(const nlohmann::json& script, bool tls = true,
                                                       std::string_view host = "127.0.0.1") {
    Result<test::WsPeer> peer =
        test::WsPeer::start(dir_.path(), script, tls ? std::optional(certificates_) : std::nullopt, host);
    if (!peer.ok()) {
      // ASSERT macros need a function returning void, so the failure is recorded and the caller
      // must check the optional before using it.
      ADD_FAILURE() << peer.error().message();
      return std::nullopt;
    }
    return std::move(peer).value();
  }

  // Members are destroyed in reverse order, so this fixture lets go of the runtime before the
  // directory.
  test::TempDir dir_;
  test::TestCertificates certificates_;
  std::shared_ptr<Runtime> runtime_ = Runtime::create();
};

}  // namespace ferrow::platform
