/*
 * Drives a GameScreen one frame at a time with hand-built snapshots, sessions and input, then
 * checks the state left on the screen and the actions it queued. Some tests fill a Frame and call
 * its update directly; the chat tests about typed bursts go through ChatBench, which feeds window
 * input to a screen stack. Screen state carries over from frame to frame, so the order of the
 * updates matters and each table case starts from a fresh screen. A Frame keeps its input and
 * snapshot between updates too: a second update without changes repeats the same keys.
 */
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/guest_badge.hpp"
#include "ferrow/test_support/allocation_counter.hpp"
#include "ferrow/test_support/screen_harness.hpp"

#include "game_screen_fixtures.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::game::game_screen_update_test {
namespace {

using game::testing::camera_at;
using game::testing::FakeSessionView;
using game::testing::Frame;
using game::testing::open_map;
using game::testing::snapshot_at;

// One frame at 60 frames per second, small next to the margins in the timing cases below.
constexpr float kDt = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;

// An instance counts as new when the snapshot's instance_id differs from the previous one. Facing
// is then taken straight from the rotation instead of being turned towards it.
TEST(GameScreenUpdate, FirstSnapshotSetsTheFacingAndANewInstanceResets) {
  auto screen = GameScreen::create();
  FakeSessionView session;
  Frame frame;
  frame.session = &session;
  frame.snapshot = snapshot_at(2.0f, 2.0f);
  frame.snapshot->local_player.rotation = 1.5f;
  // Pushed before the first snapshot, which must not count as a change of instance: the ping has
  // to survive that frame.
  screen->ping_list.push_back(ui::Ping{1, {}, 5.0f, 0, 0});
  frame.update(*screen, kDt);
  EXPECT_FLOAT_EQ(screen->facing_angle, 1.5f);
  EXPECT_EQ(screen->ping_list.size(), 1u);
  EXPECT_EQ(session.banner_clears, 0u);

  // Rotation changes in the same frame as the id, so reaching 0.5 at once tells a reset from an
  // ordinary turn.
  frame.snapshot->instance_id = 2;
  frame.snapshot->local_player.rotation = 0.5f;
  frame.update(*screen, kDt);
  EXPECT_FLOAT_EQ(screen->facing_angle, 0.5f);
  EXPECT_TRUE(screen->ping_list.empty());
  EXPECT_EQ(session.banner_clears, 1u);
}

// Each case takes two frames: the first snapshot sets the facing to `from`, the second makes it
// turn towards `to`.
TEST(GameScreenUpdate, FacingSpringTurnsTheShortWayAndSnapsWhenClose) {
  struct Case {
    float from;
    float to;
    float velocity;
    bool snaps;
    // Not read when the case snaps; the velocity must then be exactly zero.
    float sign;  // of the new velocity
  };
  // From 0.1 the first target is about 3.152 ahead, more than pi, so the short way is about 3.132
  // backwards and the velocity turns negative. The second is about 3.132 ahead and goes forwards.
  // The third is only about 0.00001 away and snaps.
  const Case cases[] = {
      {0.1f, 0.1f + kPi + 0.01f, 0.0f, false, -1.0f},  // just over pi: backwards
      {0.1f, 0.1f + kPi - 0.01f, 0.0f, false, 1.0f},
      {1.0f, 1.00001f, 0.0f, true, 0.0f},
  };
  for (const Case& c : cases) {
    auto screen = GameScreen::create();
    Frame frame;
    frame.snapshot = snapshot_at(2.0f, 2.0f);
    frame.snapshot->local_player.rotation = c.from;
    frame.update(*screen, kDt);
    screen->facing_velocity = c.velocity;
    frame.snapshot->local_player.rotation = c.to;
    frame.update(*screen, kDt);
    if (c.snaps) {
      // Compared exactly, because a snap assigns the target itself; a spring that only came near
      // it would fail here.
      EXPECT_EQ(screen->facing_angle, c.to);
      EXPECT_EQ(screen->facing_velocity, 0.0f);
    } else {
      EXPECT_EQ(std::signbit(screen->facing_velocity), c.sign < 0.0f) << c.to;
      // The facing stays in the half-open range from 0 to 2 pi, whichever way it turns.
      EXPECT_GE(screen->facing_angle, 0.0f);
      EXPECT_LT(screen->facing_angle, 2.0f * kPi);
    }
  }
  // A rotation that is not a number leaves the facing alone.
  auto screen = GameScreen::create();
  Frame frame;
  frame.snapshot = snapshot_at(2.0f, 2.0f);
  frame.snapshot->local_player.rotation = 1.0f;
  frame.update(*screen, kDt);
  // NaN spreads through arithmetic, so a single bad rotation let into the spring would spoil the
  // facing for the frames after it as well.
  frame.snapshot->local_player.rotation = std::nanf("");
  frame.update(*screen, kDt);
  EXPECT_FLOAT_EQ(screen->facing_angle, 1.0f);
}

// Idle time closes the panel after about 5 seconds in a match and about 10 outside one. Firing
// closes it at once, even with no idle time.
TEST(GameScreenUpdate, PlayersPanelClosesWhenIdleOrInCombat) {
  struct Case {
    bool unlimited;
    float idle;
    bool firing;
    bool open_after;
  };
  // The idle values lie 0.1 seconds to either side of the limit, several times kDt, so a case does
  // not hinge on rounding in the frame's own step.
  const Case cases[] = {{false, 4.9f, false, true},
                        {false, 5.1f, false, false},
                        {true, 9.9f, false, true},
                        {true, 10.1f, false, false},
                        {false, 0.0f, true, false}};
  for (const Case& c : cases) {
    auto screen = GameScreen::create();
    Frame frame;
    frame.snapshot = snapshot_at(2.0f, 2.0f);
    frame.snapshot->in_match = !c.unlimited;
    // Firing is told from the shot bloom in the snapshot; there is no trigger input in these
    // cases.
    frame.snapshot->local_player.per_shot_bloom = c.firing ? 0.2f : 0.0f;
    screen->players_panel.open = true;
    // Starts one frame short so that the update's own kDt brings the idle time to c.idle.
    screen->players_panel.idle_time = c.idle - kDt;
    frame.update(*screen, kDt);
    EXPECT_EQ(screen->players_panel.open, c.open_after) << c.idle;
  }
}

// Three players are in the roster but row 1 is the last, because the local player gets no row: Ann
// is row 0 and Bob row 1. The invite must therefore carry id 9, not the id at roster index 1.
TEST(GameScreenUpdate, PlayersPanelKeysMoveTheSelectionAndInvite) {
  auto screen = GameScreen::create();
  screen->roster = {{7, "me", true}, {8, "Ann", true}, {9, "Bob", true}};
  screen->players_panel.open = true;
  Frame frame;
  frame.snapshot = snapshot_at(2.0f, 2.0f);
  frame.input.chars = {U's'};
  frame.input.typed = {gfx::TypedEvent::typed(U's')};
  frame.update(*screen, kDt);
  EXPECT_EQ(screen->players_panel.selected, 1u);
  frame.update(*screen, kDt);  // already on the last row
  EXPECT_EQ(screen->players_panel.selected, 1u);
  frame.input.chars = {U'I'};
  frame.input.typed = {gfx::TypedEvent::typed(U'I')};
  frame.update(*screen, kDt);
  const auto invites = game::testing::actions_of<ui::ui_action::SocialInvitePlayer>(frame.actions);
  // Stops the test before invites[0] is read from an empty list.
  ASSERT_EQ(invites.size(), 1u);
  EXPECT_EQ(invites[0]->player_id, 9u);
}

// The `a` typed before the slash is left out of the line, while the slash both opens it and
// becomes its first character.
TEST(GameScreenChat, SlashOpensTheLineAndBackspaceOnEmptyClosesIt) {
  auto screen = GameScreen::create();
  Frame frame;
  frame.input.typed = {gfx::TypedEvent::typed(U'a'), gfx::TypedEvent::typed(U'/')};
  frame.update(*screen, kDt);
  EXPECT_TRUE(screen->chat.open);
  EXPECT_EQ(screen->chat.input(), "/");

  frame.input.typed = {gfx::TypedEvent::backspace()};
  frame.update(*screen, kDt);
  EXPECT_TRUE(screen->chat.open);
  EXPECT_EQ(screen->chat.input(), "");
  // The backspace is still in the frame's input and now meets an empty line, which closes the
  // chat. Deleting the last character and closing take two separate backspaces.
  frame.update(*screen, kDt);
  EXPECT_FALSE(screen->chat.open);
}

// The game screen as the root of a screen stack, fed frames the way the
// window layer records them.
struct ChatBench {
  ferrow::test::ScreenHarness harness;
  // Borrowed: the harness's stack owns the screen, so the pointer is good only as long as the
  // bench.
  GameScreen* screen = nullptr;
  // Kept between frames, so a key pressed and not released is still held in the next one.
  gfx::InputState window;

