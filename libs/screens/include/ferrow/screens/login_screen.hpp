#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ferrow/gfx/types.hpp"
#include "ferrow/screens/menu_backdrop.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/ui/form_field.hpp"
#include "ferrow/ui/screen.hpp"

// The sign-in screen: play as a guest, sign in with Discord through the
// browser, sign in with a user name and password, or register. The root
// screen of normal mode.
namespace ferrow::screens {

inline constexpr std::string_view kLoginLogTarget = "ferrow_client_lib::screen::login_screen";

inline constexpr std::string_view kCredentialsRequired = "Username and password required";
inline constexpr std::string_view kGuestHint = "Enter: Play as guest | Tab: Fields | ESC: Menu";
inline constexpr std::string_view kLoginHint = "Enter: Login | Tab: Fields | ESC: Menu";
inline constexpr std::string_view kPasswordsDiffer = "Passwords do not match";
inline constexpr std::string_view kPasswordTooShort = "Password must be at least 8 characters";
inline constexpr std::string_view kNoPlatformServices = "Platform services not available";
inline constexpr std::string_view kLoginTimedOut = "Login timed out. Please try again.";
inline constexpr std::string_view kBrowserOpenFailed = "Failed to open browser for OAuth";
inline constexpr std::string_view kPollRequestFailed = "OAuth poll request failed: {}";

inline constexpr std::size_t kMinPasswordBytes = 8;
// The Discord wait: the first poll this long after the authorize reply, each
// further one at least this long after the previous, and at most this many.
inline constexpr float kFirstPollDelay = 5.0f;
inline constexpr float kPollInterval = 2.0f;
inline constexpr std::uint32_t kMaxPolls = 150;

enum class LoginMode : std::uint8_t { SignIn = 0, Register = 1 };

// The entry that has the focus.
enum class LoginField : std::uint8_t { Username = 0, Password = 1, ConfirmPassword = 2 };

// Where the sign-in runs. Replacing the state drops its request handle; the
// request's task then finishes unobserved.
namespace auth_state {
struct Idle {};
// "/login" or "/register" in flight.
struct Authenticating {
  session::PendingJson request;
  bool is_registration = false;
};
struct GuestPending {
  session::PendingJson request;
};
// The Discord authorize request in flight.
struct DiscordStarting {
  std::string provider;
  session::PendingJson request;
};
// Waiting for the user to finish the sign-in in the browser.
struct DiscordWaiting {
  std::string oauth_state;
  std::string authorize_url;
  std::optional<session::PendingJson> poll;
  float last_poll_at = 0.0f;  // the screen's clock when the last poll went out
  std::uint32_t polls = 0;
  bool browser_failed = false;
  bool browser_opened = false;
};
struct SignedIn {
  std::string access_token;
  std::string display_name;
  bool is_guest = false;
};
struct Failed {
  std::string message;
};
}  // namespace auth_state

using AuthState = std::variant<screens::auth_state::Idle, screens::auth_state::Authenticating,
                               screens::auth_state::GuestPending, screens::auth_state::DiscordStarting,
                               screens::auth_state::DiscordWaiting, screens::auth_state::SignedIn,
                               screens::auth_state::Failed>;

// Where everything of the sign-in screen lies in a window of a given logical
// size; update and draw both use it. The panel shrinks with the window, the
// vertical offsets from the columns' top do not.
struct LoginLayout {
  gfx::Rect panel;
  float top = 0.0f;  // the columns' top, under the panel's title strip
  gfx::Rect left_column;
  gfx::Rect right_column;
  float column_x = 0.0f;  // the right column's left edge
  float column_w = 0.0f;
  float fx = 0.0f;  // the form's left edge and width
  float fw = 0.0f;
  float y0 = 0.0f;  // the form's top
  // The sign-in form.
  gfx::Rect guest;
  gfx::Rect discord;
  gfx::Rect username;
  gfx::Rect password;
  gfx::Rect login;
  gfx::Rect register_button;
  // The registration form.
  gfx::Rect register_username;
  gfx::Rect register_password;
  gfx::Rect register_confirm;
  gfx::Rect back;
  gfx::Rect create;
  // Where a failure message wraps.
  gfx::Rect failure;
  // The sign-in form's key hint, between the form's top rule and the guest button.
  gfx::Rect sign_in_hint;
};

[[nodiscard]] LoginLayout login_layout(gfx::Point screen);

// The spinner's text for a clock in seconds: "|", "/", "-", "\", four a second.
[[nodiscard]] std::string_view spinner_frame(float clock);

class LoginScreen final : public ui::Screen {
 public:
  LoginScreen(std::string auth_url, std::string router_url);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Login; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  // Escape asks for the pause menu, unless it cancelled a Discord wait.
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return false; }

  // The request starters; each replaces the state.
  void submit_login(session::PlatformServices* platform);
  void submit_registration(session::PlatformServices* platform);
  void start_guest_login(session::PlatformServices* platform);
  void start_discord_login(session::PlatformServices* platform);

  [[nodiscard]] const AuthState& state() const { return state_; }
  [[nodiscard]] LoginMode mode() const { return mode_; }
  [[nodiscard]] LoginField focus() const { return focus_; }
  [[nodiscard]] const std::string& username() const { return username_; }
  [[nodiscard]] const std::string& password() const { return password_; }
  [[nodiscard]] const std::string& confirm_password() const { return confirm_password_; }
  // The sign-in form's key hint: Enter plays as a guest while the form is
  // empty (the highlighted first choice), else it signs in.
  [[nodiscard]] std::string_view sign_in_hint() const;

  // Puts the screen in a given form and state at once, for previews and
  // benchmarks. The entries are cut to their limits.
  void preview(LoginMode mode, std::string_view username, std::string_view password, AuthState state);

 private:
  [[nodiscard]] bool accepts_input() const;
  // Nothing typed in the sign-in form.
  [[nodiscard]] bool form_empty() const;
  // The request step of the current state; true when it ended the whole update.
  bool step_request(ui::ScreenContext& ctx);
  bool step_discord_wait(ui::ScreenContext& ctx, screens::auth_state::DiscordWaiting& wait);
  void edit_form(ui::ScreenContext& ctx);
  void click(ui::ScreenContext& ctx, gfx::Point pointer);
  void back_to_sign_in();

  void draw_left_column(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& layout) const;
  void draw_right_column(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& layout) const;
  void draw_sign_in_form(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& layout) const;
  void draw_register_form(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& layout) const;
  void draw_guest_button(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& layout) const;
  void draw_discord_area(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& layout) const;
  void draw_failure(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& layout) const;

  std::string auth_url_;
  std::string router_url_;
  std::string username_;
  std::string password_;
  std::string confirm_password_;
  AuthState state_;
  MenuBackdrop backdrop_;
  ui::account::Caret caret_;
  float clock_ = 0.0f;
  LoginMode mode_ = LoginMode::SignIn;
  LoginField focus_ = LoginField::Username;
  // Set by an update whose Escape backed out one level (ended a Discord wait,
  // left the register form), so that the same frame's Escape action does not
  // also open the pause menu: one Escape, one level.
  bool escape_used_ = false;
};

}  // namespace ferrow::screens
