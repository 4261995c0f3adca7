/*
 * Requests a training-zone server from the router and hands its address over for the connection,
 * showing the progress on a page of the whole window. update drives the variant state_: Start
 * sends the first request, Requesting passes its reply to on_reply, Waiting counts down to a
 * retry, Ticket pushes ConnectDirect and becomes HandedOver, and Failed offers the ship instead.
 * schedule_retry chooses between Waiting and Failed. In the failed state, scrolling, click test
 * and drawing take their positions from failure_layout, and message_first_ carries the scroll
 * place between frames.
 */
#include "ferrow/screens/intro_connect_screen.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ferrow/session/account/router_api.hpp"
#include "ferrow/session/connect_error.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/session/link_results.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/quoted_server_text.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/scrolled_text.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/ui_renderer.hpp"

namespace ferrow::screens {
namespace {

constexpr gfx::Color kFailTitle{0.784f, 0.314f, 0.314f, 1.0f};
constexpr gfx::Color kFailMessage{0.784f, 0.314f, 0.314f, 0.8f};
constexpr gfx::Color kConnectButtonFill{0.078f, 0.157f, 0.216f, 1.0f};
constexpr gfx::Color kConnectButtonOutline{0.235f, 0.353f, 0.627f, 1.0f};
constexpr gfx::Color kConnectDim{0.314f, 0.314f, 0.376f, 1.0f};
constexpr gfx::Color kWelcome{0.471f, 0.471f, 0.565f, 1.0f};
constexpr gfx::Color kReady{0.314f, 0.863f, 0.392f, 1.0f};
constexpr std::uint16_t kFailTitleSize = 28;
constexpr std::uint16_t kConnectTextSize = 16;
constexpr std::uint16_t kNoteSize = 12;
constexpr std::uint16_t kConnectStatusSize = 24;
constexpr std::uint16_t kConnectHintSize = 14;
constexpr float kConnectSpinnerRate = 2.0f;
constexpr float kMessageMargin = 40.0f;
// The failure panel, from the window's centre: the welcome line, the title
// and the message's first line; the button and the note below the message's
// last line.
constexpr float kFailedWelcomeRise = 70.0f;
constexpr float kFailTitleRise = 30.0f;
constexpr float kFailMessageDrop = 10.0f;
constexpr float kFailLineStep = 20.0f;
// kButton.y counts from the window's centre and the message starts kFailMessageDrop below it, so
// the difference makes the button follow the message's last line, however many lines there are.
constexpr float kButtonBelowMessage = IntroConnectScreen::kButton.y - kFailMessageDrop;
constexpr float kLabelBelowButtonTop = 26.0f;
constexpr float kNoteBelowMessage = 110.0f;
// The panel keeps this far inside the window and above the key hint at its
// bottom; a message too long for the room left scrolls.
constexpr float kFailMargin = 20.0f;
constexpr float kHintRise = 40.0f;
// The room the panel takes beyond the message's own lines: 70 + 16 = 86 above the centre here, and
// 110 + 12 / 2 = 116 below the last line in kFailBelow.
constexpr float kFailAbove = kFailedWelcomeRise + kConnectTextSize;
constexpr float kFailBelow = kNoteBelowMessage + kNoteSize / 2.0f;
constexpr std::array<std::string_view, 4> kConnectSpinner = {"|", "/", "-", "\\"};
constexpr std::string_view kShipLabel = "START IN SHIP INSTEAD";

// The drawing context may come without a ui, in which case the stock UI font stands in.
gfx::Font connect_font_of(const ui::DrawContext& ctx) {
  return ctx.ui != nullptr ? ctx.ui->font : gfx::Font::ui();
}

void draw_connect_centred(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, float cx,
                          float y, std::uint16_t size, gfx::Color colour) {
  const float width = canvas.measure_text(text, font, size).width;
  canvas.draw_text(text, {cx - width / 2.0f, y}, font, size, colour);
}

// Picks one of four frames, two per second: at 1.6 s the product is 3.2, which gives frame 3, and
// at 2.0 s it is 4, which wraps to frame 0. A time that is negative or not finite shows frame 0,
// since such a value must not be cast to an index.
std::string_view connect_spinner(float anim_time) {
  const float turns = std::floor(anim_time * kConnectSpinnerRate);
  if (!std::isfinite(turns) || turns < 0.0f) return kConnectSpinner[0];
  return kConnectSpinner[static_cast<std::size_t>(std::fmod(turns, 4.0f))];
}

constexpr ui::TextColumn kFailColumn{kConnectTextSize, kFailLineStep, kFailMessage, true};

}  // namespace

IntroConnectScreen::IntroConnectScreen(std::string access_token, std::string display_name,
                                       std::string router_url, bool is_guest)
    : access_token_(std::move(access_token)),
      display_name_(std::move(display_name)),
      router_url_(std::move(router_url)),
      is_guest_(is_guest) {}

// attempt is the one that has just failed, counted from 1. With a maximum of 3, attempts 1 and 2
// lead to Waiting and attempt 3 to Failed. An authentication error fails at once whatever the
// count, as the same access token would be sent again.
IntroConnectState IntroConnectScreen::schedule_retry(std::uint8_t attempt, std::uint8_t max_attempts,
                                                     std::string_view text, float pause) {
  if (attempt < max_attempts && !session::is_auth_error(text))
    return screens::intro_state::Waiting{pause, attempt};
  return screens::intro_state::Failed{std::string(text)};
}

ui::ScreenTransition IntroConnectScreen::update(ui::ScreenContext& ctx, float dt) {
  // A bad frame time counts as zero. A NaN added to anim_time_ or wait_elapsed_ would stay there,
  // and the comparison that ends the wait would then be false for good.
  if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
  anim_time_ += dt;
  if (std::holds_alternative<screens::intro_state::Start>(state_)) {
    // Without platform services the state stays Start, so the request is tried again in the next
    // frame.
    if (ctx.platform != nullptr)
      state_ = screens::intro_state::Requesting{
          session::account::request_intro_instance(*ctx.platform, router_url_, access_token_), 1};
  } else if (auto* requesting = std::get_if<screens::intro_state::Requesting>(&state_)) {
    // The pending reply and the attempt number are handed over by value because on_reply replaces
    // state_, which destroys the Requesting they come from.
    if (requesting->pending.is_ready()) on_reply(std::move(requesting->pending), requesting->attempt);
  } else if (auto* waiting = std::get_if<screens::intro_state::Waiting>(&state_)) {
    wait_elapsed_ += dt;
    // A missing platform only prolongs the wait; the elapsed time keeps growing and the retry goes
    // out once the services are there. The attempt number moves up here, when the request is
    // really sent.
    if (wait_elapsed_ >= waiting->pause && ctx.platform != nullptr) {
      const auto next = static_cast<std::uint8_t>(waiting->attempt + 1);
      fmt::print("Retrying intro request (attempt {})\n", next);
      state_ = screens::intro_state::Requesting{
          session::account::request_intro_instance(*ctx.platform, router_url_, access_token_), next};
    }
  } else if (auto* ticket = std::get_if<screens::intro_state::Ticket>(&state_)) {
    // The state changes in the same step, so the connection is asked for once and later frames
    // find nothing to do.
    ctx.actions.push_back(ui::ui_action::ConnectDirect{ticket->address, ticket->token});
    state_ = screens::intro_state::HandedOver{};
  } else if (std::holds_alternative<screens::intro_state::Failed>(state_)) {
    const gfx::TextInput& input = ctx.input();
    // The layout is built from the current window size, and the new first line is worked out from
    // it, so a scroll starts from what the window can show now.
    const IntroFailureLayout placed = failure_layout(gfx::Font::ui(), {input.screen_w, input.screen_h});
    if (const std::ptrdiff_t lines = ui::scroll_request(input); lines != 0)
      message_first_ = placed.message.scrolled(lines);
  }
  return ui::screen_transition::None{};
}

void IntroConnectScreen::handle_clicks(ui::ScreenContext& ctx) {
  if (!std::holds_alternative<screens::intro_state::Failed>(state_)) return;
  const gfx::TextInput& input = ctx.input();
  on_failed_click(ctx, failure_layout(gfx::Font::ui(), {input.screen_w, input.screen_h}).button);
}

void IntroConnectScreen::on_reply(session::PendingJson pending, std::uint8_t attempt) {
  std::optional<Result<session::JsonValue>> result = session::take_reply(pending);
  // An empty result and a task that ended without one count as final: they go straight to Failed,
  // without passing through schedule_retry.
  if (!result || (!result->ok() && result->error().message() == session::kTaskEndedWithoutResult)) {
    state_ = screens::intro_state::Failed{"No result"};
    return;
  }
  if (!result->ok()) {
    const std::string text = result->error().message();
    fmt::print("Intro request attempt {} failed: {}\n", attempt, session::logged_text(text));
    // The timer has to be cleared before Waiting begins, because update only adds to it. Time left
    // over from an earlier wait would cut the next pause short.
    wait_elapsed_ = 0.0f;
    state_ = schedule_retry(attempt, kMaxAttempts, text, kRetryDelay);
    return;
  }
  Result<session::account::InstanceTicket> ticket =
      session::account::parse_instance_response(result->value());
  // A reply that arrived but cannot be read as a ticket uses up an attempt just like a failed
  // request, and follows the same retry rule.
  if (!ticket.ok()) {
    const std::string text = ticket.error().message();
    fmt::print("Intro response parse attempt {} failed: {}\n", attempt, session::logged_text(text));
    wait_elapsed_ = 0.0f;
    state_ = schedule_retry(attempt, kMaxAttempts, text, kRetryDelay);
    return;
  }
  // The address is passed on as the router sent it, and printed quoted.
  fmt::print("Got intro match token for server: {}\n", quoted_server_text(ticket->address));
  state_ = screens::intro_state::Ticket{std::move(ticket->address), std::move(ticket->token)};
}

// The failure button starts the hideout path without the training zone; the
// first click is the only one that counts.
void IntroConnectScreen::on_failed_click(ui::ScreenContext& ctx, const gfx::Rect& button) {
  const gfx::TextInput& input = ctx.input();
  if (!input.left_pressed || !ui::rect_contains(button, {input.pointer_x, input.pointer_y})) return;
  start_in_ship(ctx);
}

void IntroConnectScreen::start_in_ship(ui::ScreenContext& ctx) {
  // The click and the Enter key both end here, and the state stays Failed afterwards, so this flag
  // is what keeps a second press from queuing another start.
  if (ship_chosen_) return;
  ship_chosen_ = true;
  ctx.actions.push_back(ui::ui_action::StartInShip{access_token_, display_name_, router_url_, is_guest_});
}

IntroFailureLayout IntroConnectScreen::failure_layout(const gfx::Font& font, gfx::Point size) const {
  const float cx = size.x / 2.0f;
  const float cy = size.y / 2.0f;
  const auto* failed = std::get_if<screens::intro_state::Failed>(&state_);
  // The inner maximum keeps the width from going negative in a window narrower than the margin.
  const float width = std::min(kMessageWidth, std::max(size.x - kMessageMargin, 0.0f));
  std::vector<std::string> lines;
  if (failed != nullptr)
    lines = failure_lines_.lines(font, failed->message, kFailColumn.size, width);
  // The lines the window holds besides the rest of the panel and the hint.
  const float bottom_room = size.y - kHintRise - kConnectHintSize - kFailMargin;
  const std::size_t fit =
      ui::lines_within(bottom_room - kFailMargin - kFailAbove - kFailBelow, kFailColumn.line_height);
  const std::size_t shown = std::min(lines.size(), fit);
  // The message runs down from under the title; the panel rises by half the
  // further lines' height, so that it stays about the centre, or more where the
  // hint asks, never above the window's top.
  const float extra = kFailColumn.line_height * static_cast<float>(std::max<std::size_t>(shown, 1) - 1);
  // Worked for a window 600 high: three lines give extra 40, and the lift is 20, half of it.
  // Fifteen lines give extra 280; half would be 140, but keeping clear of the hint asks for 300 +
  // 10 + 280 + 116 - 526 = 180, so the lift is 180. The upper bound there is 214 - 20 = 194. Its
  // inner maximum keeps it from falling below the lower bound, which std::clamp requires.
  const float top = cy - kFailAbove;
  const float lift = std::clamp(std::max(extra / 2.0f, cy + kFailMessageDrop + extra + kFailBelow - bottom_room),
                                0.0f, std::max(top - kFailMargin, 0.0f));
  IntroFailureLayout out;
  out.welcome_y = cy - kFailedWelcomeRise - lift;
  out.title_y = cy - kFailTitleRise - lift;
  out.message =
      ui::place_text_lines(std::move(lines), font, kFailColumn, cx - width / 2.0f, width,
                           cy + kFailMessageDrop - lift, fit, message_first_);
  // The parts below the message hang from its last shown line, so they must be placed after the
  // lines are.
  const float last = out.message.last_baseline();
  out.button = {cx + kButton.x, last + kButtonBelowMessage, kButton.w, kButton.h};
  out.label_y = out.button.y + kLabelBelowButtonTop;
  out.note_y = last + kNoteBelowMessage;
  return out;
}

void IntroConnectScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  // Escape is passed on in whatever state the screen is, so the player can leave during a request
  // too.
  if (action.kind == ui::InputActionKind::KeyEscape) ctx.actions.push_back(ui::ui_action::Escape{});
  // The failure's one button is what Enter confirms.
  if (action.kind == ui::InputActionKind::KeyEnter &&
      std::holds_alternative<screens::intro_state::Failed>(state_) && ctx.key_aimed_at(action, kShipLabel)) {
    start_in_ship(ctx);
  }
}

