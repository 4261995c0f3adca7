#include "ferrow/shared/regular_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ferrow {
namespace {

// Closes the descriptor it was given.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;

  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

std::string_view kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

Failure<Error> system_reason(int error) {
  return fail(std::string(std::strerror(error)));
}

}  // namespace

Result<std::string> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes) {
  // Non-blocking: opening a named pipe must not wait for a writer.
  const OwnedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return system_reason(errno);
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return system_reason(errno);
  if (!S_ISREG(status.st_mode)) return fail(fmt::format("{}, not a regular file", kind_of(status.st_mode)));
  const auto too_long = [max_bytes] { return fail(fmt::format("longer than {} bytes", max_bytes)); };
  if (static_cast<std::uintmax_t>(status.st_size) > max_bytes) return too_long();
  // Room for one byte more than the file holds, so that the end is seen; a
  // file that grew since is read on up to one byte past the limit.
  const std::size_t most = max_bytes + 1;
  std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == text.size()) {
      if (text.size() == most) break;
      text.resize(std::min(most, 2 * text.size()));
    }
    const ssize_t got = ::read(fd.get(), text.data() + filled, text.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return system_reason(errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  if (filled > max_bytes) return too_long();
  text.resize(filled);
  return text;
}

}  // namespace ferrow
