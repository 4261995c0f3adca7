/*
 * Shows a form that turns a guest session into a named account, with a callsign, a password and
 * its confirmation. The variant state_ steers it: submit checks the entries and moves it to
 * Pending, take_reply polls the request and turns the answer into Upgraded or Failed, and update
 * then reports the new account and pops the screen. update, handle_clicks and draw all take their
 * rectangles from layout, so a press lands on what is painted. handle_clicks relies on the hover
 * flags that update sets, so update has to run before it.
 */
#include "ferrow/screens/account_upgrade_screen.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <cstdio>

#include <fmt/format.h>

#include "ferrow/screens/input_field.hpp"
#include "ferrow/screens/login_screen.hpp"
#include "ferrow/session/account/account_api.hpp"
#include "ferrow/session/account/service_request.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/ui/key_query.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/ui_renderer.hpp"

namespace ferrow::screens {
namespace {


namespace us = screens::upgrade_state;

// These distances are added to the panel's rectangle as they stand, without scaling. At the design
// width the entries get 450 - 2 * 30 = 390.
constexpr float kUpgradePanelWidth = 450.0f;
// The panel holds the buttons, a failure message of two lines and the key hint
// under the entries.
constexpr float kUpgradePanelHeight = 470.0f;
constexpr float kUpgradeInset = 30.0f;
// The three labels lie 75 apart. layout and draw both use these offsets, so a change moves the
// drawn entry and its click box together.
constexpr float kCallsignLabel = 100.0f;
constexpr float kUpgradePasswordLabel = 175.0f;
constexpr float kConfirmLabel = 250.0f;
// The failure message wraps between the last entry box and the create button.
constexpr float kUpgradeFailureTop = 311.0f;
// Two lines of 16 fill the 32, and 311 + 32 = 343 ends just above the create button at 345.
constexpr float kFailureHeight = 32.0f;
constexpr float kUpgradeFailureLineHeight = 16.0f;
constexpr float kCreateTop = 345.0f;
constexpr float kCreateHeight = 40.0f;
// Cancel's label keeps room inside the border, as the other buttons' do.
constexpr float kCancelWidth = 100.0f;
constexpr float kCancelHeight = 32.0f;
// Cancel starts at 345 + 40 + 10 = 395 and ends at 427, which leaves 9 before the key hint at 436.
constexpr float kCancelBelowCreate = 10.0f;
constexpr float kTaglineTop = 70.0f;
// This baseline falls within the create button's strip (345 to 385), which is free because the
// buttons are not drawn while a request is out.
constexpr float kSpinnerBaseline = 370.0f;
// The key hint keeps to the panel's bottom strip.
constexpr float kUpgradeHintInset = 20.0f;
// At design height the hint gets 470 - 436 - 8 = 26, room for two lines of 13.
constexpr float kHintTop = 436.0f;
constexpr float kHintBottomMargin = 8.0f;
constexpr float kHintLineHeight = 13.0f;
constexpr std::uint16_t kTaglineSize = 14;
constexpr std::uint16_t kSpinnerSize = 16;
constexpr std::uint16_t kUpgradeFailureSize = 12;
constexpr std::uint16_t kUpgradeHintSize = 10;
constexpr std::uint8_t kFieldCount = 3;

constexpr gfx::Color kTaglineColour{0.471f, 0.471f, 0.565f, 1.0f};
constexpr gfx::Color kSpinnerColour{0.902f, 0.784f, 0.196f, 1.0f};
constexpr gfx::Color kFailureColour{0.784f, 0.314f, 0.314f, 1.0f};
constexpr gfx::Color kUpgradeHintColour{0.314f, 0.314f, 0.376f, 1.0f};

// layout and draw both build their panel from this spec, so the close button is hit where it is
// drawn.
ui::PanelSpec upgrade_panel_spec() {
  ui::PanelSpec spec;
  spec.title = "SECURE YOUR ACCOUNT";
  spec.design_width = kUpgradePanelWidth;
  spec.design_height = kUpgradePanelHeight;
  spec.close_button = true;
  return spec;
}

// The rectangle is left unset here; update places the buttons on each frame from layout.
ui::Button make_upgrade_button(std::string_view label, ui::ButtonStyle style) {
  ui::Button button;
  button.label = std::string(label);
  button.style = style;
  return button;
}

// The request ended with an error text of its own (not a reply, not without a result).
bool is_request_error(const session::account::TakenReply& taken) {
  // The order matters: the reply must exist before ok() is asked, and error() is read only once
  // ok() is false.
  return taken.has_value() && !taken->ok() && taken->error().message() != session::kTaskEndedWithoutResult;
}

}  // namespace

// The display name becomes the first callsign entry, so the player may keep it or edit it. It is
// not cut here; one beyond the limit is refused by submit.
AccountUpgradeScreen::AccountUpgradeScreen(std::string auth_url, std::string access_token,
                                           std::string display_name)
    : auth_url_(std::move(auth_url)),
      access_token_(std::move(access_token)),
      callsign_(std::move(display_name)),
      create_button_(make_upgrade_button("CREATE ACCOUNT", ui::ButtonStyle::Green)),
      cancel_button_(make_upgrade_button("Cancel", ui::ButtonStyle::Grey)) {}

// Works from its arguments alone and changes no member, so every caller gets the same rectangles
// for the same screen size.
UpgradeLayout AccountUpgradeScreen::layout(gfx::Point screen, gfx::Point pointer, bool left_pressed) {
  UpgradeLayout l;
  l.panel = ui::layout_panel(upgrade_panel_spec(), screen, pointer, left_pressed);
  const gfx::Rect& p = l.panel.rect;
  const float x = p.x + kUpgradeInset;
  const float w = p.w - 2.0f * kUpgradeInset;
  l.create = {x, p.y + kCreateTop, w, kCreateHeight};
  // Centred under the create button: with w at 390 it starts (390 - 100) / 2 = 145 from the
  // entries' left edge.
  l.cancel = {x + (w - kCancelWidth) / 2.0f, l.create.y + kCreateHeight + kCancelBelowCreate, kCancelWidth,
              kCancelHeight};
  // A panel narrower than twice the inset would give a negative width, so the width is held at
  // zero.
  l.failure = {x, p.y + kUpgradeFailureTop, std::max(w, 0.0f), kFailureHeight};
  l.hint = {p.x + kUpgradeHintInset, p.y + kHintTop, std::max(p.w - 2.0f * kUpgradeHintInset, 0.0f),
            std::max(p.h - kHintTop - kHintBottomMargin, 0.0f)};
  l.callsign = input_box_rect(x, p.y + kCallsignLabel, w);
  l.password = input_box_rect(x, p.y + kUpgradePasswordLabel, w);
  l.confirm = input_box_rect(x, p.y + kConfirmLabel, w);
  return l;
}

// Failed counts as open for input, so the player can correct an entry and submit again. Pending
// and Upgraded lock the form.
bool AccountUpgradeScreen::accepts_input() const {
  return std::holds_alternative<us::Idle>(state_) || std::holds_alternative<us::Failed>(state_);
}

// Puts the form into a given state without sending anything. The password is cut to the entry's
// limit, and the confirmation copies it so the two match.
void AccountUpgradeScreen::preview(std::string_view password, UpgradeState state) {
  password_ = password.substr(0, ui::account::kPasswordLimit);
  confirm_password_ = password_;
  state_ = std::move(state);
}

// The checks run in order and the first that fails sets the message, so a short callsign is
// reported before a short password. Lengths are counted in bytes: a letter that UTF-8 stores in
// two bytes counts twice.
void AccountUpgradeScreen::submit(session::PlatformServices* platform) {
  if (callsign_.size() < kMinCallsignBytes || callsign_.size() > ui::account::kUserNameLimit) {
    state_ = us::Failed{std::string(kCallsignLength)};
  } else if (password_.size() < kMinPasswordBytes) {
    state_ = us::Failed{std::string(kPasswordTooShort)};
  } else if (password_ != confirm_password_) {
    state_ = us::Failed{std::string(kPasswordsDiffer)};
  } else if (platform == nullptr) {
    // This test has to come before the last branch, which dereferences the pointer.
    state_ = us::Failed{std::string(kNoPlatformServices)};
  } else {
    // Pending makes accepts_input() false, which keeps the form from sending a second request
    // until take_reply has ended this one.
    state_ = us::Pending{session::account::send_service_request(
        *platform, session::account::upgrade_guest_request(auth_url_, callsign_, password_, access_token_))};
  }
}

// Does nothing unless a request is out and ready, so update can call it on each frame without
// waiting.
void AccountUpgradeScreen::take_reply() {
  auto* pending = std::get_if<us::Pending>(&state_);
  if (pending == nullptr || !pending->request.is_ready()) return;
  // The answer is kept in locals because assigning state_ below destroys the Pending that the
  // pointer refers to.
  const session::account::TakenReply taken = pending->request.take();
  session::account::UpgradeReply reply = session::account::read_upgrade_reply(taken, callsign_);
  if (auto* upgraded = std::get_if<session::account::Upgraded>(&reply)) {
    // Printed before the callsign is moved into the state, and flushed so the line appears at once
    // even when stdout is buffered.
    fmt::print(stdout, "Account upgrade successful for user {}\n", upgraded->callsign);
    std::fflush(stdout);
    state_ = us::Upgraded{std::move(upgraded->access_token), std::move(upgraded->callsign)};
    return;
  }
  // Upgraded has been handled above; std::get would throw if the reply held anything but Failed
  // here.
  std::string message = std::move(std::get<session::account::Failed>(reply).message);
  // Only a request that ended with its own error is logged. A refusal from the service is shown in
  // the form alone. The print must precede the move of the message.
  if (is_request_error(taken)) fmt::print(stderr, "Account upgrade failed: {}\n", message);
  state_ = us::Failed{std::move(message)};
}

// The reply is taken first, so the button flags, the typing and the closing below all act on this
// frame's state.
ui::ScreenTransition AccountUpgradeScreen::update(ui::ScreenContext& ctx, float dt) {
  ui::account::advance_caret(caret_, dt);
  clock_ += dt;
  take_reply();

  const gfx::TextInput& input = ctx.input();
  const gfx::Point pointer{input.pointer_x, input.pointer_y};
  const UpgradeLayout l = layout({input.screen_w, input.screen_h}, pointer, input.left_pressed);
  const bool enabled = accepts_input();
  for (ui::Button* button : {&create_button_, &cancel_button_}) {
    button->enabled = enabled;
    // handle_clicks reads these flags instead of testing the rectangles again. A locked form
    // clears them, so neither button can be pressed.
    button->hovered = enabled && ui::rect_contains(button == &create_button_ ? l.create : l.cancel, pointer);
    if (!button->hovered) button->selected = false;
  }
  create_button_.rect = l.create;
  cancel_button_.rect = l.cancel;

  // After Escape during a request the entries stay shut even if the answer is a failure, so Enter
  // cannot start another request in the frame that closes the form.
  if (accepts_input() && !close_when_answered_) edit_form(ctx);
  // The new token and callsign are handed on before the screen pops. Returning here means success
  // closes the form by Pop alone, without the CloseTop below.
  if (auto* upgraded = std::get_if<us::Upgraded>(&state_)) {
    ctx.actions.push_back(ui::ui_action::AccountUpdated{upgraded->access_token, upgraded->callsign});
    return ui::screen_transition::Pop{};
  }
  // Closed while the request was out: the form goes once its answer is in.
  if (close_when_answered_ && !std::holds_alternative<us::Pending>(state_)) {
    // Cleared so that CloseTop is queued once for one Escape.
    close_when_answered_ = false;
    ctx.actions.push_back(ui::ui_action::CloseTop{});
  }
  return ui::screen_transition::None{};
}

// The entries point at the members themselves, so typing edits them in place. Their order fixes
// the meaning of focus_: 0 callsign, 1 password, 2 confirmation, as in handle_clicks and draw.
void AccountUpgradeScreen::edit_form(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  const std::array<ui::account::FormEntry, kFieldCount> entries = {{{&callsign_, ui::account::kUserNameLimit},
                                                                    {&password_, ui::account::kPasswordLimit},
                                                                    {&confirm_password_, ui::account::kPasswordLimit}}};
  std::size_t focus = focus_;
  // The callback submits and reports whether the form still takes input: true after a refused
  // entry, false once a request is out. It stores the focus first, so the member is current during
  // submit.
  ui::account::apply_typing(entries, focus, input.typed, [&] {
    focus_ = static_cast<std::uint8_t>(focus);
    submit(ctx.platform);
    return accepts_input();
  });
  focus_ = static_cast<std::uint8_t>(focus);
}

// Acts only in the frame of the press. The close button is tested before the lock, so it works in
// any state but Pending.
void AccountUpgradeScreen::handle_clicks(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  if (!input.left_pressed) return;
  const gfx::Point pointer{input.pointer_x, input.pointer_y};
  const UpgradeLayout l = layout({input.screen_w, input.screen_h}, pointer, input.left_pressed);
  // While the request is in flight the form waits for its answer: the
  // account may already be upgraded on the service.
  if (l.panel.close_clicked && !std::holds_alternative<us::Pending>(state_)) {
    ctx.actions.push_back(ui::ui_action::CloseTop{});
    return;
  }
  if (!accepts_input()) return;
  if (ui::rect_contains(l.callsign, pointer)) {
    focus_ = 0;
  } else if (ui::rect_contains(l.password, pointer)) {
    focus_ = 1;
  } else if (ui::rect_contains(l.confirm, pointer)) {
    focus_ = 2;
  } else if (create_button_.hovered) {
    // update drops this mark again once the pointer leaves the button or the form is locked.
    create_button_.selected = true;
    submit(ctx.platform);
  } else if (cancel_button_.hovered) {
    cancel_button_.selected = true;
    ctx.actions.push_back(ui::ui_action::CloseTop{});
  }
}

// Keys other than Escape are ignored here, since edit_form reads the typed input itself.
void AccountUpgradeScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (action.kind != ui::InputActionKind::KeyEscape) return;
  // While the request is in flight the form waits for its answer (the
  // account may already be upgraded on the service), then closes.
  if (std::holds_alternative<us::Pending>(state_)) {
    close_when_answered_ = true;
    return;
  }
  ctx.actions.push_back(ui::ui_action::CloseTop{});
}

