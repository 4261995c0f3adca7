#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/result.hpp"

namespace ferrow::platform {

// One desktop URL launcher: a program and its arguments (never a shell line).
struct LaunchCommand {
  std::string program;
  std::vector<std::string> args;
  friend bool operator==(const LaunchCommand&, const LaunchCommand&) = default;
};

// Only web pages are handed to a launcher: https URLs with a host (http only
// for loopback hosts), never text that starts with "-" (a launcher would take
// it for an option) or that holds control characters.
[[nodiscard]] Status check_launch_url(std::string_view url);

// The launchers to try in turn: "wslview" first under the Windows Subsystem
// for Linux, then "xdg-open", "gio open", "gnome-open" and "kde-open".
[[nodiscard]] std::vector<LaunchCommand> url_launchers(std::string_view url, bool wsl);

// Whether this Linux runs under the Windows Subsystem for Linux.
[[nodiscard]] bool running_under_wsl();

// The executable file `name` in the directories of `search_path` (PATH's form).
[[nodiscard]] std::optional<std::filesystem::path> find_program(std::string_view name,
                                                                std::string_view search_path);

// Runs the commands one after the other, their input and output discarded,
// until one starts and exits with status 0 (true). Blocks until then.
[[nodiscard]] bool run_launchers(const std::vector<LaunchCommand>& commands);

}  // namespace ferrow::platform
