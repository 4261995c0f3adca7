/*
 * Runs the sign-in and registration forms as a state machine whose current step is the one
 * AuthState held in state_. The submit and start methods send a request and store it inside the
 * new state, and update then checks it each frame through step_request until the reply yields
 * SignedIn, Failed or, for Discord, a wait with repeated polls. Typing and clicks reach the form
 * only in Idle and Failed, which is what accepts_input tests. In a frame update has to come before
 * handle_input, because it resets and sets the escape_used_ flag that handle_input consumes.
 */
#include "ferrow/screens/login_screen.hpp"
#include <utility>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "ferrow/session/account/account_api.hpp"
#include "ferrow/session/account/service_request.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/ui/key_query.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::screens {
namespace {

namespace as = screens::auth_state;

constexpr std::string_view kProvider = "discord";

// The longest prefix of `text` of at most `limit` bytes that ends on a character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // Walks back from the cut while the first byte left out is a UTF-8 continuation byte (10xxxxxx).
  // For the bytes 61 C3 A9 and a limit of 2, text[2] is A9, so end drops to 1, where C3 starts a
  // character, and the result is the single byte 61.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
  return text.substr(0, end);
}

// Shared by the login, registration and guest replies. A reply that is not SignedIn must hold
// Failed, since std::get throws on any other alternative.
AuthState from_sign_in(session::account::SignInReply reply) {
  if (auto* signed_in = std::get_if<session::account::SignedIn>(&reply)) {
    return as::SignedIn{std::move(signed_in->access_token), std::move(signed_in->display_name),
                        signed_in->is_guest};
  }
  return as::Failed{std::move(std::get<session::account::Failed>(reply).message)};
}

}  // namespace

LoginScreen::LoginScreen(std::string auth_url, std::string router_url)
    : auth_url_(std::move(auth_url)), router_url_(std::move(router_url)) {}

// ---- Request starters.

void LoginScreen::submit_login(session::PlatformServices* platform) {
  if (username_.empty() || password_.empty()) {
    // Input errors use the same Failed state as server errors, so the form stays editable and the
    // message is drawn in the same place.
    state_ = as::Failed{std::string(kCredentialsRequired)};
  } else if (platform == nullptr) {
    state_ = as::Failed{std::string(kNoPlatformServices)};
  } else {
    // The request lives inside the state, so replacing state_ also destroys the request. The
    // trailing false marks a login, which later selects the matching reply reader.
    state_ =
        as::Authenticating{session::account::send_service_request(
                               *platform, session::account::login_request(auth_url_, username_, password_)),
                           false};
  }
}

void LoginScreen::submit_registration(session::PlatformServices* platform) {
  if (username_.empty() || password_.empty()) {
    state_ = as::Failed{std::string(kCredentialsRequired)};
  } else if (password_ != confirm_password_) {
    // The order of the checks decides which message is shown: two different short passwords report
    // the mismatch, not the length.
    state_ = as::Failed{std::string(kPasswordsDiffer)};
  } else if (password_.size() < kMinPasswordBytes) {
    // The length is counted in bytes, so a character outside ASCII counts as two or more.
    state_ = as::Failed{std::string(kPasswordTooShort)};
  } else if (platform == nullptr) {
    state_ = as::Failed{std::string(kNoPlatformServices)};
  } else {
    state_ = as::Authenticating{
        session::account::send_service_request(
            *platform, session::account::register_request(auth_url_, username_, password_)),
        true};
  }
}

void LoginScreen::start_guest_login(session::PlatformServices* platform) {
  if (platform == nullptr) {
    state_ = as::Failed{std::string(kNoPlatformServices)};
    return;
  }
  state_ = as::GuestPending{
      session::account::send_service_request(*platform, session::account::guest_request(auth_url_))};
}

void LoginScreen::start_discord_login(session::PlatformServices* platform) {
  if (platform == nullptr) {
    state_ = as::Failed{std::string(kNoPlatformServices)};
    return;
  }
  state_ = as::DiscordStarting{
      std::string(kProvider),
      session::account::send_service_request(
          *platform, session::account::discord_authorize_request(auth_url_, platform->origin()))};
}

// Puts the screen straight into a given form and state without sending a request. Over-long text
// is cut on a character boundary to the form's own limits.
void LoginScreen::preview(LoginMode mode, std::string_view username, std::string_view password,
                          AuthState state) {
  mode_ = mode;
  username_ = utf8_prefix(username, ui::account::kUserNameLimit);
  password_ = utf8_prefix(password, ui::account::kPasswordLimit);
  confirm_password_ = mode == LoginMode::Register ? password_ : std::string();
  state_ = std::move(state);
}

// ---- Update.

bool LoginScreen::accepts_input() const {
  // Failed counts as editable so that the player can correct the entries and submit again while
  // the message is still shown.
  return std::holds_alternative<as::Idle>(state_) || std::holds_alternative<as::Failed>(state_);
}

