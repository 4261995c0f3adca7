/*
 * Finds the running executable and restarts the process in place. relaunch rebuilds the process's
 * own argument list around the given program path, flushes output, marks inherited descriptors and
 * calls execv, so it ends either in the new program image or in exit status 1. It takes the path
 * from its caller, and current_exe fails once the running file has been removed or replaced, so
 * the path has to be resolved before the replacement.
 */
#include "ferrow/self_update/relaunch.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <linux/close_range.h>
#include <unistd.h>

#include "ferrow/shared/log.hpp"

#include "unique_fd.hpp"

namespace ferrow::update {
namespace {

namespace fs = std::filesystem;

// The kernel appends this to the link target once the running file is unlinked.
constexpr std::string_view kDeletedSuffix = " (deleted)";
constexpr std::size_t kLinkBufferStart = 256;
constexpr std::size_t kLinkBufferLimit = 64 * 1024;
constexpr int kFirstInheritedFd = 3;  // after standard input, output and error

// Every descriptor above standard error closes when exec succeeds.
void mark_descriptors_close_on_exec() {
  // The flag marks the descriptors rather than closing them now, so they stay usable until exec.
  // Any failure of the call falls through to the walk below.
  if (::close_range(kFirstInheritedFd, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  // Older kernels: walk the descriptor table.
  DIR* dir = ::opendir("/proc/self/fd");
  if (dir == nullptr) return;
  const int own = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    // The entries "." and ".." convert to 0 and so fall below the first inherited descriptor. The
    // stream's own descriptor is skipped because closedir closes it.
    const int fd = std::atoi(entry->d_name);
    if (fd >= kFirstInheritedFd && fd != own) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  ::closedir(dir);
}

[[noreturn]] void exec_failed(const fs::path& exe, int code) {
  std::fprintf(stderr, "self-update restart exec failed for %s: %s (os error %d)\n",
               utf8_lossy(exe.native()).c_str(), std::strerror(code), code);
  // _Exit runs no exit handlers or static destructors and need not flush streams, so the message
  // is pushed out first.
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

Result<fs::path, IoError> current_exe() {
  std::vector<char> buffer(kLinkBufferStart);
  while (true) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return fail(IoError::from_errno("resolve the running executable", errno));
    // readlink cuts a long target silently and adds no NUL, so a length equal to the buffer size
    // may mean truncation. Only a strictly shorter result is taken as whole.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      const std::string path(buffer.data(), static_cast<std::size_t>(length));
      if (path.ends_with(kDeletedSuffix)) {
        return fail(IoError::custom("resolve the running executable",
                                    "the running executable was replaced or removed"));
      }
      return fs::path(path);
    }
    // The size doubles from 256 to 65536, so the longest path accepted is 65535 bytes.
    if (buffer.size() >= kLinkBufferLimit) {
      return fail(IoError::custom("resolve the running executable", "the path is too long"));
    }
    buffer.resize(buffer.size() * 2);
  }
}

Result<std::vector<std::string>, IoError> current_process_args() {
  const UniqueFd fd(::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return fail(IoError::from_errno("read the command line", errno));
  std::string text;
  char chunk[4096];
  while (true) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(IoError::from_errno("read the command line", errno));
    }
    if (got == 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  // Arguments end with NUL each.
  std::vector<std::string> args;
  std::size_t start = 0;
  // Empty arguments survive: "a", NUL, NUL, "b", NUL gives "a", "" and "b". A tail without a NUL
  // becomes the last argument.
  while (start < text.size()) {
    const std::size_t end = text.find('\0', start);
    if (end == std::string::npos) {
      args.emplace_back(text.substr(start));
      break;
    }
    args.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

LaunchCommand relaunch_command(const fs::path& exe, std::span<const std::string> current_args) {
  LaunchCommand command{exe, {exe.native()}};
  // Only argument 0 is replaced: {"old", "--x"} becomes {exe, "--x"}. The size test also keeps
  // begin() + 1 valid when the list is empty.
  if (current_args.size() > 1)
    command.argv.insert(command.argv.end(), current_args.begin() + 1, current_args.end());
  return command;
}

void relaunch(const fs::path& exe) {
  Result<std::vector<std::string>, IoError> args = current_process_args();
  // A custom IoError has code 0, which names no system error, so EIO stands in for it.
  if (!args.ok()) exec_failed(exe, args.error().code != 0 ? args.error().code : EIO);
  const LaunchCommand command = relaunch_command(exe, *args);
  std::vector<char*> argv;
  argv.reserve(command.argv.size() + 1);
  // These pointers borrow from command.argv, which must stay alive and unchanged until execv.
  for (const std::string& arg : command.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // A successful exec discards buffered output still in memory, so flushing has to come first.
  log::flush();
  std::fflush(nullptr);
  mark_descriptors_close_on_exec();
  ::execv(command.program.c_str(), argv.data());
  // execv returns only on failure, and errno is read before another call can change it.
  exec_failed(exe, errno);
}

}  // namespace ferrow::update
