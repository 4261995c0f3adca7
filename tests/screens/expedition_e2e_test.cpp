// The expedition launch against the in-process test server over a real QUIC
// link: the drop-pod menu is asked for, the state comes back through the
// session, and the party drop request leaves once, in exact bytes.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/expedition_launch_screen.hpp"
#include "ferrow/test_support/match_flow_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"

#include "station_link.hpp"

namespace ferrow::test {
namespace {

using screens::ExpeditionLaunchScreen;
using screens::LaunchStep;
using tools::Bytes;

using ExpeditionLaunchEndToEnd = StationLink;

TEST_F(ExpeditionLaunchEndToEnd, TheFirstLocationWithTheStarterKitLaunchesOnce) {
  harness_.stack().enter_root(probe_root());
  auto screen = std::make_unique<ExpeditionLaunchScreen>();
  ExpeditionLaunchScreen* launch = screen.get();
  ASSERT_TRUE(harness_.stack().push_overlay(std::move(screen)));
  EXPECT_TRUE(frame().empty());
  // OpenMenu: index 28, target 7 (the drop pod), nothing more.
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{28, 0, 0, 0, 7, 0, 0, 0}}));

  // 3 missions, 2 special operations, 2 locations: key 6 is the first location.
  deliver(proto::server_msg::MenuStateUpdated{proto::menu_target::DropPod{}, drop_pod_state(3, 2, 2)});
  ASSERT_EQ(launch->entry_count(), 7u);
  frame(FrameInput::press({gfx::Key::Num6}));
  ASSERT_EQ(launch->step(), LaunchStep::SelectLoadout);
  frame(FrameInput::press({gfx::Key::Return}));
  // RequestStarterLoadout: index 17, no payload.
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{17, 0, 0, 0}}));

  deliver(proto::server_msg::StarterLoadoutReady{});
  EXPECT_TRUE(frame().empty());
  EXPECT_TRUE(frame().empty());
  ASSERT_TRUE(session_->wait_commands(1, kWait));
  // InitiatePartyDrop: index 19; location 5; map 6 (Wasteland Outpost); the
  // starter kit; drop target 0 (MapDefault).
  EXPECT_EQ(session_->commands(), (std::vector<Bytes>{{19, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 0, 0}}));
  EXPECT_FALSE(harness_.stack().contains(ui::ScreenKind::ExpeditionLaunch));
}

}  // namespace
}  // namespace ferrow::test
