/*
 * Checks how text is cut, wrapped, shrunk and drawn to fit a width, mostly as tables of named
 * cases. The fitting functions ask a TextMeasure for widths, so the tests hand in small measures
 * of their own: some make widths easy to work out by hand, others count calls or bytes to bound
 * the work. Cuts in the UI font have few results written down; they are compared with
 * worded_truncate, which is slow but simple to follow. The drawing tests record onto a
 * RecordingCanvas and read the commands back.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/layout_check.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::ui {
namespace {

// Measures with the UI font and counts the measurements.
class CountingMeasure final : public TextMeasure {
 public:
  float width(std::string_view text, std::uint16_t size) const override {
    ++calls;
    return font.width(text, size);
  }
  // Public so that a test can check a result through font.width without adding to calls.
  FontMeasure font{gfx::Font::ui()};
  // Mutable because width is const in the TextMeasure interface but still has to count.
  mutable int calls = 0;
};

// Ten pixels per character (a lead byte and its continuation bytes are one), at any
// size: wrapping cases read as character counts.
class TenPerCharacter final : public TextMeasure {
 public:
  float width(std::string_view text, std::uint16_t /*size*/) const override {
    float w = 0.0f;
    for (const char c : text) {
      // Continuation bytes have the form 10xxxxxx, so masking with 0xC0 gives 0x80 for them alone.
      // For C3 A9 the first byte gives 0xC0 and adds 10, the second gives 0x80 and adds nothing.
      if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) w += 10.0f;
    }
    return w;
  }
};

// The cut as first worded: prefixes from the longest down, each measured whole, the
// first that fits wins. Quadratic; the reference for short texts only.
std::string worded_truncate(std::string_view text, float max_width, std::uint16_t size) {
  const FontMeasure m{gfx::Font::ui()};
  if (m.width(text, size) <= max_width) return std::string(text);
  const float avail = max_width - m.width("...", size);
  // The dots come back even when they are themselves wider than max_width, so a result of "..."
  // may exceed the width.
  if (avail <= 0.0f) return "...";
  for (std::size_t end = text.size(); end > 0; --end) {
    // The size test must come first: text[end] at end == size() would read past the string_view.
    // Elsewhere, a cut before a continuation byte would split a character.
    const bool boundary = end == text.size() || (static_cast<unsigned char>(text[end]) & 0xC0U) != 0x80U;
    if (!boundary) continue;
    if (m.width(text.substr(0, end), size) <= avail) return std::string(text.substr(0, end)) + "...";
  }
  // Also reached for a NaN width: every comparison with NaN is false, so neither early return is
  // taken and no prefix fits.
  return "...";
}

int measurement_bound(std::size_t bytes) {
  // The 2 covers the whole text and the dots; the rest is a binary search over the cut position. A
  // 43-byte text gives 2 + ceil(log2(44)) = 8. Adding 1 keeps the logarithm defined for an empty
  // text, whose bound is 2.
  return 2 + static_cast<int>(std::ceil(std::log2(static_cast<double>(bytes) + 1.0)));
}

// True when the text decodes without replacement and encodes back to itself.
bool valid_utf8(std::string_view text) {
  std::string again;
  for (const char32_t cp : gfx::decode_utf8(text)) {
    // A genuine U+FFFD in the text is refused as well. An empty text passes, so callers check for
    // that separately.
    if (cp == 0xFFFD) return false;
    again += gfx::encode_utf8(cp);
  }
  return again == text;
}

struct TruncateCase {
  std::string name;
  std::string text;
  float max_width;
  float size;
  std::string expected;  // empty: only compared with the worded cut
};

