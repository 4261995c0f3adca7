#include "ferrow/ui/form_field.hpp"
#include <utility>

#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::ui::account {
namespace {

using gfx::Key;
using gfx::TypedEvent;

// A frame's typing written as text: "\b" is a Backspace, "\t" a Tab press,
// "\r" a Return press, "\x1b" an Escape press; every other character is
// typed as it stands.
std::vector<TypedEvent> typing_of(std::u32string_view typed) {
  std::vector<TypedEvent> out;
  for (const char32_t c : typed) {
    if (c == U'\b') {
      out.push_back(TypedEvent::backspace());
    } else if (c == U'\t') {
      out.push_back(TypedEvent::pressed(Key::Tab));
    } else if (c == U'\r') {
      out.push_back(TypedEvent::pressed(Key::Return));
    } else if (c == U'\x1b') {
      out.push_back(TypedEvent::pressed(Key::Escape));
    } else {
      out.push_back(TypedEvent::typed(c));
    }
  }
  return out;
}

// Typing into one entry, with no submit.
std::string typed_into(std::string entry, std::size_t limit, const std::vector<TypedEvent>& typed) {
  const FormEntry form{&entry, limit};
  std::size_t focus = 0;
  apply_typing({&form, 1}, focus, typed, nullptr);
  return entry;
}

struct EditCase {
  const char* name;
  std::size_t limit;
  std::string entry;
  std::vector<TypedEvent> typed;
  std::string expected;
};

TEST(FormFieldTest, TypingEditsTheEntry) {
  const std::string a31(31, 'a');
  std::vector<TypedEvent> controls;
  for (const char32_t c : U"\t\n\r\x7f\x85\x9f" U"c") controls.push_back(TypedEvent::typed(c));
  controls.pop_back();  // the terminating NUL
  const EditCase cases[] = {
      {"40 ASCII into 32", 32, "", typing_of(std::u32string(40, U'a')), std::string(32, 'a')},
      {"2-byte at limit - 1 is dropped", 32, a31, typing_of(U"é"), a31},
      {"2-byte that fits", 32, std::string(30, 'a'), typing_of(U"é"), std::string(30, 'a') + "é"},
      {"a later character that fits", 32, a31, typing_of(U"éb"), a31 + "b"},
      {"4-byte at limit - 3 is dropped", 8, "abcde", typing_of(U"😀"), "abcde"},
      {"controls never enter", 8, "ab", controls, "abc"},
      {"40-byte password", kPasswordLimit, "", typing_of(std::u32string(40, U'p')), std::string(40, 'p')},
      {"password stops at 64", kPasswordLimit, "", typing_of(std::u32string(70, U'p')), std::string(64, 'p')},
      {"display name stops at 20", kDisplayNameLimit, "", typing_of(std::u32string(21, U'n')), std::string(20, 'n')},
      {"backspace on empty", 8, "", typing_of(U"\b"), ""},
      {"backspace removes a 2-byte character", 8, "aé", typing_of(U"\b"), "a"},
      {"backspace removes a 4-byte character", 8, "a😀", typing_of(U"\b"), "a"},
      {"backspace over a stray continuation byte", 8, "a\x80", typing_of(U"\b"), "a"},
      {"a Backspace after a character removes it", 8, "abc", typing_of(U"d\b"), "abc"},
      {"other keys do not edit", 8, "ab",
       {TypedEvent::pressed(Key::Escape), TypedEvent::pressed(Key::A), TypedEvent::pressed(Key::Delete)}, "ab"},
  };
  for (const EditCase& c : cases) {
    const std::string entry = typed_into(c.entry, c.limit, c.typed);
    EXPECT_EQ(entry, c.expected) << c.name;
    EXPECT_LE(entry.size(), std::max(c.limit, c.entry.size())) << c.name;
  }
}

// A burst typed within one frame: every character and every Backspace counts
// once, in the order typed.
TEST(FormFieldTest, EveryStepOfABurstCountsInOrder) {
  const std::pair<const char*, std::pair<std::string, std::u32string>> cases[] = {
      {"three Backspaces between characters", {"", U"ab\b\b\bc"}},
      {"five Backspaces in one burst", {"abcdefg", U"\b\b\b\b\b"}},
      {"ten Backspaces, then a new callsign", {"Guest-1001", U"\b\b\b\b\b\b\b\b\b\bupgraded1"}},
      {"a Backspace before the characters", {"ab", U"\bcd"}},
  };
  const std::string expected[] = {"c", "ab", "upgraded1", "acd"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& [name, c] = cases[i];
    EXPECT_EQ(typed_into(c.first, kUserNameLimit, typing_of(c.second)), expected[i]) << name;
  }
}

struct FormTypingCase {
  const char* name;
  std::size_t entries;  // how many of name, password, confirmation the form has
  std::size_t focus;
  std::u32string typed;
  bool keeps_typing;  // what submit answers
  std::string name_text;
  std::string password;
  std::string confirm;
  std::size_t focus_after;
  std::vector<std::pair<std::string, std::string>> submitted;  // name and password seen by each submit
};

// Tab moves on with what was typed before it, and Return submits the
// entries as typed before it.
TEST(FormFieldTest, TabAndReturnTakeTheirPlaceInTheTyping) {
  const FormTypingCase cases[] = {
      {"name, Tab, password, Return", 2, 0, U"name\tpassword\r", true, "name", "password", "", 1,
       {{"name", "password"}}},
      {"a Tab first", 2, 0, U"\tsecret", true, "", "secret", "", 1, {}},
      {"Tab from the last entry wraps", 3, 2, U"\tx", true, "x", "", "", 0, {}},
      {"Tab from beyond the entries goes to the first", 2, 2, U"\tx", true, "x", "", "", 0, {}},
      {"typing after Return goes on while the form takes it", 2, 0, U"ab\rcd", true, "abcd", "", "", 0,
       {{"ab", ""}}},
      {"typing after Return is dropped once the form waits", 2, 0, U"ab\rcd\r", false, "ab", "", "", 0,
       {{"ab", ""}}},
      {"three entries", 3, 0, U"n\tp\tc\r", true, "n", "p", "c", 2, {{"n", "p"}}},
      // Escape backs out of the form: what follows it in the frame is not the form's.
      {"Escape, then a Return", 2, 0, U"ab\x1b\r", true, "ab", "", "", 0, {}},
      {"Return, then Escape and more", 2, 0, U"ab\r\x1bxy\r", true, "ab", "", "", 0, {{"ab", ""}}},
  };
  for (const FormTypingCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name;
    std::string password;
    std::string confirm;
    const FormEntry entries[] = {{&name, kUserNameLimit}, {&password, kPasswordLimit}, {&confirm, kPasswordLimit}};
    std::size_t focus = c.focus;
    std::vector<std::pair<std::string, std::string>> submitted;
    apply_typing(std::span(entries).first(c.entries), focus, typing_of(c.typed), [&] {
      submitted.emplace_back(name, password);
      return c.keeps_typing;
    });
    EXPECT_EQ(name, c.name_text);
    EXPECT_EQ(password, c.password);
    EXPECT_EQ(confirm, c.confirm);
    EXPECT_EQ(focus, c.focus_after);
    EXPECT_EQ(submitted, c.submitted);
  }
}

TEST(FormFieldTest, KeypadEnterSubmitsAndAFilterKeepsOnlyItsCharacters) {
  std::string box;
  const FormEntry entry{&box, 4, [](char32_t c) { return c != U' '; }, true};
  std::size_t focus = 0;
  int submits = 0;
  const std::vector<TypedEvent> typed = {TypedEvent::typed(U'a'), TypedEvent::typed(U' '), TypedEvent::typed(U'b'),
                                         TypedEvent::pressed(Key::KpEnter)};
  apply_typing({&entry, 1}, focus, typed, [&] {
    ++submits;
    return true;
  });
  EXPECT_EQ(box, "ab");
  EXPECT_EQ(submits, 1);
  // Open-ended: a 2-byte character is still taken at limit - 1.
  box = "abc";
  apply_typing({&entry, 1}, focus, typing_of(U"éd"), nullptr);
  EXPECT_EQ(box, "abcé");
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
