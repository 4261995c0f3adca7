/*
 * Supplies a plain probe screen that records what reaches it, and builders for the login, recap
 * and account screens in named states. ProbeScreen takes its answers from its options and counts
 * presses, actions and events for a test to read back. The named builders mostly set a state
 * through a constructor or preview call; the scrolled and secured ones run updates to get there.
 * An unknown name gives null.
 */
#include "ferrow/test_support/screen_fixtures.hpp"

#include "ferrow/test_support/match_flow_fixtures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ferrow/session/client_event.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {

ProbeScreen::ProbeScreen(ProbeOptions options) : options_(options) {}

ProbeScreen::~ProbeScreen() = default;

ui::ScreenKind ProbeScreen::type_id() const {
  return options_.kind;
}

bool ProbeScreen::is_overlay() const {
  return options_.overlay;
}

ui::ScreenTransition ProbeScreen::update(ui::ScreenContext& /*ctx*/, float /*dt*/) {
  return ui::screen_transition::None{};
}

// Counts presses only, without looking at the pointer, so a press outside the panel counts as
// well.
void ProbeScreen::handle_clicks(ui::ScreenContext& ctx) {
  if (ctx.input().left_pressed) ++left_presses;
}

// Records each action first, so Escape is both kept in the list and turned into a request to close
// the top screen.
void ProbeScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  actions.push_back(action);
  if (action.kind == ui::InputActionKind::KeyEscape) ctx.actions.push_back(ui::ui_action::CloseTop{});
}

void ProbeScreen::draw(ui::DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Rect& panel = options_.panel;
  // A panel holds what follows until the screen's drawing ends, as the
  // toolkit's panels do.
  canvas.begin_region({gfx::RegionKind::Panel, panel});
  canvas.draw_rect(panel, kPanelColour);
  if (options_.rows == 0) return;
  // As many whole rows as the panel holds; when it cannot hold them all, a
  // scroll bar down its right edge tells that there are more.
  const float room = std::max(panel.h, 0.0f) / kRowHeight;
  // Converting a non-finite float to an integer is undefined, so such a height counts as no room.
  // The cast drops the fraction: space for 4.7 rows shows 4.
  const std::size_t fit = std::isfinite(room) ? static_cast<std::size_t>(room) : 0;
  const std::size_t shown = std::min(options_.rows, fit);
  const std::size_t hidden = options_.rows - shown;
  // Rows give up width for the scroll bar only when some are hidden; the clamp keeps the width
  // from going negative in a panel narrower than the bar.
  const float row_width = hidden > 0 ? std::max(panel.w - kScrollBarWidth, 0.0f) : panel.w;
  // The list region carries the number of hidden rows, capped to what 32 bits can hold.
  const gfx::RegionScope list(canvas, {gfx::RegionKind::List, panel, static_cast<std::uint32_t>(std::min<std::size_t>(
                                                                          hidden, UINT32_MAX))});
  for (std::size_t i = 0; i < shown; ++i) {
    // Each row starts a full kRowHeight below the last but is drawn two units shorter, which
    // leaves a gap between rows.
    const gfx::Rect row{panel.x, panel.y + kRowHeight * static_cast<float>(i), row_width, kRowHeight - 2.0f};
    const gfx::RegionScope region(canvas, {gfx::RegionKind::ListRow, row});
    canvas.draw_rect(row, kRowColour);
  }
  if (hidden == 0) return;
  // Measured back from the panel's right edge, so the bar ends there even when row_width was
  // clamped to zero.
  const gfx::Rect track{panel.x + row_width, panel.y, panel.x + panel.w - (panel.x + row_width), panel.h};
  const gfx::RegionScope cue(canvas, {gfx::RegionKind::Cue, track});
  // The thumb takes the share of rows that are shown: 4 of 10 gives 0.4 of the track. The minimum
  // below keeps it visible when that share is tiny or zero. The row count cannot be zero here
  // because of the early return.
  const float thumb = track.h * static_cast<float>(shown) / static_cast<float>(options_.rows);
  canvas.draw_rect({track.x, track.y, track.w, std::max(thumb, kMinThumb)}, kRowColour);
}

bool ProbeScreen::captures_input() const {
  return options_.overlay;
}

bool ProbeScreen::is_transparent() const {
  return options_.transparent;
}

// Counts the event whether or not the options say to consume it, so a test can tell an event that
// was offered from one that was taken.
bool ProbeScreen::on_client_event(const session::ClientEvent& /*event*/) {
  ++events;
  return options_.consumes_events;
}

// Overrides only the overlay flag in its own copy of the options; the rest stays as the caller set
// it.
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

