#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/ui/slash_commands.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::ui {

// The channel of a chat line and the current send channel.
enum class ChatChannel : std::uint8_t {
  Say = 0,
  ServerGlobal = 1,  // the game server's chat with its global flag set
  Party = 2,
  Direct = 3,  // with the partner's name, kept by the display
  Global = 4,
  System = 5,  // notices
};

struct ChatLine {
  std::string sender;  // empty for a system line
  std::string text;
  ChatChannel channel = ChatChannel::Say;
  std::optional<float> fade;  // 0 to 1, dims a Say line
  float time = 0.0f;          // the display's clock when the line was added
  // A row of a two-column table (the help's commands): the text from this byte on
  // is the second column, drawn aligned after the first however the text spaces
  // them; 0 (or past the text) for a plain line.
  std::size_t column = 0;
};

enum class ChatSendChannel : std::uint8_t { Say, Global, Party, Direct };

// A text for the owner to send.
struct ChatMessage {
  ChatSendChannel channel = ChatSendChannel::Say;
  std::string direct_name;  // the partner on the Direct channel
  std::string text;
  friend bool operator==(const ChatMessage&, const ChatMessage&) = default;
};

struct ChatNothing {
  friend bool operator==(const ChatNothing&, const ChatNothing&) = default;
};

// What confirming the input line asks of the owner.
using ChatSubmit = std::variant<ChatNothing, ChatMessage, SlashCommand>;

// Lines kept, and the newest lines drawn.
inline constexpr std::size_t kChatLogLines = 50;
inline constexpr std::size_t kChatDrawnLines = 8;
// Lines one wheel notch scrolls; Page Up and Page Down scroll by the lines drawn.
inline constexpr std::size_t kChatWheelLines = 3;
// A stored line keeps at most these many characters of its text and sender
// (server texts arrive bounded; the chat shows shorter ones).
inline constexpr std::size_t kChatTextScalars = 200;
inline constexpr std::size_t kChatSenderScalars = 32;
// A message is at most this many bytes of UTF-8 (what the servers take); the
// input line never grows past it, so every line it holds can be sent.
inline constexpr std::size_t kChatMessageBytes = 200;
// Why a line or command for the social server stays unsent while it cannot be
// reached.
inline constexpr std::string_view kSocialOffline = "Social service offline";
// A folded repeat count shows at most this number, then "+".
inline constexpr std::uint32_t kChatRepeatCap = 9999;
inline constexpr float kChatFeedbackSeconds = 1.5f;
inline constexpr float kChatColumnWidth = 400.0f;

// The chat of the in-game screen: a log of the last 50 lines, a one-line input with a
// send channel, a short-lived feedback text and the drawing of all of it centred at
// the bottom of the window, fading out while idle. The owner opens and closes it,
// feeds typed characters, confirms with submit, and advances and draws it each frame.
class ChatDisplay {
 public:
  // Appends a line (its text and sender cut to size first), dropping the oldest of 50.
  void push_line(ChatLine line);
  // Adds a notice, or folds a repeat of the newest notice within one second into it
  // as "title (x N)". `kind` is accepted for the owner's bookkeeping only.
  void push_system_line(std::uint8_t kind, std::string_view text, std::optional<std::string_view> detail = {});
  // Appends a character to the input, or refuses one that would take it past the
  // message's 200 bytes and says so at once; then switches channel when the input
  // is a switch ("/p " or "/g ", "/gl ", "/say ", "/t name ").
  // Outside a party a party switch stays in the input, with "Not in a party".
  void type_char(char32_t character);
  // Takes the input line: a message to send, a command for the owner, or nothing
  // (feedback explains a refusal and the chat stays open). A line that starts with
  // a party switch goes to the party, or outside a party stays unsent, as does a
  // line for the social server while it is offline.
  ChatSubmit submit();
  // Ages the cursor, feedback and idle timers and moves the opacity toward its target.
  // A closed chat shows the newest lines again.
  void advance(float dt);
  // Scrolls the open log back by `lines` toward the oldest (negative: forward toward
  // the newest), within the lines held.
  void scroll_back(std::ptrdiff_t lines);
  // Scrolls by a wheel movement over the chat (up: older lines).
  void scroll_by_wheel(float wheel);
  // Lines between the newest and the newest line shown.
  [[nodiscard]] std::size_t scroll() const { return scroll_; }
  // What the chat covers when drawn for sw × sh: the log's backdrop and, when open,
  // the input box; none when nothing is drawn.
  [[nodiscard]] std::optional<gfx::Rect> area(const TextMeasure& measure, float sw, float sh) const;
  // Draws the log and, when open, the input line, for a window of sw × sh.
  void draw(gfx::Canvas& canvas, const gfx::Font& font, float sw, float sh) const;
  // The same, measuring through `measure`.
  void draw(gfx::Canvas& canvas, const gfx::Font& font, const TextMeasure& measure, float sw, float sh) const;

