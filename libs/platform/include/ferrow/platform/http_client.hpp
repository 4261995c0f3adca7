#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ferrow/platform/asio.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::platform {

class Runtime;

// Limits of one JSON request. The screens keep their own time limits (15 s
// for resolving an instance, 30 s for connecting); these lie beyond them, so
// the screens' limits act first and these only free a request that hangs.
inline constexpr std::chrono::milliseconds kHttpConnectTimeout{20'000};
inline constexpr std::chrono::milliseconds kHttpTotalTimeout{60'000};
// The account service's and the instance router's replies are a few hundred
// bytes (a token, a name, an address); a body past this is refused as it
// arrives, before anything parses it.
inline constexpr std::size_t kMaxReplyBytes = 64U << 10U;
inline constexpr int kMaxRedirects = 10;

struct HttpClientOptions {
  // Trust this PEM file of certificate authorities in addition to the
  // system's (--trusted-ca, a test's private authority). Read without waiting
  // on it (read_trusted_ca_file) for each request.
  std::optional<std::filesystem::path> ca_file;
  std::chrono::milliseconds connect_timeout = kHttpConnectTimeout;
  std::chrono::milliseconds total_timeout = kHttpTotalTimeout;
  std::size_t max_reply_bytes = kMaxReplyBytes;
};

// One JSON POST exchange, blocking the calling thread until it is done: the
// reply's JSON value or one error text. `cancel`, when set, ends a transfer
// early. Redirects are followed up to kMaxRedirects times, never from https
// to http, and never away from the first URL's origin (scheme, host, port),
// whatever the request's headers: its body may hold a password.
[[nodiscard]] Result<session::JsonValue> perform_json_request(const HttpClientOptions& options,
                                                              const std::string& url,
                                                              const std::vector<session::JsonHeader>& headers,
                                                              const session::JsonValue& body,
                                                              const std::atomic<bool>* cancel = nullptr);

// The request as a task of the runtime: the exchange runs on its blocking pool.
[[nodiscard]] asio::awaitable<Result<session::JsonValue>> json_request_task(
    Runtime& runtime, HttpClientOptions options, std::string url, std::vector<session::JsonHeader> headers,
    session::JsonValue body);

}  // namespace ferrow::platform
