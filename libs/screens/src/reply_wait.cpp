/*
 * Times a wait for a reply and, once the time runs out or a refusal arrives, offers a message with
 * a retry and a close button. `update` runs the clock and stores the layout, `handle_clicks` and
 * `handle_input` turn a press into a Choice for the caller to carry out, and `draw` paints from
 * the positions that the last `update` stored. `gave_up_` gates all of them: until it is set there
 * is nothing to press and nothing is drawn.
 */
#include "ferrow/screens/reply_wait.hpp"

#include <algorithm>
#include <string>

#include "ferrow/screens/station_common.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::screens {
namespace {

constexpr float kWaitMessageSize = 18.0f;
constexpr float kWaitMessageMinSize = 12.0f;
// A refusal's reason: smaller, wrapped inside the area less a margin each side.
constexpr float kReasonSize = 16.0f;
constexpr float kReasonLineHeight = 20.0f;
constexpr float kReasonMargin = 16.0f;
constexpr float kWaitHintSize = 13.0f;
// From the message's baseline to the buttons, the buttons apart, and from
// the buttons to the key hint's strip, which is this tall.
constexpr float kWaitMessageToButtons = 22.0f;
constexpr float kWaitButtonGap = 24.0f;
constexpr float kWaitButtonsToHint = 12.0f;
constexpr float kWaitHintStrip = 18.0f;
// Everything below the last baseline: 22 + 12 + 18 = 52 plus the button height. `lay_out` reserves
// this much when it centres the block, so a new element under the message has to be added here
// too.
constexpr float kWaitBelowMessage =
    kWaitMessageToButtons + ReplyWait::kButtonHeight + kWaitButtonsToHint + kWaitHintStrip;
constexpr gfx::Color kWaitHintColour{0.471f, 0.471f, 0.565f, 1.0f};

ui::Button reply_wait_button(std::string_view label, ui::ButtonStyle style) {
  ui::Button button;
  button.label = std::string(label);
  button.style = style;
  button.rect = {0.0f, 0.0f, ReplyWait::kButtonWidth, ReplyWait::kButtonHeight};
  return button;
}

}  // namespace

ReplyWait::ReplyWait()
    : retry_(reply_wait_button(kRetryLabel, ui::ButtonStyle::Green)),
      close_(reply_wait_button(kCloseLabel, ui::ButtonStyle::Red)) {}

// Puts the state back to a wait not yet begun, but leaves `now_` and `settle_` alone. The width of
// -1 matches no real area, so the next refusal is wrapped afresh.
void ReplyWait::restart() {
  since_.reset();
  gave_up_ = false;
  refused_ = false;
  message_ = std::string(kMessage);
  reason_lines_.clear();
  wrapped_width_ = -1.0f;
}

// True only when the event was a refusal and has been taken. A menu refresh that carries no
// refusal gives false, as does any event that comes while nothing is awaited.
bool ReplyWait::take_refusal(const session::ClientEvent& event, bool waiting) {
  if (!waiting) return false;
  const auto* menu = std::get_if<session::MenuEvent>(&event);
  if (menu == nullptr) return false;
  const auto* refresh = std::get_if<session::menu_event::MenuRefreshNeeded>(menu);
  if (refresh == nullptr || !refresh->refused) return false;
  refuse(refresh->refused->view());
  return true;
}

// Gives up at once instead of waiting for the clock. The wrapped lines are dropped because
// `lay_out` wraps again only on a change of width, and a second reason in the same area would
// otherwise show the first one's text.
void ReplyWait::refuse(std::string_view reason) {
  gave_up_ = true;
  refused_ = true;
  message_ = std::string(reason);
  reason_lines_.clear();
  wrapped_width_ = -1.0f;
}

// The result is None on every path; choices come from the click and key handlers.
ReplyWait::Choice ReplyWait::update(const ui::ScreenContext& ctx, bool waiting, const gfx::Rect& area) {
  now_ = frame_time(ctx);
  settle_.step(now_, waiting);
  if (!waiting) {
    // Runs on every frame without a wait, so the next wait is timed from its own first frame and
    // shows no earlier refusal.
    restart();
    return Choice::None;
  }
  if (!since_) since_ = now_;
  // Stays set until `restart`, so the buttons don't vanish while the wait goes on.
  if (!gave_up_ && now_ - *since_ >= kReplyWaitSeconds) gave_up_ = true;
  if (!gave_up_) return Choice::None;
  // Must come before the buttons are placed, since they take their corners from the rects it
  // writes.
  lay_out(area);
  const gfx::Point pointer = frame_pointer(ctx);
  place_button(retry_, {retry_.rect.x, retry_.rect.y}, pointer);
  place_button(close_, {close_.rect.x, close_.rect.y}, pointer);
  return Choice::None;
}

