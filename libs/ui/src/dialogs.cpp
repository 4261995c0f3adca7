#include "ferrow/ui/dialogs.hpp"
#include <utility>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/press_rules.hpp"
#include "ferrow/ui/scrolled_text.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::ui {
namespace {

using gfx::Color;

constexpr float kOutline = 2.0f;

// The notice box: 460 x 140 for a message of one or two lines, growing down
// for a longer one.
constexpr float kMessageWidth = 460.0f;
constexpr float kMessageHeight = 140.0f;
constexpr float kMessageTextSize = 18.0f;
constexpr float kMessageTextTop = 40.0f;
constexpr float kMessageSide = 16.0f;
// A message wider than this (the box less its margins) wraps.
constexpr float kMessageTextWidth = kMessageWidth - 2.0f * kMessageSide;
// The lines that stand centred about the one-line message's place.
constexpr std::size_t kCentredLines = 2;
constexpr float kMessageLineHeight = 22.0f;
// The OK button: at least this far below the box's top, this far below the
// last line's baseline, and this far above the box's bottom.
constexpr float kButtonTop = 88.0f;
constexpr float kButtonBelowText = 28.0f;
constexpr float kButtonBottomGap = 20.0f;
// A grown box keeps this far inside the area it is centred in.
constexpr float kGrownMargin = 12.0f;
// Opaque: the screen behind must not show through the message.
constexpr Color kMessageFill{0.039f, 0.039f, 0.059f, 1.0f};
constexpr Color kMessageHighlight{0.784f, 0.314f, 0.314f, 1.0f};
constexpr Color kMessageNormal{0.314f, 0.863f, 0.392f, 1.0f};
constexpr gfx::Rect kOkButtonRect{0.0f, 0.0f, 100.0f, 32.0f};

// The question box and its buttons.
constexpr float kConfirmWidth = 450.0f;
constexpr float kConfirmHeight = 220.0f;
constexpr float kConfirmButtonWidth = 120.0f;
constexpr float kConfirmButtonHeight = 32.0f;
constexpr float kCancelLeft = 99.0f;   // from the box's left edge
constexpr float kConfirmLeft = 231.0f;
constexpr float kButtonsTop = 172.0f;  // from the box's top edge
// An offered third answer: its button on a row of its own where the pair
// stood, the pair a row lower in a box taller by the row.
constexpr float kOfferRow = 44.0f;
constexpr float kOfferButtonWidth = 200.0f;
constexpr float kTitleSize = 18.0f;
constexpr float kMinTitleSize = 14.0f;  // a title too wide for the box is set down to this, then cut
constexpr float kTitleTop = 20.0f;
constexpr float kBodySize = 14.0f;
constexpr float kBodyWidth = 370.0f;
constexpr float kBodyTop = 65.0f;
constexpr float kBodyLineHeight = 18.0f;
constexpr Color kVeil{0.0f, 0.0f, 0.0f, 0.7f};
constexpr Color kConfirmFill{0.059f, 0.059f, 0.098f, 1.0f};
constexpr Color kConfirmBorder{0.235f, 0.353f, 0.627f, 1.0f};
constexpr Color kBodyColor{0.784f, 0.784f, 0.831f, 1.0f};
// Each answer's key and its name, drawn beside its button. A question takes
// no key it does not name: not Space, which ends every word the player types,
// so a sentence typed on after the question opened never answers it.
struct AnswerKey {
  gfx::Key key;
  std::string_view name;
};
constexpr AnswerKey kCancelKey{gfx::Key::Escape, "[ESC]"};
constexpr AnswerKey kConfirmKey{gfx::Key::Return, "[ENTER]"};
constexpr AnswerKey kOfferKey{gfx::Key::Tab, "[TAB]"};
constexpr float kKeySize = 13.0f;
constexpr float kKeyGap = 8.0f;  // between a key and its button
constexpr Color kKeyColour{0.471f, 0.471f, 0.565f, 1.0f};
constexpr std::string_view kLineMark = "\xE2\x80\xA6";  // "…"

Button dialog_button(std::string label, gfx::Rect rect, ButtonStyle style) {
  Button button;
  button.label = std::move(label);
  button.rect = rect;
  button.style = style;
  return button;
}

// Hover follows the pointer on an enabled button; a button the pointer left is no
// longer selected.
void track_pointer(Button& button, gfx::Point pointer) {
  button.hovered = button.enabled && rect_contains(button.rect, pointer);
  if (!button.hovered) button.selected = false;
}

// What a press of `key` answers: the key named beside a button takes that
// button's answer; any other key answers nothing.
std::optional<ConfirmResult> key_answer(const ConfirmDialog& dialog, gfx::Key key) {
  if (key == kConfirmKey.key) return ConfirmResult::Confirmed;
  if (key == kCancelKey.key) return ConfirmResult::Cancelled;
  if (key == kOfferKey.key && dialog.offer_button) return ConfirmResult::Offered;
  return std::nullopt;
}

// The press rules' name of what `answer` does to the question titled `title`.
std::string answer_meaning(ConfirmResult answer, std::string_view title) {
  std::string_view verb = "cancel:";
  if (answer == ConfirmResult::Confirmed) verb = "confirm:";
  if (answer == ConfirmResult::Offered) verb = "offer:";
  return std::string(verb).append(title);
}

// What a left press at `pointer` answers, once the buttons are placed: the
// confirm button confirms, the offered button takes its answer, the cancel
// button and anywhere outside the box cancel; the box between them answers
// nothing.
std::optional<ConfirmResult> press_answer(const ConfirmDialog& dialog, gfx::Point pointer, gfx::Point screen) {
  if (dialog.confirm_button.hovered) return ConfirmResult::Confirmed;
  if (dialog.cancel_button.hovered) return ConfirmResult::Cancelled;
  if (dialog.offer_button && dialog.offer_button->hovered) return ConfirmResult::Offered;
  if (!rect_contains(dialog.box(screen), pointer)) return ConfirmResult::Cancelled;
  return std::nullopt;
}

// The message's lines, the last of at most `max_lines` ending in "…" when more
// would follow (cut so that it still fits the width where a cut can make it fit).
std::vector<std::string> bounded_lines(const TextMeasure& measure, std::string_view text, float size,
                                       float max_width, std::size_t max_lines) {
  std::vector<std::string> lines = wrap_text(measure, text, size, max_width);
  if (lines.size() <= max_lines) return lines;
  lines.resize(max_lines);
  std::string& last = lines.back();
  const std::uint16_t px = text_pixel_size(size);
  last.append(kLineMark);
  if (measure.width(last, px) > max_width) {
    last.resize(last.size() - kLineMark.size());
    const float available = max_width - measure.width(kLineMark, px);
    const std::string_view kept = longest_fitting_prefix(measure, last, available, px);
    if (!kept.empty()) last.resize(kept.size());
    last.append(kLineMark);
  }
  return lines;
}

// How a notice's message is set: centred in the box, in the frame's colour.
TextColumn message_column(bool highlight) {
  return {kMessageTextSize, kMessageLineHeight, highlight ? kMessageHighlight : kMessageNormal, true};
}

}  // namespace

