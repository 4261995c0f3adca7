// The crafting bench's MODIFY tab: the mods that fit, installing and
// extracting with their dialogs, the stat preview, the slot-focus keyboard
// and the scrolled gear list.
#include <algorithm>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench_test_support.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::test {
namespace {

using screens::CraftingBenchScreen;

constexpr gfx::Color kGreen{0.314f, 0.863f, 0.392f, 1.0f};
constexpr gfx::Color kGold{0.902f, 0.784f, 0.196f, 1.0f};
constexpr gfx::Color kRed{0.784f, 0.314f, 0.314f, 1.0f};
constexpr gfx::Color kSky{0.392f, 0.784f, 1.0f, 1.0f};
constexpr gfx::Color kAzure{0.392f, 0.627f, 1.0f, 1.0f};

// At 1280 x 720 the content top t is 69: installed line i at t + 102 + 20 i,
// the fitting lines 32 below the installed block (one line when empty).
gfx::Point installed_point(std::size_t i) {
  return {600.0f, 69.0f + 102.0f + 20.0f * static_cast<float>(i)};
}
gfx::Point fitting_point(std::size_t installed, std::size_t j) {
  const float block = 20.0f * static_cast<float>(std::max<std::size_t>(installed, 1));
  return {600.0f, 69.0f + 102.0f + block + 32.0f + 20.0f * static_cast<float>(j)};
}

const proto::ItemLocation kPrimary = proto::item_location::Equipped{EquipmentSlot::weapon_primary()};

// A weapon of two slots with an Extended Mag, a rig without mods; in storage
// an Armor Plate, a second Extended Mag and a Stabilizer.
session::ClientEvent two_slot_weapon() {
  return modding_update(
      {moddable("Viper", kPrimary, 2, {ItemKindTag::ModExtendedMag}),
       moddable("Rig", grid_cell(2, 0), 3, {}, false)},
      {stored_mod(0, 3, ItemKindTag::ModArmorPlate), stored_mod(1, 3, ItemKindTag::ModExtendedMag),
       stored_mod(2, 3, ItemKindTag::ModStabilizer)});
}

// The stat preview's lines as drawn, with their colours.
std::vector<std::pair<std::string, gfx::Color>> preview_lines(const gfx::RecordingCanvas& canvas) {
  std::vector<std::pair<std::string, gfx::Color>> lines;
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    if (text.text.find(" -> ") != std::string::npos) lines.emplace_back(text.text, text.color);
  }
  return lines;
}

using CraftingBenchModify = BenchTest;

TEST_F(CraftingBenchModify, OnlyModsOfTheItemsClassNotInstalledYetFit) {
  const std::vector<proto::ModItem> stored = {
      stored_mod(0, 3, ItemKindTag::ModArmorPlate), stored_mod(1, 3, ItemKindTag::ModExtendedMag),
      stored_mod(2, 3, ItemKindTag::Scrap), stored_mod(3, 3, ItemKindTag::ModStabilizer),
      stored_mod(4, 3, ItemKindTag::ModCargoFrame)};
  struct Case {
    const char* name;
    proto::ModdableItem item;
    std::vector<proto::ModItem> fitting;
  };
  const Case cases[] = {
      {"weapon with an Extended Mag",
       moddable("Viper", kPrimary, 2, {ItemKindTag::ModExtendedMag}),
       {stored[3]}},
      {"bare weapon", moddable("Viper", kPrimary, 2, {}), {stored[1], stored[3]}},
      {"weapon listing a mod twice and a non-mod",
       moddable("Viper", kPrimary, 4,
                {ItemKindTag::ModStabilizer, ItemKindTag::Scrap, ItemKindTag::ModStabilizer}),
       {stored[1]}},
      {"armour with a plate",
       moddable("Rig", grid_cell(0, 0), 2, {ItemKindTag::ModArmorPlate}, false),
       {stored[4]}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CraftingBenchScreen::fitting_mods(c.item, stored), c.fitting) << c.name;
  }
}

