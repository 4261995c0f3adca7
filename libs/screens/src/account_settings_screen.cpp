/*
 * Lets a player change the display name, link Discord or set a password from one panel. One status
 * value drives it: a submit method puts either an error or a pending request there, and
 * take_reply, run from update, turns the finished request into success or error. While a request
 * is pending, typing and the form's buttons are held back, so a second one cannot start. Layout
 * depends on the status too, since its wrapped lines make the panel taller; update, handle_clicks
 * and draw therefore each compute it afresh through placed. Closing is only noted by the input
 * handlers and carried out by the next update.
 */
#include "ferrow/screens/account_settings_screen.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <clocale>
#include <cwctype>
#include <span>

#include <fmt/format.h>
#include <locale.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/screens/login_screen.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/session/account/service_request.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/utf8_text.hpp"
#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/key_query.hpp"
#include "ferrow/ui/scrolled_text.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/ui_renderer.hpp"

namespace ferrow::screens {
namespace {


namespace ss = screens::settings_status;

constexpr float kAccountSettingsPanelWidth = 500.0f;
// Below CLOSE, a strip for the key hint.
constexpr float kAccountSettingsPanelHeight = 480.0f;
constexpr float kAccountSettingsInset = 25.0f;
constexpr float kAccountSettingsButtonHeight = 30.0f;
// These tops are offsets from the panel's top edge and depend on one another: the name box ends at
// 74 + 35 = 109 with SAVE at 117, and the confirmation box ends at 309 + 35 = 344 with SET
// PASSWORD at 354. Moving one means checking its neighbours.
constexpr float kSaveTop = 117.0f;
constexpr float kLinkTop = 205.0f;
constexpr float kSetPasswordTop = 354.0f;
// CLOSE is 30 high, so 65 leaves a strip of 35 under it, of which the key hint gets 32 and the
// border gap 3.
constexpr float kCloseFromBottom = 65.0f;
constexpr float kHintBorderGap = 3.0f;
constexpr float kAccountSettingsHintSize = 12.0f;
constexpr float kCloseLowest = 394.0f;  // CLOSE never rises into SET PASSWORD
constexpr float kStatusAboveClose = 10.0f;
constexpr float kNameBoxTop = 74.0f;
constexpr float kPasswordBoxTop = 268.0f;
constexpr float kConfirmBoxTop = 309.0f;
constexpr float kBoxHeight = 35.0f;
constexpr float kTextInset = 10.0f;
constexpr float kTextBaseline = 23.0f;
// Labels keep clear of the title rule and of the button above them, and the two
// password boxes keep a gap between them.
constexpr float kNameLabelTop = 66.0f;
constexpr float kLinkedLabelTop = 180.0f;
constexpr float kPasswordLabelTop = 258.0f;
constexpr std::uint16_t kAccountSettingsLabelSize = 12;
constexpr std::uint16_t kEntrySize = 16;
constexpr std::uint16_t kAccountSettingsStatusSize = 11;
// A status of more lines makes the panel taller by theirs, down to this far
// inside the window; one longer still scrolls.
constexpr float kStatusLineStep = 14.0f;
constexpr float kAccountSettingsMargin = 20.0f;
constexpr std::size_t kShownUrlBytes = 55;

constexpr gfx::Color kLabel = gfx::Color::from_rgba8(200, 200, 212);

constexpr gfx::Color kAccountSettingsFocusedFill = gfx::Color::from_rgba8(40, 40, 64);
constexpr gfx::Color kAccountSettingsFocusedOutline = gfx::Color::from_rgba8(60, 90, 160);
constexpr gfx::Color kAccountSettingsIdleFill = gfx::Color::from_rgba8(26, 26, 46);
constexpr gfx::Color kAccountSettingsIdleOutline = gfx::Color::from_rgba8(42, 42, 58);
constexpr gfx::Color kAccountSettingsPlaceholder = gfx::Color::from_rgba8(120, 120, 144);
constexpr gfx::Color kPendingColour = gfx::Color::from_rgba8(230, 200, 50);
constexpr gfx::Color kSuccessColour = gfx::Color::from_rgba8(80, 220, 100);
constexpr gfx::Color kErrorColour = gfx::Color::from_rgba8(200, 80, 80);

// What the status line says while a request is out, in the player's words.
std::string_view pending_words(session::account::SettingsRequest request) {
  // There is no default label, so a compiler that checks enum switches can point out a new request
  // without words; the return after the switch serves such a value at run time.
  switch (request) {
    case session::account::SettingsRequest::DisplayName: return "Saving display name";
    case session::account::SettingsRequest::Password: return "Setting password";
    case session::account::SettingsRequest::LinkDiscord: return "Linking Discord";
  }
  return "Working";
}

// The height a status of `lines` lines adds to the panel.
float status_growth(std::size_t lines) {
  // The base height already holds one line, so none or one adds nothing and three add 2 * 14 = 28.
  // The max also keeps the unsigned subtraction from wrapping when there are no lines.
  return kStatusLineStep * static_cast<float>(std::max<std::size_t>(lines, 1) - 1);
}

ui::PanelSpec account_settings_panel_spec(std::size_t status_lines) {
  ui::PanelSpec spec;
  spec.title = "ACCOUNT SETTINGS";
  spec.design_width = kAccountSettingsPanelWidth;
  spec.design_height = kAccountSettingsPanelHeight + status_growth(status_lines);
  spec.close_button = true;
  return spec;
}

ui::Button make_account_settings_button(std::string_view label, ui::ButtonStyle style) {
  ui::Button button;
  button.label = std::string(label);
  button.style = style;
  return button;
}

// Unicode letters and numbers, read from the C library's Unicode character
// tables; plain ASCII when those are not installed.
bool is_letter_or_number(char32_t c) {
  // The locale is opened once, on the first call, and kept for the life of the process. newlocale
  // returns null when it fails, and then every character from 0x80 up is refused. Using the _l
  // variant leaves the program's own locale untouched.
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (c < 0x80) return std::isalnum(static_cast<int>(c)) != 0;
  return unicode != static_cast<locale_t>(nullptr) && iswalnum_l(static_cast<wint_t>(c), unicode) != 0;
}

// "{first 55 bytes}..." of a URL, cut at a character boundary.
std::string shortened_url(std::string_view url) {
  // The loop steps back while the first byte left out is a UTF-8 continuation byte (10xxxxxx).
  // With a three-byte character starting at byte 54, byte 55 is a continuation, so end drops to 54
  // and the whole character is left out. A URL of at most 55 bytes is not cut.
  std::size_t end = std::min(url.size(), kShownUrlBytes);
  while (end > 0 && end < url.size() && (static_cast<unsigned char>(url[end]) & 0xC0U) == 0x80U) --end;
  return fmt::format("{}...", url.substr(0, end));
}

}  // namespace

// Spaces are refused along with punctuation other than '_' and '-', so the caller trims the ends
// first. An empty name passes here; the length test in submit_display_name has to come before this
// one.
bool is_display_name_text(std::string_view name) {
  for (const char32_t c : gfx::decode_utf8(name)) {
    if (c != U'_' && c != U'-' && !is_letter_or_number(c)) return false;
  }
  return true;
}

// The current display name becomes the starting text of the name entry, so the player edits it
// rather than typing it anew.
AccountSettingsScreen::AccountSettingsScreen(std::string auth_url, std::string access_token,
                                             std::string display_name)
    : auth_url_(std::move(auth_url)),
      access_token_(std::move(access_token)),
      display_name_(std::move(display_name)),
      save_button_(make_account_settings_button("SAVE", ui::ButtonStyle::Green)),
      link_button_(make_account_settings_button("LINK DISCORD", ui::ButtonStyle::Blue)),
      set_password_button_(make_account_settings_button("SET PASSWORD", ui::ButtonStyle::Green)),
      close_button_(make_account_settings_button("CLOSE", ui::ButtonStyle::Grey)) {}

SettingsLayout AccountSettingsScreen::layout(gfx::Point screen, gfx::Point pointer, bool left_pressed,
                                             std::size_t status_lines) {
  SettingsLayout l;
  // The growth goes into the panel's height through its spec and again into the positions of CLOSE
  // and the status below; all of them must use the same line count or the status would run into a
  // button.
  const float growth = status_growth(status_lines);
  l.panel = ui::layout_panel(account_settings_panel_spec(status_lines), screen, pointer, left_pressed);
  const float px = l.panel.rect.x;
  const float py = l.panel.rect.y;
  const float w = l.panel.rect.w;
  const float h = l.panel.rect.h;
  // The 60 is the two side insets of 25 plus 10: at a width of 500, half is 220 and wide is 450.
  const float half = (w - 60.0f) / 2.0f;
  const float wide = w - 2.0f * kAccountSettingsInset;
  l.save = {px + kAccountSettingsInset, py + kSaveTop, half, kAccountSettingsButtonHeight};
  l.link = {px + kAccountSettingsInset, py + kLinkTop, wide, kAccountSettingsButtonHeight};
  l.set_password = {px + kAccountSettingsInset, py + kSetPasswordTop, half, kAccountSettingsButtonHeight};
  // At the design height of 480 this is max(415, 394) = 415. The floor takes over once a one-line
  // panel comes out lower than 459, and keeps CLOSE 10 below SET PASSWORD, which ends at 354 + 30
  // = 384. Growth raises the floor as well, because the extra status lines lie between the two
  // buttons.
  const float close_y = py + std::max(h - kCloseFromBottom, kCloseLowest + growth);
  l.close = {px + kAccountSettingsInset, close_y, wide, kAccountSettingsButtonHeight};
  l.name_area = {px + kAccountSettingsInset, py + kNameBoxTop, wide, kBoxHeight};
  l.password_area = {px + kAccountSettingsInset, py + kPasswordBoxTop, wide, kBoxHeight};
  l.confirm_area = {px + kAccountSettingsInset, py + kConfirmBoxTop, wide, kBoxHeight};
  // Growth is taken off so that the last line, not the first, ends up 10 above CLOSE. With three
  // lines in a panel of 508, CLOSE is at 443 and the status starts at 443 - 10 - 28 = 405, with
  // lines at 405, 419 and 433.
  l.status_y = close_y - kStatusAboveClose - growth;
  const float hint_top = close_y + kAccountSettingsButtonHeight;
  l.hint = {px + kAccountSettingsInset, hint_top, wide, py + h - kHintBorderGap - hint_top};
  return l;
}

// An idle status gives an empty string, which placed takes as no lines at all. The pending text
// carries a spinner frame picked by clock_, so it changes while the request is out.
std::pair<std::string, gfx::Color> AccountSettingsScreen::status_line() const {
  if (const auto* pending = std::get_if<ss::Pending>(&status_))
    return {fmt::format("{}... {}", pending_words(pending->request), spinner_frame(clock_)),
            kPendingColour};
  if (const auto* success = std::get_if<ss::Success>(&status_)) return {success->message, kSuccessColour};
  if (const auto* error = std::get_if<ss::Error>(&status_)) return {error->message, kErrorColour};
  return {};
}

// Height and wrapping depend on each other, so this goes in two passes: a first layout gives only
// the content width, the status is wrapped to it, and the second layout uses the resulting line
// count. The pointer and button state matter only to the second, whose panel reports the close
// box.
SettingsLayout AccountSettingsScreen::placed(const gfx::Font& font, gfx::Point screen, gfx::Point pointer,
                                             bool left_pressed) const {
  auto [line, colour] = status_line();
  const ui::TextColumn column{kAccountSettingsStatusSize, kStatusLineStep, colour, false};
  // The status wraps to the content's width, the scroll bar's strip left at its right.
  const float width = std::max(layout(screen).panel.content.w - ui::kListCueWidth, 0.0f);
  std::vector<std::string> lines;
  if (!line.empty()) lines = status_lines_.lines(font, line, column.size, width);
  // The panel may grow only into what the window leaves after its margins and the base height: a
  // window 720 high leaves 720 - 40 - 480 = 200 for status lines. Lines beyond the fit do not add
  // height and are reached by scrolling.
  const std::size_t fit = ui::lines_within(
      screen.y - 2.0f * kAccountSettingsMargin - kAccountSettingsPanelHeight, column.line_height);
  SettingsLayout l = layout(screen, pointer, left_pressed, std::min(lines.size(), fit));
  // The scroll position counts only for the text it was made on, so a different status starts at
  // its first line.
  const std::size_t first = line == scrolled_status_ ? status_first_ : 0;
  l.status = ui::place_text_lines(std::move(lines), font, column, l.panel.content.x, width, l.status_y, fit, first);
  return l;
}

// Sets the visible state directly, without sending a request. A success given here does not start
// message_timer_, and the confirmation entry keeps its text.
void AccountSettingsScreen::preview(SettingsFocus focus, bool confirm_focused, std::string_view password,
                                    SettingsStatus status) {
  focus_ = focus;
  confirm_focused_ = confirm_focused;
  password_ = password.substr(0, ui::account::kPasswordLimit);
  status_ = std::move(status);
}

// Checks run from the cheapest local one to the need for a platform, and the first that fails
// becomes the status. Lengths are counted in bytes, so a letter outside ASCII counts more than
// once. Callers must not come here with a request pending, as the assignment would replace its
// handle.
void AccountSettingsScreen::submit_display_name(session::PlatformServices* platform) {
  const std::string_view name = utf8::trim_whitespace(display_name_);
  if (name.size() < kMinDisplayNameBytes || name.size() > ui::account::kDisplayNameLimit) {
    status_ = ss::Error{std::string(kNameLength)};
  } else if (!is_display_name_text(name)) {
    status_ = ss::Error{std::string(kNameCharacters)};
  } else if (platform == nullptr) {
    status_ = ss::Error{std::string(kNoPlatformServices)};
  } else {
    // The trimmed name is copied into the pending state because name is only a view into
    // display_name_; take_reply later announces exactly the name that was sent.
    status_ =
        ss::Pending{session::account::SettingsRequest::DisplayName,
                    session::account::send_service_request(
                        *platform, session::account::display_name_request(auth_url_, access_token_, name)),
                    std::string(name)};
  }
}

// The password is compared and sent as typed, without trimming, since spaces may be part of it.
// Only the minimum is tested here; the upper limit is applied by the entries in type_stretch.
void AccountSettingsScreen::submit_password(session::PlatformServices* platform) {
  if (password_.size() < kMinPasswordBytes) {
    status_ = ss::Error{std::string(kPasswordTooShort)};
  } else if (password_ != confirm_password_) {
    status_ = ss::Error{std::string(kPasswordsDiffer)};
  } else if (platform == nullptr) {
    status_ = ss::Error{std::string(kNoPlatformServices)};
  } else {
    status_ = ss::Pending{
        session::account::SettingsRequest::Password,
        session::account::send_service_request(
            *platform, session::account::set_password_request(auth_url_, access_token_, password_)),
        {}};
  }
}

void AccountSettingsScreen::start_discord_link(session::PlatformServices* platform) {
  if (platform == nullptr) {
    status_ = ss::Error{std::string(kNoPlatformServices)};
    return;
  }
  status_ = ss::Pending{session::account::SettingsRequest::LinkDiscord,
                        session::account::send_service_request(
                            *platform, session::account::discord_link_request(auth_url_, access_token_)),
                        {}};
}

// Only a success starts the timer. An error stays until another status replaces it, and update
// leaves it alone even if an earlier success's timer runs out meanwhile.
void AccountSettingsScreen::set_success(std::string message) {
  status_ = ss::Success{std::move(message)};
  message_timer_ = kSettingsMessageSeconds;
}

// Each path past the ready check ends by replacing the pending status, so a handle is taken once.
// That replacement also destroys what pending points to: its request and name must be read before
// status_ is assigned or set_success is called.
void AccountSettingsScreen::take_reply(ui::ScreenContext& ctx) {
  auto* pending = std::get_if<ss::Pending>(&status_);
  if (pending == nullptr || !pending->handle.is_ready()) return;
  const session::account::TakenReply taken = pending->handle.take();
  if (pending->request == session::account::SettingsRequest::LinkDiscord) {
    // The link finishes on the authorize page, which the browser opens.
    session::account::AuthorizeReply reply = session::account::read_discord_authorize_reply(taken);
    if (auto* failed = std::get_if<session::account::Failed>(&reply)) {
      status_ = ss::Error{std::move(failed->message)};
      return;
    }
    // The server's answer is only an address to continue at, so success here means that the
    // browser was opened, not that the account is linked. Without a platform, or when opening
    // fails, the start of the address is shown instead.
    const std::string url = std::move(std::get<session::account::DiscordAuthorization>(reply).authorize_url);
    if (ctx.platform != nullptr && ctx.platform->open_url(url)) {
      set_success(std::string(kFinishLinking));
    } else {
      status_ = ss::Error{fmt::format("Could not open browser: {}", shortened_url(url))};
    }
    return;
  }
  session::account::SettingsReply reply = session::account::read_settings_reply(taken, pending->request);
  if (auto* failed = std::get_if<session::account::Failed>(&reply)) {
    status_ = ss::Error{std::move(failed->message)};
    return;
  }
  // Entries are cleared only after the server accepted the password; after a failure they and the
  // focus stay, so the player can try again.
  if (pending->request == session::account::SettingsRequest::Password) {
    password_.clear();
    confirm_password_.clear();
  } else {
    // Tells the rest of the game about the new name through the action queue. The name is moved
    // out of the pending state, which set_success replaces a few lines further on.
    ctx.actions.push_back(ui::ui_action::DisplayNameChanged{std::move(pending->name)});
  }
  focus_ = SettingsFocus::None;
  set_success(std::move(std::get<session::account::SettingsDone>(reply).message));
}

// Sets the flags that handle_clicks and draw go by. SAVE and SET PASSWORD are enabled only while
// their own section has the focus, and a disabled button is never marked hovered, so a click
// cannot trigger it.
void AccountSettingsScreen::lay_out_buttons(const SettingsLayout& l, gfx::Point pointer) {
  const bool idle = !std::holds_alternative<ss::Pending>(status_);
  save_button_.enabled = idle && focus_ == SettingsFocus::DisplayName;
  link_button_.enabled = idle;
  set_password_button_.enabled = idle && focus_ == SettingsFocus::Password;
  close_button_.enabled = true;
  const std::pair<ui::Button*, gfx::Rect> buttons[] = {{&save_button_, l.save},
                                                       {&link_button_, l.link},
                                                       {&set_password_button_, l.set_password},
                                                       {&close_button_, l.close}};
  for (const auto& [button, rect] : buttons) {
    button->rect = rect;
    button->hovered = button->enabled && ui::rect_contains(rect, pointer);
    if (!button->hovered) button->selected = false;
  }
  // LINK DISCORD is the keys' while they are on it.
  if (focus_ == SettingsFocus::Link && link_button_.enabled) link_button_.hovered = true;
}

std::string_view AccountSettingsScreen::key_hint() const {
  switch (focus_) {
    case SettingsFocus::DisplayName: return "Up/Down: Section | Enter: Save | Esc: Leave the entry";
    case SettingsFocus::Link: return "Up/Down: Section | Enter: Link Discord | Esc: Leave";
    case SettingsFocus::Password: return "Up/Down: Section | Tab: Other entry | Enter: Set password | Esc: Leave";
    case SettingsFocus::None: break;
  }
  return "Up/Down: Section | Esc: Close";
}

// The frame's typing goes to the focused group in the order typed: the
// display name alone, or the password and its confirmation, which Tab swaps;
// Up and Down move the focus between the sections, in their place among the
// typing.
void AccountSettingsScreen::type_into_focus(ui::ScreenContext& ctx) {
  // The frame's events are cut into stretches at Up and Down, and each stretch goes to the section
  // focused at that point. With the name focused, "ab", Down, Down, "cd" puts "ab" into the name,
  // passes LINK DISCORD with an empty stretch and puts "cd" into the password.
  const std::span<const gfx::TypedEvent> typed = ctx.input().typed;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const gfx::TypedEvent& step = typed[i];
    if (step.kind != gfx::TypedEvent::Kind::KeyPress) continue;
    // Escape leaves the entry, then the screen: nothing after it is typed.
    if (step.key == gfx::Key::Escape) {
      (void)type_stretch(ctx, typed.subspan(begin, i - begin));
      return;
    }
    if (step.key != gfx::Key::Up && step.key != gfx::Key::Down) continue;
    // A false answer means that this stretch sent a request; the remaining events, focus steps
    // included, are then dropped, as they would be in the frames while it is pending.
    if (!type_stretch(ctx, typed.subspan(begin, i - begin))) return;
    step_focus(step.key == gfx::Key::Down ? 1 : -1);
    begin = i + 1;
  }
  (void)type_stretch(ctx, typed.subspan(begin));
}

