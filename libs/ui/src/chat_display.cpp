#include "ferrow/ui/chat_display.hpp"
#include <utility>

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/utf8_text.hpp"

#include "colour_alpha.hpp"

namespace ferrow::ui {
namespace {

using colour_alpha::with_alpha;

constexpr float kFoldWindowSeconds = 1.0f;
constexpr std::size_t kRepeatDigits = 4;
constexpr std::string_view kRepeatOpen = " (x";
constexpr std::string_view kDetailSeparator = " - ";
constexpr std::string_view kNameBreaks = " \t\n\r\f\v";

constexpr float kBlinkPeriod = 0.5f;
constexpr float kCursorShown = 0.25f;
constexpr float kIdleFull = 4.0f;
constexpr float kIdleFadeSeconds = 2.0f;
constexpr float kOpacityFloor = 0.15f;
constexpr float kOpacityRise = 10.0f;
constexpr float kOpacityFall = 3.0f;

constexpr float kBottomMargin = 10.0f;
constexpr float kRowHeight = 16.0f;
constexpr float kInputRoom = 36.0f;
constexpr float kTagGap = 2.0f;
constexpr float kBackdropPad = 4.0f;
constexpr float kBaselineDrop = 12.0f;
constexpr std::uint16_t kLayoutTagSize = 12;
constexpr std::uint16_t kLayoutTextSize = 16;
constexpr std::uint16_t kTagSize = 10;
constexpr std::uint16_t kTextSize = 13;
constexpr std::uint16_t kInputSize = 14;
constexpr std::uint16_t kFeedbackSize = 12;
constexpr float kInputInnerWidth = 386.0f;
constexpr float kInputBoxHeight = 28.0f;
constexpr float kInputRowHeight = 18.0f;
// The input box grows to this many rows; a longer line scrolls inside it.
constexpr std::size_t kInputRowsShown = 3;
// A row of the input keeps at least this width however wide its prefix is.
constexpr float kInputMinRowWidth = 100.0f;
constexpr float kInputPrefixX = 4.0f;
constexpr float kInputTextX = 10.0f;
constexpr float kInputBaseline = 19.0f;
constexpr float kFeedbackRise = 14.0f;
constexpr float kShadowAlpha = 0.8f;

constexpr gfx::Color kShadow{0.039f, 0.039f, 0.059f, 1.0f};
constexpr gfx::Color kLineText{0.784f, 0.784f, 0.831f, 1.0f};
constexpr gfx::Color kInputFill{0.059f, 0.059f, 0.098f, 0.863f};
constexpr gfx::Color kFeedbackColour{0.784f, 0.314f, 0.314f, 1.0f};

// Text with a shadow one pixel right and down.
void shadowed_text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, gfx::Point at,
                   std::uint16_t size, gfx::Color colour) {
  canvas.draw_text(text, {at.x + 1.0f, at.y + 1.0f}, font, size, with_alpha(kShadow, kShadowAlpha * colour.a));
  canvas.draw_text(text, at, font, size, colour);
}

std::string sender_prefix(const ChatLine& line) {
  return fmt::format(" {}: ", line.sender);
}

// The bytes of the first character of a non-empty text: its lead byte and the
// continuation bytes after it.
std::size_t leading_char_bytes(std::string_view text) {
  std::size_t end = 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) ++end;
  return end;
}

// The input line's rows: wrapped as a chat line is, a word wider than a row broken
// where it meets the edge, and only the newest rows, so that a long line scrolls
// inside the box instead of running out of it.
std::vector<std::string> scrolled_input_rows(const TextMeasure& measure, std::string_view input, float width) {
  width = std::max(width, kInputMinRowWidth);
  std::vector<std::string> rows;
  for (const std::string& row : wrap_text(measure, input, kInputSize, width)) {
    std::string_view rest = row;
    while (!rest.empty() && measure.width(rest, kInputSize) > width) {
      std::string_view head = longest_fitting_prefix(measure, rest, width, kInputSize);
      // Narrower than one character: the character stands alone.
      if (head.empty()) head = rest.substr(0, leading_char_bytes(rest));
      rows.emplace_back(head);
      rest.remove_prefix(head.size());
    }
    if (!rest.empty() || row.empty()) rows.emplace_back(rest);
  }
  if (rows.size() > kInputRowsShown) rows.erase(rows.begin(), rows.end() - kInputRowsShown);
  return rows;
}