TEST_F(CraftingBenchModify, TheRightColumnListsInstalledThenFittingMods) {
  offer_and_frame(two_slot_weapon());
  const gfx::RecordingCanvas& canvas = harness.draw();
  const auto installed = drawn_text(canvas, "  Extended Mag (+5 clip)");
  const auto fitting = drawn_text(canvas, "  Stabilizer (-20% recoil)");
  ASSERT_TRUE(installed.has_value() && fitting.has_value());
  EXPECT_EQ(installed->color, kGreen);
  EXPECT_EQ(fitting->color, kAzure);
  EXPECT_LT(installed->baseline.y, drawn_text(canvas, "AVAILABLE MODS")->baseline.y);
  EXPECT_LT(drawn_text(canvas, "AVAILABLE MODS")->baseline.y, fitting->baseline.y);
  EXPECT_TRUE(drawn_text(canvas, "Condition: Pristine  |  Slots: 1/2").has_value());
  // The stored Armor Plate never fits a weapon; the stored Extended Mag is installed already.
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    EXPECT_EQ(text.text.find("Armor Plate"), std::string::npos);
    EXPECT_FALSE(text.text.find("Extended Mag") != std::string::npos && text.color == kAzure);
  }
  // Slot marks, right to left: one filled, one free.
  EXPECT_EQ(drawn_text(canvas, "[x]")->color, kGreen);
  EXPECT_LT(drawn_text(canvas, "[x]")->baseline.x, drawn_text(canvas, "[.]")->baseline.x);
}

TEST_F(CraftingBenchModify, PressesPickExtractOrInstallWithTheirPreview) {
  offer_and_frame(two_slot_weapon());
  click(installed_point(0));
  EXPECT_TRUE(bench->slot_focus());
  EXPECT_EQ(bench->selected_slot(), 0U);
  harness.frame({});
  EXPECT_TRUE(bench->extract_button().enabled);
  EXPECT_FALSE(bench->install_button().enabled);
  {
    const gfx::RecordingCanvas& canvas = harness.draw();
    EXPECT_EQ(drawn_text(canvas, "> Extended Mag (+5 clip) [Extract: 3 Scrap]")->color, kGold);
    EXPECT_TRUE(drawn_text(canvas, "EXTRACT").has_value());
    EXPECT_FALSE(drawn_text(canvas, "INSTALL").has_value());
    EXPECT_TRUE(drawn_text(canvas, "STAT PREVIEW").has_value());
  }
  click(fitting_point(1, 0));
  EXPECT_EQ(bench->selected_slot(), 1U);
  harness.frame({});
  EXPECT_TRUE(bench->install_button().enabled);
  EXPECT_FALSE(bench->extract_button().enabled);
  {
    const gfx::RecordingCanvas& canvas = harness.draw();
    EXPECT_EQ(drawn_text(canvas, "> Stabilizer (-20% recoil) [Install]")->color, kGold);
    EXPECT_TRUE(drawn_text(canvas, "INSTALL").has_value());
  }
  // A gear row leaves the column.
  click(row_point(1));
  EXPECT_EQ(bench->selected_gear(), 1U);
  EXPECT_FALSE(bench->slot_focus());
  EXPECT_FALSE(drawn_text(harness.draw(), "STAT PREVIEW").has_value());
}