MessageDialog::MessageDialog(std::string message_text)
    : message(std::move(message_text)), ok_button(dialog_button("OK", kOkButtonRect, ButtonStyle::Green)) {}

MessageDialogLayout MessageDialog::layout(const gfx::Font& font, const gfx::Rect& area) const {
  MessageDialogLayout out;
  const std::uint16_t px = text_pixel_size(kMessageTextSize);
  std::vector<std::string> lines =
      wrap_text_breaking_words(FontMeasure(font), message, kMessageTextSize, kMessageTextWidth);
  const std::size_t count = lines.size();
  // One line sits where the message's own height puts it; two stand about that
  // place, and more run down from the first of two.
  const float centre = kMessageTextTop + gfx::measure_text(message, font, px).height / 2.0f;
  const float first =
      centre - kMessageLineHeight * static_cast<float>(std::clamp<std::size_t>(count, 1, kCentredLines) - 1) / 2.0f;
  // The lines the tallest box the area holds can show, at least one.
  const float tallest = std::max(area.h - 2.0f * kGrownMargin, kMessageHeight);
  const float room = tallest - kButtonBottomGap - kOkButtonRect.h - kButtonBelowText - first;
  const std::size_t fit = lines_within(room, kMessageLineHeight);
  const std::size_t shown = std::min(count, fit);

  const float last = first + kMessageLineHeight * static_cast<float>(std::max<std::size_t>(shown, 1) - 1);
  const float button_top = std::max(kButtonTop, last + kButtonBelowText);
  const float height = std::max(kMessageHeight, button_top + kOkButtonRect.h + kButtonBottomGap);
  out.box = {area.x + (area.w - kMessageWidth) / 2.0f, area.y + (area.h - height) / 2.0f, kMessageWidth, height};
  out.button = {out.box.x + (kMessageWidth - kOkButtonRect.w) / 2.0f, out.box.y + button_top, kOkButtonRect.w,
                kOkButtonRect.h};
  static_cast<ScrolledText&>(out) = place_text_lines(std::move(lines), font, message_column(highlight),
                                                     out.box.x + kMessageSide, kMessageTextWidth,
                                                     out.box.y + first, fit, first_line);
  return out;
}