std::string input_prefix(ChatChannel channel, std::string_view direct_name) {
  switch (channel) {
    case ChatChannel::Say:
      return "[SAY]";
    case ChatChannel::ServerGlobal:
    case ChatChannel::Global:
      return "[GLOBAL]";
    case ChatChannel::Party:
      return "[PARTY]";
    case ChatChannel::Direct:
      return fmt::format("[DM: {}]", direct_name);
    case ChatChannel::System:
      return "[SYSTEM]";
  }
  return {};
}

// The count of a folded repeat as stored after a title: " (x" and digits (a "+"
// before or after them) and ")". Reads at most four digits; more, or a "+", give a
// count above the cap. Nothing when `rest` is not such a marker.
std::optional<std::uint32_t> repeat_count(std::string_view rest) {
  if (!rest.starts_with(kRepeatOpen) || !rest.ends_with(')')) return std::nullopt;
  rest = rest.substr(kRepeatOpen.size(), rest.size() - kRepeatOpen.size() - 1);
  bool capped = false;
  if (rest.starts_with('+')) {
    rest.remove_prefix(1);
  } else if (rest.ends_with('+')) {
    rest.remove_suffix(1);
    capped = true;
  }
  if (rest.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c < '0' || c > '9') return std::nullopt;
    if (i < kRepeatDigits) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (capped || rest.size() > kRepeatDigits) return kChatRepeatCap + 1;
  return value;
}

std::string repeat_marker(std::uint32_t count) {
  if (count > kChatRepeatCap) return fmt::format("{}{}+)", kRepeatOpen, kChatRepeatCap);
  return fmt::format("{}{})", kRepeatOpen, count);
}

}  // namespace

std::string_view chat_line_tag(ChatChannel channel) {
  switch (channel) {
    case ChatChannel::Say:
      return "[SAY]";
    case ChatChannel::ServerGlobal:
    case ChatChannel::Global:
      return "[G]";
    case ChatChannel::Party:
      return "[P]";
    case ChatChannel::Direct:
      return "[D]";
    case ChatChannel::System:
      return {};
  }
  return {};
}

gfx::Color chat_channel_colour(ChatChannel channel) {
  switch (channel) {
    case ChatChannel::Say:
      return {0.784f, 0.784f, 0.831f, 1.0f};
    case ChatChannel::Party:
      return {0.392f, 0.784f, 1.0f, 1.0f};
    case ChatChannel::Direct:
      return {0.69f, 0.392f, 1.0f, 1.0f};
    case ChatChannel::ServerGlobal:
    case ChatChannel::Global:
    case ChatChannel::System:
      break;
  }
  return {0.902f, 0.784f, 0.196f, 1.0f};
}

void ChatDisplay::push_line(ChatLine line) {
  line.text = session::shortened_display_text(line.text, kChatTextScalars);
  line.sender = session::shortened_display_text(line.sender, kChatSenderScalars);
  line.time = clock_;
  if (lines_.size() >= kChatLogLines) lines_.pop_front();
  lines_.push_back(std::move(line));
  idle_ = 0.0f;
}