// Expected lines from the mods' effects: the Viper's clip is 25, its recoil
// per shot 0.03; the Vanguard Rig's AC is 43 and it has no noise factor.
TEST_F(CraftingBenchModify, TheStatPreviewShowsEachChangedStatWithItsSignAndColour) {
  struct Case {
    const char* name;
    proto::ModdableItem gear;
    std::vector<proto::ModItem> stored;
    gfx::Point press;
    std::vector<std::pair<std::string, gfx::Color>> lines;
  };
  const Case cases[] = {
      {"extract Extended Mag",
       moddable("Viper", kPrimary, 2, {ItemKindTag::ModExtendedMag}),
       {},
       installed_point(0),
       {{"Clip: 30.0 -> 25.0 (-5.0)", kRed}}},
      {"extract Stabilizer",
       moddable("Viper", kPrimary, 2, {ItemKindTag::ModStabilizer}),
       {},
       installed_point(0),
       {{"Recoil: 0.0 -> 0.0 (+0.0)", kRed}}},
      {"extract Armor Plate",
       moddable("Rig", kPrimary, 2, {ItemKindTag::ModArmorPlate}, false),
       {},
       installed_point(0),
       {{"AC: 51.0 -> 43.0 (-8.0)", kRed}}},
      {"extract Noise Dampener",
       moddable("Rig", kPrimary, 2, {ItemKindTag::ModNoiseDampener}, false),
       {},
       installed_point(0),
       {{"Noise: 0.9 -> 1.0 (+0.1)", kRed}}},
      {"install Extended Mag",
       moddable("Viper", kPrimary, 2, {}),
       {stored_mod(1, 1, ItemKindTag::ModExtendedMag)},
       fitting_point(0, 0),
       {{"Clip: 25.0 -> 30.0 (+5.0)", kGreen}}},
      {"install Stabilizer",
       moddable("Viper", kPrimary, 2, {}),
       {stored_mod(1, 1, ItemKindTag::ModStabilizer)},
       fitting_point(0, 0),
       {{"Recoil: 0.0 -> 0.0 (-0.0)", kGreen}}},
      {"install Noise Dampener and Armor Plate beside it",
       moddable("Rig", kPrimary, 2, {ItemKindTag::ModArmorPlate}, false),
       {stored_mod(1, 1, ItemKindTag::ModNoiseDampener)},
       fitting_point(1, 0),
       {{"Noise: 1.0 -> 0.9 (-0.1)", kGreen}}},
  };
  for (const Case& c : cases) {
    offer_and_frame(modding_update({c.gear}, c.stored));
    click(c.press);
    ASSERT_TRUE(bench->slot_focus()) << c.name;
    EXPECT_EQ(preview_lines(harness.draw()), c.lines) << c.name;
  }
}

// A mod that changes none of the previewed stats (a sight changes the aiming
// speed only) leaves the preview without rows: no heading stands over nothing.
TEST_F(CraftingBenchModify, TheStatPreviewHeadingShowsOnlyOverRows) {
  struct Case {
    const char* name;
    ItemKindTag mod;
    bool heading;
  };
  const Case cases[] = {{"a mod that changes the clip", ItemKindTag::ModExtendedMag, true},
                        {"a mod that changes no previewed stat", ItemKindTag::ModReflexSight, false}};
  for (const Case& c : cases) {
    offer_and_frame(modding_update({moddable("Viper", kPrimary, 2, {})}, {stored_mod(1, 1, c.mod)}));
    click(fitting_point(0, 0));
    ASSERT_TRUE(bench->slot_focus()) << c.name;
    const gfx::RecordingCanvas& canvas = harness.draw();
    EXPECT_EQ(drawn_text(canvas, "STAT PREVIEW").has_value(), c.heading) << c.name;
    EXPECT_EQ(preview_lines(canvas).empty(), !c.heading) << c.name;
  }
}

