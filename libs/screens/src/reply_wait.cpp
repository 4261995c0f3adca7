#include "ferrow/screens/reply_wait.hpp"

#include <algorithm>
#include <string>

#include "ferrow/screens/station_common.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::screens {
namespace {

constexpr float kWaitMessageSize = 18.0f;
constexpr float kWaitMessageMinSize = 12.0f;
constexpr float kWaitHintSize = 13.0f;
// From the message's baseline to the buttons, the buttons apart, and from
// the buttons to the key hint's strip, which is this tall.
constexpr float kWaitMessageToButtons = 22.0f;
constexpr float kWaitButtonGap = 24.0f;
constexpr float kWaitButtonsToHint = 12.0f;
constexpr float kWaitHintStrip = 18.0f;
constexpr float kWaitBlockHeight =
    kWaitMessageSize + kWaitMessageToButtons + ReplyWait::kButtonHeight + kWaitButtonsToHint + kWaitHintStrip;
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

void ReplyWait::restart() {
  since_.reset();
  gave_up_ = false;
}

ReplyWait::Choice ReplyWait::update(const ui::ScreenContext& ctx, bool waiting, const gfx::Rect& area) {
  now_ = frame_time(ctx);
  if (!waiting) {
    restart();
    return Choice::None;
  }
  if (!since_) since_ = now_;
  if (!gave_up_ && now_ - *since_ >= kReplyWaitSeconds) gave_up_ = true;
  if (!gave_up_) return Choice::None;
  lay_out(area);
  const gfx::Point pointer = frame_pointer(ctx);
  place_button(retry_, {retry_.rect.x, retry_.rect.y}, pointer);
  place_button(close_, {close_.rect.x, close_.rect.y}, pointer);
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

ReplyWait::Choice ReplyWait::retry() {
  since_ = now_;
  gave_up_ = false;
  return Choice::Retry;
}

void ReplyWait::lay_out(const gfx::Rect& area) {
  area_ = area;
  const float top = area.y + std::max(0.0f, (area.h - kWaitBlockHeight) / 2.0f);
  message_y_ = top + kWaitMessageSize;
  const float buttons_y = message_y_ + kWaitMessageToButtons;
  const float row = 2.0f * kButtonWidth + kWaitButtonGap;
  const float left = area.x + (area.w - row) / 2.0f;
  retry_.rect = {left, buttons_y, kButtonWidth, kButtonHeight};
  close_.rect = {left + kButtonWidth + kWaitButtonGap, buttons_y, kButtonWidth, kButtonHeight};
  hint_y_ = buttons_y + kButtonHeight + kWaitButtonsToHint;
}

void ReplyWait::draw(gfx::Canvas& canvas, const gfx::Font& font) const {
  if (!gave_up_) return;
  const ui::FittedLine message =
      ui::fit_line(ui::FontMeasure(font), kMessage, area_.w, kWaitMessageSize, kWaitMessageMinSize);
  const float width = canvas.measure_text(message.text, font, message.size).width;
  canvas.draw_text(message.text, {area_.x + (area_.w - width) / 2.0f, message_y_}, font, message.size,
                   gfx::kWhite);
  ui::draw_button(canvas, font, retry_);
  ui::draw_button(canvas, font, close_);
  draw_hint_line(canvas, font, kKeyHint, {area_.x, hint_y_, area_.w, kWaitHintStrip}, kWaitHintSize,
                 kWaitHintColour);
}

}  // namespace ferrow::screens
