// The settings overlay against the in-process test server over a real QUIC
// link: the toggle's settings, applied through the session as the game loop
// applies them, reach the server as one UpdateSettings frame.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/settings_screen.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"

#include "station_link.hpp"
#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {
namespace {

using tools::Bytes;

// The toggle at 1280 x 720 stands at (695, 290), 120 x 32.
constexpr gfx::Point kToggle{750.0f, 305.0f};
// The tracked-mission value that means none.
constexpr std::uint8_t kNoMission = 13;

class SettingsEndToEnd : public StationLink {
 protected:
  // One frame; the settings actions are applied to the session as the game
  // loop applies them. Answers the other actions.
  std::vector<ui::UiAction> settings_frame(const FrameInput& input = {}, float dt = ScreenHarness::kFrameDt) {
    std::vector<ui::UiAction> rest;
    for (ui::UiAction& action : frame(input, dt)) {
      if (const auto* apply = action.get_if<ui::ui_action::ApplySettings>()) {
        slot_->set_client_settings(apply->first, apply->second);
      } else {
        rest.push_back(std::move(action));
      }
    }
    return rest;
  }
};

TEST_F(SettingsEndToEnd, ToggleWithNoMissionTrackedSendsSixBytes) {
  harness_.stack().enter_root(probe_root());
  ASSERT_TRUE(harness_.stack().push_overlay(std::make_unique<screens::SettingsScreen>(1, kNoMission)));
  EXPECT_TRUE(settings_frame().empty());
  EXPECT_TRUE(settings_frame(FrameInput::click(kToggle)).empty());
  // UpdateSettings: index 67, the chat byte 0 and the tag 0 of an absent mission.
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{67, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(slot_->client_settings().chat_visible, 0);
  // Toggled back by a second, deliberate click: the chat byte 1.
  EXPECT_TRUE(settings_frame({}).empty());
  EXPECT_TRUE(settings_frame(FrameInput::click(kToggle), 1.0f).empty());
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{67, 0, 0, 0, 1, 0}}));
}

}  // namespace
}  // namespace ferrow::test
