// The crafting bench: its menu request, tabs and bench states, the craft
// request and its answer, FABRICATE's list and detail, SCAN's scan.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/display_text.hpp"

#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

#include "bench_test_support.hpp"
#include "match_flow_fixtures.hpp"
#include "station_test_support.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::test {
namespace {

using screens::BenchTab;
using screens::CraftingBenchScreen;
using screens::CraftRequestState;

// The first tag belongs to the action SendMessage45, whose value is a recipe id; the second is
// what a recipe with the status ReadyWith sends instead.
constexpr std::uint8_t kCraftTag = 11;
constexpr std::uint8_t kCraftWithTag = 12;

// ---- model ----

using CraftingBenchModel = BenchTest;

TEST_F(CraftingBenchModel, AsksForItsMenuOnceAndAgainAfterARefreshNotice) {
  // A harness of its own lets the test see the very first frame after the bench is pushed, which
  // is when the request goes out.
  ScreenHarness fresh;
  fresh.stack().enter_root(probe_root());
  ASSERT_TRUE(fresh.stack().push_overlay(std::make_unique<CraftingBenchScreen>(kFixtureBench)));
  const proto::ClientMessage open =
      proto::client_msg::OpenMenu{proto::menu_target::CraftingBench{kFixtureBench}};
  EXPECT_EQ(game_messages(fresh.frame({})), (std::vector<proto::ClientMessage>{open}));
  // No state has answered yet, and still the second frame is silent: the request goes out once and
  // is not repeated while the bench waits.
  EXPECT_TRUE(fresh.frame({}).empty());
  // The notice itself sends nothing here; it makes the next frame ask for the same menu again.
  EXPECT_TRUE(fresh.offer(menu_refresh()));
  EXPECT_EQ(game_messages(fresh.frame({})), (std::vector<proto::ClientMessage>{open}));
}

TEST_F(CraftingBenchModel, ImprintChangesRaiseNoticesButTheFirstStateNone) {
  struct Step {
    std::optional<std::string> weapon;
    std::optional<std::string> armor;
    std::vector<std::string> bodies;
  };
  // The steps run in order on one bench, each measured against the state before it. Going from
  // Viper to Hornet names the lost imprint; dropping to no weapon raises nothing. Viper then
  // counts as a first imprint, with no loss named, while Vest to Rig in the same state raises a
  // second notice.
  const Step steps[] = {
      {"Viper", "Vest", {}},
      {"Hornet", "Vest", {"Now imprinted for Hornet. Viper imprint lost."}},
      {std::nullopt, "Vest", {}},
      {"Viper", "Rig", {"Now imprinted for Viper.", "Now imprinted for Rig armor. Vest armor imprint lost."}},
  };
  for (const Step& step : steps) {
    const auto actions = offer_and_frame(crafting_update(recipe_list(3), step.weapon, step.armor));
    std::vector<std::string> bodies;
    for (const auto& action : actions) {
      // The title is the same for each imprint notice, so the bodies tell them apart and are
      // collected in the order in which they were raised.
      if (const auto* toast = action.get_if<ui::ui_action::ShowToast>()) {
        EXPECT_EQ(toast->text, "Thermal Memory Recalibrated");
        EXPECT_EQ(toast->kind, 10);
        bodies.push_back(toast->body.value_or(""));
      }
    }
    EXPECT_EQ(bodies, step.bodies);
  }
}

TEST_F(CraftingBenchModel, EveryArrowPressSwitchesTabsAndTheyWrap) {
  offer_and_frame(crafting_update(recipe_list(3)));
  std::vector<proto::ClientMessage> sent;
  // No state answers between the presses, so the bench moves on from the tab it has just chosen
  // itself, without waiting for the server.
  for (int i = 0; i < 4; ++i) {
    for (auto& message : game_messages(press({gfx::Key::Right}, 0.1f))) sent.push_back(message);
  }
  // Presses 0.1 s apart, inside the repeat delay, each switch once.
  EXPECT_EQ(sent, (std::vector<proto::ClientMessage>{select_tab(1), select_tab(2), select_tab(3), select_tab(0)}));
  EXPECT_EQ(bench->active_tab(), BenchTab::Fabricate);  // from MODIFY round to FABRICATE
  // Left from tab 0 wraps to tab 3, the other way round the same ring.
  EXPECT_EQ(game_messages(press({gfx::Key::Left}, 0.2f)), (std::vector<proto::ClientMessage>{select_tab(3)}));
}

TEST_F(CraftingBenchModel, AHeldDirectionSwitchesTabsOncePerRepeatDelay) {
  offer_and_frame(crafting_update(recipe_list(3)));
  FrameInput held;
  // The direction comes in as held movement rather than as a key press, so the repeat delay
  // applies. Over four frames of 0.1 s it gives two switches, to tabs 1 and 2, where four presses
  // would have given four.
  held.movement = {1.0f, 0.0f};
  std::vector<proto::ClientMessage> sent;
  for (int frame = 0; frame < 4; ++frame) {
    for (auto& message : game_messages(harness.frame(held, 0.1f))) sent.push_back(message);
  }
  EXPECT_EQ(sent, (std::vector<proto::ClientMessage>{select_tab(1), select_tab(2)}));
}

TEST_F(CraftingBenchModel, TabPressesSendTheNewTabOnly) {
  offer_and_frame(crafting_update(recipe_list(3)));
  // FABRICATE is already the active tab, so a click on it must not ask the server for it again.
  EXPECT_TRUE(click(tab_point(0)).empty());
  EXPECT_EQ(game_messages(click(tab_point(2))), (std::vector<proto::ClientMessage>{select_tab(2)}));
  EXPECT_EQ(bench->active_tab(), BenchTab::Repair);
  // An Empty state does not move the bench off the chosen tab; the bench asks for that tab once
  // more.
  EXPECT_EQ(game_messages(offer_and_frame(menu_update(proto::menu_state::Empty{}))),
            (std::vector<proto::ClientMessage>{select_tab(2)}));
  // A state with content decides the tab: blueprints bring up SCAN although the player had picked
  // REPAIR.
  offer_and_frame(blueprints_update({blueprint(1, 1, "BP")}));
  EXPECT_EQ(bench->active_tab(), BenchTab::Scan);
}

TEST_F(CraftingBenchModel, ACraftResultWithAnErrorOpensAModalDismissDialog) {
  offer_and_frame(crafting_update(recipe_list(5)));
  ASSERT_EQ(tags_without_toasts(press({gfx::Key::Space})), (std::vector<std::uint8_t>{kCraftTag}));
  EXPECT_EQ(bench->craft_state(), CraftRequestState::Pending);
  // A result naming the item closes nothing.
  offer_and_frame(
      session::InfoEvent{session::info_event::CraftingResult{std::string("Bandage"), std::nullopt}});
  EXPECT_EQ(bench->craft_state(), CraftRequestState::Idle);
  EXPECT_FALSE(bench->dialog().has_value());

  // The bench is idle again, so a second craft can start at once; this one is answered with an
  // error in place of an item name.
  press({gfx::Key::Space});
  offer_and_frame(
      session::InfoEvent{session::info_event::CraftingResult{std::nullopt, std::string("No scrap")}});
  ASSERT_TRUE(bench->dialog().has_value());
  EXPECT_EQ(bench->dialog()->ok_button.label, "DISMISS");
  // Row 3 and the craft button both lie behind the dialog. The clicks must neither send nor
  // select, which is why the selection is checked to be still at 0.
  EXPECT_TRUE(click(row_point(3)).empty());
  EXPECT_TRUE(click(kCraftButton).empty());
  EXPECT_EQ(bench->recipe_list().selected, 0U);
  EXPECT_TRUE(click(kDialogButton).empty());
  EXPECT_FALSE(bench->dialog().has_value());
  EXPECT_EQ(bench->craft_state(), CraftRequestState::Idle);
}

// A reason as long as the session lets one through (longer ones are cut where
// they enter the client): the dialog grows to show it whole, its button moves
// with the box's bottom and the list behind stays put.
TEST_F(CraftingBenchModel, ALongFailureReasonShowsWholeInAGrownDialog) {
  // Forty recipes overflow the list, so it could scroll. With a short list, the later check that
  // the wheel leaves it alone would prove nothing.
  offer_and_frame(crafting_update(recipe_list(40)));
  press({gfx::Key::Space});
  std::string reason = "Crafting failed:";
  while (reason.size() < session::kDisplayTextScalars) reason += " WWW storage link";
  // The loop can overshoot by part of a phrase, so the text is cut to the exact limit. It is plain
  // ASCII, where one byte is one scalar, which is what lets the string's size stand for a count of
  // scalars.
  reason.resize(session::kDisplayTextScalars);
  offer_and_frame(session::InfoEvent{session::info_event::CraftingResult{std::nullopt, reason}});
  ASSERT_TRUE(bench->dialog().has_value());
  ASSERT_EQ(bench->dialog()->message, reason);
  const gfx::Rect panel = CraftingBenchScreen::panel_rect(harness.size());
  // The layout is worked out here from the UI font and the panel of the same window size, and it
  // later supplies the place to click for the moved button.
  const ui::MessageDialogLayout layout = bench->dialog()->layout(gfx::Font::ui(), panel);
  EXPECT_FALSE(layout.scrolls());
  EXPECT_GT(layout.lines.size(), 2U);
  EXPECT_GT(layout.box.h, 140.0f);
  EXPECT_GE(layout.box.y, panel.y);
  EXPECT_LE(layout.box.y + layout.box.h, panel.y + panel.h);

  std::string shown;
  for (const auto& text : harness.draw().all<gfx::RecordingCanvas::Text>()) {
    // The lines of the message are recorded as separate texts, and their red sets them apart from
    // the rest, so nothing else drawn in this state may use that colour. Wrapping drops the space
    // at each break; joining the lines with one gives back the original text.
    if (text.color == gfx::Color{0.784f, 0.314f, 0.314f, 1.0f}) {
      if (!shown.empty()) shown += ' ';
      shown += text.text;
    }
  }
  EXPECT_EQ(shown, reason) << "every word, in order";
  FrameInput wheel;
  wheel.wheel = -1.0f;
  harness.frame(wheel);
  EXPECT_EQ(bench->dialog()->first_line, 0U) << "nothing to scroll";
  // The list would have room to scroll, so its unchanged offset shows that the dialog keeps the
  // wheel from it.
  EXPECT_EQ(bench->recipe_list().scroll, 0.0f);

  // The old place of the button is message now; the button stands at the box's bottom.
  EXPECT_TRUE(click(kDialogButton).empty());
  EXPECT_TRUE(bench->dialog().has_value());
  EXPECT_TRUE(click({layout.button.x + 5.0f, layout.button.y + 5.0f}).empty());
  EXPECT_FALSE(bench->dialog().has_value());
  EXPECT_EQ(bench->craft_state(), CraftRequestState::Idle);
}

TEST_F(CraftingBenchModel, ACraftWithoutAnswerIsGivenUpAfterTenSeconds) {
  offer_and_frame(crafting_update(recipe_list(5)));
  press({gfx::Key::Space});
  // The click carries the clock 9.9 s on. Nothing comes back, so the wait still holds and a second
  // craft is refused until it ends.
  EXPECT_TRUE(click(kCraftButton, 9.9f).empty());
  // Another 0.2 s takes the wait past ten seconds. Giving up raises a notice and no dialog, so the
  // craft button can be used straight away.
  const auto actions = harness.frame({}, 0.2f);
  ASSERT_EQ(action_tags(actions), (std::vector<std::uint8_t>{kToastTag}));
  const auto* toast = actions[0].get_if<ui::ui_action::ShowToast>();
  EXPECT_EQ(toast->text, "No answer from the bench. Try again.");
  EXPECT_EQ(toast->kind, 10);
  EXPECT_EQ(bench->craft_state(), CraftRequestState::Idle);
  EXPECT_EQ(tags_without_toasts(click(kCraftButton)), (std::vector<std::uint8_t>{kCraftTag}));
}

TEST_F(CraftingBenchModel, EscapeAndTheCloseBoxCloseTheBenchInEveryState) {
  struct Case {
    const char* name;
    bool loaded;
    bool pending;
    FrameInput input;
  };
  const Case cases[] = {
      {"Escape before any state", false, false, FrameInput::press({gfx::Key::Escape})},
      {"Escape while a craft is pending", true, true, FrameInput::press({gfx::Key::Escape})},
      {"close box before any state", false, false, FrameInput::click({1090.0f, 40.0f})},
      {"close box while a craft is pending", true, true, FrameInput::click({1090.0f, 40.0f})},
  };
  // Each case starts from a newly pushed bench, because the one before it has asked to close. The
  // fixture's bench pointer is not moved to the new screen, so the check goes by the returned
  // actions alone.
  for (const Case& c : cases) {
    harness.stack().enter_root(probe_root());
    auto screen = std::make_unique<CraftingBenchScreen>(kFixtureBench);
    ASSERT_TRUE(harness.stack().push_overlay(std::move(screen)));
    harness.frame({}, 1.0f);  // not the rest of the previous case's click
    // The state has to come before the key press: there is no recipe to craft until a list has
    // arrived.
    if (c.loaded) offer_and_frame(crafting_update(recipe_list(3)));
    if (c.pending) press({gfx::Key::Space});
    EXPECT_EQ(action_tags(harness.frame(c.input)), (std::vector<std::uint8_t>{kCloseTag})) << c.name;
  }
}

TEST_F(CraftingBenchModel, ADialogFromAnotherTabIsModalOnFabricate) {
  offer_and_frame(blueprints_update({blueprint(1, 1, "BP")}));
  press({gfx::Key::Space});
  // A scan takes 2.5 s, so 2.6 s completes it and leaves its result dialog open on SCAN.
  harness.frame({}, 2.6f);
  ASSERT_TRUE(bench->dialog().has_value());
  // The new state switches the bench to FABRICATE with the dialog still open, so the dialog now
  // covers a tab that did not raise it.
  offer_and_frame(crafting_update(recipe_list(3)));
  ASSERT_EQ(bench->active_tab(), BenchTab::Fabricate);
  EXPECT_TRUE(press({gfx::Key::Space}).empty());  // closes the dialog, crafts nothing
  EXPECT_FALSE(bench->dialog().has_value());
  EXPECT_TRUE(press({gfx::Key::Space}).empty()) << "nor does the rest of its burst";
  // After half a second, Space counts as a new press and crafts. Without that pause, a player
  // tapping the dialog away could craft by accident.
  EXPECT_EQ(tags_without_toasts(press({gfx::Key::Space}, 0.5f)), (std::vector<std::uint8_t>{kCraftTag}));
}

class CraftingBenchSmallWindow : public BenchTest {
 protected:
  // A window smaller than the one behind the fixed click points of the other tests, so here the
  // points are taken from what is drawn.
  CraftingBenchSmallWindow() : BenchTest({800.0f, 600.0f}) {}
};

TEST_F(CraftingBenchSmallWindow, HitsAndDrawingShareTheToolkitsPanel) {
  // The panel takes the full width and is centred in height: 16.667 above, 566.667 of panel and
  // 16.667 below make up 600.
  const gfx::Rect panel = CraftingBenchScreen::panel_rect({800.0f, 600.0f});
  EXPECT_FLOAT_EQ(panel.x, 0.0f);
  EXPECT_NEAR(panel.y, 16.667f, 1e-3);
  EXPECT_FLOAT_EQ(panel.w, 800.0f);
  EXPECT_NEAR(panel.h, 566.667f, 1e-3);
  offer_and_frame(crafting_update(recipe_list(10)));
  // The third row's text, as drawn.
  const gfx::RecordingCanvas& canvas = harness.draw();
  // The name is read from the bench's own list, since the bench orders the recipes itself and the
  // third one sent need not be the third one shown.
  const std::string third = bench->crafting()->recipes[2].name;
  const auto drawn = drawn_text(canvas, third);
  ASSERT_TRUE(drawn.has_value());
  // The baseline runs under the letters, so the point is moved 10 right and 6 up to land within
  // the text. Selecting row 2 from there shows that drawing and hit testing agree on where the row
  // is.
  click({drawn->baseline.x + 10.0f, drawn->baseline.y - 6.0f});
  EXPECT_EQ(bench->recipe_list().selected, 2U);
}

// ---- FABRICATE ----

using CraftingBenchFabricate = BenchTest;

// A long recipe list shows as many whole rows as the window leaves room for
// above the bottom rule, not twelve rows over an empty strip; scrolled to its
// end it starts on a whole row at the list's top.
TEST(CraftingBenchLists, ALongListFillsItsRoomWithWholeRows) {
  for (const gfx::Point size : {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f}, gfx::Point{1920.0f, 1080.0f}}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    // Window size is fixed when the harness is made, so each size gets a harness and a bench of
    // its own.
    ScreenHarness harness(size);
    harness.stack().enter_root(probe_root());
    auto screen = std::make_unique<CraftingBenchScreen>(kFixtureBench);
    CraftingBenchScreen* bench = screen.get();
    ASSERT_TRUE(harness.stack().push_overlay(std::move(screen)));
    harness.frame({});
    EXPECT_TRUE(harness.offer(crafting_update(recipe_list(40))));
    harness.frame({});
    const gfx::Rect panel = CraftingBenchScreen::panel_rect(size);
    // Rows may reach down to this line, 50 above the bottom edge of the panel, and not past it.
    const float rule = panel.y + panel.h - 50.0f;
    const auto& rows = bench->row_rects();
    ASSERT_FALSE(rows.empty());
    const float top = rows.front().rect.y;
    const float bottom = rows.back().rect.y + rows.back().rect.h;
    EXPECT_LE(bottom, rule);
    // Less than 34 may stay empty above the line, that is a one-line row of 28 and another 6, so
    // the list cannot stop while a further row would still fit with that margin.
    EXPECT_GT(bottom, rule - 6.0f - 28.0f);
    // From row 0, 39 presses reach row 39, the last of the forty, without wrapping.
    for (int i = 0; i < 39; ++i) harness.frame(FrameInput::press({gfx::Key::Down}), 0.2f);
    ASSERT_EQ(bench->recipe_list().selected, 39U);
    EXPECT_EQ(bench->row_rects().back().row, 39U);
    // The first visible row stands exactly where row 0 stood before scrolling, so the list moved
    // by whole rows and no part of one shows at the top.
    EXPECT_FLOAT_EQ(bench->row_rects().front().rect.y, top);
  }
}

