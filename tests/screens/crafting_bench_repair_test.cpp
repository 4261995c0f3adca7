// The crafting bench's REPAIR tab: rows and detail as drawn, the repair
// requests, the pending wait, and the selection kept on its item.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench_test_support.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::test::crafting_bench_repair_test {
namespace {

using screens::BenchTab;

// The tests compare these with the recorded colours for exact equality, so each literal has to
// match the value the screen draws with, not merely look the same.
constexpr gfx::Color kGreen{0.314f, 0.863f, 0.392f, 1.0f};
constexpr gfx::Color kGold{0.902f, 0.784f, 0.196f, 1.0f};
constexpr gfx::Color kRed{0.784f, 0.314f, 0.314f, 1.0f};
constexpr gfx::Color kLight{0.784f, 0.784f, 0.831f, 1.0f};

// Wraps a location in the whole client message, so an expected list checks the kind of request and
// the cell it names in one comparison.
proto::ClientMessage repair_of(proto::ItemLocation location) {
  return proto::client_msg::RepairItem{location};
}

using CraftingBenchRepair = BenchTest;

TEST_F(CraftingBenchRepair, RowsShowTheirConditionInItsColour) {
  // The first entry takes the selection and is drawn gold for that reason, so the four entries
  // under test sit behind it as unselected rows. D has a maximum of 0, where a plain division
  // would give no usable percentage; it has to read 0% in red.
  offer_and_frame(repair_update(
      {damaged("Selected", grid_cell(9, 9), 0.3f), damaged("A", grid_cell(0, 0), 90.0f, 100.0f),
       damaged("B", grid_cell(1, 0), 50.0f, 100.0f), damaged("C", grid_cell(2, 0), 10.0f, 100.0f),
       damaged("D", grid_cell(3, 0), 0.5f, 0.0f)}));
  struct Case {
    const char* name;
    const char* percent;
    gfx::Color colour;
  };
  const Case cases[] = {{"A", "90%", kGreen}, {"B", "50%", kGold}, {"C", "10%", kRed}, {"D", "0%", kRed}};
  const gfx::RecordingCanvas& canvas = harness.draw();
  for (const Case& c : cases) {
    const auto name = drawn_text(canvas, c.name);
    const auto percent = drawn_text(canvas, c.percent);
    ASSERT_TRUE(name.has_value() && percent.has_value()) << c.name;
    EXPECT_EQ(name->color, c.colour) << c.name;
    EXPECT_EQ(percent->color, c.colour) << c.name;
    // An equal baseline ties the percentage to the row of its name, and the four percentages
    // differ, so a value drawn on the wrong row fails here.
    EXPECT_EQ(percent->baseline.y, name->baseline.y) << c.name;
  }
  EXPECT_EQ(drawn_text(canvas, "Selected")->color, kGold);
}

TEST_F(CraftingBenchRepair, RepairAllShowsAndSendsOnlyWhenAffordable) {
  struct Case {
    bool affordable;
    std::vector<proto::ClientMessage> sent;
  };
  const Case cases[] = {{true, {proto::client_msg::RepairAll{}}}, {false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.affordable);
    offer_and_frame(repair_update({damaged("Rig", grid_cell(0, 0), 0.5f)}, c.affordable));
    EXPECT_EQ(drawn_text(harness.draw(), "REPAIR ALL").has_value(), c.affordable);
    EXPECT_EQ(game_messages(press({gfx::Key::R})), c.sent);
    // A sent request leaves the bench waiting, and a waiting bench ignores R and clicks alike. A
    // new state therefore has to arrive between the key press and the click, or the click would
    // send nothing even when affordable.
    offer_and_frame(repair_update({damaged("Rig", grid_cell(0, 0), 0.5f)}, c.affordable));
    EXPECT_EQ(game_messages(click(kRepairAllButton)), c.sent);
    offer_and_frame(repair_update({damaged("Rig", grid_cell(0, 0), 0.5f)}, c.affordable));
  }
}

TEST_F(CraftingBenchRepair, ARepairWaitsForTheNextStateAndOnlyEOrEscapeGiveUp) {
  // Two items are needed: with a second row, a Down press or a click that slipped through the wait
  // would move the selection away from 0.
  const auto items =
      std::vector{damaged("Rig", grid_cell(0, 0), 0.5f), damaged("Vest", grid_cell(1, 0), 0.5f)};
  offer_and_frame(repair_update(items));
  EXPECT_EQ(game_messages(click(kRightButton)), (std::vector{repair_of(grid_cell(0, 0))}));
  EXPECT_TRUE(bench->repair_pending());
  harness.frame({});
  // Both buttons show the wait although a single repair was asked for, since REPAIR ALL must not
  // start a second request on top of it.
  for (const ui::Button* button : {&bench->repair_button(), &bench->repair_all_button()}) {
    EXPECT_FALSE(button->enabled);
    EXPECT_EQ(button->progress_label, "REPAIRING...");
    EXPECT_EQ(button->mode, ui::ButtonMode::Progress);
  }
  // These check for no actions at all, not just no game messages. Right would otherwise ask for
  // another tab, and the two presses and the click on the right button would send a repair.
  EXPECT_TRUE(press({gfx::Key::Space}).empty());
  EXPECT_TRUE(press({gfx::Key::R}).empty());
  EXPECT_TRUE(press({gfx::Key::Down}, 0.2f).empty());
  EXPECT_TRUE(press({gfx::Key::Right}, 0.2f).empty());
  EXPECT_TRUE(click(kRightButton).empty());
  EXPECT_TRUE(click(row_point(1)).empty());
  EXPECT_EQ(bench->repair_list().selected, 0U);
  EXPECT_EQ(bench->active_tab(), BenchTab::Repair);

  // The answer ends the wait.
  offer_and_frame(repair_update(items));
  // The state brings back the same two items, still damaged. The wait thus ends because a state
  // arrived, not because the item's condition improved.
  EXPECT_FALSE(bench->repair_pending());
  EXPECT_FALSE(bench->repair_button().progress_label.has_value());
  EXPECT_EQ(game_messages(press({gfx::Key::Space})), (std::vector{repair_of(grid_cell(0, 0))}));
  // E gives up the wait and closes the bench.
  EXPECT_EQ(action_tags(press({gfx::Key::E})), (std::vector<std::uint8_t>{kCloseTag}));
  EXPECT_FALSE(bench->repair_pending());
}

// The player stays on the tab they used: the repaired item leaves the list
// and the tab says so, without a request for another tab.
TEST_F(CraftingBenchRepair, TheLastRepairKeepsTheRepairTab) {
  offer_and_frame(repair_update({damaged("Rig", grid_cell(0, 0), 0.5f)}));
  press({gfx::Key::Space});
  ASSERT_TRUE(bench->repair_pending());
  // Two frames are checked, the one that takes in the empty list and the one after it, so a tab
  // request sent a frame late would be caught too.
  EXPECT_TRUE(game_messages(offer_and_frame(repair_update({}))).empty());
  EXPECT_TRUE(game_messages(harness.frame({})).empty());
  EXPECT_FALSE(bench->repair_pending());
  EXPECT_EQ(bench->active_tab(), BenchTab::Repair);
  const gfx::RecordingCanvas& canvas = harness.draw();
  EXPECT_TRUE(drawn_text(canvas, "No items need repair.").has_value());
  EXPECT_FALSE(drawn_text(canvas, "Rig").has_value());
}

TEST_F(CraftingBenchRepair, TheSelectionFollowsItsItemAcrossStates) {
  const auto a = damaged("A", grid_cell(0, 0), 0.5f);
  const auto b = damaged("B", grid_cell(1, 0), 0.5f);
  const auto c = damaged("C", grid_cell(3, 1), 0.2f);
  offer_and_frame(repair_update({a, b, c}));
  click(row_point(2));
  // This request puts the bench into its wait, so the next state arrives as the answer to a repair
  // of C and has to find C again at another row.
  EXPECT_EQ(game_messages(click(kRightButton)), (std::vector{repair_of(grid_cell(3, 1))}));
  // C, still damaged, comes first now.
  offer_and_frame(repair_update({c, a, b}));
  // C moved from row 2 to row 0, and the index moved with it. Had the index stayed at 2, the next
  // repair would have gone to B.
  EXPECT_EQ(bench->repair_list().selected, 0U);
  EXPECT_EQ(game_messages(click(kRightButton)), (std::vector{repair_of(grid_cell(3, 1))}));
  // Repaired, it is gone: the cursor stays on its row, clamped.
  offer_and_frame(repair_update({a, b}));
  EXPECT_EQ(bench->repair_list().selected, 0U);
  click(row_point(1));
  // B was selected at row 1 of two. With one item left that row no longer exists, so the index
  // drops to 0 and the selected item becomes A.
  offer_and_frame(repair_update({a}));
  EXPECT_EQ(bench->repair_list().selected, 0U);
  EXPECT_EQ(bench->selected_repair_item()->name, "A");
}

TEST_F(CraftingBenchRepair, TheDetailShowsCostsAgainstStockAndTheSalvage) {
  // The last argument is the Scrap in stock: 1 against a cost of 2 is drawn red. The Rig below
  // leaves it at its default and reads 5 / 2, which is green.
  auto short_of_scrap = damaged("Rifle", grid_cell(3, 1), 0.5f, 1.0f, true, 1);
  // A range with different ends prints both, 2 to 4 as x2-4, while one with equal ends prints a
  // single number, 1 to 1 as x1.
  short_of_scrap.salvage_yield =
      std::vector<YieldRange>{{ItemKindTag::Scrap, 2, 4}, {ItemKindTag::Electronics, 1, 1}};
  // A state may still list an item at full condition. It keeps its row and can be selected, but
  // its detail names no materials and Space sends nothing for it.
  const auto repaired = damaged("Vest", grid_cell(0, 0), 1.0f, 1.0f, false);
  offer_and_frame(repair_update({short_of_scrap, damaged("Rig", grid_cell(1, 0), 0.5f), repaired}));
  {
    const gfx::RecordingCanvas& canvas = harness.draw();
    EXPECT_EQ(drawn_text(canvas, "Restore condition to full")->color, kLight);
    EXPECT_EQ(drawn_text(canvas, "  Scrap: 1 / 2")->color, kRed);
    EXPECT_EQ(drawn_text(canvas, "vs SCRAP (salvage comparison):")->color, kGold);
    EXPECT_TRUE(drawn_text(canvas, "  Scrap x2-4").has_value());
    EXPECT_TRUE(drawn_text(canvas, "  Electronics x1").has_value());
  }
  click(row_point(1));
  EXPECT_EQ(drawn_text(harness.draw(), "  Scrap: 5 / 2")->color, kGreen);
  click(row_point(2));
  {
    const gfx::RecordingCanvas& canvas = harness.draw();
    EXPECT_EQ(drawn_text(canvas, "Fully repaired \u2014 no materials needed")->color, kGreen);
    EXPECT_FALSE(drawn_text(canvas, "vs SCRAP (salvage comparison):").has_value());
  }
  harness.frame({});
  EXPECT_FALSE(bench->repair_button().enabled);
  EXPECT_TRUE(press({gfx::Key::Space}).empty());
}

TEST_F(CraftingBenchRepair, RowsScrollWholeAndTheKeyboardWraps) {
  // Twenty rows are more than the list can show at once, so reaching the last one forces a scroll.
  // A cell of its own keeps each item's location distinct.
  std::vector<proto::RepairableItem> items;
  for (std::uint8_t i = 0; i < 20; ++i)
    items.push_back(damaged("Item " + std::to_string(i), grid_cell(i, 0), 0.5f));
  offer_and_frame(repair_update(items));
  // Up from row 0 wraps to row 19, and the list has to scroll by itself to bring that row into
  // view as the last one.
  press({gfx::Key::Up}, 0.2f);
  EXPECT_EQ(bench->repair_list().selected, 19U);
  const auto& rows = bench->row_rects();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().row, 19U);
  // With the list scrolled to its end, no row may start above y 114, so no row is left partly cut
  // at the top.
  for (const auto& row : rows) EXPECT_GE(row.rect.y, 20.0f + 94.0f);
  EXPECT_FALSE(drawn_text(harness.draw(), "Item 0").has_value());
  press({gfx::Key::Down}, 0.2f);
  EXPECT_EQ(bench->repair_list().selected, 0U);
}

}  // namespace
}  // namespace ferrow::test::crafting_bench_repair_test
