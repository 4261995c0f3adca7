#include "ferrow/shared/compiled_variant.hpp"

#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include <gtest/gtest.h>

#include "ferrow/shared/compiled_variant_impl.hpp"

// Named, not anonymous: the members are instantiated explicitly below and a
// type of internal linkage would leave the unused ones warned about.
namespace ferrow::compiled_variant_test {

struct Note {
  static constexpr std::string_view kName = "Note";
  std::string text;
  friend bool operator==(const Note&, const Note&) = default;
};

using Sample = CompiledVariant<int, Note>;

static_assert(std::variant_size_v<Sample> == 2);
static_assert(std::is_same_v<std::variant_alternative_t<1, Sample>, Note>);
static_assert(std::is_nothrow_move_constructible_v<Sample>);

}  // namespace ferrow::compiled_variant_test

FERROW_COMPILED_VARIANT_MEMBERS(ferrow::compiled_variant_test::Sample)
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::compiled_variant_test::Sample, 2)

namespace ferrow::compiled_variant_test {
namespace {

// Long enough that the string owns a heap buffer, so a move that copied
// would show in the moved-from value.
const std::string kLongText(64, 'x');

TEST(CompiledVariantTest, CopiesMovesAndAssignsLikeTheVariant) {
  Sample original = Note{kLongText};
  const Sample copy = original;
  ASSERT_TRUE(std::holds_alternative<Note>(copy));
  EXPECT_EQ(std::get<Note>(copy).text, kLongText);
  EXPECT_EQ(std::get<Note>(original).text, kLongText);

  Sample moved = std::move(original);
  EXPECT_EQ(std::get<Note>(moved).text, kLongText);
  EXPECT_TRUE(std::get<Note>(original).text.empty());  // NOLINT(bugprone-use-after-move): checks the move

  Sample target = 7;
  target = copy;
  EXPECT_EQ(target, copy);
  target = 9;
  ASSERT_NE(std::get_if<int>(&target), nullptr);
  EXPECT_EQ(*std::get_if<int>(&target), 9);
  // A value of another type still converts as std::variant converts it.
  target = static_cast<short>(11);
  EXPECT_EQ(std::get<int>(target), 11);
  const Sample widened = static_cast<short>(4);
  EXPECT_EQ(std::get<int>(widened), 4);
  target = std::move(moved);
  EXPECT_EQ(std::visit([](const auto& held) { return sizeof(held); }, target), sizeof(Note));
  EXPECT_EQ(std::get<Note>(target).text, kLongText);
}

// A copy assignment builds the copy beside the held value and moves it in:
// onto the same alternative, onto another one and onto itself, the target ends
// equal to the source, which keeps its value.
TEST(CompiledVariantTest, CopyAssignmentLeavesTheTargetEqualToTheSource) {
  const Sample source = Note{kLongText};
  Sample same = Note{"short"};
  same = source;
  EXPECT_EQ(same, source);
  Sample other = 3;
  other = source;
  EXPECT_EQ(other, source);
  Sample self = Note{kLongText};
  const Sample& alias = self;
  self = alias;
  EXPECT_EQ(self, source);
  EXPECT_EQ(std::get<Note>(source).text, kLongText);
}

TEST(CompiledVariantTest, EqualOnlyWithTheSameAlternativeAndValue) {
  struct Row {
    Sample left;
    Sample right;
    bool equal;
  };
  const Row rows[] = {
      {Sample{3}, Sample{3}, true},
      {Sample{3}, Sample{4}, false},
      {Sample{Note{"a"}}, Sample{Note{"a"}}, true},
      {Sample{Note{"a"}}, Sample{Note{"b"}}, false},
      {Sample{0}, Sample{Note{}}, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.left == row.right, row.equal) << row.left << " vs " << row.right;
    EXPECT_EQ(row.left != row.right, !row.equal) << row.left << " vs " << row.right;
  }
}

TEST(CompiledVariantTest, PrintsTheAlternativesNameOrItsIndex) {
  std::ostringstream named;
  named << Sample{Note{"hidden"}};
  EXPECT_EQ(named.str(), "Note");
  std::ostringstream unnamed;
  unnamed << Sample{5};
  EXPECT_EQ(unnamed.str(), "alternative 0");
}

}  // namespace
}  // namespace ferrow::compiled_variant_test
