/*
 * Follows errors through Result and Status from where they arise to where they are read.
 * parse_positive makes the failure, doubled hands it up unchanged, and checked adds a line of
 * context on the way. The tests then look at the text that arrives at the far end, and at what a
 * Result gives when it is asked for the half it doesn't hold.
 */
#include <gtest/gtest.h>

#include "ferrow/shared/result.hpp"

namespace ferrow {
namespace {

Result<int> parse_positive(int value) {
  if (value <= 0) return fail("value is not positive");
  return value;
}

Result<int> doubled(int value) {
  FERROW_TRY_ASSIGN(const int parsed, parse_positive(value));
  return parsed * 2;
}

Status checked(int value) {
  // The context touches only a failure: checked(1) stays ok, while for -2 the new text goes in
  // front of the old one, joined by a colon and a space.
  FERROW_TRY(parse_positive(value).context("Failed to check value"));
  return {};
}

TEST(ErrorTest, ChainPrintsOutermostFirst) {
  Error error("connection reset");
  error.context("Failed to read response").context("Login failed");
  EXPECT_EQ(error.message(), "Login failed: Failed to read response: connection reset");
  EXPECT_EQ(error.root_cause(), "connection reset");
  EXPECT_EQ(error.outermost(), "Login failed");
  EXPECT_EQ(error.chain().size(), 3u);
}

TEST(ResultTest, ValueAndErrorHalves) {
  const Result<int> good = parse_positive(4);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 4);
  const Result<int> bad = parse_positive(-1);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().message(), "value is not positive");
  EXPECT_EQ(bad.value_or(7), 7);
}

TEST(ResultTest, TryPropagatesErrorsWithContext) {
  EXPECT_EQ(*doubled(3), 6);
  EXPECT_EQ(doubled(0).error().message(), "value is not positive");
  EXPECT_TRUE(checked(1).ok());
  EXPECT_EQ(checked(-2).error().message(), "Failed to check value: value is not positive");
}

TEST(ResultTest, CustomErrorTypes) {
  enum class Code { Short, Long };
  const Result<std::string, Code> r = fail(Code::Long);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), Code::Long);
  // A value type equal to the error type stays unambiguous.
  const Result<std::string, std::string> same = Failure<std::string>{"bad"};
  EXPECT_FALSE(same.ok());
  EXPECT_EQ(same.error(), "bad");
}

TEST(ResultDeathTest, WrongHalfEndsTheProgram) {
  const Result<int> bad = parse_positive(0);
  // The statement runs in a child process whose error output is matched against the text, so the
  // test run itself goes on.
  EXPECT_DEATH((void)bad.value(), "Result holds an error");
}

}  // namespace
}  // namespace ferrow