// Gives a request that nothing here completes, which holds a screen in its waiting state. The
// holder has to exist before make returns the completer, so it starts as an empty optional and is
// filled afterwards.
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
    // Both flags are set together, so the preview covers the browser having opened and having
    // failed.
    wait.browser_opened = true;
    wait.browser_failed = true;
    screen->preview(scr::LoginMode::SignIn, "", "", std::move(wait));
  } else if (name == "failed") {
    screen->preview(scr::LoginMode::SignIn, "Vanguard", "hunter22",
                    as::Failed{std::string(kFixtureLongFailure)});
  } else {
    // The screen already made is released on this path.
    return nullptr;
  }
  return screen;
}

// Kinds, quantities and grades each cycle at their own length, so neighbouring items differ and
// the same count always gives the same list.
std::vector<GridItem> recap_items(std::size_t count) {
  constexpr std::size_t kGradeCycle = kItemGradeCount + 1;  // the last one ungraded
  constexpr std::uint32_t kQuantityCycle = 7;
  std::vector<GridItem> items(count);
  for (std::size_t i = 0; i < count; ++i) {
    items[i].kind = static_cast<ItemKindTag>(i % kPlainItemKindCount);
    // Quantities run from 1 to 7 and start again, so none is zero: item 6 has 7 and item 7 has 1.
    items[i].count = static_cast<std::uint32_t>(i % kQuantityCycle) + 1;
    const std::size_t grade = i % kGradeCycle;
    // On the extra turn of the cycle the grade is left at its default.
    if (grade < kItemGradeCount) items[i].grade = static_cast<ItemGrade>(grade);
  }
  return items;
}

// The kills by type add up to the total, 3 + 2 + 2 = 7; change them together.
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

// Here too the kills agree with the total, 3 + 2 = 5.
session::ExtractionRecap extraction_recap(std::size_t items) {
  session::ExtractionRecap recap;
  recap.extracted_items = recap_items(items);
  recap.total_kills = 5;
  recap.time_in_match = 1261.0f;
  recap.kills_by_type = {{"Crawler", 3}, {"Marauder", 2}};
  return recap;
}

std::unique_ptr<screens::DeathScreen> death_fixture(std::string_view name) {
  if (name == "40-scrolled") {
    // Five wheel notches down: six rows above the window, 28 under it.
    constexpr std::size_t kItems = 40;
    constexpr float kNotches = -5.0f;
    auto screen = std::make_unique<screens::DeathScreen>(death_recap(kItems));
    gfx::TextInput text;
    text.screen_w = 1280.0f;
    text.screen_h = 720.0f;
    // A negative wheel value scrolls down. One update is enough, as all five notches arrive in the
    // same frame.
    text.wheel = kNotches;
    std::vector<ui::UiAction> actions;
    ui::ScreenContext ctx{.actions = actions, .text = &text};
    (void)screen->update(ctx, 0.0f);
    return screen;
  }
  for (const std::size_t count : {0, 3, 40}) {
    // Compares the whole text of the number, so "3" matches and "03" does not.
    if (name == std::to_string(count)) return std::make_unique<screens::DeathScreen>(death_recap(count));
  }
  return nullptr;
}

std::unique_ptr<screens::ExtractionSuccessScreen> extraction_fixture(std::string_view name) {
  constexpr std::size_t kGuestItems = 12;
  if (name == "guest")
    return std::make_unique<screens::ExtractionSuccessScreen>(extraction_recap(kGuestItems), true);
  if (name == "secured") {
    // A guest's recap seen in a frame of the guest account, then in one of
    // the account the upgrade form made.
    auto screen = std::make_unique<screens::ExtractionSuccessScreen>(extraction_recap(kGuestItems), true);
    // The guest frame must come first, since the screen has to see the account change from guest
    // to named. Each frame gets a fresh context and action list.
    for (const bool guest : {true, false}) {
      std::vector<ui::UiAction> actions;
      ui::ScreenContext ctx{.actions = actions};
      ctx.is_guest = guest;
      (void)screen->update(ctx, 0.0f);
    }
    // Stops the test with an exception if the updates did not lead to the secured state, so that
    // the wrong recap is not taken for it.
    if (!screen->secured()) throw std::logic_error("extraction fixture \"secured\" still shows a guest's recap");
    return screen;
  }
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
  // Returned without a preview call, so this is the state the constructor leaves.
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
  } else if (name == "error-300" || name == "error-2000") {
    // The number in the name is the length asked for; both cases differ only in that.
    screen->preview(scr::SettingsFocus::None, false, "", ss::Error{long_failure_message(name == "error-300" ? 300 : 2000)});
  } else {
    return nullptr;
  }
  return screen;
}

}  // namespace ferrow::test