TEST_F(CraftingBenchFabricate, RecipesAreListedReadyMissingLockedThenByName) {
  // B needs 10 of its material and has 1, so it counts as missing; A is ready and C is locked.
  // They are sent out of order so that the bench has to sort them.
  offer_and_frame(crafting_update({recipe(1, "B", 10, 1), recipe(2, "A"), locked(recipe(3, "C"))}));
  std::vector<std::string> names;
  for (const auto& r : bench->crafting()->recipes) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(CraftingBenchFabricate, ACraftMovesNoRowAndTheSelectionStaysOnItsEntry) {
  const auto names = [&] {
    std::vector<std::string> out;
    for (const auto& r : bench->crafting()->recipes) out.push_back(r.name);
    return out;
  };
  offer_and_frame(crafting_update({recipe(1, "A"), recipe(2, "B"), recipe(3, "C")}));
  click(row_point(1));
  ASSERT_EQ(bench->selected_recipe()->recipe_id, 2U);
  // B ran out of materials after a craft: it would sort below C, but the rows
  // stay where the player sees them; a recipe new to the list comes last.
  offer_and_frame(crafting_update({recipe(4, "0"), recipe(1, "A"), recipe(2, "B", 10, 1), recipe(3, "C")}));
  // The state lists 0 first, and a fresh sort would put it there too. The rows already shown keep
  // their order instead, and the new recipe goes to the end.
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "0"}));
  EXPECT_EQ(bench->recipe_list().selected, 1U);
  EXPECT_EQ(bench->selected_recipe()->recipe_id, 2U);
  harness.frame({}, 1.0f);
  const auto actions = press({gfx::Key::Space});
  ASSERT_EQ(action_tags(actions), (std::vector<std::uint8_t>{kCraftTag}));
  // The request carries the recipe's id, 2, and not its row, 1, so a list in another order cannot
  // change what is crafted. It is sent even though B lacks materials.
  EXPECT_EQ(actions[0].get_if<ui::ui_action::SendMessage45>()->value, 2U);
  // A recipe gone from the state leaves its row; the others close up in order.
  offer_and_frame(crafting_update({recipe(4, "0"), recipe(2, "B", 10, 1), recipe(3, "C")}));
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "0"}));
  // B moved up from row 1 to row 0 when A left, and the selection went with it.
  EXPECT_EQ(bench->selected_recipe()->recipe_id, 2U);
  // A bench opened anew sorts its list.
  harness.stack().enter_root(probe_root());
  auto fresh = std::make_unique<CraftingBenchScreen>(kFixtureBench);
  CraftingBenchScreen* reopened = fresh.get();
  ASSERT_TRUE(harness.stack().push_overlay(std::move(fresh)));
  harness.frame({});
  EXPECT_TRUE(harness.offer(crafting_update({recipe(4, "0"), recipe(2, "B", 10, 1), recipe(3, "C")})));
  std::vector<std::string> sorted;
  // The new screen is read through its own pointer; the fixture's still refers to the bench that
  // was replaced.
  for (const auto& r : reopened->crafting()->recipes) sorted.push_back(r.name);
  // A fresh sort puts status before name: 0 and C are ready, and B comes last for its missing
  // materials although its name sorts before C.
  EXPECT_EQ(sorted, (std::vector<std::string>{"0", "C", "B"}));
}