void IntroConnectScreen::draw(ui::DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font font = connect_font_of(ctx);
  const gfx::Point size = canvas.surface_size();
  const float cx = size.x / 2.0f;
  const float cy = size.y / 2.0f;
  // A page of the whole window: the window is the panel that holds its lines.
  canvas.begin_region({gfx::RegionKind::Panel, {0.0f, 0.0f, size.x, size.y}});
  const auto* failed = std::get_if<screens::intro_state::Failed>(&state_);
  // The place of the welcome line while nothing has failed; the failure panel replaces it with a
  // height that rises with the message.
  float welcome_y = cy - 40.0f;
  if (failed != nullptr) {
    const IntroFailureLayout placed = failure_layout(font, size);
    welcome_y = placed.welcome_y;
    draw_connect_centred(canvas, font, "DEPLOYMENT FAILED", cx, placed.title_y, kFailTitleSize, kFailTitle);
    ui::draw_scrolled_text(canvas, font, placed.message, kFailColumn);
    const gfx::Rect& button = placed.button;
    {
      // The block limits the button's region to its own drawing; the note after it lies outside.
      const gfx::RegionScope region(canvas, {gfx::RegionKind::Button, button});
      canvas.draw_rect(button, kConnectButtonFill);
      canvas.draw_rect_outline(button, 2.0f, kConnectButtonOutline);
      const float label_width = canvas.measure_text(kShipLabel, font, kConnectTextSize).width;
      canvas.draw_text(kShipLabel, {button.x + (button.w - label_width) / 2.0f, placed.label_y}, font,
                       kConnectTextSize, gfx::kWhite);
    }
    draw_connect_centred(canvas, font, "(This will skip the tutorial)", cx, placed.note_y, kNoteSize,
                         kConnectDim);
  } else if (const auto* waiting = std::get_if<screens::intro_state::Waiting>(&state_)) {
    // Rounded up, so a pause of 3 s with 1.2 s gone shows 2, and held at zero in case the wait
    // outlasts its pause. The text names the coming attempt: after attempt 1 failed it says 2.
    const int left = static_cast<int>(std::ceil(std::max(waiting->pause - wait_elapsed_, 0.0f)));
    draw_connect_centred(
        canvas, font,
        fmt::format("Retrying in {}s... (attempt {}/{})", left, waiting->attempt + 1, kMaxAttempts), cx, cy,
        kConnectStatusSize, gfx::kWhite);
  } else if (std::holds_alternative<screens::intro_state::Ticket>(state_) ||
             std::holds_alternative<screens::intro_state::HandedOver>(state_)) {
    draw_connect_centred(canvas, font, "Training zone ready! Connecting...", cx, cy, kConnectStatusSize,
                         kReady);
  } else {
    // Start and Requesting share this text, since neither has an outcome to show yet.
    draw_connect_centred(canvas, font,
                         fmt::format("DEPLOYING TO TRAINING ZONE...  {}", connect_spinner(anim_time_)), cx,
                         cy, kConnectStatusSize, gfx::kWhite);
  }
  // The display name can be long, so the whole greeting is cut to the window's width less the
  // margin before it is centred.
  const std::string welcome =
      ui::truncate_to_width(font, fmt::format("Welcome, {}", display_name_),
                            std::max(size.x - kMessageMargin, 0.0f), kConnectTextSize);
  draw_connect_centred(canvas, font, welcome, cx, welcome_y, kConnectTextSize, kWelcome);
  draw_connect_centred(canvas, font, failed != nullptr ? "Press ENTER to start in ship  |  ESC for menu" : "Press ESC for menu",
                       cx, size.y - 40.0f, kConnectHintSize, kConnectDim);
}

}  // namespace ferrow::screens