bool ChatDisplay::fold_repeat(std::string_view text) {
  if (lines_.empty()) return false;
  ChatLine& newest = lines_.back();
  if (newest.channel != ChatChannel::System || !(clock_ - newest.time < kFoldWindowSeconds)) return false;
  std::string_view title = newest.text;
  if (const std::size_t open = title.rfind(kRepeatOpen); open != std::string_view::npos) {
    title = title.substr(0, open);
  }
  if (const std::size_t dash = title.find(kDetailSeparator); dash != std::string_view::npos) {
    title = title.substr(0, dash);
  }
  if (title != text) return false;
  const std::uint32_t count =
      repeat_count(std::string_view(newest.text).substr(title.size())).value_or(1) + 1;
  newest.text = fmt::format("{}{}", title, repeat_marker(count));
  newest.time = clock_;
  return true;
}

void ChatDisplay::push_system_line(std::uint8_t /*kind*/, std::string_view text,
                                   std::optional<std::string_view> detail) {
  const std::string shown = session::shortened_display_text(text, kChatTextScalars);
  if (fold_repeat(shown)) return;
  ChatLine line;
  line.channel = ChatChannel::System;
  line.text = detail ? fmt::format("{}{}{}", shown, kDetailSeparator, *detail) : shown;
  push_line(std::move(line));
}

void ChatDisplay::type_char(char32_t character) {
  const std::string bytes = gfx::encode_utf8(character);
  if (input_.size() + bytes.size() > kChatInputBytes) return;
  input_ += bytes;
  if (switch_channel(input_)) input_.clear();
}

void ChatDisplay::erase_last_char() {
  while (!input_.empty()) {
    const auto last = static_cast<unsigned char>(input_.back());
    input_.pop_back();
    if ((last & 0xC0U) != 0x80U) break;
  }
}

bool ChatDisplay::switch_channel(std::string_view line) {
  if (line == "/p " || line == "/g " || line == "/group ") {
    if (in_party) {
      channel_ = ChatChannel::Party;
    } else {
      show_feedback("Not in a party");
    }
    return true;
  }
  if (line == "/gl " || line == "/global ") {
    channel_ = ChatChannel::Global;
    return true;
  }
  if (line == "/say ") {
    channel_ = ChatChannel::Say;
    return true;
  }
  constexpr std::size_t kDirectPrefix = 3;
  if ((line.starts_with("/t ") || line.starts_with("/d ")) && line.size() > kDirectPrefix && line.back() == ' ') {
    const std::string_view name = utf8::trim_whitespace(line.substr(kDirectPrefix));
    // A name ends at the first space typed after it.
    if (!name.empty() && name.find_first_of(kNameBreaks) == std::string_view::npos) {
      direct_name_ = std::string(name);
      channel_ = ChatChannel::Direct;
      return true;
    }
  }
  return false;
}

void ChatDisplay::show_feedback(std::string text) {
  feedback_ = std::move(text);
  feedback_timer_ = kChatFeedbackSeconds;
}

ChatSubmit ChatDisplay::submit() {
  const std::string trimmed(utf8::trim_whitespace(input_));
  if (trimmed.empty()) {
    input_.clear();
    open = false;
    return ChatNothing{};
  }
  // A switch confirmed without its closing space ("/p", "/t Vex") switches as
  // well; the chat stays open for the message.
  if (trimmed.starts_with('/') && switch_channel(trimmed + ' ')) {
    input_.clear();
    return ChatNothing{};
  }
  if (trimmed.size() > kChatMessageBytes) {
    show_feedback(fmt::format("Message too long (max {} chars)", kChatMessageBytes));
    return ChatNothing{};
  }
  SlashCommand command = parse_slash_command(trimmed);
  if (command.kind == SlashCommand::Kind::Feedback) {
    // The chat stays open so the player sees why nothing happened.
    show_feedback(std::move(command.text));
    input_.clear();
    return ChatNothing{};
  }
  if (command.kind != SlashCommand::Kind::NotACommand) {
    input_.clear();
    open = false;
    return command;
  }
  if (trimmed.starts_with('/')) {
    show_feedback("Command not recognized. Type /help to see all commands");
    return ChatNothing{};
  }
  ChatMessage message;
  switch (channel_) {
    case ChatChannel::Say:
    case ChatChannel::System:
      message.channel = ChatSendChannel::Say;
      break;
    case ChatChannel::ServerGlobal:
    case ChatChannel::Global:
      message.channel = ChatSendChannel::Global;
      break;
    case ChatChannel::Party:
      message.channel = ChatSendChannel::Party;
      break;
    case ChatChannel::Direct:
      message.channel = ChatSendChannel::Direct;
      message.direct_name = direct_name_;
      break;
  }
  message.text = trimmed;
  input_.clear();
  open = false;
  return message;
}

