// The inventory overlay against the in-process test server over a real QUIC
// link: its menu request, a backpack move and a ground drop arrive in exact
// bytes.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"

#include "station_link.hpp"
#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {
namespace {

using tools::Bytes;

constexpr gfx::Point kBackpack00{200.0f, 125.0f};
constexpr gfx::Point kBackpack32{326.0f, 209.0f};
constexpr gfx::Point kGround33{858.0f, 251.0f};

using InventoryEndToEnd = StationLink;

TEST_F(InventoryEndToEnd, MenuRequestBackpackMoveAndGroundDrop) {
  harness_.stack().enter_root(probe_root());
  ASSERT_TRUE(harness_.stack().push_overlay(std::make_unique<screens::InventoryScreen>()));
  EXPECT_TRUE(frame().empty());
  EXPECT_TRUE(frame().empty());
  // OpenMenu, index 28, with target 3 (the player's own inventory), once.
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{28, 0, 0, 0, 3, 0, 0, 0}}));

  deliver(proto::server_msg::MenuStateUpdated{proto::menu_target::Inventory{}, inventory_state()});
  frame({}, 1.0f);
  // The 1 x 1 scrap from (0, 0) to (3, 2): GridMove, index 40, two grid
  // places (tag 0, x, y) and the rotation 0.
  frame(FrameInput::click(kBackpack00));
  FrameInput carry;
  carry.pointer = kBackpack32;
  carry.left_down = true;
  frame(carry);
  FrameInput release;
  release.pointer = kBackpack32;
  release.left_released = true;
  EXPECT_TRUE(frame(release).empty());
  EXPECT_EQ(new_frames(1),
            (std::vector<Bytes>{{40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 0, 0, 0, 0}}));

  // The same stack (the server has not moved it) laid on the ground:
  // TransferStack, index 36, the grid place and the count 5, sent by the
  // release's own frame.
  frame({}, 1.0f);
  frame(FrameInput::click(kBackpack00));
  carry.pointer = kGround33;
  frame(carry);
  release.pointer = kGround33;
  slot_->update();
  std::vector<ui::UiAction> actions = harness_.frame(release);
  EXPECT_EQ(action_tags(actions), (std::vector<std::uint8_t>{kSendTag}));
  EXPECT_TRUE(ScreenHarness::forward(std::move(actions), *slot_).empty());
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0}}));
}

}  // namespace
}  // namespace ferrow::test
