#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ferrow/test_support/update_peer.hpp"

namespace ferrow::update::testing {

// A private directory and a loopback peer serving the routes that a test sets.
class PeerTest : public ::testing::Test {
 protected:
  explicit PeerTest(bool tls = false);

  // Replaces the peer's routes ({"/path": {"status": ..., "body": ..., "mode": ...}}).
  void set_routes(const nlohmann::json& routes) const;
  [[nodiscard]] std::string url(const std::string& path) const { return peer_->url(path); }
  [[nodiscard]] const std::filesystem::path& dir() const { return scratch_.path(); }
  // The requests the peer saw: {"path": ..., "user_agent": ...}.
  [[nodiscard]] std::vector<nlohmann::json> requests() const;
  // The peer's CA certificate (with tls).
  [[nodiscard]] std::filesystem::path ca_file() const { return scratch_.path() / "tls" / "ca.pem"; }

 private:
  test::update::ScratchDir scratch_;
  std::unique_ptr<test::update::UpdatePeer> peer_;
};

}  // namespace ferrow::update::testing
