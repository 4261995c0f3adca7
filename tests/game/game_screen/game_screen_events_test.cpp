/*
 * Feeds toasts and client events into a GameScreen and reads back the state they leave: chat
 * lines, cards, world texts, pings, flash times and lights. Tests that need a screen create their
 * own, so nothing carries over between them. The later ones draw the foreground pass into a
 * RecordingCanvas, where a filled rectangle stands for a card. The timing tests draw first and
 * call Frame::update second, because a card's time starts to run with a frame that has shown it.
 */
#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/toast_cards.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "game_screen_fixtures.hpp"

namespace ferrow::game {
namespace {

using game::testing::Frame;
using game::testing::snapshot_at;

// Title and body are fixed so that tests vary just the kind and the position; the world text test
// relies on the title "note" being what appears over the map.
Toast toast_of(std::uint32_t kind, std::optional<Vec2> at = std::nullopt) {
  Toast toast;
  toast.notification.kind = proto::BoundedIndex<36>(kind);
  toast.notification.title = "note";
  toast.notification.body = "more";
  toast.position = at;
  return toast;
}

TEST(GameScreenToast, RoutesEachKindToAChatLineACardOrAWorldText) {
  enum class Shown { Chat, Card, World };
  struct Case {
    std::uint32_t kind;
    Shown shown;
  };
  // The kinds sit next to each other's borders: 3 and 5 around 4, 6 and 8 around 7, 11 before 12
  // and 32 after 31. A range that is one too wide or too narrow in the routing therefore fails
  // here.
  const Case cases[] = {{4, Shown::Chat}, {8, Shown::Chat},  {12, Shown::Chat}, {31, Shown::Chat},
                        {0, Shown::Card}, {3, Shown::Card},  {5, Shown::Card},  {6, Shown::Card},
                        {9, Shown::Card}, {11, Shown::Card}, {32, Shown::Card}, {35, Shown::Card},
                        {7, Shown::World}};
  for (const Case& c : cases) {
    auto screen = GameScreen::create();
    // A position goes with every kind because a world text without one would be dropped on this
    // fresh screen. It must not turn the other kinds into world texts.
    screen->show_toast(toast_of(c.kind, Vec2{3.0f, 4.0f}));
    // All three places are counted for each kind, so a toast that shows up twice, or in the wrong
    // place as well as the right one, fails too.
    EXPECT_EQ(screen->chat.lines().size(), c.shown == Shown::Chat ? 1u : 0u) << c.kind;
    EXPECT_EQ(screen->toast_cards.cards().size(), c.shown == Shown::Card ? 1u : 0u) << c.kind;
    EXPECT_EQ(screen->world_texts.texts().size(), c.shown == Shown::World ? 1u : 0u) << c.kind;
  }
}

TEST(GameScreenToast, WorldNoticesStackUpwardAndNeedAPosition) {
  auto screen = GameScreen::create();
  screen->show_toast(toast_of(7));  // no position, no local position: dropped
  EXPECT_TRUE(screen->world_texts.texts().empty());

  // Three notices at the same spot would cover each other, so each later one goes 0.4 higher than
  // the one before: y is 5.0, then 4.6, then 4.2. Smaller y is further up.
  for (int i = 0; i < 3; ++i) screen->show_toast(toast_of(7, Vec2{2.0f, 5.0f}));
  const auto& texts = screen->world_texts.texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_FLOAT_EQ(texts[0].y, 5.0f);
  EXPECT_FLOAT_EQ(texts[1].y, 4.6f);
  EXPECT_FLOAT_EQ(texts[2].y, 4.2f);
  EXPECT_TRUE(texts[0].always_visible);
  EXPECT_EQ(texts[0].text, "note");

  // Without a position the local player's is used.
  screen->local_player_pos = Vec2{10.0f, 10.0f};
  screen->show_toast(toast_of(7));
  // The new text stands exactly at the player's (10, 10): the three texts at (2, 5) do not push it
  // up, so stacking concerns notices at the same place.
  EXPECT_FLOAT_EQ(screen->world_texts.texts().back().x, 10.0f);
  EXPECT_FLOAT_EQ(screen->world_texts.texts().back().y, 10.0f);
}

TEST(GameScreenEvents, PingsReplaceTheirPlayersEarlierPingAndAreCapped) {
  auto screen = GameScreen::create();
  // Sends the ping as the session would, wrapped in an InfoEvent, and also checks that the screen
  // takes it. Slot and kind stay the same, since the rules tested here depend on the player and
  // the order alone.
  const auto ping = [&](std::uint64_t player, float x) {
    proto::server_msg::PingPlaced placed;
    placed.player_id = player;
    placed.position = {x, 1.0f};
    placed.slot = 2;
    placed.kind = proto::BoundedIndex<4>(1);
    EXPECT_TRUE(screen->on_client_event(session::InfoEvent{session::info_event::PingPlaced{placed}}));
  };
  ping(1, 1.0f);
  ping(2, 2.0f);
  ping(1, 3.0f);
  // Player 1 pinged twice, so the first ping is removed and the new one goes to the end. The list
  // reads 2, 1 and not 1, 2, and the new ping starts with its full 5 seconds.
  ASSERT_EQ(screen->pings().size(), 2u);
  EXPECT_EQ(screen->pings()[0].player_id, 2u);
  EXPECT_EQ(screen->pings()[1].player_id, 1u);
  EXPECT_FLOAT_EQ(screen->pings()[1].position.x, 3.0f);
  EXPECT_FLOAT_EQ(screen->pings()[1].remaining, 5.0f);

  // A hundred more players ping, which makes 102 different players in all. The oldest go first:
  // players 2 and 1, then 100 to 135, which leaves 136 to 199, that is 64 pings.
  for (std::uint64_t id = 100; id < 200; ++id) ping(id, 0.0f);
  ASSERT_EQ(screen->pings().size(), kMaxPings);
  EXPECT_EQ(screen->pings().back().player_id, 199u);
  EXPECT_EQ(screen->pings().front().player_id, 136u);
}

// Eight of the nine kinds are sent here; the ninth, PingPlaced, has the test above. The checks
// build on each other, as the counts of chat lines and world texts run on from one event to the
// next.
TEST(GameScreenEvents, ConsumesItsNineEventsAndLeavesTheRest) {
  auto screen = GameScreen::create();
  screen->local_player_pos = Vec2{1.0f, 1.0f};

  session::info_event::ChatReceived said{"ann", "hello", 0, Vec2{4.0f, 4.0f}, 0, false};
  EXPECT_TRUE(screen->on_client_event(session::InfoEvent{said}));
  ASSERT_EQ(screen->chat.lines().size(), 1u);
  EXPECT_EQ(screen->chat.lines()[0].channel, ui::ChatChannel::Say);
  EXPECT_EQ(screen->world_texts.texts().size(), 1u);  // speech over the speaker

  // This message differs from the first in its fifth value, 1 where that had 0, while the position
  // is the same. The number of world texts staying at 1 shows that the channel, not the position,
  // decides whether speech appears.
  session::info_event::ChatReceived shouted{"bob", "hi all", 0, Vec2{4.0f, 4.0f}, 1, false};
  EXPECT_TRUE(screen->on_client_event(session::InfoEvent{shouted}));
  EXPECT_EQ(screen->chat.lines().back().channel, ui::ChatChannel::ServerGlobal);
  EXPECT_EQ(screen->world_texts.texts().size(), 1u);  // no speech off the proximity channel

  session::IncomingChat direct{proto::chat_target::Direct{9}, "cat", "psst", 9, 0};
  EXPECT_TRUE(screen->on_client_event(session::InfoEvent{session::info_event::SocialChatReceived{direct}}));
  EXPECT_EQ(screen->chat.lines().back().channel, ui::ChatChannel::Direct);

  EXPECT_TRUE(
      screen->on_client_event(session::InfoEvent{session::info_event::RosterUpdated{{{5, "Bob", true}}}}));
  ASSERT_EQ(screen->roster.size(), 1u);

  // The third value decides whether a reveal is queued. With false the event is still consumed but
  // region 3 is not added; with true region 4 is.
  EXPECT_TRUE(
      screen->on_client_event(session::InfoEvent{session::info_event::RegionEntered{"Yard", 3, false}}));
  EXPECT_TRUE(screen->pending_region_reveals.empty());
  EXPECT_TRUE(
      screen->on_client_event(session::InfoEvent{session::info_event::RegionEntered{"Yard", 4, true}}));
  EXPECT_EQ(screen->pending_region_reveals, (std::vector<std::uint64_t>{4}));

  // The zero amount leaves its flash at 0 while the two others start theirs, so a hit lights up
  // just the bars it touched.
  EXPECT_TRUE(screen->on_client_event(
      session::CombatFeedbackEvent{session::combat_feedback::PlayerDamaged{1.0f, 0.0f, 2.0f}}));
  EXPECT_FLOAT_EQ(screen->health_hit_flash, 0.25f);
  EXPECT_FLOAT_EQ(screen->shield_hit_flash, 0.0f);
  EXPECT_FLOAT_EQ(screen->armor_hit_flash, 0.2f);
  EXPECT_TRUE(screen->on_client_event(
      session::CombatFeedbackEvent{session::combat_feedback::ShieldRechargeStarted{}}));
  EXPECT_FLOAT_EQ(screen->shield_recharge_flash, 0.15f);
  EXPECT_TRUE(
      screen->on_client_event(session::CombatFeedbackEvent{session::combat_feedback::WeaponJammed{}}));
  EXPECT_FLOAT_EQ(screen->jam_flash, 0.25f);
  // Three combat feedback events have come in by now but there are two lights, so not each of them
  // adds one.
  EXPECT_EQ(screen->timed_lights.borrow()->lights.lights().size(), 2u);

  // A toast event takes the same way as a direct show_toast call: kind 0 becomes a card.
  EXPECT_TRUE(screen->on_client_event(session::ToastEvent{session::toast_event::Show{toast_of(0)}}));
  EXPECT_EQ(screen->toast_cards.cards().size(), 1u);

  // False tells the caller that the event was not taken here, so it can be handled elsewhere.
  // Returning true for these two would swallow them.
  EXPECT_FALSE(screen->on_client_event(session::InfoEvent{session::info_event::KickedFromHideout{}}));
  EXPECT_FALSE(screen->on_client_event(session::client_event::StarterLoadoutReady{}));
}

TEST(GameScreenEvents, InstanceResetKeepsChatAndCards) {
  auto screen = GameScreen::create();
  // The state that belongs to the instance is filled before the reset; otherwise the empty checks
  // below would pass on a fresh screen without proving anything.
  screen->explored_tiles.reset(8, 8);
  (void)screen->explored_tiles.insert(1, 1);
  screen->ping_list.push_back(ui::Ping{1, {}, 5.0f, 0, 0});
  screen->pending_region_reveals.push_back(3);
  screen->revealed_regions.insert(3);
  screen->show_toast(toast_of(4));
  screen->show_toast(toast_of(0));
  screen->local_player_pos = Vec2{1.0f, 1.0f};
  (void)screen->on_client_event(session::CombatFeedbackEvent{session::combat_feedback::WeaponJammed{}});

  screen->clear_instance_state();
  EXPECT_EQ(screen->explored_tiles.count(), 0u);
  EXPECT_TRUE(screen->pings().empty());
  EXPECT_TRUE(screen->pending_region_reveals.empty());
  EXPECT_TRUE(screen->revealed_regions.empty());
  EXPECT_TRUE(screen->timed_lights.borrow()->lights.lights().empty());
  // The remaining chat line is the kind 4 toast and the remaining card is the kind 0 toast. Both
  // speak to the player, not about the place left behind, so they must outlive the change of
  // instance.
  EXPECT_EQ(screen->chat.lines().size(), 1u);
  EXPECT_EQ(screen->toast_cards.cards().size(), 1u);
}

TEST(GameScreenEvents, CapturesInputWhileTheChatLineOrThePlayersPanelIsOpen) {
  auto screen = GameScreen::create();
  EXPECT_FALSE(screen->captures_input());
  screen->chat.open = true;
  EXPECT_TRUE(screen->captures_input());
  // The chat is closed again first, so that the panel alone has to account for the captured input.
  screen->chat.open = false;
  screen->players_panel.open = true;
  EXPECT_TRUE(screen->captures_input());
}

TEST(GameScreenEvents, TracerSegmentsTravelThenFade) {
  // The last three values of a row work as travel time, fade time and age. The first tracer is 0.5
  // into a travel time of 1.0, so its head is at x 2 of 4 and it is still fully opaque.
  const Tracer tracers[] = {
      {1, {0.0f, 0.0f}, {4.0f, 0.0f}, 1.0f, 0.1f, 0.5f},   // half way
      {2, {0.0f, 0.0f}, {4.0f, 0.0f}, 1.0f, 0.1f, 1.05f},  // arrived, half faded
      {3, {1.0f, 1.0f}, {1.0f, 1.0f}, 0.0f, 0.1f, 0.0f},   // no length
  };
  const std::vector<TracerSegment> segments = tracer_segments(tracers);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_FLOAT_EQ(segments[0].head.x, 2.0f);
  EXPECT_FLOAT_EQ(segments[0].alpha, 1.0f);
  EXPECT_FLOAT_EQ(segments[0].direction.x, 1.0f);
  EXPECT_FLOAT_EQ(segments[1].head.x, 4.0f);
  // Age 1.05 is 0.05 past the arrival at 1.0, half of the 0.1 fade, so alpha is 0.5. The
  // subtraction leaves a rounding error, hence the wider tolerance.
  EXPECT_NEAR(segments[1].alpha, 0.5f, 1e-5f);
  // Start and end are the same point here. Normalising a zero length would divide by zero, so the
  // direction must come out as zero, and a travel time of zero must still give a usable head.
  EXPECT_EQ(segments[2].direction, (Vec2{0.0f, 0.0f}));
  EXPECT_EQ(segments[2].head, (Vec2{1.0f, 1.0f}));
}

TEST(GameScreenEvents, ToastCardsAreDrawnInTheForegroundPass) {
  auto screen = GameScreen::create();
  screen->show_toast(toast_of(0));
  // The card list is advanced directly, not through the screen, because the screen holds a card's
  // time back until it has been drawn.
  screen->toast_cards.update(0.5f);  // faded in
  gfx::RecordingCanvas canvas;
  ui::RenderState render;
  ui::UiRenderer ui;
  ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.0f);
  ctx.ui = &ui;
  screen->draw_foreground(ctx);
  EXPECT_FALSE(canvas.all<gfx::RecordingCanvas::Text>().empty());
}

// The party list and the cards share the top right: in a party the cards stand
// below the list (whose texts showed through a card drawn over them).
TEST(GameScreenEvents, ToastCardsStandBelowThePartyList) {
  auto screen = GameScreen::create();
  screen->show_toast(toast_of(0));
  screen->show_toast(toast_of(1));
  for (int i = 0; i < 10; ++i) screen->toast_cards.update(0.1f);  // settled, full opacity
  ui::RenderState render;
  ui::UiRenderer ui;
  session::SocialSnapshot social;
  // No party, the shortest list and a longer one. The screen and its two cards are reused, so the
  // cards also have to follow a party that appears and grows between frames.
  for (const std::size_t members : {0u, 1u, 4u}) {
    gfx::RecordingCanvas canvas;
    ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.0f);
    ctx.ui = &ui;
    ctx.social_snapshot = &social;
    social.party.reset();
    float lowest_allowed = ui::kToastStackTop;
    if (members > 0) {
      social.party = proto::PartyState{};
      for (std::size_t i = 0; i < members; ++i) social.party->members.push_back({i + 1, "Member", {}});
      // The expected limit comes from the layout function of the list itself, so the test holds
      // when the height of a row changes.
      lowest_allowed = ui::party_status_bottom(ui::kPlayersPanelTop, *social.party);
    }
    screen->draw_foreground(ctx);
    const auto cards = canvas.all<gfx::RecordingCanvas::FillRect>();
    // The party list adds no filled rectangles of its own, so the count is exactly the two cards.
    // It has to hold before front() is read as the first card.
    ASSERT_EQ(cards.size(), 2u) << members << " members";
    EXPECT_GE(cards.front().rect.y, lowest_allowed) << members << " members";
    if (members == 0) {
      EXPECT_FLOAT_EQ(cards.front().rect.y, ui::kToastStackTop);
    }
  }
}

