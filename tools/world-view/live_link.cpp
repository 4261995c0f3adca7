/*
 * Connects to the game server by running the QUIC task on a new runtime while the calling thread
 * polls for the outcome, and saves window pixels as PNG. The returned link carries both runtime
 * and transport, because the connection was made on that runtime's executor. Both functions hand
 * failures back as error values and leave reporting to the caller.
 */
#include <cstdio>
#include <thread>

#include <fmt/format.h>

#include "ferrow/gfx/image.hpp"
#include "ferrow/platform/quic/quic_connect.hpp"
#include "ferrow/platform/runtime.hpp"

#include "live_view.hpp"

// The live mode's link and its screenshot: the parts that need the runtime and
// the QUIC client, apart from the drawing loop.
namespace ferrow::tools {
namespace {

constexpr auto kConnectPoll = std::chrono::milliseconds(5);

}  // namespace

Status write_screenshot(gfx::Window& window, const std::string& path) {
  FERROW_TRY_ASSIGN(gfx::Image image, window.read_pixels());
  FERROW_TRY(gfx::write_png_file(path, image));
  std::printf("Wrote %s (%ux%u)\n", path.c_str(), image.width, image.height);
  return {};
}

Result<LiveLink> connect_live(const std::string& address, const std::string& token,
                              std::chrono::seconds limit) {
  LiveLink link;
  link.runtime = platform::Runtime::create();
  platform::QuicConnectOptions options;
  // Points into the runtime, so the runtime must outlive the task using these options.
  options.stop_flag = &link.runtime->stop_flag();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto pending = link.runtime->spawn(
      platform::quic_connect_task(address, token, link.runtime->link_executor(), options));
  while (!pending.is_ready()) {
    // Checked only while the task is unfinished, so a result that is ready is used even if the
    // deadline has just passed.
    if (std::chrono::steady_clock::now() > deadline)
      return fail(fmt::format("no link within {} s", limit.count()));
    std::this_thread::sleep_for(kConnectPoll);
  }
  auto connected = std::move(*pending.take());
  if (!connected.ok()) return fail("QUIC connection failed: " + connected.error().message());
  link.transport = connected.value();
  return link;
}

}  // namespace ferrow::tools