TEST(TextFitTruncate, MatchesTheWordedCutWithFewMeasurements) {
  const std::string sentence = "The quick brown fox jumps over the lazy dog";
  std::string long_text;
  for (int i = 0; i < 12; ++i) long_text += "Vexholm caravan report " + std::to_string(i) + ". ";
  // Taken at size 16 like the row that uses it, so the room left beside the dots is exactly zero
  // and the cut takes its "nothing left" branch.
  const float dots = FontMeasure(gfx::Font::ui()).width("...", 16);
  const std::vector<TruncateCase> cases = {
      {"fits unchanged, no dots", "Ready", 200.0f, 16.0f, "Ready"},
      {"empty text fits", "", 10.0f, 16.0f, ""},
      {"narrower than the dots", sentence, 20.0f, 16.0f, "..."},
      {"exactly the dots' width leaves nothing", sentence, dots, 16.0f, "..."},
      {"ascii cut", sentence, 200.0f, 16.0f, ""},
      {"ascii cut at size 14", sentence, 123.0f, 14.0f, ""},
      {"two-byte characters cut between characters", "h\xC3\xA9llo w\xC3\xB6rld", 40.0f, 16.0f, ""},
      {"three-byte characters", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87", 60.0f, 16.0f, ""},
      {"four-byte characters", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82\xF0\x9F\x98\x83", 35.0f, 16.0f,
       ""},
      {"ill-formed bytes", "ab\xFF\xFE" "cdef\xC3" "ghij", 50.0f, 16.0f, ""},
      {"no character fits beside the dots", "WWWW", 33.0f, 16.0f, ""},
      {"size 0 measures nothing", sentence, 1.0f, 0.0f, sentence},
      {"size above 65535 is clamped", sentence, 300.0f, 1.0e9f, ""},
      {"NaN width", sentence, std::numeric_limits<float>::quiet_NaN(), 16.0f, "..."},
      {"a few hundred bytes", long_text, 300.0f, 16.0f, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new counter for each row, so that calls covers a single truncation.
    CountingMeasure measure;
    const std::string cut = truncate_to_width(measure, c.text, c.max_width, c.size);
    // The reference takes a whole pixel size, so the float goes through text_pixel_size first;
    // 1.0e9 becomes 65535 on both sides.
    EXPECT_EQ(cut, worded_truncate(c.text, c.max_width, text_pixel_size(c.size)));
    if (!c.expected.empty()) {
      EXPECT_EQ(cut, c.expected);
    }
    EXPECT_LE(measure.calls, measurement_bound(c.text.size()));
    EXPECT_TRUE(cut == c.text || cut.ends_with("..."));
    // A bare "..." is exempt from the width check because it may be wider than the limit, and
    // because a NaN limit would fail any comparison.
    if (cut != c.text && cut != "...") {
      EXPECT_LE(measure.font.width(cut, text_pixel_size(c.size)), c.max_width);
    }
  }
}

TEST(TextFitTruncate, MultiByteTextIsCutBetweenCharacters) {
  const std::string text = "h\xC3\xA9llo w\xC3\xB6rld";  // héllo wörld
  const std::string cut = truncate_to_width(gfx::Font::ui(), text, 40.0f, 16.0f);
  ASSERT_TRUE(cut.ends_with("..."));
  const std::string kept = cut.substr(0, cut.size() - 3);
  // valid_utf8 and starts_with both accept an empty string, so without this check a cut that kept
  // nothing would pass.
  EXPECT_FALSE(kept.empty());
  EXPECT_TRUE(text.starts_with(kept));
  EXPECT_TRUE(valid_utf8(kept)) << kept;
}

TEST(TextFitTruncate, ThirtyTwoKilobytesTakeALogarithmicNumberOfMeasurements) {
  std::string text;
  while (text.size() < 32 * 1024) text += "caravan \xC3\xA9t\xC3\xA9 report; ";
  // The resize may land inside a two-byte character, which the next step repairs by dropping a
  // lone lead byte.
  text.resize(32 * 1024);
  while ((static_cast<unsigned char>(text.back()) & 0xC0U) == 0xC0U) text.pop_back();  // no cut lead byte
  CountingMeasure measure;
  const std::string cut = truncate_to_width(measure, text, 200.0f, 16.0f);
  // 32768 bytes give 2 + ceil(log2(32769)) = 2 + 16 = 18. The literal holds the limit even if
  // measurement_bound is changed.
  EXPECT_LE(measure.calls, 18);
  EXPECT_LE(measure.calls, measurement_bound(text.size()));
  // What the worded cut returns: the longest prefix that fits beside the dots, so
  // one more character would not fit.
  ASSERT_TRUE(cut.ends_with("..."));
  const std::string kept = cut.substr(0, cut.size() - 3);
  const FontMeasure m{gfx::Font::ui()};
  const float avail = 200.0f - m.width("...", 16);
  EXPECT_TRUE(text.starts_with(kept));
  EXPECT_LE(m.width(kept, 16), avail);
  // Finds the end of the first character left out. If that character is C3 A9, next starts on A9
  // and moves one byte further, so the longer prefix is still whole characters.
  std::size_t next = kept.size() + 1;
  while ((static_cast<unsigned char>(text[next]) & 0xC0U) == 0x80U) ++next;
  EXPECT_GT(m.width(text.substr(0, next), 16), avail);
}

struct WrapCase {
  std::string name;
  std::string text;
  float max_width;
  std::vector<std::string> lines;       // wrap_text
  std::vector<std::string> card_lines;  // wrap_card_text (its width is fixed at 296: 29 characters)
};

// A text with a tail that a cut keeps whole (a stack's " x3"): the text is
// cut in the width the tail leaves, without a blank before the mark; only
// when the tail leaves no room for "..." is the whole cut as one line.
TEST(TextFitTruncate, TheTailStaysWholeWhileTheTextBeforeItIsCut) {
  const TenPerCharacter measure;
  struct Case {
    const char* name;
    std::string_view tail;
    float max_width;
    std::string expected;
  };
  // The text has 19 characters. At 150 px the tail takes 30 and the dots 30, leaving 90 for
  // "Kinetic M". At 140 px the 80 left would hold "Kinetic " and its last blank is dropped. At 50
  // px only 20 remain beside the tail, less than the dots need, so the tail is cut with the rest.
  const std::vector<Case> cases = {
      {"fits whole", " x3", 300.0f, "Kinetic Medium Ammo x3"},
      {"fits exactly", " x3", 220.0f, "Kinetic Medium Ammo x3"},
      {"the name is cut", " x3", 150.0f, "Kinetic M... x3"},
      {"a long count", " x2147483648", 200.0f, "Kinet... x2147483648"},
      {"only the mark before the tail", " x3", 60.0f, "... x3"},
      {"no room for the mark: the whole is cut", " x3", 50.0f, "Ki..."},
      {"cut after a word", " x3", 140.0f, "Kinetic... x3"},
      {"no tail", "", 150.0f, "Kinetic Medi..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fitted = truncate_keeping_tail(measure, "Kinetic Medium Ammo", c.tail, c.max_width, 14.0f);
    EXPECT_EQ(fitted, c.expected);
    EXPECT_LE(measure.width(fitted, 14), c.max_width);
  }
}

TEST(TextFitWrap, LinesOfTheTable) {
  // In the greedy row "one two" is 70 px and adding "three" makes 130, over 90; "three four" is
  // 100, so those two part as well. Card text drops blank lines but returns at least one line,
  // while wrap_text keeps them and returns no line at all for spaces only.
  const std::vector<WrapCase> cases = {
      {"two words, two line feeds", "alpha\n\nbeta", 100.0f, {"alpha", "", "beta"}, {"alpha", "beta"}},
      {"empty text", "", 100.0f, {""}, {""}},
      {"spaces only", "    ", 100.0f, {}, {""}},
      {"trailing line feed", "alpha\n", 100.0f, {"alpha", ""}, {"alpha"}},
      {"greedy filling", "one two three four", 90.0f, {"one two", "three", "four"}, {"one two three four"}},
      {"a word wider than the width stands alone", "a abcdefghijkl b", 50.0f, {"a", "abcdefghijkl", "b"},
       {"a abcdefghijkl b"}},
      {"runs of white space become one space", "a  b\tc \r d", 200.0f, {"a b c d"}, {"a b c d"}},
      {"unicode white space separates words", "a\xC2\xA0" "b\xE3\x80\x80" "c\xE2\x80\xA8" "d", 200.0f,
       {"a b c d"}, {"a b c d"}},
      {"an ill-formed byte never hides the space after it", "a\xE2 b", 200.0f, {"a\xE2 b"}, {"a\xE2 b"}},
      {"leading and trailing white space", "  \t hi there \t ", 200.0f, {"hi there"}, {"hi there"}},
      {"exactly the width fits", "abcde fghij", 110.0f, {"abcde fghij"}, {"abcde fghij"}},
      {"card width", "abcdefghij abcdefghij abcdefghij", 1000.0f, {"abcdefghij abcdefghij abcdefghij"},
       {"abcdefghij abcdefghij", "abcdefghij"}},
  };
  const TenPerCharacter measure;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wrap_text(measure, c.text, 16.0f, c.max_width), c.lines);
    EXPECT_EQ(wrap_card_text(measure, c.text, 16.0f), c.card_lines);
  }
}

TEST(TextFitWrap, EachCandidateLineIsMeasuredOnce) {
  CountingMeasure measure;
  // Measuring a word again when it moves to a new line would push the count above six.
  const std::vector<std::string> lines = wrap_text(measure, "one two three four five six", 16.0f, 90.0f);
  EXPECT_EQ(measure.calls, 6);  // one candidate per word
  for (const auto& line : lines) EXPECT_LE(measure.font.width(line, 16), 90.0f) << line;
}

TEST(TextFitWrap, CardTextMeasuresWithTheBuiltInFont) {
  // The built-in font is narrower than the UI font: the same words fill the 296 pixels differently.
  const std::string text = "Extraction point Tellwater is now open for the next ten minutes";
  const auto card = wrap_card_text(text, 16.0f);
  // The overload without a measure must give the same lines as passing the built-in font
  // explicitly.
  EXPECT_EQ(card, wrap_card_text(FontMeasure(gfx::Font::builtin()), text, 16.0f));
  for (const auto& line : card) EXPECT_LE(gfx::measure_text(line, gfx::Font::builtin(), 16).width, 296.0f);
}

TEST(TextFitDraw, DrawsEachLineAtItsBaselineAndReturnsTheNextLine) {
  gfx::RecordingCanvas canvas;
  const gfx::Font font = gfx::Font::ui();
  const gfx::Color colour{0.5f, 0.6f, 0.7f, 1.0f};
  // Three lines at 14 px in 100 pixels.
  const float next = draw_wrapped_text(canvas, font, "first line\nsecond\nthird", colour, 30.0f, 100.0f, 14.0f,
                                       100.0f, 18.0f);
  // Three lines of 18 px below a start of 100 give 154, the baseline for whatever is drawn next.
  EXPECT_FLOAT_EQ(next, 154.0f);
  const auto texts = canvas.all<gfx::RecordingCanvas::Text>();
  // Must stop the test on a mismatch, since the loop below indexes three entries.
  ASSERT_EQ(texts.size(), 3u);
  const std::vector<std::string> expected = {"first line", "second", "third"};
  const std::vector<float> baselines = {100.0f, 118.0f, 136.0f};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(texts[i].text, expected[i]);
    EXPECT_EQ(texts[i].baseline, (gfx::Point{30.0f, baselines[i]}));
    EXPECT_EQ(texts[i].size, 14);
    EXPECT_EQ(texts[i].color, colour);
    EXPECT_EQ(texts[i].font_id, font.face()->id());
  }
  canvas.clear_commands();
  // Blank text wraps to no lines, so nothing is drawn and the starting baseline comes back
  // unchanged.
  EXPECT_FLOAT_EQ(draw_wrapped_text(canvas, font, "   ", colour, 0.0f, 40.0f, 14.0f, 100.0f, 18.0f), 40.0f);
  EXPECT_TRUE(canvas.commands().empty());
}

