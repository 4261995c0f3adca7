#include "ferrow/ui/form_field.hpp"
#include <utility>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::ui::account {
namespace {

gfx::TextInput typed(std::u32string_view chars, bool backspace = false) {
  gfx::TextInput input;
  input.chars.assign(chars.begin(), chars.end());
  input.backspace = backspace;
  return input;
}

struct EditCase {
  const char* name;
  std::size_t limit;
  std::string entry;
  std::u32string typed;
  bool backspace;
  std::string expected;
};

TEST(FormFieldTest, ApplyTypedText) {
  const std::string a31(31, 'a');
  const EditCase cases[] = {
      {"40 ASCII into 32", 32, "", std::u32string(40, U'a'), false, std::string(32, 'a')},
      {"2-byte at limit - 1 is dropped", 32, a31, U"é", false, a31},
      {"2-byte that fits", 32, std::string(30, 'a'), U"é", false, std::string(30, 'a') + "é"},
      {"a later character that fits", 32, a31, U"éb", false, a31 + "b"},
      {"4-byte at limit - 3 is dropped", 8, "abcde", U"😀", false, "abcde"},
      {"controls never enter", 8, "ab",
       U"\t\n\r\x7f\x85\x9f"
       U"c",
       false, "abc"},
      {"40-byte password", kPasswordLimit, "", std::u32string(40, U'p'), false, std::string(40, 'p')},
      {"password stops at 64", kPasswordLimit, "", std::u32string(70, U'p'), false, std::string(64, 'p')},
      {"display name stops at 20", kDisplayNameLimit, "", std::u32string(21, U'n'), false,
       std::string(20, 'n')},
      {"backspace on empty", 8, "", U"", true, ""},
      {"backspace removes a 2-byte character", 8, "aé", U"", true, "a"},
      {"backspace removes a 4-byte character", 8, "a😀", U"", true, "a"},
      {"typed first, then backspace", 8, "abc", U"d", true, "abc"},
      {"backspace over a stray continuation byte", 8, "a\x80", U"", true, "a"},
  };
  for (const EditCase& c : cases) {
    std::string entry = c.entry;
    apply_typed_text(entry, c.limit, typed(c.typed, c.backspace));
    EXPECT_EQ(entry, c.expected) << c.name;
    EXPECT_LE(entry.size(), std::max(c.limit, c.entry.size())) << c.name;
  }
}

TEST(FormFieldTest, CaretBlinksEveryHalfSecond) {
  Caret caret;
  EXPECT_TRUE(caret.visible);
  const std::pair<float, bool> steps[] = {{0.3f, true},  {0.2f, false}, {0.49f, false},
                                          {0.01f, true}, {0.7f, false}, {0.0f, false}};
  for (const auto& [dt, visible] : steps) {
    advance_caret(caret, dt);
    EXPECT_EQ(caret.visible, visible) << "after " << dt;
  }
  EXPECT_EQ(caret.timer, 0.0f);
}

TEST(FormFieldTest, MaskedShowsOneStarPerByte) {
  EXPECT_EQ(masked(""), "");
  EXPECT_EQ(masked("abc"), "***");
  EXPECT_EQ(masked("passwrdé"), std::string(9, '*'));
}

}  // namespace
}  // namespace ferrow::ui::account