  [[nodiscard]] const std::deque<ChatLine>& lines() const { return lines_; }
  [[nodiscard]] const std::string& input() const { return input_; }
  // Removes the last character; the owner closes the chat instead when the input is empty.
  void erase_last_char();
  [[nodiscard]] const std::optional<std::string>& feedback() const { return feedback_; }
  [[nodiscard]] float feedback_timer() const { return feedback_timer_; }
  [[nodiscard]] ChatChannel channel() const { return channel_; }
  [[nodiscard]] const std::string& direct_name() const { return direct_name_; }
  [[nodiscard]] float blink() const { return blink_; }
  [[nodiscard]] float clock() const { return clock_; }
  [[nodiscard]] float idle() const { return idle_; }
  [[nodiscard]] float opacity() const { return opacity_; }

  bool open = false;
  bool in_party = false;
  // The social server cannot be reached: a line for its channels (global,
  // party, direct) and its commands (/all, /invite, /kick) stay in the input
  // with kSocialOffline.
  bool social_offline = false;
  // Brings the chat back to full opacity.
  void reset_idle() { idle_ = 0.0f; }
  // Shows a short text under the input line for 1.5 s.
  void show_feedback(std::string text);
  // Empties the input line (cancelling it).
  void clear_input() { input_.clear(); }
  // Sets the send channel (the owner falls back to Say when the party is gone and
  // the chat is closed; an open line for the party is refused instead).
  void set_channel(ChatChannel channel) { channel_ = channel; }

 private:
  // Switches the send channel when `line` is a switch ("/p ", "/gl ", "/t name ");
  // answers whether it was one (the input is then emptied).
  [[nodiscard]] bool switch_channel(std::string_view line);
  // The rows of the input line the box shows: the newest three at most.
  [[nodiscard]] std::vector<std::string> input_rows(const TextMeasure& measure) const;
  [[nodiscard]] bool fold_repeat(std::string_view text);
  // How far a line is dimmed: the log's opacity, times the fade of a Say line that
  // has one; at most 1, and a line at 0 or below is not drawn.
  [[nodiscard]] float line_alpha(const ChatLine& line) const;
  // Where the log goes: the lines shown, its backdrop and the scroll bar's room.
  struct LogLayout {
    std::size_t first = 0;  // the first line shown
    std::size_t end = 0;    // past the last line shown
    float height = 0.0f;    // the rows' height
    float top = 0.0f;
    gfx::Rect backdrop;
    bool cued = false;  // the open log hides lines: a scroll bar at the backdrop's right
  };
  [[nodiscard]] LogLayout log_layout(const TextMeasure& measure, float x0, float bottom) const;
  // The bottom the log stands on: above the input box however many rows it shows.
  [[nodiscard]] float log_bottom(const TextMeasure& measure, float sh) const;
  void draw_log(gfx::Canvas& canvas, const gfx::Font& font, const TextMeasure& measure, float x0,
                 float bottom) const;
  void draw_input(gfx::Canvas& canvas, const gfx::Font& font, const TextMeasure& measure, float x0,
                  float bottom) const;
  void draw_input_box(gfx::Canvas& canvas, const gfx::Font& font, const TextMeasure& measure, const gfx::Rect& box,
                      std::string_view prefix, const std::vector<std::string>& rows) const;

  std::deque<ChatLine> lines_;
  std::string input_;
  std::optional<std::string> feedback_;
  float feedback_timer_ = 0.0f;
  ChatChannel channel_ = ChatChannel::Say;
  std::string direct_name_;
  float blink_ = 0.0f;
  float clock_ = 0.0f;
  float idle_ = 0.0f;
  float opacity_ = 1.0f;
  std::size_t scroll_ = 0;
};

// The tag before a line of the channel ("[SAY]", "[G]" ...); empty for System.
[[nodiscard]] std::string_view chat_line_tag(ChatChannel channel);
[[nodiscard]] gfx::Color chat_channel_colour(ChatChannel channel);

}  // namespace ferrow::ui
