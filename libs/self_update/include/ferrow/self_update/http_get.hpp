#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ferrow/shared/result.hpp"

// The blocking HTTPS GET that self-update uses for the manifest and the
// download: one fresh client per request, one "user-agent" header, no other
// settings. Only https reaches the network (plain http only to a loopback host).
namespace ferrow::update {

struct HttpLimits {
  // From the start of the request to the complete response head: name
  // resolution, connection and TLS included.
  std::chrono::milliseconds head_timeout{0};
  // The body's time limit: the whole body, or with `body_timeout_per_read` the
  // longest wait for the next bytes.
  std::chrono::milliseconds body_timeout{0};
  bool body_timeout_per_read = false;
  // A body longer than this fails the request.
  std::uint64_t max_body_bytes = 0;
};

struct HttpTrust {
  // Tests only: trust the CA certificates of this PEM file (the loopback
  // peers' private CA). Left empty in the client.
  std::optional<std::filesystem::path> ca_file;
};

struct HttpFailure {
  enum class Stage : std::uint8_t {
    Request,   // the client could not be built, or no response head arrived (in time)
    Status,    // the status is outside 200 to 299; the body was not read
    Body,      // reading the body failed, took too long or went past its limit
    Consumer,  // a handler refused to go on (it keeps its own reason)
  };
  Stage stage = Stage::Request;
  std::string message;
  std::uint16_t status = 0;
};

struct HttpHandlers {
  // The head arrived with a 2xx status; false ends the request (Consumer).
  std::function<bool()> on_head;
  // The next bytes of the body (at most 64 KiB); false ends the request (Consumer).
  std::function<bool(std::span<const std::uint8_t>)> on_body;
};

// A header value may hold no byte below 0x20 but tab, and no 0x7F.
[[nodiscard]] bool is_valid_header_value(std::string_view value);

// The URL parses as an absolute URL with a host, and its scheme is https, or
// http with a loopback host (127.0.0.0/8, [::1], localhost). The error says why not.
[[nodiscard]] Result<void, std::string> check_update_url(std::string_view url);

[[nodiscard]] Result<void, HttpFailure> http_get(std::string_view url, std::string_view user_agent,
                                                 const HttpLimits& limits, const HttpTrust& trust,
                                                 const HttpHandlers& handlers);

}  // namespace ferrow::update
