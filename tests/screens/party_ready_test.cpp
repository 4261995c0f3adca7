// The party ready check through the screen harness: the leader's and a
// member's choices, the countdown and its bar, the server's events, the
// client-side end when the server stays silent, and a layout in which no
// text or bar meets a button for one to eight members.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/screens/party_ready_screen.hpp"
#include "ferrow/test_support/match_flow_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"

#include "station_test_support.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::test {
namespace {

using screens::PartyReadyScreen;
using ui::UiAction;
namespace act = ui::ui_action;
namespace msg = proto::client_msg;

// Keeps only the messages of SendSessionCommand actions, in the order they were queued, and drops
// toasts and closes. An empty result therefore does not mean the frame queued nothing; tests that
// need that check the frame's own actions with empty().
std::vector<proto::ClientMessage> commands_of(const std::vector<UiAction>& actions) {
  std::vector<proto::ClientMessage> commands;
  for (const auto& action : actions) {
    if (const auto* command = action.get_if<act::SendSessionCommand>())
      commands.push_back(proto::boxed(command->message));
  }
  return commands;
}

// The counterpart of commands_of for ShowToast: texts in queue order, so a toast shown twice
// appears twice.
std::vector<std::string> toasts_of(const std::vector<UiAction>& actions) {
  std::vector<std::string> toasts;
  for (const auto& action : actions) {
    if (const auto* toast = action.get_if<act::ShowToast>()) toasts.push_back(toast->text);
  }
  return toasts;
}

// Clicks are aimed with this at button rects, which the screen sets when it lays itself out, so a
// frame must have run since the screen was opened.
gfx::Point centre(const gfx::Rect& rect) {
  return {rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
}

// The comparisons are strict, so rects that only share an edge do not overlap: with a spanning x
// 0..10 and b starting at x 10, b.x < a.x + a.w is 10 < 10, which is false.
bool overlaps(const gfx::Rect& a, const gfx::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Each test drives one PartyReadyScreen on a harness stack. The stack owns the screen and ready_
// only observes it, so ready_ must not be used once the screen has closed.
class PartyReady : public ::testing::Test {
 protected:
  // A fixture name gives the local player's role and the party's size: "leader-3" is the leader of
  // a party of three, "member-2" a member of a party of two.
  void open(std::string_view fixture, gfx::Point size = ScreenHarness::kDefaultSize) {
    open_screen(party_ready_fixture(fixture), size);
  }
  // Takes a ready-made screen, for tests that need constructor arguments no fixture name carries.
  // The ASSERTs here end only this helper on failure; the calling test body carries on.
  void open_screen(std::unique_ptr<PartyReadyScreen> screen, gfx::Point size = ScreenHarness::kDefaultSize) {
    // A fresh harness lets a test open one screen after another in a loop without leftovers. It
    // also drops the world_snapshot pointer set before, so armed() has to come after open().
    harness_ = ScreenHarness{size};
    harness_.stack().enter_root(probe_root());
    ASSERT_NE(screen, nullptr);
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
    ready_ = screen.get();
    ASSERT_TRUE(harness_.stack().push_overlay(std::move(screen)));
    (void)harness_.frame({}, 0.0f);  // lays the buttons out; the clock stands
  }
  // The harness gets the address of snapshot_, not a copy, so the snapshot has to stay a member.
  // The test runs a frame after this call before it checks what the screen made of the weapon.
  void armed(bool weapon) {
    snapshot_ = local_player_snapshot(2, weapon);
    harness_.world_snapshot = &snapshot_;
  }
  // Asks the stack instead of ready_, because ready_ would dangle after a close.
  [[nodiscard]] bool open_still() const { return harness_.stack().contains(ui::ScreenKind::PartyReady); }

  ScreenHarness harness_;
  proto::WorldSnapshot snapshot_;
  PartyReadyScreen* ready_ = nullptr;
};

// A leader starts out ready, so neither Enter nor a click on the disabled button queues any
// action. Escape sends CancelPartyDrop, where a member's sends LeavePartyDrop, and sending it does
// not close the screen.
TEST_F(PartyReady, TheLeaderIsReadyAndCanOnlyCancel) {
  open("leader-3");
  const gfx::RecordingCanvas& canvas = harness_.draw();
  EXPECT_TRUE(drawn_text(canvas, "[ENTER] Ready  |  [ESC] Cancel").has_value());
  EXPECT_EQ(ready_->ready_button().label, "READY!");
  EXPECT_FALSE(ready_->ready_button().enabled);
  EXPECT_EQ(ready_->leave_button().label, "CANCEL");
  EXPECT_TRUE(harness_.frame(FrameInput::press({gfx::Key::Return})).empty());
  EXPECT_TRUE(harness_.frame(FrameInput::click(centre(ready_->ready_button().rect))).empty());
  EXPECT_EQ(commands_of(harness_.frame(FrameInput::press({gfx::Key::Escape}))),
            (std::vector<proto::ClientMessage>{msg::CancelPartyDrop{}}));
  EXPECT_TRUE(open_still());  // until the server answers
}

TEST_F(PartyReady, AMemberChoosesALoadoutThenReadiesUp) {
  // One way through the loadout choice. What "accept" means depends on the weapon: Enter picks own
  // gear (0) for an armed player and the starter kit (1) for an unarmed one.
  struct Row {
    std::string name;
    bool weapon;
    std::string_view choice;  // "accept", "own", "starter"
    std::optional<std::uint8_t> starter;  // the ready's flag; none when nothing was chosen
  };
  const std::vector<Row> rows = {
      {"armed accept takes own gear", true, "accept", 0},
      {"unarmed accept takes the starter kit", false, "accept", 1},
      {"unarmed YOUR LOADOUT", false, "own", 0},
      {"unarmed STANDARD ISSUE", false, "starter", 1},
      {"armed STANDARD ISSUE is disabled", true, "starter", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    open("member-3");
    armed(row.weapon);
    (void)harness_.frame({});
    // The label follows the snapshot: with a weapon in hand the starter button is disabled and
    // says why.
    EXPECT_EQ(ready_->starter_button().label, row.weapon ? "WEAPON EQUIPPED" : "STANDARD ISSUE");
    EXPECT_TRUE(drawn_text(harness_.draw(), "[ENTER] Accept  |  [ESC] Leave").has_value());
    // Enter stands for "accept"; the other two choices replace it with a click on their button.
    FrameInput choose = FrameInput::press({gfx::Key::Return});
    if (row.choice == "own") choose = FrameInput::click(centre(ready_->own_loadout_button().rect));
    if (row.choice == "starter") choose = FrameInput::click(centre(ready_->starter_button().rect));
    EXPECT_TRUE(harness_.frame(choose).empty());  // choosing sends nothing
    EXPECT_EQ(ready_->loadout_chosen(), row.starter.has_value());
    // The disabled button left the choice open, so there is no ready to test in this row.
    if (!row.starter) continue;
    EXPECT_TRUE(drawn_text(harness_.draw(), "[ENTER] Ready  |  [ESC] Leave").has_value());
    // The rest of the burst that accepted does not ready; a press of its own does.
    if (row.choice == "accept") {
      // This Enter comes 0.1 s after the accepting one and is swallowed; the next comes 0.5 s
      // later and counts.
      EXPECT_TRUE(commands_of(harness_.frame(FrameInput::press({gfx::Key::Return}), 0.1f)).empty());
    }
    EXPECT_EQ(commands_of(harness_.frame(FrameInput::press({gfx::Key::Return}), 0.5f)),
              (std::vector<proto::ClientMessage>{msg::PartyDropReady{*row.starter}}));
    EXPECT_TRUE(harness_.frame(FrameInput::press({gfx::Key::Return})).empty());  // once only
    (void)harness_.frame({});
    // No server event was offered, so the label shows that the screen marks the local player ready
    // as soon as the message is sent.
    EXPECT_EQ(ready_->ready_button().label, "READY!");
  }
}

TEST_F(PartyReady, TheCountdownTurnsRedBelowTenAndTheBarShrinks) {
  open("member-2");
  // Draws anew on each call, so the text found reflects the clock as the last frame left it.
  const auto time_text = [this](std::string_view text) { return drawn_text(harness_.draw(), text); };
  const auto light = time_text("Time: 30s");
  ASSERT_TRUE(light.has_value());
  EXPECT_FLOAT_EQ(light->color.r, 0.784f);
  (void)harness_.frame({}, 21.0f);
  const auto red = time_text("Time: 9s");
  ASSERT_TRUE(red.has_value());
  EXPECT_FLOAT_EQ(red->color.g, 0.314f);
  const gfx::RecordingCanvas& canvas = harness_.draw();
  EXPECT_TRUE(drawn_text(canvas, "9s remaining").has_value());
  // f = 9 / 30: the fill is 460 × 0.3 wide, towards red.
  const auto fills = canvas.all<gfx::RecordingCanvas::FillRect>();
  // The bar's rects are recognised by their height of 8. The alpha test narrows that to the opaque
  // one, the fill, whose width and colour follow the time left.
  const auto bar = std::find_if(fills.begin(), fills.end(),
                                [](const auto& fill) { return fill.rect.h == 8.0f && fill.color.a == 1.0f; });
  ASSERT_NE(bar, fills.end());
  // 9 of 30 seconds gives f = 0.3 and a width of 138. Red rises from 0.392 towards 1 as f falls,
  // here to about 0.818, while green drops from 0.784 towards 0, here to about 0.235.
  EXPECT_NEAR(bar->rect.w, 460.0f * 0.3f, 0.01f);
  EXPECT_NEAR(bar->color.r, 0.392f + 0.608f * 0.7f, 1e-4f);
  EXPECT_NEAR(bar->color.g, 0.784f * 0.3f, 1e-4f);
}

TEST_F(PartyReady, TheHeaderAndTheBarShowTheSameWholeSecondsAndTheBarTextStandsOnTheBar) {
  // Seconds are cut off, not rounded: 0.5 s in, 29.5 s remain and both texts say 29; at 20.4 s,
  // 9.6 s remain and they say 9. The last case shows "0" while 0.1 s is still left.
  struct Case {
    float elapsed;
    std::string seconds;
  };
  for (const Case& c : {Case{0.0f, "30"}, Case{0.5f, "29"}, Case{1.0f, "29"}, Case{20.4f, "9"}, Case{29.9f, "0"}}) {
    SCOPED_TRACE(c.elapsed);
    open("member-2");
    if (c.elapsed > 0.0f) (void)harness_.frame({}, c.elapsed);
    const gfx::RecordingCanvas& canvas = harness_.draw();
    EXPECT_TRUE(drawn_text(canvas, "Time: " + c.seconds + "s").has_value());
    const auto remaining = drawn_text(canvas, c.seconds + "s remaining");
    ASSERT_TRUE(remaining.has_value());
    const auto fills = canvas.all<gfx::RecordingCanvas::FillRect>();
    const auto bar = std::find_if(fills.begin(), fills.end(), [](const auto& fill) { return fill.rect.h == 8.0f; });
    // The 3 pixels added to the baseline stand for the descenders: a baseline at y 100 needs the
    // bar to start at 103 or lower down.
    ASSERT_NE(bar, fills.end());
    // The text's descenders end above the bar, and it ends where the bar does.
    EXPECT_LE(remaining->baseline.y + 3.0f, bar->rect.y);
    // The drawn text records only its left end, so its right end comes from measuring it at the
    // size it was drawn with.
    const float width = gfx::measure_text(remaining->text, gfx::Font::ui(), remaining->size).width;
    EXPECT_NEAR(remaining->baseline.x + width, bar->rect.x + bar->rect.w, 0.01f);
  }
}

// The drop line names the zone by the label the server sends, for a region
// and for the map's default zone alike; without one it falls back on the
// target itself.
TEST_F(PartyReady, TheDropLineNamesTheZoneByItsLabelWheneverItHasOne) {
  // The empty label is a case of its own: it counts as no label and must not leave a bare "Drop:
  // ".
  struct Case {
    const char* name;
    proto::DropTarget target;
    std::optional<std::string> label;
    std::string line;
  };
  // The id 12 comes back in the fallback text "Region #12" when no label is given.
  const proto::DropTarget depot = proto::drop_target::Region{proto::RegionId{12}};
  const std::vector<Case> cases = {
      {"default, no label", proto::drop_target::MapDefault{}, std::nullopt, "Drop: Map Default"},
      {"default, labelled", proto::drop_target::MapDefault{}, "Settlement Gate", "Drop: Settlement Gate"},
      {"default, empty label", proto::drop_target::MapDefault{}, "", "Drop: Map Default"},
      {"region, labelled", depot, "Depot", "Drop: Depot"},
      {"region, no label", depot, std::nullopt, "Drop: Region #12"},
  };
  for (const Case& c : cases) {
    open_screen(std::make_unique<PartyReadyScreen>(MapTemplate::AbandonedSettlement, 1, 2, party_members(2),
                                                   30, c.target, c.label));
    EXPECT_TRUE(drawn_text(harness_.draw(), c.line).has_value()) << c.name;
  }
}

// The bar's text, "DEPLOYING..." once all are ready, "{}s remaining" before,
// keeps room above the bar under its ink and stays clear of the last member's
// row, whatever the window and the number of members.
TEST_F(PartyReady, TheBarsTextKeepsRoomAboveTheBar) {
  // The smallest gap in pixels, asked for both between the text and the bar and between the last
  // row and the text.
  constexpr float kRoom = 6.0f;
  for (const gfx::Point size : {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f}}) {
    for (const std::string_view fixture : {"member-1", "member-3", "leader-3"}) {
      SCOPED_TRACE(testing::Message() << fixture << " at " << size.x);
      open(fixture, size);
      const gfx::RecordingCanvas& canvas = harness_.draw();
      const auto fills = canvas.all<gfx::RecordingCanvas::FillRect>();
      const auto bar = std::find_if(fills.begin(), fills.end(), [](const auto& fill) { return fill.rect.h == 8.0f; });
      ASSERT_NE(bar, fills.end());
      std::optional<gfx::RecordingCanvas::Text> label;
      float rows_bottom = 0.0f;
      for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
        // offset_y runs from the baseline up to the top of the ink. With a baseline at 100, an
        // offset of 10 and a height of 13, the ink covers y 90 to 103.
        const gfx::TextMetrics ink = gfx::measure_text(text.text, gfx::Font::ui(), text.size);
        if (text.text == "DEPLOYING..." || text.text.ends_with("remaining")) {
          label = text;
          EXPECT_GE(bar->rect.y - (text.baseline.y - ink.offset_y + ink.height), kRoom) << text.text;
        } else if (text.text == "[READY]" || text.text == "[...]") {
          // y grows downwards, so the maximum is the lower edge of the lowest member row.
          rows_bottom = std::max(rows_bottom, text.baseline.y - ink.offset_y + ink.height);
        }
      }
      ASSERT_TRUE(label.has_value());
      const gfx::TextMetrics ink = gfx::measure_text(label->text, gfx::Font::ui(), label->size);
      EXPECT_GE(label->baseline.y - ink.offset_y - rows_bottom, kRoom);
    }
  }
}

TEST_F(PartyReady, TheLastReadyMemberFillsTheBarGreen) {
  open("member-2");
  // The leader counts as ready from the start, so player 2 completes the party of two. offer()
  // answering true means the screen took the event.
  ASSERT_TRUE(harness_.offer(session::client_event::PartyDropMemberReady{2}));
  const gfx::RecordingCanvas& canvas = harness_.draw();
  const auto deploying = drawn_text(canvas, "DEPLOYING...");
  ASSERT_TRUE(deploying.has_value());
  EXPECT_FALSE(drawn_text(canvas, "30s remaining").has_value());
  const auto fills = canvas.all<gfx::RecordingCanvas::FillRect>();
  // At 30 s the countdown fill would be 460 wide as well; the green of 0.863 instead of 0.784 is
  // what tells the finished bar apart.
  EXPECT_TRUE(std::any_of(fills.begin(), fills.end(), [](const auto& fill) {
    return fill.rect.h == 8.0f && fill.rect.w == 460.0f && fill.color.g == 0.863f;
  }));
}

// The leader's "* " is not handed on: player 2 moves to the front of the list but gets no mark.
TEST_F(PartyReady, ALeavingLeaderTakesTheMarkAlong) {
  open("member-3");
  EXPECT_TRUE(drawn_text(harness_.draw(), "* ").has_value());
  ASSERT_TRUE(harness_.offer(session::client_event::PartyDropMemberLeft{1}));
  EXPECT_EQ(ready_->members().size(), 2u);
  EXPECT_EQ(ready_->members().front().player_id, 2u);
  EXPECT_FALSE(drawn_text(harness_.draw(), "* ").has_value());
  // An event that is none of this screen's business is declined with false.
  EXPECT_FALSE(ready_->on_client_event(session::client_event::StarterLoadoutReady{}));
}

// The event alone does not take the screen off the stack; the next frame does, and it queues no
// action while doing so.
TEST_F(PartyReady, ACancelEndsItOnTheNextUpdate) {
  open("member-2");
  ASSERT_TRUE(harness_.offer(session::client_event::PartyDropCancelled{"leader left"}));
  EXPECT_TRUE(open_still());
  EXPECT_TRUE(harness_.frame({}).empty());
  EXPECT_FALSE(open_still());
}

// Counts texts that match exactly, where drawn_text only tells whether one was drawn. The tests
// need the number of "[READY]" tags.
std::size_t count_drawn(const gfx::RecordingCanvas& canvas, std::string_view content) {
  const auto texts = canvas.all<gfx::RecordingCanvas::Text>();
  return static_cast<std::size_t>(
      std::count_if(texts.begin(), texts.end(), [&](const auto& text) { return text.text == content; }));
}

// Each member's READY is drawn as it arrives, the last one too although the
// launch comes with it: the launched check stays a moment, everyone ready and
// the party deploying, its keys ignored, and then closes.
TEST_F(PartyReady, EachReadyIsDrawnAsItArrivesAlsoTheOneThatCameWithTheLaunch) {
  open("leader-3");  // Ada leads, ready; Brannock (2) and Cyra (3) not yet
  EXPECT_EQ(count_drawn(harness_.draw(), "[READY]"), 1u);
  ASSERT_TRUE(harness_.offer(session::client_event::PartyDropMemberReady{2}));
  EXPECT_TRUE(harness_.frame({}).empty());
  EXPECT_EQ(count_drawn(harness_.draw(), "[READY]"), 2u);

  // Both events arrive before a frame runs, so the draw that follows has to show the third ready
  // and the launch together.
  ASSERT_TRUE(harness_.offer(session::client_event::PartyDropMemberReady{3}));
  ASSERT_TRUE(harness_.offer(session::client_event::PartyDropLaunching{9}));
  EXPECT_TRUE(harness_.frame({}).empty());
  ASSERT_TRUE(open_still());
  const gfx::RecordingCanvas& launched = harness_.draw();
  EXPECT_EQ(count_drawn(launched, "[READY]"), 3u);
  EXPECT_EQ(count_drawn(launched, "[...]"), 0u);
  EXPECT_TRUE(drawn_text(launched, "DEPLOYING...").has_value());
  // An Escape during the hold sends no CancelPartyDrop. The screen is still up after this half
  // second, so the hold is longer than that; a full hold on top of it closes the screen.
  EXPECT_TRUE(harness_.frame(FrameInput::press({gfx::Key::Escape}), 0.5f).empty());
  EXPECT_TRUE(open_still());
  EXPECT_TRUE(harness_.frame({}, PartyReadyScreen::kLaunchHoldSeconds).empty());
  EXPECT_FALSE(open_still());
}

TEST_F(PartyReady, WithNoServerEventItGivesUpFifteenSecondsAfterTheCountdown) {
  struct Row {
    std::string fixture;
    proto::ClientMessage sent;
  };
  for (const Row& row : {Row{"member-3", msg::LeavePartyDrop{}}, Row{"leader-3", msg::CancelPartyDrop{}}}) {
    SCOPED_TRACE(row.fixture);
    open(row.fixture);
    std::vector<proto::ClientMessage> sent;
    std::vector<std::string> toasts;
    int frames = 0;
    // The limit of 60 frames ends the loop if the screen never closes. The condition is tested
    // before each frame, so the frame that closes the screen is counted too.
    while (open_still() && frames < 60) {
      const std::vector<UiAction> actions = harness_.frame({}, 1.0f);
      // Commands and toasts are gathered over every frame, so the checks below also fail if the
      // message or the toast comes twice.
      for (auto& command : commands_of(actions)) sent.push_back(command);
      for (auto& toast : toasts_of(actions)) toasts.push_back(toast);
      ++frames;
    }
    EXPECT_EQ(frames, 45);  // 30 s of countdown and 15 s more
    EXPECT_EQ(sent, (std::vector<proto::ClientMessage>{row.sent}));
    EXPECT_EQ(toasts, (std::vector<std::string>{"Party drop timed out"}));
  }
}

// The second press, 1 s after the first send, is held back. The third comes 2.5 s after that send
// but only 1.5 s after the blocked press, so a blocked press does not restart the wait. The click
// half a second later is blocked as well: key and button share one limit.
TEST_F(PartyReady, LeaveIsSentAtMostOnceEveryTwoSeconds) {
  open("member-2");
  const auto escape = [this](float dt) {
    return commands_of(harness_.frame(FrameInput::press({gfx::Key::Escape}), dt)).size();
  };
  EXPECT_EQ(escape(0.1f), 1u);
  EXPECT_EQ(escape(1.0f), 0u);
  EXPECT_EQ(escape(1.5f), 1u);
  EXPECT_EQ(commands_of(harness_.frame(FrameInput::click(centre(ready_->leave_button().rect)), 0.5f)).size(), 0u);
}

TEST_F(PartyReady, AHugeCountdownIsCappedAndManyMembersFitInEightRows) {
  // This screen is never put on a stack: the cap of 600 seconds and the row limit already hold
  // after construction.
  PartyReadyScreen screen(MapTemplate::TestArena, 1, 2, party_members(40), 0xffffffffu,
                          proto::drop_target::MapDefault{}, std::nullopt);
  EXPECT_FLOAT_EQ(screen.countdown(), 600.0f);
  EXPECT_EQ(screen.rows_shown(), 8u);
  harness_.stack().enter_root(probe_root());
  ASSERT_TRUE(harness_.stack().push_overlay(std::make_unique<PartyReadyScreen>(
      MapTemplate::TestArena, 1, 2, party_members(40), 30, proto::drop_target::MapDefault{}, std::nullopt)));
  (void)harness_.frame({});
  // With 40 members, seven rows show a member and the eighth holds the summary: 7 + 33 = 40.
  EXPECT_TRUE(drawn_text(harness_.draw(), "+33 more").has_value());
}

TEST_F(PartyReady, NoTextOrBarMeetsAButtonForOneToEightMembers) {
  const gfx::Font font = gfx::Font::ui();
  gfx::RecordingCanvas measurer;
  for (const gfx::Point size : {gfx::Point{1280.0f, 720.0f}, gfx::Point{1920.0f, 1080.0f}}) {
    for (const std::string_view who : {"leader-", "member-"}) {
      // Eight is the most members that fit without a "+N more" row, so these sizes cover every
      // full list.
      for (int n = 1; n <= 8; ++n) {
        const std::string fixture = std::string(who) + std::to_string(n);
        SCOPED_TRACE(fixture + " at " + std::to_string(static_cast<int>(size.x)));
        open(fixture, size);
        const gfx::RecordingCanvas& canvas = harness_.draw();
        const gfx::Rect panel = ready_->layout(size).rect;
        std::vector<gfx::Rect> buttons;
        // All four rects are collected for both roles, whether or not the role at hand draws the
        // button.
        for (const auto* button : {&ready_->ready_button(), &ready_->leave_button(), &ready_->own_loadout_button(),
                                   &ready_->starter_button()}) {
          buttons.push_back(button->rect);
        }
        std::vector<gfx::Rect> checked;
        for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
          const bool member_row = std::any_of(ready_->members().begin(), ready_->members().end(),
                                              [&](const auto& m) { return m.name == text.text; });
          const bool checked_text = member_row || text.text == "[READY]" || text.text == "[...]" ||
                                    text.text.ends_with("remaining") || text.text == "DEPLOYING..." ||
                                    text.text == "Choose your loadout:" || text.text.starts_with("[SPACE]");
          if (!checked_text) continue;
          const float width = measurer.measure_text(text.text, font, text.size).width;
          const float size_px = static_cast<float>(text.size);
          // A generous box instead of the exact ink: it starts one text size above the baseline
          // and is 1.25 sizes high, leaving a quarter below for descenders. Size 16 at baseline
          // 100 gives y 84 to 104.
          checked.push_back({text.baseline.x, text.baseline.y - size_px, width, size_px * 1.25f});
          if (text.text.ends_with("remaining")) {
            // The bar's text must also end at least 10 pixels inside the panel's right edge; the
            // 0.01 absorbs float error.
            EXPECT_LE(text.baseline.x + width, panel.x + panel.w - 10.0f + 0.01f);
          }
        }
        for (const auto& fill : canvas.all<gfx::RecordingCanvas::FillRect>()) {
          if (fill.rect.h == 8.0f) checked.push_back(fill.rect);
        }
        // Each member brings a name and a tag, and the bar and its text add two: at least 8 for a
        // party of three. Without this check the loop below could pass because the filter matched
        // nothing.
        EXPECT_GE(checked.size(), static_cast<std::size_t>(2 * n + 2));
        for (const gfx::Rect& rect : checked) {
          for (const gfx::Rect& button : buttons) {
            EXPECT_FALSE(overlaps(rect, button)) << rect.x << "," << rect.y << " " << rect.w << "x" << rect.h;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace ferrow::test
