/*
 * Downloads an update, verifies it and puts it in the place of the executable. apply_update
 * streams the response into an exclusively created temporary file, hashing as it writes, and
 * compares the digest with the artifact's. install_verified_copy then reads that file back through
 * the same descriptor, writes a copy beside the executable, hashes it again and renames it over
 * the old one. Until that rename the installed executable is untouched, and the two file classes
 * remove what they created when a step fails early. SharedProgress carries the byte counts under a
 * mutex, so another thread can read them meanwhile.
 */
#include "ferrow/self_update/install.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <fmt/format.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ferrow/self_update/crypto.hpp"

#include "file_io.hpp"
#include "unique_fd.hpp"
#include "utf8.hpp"

namespace ferrow::update {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr mode_t kExecuteBits = 0111;
constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kPrivateFileMode = 0600;
constexpr int kCopyNameAttempts = 16;
constexpr std::uint64_t kDownloadAllowance = 64ULL * 1024 * 1024;

// Tests against the room left above b, so the test itself cannot wrap. A sum past the maximum
// yields the maximum.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                           : a + b;
}

// Reads errno when called, so it must directly follow the failing system call, before any cleanup
// can overwrite it.
IoError errno_error(std::string op) {
  return IoError::from_errno(std::move(op), errno);
}

// The download file: created exclusively (no link followed, mode 0600) and
// removed again unless kept.
class DownloadFile {
 public:
  explicit DownloadFile(fs::path path) : path_(std::move(path)) {}
  ~DownloadFile() {
    fd_.reset();
    // created_ guards a file of the same name that was there before: create() fails on it, and it
    // must not be deleted here.
    if (created_ && !kept_) ::unlink(path_.c_str());
  }
  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;

  // Opened for reading as well, because install_verified_copy reads the content back through this
  // descriptor and not through the path.
  Result<void, IoError> create() {
    fd_ =
        UniqueFd(::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
    if (!fd_.valid()) return fail(errno_error("create download file"));
    created_ = true;
    return {};
  }
  [[nodiscard]] bool created() const { return created_; }
  [[nodiscard]] int fd() const { return fd_.get(); }
  void keep() { kept_ = true; }

  Result<void, IoError> sync() const {
    if (::fsync(fd_.get()) != 0) return fail(errno_error("flush download file"));
    return {};
  }

  // Works on the open descriptor, so it changes the file that was written even if the path has
  // come to name another. The creation mode 0600 becomes 0711, if the umask left it unchanged.
  Result<void, IoError> add_execute_bits() const {
    struct stat status {};
    if (::fstat(fd_.get(), &status) != 0) return fail(errno_error("read download file status"));
    while (::fchmod(fd_.get(), (status.st_mode & kPermissionBits) | kExecuteBits) != 0) {
      if (errno != EINTR) return fail(errno_error("make download file executable"));
    }
    return {};
  }

 private:
  fs::path path_;
  UniqueFd fd_;
  bool created_ = false;
  bool kept_ = false;
};

// A new, uniquely named file beside `target`, removed again unless released.
class SiblingFile {
 public:
  ~SiblingFile() {
    fd_.reset();
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  SiblingFile() = default;
  SiblingFile(const SiblingFile&) = delete;
  SiblingFile& operator=(const SiblingFile&) = delete;

  Result<void, IoError> create_beside(const fs::path& target) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < kCopyNameAttempts; ++attempt) {
      std::array<std::uint8_t, 8> nonce{};
      randombytes_buf(nonce.data(), nonce.size());
      fs::path candidate = dir / fmt::format(".{}.update-{}", target.filename().string(), to_hex(nonce));
      UniqueFd fd(
          ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
      if (fd.valid()) {
        fd_ = std::move(fd);
        path_ = std::move(candidate);
        return {};
      }
      // A name already taken is worth another random try; other errors would just repeat.
      if (errno != EEXIST) return fail(errno_error("create the new executable"));
    }
    return fail(IoError::custom("create the new executable", "no free temporary name"));
  }

  [[nodiscard]] int fd() const { return fd_.get(); }
  [[nodiscard]] const fs::path& path() const { return path_; }

  Result<void, IoError> close() {
    // The descriptor is given up before the result is known, so the destructor cannot close it a
    // second time. path_ stays set, so a failed close still removes the file.
    if (::close(fd_.release()) != 0) return fail(errno_error("close the new executable"));
    return {};
  }
  // The file now lives under another name: nothing to remove.
  void release() { path_.clear(); }

