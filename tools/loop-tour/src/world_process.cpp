/*
 * Starts a launcher program as a child process, waits for it to announce itself on its stdout, and
 * keeps the URLs it reports. The child's lifetime is tied to a pipe on its stdin: the parent holds
 * the write end, and closing it is the signal to exit. Starting hands the pid and that descriptor
 * to a move-only style owner, whose stop closes the pipe and then reaps the child. The stored URLs
 * later become client command-line arguments.
 */
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ferrow/tools/loop_tour.hpp"

extern char** environ;

namespace ferrow::tools::tour {
namespace {

constexpr std::string_view kReady = "ferrow-loopback: ready ";
// Bounds the whole wait for readiness, not each read, so a child that keeps printing other lines
// cannot extend it.
constexpr auto kStartLimit = std::chrono::seconds(60);

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Reads lines from `fd` until one starts with the ready prefix.
Result<std::string> read_ready_line(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  std::string buffered;
  for (;;) {
    // One read may hold several lines or part of one, so complete lines are drained first and an
    // unfinished tail stays buffered for the next chunk.
    for (std::size_t newline = buffered.find('\n'); newline != std::string::npos;
         newline = buffered.find('\n')) {
      std::string line = buffered.substr(0, newline);
      buffered.erase(0, newline + 1);
      if (line.starts_with(kReady)) return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A remainder under one millisecond truncates to 0 and counts as expired. This check also
    // keeps a negative timeout away from poll, which would wait forever.
    if (left.count() <= 0) return fail("the loopback world did not say it was ready in time");
    pollfd watch{fd, POLLIN, 0};
    const int ready = poll(&watch, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    // Zero bytes means end of file: every write end of the pipe is closed, normally because the
    // child exited.
    if (got <= 0) return fail("the loopback world ended before it was ready");
    buffered.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::optional<WorldUrls> parse_ready_line(std::string_view line) {
  if (!line.starts_with(kReady)) return std::nullopt;
  // With exceptions disabled, malformed JSON gives a discarded value, which is not an object, so
  // every lookup below returns nullopt.
  const nlohmann::json doc = nlohmann::json::parse(line.substr(kReady.size()), nullptr, false);
  const auto text = [&](const char* name) -> std::optional<std::string> {
    if (!doc.is_object() || !doc.contains(name) || !doc[name].is_string()) return std::nullopt;
    return doc[name].get<std::string>();
  };
  WorldUrls urls;
  const auto auth = text("auth_url");
  const auto router = text("router_url");
  const auto social = text("social_url");
  const auto ca = text("trusted_ca");
  const auto game = text("game_server");
  if (!auth || !router || !social || !ca || !game) return std::nullopt;
  return WorldUrls{*auth, *router, *social, *ca, *game};
}

Result<WorldProcess> WorldProcess::start(const std::filesystem::path& launcher,
                                         const std::filesystem::path& game_server,
                                         const std::filesystem::path& log,
                                         const std::vector<std::string>& options) {
  int in[2];
  int out[2];
  // Close-on-exec keeps the parent's pipe ends out of the child. If the child inherited the write
  // end of its own stdin, it would never see that stdin close.
  if (pipe2(in, O_CLOEXEC) != 0) return fail("pipe failed");
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return fail("pipe failed");
  }
  std::vector<std::string> words{launcher.string(),      "--game-server", game_server.string(),
                                 "--until-stdin-closes", "--log",         log.string()};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // These pointers refer into the strings in words, so words must not change or go away before the
  // spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // The parent must drop its copy of the write end, or a child that dies early would never produce
  // end of file on out[0].
  close(out[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    return fail(fmt::format("could not start {}: {}", launcher.string(), std::strerror(rc)));
  }
  // From here the object owns the child, so each failure return below closes its stdin and waits
  // for it through the destructor.
  WorldProcess world;
  world.pid_ = pid;
  world.stdin_fd_ = in[1];
  Result<std::string> line = read_ready_line(out[0]);
  close(out[0]);
  if (!line.ok()) return fail(line.error());
  std::optional<WorldUrls> urls = parse_ready_line(line.value());
  if (!urls) return fail(fmt::format("the ready line does not parse: {}", line.value()));
  world.urls_ = std::move(*urls);
  return world;
}

WorldProcess::WorldProcess(WorldProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      stdin_fd_(std::exchange(other.stdin_fd_, -1)),
      urls_(std::move(other.urls_)) {}

WorldProcess& WorldProcess::operator=(WorldProcess&& other) noexcept {
  if (this != &other) {
    // The child already held must be shut down before its pid and descriptor are overwritten.
    stop();
    pid_ = std::exchange(other.pid_, -1);
    stdin_fd_ = std::exchange(other.stdin_fd_, -1);
    urls_ = std::move(other.urls_);
  }
  return *this;
}

WorldProcess::~WorldProcess() {
  stop();
}

void WorldProcess::stop() {
  // Closing comes before waiting because the child runs until its stdin closes; the reverse order
  // would block. Resetting both fields to -1 makes repeated calls and moved-from objects harmless.
  close_fd(stdin_fd_);
  if (pid_ <= 0) return;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

std::vector<std::string> WorldProcess::client_argv() const {
  return {"ferrow-client", "--auth-url",     urls_.auth_url, "--router-url",   urls_.router_url,
          "--social-url",  urls_.social_url, "--trusted-ca", urls_.trusted_ca, "--skip-update-check"};
}

}  // namespace ferrow::tools::tour
