/*
 * Runs other programs for tests, either held as a child with piped input and output or run to the
 * end with their output thrown away. ChildProcess::start gives an owner of the process id and of
 * two pipe ends; read_line then takes the output line by line, and wait or stop collects the exit
 * status. An id or descriptor of -1 means nothing is held, so stop can run twice, or on a
 * moved-from object, without effect.
 */
#include "ferrow/test_support/child_process.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ferrow::test {
namespace {

// The pointers lead into `words`, which must stay alive and unchanged until the spawn has
// returned. The closing null marks the end of the list.
std::vector<char*> argv_of(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Follows the shell's convention: a child ended by signal 15 gives 128 + 15 = 143.
  return 128 + WTERMSIG(status);
}

Result<int> wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(fmt::format("waitpid: {}", std::strerror(errno)));
  }
  return exit_code_of(status);
}

}  // namespace

Result<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv) {
  int in[2];
  int out[2];
  // Close-on-exec keeps these descriptors out of the started program; the copies that dup2 makes
  // on 0 and 1 do not carry the flag and stay open.
  if (pipe2(in, O_CLOEXEC) != 0) return fail("pipe failed");
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return fail("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> words = argv;
  std::vector<char*> args = argv_of(words);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop the child's ends. While it held out[1], read_line could not see the end
  // of the output.
  close(in[0]);
  close(out[1]);
  if (rc != 0) {
    close(in[1]);
    close(out[0]);
    return fail(fmt::format("could not start {}: {}", argv.at(0), std::strerror(rc)));
  }
  return ChildProcess(pid, in[1], out[0]);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      stdin_fd_(std::exchange(other.stdin_fd_, -1)),
      stdout_fd_(std::exchange(other.stdout_fd_, -1)),
      buffered_(std::move(other.buffered_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    // Ends the child held so far, before its id and descriptors are overwritten.
    stop();
    pid_ = std::exchange(other.pid_, -1);
    stdin_fd_ = std::exchange(other.stdin_fd_, -1);
    stdout_fd_ = std::exchange(other.stdout_fd_, -1);
    buffered_ = std::move(other.buffered_);
  }
  return *this;
}

ChildProcess::~ChildProcess() {
  stop();
}

void ChildProcess::stop() {
  close_fd(stdin_fd_);
  close_fd(stdout_fd_);
  // Without this guard kill would be called with -1, which signals every process the user may
  // signal.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    (void)wait_for(pid_);
    pid_ = -1;
  }
}

Result<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
  // A descriptor of the process becomes readable when it ends.
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  if (ended < 0) return fail(fmt::format("pidfd_open: {}", std::strerror(errno)));
  pollfd watch{ended, POLLIN, 0};
  int ready = 0;
  do {
    ready = poll(&watch, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  close(ended);
  // Failing here leaves pid_ set, so the caller can wait again or let stop end the child.
  if (ready <= 0) return fail("the child process still runs");
  const Result<int> code = wait_for(pid_);
  // The id has been collected and the system may reuse it, so stop must not signal it later.
  pid_ = -1;
  return code;
}

Result<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // A buffered line is returned before the clock is looked at, even with a timeout of 0. If one
    // read brings "a\nb\nc", two calls return "a" and "b", and "c" stays until its newline
    // arrives.
    if (const auto newline = buffered_.find('\n'); newline != std::string::npos) {
      std::string line = buffered_.substr(0, newline);
      buffered_.erase(0, newline + 1);
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return fail("no line from the child process in time");
    pollfd watch{stdout_fd_, POLLIN, 0};
    const int ready = poll(&watch, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // After a poll that timed out, the next round finds no time left and reports it.
    if (ready <= 0) continue;
    char chunk[4096];
    const ssize_t got = read(stdout_fd_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return fail("the child process closed its output");
    buffered_.append(chunk, static_cast<std::size_t>(got));
  }
}

Result<int> run_program(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only input and output are redirected; the program's error messages still reach the caller's
  // stderr.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> words = argv;
  std::vector<char*> args = argv_of(words);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail(fmt::format("could not start {}: {}", argv.at(0), std::strerror(rc)));
  return wait_for(pid);
}

}  // namespace ferrow::test