// Returns false once a submit has left a request pending. A submit that fails its checks leaves an
// error instead, so typing goes on after it. With no section focused the events have no effect.
bool AccountSettingsScreen::type_stretch(ui::ScreenContext& ctx, std::span<const gfx::TypedEvent> typed) {
  bool typing = true;
  const auto still_typing = [this, &typing] {
    typing = !std::holds_alternative<ss::Pending>(status_);
    return typing;
  };
  if (focus_ == SettingsFocus::DisplayName) {
    const ui::account::FormEntry name{&display_name_, ui::account::kDisplayNameLimit};
    std::size_t focus = 0;
    ui::account::apply_typing({&name, 1}, focus, typed, [&] {
      submit_display_name(ctx.platform);
      return still_typing();
    });
  } else if (focus_ == SettingsFocus::Password) {
    const std::array<ui::account::FormEntry, 2> passwords = {
        {{&password_, ui::account::kPasswordLimit}, {&confirm_password_, ui::account::kPasswordLimit}}};
    std::size_t focus = confirm_focused_ ? 1 : 0;
    ui::account::apply_typing(passwords, focus, typed, [&] {
      // The member must follow the local index before submitting, as a Tab earlier in the same
      // stretch may have moved it.
      confirm_focused_ = focus == 1;
      submit_password(ctx.platform);
      return still_typing();
    });
    // Carries over a Tab that no submit followed.
    confirm_focused_ = focus == 1;
  } else if (focus_ == SettingsFocus::Link) {
    // No entry: only Enter, which is LINK DISCORD's.
    std::size_t none = 0;
    ui::account::apply_typing({}, none, typed, [&] {
      start_discord_link(ctx.platform);
      return still_typing();
    });
  }
  return typing;
}

