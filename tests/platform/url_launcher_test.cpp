/*
 * Checks how a web address is opened through external launcher programs, from the filter on the
 * address to the processes that run. The launchers are shell scripts in a temporary directory that
 * write to one shared log, so a test reads back which programs ran, in what order and with which
 * arguments. The first tests call the check, the command list, the runner and the program search
 * directly. The later ones point PATH at the scripts and go through DesktopPlatform::open_url.
 */
#include "ferrow/platform/url_launcher.hpp"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/test_support/wait.hpp"

namespace ferrow::platform {
namespace {

// A directory of fake launchers that append their name and arguments, one
// per line, to a log, then exit with a chosen status.
class FakeLaunchers {
 public:
  // Each script appends, so several launches add up in one log in the order they ran: gio called
  // with open and a URL leaves "[gio]", "open" and the URL on three lines. The name and the log
  // path go into the script text as they are, so neither may hold a quote.
  void add(const std::string& name, int exit_status) {
    const auto path = dir_ / name;
    std::ofstream script(path);
    script << "#!/bin/sh\n"
           << "{ echo \"[" << name << "]\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '"
           << log().string() << "'\n"
           << "exit " << exit_status << "\n";
    // The text must be flushed and the file closed before anything runs it; Linux can refuse to
    // execute a file that is still open for writing.
    script.close();
    // The stream creates a file without execute permission, and such a file could not be launched.
    chmod(path.c_str(), 0755);
  }
  [[nodiscard]] std::filesystem::path path(const std::string& name) const { return dir_ / name; }
  [[nodiscard]] std::filesystem::path log() const { return dir_ / "launch.log"; }
  // Before the first launch there is no log; the stream then fails to open and the result is an
  // empty string, which the tests read as "nothing ran".
  [[nodiscard]] std::string logged() const {
    std::ifstream in(log());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  [[nodiscard]] const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  test::TempDir dir_;
};

// Sets PATH for one test and puts the old value back.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& value) {
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("PATH")) saved_ = old;
    setenv("PATH", value.c_str(), 1);
  }
  ~ScopedPath() { setenv("PATH", saved_.c_str(), 1); }
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::string saved_;
};

TEST(UrlLauncherTest, OnlyWebPagesAreLaunched) {
  // Plain http passes for loopback hosts alone, in either case of letters; 127.evil.example shows
  // that a leading "127." is not enough. An address starting with a dash could be taken for an
  // option by the launcher, and control characters and empty hosts are refused too.
  const std::pair<const char*, bool> cases[] = {
      {"https://discord.com/oauth2/authorize?client_id=1&state=abc", true},
      {"HTTPS://Example.com/", true},
      {"http://127.0.0.1:8080/callback", true},
      {"http://localhost/x", true},
      {"http://[::1]:9/x", true},
      {"http://LOCALHOST/x", true},
      {"http://example.com/", false},
      {"http://127.evil.example/", false},
      {"http://127.0.0.1.example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-https://example.com", false},
      {"--help", false},
      {"https://example.com/\nsecond line", false},
      {"https://example.com/\x7f", false},
      {"https://example.com/a\tb", false},
      {"https://", false},
      {"https://:443/path", false},
      {"example.com", false},
      {"", false},
  };
  for (const auto& [url, accepted] : cases) EXPECT_EQ(check_launch_url(url).ok(), accepted) << url;
}

TEST(UrlLauncherTest, LaunchersInTheirOrder) {
  const std::string url = "https://example.com/";
  const std::vector<LaunchCommand> desktop = {
      {"xdg-open", {url}}, {"gio", {"open", url}}, {"gnome-open", {url}}, {"kde-open", {url}}};
  EXPECT_EQ(url_launchers(url, false), desktop);
  std::vector<LaunchCommand> wsl = desktop;
  // Under WSL the list gains one entry at its front; the desktop launchers follow unchanged.
  wsl.insert(wsl.begin(), {"wslview", {url}});
  EXPECT_EQ(url_launchers(url, true), wsl);
}

