#pragma once

// Builders of screen inputs shared by the screen tests, the screen gallery
// and the screen benchmarks (library ferrow_screen_fixtures, built whenever
// one of them is).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/types.hpp"
#include "ferrow/screens/account_settings_screen.hpp"
#include "ferrow/screens/account_upgrade_screen.hpp"
#include "ferrow/screens/death_screen.hpp"
#include "ferrow/screens/extraction_success_screen.hpp"
#include "ferrow/screens/login_screen.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/pending_result.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/recaps.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/ui/screen_kind.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {

// How a probe screen sits on the stack and answers client events.
struct ProbeOptions {
  ui::ScreenKind kind = ui::ScreenKind::Game;
  bool overlay = false;
  bool transparent = false;
  bool consumes_events = false;
  gfx::Rect panel{340.0f, 160.0f, 600.0f, 400.0f};
  std::size_t rows = 0;  // list rows drawn inside the panel
};

// A screen that records what reaches it: the left presses among the clicks
// handed to it, the input actions handed to it and the client events offered to it. Escape
// queues a close; it draws its panel and as many of `rows` list rows as the
// panel holds, with a scroll bar when it holds fewer, and notes them as the
// toolkit's widgets do.
class ProbeScreen final : public ui::Screen {
 public:
  static constexpr float kRowHeight = 20.0f;
  static constexpr gfx::Color kPanelColour = gfx::Color::from_rgba8(30, 34, 44);
  static constexpr gfx::Color kRowColour = gfx::Color::from_rgba8(60, 70, 90);
  static constexpr float kScrollBarWidth = 6.0f;
  static constexpr float kMinThumb = 8.0f;

  explicit ProbeScreen(ProbeOptions options = {});
  ~ProbeScreen() override;

  [[nodiscard]] ui::ScreenKind type_id() const override;
  [[nodiscard]] bool is_overlay() const override;
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  [[nodiscard]] bool captures_input() const override;
  [[nodiscard]] bool is_transparent() const override;
  bool on_client_event(const session::ClientEvent& event) override;

  int left_presses = 0;
  int events = 0;
  std::vector<ui::InputAction> actions;

 private:
  ProbeOptions options_;
};

// A root probe screen.
[[nodiscard]] std::unique_ptr<ProbeScreen> probe_root(ProbeOptions options = {});

// An overlay probe screen.
[[nodiscard]] std::unique_ptr<ProbeScreen> probe_overlay(bool transparent, bool consumes_events = false);

// A request handle whose task never finishes while the handle lives: the
// handle itself keeps the task's end.
[[nodiscard]] session::PendingJson never_finished_request();

inline constexpr std::string_view kFixtureAuthUrl = "https://accounts.vexholm.test";
inline constexpr std::string_view kFixtureRouterUrl = "https://router.vexholm.test";
// As long as a browser sign-in address runs, with its return address and scopes.
inline constexpr std::string_view kFixtureAuthorizeUrl =
    "https://discord.com/oauth2/authorize?client_id=1047291385562390528&redirect_uri=https%3A%2F%2F"
    "accounts.vexholm.test%2Foauth%2Fdiscord%2Fcallback&response_type=code&scope=identify%20email%20guilds"
    "&prompt=consent&state=7f3e9a1c2b8d4e6f0a5b3c7d9e1f2a4b";
inline constexpr std::string_view kFixtureLongFailure =
    "Invalid username or password. The account service could not verify these credentials; "
    "check the spelling and try again.";

// The sign-in screen in a named state: "idle", "register", "authenticating",
// "discord-waiting" (the browser did not open) or "failed" (a failure too long
// for the form). Null for another name.
[[nodiscard]] std::unique_ptr<screens::LoginScreen> login_fixture(std::string_view name);

// `count` recap items of plain kinds with every grade and ungraded ones,
// quantities from 1 to 7, in a fixed order.
[[nodiscard]] std::vector<GridItem> recap_items(std::size_t count);

[[nodiscard]] session::DeathRecap death_recap(std::size_t items);

[[nodiscard]] session::ExtractionRecap extraction_recap(std::size_t items);

// The death recap with "0", "3" or "40" items lost, or "40-scrolled" (40,
// the list scrolled to its middle). Null for another name.
[[nodiscard]] std::unique_ptr<screens::DeathScreen> death_fixture(std::string_view name);

// The extraction recap with "0", "3" or "40" items, or "guest" (12 items for
// a guest account), or "secured" (the guest's recap after the upgrade form
// made the account). Null for another name.
[[nodiscard]] std::unique_ptr<screens::ExtractionSuccessScreen> extraction_fixture(std::string_view name);

// The account upgrade form: "idle", "pending" or "failed". Null for another name.
[[nodiscard]] std::unique_ptr<screens::AccountUpgradeScreen> upgrade_fixture(std::string_view name);

// The account settings: "none", "display-name" or "password" focused
// (password with the confirmation focused and an error shown), "error-300"
// or "error-2000" (an error of that many characters). Null for another name.
[[nodiscard]] std::unique_ptr<screens::AccountSettingsScreen> account_settings_fixture(std::string_view name);

}  // namespace ferrow::test