// The password and its confirmation are separate stops here although they share one focus value;
// confirm_focused_ tells them apart.
void AccountSettingsScreen::step_focus(int by) {
  // The stops in order: the name, LINK DISCORD, the password, its confirmation.
  constexpr int kStops = 4;
  int at = -1;
  switch (focus_) {
    // With nothing focused the start lies just outside the row, so Down gives -1 + 1 = 0, the
    // name, and Up gives 4 - 1 = 3, the confirmation.
    case SettingsFocus::None: at = by > 0 ? -1 : kStops; break;
    case SettingsFocus::DisplayName: at = 0; break;
    case SettingsFocus::Link: at = 1; break;
    case SettingsFocus::Password: at = confirm_focused_ ? 3 : 2; break;
  }
  // The remainder of a negative number is negative in C++, hence the added kStops: Up from the
  // name gives -1, then -1 + 4 = 3. Down from the confirmation gives 4, which wraps to 0.
  const int next = ((at + by) % kStops + kStops) % kStops;
  focus_ = next == 0 ? SettingsFocus::DisplayName : next == 1 ? SettingsFocus::Link : SettingsFocus::Password;
  confirm_focused_ = next == 3;
}

ui::ScreenTransition AccountSettingsScreen::update(ui::ScreenContext& ctx, float dt) {
  ui::account::advance_caret(caret_, dt);
  clock_ += dt;
  if (message_timer_ > 0.0f) {
    message_timer_ -= dt;
    if (message_timer_ <= 0.0f && std::holds_alternative<ss::Success>(status_)) status_ = ss::Idle{};
  }
  // Comes before the layout, so the panel is sized for the new status in the same frame, and
  // before the close test, so a reply that is ready on the closing frame still announces the new
  // name.
  take_reply(ctx);
  const gfx::TextInput& input = ctx.input();
  const gfx::Point pointer{input.pointer_x, input.pointer_y};
  const SettingsLayout l = placed(gfx::Font::ui(), {input.screen_w, input.screen_h}, pointer, input.left_pressed);
  // Remembers the text along with the position, since placed ignores a position made on another
  // text. The new position shows when draw lays the screen out again.
  if (const std::ptrdiff_t lines = ui::scroll_request(input); lines != 0 && l.status.scrolls()) {
    status_first_ = l.status.scrolled(lines);
    scrolled_status_ = status_line().first;
  }
  lay_out_buttons(l, pointer);
  // Tested before typing, so a closing screen takes no more text and cannot send a request through
  // Enter.
  if (close_requested_) return ui::screen_transition::Pop{};
  if (!std::holds_alternative<ss::Pending>(status_)) type_into_focus(ctx);
  return ui::screen_transition::None{};
}

