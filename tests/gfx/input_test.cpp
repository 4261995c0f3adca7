/*
 * Feeds events to an InputState the way a window layer would and checks what comes out of it.
 * begin_frame starts a frame: it clears the pressed and released flags, the button changes and the
 * wheel, and keeps what is still held. Events then follow, and make_input_snapshot or sample_input
 * copies the result into a plain struct. A press made before begin_frame therefore stands for a
 * key or button held since an earlier frame, which many tests use as their setup. sample_input
 * also empties the queue of typed steps, so it is not a pure read.
 */
#include "ferrow/gfx/input.hpp"
#include <utility>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/frame_input.hpp"

namespace ferrow::gfx {
namespace {

TEST(InputStateTest, KeysArePressedOnceHeldUntilReleasedAndReleasedOnce) {
  InputState in;
  in.begin_frame();
  in.press_key(Key::W);
  EXPECT_TRUE(in.key_pressed(Key::W));
  EXPECT_TRUE(in.key_down(Key::W));
  EXPECT_FALSE(in.key_released(Key::W));

  // From here W is held: begin_frame drops the press but not the hold, and the repeat does not
  // bring the press back.
  in.begin_frame();
  in.press_key(Key::W, /*repeat=*/true);  // automatic repeat while held
  EXPECT_FALSE(in.key_pressed(Key::W));
  EXPECT_TRUE(in.key_down(Key::W));

  in.begin_frame();
  in.release_key(Key::W);
  EXPECT_TRUE(in.key_released(Key::W));
  EXPECT_FALSE(in.key_down(Key::W));

  in.begin_frame();
  EXPECT_FALSE(in.key_released(Key::W));
  EXPECT_FALSE(in.key_pressed(Key::W));
}

// A held arrow steps at the system's repeat rate: each automatic repeat is a
// press again, listed and queued in its place. A held Enter, Space, E or
// Escape acts once.
TEST(InputStateTest, AHeldArrowRepeatsAsPressesAndOtherHeldKeysDoNot) {
  // One held key and whether its automatic repeats count as presses.
  struct Case {
    Key key;
    bool repeats;
  };
  const std::vector<Case> cases = {
      {Key::Up, true},      {Key::Down, true},   {Key::Left, true}, {Key::Right, true},
      {Key::Return, false}, {Key::Space, false}, {Key::E, false},   {Key::Escape, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(key_name(c.key)));
    InputState in;
    in.press_key(c.key);
    TextInput earlier;
    // Taking the first press out of the queue here keeps it from showing up among the steps
    // compared at the end.
    sample_input(in, earlier);
    in.begin_frame();
    in.press_key(c.key, /*repeat=*/true);
    // Tab goes down between two repeats to show the order: an arrow gives arrow, Tab, arrow, while
    // a key that does not repeat leaves Tab alone.
    in.press_key(Key::Tab);
    in.press_key(c.key, /*repeat=*/true);
    EXPECT_EQ(in.key_pressed(c.key), c.repeats);
    EXPECT_TRUE(in.key_down(c.key));
    std::vector<Key> expected = {c.key, Key::Tab, c.key};
    if (!c.repeats) expected = {Key::Tab};
    EXPECT_EQ(std::vector<Key>(in.pressed_in_order().begin(), in.pressed_in_order().end()), expected);
    TextInput text;
    sample_input(in, text);
    std::vector<Key> queued;
    for (const TypedEvent& step : text.typed) queued.push_back(step.key);
    EXPECT_EQ(queued, expected);
  }
}

TEST(InputStateTest, ClickWithinOneFrameIsPressedAndReleased) {
  InputState in;
  in.begin_frame();
  in.press_button(MouseButton::Left);
  in.release_button(MouseButton::Left);
  EXPECT_TRUE(in.button_pressed(MouseButton::Left));
  EXPECT_TRUE(in.button_released(MouseButton::Left));
  // The hold is over by the time the frame is read, so code that looked at button_down alone would
  // miss this click.
  EXPECT_FALSE(in.button_down(MouseButton::Left));
  const InputSnapshot s = make_input_snapshot(in);
  EXPECT_TRUE(s.left_pressed);
  EXPECT_TRUE(s.left_released);
  EXPECT_FALSE(s.left_down);
  EXPECT_FALSE(s.right_pressed);
}

// A slow frame holds whole quick drags: every press and release of the left
// button keeps its place in the frame's order and where it happened,
// whatever the pointer did after it.
TEST(InputStateTest, TheLeftButtonKeepsEachChangeAndWhereItHappenedWithinAFrame) {
  struct Case {
    std::string name;
    bool held_before;                            // the button went down in an earlier frame
    std::vector<std::pair<char, Point>> events;  // 'm' move, 'p' press, 'r' release
    std::vector<ButtonEdge> expected;
  };
  const std::vector<Case> cases = {
      {"moves, press, moves, release, moves",
       false,
       {{'m', {5, 5}}, {'m', {10, 10}}, {'p', {10, 10}}, {'m', {40, 12}}, {'r', {80, 14}}, {'m', {90, 20}}},
       {{true, {10, 10}}, {false, {80, 14}}}},
      {"an earlier hold let go, then two drags",
       true,
       {{'r', {20, 20}}, {'p', {31, 32}}, {'r', {60, 60}}, {'m', {70, 70}}, {'p', {71, 72}}, {'r', {99, 98}}},
       {{false, {20, 20}}, {true, {31, 32}}, {false, {60, 60}}, {true, {71, 72}}, {false, {99, 98}}}},
      {"a release without a hold is no change", false, {{'r', {7, 7}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputState in;
    // Pressed before begin_frame, so this press is not a change of the frame under test and its
    // release is the first one listed.
    if (c.held_before) in.press_button(MouseButton::Left);
    in.begin_frame();
    for (const auto& [kind, at] : c.events) {
      // Every event moves the pointer first, so a press or release is recorded at its own
      // position; for 'm' the move is the whole event.
      in.move_pointer(at);
      if (kind == 'p') in.press_button(MouseButton::Left);
      if (kind == 'r') in.release_button(MouseButton::Left);
    }
    EXPECT_EQ(std::vector<ButtonEdge>(in.left_edges().begin(), in.left_edges().end()), c.expected);
    TextInput text;
    sample_input(in, text);
    EXPECT_EQ(std::vector<ButtonEdge>(text.left_button_edges().begin(), text.left_button_edges().end()),
              c.expected);
    in.begin_frame();
    EXPECT_TRUE(in.left_edges().empty()) << "the next frame starts without changes";
  }
  // A frame keeps the first changes it can hold; the flags still count the rest.
  InputState in;
  // Each round makes two changes, so the loop makes twice as many as the list holds; the surplus
  // is dropped from the list.
  for (std::size_t i = 0; i < kMaxButtonEdges; ++i) {
    in.press_button(MouseButton::Left);
    in.release_button(MouseButton::Left);
  }
  EXPECT_EQ(in.left_edges().size(), kMaxButtonEdges);
  EXPECT_TRUE(in.button_pressed(MouseButton::Left) && in.button_released(MouseButton::Left));
}

// Each button's change keeps its place among the frame's key presses: how
// many of the listed ones went down before it. The next frame starts over.
TEST(InputStateTest, EachButtonChangeKeepsItsPlaceAmongTheKeys) {
  // A place is the number of key presses listed before the change. Right goes down before any key,
  // place 0; Left goes down and up after Escape, place 1; Right comes up after Escape, Return and
  // Up, place 3.
  InputState in;
  in.begin_frame();
  in.press_button(MouseButton::Right);
  in.press_key(Key::Escape);
  in.press_button(MouseButton::Left);
  in.release_button(MouseButton::Left);
  in.press_key(Key::Return);
  in.press_key(Key::Up);
  in.release_button(MouseButton::Right);
  in.press_button(MouseButton::Left);  // a second press: the first keeps its place
  EXPECT_EQ(in.press_place(MouseButton::Right), 0U);
  EXPECT_EQ(in.release_place(MouseButton::Right), 3U);
  EXPECT_EQ(in.press_place(MouseButton::Left), 1U);
  EXPECT_EQ(in.release_place(MouseButton::Left), 1U);
  std::vector<std::uint8_t> places;
  for (const ButtonEdge& edge : in.left_edges()) places.push_back(edge.place);
  // The second press of Left is a change of its own at place 3, although press_place still answers
  // 1 for the first.
  EXPECT_EQ(places, (std::vector<std::uint8_t>{1, 1, 3}));
  const InputSnapshot s = make_input_snapshot(in);
  EXPECT_EQ(s.left_press_place, 1U);
  EXPECT_EQ(s.right_release_place, 3U);
  TextInput text;
  sample_input(in, text);
  EXPECT_EQ(text.right_press_place, 0U);
  in.begin_frame();
  // Zero is also the place of a change made before any key, so a place means something only
  // together with the pressed or released flag.
  EXPECT_EQ(in.press_place(MouseButton::Left), 0U);
  EXPECT_EQ(in.release_place(MouseButton::Right), 0U);
}

TEST(InputStateTest, WheelTakesTheLastEventOfTheFrameAndResets) {
  InputState in;
  in.begin_frame();
  in.scroll(1.0f);
  in.scroll(1.0f);
  in.scroll(-2.0f);
  // The last event wins and the events are not added up: a sum of 1, 1 and -2 would be 0.
  EXPECT_EQ(in.wheel(), -2.0f);
  in.begin_frame();
  EXPECT_EQ(in.wheel(), 0.0f);
  TextInput text;
  sample_input(in, text);
  EXPECT_EQ(text.wheel, 0.0f);
  EXPECT_EQ(make_input_snapshot(in).wheel, 0.0f);
}

TEST(InputStateTest, LosingFocusReleasesEverything) {
  InputState in;
  in.press_key(Key::A);
  in.press_button(MouseButton::Right);
  in.begin_frame();
  // Both holds began in an earlier frame. They end as ordinary releases, so code that waits for a
  // release gets one.
  in.release_all();
  EXPECT_FALSE(in.key_down(Key::A));
  EXPECT_TRUE(in.key_released(Key::A));
  EXPECT_TRUE(in.button_released(MouseButton::Right));
}

// Keys held and keys pressed in a frame with the snapshot they must give; the expected value
// leaves out the screen size and the press list, which the test fills in for each case.
struct SnapshotCase {
  std::string name;
  std::vector<Key> held;     // held since an earlier frame
  std::vector<Key> pressed;  // went down this frame
  InputSnapshot expected;
};

// Applies set to a default snapshot and returns it, so a table row names just the fields that
// differ. The auto parameter makes this a template, since each lambda has its own type.
InputSnapshot with(auto set) {
  InputSnapshot s;
  set(s);
  return s;
}

TEST(InputSnapshotTest, FieldsFollowTheirKeys) {
  const std::vector<SnapshotCase> cases = {
      {"W and Up move up once", {Key::W, Key::Up}, {}, with([](auto& s) { s.move_up = s.arrow_up_held = true; })},
      {"W and S both set", {Key::W, Key::S}, {}, with([](auto& s) { s.move_up = s.move_down = true; })},
      {"A and D are no arrows", {Key::A, Key::D}, {}, with([](auto& s) { s.move_left = s.move_right = true; })},
      {"arrows", {Key::Left, Key::Right}, {}, with([](auto& s) {
         // An arrow sets its own held field besides the move field; A and D above set the move
         // field alone.
         s.move_left = s.move_right = s.arrow_left_held = s.arrow_right_held = true;
       })},
      {"both shifts", {Key::ShiftL, Key::ShiftR}, {}, with([](auto& s) { s.sprint = s.shift = true; })},
      {"right control and alt", {Key::ControlR, Key::AltR}, {}, with([](auto& s) { s.ctrl = s.alt = true; })},
      {"held digit is not pressed", {Key::Num1}, {}, InputSnapshot{}},
      {"digits pressed", {}, {Key::Num1, Key::Num9}, with([](auto& s) { s.digit_1 = s.digit_9 = true; })},
      {"space held and pressed", {}, {Key::Space}, with([](auto& s) {
         // A press this frame also counts as down; the held case after it sets space_down and not
         // space_pressed.
         s.space_pressed = s.space_down = true;
       })},
      {"space held only", {Key::Space}, {}, with([](auto& s) { s.space_down = true; })},
      {"command keys",
       {},
       {Key::Tab, Key::Escape, Key::E, Key::R, Key::T, Key::B, Key::I, Key::P, Key::M, Key::H, Key::F11,
        Key::F12, Key::Return, Key::O, Key::L},
       with([](auto& s) {
         s.tab = s.escape = s.key_e = s.key_r = s.key_t = s.key_b = s.key_i = s.key_p = s.key_m = s.key_h =
             true;
         s.f11 = s.f12 = s.enter = s.key_o = s.key_l = true;
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InputState in;
    for (const Key k : c.held) in.press_key(k);
    in.begin_frame();
    for (const Key k : c.pressed) in.press_key(k);
    in.set_screen({800, 600}, 1.0f);
    InputSnapshot expected = c.expected;
    expected.screen_w = 800;
    expected.screen_h = 600;
    // The presses are listed in the order they went down.
    std::ranges::copy(c.pressed, expected.keys_pressed.begin());
    expected.keys_pressed_count = c.pressed.size();
    EXPECT_EQ(make_input_snapshot(in), expected);
  }
}

TEST(InputSnapshotTest, ReleasingOneShiftKeepsSprint) {
  InputState in;
  in.press_key(Key::ShiftL);
  in.press_key(Key::ShiftR);
  in.begin_frame();
  // sprint and shift follow either Shift key, so letting the left one go while the right is held
  // changes nothing.
  in.release_key(Key::ShiftL);
  EXPECT_TRUE(make_input_snapshot(in).sprint);
  EXPECT_TRUE(make_input_snapshot(in).shift);
}

// Code points as given to type, the characters that should remain, and the steps, which keep
// backspaces in their place as well.
struct TextCase {
  std::string name;
  std::vector<char32_t> typed;
  std::vector<char32_t> chars;
  std::vector<TypedEvent> steps;
};

TEST(SampleInputTest, KeepsPrintableCharactersAndBackspacesInOrder) {
  const auto c = [](char32_t ch) { return TypedEvent::typed(ch); };
  const TypedEvent bs = TypedEvent::backspace();
  const std::vector<TextCase> cases = {
      {"a then b", {U'a', U'b'}, {U'a', U'b'}, {c(U'a'), c(U'b')}},
      {"backspace", {U'x', 8}, {U'x'}, {c(U'x'), bs}},
      {"each backspace counts, in its place", {U'a', 8, 8, U'b', 8}, {U'a', U'b'}, {c(U'a'), bs, bs, c(U'b'), bs}},
      {"tab and line ends", {9, 10, 13}, {}, {}},
      {"delete and C1 controls", {127, 128, 159}, {}, {}},
      {"non-breaking space and accents", {160, 0xE9, 0x25A0}, {160, 0xE9, 0x25A0}, {c(160), c(0xE9), c(0x25A0)}},
      {"space is printable", {32}, {32}, {c(32)}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    InputState in;
    for (const char32_t cp : tc.typed) in.type(cp);
    TextInput text;
    text.chars = {U'z'};  // last frame's characters are replaced
    text.typed = {bs};
    sample_input(in, text);
    EXPECT_EQ(text.chars, tc.chars);
    EXPECT_EQ(text.typed, tc.steps);
    // Each step is delivered in one frame only.
    sample_input(in, text);
    // No begin_frame comes between the two samples, so it is sample_input that empties the queue.
    EXPECT_TRUE(text.chars.empty());
    EXPECT_TRUE(text.typed.empty());
  }
}

// Key presses and typed characters share one order, as the window layer saw
// them; each press carries its place among the frame's presses.
TEST(SampleInputTest, KeyPressesTakeTheirPlaceAmongTheCharacters) {
  InputState in;
  in.begin_frame();
  in.press_key(Key::H);
  in.type(U'h');
  in.release_key(Key::H);
  in.press_key(Key::Tab);
  in.release_key(Key::Tab);
  in.press_key(Key::BackSpace);
  // Backspace arrives twice, as a key and as character 8, and leaves two steps: the press and the
  // deletion.
  in.type(8);
  in.press_key(Key::BackSpace, true);  // a held repeat types again but is no press
  in.type(8);
  in.release_key(Key::BackSpace);
  in.press_key(Key::Return);
  // Character 13 is dropped as a control character, so Return shows up as a press and not as text.
  in.type(13);
  TextInput text;
  sample_input(in, text);
  const std::vector<TypedEvent> expected = {
      TypedEvent::pressed(Key::H, 0), TypedEvent::typed(U'h'),          TypedEvent::pressed(Key::Tab, 1),
      TypedEvent::pressed(Key::BackSpace, 2), TypedEvent::backspace(), TypedEvent::backspace(),
      TypedEvent::pressed(Key::Return, 3),
  };
  EXPECT_EQ(text.typed, expected);
  EXPECT_EQ(make_input_snapshot(in).pressed_keys().size(), 4u);
}

TEST(SampleInputTest, CopiesPointerButtonsKeysAndClock) {
  InputState in;
  // Held across begin_frame, so right_down is set below without right_pressed.
  in.press_button(MouseButton::Right);
  in.begin_frame();
  in.press_button(MouseButton::Left);
  in.press_key(Key::Y);
  in.press_key(Key::N);
  in.press_key(Key::Space);
  in.press_key(Key::ControlL);
  in.move_pointer({12.5f, 40});
  in.set_screen({1280, 720}, 2.0f);
  in.set_clock(3.25, 0.016f);
  TextInput text;
  sample_input(in, text);
  EXPECT_EQ(text.pointer_x, 12.5f);
  EXPECT_EQ(text.pointer_y, 40.0f);
  EXPECT_EQ(text.screen_w, 1280.0f);
  EXPECT_EQ(text.screen_h, 720.0f);
  EXPECT_EQ(text.time, 3.25);
  EXPECT_TRUE(text.left_pressed && text.left_down && !text.left_released);
  EXPECT_TRUE(text.right_down && !text.right_pressed);
  EXPECT_TRUE(text.yes_pressed && text.no_pressed && text.space_down && text.ctrl);
  EXPECT_FALSE(text.shift || text.alt);
}

TEST(TextInputTest, KeyFieldsAndPressOrderFollowTheFrame) {
  InputState in;
  in.press_key(Key::Up);  // held since an earlier frame: not pressed now
  in.begin_frame();
  in.press_key(Key::Delete);
  in.press_key(Key::Escape);
  in.press_key(Key::R);
  // R is no arrow, so its repeat adds nothing and R stands once in the order.
  in.press_key(Key::R, /*repeat=*/true);
  in.press_key(Key::Return);
  in.press_key(Key::Down);
  TextInput text;
  sample_input(in, text);
  EXPECT_TRUE(text.delete_pressed && text.escape_pressed && text.r_pressed && text.enter_pressed);
  EXPECT_TRUE(text.down_pressed);
  EXPECT_FALSE(text.up_pressed || text.e_pressed || text.l_pressed || text.space_pressed);
  EXPECT_FALSE(text.left_arrow_pressed || text.right_arrow_pressed);
  const std::vector<Key> order(text.pressed_keys().begin(), text.pressed_keys().end());
  EXPECT_EQ(order, (std::vector<Key>{Key::Delete, Key::Escape, Key::R, Key::Return, Key::Down}));

  in.begin_frame();
  // The same struct is filled again, so flags of the last frame must be overwritten, not merely
  // added to.
  sample_input(in, text);
  EXPECT_TRUE(text.pressed_keys().empty());
  EXPECT_FALSE(text.delete_pressed || text.escape_pressed || text.down_pressed);
}

TEST(TextInputTest, PressOrderKeepsTheFirst32Keys) {
  InputState in;
  in.begin_frame();
  // 40 presses: each key goes down and up again within the frame.
  for (int i = 0; i < 40; ++i) {
    const Key key = i % 2 == 0 ? Key::A : Key::B;
    in.press_key(key);
    in.release_key(key);
  }
  in.press_key(Key::L);
  TextInput text;
  sample_input(in, text);
  // The list keeps presses 0 to 31. Even ones are A and odd ones B, so it ends on B; keeping the
  // latest instead would end on L.
  ASSERT_EQ(text.pressed_keys().size(), kMaxKeysPressedInOrder);
  EXPECT_EQ(text.pressed_keys().front(), Key::A);
  EXPECT_EQ(text.pressed_keys().back(), Key::B);
  EXPECT_TRUE(text.l_pressed);  // still pressed, only not listed
}

TEST(TextInputTest, MaskedKeepsPointerScreenAndTimeOnly) {
  InputState in;
  in.press_key(Key::ShiftL);
  in.press_button(MouseButton::Right);
  in.begin_frame();
  in.press_button(MouseButton::Left);
  in.press_key(Key::Delete);
  in.press_key(Key::Space);
  in.press_key(Key::Y);
  in.type(U'q');
  in.type(kBackspaceCodepoint);
  in.scroll(-1.0f);
  in.move_pointer({550, 440});
  in.set_screen({1280, 720}, 1.0f);
  in.set_clock(7.5, 0.016f);
  TextInput text;
  sample_input(in, text);
  // Makes sure there was something to mask, or the comparison below would prove little.
  ASSERT_TRUE(text.left_pressed && text.delete_pressed && !text.chars.empty());

  // Fields not set here keep their defaults, so held keys and buttons, presses, typed text and the
  // wheel must all be gone from the masked copy.
  TextInput expected;
  expected.pointer_x = 550;
  expected.pointer_y = 440;
  expected.screen_w = 1280;
  expected.screen_h = 720;
  expected.time = 7.5;
  EXPECT_EQ(text.masked(), expected);
}

TEST(InputStateTest, TypedQueueIsBounded) {
  InputState in;
  // Ten characters more than the queue holds; the surplus is dropped rather than growing the queue
  // without limit.
  for (std::size_t i = 0; i < InputState::kMaxQueuedChars + 10; ++i) in.type(U'a');
  EXPECT_EQ(in.take_typed().size(), InputState::kMaxQueuedChars);
}

TEST(KeyNameTest, NamesAreX11Keysyms) {
  // Case matters in these names: letters and space are lower case, while F11 and Return start with
  // a capital.
  EXPECT_EQ(key_name(Key::A), "a");
  EXPECT_EQ(key_name(Key::Num7), "7");
  EXPECT_EQ(key_name(Key::F11), "F11");
  EXPECT_EQ(key_name(Key::Return), "Return");
  EXPECT_EQ(key_name(Key::ShiftR), "Shift_R");
  EXPECT_EQ(key_name(Key::BackSpace), "BackSpace");
  EXPECT_EQ(key_name(Key::Space), "space");
  EXPECT_EQ(key_name(Key::KpEnter), "KP_Enter");
}

}  // namespace
}  // namespace ferrow::gfx