TEST(TextFitSize, PixelSizesClampAndTruncate) {
  EXPECT_EQ(text_pixel_size(16.9f), 16);
  EXPECT_EQ(text_pixel_size(-3.0f), 0);
  EXPECT_EQ(text_pixel_size(70000.0f), 65535);
  // Converting a NaN or out-of-range float to an integer is undefined in C++, so such sizes need a
  // fixed result before any cast.
  EXPECT_EQ(text_pixel_size(std::numeric_limits<float>::quiet_NaN()), 0);
}

// Half the pixel size per character: fitting by size reads as character counts.
class HalfSizePerCharacter final : public TextMeasure {
 public:
  float width(std::string_view text, std::uint16_t size) const override {
    // Counts bytes, so it equals characters only for ASCII text.
    return static_cast<float>(text.size()) * static_cast<float>(size) / 2.0f;
  }
};

TEST(TextFitLine, SetsTheTextSmallerBeforeItIsCut) {
  struct Case {
    const char* name;
    std::string text;
    float max_width;
    FittedLine expected;
  };
  // Ten characters are 80 px at size 16, 75 at 15 and 70 at 14. At 12 they are still 60, over 50,
  // so the dots take 18 and the 32 left hold five characters of 6 px.
  const std::vector<Case> cases = {
      {"fits at its size", "OK", 100, {"OK", 16}},
      {"ten characters in 70 px fit at 14", "abcdefghij", 70, {"abcdefghij", 14}},
      {"too wide even at 12: cut there", "abcdefghij", 50, {"abcde...", 12}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fit_line(HalfSizePerCharacter(), c.text, c.max_width, 16, 12), c.expected) << c.name;
  }
}