// Taps of Down 120 ms apart, quicker than the repeat delay, are presses of
// their own: each moves a row, and Space crafts the recipe stepped to.
TEST_F(CraftingBenchFabricate, QuickTapsEachMoveARowAndSpaceCraftsTheOnePicked) {
  offer_and_frame(crafting_update({recipe(1, "A"), recipe(2, "B"), recipe(3, "C"), recipe(4, "D"), recipe(5, "E")}));
  harness.frame({}, 1.0f);
  // Three taps from row 0 reach row 3, recipe D. Were taps held back by the repeat delay, some
  // would be lost and Space would craft an earlier recipe.
  for (int tap = 0; tap < 3; ++tap) press({gfx::Key::Down}, 0.12f);
  EXPECT_EQ(bench->recipe_list().selected, 3U);
  const std::vector<ui::UiAction> actions = press({gfx::Key::Space}, 0.12f);
  ASSERT_EQ(actions.size(), 1U);
  const auto* craft = actions.front().get_if<ui::ui_action::SendMessage45>();
  ASSERT_NE(craft, nullptr);
  // Row 3 holds the recipe with id 4, so a row index sent by mistake would show up here.
  EXPECT_EQ(craft->value, 4U);
}

TEST_F(CraftingBenchFabricate, CraftRequestsByAvailability) {
  auto with = recipe(4, "With");
  // This status means the craft goes out as a different request, with its own tag, while the click
  // that triggers it is the same.
  with.status = proto::craft_status::ReadyWith{1};
  auto not_craftable = recipe(5, "Not");
  not_craftable.craftable = false;
  struct Case {
    const char* name;
    proto::RecipeSnapshot recipe;
    std::vector<std::uint8_t> tags;
  };
  const Case cases[] = {
      {"ready", recipe(1, "Ready"), {kCraftTag}},
      {"ready with", with, {kCraftWithTag}},
      {"missing but craftable", recipe(3, "Missing", 10, 1), {kCraftTag}},
      {"not craftable", not_craftable, {}},
      {"lore-bound", lore_bound(recipe(6, "Lore")), {}},
  };
  for (const Case& c : cases) {
    // A full second keeps the first click of this case from pairing with the last click of the
    // case before it, which would craft too early.
    harness.frame({}, 1.0f);
    offer_and_frame(crafting_update({c.recipe}));
    EXPECT_EQ(tags_without_toasts(click(row_point(0))), std::vector<std::uint8_t>{}) << c.name;
    // The second click comes 0.3 s after the first and counts as a double click. Missing materials
    // do not hold the request back, but a recipe that is not craftable or is lore-bound sends
    // nothing.
    EXPECT_EQ(tags_without_toasts(click(row_point(0), 0.3f)), c.tags) << c.name;  // a double click
    // An answer with neither item nor error ends the wait without a dialog. Without it the next
    // case would start on a bench that is still pending and refuses to craft.
    if (!c.tags.empty()) offer_and_frame(session::InfoEvent{session::info_event::CraftingResult{}});
  }
}

