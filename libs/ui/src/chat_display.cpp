#include "ferrow/ui/chat_display.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include <fmt/format.h>

#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/utf8_text.hpp"
#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/hud_plate.hpp"
#include "ferrow/ui/input_actions.hpp"

#include "colour_alpha.hpp"

namespace ferrow::ui {
namespace {

using colour_alpha::with_alpha;

constexpr float kFoldWindowSeconds = 1.0f;
constexpr std::size_t kRepeatDigits = 4;
constexpr std::string_view kRepeatOpen = " (x";
constexpr std::string_view kDetailSeparator = " - ";
constexpr std::string_view kNameBreaks = " \t\n\r\f\v";
constexpr std::string_view kNotInParty = "Not in a party";
constexpr std::array<std::string_view, 3> kPartySwitches{"/p", "/g", "/group"};

// The commands the social server answers.
bool needs_social(SlashCommand::Kind kind) {
  return kind == SlashCommand::Kind::WhoAll || kind == SlashCommand::Kind::Invite ||
         kind == SlashCommand::Kind::Kick;
}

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
// While a feedback shows, it stands on a strip of its own this high between the
// log and the input box, and the log moves up by as much: over the log's last
// row or the game behind, a red line of text cannot be read.
constexpr float kFeedbackRoom = 22.0f;
constexpr float kShadowAlpha = 0.8f;
// A dimmed line's text is drawn at this alpha at least, over the plate.
constexpr float kReadableTextAlpha = 0.75f;
// A table row's columns, in multiples of the text size: the first column's indent,
// where the second starts, and the least gap between them.
constexpr float kTableIndentEm = 0.6f;
constexpr float kTableColumnEm = 10.0f;
constexpr float kTableGapEm = 0.5f;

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

// A line as the log lays it out at one pair of sizes: the widths of its tag and
// sender prefix, the first column of a table row, and the wrapped rows of its text
// with where they start, measured from the column's left edge.
struct LaidOutLine {
  float tag_width = 0.0f;
  float prefix_width = 0.0f;
  std::string_view term;
  float term_x = 0.0f;
  float text_x = 0.0f;
  std::vector<std::string> rows;
};

LaidOutLine lay_out_line(const TextMeasure& measure, const ChatLine& line, std::uint16_t tag_size,
                         std::uint16_t text_size) {
  LaidOutLine out;
  const std::string_view tag = chat_line_tag(line.channel);
  if (!tag.empty()) out.tag_width = measure.width(tag, tag_size);
  if (line.channel != ChatChannel::System) out.prefix_width = measure.width(sender_prefix(line), text_size);
  const float start = out.tag_width + kTagGap + out.prefix_width;
  std::string_view text = line.text;
  out.text_x = start;
  // A table row: its first column indented, its second at a column that lines up
  // from row to row (pushed right only by a first column too wide for it).
  if (line.column > 0 && line.column < text.size()) {
    const float size = static_cast<float>(text_size);
    out.term = utf8::trim_whitespace(text.substr(0, line.column));
    out.term_x = start + kTableIndentEm * size;
    const float term_end = out.term_x + measure.width(out.term, text_size) + kTableGapEm * size;
    out.text_x = std::max(start + kTableColumnEm * size, term_end);
    text = text.substr(line.column);
  }
  // A word longer than the line (200 letters without a space) breaks inside
  // it: every row stays in the chat's column.
  out.rows = wrap_text_breaking_words(measure, text, text_size, kChatColumnWidth - out.text_x);
  return out;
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

// The text after the party switch that a trimmed line starts with ("/p on my
// way": "on my way"; "/p" alone: empty); none when the line starts otherwise.
std::optional<std::string_view> party_line_text(std::string_view trimmed) {
  const std::size_t space = std::min(trimmed.find_first_of(kNameBreaks), trimmed.size());
  if (std::ranges::find(kPartySwitches, trimmed.substr(0, space)) == kPartySwitches.end()) return std::nullopt;
  return utf8::trim_whitespace(trimmed.substr(space));
}

// The input box standing on `bottom` for `rows` rows of input (at least one).
gfx::Rect input_box_rect(float x0, float bottom, std::size_t rows) {
  const float extra_rows = static_cast<float>(std::max<std::size_t>(rows, 1) - 1);
  const float box_height = kInputBoxHeight + kInputRowHeight * extra_rows;
  return {x0, bottom - box_height, kChatColumnWidth, box_height};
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
  scroll_ = 0;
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
  if (input_.size() + bytes.size() > kChatMessageBytes) {
    show_feedback(fmt::format("Message too long (max {} bytes)", kChatMessageBytes));
    return;
  }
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
      return true;
    }
    // Outside a party the switch stays in the input, so what follows it can never
    // go out on another channel.
    show_feedback(std::string(kNotInParty));
    return false;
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
  if (const std::optional<std::string_view> party_text = party_line_text(trimmed)) {
    // A line meant for the party goes to the party or nowhere; outside a party it
    // stays in the input with the reason.
    if (!in_party) {
      show_feedback(std::string(kNotInParty));
      return ChatNothing{};
    }
    if (social_offline) {
      show_feedback(std::string(kSocialOffline));
      return ChatNothing{};
    }
    // In a party a switch alone has switched above; what follows one goes to the party.
    channel_ = ChatChannel::Party;
    ChatMessage message{ChatSendChannel::Party, {}, std::string(*party_text)};
    input_.clear();
    open = false;
    return message;
  }
  SlashCommand command = parse_slash_command(trimmed);
  if (command.kind == SlashCommand::Kind::Feedback) {
    // The chat stays open so the player sees why nothing happened.
    show_feedback(std::move(command.text));
    input_.clear();
    return ChatNothing{};
  }
  if (social_offline && needs_social(command.kind)) {
    show_feedback(std::string(kSocialOffline));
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
  if (channel_ == ChatChannel::Party && !in_party) {
    show_feedback(std::string(kNotInParty));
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
  if (social_offline && message.channel != ChatSendChannel::Say) {
    show_feedback(std::string(kSocialOffline));
    return ChatNothing{};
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
  if (!open) scroll_ = 0;
}

void ChatDisplay::scroll_back(std::ptrdiff_t lines) {
  if (!open) return;
  const std::size_t most = lines_.size() - std::min(lines_.size(), kChatDrawnLines);
  constexpr auto kReach = static_cast<std::ptrdiff_t>(kChatLogLines);
  const std::ptrdiff_t step = std::clamp(lines, -kReach, kReach);
  const std::ptrdiff_t moved = static_cast<std::ptrdiff_t>(scroll_) + step;
  scroll_ = std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(moved, 0)), most);
}

void ChatDisplay::scroll_by_wheel(float wheel) {
  if (!std::isfinite(wheel) || std::fabs(wheel) < kWheelThreshold) return;
  constexpr auto kReach = static_cast<float>(kChatLogLines);
  const float lines = std::clamp(std::round(wheel * static_cast<float>(kChatWheelLines)), -kReach, kReach);
  // A light touch still moves one line.
  if (lines == 0.0f) {
    scroll_back(wheel > 0.0f ? 1 : -1);
    return;
  }
  scroll_back(static_cast<std::ptrdiff_t>(lines));
}

void ChatDisplay::draw(gfx::Canvas& canvas, const gfx::Font& font, float sw, float sh) const {
  draw(canvas, font, FontMeasure(font), sw, sh);
}

void ChatDisplay::draw(gfx::Canvas& canvas, const gfx::Font& font, const TextMeasure& measure, float sw,
                       float sh) const {
  if (lines_.empty() && !open) return;
  const float x0 = (sw - kChatColumnWidth) / 2.0f;
  draw_log(canvas, font, measure, x0, log_bottom(measure, sh));
  if (open) draw_input(canvas, font, measure, x0, sh - kBottomMargin);
}

std::optional<gfx::Rect> ChatDisplay::area(const TextMeasure& measure, float sw, float sh) const {
  if (lines_.empty() && !open) return std::nullopt;
  const float x0 = (sw - kChatColumnWidth) / 2.0f;
  const LogLayout log = log_layout(measure, x0, log_bottom(measure, sh));
  std::optional<gfx::Rect> covered;
  if (log.height > 0.0f) covered = log.backdrop;
  if (!open) return covered;
  const gfx::Rect box = input_box_rect(x0, sh - kBottomMargin, input_rows(measure).size());
  if (!covered) return box;
  const float left = std::min(covered->x, box.x);
  const float top = std::min(covered->y, box.y);
  const float right = std::max(covered->x + covered->w, box.x + box.w);
  const float bottom = std::max(covered->y + covered->h, box.y + box.h);
  return gfx::Rect{left, top, right - left, bottom - top};
}

float ChatDisplay::log_bottom(const TextMeasure& measure, float sh) const {
  const float input_growth =
      open ? kInputRowHeight * static_cast<float>(std::max<std::size_t>(input_rows(measure).size(), 1) - 1) : 0.0f;
  const float feedback_room = open && feedback_ ? kFeedbackRoom : 0.0f;
  return sh - kBottomMargin - input_growth - feedback_room;
}

std::vector<std::string> ChatDisplay::input_rows(const TextMeasure& measure) const {
  const float prefix_width = measure.width(input_prefix(channel_, direct_name_), kInputSize);
  return scrolled_input_rows(measure, input_, kInputInnerWidth - prefix_width);
}

float ChatDisplay::line_alpha(const ChatLine& line) const {
  float alpha = opacity_;
  if (line.channel == ChatChannel::Say && line.fade) alpha *= *line.fade;
  return std::min(alpha, 1.0f);
}

ChatDisplay::LogLayout ChatDisplay::log_layout(const TextMeasure& measure, float x0, float bottom) const {
  LogLayout layout;
  layout.end = lines_.size() - std::min(scroll_, lines_.size());
  layout.first = layout.end - std::min(layout.end, kChatDrawnLines);
  // The height is laid out at the sizes the text is drawn at: every row the
  // backdrop makes room for holds text, even where a table row's columns or a
  // long line would wrap to more rows at larger sizes.
  for (std::size_t i = layout.first; i < layout.end; ++i) {
    const auto rows = lay_out_line(measure, lines_[i], kTagSize, kTextSize).rows;
    layout.height += kRowHeight * static_cast<float>(std::max<std::size_t>(1, rows.size()));
  }
  layout.top = bottom - layout.height - (open ? kInputRoom : 0.0f);
  // The open log that hides lines shows where it is with a scroll bar beside the rows.
  layout.cued = open && layout.end - layout.first < lines_.size();
  layout.backdrop = {x0 - kBackdropPad, layout.top - kBackdropPad,
                     kChatColumnWidth + 2 * kBackdropPad + (layout.cued ? kListCueWidth : 0.0f),
                     layout.height + 2 * kBackdropPad};
  return layout;
}

void ChatDisplay::draw_log(gfx::Canvas& canvas, const gfx::Font& font, const TextMeasure& measure, float x0,
                            float bottom) const {
  const LogLayout layout = log_layout(measure, x0, bottom);
  if (!(layout.height > 0.0f)) return;
  const gfx::Rect& backdrop = layout.backdrop;
  const float top = layout.top;
  // The log floats over the game: a box that holds its lines.
  const gfx::RegionScope region(canvas, {gfx::RegionKind::Tooltip, backdrop});
  // Its lines stand over the world: while any of them is drawn (dimmed lines,
  // the idle fade and a far speaker's, keep a least alpha) the backdrop is the
  // HUD's plate, so they read on a lit floor as on a dark one.
  const bool any_drawn = std::any_of(lines_.begin() + static_cast<std::ptrdiff_t>(layout.first),
                                     lines_.begin() + static_cast<std::ptrdiff_t>(layout.end),
                                     [this](const ChatLine& line) { return line_alpha(line) > 0.0f; });
  if (any_drawn) canvas.draw_rect(backdrop, with_alpha(kShadow, kHudPlate.a));
  const std::size_t shown = layout.end - layout.first;
  std::optional<gfx::RegionScope> list;
  if (layout.cued) {
    list.emplace(canvas, gfx::Region{gfx::RegionKind::List, backdrop,
                                     static_cast<std::uint32_t>(lines_.size() - shown)});
  }
  float r = 0.0f;
  for (std::size_t i = layout.first; i < layout.end; ++i) {
    const ChatLine& line = lines_[i];
    const float dimmed = line_alpha(line);
    if (!(dimmed > 0.0f)) {
      r += kRowHeight;
      continue;
    }
    const float alpha = std::max(dimmed, kReadableTextAlpha);
    const float y = top + r + kBaselineDrop;
    const LaidOutLine laid = lay_out_line(measure, line, kTagSize, kTextSize);
    const std::string_view tag = chat_line_tag(line.channel);
    if (!tag.empty()) {
      shadowed_text(canvas, font, tag, {x0, y}, kTagSize, with_alpha(chat_channel_colour(line.channel), alpha));
    }
    if (line.channel != ChatChannel::System) {
      shadowed_text(canvas, font, sender_prefix(line), {x0 + laid.tag_width + kTagGap, y}, kTextSize,
                    with_alpha(gfx::kWhite, alpha));
    }
    if (!laid.term.empty()) {
      shadowed_text(canvas, font, laid.term, {x0 + laid.term_x, y}, kTextSize, with_alpha(kLineText, alpha));
    }
    const std::vector<std::string>& rows = laid.rows;
    const float text_x = x0 + laid.text_x;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      shadowed_text(canvas, font, rows[k], {text_x, y + kRowHeight * static_cast<float>(k)}, kTextSize,
                    with_alpha(kLineText, alpha));
    }
    r += kRowHeight * static_cast<float>(std::max<std::size_t>(1, rows.size()));
  }
  if (layout.cued) draw_scroll_bar(canvas, scroll_cue_rect(backdrop), shown, lines_.size(), layout.first);
}

void ChatDisplay::draw_input(gfx::Canvas& canvas, const gfx::Font& font, const TextMeasure& measure, float x0,
                             float bottom) const {
  const std::string prefix = input_prefix(channel_, direct_name_);
  const std::vector<std::string> rows = input_rows(measure);
  const gfx::Rect box = input_box_rect(x0, bottom, rows.size());
  draw_input_box(canvas, font, measure, box, prefix, rows);
  if (feedback_) {
    const gfx::Rect strip{x0 - kBackdropPad, box.y - kFeedbackRoom - kBackdropPad,
                          measure.width(*feedback_, kFeedbackSize) + 2 * kBackdropPad, kFeedbackRoom};
    const gfx::RegionScope region(canvas, {gfx::RegionKind::Tooltip, strip});
    canvas.draw_rect(strip, kInputFill);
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
