// The crafting bench's REPAIR and MODIFY tabs against the in-process test
// server over a real QUIC link: the requests arrive in exact bytes and the
// server's next state ends the wait.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

#include "station_link.hpp"
#include "station_test_support.hpp"

namespace ferrow::test::crafting_bench_repair_modify_e2e_test {
namespace {

using tools::Bytes;

// The bench's right button and the first fitting mod line of a weapon with
// one installed mod, at 1280 x 720.
constexpr gfx::Point kRightButton{1000.0f, 670.0f};
constexpr gfx::Point kFirstFittingMod{600.0f, 69.0f + 102.0f + 20.0f + 32.0f};
// OpenMenu, target 0 with the bench entity.
const Bytes kOpenBench{28, 0, 0, 0, 0, 0, 0, 0, 0x7c, 0xbe, 0, 0, 0, 0, 0, 0};

class BenchEndToEnd : public StationLink {
 protected:
  void open() {
    harness_.stack().enter_root(probe_root());
    auto screen = std::make_unique<screens::CraftingBenchScreen>(kFixtureBench);
    bench_ = screen.get();
    ASSERT_TRUE(harness_.stack().push_overlay(std::move(screen)));
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(new_frames(1), (std::vector<Bytes>{kOpenBench}));
  }
  void send_state(proto::MenuState state) {
    deliver(proto::server_msg::MenuStateUpdated{proto::menu_target::CraftingBench{kFixtureBench},
                                                std::move(state)});
    frame();
  }
  screens::CraftingBenchScreen* bench_ = nullptr;
};

using CraftingBenchRepairEndToEnd = BenchEndToEnd;

TEST_F(CraftingBenchRepairEndToEnd, RepairSendsTheGridCell) {
  open();
  send_state(proto::menu_state::Repair{{damaged("Rifle", grid_cell(3, 1), 0.4f)}, {}, false});
  EXPECT_TRUE(frame(FrameInput::click(kRightButton)).empty());
  // RepairItem: index 52, the Grid location (variant 0), x 3 and y 1.
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{{52, 0, 0, 0, 0, 0, 0, 0, 3, 1}}));
  EXPECT_TRUE(bench_->repair_pending());
  send_state(proto::menu_state::Repair{{damaged("Rifle", grid_cell(3, 1), 1.0f, 1.0f, false)}, {}, false});
  EXPECT_FALSE(bench_->repair_pending());
}

using CraftingBenchModifyEndToEnd = BenchEndToEnd;

TEST_F(CraftingBenchModifyEndToEnd, InstallSendsTheSlotAsTextAndTheAnswerClosesItsDialog) {
  open();
  const proto::ItemLocation primary = proto::item_location::Equipped{EquipmentSlot::weapon_primary()};
  const proto::menu_state::Modify state{{moddable("Viper", primary, 2, {ItemKindTag::ModExtendedMag})},
                                        {stored_mod(4, 2, ItemKindTag::ModStabilizer)},
                                        0,
                                        0};
  send_state(state);
  frame(FrameInput::click(kFirstFittingMod));
  ASSERT_EQ(bench_->selected_slot(), 1U);
  EXPECT_TRUE(frame(FrameInput::click(kRightButton)).empty());
  // InstallMod: index 73, the Equipment location (variant 1) with its slot
  // as a u64-prefixed text, then the mod's x 4 and y 2.
  Bytes install{73, 0, 0, 0, 1, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0};
  for (const char c : std::string_view("WeaponPrimary")) install.push_back(static_cast<std::uint8_t>(c));
  install.push_back(4);
  install.push_back(2);
  EXPECT_EQ(new_frames(1), (std::vector<Bytes>{install}));
  ASSERT_TRUE(bench_->dialog().has_value());
  EXPECT_EQ(bench_->dialog()->message, "INSTALLED: Stabilizer");

  send_state(state);
  EXPECT_FALSE(bench_->dialog().has_value());
  EXPECT_FALSE(bench_->mod_action_pending());
  EXPECT_EQ(bench_->selected_slot(), 0U);
}

}  // namespace
}  // namespace ferrow::test::crafting_bench_repair_modify_e2e_test