TEST_F(CraftingBenchFabricate, ClicksHalfASecondApartOnlySelect) {
  offer_and_frame(crafting_update(recipe_list(5)));
  click(row_point(0), 1.0f);
  // At 0.5 s the pair no longer counts as a double click, though at 0.3 s it does, so the limit
  // lies between the two or at the upper one.
  EXPECT_TRUE(click(row_point(0), 0.5f).empty());
}

TEST_F(CraftingBenchFabricate, ButtonLabelBadgeAndStatusFollowTheDiscount) {
  struct Case {
    std::uint8_t percent;
    std::string label;
    ui::ButtonStyle style;
    bool badge;
    std::string status;
  };
  const Case cases[] = {
      {35, "CRAFT -35%", ui::ButtonStyle::Teal, true, "READY TO CRAFT (-35%)"},
      {0, "CRAFT", ui::ButtonStyle::Green, false, "READY TO CRAFT"},
  };
  for (const Case& c : cases) {
    // Both cases go through the same discount helper. At 0 percent the recipe has to look like one
    // with no discount at all: plain label, green button and no badge.
    offer_and_frame(crafting_update({primed(recipe(1, "Rig"), c.percent)}));
    EXPECT_EQ(bench->craft_button().label, c.label);
    EXPECT_EQ(bench->craft_button().style, c.style);
    const gfx::RecordingCanvas& canvas = harness.draw();
    EXPECT_EQ(drawn_text(canvas, "PRIMED [-35%]").has_value(), c.badge);
    EXPECT_TRUE(drawn_text(canvas, c.status).has_value()) << c.status;
  }
}