TEST(TextFitWithin, KeepsAtMostTheLinesAskedForEachInsideTheWidth) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t max_lines;
    std::vector<std::string> expected;
  };
  // At 80 px a line holds eight characters, and the mark uses three of them: "three" plus the mark
  // fits exactly, while "abcdefgh" shrinks to "abcde". A limit of zero lines is treated as one.
  const std::vector<Case> cases = {
      {"all lines fit", "one two three", 3, {"one two", "three"}},
      {"the last kept line tells more follow", "one two three four five six", 2, {"one two", "three..."}},
      {"a word wider than the width is cut", "abcdefghijkl mn", 3, {"abcde...", "mn"}},
      {"a kept line too long for the mark is cut for it", "one two abcdefgh ij", 2, {"one two", "abcde..."}},
      {"no line count still shows one line", "one two three", 0, {"one t..."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrap_text_within(TenPerCharacter(), c.text, 14, 80, c.max_lines), c.expected) << c.name;
  }
}

TEST(TextFitBreaking, AWordWiderThanTheWidthIsBrokenBetweenCharactersAndNothingIsLost) {
  struct Case {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> expected;
  };
  // A word that has to be broken starts on a line of its own, and its last piece is not joined by
  // the next word: "gh12 now" would be exactly 80 px, yet "now" goes below. A line takes at least
  // one character even when that is too wide, so breaking always moves forward.
  const std::vector<Case> cases = {
      {"words that fit wrap as ever", "one two three", 80, {"one two", "three"}},
      {"a long word goes over lines", "see https://ab.cd/efgh12 now", 80,
       {"see", "https://", "ab.cd/ef", "gh12", "now"}},
      {"a word of exactly the width stays whole", "abcdefgh ij", 80, {"abcdefgh", "ij"}},
      {"multi-byte characters stay whole", "\u00e9\u00e9\u00e9\u00e9\u00e9", 20,
       {"\u00e9\u00e9", "\u00e9\u00e9", "\u00e9"}},
      {"narrower than a character: one a line", "abc", 5, {"a", "b", "c"}},
      {"line feeds still end lines", "ab\n\ncdefghijk", 80, {"ab", "", "cdefghij", "k"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrap_text_breaking_words(TenPerCharacter(), c.text, 14, c.width), c.expected) << c.name;
  }
}

// Counts the bytes it is asked to measure; ten pixels per byte.
class BytesMeasured final : public TextMeasure {
 public:
  float width(std::string_view text, std::uint16_t /*size*/) const override {
    // Adds up the length of every request, so text measured repeatedly counts each time. Measuring
    // prefixes of 1, 2 and 3 bytes adds 6.
    bytes += text.size();
    return 10.0f * static_cast<float>(text.size());
  }
  mutable std::size_t bytes = 0;
};

// Breaking a long word measures about as much text per byte whatever its
// length: a server's 60 KB number costs what 4 KB does, per byte.
TEST(TextFitBreaking, MeasuresInProportionToTheText) {
  struct Case {
    const char* name;
    std::string (*make)(std::size_t);
  };
  // Both makers return exactly n bytes; the second spends 16 on the words around the token, so n
  // must be at least 16.
  const Case cases[] = {
      {"one token", [](std::size_t n) { return "1" + std::string(n - 1, '0'); }},
      {"a token among words", [](std::size_t n) { return "failed: " + std::string(n - 16, '0') + " e999 ok"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t per_kilobyte[2] = {};
    std::size_t index = 0;
    for (const std::size_t size : {std::size_t{4096}, std::size_t{61440}}) {
      const std::string text = c.make(size);
      BytesMeasured measure;
      const std::vector<std::string> lines = wrap_text_breaking_words(measure, text, 16.0f, 600.0f);
      std::string rejoined;
      for (const std::string& line : lines) {
        // 600 px at 10 px a byte allows 60 bytes.
        EXPECT_LE(line.size(), 60U);
        rejoined += line;
      }
      std::string letters = text;
      // Blanks may vanish at line breaks, so both sides are compared without them; the other
      // characters must all survive in order.
      std::erase(letters, ' ');
      std::erase(rejoined, ' ');
      EXPECT_EQ(rejoined, letters);
      per_kilobyte[index++] = measure.bytes * 1024 / size;
    }
    // The long text is 15 times the short one, so work growing with the square of the length would
    // show a ratio near 15, well over 2.
    EXPECT_LE(per_kilobyte[1], 2 * per_kilobyte[0]) << per_kilobyte[0] << " " << per_kilobyte[1];
    // The ratio alone would pass if both sizes were equally costly; this limits the work itself to
    // 64 measured bytes per byte of text.
    EXPECT_LE(per_kilobyte[1], 64U * 1024U);
  }
}

TEST(TextFitKeyHint, BreaksOnlyBetweenWholeParts) {
  struct Case {
    const char* name;
    std::string hint;
    float width;
    // One string with a line feed at each break; the " | " at that place is dropped.
    std::string expected;
  };
  // Ten pixels a character: "Up: A | En: B" is 130 px.
  const std::vector<Case> cases = {
      {"all on one line", "Up: A | En: B | Esc", 190, "Up: A | En: B | Esc"},
      {"the break falls between parts, not inside one", "Up: A | En: B | Esc", 130, "Up: A | En: B\nEsc"},
      {"one part a line", "Up: A | En: B | Esc", 60, "Up: A\nEn: B\nEsc"},
      {"a part wider than the width stands alone", "Up: A | Enter: Recycle | Esc", 100,
       "Up: A\nEnter: Recycle\nEsc"},
      {"empty parts leave nothing", " | Up: A |  | Esc | ", 190, "Up: A | Esc"},
      {"no hint", "", 100, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrap_key_hint(TenPerCharacter(), c.hint, 12, c.width), c.expected) << c.name;
  }
}

TEST(TextFitBox, AKeyHintWrapsAndIsCutInsideItsBox) {
  const gfx::Font font = gfx::Font::ui();
  const std::string hint =
      "[ESC] Close   [TAB] Next tab   [W/S] Select   [ENTER] Confirm   [SPACE] Craft   [R] Rotate   [Q] Quick move";
  struct Case {
    const char* name;
    gfx::Rect box;
    std::size_t lines;
  };
  // Lines of 16 px at 13 px text: a 20 px strip holds one, a 40 px one two.
  for (const Case c : {Case{"one line, cut", {100, 600, 300, 20}, 1}, Case{"two lines", {100, 600, 300, 40}, 2},
                       Case{"everything fits", {20, 600, 1200, 40}, 1}}) {
    SCOPED_TRACE(c.name);
    gfx::RecordingCanvas canvas;
    // check_layout is given only the canvas, the window size and the fonts, so the box has to be
    // recorded on the canvas before the text.
    canvas.begin_region({gfx::RegionKind::Panel, c.box});
    TextBoxStyle style;
    style.size = 13;
    style.line_height = 16;
    style.centred = true;
    // The returned count must match both the table and the number of text commands drawn. The
    // widest box has height for two lines but needs just one.
    EXPECT_EQ(draw_text_in_box(canvas, font, hint, c.box, style), c.lines);
    EXPECT_EQ(canvas.all<gfx::RecordingCanvas::Text>().size(), c.lines);
    const std::array fonts{font};
    // Each finding is reported as a separate failure, so one run shows them all.
    for (const gfx::LayoutFinding& finding : gfx::check_layout(canvas, {1280, 720}, fonts))
      ADD_FAILURE() << gfx::describe(finding);
  }
}

}  // namespace
}  // namespace ferrow::ui