void AccountSettingsScreen::handle_clicks(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  if (!input.left_pressed) return;
  const gfx::Point pointer{input.pointer_x, input.pointer_y};
  const SettingsLayout l =
      placed(gfx::Font::ui(), {input.screen_w, input.screen_h}, pointer, input.left_pressed);
  // The screen closes in its next update, as it does for Escape.
  if (l.panel.close_clicked) {
    close_requested_ = true;
    return;
  }
  // The panel's close box is handled above this test and so works while a request is out; the
  // entries and buttons below it do not.
  if (std::holds_alternative<ss::Pending>(status_)) return;
  if (ui::rect_contains(l.name_area, pointer)) {
    focus_ = SettingsFocus::DisplayName;
  } else if (save_button_.hovered) {
    save_button_.selected = true;
    submit_display_name(ctx.platform);
  } else if (link_button_.hovered) {
    link_button_.selected = true;
    start_discord_link(ctx.platform);
  } else if (ui::rect_contains(l.password_area, pointer)) {
    focus_ = SettingsFocus::Password;
    confirm_focused_ = false;
  } else if (ui::rect_contains(l.confirm_area, pointer)) {
    focus_ = SettingsFocus::Password;
    confirm_focused_ = true;
  } else if (set_password_button_.hovered) {
    set_password_button_.selected = true;
    submit_password(ctx.platform);
  } else if (close_button_.hovered) {
    close_button_.selected = true;
    close_requested_ = true;
  }
}

