#pragma once

// The live mode of ferrow-world-view: joins a game server through the join probe and
// draws the game screen every frame, as the client does.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ferrow/gfx/window.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::platform {
class Runtime;
}

namespace ferrow::tools {

struct LiveViewOptions {
  std::string address;  // HOST:PORT
  std::string token;
  // With a screenshot: the frames drawn after the join before it is taken.
  std::uint64_t frames = 90;
  std::optional<std::string> screenshot;
  float zoom = 1.0f;
  // How long the link and the join may take before the view gives up.
  std::chrono::seconds connect_limit{30};
  std::chrono::seconds join_limit{60};
};

// The game link of the live mode.
struct LiveLink {
  std::shared_ptr<platform::Runtime> runtime;
  session::TransportPtr transport;
};

// Opens the game link to `address` with `token`, waiting at most `limit`.
[[nodiscard]] Result<LiveLink> connect_live(const std::string& address, const std::string& token,
                                            std::chrono::seconds limit);

// Opens the link, joins and draws the game screen until the window closes, Escape is
// pressed or the link ends; with a screenshot, until it is written. `status` becomes
// 1 on a failure.
gfx::Task<void> run_live(gfx::Window& window, const LiveViewOptions& options, int& status);

// Writes the window's picture to `path` as a PNG and says so on stdout.
[[nodiscard]] Status write_screenshot(gfx::Window& window, const std::string& path);

}  // namespace ferrow::tools
