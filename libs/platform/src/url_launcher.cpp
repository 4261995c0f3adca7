/*
 * Decides whether a URL may be opened and hands it to an external opener program. A caller passes
 * the URL through check_launch_url, builds the candidate list with url_launchers and gives that to
 * run_launchers, which tries the commands in order until one succeeds. The steps are not linked
 * here: neither url_launchers nor run_launchers checks the URL again, so the check has to come
 * first.
 */
#include "ferrow/platform/url_launcher.hpp"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <memory>

#include <curl/curl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ferrow/shared/loopback_host.hpp"

#include "curl_url.hpp"

extern char** environ;

namespace ferrow::platform {
namespace {

// The whole process environment of the child is ours; the open files are not.
class SpawnFiles {
 public:
  // Each step runs only while the earlier ones succeeded, so ok() covers the whole setup and
  // run_one starts nothing on a partial one.
  SpawnFiles() {
    ok_ = posix_spawn_file_actions_init(&actions_) == 0;
    for (int fd = 0; ok_ && fd <= 2; ++fd) {
      ok_ =
          posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
    }
    // Closes every descriptor from 3 up in the child, so sockets and files open in this process
    // don't leak into the opener.
    ok_ = ok_ && posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
  }
  ~SpawnFiles() { posix_spawn_file_actions_destroy(&actions_); }
  // Not copyable, because two copies would both destroy the same file actions.
  SpawnFiles(const SpawnFiles&) = delete;
  SpawnFiles& operator=(const SpawnFiles&) = delete;

  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool ok_ = false;
};

// Starts the program without a shell and blocks until it exits; only a normal exit with status 0
// counts as success.
bool run_one(const LaunchCommand& command) {
  SpawnFiles files;
  if (!files.ok()) return false;
  std::vector<std::string> words;
  words.push_back(command.program);
  words.insert(words.end(), command.args.begin(), command.args.end());
  std::vector<char*> argv;
  // The pointers refer into words, so words must be complete before this loop and outlive the
  // spawn call.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, command.program.c_str(), files.get(), nullptr, argv.data(), environ) != 0)
    return false;
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so EINTR waits again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

Status check_launch_url(std::string_view url) {
  // An opener would read a leading dash as an option instead of a URL.
  if (url.starts_with('-')) return fail("URL starts with \"-\"");
  const bool has_control = std::any_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  // This also rejects an embedded NUL, so the c_str() below covers the whole text.
  if (has_control) return fail("URL holds control characters");
  const std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
  if (!handle) return fail("out of memory");
  const std::string text(url);
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return fail("not a URL");
  const auto scheme = url_part(handle.get(), CURLUPART_SCHEME);
  const auto host = url_part(handle.get(), CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return fail("URL without a host");
  const std::string lower_scheme = ascii_lower(*scheme);
  if (lower_scheme == "https") return {};
  // Plain http passes only for a loopback host, where the traffic stays on this machine.
  if (lower_scheme == "http" && is_loopback_host(*host)) return {};
  return fail("only https URLs are opened");
}

// The order is the order of trial. The URL is always one whole argument, so characters such as &
// or spaces in it are not split.
std::vector<LaunchCommand> url_launchers(std::string_view url, bool wsl) {
  const std::string target(url);
  std::vector<LaunchCommand> commands;
  if (wsl) commands.push_back({"wslview", {target}});
  commands.push_back({"xdg-open", {target}});
  commands.push_back({"gio", {"open", target}});
  commands.push_back({"gnome-open", {target}});
  commands.push_back({"kde-open", {target}});
  return commands;
}

bool running_under_wsl() {
  if (const char* distro = std::getenv("WSL_DISTRO_NAME"); distro != nullptr && distro[0] != '\0')
    return true;
  std::ifstream release("/proc/sys/kernel/osrelease");
  const std::string text((std::istreambuf_iterator<char>(release)), std::istreambuf_iterator<char>());
  const std::string lower = ascii_lower(text);
  return lower.find("microsoft") != std::string::npos || lower.find("wsl") != std::string::npos;
}

// Empty entries are skipped rather than taken as the current directory: "/usr/bin::/bin" searches
// /usr/bin, then /bin.
std::optional<std::filesystem::path> find_program(std::string_view name, std::string_view search_path) {
  while (true) {
    const auto colon = search_path.find(':');
    const std::string_view dir = search_path.substr(0, colon);
    if (!dir.empty()) {
      std::filesystem::path candidate = std::filesystem::path(dir) / name;
      std::error_code error;
      // Both tests are needed, since a directory can also pass the X_OK check.
      if (std::filesystem::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    if (colon == std::string_view::npos) return std::nullopt;
    search_path.remove_prefix(colon + 1);
  }
}

// Stops at the first command that succeeds; an empty list gives false.
bool run_launchers(const std::vector<LaunchCommand>& commands) {
  return std::any_of(commands.begin(), commands.end(),
                     [](const LaunchCommand& command) { return run_one(command); });
}

}  // namespace ferrow::platform