void AccountSettingsScreen::handle_input(ui::ScreenContext& /*ctx*/, const ui::InputAction& action) {
  if (action.kind != ui::InputActionKind::KeyEscape) return;
  // Escape leaves the focused entry, then the screen, which closes in its
  // next update: closing now would hand this Escape to the screen below as
  // well, which would close too. With a request out it closes the screen at
  // once, as the close box does then.
  if (focus_ == SettingsFocus::None || std::holds_alternative<ss::Pending>(status_)) {
    close_requested_ = true;
  } else {
    focus_ = SettingsFocus::None;
  }
}

// The placeholder needs an empty entry and a caret that is not visible, so in a focused empty box
// it alternates with the blinking bar. The bar is appended to the text because typing happens at
// the end only. Masking changes a copy, never the entry.
void AccountSettingsScreen::draw_entry(gfx::Canvas& canvas, const gfx::Font& font, const gfx::Rect& box,
                                       std::string_view entry, std::string_view placeholder, bool focused,
                                       bool masked) const {
  canvas.draw_rect(box, focused ? kAccountSettingsFocusedFill : kAccountSettingsIdleFill);
  canvas.draw_rect_outline(box, 1.0f, focused ? kAccountSettingsFocusedOutline : kAccountSettingsIdleOutline);
  const gfx::Point at{box.x + kTextInset, box.y + kTextBaseline};
  const bool caret = focused && caret_.visible;
  if (entry.empty() && !caret && !placeholder.empty()) {
    canvas.draw_text(placeholder, at, font, kEntrySize, focused ? gfx::kWhite : kAccountSettingsPlaceholder);
    return;
  }
  std::string shown = masked ? ui::account::masked(entry) : std::string(entry);
  if (caret) shown.push_back('|');
  canvas.draw_text(shown, at, font, kEntrySize, gfx::kWhite);
}

