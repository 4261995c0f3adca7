#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ferrow/session/pending_result.hpp"

namespace ferrow::session {

class TransportHandle;  // a connected game link
class SocialLink;       // a connected social link

// A JSON document; the files that read or build one include <nlohmann/json.hpp>.
using JsonValue = nlohmann::json;

// One request header; a request's headers are sent in list order.
struct JsonHeader {
  std::string name;
  std::string value;
  friend bool operator==(const JsonHeader&, const JsonHeader&) = default;
};

// The connected game link is shared by the session and its message processor.
using TransportPtr = std::shared_ptr<TransportHandle>;
using SocialLinkPtr = std::shared_ptr<SocialLink>;

using PendingJson = PendingResult<JsonValue>;
using PendingTransport = PendingResult<TransportPtr>;
using PendingSocialLink = PendingResult<SocialLinkPtr>;

// Maps an index range over the process-wide data-parallel pool. Element i of
// a result belongs to index start + i; an empty range (end <= start) gives an
// empty vector. The function may run on several pool threads at once, in any
// order of indices; the call returns when every element is written.
class ParallelRunner {
 public:
  virtual ~ParallelRunner() = default;

  [[nodiscard]] virtual std::vector<std::uint64_t> map_range_u64(
      std::uint64_t start, std::uint64_t end, const std::function<std::uint64_t(std::uint64_t)>& f) const = 0;
  [[nodiscard]] virtual std::vector<float> map_range_f32(
      std::uint64_t start, std::uint64_t end, const std::function<float(std::uint64_t)>& f) const = 0;
  [[nodiscard]] virtual std::vector<std::uint8_t> map_range_u8(
      std::uint64_t start, std::uint64_t end, const std::function<std::uint8_t(std::uint64_t)>& f) const = 0;
  [[nodiscard]] virtual std::size_t thread_count() const = 0;
};

// The one door from the client library to the network and the desktop. Every
// network operation starts a task and returns its handle at once; the main
// thread polls the handle once per frame and never waits. All operations are
// called on the main thread.
class PlatformServices {
 public:
  virtual ~PlatformServices() = default;

  // POSTs `body` as JSON to `url` with `headers` in order. The handle yields
  // the reply's JSON value or an error text ("HTTP request failed: ...",
  // "HTTP 401: ...", "Failed to parse response: ...").
  [[nodiscard]] virtual PendingJson spawn_json_request(std::string url, std::vector<JsonHeader> headers,
                                                       JsonValue body) = 0;
  // Connects and authenticates a game link to the instance address the router
  // gave ("address" or "address|ws_address"). Errors read
  // "QUIC connection failed: ...".
  [[nodiscard]] virtual PendingTransport connect_instance(std::string address, std::string token) = 0;
  [[nodiscard]] virtual bool answer_false() const = 0;
  [[nodiscard]] virtual bool answer_true() const = 0;
  [[nodiscard]] virtual std::unique_ptr<ParallelRunner> parallel_runner() = 0;
  // Opens a web page in the user's browser; false when that cannot be done.
  virtual bool open_url(std::string_view url) = 0;
  // A browser sign-in's result, when the platform receives one (never on the desktop).
  [[nodiscard]] virtual std::optional<std::string> take_auth_callback() = 0;
  // The page origin the client runs under (none on the desktop).
  [[nodiscard]] virtual std::optional<std::string> origin() const = 0;
  // Connects and authenticates the social link. Errors read
  // "Social connection failed: ...".
  [[nodiscard]] virtual PendingSocialLink connect_social(std::string url, std::string token) = 0;
};

// The game server's part of an instance address text: everything before the
// first "|" (what follows is the WebSocket address, unused by the game link).
[[nodiscard]] std::string_view game_server_address(std::string_view address_text);

}  // namespace ferrow::session
