// The frame loop's connection step with the real runtime: one processor runs
// on the workers for the connection, and lets go of the link once stopped.

#include <memory>

#include <gtest/gtest.h>

#include "ferrow/game/game_loop/frame.hpp"
#include "ferrow/platform/background_processor_task.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/session/client_event.hpp"

namespace ferrow::platform {
namespace {

TEST(FrameLoopRuntimeTest, OneProcessorRunsForTheConnectionAndStopsWithIt) {
  std::shared_ptr<Runtime> runtime = Runtime::create();
  auto bus = std::make_shared<session::ClientEventBus>();
  session::SessionSlot slot(bus);
  game::ProcessorLifecycle life;
  game::MapRendererSlot map;
  int starts = 0;
  const game::ProcessorStarter start = [&](session::BackgroundMessageProcessor processor) {
    ++starts;
    spawn_background_processor(*runtime, std::move(processor));
  };
  const game::LineSink lines = [](std::string_view) {};

  auto transport = std::make_shared<session::test::ScriptedTransport>();
  std::weak_ptr<session::test::ScriptedTransport> watched = transport;
  ASSERT_TRUE(slot.connect(transport));
  transport->script({proto::server_msg::Ping{1}, proto::server_msg::Ping{2}});
  transport.reset();
  EXPECT_EQ(game::step_connection(life, map, slot, start, lines), game::SessionChange::Connected);
  EXPECT_EQ(starts, 1);
  ASSERT_TRUE(test::wait_until([&] { return watched.lock()->waiting() == 0; }));

  slot.disconnect();
  EXPECT_EQ(game::step_connection(life, map, slot, start, lines), game::SessionChange::Lost);
  // The stopped processor releases its handle of the link on its next turn.
  EXPECT_TRUE(test::wait_until([&] { return watched.expired(); }));
  EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace ferrow::platform