// While an opaque screen over the game screen (the map) hides the cards, they
// wait; once the game screen is drawn again they show for their full time.
TEST(GameScreenEvents, ToastCardsHiddenByAScreenAboveWait) {
  auto screen = GameScreen::create();
  screen->show_toast(toast_of(0));
  Frame frame;
  // The screen is updated but draw_foreground is not called, which is how a covered screen looks
  // to the cards. Their remaining time must not move at all.
  for (int i = 0; i < 100; ++i) frame.update(*screen, 0.05f);  // five seconds under the map
  ASSERT_EQ(screen->toast_cards.cards().size(), 1u);
  EXPECT_FLOAT_EQ(screen->toast_cards.cards().front().remaining, ui::kToastSeconds);

  ui::RenderState render;
  ui::UiRenderer ui;
  float shown_for = 0.0f;
  // The count of 100 frames, five seconds, is a stop: a card that never expires ends the loop and
  // fails the check below instead of hanging the test.
  for (int i = 0; i < 100 && !screen->toast_cards.cards().empty(); ++i) {
    gfx::RecordingCanvas canvas;
    ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.0f);
    ctx.ui = &ui;
    screen->draw_foreground(ctx);
    frame.update(*screen, 0.05f);
    shown_for += 0.05f;
  }
  EXPECT_TRUE(screen->toast_cards.cards().empty());
  // Time is counted in whole frames of 0.05, so the result may be off by one frame; the extra
  // 0.001 covers the rounding of the sum.
  EXPECT_NEAR(shown_for, ui::kToastSeconds, 0.051f);
}