  ChatBench() {
    auto made = GameScreen::create();
    // Taken before the move below, which leaves `made` empty.
    screen = made.get();
    harness.stack().enter_root(std::move(made));
  }
  // One frame in which `keys` were typed ("\r" is Return, "\b" Backspace).
  std::vector<ui::UiAction> burst(std::u32string_view keys) {
    ferrow::test::type_burst(window, keys);
    return harness.frame(window);
  }
};

struct OpeningFrameCase {
  std::string name;
  std::u32string typed;
  bool open;
  // Expected content of the chat input, empty also when the chat is closed.
  std::string line;
  bool help_opened;
};

// With the chat closed, what was typed before the opening key (Return or "/")
// is play; what follows it goes into the line, in order, and is not play,
// unless the play before it opened something else.
TEST(GameScreenChat, TheFrameThatOpensTheChatKeepsWhatFollowsTheOpeningKey) {
  // Return opens an empty line and is not part of it, so "\rhi" leaves "hi"; a slash opens the
  // line and stays in it. Once Return has opened the line a slash is plain text: "w\r/who" gives
  // "/who" with a single slash.
  const std::vector<OpeningFrameCase> cases = {
      {"a fast /help", U"/help", true, "/help", false},
      {"movement keys before the slash", U"wwa/he", true, "/he", false},
      {"a second slash is typed", U"//", true, "//", false},
      {"text after Enter", U"\rhi", true, "hi", false},
      {"movement keys before Enter", U"wwd\rhi", true, "hi", false},
      {"a slash after Enter opens once", U"w\r/who", true, "/who", false},
      {"Enter alone", U"ww\r", true, "", false},
      // The slash opened the line and the Return sends it.
      {"Enter after a command", U"/who\r", false, "", false},
      // Without an opening key H is play, and so is an H typed before it:
      // the help it opens takes the rest of the frame.
      {"H alone", U"h", false, "", true},
      {"H before Enter", U"h\rh", false, "", true},
      {"R before Enter", U"r\rh", true, "h", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChatBench bench;
    const std::vector<ui::UiAction> actions = bench.burst(c.typed);
    EXPECT_EQ(bench.screen->chat.open, c.open);
    EXPECT_EQ(bench.screen->chat.input(), c.line);
    // Tells an H that was play from one that was text. In "h\rh" the first H opens the help and
    // the rest is dropped, giving one action; in "r\rh" the R takes nothing over, so the H lands
    // in the line and gives none.
    EXPECT_EQ(game::testing::actions_of<ui::ui_action::OpenControlsHelp>(actions).size(),
              c.help_opened ? 1u : 0u);
  }
}

struct SentLineCase {
  std::string name;
  std::u32string typed;  // typed in one frame into the open chat line
  std::vector<std::string> said;
  // Set when an O reached the game as a command; panel_open does the same for L.
  bool social_toggled;
  bool panel_open;
  bool chat_open;
};

// A line sent with a quick Enter: the keys that went into the line are not
// commands, and what follows the Enter in the same frame is play again.
TEST(GameScreenChat, KeysTypedIntoTheLineAreNotCommands) {
  // The words are chosen for their letters: an `l` or `o` leaking out of the line would open the
  // players panel or toggle the social screen. In "hx\bi\r" the backspace removes the x, so "hi"
  // is sent. A hex escape takes in every hex digit after it, so "\x1bl" works because `l` is not
  // one; a letter from a to f there would change the character.
  const std::vector<SentLineCase> cases = {
      {"hello", U"hello\r", {"hello"}, false, false, false},
      {"lol", U"lol\r", {"lol"}, false, false, false},
      {"go", U"go\r", {"go"}, false, false, false},
      {"an O after the Enter is play", U"hi\ro", {"hi"}, true, false, false},
      {"Escape cancels, then L is play", U"lol\x1bl", {}, false, true, false},
      {"Backspaces in the burst", U"hx\bi\r", {"hi"}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChatBench bench;
    (void)bench.burst(U"\r");
    // Return was given a frame of its own, so the burst below meets a line that is already open.
    // Were it closed, the same keys would be play and the case would prove nothing.
    ASSERT_TRUE(bench.screen->chat.open);
    const std::vector<ui::UiAction> actions = bench.burst(c.typed);
    std::vector<std::string> said;
    for (const auto* say : game::testing::actions_of<ui::ui_action::SendGameChat>(actions)) said.push_back(say->text);
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(!game::testing::actions_of<ui::ui_action::ToggleSocial>(actions).empty(), c.social_toggled);
    EXPECT_EQ(bench.screen->players_panel.open, c.panel_open);
    EXPECT_EQ(bench.screen->chat.open, c.chat_open);
  }
}

// L, then Return and "hello all" typed quickly: Return opens the chat over
// the players panel, which closes, and the typed line is the chat's: no
// letter of it acts as a game key (the O of no social screen, the L of no
// panel).
TEST(GameScreenChat, ReturnOpensTheChatWhateverPanelIsOpen) {
  struct Case {
    const char* name;
    // One burst per entry, each delivered as its own frame.
    std::vector<std::u32string> frames;
  };
  const std::vector<Case> cases = {
      {"L, then Return and the line in the next frame", {U"l", U"\rhello all"}},
      {"Return on the open panel, then the line", {U"l", U"\r", U"hello all"}},
      {"a slash on the open panel opens the chat too", {U"l", U"/help all"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChatBench bench;
    std::vector<ui::UiAction> actions;
    for (const std::u32string& keys : c.frames) {
      // Gathered over all frames, since a stray letter could queue its action in any of them.
      for (ui::UiAction& action : bench.burst(keys)) actions.push_back(std::move(action));
    }
    EXPECT_TRUE(bench.screen->chat.open);
    EXPECT_FALSE(bench.screen->players_panel.open);
    // Only the last frame carries text. A leading slash stays in the line and a leading Return
    // does not, so new cases must end in one of these two lines.
    const std::string line = c.frames.back().starts_with(U"/") ? "/help all" : "hello all";
    EXPECT_EQ(bench.screen->chat.input(), line);
    // Opening the players panel queues nothing either: it is state of the screen, not an action.
    EXPECT_TRUE(actions.empty()) << "actions queued: " << actions.size();
  }
}

// The panel that L opens is the last of its frame: a Return and a line
// typed after it in the same frame open no chat over it.
TEST(GameScreenChat, ThePanelLOpensTakesTheRestOfItsFrame) {
  ChatBench bench;
  // Unlike the cases above, L and Return share one frame here. The letters after them must not act
  // as play either, or the `h` and `o` would queue actions.
  const std::vector<ui::UiAction> actions = bench.burst(U"l\rhello all");
  EXPECT_TRUE(bench.screen->players_panel.open);
  EXPECT_FALSE(bench.screen->chat.open);
  EXPECT_EQ(bench.screen->chat.input(), "");
  EXPECT_TRUE(actions.empty()) << "actions queued: " << actions.size();
}

// What followed a Return of an earlier frame never reaches a chat opened later,
// and a Return held down (typed again without a press) opens nothing.
TEST(GameScreenChat, EnterTypesNothingOfEarlierFrames) {
  ChatBench bench;
  (void)bench.burst(U"wa");
  // Pressed as a key and not through a burst, so that it stays held over the following frames.
  bench.window.press_key(gfx::Key::Return);
  (void)bench.harness.frame(bench.window);
  EXPECT_TRUE(bench.screen->chat.open);
  (void)bench.burst(U"\x1b");
  EXPECT_FALSE(bench.screen->chat.open);
  // The second argument marks a repeat of the held key, which must not reopen the chat that Escape
  // has just closed.
  bench.window.press_key(gfx::Key::Return, true);
  (void)bench.harness.frame(bench.window);
  EXPECT_FALSE(bench.screen->chat.open);
  // Released first, so that the Return in the next burst is a new press. The `d` before it is play
  // and stays out of the line.
  bench.window.release_key(gfx::Key::Return);
  (void)bench.burst(U"d\r");
  EXPECT_TRUE(bench.screen->chat.open);
  EXPECT_EQ(bench.screen->chat.input(), "");
}

// The channel falls back to Say when the party goes away, and in_party follows the social snapshot
// on each update shown here.
TEST(GameScreenChat, LeavingThePartySwitchesPartyChatToSay) {
  auto screen = GameScreen::create();
  screen->chat.set_channel(ui::ChatChannel::Party);
  Frame frame;
  frame.social = session::SocialSnapshot{};
  frame.social->party = proto::PartyState{};
  frame.update(*screen, kDt);
  EXPECT_TRUE(screen->chat.in_party);
  EXPECT_EQ(screen->chat.channel(), ui::ChatChannel::Party);
  // Only the party is dropped. The social snapshot stays, so this is leaving a party and not
  // losing the social data.
  frame.social->party.reset();
  frame.update(*screen, kDt);
  EXPECT_FALSE(screen->chat.in_party);
  EXPECT_EQ(screen->chat.channel(), ui::ChatChannel::Say);
}

// Each frame that lists F3 as pressed counts as one press, so two updates with the same input turn
// the overlay on and off again. The entity overlay must not move with it.
TEST(GameScreenUpdate, NetworkOverlayFlipsOncePerPress) {
  auto screen = GameScreen::create();
  Frame frame;
  frame.input.keys_pressed[0] = gfx::Key::F3;
  frame.input.keys_pressed_count = 1;
  frame.update(*screen, kDt);
  EXPECT_TRUE(screen->show_network_debug);
  frame.update(*screen, kDt);
  EXPECT_FALSE(screen->show_network_debug);
  EXPECT_FALSE(screen->show_entity_debug);
}

// Clicks are tested against the rectangle kept from drawing, not against where the badge would be:
// a guest outside a match still gets nothing if it was not drawn.
TEST(GameScreenUpdate, GuestBadgeAnswersOnlyWhereAndWhenItIsDrawn) {
  const gfx::Font font = gfx::Font::ui();
  const gfx::Rect badge = guest_badge_rect(font, 1280.0f);
  EXPECT_NEAR(badge.w, gfx::measure_text("[ Create Account ]", font, 14).width + 20.0f, 1e-4f);
  EXPECT_FLOAT_EQ(badge.x + badge.w, 1280.0f - 55.0f);
  struct Case {
    bool drawn;
    float x;
    bool opens;
  };
  // The left edge belongs to the badge and half a pixel before it does not; half a pixel inside
  // the right edge still hits.
  const Case cases[] = {{true, badge.x, true},
                        {true, badge.x - 0.5f, false},
                        {true, badge.x + badge.w - 0.5f, true},
                        {false, badge.x + 1.0f, false}};  // a frame that did not draw it (overview)
  for (const Case& c : cases) {
    auto screen = GameScreen::create();
    Frame frame;
    frame.is_guest = true;
    frame.snapshot = snapshot_at(2.0f, 2.0f);
    frame.snapshot->in_match = false;
    if (c.drawn) screen->guest_badge_drawn = badge;
    frame.input.left_pressed = true;
    frame.input.pointer_x = c.x;
    frame.input.pointer_y = 10.0f;
    frame.update(*screen, kDt);
    // Clicks are handled in a step of their own after the update, and the action is queued by
    // then.
    frame.clicks(*screen);
    EXPECT_EQ(game::testing::actions_of<ui::ui_action::OpenAccountUpgrade>(frame.actions).size(),
              c.opens ? 1u : 0u)
        << c.x;
  }
}

TEST(GameScreenUpdate, LimitedViewSeesAroundTheEyeAndRemembersIt) {
  auto screen = GameScreen::create();
  FakeSessionView session;
  session.map = open_map(40, 40);
  // Far from the snapshot's 5.5, so that the explored tiles show which of the two positions served
  // as the eye.
  session.predicted = Vec2{20.5f, 20.5f};
  Frame frame;
  frame.session = &session;
  frame.camera = camera_at(20.5f, 20.5f);
  frame.snapshot = snapshot_at(5.5f, 5.5f);  // the predicted position wins
  frame.update(*screen, kDt);
  // The loop below would pass on an empty list without checking anything.
  ASSERT_FALSE(screen->visible_tiles.empty());
  for (const VisibleTile& tile : screen->visible_tiles) {
    // Measured from the tile's centre: tile 13 has its centre at 13.5, exactly 7 from the eye,
    // while tile 12 would be 8 away.
    EXPECT_LE(std::fabs(static_cast<float>(tile.x) + 0.5f - 20.5f), 7.0f);
    EXPECT_LE(std::fabs(static_cast<float>(tile.y) + 0.5f - 20.5f), 7.0f);
  }
  EXPECT_TRUE(screen->explored_tiles.contains(20, 20));
  EXPECT_FALSE(screen->explored_tiles.contains(5, 5));
  // On a first frame nothing was explored before, so the two counts agree only if each visible
  // tile is remembered once and no other tile is. The session is handed the same number of marks,
  // in one call.
  EXPECT_EQ(screen->explored_tiles.count(), screen->visible_tiles.size());
  EXPECT_EQ(session.mark_calls, 1u);
  EXPECT_EQ(session.last_marks.size(), screen->visible_tiles.size());
  EXPECT_EQ(session.mark_all_calls, 0u);
}

TEST(GameScreenUpdate, GlowsBelowHalfATileRevealNothingButKeepTheirLevel) {
  auto screen = GameScreen::create();
  FakeSessionView session;
  session.map = open_map(40, 40);
  Frame frame;
  frame.session = &session;
  frame.camera = camera_at(2.5f, 2.5f);
  frame.snapshot = snapshot_at(2.5f, 2.5f);
  proto::LitAreaSnapshot glow;
  glow.entity_id = 77;
  // About 28 tiles from the viewer on each axis, so a tile explored there can only come from the
  // glow.
  glow.position = {30.5f, 30.5f};
  glow.radius = 0.4f;
  glow.intensity = 1.0f;
  frame.snapshot->tail.lit_areas = {glow};
  frame.update(*screen, kDt);
  EXPECT_FALSE(screen->explored_tiles.contains(30, 30));
  // The level is kept by entity id even while the glow is too small to reveal a tile; at() below
  // would throw if it were missing.
  ASSERT_TRUE(screen->glow_levels.contains(77));
  EXPECT_FLOAT_EQ(screen->glow_levels.at(77), 1.0f);

  // With a radius of 2, tile (31, 31) has its centre about 1.41 from the glow and is revealed;
  // tile (33, 30) is 3 away and is not.
  frame.snapshot->tail.lit_areas[0].radius = 2.0f;
  frame.update(*screen, kDt);
  EXPECT_TRUE(screen->explored_tiles.contains(30, 30));
  EXPECT_TRUE(screen->explored_tiles.contains(31, 31));
  EXPECT_FALSE(screen->explored_tiles.contains(33, 30));
}

// Marked ids arrive in the snapshot, but their areas are in the entity store. Until a store is
// there the ids wait in pending_region_reveals, in the order they came.
TEST(GameScreenUpdate, RegionRevealsWaitForTheWorldEntities) {
  auto screen = GameScreen::create();
  FakeSessionView session;
  auto map = std::make_shared<MapData>(*open_map(20, 20));
  // Tiles are stored row by row, x + y * width, so on this map 20 wide the index is that of tile
  // (12, 10).
  map->tiles[12 + 10 * 20].tag = 1;  // a flagged cell stays hidden
  session.map = map;
  Frame frame;
  frame.session = &session;
  frame.camera = camera_at(2.5f, 2.5f);
  frame.snapshot = snapshot_at(2.5f, 2.5f);
  frame.snapshot->tail.marked_entity_ids = {5, 6};
  frame.update(*screen, kDt);
  EXPECT_EQ(screen->pending_region_reveals, (std::vector<std::uint64_t>{5, 6}));
  EXPECT_FALSE(screen->explored_tiles.contains(11, 10));

  session::WorldEntityStore store;
  // Entity 5 starts at (10, 10) and is 4 by 3, so it covers x 10 to 13 and y 10 to 12: (13, 12) is
  // inside, (14, 10) outside. Entity 6 would reach x 27 on a map that ends at 19.
  store.entries.edit() = {{5, "yard", 10, 10, 4, 3}, {6, "shed", 18, 18, 10, 10}};
  frame.store = &store;
  frame.update(*screen, kDt);
  // The snapshot still lists both ids in this frame, so ids that have been resolved must not be
  // left waiting again.
  EXPECT_TRUE(screen->pending_region_reveals.empty());
  EXPECT_TRUE(screen->explored_tiles.contains(10, 10));
  EXPECT_TRUE(screen->explored_tiles.contains(13, 12));
  EXPECT_FALSE(screen->explored_tiles.contains(12, 10));
  EXPECT_FALSE(screen->explored_tiles.contains(14, 10));
  EXPECT_TRUE(screen->explored_tiles.contains(19, 19));  // clamped to the map
}

// Guards against work per map tile in each frame: the same frames are run on maps of 64 and 512
// tiles a side, and their costs compared.
TEST(GameScreenUpdate, UnlimitedViewCostsTheSameOnASmallAndALargeMap) {
  struct Cost {
    std::size_t allocations = 0;
    std::uint64_t explored_log = 0;
    std::size_t visible = 0;
  };
  const auto measure = [](std::uint64_t side) {
    auto screen = GameScreen::create();
    FakeSessionView session;
    session.map = open_map(side, side);
    Frame frame;
    frame.session = &session;
    // The middle of the smaller map, and the same spot on the larger one, so that the visible
    // counts can be compared.
    frame.camera = camera_at(32.0f, 32.0f);
    frame.snapshot = snapshot_at(32.0f, 32.0f);
    frame.snapshot->in_match = false;
    // Setting up buffers and marking the whole map are costs of the first frames and must stay out
    // of the measurement.
    for (int i = 0; i < 3; ++i) frame.update(*screen, kDt);  // warm up
    const std::size_t mark = screen->explored_tiles.log_mark();
    Cost cost;
    {
      const ferrow::test::AllocationCounter counter;
      for (int i = 0; i < 10; ++i) frame.update(*screen, kDt);
      cost.allocations = counter.count();
    }
    cost.explored_log = screen->explored_tiles.added_since(mark).size();
    cost.visible = screen->visible_tiles.size();
    // The whole map counts as explored through one mark for all; the session is never handed a
    // list of tiles.
    EXPECT_TRUE(screen->explored_tiles.all_marked());
    EXPECT_GT(session.mark_all_calls, 0u);
    EXPECT_EQ(session.mark_calls, 0u);
    return cost;
  };
  const Cost small = measure(64);
  const Cost large = measure(512);
  // Equal, not zero: a frame may allocate, as long as the amount does not grow with the map.
  EXPECT_EQ(small.allocations, large.allocations);
  EXPECT_EQ(small.explored_log, 0u);
  EXPECT_EQ(large.explored_log, 0u);
  EXPECT_EQ(small.visible, large.visible);
  // Fewer than 1200 tiles out of 262144 on the large map, so the visible list follows the camera
  // and not the map.
  EXPECT_LT(large.visible, 40u * 30u);
}

}  // namespace
}  // namespace ferrow::game::game_screen_update_test
