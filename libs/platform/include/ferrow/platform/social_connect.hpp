#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ferrow/platform/asio.hpp"
#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/websocket_connection.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::platform {

// How long the server has to answer the Authenticate frame.
inline constexpr std::chrono::milliseconds kSocialAuthLimit{5'000};
// How long connecting, the TLS handshake and the upgrade may take together: a
// server that stalls there must not leave the session connecting for ever.
inline constexpr std::chrono::milliseconds kSocialConnectLimit{30'000};

inline constexpr std::string_view kAuthTimeout = "Authentication timeout";
inline constexpr std::string_view kConnectTimeout = "Connection timeout";
inline constexpr std::string_view kClosedDuringAuth = "Connection closed during authentication";

// A started time limit; destroying it cancels it.
class Deadline {
 public:
  virtual ~Deadline() = default;
};

// Starts a time limit of `limit` that calls `expired` (from any thread) once
// it has passed. The social link reads its connect and authentication limits
// through one, so tests can pass a clock of their own.
using DeadlineStarter = std::function<std::unique_ptr<Deadline>(
    const Strand& strand, std::chrono::milliseconds limit, std::function<void()> expired)>;

// Limits on the runtime's steady clock.
[[nodiscard]] DeadlineStarter steady_deadlines();

struct SocialLinkOptions {
  WebSocketOptions websocket{};
  std::chrono::milliseconds connect_limit = kSocialConnectLimit;
  std::chrono::milliseconds auth_limit = kSocialAuthLimit;
  DeadlineStarter start_deadline{};  // empty: steady_deadlines()
};

// Connects to the social server at `url` (ws:// or wss://, used as given)
// within the connect limit, sends Authenticate with `token` as one binary
// frame and waits up to the authentication limit for the answer:
// Authenticated hands over a running SocialTransport; anything else fails
// with a text saying what came instead.
// On failure the connection is dropped without a close message and nothing
// is left running.
[[nodiscard]] asio::awaitable<Result<session::SocialLinkPtr>> connect_social_link(std::string url,
                                                                                  std::string token,
                                                                                  Runtime& runtime,
                                                                                  SocialLinkOptions options);

// The social connect operation for DesktopPlatformOptions::connect_social.
[[nodiscard]] SocialConnector make_social_connector(SocialLinkOptions options = {});

}  // namespace ferrow::platform