TEST_F(CraftingBenchFabricate, ADiscountedMaterialLineIsDrawnInFivePieces) {
  struct Case {
    std::uint32_t have;
    gfx::Color last;
  };
  // The stock is measured against the discounted 7, not the full 10: 5 is too few and red, while 8
  // is enough and green although it falls short of 10.
  const Case cases[] = {{5, {0.784f, 0.314f, 0.314f, 1.0f}}, {8, {0.314f, 0.863f, 0.392f, 1.0f}}};
  for (const Case& c : cases) {
    auto r = primed(recipe(1, "Plate", 10, c.have));
    // Both stocks are below the full cost of 10, so the status is set to ready by hand instead of
    // being left to follow from that cost.
    r.status = proto::craft_status::Ready{};
    r.primed_inputs = std::vector<ItemCount>{{ItemKindTag::MetalPlate, 7}};
    offer_and_frame(crafting_update({r}));
    const auto texts = harness.draw().all<gfx::RecordingCanvas::Text>();
    const auto first =
        std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == "Metal Plate:"; });
    ASSERT_NE(first, texts.end());
    // The four texts after the label are read by offset from it, so this must hold first or the
    // reads would run past the end of the list.
    ASSERT_GE(texts.end() - first, 5);
    EXPECT_EQ(first[1].text, "10");
    EXPECT_EQ(first[2].text, " -> ");
    EXPECT_EQ(first[3].text, "7");
    EXPECT_EQ(first[4].text, " (have: " + std::to_string(c.have) + ")");
    EXPECT_EQ(first[4].color, c.last);
    EXPECT_GT(first[4].baseline.x, first[3].baseline.x);
  }
}

