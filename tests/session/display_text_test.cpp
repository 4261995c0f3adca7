#include "ferrow/session/display_text.hpp"

#include <cstddef>
#include <string>
#include <vector>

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
    if ((static_cast<unsigned char>(byte) & 0xC0u) != 0x80u) ++count;
  }
  return count;
}

const std::string kEllipsis = "\xE2\x80\xA6";
const std::string kReplacement = "\xEF\xBF\xBD";

struct DisplayCase {
  std::string name;
  std::string text;
  std::size_t max_scalars;
  std::string expected;
};

TEST(DisplayText, BoundsServerTexts) {
  const std::vector<DisplayCase> cases = {
      {"plain text unchanged", "Ann Lee", 200, "Ann Lee"},
      {"empty", "", 200, ""},
      {"ill-formed bytes become U+FFFD", "a\xFF" "b\xC3", 200, "a" + kReplacement + "b" + kReplacement},
      {"surrogate bytes are ill-formed", "\xED\xA0\x80", 200, kReplacement + kReplacement + kReplacement},
      {"C0 controls and DEL become spaces", "a\tb\nc\rd\x1B[31m\x7F", 200, "a b c d [31m "},
      {"NUL becomes a space", std::string("a\0b", 3), 200, "a b"},
      {"C1 controls become spaces", "x\xC2\x85y\xC2\x9Fz\xC2\xA0", 200, "x y z\xC2\xA0"},
      {"exactly the limit is kept", repeat("a", 200), 200, repeat("a", 200)},
      {"one over the limit is cut with an ellipsis", repeat("a", 201), 200, repeat("a", 199) + kEllipsis},
      {"multi-byte characters are cut whole", repeat("\xC3\xA9", 250), 200, repeat("\xC3\xA9", 199) + kEllipsis},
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
  const std::string hostile = repeat("\xE6\x97\xA5\x01\xFF", 200'000);
  const std::string shown = bounded_display_text(hostile);
  EXPECT_EQ(scalar_count(shown), kDisplayTextScalars);
  EXPECT_TRUE(shown.ends_with(kEllipsis));
  EXPECT_TRUE(shown.starts_with("\xE6\x97\xA5 " + kReplacement + "\xE6\x97\xA5"));
}

}  // namespace
}  // namespace ferrow::session
