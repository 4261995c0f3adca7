#include "ferrow/game/game_loop/stand_in_screens.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../game_loop_fixtures.hpp"

namespace ferrow::game {
namespace {

constexpr float kFrame = 0.5f;

struct GateHarness : game::test::LoopHarness {
  // One update of the screen; the actions it queued.
  std::vector<std::size_t> update(DirectGateStandIn& gate, float dt = kFrame) {
    std::vector<ui::UiAction> actions;
    ui::ScreenContext ctx{actions};
    ctx.platform = &platform;
    ctx.session = slot.view();
    // This local shares ownership of the snapshot, so the raw pointer in the context stays valid
    // through the update.
    const auto snapshot = slot.current_snapshot();
    ctx.snapshot = snapshot.get();
    (void)gate.update(ctx, dt);
    std::vector<std::size_t> tags;
    // Actions run only after the update returns, as the gate writes to this list while it runs.
    for (ui::UiAction& action : actions) {
      tags.push_back(action.value().index());
      if (auto* adopt = std::get_if<ui::ui_action::AdoptConnection>(&action.value())) {
        (void)slot.connect(std::move(adopt->transport));
      }
    }
    return tags;
  }
};

// Taking the index from a built variant keeps the expectations right if the alternatives are
// reordered.
const std::size_t kAdopt = ui::UiActionVariant(ui::ui_action::AdoptConnection{}).index();
const std::size_t kEnter = ui::UiActionVariant(ui::ui_action::EnterGame{}).index();

TEST(DirectGateStandInTest, ConnectsAdoptsOnceAndEntersTheGameWhenTheJoinIsReady) {
  GateHarness loop;
  loop.platform.instance_results.push_back(
      session::TransportPtr(std::make_shared<session::test::ScriptedTransport>()));
  DirectGateStandIn gate("127.0.0.1:4000", "tok");
  EXPECT_EQ(loop.update(gate), std::vector<std::size_t>{kAdopt});
  ASSERT_EQ(loop.platform.instance_connects.size(), 1u);
  EXPECT_EQ(loop.platform.instance_connects[0].address, "127.0.0.1:4000");
  EXPECT_EQ(loop.platform.instance_connects[0].token, "tok");
  EXPECT_TRUE(loop.update(gate).empty());  // no map, no snapshot yet

  loop.slot.apply_snapshot(session::test::kInstanceA, session::test::snapshot(session::test::kInstanceA, 1));
  EXPECT_TRUE(loop.update(gate).empty());  // a snapshot but the join is not ready
  auto& shared = *loop.slot.session()->shared();
  const MapData map = ferrow::test::patterned_map(32, 32);
  // These messages go straight into the session's shared state, not through the transport; the
  // metadata's 32x32 must match the map that the chunks are cut from.
  shared.process_message(ferrow::test::map_metadata(session::test::kInstanceA, 32, 32, 5, 1));
  for (auto& chunk : ferrow::test::map_chunks(session::test::kInstanceA, map)) shared.process_message(chunk);
  shared.process_message(proto::server_msg::StreamingComplete{session::test::kInstanceA});
  EXPECT_EQ(loop.update(gate), std::vector<std::size_t>{kEnter});
  // The join is still ready here, so an empty result shows that entering is asked for once, not on
  // each update.
  EXPECT_TRUE(loop.update(gate).empty());
  EXPECT_EQ(loop.platform.instance_connects.size(), 1u);
}

TEST(DirectGateStandInTest, AFailedConnectShowsTheErrorAndRetriesAfterTwoSeconds) {
  GateHarness loop;
  loop.platform.instance_results.push_back(Result<session::TransportPtr>(fail(std::string(300, 'x'))));
  DirectGateStandIn gate("127.0.0.1:4000", "");
  EXPECT_TRUE(loop.update(gate).empty());
  ASSERT_TRUE(gate.error());
  EXPECT_LT(gate.error()->size(), 300u);  // bounded for display
  // The wait starts after the failed update: if its own 0.5 s counted, 0.5 + 1.9 = 2.4 would
  // already retry here.
  EXPECT_TRUE(loop.update(gate, 1.9f).empty());
  EXPECT_EQ(loop.platform.instance_connects.size(), 1u);
  loop.platform.instance_results.push_back(
      session::TransportPtr(std::make_shared<session::test::ScriptedTransport>()));
  // 1.9 + 0.2 = 2.1 s passes the two-second wait, so this update connects again and adopts at
  // once.
  EXPECT_EQ(loop.update(gate, 0.2f), std::vector<std::size_t>{kAdopt});
  EXPECT_EQ(loop.platform.instance_connects.size(), 2u);
  EXPECT_FALSE(gate.error());
}

TEST(GamePlaceholderTest, LinesShowTheInstanceMapPlayerAndCounts) {
  ui::RenderState render;
  EXPECT_EQ(ui::game_placeholder_lines(render), (std::vector<std::string>{"No snapshot yet", "No map yet"}));
  proto::WorldSnapshot snapshot = session::test::snapshot(4242, 3);
  snapshot.local_player.position = {8.5f, 4.5f};
  snapshot.enemies = proto::SharedList<proto::EnemySnapshot>(std::vector<proto::EnemySnapshot>(3));
  render.snapshot = std::make_shared<const proto::WorldSnapshot>(snapshot);
  MapData map;
  map.width = 64;
  map.height = 32;
  map.seed = 77;
  render.map = std::make_shared<const MapData>(map);
  EXPECT_EQ(ui::game_placeholder_lines(render),
            (std::vector<std::string>{"Instance 4242", "Map 64x32, seed 77", "Player at (8.50, 4.50)",
                                      "0 other players, 3 enemies"}));
  // A local render position takes precedence over the snapshot's (8.5, 4.5), which stays
  // unchanged.
  render.local_render_position = Vec2{9.0f, 4.0f};
  EXPECT_EQ(ui::game_placeholder_lines(render)[2], "Player at (9.00, 4.00)");
}

}  // namespace
}  // namespace ferrow::game
