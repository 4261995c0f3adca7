#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/self_update/update_error.hpp"
#include "ferrow/shared/result.hpp"

// Starting the freshly installed executable in place of this process.
namespace ferrow::update {

// The running executable's path, resolved now. Fails once the file was
// replaced or removed (the link then reads "... (deleted)"), so resolve it
// before replacing the executable.
[[nodiscard]] Result<std::filesystem::path, IoError> current_exe();

// This process's command line, its program name first.
[[nodiscard]] Result<std::vector<std::string>, IoError> current_process_args();

struct LaunchCommand {
  std::filesystem::path program;
  std::vector<std::string> argv;  // argv[0] is the program's path
  friend bool operator==(const LaunchCommand&, const LaunchCommand&) = default;
};

// Program `exe`, named `exe`, with `current_args` except the first, in order.
[[nodiscard]] LaunchCommand relaunch_command(const std::filesystem::path& exe,
                                             std::span<const std::string> current_args);

// Replaces this process with `exe` and this process's arguments (environment,
// working directory and standard streams inherited). Logs are flushed and every
// descriptor above standard error closes on exec. When exec fails: the line
// "self-update restart exec failed for {exe}: {error}" on standard error, exit 1.
[[noreturn]] void relaunch(const std::filesystem::path& exe);

// The bytes as UTF-8, each invalid sequence shown as U+FFFD.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

}  // namespace ferrow::update
