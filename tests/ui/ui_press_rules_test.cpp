// The toolkit's press rules through the real screen stack: a screen takes only
// presses that began while it was shown, a control whose meaning changed
// ignores the rest of a double click or of a key burst, a tap is a click that
// holds nothing, hover picks only on movement, and a request control sends one
// request until it is answered.
#include "ferrow/ui/press_rules.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/dialogs.hpp"
#include "ferrow/ui/grid_utils.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::test::press_rules_test {
namespace {

constexpr gfx::Point kSpot{400.0f, 300.0f};
constexpr gfx::Point kFarSpot{700.0f, 500.0f};
constexpr float kQuick = 0.12f;  // between the two clicks of a double click

int count_of(const std::vector<ui::InputAction>& actions, ui::InputActionKind kind) {
  int n = 0;
  for (const ui::InputAction& action : actions) n += action.kind == kind ? 1 : 0;
  return n;
}

FrameInput release_at(gfx::Point at) {
  FrameInput input;
  input.pointer = at;
  input.left_released = true;
  return input;
}

FrameInput held_at(gfx::Point at) {
  FrameInput input;
  input.pointer = at;
  input.left_down = true;
  return input;
}

// One step of a table case: the input of a frame after `dt` seconds, and
// whether the overlay pushed before the case's second step takes a left press
// and an E this frame.
struct Step {
  FrameInput input;
  float dt = ScreenHarness::kFrameDt;
  int presses = 0;       // left presses among the clicks the overlay was handed
  int left_actions = 0;  // LeftPress and LeftRelease actions it was handed
  int e_actions = 0;
};

TEST(PressRules, ANewScreenTakesOnlyPressesThatBeganWhileItWasShown) {
  struct Case {
    const char* name;
    FrameInput before;  // the root's frame; the overlay arrives after it
    std::vector<Step> steps;
  };
  FrameInput e = FrameInput::press({gfx::Key::E});
  const std::vector<Case> cases = {
      {"the second click of a double click begun on the screen below",
       FrameInput::click(kSpot),
       {{release_at(kSpot), kQuick / 2, 0, 0, 0},
        {FrameInput::click(kSpot), kQuick / 2, 0, 0, 0},
        {release_at(kSpot), kQuick / 2, 0, 0, 0},
        {FrameInput::click(kSpot), 1.0f, 1, 1, 0}}},
      {"a click elsewhere right after is a new press",
       FrameInput::click(kSpot),
       {{FrameInput::click(kFarSpot), kQuick, 1, 1, 0}}},
      {"a button held when it appeared: neither held nor released for it",
       FrameInput::click(kSpot),
       {{held_at(kSpot), kQuick, 0, 0, 0},
        {release_at(kSpot), 1.0f, 0, 0, 0},
        {FrameInput::click(kSpot), 1.0f, 1, 1, 0}}},
      {"a key pressed again in the burst that began below",
       e,
       {{e, 0.05f, 0, 0, 0}, {e, 1.0f, 0, 0, 1}}},
      {"a key pressed afresh a while later",
       e,
       {{e, 0.5f, 0, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    harness.stack().enter_root(probe_root());
    (void)harness.frame(c.before);
    auto made = probe_overlay(false);
    ProbeScreen* overlay = made.get();
    ASSERT_TRUE(harness.stack().push_overlay(std::move(made)));
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      const int presses = overlay->left_presses;
      const std::size_t handed = overlay->actions.size();
      (void)harness.frame(step.input, step.dt);
      const std::vector<ui::InputAction> fresh(overlay->actions.begin() + static_cast<std::ptrdiff_t>(handed),
                                               overlay->actions.end());
      EXPECT_EQ(overlay->left_presses - presses, step.presses) << "step " << i;
      EXPECT_EQ(count_of(fresh, ui::InputActionKind::LeftPress) + count_of(fresh, ui::InputActionKind::LeftRelease),
                step.left_actions)
          << "step " << i;
      EXPECT_EQ(count_of(fresh, ui::InputActionKind::KeyE), step.e_actions) << "step " << i;
    }
  }
}

// A root that puts a probe in its own place when E is pressed.
class ReplacingScreen final : public ui::Screen {
 public:
  explicit ReplacingScreen(ProbeScreen** made) : made_(made) {}
  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Test; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float /*dt*/) override {
    if (!ctx.input().e_pressed) return ui::screen_transition::None{};
    auto probe = probe_root();
    *made_ = probe.get();
    return ui::screen_transition::Replace{std::move(probe)};
  }
  void handle_input(ui::ScreenContext& /*ctx*/, const ui::InputAction& /*action*/) override {}
  void draw(ui::DrawContext& /*ctx*/) override {}
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return false; }

 private:
  ProbeScreen** made_;
};

TEST(PressRules, AScreenThatArrivesDuringTheWalkIsHandedNoneOfThatFrame) {
  ScreenHarness harness;
  ProbeScreen* probe = nullptr;
  harness.stack().enter_root(std::make_unique<ReplacingScreen>(&probe));
  FrameInput both = FrameInput::click(kSpot);
  both.keys = {gfx::Key::E, gfx::Key::Space, gfx::Key::Return};
  (void)harness.frame(both);
  ASSERT_NE(probe, nullptr);
  for (const ui::InputAction& action : probe->actions) {
    EXPECT_EQ(action.kind, ui::InputActionKind::Pointer) << "kind " << static_cast<int>(action.kind);
  }
  (void)harness.frame(FrameInput::press({gfx::Key::Return}), 1.0f);
  EXPECT_EQ(count_of(probe->actions, ui::InputActionKind::KeyEnter), 1);
}

// A button whose label the test changes between clicks; it counts the
// presses that acted on it.
class LabelledButtonScreen final : public ui::Screen {
 public:
  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Test; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& /*ctx*/, float /*dt*/) override {
    return ui::screen_transition::None{};
  }
  void handle_clicks(ui::ScreenContext& ctx) override {
    const gfx::TextInput& input = ctx.input();
    if (input.left_pressed && ui::rect_contains(rect, {input.pointer_x, input.pointer_y}) &&
        ctx.press_aimed_at(label))
      acted.push_back(label);
  }
  void handle_input(ui::ScreenContext& /*ctx*/, const ui::InputAction& /*action*/) override {}
  void draw(ui::DrawContext& /*ctx*/) override {}
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return false; }

  gfx::Rect rect{350.0f, 280.0f, 120.0f, 40.0f};
  std::string label = "Accept Mission";
  std::vector<std::string> acted;
};

