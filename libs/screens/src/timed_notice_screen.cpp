/*
 * Shows a message panel that goes away after a time limit or on the first input other than
 * movement. Update adds up elapsed time and stores the pointer, which draw later uses for the
 * frame, while seconds_left turns the remaining time into the countdown. The two exits differ:
 * timing out returns a Pop transition, and dismissal queues a close action.
 */
#include "ferrow/screens/timed_notice_screen.hpp"

#include <algorithm>
#include <cmath>

#include "ferrow/session/display_text.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr std::string_view kNoticeTitle = "SIM-\u039417";
constexpr std::uint8_t kNoticeBorderStyle = 1;
constexpr std::string_view kNoticeHint = "Press any key to dismiss";
constexpr Color kNoticeHintGrey{0.471f, 0.471f, 0.565f, 1.0f};

constexpr float kMessageInset = 20.0f;  // left, right and first baseline, inside the content
constexpr float kMessageSize = 22.0f;
constexpr float kNoticeMessageStep = 30.0f;
constexpr float kNoticeHintSize = 18.0f;
constexpr float kHintRise = 30.0f;  // hint baseline above the panel's bottom edge
constexpr float kCountdownSize = 16.0f;
constexpr float kCountdownRise = 15.0f;
constexpr float kCountdownRightMargin = 20.0f;
// Far above any limit a notice is given; keeps the countdown inside an int.
constexpr float kCountdownCeiling = 1.0e6f;

}  // namespace

std::string countdown_text(int seconds) {
  return "Auto-dismiss in " + std::to_string(seconds) + "s";
}

TimedNoticeScreen::TimedNoticeScreen(session::LongDisplayText message, float limit)
    : message_(message.str()),
      limit_(limit),
      frame_{station_panel(kNoticeTitle, kDesignWidth, kDesignHeight, kNoticeBorderStyle)} {}

int TimedNoticeScreen::seconds_left() const {
  const float left = limit_ - elapsed_;
  // Written as a negated test so that NaN also gives 0 and never reaches the integer conversion.
  if (!(left > 0.0f)) return 0;
  // Rounding up means 2.1 seconds left reads as 3, and 0 appears only once the time is used up.
  return static_cast<int>(std::ceil(std::min(left, kCountdownCeiling)));
}

ui::ScreenTransition TimedNoticeScreen::update(ui::ScreenContext& ctx, float dt) {
  pointer_ = frame_pointer(ctx);
  elapsed_ += dt;
  if (elapsed_ >= limit_) return ui::screen_transition::Pop{};
  return ui::screen_transition::None{};
}

void TimedNoticeScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  // Without this, merely moving the mouse would dismiss the notice.
  if (action.kind == ui::InputActionKind::Move || action.kind == ui::InputActionKind::Pointer) return;
  // Several actions can arrive before the screen is gone; the flag keeps it to one queued close.
  if (dismissed_) return;
  dismissed_ = true;
  queue_close(ctx);
}

void TimedNoticeScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  const ui::PanelLayout layout = frame_.draw(ctx, pointer_);
  const gfx::Rect& panel = layout.rect;
  const gfx::Rect& content = layout.content;
  const float wrap_width = content.w - 2.0f * kMessageInset;
  // Wrapping is repeated only when the available width changes, and lines_ is reused on other
  // frames.
  if (wrap_width != wrapped_width_) {
    lines_ = ui::wrap_text(font, message_, kMessageSize, wrap_width);
    wrapped_width_ = wrap_width;
  }
  // Lines that would reach the hint are left out: the canvas has no clip.
  const float hint_baseline = panel.y + panel.h - kHintRise;
  // With a panel at y 100 and height 300, the hint sits at 370 and the last message line at 340 or
  // above. A first baseline of 170 then leaves room for six lines, ending at 320.
  const float last_baseline = hint_baseline - kNoticeMessageStep;
  const std::uint16_t message_size = ui::text_pixel_size(kMessageSize);
  float baseline = content.y + kMessageInset;
  for (const std::string& line : lines_) {
    if (baseline > last_baseline) break;
    ctx.canvas.draw_text(line, {content.x + kMessageInset, baseline}, font, message_size, gfx::kWhite);
    baseline += kNoticeMessageStep;
  }
  const std::uint16_t hint_size = ui::text_pixel_size(kNoticeHintSize);
  const float hint_width = ctx.canvas.measure_text(kNoticeHint, font, hint_size).width;
  ctx.canvas.draw_text(kNoticeHint, {panel.x + (panel.w - hint_width) / 2.0f, hint_baseline}, font, hint_size,
                       kNoticeHintGrey);
  const std::string countdown = countdown_text(seconds_left());
  const std::uint16_t countdown_size = ui::text_pixel_size(kCountdownSize);
  // Measured each frame because the width varies with the digits; subtracting it keeps the right
  // edge fixed at the margin.
  const float countdown_width = ctx.canvas.measure_text(countdown, font, countdown_size).width;
  ctx.canvas.draw_text(
      countdown,
      {panel.x + panel.w - countdown_width - kCountdownRightMargin, panel.y + panel.h - kCountdownRise}, font,
      countdown_size, kNoticeHintGrey);
}

}  // namespace ferrow::screens