// ---- SCAN ----

using CraftingBenchScan = BenchTest;

TEST_F(CraftingBenchScan, AScanSendsItsCellAfterTwoAndAHalfSeconds) {
  offer_and_frame(blueprints_update({blueprint(1, 2, "Stim"), blueprint(3, 4, "Rig")}));
  press({gfx::Key::Space});
  EXPECT_TRUE(harness.frame({}).empty());
  EXPECT_EQ(bench->scan_button().label, "SCANNING...");
  EXPECT_FALSE(bench->scan_button().enabled);
  // Two seconds are not enough; the 0.5 s of the next frame completes the scan, and the request
  // goes out in that same frame.
  EXPECT_TRUE(harness.frame({}, 2.0f).empty());
  const auto actions = harness.frame({}, 0.5f);
  EXPECT_EQ(game_messages(actions),
            (std::vector<proto::ClientMessage>{proto::client_msg::ScanBlueprint{1, 2}}));
  // The dialog opens in the frame that sends the request, so it reports the finished scan without
  // waiting for an answer from the server.
  ASSERT_TRUE(bench->dialog().has_value());
  EXPECT_EQ(bench->dialog()->message, "SCANNED: Stim");
  // A further second brings no second request: a completed scan does not send its cell again.
  EXPECT_TRUE(harness.frame({}, 1.0f).empty());
}

