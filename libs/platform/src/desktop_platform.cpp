/*
 * Serves the session's requests on a desktop through one shared Runtime: JSON requests and the two
 * links become coroutines spawned on it, and the caller gets a pending result. The links are made
 * by connectors taken from the options, and a connector's failure is rebuilt under a fixed prefix
 * before it reaches the caller. Opening a URL bypasses the runtime and runs its launchers through
 * start_detached or on a separate thread.
 */
#include "ferrow/platform/desktop_platform.hpp"

#include <cstdlib>
#include <system_error>
#include <thread>

#include "ferrow/platform/parallel_pool.hpp"
#include "ferrow/platform/url_launcher.hpp"

namespace ferrow::platform {
namespace {

template <class T>
Result<T> connect_failed(std::string_view prefix, const Error& error) {
  // A new error is built from the outermost part alone, so deeper causes stop here and the caller
  // sees only that part with the prefix as its context.
  return fail(Error(error.outermost()).context(std::string(prefix)));
}

asio::awaitable<Result<session::TransportPtr>> connect_instance_task(InstanceConnector connector,
                                                                     std::string address_text,
                                                                     std::string token, Runtime& runtime) {
  std::string address(session::game_server_address(address_text));
  Result<session::TransportPtr> connected = co_await connector(std::move(address), std::move(token), runtime);
  if (!connected.ok())
    co_return connect_failed<session::TransportPtr>(kInstanceConnectFailed, connected.error());
  co_return connected;
}

asio::awaitable<Result<session::SocialLinkPtr>> connect_social_task(SocialConnector connector,
                                                                    std::string url, std::string token,
                                                                    Runtime& runtime) {
  Result<session::SocialLinkPtr> connected = co_await connector(std::move(url), std::move(token), runtime);
  if (!connected.ok())
    co_return connect_failed<session::SocialLinkPtr>(kSocialConnectFailed, connected.error());
  co_return connected;
}

}  // namespace

DesktopPlatform::DesktopPlatform(std::shared_ptr<Runtime> runtime, DesktopPlatformOptions options)
    : runtime_(std::move(runtime)), options_(std::move(options)) {}

session::PendingJson DesktopPlatform::spawn_json_request(std::string url,
                                                         std::vector<session::JsonHeader> headers,
                                                         session::JsonValue body) {
  return runtime_->spawn(
      json_request_task(*runtime_, options_.http, std::move(url), std::move(headers), std::move(body)));
}

session::PendingTransport DesktopPlatform::connect_instance(std::string address, std::string token) {
  // Without a connector the result is already finished, and carries the same prefix as a failed
  // attempt, so callers need no separate path for a link that is not available.
  if (!options_.connect_instance) {
    return session::PendingTransport::finished(
        connect_failed<session::TransportPtr>(kInstanceConnectFailed, Error(std::string(kLinkNotAvailable))),
        runtime_);
  }
  // The connector is copied and the strings are moved into the coroutine, which may outlive this
  // call. The runtime goes by reference and must outlast the task.
  return runtime_->spawn(
      connect_instance_task(options_.connect_instance, std::move(address), std::move(token), *runtime_));
}

session::PendingSocialLink DesktopPlatform::connect_social(std::string url, std::string token) {
  if (!options_.connect_social) {
    return session::PendingSocialLink::finished(
        connect_failed<session::SocialLinkPtr>(kSocialConnectFailed, Error(std::string(kLinkNotAvailable))),
        runtime_);
  }
  return runtime_->spawn(
      connect_social_task(options_.connect_social, std::move(url), std::move(token), *runtime_));
}

std::unique_ptr<session::ParallelRunner> DesktopPlatform::parallel_runner() {
  return make_parallel_runner();
}

bool DesktopPlatform::open_url(std::string_view url) {
  if (!check_launch_url(url).ok()) return false;
  const char* search_path = std::getenv("PATH");
  std::vector<LaunchCommand> installed;
  // Programs are looked up before anything starts, because the caller can only be told false while
  // still in this call. Launchers not found are dropped, the rest keep their order and run by the
  // path found.
  for (LaunchCommand& command : url_launchers(url, running_under_wsl())) {
    if (auto program = find_program(command.program, search_path != nullptr ? search_path : "")) {
      command.program = program->string();
      installed.push_back(std::move(command));
    }
  }
  if (installed.empty()) return false;
  // The chain owns its commands, since it runs after this function has returned. Its outcome is
  // discarded: true means that the launchers were handed over, not that one of them opened the
  // URL.
  auto chain = [commands = std::move(installed)] { (void)run_launchers(commands); };
  if (options_.start_detached) {
    options_.start_detached(std::move(chain));
    return true;
  }
  try {
    std::thread(std::move(chain)).detach();
  } catch (const std::system_error&) {
    return false;  // no thread to be had
  }
  return true;
}

}  // namespace ferrow::platform
