#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/platform/asio.hpp"
#include "ferrow/platform/http_client.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::platform {

// Connect-and-authenticate operations of the two links, supplied by the link
// code. The returned error's outermost text is what the caller shows.
using InstanceConnector = std::function<asio::awaitable<Result<session::TransportPtr>>(
    std::string address, std::string token, Runtime& runtime)>;
using SocialConnector = std::function<asio::awaitable<Result<session::SocialLinkPtr>>(
    std::string url, std::string token, Runtime& runtime)>;

inline constexpr std::string_view kInstanceConnectFailed = "QUIC connection failed";
inline constexpr std::string_view kSocialConnectFailed = "Social connection failed";
// The error of a link whose connect operation is not installed.
inline constexpr std::string_view kLinkNotAvailable = "not available";

// Starts work on a thread of its own that nobody waits for.
using DetachedStarter = std::function<void(std::function<void()> work)>;

struct DesktopPlatformOptions {
  // Value-initialized whole (zeroed first): a temporary's unset `ca_file`
  // then reads as unset to the optimiser too, which took the one left by
  // memberwise braces for uninitialized memory.
  HttpClientOptions http = HttpClientOptions();
  InstanceConnector connect_instance{};  // empty: connecting fails with "not available"
  SocialConnector connect_social{};      // empty: connecting fails with "not available"
  // Where the browser launchers run: a launcher may wait for the browser to
  // exit, so they run on a detached thread that neither the frame nor the
  // program's end waits for. Empty: a new detached std::thread.
  DetachedStarter start_detached{};
};

// The platform services of the desktop client: network work runs as tasks of
// the shared runtime, web pages open through the desktop's URL launchers.
class DesktopPlatform final : public session::PlatformServices {
 public:
  explicit DesktopPlatform(std::shared_ptr<Runtime> runtime, DesktopPlatformOptions options = {});

  session::PendingJson spawn_json_request(std::string url, std::vector<session::JsonHeader> headers,
                                          session::JsonValue body) override;
  session::PendingTransport connect_instance(std::string address, std::string token) override;
  bool answer_false() const override { return false; }
  bool answer_true() const override { return true; }
  std::unique_ptr<session::ParallelRunner> parallel_runner() override;
  // Checks the URL and starts the launchers on a detached thread; true when
  // the URL is acceptable and at least one launcher is installed. Never waits
  // for a launcher.
  bool open_url(std::string_view url) override;
  std::optional<std::string> take_auth_callback() override { return std::nullopt; }
  std::optional<std::string> origin() const override { return std::nullopt; }
  session::PendingSocialLink connect_social(std::string url, std::string token) override;

 private:
  std::shared_ptr<Runtime> runtime_;
  DesktopPlatformOptions options_;
};

}  // namespace ferrow::platform
