#pragma once

// Builders of screen inputs shared by the screen tests, the screen gallery
// and the screen benchmarks. Header-only: the gallery and the benchmarks use
// it without the test support library.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/client_lib/client_event.hpp"
#include "ferrow/client_lib/pending_result.hpp"
#include "ferrow/client_lib/platform_services.hpp"
#include "ferrow/client_lib/recaps.hpp"
#include "ferrow/client_lib/screen/account_settings_screen.hpp"
#include "ferrow/client_lib/screen/account_upgrade_screen.hpp"
#include "ferrow/client_lib/screen/death_screen.hpp"
#include "ferrow/client_lib/screen/extraction_success_screen.hpp"
#include "ferrow/client_lib/screen/login_screen.hpp"
#include "ferrow/client_lib/ui/contexts.hpp"
#include "ferrow/client_lib/ui/input_actions.hpp"
#include "ferrow/client_lib/ui/screen.hpp"
#include "ferrow/client_lib/ui/screen_kind.hpp"
#include "ferrow/client_lib/ui/ui_action.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_kind.hpp"

namespace ferrow::test {

// How a probe screen sits on the stack and answers client events.
struct ProbeOptions {
  client::ui::ScreenKind kind = client::ui::ScreenKind::Game;
  bool overlay = false;
  bool transparent = false;
  bool consumes_events = false;
  gfx::Rect panel{340.0f, 160.0f, 600.0f, 400.0f};
  std::size_t rows = 0;  // list rows drawn inside the panel
};

// A screen that records what reaches it: left presses its update sees, the
// input actions handed to it and the client events offered to it. Escape
// queues a close; it draws its panel and `rows` list rows.
class ProbeScreen final : public client::ui::Screen {
 public:
  static constexpr float kRowHeight = 20.0f;
  static constexpr gfx::Color kPanelColour = gfx::Color::from_rgba8(30, 34, 44);
  static constexpr gfx::Color kRowColour = gfx::Color::from_rgba8(60, 70, 90);

  explicit ProbeScreen(ProbeOptions options = {}) : options_(options) {}

  [[nodiscard]] client::ui::ScreenKind type_id() const override { return options_.kind; }
  [[nodiscard]] bool is_overlay() const override { return options_.overlay; }
  client::ui::ScreenTransition update(client::ui::ScreenContext& ctx, float /*dt*/) override {
    if (ctx.input().left_pressed) ++left_presses;
    return client::ui::screen_transition::None{};
  }
  void handle_input(client::ui::ScreenContext& ctx, const client::ui::InputAction& action) override {
    actions.push_back(action);
    if (action.kind == client::ui::InputActionKind::KeyEscape)
      ctx.actions.push_back(client::ui::ui_action::CloseTop{});
  }
  void draw(client::ui::DrawContext& ctx) override {
    ctx.canvas.draw_rect(options_.panel, kPanelColour);
    for (std::size_t i = 0; i < options_.rows; ++i) {
      const float y = options_.panel.y + kRowHeight * static_cast<float>(i);
      if (y + kRowHeight > options_.panel.y + options_.panel.h) break;
      ctx.canvas.draw_rect({options_.panel.x, y, options_.panel.w, kRowHeight - 2.0f}, kRowColour);
    }
  }
  [[nodiscard]] bool captures_input() const override { return options_.overlay; }
  [[nodiscard]] bool is_transparent() const override { return options_.transparent; }
  bool on_client_event(const client::ClientEvent& /*event*/) override {
    ++events;
    return options_.consumes_events;
  }

  int left_presses = 0;
  int events = 0;
  std::vector<client::ui::InputAction> actions;