 private:
  UniqueFd fd_;
  fs::path path_;
};

UpdateError to_update_error(IoError error) {
  return UpdateError::Io{std::move(error)};
}

// The rename is an entry in the directory, so the directory has to be flushed for it to survive a
// power loss.
void sync_directory(const fs::path& dir) {
  const UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());  // best effort: the rename itself already happened
}

}  // namespace

// write() may take fewer bytes than offered: if 65536 are offered and 4096 taken, the loop goes on
// with the remaining 61440. Empty input succeeds without a call.
Result<void, IoError> write_all(int fd, std::span<const std::uint8_t> bytes, const std::string& op) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(IoError::from_errno(op, errno));
    }
    // No progress and no errno: without this the loop could run for ever.
    if (written == 0) return fail(IoError::custom(op, "failed to write whole buffer"));
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

fs::path temp_dir() {
  const char* dir = std::getenv("TMPDIR");
  return (dir != nullptr && *dir != '\0') ? fs::path(dir) : fs::path("/tmp");
}

void remove_stale_update_files(const fs::path& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) return;
    const std::string name = it->path().filename().string();
    if (!utf8::is_valid(name)) continue;
    // The length test keeps prefix and suffix from sharing characters. With prefix "ab-" and
    // suffix "-x", the name "ab-x" would pass both of the other tests, but has 4 characters where
    // 5 are needed.
    if (name.size() >= kUpdateFilePrefix.size() + kUpdateFileSuffix.size() &&
        name.starts_with(kUpdateFilePrefix) && name.ends_with(kUpdateFileSuffix)) {
      // unlink() refuses directories, which therefore stay.
      ::unlink((dir / name).c_str());
    }
  }
}

void remove_stale_update_files() {
  remove_stale_update_files(temp_dir());
}

std::string update_file_name(std::chrono::system_clock::time_point now) {
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  // A clock set before 1970 gives a negative count, which would wrap to a huge number in the cast;
  // it becomes 0 instead.
  const std::uint64_t nanoseconds = since_epoch > 0 ? static_cast<std::uint64_t>(since_epoch) : 0;
  return fmt::format("{}{}{}", kUpdateFilePrefix, nanoseconds, kUpdateFileSuffix);
}

fs::path update_temp_path(const fs::path& dir, std::chrono::system_clock::time_point now) {
  std::string text = dir.string();
  // "/tmp" and "/tmp/" therefore lead to the same path.
  if (!text.ends_with('/')) text.push_back('/');
  return fs::path(text + update_file_name(now));
}

fs::path update_temp_path() {
  return update_temp_path(temp_dir(), std::chrono::system_clock::now());
}

// Adds execute permission for user, group and others and keeps the other bits: 0644 becomes 0755.
// The mask drops the file type bits that st_mode also holds.
Result<void, IoError> make_executable(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return fail(errno_error("read file status"));
  while (::chmod(path.c_str(), (status.st_mode & kPermissionBits) | kExecuteBits) != 0) {
    if (errno != EINTR) return fail(errno_error("set file permissions"));
  }
  return {};
}

void SharedProgress::add_chunk(std::uint64_t bytes, std::uint64_t total) {
  const std::lock_guard lock(mutex_);
  progress_.downloaded = saturating_add(progress_.downloaded, bytes);
  progress_.total = total;
}

// Copies both numbers under one lock, so they belong to the same add_chunk call.
DownloadProgress SharedProgress::snapshot() const {
  const std::lock_guard lock(mutex_);
  return progress_;
}

// Bounds how much a server can make us store, without demanding the exact declared size; the
// digest decides about the content. A declared 100 MiB allows 264 MiB, and a declared 0 still
// allows 64 MiB.
std::uint64_t download_size_cap(std::uint64_t declared) {
  return saturating_add(saturating_add(declared, declared), kDownloadAllowance);
}

// Independent of the locale; bytes outside A to Z stay as they are.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

