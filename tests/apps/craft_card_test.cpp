// A craft at the loopback world's bench, as the client shows it: the world's
// answer goes through the client's own frame loop, and one craft makes one
// notice card.
#include <algorithm>
#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/world/stations.hpp"

#include "client_rig.hpp"
#include "scripted_instance.hpp"

namespace ferrow::app::craft_card_test {
namespace {

constexpr std::uint64_t kPlayerId = 14;
constexpr std::uint32_t kBandageRecipe = 40;
constexpr int kFrameLimit = 300;
// Long enough for every message of the answer to arrive and show.
constexpr int kSettleFrames = 30;

game::GameScreen* game_screen(test::ClientRig& rig) {
  return dynamic_cast<game::GameScreen*>(&rig.top());
}

TEST(CraftCard, OneCraftMakesOneCard) {
  test::ClientRig rig{"127.0.0.1:7778"};
  gfx::RecordingCanvas canvas;
  tools::JoinScenarioOptions options;
  options.player_id = kPlayerId;
  options.enemy_count = 0;
  const auto transport = test::script_next_instance(rig, options);
  ASSERT_NE(transport, nullptr);
  ASSERT_TRUE(test::frames_until_game_screen(rig, canvas));
  ASSERT_TRUE(game_screen(rig)->toast_cards.cards().empty());

  // The world's whole answer to one craft of bandages.
  tools::world::PlayerState player = tools::world::new_player_state(kPlayerId, "Ann");
  tools::world::StationDesk desk{false};
  tools::world::Outbox answer;
  desk.handle(player, proto::client_msg::CraftRecipe{kBandageRecipe}, answer);
  ASSERT_TRUE(std::any_of(answer.begin(), answer.end(), [](const proto::ServerMessage& message) {
    const auto* result = std::get_if<proto::server_msg::CraftingResult>(&message);
    return result != nullptr && result->success;
  }));
  transport->script(std::move(answer));
  ASSERT_TRUE(rig.frames_until(
      canvas, [&] { return !game_screen(rig)->toast_cards.cards().empty(); }, kFrameLimit));
  for (int i = 0; i < kSettleFrames; ++i) ASSERT_TRUE(rig.frame(canvas));

  const auto& cards = game_screen(rig)->toast_cards.cards();
  ASSERT_EQ(cards.size(), 1U);
  EXPECT_EQ(cards.front().title, "Fabricated: Bandage");
}

}  // namespace
}  // namespace ferrow::app::craft_card_test
