#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "ferrow/self_update/http_get.hpp"
#include "ferrow/self_update/manifest.hpp"
#include "ferrow/self_update/update_check.hpp"
#include "ferrow/self_update/update_error.hpp"
#include "ferrow/shared/result.hpp"

// Installing an update: download the new executable into the temporary
// directory while hashing it, check its digest, put a verified copy in place of
// the running executable with one atomic rename. Leftover downloads are cleared
// at every start.
namespace ferrow::update {

// Download files are named prefix + nanoseconds since the epoch + suffix.
inline constexpr std::string_view kUpdateFilePrefix = "vexholm-update-";
inline constexpr std::string_view kUpdateFileSuffix = ".bin";

// TMPDIR when it is set and not empty, else /tmp.
[[nodiscard]] std::filesystem::path temp_dir();

// Removes every file of `dir` named prefix...suffix; skips what cannot be read
// or removed (directories stay); never fails, reports nothing.
void remove_stale_update_files(const std::filesystem::path& dir);
void remove_stale_update_files();

// "vexholm-update-{ns}.bin" for `now`; 0 ns when the clock reads before 1970.
[[nodiscard]] std::string update_file_name(std::chrono::system_clock::time_point now);
// `dir` and the name joined by one "/" (none added when `dir` ends with "/").
[[nodiscard]] std::filesystem::path update_temp_path(const std::filesystem::path& dir,
                                                     std::chrono::system_clock::time_point now);
[[nodiscard]] std::filesystem::path update_temp_path();

// Adds execute permission for owner, group and others (following links).
[[nodiscard]] Result<void, IoError> make_executable(const std::filesystem::path& path);

struct DownloadProgress {
  std::uint64_t downloaded = 0;
  std::uint64_t total = 0;
  friend bool operator==(const DownloadProgress&, const DownloadProgress&) = default;
};

// The progress of one download, written by the installing thread and read by
// the gate once per frame, under one lock.
class SharedProgress {
 public:
  explicit SharedProgress(std::uint64_t total) : progress_{0, total} {}

  // After a chunk: `downloaded` grows by `bytes` (saturating), `total` is stored again.
  void add_chunk(std::uint64_t bytes, std::uint64_t total);
  [[nodiscard]] DownloadProgress snapshot() const;

 private:
  mutable std::mutex mutex_;
  DownloadProgress progress_;
};

// The longest body accepted for a download of `declared` bytes: well above the
// declared size, so a body of another length is still judged by its digest,
// but bounded, so an endless body cannot fill the disk.
[[nodiscard]] std::uint64_t download_size_cap(std::uint64_t declared);

struct DownloadSettings {
  std::chrono::milliseconds head_timeout = std::chrono::seconds(300);
  std::chrono::milliseconds read_timeout = std::chrono::seconds(300);  // each wait for body bytes
  HttpTrust trust;
  // Where the download goes; temp_dir() when absent.
  std::optional<std::filesystem::path> directory;
};

// Downloads `artifact` with the request's user agent, checks its SHA-256,
// marks it executable and installs a verified copy over `exe` (the running
// executable's path, resolved before anything is replaced). The download file
// is removed on every failure before its digest matched and kept afterwards.
[[nodiscard]] Result<void, UpdateError> apply_update(const ArtifactInfo& artifact,
                                                     const UpdateCheckRequest& request,
                                                     SharedProgress& progress,
                                                     const std::filesystem::path& exe,
                                                     const DownloadSettings& settings = {});

// Copies the open file `source_fd` (from its start) beside `exe`, hashing the
// bytes copied; only when they hash to `expected_hex` does the copy, with the
// permission bits of `exe`, replace `exe` by one rename. On any failure the copy
// is removed and `exe` is untouched.
[[nodiscard]] Result<void, UpdateError> install_verified_copy(int source_fd, std::string_view expected_hex,
                                                              const std::filesystem::path& exe);

// ASCII lower case (the digest text as the manifest gives it, for comparing).
[[nodiscard]] std::string ascii_lower(std::string_view text);

}  // namespace ferrow::update
