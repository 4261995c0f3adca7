/*
 * Plays made-up frames of input into the confirm and message dialogs and checks both the answer
 * they reach and the exact picture they paint. Drawing goes to a recording canvas, which keeps the
 * commands in order, so tests pick them out by index, by type, by text size or by colour. A
 * confirm dialog takes its input and button places from update and is then drawn. A message dialog
 * has no such step here: the test asks it for a layout, copies the button's rectangle into the
 * dialog and then draws. Expected positions are worked out by hand for fixed window sizes, so a
 * change to a margin, a size or the drawing order shows up as changed numbers.
 */
#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/layout_check.hpp"

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/dialogs.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::ui {
namespace {

using gfx::Color;
using gfx::Key;
using gfx::Point;
using gfx::Rect;
using Rec = gfx::RecordingCanvas;

// The 450 x 220 box is centred in this size: (1280 - 450) / 2 = 415 and (720 - 220) / 2 = 250. The
// points below are plain pixels that hold for this size alone, so changing it means working them
// out again.
constexpr Point kScreen{1280, 720};
// On 1280 x 720 the box lies at (415, 250); cancel at (514, 422), confirm at (646, 422).
constexpr Point kOnConfirm{700, 430};
// Inside CANCEL, which covers x 514 to 634 and y 422 to 454; the confirm button starts 12 px
// further right, at 646.
constexpr Point kOnCancel{520, 430};
// In the box, which covers x 415 to 865 and y 250 to 470, but above the button row at 422, so a
// press here hits neither button.
constexpr Point kInsideBox{430, 300};
// Left of and above the box, where a press counts as a cancel.
constexpr Point kOutsideBox{100, 100};

// Each call hands out a new, undecided dialog. Tests need one per case because a decided dialog
// takes no more input.
ConfirmDialog kick_dialog() {
  return ConfirmDialog("KICK PLAYER", "Kick Ann from the party?", "KICK", ButtonStyle::Red);
}

// Only the buttons' width and height are compared, not x and y: the dialog has not been given a
// screen size yet, and their places come with the first update.
TEST(ConfirmDialog, NewDialogIsUndecidedWithTwoButtons) {
  const ConfirmDialog dialog = kick_dialog();
  EXPECT_EQ(dialog.result, ConfirmResult::Undecided);
  EXPECT_EQ(dialog.confirm_button.label, "KICK");
  EXPECT_EQ(dialog.confirm_button.style, ButtonStyle::Red);
  EXPECT_EQ(dialog.cancel_button.label, "CANCEL");
  EXPECT_EQ(dialog.cancel_button.style, ButtonStyle::Grey);
  for (const Button* b : {&dialog.confirm_button, &dialog.cancel_button}) {
    EXPECT_EQ(b->rect.w, 120.0f);
    EXPECT_EQ(b->rect.h, 32.0f);
    EXPECT_TRUE(b->enabled);
    EXPECT_FALSE(b->hovered);
    EXPECT_FALSE(b->selected);
    EXPECT_EQ(b->mode, ButtonMode::Plain);
  }
}

// The pair is 120 + 12 + 120 = 252 wide and centred in the box: 415 + (450 - 252) / 2 = 514 for
// cancel, then 514 + 132 = 646 for confirm. Its row ends at 454, 16 px above the box's bottom edge
// at 470.
TEST(ConfirmDialog, UpdatePlacesTheButtonsUnderTheCentredBox) {
  ConfirmDialog dialog = kick_dialog();
  // The pointer rests on the confirm button without a press, so this one call must place the
  // buttons and set the hover, yet leave the question open.
  dialog.update(false, {}, kOnConfirm, kScreen);
  EXPECT_EQ(dialog.cancel_button.rect, (Rect{514, 422, 120, 32}));
  EXPECT_EQ(dialog.confirm_button.rect, (Rect{646, 422, 120, 32}));
  EXPECT_TRUE(dialog.confirm_button.hovered);
  EXPECT_FALSE(dialog.cancel_button.hovered);
  EXPECT_EQ(dialog.result, ConfirmResult::Undecided);
}

// The input of one update call. The order of the keys matters, since the first one that answers
// the question wins.
struct Frame {
  bool left_pressed = false;
  std::vector<Key> keys;
  Point pointer;
};

// One row of a decision table: the frames are fed to a single dialog in turn, and the result is
// compared after the last of them.
struct DecisionCase {
  std::string name;
  std::vector<Frame> frames;
  ConfirmResult result;
  // Last and with a default, so that a row names it only when it wants the confirm button
  // disabled.
  bool confirm_disabled = false;
};

// Keys are gone through in their order before the click is looked at. With Return then Escape the
// dialog is confirmed at Return, and Escape finds it already decided; with Escape and a click on
// confirm in one frame, Escape has cancelled before the click counts.
TEST(ConfirmDialog, DecidesOnKeysFirstThenTheClick) {
  // Tab stands among the keys that do nothing because this dialog has no offer; the keypad's Enter
  // is there because it is not taken for Return.
  const std::vector<DecisionCase> cases = {
      {"space answers nothing", {{false, {Key::Space}, kOutsideBox}}, ConfirmResult::Undecided},
      {"space then escape cancels", {{false, {Key::Space, Key::Escape}, kOutsideBox}}, ConfirmResult::Cancelled},
      {"return confirms", {{false, {Key::Return}, kOutsideBox}}, ConfirmResult::Confirmed},
      {"escape cancels", {{false, {Key::Escape}, kOnConfirm}}, ConfirmResult::Cancelled},
      {"escape beats a click on confirm in the same frame", {{true, {Key::Escape}, kOnConfirm}},
       ConfirmResult::Cancelled},
      {"return then escape confirms", {{false, {Key::Return, Key::Escape}, kOutsideBox}},
       ConfirmResult::Confirmed},
      {"other keys change nothing", {{false, {Key::A, Key::Tab, Key::KpEnter}, kOutsideBox}},
       ConfirmResult::Undecided},
      {"click on confirm", {{true, {Key::A}, kOnConfirm}}, ConfirmResult::Confirmed},
      {"click on cancel", {{true, {}, kOnCancel}}, ConfirmResult::Cancelled},
      {"click outside the box cancels", {{true, {}, kOutsideBox}}, ConfirmResult::Cancelled},
      {"click on the box's empty area leaves it open", {{true, {}, kInsideBox}}, ConfirmResult::Undecided},
      {"pointer over confirm without a press", {{false, {}, kOnConfirm}}, ConfirmResult::Undecided},
      {"a disabled confirm button takes no click", {{true, {}, kOnConfirm}}, ConfirmResult::Undecided, true},
      {"once decided, a click on the other button changes nothing",
       {{true, {}, kOnCancel}, {true, {}, kOnConfirm}, {false, {Key::Return}, kOnConfirm}},
       ConfirmResult::Cancelled},
      {"once decided, keys change nothing", {{false, {Key::Return}, kOutsideBox}, {false, {Key::Escape}, kOutsideBox}},
       ConfirmResult::Confirmed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConfirmDialog dialog = kick_dialog();
    // Set before the first update, so the button is already disabled in the frame that brings the
    // click.
    dialog.confirm_button.enabled = !c.confirm_disabled;
    // All frames go to the same dialog. In the row that clicks cancel first, the later click on
    // confirm and the later Return must both leave it at Cancelled.
    for (const Frame& f : c.frames) dialog.update(f.left_pressed, f.keys, f.pointer, kScreen);
    EXPECT_EQ(dialog.result, c.result);
  }
}

// A question takes no key it does not show: a key answers it exactly when
// its name is drawn beside one of the buttons, with and without an offered
// third answer. Space, which ends every word the player types, is named by
// none.
TEST(ConfirmDialog, AKeyAnswersExactlyWhenItsNameIsDrawnBesideAButton) {
  struct Named {
    Key key;
    std::string_view name;
  };
  // Tab's name is drawn only in the round with an offer and Space's in neither, so the table holds
  // keys that must answer and keys that must not.
  const std::array<Named, 4> keys = {{
      {Key::Return, "[ENTER]"}, {Key::Escape, "[ESC]"}, {Key::Tab, "[TAB]"}, {Key::Space, "[SPACE]"}}};
  const gfx::Font font = gfx::Font::ui();
  for (const bool offered : {false, true}) {
    // Builds a fresh dialog each time, because one key may decide it and a decided dialog would
    // ignore the next. The update without input lays it out for the screen before it is drawn or
    // asked.
    const auto asked = [offered] {
      ConfirmDialog dialog = kick_dialog();
      if (offered) dialog.offer("SECURE ACCOUNT", ButtonStyle::Green);
      dialog.update(false, {}, kOutsideBox, kScreen);
      return dialog;
    };
    Rec canvas;
    asked().draw(canvas, font, kScreen);
    const std::vector<Rec::Text> texts = canvas.all<Rec::Text>();
    for (const Named& named : keys) {
      SCOPED_TRACE(std::string(named.name) + (offered ? " with an offer" : ""));
      // The whole text has to match, brackets included; a name that is merely part of a longer
      // text does not count as drawn.
      const bool drawn =
          std::any_of(texts.begin(), texts.end(), [&named](const Rec::Text& t) { return t.text == named.name; });
      ConfirmDialog dialog = asked();
      const std::array<Key, 1> pressed{named.key};
      dialog.update(false, pressed, kOutsideBox, kScreen);
      // Compared with the flag, not with true: a key that decides without being shown fails just
      // as one that is shown and does nothing.
      EXPECT_EQ(dialog.decided(), drawn);
    }
  }
}

// The click decides the dialog in the same update, and the pressed button must still come out
// marked as selected. The disabled button gets the same press and must take neither the hover nor
// the mark.
TEST(ConfirmDialog, ClickSelectsTheButtonAndADisabledOneNeverLightsUp) {
  ConfirmDialog dialog = kick_dialog();
  dialog.update(true, {}, kOnConfirm, kScreen);
  EXPECT_TRUE(dialog.confirm_button.selected);
  EXPECT_FALSE(dialog.cancel_button.selected);

  ConfirmDialog disabled = kick_dialog();
  disabled.confirm_button.enabled = false;
  disabled.update(true, {}, kOnConfirm, kScreen);
  EXPECT_FALSE(disabled.confirm_button.hovered);
  EXPECT_FALSE(disabled.confirm_button.selected);
}

TEST(ConfirmDialog, ButtonLeftByThePointerLosesSelected) {
  ConfirmDialog dialog = kick_dialog();
  dialog.update(false, {}, kOnCancel, kScreen);
  dialog.cancel_button.selected = true;  // as an owner marking a press
  // With the pointer still on the button the owner's mark has to survive the update; the next one
  // moves the pointer off the button and must clear both flags.
  dialog.update(false, {}, kOnCancel, kScreen);
  EXPECT_TRUE(dialog.cancel_button.selected);
  dialog.update(false, {}, kInsideBox, kScreen);
  EXPECT_FALSE(dialog.cancel_button.hovered);
  EXPECT_FALSE(dialog.cancel_button.selected);
}

// Checks the commands by index, so their order is part of what is tested: 5 for the veil, box,
// outline, title and message line, 2 x 3 for the buttons and 2 for the key names make 13. A
// command added in between shifts the indices after it.
TEST(ConfirmDialog, DrawsVeilBoxTitleMessageAndButtons) {
  Rec canvas;
  const gfx::Font font = gfx::Font::ui();
  ConfirmDialog dialog = kick_dialog();
  // Places the buttons and leaves the pointer on confirm, so that its hovered colour is the one
  // recorded.
  dialog.update(false, {}, kOnConfirm, kScreen);
  dialog.draw(canvas, font, kScreen);

  const auto& commands = canvas.commands();
  // veil, box, outline, title, one line, two buttons of three, their keys
  ASSERT_EQ(commands.size(), 13u);
  const auto veil = std::get<Rec::FillRect>(commands[0]);
  EXPECT_EQ(veil.rect, (Rect{0, 0, 1280, 720}));
  EXPECT_EQ(veil.color, (Color{0, 0, 0, 0.7f}));
  const auto box = std::get<Rec::FillRect>(commands[1]);
  EXPECT_EQ(box.rect, (Rect{415, 250, 450, 220}));
  EXPECT_EQ(box.color, (Color{0.059f, 0.059f, 0.098f, 1}));
  const auto outline = std::get<Rec::RectOutline>(commands[2]);
  EXPECT_EQ(outline.rect, box.rect);
  EXPECT_EQ(outline.thickness, 2.0f);
  EXPECT_EQ(outline.color, (Color{0.235f, 0.353f, 0.627f, 1}));

  const auto title = std::get<Rec::Text>(commands[3]);
  const gfx::TextMetrics tm = gfx::measure_text("KICK PLAYER", font, 18);
  EXPECT_EQ(title.size, 18);
  EXPECT_EQ(title.color, gfx::kWhite);
  EXPECT_FLOAT_EQ(title.baseline.x, 415 + (450 - tm.width) / 2);
  EXPECT_FLOAT_EQ(title.baseline.y, 250 + 20 + tm.height);

  const auto body = std::get<Rec::Text>(commands[4]);
  EXPECT_EQ(body.text, "Kick Ann from the party?");
  EXPECT_EQ(body.size, 14);
  EXPECT_EQ(body.color, (Color{0.784f, 0.784f, 0.831f, 1}));
  EXPECT_FLOAT_EQ(body.baseline.x, 415 + (450 - gfx::measure_text(body.text, font, 14).width) / 2);
  // The first message line has its baseline 65 px under the box's top: 250 + 65.
  EXPECT_FLOAT_EQ(body.baseline.y, 315);

  // Four fills in all: the veil, the box and one for each button. Of a button's three commands
  // just one is a fill, which is why the buttons sit at indices 2 and 3 here.
  const auto fills = canvas.all<Rec::FillRect>();
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_EQ(fills[2].rect, (Rect{514, 422, 120, 32}));  // cancel first
  EXPECT_EQ(fills[3].rect, (Rect{646, 422, 120, 32}));
  EXPECT_EQ(fills[3].color, (Color{0.102f, 0.102f, 0.18f, 1}));  // the hovered red confirm

  // Each button's key beside it, inside the box: Escape left of CANCEL,
  // Enter right of the confirm button.
  const auto escape = std::get<Rec::Text>(commands[commands.size() - 2]);
  const auto enter = std::get<Rec::Text>(commands.back());
  EXPECT_EQ(escape.text, "[ESC]");
  EXPECT_EQ(enter.text, "[ENTER]");
  // Each name has 99 px to fit in: 415 to 514 left of CANCEL and 766 to 865 right of the confirm
  // button. Both the start and the measured end are checked, so a longer name or a larger size
  // fails.
  EXPECT_GT(escape.baseline.x, 415.0f);
  EXPECT_LT(escape.baseline.x + gfx::measure_text(escape.text, font, escape.size).width, 514.0f);
  EXPECT_GT(enter.baseline.x, 646.0f + 120.0f);
  EXPECT_LT(enter.baseline.x + gfx::measure_text(enter.text, font, enter.size).width, 415.0f + 450.0f);
  EXPECT_GT(enter.baseline.y, 422.0f);
  EXPECT_LT(enter.baseline.y, 422.0f + 32.0f);
}

// An offered third answer stands on a row of its own between the message
// and the pair, which moves a row down in a box grown by the row; each
// button's key stands beside it, inside the box.
TEST(ConfirmDialog, AnOfferedAnswerHasARowOfItsOwnInATallerBox) {
  ConfirmDialog dialog("Exit Game", "You are playing as a guest.", "EXIT GAME", ButtonStyle::Red);
  dialog.offer("SECURE ACCOUNT", ButtonStyle::Green);
  dialog.update(false, {}, kOutsideBox, kScreen);
  // The offer adds a row of 32 + 12 = 44 px: 220 + 44 = 264 high, and (720 - 264) / 2 = 228 for
  // the top. The offer's row starts at 400 and the pair 44 px below it, at 444. The offer is
  // centred too: 415 + (450 - 200) / 2 = 540.
  const Rect box{415, 228, 450, 264};
  EXPECT_EQ(dialog.box(kScreen), box);
  // Stops the test here when there is no offer button, since the next line reads through it.
  ASSERT_TRUE(dialog.offer_button);
  EXPECT_EQ(dialog.offer_button->rect, (Rect{540, 400, 200, 32}));
  EXPECT_EQ(dialog.cancel_button.rect, (Rect{514, 444, 120, 32}));
  EXPECT_EQ(dialog.confirm_button.rect, (Rect{646, 444, 120, 32}));

  Rec canvas;
  const gfx::Font font = gfx::Font::ui();
  dialog.draw(canvas, font, kScreen);
  EXPECT_EQ(canvas.all<Rec::FillRect>()[1].rect, box);
  // The checks on [TAB] run only if that text turns up; without this flag a dialog that never
  // draws it would pass.
  bool tab_drawn = false;
  for (const Rec::Text& text : canvas.all<Rec::Text>()) {
    SCOPED_TRACE(text.text);
    const gfx::TextMetrics metrics = gfx::measure_text(text.text, font, text.size);
    EXPECT_TRUE(rect_contains(box, text.baseline));
    EXPECT_LE(text.baseline.x + metrics.width, box.x + box.w);
    // The other texts need only lie inside the box. [TAB] must also start right of the offer
    // button, past 540 + 200 = 740, and stand within its row, 400 to 432.
    if (text.text != "[TAB]") continue;
    tab_drawn = true;
    EXPECT_GT(text.baseline.x, 740.0f);
    EXPECT_GT(text.baseline.y, 400.0f);
    EXPECT_LT(text.baseline.y, 432.0f);
  }
  EXPECT_TRUE(tab_drawn);
}

TEST(ConfirmDialog, TabOrAClickTakesTheOfferedAnswer) {
  // With the offer the pair stands at y 444..476 and the offer at 540..740 x 400..432.
  const Point on_offer{600, 410};
  // kOnConfirm will not do here: at (700, 430) it now falls on the offer, which covers 540 to 740
  // by 400 to 432.
  const Point on_confirm{700, 450};
  // The click at (430, 480) lands between the pair's end at 476 and the box's bottom at 492, so it
  // is inside the box but on no button. In the row with Escape before Tab the pointer lies on the
  // offer without a press, which must not count.
  const std::vector<DecisionCase> cases = {
      {"tab takes the offer", {{false, {Key::Tab}, kOutsideBox}}, ConfirmResult::Offered},
      {"a click on the offer", {{true, {}, on_offer}}, ConfirmResult::Offered},
      {"return before tab confirms", {{false, {Key::Return, Key::Tab}, kOutsideBox}}, ConfirmResult::Confirmed},
      {"escape before tab cancels", {{false, {Key::Escape, Key::Tab}, on_offer}}, ConfirmResult::Cancelled},
      {"a click on the moved confirm button", {{true, {}, on_confirm}}, ConfirmResult::Confirmed},
      {"a click on the box below the message leaves it open", {{true, {}, {430, 480}}}, ConfirmResult::Undecided},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConfirmDialog dialog = kick_dialog();
    // Offered before the first update, so the frame with the input is already laid out with the
    // third answer.
    dialog.offer("SECURE ACCOUNT", ButtonStyle::Green);
    for (const Frame& f : c.frames) dialog.update(f.left_pressed, f.keys, f.pointer, kScreen);
    EXPECT_EQ(dialog.result, c.result);
  }
}

// The message lines a confirm dialog draws (the only texts at size 14).
std::vector<Rec::Text> drawn_message(const std::string& message) {
  // Drawn without an update first: the message's place follows from the screen size given to draw,
  // so callers can compare baselines as well as texts.
  ConfirmDialog dialog("LEAVE", message, "LEAVE", ButtonStyle::Red);
  Rec canvas;
  dialog.draw(canvas, gfx::Font::ui(), kScreen);
  std::vector<Rec::Text> body;
  // The texts come back in drawing order, so the result runs from the top line to the bottom one.
  for (const auto& t : canvas.all<Rec::Text>()) {
    if (t.size == 14) body.push_back(t);
  }
  return body;
}

TEST(ConfirmDialog, LongMessagesWrapAt370) {
  const std::string wide_word(60, 'W');
  const std::string sentence = "Leave the party? Your teammates keep their loot and you return to the hideout alone.";
  struct Case {
    std::string name;
    std::string message;
    std::vector<std::string> lines;
  };
  // The first row takes its lines from wrap_text with the dialog's own font, size and width, so it
  // tests that the dialog wraps with those. The second spells its lines out: the wide word is
  // neither split nor joined to its neighbours.
  const std::vector<Case> cases = {
      {"wraps at 370", sentence, wrap_text(gfx::Font::ui(), sentence, 14, 370)},
      {"a word wider than 370 stays on its own line", "Remove " + wide_word + " from friends?",
       {"Remove", wide_word, "from friends?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A message that fits on one line would prove nothing about wrapping.
    ASSERT_GT(c.lines.size(), 1u);
    const std::vector<Rec::Text> body = drawn_message(c.message);
    ASSERT_EQ(body.size(), c.lines.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
      EXPECT_EQ(body[i].text, c.lines[i]);
      // Lines are 18 px apart, so the baselines run 315, 333, 351 and so on.
      EXPECT_FLOAT_EQ(body[i].baseline.y, 250 + 65 + 18 * static_cast<float>(i));
    }
  }
}

TEST(ConfirmDialog, MessageStopsAtSixLinesTheLastEndingInAnEllipsis) {
  std::string forty_words;
  // The std::string is needed for the addition, as two plain literals cannot be joined with a
  // plus. The first word gets no space before it.
  for (int i = 0; i < 40; ++i) forty_words += (i ? " " : "") + std::string("abcdefghijkl");
  const std::vector<std::string> wrapped = wrap_text(gfx::Font::ui(), forty_words, 14, 370);
  // The text must need more than six lines, or there would be nothing to cut off.
  ASSERT_GT(wrapped.size(), 6u);
  const std::vector<Rec::Text> body = drawn_message(forty_words);
  ASSERT_EQ(body.size(), 6u);
  // The first five lines match plain wrapping. The sixth is shortened to make room for the
  // ellipsis, so it is checked by its ending and its width instead.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(body[i].text, wrapped[i]);
  EXPECT_TRUE(body[5].text.ends_with("\xE2\x80\xA6")) << body[5].text;
  EXPECT_LE(FontMeasure(gfx::Font::ui()).width(body[5].text, 14), 370.0f);
  // 250 + 65 + 90 = 405, still above the button row at 422.
  EXPECT_FLOAT_EQ(body[5].baseline.y, 250 + 65 + 18 * 5);
}

// Not even the veil is left, so an owner that draws the dialog once more after the answer paints
// nothing.
TEST(ConfirmDialog, DrawsNothingOnceDecided) {
  ConfirmDialog dialog = kick_dialog();
  const std::vector<Key> escape = {Key::Escape};
  dialog.update(false, escape, kOutsideBox, kScreen);
  Rec canvas;
  dialog.draw(canvas, gfx::Font::ui(), kScreen);
  EXPECT_TRUE(canvas.commands().empty());
}

// The button starts at the origin with its size alone: its place has to be set from outside before
// the dialog is drawn.
TEST(MessageDialog, NewDialogHasAnOkButton) {
  const MessageDialog dialog("Mod installed");
  EXPECT_EQ(dialog.message, "Mod installed");
  EXPECT_FALSE(dialog.highlight);
  EXPECT_EQ(dialog.ok_button.label, "OK");
  EXPECT_FALSE(dialog.ok_button.progress_label.has_value());
  EXPECT_EQ(dialog.ok_button.mode, ButtonMode::Plain);
  EXPECT_EQ(dialog.ok_button.rect, (Rect{0, 0, 100, 32}));
  EXPECT_TRUE(dialog.ok_button.enabled);
  EXPECT_FALSE(dialog.ok_button.hovered);
  EXPECT_FALSE(dialog.ok_button.selected);
  EXPECT_EQ(dialog.ok_button.style, ButtonStyle::Green);
}

TEST(MessageDialog, DrawsTheBoxCentredInTheArea) {
  const gfx::Font font = gfx::Font::ui();
  struct Case {
    bool highlight;
    Color frame;
  };
  // The highlight changes one colour, used for both the outline and the message.
  for (const Case c : {Case{false, {0.314f, 0.863f, 0.392f, 1}}, Case{true, {0.784f, 0.314f, 0.314f, 1}}}) {
    SCOPED_TRACE(c.highlight ? "highlight" : "normal");
    MessageDialog dialog("Mod extracted");
    dialog.highlight = c.highlight;
    // Set by hand, 2 px lower than layout would put it (290 + 88 = 378), so the check on the
    // button's fill shows that draw uses the rectangle it finds in the dialog.
    dialog.ok_button.rect = {590, 380, 100, 32};
    Rec canvas;
    dialog.draw(canvas, font, {0, 0, 1280, 720});
    const auto& commands = canvas.commands();
    // Box, outline, message line and three commands for the button. There is no veil here, so the
    // box comes first, centred at (1280 - 460) / 2 = 410 and (720 - 140) / 2 = 290.
    ASSERT_EQ(commands.size(), 6u);
    const auto box = std::get<Rec::FillRect>(commands[0]);
    EXPECT_EQ(box.rect, (Rect{410, 290, 460, 140}));
    // Opaque: the screen behind must not show through the message.
    EXPECT_EQ(box.color, (Color{0.039f, 0.039f, 0.059f, 1.0f}));
    const auto outline = std::get<Rec::RectOutline>(commands[1]);
    EXPECT_EQ(outline.rect, box.rect);
    EXPECT_EQ(outline.color, c.frame);
    const auto text = std::get<Rec::Text>(commands[2]);
    const gfx::TextMetrics m = gfx::measure_text("Mod extracted", font, 18);
    EXPECT_EQ(text.size, 18);
    EXPECT_EQ(text.color, c.frame);
    EXPECT_FLOAT_EQ(text.baseline.x, 410 + (460 - m.width) / 2);
    EXPECT_FLOAT_EQ(text.baseline.y, 290 + 40 + m.height / 2);
    EXPECT_EQ(std::get<Rec::FillRect>(commands[3]).rect, (Rect{590, 380, 100, 32}));
  }
}

TEST(MessageDialog, HidesWhatIsBehindItAndKeepsAWholeLongMessageInsideTheBox) {
  const gfx::Font font = gfx::Font::ui();
  const std::array fonts{font};
  const gfx::Point window{1280, 720};
  struct Case {
    const char* message;
    // How many lines the message must wrap to; none may be dropped.
    std::size_t lines;
  };
  for (const Case c : {Case{"Not enough Metal Plate in storage", 1},
                       Case{"Crafting failed: the bench lost its link to the hideout storage while the recipe "
                            "was being assembled, and every reserved part was returned",
                            4}}) {
    SCOPED_TRACE(c.message);
    Rec canvas(window);
    // What the screen shows under the dialog: a text right where the message goes.
    canvas.draw_text("READY TO CRAFT", {540, 365}, font, 18, gfx::kWhite);
    MessageDialog dialog(c.message);
    // The layout has to be asked for and its button copied before the draw, or OK would be painted
    // at the origin.
    dialog.ok_button.rect = dialog.layout(font, {0, 0, 1280, 720}).button;
    dialog.draw(canvas, font, {0, 0, 1280, 720});
    // Beneath, the whole message's lines, OK.
    EXPECT_EQ(canvas.all<Rec::Text>().size(), 1 + c.lines + 1);
    // Each finding becomes a failure of its own with its description; an empty list is the pass.
    for (const gfx::LayoutFinding& finding : gfx::check_layout(canvas, window, fonts))
      ADD_FAILURE() << gfx::describe(finding);
  }
}

// The message's lines as drawn, in the frame's colour.
std::vector<std::string> message_lines(const Rec& canvas) {
  // Finds lines by the colour of a highlighted dialog, so callers must set highlight first; with
  // the normal frame colour the list would come back empty.
  std::vector<std::string> lines;
  for (const auto& text : canvas.all<Rec::Text>()) {
    if (text.color == Color{0.784f, 0.314f, 0.314f, 1.0f}) lines.push_back(text.text);
  }
  return lines;
}

// Words of `count` sentences, for messages of a chosen length.
std::string sentences(std::size_t count) {
  // Each sentence is 47 characters long, with one space between two of them; a count of 0 gives an
  // empty text.
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += (i == 0 ? "" : " ") + std::string("The bench lost its link to the hideout storage.");
  }
  return text;
}

TEST(MessageDialog, GrowsDownToShowTheWholeMessageWithItsButtonUnderIt) {
  const gfx::Font font = gfx::Font::ui();
  const std::array fonts{font};
  const Rect area{0, 0, 1280, 720};
  struct Case {
    const char* name;
    std::string message;
    bool grows;
  };
  // The last row has a run too long for a line and without spaces, so it must be broken inside the
  // word; the others can break at spaces.
  const std::vector<Case> cases = {
      {"one line", "No scrap", false},
      {"two lines", sentences(1) + " Try again.", false},
      {"many lines", sentences(6), true},
      {"an address with no space to wrap at",
       "Report it at https://support.example.com/workshop/incidents/0f3c9a7e5b1d4c2a8e6f0b9d7c5a3e1f2d4b6a8c0e9f",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageDialog dialog(c.message);
    dialog.highlight = true;
    const MessageDialogLayout layout = dialog.layout(font, area);
    EXPECT_FALSE(layout.scrolls());
    EXPECT_EQ(layout.box.w, 460.0f);
    // Compares two truths: a short message must keep the height of 140 exactly as firmly as a long
    // one must go beyond it.
    EXPECT_EQ(layout.box.h > 140.0f, c.grows);
    EXPECT_FLOAT_EQ(layout.box.y, (720.0f - layout.box.h) / 2.0f);
    EXPECT_EQ(layout.button.w, 100.0f);
    EXPECT_FLOAT_EQ(layout.button.x, layout.box.x + 180.0f);
    // The button ends 20 px above the box's bottom. In a box of 140 that puts its top at 140 - 20
    // - 32 = 88, the value checked for messages that do not grow it.
    EXPECT_FLOAT_EQ(layout.button.y + 32.0f + 20.0f, layout.box.y + layout.box.h);
    if (!c.grows) {
      EXPECT_FLOAT_EQ(layout.button.y, layout.box.y + 88.0f);
    }
    dialog.ok_button.rect = layout.button;
    Rec canvas({1280, 720});
    dialog.draw(canvas, font, area);
    const std::vector<std::string> lines = message_lines(canvas);
    EXPECT_EQ(lines, layout.lines);
    // Nothing of the message is lost: the lines joined give it back.
    std::string joined;
    for (const std::string& line : lines) joined += line + " ";
    std::string spaced = c.message + " ";
    // Spaces are taken out on both sides, because wrapping drops the one at a line's end while
    // joining adds one in the middle of a broken word.
    std::erase(joined, ' ');
    std::erase(spaced, ' ');
    EXPECT_EQ(joined, spaced);
    for (const auto& text : canvas.all<Rec::Text>()) {
      if (text.text != "OK") {
        EXPECT_LT(text.baseline.y, layout.button.y) << text.text;
      }
    }
    for (const gfx::LayoutFinding& finding : gfx::check_layout(canvas, {1280, 720}, fonts))
      ADD_FAILURE() << gfx::describe(finding);
  }
}

// 2,000 characters, the most a server's text holds, in the smallest window's
// area: the box takes the area's height and the message scrolls, with a
// scroll bar; scrolling stops at either end.
TEST(MessageDialog, ALongerMessageThanTheAreaHoldsScrollsWithABar) {
  const gfx::Font font = gfx::Font::ui();
  const std::array fonts{font};
  // The area starts at (32, 20), not at the origin, so a box placed without that offset is caught.
  // It leaves the same margin on both sides of a 1024 x 600 window: 32 + 960 + 32 and 20 + 560 +
  // 20.
  const Rect area{32, 20, 960, 560};
  std::string message = sentences(60);
  // Sixty sentences make 60 x 47 + 59 = 2879 characters, enough to be cut to exactly 2000.
  message.resize(2000);
  MessageDialog dialog(message);
  dialog.highlight = true;
  MessageDialogLayout layout = dialog.layout(font, area);
  ASSERT_TRUE(layout.scrolls());
  EXPECT_GE(layout.box.y, area.y);
  EXPECT_LE(layout.box.y + layout.box.h, area.y + area.h);
  // 560 - 24 - 22 = 514, so the box must come within 46 px of the area's full height before it
  // resorts to scrolling.
  EXPECT_GT(layout.box.h, area.h - 2.0f * 12.0f - 22.0f);
  // The first line on view when the end of the message is reached; scrolling further would leave
  // empty rows.
  const std::size_t last_first = layout.lines.size() - layout.shown;

  struct Step {
    std::ptrdiff_t lines;
    std::size_t first;
  };
  // The steps act on one dialog in turn, each from where the last one ended: 0, 2, the end, still
  // the end, then one line back. The two extreme values check that the sum and the sign change do
  // not overflow, as the smallest ptrdiff_t has no positive counterpart.
  for (const Step step : {Step{-3, 0}, Step{2, 2}, Step{1000, last_first}, Step{1, last_first}, Step{-1, last_first - 1},
                          Step{std::numeric_limits<std::ptrdiff_t>::min(), 0},
                          Step{std::numeric_limits<std::ptrdiff_t>::max(), last_first}}) {
    dialog.scroll_lines(layout, step.lines);
    EXPECT_EQ(dialog.first_line, step.first) << step.lines;
    // Taken again after the scroll, so that the button, the drawing and the checks share a layout
    // made for the new first_line.
    layout = dialog.layout(font, area);
    dialog.ok_button.rect = layout.button;
    Rec canvas({1024, 600});
    dialog.draw(canvas, font, area);
    const std::vector<std::string> shown = message_lines(canvas);
    ASSERT_EQ(shown.size(), layout.shown);
    EXPECT_EQ(shown.front(), layout.lines[step.first]);
    for (const gfx::LayoutFinding& finding : gfx::check_layout(canvas, {1024, 600}, fonts))
      ADD_FAILURE() << gfx::describe(finding);
  }
}

}  // namespace
}  // namespace ferrow::ui
