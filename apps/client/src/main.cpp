#include <utility>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/cli/exit_status.hpp"
#include "ferrow/gfx/window.hpp"

#include "client_main.hpp"

int main(int argc, char** argv) {
  namespace app = ferrow::app;
  // Logging, the command line, the banner, the runtime and the font come
  // before the window, so that a help request or a bad option needs no display.
  std::optional<app::EarlyStart> early = app::run_early_start_up(
      app::client_start_up_steps(std::vector<std::string>(argv, argv + argc), app::process_environment()));
  const ferrow::gfx::WindowEnd end =
      ferrow::gfx::run_window(app::client_window_config(), [&early](ferrow::gfx::Window& window) {
        app::MainBodyOptions options;
        options.early = std::move(early);
        return app::async_main(window, std::move(options));
      });
  if (end.display_lost) {
    // Everything the client ran has ended by now.
    std::fprintf(stderr, "ferrow-client: the display was lost (%s); exit status %d\n",
                 end.display_lost->c_str(), ferrow::cli::kExitDisplayLost);
    return ferrow::cli::kExitDisplayLost;
  }
  return ferrow::cli::kExitClosed;
}
