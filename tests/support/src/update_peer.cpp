/*
 * Runs child processes for the update tests: run_program feeds a program its input, collects both
 * output streams and waits for it, while UpdatePeer keeps a local HTTP or HTTPS server running
 * until its object ends. Both make pipes, merge the environment and start the child through spawn,
 * then close the child's pipe ends in the parent. That close must come after spawn and before
 * reading, or end of file would not arrive while the parent itself holds a write end. ScratchDir
 * supplies a directory that is removed with its object.
 */
#include "ferrow/test_support/update_peer.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ferrow/test_support/paths.hpp"

extern char** environ;

namespace ferrow::test::update {
namespace {

namespace fs = std::filesystem;

struct Pipe {
  int read_end = -1;
  int write_end = -1;
};

Pipe make_pipe() {
  int fds[2];
  // Close-on-exec keeps the child from inheriting the original descriptors, while the copies that
  // dup2 puts on its standard streams do not carry the flag and stay open. Without it the child
  // would hold the write end of its own stdin and not see that input end.
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  return {fds[0], fds[1]};
}

// Entries are keyed by the text before '=', so an extra one replaces an inherited one instead of
// standing beside it: PATH=/usr/bin in environ and PATH=/x in extra leave just PATH=/x. If extra
// repeats a name, the last entry wins.
std::vector<std::string> merged_environment(const std::vector<std::string>& extra) {
  std::map<std::string, std::string> entries;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    entries[entry.substr(0, entry.find('='))] = entry;
  }
  for (const std::string& entry : extra) entries[entry.substr(0, entry.find('='))] = entry;
  std::vector<std::string> out;
  for (auto& [name, entry] : entries) out.push_back(std::move(entry));
  return out;
}

// The pointers borrow from texts, which must outlive them and stay unmodified. The closing null
// marks the end of the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

// Starts argv[0] with the given descriptors as its standard streams (-1 keeps ours).
pid_t spawn(std::vector<std::string> argv, std::vector<std::string> env, int in, int out, int err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in >= 0) posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  std::vector<char*> args = pointers(argv);
  std::vector<char*> envp = pointers(env);
  pid_t pid = -1;
  // posix_spawn returns its error number instead of setting errno, hence strerror(rc) below. It
  // takes args[0] as a path and does not search PATH.
  const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("posix_spawn " + argv[0] + ": " + std::strerror(rc));
  return pid;
}

}  // namespace

ScratchDir::ScratchDir() {
  std::string pattern = "/tmp/ferrow-update-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // Directories made read-only by a test must not stop the clean-up.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // is_directory follows symbolic links, so the second test keeps the permission change off a
    // link's target. The rights are added before the iterator moves on, because that step is what
    // enters the directory.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

fs::path ScratchDir::write(const std::string& name, const std::string& contents) const {
  return write_into(path_, name, contents);
}

fs::path ScratchDir::write_into(const fs::path& dir, const std::string& name, const std::string& contents) {
  const fs::path file = dir / name;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << contents;
  return file;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ProgramRun run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       const std::string& input) {
  Pipe in = make_pipe();
  Pipe out = make_pipe();
  Pipe err = make_pipe();
  const pid_t pid = spawn(argv, merged_environment(env), in.read_end, out.write_end, err.write_end);
  ::close(in.read_end);
  ::close(out.write_end);
  ::close(err.write_end);
  // Short inputs fit the pipe's buffer; the child reads them when it likes.
  if (!input.empty()) (void)!::write(in.write_end, input.data(), input.size());
  ::close(in.write_end);

  ProgramRun run;
  pollfd fds[2] = {{out.read_end, POLLIN, 0}, {err.read_end, POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_streams = 2;
  // Both streams are drained together: a child blocked on a full stderr pipe would otherwise not
  // get on with its stdout.
  while (open_streams > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips a negative descriptor and sets its revents to 0, so an ended stream is left
        // alone while the other is still read.
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  run.exited = WIFEXITED(wstatus);
  // The status depends on exited: an exit with code 3 gives true and 3, death by SIGKILL gives
  // false and 9.
  run.status = run.exited ? WEXITSTATUS(wstatus) : WTERMSIG(wstatus);
  return run;
}

UpdatePeer::UpdatePeer(const fs::path& routes, std::optional<fs::path> tls_dir, std::optional<fs::path> log)
    : tls_(tls_dir.has_value()) {
  std::vector<std::string> argv = {ferrow::test::python(),
                                   (support_dir() / "update" / "update_peer.py").string(), "--routes",
                                   routes.string()};
  if (tls_dir) argv.insert(argv.end(), {"--tls-dir", tls_dir->string()});
  if (log) argv.insert(argv.end(), {"--log", log->string()});
  Pipe in = make_pipe();
  Pipe out = make_pipe();
  pid_ = spawn(argv, merged_environment({}), in.read_end, out.write_end, -1);
  ::close(in.read_end);
  ::close(out.write_end);
  stdin_fd_ = in.write_end;
  // The peer's first line: "PORT <n>".
  std::string line;
  char c = 0;
  while (::read(out.read_end, &c, 1) == 1 && c != '\n') line.push_back(c);
  ::close(out.read_end);
  // If the peer ends before printing a whole line, the loop above stops at end of file and this
  // check rejects what came. For "PORT 8123" the text from offset 5 becomes 8123.
  if (line.rfind("PORT ", 0) != 0) throw std::runtime_error("the update peer did not start: " + line);
  port_ = std::stoi(line.substr(5));
}

UpdatePeer::~UpdatePeer() {
  if (stdin_fd_ >= 0) ::close(stdin_fd_);  // the peer stops when its input closes
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // The wait reaps the child so that it does not stay a zombie.
    int wstatus = 0;
    while (::waitpid(pid_, &wstatus, 0) < 0 && errno == EINTR) {
    }
  }
}

std::string UpdatePeer::url(const std::string& path) const {
  return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

}  // namespace ferrow::test::update
