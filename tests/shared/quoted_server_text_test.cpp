/*
 * Checks how text from a server is made fit to show: it is put in quotes, control and direction
 * characters become escapes, broken UTF-8 becomes replacement characters, and long text is cut
 * with an ellipsis after the closing quote. Two limits apply together, one on the characters taken
 * and one on the bytes produced, and the helpers build and count repeated units to test both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "ferrow/shared/quoted_server_text.hpp"
#include "ferrow/shared/utf8_text.hpp"

namespace ferrow {
namespace {

constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";
constexpr std::string_view kRightToLeftOverride = "\xE2\x80\xAE";

std::string repeated(std::string_view unit, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// Counts matches that don't overlap, since each search resumes after the previous match. The unit
// must not be empty, or the search would never advance.
std::size_t occurrences(std::string_view text, std::string_view unit) {
  std::size_t count = 0;
  for (std::size_t at = text.find(unit); at != std::string_view::npos; at = text.find(unit, at + unit.size()))
    ++count;
  return count;
}

TEST(QuotedServerText, StrayBytesCountAsOneCharacterEach) {
  const std::string quoted = quoted_server_text(std::string(5000, '\xFF'));
  EXPECT_EQ(occurrences(quoted, kReplacementChar), kQuotedServerTextScalars);
  EXPECT_EQ(quoted, "\"" + repeated(kReplacementChar, kQuotedServerTextScalars) + "\"…");
}

TEST(QuotedServerText, TruncatedSequenceIsOneReplacementAndKeepsWhatFollows) {
  // E2 80 starts a three-byte sequence that 'a' ends early: one U+FFFD.
  EXPECT_EQ(quoted_server_text("\xE2\x80" "a\xF0\x9F" "b"),
            "\"" + std::string(kReplacementChar) + "a" + std::string(kReplacementChar) + "b\"");
  // Here the broken pair counts as one of the two characters, but its bytes are returned as they
  // were, not replaced.
  EXPECT_EQ(utf8::first_scalars("\xE2\x80" "abc", 2), "\xE2\x80" "a");
}

TEST(QuotedServerText, EscapesNeverTakeItPastItsBytes) {
  struct Case {
    std::string text;
    std::string_view unit;  // what each kept character becomes
  };
  // The first case has just 256 characters, a count that plain text keeps whole, so its ellipsis
  // can come only from the byte limit.
  const Case cases[] = {
      {repeated(kRightToLeftOverride, 256), "\\u{202e}"},
      {std::string(5000, '\x1b'), "\\u{1b}"},
      {repeated("\xF0\x9F\x98\x80", 5000), "\xF0\x9F\x98\x80"},
      {std::string(5000, '\n'), "\\n"},
  };
  for (const Case& c : cases) {
    const std::string quoted = quoted_server_text(c.text);
    EXPECT_LE(quoted.size(), kQuotedServerTextBytes) << c.unit;
    ASSERT_TRUE(quoted.ends_with("\"…")) << c.unit;
    // Only whole escapes between the quotes.
    const std::string_view body = std::string_view(quoted).substr(1, quoted.size() - 2 - std::string_view("…").size());
    EXPECT_EQ(body.size() % c.unit.size(), 0U) << c.unit;
    EXPECT_EQ(occurrences(body, c.unit), body.size() / c.unit.size()) << c.unit;
    // Cut by the characters or by the bytes, whichever comes first.
    const std::size_t room = kQuotedServerTextBytes - 2 - std::string_view("…").size();
    // The room leaves out two quotes and the ellipsis, five bytes in UTF-8.
    EXPECT_EQ(body.size() / c.unit.size(), std::min(kQuotedServerTextScalars, room / c.unit.size())) << c.unit;
  }
}

TEST(QuotedServerText, ShortTextIsKeptWholeWithItsEscapes) {
  EXPECT_EQ(quoted_server_text("a\nb\xE2\x80\xAE" "c"), "\"a\\nb\\u{202e}c\"");
  EXPECT_EQ(quoted_server_text(std::string(256, 'x')), "\"" + std::string(256, 'x') + "\"");
  EXPECT_EQ(quoted_server_text(std::string(257, 'x')), "\"" + std::string(256, 'x') + "\"…");
}

}  // namespace
}  // namespace ferrow
