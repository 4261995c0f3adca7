// The account overlays over real TLS: the desktop platform sends the upgrade,
// set-password and link requests to a loopback peer, and the link's browser
// launcher goes to a starter the test captures.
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
#include "ferrow/screens/account_settings_screen.hpp"
#include "ferrow/screens/account_upgrade_screen.hpp"
#include "ferrow/test_support/https_peer.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {
namespace {

namespace scr = screens;
using gfx::Key;
using nlohmann::json;

// PATH holds only `dir` for the life of the object.
class ScopedPath {
 public:
  // The old value is copied into a string before setenv, which may make the pointer from getenv
  // invalid. The change affects the whole process, so the object should live no longer than the
  // code that needs it.
  explicit ScopedPath(const std::filesystem::path& dir) {
    if (const char* old = std::getenv("PATH")) saved_ = old;
    setenv("PATH", dir.c_str(), 1);
  }
  ~ScopedPath() { setenv("PATH", saved_.c_str(), 1); }
  // A copy would put PATH back a second time when it ended, perhaps while another object still
  // relied on its own value.
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::string saved_;
};

// Joins a loopback HTTPS peer, the real desktop platform and the screen harness. A test pushes an
// overlay, feeds it input, runs frames until the reply has been taken up, then reads from the peer
// what was sent. Fatal checks in SetUp keep the test body from running on a half-built fixture.
class AccountUpgradeAndSettingsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    auto certs = make_test_certificates(dir_.path() / "certs");
    ASSERT_TRUE(certs.ok()) << certs.error().message();
    // Fixed replies by path. A request to a path that is not listed gets a 404 with an empty
    // object, so a wrong address shows up as a failed reply.
    const json script = {{"routes",
                          {{"/upgrade-guest", {{"body", R"({"success":true,"access_token":"NEW"})"}}},
                           {"/account/set-password", {{"body", "{}"}}},
                           {"/oauth/discord/authorize",
                            {{"body", R"({"authorize_url":"https://127.0.0.1:{port}/l","state":"s"})"}}}}},
                         {"default", {{"status", 404}, {"body", "{}"}}}};
    auto peer = HttpsPeer::start(dir_.path(), script, *certs);
    ASSERT_TRUE(peer.ok()) << peer.error().message();
    peer_.emplace(std::move(peer).value());
    platform::DesktopPlatformOptions options;
    // The peer's certificate comes from this test authority, which the system's own list does not
    // hold, so the client has to be given it to accept the connection.
    options.http.ca_file = certs->ca_cert;
    // Launch work is stored instead of run, so a test can count the launches and no browser opens.
    options.start_detached = [this](std::function<void()> work) { launches_.push_back(std::move(work)); };
    desktop_ = std::make_unique<platform::DesktopPlatform>(platform::Runtime::create(), std::move(options));
    harness_.platform = desktop_.get();
    harness_.stack().enter_root(ui::make_placeholder_screen(ui::ScreenKind::Game, "game"));
  }

  // Frames until the screen's request was answered (the status is no longer pending).
  template <class Done>
  std::vector<ui::UiAction> run_until(Done done) {
    std::vector<ui::UiAction> all;
    // Every poll runs one empty frame before it asks done(), because replies reach the screens
    // through frames. If the time runs out the check fails, and the actions gathered so far are
    // still returned.
    EXPECT_TRUE(wait_until([&] {
      for (ui::UiAction& action : harness_.frame({})) all.push_back(std::move(action));
      return done();
    }));
    return all;
  }

  std::vector<PeerEvent> requests_to(std::string_view path) const {
    std::vector<PeerEvent> found;
    for (PeerEvent& event : peer_->requests()) {
      if (event.path == path) found.push_back(std::move(event));
    }
    return found;
  }

  // Members are destroyed from the bottom up: the harness goes before the platform it points to,
  // and the platform before launches_, which its starter callback writes to.
  TempDir dir_;
  std::optional<HttpsPeer> peer_;
  std::vector<std::function<void()>> launches_;
  std::unique_ptr<platform::DesktopPlatform> desktop_;
  ScreenHarness harness_;
};

TEST_F(AccountUpgradeAndSettingsE2e, UpgradeSendsItsBodyInKeyOrderAndPrintsOnce) {
  harness_.stack().push_overlay(std::make_unique<scr::AccountUpgradeScreen>(peer_->url(""), "GUEST", "Ace"));
  const scr::UpgradeLayout l = scr::AccountUpgradeScreen::layout(harness_.size());
  FrameInput input = FrameInput::click({l.password.x + 2.0f, l.password.y + 2.0f});
  harness_.frame(input);
  // Clears the click, so the same input can type the text into both fields without moving the
  // focus again.
  input = {};
  input.typed = U"secret-pw";
  harness_.frame(input);
  harness_.frame(FrameInput::click({l.confirm.x + 2.0f, l.confirm.y + 2.0f}));
  harness_.frame(input);
  // Started before Return, since the reply may be taken up in any of the frames that follow.
  testing::internal::CaptureStdout();
  harness_.frame(FrameInput::press({Key::Return}));
  // A stack of one means the overlay has closed and the root alone is left.
  const std::vector<ui::UiAction> actions = run_until([&] { return harness_.stack().size() == 1; });
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(actions.size(), 1U);
  EXPECT_NE(actions[0].get_if<ui::ui_action::AccountUpdated>(), nullptr);
  EXPECT_EQ(printed, "Account upgrade successful for user Ace\n");
  const std::vector<PeerEvent> sent = requests_to("/upgrade-guest");
  ASSERT_EQ(sent.size(), 1U);
  // Compared as text and not as parsed JSON, so the order of the keys counts too.
  EXPECT_EQ(sent[0].body, R"({"new_username":"Ace","password":"secret-pw","token":"GUEST"})");
}

TEST_F(AccountUpgradeAndSettingsE2e, SetPasswordCarriesTheBearerToken) {
  auto made = std::make_unique<scr::AccountSettingsScreen>(peer_->url(""), "T", "Nova");
  scr::AccountSettingsScreen* screen = made.get();
  harness_.stack().push_overlay(std::move(made));
  const scr::SettingsLayout l = scr::AccountSettingsScreen::layout(harness_.size());
  harness_.frame(FrameInput::click({l.password_area.x + 2.0f, l.password_area.y + 2.0f}));
  FrameInput typed;
  typed.typed = U"long-password";
  harness_.frame(typed);
  harness_.frame(FrameInput::press({Key::Tab}));
  harness_.frame(typed);
  harness_.frame(FrameInput::press({Key::Return}));
  // Waits for any state other than Pending, so a refused request ends the wait as well; the check
  // after it tells success from failure.
  run_until([&] { return !std::holds_alternative<scr::settings_status::Pending>(screen->status()); });
  ASSERT_TRUE(std::holds_alternative<scr::settings_status::Success>(screen->status()));
  const std::vector<PeerEvent> sent = requests_to("/account/set-password");
  ASSERT_EQ(sent.size(), 1U);
  // Comparing the whole list also requires that the header was sent exactly once.
  EXPECT_EQ(sent[0].header_values("Authorization"), std::vector<std::string>{"Bearer T"});
  const std::vector<std::string> types = sent[0].header_values("Content-Type");
  ASSERT_FALSE(types.empty());
  // The header may occur more than once; the last value is the one checked.
  EXPECT_EQ(types.back(), "application/json");
  // Both fields were filled, yet the password goes out once and the repeat stays in the form.
  EXPECT_EQ(sent[0].body, R"({"password":"long-password"})");
}

TEST_F(AccountUpgradeAndSettingsE2e, LinkReplyStartsTheLauncherOnce) {
  const std::filesystem::path bin = dir_.path() / "bin";
  std::filesystem::create_directories(bin);
  const std::filesystem::path program = bin / "xdg-open";
  // The stream is a temporary, closed at the end of this statement, so the script is fully written
  // before its mode is changed.
  std::ofstream(program) << "#!/bin/sh\nexit 0\n";
  // A search through PATH skips files without execute permission.
  chmod(program.c_str(), 0755);
  // Set once the script exists. From here to the end of the test it is the one program PATH can
  // find.
  ScopedPath path(bin);

  auto made = std::make_unique<scr::AccountSettingsScreen>(peer_->url(""), "T", "Nova");
  scr::AccountSettingsScreen* screen = made.get();
  harness_.stack().push_overlay(std::move(made));
  const scr::SettingsLayout l = scr::AccountSettingsScreen::layout(harness_.size());
  harness_.frame(FrameInput::click({l.link.x + 2.0f, l.link.y + 2.0f}));
  run_until([&] { return !std::holds_alternative<scr::settings_status::Pending>(screen->status()); });
  const auto* success = std::get_if<scr::settings_status::Success>(&screen->status());
  ASSERT_NE(success, nullptr);
  EXPECT_EQ(success->message, "Finish linking in your browser");
  // The stored work is counted and never called, so the test starts no process through it.
  EXPECT_EQ(launches_.size(), 1U);
  const std::vector<PeerEvent> sent = requests_to("/oauth/discord/authorize");
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0].body, R"({"action":"link","token":"T"})");
}

}  // namespace
}  // namespace ferrow::test
