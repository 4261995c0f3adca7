/*
 * Checks what prepare_render_state gathers for the UI to draw from the client state and the
 * session. Explored cells and pings come from a game screen, party markers from the held snapshot
 * matched against the social snapshot, and the map and flags from the instance state machine.
 * RenderHarness fills these sources separately, so a test can leave one out and see which fields
 * stay empty. The last test calls derive_render_flags directly, without a harness.
 */
#include "ferrow/game/game_loop/render_state.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../session/fsm_fixtures.hpp"
#include "../game_loop_fixtures.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::game {
namespace {

using game::test::LoopHarness;
using ui::ScreenKind;

constexpr std::uint64_t kLocalId = session::test::kPlayerId;

// Channels are given as 0 to 255 and scaled to 0 to 1, while alpha is already in 0 to 1.
gfx::Color rgb(float r, float g, float b, float a = 1.0f) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

proto::PlayerSnapshot player(std::uint64_t id, Vec2 at, float facing) {
  proto::PlayerSnapshot p;
  p.player_id = id;
  p.position = at;
  p.rotation = facing;
  return p;
}

// The leader goes in first and the others follow in the given order. That order matters, because a
// member's place among the others decides the marker's colour.
proto::PartyState party_of(std::uint64_t leader, std::vector<std::uint64_t> others) {
  proto::PartyState party;
  party.leader_id = leader;
  party.members.push_back(proto::PartyMember{.user_id = leader, .display_name = "lead", .status = {}});
  for (const std::uint64_t id : others) {
    party.members.push_back(proto::PartyMember{.user_id = id, .display_name = "m", .status = {}});
  }
  return party;
}

struct RenderHarness : LoopHarness {
  // A snapshot of instance A held by the session.
  void hold_snapshot(proto::WorldSnapshot snapshot) {
    // Connects only when needed, so a test that has already connected keeps its session.
    if (!slot.is_connected()) (void)connect();
    slot.apply_snapshot(snapshot.instance_id, std::move(snapshot));
  }
  ui::PlaceholderGameScreen& game_at(std::size_t index) {
    // Throws when the index is past the stack or the screen is of another type, so a wrong setup
    // fails at once instead of reading a wrong object.
    return dynamic_cast<ui::PlaceholderGameScreen&>(state.screen_stack.at(index));
  }
};

TEST(RenderStateTest, WithoutASessionOnlyTheGameScreenContributes) {
  RenderHarness loop;
  loop.set_stack({ScreenKind::Game});
  loop.game_at(0).explored().reset(8, 8);
  loop.game_at(0).explored().insert(3, 4);
  loop.game_at(0).ping_list().push_back(ui::Ping{.player_id = 1, .position = {2, 3}, .remaining = 5.0f});
  const ui::RenderState render = prepare_render_state(loop.state, loop.session);
  EXPECT_EQ(render.snapshot, nullptr);
  EXPECT_EQ(render.map, nullptr);
  EXPECT_TRUE(render.instance_players.empty());
  EXPECT_TRUE(render.shared_list.empty());
  EXPECT_FALSE(render.local_render_position);
  EXPECT_FALSE(render.transition_active);
  EXPECT_FALSE(render.showing_recap);
  EXPECT_FALSE(render.hideout_idle);
  EXPECT_FALSE(render.scripted_view);  // no world view step yet
  EXPECT_TRUE(render.party_markers.empty());
  ASSERT_NE(render.explored_cells, nullptr);
  // The pointer leads into the screen's own cells, so a RenderState must not be used after that
  // screen is gone.
  EXPECT_EQ(render.explored_cells, &loop.game_at(0).explored_cells());  // lent, not copied
  ASSERT_EQ(render.ping_markers.size(), 1u);
}

TEST(RenderStateTest, TheLowerGameScreenGivesCellsAndPingsWithFadingAlpha) {
  RenderHarness loop;
  loop.set_stack({ScreenKind::Game, ScreenKind::Game});
  loop.game_at(0).ping_list() = {
      ui::Ping{.player_id = 1, .position = {1, 2}, .remaining = 2.5f, .colour_slot = 1},
      ui::Ping{.player_id = 2, .position = {3, 4}, .remaining = 5.0f, .colour_slot = 6}};
  // This ping belongs to the upper screen and must not show up among the markers below.
  loop.game_at(1).ping_list().push_back(ui::Ping{.player_id = 3, .position = {9, 9}, .remaining = 5.0f});
  const ui::RenderState render = prepare_render_state(loop.state, loop.session);
  EXPECT_EQ(render.explored_cells, &loop.game_at(0).explored_cells());
  // Alpha follows the time left out of 5 seconds: 2.5 gives 0.5 and 5.0 gives 1.0.
  EXPECT_EQ(render.ping_markers,
            (std::vector<ui::PingMarker>{{rgb(0, 200, 80, 0.5f), {1, 2}}, {rgb(255, 160, 0, 1.0f), {3, 4}}}));
}

TEST(RenderStateTest, PartyMarkersOthersInListOrderThenTheLocalPlayer) {
  RenderHarness loop;
  proto::WorldSnapshot snapshot = session::test::snapshot(session::test::kInstanceA, 1);
  snapshot.local_player = player(kLocalId, {1, 1}, 0.5f);
  // Player 99 is in the snapshot but not in the party, so no marker is made for it.
  snapshot.players = proto::SharedList<proto::PlayerSnapshot>(std::vector<proto::PlayerSnapshot>{
      player(99, {5, 5}, 0.0f), player(7, {2, 3}, 1.5f), player(12, {4, 4}, 2.0f)});
  loop.hold_snapshot(snapshot);
  // 7 and 12 are members; 12 ranks fourth among the others, so its index is 4.
  loop.state.social_snapshot = session::SocialSnapshot{};
  // Members 8 and 9 are not in the snapshot and get no marker, yet they still count for the index:
  // 7 has 1 and 12 has 4, not 2. Index 4 comes out in the same blue as the local player's marker.
  loop.state.social_snapshot->party = party_of(kLocalId, {7, 8, 9, 12});
  const ui::RenderState render = prepare_render_state(loop.state, loop.session);
  EXPECT_EQ(render.party_markers, (std::vector<ui::PartyMarker>{{rgb(0, 200, 80), {2, 3}, 1.5f},
                                                                {rgb(0, 120, 255), {4, 4}, 2.0f},
                                                                {rgb(0, 120, 255), {1, 1}, 0.5f}}));

  // The snapshot is still held, so the missing party alone is what removes the markers, the local
  // player's included.
  loop.state.social_snapshot->party.reset();
  EXPECT_TRUE(prepare_render_state(loop.state, loop.session).party_markers.empty());
}

TEST(RenderStateTest, TheRecapDrawsTheHeldMap) {
  using session::fsm_test::Start;
  struct Case {
    Start start;
    bool held_map;
  };
  const session::MapHandle held = session::fsm_test::map_with_seed(21);
  // All four states are set up with the same map, but only the death recap and the outro before it
  // pass it on for drawing. A transition is active in every one of them.
  const Case cases[] = {{Start::ShowingDeathRecap, true},
                        {Start::InDeathOutro, true},
                        {Start::Transitioning, false},
                        {Start::AwaitingInstance, false}};
  for (const Case& c : cases) {
    RenderHarness loop;
    loop.state.instance_fsm = session::fsm_test::fsm_in(c.start, held);
    const ui::RenderState render = prepare_render_state(loop.state, loop.session);
    // Compares handles, so the render state has to carry the very map that was held and not
    // another one with seed 21.
    EXPECT_EQ(render.map == held, c.held_map) << session::fsm_test::start_name(c.start);
    EXPECT_TRUE(render.transition_active) << session::fsm_test::start_name(c.start);
  }
}

TEST(RenderStateTest, FlagsByStateAndSnapshot) {
  using session::fsm_test::Start;
  proto::WorldSnapshot hideout = session::test::snapshot(session::test::kInstanceA, 1);
  hideout.in_match = false;
  // Differs from the hideout snapshot only by the outro, which is enough to clear hideout_idle.
  proto::WorldSnapshot leaving = hideout;
  leaving.local_player.outro_state = proto::OutroState{};
  // Copied from the hideout and not from `leaving`, so it has no outro and in_match alone makes
  // the difference.
  proto::WorldSnapshot match = hideout;
  match.in_match = true;
  struct Case {
    Start start;
    const proto::WorldSnapshot* snapshot;
    RenderFlags expected;
  };
  // Flags not named in a row are expected at their defaults. The extraction outro counts as a
  // transition but not yet as a recap; only the recap state sets both.
  const Case cases[] = {
      {Start::InInstance, &hideout, {.hideout_idle = true}},
      {Start::InInstance, &leaving, {}},
      {Start::InInstance, &match, {}},
      {Start::Disconnected, nullptr, {}},
      {Start::Error, nullptr, {}},
      {Start::ShowingExtractionRecap, nullptr, {.transition_active = true, .showing_recap = true}},
      {Start::InExtractionOutro, nullptr, {.transition_active = true}},
      {Start::TransitioningExpecting, nullptr, {.transition_active = true}},
  };
  for (const Case& c : cases) {
    const session::InstanceFsm fsm = session::fsm_test::fsm_in(c.start, nullptr);
    // Both trailing arguments are false here, so every flag that is set comes from the state and
    // the snapshot.
    EXPECT_EQ(derive_render_flags(fsm.state(), c.snapshot, false, false), c.expected)
        << session::fsm_test::start_name(c.start);
  }
  const session::InstanceFsm idle;
  // With a fresh state machine and no snapshot, the two arguments pass straight through as
  // scripted_view and input_captured and set nothing else.
  EXPECT_EQ(derive_render_flags(idle.state(), nullptr, true, true),
            (RenderFlags{.scripted_view = true, .input_captured = true}));
}

}  // namespace
}  // namespace ferrow::game
