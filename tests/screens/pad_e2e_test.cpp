// The extraction pad and the cargo pad against the in-process test server
// over a real QUIC link: the requests arrive in exact bytes, and the pod's
// state comes back through the session's events.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/cargo_pad_screen.hpp"
#include "ferrow/screens/pad_choice_screen.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

#include "station_link.hpp"
#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {
namespace {

using tools::Bytes;

// The fixture pad's entity id, 0x9a9a, as a little-endian u64.
#define PAD_ID 0x9a, 0x9a, 0, 0, 0, 0, 0, 0

using PadChoiceEndToEnd = StationLink;

TEST_F(PadChoiceEndToEnd, EExtractsAndLAsksForTheCargoMenu) {
  harness_.stack().enter_root(probe_root());
  ASSERT_TRUE(harness_.stack().push_overlay(std::make_unique<screens::PadChoiceScreen>(kFixturePad)));
  frame(FrameInput::press({gfx::Key::E}));
  // Interact: index 26, the pad, then a second entity sent as 0.
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{26, 0, 0, 0, PAD_ID, 0, 0, 0, 0, 0, 0, 0, 0}}));
  frame(FrameInput::press({gfx::Key::L}));
  // OpenMenu: index 28, target 12 (cargo pad) with the pad.
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{28, 0, 0, 0, 12, 0, 0, 0, PAD_ID}}));
}

class CargoPadEndToEnd : public StationLink {
 protected:
  void open() {
    harness_.stack().enter_root(probe_root());
    auto screen = std::make_unique<screens::CargoPadScreen>(kFixturePad);
    cargo_ = screen.get();
    ASSERT_TRUE(harness_.stack().push_overlay(std::move(screen)));
    frame();
    deliver(proto::server_msg::MenuStateUpdated{proto::menu_target::CargoPad{kFixturePad},
                                                proto::menu_state::CargoPad{cargo_state(1.0f, 12.0f, 1)}});
    frame();
    ASSERT_NE(cargo_->state(), nullptr);
  }
  screens::CargoPadScreen* cargo_ = nullptr;
};

TEST_F(CargoPadEndToEnd, ADragTurnedOnceStoresThePistolInThePod) {
  open();
  frame(FrameInput::click({271.0f, 181.0f}));  // the pistol at inventory cell (0, 0)
  FrameInput held;
  held.pointer = {600.0f, 300.0f};
  held.left_down = true;
  frame(held);
  held.keys = {gfx::Key::R};
  frame(held);
  held.keys = {};
  held.pointer = {893.0f, 223.0f};  // pod cell (1, 1)
  frame(held);
  FrameInput release;
  release.pointer = held.pointer;
  release.left_released = true;
  const std::vector<ui::UiAction> rest = frame(release);
  EXPECT_TRUE(rest.empty());
  // CargoMoveA: index 38; the cell (variant 0, x 0, y 0); count 1; page 0;
  // the drop cell (1, 1) as the target; rotation 1.
  EXPECT_EQ(new_frames(1),
            (std::vector<Bytes>{{38, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0}}));
}

TEST_F(CargoPadEndToEnd, AControlClickTakesAPodItemBack) {
  open();
  FrameInput ctrl_click = FrameInput::click({851.0f, 181.0f});
  ctrl_click.ctrl = true;
  frame(ctrl_click);
  // CargoMoveB: index 39; the cell (0, 0); count 3; page 0; no target; rotation 0.
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{39, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
}

#undef PAD_ID

}  // namespace
}  // namespace ferrow::test