void MessageDialog::scroll_lines(const MessageDialogLayout& layout, std::ptrdiff_t lines) {
  first_line = layout.scrolled(lines);
}

void MessageDialog::draw(gfx::Canvas& canvas, const gfx::Font& font, const gfx::Rect& area) const {
  const MessageDialogLayout placed = layout(font, area);
  const gfx::Rect& box = placed.box;
  const gfx::RegionScope region(canvas, {gfx::RegionKind::Dialog, box});
  canvas.draw_rect(box, kMessageFill);
  const TextColumn column = message_column(highlight);
  canvas.draw_rect_outline(box, kOutline, column.color);
  draw_scrolled_text(canvas, font, placed, column);
  draw_button(canvas, font, ok_button);
}

ConfirmDialog::ConfirmDialog(std::string title_text, std::string message_text, std::string confirm_label,
                             ButtonStyle confirm_style)
    : title(std::move(title_text)),
      message(std::move(message_text)),
      confirm_button(dialog_button(std::move(confirm_label), {0.0f, 0.0f, kConfirmButtonWidth, kConfirmButtonHeight},
                                   confirm_style)),
      cancel_button(dialog_button("CANCEL", {0.0f, 0.0f, kConfirmButtonWidth, kConfirmButtonHeight},
                                  ButtonStyle::Grey)) {}

void ConfirmDialog::offer(std::string label, ButtonStyle style) {
  offer_button = dialog_button(std::move(label), {0.0f, 0.0f, kOfferButtonWidth, kConfirmButtonHeight}, style);
}

gfx::Rect ConfirmDialog::box(gfx::Point screen) const {
  const float height = kConfirmHeight + (offer_button ? kOfferRow : 0.0f);
  return {(screen.x - kConfirmWidth) / 2.0f, (screen.y - height) / 2.0f, kConfirmWidth, height};
}

void ConfirmDialog::update(bool left_pressed, std::span<const gfx::Key> keys_in_order, gfx::Point pointer,
                           gfx::Point screen) {
  if (decided()) return;
  const gfx::Rect frame = box(screen);
  const float pair_top = frame.y + kButtonsTop + (offer_button ? kOfferRow : 0.0f);
  cancel_button.rect = {frame.x + kCancelLeft, pair_top, kConfirmButtonWidth, kConfirmButtonHeight};
  confirm_button.rect = {frame.x + kConfirmLeft, pair_top, kConfirmButtonWidth, kConfirmButtonHeight};
  track_pointer(cancel_button, pointer);
  track_pointer(confirm_button, pointer);
  if (offer_button) {
    offer_button->rect = {frame.x + (kConfirmWidth - kOfferButtonWidth) / 2.0f, frame.y + kButtonsTop,
                          kOfferButtonWidth, kConfirmButtonHeight};
    track_pointer(*offer_button, pointer);
  }

  for (const gfx::Key key : keys_in_order) {
    if (const std::optional<ConfirmResult> answer = key_answer(*this, key)) {
      result = *answer;
      return;
    }
  }

  if (!left_pressed) return;
  const std::optional<ConfirmResult> answer = press_answer(*this, pointer, screen);
  if (!answer) return;
  if (confirm_button.hovered) confirm_button.selected = true;
  if (cancel_button.hovered) cancel_button.selected = true;
  if (offer_button && offer_button->hovered) offer_button->selected = true;
  result = *answer;
}

void ConfirmDialog::place(const ScreenContext& ctx, gfx::Point screen) {
  const gfx::TextInput& input = ctx.input();
  update(false, {}, {input.pointer_x, input.pointer_y}, screen);
}

