#pragma once

#include <utility>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ferrow/shared/result.hpp"
#include "ferrow/test_support/child_process.hpp"

namespace ferrow::test {

// A private certificate authority and a server certificate it signed, for
// localhost, 127.0.0.1 and ::1; made afresh by tests/support/test_ca.py.
struct TestCertificates {
  std::filesystem::path ca_cert;
  std::filesystem::path server_cert;
  std::filesystem::path server_key;
};

// With `server_subject`, the server certificate names only that common name,
// no alternative names: a certificate the authority signed for no host.
[[nodiscard]] Result<TestCertificates> make_test_certificates(const std::filesystem::path& dir,
                                                              const std::optional<std::string>& server_subject = {});

// One line of the peer's journal.
struct PeerEvent {
  std::string event;  // "connection", "tls_error" or "request"
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;  // in the order received
  std::string body;
  double t = 0.0;  // seconds from the peer's start to this line (monotonic)

  // The values of every header with this name (case-insensitive), in order.
  [[nodiscard]] std::vector<std::string> header_values(std::string_view name) const;
};

// tests/support/https_peer.py run for one test: a loopback HTTPS server (plain
// HTTP without certificates) that answers as its script says and journals
// what it received. See the script's own help for the script's form.
class HttpsPeer {
 public:
  // Starts the peer in `dir` (script and journal files are kept there).
  [[nodiscard]] static Result<HttpsPeer> start(const std::filesystem::path& dir, const nlohmann::json& script,
                                               const std::optional<TestCertificates>& certificates);

  [[nodiscard]] std::uint16_t port() const { return port_; }
  // "https://{host}:{port}{path}" ("http://..." without certificates).
  [[nodiscard]] std::string url(std::string_view path, std::string_view host = "127.0.0.1") const;

  [[nodiscard]] std::vector<PeerEvent> journal() const;
  [[nodiscard]] std::vector<PeerEvent> requests() const;

 private:
  HttpsPeer(ChildProcess process, std::filesystem::path journal, std::uint16_t port, bool tls)
      : process_(std::move(process)), journal_(std::move(journal)), port_(port), tls_(tls) {}

  ChildProcess process_;
  std::filesystem::path journal_;
  std::uint16_t port_;
  bool tls_;
};

}  // namespace ferrow::test
