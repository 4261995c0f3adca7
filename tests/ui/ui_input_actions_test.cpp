/*
 * Pins down how build_input_actions turns one frame's input snapshot into an ordered list of
 * actions. Each table case pairs a snapshot with the complete expected list, so a missing, extra
 * or misplaced action fails alike. Snapshots that set only flags test the fixed order; snapshots
 * that fill keys_pressed test the typed order, where a key's action carries its index in that
 * array and a button's action carries its place among the keys. The remaining tests cover
 * digit_of, push_front on a built list and the absence of allocations during a build.
 */
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/allocation_counter.hpp"
#include "ferrow/ui/input_actions.hpp"

namespace ferrow::ui {
namespace {

using K = InputActionKind;

// The pointer is placed at (10, 20) before set runs, so a setter need only touch the fields its
// case is about, and the result still starts with kPointer.
gfx::InputSnapshot with(auto set) {
  gfx::InputSnapshot s;
  s.pointer_x = 10;
  s.pointer_y = 20;
  set(s);
  return s;
}

// Leaves press and place at their defaults, which is what the cases built from flags alone expect;
// actions tied to a typed key or a button's place need the other helpers.
InputAction act(K kind, std::uint8_t code = 0, Vec2 value = {}) {
  return InputAction{kind, code, value};
}

// Must carry the same coordinates that with() puts into the snapshot, since the tables expect it
// at the head of the list.
const InputAction kPointer = act(K::Pointer, 0, {10, 20});

// The name goes into SCOPED_TRACE, so a failure inside the shared loop tells which row it came
// from.
struct ActionCase {
  std::string name;
  gfx::InputSnapshot input;
  std::vector<InputAction> expected;
};

TEST(InputActionTest, ButtonsThenKeysFlaggedWithoutAnOrderGiveTheFixedOrder) {
  // Middle clicks carry their modifier in the code: 0 plain, 1 Shift, 2 Alt, 3 Control, with Shift
  // beating Control and Control beating Alt. Slot keys count from digit 3, so digit 3 gives code 0
  // and digit 8 gives code 5. When a button is both pressed and released, its down flag decides
  // the order: not held at the end means press then release, still held means release then press.
  const std::vector<ActionCase> cases = {
      {"no input gives the pointer only", with([](auto&) {}), {kPointer}},
      {"wheel of 0.1 makes no action", with([](auto& s) { s.wheel = 0.1f; }), {kPointer}},
      {"wheel of -0.5", with([](auto& s) { s.wheel = -0.5f; }), {kPointer, act(K::Wheel, 0, {-0.5f, 0})}},
      {"a NaN wheel makes no action",
       with([](auto& s) { s.wheel = std::numeric_limits<float>::quiet_NaN(); }),
       {kPointer}},
      {"middle click with Shift and Control: Shift wins",
       with([](auto& s) { s.middle_pressed = s.shift = s.ctrl = true; }),
       {kPointer, act(K::MiddleClick, 1)}},
      {"middle click with Control and Alt",
       with([](auto& s) { s.middle_pressed = s.ctrl = s.alt = true; }),
       {kPointer, act(K::MiddleClick, 3)}},
      {"middle click with Alt", with([](auto& s) { s.middle_pressed = s.alt = true; }),
       {kPointer, act(K::MiddleClick, 2)}},
      {"plain middle click", with([](auto& s) { s.middle_pressed = true; }), {kPointer, act(K::MiddleClick, 0)}},
      {"digits 3 and 8", with([](auto& s) { s.digit_8 = s.digit_3 = true; }),
       {kPointer, act(K::SlotKey, 0), act(K::SlotKey, 5)}},
      {"held buttons make nothing", with([](auto& s) { s.left_down = s.right_down = s.space_down = true; }),
       {kPointer}},
      {"Delete and digit 9, the menus' keys", with([](auto& s) { s.digit_9 = s.key_delete = true; }),
       {kPointer, act(K::KeyDelete), act(K::KeyNine)}},
      {"Enter before Escape", with([](auto& s) { s.escape = s.enter = true; }),
       {kPointer, act(K::KeyEnter), act(K::KeyEscape)}},
      {"a tap: pressed, then released",
       with([](auto& s) { s.left_pressed = s.left_released = true; }),
       {kPointer, act(K::LeftPress), act(K::LeftRelease)}},
      {"released, then pressed again and held: the release ends the earlier hold first",
       with([](auto& s) { s.left_pressed = s.left_released = s.left_down = s.right_pressed = s.right_released =
                              s.right_down = true; }),
       {kPointer, act(K::LeftRelease), act(K::LeftPress), act(K::RightRelease), act(K::RightPress)}},
      {"every trigger at once, in order",
       with([](auto& s) {
         // The order of these assignments has no effect; only the resulting flags reach the
         // builder. left_down and right_down stay false, so both buttons count as taps and their
         // press comes before their release.
         s.left_pressed = s.left_released = s.key_r = s.key_t = s.key_b = true;
         s.right_pressed = s.right_released = s.key_e = s.space_pressed = s.key_i = s.tab = true;
         s.digit_1 = s.digit_2 = s.key_h = s.key_p = true;
         s.digit_3 = s.digit_4 = s.digit_5 = s.digit_6 = s.digit_7 = s.digit_8 = true;
         s.key_m = true;
         s.wheel = 2.0f;
         // Shift, Control and Alt stay unset, which is why the expected middle click has code 0.
         s.f12 = s.f11 = s.enter = s.key_o = s.key_l = s.middle_pressed = s.escape = true;
         s.arrow_up = s.arrow_down = s.arrow_left = s.arrow_right = s.key_delete = s.digit_9 = true;
       }),
       {kPointer,
        act(K::Wheel, 0, {2.0f, 0}),
        act(K::LeftPress),
        act(K::LeftRelease),
        act(K::RightPress),
        act(K::RightRelease),
        act(K::MiddleClick, 0),
        act(K::KeyR),
        act(K::KeyT),
        act(K::KeyB),
        act(K::KeyE),
        act(K::KeySpace),
        act(K::KeyI),
        act(K::KeyTab),
        act(K::WeaponKey, 0),
        act(K::WeaponKey, 1),
        act(K::KeyH),
        act(K::KeyP),
        act(K::SlotKey, 0),
        act(K::SlotKey, 1),
        act(K::SlotKey, 2),
        act(K::SlotKey, 3),
        act(K::SlotKey, 4),
        act(K::SlotKey, 5),
        act(K::KeyM),
        act(K::FunctionKey, 6),
        act(K::FunctionKey, 9),
        act(K::KeyEnter),
        act(K::KeyO),
        act(K::KeyL),
        act(K::KeyUp),
        act(K::KeyDown),
        act(K::KeyLeft),
        act(K::KeyRight),
        act(K::KeyDelete),
        act(K::KeyNine),
        act(K::KeyEscape)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const InputActionList list = build_input_actions(c.input);
    // Copying the list into a vector lets one comparison check length, order and contents
    // together.
    EXPECT_EQ(std::vector<InputAction>(list.begin(), list.end()), c.expected);
  }
}

// The frame's keys, pressed in this order.
gfx::InputSnapshot typed_keys(std::initializer_list<gfx::Key> keys) {
  // The per-key flags such as enter and escape stay false, so the key actions in these cases can
  // only come from keys_pressed.
  gfx::InputSnapshot s = with([](auto&) {});
  // The keys given must fit the keys_pressed array, as the count simply grows with each one; the
  // longest list in these tests has nine.
  for (const gfx::Key key : keys) s.keys_pressed[s.keys_pressed_count++] = key;
  return s;
}

// press is the key's index in the frame's keys_pressed, counted from 0. The value stays zero,
// because only the pointer, wheel and movement actions here carry one.
InputAction key_action_at(K kind, std::uint8_t press, std::uint8_t code = 0) {
  return InputAction{kind, code, {}, press};
}

// The keys of a frame act in the order they were typed, each press once, and
// each action names its press; keys that make no action keep their places.
TEST(InputActionTest, KeysActInTheOrderTyped) {
  using gfx::Key;
  // In the row with Num8, A, Num3, Num1, the letter A yields nothing but still uses up index 1:
  // Num8 gives slot code 5 at press 0, Num3 gives slot code 0 at press 2, and Num1 gives weapon
  // code 0 at press 3.
  const std::vector<ActionCase> cases = {
      {"hello and Enter: the O comes before the Enter",
       typed_keys({Key::H, Key::E, Key::L, Key::L, Key::O, Key::Return}),
       {kPointer, key_action_at(K::KeyH, 0), key_action_at(K::KeyE, 1), key_action_at(K::KeyL, 2), key_action_at(K::KeyL, 3),
        key_action_at(K::KeyO, 4), key_action_at(K::KeyEnter, 5)}},
      {"Escape before Enter", typed_keys({Key::Escape, Key::Return}),
       {kPointer, key_action_at(K::KeyEscape, 0), key_action_at(K::KeyEnter, 1)}},
      {"digits and a plain letter", typed_keys({Key::Num8, Key::A, Key::Num3, Key::Num1}),
       {kPointer, key_action_at(K::SlotKey, 0, 5), key_action_at(K::SlotKey, 2, 0), key_action_at(K::WeaponKey, 3, 0)}},
      {"function keys", typed_keys({Key::F11, Key::F12}),
       {kPointer, key_action_at(K::FunctionKey, 0, kFunctionKeyF11), key_action_at(K::FunctionKey, 1, kFunctionKeyF12)}},
      {"an arrow pressed twice steps twice, around Enter", typed_keys({Key::Right, Key::Return, Key::Right, Key::Up}),
       {kPointer, key_action_at(K::KeyRight, 0), key_action_at(K::KeyEnter, 1), key_action_at(K::KeyRight, 2),
        key_action_at(K::KeyUp, 3)}},
      {"Escape, then Delete and 9", typed_keys({Key::Escape, Key::Delete, Key::Num9}),
       {kPointer, key_action_at(K::KeyEscape, 0), key_action_at(K::KeyDelete, 1), key_action_at(K::KeyNine, 2)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const InputActionList list = build_input_actions(c.input);
    EXPECT_EQ(std::vector<InputAction>(list.begin(), list.end()), c.expected);
  }
}

// A button's press and release stand before the first key that went down
// after them; the places are how many listed keys went down before.
TEST(InputActionTest, ButtonsTakeTheirPlaceAmongTheKeys) {
  using gfx::Key;
  // A button has no entry in keys_pressed, so its press is kUnlistedPress and its position is told
  // by place alone.
  const auto button = [](K kind, std::uint8_t place, std::uint8_t code = 0) {
    return InputAction{kind, code, {}, gfx::kUnlistedPress, place};
  };
  // Place 1 means one listed key went down earlier, so the click falls between Escape (index 0)
  // and Return (index 1). Press and release share the place, and with left_down unset the press
  // comes first.
  gfx::InputSnapshot escape_then_click = typed_keys({Key::Escape, Key::Return});
  escape_then_click.left_pressed = escape_then_click.left_released = true;
  escape_then_click.left_press_place = escape_then_click.left_release_place = 1;
  // Up, A and Return have indices 0, 1 and 2. The press at place 0 precedes Up, and the release at
  // place 2 falls after the silent A and before Return. The middle click's place 3 equals the
  // number of keys, so it comes last.
  gfx::InputSnapshot held_across = typed_keys({Key::Up, Key::A, Key::Return});
  held_across.left_pressed = held_across.left_released = true;
  held_across.left_press_place = 0;
  held_across.left_release_place = 2;
  held_across.middle_pressed = true;
  held_across.middle_press_place = 3;
  // The right button is still down when the frame ends: the release at place 0 ends an older hold
  // before E, and the press at place 1 starts a new one after it.
  gfx::InputSnapshot let_go_then_held = typed_keys({Key::E});
  let_go_then_held.right_pressed = let_go_then_held.right_released = let_go_then_held.right_down = true;
  let_go_then_held.right_release_place = 0;
  let_go_then_held.right_press_place = 1;
  const std::vector<ActionCase> cases = {
      {"Escape, a click, Enter", escape_then_click,
       {kPointer, key_action_at(K::KeyEscape, 0), button(K::LeftPress, 1), button(K::LeftRelease, 1),
        key_action_at(K::KeyEnter, 1)}},
      {"pressed before Up, let go after A, a middle click after Enter", held_across,
       {kPointer, button(K::LeftPress, 0), key_action_at(K::KeyUp, 0), button(K::LeftRelease, 2),
        key_action_at(K::KeyEnter, 2), button(K::MiddleClick, 3)}},
      {"let go before E, pressed again after it", let_go_then_held,
       {kPointer, button(K::RightRelease, 0), key_action_at(K::KeyE, 0), button(K::RightPress, 1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const InputActionList list = build_input_actions(c.input);
    EXPECT_EQ(std::vector<InputAction>(list.begin(), list.end()), c.expected);
  }
}

TEST(InputActionTest, EachDigitKeyGivesItsNumber) {
  using gfx::Key;
  // Gives ten actions: the pointer, which has no digit and so reads as nullopt, and then one for
  // each of the nine digit keys.
  const InputActionList list = build_input_actions(typed_keys(
      {Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5, Key::Num6, Key::Num7, Key::Num8, Key::Num9}));
  std::vector<std::optional<std::size_t>> numbers;
  for (const InputAction& action : list) numbers.push_back(digit_of(action));
  const std::vector<std::optional<std::size_t>> expected{std::nullopt, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(numbers, expected);
  // One past the last valid code: slot codes 0 to 5 stand for digits 3 to 8 and weapon codes 0 and
  // 1 for digits 1 and 2. Plain arithmetic on the code would wrongly give 9 and 3 here.
  EXPECT_EQ(digit_of(act(K::SlotKey, 6)), std::nullopt);
  EXPECT_EQ(digit_of(act(K::WeaponKey, 2)), std::nullopt);
  EXPECT_EQ(digit_of(act(K::KeyEnter)), std::nullopt);
}

TEST(InputActionTest, MovementGoesInFrontOfAFullFrame) {
  gfx::InputSnapshot all;
  all.left_pressed = all.key_r = all.escape = all.enter = true;
  InputActionList list = build_input_actions(all);
  const std::size_t before = list.size();
  // Everything already in the list must move back by one without loss: the pointer goes to index 1
  // and Escape, last in the fixed order, stays last.
  list.push_front(act(K::Move, 0, {0.6f, -0.8f}));
  ASSERT_EQ(list.size(), before + 1);
  EXPECT_EQ(list[0], act(K::Move, 0, {0.6f, -0.8f}));
  EXPECT_EQ(list[1].kind, K::Pointer);
  EXPECT_EQ(list[list.size() - 1].kind, K::KeyEscape);
}

TEST(InputActionTest, BuildingAllocatesNothing) {
  gfx::InputSnapshot all;
  all.left_pressed = all.key_r = all.digit_3 = true;
  all.wheel = 1.0f;
  // Created after the snapshot is filled and read straight after the build, so the count covers
  // the build alone and not the checks.
  test::AllocationCounter counter;
  const InputActionList list = build_input_actions(all);
  EXPECT_EQ(counter.count(), 0U);
  // Pointer, wheel, left press, R and the slot key of digit 3, which shows that the build did real
  // work while allocating nothing.
  EXPECT_EQ(list.size(), 5U);
}

}  // namespace
}  // namespace ferrow::ui
