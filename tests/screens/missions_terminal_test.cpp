// The missions terminal and tracker through the screen harness: the sections
// and their order, the selection across states, scrolling and whole-row
// hits, the buttons by mode and kind, Track, the keys and the detail pane.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/missions_terminal_screen.hpp"
#include "ferrow/screens/station_screens.hpp"
#include "ferrow/session/server_texts.hpp"
#include "ferrow/test_support/mission_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"

#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::test::missions_terminal_test {
namespace {

using screens::MissionListKind;
using screens::MissionScreenMode;
using screens::MissionsTerminalScreen;
using Kind = MissionListKind;
using Id = proto::MissionId;

// At 1280 x 720: the panel (160, 20, 960, 680), the list at x 176 from 96 to
// 650, the detail pane at x 472, the buttons at (904, 659) and (776, 659).
constexpr float kListX = 176.0f;
// These follow from a 960 x 680 panel centred in 1280 x 720, so its top is at 20 and its bottom at
// 700. The list starts 76 under the top, 20 + 76 = 96, and stops 50 above the bottom, 700 - 50 =
// 650. They hold for the default window size only; tests that open another size work the edges out
// again from the scale.
constexpr float kListTop = 96.0f;
constexpr float kTopRule = 86.0f;  // the rule over the list: 20 + 66
constexpr float kListBottom = 650.0f;
// Click points well inside the buttons: the action button covers x 904 to 1104 and the Track
// button x 776 to 896, both y 659 to 691, so (1000, 675) and (830, 675) sit at mid height. A click
// there is harmless when the button is absent, which the tests use to show that nothing is sent.
constexpr gfx::Point kActionButton{1000.0f, 675.0f};
constexpr gfx::Point kTrackButton{830.0f, 675.0f};
// The tag that action_tags reports for the UI action ApplySettings. It is a different number from
// the index 67 that begins the UpdateSettings message on the wire.
constexpr std::uint8_t kApplySettingsTag = 62;

// Drives one screen through a harness without a server: open() builds the stack, send() plays the
// server's answer, and frame() returns the actions the screen asked for. Because nothing answers
// by itself, a test has to send the next state, or set the harness's status bytes, before the
// screen can show the result of a request.
class MissionsTerminalTest : public ::testing::Test {
 protected:
  // Each call builds a new harness, so a test can loop over its cases without selection, scroll or
  // pending requests carrying over. The returned pointer and the member are the same screen; a
  // pointer kept from an earlier call is dangling after this one.
  MissionsTerminalScreen* open(MissionScreenMode mode = MissionScreenMode::Terminal,
                               gfx::Point size = ScreenHarness::kDefaultSize) {
    harness = std::make_unique<ScreenHarness>(size);
    ProbeOptions nothing_drawn;
    nothing_drawn.panel = {};
    harness->stack().enter_root(probe_root(nothing_drawn));
    auto screen = std::make_unique<MissionsTerminalScreen>(mode);
    // The raw pointer is taken before the move, since the stack owns the screen afterwards.
    terminal = screen.get();
    EXPECT_TRUE(harness->stack().push_overlay(std::move(screen)));
    // The first frame emits the OpenMenu request. Running it here keeps that message out of what
    // the tests collect later; without it the first click's messages would include the menu
    // request too.
    harness->frame({});
    return terminal;
  }
  // Stands for the server's reply. The offer must be consumed by the terminal, and the idle frame
  // lets it update once with the new state before a test reads rows or buttons. A reply also ends
  // the wait after a request, so tests that send several requests call this between them.
  void send(proto::menu_state::Missions state) {
    EXPECT_TRUE(harness->offer(missions_update(std::move(state))));
    harness->frame({});
  }
  // The centre of row `row`'s hit rectangle, from the rows in view.
  [[nodiscard]] std::optional<gfx::Point> row_point(std::size_t row) const {
    // Searches the slots rather than the entries, so a row scrolled out of view gives no point.
    // For row 0 at the default size the slot is (176, 113, 280, 28) and the point is (196, 127).
    for (const auto& slot : terminal->row_slots()) {
      if (slot.row == row) return gfx::Point{slot.rect.x + 20.0f, slot.rect.y + slot.rect.h / 2.0f};
    }
    return std::nullopt;
  }
  // Reads the entries and not the slots, so rows outside the view count too and the order is the
  // screen's own sorted order.
  [[nodiscard]] std::vector<std::pair<std::string, Kind>> listed() const {
    std::vector<std::pair<std::string, Kind>> out;
    for (const auto& entry : terminal->entries()) out.emplace_back(entry.name, entry.kind);
    return out;
  }
  // Presses the down arrow `times` times, a repeat delay apart.
  void press_down(std::size_t times) {
    for (std::size_t i = 0; i < times; ++i) harness->frame(FrameInput::press({gfx::Key::Down}), 0.2f);
  }