TEST(UrlLauncherTest, FirstLauncherThatSucceedsEndsTheSearch) {
  FakeLaunchers fakes;
  fakes.add("broken", 3);
  fakes.add("works", 0);
  fakes.add("never", 0);
  // Shell syntax in the URL stays one literal argument: no shell is involved.
  const std::string url = "https://example.com/?a=1&b=$(touch pwned);'q' `x`";
  // One command per outcome: a program that cannot be started, one that exits with 3, one that
  // exits with 0, and one that must not be reached.
  const std::vector<LaunchCommand> commands = {{fakes.path("missing").string(), {url}},
                                               {fakes.path("broken").string(), {url}},
                                               {fakes.path("works").string(), {"open", url}},
                                               {fakes.path("never").string(), {url}}};
  EXPECT_TRUE(run_launchers(commands));
  EXPECT_EQ(fakes.logged(), "[broken]\n" + url + "\n[works]\nopen\n" + url + "\n");
  // Had a shell expanded $(touch pwned), the file would have appeared in the working directory or
  // beside the launchers.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(fakes.dir() / "pwned"));
}

TEST(UrlLauncherTest, AllLaunchersFailing) {
  FakeLaunchers fakes;
  fakes.add("a", 1);
  fakes.add("b", 2);
  EXPECT_FALSE(run_launchers({{fakes.path("a").string(), {"x"}}, {fakes.path("b").string(), {"y"}}}));
  EXPECT_FALSE(run_launchers({{fakes.path("absent").string(), {"x"}}}));
  EXPECT_FALSE(run_launchers({}));
}

TEST(UrlLauncherTest, FindProgramSearchesThePath) {
  FakeLaunchers fakes;
  fakes.add("gio", 0);
  const std::string dir = fakes.dir().string();
  EXPECT_EQ(find_program("gio", "/nonexistent:" + dir), fakes.path("gio"));
  // Splitting at the colons gives empty entries before and after the directory; they must not end
  // the search.
  EXPECT_EQ(find_program("gio", "::" + dir + ":"), fakes.path("gio"));
  EXPECT_EQ(find_program("kde-open", dir), std::nullopt);
  EXPECT_EQ(find_program("launch.log", dir), std::nullopt);  // not executable
  EXPECT_EQ(find_program("gio", ""), std::nullopt);
}

TEST(OpenUrlTest, RunsTheInstalledLaunchersOffTheCallingThread) {
  FakeLaunchers fakes;
  fakes.add("xdg-open", 4);
  fakes.add("gio", 0);
  fakes.add("kde-open", 0);
  // PATH is replaced, not extended, so launchers installed on the machine are out of reach. The
  // scripts still run, since they name /bin/sh in full.
  const ScopedPath path(fakes.dir().string());
  const std::string url = "https://example.com/authorize?state=a%20b&x='1'";
  // No fake wslview: under WSL it is skipped as not installed.
  const std::string expected = "[xdg-open]\n" + url + "\n[gio]\nopen\n" + url + "\n";

  std::vector<std::function<void()>> started;
  // The hook stores the work instead of starting a thread, which lets the test look at the log
  // before and after it runs.
  DesktopPlatform platform(Runtime::create(), {.start_detached = [&](std::function<void()> work) {
                             started.push_back(std::move(work));
                           }});
  // True means that the work was handed over, not that a page opened: no launcher has run at this
  // point.
  EXPECT_TRUE(platform.open_url(url));
  ASSERT_EQ(started.size(), 1U);
  EXPECT_EQ(fakes.logged(), "") << "nothing runs on the calling thread";
  // xdg-open exits with 4, so gio is tried next; it succeeds and kde-open is left alone.
  started[0]();
  EXPECT_EQ(fakes.logged(), expected);
}

TEST(OpenUrlTest, DefaultRunsOnADetachedThread) {
  FakeLaunchers fakes;
  fakes.add("xdg-open", 0);
  const ScopedPath path(fakes.dir().string());
  DesktopPlatform platform(Runtime::create());
  EXPECT_TRUE(platform.open_url("https://example.com/"));
  // The launch happens on another thread at an unknown moment, so the log is polled until it holds
  // the full text.
  EXPECT_TRUE(test::wait_until([&] { return fakes.logged() == "[xdg-open]\nhttps://example.com/\n"; }))
      << fakes.logged();
}

TEST(OpenUrlTest, FalseWithoutLaunchersOrForRefusedUrls) {
  FakeLaunchers fakes;
  const ScopedPath empty_path(fakes.dir().string());
  DesktopPlatform platform(Runtime::create());
  EXPECT_FALSE(platform.open_url("https://example.com/"));

  // With a launcher now installed, a false result can come only from the address being refused.
  fakes.add("xdg-open", 0);
  EXPECT_FALSE(platform.open_url("-https://example.com/"));
  EXPECT_FALSE(platform.open_url("http://example.com/"));
  EXPECT_FALSE(platform.open_url("https://example.com/\r\nx"));
  EXPECT_EQ(fakes.logged(), "");
}

}  // namespace
}  // namespace ferrow::platform