TEST(PressRules, AButtonWhoseMeaningChangedIgnoresTheRestOfADoubleClick) {
  struct Case {
    const char* name;
    std::string second_label;
    float gap;
    std::vector<std::string> acted;
  };
  const std::vector<Case> cases = {
      {"changed under the pointer", "Abandon Mission", kQuick, {"Accept Mission"}},
      {"unchanged: both clicks reach it", "Accept Mission", kQuick, {"Accept Mission", "Accept Mission"}},
      {"changed, clicked again later", "Abandon Mission", 1.0f, {"Accept Mission", "Abandon Mission"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    auto made = std::make_unique<LabelledButtonScreen>();
    LabelledButtonScreen* screen = made.get();
    harness.stack().enter_root(std::move(made));
    (void)harness.frame(FrameInput::click(kSpot));
    screen->label = c.second_label;  // the answer to the first click arrived
    (void)harness.frame(release_at(kSpot), c.gap / 2);
    (void)harness.frame(FrameInput::click(kSpot), c.gap / 2);
    EXPECT_EQ(screen->acted, c.acted);
  }
}

// A control that Space and Return act on, with a meaning the test changes
// between presses (INSTALL becomes EXTRACT once the install is answered).
class KeyedControlScreen final : public ui::Screen {
 public:
  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Test; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& /*ctx*/, float /*dt*/) override {
    return ui::screen_transition::None{};
  }
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override {
    const bool accept = action.kind == ui::InputActionKind::KeySpace || action.kind == ui::InputActionKind::KeyEnter;
    if (accept && ctx.key_aimed_at(action, meaning)) acted.push_back(meaning);
    // Right moves the highlight on to the next control.
    if (action.kind == ui::InputActionKind::KeyRight) meaning = "ITEM " + std::to_string(++highlighted);
  }
  void draw(ui::DrawContext& /*ctx*/) override {}
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return false; }

  std::string meaning = "INSTALL";
  std::vector<std::string> acted;
  int highlighted = 0;
};