  std::unique_ptr<ScreenHarness> harness;
  // Owned by the harness's stack, valid until the next open() replaces the harness. It stays null
  // in a test that pushes its screen by hand.
  MissionsTerminalScreen* terminal = nullptr;
};

// One mission of each kind plus the cases of the sort and of an active
// mission without objectives.
proto::menu_state::Missions mixed_state() {
  // In the terminal this gives rows 0 and 1 "Same", 2 "Beta", 3 "alpha", 4 "Empty", 5 "Open", 6
  // "Done"; in the tracker "Empty" and "Open" are rows 2 and 3. IronGut is both row 3 and row 5,
  // so selecting by id would be ambiguous there: the tests click or step to the row, and send this
  // state again only while another mission is selected.
  proto::menu_state::Missions state;
  state.available = {available_mission(Id::IronGut, "alpha"), available_mission(Id::ShorePatch, "Beta")};
  // An active mission counts as ready when it has objectives and all are done. "Empty" has none
  // and therefore stays in progress, and "Open" stays there because one of its two is undone.
  // "Empty" also stands between the two "Same" missions, so keeping their order takes a stable
  // sort.
  state.active = {active_mission(Id::CullTheYard, "Same", {objective("a", true)}),
                  active_mission(Id::HeavySalvage, "Empty", {}),
                  active_mission(Id::ForemansKey, "Same", {objective("b", true)}),
                  active_mission(Id::IronGut, "Open", {objective("c", false), objective("d", true)})};
  state.completed = {completed_mission(Id::IntroBeKind, "Done")};
  return state;
}

// Pushes the screen by hand because open() runs a frame that would swallow the very request under
// test. The request goes out on the first frame and is not repeated on the second, nor after a
// menu refresh.
TEST_F(MissionsTerminalTest, AsksForTheMissionsMenuOnceAndEmptyListSaysSo) {
  harness = std::make_unique<ScreenHarness>();
  harness->stack().enter_root(probe_root());
  ASSERT_TRUE(
      harness->stack().push_overlay(std::make_unique<MissionsTerminalScreen>(MissionScreenMode::Terminal)));
  const proto::ClientMessage open_menu = proto::client_msg::OpenMenu{proto::menu_target::MissionsTerminal{}};
  EXPECT_EQ(game_messages(harness->frame({})), (std::vector<proto::ClientMessage>{open_menu}));
  EXPECT_TRUE(harness->frame({}).empty());
  // A refresh is not a menu state, so the screen leaves it unconsumed, and it does not ask for the
  // menu again either.
  EXPECT_FALSE(harness->offer(menu_refresh()));
  EXPECT_TRUE(harness->frame({}).empty());
  const gfx::RecordingCanvas& canvas = harness->draw();
  EXPECT_TRUE(drawn_text(canvas, "No missions available.").has_value());
  EXPECT_TRUE(drawn_text(canvas, "Select a mission").has_value());
}

TEST_F(MissionsTerminalTest, SectionsFollowTheModeInKindOrderSortedByBytesAndStable) {
  struct Case {
    MissionScreenMode mode;
    std::vector<std::pair<std::string, Kind>> rows;
  };
  // Names compare by byte within a section: "Beta" comes before "alpha" because 'B' is 66 and 'a'
  // is 97, although the payload lists "alpha" first. The tracker leaves out the available and
  // completed missions, which leaves two sections of the four.
  const std::vector<Case> cases{
      {MissionScreenMode::Terminal,
       {{"Same", Kind::ReadyToTurnIn},
        {"Same", Kind::ReadyToTurnIn},
        {"Beta", Kind::Available},
        {"alpha", Kind::Available},
        {"Empty", Kind::InProgress},
        {"Open", Kind::InProgress},
        {"Done", Kind::Completed}}},
      {MissionScreenMode::Tracker,
       {{"Same", Kind::ReadyToTurnIn},
        {"Same", Kind::ReadyToTurnIn},
        {"Empty", Kind::InProgress},
        {"Open", Kind::InProgress}}},
  };
  for (const Case& c : cases) {
    open(c.mode);
    send(mixed_state());
    EXPECT_EQ(listed(), c.rows);
    // Equal names keep the payload's order.
    EXPECT_EQ(terminal->entries()[0].mission_id, Id::CullTheYard);
    EXPECT_EQ(terminal->entries()[1].mission_id, Id::ForemansKey);
    EXPECT_EQ(terminal->sections().size(), c.mode == MissionScreenMode::Terminal ? 4U : 2U);
  }
}

// The selection is kept by mission id, not by row number. When the mission is gone, the fallback
// prefers a ready one, then one in progress, then an available one. That differs from the order on
// screen, where available missions stand above those in progress.
TEST_F(MissionsTerminalTest, SelectionFollowsTheMissionElseFallsBackByKind) {
  struct Case {
    const char* name;
    proto::menu_state::Missions next;
    Id selected;
  };
  const auto open_one = [](Id id) { return active_mission(id, "Run", {objective("x", false)}); };
  const auto ready_one = [](Id id) { return active_mission(id, "Run", {objective("x", true)}); };
  // In the third case the available "A" is row 0 and the mission in progress is row 1, yet row 1
  // is expected, so falling back to the top row would fail. In the second case the ready mission
  // comes last in the payload and still wins.
  const std::vector<Case> cases{
      {"moved to ready", {{}, {ready_one(Id::IronGut), open_one(Id::ShorePatch)}, {}}, Id::IronGut},
      {"gone, a ready one",
       {{available_mission(Id::HeavySalvage, "A")},
        {open_one(Id::ShorePatch), ready_one(Id::CullTheYard)},
        {}},
       Id::CullTheYard},
      {"gone, in progress",
       {{available_mission(Id::HeavySalvage, "A")}, {open_one(Id::ShorePatch)}, {}},
       Id::ShorePatch},
      {"gone, available",
       {{available_mission(Id::HeavySalvage, "A")}, {}, {completed_mission(Id::IntroBeKind, "C")}},
       Id::HeavySalvage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    send({{}, {open_one(Id::IronGut), open_one(Id::ShorePatch)}, {}});
    // Both missions have the name "Run", so the payload's order puts IronGut first and the initial
    // selection lands on it. Each case then removes or changes that mission.
    ASSERT_EQ(terminal->selected_entry()->mission_id, Id::IronGut);
    send(c.next);
    ASSERT_NE(terminal->selected_entry(), nullptr);
    EXPECT_EQ(terminal->selected_entry()->mission_id, c.selected);
  }
}

TEST_F(MissionsTerminalTest, WheelScrollsToALimitThatCountsSectionHeaders) {
  open();
  proto::menu_state::Missions state = mission_list(20, 10);  // 20 rows in 3 sections
  send(state);
  ASSERT_EQ(terminal->sections().size(), 3U);
  FrameInput small;
  // One full notch scrolls three rows, 84 pixels, so a twentieth would be 4.2 pixels; the list is
  // expected to stay exactly at 0 instead.
  small.wheel = -0.05f;
  harness->frame(small);
  EXPECT_EQ(terminal->cursor().scroll, 0.0f);
  FrameInput big;
  big.wheel = -100.0f;
  harness->frame(big);
  // Twenty rows of 28 make 560 and three section headers of 22 make 66, so the content is 626 high
  // and the limit is 626 - 480 = 146. Leaving the headers out would stop the scroll at 80 and keep
  // the last rows out of reach. The wheel asks for far more than that, so the value read is the
  // clamp.
  EXPECT_FLOAT_EQ(terminal->cursor().scroll, 20.0f * 28.0f + 66.0f - 480.0f);
}

TEST_F(MissionsTerminalTest, ActionButtonByModeAndKindSendsItsMessage) {
  struct Case {
    MissionScreenMode mode;
    std::size_t row;  // in mixed_state's list for that mode
    std::string label;
    ui::ButtonStyle style;
    std::vector<proto::ClientMessage> sent;
    bool track;
  };
  using proto::client_msg::AbandonMission;
  using proto::client_msg::AcceptMission;
  using proto::client_msg::TurnInMission;
  // Turning in and accepting are offered at the terminal only; in the tracker a ready mission has
  // no action, while one in progress can still be abandoned. Track goes with active missions,
  // ready or not, in either mode. An empty label stands for "no action button", so its style is
  // not compared.
  const std::vector<Case> cases{
      {MissionScreenMode::Terminal,
       0,
       "Turn In Mission",
       ui::ButtonStyle::Green,
       {TurnInMission{Id::CullTheYard}},
       true},
      {MissionScreenMode::Terminal,
       2,
       "Accept Mission",
       ui::ButtonStyle::Green,
       {AcceptMission{Id::ShorePatch}},
       false},
      {MissionScreenMode::Terminal,
       5,
       "Abandon Mission",
       ui::ButtonStyle::Red,
       {AbandonMission{Id::IronGut}},
       true},
      {MissionScreenMode::Terminal, 6, "", ui::ButtonStyle::Green, {}, false},
      {MissionScreenMode::Tracker, 0, "", ui::ButtonStyle::Green, {}, true},
      {MissionScreenMode::Tracker,
       3,
       "Abandon Mission",
       ui::ButtonStyle::Red,
       {AbandonMission{Id::IronGut}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label + " row " + std::to_string(c.row));
    open(c.mode);
    send(mixed_state());
    const std::optional<gfx::Point> at = row_point(c.row);
    ASSERT_TRUE(at.has_value());
    // Selecting a row is local: the click moves the cursor and sends nothing to the server.
    EXPECT_TRUE(harness->frame(FrameInput::click(*at)).empty());
    EXPECT_EQ(terminal->cursor().selected, c.row);
    EXPECT_EQ(terminal->action_button().label, c.label);
    EXPECT_EQ(terminal->action_button().enabled, !c.label.empty());
    if (!c.label.empty()) {
      EXPECT_EQ(terminal->action_button().style, c.style);
    }
    EXPECT_EQ(terminal->track_shown(), c.track);
    const bool asks = c.label == "Abandon Mission";
    // The click is made even where no button is shown, and there the expected list is empty. For
    // Abandon it must be empty too, because the message waits for the dialog.
    const std::vector<proto::ClientMessage> sent = game_messages(harness->frame(FrameInput::click(kActionButton)));
    if (asks) {
      // Abandoning asks first, as leaving a party does; Enter confirms.
      EXPECT_TRUE(sent.empty());
      ASSERT_TRUE(terminal->abandon_dialog().has_value());
      EXPECT_EQ(terminal->abandon_dialog()->confirm_button.label, "ABANDON");
      EXPECT_EQ(game_messages(harness->frame(FrameInput::press({gfx::Key::Return}), 1.0f)), c.sent);
      EXPECT_FALSE(terminal->abandon_dialog().has_value());
    } else {
      EXPECT_EQ(sent, c.sent);
    }
    // The list changes only with the server's next state.
    EXPECT_EQ(terminal->entries().size(), c.mode == MissionScreenMode::Terminal ? 7U : 4U);
    const gfx::RecordingCanvas& canvas = harness->draw();
    EXPECT_EQ(drawn_text(canvas, "Track").has_value(), c.track);
  }
}

// The hazard is that one button changes its meaning under a resting pointer: Accept becomes
// Abandon as soon as the server answers. Two guards are exercised: a second request is held back
// until the menu answers, and a click that follows closely on the changed button is ignored. Frame
// times carry the test, 0.03 s for the rest of a double click and 1 s for a deliberate pause.
TEST_F(MissionsTerminalTest, ADoubleClickOnAcceptAcceptsOnceAndNeverAbandons) {
  {
    open(MissionScreenMode::Terminal);
    send(mixed_state());
    const std::optional<gfx::Point> at = row_point(2);  // Beta, available
    ASSERT_TRUE(at.has_value());
    (void)harness->frame(FrameInput::click(*at));
    (void)harness->frame({}, 1.0f);
    EXPECT_EQ(game_messages(harness->frame(FrameInput::click(kActionButton))),
              (std::vector<proto::ClientMessage>{proto::client_msg::AcceptMission{Id::ShorePatch}}));
    EXPECT_TRUE(game_messages(harness->frame(FrameInput::click(kActionButton), 0.03f)).empty())
        << "one request until the menu answers";
    // The menu's refresh turns the button under the pointer into Abandon Mission.
    proto::menu_state::Missions accepted = mixed_state();
    // Index 1 is Beta's place in the payload, after "alpha", not its row on screen. Its new
    // objective is undone so that it lands in progress and the button reads Abandon Mission; a
    // done one would make it Turn In Mission.
    accepted.available.erase(accepted.available.begin() + 1);
    accepted.active.push_back(active_mission(Id::ShorePatch, "Beta", {objective("e", false)}));
    EXPECT_TRUE(harness->offer(missions_update(std::move(accepted))));
    // The label is read straight after the offer, without a frame between, so the button already
    // has its new meaning when the next input arrives. The selection has followed Beta by id from
    // row 2 to row 3, behind "alpha" and ahead of "Empty".
    EXPECT_EQ(terminal->action_button().label, "Abandon Mission");
    FrameInput release;
    release.pointer = kActionButton;
    release.left_released = true;
    EXPECT_TRUE(game_messages(harness->frame(release, 0.03f)).empty());
    EXPECT_TRUE(game_messages(harness->frame(FrameInput::click(kActionButton), 0.03f)).empty());
    EXPECT_FALSE(terminal->abandon_dialog().has_value()) << "the rest of the double click did nothing";
    // A deliberate click asks; the rest of a double click on it does not answer.
    (void)harness->frame({}, 1.0f);
    EXPECT_TRUE(game_messages(harness->frame(FrameInput::click(kActionButton))).empty());
    ASSERT_TRUE(terminal->abandon_dialog().has_value());
    (void)harness->frame({}, 0.03f);
    ASSERT_TRUE(terminal->abandon_dialog().has_value());
    // The confirm button's place is read from the dialog after a frame has run with it open, and
    // the click lands 5 pixels inside its corner. The full second passed with that click puts it
    // beyond the double-click guard.
    const gfx::Rect confirm = terminal->abandon_dialog()->confirm_button.rect;
    const gfx::Point on_confirm{confirm.x + 5.0f, confirm.y + 5.0f};
    EXPECT_EQ(game_messages(harness->frame(FrameInput::click(on_confirm), 1.0f)),
              (std::vector<proto::ClientMessage>{proto::client_msg::AbandonMission{Id::ShorePatch}}));
  }
}

// The screen does not store what is tracked. It sends both status bytes together, the chat byte
// unchanged and the mission's id as the second, and shows "Tracked" once the frame's context
// brings that id back.
TEST_F(MissionsTerminalTest, TrackSendsTheStatusPairAndTheTrackedMissionCannotBePressed) {
  open();
  harness->status_first = 0;
  send(mixed_state());
  harness->frame(FrameInput::click(*row_point(5)));  // "Open", in progress
  std::vector<ui::UiAction> actions = harness->frame(FrameInput::click(kTrackButton));
  ASSERT_EQ(action_tags(actions), (std::vector<std::uint8_t>{kApplySettingsTag}));
  const auto* apply = actions[0].get_if<ui::ui_action::ApplySettings>();
  ASSERT_NE(apply, nullptr);
  // The first byte was set to 0 above and must come back as 0: the pair replaces both values, so
  // any other number here would change the chat setting as a side effect of tracking.
  EXPECT_EQ(apply->first, 0);
  EXPECT_EQ(apply->second, static_cast<std::uint8_t>(Id::IronGut));

  // Plays the part of the game loop storing the pair. Until this value changes the button would
  // still say "Track"; afterwards it is plain text and a click on it yields no action.
  harness->status_second = static_cast<std::uint8_t>(Id::IronGut);
  harness->frame({});
  EXPECT_EQ(terminal->track_button().label, "Tracked");
  EXPECT_EQ(terminal->track_button().style, ui::ButtonStyle::TextOnly);
  EXPECT_TRUE(harness->frame(FrameInput::click(kTrackButton)).empty());
  EXPECT_TRUE(drawn_text(harness->draw(), "Tracked").has_value());
}

// A keyboard player turns in, accepts, tracks and abandons missions by the
// keys the hint names: the arrows select, Enter works the action button and T
// the Track button.
TEST_F(MissionsTerminalTest, TheKeysTurnInAcceptTrackAndAbandonAndTheHintNamesThem) {
  using proto::client_msg::AbandonMission;
  using proto::client_msg::AcceptMission;
  using proto::client_msg::TurnInMission;
  open();
  harness->status_first = 0;
  send(mixed_state());
  // Half a second passes with each press, long enough for two Enters in a row to count as separate
  // decisions. At the 0.05 s used by the next test the second Enter would be ignored, and the
  // dialog could not be confirmed this way.
  const auto key = [&](gfx::Key k) { return harness->frame(FrameInput::press({k}), 0.5f); };
  ASSERT_EQ(terminal->cursor().selected, 0U);  // ready to turn in
  EXPECT_NE(terminal->key_hint().find("Enter: Turn In"), std::string::npos) << terminal->key_hint();
  EXPECT_EQ(game_messages(key(gfx::Key::Return)), (std::vector<proto::ClientMessage>{TurnInMission{Id::CullTheYard}}));
  // Needed before the next request, since the screen holds back a further one until the menu
  // answers. The same state comes back, so the selection stays on row 0 and two steps down reach
  // row 2.
  send(mixed_state());  // the menu answers
  key(gfx::Key::Down);
  key(gfx::Key::Down);
  ASSERT_EQ(terminal->cursor().selected, 2U);  // Beta, available
  EXPECT_NE(terminal->key_hint().find("Enter: Accept"), std::string::npos) << terminal->key_hint();
  EXPECT_EQ(game_messages(key(gfx::Key::Return)), (std::vector<proto::ClientMessage>{AcceptMission{Id::ShorePatch}}));
  send(mixed_state());
  for (int i = 0; i < 3; ++i) key(gfx::Key::Down);
  ASSERT_EQ(terminal->cursor().selected, 5U);  // Open, in progress
  EXPECT_NE(terminal->key_hint().find("T: Track"), std::string::npos) << terminal->key_hint();
  const std::vector<ui::UiAction> tracked = key(gfx::Key::T);
  ASSERT_EQ(action_tags(tracked), (std::vector<std::uint8_t>{kApplySettingsTag}));
  EXPECT_EQ(tracked[0].get_if<ui::ui_action::ApplySettings>()->second, static_cast<std::uint8_t>(Id::IronGut));
  // The first Enter only opens the dialog and the second confirms it, so the message appears on
  // the second.
  EXPECT_TRUE(game_messages(key(gfx::Key::Return)).empty());
  ASSERT_TRUE(terminal->abandon_dialog().has_value()) << "abandoning asks first";
  EXPECT_EQ(game_messages(key(gfx::Key::Return)), (std::vector<proto::ClientMessage>{AbandonMission{Id::IronGut}}));
  bool drawn = false;
  for (const auto& text : harness->draw().all<gfx::RecordingCanvas::Text>()) {
    drawn = drawn || text.text.find("Enter: Abandon") != std::string::npos;
  }
  EXPECT_TRUE(drawn) << "the hint is drawn";
}

// Enter twice, 100 ms apart, on Accept Mission: the menu's answer turns the
// button into Abandon Mission before the second press, which does not ask to
// abandon.
TEST_F(MissionsTerminalTest, EnterTwiceOnAcceptAcceptsOnceAndNeverAsksToAbandon) {
  open();
  send(mixed_state());
  harness->frame(FrameInput::press({gfx::Key::Down}), 0.5f);
  harness->frame(FrameInput::press({gfx::Key::Down}), 0.5f);
  EXPECT_EQ(game_messages(harness->frame(FrameInput::press({gfx::Key::Return}), 0.5f)),
            (std::vector<proto::ClientMessage>{proto::client_msg::AcceptMission{Id::ShorePatch}}));
  proto::menu_state::Missions accepted = mixed_state();
  accepted.available.erase(accepted.available.begin() + 1);
  accepted.active.push_back(active_mission(Id::ShorePatch, "Beta", {objective("e", false)}));
  EXPECT_TRUE(harness->offer(missions_update(std::move(accepted))));
  harness->frame({}, 0.05f);
  ASSERT_EQ(terminal->action_button().label, "Abandon Mission");
  EXPECT_TRUE(game_messages(harness->frame(FrameInput::press({gfx::Key::Return}), 0.05f)).empty());
  EXPECT_FALSE(terminal->abandon_dialog().has_value());
}

// A state for another menu is taken, so it does not pass on to the screens below, but the seven
// missions listed must remain as they were.
TEST_F(MissionsTerminalTest, ConsumesEveryMenuStateButAppliesOnlyMissions) {
  open();
  send(mixed_state());
  EXPECT_TRUE(harness->offer(hack_terminal_update(true, false)));
  EXPECT_EQ(terminal->entries().size(), 7U);
}

TEST_F(MissionsTerminalTest, KeysCloseByMode) {
  struct Case {
    MissionScreenMode mode;
    gfx::Key key;
    bool closes;
  };
  // The terminal closes on E and the tracker on P, with Escape working in both. P at the terminal
  // is the case that shows the two modes do not share their key.
  const std::vector<Case> cases{
      {MissionScreenMode::Terminal, gfx::Key::E, true},
      {MissionScreenMode::Terminal, gfx::Key::Escape, true},
      {MissionScreenMode::Terminal, gfx::Key::P, false},
      {MissionScreenMode::Tracker, gfx::Key::P, true},
      {MissionScreenMode::Tracker, gfx::Key::Escape, true},
      {MissionScreenMode::Terminal, gfx::Key::Space, false},
  };
  for (const Case& c : cases) {
    open(c.mode);
    const auto tags = action_tags(harness->frame(FrameInput::press({c.key})));
    EXPECT_EQ(tags == std::vector<std::uint8_t>{kCloseTag}, c.closes) << static_cast<int>(c.key);
  }
  open();
  // The point is 30 in from the panel's right edge at 1120 and 25 under its top at 20, on the
  // close button in the corner.
  EXPECT_EQ(action_tags(harness->frame(FrameInput::click({1090.0f, 45.0f}))),
            (std::vector<std::uint8_t>{kCloseTag}));
}

TEST_F(MissionsTerminalTest, APressAboveTheScrolledListSelectsNothing) {
  open();
  proto::menu_state::Missions one_section;
  // Numbering from 100 keeps the names at three digits, so byte order is also numeric order;
  // "Contract 10" would otherwise sort ahead of "Contract 2".
  for (std::size_t i = 0; i < 20; ++i)
    one_section.available.push_back(available_mission(mission_id(i), "Contract " + std::to_string(100 + i)));
  send(one_section);
  FrameInput wheel;
  wheel.wheel = -1.0f;  // three rows
  harness->frame(wheel);
  // One section makes 20 * 28 + 22 = 582 of content, so the scroll can go to 102 and the 84 of one
  // notch is not cut short.
  ASSERT_FLOAT_EQ(terminal->cursor().scroll, 84.0f);
  const std::size_t before = terminal->cursor().selected;
  // The click is at y 86, just above the list. Row 2's full rectangle would start at 113 + 56 - 84
  // = 85 and cover that point, so an unclipped hit test would select it. Being partly above the
  // list it has no slot, and the selection stays.
  harness->frame(FrameInput::click({kListX + 40.0f, kListTop - 10.0f}));
  EXPECT_EQ(terminal->cursor().selected, before);
  // Only rows wholly inside the list area have hit rectangles.
  ASSERT_FALSE(terminal->row_slots().empty());
  for (const auto& slot : terminal->row_slots()) {
    EXPECT_GE(slot.rect.y, kListTop);
    EXPECT_LE(slot.y + 24.0f, kListBottom);
  }
}

TEST_F(MissionsTerminalTest, KeyboardMovesKeepTheSelectedRowWhollyInsideTheList) {
  struct Case {
    const char* name;
    gfx::Point size;
    std::size_t section;  // the last row of this section, 0-based
  };
  const std::vector<Case> cases{
      {"third section at 1280 x 720", {1280.0f, 720.0f}, 2},
      {"fourth section at 1280 x 720", {1280.0f, 720.0f}, 3},
      {"third section at 800 x 600", {800.0f, 600.0f}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(MissionScreenMode::Terminal, c.size);
    send(four_section_missions(8));
    const auto& sections = terminal->sections();
    ASSERT_EQ(sections.size(), 4U);
    // A section's last row is the one before the next section's start; the fourth has no successor
    // and uses the end of the entries. The subtraction below is unsigned and relies on the
    // selection starting at or above this row, as it does with the first ready mission selected.
    const std::size_t last =
        c.section + 1 < sections.size() ? sections[c.section + 1].start - 1 : terminal->entries().size() - 1;
    press_down(last - terminal->cursor().selected);
    ASSERT_EQ(terminal->cursor().selected, last);
    const auto slot = std::find_if(terminal->row_slots().begin(), terminal->row_slots().end(),
                                   [last](const auto& s) { return s.row == last; });
    ASSERT_NE(slot, terminal->row_slots().end()) << "the selected row has no hit rectangle";
    const gfx::RecordingCanvas& canvas = harness->draw();
    // At 800 x 600 the scale is 0.833, the panel is 566.7 high and starts at 16.7, so the list
    // runs from 92.7 to 533.3. Only the panel scales: rows stay 280 x 28, which is why the
    // highlight can be found by the same size in each window.
    const float s = std::min({c.size.x / 960.0f, c.size.y / 680.0f, 1.0f});
    const float panel_y = (c.size.y - 680.0f * s) / 2.0f;
    const float bottom = panel_y + 680.0f * s - 50.0f;
    // The highlight is looked up among the drawn fills, as a check apart from the hit rectangles:
    // it must lie inside the list as well, and the flag makes the test fail if no such fill was
    // drawn at all.
    bool highlighted = false;
    for (const auto& fill : canvas.all<gfx::RecordingCanvas::FillRect>()) {
      if (fill.rect.w == 280.0f && fill.rect.h == 28.0f) {
        highlighted = true;
        EXPECT_LE(fill.rect.y + fill.rect.h, bottom);
        EXPECT_GE(fill.rect.y, panel_y + 76.0f);
      }
    }
    EXPECT_TRUE(highlighted);
  }
}

TEST_F(MissionsTerminalTest, GeometryAtTwoWindowSizes) {
  struct Case {
    gfx::Point size;
    gfx::Point action;
    gfx::Point track;
    float list_x;
    float first_row_y;  // the first row's position, below its section header
  };
  const float s = 800.0f / 960.0f;
  const float panel_y = (600.0f - 680.0f * s) / 2.0f;
  // Insets from the panel's edges are fixed pixels even when the panel shrinks. The action button
  // sits 216 in from the right and 41 up from the bottom: 1120 - 216 = 904 and 700 - 41 = 659 at
  // full size, 800 - 216 = 584 and 583.3 - 41 = 542.3 in the small window. The first row lies one
  // 22-pixel header under the list's top.
  const std::vector<Case> cases{
      {{1280.0f, 720.0f}, {904.0f, 659.0f}, {776.0f, 659.0f}, 176.0f, 118.0f},
      {{800.0f, 600.0f},
       {800.0f - 216.0f, panel_y + 680.0f * s - 41.0f},
       {800.0f - 344.0f, panel_y + 680.0f * s - 41.0f},
       16.0f,
       panel_y + 76.0f + 22.0f},
  };
  for (const Case& c : cases) {
    open(MissionScreenMode::Terminal, c.size);
    send(mixed_state());
    EXPECT_FLOAT_EQ(terminal->action_button().rect.x, c.action.x);
    EXPECT_FLOAT_EQ(terminal->action_button().rect.y, c.action.y);
    EXPECT_FLOAT_EQ(terminal->track_button().rect.x, c.track.x);
    EXPECT_FLOAT_EQ(terminal->track_button().rect.y, c.track.y);
    ASSERT_FALSE(terminal->row_slots().empty());
    const auto& first = terminal->row_slots().front();
    EXPECT_FLOAT_EQ(first.y, c.first_row_y);
    // A row's hit rectangle begins 5 above its text position, so with a height of 28 it ends 23
    // below it: 113 to 141 for a row at 118.
    EXPECT_EQ(first.rect, (gfx::Rect{c.list_x, c.first_row_y - 5.0f, 280.0f, 28.0f}));
  }
}

TEST_F(MissionsTerminalTest, ScrolledListDrawsNoRowOrHeaderOutsideTheListArea) {
  open();
  send(four_section_missions());
  terminal->select(terminal->entries().size() - 1);
  harness->frame({});
  ASSERT_GT(terminal->cursor().scroll, 0.0f);
  const gfx::RecordingCanvas& canvas = harness->draw();
  std::size_t list_texts = 0;
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    // Headers are drawn at the list's left edge and rows 22 further in, so these two x positions
    // pick out the list's texts. The hint and the heading over the rule share the first one and
    // are skipped by the next two checks.
    if (text.baseline.x != kListX && text.baseline.x != kListX + 22.0f) continue;
    if (text.text.starts_with("Up/Down:")) continue;  // the key hint, under the list's rule
    if (text.baseline.y <= kTopRule) continue;  // the heading above the list's rule
    ++list_texts;
    // The margins of 14 above the baseline and 10 below it cover the glyphs, not just the
    // baseline, and the 0.01 absorbs float rounding from the scroll. The count afterwards keeps
    // the loop from passing because it matched nothing.
    EXPECT_GE(text.baseline.y - 14.0f, kListTop - 0.01f) << text.text;
    EXPECT_LE(text.baseline.y + 10.0f, kListBottom) << text.text;
  }
  EXPECT_GT(list_texts, 10U);
  // The top section's header has scrolled away; the list's bottom rows show.
  EXPECT_FALSE(drawn_text(canvas, "READY TO TURN IN").has_value());
  EXPECT_TRUE(drawn_text(canvas, "Archive 6").has_value());
}

// Scrolled past the header of its first row's section, the list names that
// section above its top rule, between the panel's title rule and it; while
// the header shows in the list, nothing stands above the rule.
TEST_F(MissionsTerminalTest, AScrolledListNamesItsFirstRowsSectionAboveItsRule) {
  open();
  send(four_section_missions());
  // Collects the texts at the list's left edge with a baseline in the 20 pixels over the rule,
  // above 66 and up to 86, where the section's name is expected. The panel's title rule is at 66.
  const auto above_rule = [&](const gfx::RecordingCanvas& canvas) {
    std::vector<gfx::RecordingCanvas::Text> found;
    for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
      if (text.baseline.x == kListX && text.baseline.y <= kTopRule && text.baseline.y > kTopRule - 20.0f)
        found.push_back(text);
    }
    return found;
  };
  ASSERT_EQ(terminal->cursor().scroll, 0.0f);
  EXPECT_TRUE(above_rule(harness->draw()).empty());

  terminal->select(terminal->entries().size() - 1);
  harness->frame({});
  ASSERT_GT(terminal->cursor().scroll, 0.0f);
  const std::vector<gfx::RecordingCanvas::Text> heading = above_rule(harness->draw());
  ASSERT_EQ(heading.size(), 1U);
  // The section of the first row drawn in the list.
  ASSERT_FALSE(terminal->row_slots().empty());
  const std::size_t first = terminal->row_slots().front().row;
  std::optional<screens::MissionListKind> kind;
  // Sections are stored by rising start row, so the last one that starts at or before the first
  // visible row is the one containing it. With starts 0, 6 and 12 and a first row of 8, the second
  // would remain.
  for (const auto& section : terminal->sections()) {
    if (section.start <= first) kind = section.kind;
  }
  ASSERT_TRUE(kind.has_value());
  const std::string_view expected = *kind == screens::MissionListKind::ReadyToTurnIn ? "READY TO TURN IN"
                                    : *kind == screens::MissionListKind::Available   ? "AVAILABLE"
                                    : *kind == screens::MissionListKind::InProgress  ? "IN PROGRESS"
                                                                                 : "COMPLETED";
  EXPECT_EQ(heading[0].text, expected);
  const gfx::TextMetrics ink = gfx::measure_text(heading[0].text, gfx::Font::ui(), heading[0].size);
  // The baseline alone could lie in the band while tall letters reach over the title's rule, so
  // the top of the measured ink is compared instead.
  EXPECT_GT(heading[0].baseline.y - ink.offset_y, kTopRule - 20.0f);  // below the title's rule
}

// The last mission selected, then frames in windows of the given sizes: the
// list's view takes the height the window leaves it, and the selected row
// keeps a place in it when the view shrinks.
TEST(MissionsTerminalView, TheSelectedRowStaysInViewWhenTheListsViewShrinks) {
  struct Case {
    const char* name;
    std::vector<gfx::Point> sizes;
  };
  // From 1280 x 720 to 1024 x 600 the list shrinks from 554 to 474 pixels, nearly three rows, so a
  // selected row at the bottom edge would drop out unless the scroll follows. The growing case
  // tests the opposite: the scroll must not stay beyond the new, smaller limit.
  const std::vector<Case> cases{
      {"first frame at 1280 x 720", {{1280.0f, 720.0f}}},
      {"first frame at 1024 x 600", {{1024.0f, 600.0f}}},
      {"first frame at 800 x 600", {{800.0f, 600.0f}}},
      {"1280 x 720, then 1024 x 600", {{1280.0f, 720.0f}, {1024.0f, 600.0f}}},
      {"1024 x 600, then 1920 x 1080", {{1024.0f, 600.0f}, {1920.0f, 1080.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = std::make_unique<MissionsTerminalScreen>(MissionScreenMode::Terminal);
    screen->on_client_event(missions_update(four_section_missions()));
    const std::size_t last = screen->entries().size() - 1;
    screen->select(last);
    for (const gfx::Point size : c.sizes) {
      std::vector<ui::UiAction> actions;
      gfx::TextInput input;
      input.screen_w = size.x;
      input.screen_h = size.y;
      // A pointer at -1 is outside the window, so no row or button is hovered, and the zero time
      // step rules out a result that depends on elapsed time.
      input.pointer_x = -1.0f;
      input.pointer_y = -1.0f;
      ui::ScreenContext ctx{.actions = actions, .text = &input};
      (void)screen->update(ctx, 0.0f);
    }
    EXPECT_EQ(screen->cursor().selected, last);
    const auto& slots = screen->row_slots();
    EXPECT_TRUE(std::any_of(slots.begin(), slots.end(), [last](const auto& slot) { return slot.row == last; }))
        << "the selected row is out of view";
    EXPECT_LE(screen->cursor().scroll, screen->cursor().max_scroll());
  }
}

TEST_F(MissionsTerminalTest, DetailShowsStepsObjectivesAndRewardSectionsByKind) {
  struct Section {
    std::string title;
    float alpha;
  };
  struct Case {
    const char* name;
    std::string row_name;
    std::vector<std::string> lines;
    std::vector<Section> sections;
  };
  // Full opacity marks the rewards that matter now, half those already granted or still ahead. In
  // the second case step 1 is the current one and drawn at 1.0, between the acceptance rewards and
  // step 2 at 0.5. Available and completed missions have no current step, and their sections are
  // all at full strength.
  const std::vector<Case> cases{
      {"ready",
       "Foreman's Key",
       {"Step 3 of 3", "Objectives", "[X] Collect scrap", ">> READY TO TURN IN"},
       {{"Step 1 (granted)", 0.5f}, {"Step 2 (granted)", 0.5f}, {">> Rewards on Turn-In", 1.0f}}},
      {"in progress",
       "Operation 2",
       {"Step 1 of 2", "[ ] Collect scrap", "[ ] Extract alive", "10%"},
       {{"Granted on Acceptance", 0.5f},
        {"Step 1 of 2 - completing this step rewards:", 1.0f},
        {"Step 2", 0.5f}}},
      {"available", "Contract 1", {}, {{"On Acceptance", 1.0f}, {"On Completion", 1.0f}}},
      {"completed", "Archive 1", {}, {{"Granted on Acceptance", 1.0f}, {"Rewards Earned", 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    send(four_section_missions(2));
    const auto& entries = terminal->entries();
    const auto row =
        std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == c.row_name; });
    ASSERT_NE(row, entries.end());
    // Selection takes an index into the entries, so the row is found by name first; its number
    // depends on the sort and on how many missions each section holds.
    terminal->select(static_cast<std::size_t>(row - entries.begin()));
    harness->frame({});
    const gfx::RecordingCanvas& canvas = harness->draw();
    for (const std::string& line : c.lines) EXPECT_TRUE(drawn_text(canvas, line).has_value()) << line;
    float last_y = 0.0f;
    for (const Section& section : c.sections) {
      const auto title = drawn_text(canvas, section.title);
      ASSERT_TRUE(title.has_value()) << section.title;
      // Each title must stand lower than the one before, which fixes the order of the sections as
      // well as their presence. The x of 472 is the list's 176 plus its width of 280 and a gap of
      // 16.
      EXPECT_FLOAT_EQ(title->color.a, section.alpha) << section.title;
      EXPECT_EQ(title->baseline.x, 472.0f);
      EXPECT_GT(title->baseline.y, last_y) << section.title;
      last_y = title->baseline.y;
    }
  }
}

TEST_F(MissionsTerminalTest, TheDetailPaneScrollsUnderTheWheelAndShowsAScrollBarWhileItHidesParts) {
  // At 1024 x 600 the ready mission's last reward section lies below the view.
  open(MissionScreenMode::Terminal, {1024.0f, 600.0f});
  send(four_section_missions());
  ASSERT_EQ(terminal->selected_entry()->name, "Foreman's Key");
  // Scroll bars are marked as cue regions, so counting those marks tells how many bars are shown.
  // Two are expected: one for the list and one for the detail pane.
  const auto cues = [this] {
    std::size_t n = 0;
    for (const auto& mark : harness->draw().region_marks()) {
      if (mark.region && mark.region->kind == gfx::RegionKind::Cue) ++n;
    }
    return n;
  };
  const std::size_t list_cue = 1;  // the list of 22 rows scrolls too
  EXPECT_FALSE(drawn_text(harness->draw(), ">> Rewards on Turn-In").has_value());
  EXPECT_EQ(cues(), list_cue + 1);

  FrameInput wheel;
  wheel.pointer = {700.0f, 400.0f};  // over the detail pane
  wheel.wheel = -10.0f;
  // The list can scroll as well, so its position is kept to show that the wheel moves only the
  // part under the pointer.
  const float list_scroll = terminal->cursor().scroll;
  harness->frame(wheel);
  EXPECT_GT(terminal->detail_scroll(), 0.0f);
  EXPECT_EQ(terminal->cursor().scroll, list_scroll);
  const gfx::RecordingCanvas& canvas = harness->draw();
  EXPECT_TRUE(drawn_text(canvas, ">> Rewards on Turn-In").has_value());
  // Scrolled to its end, the pane's last part ends inside the view.
  EXPECT_FLOAT_EQ(terminal->detail_scroll(), terminal->detail_height() - (600.0f - 50.0f - 4.0f - 122.0f));
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    // The pane's scrolled part: not the name and badge above it, the close
    // glyph or the buttons' labels under the rule.
    const bool fixed = text.text == "Foreman's Key" || text.text == "READY TO TURN IN" || text.text == "X" ||
                       text.text == "Track" || text.text == "Turn In Mission";
    // In this window the panel starts near 88.5, which puts the detail pane at about 400.5; x
    // below 400 therefore belongs to the list and is left out.
    if (text.baseline.x < 400.0f || fixed) continue;
    EXPECT_GE(text.baseline.y - static_cast<float>(text.size), 122.0f) << text.text;
    EXPECT_LE(text.baseline.y, 550.0f) << text.text;
  }
  // Another mission's detail starts at its top.
  press_down(1);
  EXPECT_EQ(terminal->detail_scroll(), 0.0f);
}

TEST_F(MissionsTerminalTest, ProgressBarsFollowProgressAgainstRequirement) {
  namespace rq = proto::requirement;
  namespace pg = proto::objective_progress;
  using proto::kill_target::Filtered;
  using proto::kill_target::Named;
  struct Case {
    const char* name;
    proto::ObjectiveRequirement requirement;
    proto::ObjectiveProgress progress;
    std::optional<float> fraction;  // none: no bar
  };
  // A bar needs progress that fits the requirement: a count against a flag, or a satisfied flag
  // against a count, draws none. Counts are capped at full, 9 of 4 giving 1.0, and a target of 0
  // is full instead of a division by zero. Per-entry progress takes the lower share, 1/2 and 2/8
  // giving 0.25 and not 3/10. Entries without a progress value are passed over, so one value for
  // two targets can still give 1.0.
  const std::vector<Case> cases{
      {"flag, labelled", rq::Labelled{"x", 0}, pg::Satisfied{}, 1.0f},
      {"flag, extract", rq::ExtractWithItems{}, pg::Satisfied{}, 1.0f},
      {"flag, equip", rq::EquipItem{}, pg::Satisfied{}, 1.0f},
      {"flag, counted", rq::CollectItems{ItemKindTag::Scrap, 4}, pg::Satisfied{}, std::nullopt},
      {"count, collect", rq::CollectItems{ItemKindTag::Scrap, 4}, pg::Count{3}, 0.75f},
      {"count, craft target 0", rq::CraftItem{std::nullopt, 0}, pg::Count{5}, 1.0f},
      {"count, salvage over", rq::SalvageItem{std::nullopt, 4}, pg::Count{9}, 1.0f},
      {"count zero", rq::CollectItems{ItemKindTag::Scrap, 4}, pg::Count{0}, std::nullopt},
      {"count, flag requirement", rq::Labelled{"x", 0}, pg::Count{2}, std::nullopt},
      {"per entry", rq::KillEnemies{{Filtered{{}, 2}, Filtered{{}, 8}}}, pg::PerTarget{{1, 2}}, 0.25f},
      {"per entry, named", rq::KillEnemies{{Named{}, Filtered{{}, 4}}}, pg::PerTarget{{1}}, 1.0f},
      {"per entry, no common position", rq::KillEnemies{{Filtered{{}, 2}}}, pg::PerTarget{{}}, std::nullopt},
      {"per entry, counted requirement", rq::CollectItems{ItemKindTag::Scrap, 4}, pg::PerTarget{{3}},
       std::nullopt},
      {"none", rq::CollectItems{ItemKindTag::Scrap, 4}, pg::Pending{}, std::nullopt},
  };
  // The full bar spans the pane, 1120 - 472 = 648, less 76, so 572 pixels. A drawn width of 429 is
  // then 0.75.
  constexpr float kBar = 648.0f - 76.0f;
  constexpr gfx::Color kFill{0.392f, 0.784f, 1.0f, 1.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    send({{},
          {active_mission(Id::IronGut, "Run", {objective("Goal", false, c.requirement, c.progress)})},
          {}});
    const gfx::RecordingCanvas& canvas = harness->draw();
    std::optional<float> drawn;
    for (const auto& fill : canvas.all<gfx::RecordingCanvas::FillRect>()) {
      // Position and height alone could also match the bar's empty background, so the fill colour
      // has to agree too. The state has a single objective, hence one fill at most is expected.
      if (fill.rect.x == 472.0f && fill.rect.h == 8.0f && fill.color == kFill) drawn = fill.rect.w / kBar;
    }
    ASSERT_EQ(drawn.has_value(), c.fraction.has_value());
    if (c.fraction) {
      EXPECT_NEAR(*drawn, *c.fraction, 1e-5f);
      // The cast cuts off decimals, which loses nothing here: 0.25, 0.75 and 1 are exact in binary
      // and give 25, 75 and 100.
      EXPECT_TRUE(
          drawn_text(canvas, std::to_string(static_cast<int>(*c.fraction * 100.0f)) + "%").has_value());
    }
  }
}

TEST_F(MissionsTerminalTest, LongServerTextsArriveBoundedAndAreKept) {
  open();
  // The state as the session's intake hands it over.
  proto::ServerMessage message = proto::server_msg::MenuStateUpdated{
      proto::menu_target::MissionsTerminal{},
      proto::menu_state::Missions{
          {available_mission(Id::IronGut, std::string(5000, 'N'), std::string(5000, 'd'))}, {}, {}}};
  // The cut is made here, before the screen sees the state. The terminal itself is only expected
  // to keep what it is given, so without this call the 5000 letters would reach it whole.
  session::bound_server_texts(message);
  send(std::get<proto::menu_state::Missions>(std::get<proto::server_msg::MenuStateUpdated>(message).state));
  ASSERT_TRUE(terminal->missions().has_value());
  const proto::MissionSummary& kept = terminal->missions()->available.front();
  // size() counts bytes and the ellipsis takes three in UTF-8, so a title limited to 200
  // characters measures 202 and a description limited to 2000 measures 2002.
  EXPECT_EQ(kept.title.size(), 199U + 3U);  // 199 letters and "…"
  EXPECT_EQ(kept.description.size(), 1999U + 3U);
}

// Goes through the registration the game uses instead of constructing the screen directly, so a
// missing entry or swapped modes would show here. The request carries the mode as a plain byte, 0
// for the terminal and 1 for the tracker, and the cast gives null if the factory built some other
// screen.
TEST(MissionsTerminalFactory, TheGameLoopsFactoryBuildsTheTerminalAndTheTracker) {
  ui::PlaceholderScreenFactory factory;
  screens::register_station_screens(factory);
  for (const std::uint8_t mode : {0, 1}) {
    const auto screen = factory.make(ui::screen_request::MissionsTerminal{mode});
    const auto* built = ui::screen_as<MissionsTerminalScreen>(*screen);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->mode(), mode == 0 ? MissionScreenMode::Terminal : MissionScreenMode::Tracker);
  }
}

}  // namespace
}  // namespace ferrow::test::missions_terminal_test
