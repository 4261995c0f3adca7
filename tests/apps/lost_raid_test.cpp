// A link lost in play, in the client's own frame loop, signed in against a
// router the test answers: after a raid's link the raid is over for the
// player (the world plays on without them), so the panel says what became of
// it and names Enter for what it does, the way home; after a hideout's link
// Enter retries, and H goes home beside it.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/loading_gate_screen.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

#include "client_rig.hpp"
#include "signed_in_world.hpp"

namespace ferrow::app::lost_raid_test {
namespace {

using screens::LoadingGateScreen;
using screens::LoadingPhaseKind;
using test::ClientRig;
using World = test::SignedInWorld;

constexpr std::string_view kRaidOver =
    "The raid went on without you: your kit and everything you carried there are lost.";

bool failed_gate(ClientRig& rig) {
  const auto* gate = dynamic_cast<const LoadingGateScreen*>(&rig.top());
  return gate != nullptr && gate->phase().kind == LoadingPhaseKind::Failed;
}

std::vector<std::string> drawn_texts(const gfx::RecordingCanvas& canvas) {
  std::vector<std::string> texts;
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) texts.push_back(text.text);
  return texts;
}

bool drew(const std::vector<std::string>& texts, std::string_view wanted) {
  return std::ranges::any_of(texts,
                             [&](const std::string& t) { return t.find(wanted) != std::string::npos; });
}

// The message's lines joined with spaces, as the panel wraps them.
std::string drawn_message(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& t : texts) joined += t + " ";
  return joined;
}

TEST(LostRaid, ThePanelSaysWhatBecameOfTheRaidAndNamesEachKeyForWhatItDoes) {
  struct Case {
    const char* name;
    bool raid;
    std::vector<std::string_view> shown;
    std::vector<std::string_view> not_shown;
  };
  const std::vector<Case> cases = {
      {"lost in a raid",
       true,
       {"Press ENTER to return to your hideout", "Press ESC to return to main menu"},
       {"retry", "Press H"}},
      {"lost in the hideout",
       false,
       {"Press ENTER to retry", "Press H to return to your hideout", "Press ESC to return to main menu"},
       {"The raid went on"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    ClientRig& rig = world.rig();
    auto link = world.sign_in_to_hideout();
    if (c.raid) {
      link = world.drop_into_raid();
      const auto snapshot = rig.state().session->current_snapshot();
      ASSERT_NE(snapshot, nullptr);
      ASSERT_TRUE(snapshot->in_match);
    }

    link->disconnect();
    ASSERT_TRUE(rig.frames_until(
        world.canvas(), [&] { return failed_gate(rig); }, 10));
    world.canvas().clear_commands();
    ASSERT_TRUE(rig.frame(world.canvas()));
    const std::vector<std::string> texts = drawn_texts(world.canvas());
    EXPECT_NE(drawn_message(texts).find("The connection to the game server was lost."), std::string::npos);
    EXPECT_EQ(drawn_message(texts).find(kRaidOver) != std::string::npos, c.raid) << drawn_message(texts);
    for (const std::string_view line : c.shown) EXPECT_TRUE(drew(texts, line)) << line;
    for (const std::string_view line : c.not_shown) EXPECT_FALSE(drew(texts, line)) << line;

    // Enter asks the router for the player's own hideout, and the player is home.
    const std::size_t asked = world.requests_to("/instance");
    ASSERT_TRUE(rig.frame(world.canvas(), {gfx::Key::Return}));
    ASSERT_TRUE(world.wait_request("/instance"));
    EXPECT_EQ(world.requests_to("/instance"), asked + 1);
    EXPECT_EQ(rig.platform().requests.back().body.at("instance_type"), "hideout");
    const auto home = world.hideout_from_router();
    const auto snapshot = rig.state().session->current_snapshot();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_FALSE(snapshot->in_match);
    EXPECT_TRUE(world.walks(*home));
  }
}

}  // namespace
}  // namespace ferrow::app::lost_raid_test
