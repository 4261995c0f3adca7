// The screens a game server's menu opens (a container's loot pane, a pad's
// choice) in the client's own frame loop, with replies that arrive after the
// player moved on: a reply never opens over what the player opened since, and
// an Escape pressed while it was on its way acts on what the player saw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/test_support/menu_samples.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_rig.hpp"
#include "scripted_instance.hpp"

namespace ferrow::app::menu_reply_test {
namespace {

constexpr std::uint64_t kPlayerId = 12;
constexpr std::uint64_t kLocker = 4107;
constexpr std::uint64_t kPad = 4201;
constexpr int kFrameLimit = 300;
// Frames enough for a reply scripted now to be taken in and routed.
constexpr int kReplyFrames = 4;
// Longer than a key burst.
constexpr float kApart = 0.5f;

constexpr std::size_t kContainerState = 4;
constexpr std::size_t kPadState = 13;

proto::ServerMessage menu_reply(proto::MenuTarget target, std::size_t sample) {
  return proto::server_msg::MenuStateUpdated{std::move(target), ferrow::test::menu_samples().at(sample)};
}

struct Asked {
  const char* name;
  proto::MenuTarget target;
  std::size_t state;
  ui::ScreenKind opens;
};

const std::vector<Asked>& asked_cases() {
  static const std::vector<Asked> cases = {
      {"a container's loot pane", proto::menu_target::Container{kLocker, kLocker}, kContainerState,
       ui::ScreenKind::Inventory},
      {"a pad's choice", proto::menu_target::ExtractionPad{kPad}, kPadState, ui::ScreenKind::PadChoice},
  };
  return cases;
}

std::vector<ui::ScreenKind> stack_kinds(test::ClientRig& rig) {
  const ui::ScreenStack& stack = rig.state().client->screen_stack;
  std::vector<ui::ScreenKind> kinds;
  for (std::size_t i = 0; i < stack.size(); ++i) kinds.push_back(stack.at(i).type_id());
  return kinds;
}

// The client in the game screen of a scripted instance.
class MenuReply : public ::testing::Test {
 protected:
  void SetUp() override {
    tools::JoinScenarioOptions options;
    options.player_id = kPlayerId;
    options.enemy_count = 0;
    transport = test::script_next_instance(rig, options);
    ASSERT_NE(transport, nullptr);
    ASSERT_TRUE(test::frames_until_game_screen(rig, canvas));
  }

  bool in_game() { return dynamic_cast<const game::GameScreen*>(&rig.top()) != nullptr; }

  // What the game screen queues for E beside a container or a pad.
  void press_e() {
    ASSERT_TRUE(rig.frame(canvas, {}, kApart));
    rig.queue(ui::ui_action::SendGameMessage{proto::client_msg::Interact{kLocker, 0}});
    ASSERT_TRUE(rig.frame(canvas));
  }
  void reply(proto::ServerMessage message) {
    transport->script({std::move(message)});
    for (int i = 0; i < kReplyFrames; ++i) ASSERT_TRUE(rig.frame(canvas));
  }
  // Escape, pressed apart from the last one: a quick second press belongs to
  // the first one's burst, which a screen opened between them does not see.
  void press_escape() {
    ASSERT_TRUE(rig.frame(canvas, {}, kApart));
    ASSERT_TRUE(rig.frame(canvas, {gfx::Key::Escape}));
    ASSERT_TRUE(rig.frame(canvas));
  }

  test::ClientRig rig{"127.0.0.1:7778"};
  gfx::RecordingCanvas canvas;
  std::shared_ptr<session::test::ScriptedTransport> transport;
};

// E, then Escape before the pane could show: the Escape opens the pause menu,
// and the reply does not cover it, whether it came in the Escape's frame or
// later; resumed, the player is back in the game.
TEST_F(MenuReply, AReplyAfterEscapeLeavesThePauseMenuOnTop) {
  using K = ui::ScreenKind;
  for (const Asked& asked : asked_cases()) {
    for (const bool same_frame : {false, true}) {
      SCOPED_TRACE(testing::Message() << asked.name << (same_frame ? ", in the Escape's frame" : ", later"));
      press_e();
      if (same_frame) {
        // Taken in after this frame, routed in the next one with the Escape.
        transport->script({menu_reply(asked.target, asked.state)});
        ASSERT_TRUE(rig.frame(canvas));
      }
      ASSERT_TRUE(rig.frame(canvas, {gfx::Key::Escape}));
      if (!same_frame) {
        ASSERT_EQ(stack_kinds(rig), (std::vector<K>{K::Game, K::PauseMenu}));
        reply(menu_reply(asked.target, asked.state));
      }
      ASSERT_TRUE(rig.frame(canvas));
      EXPECT_EQ(stack_kinds(rig), (std::vector<K>{K::Game, K::PauseMenu}));
      press_escape();
      EXPECT_EQ(stack_kinds(rig), (std::vector<K>{K::Game}));
    }
  }
}

// E, the reply opens the screen, Escape closes it: the reply to the loot
// pane's own menu request, arriving after the Escape, leaves it closed.
TEST_F(MenuReply, EscapeClosesTheOpenedScreenForGoodThoughAReplyIsStillOnItsWay) {
  using K = ui::ScreenKind;
  for (const Asked& asked : asked_cases()) {
    SCOPED_TRACE(asked.name);
    press_e();
    reply(menu_reply(asked.target, asked.state));
    ASSERT_EQ(stack_kinds(rig), (std::vector<K>{K::Game, asked.opens}));
    press_escape();
    ASSERT_EQ(stack_kinds(rig), (std::vector<K>{K::Game}));
    reply(menu_reply(asked.target, asked.state));
    EXPECT_EQ(stack_kinds(rig), (std::vector<K>{K::Game}));
  }
  // The loot pane asked for its menu itself when it opened.
  EXPECT_FALSE(transport->sent_of<proto::client_msg::OpenMenu>().empty());
}

}  // namespace
}  // namespace ferrow::app::menu_reply_test