TEST_F(CraftingBenchModify, InstallSendsTheCellAndTheNextStateClosesItsDialog) {
  offer_and_frame(two_slot_weapon());
  click(fitting_point(1, 0));
  const auto actions = click(kRightButton);
  EXPECT_EQ(game_messages(actions),
            (std::vector<proto::ClientMessage>{proto::client_msg::InstallMod{kPrimary, 2, 3}}));
  ASSERT_TRUE(bench->dialog().has_value());
  EXPECT_EQ(bench->dialog()->message, "INSTALLED: Stabilizer");
  EXPECT_TRUE(bench->mod_action_pending());
  harness.frame({});
  EXPECT_EQ(bench->install_button().progress_label, "INSTALLING...");
  EXPECT_FALSE(bench->install_button().enabled);

  offer_and_frame(two_slot_weapon());
  EXPECT_FALSE(bench->dialog().has_value());
  EXPECT_FALSE(bench->mod_action_pending());
  EXPECT_EQ(bench->selected_slot(), 0U);

  // Space on an installed mod extracts it.
  click(installed_point(0));
  EXPECT_EQ(game_messages(press({gfx::Key::Space})),
            (std::vector<proto::ClientMessage>{
                proto::client_msg::ExtractMod{kPrimary, ItemKindTag::ModExtendedMag}}));
  EXPECT_EQ(bench->dialog()->message, "EXTRACTED: Extended Mag");
  // Escape closes the dialog, then, pressed again, gives up the wait and
  // closes the bench.
  EXPECT_TRUE(press({gfx::Key::Escape}).empty());
  EXPECT_TRUE(press({gfx::Key::Space}).empty());
  EXPECT_EQ(action_tags(press({gfx::Key::Escape}, 0.5f)), (std::vector<std::uint8_t>{kCloseTag}));
  EXPECT_FALSE(bench->mod_action_pending());
}

TEST_F(CraftingBenchModify, TheRestOfADoubleClickOnInstallDoesNotExtract) {
  offer_and_frame(two_slot_weapon());
  click(fitting_point(1, 0));
  harness.frame({}, 1.0f);
  EXPECT_EQ(game_messages(click(kRightButton)),
            (std::vector<proto::ClientMessage>{proto::client_msg::InstallMod{kPrimary, 2, 3}}));
  // The new state comes before the second click and lays EXTRACT where INSTALL was.
  offer_and_frame(two_slot_weapon(), {}, 0.05f);
  ASSERT_TRUE(bench->extract_button().enabled);
  EXPECT_TRUE(game_messages(click(kRightButton, 0.05f)).empty());
  // A deliberate click on EXTRACT extracts.
  harness.frame({}, 1.0f);
  EXPECT_EQ(game_messages(click(kRightButton)),
            (std::vector<proto::ClientMessage>{
                proto::client_msg::ExtractMod{kPrimary, ItemKindTag::ModExtendedMag}}));
}

// Space twice, 50 ms apart, on INSTALL: the answer to the first lays EXTRACT
// on the selected slot before the second, which does not extract (a server
// may charge for it).
TEST_F(CraftingBenchModify, SpaceTwiceOnInstallInstallsAndDoesNotGoOnToExtract) {
  offer_and_frame(two_slot_weapon());
  press({gfx::Key::Space}, 0.5f);
  press({gfx::Key::Down}, 0.5f);
  ASSERT_EQ(bench->selected_slot(), 1U);
  EXPECT_EQ(game_messages(press({gfx::Key::Space}, 0.5f)),
            (std::vector<proto::ClientMessage>{proto::client_msg::InstallMod{kPrimary, 2, 3}}));
  offer_and_frame(modding_update({moddable("Viper", kPrimary, 2,
                                           {ItemKindTag::ModExtendedMag, ItemKindTag::ModStabilizer}),
                                  moddable("Rig", grid_cell(2, 0), 3, {}, false)},
                                 {stored_mod(0, 3, ItemKindTag::ModArmorPlate)}),
                  {}, 0.02f);
  ASSERT_TRUE(bench->extract_button().enabled);
  EXPECT_TRUE(game_messages(press({gfx::Key::Space}, 0.03f)).empty()) << "the rest of the burst";
  EXPECT_EQ(game_messages(press({gfx::Key::Space}, 0.5f)),
            (std::vector<proto::ClientMessage>{
                proto::client_msg::ExtractMod{kPrimary, ItemKindTag::ModExtendedMag}}));
}

