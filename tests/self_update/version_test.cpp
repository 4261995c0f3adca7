/*
 * Covers parsing of version texts into three numbers and the ordering of the results. Parsing is
 * strict about the shape but lenient about how a number is written, and ordering looks at the
 * numbers alone.
 */
#include "ferrow/self_update/version.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace ferrow::update {
namespace {

TEST(VersionTriple, ParsesExactlyThreeUnsignedDecimals) {
  struct Case {
    const char* text;
    std::optional<VersionTriple> expected;
  };
  // A single leading plus and leading zeros are accepted, and 007 is read as decimal 7. Each part
  // may go up to 4294967295; one more is a failure, not a wrap to 0. Blanks, suffixes and empty
  // parts fail as well.
  const Case cases[] = {
      {"0.3.2", VersionTriple{0, 3, 2}},
      {"+0.+4.+0", VersionTriple{0, 4, 0}},
      {"007.08.0009", VersionTriple{7, 8, 9}},
      {"4294967295.0.4294967295", VersionTriple{4294967295U, 0, 4294967295U}},
      {"0.4", std::nullopt},
      {"0.4.0.1", std::nullopt},
      {"0.4.", std::nullopt},
      {".4.0", std::nullopt},
      {"0..0", std::nullopt},
      {"0.4.0-beta", std::nullopt},
      {"0.4.0+abc", std::nullopt},
      {" 0.4.0", std::nullopt},
      {"0.4.0 ", std::nullopt},
      {"v0.4.0", std::nullopt},
      {"0.4.4294967296", std::nullopt},
      {"0.4.99999999999999999999", std::nullopt},
      {"+.0.0", std::nullopt},
      {"-.0.0", std::nullopt},
      {"-1.0.0", std::nullopt},
      {"++1.0.0", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const Result<VersionTriple, std::string> parsed = parse_version_triple(c.text);
    if (c.expected) {
      ASSERT_TRUE(parsed.ok()) << c.text;
      EXPECT_EQ(*parsed, *c.expected) << c.text;
    } else {
      ASSERT_FALSE(parsed.ok()) << c.text;
      EXPECT_EQ(parsed.error(), c.text) << "the failure carries the input text";
    }
  }
}

TEST(VersionTriple, ComparesMajorThenMinorThenPatchAsNumbers) {
  struct Case {
    VersionTriple newer;
    VersionTriple older;
  };
  // An earlier part outweighs any later one, so 0.4.0 is newer than 0.3.4294967295. As text,
  // 0.3.10 would sort before 0.3.9.
  const Case cases[] = {
      {{0, 3, 10}, {0, 3, 9}},
      {{1, 0, 0}, {0, 99, 99}},
      {{0, 4, 0}, {0, 3, 4294967295U}},
      {{4294967295U, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_GT(c.newer, c.older);
    EXPECT_LT(c.older, c.newer);
  }
  EXPECT_EQ((VersionTriple{0, 3, 2}), (VersionTriple{0, 3, 2}));
}

}  // namespace
}  // namespace ferrow::update