// Lays the screen out from its own font and size, taken from the canvas when no UI context is
// given, and without a pointer, so drawing cannot register a click on the close box.
void AccountSettingsScreen::draw(ui::DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font font = ctx.ui != nullptr ? ctx.ui->font : gfx::Font::ui();
  const gfx::Point screen = ctx.ui != nullptr ? ctx.ui->screen_size() : canvas.surface_size();
  const SettingsLayout l = placed(font, screen);
  // The spec gets the number of status lines shown, so that the drawn panel has the height the
  // button positions in l were computed for.
  const ui::PanelLayout panel =
      ui::draw_panel(canvas, font, account_settings_panel_spec(l.status.shown), screen, {}, false);
  const float py = panel.rect.y;
  const float cx = panel.content.x;
  const float cw = panel.content.w;

  canvas.draw_text("Display Name", {cx, py + kNameLabelTop}, font, kAccountSettingsLabelSize, kLabel);
  draw_entry(canvas, font, {cx, py + kNameBoxTop, cw, kBoxHeight}, display_name_, {},
             focus_ == SettingsFocus::DisplayName, false);
  // Draws a copy carrying this layout's rectangle, leaving the button members as update set them;
  // the enabled, hovered and selected flags come along in the copy.
  const auto draw_at = [&](const ui::Button& button, const gfx::Rect& rect) {
    ui::Button placed_button = button;
    placed_button.rect = rect;
    ui::draw_button(canvas, font, placed_button);
  };
  if (focus_ == SettingsFocus::DisplayName) draw_at(save_button_, l.save);
  canvas.draw_text("Linked Accounts", {cx, py + kLinkedLabelTop}, font, kAccountSettingsLabelSize, kLabel);
  draw_at(link_button_, l.link);
  canvas.draw_text("Set Password (for email login)", {cx, py + kPasswordLabelTop}, font,
                   kAccountSettingsLabelSize, kLabel);
  const bool in_passwords = focus_ == SettingsFocus::Password;
  draw_entry(canvas, font, {cx, py + kPasswordBoxTop, cw, kBoxHeight}, password_, "Password",
             in_passwords && !confirm_focused_, true);
  draw_entry(canvas, font, {cx, py + kConfirmBoxTop, cw, kBoxHeight}, confirm_password_, "Confirm Password",
             in_passwords && confirm_focused_, true);
  if (in_passwords) draw_at(set_password_button_, l.set_password);
  draw_at(close_button_, l.close);
  draw_hint_line(canvas, font, key_hint(), l.hint, kAccountSettingsHintSize, kAccountSettingsPlaceholder);
  ui::draw_scrolled_text(canvas, font, l.status,
                         {kAccountSettingsStatusSize, kStatusLineStep, status_line().second, false});
}

}  // namespace ferrow::screens