ui::ScreenTransition LoginScreen::update(ui::ScreenContext& ctx, float dt) {
  // The flag covers one frame only; a press used in an earlier update must not swallow a later
  // Escape.
  escape_used_ = false;
  backdrop_.update(dt);
  ui::account::advance_caret(caret_, dt);
  clock_ += dt;
  // The request is stepped before the form is edited, so a reply that fails in this frame already
  // unlocks the form for this frame's typing. A true result skips the rest, and the sign-in action
  // is then pushed by the next update.
  if (step_request(ctx)) return ui::screen_transition::None{};
  if (accepts_input()) edit_form(ctx);
  if (const auto* signed_in = std::get_if<as::SignedIn>(&state_)) {
    if (signed_in->is_guest) {
      ctx.actions.push_back(ui::ui_action::ShowTutorialChoice{signed_in->access_token,
                                                              signed_in->display_name, router_url_, true});
    } else {
      ctx.actions.push_back(
          ui::ui_action::SignedIn{signed_in->access_token, signed_in->display_name, router_url_});
    }
  }
  return ui::screen_transition::None{};
}

// Moves the pending request on by at most one state per call and never blocks: an unfinished
// request just returns false. Only the Discord wait can return true.
bool LoginScreen::step_request(ui::ScreenContext& ctx) {
  if (auto* auth = std::get_if<as::Authenticating>(&state_)) {
    if (!auth->request.is_ready()) return false;
    const session::account::TakenReply taken = auth->request.take();
    // The form is locked while the request runs, so username_ is still the name that was
    // submitted.
    state_ = from_sign_in(auth->is_registration ? session::account::read_register_reply(taken, username_)
                                                : session::account::read_login_reply(taken, username_));
  } else if (auto* guest = std::get_if<as::GuestPending>(&state_)) {
    if (!guest->request.is_ready()) return false;
    state_ = from_sign_in(session::account::read_guest_reply(guest->request.take()));
  } else if (auto* starting = std::get_if<as::DiscordStarting>(&state_)) {
    if (!starting->request.is_ready()) return false;
    session::account::AuthorizeReply reply =
        session::account::read_discord_authorize_reply(starting->request.take());
    if (auto* authorization = std::get_if<session::account::DiscordAuthorization>(&reply)) {
      as::DiscordWaiting wait;
      wait.oauth_state = std::move(authorization->oauth_state);
      wait.authorize_url = std::move(authorization->authorize_url);
      // Starts the delay before the first poll now rather than at clock zero.
      wait.last_poll_at = clock_;
      state_ = std::move(wait);
    } else {
      state_ = as::Failed{std::move(std::get<session::account::Failed>(reply).message)};
    }
  } else if (auto* wait = std::get_if<as::DiscordWaiting>(&state_)) {
    return step_discord_wait(ctx, *wait);
  }
  return false;
}

// `wait` refers to the value inside state_, so it is dead once state_ is assigned. Each branch
// that assigns state_ therefore returns without touching `wait` again.
bool LoginScreen::step_discord_wait(ui::ScreenContext& ctx, screens::auth_state::DiscordWaiting& wait) {
  // 1. The answer of the poll in flight.
  if (wait.poll && wait.poll->is_ready()) {
    session::account::PollReply reply = session::account::read_discord_poll_reply(wait.poll->take());
    // Clearing the poll here lets step 5 send the next one in this same call if it is already due.
    wait.poll.reset();
    if (auto* keep = std::get_if<session::account::KeepWaiting>(&reply)) {
      if (keep->request_error) {
        // A poll that could not be completed is only logged; the wait goes on and later polls may
        // still succeed.
        FERROW_LOG_REPEATS(Warn, kLoginLogTarget,
                           fmt::format(fmt::runtime(kPollRequestFailed), *keep->request_error));
      }
    } else if (auto* signed_in = std::get_if<session::account::SignedIn>(&reply)) {
      state_ = as::SignedIn{std::move(signed_in->access_token), std::move(signed_in->display_name), false};
      return false;
    } else {
      state_ = as::Failed{std::move(std::get<session::account::Failed>(reply).message)};
      return false;
    }
  }
  // 2. Escape cancels the wait; the poll in flight is dropped. The form it
  // brings back takes none of the frame's presses.
  if (ctx.input().escape_pressed) {
    state_ = as::Idle{};
    escape_used_ = true;
    ctx.end_presses();
    return false;
  }
  session::PlatformServices* platform = ctx.platform;
  if (platform == nullptr) return false;
  // 3. The browser, once per sign-in.
  if (!wait.browser_opened) {
    // Set before the call so that a failed open is not tried again every frame. The wait continues
    // either way, and a failure makes the drawing show the address instead.
    wait.browser_opened = true;
    if (!platform->open_url(wait.authorize_url)) {
      wait.browser_failed = true;
      FERROW_WARN(kLoginLogTarget, std::string(kBrowserOpenFailed));
    }
  }
  // 4. A sign-in the platform received itself ends the update at once.
  if (std::optional<std::string> callback = platform->take_auth_callback()) {
    // A callback that does not parse is dropped and polling carries on.
    if (std::optional<session::account::SignedIn> signed_in =
            session::account::read_auth_callback(*callback)) {
      state_ = as::SignedIn{std::move(signed_in->access_token), std::move(signed_in->display_name), false};
      return true;
    }
  }
  // 5. The next poll when it is due.
  if (wait.poll) return false;
  // Time is measured from when the last poll was sent, not from its answer, so a slow answer does
  // not add a further full interval.
  const float elapsed = clock_ - wait.last_poll_at;
  const float due_after = wait.polls == 0 ? kFirstPollDelay : kPollInterval;
  if (elapsed < due_after) return false;
  wait.polls += 1;
  // Exactly kMaxPolls polls are sent; the time-out comes when one more would be due, which leaves
  // the last poll its full interval to be answered.
  if (wait.polls > kMaxPolls) {
    state_ = as::Failed{std::string(kLoginTimedOut)};
    return false;
  }
  wait.last_poll_at = clock_;
  wait.poll = session::account::send_service_request(
      *platform, session::account::discord_poll_request(auth_url_, wait.oauth_state));
  return false;
}

