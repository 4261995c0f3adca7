#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/session/platform_services.hpp"

namespace ferrow::test {

ProbeScreen::ProbeScreen(ProbeOptions options) : options_(options) {}

ProbeScreen::~ProbeScreen() = default;

ui::ScreenKind ProbeScreen::type_id() const {
  return options_.kind;
}

bool ProbeScreen::is_overlay() const {
  return options_.overlay;
}

ui::ScreenTransition ProbeScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  if (ctx.input().left_pressed) ++left_presses;
  return ui::screen_transition::None{};
}

void ProbeScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  actions.push_back(action);
  if (action.kind == ui::InputActionKind::KeyEscape) ctx.actions.push_back(ui::ui_action::CloseTop{});
}

void ProbeScreen::draw(ui::DrawContext& ctx) {
  ctx.canvas.draw_rect(options_.panel, kPanelColour);
  for (std::size_t i = 0; i < options_.rows; ++i) {
    const float y = options_.panel.y + kRowHeight * static_cast<float>(i);
    if (y + kRowHeight > options_.panel.y + options_.panel.h) break;
    ctx.canvas.draw_rect({options_.panel.x, y, options_.panel.w, kRowHeight - 2.0f}, kRowColour);
  }
}

bool ProbeScreen::captures_input() const {
  return options_.overlay;
}

bool ProbeScreen::is_transparent() const {
  return options_.transparent;
}

bool ProbeScreen::on_client_event(const session::ClientEvent& /*event*/) {
  ++events;
  return options_.consumes_events;
}

std::unique_ptr<ProbeScreen> probe_root(ProbeOptions options) {
  options.overlay = false;
  return std::make_unique<ProbeScreen>(options);
}

std::unique_ptr<ProbeScreen> probe_overlay(bool transparent, bool consumes_events) {
  ProbeOptions options;
  options.kind = ui::ScreenKind::AccountSettings;
  options.overlay = true;
  options.transparent = transparent;
  options.consumes_events = consumes_events;
  return std::make_unique<ProbeScreen>(options);
}

session::PendingJson never_finished_request() {
  auto holder = std::make_shared<std::optional<session::TaskCompleter<session::JsonValue>>>();
  auto [handle, completer] = session::PendingJson::make(holder);
  holder->emplace(std::move(completer));
  return std::move(handle);
}

std::unique_ptr<screens::LoginScreen> login_fixture(std::string_view name) {
  namespace scr = screens;
  namespace as = screens::auth_state;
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

std::vector<GridItem> recap_items(std::size_t count) {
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

session::DeathRecap death_recap(std::size_t items) {
  session::DeathRecap recap;
  recap.items_lost = recap_items(items);
  recap.enemies_eliminated = 7;
  recap.items_collected = 12;
  recap.time_survived = 754.5f;
  recap.cause_of_death = "Sentinel Drone";
  recap.kills_by_type = {{"Crawler", 3}, {"Sentinel Drone", 2}, {"Marauder", 2}};
  return recap;
}

session::ExtractionRecap extraction_recap(std::size_t items) {
  session::ExtractionRecap recap;
  recap.extracted_items = recap_items(items);
  recap.total_kills = 5;
  recap.time_in_match = 1261.0f;
  recap.kills_by_type = {{"Crawler", 3}, {"Marauder", 2}};
  return recap;
}

std::unique_ptr<screens::DeathScreen> death_fixture(std::string_view name) {
  for (const std::size_t count : {0, 3, 40}) {
    if (name == std::to_string(count)) return std::make_unique<screens::DeathScreen>(death_recap(count));
  }
  return nullptr;
}

std::unique_ptr<screens::ExtractionSuccessScreen> extraction_fixture(std::string_view name) {
  constexpr std::size_t kGuestItems = 12;
  if (name == "guest")
    return std::make_unique<screens::ExtractionSuccessScreen>(extraction_recap(kGuestItems), true);
  for (const std::size_t count : {0, 3, 40}) {
    if (name == std::to_string(count))
      return std::make_unique<screens::ExtractionSuccessScreen>(extraction_recap(count), false);
  }
  return nullptr;
}

std::unique_ptr<screens::AccountUpgradeScreen> upgrade_fixture(std::string_view name) {
  namespace us = screens::upgrade_state;
  auto screen = std::make_unique<screens::AccountUpgradeScreen>(std::string(kFixtureAuthUrl), "GUEST-TOKEN",
                                                                "Guest-4821");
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

std::unique_ptr<screens::AccountSettingsScreen> account_settings_fixture(std::string_view name) {
  namespace scr = screens;
  namespace ss = screens::settings_status;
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
