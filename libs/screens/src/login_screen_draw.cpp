/*
 * Computes the login screen's geometry and paints it from the current state. login_layout turns a
 * screen size into the rectangles of both forms, and the click handling uses the same function, so
 * what is drawn and what can be clicked agree. draw paints the backdrop, the panel and the two
 * columns, then the form for the current mode and last the failure message, so each step lies over
 * the earlier ones. The draw helpers pick their look from state_ through accepts_input and the
 * state's type, and leave the state unchanged.
 */
#include <utility>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/screens/input_field.hpp"
#include "ferrow/screens/login_screen.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "palette.hpp"

// The login screen's layout and drawing.
namespace ferrow::screens {
namespace {

namespace as = screens::auth_state;

// Layout, in logical pixels.
constexpr float kLoginPanelWidth = 700.0f;
// The panel's title strip, down to and including its rule; the two columns start
// under it so the title and the border stay in sight.
constexpr float kTitleStrip = 47.0f;
// The columns' height under the title strip; the bottom part holds a failure
// message of several lines.
constexpr float kLoginColumnHeight = 513.0f;
// 47 + 513 = 560 pixels.
constexpr float kLoginPanelHeight = kTitleStrip + kLoginColumnHeight;
// The panel's border, which the column fills leave in sight.
constexpr float kLoginPanelBorder = 2.0f;
// The two shares must add up to 1, as the right column starts where the left one ends. On a 700
// pixel panel they give 315 and 385.
constexpr float kLeftColumnShare = 0.45f;
constexpr float kRightColumnShare = 0.55f;
// Used on both sides of the form: a 385 pixel column leaves 385 - 50 = 335 pixels for its fields.
constexpr float kFormInset = 25.0f;
// Measured from under the title strip to the form's top rule. The guest, Discord, separator, label
// and row offsets below are measured from that rule instead.
constexpr float kFormTop = 55.0f;
constexpr float kGuestTop = 30.0f;
constexpr float kGuestHeight = 45.0f;
constexpr float kDiscordTop = 100.0f;
constexpr float kRowHeight = 35.0f;
constexpr float kSeparatorTop = 145.0f;
constexpr float kUsernameLabel = 175.0f;
constexpr float kLoginPasswordLabel = 250.0f;
// The row ends at 320 + 35 = 355 under the rule, or 410 under the title strip, which leaves 10
// pixels before the failure box at 420.
constexpr float kSignInRow = 320.0f;
// A label sits 12 pixels above the box before it; the row keeps 10 pixels from the
// last box.
constexpr float kRegisterUsernameLabel = 40.0f;
constexpr float kRegisterPasswordLabel = 115.0f;
constexpr float kRegisterConfirmLabel = 190.0f;
constexpr float kRegisterRow = 255.0f;
// The register form's key hint, under its buttons.
constexpr float kRegisterHintTop = 300.0f;
// Room for two lines of 14 pixels, in case the hint wraps.
constexpr float kRegisterHintHeight = 32.0f;
constexpr float kRegisterHintLineHeight = 14.0f;
constexpr std::string_view kRegisterHint = "Tab: Switch fields | Enter: Submit | ESC: Back";
// The sign-in form's key hint: one line between the form's top rule and the
// guest button.
constexpr float kSignInHintTop = 9.0f;
constexpr float kSignInHintHeight = 16.0f;
constexpr float kSmallButtonWidth = 100.0f;
// Distance from the left edge of the first button to that of the second, not the space between
// them: with a 100 pixel button it leaves 10 pixels free.
constexpr float kButtonGap = 110.0f;
// The failure message wraps in a box from under the sign-in row to the panel's
// bottom margin.
constexpr float kLoginFailureTop = 420.0f;
// Also bounds the wrapped sign-in address in draw_discord_area.
constexpr float kFailureBottomMargin = 8.0f;
constexpr float kLoginFailureLineHeight = 16.0f;
constexpr float kLoginOutline = 1.0f;

constexpr std::uint16_t kSize12 = 12;
constexpr std::uint16_t kLoginSize14 = 14;
constexpr std::uint16_t kLoginSize16 = 16;
constexpr std::uint16_t kLoginSize18 = 18;
constexpr std::uint16_t kTitleArtSize = 28;

// Four frames a second over four glyphs gives one full turn each second.
constexpr float kSpinnerFramesPerSecond = 4.0f;
// The sign-in address's lines: their step, and the room a line's ink takes
// under its baseline.
constexpr float kUrlLineStep = 16.0f;
constexpr float kUrlDescent = 4.0f;

// Colours.
constexpr gfx::Color kText{0.784f, 0.784f, 0.831f, 1.0f};
constexpr gfx::Color kDimText{0.314f, 0.314f, 0.376f, 1.0f};
constexpr gfx::Color kHintText{0.471f, 0.471f, 0.565f, 1.0f};
using palette::kGold;
constexpr gfx::Color kBlueText{0.392f, 0.627f, 1.0f, 1.0f};
using palette::kGreen;
constexpr gfx::Color kFailureText{0.784f, 0.314f, 0.314f, 1.0f};
constexpr gfx::Color kLeftFill{0.059f, 0.059f, 0.098f, 1.0f};
constexpr gfx::Color kRightFill{0.102f, 0.102f, 0.180f, 1.0f};
using palette::kRule;
constexpr gfx::Color kGuestFill{0.216f, 0.196f, 0.078f, 1.0f};
constexpr gfx::Color kDiscordFill{0.078f, 0.157f, 0.216f, 1.0f};
constexpr gfx::Color kDiscordOutline{0.392f, 0.784f, 1.0f, 1.0f};
constexpr gfx::Color kLoginFill{0.078f, 0.216f, 0.098f, 1.0f};
constexpr gfx::Color kSlateFill{0.157f, 0.157f, 0.251f, 1.0f};

constexpr std::string_view kLoginTitle = "VEXHOLM ONLINE";
constexpr std::string_view kTitleArt = "V E X H O L M";

// One fixed line of text in the left column. `y` is the text baseline, measured down from under
// the title strip.
struct ColumnLine {
  std::string_view text;
  float y;
  std::uint16_t size;
  gfx::Color colour;
};

constexpr std::array kLeftColumnLines = {
    ColumnLine{"TACTICAL EXTRACTION", 35.0f, kLoginSize18, kText},
    ColumnLine{"SHOOTER", 57.0f, kLoginSize18, kText},
    ColumnLine{"Gear up. Drop in.", 97.0f, kLoginSize14, kText},
    ColumnLine{"Extract with everything", 115.0f, kLoginSize14, kText},
    ColumnLine{"or lose it all.", 133.0f, kLoginSize14, kText},
    ColumnLine{"[!] Open Beta", 168.0f, kLoginSize14, kGold},
    ColumnLine{"* Progress may be wiped", 193.0f, kSize12, kText},
    ColumnLine{"* Features in development", 209.0f, kSize12, kText},
    ColumnLine{"* Your feedback shapes", 225.0f, kSize12, kText},
    ColumnLine{"  the game", 241.0f, kSize12, kText},
};
constexpr std::string_view kVersionLine = "v0.3.2 (b57986a)";
// Measured up from the panel's bottom edge to the baseline, so the version line stays at the
// bottom whatever the lines above it do.
constexpr float kVersionFromBottom = 25.0f;

// Both login_layout and draw build the panel from this one spec; a separate copy in either would
// let the clickable boxes drift away from the drawn panel.
ui::PanelSpec login_panel_spec() {
  ui::PanelSpec spec;
  spec.backdrop_alpha = 0.0f;
  spec.title = kLoginTitle;
  spec.anchor = 0;
  spec.design_width = kLoginPanelWidth;
  spec.design_height = kLoginPanelHeight;
  spec.close_button = false;
  spec.border_style = 0;
  return spec;
}

// `url` in lines that fit `width` at size 12, at most `max_lines` of them (at
// least one); when it needs more, the last one shown ends in "...".
std::vector<std::string> address_lines(const gfx::Font& font, std::string_view url, float width,
                                       std::size_t max_lines) {
  const ui::FontMeasure measure(font);
  std::vector<std::string> lines = ui::wrap_text_breaking_words(measure, url, kSize12, width);
  // Keeping at least one line also makes lines.back() valid after the resize.
  const std::size_t kept = std::max<std::size_t>(max_lines, 1);
  if (lines.size() <= kept) return lines;
  lines.resize(kept);
  std::string& last = lines.back();
  // Room left once the mark has its own width. The last line is cut to the longest prefix that
  // fits there, and if the mark alone fills the width only the mark remains.
  const float available = width - measure.width(ui::kTruncationMark, kSize12);
  last.resize(available > 0.0f ? ui::longest_fitting_prefix(measure, last, available, kSize12).size() : 0);
  last.append(ui::kTruncationMark);
  return lines;
}

void draw_login_centred(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, float x,
                        float width, float baseline, std::uint16_t size, gfx::Color colour) {
  // Half of the spare width goes on each side: a 100 pixel text in 385 pixels starts 142.5 in. A
  // text wider than the space sticks out equally on both sides.
  const float tw = canvas.measure_text(text, font, size).width;
  canvas.draw_text(text, {x + (width - tw) / 2.0f, baseline}, font, size, colour);
}

void draw_box(gfx::Canvas& canvas, const gfx::Rect& rect, gfx::Color fill, gfx::Color outline) {
  canvas.draw_rect(rect, fill);
  canvas.draw_rect_outline(rect, kLoginOutline, outline);
}

}  // namespace

// Works out the boxes for both forms at once, whichever is showing. With the panel at its design
// size and a scale of 1, the form starts 340 pixels from the panel's left edge, is 335 wide, and
// its rule lies 47 + 55 = 102 pixels down.
LoginLayout login_layout(gfx::Point screen) {
  LoginLayout l;
  const ui::PanelLayout panel = ui::layout_panel(login_panel_spec(), screen, {}, false);
  l.panel = panel.rect;
  const gfx::Rect& p = l.panel;
  // Only the title strip follows the panel's scale; the offsets below it are added as they stand.
  l.top = p.y + panel.scaled(kTitleStrip);
  l.column_x = p.x + kLeftColumnShare * p.w;
  l.column_w = kRightColumnShare * p.w;
  // Clamped so that a very small panel gives an empty column rather than a negative height. At the
  // design size it is 560 - 2 - 47 = 511.
  const float column_h = std::max(p.y + p.h - kLoginPanelBorder - l.top, 0.0f);
  // The left fill gives up the border on its outer side only; its inner edge meets the right
  // column at column_x.
  l.left_column = {p.x + kLoginPanelBorder, l.top, std::max(l.column_x - p.x - kLoginPanelBorder, 0.0f),
                   column_h};
  l.right_column = {l.column_x, l.top, std::max(l.column_w - kLoginPanelBorder, 0.0f), column_h};
  l.fx = l.column_x + kFormInset;
  l.fw = l.column_w - 2.0f * kFormInset;
  l.y0 = l.top + kFormTop;
  const float fx = l.fx;
  const float fw = l.fw;
  const float y0 = l.y0;
  l.guest = {fx, y0 + kGuestTop, fw, kGuestHeight};
  l.discord = {fx, y0 + kDiscordTop, fw, kRowHeight};
  // The offset passed is the label's, and input_box_rect derives the box from it. The draw code
  // hands the same offsets to draw_input_field, so change both together.
  l.username = input_box_rect(fx, y0 + kUsernameLabel, fw);
  l.password = input_box_rect(fx, y0 + kLoginPasswordLabel, fw);
  l.login = {fx, y0 + kSignInRow, kSmallButtonWidth, kRowHeight};
  // Takes what the first button and the gap leave: 335 - 110 = 225 pixels.
  l.register_button = {fx + kButtonGap, y0 + kSignInRow, fw - kButtonGap, kRowHeight};
  l.register_username = input_box_rect(fx, y0 + kRegisterUsernameLabel, fw);
  l.register_password = input_box_rect(fx, y0 + kRegisterPasswordLabel, fw);
  l.register_confirm = input_box_rect(fx, y0 + kRegisterConfirmLabel, fw);
  l.back = {fx, y0 + kRegisterRow, kSmallButtonWidth, kRowHeight};
  l.create = {fx + kButtonGap, y0 + kRegisterRow, fw - kButtonGap, kRowHeight};
  l.sign_in_hint = {fx, y0 + kSignInHintTop, fw, kSignInHintHeight};
  const float failure_top = l.top + kLoginFailureTop;
  // At the design size the box runs from 467 to 552, so 85 pixels hold five lines of 16.
  l.failure = {fx, failure_top, std::max(fw, 0.0f),
               std::max(p.y + p.h - kFailureBottomMargin - failure_top, 0.0f)};
  return l;
}

std::string_view spinner_frame(float clock) {
  static constexpr std::array<std::string_view, 4> kFrames = {"|", "/", "-", "\\"};
  // At a clock of 1.3 seconds this is floor(5.2) = 5, and 5 modulo 4 picks frame 1, the slash.
  const float index = std::floor(clock * kSpinnerFramesPerSecond);
  // Casting a negative or non-finite float to an index is undefined, so these fall back to the
  // first frame.
  if (!std::isfinite(index) || index < 0.0f) return kFrames[0];
  // The remainder is taken while still a float, so a very large clock is reduced to 0 to 3 before
  // the cast.
  return kFrames[static_cast<std::size_t>(std::fmod(index, static_cast<float>(kFrames.size())))];
}

// ---- Draw.

void LoginScreen::draw(ui::DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  // Without a UI renderer in the context the default font and the canvas size stand in, so the
  // screen can still be drawn.
  const gfx::Font font = ctx.ui != nullptr ? ctx.ui->font : gfx::Font::ui();
  const gfx::Point screen = ctx.ui != nullptr ? ctx.ui->screen_size() : canvas.surface_size();
  backdrop_.draw(canvas, screen.x, screen.y);
  ui::draw_panel(canvas, font, login_panel_spec(), screen, {}, false);
  // Computed once and passed to each helper, so they all place their parts from the same panel.
  const LoginLayout layout = login_layout(screen);
  draw_left_column(canvas, font, layout);
  draw_right_column(canvas, font, layout);
  if (mode_ == LoginMode::SignIn) {
    draw_sign_in_form(canvas, font, layout);
  } else {
    draw_register_form(canvas, font, layout);
  }
  draw_failure(canvas, font, layout);
}

void LoginScreen::draw_left_column(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& l) const {
  const gfx::Rect& p = l.panel;
  // Drawn over the panel but inset from its border and title strip, which therefore stay visible.
  canvas.draw_rect(l.left_column, kLeftFill);
  const float x = p.x + kFormInset;
  for (const ColumnLine& line : kLeftColumnLines)
    canvas.draw_text(line.text, {x, l.top + line.y}, font, line.size, line.colour);
  canvas.draw_text(kVersionLine, {x, p.y + p.h - kVersionFromBottom}, font, kSize12, kDimText);
}

void LoginScreen::draw_right_column(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& l) const {
  const gfx::Rect& p = l.panel;
  canvas.draw_rect(l.right_column, kRightFill);
  constexpr float kTitleArtBaseline = 40.0f;
  draw_login_centred(canvas, font, kTitleArt, l.column_x, l.column_w, l.top + kTitleArtBaseline,
                     kTitleArtSize, gfx::kWhite);
  // This end equals fx + fw, because the two column shares add up to the full panel width.
  canvas.draw_line({l.fx, l.y0}, {p.x + p.w - kFormInset, l.y0}, kLoginOutline, kRule);
}

void LoginScreen::draw_guest_button(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& l) const {
  constexpr float kLabelInset = 15.0f;
  constexpr float kHintInset = 30.0f;
  constexpr float kLabelBaseline = 48.0f;
  constexpr float kHintBaseline = 64.0f;
  constexpr float kSingleBaseline = 58.0f;
  const float fx = l.fx;
  const float y0 = l.y0;
  // Three looks: two lines of text while the form is editable, a spinner while the guest request
  // is pending, and a dimmed button while something else is in progress. The single-line looks use
  // a baseline between those of the two lines.
  if (accepts_input()) {
    draw_box(canvas, l.guest, kGuestFill, kGold);
    canvas.draw_text("[>] PLAY AS GUEST", {fx + kLabelInset, y0 + kLabelBaseline}, font, kLoginSize14, kGold);
    canvas.draw_text("Skip account creation - jump right in", {fx + kHintInset, y0 + kHintBaseline}, font,
                     kSize12, kHintText);
  } else if (std::holds_alternative<as::GuestPending>(state_)) {
    draw_box(canvas, l.guest, kGuestFill, kGold);
    canvas.draw_text(fmt::format("CONNECTING... {}", spinner_frame(clock_)),
                     {fx + kLabelInset, y0 + kSingleBaseline}, font, kLoginSize14, kGold);
  } else {
    draw_box(canvas, l.guest, kLeftFill, kRule);
    canvas.draw_text("[>] PLAY AS GUEST", {fx + kLabelInset, y0 + kSingleBaseline}, font, kLoginSize14,
                     kDimText);
  }
}

void LoginScreen::draw_discord_area(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& l) const {
  const float fx = l.fx;
  const float yd = l.y0 + kDiscordTop;
  // While waiting, the text takes over the button's place and may run on down over the area of the
  // sign-in fields, which draw_sign_in_form leaves out in this state.
  if (const auto* wait = std::get_if<as::DiscordWaiting>(&state_)) {
    constexpr float kSecondLine = 16.0f;
    constexpr float kWaitingLine = 34.0f;
    constexpr float kCancelLine = 54.0f;
    // Starts at the first line, which suits the two-line message; a wrapped address moves it down
    // so that the waiting and cancel lines always follow the text.
    float status_y = yd;  // the baseline of the last line above the waiting line
    if (wait->browser_failed) {
      canvas.draw_text("Could not open browser. Visit this URL:", {fx, yd}, font, kSize12, kGold);
      // The whole address, wrapped within the form, so it can be typed in by hand.
      const float room_bottom = l.panel.y + l.panel.h - kFailureBottomMargin - kUrlDescent;
      // Height left for extra address lines once the first line and the two status lines are
      // placed. At the design size it is 548 - 256 = 292, so 18 more lines fit and max_lines is
      // 19; the cancel line then has its baseline at 544, above the limit of 548.
      const float room = room_bottom - (yd + kCancelLine);
      const std::size_t max_lines = 1 + (room > 0.0f ? static_cast<std::size_t>(room / kUrlLineStep) : 0);
      const std::vector<std::string> lines =
          address_lines(font, wait->authorize_url, std::max(l.fw, 0.0f), max_lines);
      float y = yd + kSecondLine;
      for (const std::string& line : lines) {
        canvas.draw_text(line, {fx, y}, font, kSize12, kBlueText);
        // Set one step above the line just drawn, so a one-line address leaves status_y at yd and
        // the lines below sit where they do without a failure.
        status_y = y - kSecondLine;
        y += kUrlLineStep;
      }
    } else {
      canvas.draw_text("A browser window should have opened.", {fx, yd}, font, kSize12, kHintText);
      canvas.draw_text("Complete the login there.", {fx, yd + kSecondLine}, font, kSize12, kHintText);
    }
    canvas.draw_text(fmt::format("Waiting for Discord authorization... {}", spinner_frame(clock_)),
                     {fx, status_y + kWaitingLine}, font, kSize12, kBlueText);
    canvas.draw_text("(Press Escape to cancel)", {fx, status_y + kCancelLine}, font, kSize12, kDimText);
    return;
  }
  constexpr float kDiscordBaseline = 23.0f;
  // The same test that lets a click through, so the button looks active exactly when it can be
  // pressed.
  const bool active = accepts_input();
  draw_box(canvas, l.discord, active ? kDiscordFill : kLeftFill, active ? kDiscordOutline : kRule);
  draw_login_centred(canvas, font, "LOGIN WITH DISCORD", fx, l.fw, yd + kDiscordBaseline, kLoginSize14,
                     active ? kBlueText : kDimText);
}

void LoginScreen::draw_sign_in_form(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& l) const {
  const float fx = l.fx;
  const float fw = l.fw;
  const float y0 = l.y0;
  draw_guest_button(canvas, font, l);
  draw_discord_area(canvas, font, l);
  // The waiting text needs this space, so the hint, separator, fields and buttons are not drawn.
  if (std::holds_alternative<as::DiscordWaiting>(state_)) return;
  if (accepts_input()) {
    ui::TextBoxStyle hint;
    hint.size = kSize12;
    hint.line_height = kRegisterHintLineHeight;
    hint.color = kHintText;
    // The hint changes as soon as the form gets its first character, because Enter then logs in
    // instead of starting a guest session.
    ui::draw_text_in_box(canvas, font, sign_in_hint(), l.sign_in_hint, hint);
  }

  constexpr float kRuleInset = 20.0f;
  constexpr float kGapPad = 8.0f;
  constexpr float kOrBaseline = 4.0f;
  const float ys = y0 + kSeparatorTop;
  const std::string_view or_text = "or sign in";
  const float tw = canvas.measure_text(or_text, font, kSize12).width;
  const float tx = l.column_x + (l.column_w - tw) / 2.0f;
  // The rule stops either side of the text's gap rather than running under it.
  const float rule_left = fx + kRuleInset;
  const float rule_right = fx + fw - kRuleInset;
  // Keeps the gap within the rule. With the column at 315, the rule runs from 360 to 655; a 60
  // pixel text starts at 477.5, so the gap is 469.5 to 545.5.
  const float gap_left = std::clamp(tx - kGapPad, rule_left, rule_right);
  const float gap_right = std::clamp(tx + tw + kGapPad, gap_left, rule_right);
  // Each half is drawn only if the gap leaves it some length, so a text as wide as the rule leaves
  // no stray dots at the ends.
  if (gap_left > rule_left) canvas.draw_line({rule_left, ys}, {gap_left, ys}, kLoginOutline, kRule);
  if (rule_right > gap_right) canvas.draw_line({gap_right, ys}, {rule_right, ys}, kLoginOutline, kRule);
  canvas.draw_text(or_text, {tx, ys + kOrBaseline}, font, kSize12, kHintText);

  // One blink state, advanced in update, serves all fields; the focus test passed beside it tells
  // them apart.
  const bool caret = caret_.visible;
  draw_input_field(canvas, font, "Username", username_, fx, y0 + kUsernameLabel, fw,
                   focus_ == LoginField::Username, caret);
  // Only the masked form of the password is passed to the drawing.
  draw_input_field(canvas, font, "Password", ui::account::masked(password_), fx, y0 + kLoginPasswordLabel, fw,
                   focus_ == LoginField::Password, caret);

  constexpr float kStatusBaseline = 20.0f;
  const float yb = y0 + kSignInRow;
  // The buttons give way to a status line while a request runs, which matches click ignoring their
  // boxes then.
  if (accepts_input()) {
    draw_box(canvas, l.login, kLoginFill, kGreen);
    const gfx::TextMetrics login = canvas.measure_text("LOGIN", font, kLoginSize14);
    // Centres the text both ways. Vertically the baseline is half of row plus text height: for a
    // text 11 pixels high, (35 + 11) / 2 = 23, which leaves 12 above and 12 below.
    canvas.draw_text("LOGIN",
                     {fx + (kSmallButtonWidth - login.width) / 2.0f, yb + (kRowHeight + login.height) / 2.0f},
                     font, kLoginSize14, gfx::kWhite);
    draw_box(canvas, l.register_button, kSlateFill, kRule);
    const gfx::TextMetrics reg = canvas.measure_text("REGISTER", font, kLoginSize14);
    canvas.draw_text(
        "REGISTER",
        {fx + kButtonGap + (fw - kButtonGap - reg.width) / 2.0f, yb + (kRowHeight + reg.height) / 2.0f}, font,
        kLoginSize14, kText);
  } else if (const auto* auth = std::get_if<as::Authenticating>(&state_)) {
    canvas.draw_text(
        fmt::format("{}... {}", auth->is_registration ? "Registering" : "Logging in", spinner_frame(clock_)),
        {fx, yb + kStatusBaseline}, font, kLoginSize16, kGold);
  } else if (std::holds_alternative<as::DiscordStarting>(state_)) {
    canvas.draw_text(fmt::format("Connecting to Discord... {}", spinner_frame(clock_)),
                     {fx, yb + kStatusBaseline}, font, kLoginSize16, kBlueText);
  } else {
    canvas.draw_text("Success! Connecting...", {fx, yb + kStatusBaseline}, font, kLoginSize16, kGreen);
  }
}

void LoginScreen::draw_register_form(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& l) const {
  const float fx = l.fx;
  const float fw = l.fw;
  const float y0 = l.y0;
  const bool caret = caret_.visible;
  // The entries are the same strings the sign-in form edits, so what was typed there appears here
  // too; only the confirmation belongs to this form.
  draw_input_field(canvas, font, "Username", username_, fx, y0 + kRegisterUsernameLabel, fw,
                   focus_ == LoginField::Username, caret);
  draw_input_field(canvas, font, "Password", ui::account::masked(password_), fx, y0 + kRegisterPasswordLabel,
                   fw, focus_ == LoginField::Password, caret);
  draw_input_field(canvas, font, "Confirm Password", ui::account::masked(confirm_password_), fx,
                   y0 + kRegisterConfirmLabel, fw, focus_ == LoginField::ConfirmPassword, caret);

  constexpr float kBackInset = 18.0f;
  constexpr float kButtonBaseline = 23.0f;
  constexpr float kStatusBaseline = 20.0f;
  const float yr = y0 + kRegisterRow;
  if (accepts_input()) {
    draw_box(canvas, l.back, kSlateFill, kRule);
    canvas.draw_text("< BACK", {fx + kBackInset, yr + kButtonBaseline}, font, kLoginSize14, kText);
    draw_box(canvas, l.create, kLoginFill, kGreen);
    canvas.draw_text("CREATE ACCOUNT",
                     {fx + kButtonGap + (fw - 2.0f * kButtonGap) / 2.0f, yr + kButtonBaseline}, font,
                     kLoginSize14, gfx::kWhite);
  } else if (std::holds_alternative<as::Authenticating>(state_)) {
    canvas.draw_text(fmt::format("Creating account... {}", spinner_frame(clock_)), {fx, yr + kStatusBaseline},
                     font, kLoginSize16, kGold);
  } else {
    canvas.draw_text("Success! Connecting...", {fx, yr + kStatusBaseline}, font, kLoginSize16, kGreen);
  }
  // Hidden while a request runs, as the keys it names do not act on the form then.
  if (accepts_input()) {
    ui::TextBoxStyle hint;
    hint.size = kSize12;
    hint.line_height = kRegisterHintLineHeight;
    hint.color = kHintText;
    ui::draw_text_in_box(canvas, font, kRegisterHint, {fx, y0 + kRegisterHintTop, fw, kRegisterHintHeight}, hint);
  }
}

// Serves both forms from one box below either button row. The message stays through typing and a
// change of form, since only a new state removes it.
void LoginScreen::draw_failure(gfx::Canvas& canvas, const gfx::Font& font, const LoginLayout& l) const {
  const auto* failed = std::get_if<as::Failed>(&state_);
  if (failed == nullptr) return;
  ui::TextBoxStyle style;
  style.size = kSize12;
  style.line_height = kLoginFailureLineHeight;
  style.color = kFailureText;
  ui::draw_text_in_box(canvas, font, failed->message, l.failure, style);
}

}  // namespace ferrow::screens