ReplyWait::Choice ReplyWait::handle_clicks(const ui::ScreenContext& ctx) {
  if (!gave_up_) return Choice::None;
  if (button_clicked(retry_, ctx)) return retry();
  if (button_clicked(close_, ctx)) return Choice::Close;
  return Choice::None;
}

ReplyWait::Choice ReplyWait::handle_input(const ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (!gave_up_) return Choice::None;
  if (action.kind == ui::InputActionKind::KeyEscape) {
    return ctx.key_aimed_at(action, kCloseMeaning) ? Choice::Close : Choice::None;
  }
  if (is_accept(action) && ctx.key_aimed_at(action, kRetryLabel)) return retry();
  return Choice::None;
}

// Starts the clock at the last `update` time: a retry at 40.0 gives up again at 40.0 +
// kReplyWaitSeconds. With `gave_up_` cleared, a second press in the same frame yields None.
ReplyWait::Choice ReplyWait::retry() {
  const double now = now_;
  restart();
  since_ = now;
  return Choice::Retry;
}

void ReplyWait::lay_out(const gfx::Rect& area) {
  area_ = area;
  const bool refused = refused_;
  // Wrapped with the font every screen draws with, when the width changes.
  if (refused && area.w != wrapped_width_) {
    wrapped_width_ = area.w;
    reason_lines_ = ui::wrap_text_within(ui::FontMeasure(gfx::Font::ui()), message_, kReasonSize,
                                         std::max(0.0f, area.w - 2.0f * kReasonMargin), kMaxReasonLines);
  }
  const float lines = refused ? static_cast<float>(reason_lines_.size()) : 1.0f;
  const float message_height = refused ? lines * kReasonLineHeight : kWaitMessageSize;
  // Centres the message and what lies below it as one block. If the area is too short the block
  // starts at its top edge and runs over the bottom, which keeps the message in view.
  const float top = area.y + std::max(0.0f, (area.h - message_height - kWaitBelowMessage) / 2.0f);
  message_y_ = top + (refused ? kReasonSize : kWaitMessageSize);
  // Three reason lines put the last baseline 2 * 20 = 40 below the first, and the buttons 22 below
  // that.
  const float last_baseline = message_y_ + (refused ? (lines - 1.0f) * kReasonLineHeight : 0.0f);
  const float buttons_y = last_baseline + kWaitMessageToButtons;
  const float row = 2.0f * kButtonWidth + kWaitButtonGap;
  const float left = area.x + (area.w - row) / 2.0f;
  retry_.rect = {left, buttons_y, kButtonWidth, kButtonHeight};
  close_.rect = {left + kButtonWidth + kWaitButtonGap, buttons_y, kButtonWidth, kButtonHeight};
  hint_y_ = buttons_y + kButtonHeight + kWaitButtonsToHint;
}

void ReplyWait::draw(gfx::Canvas& canvas, const gfx::Font& font) const {
  if (!gave_up_) return;
  const auto centred = [&](std::string_view text, float size, float baseline) {
    const float width = canvas.measure_text(text, font, size).width;
    canvas.draw_text(text, {area_.x + (area_.w - width) / 2.0f, baseline}, font, size, gfx::kWhite);
  };
  if (!refused_) {
    // The plain message stays on one line, fitted to the area between sizes 18 and 12; a reason
    // was already wrapped in `lay_out`.
    const ui::FittedLine line =
        ui::fit_line(ui::FontMeasure(font), message_, area_.w, kWaitMessageSize, kWaitMessageMinSize);
    centred(line.text, line.size, message_y_);
  } else {
    float baseline = message_y_;
    for (const std::string& line : reason_lines_) {
      centred(line, kReasonSize, baseline);
      baseline += kReasonLineHeight;
    }
  }
  ui::draw_button(canvas, font, retry_);
  ui::draw_button(canvas, font, close_);
  draw_hint_line(canvas, font, kKeyHint, {area_.x, hint_y_, area_.w, kWaitHintStrip}, kWaitHintSize,
                 kWaitHintColour);
}

}  // namespace ferrow::screens