void AccountUpgradeScreen::draw(ui::DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  // Without a UI renderer the default font and the canvas's own size serve, so the screen can be
  // drawn on a bare canvas.
  const gfx::Font font = ctx.ui != nullptr ? ctx.ui->font : gfx::Font::ui();
  const gfx::Point screen = ctx.ui != nullptr ? ctx.ui->screen_size() : canvas.surface_size();
  // An empty pointer and no press are passed because clicks are handled elsewhere and drawing must
  // not produce one.
  const ui::PanelLayout panel = ui::draw_panel(canvas, font, upgrade_panel_spec(), screen, {}, false);
  const gfx::Rect& p = panel.rect;
  const float x = p.x + kUpgradeInset;
  const float w = p.w - 2.0f * kUpgradeInset;

  const std::string_view tagline = "Keep your progress safe";
  const float tw = canvas.measure_text(tagline, font, kTaglineSize).width;
  canvas.draw_text(tagline, {p.x + (p.w - tw) / 2.0f, p.y + kTaglineTop}, font, kTaglineSize, kTaglineColour);
  const bool caret = caret_.visible;
  draw_input_field(canvas, font, "Choose your callsign:", callsign_, x, p.y + kCallsignLabel, w, focus_ == 0,
                   caret);
  draw_input_field(canvas, font, "Create a password:", ui::account::masked(password_), x,
                   p.y + kUpgradePasswordLabel, w, focus_ == 1, caret);
  draw_input_field(canvas, font, "Confirm password:", ui::account::masked(confirm_password_), x,
                   p.y + kConfirmLabel, w, focus_ == 2, caret);

  const UpgradeLayout l = layout(screen);
  // The spinner and the buttons exclude each other. In Upgraded neither is drawn, as the screen is
  // about to pop.
  if (std::holds_alternative<us::Pending>(state_)) {
    const std::string line = fmt::format("Creating account... {}", spinner_frame(clock_));
    const float lw = canvas.measure_text(line, font, kSpinnerSize).width;
    canvas.draw_text(line, {x + (w - lw) / 2.0f, p.y + kSpinnerBaseline}, font, kSpinnerSize, kSpinnerColour);
  } else if (accepts_input()) {
    // The copies take the rectangles of this draw's screen size, so the buttons are placed even if
    // no update has run, and the members stay unchanged.
    ui::Button create = create_button_;
    ui::Button cancel = cancel_button_;
    create.rect = l.create;
    cancel.rect = l.cancel;
    ui::draw_button(canvas, font, create);
    ui::draw_button(canvas, font, cancel);
    if (const auto* failed = std::get_if<us::Failed>(&state_)) {
      ui::TextBoxStyle style;
      style.size = kUpgradeFailureSize;
      style.line_height = kUpgradeFailureLineHeight;
      style.color = kFailureColour;
      ui::draw_text_in_box(canvas, font, failed->message, l.failure, style);
    }
  }
  ui::TextBoxStyle hint;
  hint.size = kUpgradeHintSize;
  hint.line_height = kHintLineHeight;
  hint.color = kUpgradeHintColour;
  ui::draw_text_in_box(canvas, font, "Tab: Switch fields | Enter: Submit | ESC: Cancel", l.hint, hint);
}

}  // namespace ferrow::screens
