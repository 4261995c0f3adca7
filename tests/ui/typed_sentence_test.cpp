// A sentence typed as if into the chat, through the real screen stack: its
// keys and the Enter that ends it are aimed at no control of the screen it is
// typed over, and a screen that opens while it is typed takes none of its
// rest. Keys pressed on their own, an Enter pressed after a pause, and keys
// that never make a sentence (no Space, or a Space and one letter) act.
#include "ferrow/ui/typed_sentence.hpp"

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/gfx/input.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/press_rules.hpp"

namespace ferrow::test::typed_sentence_test {
namespace {

using gfx::Key;
using Strings = std::vector<std::string>;

constexpr float kApart = 1.0f;

// A root whose controls Enter, Space, E and the digit 5 work, each asking
// whether its press was aimed at it.
class KeyedScreen final : public ui::Screen {
 public:
  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Test; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& /*ctx*/, float /*dt*/) override {
    return ui::screen_transition::None{};
  }
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override {
    using K = ui::InputActionKind;
    const char* name = nullptr;
    if (action.kind == K::KeyEnter) name = "Enter";
    if (action.kind == K::KeySpace) name = "Space";
    if (action.kind == K::KeyE) name = "E";
    if (action.kind == K::SlotKey) name = "5";
    if (name != nullptr && ctx.key_aimed_at(action, name)) acted.emplace_back(name);
  }
  void draw(ui::DrawContext& /*ctx*/) override {}
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return false; }

  Strings acted;
};

// The typing of a case: each string typed within one frame, the frames `dt`
// apart; a frame `pause` seconds long before the last one.
// The keyed screen as the harness's root, shown for a while before the keys.
KeyedScreen* keyed_root(ScreenHarness& harness) {
  auto made = std::make_unique<KeyedScreen>();
  KeyedScreen* screen = made.get();
  harness.stack().enter_root(std::move(made));
  (void)harness.frame({}, kApart);
  return screen;
}

struct Typing {
  const char* name;
  std::vector<std::u32string> frames;
  float dt = ScreenHarness::kFrameDt;
  float pause = 0.0f;
  Strings acted;
};

Strings typed_over_the_screen(const Typing& typing) {
  ScreenHarness harness;
  KeyedScreen* screen = keyed_root(harness);
  gfx::InputState window;
  for (std::size_t i = 0; i < typing.frames.size(); ++i) {
    const bool last = i + 1 == typing.frames.size();
    type_burst(window, typing.frames[i]);
    (void)harness.frame(window, last && typing.pause > 0.0f ? typing.pause : typing.dt);
  }
  return screen->acted;
}

TEST(TypedSentences, TheKeysOfASentenceAndItsEnterActOnNoControl) {
  const std::vector<Typing> typings = {
      {"a sentence and its Enter in one frame",
       {U"ok see you there, ready in 5\r"},
       ScreenHarness::kFrameDt,
       0.0f,
       {}},
      {"a word a frame", {U"ok ", U"see ", U"you ", U"there ", U"in ", U"5", U"\r"}, 0.2f, 0.0f, {}},
      {"a key a frame", {U"o", U"k", U" ", U"s", U"e", U"e", U" ", U"5", U"e", U"\r"}, 0.03f, 0.0f, {}},
      {"past the frame's listed keys",
       {U"ok see you there, ready in 5 min, ok\r"},
       ScreenHarness::kFrameDt,
       0.0f,
       {}},
      {"with a typo put right", {U"ok se", U"\b\b", U"see you\r"}, 0.1f, 0.0f, {}},
      // Before the first Space there is no sentence yet: the first word's keys act.
      {"its first word", {U"e5 see\r"}, ScreenHarness::kFrameDt, 0.0f, {"E", "5"}},
      // Keys alone, a pause before the Enter, or no Space: commands.
      {"Enter alone", {U"\r"}, ScreenHarness::kFrameDt, 0.0f, {"Enter"}},
      {"Enter half a second and more after the sentence",
       {U"ok you", U"\r"},
       ScreenHarness::kFrameDt,
       0.6f,
       {"Enter"}},
      {"a word without a Space", {U"ready\r"}, ScreenHarness::kFrameDt, 0.0f, {"E", "Enter"}},
      {"Space, then E", {U" ", U"e"}, 0.05f, 0.0f, {"Space", "E"}},
      {"Space twice", {U" ", U" "}, 0.05f, 0.0f, {"Space", "Space"}},
  };
  for (const Typing& typing : typings) {
    SCOPED_TRACE(typing.name);
    EXPECT_EQ(typed_over_the_screen(typing), typing.acted);
  }
}

// An arrow ends the typing: the Enter after it is the player's own.
TEST(TypedSentences, AnArrowBetweenTheSentenceAndEnterEndsIt) {
  ScreenHarness harness;
  KeyedScreen* screen = keyed_root(harness);
  gfx::InputState window;
  type_burst(window, U"ok you");
  (void)harness.frame(window);
  EXPECT_TRUE(harness.frame(FrameInput::press({Key::Down})).empty());
  type_burst(window, U"\r");
  (void)harness.frame(window);
  EXPECT_EQ(screen->acted, Strings{"Enter"});
}

// A root that gives its place to a probe when the frame's presses hold
// `opens`, as a key that opens a screen does.
class OpeningScreen final : public ui::Screen {
 public:
  OpeningScreen(Key opens, ProbeScreen** made) : opens_(opens), made_(made) {}
  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Test; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float /*dt*/) override {
    for (const Key key : ctx.input().pressed_keys()) {
      if (key != opens_) continue;
      auto probe = probe_root();
      *made_ = probe.get();
      return ui::screen_transition::Replace{std::move(probe)};
    }
    return ui::screen_transition::None{};
  }
  void handle_input(ui::ScreenContext& /*ctx*/, const ui::InputAction& /*action*/) override {}
  void draw(ui::DrawContext& /*ctx*/) override {}
  [[nodiscard]] bool captures_input() const override { return false; }
  [[nodiscard]] bool is_transparent() const override { return false; }

 private:
  Key opens_;
  ProbeScreen** made_;
};

// The key actions a probe was handed, by kind.
Strings keys_seen(const ProbeScreen& probe) {
  Strings out;
  for (const ui::InputAction& action : probe.actions) {
    if (ui::action_key(action)) out.push_back(fmt::format("{}", static_cast<int>(action.kind)));
  }
  return out;
}

TEST(TypedSentences, AScreenThatOpensWhileASentenceIsTypedTakesNoneOfItsRest) {
  struct Case {
    const char* name;
    Key opens;
    std::vector<std::u32string> frames;
  };
  const std::vector<Case> cases = {
      {"opened by its first word's O", Key::O, {U"o", U"k", U" ", U"s", U"e", U"e", U" ", U"i", U"n", U"\r"}},
      {"opened by a key after the Space",
       Key::Y,
       {U"o", U"k", U" ", U"y", U"o", U"u", U" ", U"t", U"h", U"e", U"\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    ProbeScreen* probe = nullptr;
    harness.stack().enter_root(std::make_unique<OpeningScreen>(c.opens, &probe));
    (void)harness.frame({}, kApart);
    gfx::InputState window;
    for (const std::u32string& typed : c.frames) {
      type_burst(window, typed);
      (void)harness.frame(window, 0.05f);
    }
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(keys_seen(*probe), Strings{});
    // A key pressed a moment later is the player's own.
    type_burst(window, U"\r");
    (void)harness.frame(window, kApart);
    EXPECT_EQ(keys_seen(*probe).size(), 1U);
  }
}

}  // namespace
}  // namespace ferrow::test::typed_sentence_test