void ChatDisplay::advance(float dt) {
  blink_ = std::fmod(blink_ + dt, kBlinkPeriod);
  if (feedback_) {
    feedback_timer_ -= dt;
    if (feedback_timer_ <= 0.0f) feedback_.reset();
  }
  idle_ += dt;
  float target = 1.0f;
  if (!open && !(idle_ < kIdleFull)) {
    target = kOpacityFloor + (1.0f - kOpacityFloor) * (1.0f - std::clamp((idle_ - kIdleFull) / kIdleFadeSeconds,
                                                                         0.0f, 1.0f));
  }
  const float rate = target > opacity_ ? kOpacityRise : kOpacityFall;
  opacity_ += (target - opacity_) * std::min(rate * dt, 1.0f);
  clock_ += dt;
}

void ChatDisplay::draw(gfx::Canvas& canvas, const gfx::Font& font, float sw, float sh) const {
  draw(canvas, font, FontMeasure(font), sw, sh);
}

void ChatDisplay::draw(gfx::Canvas& canvas, const gfx::Font& font, const TextMeasure& measure, float sw,
                       float sh) const {
  if (lines_.empty() && !open) return;
  const float x0 = (sw - kChatColumnWidth) / 2.0f;
  const float bottom = sh - kBottomMargin;
  // The log stands above the input box however many rows the box shows.
  const float input_growth =
      open ? kInputRowHeight * static_cast<float>(std::max<std::size_t>(input_rows(measure).size(), 1) - 1) : 0.0f;
  draw_log(canvas, font, measure, x0, bottom - input_growth);
  if (open) draw_input(canvas, font, measure, x0, bottom);
}

std::vector<std::string> ChatDisplay::input_rows(const TextMeasure& measure) const {
  const float prefix_width = measure.width(input_prefix(channel_, direct_name_), kInputSize);
  return scrolled_input_rows(measure, input_, kInputInnerWidth - prefix_width);
}

