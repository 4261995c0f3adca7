/*
 * Checks UTF-8 conversion in both directions and how text is measured. The conversion tests
 * compare byte strings with the code points they should give and back. The font tests mostly
 * compare one measurement with another, such as three letters against one, so they hold without
 * naming pixel sizes taken from a particular font.
 */
#include "ferrow/gfx/font.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::gfx {
namespace {

struct Utf8Case {
  std::string name;
  std::string bytes;
  std::vector<char32_t> codepoints;
};

TEST(Utf8Test, DecodesAndReplacesInvalidSequences) {
  // A broken sequence gives one U+FFFD for the whole of it, not one per byte: the three bytes ED
  // A0 80 become a single replacement. After the lone 80, decoding goes on with the next byte, so
  // the 'a' survives.
  const std::vector<Utf8Case> cases = {
      {"ascii", "Ab1", {U'A', U'b', U'1'}},
      {"two bytes", "\xC3\xA9", {0xE9}},
      {"three bytes", "\xE2\x96\xA0", {0x25A0}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"lone continuation",
       "\x80"
       "a",
       {0xFFFD, U'a'}},
      {"truncated", "\xE2\x96", {0xFFFD}},
      {"overlong", "\xC0\xAF", {0xFFFD}},
      {"surrogate", "\xED\xA0\x80", {0xFFFD}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD}},
      {"bad lead byte", "\xFF", {0xFFFD}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_utf8(c.bytes), c.codepoints);
  }
}

TEST(Utf8Test, EncodesOneToFourBytes) {
  EXPECT_EQ(encode_utf8(U'A'), "A");
  EXPECT_EQ(encode_utf8(0xE9), "\xC3\xA9");
  EXPECT_EQ(encode_utf8(0x25A0), "\xE2\x96\xA0");
  EXPECT_EQ(encode_utf8(0x1F600), "\xF0\x9F\x98\x80");
  // 0x110000 is one past the last code point, so it is written as U+FFFD, which is EF BF BD.
  EXPECT_EQ(encode_utf8(0x110000), "\xEF\xBF\xBD");
  // The last three values are the largest that fit in two, three and four bytes.
  for (const char32_t cp : {char32_t{0x24}, char32_t{0x7FF}, char32_t{0xFFFF}, char32_t{0x10FFFF}}) {
    EXPECT_EQ(decode_utf8(encode_utf8(cp)), std::vector<char32_t>{cp});
  }
}

TEST(FontTest, MeasureAddsAdvancesAndSpansTheInk) {
  for (const Font& font : {Font::ui(), Font::builtin()}) {
    const TextMetrics one = measure_text("H", font, 32);
    const TextMetrics three = measure_text("HHH", font, 32);
    EXPECT_GT(one.width, 0.0f);
    EXPECT_FLOAT_EQ(three.width, 3.0f * one.width);
    EXPECT_EQ(three.height, one.height);
    // A capital stands on the baseline: all of it is above.
    EXPECT_EQ(one.offset_y, one.height);
    // A descender reaches below the baseline; the box grows downwards, not up.
    const TextMetrics descending = measure_text("Hg", font, 32);
    EXPECT_GT(descending.height, one.height);
    // offset_y runs from the top of the box to the baseline, so a descender adds to the height and
    // leaves the offset alone.
    EXPECT_EQ(descending.offset_y, one.offset_y);
    // Larger sizes measure larger.
    EXPECT_GT(measure_text("H", font, 64).height, one.height);
  }
}

TEST(FontTest, EdgeCasesMeasureSafely) {
  const Font ui = Font::ui();
  EXPECT_EQ(measure_text("", ui, 32), TextMetrics{});
  EXPECT_EQ(measure_text("H", Font{}, 32), TextMetrics{});
  const TextMetrics space = measure_text("  ", ui, 32);
  EXPECT_GT(space.width, 0.0f);
  // A space moves the pen but has no ink, so the width grows while the height stays zero.
  EXPECT_EQ(space.height, 0.0f);
  EXPECT_EQ(measure_text("H", ui, 0).height, 0.0f);
  // Sizes are clamped, so a huge size costs no more than the largest one.
  EXPECT_EQ(measure_text("H", ui, 60000), measure_text("H", ui, kMaxTextSize));
  // The monospaced UI font gives every character the same advance.
  EXPECT_FLOAT_EQ(measure_text("i", ui, 20).width, measure_text("W", ui, 20).width);
}

TEST(FontTest, LoadingRejectsWhatIsNotAFont) {
  const std::vector<std::uint8_t> garbage(64, 0xAB);
  EXPECT_FALSE(Font::load_truetype(garbage).ok());
  EXPECT_FALSE(Font::load_truetype({}).ok());
  auto loaded = Font::load_truetype(ui_font_bytes());
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(measure_text("Vexholm", *loaded, 18), measure_text("Vexholm", Font::ui(), 18));
}

}  // namespace
}  // namespace ferrow::gfx
