#pragma once

#include <utility>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ferrow/shared/result.hpp"
#include "ferrow/test_support/child_process.hpp"
#include "ferrow/test_support/https_peer.hpp"

namespace ferrow::test {

// One line of the WebSocket peer's journal.
struct WsPeerEvent {
  std::string event;  // "sni", "connection", "frame", "sent", "silent" or "closed"
  int connection = -1;
  std::string kind;                                          // frame: "binary" or "text"
  std::vector<std::uint8_t> bytes;                           // binary frame
  std::string text;                                          // text frame
  std::string path;                                          // connection: the request target
  std::vector<std::pair<std::string, std::string>> headers;  // connection: the upgrade request's headers
  std::optional<std::string> name;                           // sni: the server name the client sent
  std::optional<int> code;                                   // closed: the close code, if any
  int step = -1;                                             // sent: the script step

  [[nodiscard]] std::vector<std::string> header_values(std::string_view header) const;
};

// tests/support/ws_peer.py run for one test: a loopback WebSocket server (TLS
// with the test certificates, plain without) that follows its script per
// connection and journals what it received. See the script's own help.
class WsPeer {
 public:
  // Starts the peer in `dir` (script and journal files are kept there),
  // listening on `host` (a loopback address).
  [[nodiscard]] static Result<WsPeer> start(const std::filesystem::path& dir, const nlohmann::json& script,
                                            const std::optional<TestCertificates>& certificates,
                                            std::string_view host = "127.0.0.1");

  [[nodiscard]] std::uint16_t port() const { return port_; }
  // "wss://{host}:{port}{path}" ("ws://..." without certificates).
  [[nodiscard]] std::string url(std::string_view path = "/ws", std::string_view host = "127.0.0.1") const;

  [[nodiscard]] std::vector<WsPeerEvent> journal() const;
  // The events named `event`, of one connection or (connection < 0) of all.
  [[nodiscard]] std::vector<WsPeerEvent> events(std::string_view event, int connection = -1) const;
  // The binary frames the client sent on one connection, in order.
  [[nodiscard]] std::vector<std::vector<std::uint8_t>> binary_frames(int connection = 0) const;

 private:
  WsPeer(ChildProcess process, std::filesystem::path journal, std::uint16_t port, bool tls)
      : process_(std::move(process)), journal_(std::move(journal)), port_(port), tls_(tls) {}

  ChildProcess process_;
  std::filesystem::path journal_;
  std::uint16_t port_;
  bool tls_;
};

}  // namespace ferrow::test