void ChatDisplay::draw_log(gfx::Canvas& canvas, const gfx::Font& font, const TextMeasure& measure, float x0,
                            float bottom) const {
  const std::size_t first = lines_.size() - std::min(lines_.size(), kChatDrawnLines);
  // The height is laid out at larger sizes than the text is drawn, so the backdrop
  // can run taller than the text.
  float height = 0.0f;
  for (std::size_t i = first; i < lines_.size(); ++i) {
    const ChatLine& line = lines_[i];
    const std::string_view tag = chat_line_tag(line.channel);
    const float tag_width = tag.empty() ? 0.0f : measure.width(tag, kLayoutTagSize);
    const float prefix_width =
        line.channel == ChatChannel::System ? 0.0f : measure.width(sender_prefix(line), kLayoutTextSize);
    const auto rows = wrap_text(measure, line.text, kLayoutTextSize,
                                kChatColumnWidth - tag_width - kTagGap - prefix_width);
    height += kRowHeight * static_cast<float>(std::max<std::size_t>(1, rows.size()));
  }
  const float top = bottom - height - (open ? kInputRoom : 0.0f);
  if (!(height > 0.0f)) return;
  const gfx::Rect backdrop{x0 - kBackdropPad, top - kBackdropPad, kChatColumnWidth + 2 * kBackdropPad,
                           height + 2 * kBackdropPad};
  // The log floats over the game: a box that holds its lines.
  const gfx::RegionScope region(canvas, {gfx::RegionKind::Tooltip, backdrop});
  canvas.draw_rect(backdrop, with_alpha(kShadow, opacity_ * (open ? 0.4f : 0.2f)));
  float r = 0.0f;
  for (std::size_t i = first; i < lines_.size(); ++i) {
    const ChatLine& line = lines_[i];
    float alpha = opacity_;
    if (line.channel == ChatChannel::Say && line.fade) alpha *= *line.fade;
    if (!(alpha > 0.0f)) {
      r += kRowHeight;
      continue;
    }
    const float y = top + r + kBaselineDrop;
    const std::string_view tag = chat_line_tag(line.channel);
    float tag_width = 0.0f;
    if (!tag.empty()) {
      shadowed_text(canvas, font, tag, {x0, y}, kTagSize, with_alpha(chat_channel_colour(line.channel), alpha));
      tag_width = measure.width(tag, kTagSize);
    }
    float prefix_width = 0.0f;
    if (line.channel != ChatChannel::System) {
      const std::string prefix = sender_prefix(line);
      shadowed_text(canvas, font, prefix, {x0 + tag_width + kTagGap, y}, kTextSize, with_alpha(gfx::kWhite, alpha));
      prefix_width = measure.width(prefix, kTextSize);
    }
    const auto rows =
        wrap_text(measure, line.text, kTextSize, kChatColumnWidth - tag_width - kTagGap - prefix_width);
    const float text_x = x0 + tag_width + kTagGap + prefix_width;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      shadowed_text(canvas, font, rows[k], {text_x, y + kRowHeight * static_cast<float>(k)}, kTextSize,
                    with_alpha(kLineText, alpha));
    }
    r += kRowHeight * static_cast<float>(std::max<std::size_t>(1, rows.size()));
  }

}

void ChatDisplay::draw_input(gfx::Canvas& canvas, const gfx::Font& font, const TextMeasure& measure, float x0,
                             float bottom) const {
  const std::string prefix = input_prefix(channel_, direct_name_);
  const std::vector<std::string> rows = input_rows(measure);
  const float extra_rows = static_cast<float>(std::max<std::size_t>(rows.size(), 1) - 1);
  const float box_height = kInputBoxHeight + kInputRowHeight * extra_rows;
  const gfx::Rect box{x0, bottom - box_height, kChatColumnWidth, box_height};
  draw_input_box(canvas, font, measure, box, prefix, rows);
  if (feedback_) {
    canvas.draw_text(*feedback_, {x0, box.y - kFeedbackRise}, font, kFeedbackSize, kFeedbackColour);
  }
}

void ChatDisplay::draw_input_box(gfx::Canvas& canvas, const gfx::Font& font, const TextMeasure& measure,
                                 const gfx::Rect& box, std::string_view prefix,
                                 const std::vector<std::string>& rows) const {
  const gfx::Color colour = chat_channel_colour(channel_);
  const float prefix_width = measure.width(prefix, kInputSize);
  const float x0 = box.x;
  const gfx::RegionScope region(canvas, {gfx::RegionKind::Field, box});
  canvas.draw_rect(box, kInputFill);
  canvas.draw_rect_outline(box, 1.0f, colour);
  canvas.draw_text(prefix, {x0 + kInputPrefixX, box.y + kInputBaseline}, font, kInputSize, colour);
  const float text_x = x0 + kInputTextX + prefix_width;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    canvas.draw_text(rows[i], {text_x, box.y + kInputBaseline + kInputRowHeight * static_cast<float>(i)}, font,
                     kInputSize, gfx::kWhite);
  }
  if (blink_ < kCursorShown) {
    const float last = static_cast<float>(rows.empty() ? 0 : rows.size() - 1);
    const float after = rows.empty() ? 0.0f : measure.width(rows.back(), kInputSize);
    canvas.draw_text("|", {text_x + after, box.y + kInputBaseline + kInputRowHeight * last}, font, kInputSize,
                     gfx::kWhite);
  }
}

}  // namespace ferrow::ui