 private:
  ProbeOptions options_;
};

// A root probe screen.
[[nodiscard]] inline std::unique_ptr<ProbeScreen> probe_root(ProbeOptions options = {}) {
  options.overlay = false;
  return std::make_unique<ProbeScreen>(options);
}

// An overlay probe screen.
[[nodiscard]] inline std::unique_ptr<ProbeScreen> probe_overlay(bool transparent,
                                                                bool consumes_events = false) {
  ProbeOptions options;
  options.kind = client::ui::ScreenKind::AccountSettings;
  options.overlay = true;
  options.transparent = transparent;
  options.consumes_events = consumes_events;
  return std::make_unique<ProbeScreen>(options);
}

// A request handle whose task never finishes while the handle lives: the
// handle itself keeps the task's end.
[[nodiscard]] inline client::PendingJson never_finished_request() {
  auto holder = std::make_shared<std::optional<client::TaskCompleter<client::JsonValue>>>();
  auto [handle, completer] = client::PendingJson::make(holder);
  holder->emplace(std::move(completer));
  return std::move(handle);
}

inline constexpr std::string_view kFixtureAuthUrl = "https://accounts.vexholm.test";
inline constexpr std::string_view kFixtureRouterUrl = "https://router.vexholm.test";
inline constexpr std::string_view kFixtureAuthorizeUrl =
    "https://discord.com/oauth2/authorize?client_id=104729&state=7f3e9a1c2b8d4e6f0a5b3c7d9e1f2a4b";
inline constexpr std::string_view kFixtureLongFailure =
    "Invalid username or password. The account service could not verify these credentials; "
    "check the spelling and try again.";

// The sign-in screen in a named state: "idle", "register", "authenticating",
// "discord-waiting" (the browser did not open) or "failed" (a failure too long
// for the form). Null for another name.
[[nodiscard]] inline std::unique_ptr<client::screen::LoginScreen> login_fixture(std::string_view name) {
  namespace scr = client::screen;
  namespace as = client::screen::auth_state;
  auto screen =
      std::make_unique<scr::LoginScreen>(std::string(kFixtureAuthUrl), std::string(kFixtureRouterUrl));
  if (name == "idle") {
    screen->preview(scr::LoginMode::SignIn, "", "", as::Idle{});
  } else if (name == "register") {
    screen->preview(scr::LoginMode::Register, "Vanguard", "hunter22", as::Idle{});
  } else if (name == "authenticating") {
    screen->preview(scr::LoginMode::SignIn, "Vanguard", "hunter22",
                    as::Authenticating{never_finished_request()});
  } else if (name == "discord-waiting") {
    as::DiscordWaiting wait;
    wait.oauth_state = "s1";
    wait.authorize_url = std::string(kFixtureAuthorizeUrl);
    wait.browser_opened = true;
    wait.browser_failed = true;
    screen->preview(scr::LoginMode::SignIn, "", "", std::move(wait));
  } else if (name == "failed") {
    screen->preview(scr::LoginMode::SignIn, "Vanguard", "hunter22",
                    as::Failed{std::string(kFixtureLongFailure)});
  } else {
    return nullptr;
  }
  return screen;
}

// `count` recap items of plain kinds with every grade and ungraded ones,
// quantities from 1 to 7, in a fixed order.
[[nodiscard]] inline std::vector<GridItem> recap_items(std::size_t count) {
  constexpr std::size_t kGradeCycle = kItemGradeCount + 1;  // the last one ungraded
  constexpr std::uint32_t kQuantityCycle = 7;
  std::vector<GridItem> items(count);
  for (std::size_t i = 0; i < count; ++i) {
    items[i].kind = static_cast<ItemKindTag>(i % kPlainItemKindCount);
    items[i].count = static_cast<std::uint32_t>(i % kQuantityCycle) + 1;
    const std::size_t grade = i % kGradeCycle;
    if (grade < kItemGradeCount) items[i].grade = static_cast<ItemGrade>(grade);
  }
  return items;
}

[[nodiscard]] inline client::DeathRecap death_recap(std::size_t items) {
  client::DeathRecap recap;
  recap.items_lost = recap_items(items);
  recap.enemies_eliminated = 7;
  recap.items_collected = 12;
  recap.time_survived = 754.5f;
  recap.cause_of_death = "Sentinel Drone";
  recap.kills_by_type = {{"Crawler", 3}, {"Sentinel Drone", 2}, {"Marauder", 2}};
  return recap;
}

[[nodiscard]] inline client::ExtractionRecap extraction_recap(std::size_t items) {
  client::ExtractionRecap recap;
  recap.extracted_items = recap_items(items);
  recap.total_kills = 5;
  recap.time_in_match = 1261.0f;
  recap.kills_by_type = {{"Crawler", 3}, {"Marauder", 2}};
  return recap;
}

// The death recap with "0", "3" or "40" items lost. Null for another name.
[[nodiscard]] inline std::unique_ptr<client::screen::DeathScreen> death_fixture(std::string_view name) {
  for (const std::size_t count : {0, 3, 40}) {
    if (name == std::to_string(count))
      return std::make_unique<client::screen::DeathScreen>(death_recap(count));
  }
  return nullptr;
}

// The extraction recap with "0", "3" or "40" items, or "guest" (12 items for
// a guest account). Null for another name.
[[nodiscard]] inline std::unique_ptr<client::screen::ExtractionSuccessScreen> extraction_fixture(
    std::string_view name) {
  constexpr std::size_t kGuestItems = 12;
  if (name == "guest")
    return std::make_unique<client::screen::ExtractionSuccessScreen>(extraction_recap(kGuestItems), true);
  for (const std::size_t count : {0, 3, 40}) {
    if (name == std::to_string(count))
      return std::make_unique<client::screen::ExtractionSuccessScreen>(extraction_recap(count), false);
  }
  return nullptr;
}

// The account upgrade form: "idle", "pending" or "failed". Null for another name.
[[nodiscard]] inline std::unique_ptr<client::screen::AccountUpgradeScreen> upgrade_fixture(
    std::string_view name) {
  namespace us = client::screen::upgrade_state;
  auto screen = std::make_unique<client::screen::AccountUpgradeScreen>(std::string(kFixtureAuthUrl),
                                                                       "GUEST-TOKEN", "Guest-4821");
  if (name == "idle") return screen;
  if (name == "pending") {
    screen->preview("hunter2222", us::Pending{never_finished_request()});
  } else if (name == "failed") {
    screen->preview("hunter2222", us::Failed{"Username already taken"});
  } else {
    return nullptr;
  }
  return screen;
}

// The account settings: "none", "display-name" or "password" focused
// (password with the confirmation focused and an error shown). Null for
// another name.
[[nodiscard]] inline std::unique_ptr<client::screen::AccountSettingsScreen> account_settings_fixture(
    std::string_view name) {
  namespace scr = client::screen;
  namespace ss = client::screen::settings_status;
  auto screen =
      std::make_unique<scr::AccountSettingsScreen>(std::string(kFixtureAuthUrl), "TOKEN", "Vanguard");
  if (name == "none") {
    screen->preview(scr::SettingsFocus::None, false, "", ss::Success{"Display name updated"});
  } else if (name == "display-name") {
    screen->preview(scr::SettingsFocus::DisplayName, false, "", ss::Idle{});
  } else if (name == "password") {
    screen->preview(scr::SettingsFocus::Password, true, "hunter2222", ss::Error{"Passwords do not match"});
  } else {
    return nullptr;
  }
  return screen;
}

}  // namespace ferrow::test