bool LoginScreen::form_empty() const {
  return username_.empty() && password_.empty();
}

// Matches what Enter does in edit_form: guest play on an empty form, login otherwise.
std::string_view LoginScreen::sign_in_hint() const {
  return form_empty() ? kGuestHint : kLoginHint;
}

void LoginScreen::back_to_sign_in() {
  mode_ = LoginMode::SignIn;
  confirm_password_.clear();
  // Sign-in has no third entry, so a focus left on the confirmation would index past the two
  // entries edit_form passes on.
  if (focus_ == LoginField::ConfirmPassword) focus_ = LoginField::Password;
}

void LoginScreen::edit_form(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  // Sign-in has two entries, registration three; Tab steps through them.
  const std::array<ui::account::FormEntry, 3> entries = {{{&username_, ui::account::kUserNameLimit},
                                                          {&password_, ui::account::kPasswordLimit},
                                                          {&confirm_password_, ui::account::kPasswordLimit}}};
  // The entries must stay in the order of the LoginField values, because focus_ is cast to and
  // from an index into them.
  const std::size_t count = mode_ == LoginMode::Register ? entries.size() : 2;
  std::size_t focus = static_cast<std::size_t>(focus_);
  ui::account::apply_typing(std::span(entries).first(count), focus, input.typed, [&] {
    focus_ = static_cast<LoginField>(focus);
    if (mode_ == LoginMode::Register) {
      submit_registration(ctx.platform);
    } else if (form_empty()) {
      // Enter confirms what is highlighted: on the empty form, PLAY AS GUEST.
      start_guest_login(ctx.platform);
    } else {
      submit_login(ctx.platform);
    }
    // Reloads the local index from focus_ after the submit, then reports whether the form is still
    // editable. It is not once a request has been sent.
    focus = static_cast<std::size_t>(focus_);
    return accepts_input();
  });
  focus_ = static_cast<LoginField>(focus);
}

void LoginScreen::handle_clicks(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  // Tested again here because Enter may already have started a request during this frame's update.
  if (input.left_pressed && accepts_input()) click(ctx, {input.pointer_x, input.pointer_y});
}

// Rebuilds the layout that draw uses, then tests only the active form's boxes, since both forms
// occupy the same column.
void LoginScreen::click(ui::ScreenContext& ctx, gfx::Point pointer) {
  const gfx::TextInput& input = ctx.input();
  const LoginLayout l = login_layout({input.screen_w, input.screen_h});
  const auto inside = [pointer](const gfx::Rect& rect) { return ui::rect_contains(rect, pointer); };
  if (mode_ == LoginMode::SignIn) {
    if (inside(l.username)) {
      focus_ = LoginField::Username;
    } else if (inside(l.password)) {
      focus_ = LoginField::Password;
    } else if (inside(l.login)) {
      submit_login(ctx.platform);
    } else if (inside(l.register_button)) {
      // Username, password and any failure message are kept when the form changes.
      mode_ = LoginMode::Register;
    } else if (inside(l.guest)) {
      start_guest_login(ctx.platform);
    } else if (inside(l.discord)) {
      start_discord_login(ctx.platform);
    }
    return;
  }
  if (inside(l.register_username)) {
    focus_ = LoginField::Username;
  } else if (inside(l.register_password)) {
    focus_ = LoginField::Password;
  } else if (inside(l.register_confirm)) {
    focus_ = LoginField::ConfirmPassword;
  } else if (inside(l.back)) {
    back_to_sign_in();
  } else if (inside(l.create)) {
    submit_registration(ctx.platform);
  }
}

void LoginScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (action.kind != ui::InputActionKind::KeyEscape) return;
  // This press already cancelled the Discord wait in update, so it must not also leave the form or
  // the screen.
  if (escape_used_) {
    escape_used_ = false;
    return;
  }
  // Escape steps back from the registration form to sign-in.
  if (mode_ == LoginMode::Register && accepts_input()) {
    back_to_sign_in();
    ctx.end_presses();
    return;
  }
  // Also reached while a request other than the Discord wait is pending.
  ctx.actions.push_back(ui::ui_action::Escape{});
}

}  // namespace ferrow::screens
