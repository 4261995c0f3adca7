// Keys pressed faster than the frames come (a slow frame, a stopped client)
// in the client's own frame loop: each press acts on the screen it was meant
// for. Two closes in one frame close the one screen that was open and leave
// the game screen, which answers the next key; two opens in one frame open
// one screen.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_rig.hpp"
#include "opened_screens.hpp"

namespace ferrow::app::presses_in_one_frame_test {
namespace {

namespace act = ui::ui_action;
using test::opened::kStation;
using test::opened::Kinds;
using test::opened::Opened;
using test::opened::opened_screens;
using test::opened::Played;
using test::opened::stack_kinds;
using K = ui::ScreenKind;

// A closing key pressed twice in one frame closes the screen once: the
// player is left on the game screen, which the next key (I) still reaches.
// Before, the second close took the game screen with it and the window drew
// black for good.
TEST(PressesInOneFrame, TwoClosesLeaveTheGameScreenThatAnswersTheNextKey) {
  for (const Opened& screen : opened_screens()) {
    for (const gfx::Key key : screen.closing_keys) {
      SCOPED_TRACE(testing::Message() << screen.name << ", key " << static_cast<int>(key));
      Played played(screen.world);
      ASSERT_NO_FATAL_FAILURE(played.join());
      ASSERT_NO_FATAL_FAILURE(played.open(screen));

      ASSERT_NO_FATAL_FAILURE(played.taps({key, key}));
      EXPECT_EQ(stack_kinds(played.rig), (Kinds{K::Game}));

      ASSERT_NO_FATAL_FAILURE(played.taps({gfx::Key::I}));
      EXPECT_EQ(stack_kinds(played.rig), (Kinds{K::Game, K::Inventory}));
    }
  }
}

// Three Escapes in one frame over a screen opened over another close the top
// one only: the one beneath, which the player did not ask to close, stays.
TEST(PressesInOneFrame, ClosesOfTheTopScreenLeaveTheScreenBeneathIt) {
  Played played(tools::ScenarioKind::Hideout);
  ASSERT_NO_FATAL_FAILURE(played.join());
  ASSERT_NO_FATAL_FAILURE(played.open(opened_screens().front()));
  ASSERT_NO_FATAL_FAILURE(played.taps({gfx::Key::Escape}));
  ASSERT_EQ(stack_kinds(played.rig), (Kinds{K::Game}));

  played.rig.queue(act::OpenPauseMenu{});
  ASSERT_TRUE(played.rig.frame(played.canvas));
  played.rig.queue(act::OpenSettings{});
  ASSERT_TRUE(played.rig.frame(played.canvas));
  ASSERT_EQ(stack_kinds(played.rig), (Kinds{K::Game, K::PauseMenu, K::Settings}));

  ASSERT_NO_FATAL_FAILURE(played.taps({gfx::Key::Escape, gfx::Key::Escape, gfx::Key::Escape}));
  EXPECT_EQ(stack_kinds(played.rig), (Kinds{K::Game, K::PauseMenu}));
}

// E twice in one frame at a station or a container opens one screen and
// asks the server for its menu once; the screen opened answers its reply.
TEST(PressesInOneFrame, TwoOpensOpenOneScreen) {
  struct At {
    const char* name;
    tools::ScenarioKind world;
    proto::InteractionKind kind;
    K opens;
  };
  for (const At& at : {At{"the operations terminal", tools::ScenarioKind::Hideout, proto::InteractionKind::Missions,
                          K::MissionsTerminal},
                       At{"a raid's container", tools::ScenarioKind::Raid, proto::InteractionKind::Container,
                          K::Inventory},
                       At{"the recycler", tools::ScenarioKind::Hideout, proto::InteractionKind::Recycler,
                          K::Recycler}}) {
    SCOPED_TRACE(at.name);
    Played played(at.world);
    ASSERT_NO_FATAL_FAILURE(played.join());
    ASSERT_NO_FATAL_FAILURE(played.stand_at(at.kind, kStation));
    played.transport->clear_sent();

    ASSERT_NO_FATAL_FAILURE(played.taps({gfx::Key::E, gfx::Key::E}));
    EXPECT_EQ(stack_kinds(played.rig), (Kinds{K::Game, at.opens}));
    EXPECT_EQ(played.transport->sent_of<proto::client_msg::OpenMenu>().size(), 1U);
  }
}

}  // namespace
}  // namespace ferrow::app::presses_in_one_frame_test
