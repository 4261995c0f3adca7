// The missions terminal against the in-process test server over a real QUIC
// link: the menu request, a missions state coming back, Accept and Track in
// exact bytes, and "Tracked" drawn from the next frame on.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/missions_terminal_screen.hpp"
#include "ferrow/test_support/mission_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"

#include "station_link.hpp"
#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {
namespace {

using screens::MissionScreenMode;
using screens::MissionsTerminalScreen;
using tools::Bytes;

constexpr gfx::Point kActionButton{1000.0f, 675.0f};
constexpr gfx::Point kTrackButton{830.0f, 675.0f};

class MissionsTerminalEndToEnd : public StationLink {
 protected:
  void open() {
    harness_.stack().enter_root(probe_root());
    auto screen = std::make_unique<MissionsTerminalScreen>(MissionScreenMode::Terminal);
    terminal_ = screen.get();
    ASSERT_TRUE(harness_.stack().push_overlay(std::move(screen)));
  }
  // One frame; the settings pair goes to the session as the game loop's
  // handler sends it, and the next frame's contexts carry the stored pair.
  std::vector<ui::UiAction> missions_frame(const FrameInput& input = {}) {
    std::vector<ui::UiAction> rest;
    for (ui::UiAction& action : frame(input)) {
      if (const auto* apply = action.get_if<ui::ui_action::ApplySettings>()) {
        slot_->set_client_settings(apply->first, apply->second);
      } else {
        rest.push_back(std::move(action));
      }
    }
    const session::ClientSettings settings = slot_->client_settings();
    harness_.status_first = settings.chat_visible;
    harness_.status_second = settings.settings_byte;
    return rest;
  }
  [[nodiscard]] gfx::Point row_point(proto::MissionId id) const {
    for (const auto& slot : terminal_->row_slots()) {
      if (terminal_->entries()[slot.row].mission_id == id) return {slot.rect.x + 20.0f, slot.rect.y + 14.0f};
    }
    ADD_FAILURE() << "no row in view for the mission";
    return {};
  }

  MissionsTerminalScreen* terminal_ = nullptr;
};

TEST_F(MissionsTerminalEndToEnd, MenuAcceptAndTrack) {
  open();
  EXPECT_TRUE(missions_frame().empty());
  // OpenMenu: index 28, target 6 (the missions terminal, no payload).
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{28, 0, 0, 0, 6, 0, 0, 0}}));
  EXPECT_TRUE(missions_frame().empty());

  proto::menu_state::Missions state;
  state.available = {
      available_mission(proto::MissionId::HeavySalvage, "Heavy Salvage", "Bring back the motor.")};
  state.active = {active_mission(proto::MissionId::CullTheYard, "Cull the Yard",
                                 {collect_objective("Kill crawlers", 2, 5)})};
  deliver(proto::server_msg::MenuStateUpdated{proto::menu_target::MissionsTerminal{}, state});
  missions_frame();
  ASSERT_EQ(terminal_->entries().size(), 2U);

  // Accept: index 23 and the mission as a 32-bit number.
  missions_frame(FrameInput::click(row_point(proto::MissionId::HeavySalvage)));
  ASSERT_EQ(terminal_->action_button().label, "Accept Mission");
  EXPECT_TRUE(missions_frame(FrameInput::click(kActionButton)).empty());
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{23, 0, 0, 0, 9, 0, 0, 0}}));

  // Track: UpdateSettings (index 67) with the chat byte and the mission as
  // its extra value.
  missions_frame(FrameInput::click(row_point(proto::MissionId::CullTheYard)));
  ASSERT_EQ(terminal_->track_button().label, "Track");
  EXPECT_FALSE(drawn_text(harness_.draw(), "Tracked").has_value());
  EXPECT_TRUE(missions_frame(FrameInput::click(kTrackButton)).empty());
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{67, 0, 0, 0, 1, 1, 8, 0, 0, 0}}));
  missions_frame();
  EXPECT_TRUE(drawn_text(harness_.draw(), "Tracked").has_value());
  // The OpenMenu went out once: nothing else arrived.
  EXPECT_EQ(session_->control_frames().size(), seen_frames_);
}

}  // namespace
}  // namespace ferrow::test