// source_fd must be readable, and expected_hex must be written as to_hex writes it, since the
// comparison is exact.
Result<void, UpdateError> install_verified_copy(int source_fd, std::string_view expected_hex,
                                                const fs::path& exe) {
  struct stat exe_status {};
  if (::stat(exe.c_str(), &exe_status) != 0)
    return fail(to_update_error(errno_error("read executable status")));
  SiblingFile copy;
  if (auto created = copy.create_beside(exe); !created.ok()) return fail(to_update_error(created.error()));

  Sha256 hash;
  std::vector<std::uint8_t> buffer(kChunkBytes);
  off_t offset = 0;
  while (true) {
    // pread takes its own offset, so it does not matter that the download left the file position
    // at the end.
    const ssize_t got = ::pread(source_fd, buffer.data(), buffer.size(), offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(to_update_error(errno_error("read download file")));
    }
    if (got == 0) break;
    const std::span<const std::uint8_t> bytes(buffer.data(), static_cast<std::size_t>(got));
    if (auto written = write_all(copy.fd(), bytes, "write the new executable"); !written.ok()) {
      return fail(to_update_error(written.error()));
    }
    hash.update(bytes);
    offset += got;
  }
  const Sha256Digest digest = hash.finish();
  if (std::string actual = to_hex(digest); actual != expected_hex) {
    // The download changed after its digest was checked: install nothing.
    return fail(UpdateError::ChecksumMismatch{std::string(expected_hex), std::move(actual)});
  }
  // The copy was created with mode 0600 and takes over the old executable's permissions here,
  // while its descriptor is still open.
  if (::fchmod(copy.fd(), exe_status.st_mode & kPermissionBits) != 0) {
    return fail(to_update_error(errno_error("set permissions of the new executable")));
  }
  // The content must be on disk before the rename, or a power loss could leave the executable's
  // name on an incomplete file.
  if (::fsync(copy.fd()) != 0) return fail(to_update_error(errno_error("flush the new executable")));
  if (auto closed = copy.close(); !closed.ok()) return fail(to_update_error(closed.error()));
  // Swaps the name in one step, so the path leads to either the old file or the complete new one.
  // A running process keeps the old file.
  if (::rename(copy.path().c_str(), exe.c_str()) != 0) {
    return fail(to_update_error(errno_error("replace the executable")));
  }
  // The temporary name is gone after the rename, so the destructor must not try to remove it.
  copy.release();
  sync_directory(exe.has_parent_path() ? exe.parent_path() : fs::path("."));
  return {};
}

Result<void, UpdateError> apply_update(const ArtifactInfo& artifact, const UpdateCheckRequest& request,
                                       SharedProgress& progress, const fs::path& exe,
                                       const DownloadSettings& settings) {
  DownloadFile file(
      update_temp_path(settings.directory.value_or(temp_dir()), std::chrono::system_clock::now()));
  Sha256 hash;
  // HttpFailure has no room for an IoError, so the handlers leave theirs here and the Consumer
  // case below picks it up.
  std::optional<IoError> file_error;
  // The handlers capture locals by reference, which is sound because http_get calls them before it
  // returns. The file is created in on_head, so a refused status leaves none behind. A chunk is
  // hashed and counted after it was written.
  const HttpHandlers handlers{
      .on_head =
          [&] {
            if (auto created = file.create(); !created.ok()) {
              file_error = created.error();
              return false;
            }
            return true;
          },
      .on_body =
          [&](std::span<const std::uint8_t> bytes) {
            if (auto written = write_all(file.fd(), bytes, "write download file"); !written.ok()) {
              file_error = written.error();
              return false;
            }
            hash.update(bytes);
            progress.add_chunk(bytes.size(), artifact.size);
            return true;
          },
  };
  // The timeout for the body restarts with each chunk, so a large download may take long as long
  // as bytes keep coming.
  const HttpLimits limits{settings.head_timeout, settings.read_timeout, true,
                          download_size_cap(artifact.size)};
  if (auto got = http_get(artifact.url, request.user_agent, limits, settings.trust, handlers); !got.ok()) {
    HttpFailure failure = std::move(got).error();
    switch (failure.stage) {
      case HttpFailure::Stage::Status: return fail(UpdateError::HttpStatus{failure.status});
      case HttpFailure::Stage::Consumer:
        if (file_error) return fail(to_update_error(std::move(*file_error)));
        break;
      case HttpFailure::Stage::Request:
      case HttpFailure::Stage::Body: break;
    }
    return fail(UpdateError::Network{std::move(failure.message)});
  }
  if (!file.created()) {
    return fail(to_update_error(IoError::custom("create download file", "the response had no head")));
  }
  // Also brings delayed write errors to light before the digest is accepted.
  if (auto synced = file.sync(); !synced.ok()) return fail(to_update_error(synced.error()));

  std::string actual = to_hex(hash.finish());
  std::string expected = ascii_lower(artifact.sha256);
  if (actual != expected) return fail(UpdateError::ChecksumMismatch{std::move(expected), std::move(actual)});
  // From here on the download stays on disk, whether or not the installation succeeds.
  file.keep();

  if (auto marked = file.add_execute_bits(); !marked.ok()) return fail(to_update_error(marked.error()));
  // The digest just computed is passed on, so the copy is held to the bytes that were verified.
  FERROW_TRY(install_verified_copy(file.fd(), actual, exe));
  (void)make_executable(exe);  // the copy already carries the executable's bits; this only widens them
  return {};
}

}  // namespace ferrow::update
