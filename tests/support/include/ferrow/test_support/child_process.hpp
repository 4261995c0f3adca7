#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "ferrow/shared/result.hpp"

namespace ferrow::test {

// A helper program run by a test, with a pipe to its standard input and one
// from its standard output. Destroying the object closes its input, ends it
// (SIGTERM) and reaps it.
class ChildProcess {
 public:
  // argv[0] is the program's path.
  [[nodiscard]] static Result<ChildProcess> start(const std::vector<std::string>& argv);
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // The next line of its standard output (without the newline); an error at
  // its end or when none comes within `timeout`.
  [[nodiscard]] Result<std::string> read_line(std::chrono::milliseconds timeout);

  // Waits for it to end by itself: its exit status, or 128 and the signal
  // that ended it; an error when it still runs after `timeout`.
  [[nodiscard]] Result<int> wait(std::chrono::milliseconds timeout);

  [[nodiscard]] pid_t pid() const { return pid_; }

 private:
  ChildProcess(pid_t pid, int stdin_fd, int stdout_fd)
      : pid_(pid), stdin_fd_(stdin_fd), stdout_fd_(stdout_fd) {}
  void stop();

  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int stdout_fd_ = -1;
  std::string buffered_;
};

// Runs a program to its end with output discarded; its exit status, or an
// error when it could not be run.
[[nodiscard]] Result<int> run_program(const std::vector<std::string>& argv);

}  // namespace ferrow::test
