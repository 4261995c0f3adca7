#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include <fmt/format.h>

// Texts from servers, made fit to keep and to draw every frame. They are
// bounded once, where they enter the client (the session's intake of game and
// social messages, the account and router replies); everything after that
// point holds only bounded texts.
namespace ferrow::session {

// What a text from a server is, which decides how long it may be.
enum class TextKind : std::uint8_t {
  // Names, titles, labels, reasons and errors: one line.
  Name,
  // Descriptions and long messages, wrapped over several lines.
  Description,
  // Addresses, tokens and identifiers the client passes on and never shows:
  // kept exactly as sent.
  Key,
};

// The most characters a shown text of each kind keeps.
struct TextBound {
  TextKind kind;
  std::size_t max_scalars;
};
inline constexpr std::array<TextBound, 2> kTextBounds = {{
    {TextKind::Name, 200},
    {TextKind::Description, 2000},
}};

// The bound of a shown kind (Name or Description).
[[nodiscard]] constexpr std::size_t max_scalars(TextKind kind) {
  for (const TextBound& bound : kTextBounds) {
    if (bound.kind == kind) return bound.max_scalars;
  }
  return 0;
}

// How many characters a text from a server keeps by default: a name's.
inline constexpr std::size_t kDisplayTextScalars = max_scalars(TextKind::Name);

// A text from a server made safe to keep and draw every frame, and to write
// into a log line: ill-formed UTF-8 becomes U+FFFD, control characters (U+0000
// to U+001F, U+007F to U+009F) and the characters that break or reorder a line
// (U+2028, U+2029 and the direction marks, utf8::breaks_or_reorders_a_line)
// become spaces, and a text of more than `max_scalars` characters is cut at a character
// boundary so that, with the "…" it then ends in, it is `max_scalars` long.
// Reads at most 4 × (max_scalars + 1) bytes of `text`.
[[nodiscard]] std::string bounded_display_text(std::string_view text,
                                               std::size_t max_scalars = kDisplayTextScalars);

// The same for a text of `kind`; a Key text comes back as it is.
[[nodiscard]] std::string bounded_display_text(std::string_view text, TextKind kind);

// True when `bounded_display_text(text, max_scalars)` would give `text` back
// unchanged: well-formed UTF-8 without a character it blanks, at most
// `max_scalars` characters long.
[[nodiscard]] bool is_display_text(std::string_view text, std::size_t max_scalars);

// A display text cut further, for a place that shows fewer characters than its
// kind allows: at most `max_scalars` characters, the last of them "…" when it
// was cut. Nothing else changes; `text` must be a display text already.
[[nodiscard]] std::string shortened_display_text(std::string_view text, std::size_t max_scalars);

// How many characters of a server's text a log line carries: with at most
// four bytes to a character, about 1 KiB.
inline constexpr std::size_t kLoggedTextScalars = 256;

// A text as a log line carries it: bounded_display_text to kLoggedTextScalars
// characters. Reasons are kept longer for the screens that show them; a log
// line keeps its own, shorter bound.
[[nodiscard]] std::string logged_text(std::string_view text);

// A text that can only be made by bounding it for its kind: records that carry
// server texts to the screens hold these, so that their signatures show the
// texts are fit to draw. Reads as the std::string it holds.
template <TextKind Kind>
class BoundedText {
  static_assert(Kind != TextKind::Key, "a key is never shown");

 public:
  static constexpr TextKind kKind = Kind;

  BoundedText() = default;
  // NOLINTBEGIN(google-explicit-constructor): every text becomes one by bounding.
  BoundedText(std::string_view text) : text_(bounded_display_text(text, max_scalars(Kind))) {}
  BoundedText(const char* text) : BoundedText(std::string_view(text)) {}
  BoundedText(const std::string& text) : BoundedText(std::string_view(text)) {}
  // A longer kind's text shortened to this one's bound.
  template <TextKind Other>
  BoundedText(const BoundedText<Other>& other) : BoundedText(other.view()) {}

  operator const std::string&() const { return text_; }
  operator std::string_view() const { return text_; }
  // NOLINTEND(google-explicit-constructor)

  [[nodiscard]] const std::string& str() const { return text_; }
  [[nodiscard]] std::string_view view() const { return text_; }
  [[nodiscard]] const char* c_str() const { return text_.c_str(); }
  [[nodiscard]] bool empty() const { return text_.empty(); }
  [[nodiscard]] std::size_t size() const { return text_.size(); }

  friend bool operator==(const BoundedText&, const BoundedText&) = default;
  friend std::ostream& operator<<(std::ostream& out, const BoundedText& text) { return out << text.text_; }

 private:
  std::string text_;
};

// A name, title, label, reason or error from a server (200 characters).
using DisplayText = BoundedText<TextKind::Name>;
// A description or long message from a server (2,000 characters).
using LongDisplayText = BoundedText<TextKind::Description>;

}  // namespace ferrow::session

template <ferrow::session::TextKind Kind>
struct fmt::formatter<ferrow::session::BoundedText<Kind>> : fmt::formatter<std::string_view> {
  template <class Context>
  auto format(const ferrow::session::BoundedText<Kind>& text, Context& ctx) const {
    return fmt::formatter<std::string_view>::format(text.view(), ctx);
  }
};
