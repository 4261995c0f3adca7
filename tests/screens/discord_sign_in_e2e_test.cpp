// A Discord sign-in from the sign-in screen over real TLS: the desktop
// platform sends the authorize request and the polls to a loopback peer and
// hands the browser launcher to a starter the test captures.
#include <utility>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/screens/login_screen.hpp"
#include "ferrow/test_support/https_peer.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test::discord_sign_in_e2e_test {
namespace {

using nlohmann::json;

// PATH holds only `dir` for the life of the object.
class ScopedPath {
 public:
  // The old value is copied into a string before setenv runs, because the pointer getenv returns
  // may no longer be valid after it.
  explicit ScopedPath(const std::filesystem::path& dir) {
    if (const char* old = std::getenv("PATH")) saved_ = old;
    setenv("PATH", dir.c_str(), 1);
  }
  ~ScopedPath() { setenv("PATH", saved_.c_str(), 1); }
  // A copy would restore PATH a second time, at the end of a different scope.
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::string saved_;
};

// An "xdg-open" that writes its arguments to `log`, one a line.
void write_fake_launcher(const std::filesystem::path& dir, const std::filesystem::path& log) {
  // The name must be exactly the program the platform looks up, since this directory is the only
  // one on PATH during the test.
  const std::filesystem::path program = dir / "xdg-open";
  // The script needs nothing from PATH itself: the shell is named by its full path and echo is
  // built into it. It appends, so a second start would add lines instead of hiding the first. The
  // temporary stream closes the file at the end of this statement, before anything can run it.
  std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" << log.string() << "'; done\n";
  // A file created through ofstream has no execute bit, so without this the launcher could not be
  // started.
  chmod(program.c_str(), 0755);
}

// A missing file gives an empty string, so a launcher that never ran shows up as a failed
// comparison.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DiscordSignInE2e, AuthorizeThreePollsAndOneBrowserStart) {
  // Declared first and so destroyed last, after the peer and the PATH guard that use paths inside
  // it.
  TempDir dir;
  auto certs = make_test_certificates(dir.path() / "certs");
  ASSERT_TRUE(certs.ok()) << certs.error().message();
  // The poll route lists three answers, handed out one per request: two pending, then complete.
  // The {port} in the authorize body has to come out as the peer's own port, which the launcher
  // check at the end relies on.
  const json script = {
      {"routes",
       {{"/oauth/discord/authorize",
         {{"body", R"({"authorize_url":"https://127.0.0.1:{port}/a","state":"s1"})"}}},
        {"/oauth/discord/poll",
         json::array({{{"body", R"({"status":"pending"})"}},
                      {{"body", R"({"status":"pending"})"}},
                      {{"body", R"({"status":"complete","access_token":"T","display_name":"N"})"}}})}}},
      {"default", {{"status", 404}, {"body", "{}"}}}};
  auto peer = HttpsPeer::start(dir.path(), script, *certs);
  ASSERT_TRUE(peer.ok()) << peer.error().message();

  const std::filesystem::path bin = dir.path() / "bin";
  std::filesystem::create_directories(bin);
  const std::filesystem::path launch_log = dir.path() / "launched.txt";
  write_fake_launcher(bin, launch_log);
  ScopedPath path(bin);

  // Declared before the platform because the starter below keeps a reference to it.
  std::vector<std::function<void()>> launches;
  platform::DesktopPlatformOptions options;
  // The peer's certificate comes from the test's own authority, so the client has to be told to
  // accept that authority.
  options.http.ca_file = certs->ca_cert;
  // The work is stored, not run, so the test can count the starts first and then run the one it
  // expects.
  options.start_detached = [&launches](std::function<void()> work) { launches.push_back(std::move(work)); };
  platform::DesktopPlatform desktop(platform::Runtime::create(), std::move(options));

  ScreenHarness harness;
  harness.platform = &desktop;
  harness.stack().enter_root(std::make_unique<screens::LoginScreen>(peer->url(""), "https://router.test"));
  const gfx::Rect discord = screens::login_layout(harness.size()).discord;
  // One pixel inside the button's top-left corner, taken from the same layout function at the
  // harness's size.
  harness.frame(FrameInput::click({discord.x + 1.0f, discord.y + 1.0f}));

  // Whole seconds of screen time a frame, so each poll falls due as soon as
  // the previous answer is in.
  std::vector<ui::UiAction> queued;
  // Each try runs one frame and overwrites `queued`; the wait stops at the first frame that yields
  // an action, so that action is not lost.
  ASSERT_TRUE(wait_until([&] {
    queued = harness.frame({}, 1.0f);
    return !queued.empty();
  }));

  ASSERT_EQ(queued.size(), 1U);
  const auto* signed_in = queued[0].get_if<ui::ui_action::SignedIn>();
  ASSERT_NE(signed_in, nullptr);
  EXPECT_EQ(signed_in->access_token, "T");
  EXPECT_EQ(signed_in->display_name, "N");
  EXPECT_EQ(signed_in->router_url, "https://router.test");

  const std::vector<PeerEvent> requests = peer->requests();
  // One authorize plus three polls. A poll sent after the complete answer would make it five.
  ASSERT_EQ(requests.size(), 4U);
  EXPECT_EQ(requests[0].path, "/oauth/discord/authorize");
  // Parsing with exceptions off turns a malformed body into a discarded value, which compares
  // unequal and fails here without throwing. Key order does not matter, but origin must be present
  // as null.
  EXPECT_EQ(json::parse(requests[0].body, nullptr, false), (json{{"action", "login"}, {"origin", nullptr}}));
  for (std::size_t i = 1; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].path, "/oauth/discord/poll");
    EXPECT_EQ(requests[i].body, R"({"state":"s1"})");
  }

  ASSERT_EQ(launches.size(), 1U);
  // The log is read straight after this call, so the work has to return only once the launcher has
  // finished writing.
  launches[0]();
  EXPECT_EQ(read_text(launch_log), peer->url("/a") + "\n");
}

}  // namespace
}  // namespace ferrow::test::discord_sign_in_e2e_test