// A card's time runs from the frame that shows it: a notice that comes with a
// new hideout, whose first frame is a long one (the hideout set up, its first
// draw), shows for its full time from there; and a long frame while it
// shows, in which the picture waits to be presented, takes only a tenth of a
// second of it.
TEST(GameScreenEvents, AToastCardShowsItsFullTimeCountedFromTheFrameThatShowsIt) {
  struct Case {
    const char* name;
    bool drawn_before_the_long_frame;
  };
  const Case cases[] = {{"it arrives before the long frame", false}, {"it shows when the long frame comes", true}};
  constexpr float kLongFrame = 2.5f;
  constexpr float kFrame = 0.05f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = GameScreen::create();
    ui::RenderState render;
    ui::UiRenderer ui;
    // A new canvas for each call makes the returned count that of this frame alone and not of all
    // frames so far.
    const auto draw = [&] {
      gfx::RecordingCanvas canvas;
      ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.0f);
      ctx.ui = &ui;
      screen->draw_foreground(ctx);
      return canvas.all<gfx::RecordingCanvas::FillRect>().size();
    };
    Frame frame;
    ASSERT_EQ(draw(), 0u);  // the hideout's first frame, before the notice
    screen->show_toast(toast_of(0));
    float shown_for = 0.0f;
    if (c.drawn_before_the_long_frame) {
      (void)draw();  // placed, fading in
      frame.update(*screen, kFrame);
      shown_for += kFrame;
      // This draw is more than a check: it puts the card on view after the last update, so the
      // long frame that follows meets a card already showing.
      ASSERT_EQ(draw(), 1u) << "the card shows";
    }
    frame.update(*screen, kLongFrame);
    ASSERT_EQ(screen->toast_cards.cards().size(), 1u) << "gone before it showed";

    // Where the count starts depends on the case. Undrawn, the card has lost nothing to the 2.5
    // second frame and starts at 0; drawn, it has used 0.05 plus the 0.1 that a long frame may
    // take, so 0.15.
    float counted = c.drawn_before_the_long_frame ? shown_for + 0.1f : 0.0f;
    // Twice the card's time is the limit, so a card that stays for good makes the test fail and
    // not run forever.
    while (!screen->toast_cards.cards().empty() && counted < 2.0f * ui::kToastSeconds) {
      (void)draw();
      frame.update(*screen, kFrame);
      counted += kFrame;
    }
    EXPECT_TRUE(screen->toast_cards.cards().empty());
    EXPECT_NEAR(counted, ui::kToastSeconds, kFrame + 0.001f);
  }
}