// A scan goes on while the player looks at another tab; its result then comes
// as a notice instead of a dialog over that tab. On the SCAN tab it is a dialog.
TEST_F(CraftingBenchScan, AScanFinishedOnAnotherTabEndsWithANoticeNotADialog) {
  offer_and_frame(blueprints_update({blueprint(1, 2, "Stim")}));
  press({gfx::Key::Space});
  click(tab_point(3));  // MODIFY
  ASSERT_EQ(bench->active_tab(), BenchTab::Modify);
  // The request leaves in the frame that completes the scan, whichever tab is open. The notice
  // follows one frame later, so the two have to be looked for in separate frames.
  const auto done = harness.frame({}, 2.5f);
  EXPECT_EQ(game_messages(done), (std::vector<proto::ClientMessage>{proto::client_msg::ScanBlueprint{1, 2}}));
  EXPECT_FALSE(bench->dialog().has_value());
  const auto actions = harness.frame({});
  ASSERT_EQ(action_tags(actions), (std::vector<std::uint8_t>{kToastTag}));
  EXPECT_EQ(actions[0].get_if<ui::ui_action::ShowToast>()->text, "SCANNED: Stim");
}

TEST_F(CraftingBenchScan, EscapeStopsAScanWithoutSending) {
  offer_and_frame(blueprints_update({blueprint(1, 2, "Stim")}));
  press({gfx::Key::Space});
  harness.frame({}, 2.0f);
  // While a scan runs, Escape is used up by stopping it and does not close the bench.
  EXPECT_TRUE(press({gfx::Key::Escape}).empty());
  // Together with the 2 s before, this passes the 2.5 s a scan takes, so a scan that had merely
  // been paused or hidden would have sent its cell by now.
  EXPECT_TRUE(harness.frame({}, 1.0f).empty());
  EXPECT_EQ(bench->scan_button().label, "SCAN");
}

TEST_F(CraftingBenchScan, AScanWhoseBlueprintMovedIsCancelledWithANotice) {
  offer_and_frame(blueprints_update({blueprint(1, 2, "Stim"), blueprint(3, 4, "Rig")}));
  press({gfx::Key::Space});
  // Stim goes from cell 1, 2 to cell 1, 3 while it is being scanned, so a request for the
  // remembered cell would no longer point at it.
  offer_and_frame(blueprints_update({blueprint(3, 4, "Rig"), blueprint(1, 3, "Stim")}));
  harness.frame({}, 2.5f);  // completes: the notice waits for the next update
  const auto actions = harness.frame({});
  // The scan ran its full time, yet no cell is sent, neither the old one nor the new one; the
  // player has to start again.
  EXPECT_TRUE(game_messages(actions).empty());
  ASSERT_EQ(action_tags(actions), (std::vector<std::uint8_t>{kToastTag}));
  EXPECT_EQ(actions[0].get_if<ui::ui_action::ShowToast>()->text, "Scan cancelled: Stim moved");
  EXPECT_FALSE(bench->dialog().has_value());
}

TEST_F(CraftingBenchScan, DownFromTheLastEntryWrapsToTheFirst) {
  offer_and_frame(blueprints_update({blueprint(1, 2, "A"), blueprint(3, 4, "B")}));
  press({gfx::Key::Down}, 0.2f);
  // The first Down moves from row 0 to row 1, the last of two, so the next one has to wrap.
  EXPECT_EQ(bench->blueprint_list().selected, 1U);
  press({gfx::Key::Down}, 0.2f);
  EXPECT_EQ(bench->blueprint_list().selected, 0U);
}

