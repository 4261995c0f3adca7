// The hack terminal and the recycler against the in-process test server over
// a real QUIC link: the requests arrive in exact bytes, the server's menu
// states and results come back through the session's events.
#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/screens/hack_terminal_screen.hpp"
#include "ferrow/screens/recycler_screen.hpp"
#include "ferrow/test_support/menu_samples.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

#include "station_link.hpp"
#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::test::station_e2e_test {
namespace {

using tools::Bytes;

constexpr gfx::Point kRecycleButton{800.0f, 430.0f};
constexpr gfx::Point kStartHack{640.0f, 480.0f};

proto::MenuState sample_of(std::size_t variant) {
  return menu_samples().at(variant);
}

proto::ServerMessage menu_message(proto::MenuTarget target, proto::MenuState state) {
  return proto::server_msg::MenuStateUpdated{std::move(target), std::move(state)};
}

class RecyclerEndToEnd : public StationLink {
 protected:
  void open() {
    harness_.stack().enter_root(probe_root());
    auto screen = std::make_unique<screens::RecyclerScreen>(kFixtureRecycler);
    recycler_ = screen.get();
    ASSERT_TRUE(harness_.stack().push_overlay(std::move(screen)));
  }
  screens::RecyclerScreen* recycler_ = nullptr;
};

TEST_F(RecyclerEndToEnd, MenuSalvageResultAndTimeOut) {
  open();
  EXPECT_TRUE(frame().empty());
  // OpenMenu, target 8 with the recycler entity: index 28, target 8, u64 entity.
  const Bytes open_menu{28, 0, 0, 0, 8, 0, 0, 0, 0x72, 0x72, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{open_menu}));

  const proto::MenuState state = sample_of(8);
  deliver(menu_message(proto::menu_target::Recycler{kFixtureRecycler}, state));
  frame();
  ASSERT_TRUE(recycler_->items().has_value());
  EXPECT_TRUE(frame(FrameInput::click(kRecycleButton)).empty());
  // SalvageItem: index 51, then x 3 and y 1 of the sample's item. No second
  // OpenMenu came before it.
  const Bytes salvage{51, 0, 0, 0, 3, 1};
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{salvage}));

  deliver(proto::server_msg::RecycleResult{true, {{ItemKindTag::Scrap, 2}}, std::nullopt});
  frame();
  {
    const gfx::RecordingCanvas& canvas = harness_.draw();
    const auto heading = drawn_text(canvas, "Last Salvaged");
    ASSERT_TRUE(heading.has_value());
    const auto texts = canvas.all<gfx::RecordingCanvas::Text>();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const gfx::RecordingCanvas::Text& text) {
      return text.text == "Pristine Viper" && text.baseline.x == heading->baseline.x &&
             text.baseline.y > heading->baseline.y;
    }));
    EXPECT_TRUE(drawn_text(canvas, "  Scrap x2").has_value());
  }

  // No answer to the next salvage: after 5 s of frames the button is back.
  frame({}, 1.0f);
  EXPECT_TRUE(frame(FrameInput::click(kRecycleButton)).empty());
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{salvage}));
  for (int i = 0; i < 6; ++i) frame({}, 0.9f);
  EXPECT_TRUE(recycler_->recycle_button().enabled);
  EXPECT_TRUE(drawn_text(harness_.draw(), "Recycler timeout \xE2\x80\x94 try again").has_value());
}

using HackTerminalEndToEnd = StationLink;

TEST_F(HackTerminalEndToEnd, MenuThenStartHackAndClose) {
  harness_.stack().enter_root(probe_root());
  ASSERT_TRUE(harness_.stack().push_overlay(std::make_unique<screens::HackTerminalScreen>(kFixtureTerminal)));
  EXPECT_TRUE(frame().empty());
  // OpenMenu, target 11 with the terminal entity.
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{28, 0, 0, 0, 11, 0, 0, 0, 0x51, 0x51, 0, 0, 0, 0, 0, 0}}));

  deliver(menu_message(proto::menu_target::HackTerminal{kFixtureTerminal},
                       proto::menu_state::HackTerminal{true, false}));
  frame();
  slot_->update();
  std::vector<ui::UiAction> actions = harness_.frame(FrameInput::click(kStartHack));
  EXPECT_EQ(action_tags(actions), (std::vector<std::uint8_t>{kSendTag, kCloseTag}));
  const std::vector<ui::UiAction> rest = ScreenHarness::forward(std::move(actions), *slot_);
  EXPECT_EQ(action_tags(rest), (std::vector<std::uint8_t>{kCloseTag}));
  // StartHack: index 48 and the u64 entity.
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{48, 0, 0, 0, 0x51, 0x51, 0, 0, 0, 0, 0, 0}}));
}

class CraftingBenchEndToEnd : public StationLink {
 protected:
  // One frame; the craft actions go out as their messages, as the game loop
  // sends them.
  std::vector<ui::UiAction> bench_frame(const FrameInput& input = {}, float dt = ScreenHarness::kFrameDt) {
    std::vector<ui::UiAction> rest;
    for (ui::UiAction& action : frame(input, dt)) {
      if (const auto* craft = action.get_if<ui::ui_action::SendMessage45>()) {
        slot_->send(proto::client_msg::CraftRecipe{craft->value});
      } else if (const auto* with = action.get_if<ui::ui_action::SendMessage46>()) {
        slot_->send(proto::client_msg::CraftRecipeWith{with->value});
      } else {
        rest.push_back(std::move(action));
      }
    }
    return rest;
  }
};

TEST_F(CraftingBenchEndToEnd, MenuCraftRequestsAndTabs) {
  harness_.stack().enter_root(probe_root());
  ASSERT_TRUE(harness_.stack().push_overlay(std::make_unique<screens::CraftingBenchScreen>(kFixtureBench)));
  EXPECT_TRUE(bench_frame().empty());
  // OpenMenu, target 0 with the bench entity.
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{28, 0, 0, 0, 0, 0, 0, 0, 0x7c, 0xbe, 0, 0, 0, 0, 0, 0}}));

  auto with = recipe(9, "B");
  with.status = proto::craft_status::ReadyWith{1};
  deliver(
      menu_message(proto::menu_target::CraftingBench{kFixtureBench},
                   proto::menu_state::Fabrication{{with, recipe(7, "A")}, 0, std::nullopt, std::nullopt}));
  bench_frame({}, 1.0f);
  // A double click on row 0 ("A", Ready): CraftRecipe, index 45 and the u32 id.
  const gfx::Point row0{200.0f, 131.0f};
  const gfx::Point row1{200.0f, 159.0f};
  bench_frame(FrameInput::click(row0));
  bench_frame(FrameInput::click(row0), 0.2f);
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{45, 0, 0, 0, 7, 0, 0, 0}}));
  deliver(proto::server_msg::CraftingResult{true, std::nullopt, std::string("A")});
  bench_frame({}, 1.0f);
  // Row 1 ("B", ReadyWith): CraftRecipeWith, index 46.
  bench_frame(FrameInput::click(row1));
  bench_frame(FrameInput::click(row1), 0.2f);
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{46, 0, 0, 0, 9, 0, 0, 0}}));
  deliver(proto::server_msg::CraftingResult{true, std::nullopt, std::string("B")});
  bench_frame({}, 1.0f);
  // A press on the SCAN tab: SelectBenchTab, index 27 and tab 1.
  bench_frame(FrameInput::click({500.0f, 40.0f}));
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{27, 0, 0, 0, 1, 0, 0, 0}}));
}

}  // namespace
}  // namespace ferrow::test::station_e2e_test
