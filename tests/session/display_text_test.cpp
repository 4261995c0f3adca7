/*
 * Checks how text from a server is made fit to show and to log. Bounding replaces ill-formed
 * bytes, turns control and direction characters into spaces and cuts the result to a number of
 * characters, not bytes. The tests cover the bounding function, the predicate that recognises a
 * bounded text, the limits per kind of text, and the DisplayText types that bound on construction.
 * Expected values are spelled as UTF-8 bytes.
 */
#include "ferrow/session/display_text.hpp"

#include <cstddef>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace ferrow::session {
namespace {

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The characters of a well-formed UTF-8 text: every byte that does not
// continue a sequence starts one.
std::size_t scalar_count(const std::string& text) {
  std::size_t count = 0;
  for (const char byte : text) {
    // Continuation bytes have the form 10xxxxxx, so masking the top two bits leaves 0x80. For
    // "\xC3\xA9" the first byte gives 0xC0 and counts, the second gives 0x80 and does not: one
    // character.
    if ((static_cast<unsigned char>(byte) & 0xC0u) != 0x80u) ++count;
  }
  return count;
}

// Three bytes but one character, so a text cut at 200 keeps 199 characters of its own and ends
// with this.
const std::string kEllipsis = "\xE2\x80\xA6";
const std::string kReplacement = "\xEF\xBF\xBD";

struct DisplayCase {
  std::string name;
  // A std::string and not a C string, because one row has a NUL inside and passes its length of 3
  // explicitly.
  std::string text;
  std::size_t max_scalars;
  std::string expected;
};

TEST(DisplayText, BoundsServerTexts) {
  // Some literals are split in two because a hex escape takes in each hex digit that follows:
  // "\xFFb" would be read as one escape. The limit includes the ellipsis, so a limit of one leaves
  // only the ellipsis and a limit of zero leaves nothing.
  const std::vector<DisplayCase> cases = {
      {"plain text unchanged", "Ann Lee", 200, "Ann Lee"},
      {"empty", "", 200, ""},
      {"ill-formed bytes become U+FFFD",
       "a\xFF"
       "b\xC3",
       200, "a" + kReplacement + "b" + kReplacement},
      {"surrogate bytes are ill-formed", "\xED\xA0\x80", 200, kReplacement + kReplacement + kReplacement},
      {"C0 controls and DEL become spaces", "a\tb\nc\rd\x1B[31m\x7F", 200, "a b c d [31m "},
      {"NUL becomes a space", std::string("a\0b", 3), 200, "a b"},
      {"C1 controls become spaces", "x\xC2\x85y\xC2\x9Fz\xC2\xA0", 200, "x y z\xC2\xA0"},
      // A log line that carries the text is neither broken nor reordered.
      {"line and paragraph separators become spaces", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", 200, "a b c"},
      {"direction marks, embeddings, overrides and isolates become spaces",
       "\xD8\x9C" "a\xE2\x80\x8E" "b\xE2\x80\x8F" "c\xE2\x80\xAA" "d\xE2\x80\xAE" "e\xE2\x81\xA6" "f\xE2\x81\xA9", 200,
       " a b c d e f "},
      {"their neighbours are kept", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA", 200,
       "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
      {"exactly the limit is kept", repeat("a", 200), 200, repeat("a", 200)},
      {"one over the limit is cut with an ellipsis", repeat("a", 201), 200, repeat("a", 199) + kEllipsis},
      {"multi-byte characters are cut whole", repeat("\xC3\xA9", 250), 200,
       repeat("\xC3\xA9", 199) + kEllipsis},
      {"four-byte characters", repeat("\xF0\x9F\x98\x80", 10), 4, repeat("\xF0\x9F\x98\x80", 3) + kEllipsis},
      {"ill-formed bytes count as one character each", repeat("\xFF", 1000), 200,
       repeat(kReplacement, 199) + kEllipsis},
      {"limit of one", "abc", 1, kEllipsis},
      {"limit of zero", "abc", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(bounded_display_text(c.text, c.max_scalars), c.expected);
  }
}

TEST(DisplayText, AMegabyteFromAServerComesBackAtTheDefaultLimit) {
  // Each piece is 5 bytes and 3 characters: one three-byte character, one control and one
  // ill-formed byte. Repeated 200'000 times, that makes 1'000'000 bytes and 600'000 characters.
  const std::string hostile = repeat("\xE6\x97\xA5\x01\xFF", 200'000);
  const std::string shown = bounded_display_text(hostile);
  EXPECT_EQ(scalar_count(shown), kDisplayTextScalars);
  EXPECT_TRUE(shown.ends_with(kEllipsis));
  // The control has become a space and the stray byte U+FFFD, and the next piece begins intact.
  EXPECT_TRUE(shown.starts_with("\xE6\x97\xA5 " + kReplacement + "\xE6\x97\xA5"));
}

TEST(DisplayText, TellsATextBoundedAlready) {
  struct Case {
    std::string name;
    std::string text;
    std::size_t max_scalars;
    bool bounded;
  };
  const std::vector<Case> cases = {
      {"plain", "Ann Lee", 200, true},
      {"empty", "", 0, true},
      {"at the limit", repeat("a", 200), 200, true},
      {"one past the limit", repeat("a", 201), 200, false},
      {"characters, not bytes", repeat("\xC3\xA9", 200), 200, true},
      {"a control character", "a\tb", 200, false},
      {"DEL", "a\x7F", 200, false},
      {"a C1 control", "a\xC2\x85", 200, false},
      {"a direction override", "a\xE2\x80\xAE", 200, false},
      {"ill-formed", "a\xFF", 200, false},
      {"cut with an ellipsis", repeat("a", 199) + kEllipsis, 200, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_display_text(c.text, c.max_scalars), c.bounded);
    // A bounded text is what bounding gives, and bounding gives a bounded text.
    EXPECT_EQ(bounded_display_text(c.text, c.max_scalars) == c.text, c.bounded);
    // Holds for the rows that start out unbounded too: bounding a second time must find nothing
    // left to change.
    EXPECT_TRUE(is_display_text(bounded_display_text(c.text, c.max_scalars), c.max_scalars));
  }
}

TEST(DisplayText, EachKindHasItsBoundAndKeysStayAsSent) {
  // The leading escape character shows the difference between the kinds: a key must come back with
  // it and with all 5001 bytes.
  const std::string hostile = "\x1b" + repeat("a", 5000);
  EXPECT_EQ(scalar_count(bounded_display_text(hostile, TextKind::Name)), 200u);
  EXPECT_EQ(scalar_count(bounded_display_text(hostile, TextKind::Description)), 2000u);
  EXPECT_EQ(bounded_display_text(hostile, TextKind::Key), hostile);
}

TEST(DisplayText, ADisplayTextIsMadeOnlyByBounding) {
  // 303 characters with a line break among them, so construction has to both clean and cut.
  const DisplayText name = "a\nb" + repeat("c", 300);
  EXPECT_EQ(name.str(), bounded_display_text("a\nb" + repeat("c", 300)));
  const LongDisplayText description = repeat("d", 3000);
  EXPECT_EQ(scalar_count(description.str()), 2000u);
  // A description shown where a name goes is cut to a name's bound.
  const DisplayText shortened = description;
  // The description already ends in an ellipsis at its own limit of 2000. The second cut drops
  // that one and adds its own after 199 characters.
  EXPECT_EQ(shortened.str(), repeat("d", 199) + kEllipsis);
  EXPECT_EQ(fmt::format("[{}]", DisplayText("x\ty")), "[x y]");
}

TEST(DisplayText, ShortensADisplayTextWithoutChangingItsCharacters) {
  EXPECT_EQ(shortened_display_text("abc", 5), "abc");
  // The limit of 4 covers three letters and the ellipsis; "abc" above fits within 5 and gets none.
  EXPECT_EQ(shortened_display_text("abcdef", 4), "abc" + kEllipsis);
  EXPECT_EQ(shortened_display_text(repeat("\xC3\xA9", 10), 3), repeat("\xC3\xA9", 2) + kEllipsis);
  EXPECT_EQ(shortened_display_text("abc", 0), "");
}

}  // namespace
}  // namespace ferrow::session