// A name too wide beside its status takes a second line in its row, before a
// cut, and every row of the list grows for it; names that fit keep rows of one line.
TEST_F(CraftingBenchScan, ANameTooWideBesideItsStatusTakesASecondLine) {
  struct Row {
    std::string name;
    bool scanned;
    float row_height;
    std::size_t lines;
    bool whole;
  };
  std::string longest;
  for (int i = 0; i < 12; ++i) longest += "Vanguard ";
  for (const Row& row : {Row{"Blueprint: Stim Pack", false, 28.0f, 1, true},
                         Row{"Blueprint: Vanguard Rig", true, 44.0f, 2, true},
                         Row{"Blueprint: Vanguard Rig", false, 44.0f, 2, true},
                         Row{longest, false, 44.0f, 2, false}}) {
    SCOPED_TRACE(row.name + (row.scanned ? " (scanned)" : ""));
    // The name under test sits between two that fit on one line, so its effect on the row below it
    // can be measured as well.
    offer_and_frame(blueprints_update({blueprint(1, 2, "Blueprint: Medi-Kit"), blueprint(3, 4, row.name, row.scanned),
                                       blueprint(5, 0, "Blueprint: Stim Pack")}));
    ASSERT_EQ(bench->row_rects().size(), 3U);
    const gfx::Rect rect = bench->row_rects()[1].rect;
    EXPECT_FLOAT_EQ(rect.h, row.row_height);
    // The next row has to start where this one ends, or a second line would be drawn over it.
    EXPECT_FLOAT_EQ(bench->row_rects()[2].rect.y, rect.y + row.row_height);
    const gfx::RecordingCanvas& canvas = harness.draw();
    std::vector<gfx::RecordingCanvas::Text> lines;
    std::optional<gfx::RecordingCanvas::Text> status;
    for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
      // Texts are assigned to the row by where their baseline falls. Within it, size 16 marks the
      // lines of the name and size 12 the status.
      if (!ui::rect_contains(rect, text.baseline)) continue;
      if (text.size == 16) lines.push_back(text);
      if (text.size == 12) status = text;
    }
    ASSERT_EQ(lines.size(), row.lines);
    ASSERT_TRUE(status.has_value());
    std::string all;
    const ui::FontMeasure measure(gfx::Font::ui());
    for (const auto& line : lines) {
      all += line.text;
      // Every line of the name has to end to the left of the status, the second one too, so the
      // name cannot run into it on either line.
      EXPECT_LT(line.baseline.x + measure.width(line.text, 16), status->baseline.x) << line.text;
      EXPECT_LT(line.baseline.y, rect.y + rect.h - 3.0f) << line.text;
    }
    if (row.whole) {
      // A line break swallows the space it falls on, so both sides are compared without spaces; a
      // lost letter would still show.
      EXPECT_EQ(without_spaces(all), without_spaces(row.name));
    } else {
      // A name that two lines cannot hold is cut at the end of the second, not given a third.
      EXPECT_TRUE(lines.back().text.ends_with("...")) << lines.back().text;
    }
  }
}

// In rows grown for a name of two lines, a name of one line, its dot and its
// status stand in the middle of the row, the selected one too: its band holds
// no empty half under the text.
TEST_F(CraftingBenchScan, AOneLineNameStandsInTheMiddleOfATallRow) {
  // The middle blueprint's name needs two lines beside its status and makes the whole list tall.
  // The two around it have one-line names, which are the ones to be centred.
  offer_and_frame(blueprints_update({blueprint(1, 2, "Blueprint: Stim Pack"),
                                     blueprint(3, 4, "Blueprint: Vanguard Rig", true),
                                     blueprint(5, 0, "Blueprint: Medi-Kit")}));
  ASSERT_EQ(bench->row_rects().size(), 3U);
  ASSERT_EQ(bench->blueprint_list().selected, 0U);
  const gfx::RecordingCanvas& canvas = harness.draw();
  // Row 0 is selected and row 2 is not, so both ways of drawing a one-line row are covered.
  for (const std::size_t row : {std::size_t{0}, std::size_t{2}}) {
    const gfx::Rect rect = bench->row_rects()[row].rect;
    ASSERT_FLOAT_EQ(rect.h, screens::CraftingBenchScreen::kTallRowHeight);
    SCOPED_TRACE(row);
    const float middle = rect.y + rect.h / 2.0f;
    std::size_t found = 0;
    for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
      if (!ui::rect_contains(rect, text.baseline)) continue;
      const gfx::TextMetrics ink = gfx::measure_text(text.text, gfx::Font::ui(), text.size);
      // A baseline is not the middle of a text. Going up from it by the offset gives the top of
      // the ink, and half the ink's height down from there gives the middle, so texts of different
      // sizes can be held to the same line.
      const float ink_middle = text.baseline.y - ink.offset_y + ink.height / 2.0f;
      EXPECT_NEAR(ink_middle, middle, 3.0f) << text.text;
      ++found;
    }
    // Without this count, a row with no text in it would pass, because the loop above would have
    // checked nothing.
    EXPECT_EQ(found, 2U);  // the name and the status
    bool dot = false;
    for (const auto& polygon : canvas.all<gfx::RecordingCanvas::Polygon>()) {
      if (ui::rect_contains(rect, polygon.center)) {
        dot = true;
        EXPECT_NEAR(polygon.center.y, middle, 3.0f);
      }
    }
    // The dot is a polygon found by its centre, and it has to be seen at least once for the check
    // of its height to mean anything.
    EXPECT_TRUE(dot);
  }
}

TEST_F(CraftingBenchScan, TheReadOnlyScannerShowsTheUplinkAndEscapeCloses) {
  offer_and_frame(read_only_scanner_update());
  EXPECT_TRUE(drawn_text(harness.draw(), "Orbital Uplink Read-Only").has_value());
  // No scan is running here, so Escape goes straight to closing the bench.
  EXPECT_EQ(action_tags(press({gfx::Key::Escape})), (std::vector<std::uint8_t>{kCloseTag}));
}

}  // namespace
}  // namespace ferrow::test