bool ConfirmDialog::take_key(ScreenContext& ctx, const InputAction& action) {
  if (decided()) return false;
  const std::optional<gfx::Key> key = action_key(action);
  if (!key) return false;
  const std::optional<ConfirmResult> answer = key_answer(*this, *key);
  if (!answer || !ctx.key_aimed_at(action, answer_meaning(*answer, title))) return false;
  result = *answer;
  // The question is gone: the frame's later presses were meant for it.
  ctx.end_presses();
  return true;
}

bool ConfirmDialog::take_click(ScreenContext& ctx, gfx::Point screen) {
  if (decided()) return false;
  const gfx::TextInput& input = ctx.input();
  const gfx::Point pointer{input.pointer_x, input.pointer_y};
  update(false, {}, pointer, screen);  // lays the buttons out
  // A press answers only as a press of its own: the rest of the double click
  // that opened the question began on the control that asked, which meant
  // something else, wherever that control lies under the box.
  if (!input.left_pressed) return false;
  const std::optional<ConfirmResult> answer = press_answer(*this, pointer, screen);
  if (!answer || !ctx.press_aimed_at(answer_meaning(*answer, title))) return false;
  update(true, {}, pointer, screen);
  if (!decided()) return false;
  ctx.end_presses();  // as for a key
  return true;
}

void ConfirmDialog::draw(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point screen) const {
  if (decided()) return;
  const gfx::Rect frame = box(screen);
  canvas.draw_rect({0.0f, 0.0f, screen.x, screen.y}, kVeil);
  const gfx::RegionScope region(canvas, {gfx::RegionKind::Dialog, frame});
  canvas.draw_rect(frame, kConfirmFill);
  canvas.draw_rect_outline(frame, kOutline, kConfirmBorder);

  const FittedLine fitted_title = fit_line(FontMeasure(font), title, kBodyWidth, kTitleSize, kMinTitleSize);
  const gfx::TextMetrics title_metrics = canvas.measure_text(fitted_title.text, font, fitted_title.size);
  canvas.draw_text(fitted_title.text,
                   {frame.x + (kConfirmWidth - title_metrics.width) / 2.0f, frame.y + kTitleTop + title_metrics.height},
                   font, fitted_title.size, gfx::kWhite);

  const std::uint16_t body_px = text_pixel_size(kBodySize);
  const std::vector<std::string> lines =
      bounded_lines(FontMeasure(font), message, kBodySize, kBodyWidth, kMaxMessageLines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float width = canvas.measure_text(lines[i], font, body_px).width;
    canvas.draw_text(lines[i],
                     {frame.x + (kConfirmWidth - width) / 2.0f, frame.y + kBodyTop + kBodyLineHeight * static_cast<float>(i)},
                     font, body_px, kBodyColor);
  }

  draw_button(canvas, font, cancel_button);
  draw_button(canvas, font, confirm_button);
  // Each button's key beside it: Escape left of CANCEL, Enter right of the
  // confirm button.
  const std::uint16_t key_px = text_pixel_size(kKeySize);
  const gfx::TextMetrics escape = canvas.measure_text(kCancelKey.name, font, key_px);
  const gfx::TextMetrics enter = canvas.measure_text(kConfirmKey.name, font, key_px);
  canvas.draw_text(kCancelKey.name,
                   {cancel_button.rect.x - kKeyGap - escape.width,
                    cancel_button.rect.y + (cancel_button.rect.h + escape.height) / 2.0f},
                   font, key_px, kKeyColour);
  canvas.draw_text(kConfirmKey.name,
                   {confirm_button.rect.x + confirm_button.rect.w + kKeyGap,
                    confirm_button.rect.y + (confirm_button.rect.h + enter.height) / 2.0f},
                   font, key_px, kKeyColour);
  if (offer_button) {
    // Its key right of it, as the confirm button's.
    draw_button(canvas, font, *offer_button);
    const gfx::TextMetrics tab = canvas.measure_text(kOfferKey.name, font, key_px);
    canvas.draw_text(kOfferKey.name,
                     {offer_button->rect.x + offer_button->rect.w + kKeyGap,
                      offer_button->rect.y + (offer_button->rect.h + tab.height) / 2.0f},
                     font, key_px, kKeyColour);
  }
}

}  // namespace ferrow::ui