// A notice that comes while the new hideout is still loading (the game screen
// draws its loading view) is not seen yet: its full time counts from the
// frame that shows the hideout.
TEST(GameScreenEvents, AToastCardDrawnOverTheLoadingViewWaitsForTheWorld) {
  constexpr float kFrame = 0.05f;
  constexpr int kLoadingFrames = 200;  // ten seconds of loading, past any card's time
  auto screen = GameScreen::create();
  ui::RenderState render;
  ui::UiRenderer ui;
  Frame frame;
  // The lambda returns nothing because ASSERT_EQ leaves the function it stands in with a plain
  // return. A failure there ends this draw, not the whole test.
  const auto draw = [&](bool world_shown) {
    gfx::RecordingCanvas canvas;
    ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.0f);
    ctx.ui = &ui;
    if (!world_shown) {
      ASSERT_EQ(ctx.map, nullptr);
      screen->draw(ctx);  // no map yet: the loading view
    }
    // The foreground pass runs in both phases, so drawing the card is not enough to start its
    // time: the loading view drawn just before has to hold it back.
    screen->draw_foreground(ctx);
  };
  screen->show_toast(toast_of(0));
  for (int i = 0; i < kLoadingFrames; ++i) {
    draw(false);
    frame.update(*screen, kFrame);
  }
  ASSERT_EQ(screen->toast_cards.cards().size(), 1u) << "gone while the hideout was still loading";
  float counted = 0.0f;
  while (!screen->toast_cards.cards().empty() && counted < 2.0f * ui::kToastSeconds) {
    // There is no map in this test, so screen->draw would show the loading view again. Leaving it
    // out is what stands for a frame that shows the world.
    draw(true);
    frame.update(*screen, kFrame);
    counted += kFrame;
  }
  EXPECT_TRUE(screen->toast_cards.cards().empty());
  EXPECT_NEAR(counted, ui::kToastSeconds, kFrame + 0.001f);
}

}  // namespace
}  // namespace ferrow::game