// The keyed control as the root of `harness`, shown for a second.
KeyedControlScreen* keyed_root(ScreenHarness& harness) {
  auto made = std::make_unique<KeyedControlScreen>();
  KeyedControlScreen* screen = made.get();
  harness.stack().enter_root(std::move(made));
  (void)harness.frame({}, 1.0f);
  return screen;
}

TEST(PressRules, AKeyBurstThatBeganOnOneMeaningDoesNotActOnTheNewOne) {
  struct Case {
    const char* name;
    gfx::Key first;
    gfx::Key second;
    std::string second_meaning;
    float gap;
    std::vector<std::string> acted;
    std::optional<gfx::Key> between = std::nullopt;  // pressed between the two
  };
  const std::vector<Case> cases = {
      {"Space twice across a change", gfx::Key::Space, gfx::Key::Space, "EXTRACT", 0.1f, {"INSTALL"}},
      {"Return twice across a change", gfx::Key::Return, gfx::Key::Return, "EXTRACT", 0.1f, {"INSTALL"}},
      {"unchanged: both presses act", gfx::Key::Space, gfx::Key::Space, "INSTALL", 0.1f, {"INSTALL", "INSTALL"}},
      {"pressed again after the burst", gfx::Key::Space, gfx::Key::Space, "EXTRACT", 0.5f, {"INSTALL", "EXTRACT"}},
      {"another key is a burst of its own", gfx::Key::Space, gfx::Key::Return, "EXTRACT", 0.1f,
       {"INSTALL", "EXTRACT"}},
      {"an arrow between the two ends the burst", gfx::Key::Space, gfx::Key::Space, "EXTRACT", 0.1f,
       {"INSTALL", "EXTRACT"}, gfx::Key::Down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    KeyedControlScreen* screen = keyed_root(harness);
    (void)harness.frame(FrameInput::press({c.first}));
    screen->meaning = c.second_meaning;  // the answer to the first press arrived
    (void)harness.frame(c.between ? FrameInput::press({*c.between}) : FrameInput{}, c.gap / 2);
    (void)harness.frame(FrameInput::press({c.second}), c.gap / 2);
    EXPECT_EQ(screen->acted, c.acted);
  }
}

// Keys typed faster than a frame arrive together; an arrow between two presses
// of Enter still makes them separate presses, each on what it is aimed at.
TEST(PressRules, AKeyPressedAgainAfterAnotherKeyInOneFrameActsOnItsOwnMeaning) {
  using gfx::Key;
  struct Case {
    const char* name;
    std::vector<Key> keys;  // one frame's presses, in the order typed
    std::vector<std::string> acted;
  };
  const std::vector<Case> cases = {
      {"Enter, Right, Enter", {Key::Return, Key::Right, Key::Return}, {"INSTALL", "ITEM 1"}},
      {"Right, Enter four times",
       {Key::Right, Key::Return, Key::Right, Key::Return, Key::Right, Key::Return, Key::Right, Key::Return},
       {"ITEM 1", "ITEM 2", "ITEM 3", "ITEM 4"}},
      {"Enter twice on one control", {Key::Return, Key::Return}, {"INSTALL", "INSTALL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    KeyedControlScreen* screen = keyed_root(harness);
    (void)harness.frame(FrameInput::press(c.keys));
    EXPECT_EQ(screen->acted, c.acted);
  }
  // The burst rule still holds across frames: Enter again within the burst,
  // after the control's meaning changed with no other key between, is refused.
  ScreenHarness harness;
  KeyedControlScreen* screen = keyed_root(harness);
  (void)harness.frame(FrameInput::press({Key::Return, Key::Right, Key::Return}));
  screen->meaning = "EXTRACT";
  (void)harness.frame(FrameInput::press({Key::Return}), 0.1f);
  EXPECT_EQ(screen->acted, (std::vector<std::string>{"INSTALL", "ITEM 1"}));
}

// A button and a grid item under the toolkit's drag controller, as the station
// screens host them: the screen counts the clicks on the button, keeps the
// drag's state and requests, and the order of the left button's actions.
class TapScreen final : public ui::Screen {
 public:
  static constexpr gfx::Rect kButton{100.0f, 100.0f, 120.0f, 40.0f};
  static constexpr gfx::Point kGrid{600.0f, 200.0f};

  TapScreen() {
    grid.width = 4;
    grid.height = 4;
    GridItem first;
    first.count = 3;
    GridItem second = first;
    second.x = 3;
    second.y = 3;
    grid.items = {first, second};
    drag.views = {{&grid, 4, 4, kGrid.x, kGrid.y, ui::kFirstGrid}};
  }
  // The middle of a cell.
  static gfx::Point cell(int col, int row) {
    return {kGrid.x + 42.0f * static_cast<float>(col) + 21.0f, kGrid.y + 42.0f * static_cast<float>(row) + 21.0f};
  }

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Test; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float /*dt*/) override {
    const gfx::TextInput& input = ctx.input();
    if (input.left_down) drag.follow({input.pointer_x, input.pointer_y});
    return ui::screen_transition::None{};
  }
  void handle_clicks(ui::ScreenContext& ctx) override {
    const gfx::TextInput& input = ctx.input();
    if (input.left_pressed && ui::rect_contains(kButton, {input.pointer_x, input.pointer_y})) ++clicks;
    requests += static_cast<int>(ui::update_grid_drag(drag, input).size());
  }
  void handle_input(ui::ScreenContext& /*ctx*/, const ui::InputAction& action) override {
    if (action.kind == ui::InputActionKind::LeftPress) order += "press ";
    if (action.kind == ui::InputActionKind::LeftRelease) order += "release ";
  }
  void draw(ui::DrawContext& /*ctx*/) override {}
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return false; }

  InventoryGrid grid;
  ui::GridDragState drag;
  int clicks = 0;
  int requests = 0;
  std::string order;
};

FrameInput tap_at(gfx::Point at) {
  FrameInput input;
  input.pointer = at;
  input.left_pressed = true;
  input.left_released = true;
  return input;
}

TEST(PressRules, APressAndAReleaseInOneFrameAreAClickThatHoldsNothing) {
  // The frame that ends one hold and begins the next: released, pressed again
  // and held at its end.
  FrameInput again = FrameInput::click(TapScreen::cell(3, 3));
  again.left_released = true;
  struct Expect {
    int clicks = 0;
    bool pressed = false;  // the drag controller holds an item pressed
    bool dragging = false;
    int requests = 0;
    std::string order;
  };
  struct Case {
    const char* name;
    std::vector<FrameInput> frames;
    Expect after;
  };
  const std::vector<Case> cases = {
      {"a tap on the button is one click", {tap_at(TapScreen::cell(0, 0)), tap_at({150.0f, 120.0f})},
       {1, false, false, 0, "press release press release "}},
      {"a tap on a grid item picks nothing up", {tap_at(TapScreen::cell(0, 0)), held_at(TapScreen::cell(2, 2))},
       {0, false, false, 0, "press release "}},
      {"a press held on a grid item and carried drags it",
       {FrameInput::click(TapScreen::cell(0, 0)), held_at(TapScreen::cell(2, 2))},
       {0, false, true, 0, "press "}},
      {"a release and a new press in one frame drop the drag and hold the next item",
       {FrameInput::click(TapScreen::cell(0, 0)), held_at(TapScreen::cell(3, 3)), again},
       {0, true, false, 1, "press release press "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    auto made = std::make_unique<TapScreen>();
    TapScreen* screen = made.get();
    harness.stack().enter_root(std::move(made));
    (void)harness.frame({}, 1.0f);
    for (const FrameInput& frame : c.frames) (void)harness.frame(frame, 1.0f);
    EXPECT_EQ(screen->clicks, c.after.clicks);
    EXPECT_EQ(screen->drag.pressed.has_value(), c.after.pressed);
    EXPECT_EQ(screen->drag.dragging.has_value(), c.after.dragging);
    EXPECT_EQ(screen->requests, c.after.requests);
    EXPECT_EQ(screen->order, c.after.order);
  }
}

// A button that asks first, as Leave Party or Log Out do: a press on it (or
// Space on it) opens the question, which the frames after answer.
class AskingButtonScreen final : public ui::Screen {
 public:
  static constexpr std::string_view kLabel = "Leave Party";

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Test; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float /*dt*/) override {
    if (question) question->place(ctx, screen_of(ctx));
    return ui::screen_transition::None{};
  }
  void handle_clicks(ui::ScreenContext& ctx) override {
    const gfx::TextInput& input = ctx.input();
    if (question) {
      if (question->take_click(ctx, screen_of(ctx))) answered();
    } else if (input.left_pressed && ui::rect_contains(rect, {input.pointer_x, input.pointer_y}) &&
               ctx.press_aimed_at(kLabel)) {
      ask(ctx);
    }
  }
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override {
    if (question) {
      if (question->take_key(ctx, action)) answered();
    } else if (action.kind == ui::InputActionKind::KeySpace && ctx.key_aimed_at(action, kLabel)) {
      ask(ctx);
    }
  }
  void draw(ui::DrawContext& /*ctx*/) override {}
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return false; }

  void ask(ui::ScreenContext& ctx) {
    question.emplace("Leave Party", "Leave the party?", "LEAVE", ui::ButtonStyle::Red);
    ctx.end_presses();
  }
  void answered() {
    answers.push_back(question->result);
    question.reset();
  }
  static gfx::Point screen_of(const ui::ScreenContext& ctx) {
    return {ctx.input().screen_w, ctx.input().screen_h};
  }

  // Centred on a spot: outside the question's box, on its CANCEL or LEAVE
  // button, or on the box between them.
  gfx::Rect rect;
  std::optional<ui::ConfirmDialog> question;
  std::vector<ui::ConfirmResult> answers;
};

// The rest of the press that opened a question (the second click of a double
// click, a second tap, a second Space of a burst) never answers it, wherever
// the button that asked lies under the question; a press of its own later
// does. On 1280 x 720 the box lies at (415, 250) to (865, 470), CANCEL at
// (514, 422) and LEAVE at (646, 422), both 120 x 32.
TEST(PressRules, AQuestionIsNeverAnsweredByTheRestOfThePressThatOpenedIt) {
  using Result = ui::ConfirmResult;
  FrameInput space = FrameInput::press({gfx::Key::Space});
  struct Case {
    const char* name;
    gfx::Point at;          // the asking button's middle, where both presses land
    FrameInput second;      // the rest of the first press
    std::optional<Result> later;  // a press of its own there, a second on
  };
  const std::vector<Case> cases = {
      {"a double click outside the box", {200.0f, 150.0f}, FrameInput::click({200.0f, 150.0f}), Result::Cancelled},
      {"a double click on CANCEL's place", {574.0f, 438.0f}, FrameInput::click({574.0f, 438.0f}), Result::Cancelled},
      {"a double click on LEAVE's place", {706.0f, 438.0f}, FrameInput::click({706.0f, 438.0f}), Result::Confirmed},
      {"a double click on the box", {640.0f, 300.0f}, FrameInput::click({640.0f, 300.0f}), std::nullopt},
      {"a second tap outside the box", {200.0f, 150.0f}, tap_at({200.0f, 150.0f}), Result::Cancelled},
      {"Space twice", {200.0f, 150.0f}, space, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    auto made = std::make_unique<AskingButtonScreen>();
    AskingButtonScreen* screen = made.get();
    screen->rect = {c.at.x - 40.0f, c.at.y - 12.0f, 80.0f, 24.0f};
    harness.stack().enter_root(std::move(made));
    (void)harness.frame({}, 1.0f);
    const bool keyed = !c.second.keys.empty();
    (void)harness.frame(keyed ? space : FrameInput::click(c.at));
    ASSERT_TRUE(screen->question.has_value()) << "the first press asks";
    (void)harness.frame(keyed ? FrameInput{} : release_at(c.at), kQuick / 2);
    (void)harness.frame(c.second, kQuick / 2);
    (void)harness.frame({}, kQuick / 2);
    EXPECT_TRUE(screen->question.has_value()) << "the rest of the first press did not answer";
    EXPECT_TRUE(screen->answers.empty());
    if (keyed) continue;
    (void)harness.frame(FrameInput::click(c.at), 1.0f);
    EXPECT_EQ(screen->answers, c.later ? std::vector<Result>{*c.later} : std::vector<Result>{});
  }
}

TEST(PressRules, HoverPicksOnlyWhenThePointerMoves) {
  const std::vector<gfx::Rect> cards = {{0.0f, 0.0f, 100.0f, 100.0f}, {200.0f, 0.0f, 100.0f, 100.0f}};
  struct Step {
    gfx::Point pointer;
    std::optional<std::size_t> picked;
  };
  const std::vector<Step> steps = {
      {{250.0f, 50.0f}, std::nullopt},  // resting where a card appeared
      {{250.0f, 50.0f}, std::nullopt},  // still resting
      {{260.0f, 50.0f}, 1},             // moved within it
      {{150.0f, 50.0f}, std::nullopt},  // moved onto nothing
      {{50.0f, 50.0f}, 0},
      {{50.0f, 50.0f}, std::nullopt},
  };
  ui::HoverPick hover;
  for (std::size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(hover.moved_onto(steps[i].pointer, cards), steps[i].picked) << "step " << i;
}

// A hold from an earlier frame ends where its button came up: at the
// release when the frame has one, else at the new press that shows the
// release went unseen; never where the pointer went after it.
TEST(PressRules, AHoldEndsAtTheFramesFirstEdgeNotWhereThePointerWentAfter) {
  const gfx::Point up_at{10.0f, 10.0f};
  const gfx::Point down_again_at{40.0f, 10.0f};
  const gfx::Point pointer_after{300.0f, 200.0f};
  struct Case {
    const char* name;
    bool released;
    std::vector<gfx::ButtonEdge> edges;
    gfx::Point ended_at;
  };
  const std::vector<Case> cases = {
      {"released, then pressed again", true, {{false, up_at}, {true, down_again_at}}, up_at},
      {"pressed again, the release unseen", false, {{true, down_again_at}}, down_again_at},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::TextInput input;
    input.pointer_x = pointer_after.x;
    input.pointer_y = pointer_after.y;
    input.left_pressed = true;
    input.left_released = c.released;
    input.left_down = true;
    std::copy(c.edges.begin(), c.edges.end(), input.left_edges.begin());
    input.left_edge_count = c.edges.size();
    const ui::LeftGesture gesture = ui::left_gesture(input, /*holding=*/true);
    ASSERT_TRUE(gesture.hold_ended_at.has_value());
    EXPECT_EQ(*gesture.hold_ended_at, c.ended_at);
    EXPECT_EQ(gesture.pressed_at, std::optional<gfx::Point>(down_again_at));
  }
}

TEST(PressRules, ARequestControlSendsOneRequestUntilAnswered) {
  ui::RequestLatch latch;
  EXPECT_TRUE(latch.begin(10.0));
  EXPECT_FALSE(latch.begin(10.1)) << "a second press before the answer";
  latch.answered();
  EXPECT_TRUE(latch.begin(10.2));
  EXPECT_TRUE(latch.pending(10.2 + ui::RequestLatch::kAnswerSeconds - 0.1));
  EXPECT_TRUE(latch.begin(10.2 + ui::RequestLatch::kAnswerSeconds)) << "never answered";
}

}  // namespace
}  // namespace ferrow::test::press_rules_test
