#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

// Helpers of the self-update tests: private directories, child processes and
// the loopback HTTP(S) peer (tests/support/update/update_peer.py).
namespace ferrow::test::update {

// A private directory (mode 0700) under /tmp, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Writes `contents` to path()/name and gives the file's path.
  std::filesystem::path write(const std::string& name, const std::string& contents) const;
  // Writes `contents` to dir/name and gives the file's path.
  static std::filesystem::path write_into(const std::filesystem::path& dir, const std::string& name,
                                          const std::string& contents);

 private:
  std::filesystem::path path_;
};

[[nodiscard]] std::string read_file(const std::filesystem::path& path);

struct ProgramRun {
  bool exited = false;  // false: ended by a signal
  int status = -1;      // exit status, or the signal
  std::string out;
  std::string err;
};

// Runs a program to its end with `input` on its standard input; `env` entries
// ("NAME=value") are added to (or replace) this process's environment.
[[nodiscard]] ProgramRun run_program(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& env = {}, const std::string& input = {});

// The loopback peer, serving the routes file `routes` (JSON, read again for
// every request). With `tls_dir` it speaks HTTPS and writes its CA to
// tls_dir/ca.pem. Requests are logged to `log` when given.
class UpdatePeer {
 public:
  UpdatePeer(const std::filesystem::path& routes, std::optional<std::filesystem::path> tls_dir = std::nullopt,
             std::optional<std::filesystem::path> log = std::nullopt);
  ~UpdatePeer();
  UpdatePeer(const UpdatePeer&) = delete;
  UpdatePeer& operator=(const UpdatePeer&) = delete;

  [[nodiscard]] int port() const { return port_; }
  // "http://127.0.0.1:{port}" or "https://127.0.0.1:{port}", then `path`.
  [[nodiscard]] std::string url(const std::string& path) const;

 private:
  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int port_ = 0;
  bool tls_ = false;
};

}  // namespace ferrow::test::update