TEST_F(CraftingBenchModify, FullSlotsOfferNothingToInstall) {
  offer_and_frame(modding_update({moddable("Viper", kPrimary, 1, {ItemKindTag::ModExtendedMag})},
                                 {stored_mod(2, 3, ItemKindTag::ModStabilizer)}));
  press({gfx::Key::Space});
  press({gfx::Key::Down}, 0.2f);
  EXPECT_EQ(bench->selected_slot(), 0U);  // the one row is the installed mod
  const gfx::RecordingCanvas& canvas = harness.draw();
  EXPECT_TRUE(drawn_text(canvas, "-- all slots occupied --").has_value());
  EXPECT_TRUE(drawn_text(canvas, "(extract a mod to free a slot)").has_value());
  EXPECT_FALSE(drawn_text(canvas, "  Stabilizer (-20% recoil)").has_value());
  EXPECT_FALSE(bench->install_button().enabled);
  EXPECT_TRUE(game_messages(click(fitting_point(1, 0))).empty());
  EXPECT_EQ(bench->selected_slot(), 0U);
}

// The column's notices stand under their headings, where the mods' names
// start, not left of them.
TEST_F(CraftingBenchModify, TheColumnsNoticesStandUnderTheirHeadings) {
  struct Case {
    const char* notice;
    const char* heading;
    session::ClientEvent state;
  };
  const Case cases[] = {
      {"-- empty --", "INSTALLED", modding_update({moddable("Rig", grid_cell(2, 0), 3, {}, false)}, {})},
      {"-- no mods in inventory --", "AVAILABLE MODS", modding_update({moddable("Rig", grid_cell(2, 0), 3, {}, false)}, {})},
      {"-- all slots occupied --", "AVAILABLE MODS",
       modding_update({moddable("Viper", kPrimary, 1, {ItemKindTag::ModExtendedMag})}, {})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    offer_and_frame(c.state);
    const gfx::RecordingCanvas& canvas = harness.draw();
    const auto notice = drawn_text(canvas, c.notice);
    const auto heading = drawn_text(canvas, c.heading);
    ASSERT_TRUE(notice.has_value() && heading.has_value());
    EXPECT_GE(notice->baseline.x, heading->baseline.x);
    EXPECT_GT(notice->baseline.y, heading->baseline.y);
  }
}

TEST_F(CraftingBenchModify, AGearIndexPastAShorterListSelectsNothing) {
  offer_and_frame(modding_update({moddable("A", kPrimary, 2, {ItemKindTag::ModExtendedMag}),
                                  moddable("B", grid_cell(1, 0), 2, {ItemKindTag::ModExtendedMag}),
                                  moddable("Gone", grid_cell(2, 0), 2, {ItemKindTag::ModExtendedMag})}));
  click(row_point(2));
  click(installed_point(0));
  harness.frame({});
  ASSERT_TRUE(bench->extract_button().enabled);
  offer_and_frame(modding_update({moddable("A", kPrimary, 2, {ItemKindTag::ModExtendedMag})}));
  EXPECT_EQ(bench->selected_gear(), 2U);
  EXPECT_FALSE(bench->install_button().enabled);
  EXPECT_FALSE(bench->extract_button().enabled);
  const gfx::RecordingCanvas& canvas = harness.draw();
  EXPECT_TRUE(drawn_text(canvas, "Select an item to modify").has_value());
  EXPECT_FALSE(drawn_text(canvas, "Gone").has_value());
  EXPECT_FALSE(drawn_text(canvas, "STAT PREVIEW").has_value());
  EXPECT_TRUE(game_messages(press({gfx::Key::Space})).empty());
  EXPECT_TRUE(game_messages(click(kRightButton)).empty());
}

TEST_F(CraftingBenchModify, TheKeyboardMovesInTheListThenInTheColumn) {
  offer_and_frame(two_slot_weapon());
  press({gfx::Key::Up}, 0.2f);
  EXPECT_EQ(bench->selected_gear(), 0U);  // no wrap
  press({gfx::Key::Down}, 0.2f);
  press({gfx::Key::Down}, 0.2f);
  EXPECT_EQ(bench->selected_gear(), 1U);
  press({gfx::Key::Up}, 0.2f);
  press({gfx::Key::Space}, 0.2f);
  EXPECT_TRUE(bench->slot_focus());
  press({gfx::Key::Down}, 0.2f);
  press({gfx::Key::Down}, 0.2f);
  EXPECT_EQ(bench->selected_slot(), 1U);  // two rows: the mod and the Stabilizer
  EXPECT_TRUE(press({gfx::Key::E}, 0.2f).empty());
  press({gfx::Key::Left}, 0.2f);
  EXPECT_FALSE(bench->slot_focus());
  EXPECT_EQ(action_tags(press({gfx::Key::E}, 0.2f)), (std::vector<std::uint8_t>{kCloseTag}));
}

// Right on the gear list enters the mod column instead of switching tabs;
// Left leaves the column, and Left again on the gear list switches tabs.
TEST_F(CraftingBenchModify, RightOnTheGearListEntersTheModColumn) {
  offer_and_frame(two_slot_weapon());
  // The hint names each arrow once, for what it does here.
  EXPECT_EQ(bench->key_hint(), "Up/Down: Gear | Enter/Space/Right: Mods | Left: Tab | E/Esc: Close");
  EXPECT_TRUE(game_messages(press({gfx::Key::Right}, 0.2f)).empty());
  EXPECT_TRUE(bench->slot_focus());
  EXPECT_EQ(bench->active_tab(), screens::BenchTab::Modify);
  EXPECT_EQ(bench->selected_slot(), 0U);
  press({gfx::Key::Left}, 0.2f);
  EXPECT_FALSE(bench->slot_focus());
  EXPECT_EQ(bench->active_tab(), screens::BenchTab::Modify);
  EXPECT_EQ(game_messages(press({gfx::Key::Left}, 0.2f)), (std::vector<proto::ClientMessage>{select_tab(2)}));
}

// Taps of Down 120 ms apart, inside the repeat delay, each step the gear list
// and the mod column.
TEST_F(CraftingBenchModify, QuickTapsEachStepTheListAndTheColumn) {
  offer_and_frame(two_slot_weapon());
  press({gfx::Key::Space});
  ASSERT_TRUE(bench->slot_focus());
  press({gfx::Key::Down}, 0.12f);
  press({gfx::Key::Up}, 0.12f);
  press({gfx::Key::Down}, 0.12f);
  EXPECT_EQ(bench->selected_slot(), 1U);
  press({gfx::Key::Left}, 0.12f);
  offer_and_frame(modding_update(gear_list(4)));
  for (int tap = 0; tap < 3; ++tap) press({gfx::Key::Down}, 0.12f);
  EXPECT_EQ(bench->selected_gear(), 3U);
}

// A quick tap of S, a few frames long, steps the list and the column: the
// resting axis of the frames before it holds nothing back.
TEST_F(CraftingBenchModify, AQuickTapOfADirectionKeyStepsAtOnce) {
  offer_and_frame(two_slot_weapon());
  for (int frame = 0; frame < 20; ++frame) harness.frame({});
  FrameInput down;
  down.movement = {0.0f, 1.0f};
  for (int frame = 0; frame < 3; ++frame) harness.frame(down);
  EXPECT_EQ(bench->selected_gear(), 1U);
  for (int frame = 0; frame < 20; ++frame) harness.frame({});
  FrameInput up;
  up.movement = {0.0f, -1.0f};
  for (int frame = 0; frame < 3; ++frame) harness.frame(up);
  EXPECT_EQ(bench->selected_gear(), 0U);
  press({gfx::Key::Space});
  ASSERT_TRUE(bench->slot_focus());
  for (int frame = 0; frame < 20; ++frame) harness.frame({});
  for (int frame = 0; frame < 3; ++frame) harness.frame(down);
  EXPECT_EQ(bench->selected_slot(), 1U);
}

TEST_F(CraftingBenchModify, EquippedGearIsMarkedAndIndented) {
  offer_and_frame(two_slot_weapon());
  const gfx::RecordingCanvas& canvas = harness.draw();
  EXPECT_EQ(drawn_text(canvas, "[E]")->color, kSky);
  EXPECT_FLOAT_EQ(drawn_text(canvas, "[E]")->baseline.x, 181.0f);
  // The name starts 4 px after the mark's 21.6 px, not 25 px in where it touched it.
  EXPECT_FLOAT_EQ(drawn_text(canvas, "Viper")->baseline.x, 206.6f);
  EXPECT_FLOAT_EQ(drawn_text(canvas, "Rig")->baseline.x, 181.0f);
}

TEST_F(CraftingBenchModify, ALongGearListScrollsWholeRowsAboveTheBottomRule) {
  offer_and_frame(modding_update(gear_list(40)));
  constexpr float kBottomRule = 20.0f + 680.0f - 50.0f;
  constexpr float kRuleGap = 6.0f;  // the rows stop this far above the rule
  // Unscrolled, a press below the rule selects nothing.
  click(row_point(20));
  EXPECT_EQ(bench->selected_gear(), 0U);
  for (int i = 0; i < 39; ++i) press({gfx::Key::Down}, 0.2f);
  EXPECT_EQ(bench->selected_gear(), 39U);
  const auto& rows = bench->row_rects();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().row, 39U);
  // Whole rows: the last ends above the rule, less than a row short of it.
  EXPECT_LE(rows.back().rect.y + rows.back().rect.h, kBottomRule - kRuleGap);
  EXPECT_GT(rows.back().rect.y + rows.back().rect.h, kBottomRule - kRuleGap - 28.0f);
  EXPECT_GE(rows.front().rect.y, 114.0f);
  EXPECT_FALSE(drawn_text(harness.draw(), "Gear 1000").has_value());
  // A press on a scrolled row picks that row.
  click({rows.front().rect.x + 10.0f, rows.front().rect.y + 10.0f});
  EXPECT_EQ(bench->selected_gear(), rows.front().row);
  // The wheel scrolls back up.
  FrameInput wheel;
  wheel.wheel = 10.0f;
  harness.frame(wheel);
  EXPECT_EQ(bench->row_rects().front().row, 0U);
}

