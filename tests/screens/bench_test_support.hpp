#pragma once

// The crafting bench on the screen harness, and where its parts lie in a
// 1280 x 720 window.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/session/client_event.hpp"

namespace ferrow::test {

// At 1280 x 720 the panel is (160, 20, 960, 680): row r's rectangle is
// (176, 114 + 28 r, 280, 28), the tabs are 240 wide on y 20..60, the right
// button (CRAFT, REPAIR, INSTALL, EXTRACT) stands at (984, 654), REPAIR ALL
// at (176, 654), the dialog's button at (590, 378).
inline gfx::Point row_point(std::size_t row) {
  return {200.0f, 114.0f + 28.0f * static_cast<float>(row) + 17.0f};
}
inline constexpr gfx::Point kCraftButton{1000.0f, 670.0f};
inline constexpr gfx::Point kRightButton{1000.0f, 670.0f};
inline constexpr gfx::Point kRepairAllButton{190.0f, 670.0f};
inline constexpr gfx::Point kDialogButton{600.0f, 390.0f};
inline gfx::Point tab_point(std::size_t tab) {
  return {160.0f + 240.0f * static_cast<float>(tab) + 100.0f, 40.0f};
}

inline constexpr std::uint8_t kToastTag = 26;

inline std::vector<std::uint8_t> tags_without_toasts(const std::vector<ui::UiAction>& actions) {
  std::vector<std::uint8_t> tags = action_tags(actions);
  std::erase(tags, kToastTag);
  return tags;
}

inline proto::ClientMessage select_tab(std::uint32_t tab) {
  return proto::client_msg::SelectBenchTab{wire::BoundedIndex<4>(tab)};
}

class BenchTest : public ::testing::Test {
 protected:
  explicit BenchTest(gfx::Point size = ScreenHarness::kDefaultSize) : harness(size) {
    harness.stack().enter_root(probe_root());
    auto screen = std::make_unique<screens::CraftingBenchScreen>(kFixtureBench);
    bench = screen.get();
    EXPECT_TRUE(harness.stack().push_overlay(std::move(screen)));
    harness.frame({});  // the menu request
  }
  std::vector<ui::UiAction> offer_and_frame(const session::ClientEvent& event, FrameInput input = {},
                                            float dt = ScreenHarness::kFrameDt) {
    EXPECT_TRUE(harness.offer(event));
    return harness.frame(input, dt);
  }
  std::vector<ui::UiAction> press(std::vector<gfx::Key> keys, float dt = ScreenHarness::kFrameDt) {
    return harness.frame(FrameInput::press(std::move(keys)), dt);
  }
  std::vector<ui::UiAction> click(gfx::Point at, float dt = ScreenHarness::kFrameDt) {
    return harness.frame(FrameInput::click(at), dt);
  }

  ScreenHarness harness;
  screens::CraftingBenchScreen* bench = nullptr;
};

}  // namespace ferrow::test