// The last gear, selected at 1280 x 720, stays the last row shown in a
// smaller window and again back at the first size.
TEST(CraftingBenchGearView, TheSelectedGearStaysInViewWhenTheWindowChangesSize) {
  const std::unique_ptr<CraftingBenchScreen> bench = crafting_bench_fixture("modify-40");
  ASSERT_NE(bench, nullptr);
  ASSERT_EQ(bench->selected_gear(), 39U);
  std::vector<ui::UiAction> actions;
  gfx::TextInput input;
  ui::ScreenContext ctx{.actions = actions, .text = &input};
  for (const gfx::Point size : {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f}}) {
    input.screen_w = size.x;
    input.screen_h = size.y;
    (void)bench->update(ctx, 0.0f);
    ASSERT_FALSE(bench->row_rects().empty());
    EXPECT_EQ(bench->row_rects().back().row, 39U) << size.x;
  }
}

TEST_F(CraftingBenchModify, NoGearShowsItsNoticeAndEOrEscapeClose) {
  offer_and_frame(modding_update({}));
  const gfx::RecordingCanvas& canvas = harness.draw();
  EXPECT_TRUE(drawn_text(canvas, "No moddable gear found.").has_value());
  EXPECT_FALSE(drawn_text(canvas, "GEAR LIST").has_value());
  EXPECT_FALSE(drawn_text(canvas, "INSTALL").has_value());
  EXPECT_EQ(bench->key_hint(), "Left/Right: Tab | E/Esc: Close");
  EXPECT_EQ(action_tags(press({gfx::Key::E})), (std::vector<std::uint8_t>{kCloseTag}));
}

}  // namespace
}  // namespace ferrow::test
