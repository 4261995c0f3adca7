// The expedition launch screen through the screen harness: choosing a
// destination by key, click and keyboard; the loadout choice; each way of
// launching; the chosen destination kept across new menu states; and the
// scrolled list drawn and hit by whole rows only.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/drop_picker_screen.hpp"
#include "ferrow/screens/expedition_launch_screen.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/test_support/match_flow_fixtures.hpp"
#include "ferrow/test_support/menu_samples.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "match_flow_fixtures.hpp"
#include "station_test_support.hpp"

namespace ferrow::test::expedition_launch_test {
namespace {

using screens::ExpeditionLaunchScreen;
using screens::LaunchStep;
using ui::UiAction;
namespace act = ui::ui_action;
namespace msg = proto::client_msg;

// At 1280 x 720 the location panel's content starts at (260, 130), 760 wide;
// the first row's name sits 45 px below the first heading.
constexpr gfx::Point kFirstRow{640.0f, 200.0f};
constexpr gfx::Point kThirdRow{640.0f, 400.0f};
constexpr gfx::Point kBelowView{640.0f, 580.0f};
// The loadout panel's content starts at (310, 205).
constexpr gfx::Point kOwnGear{640.0f, 240.0f};
constexpr gfx::Point kStarter{640.0f, 350.0f};
constexpr std::string_view kFailureFooter = "Returning to selection...  |  Any key or click returns now";

std::vector<proto::ClientMessage> commands_of(const std::vector<UiAction>& actions) {
  std::vector<proto::ClientMessage> commands;
  for (const auto& action : actions) {
    if (const auto* command = action.get_if<act::SendSessionCommand>())
      commands.push_back(proto::boxed(command->message));
  }
  return commands;
}

std::vector<std::string> toasts_of(const std::vector<UiAction>& actions) {
  std::vector<std::string> toasts;
  for (const auto& action : actions) {
    if (const auto* toast = action.get_if<act::ShowToast>()) toasts.push_back(toast->text);
  }
  return toasts;
}

session::ClientEvent pod_event(proto::menu_state::DropPod state) {
  return session::MenuEvent{session::menu_event::MenuStateUpdated{proto::MenuState{std::move(state)}}};
}

class ExpeditionLaunch : public ::testing::Test {
 protected:
  // The screen over a root, its first frame run (the menu request).
  std::vector<UiAction> open() {
    harness_.stack().enter_root(probe_root());
    auto screen = std::make_unique<ExpeditionLaunchScreen>();
    launch_ = screen.get();
    EXPECT_TRUE(harness_.stack().push_overlay(std::move(screen)));
    return harness_.frame({});
  }
  // Open with the usual state: 3 missions, 2 special operations, 2 locations.
  void open_with_lists() {
    (void)open();
    ASSERT_TRUE(harness_.offer(pod_event(drop_pod_state(3, 2, 2))));
  }
  void armed(bool with_weapon) {
    snapshot_ = local_player_snapshot(kOwnId, with_weapon);
    harness_.world_snapshot = &snapshot_;
  }
  void in_party(std::uint64_t leader) {
    session::SocialSnapshot social;
    social.party = proto::PartyState{9, leader, {}, 4};
    harness_.social = social;
  }
  // Chooses the first location with the player's own gear and has the server
  // refuse it with `reason`.
  void fail_custom_loadout(const std::string& reason) {
    open_with_lists();
    armed(true);
    (void)harness_.frame(FrameInput::press({gfx::Key::Num6}));
    (void)harness_.frame(FrameInput::press({gfx::Key::Return}));
    ASSERT_TRUE(harness_.offer(session::client_event::CustomLoadoutFailed{reason}));
    ASSERT_EQ(launch_->step(), LaunchStep::LoadoutFailed);
  }
  // Chooses entry `key` (1 to 9) and the starter loadout, and reports it ready.
  std::vector<UiAction> choose_and_launch(gfx::Key key) {
    armed(false);
    (void)harness_.frame(FrameInput::press({key}));
    (void)harness_.frame(FrameInput::press({gfx::Key::Return}));
    EXPECT_EQ(launch_->step(), LaunchStep::AwaitingStarterLoadout);
    EXPECT_TRUE(harness_.offer(session::client_event::StarterLoadoutReady{}));
    return harness_.frame({});
  }
  [[nodiscard]] bool on_top() const {
    return harness_.stack().top() != nullptr &&
           harness_.stack().top()->type_id() == ui::ScreenKind::ExpeditionLaunch;
  }

  static constexpr std::uint64_t kOwnId = 77;
  ScreenHarness harness_;
  proto::WorldSnapshot snapshot_;
  ExpeditionLaunchScreen* launch_ = nullptr;
};

TEST_F(ExpeditionLaunch, AsksForTheDropPodMenuOnceAndShowsNoLocationsUntilItArrives) {
  EXPECT_EQ(game_messages(open()), (std::vector<proto::ClientMessage>{msg::OpenMenu{proto::menu_target::DropPod{}}}));
  // Number keys, a click on the first row's place and accept do nothing.
  FrameInput input = FrameInput::click(kFirstRow);
  input.keys = {gfx::Key::Num1, gfx::Key::Space};
  EXPECT_TRUE(harness_.frame(input).empty());
  EXPECT_EQ(launch_->step(), LaunchStep::SelectLocation);
  const gfx::RecordingCanvas& canvas = harness_.draw();
  EXPECT_TRUE(drawn_text(canvas, "PERMANENT LOCATIONS").has_value());
  EXPECT_TRUE(drawn_text(canvas, "No locations unlocked").has_value());
  EXPECT_FALSE(drawn_text(canvas, "MISSION OBJECTIVES").has_value());
}

TEST_F(ExpeditionLaunch, NumberKeysChooseAcrossTheThreeLists) {
  struct Row {
    std::vector<gfx::Key> keys;
    LaunchStep step;
    std::optional<MapTemplate> map;
    std::optional<std::string> map_type;
    std::optional<msg::LaunchMapKey> key_reference;
  };
  const std::vector<Row> rows = {
      {{gfx::Key::Num1}, LaunchStep::SelectLoadout, MapTemplate::IndustrialComplex, "industrial_complex", {}},
      // Key 4 is the first special operation: its name is the map type.
      {{gfx::Key::Num4}, LaunchStep::SelectLoadout, {}, "Sealed Vault 1", msg::LaunchMapKey{0, 1, 7}},
      {{gfx::Key::Num6}, LaunchStep::SelectLoadout, MapTemplate::WastelandOutpost, "wasteland_outpost", {}},
      // Beyond the seven entries.
      {{gfx::Key::Num8}, LaunchStep::SelectLocation, {}, {}, {}},
      {{gfx::Key::Num9}, LaunchStep::SelectLocation, {}, {}, {}},
      // Two in one frame: the lowest chooses, and the frame's digits choose
      // no loadout on the step they led to.
      {{gfx::Key::Num6, gfx::Key::Num1}, LaunchStep::SelectLoadout, MapTemplate::IndustrialComplex,
       "industrial_complex", {}},
      {{gfx::Key::Num8, gfx::Key::Num6}, LaunchStep::SelectLoadout, MapTemplate::WastelandOutpost,
       "wasteland_outpost", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.keys));
    harness_ = ScreenHarness{};
    open_with_lists();
    (void)harness_.frame(FrameInput::press(row.keys));
    EXPECT_EQ(launch_->step(), row.step);
    EXPECT_EQ(launch_->map_template(), row.map);
    EXPECT_EQ(launch_->map_type(), row.map_type);
    EXPECT_EQ(launch_->key_reference(), row.key_reference);
  }
}

TEST_F(ExpeditionLaunch, ClicksChooseOnlyRowsInsideTheView) {
  open_with_lists();
  (void)harness_.frame(FrameInput::click(kBelowView));  // the fourth row lies below the view
  EXPECT_EQ(launch_->step(), LaunchStep::SelectLocation);
  (void)harness_.frame(FrameInput::click(kThirdRow));
  EXPECT_EQ(launch_->step(), LaunchStep::SelectLoadout);
  EXPECT_EQ(launch_->selected(), 2u);

  // Scrolled to the end, the last location is drawn and takes the click.
  harness_ = ScreenHarness{};
  open_with_lists();
  FrameInput wheel;
  wheel.wheel = -10.0f;
  (void)harness_.frame(wheel);
  EXPECT_GT(launch_->scroll(), 0.0f);
  const gfx::RecordingCanvas& canvas = harness_.draw();
  const auto last = drawn_text(canvas, "Industrial Complex");  // the second location
  const auto first = drawn_text(canvas, "Yard Sweep 1 (Mission)");
  EXPECT_FALSE(first.has_value());
  ASSERT_TRUE(last.has_value());
  (void)harness_.frame(FrameInput::click({640.0f, last->baseline.y + 20.0f}));
  EXPECT_EQ(launch_->selected(), 6u);
  EXPECT_EQ(launch_->map_template(), MapTemplate::IndustrialComplex);
}

TEST_F(ExpeditionLaunch, TheListNotesWhatItHidesAndShowsAScrollBarOnlyThen) {
  struct Case {
    const char* name;
    std::size_t missions, keys, locations;
    std::uint32_t hidden;
  };
  for (const Case& c : {Case{"seven entries", 3, 2, 2, 4}, Case{"two entries", 1, 0, 1, 0}}) {
    SCOPED_TRACE(c.name);
    harness_ = ScreenHarness{};
    (void)open();
    ASSERT_TRUE(harness_.offer(pod_event(drop_pod_state(c.missions, c.keys, c.locations))));
    (void)harness_.frame({});
    std::optional<gfx::Region> list;
    std::size_t cues = 0;
    for (const auto& mark : harness_.draw().region_marks()) {
      if (!mark.region) continue;
      if (mark.region->kind == gfx::RegionKind::List) list = mark.region;
      if (mark.region->kind == gfx::RegionKind::Cue) ++cues;
    }
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->hidden, c.hidden);
    EXPECT_EQ(cues, c.hidden > 0 ? 1u : 0u);
  }
}

// At every size, with a short list and a long one: each card that lies wholly
// inside the view is drawn, a section's heading only with its first card (never
// alone at the list's end), and the list and its scroll bar end with the last
// card drawn.
TEST_F(ExpeditionLaunch, TheListShowsEveryWholeCardAndNoHeadingAlone) {
  constexpr std::array<std::string_view, 3> kHeadings{"MISSION OBJECTIVES", "SPECIAL OPERATIONS",
                                                      "PERMANENT LOCATIONS"};
  struct Case {
    const char* name;
    std::size_t missions, keys, locations;
  };
  for (const gfx::Point size :
       {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f}, gfx::Point{1920.0f, 1080.0f}}) {
    for (const Case& c : {Case{"seven entries", 3, 2, 2}, Case{"three hundred", 100, 100, 100}}) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << size.x << "x" << size.y);
      harness_ = ScreenHarness{size};
      (void)open();
      ASSERT_TRUE(harness_.offer(pod_event(drop_pod_state(c.missions, c.keys, c.locations))));
      (void)harness_.frame({});
      const ui::PanelLayout layout = ExpeditionLaunchScreen::location_layout(size);
      const float view_top =
          layout.content.y + ExpeditionLaunchScreen::kListTop - ExpeditionLaunchScreen::kCardAbove;
      const float view_bottom = view_top + ExpeditionLaunchScreen::kListView;
      const std::vector<ExpeditionLaunchScreen::RowPlace> rows = launch_->location_rows(layout);
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const float top = rows[i].baseline - ExpeditionLaunchScreen::kCardAbove;
        EXPECT_EQ(rows[i].visible,
                  top >= view_top && top + ExpeditionLaunchScreen::kCardHeight <= view_bottom)
            << "row " << i;
      }
      const gfx::RecordingCanvas& canvas = harness_.draw();
      std::vector<gfx::Rect> cards;
      std::optional<gfx::Rect> bar;
      for (const auto& mark : canvas.region_marks()) {
        if (mark.region && mark.region->kind == gfx::RegionKind::ListRow) cards.push_back(mark.region->rect);
        if (mark.region && mark.region->kind == gfx::RegionKind::Cue) bar = mark.region->rect;
      }
      ASSERT_FALSE(cards.empty());
      ASSERT_TRUE(bar.has_value());
      EXPECT_FLOAT_EQ(bar->y + bar->h, cards.back().y + cards.back().h);
      for (const std::string_view title : kHeadings) {
        const std::optional<gfx::RecordingCanvas::Text> heading = drawn_text(canvas, title);
        if (!heading) continue;
        EXPECT_TRUE(std::any_of(cards.begin(), cards.end(), [&](const gfx::Rect& card) {
          return card.y > heading->baseline.y;
        })) << title;
      }
    }
  }
}

TEST_F(ExpeditionLaunch, ALoadoutCardTakesAClickAnywhereInsideIt) {
  // The cards: own gear (320, 195, 640, 102), Standard Issue (320, 305, 640, 102).
  struct Case {
    gfx::Point at;
    std::optional<proto::ClientMessage> sent;
  };
  const std::vector<Case> cases = {
      {{321.0f, 196.0f}, std::nullopt},  // own gear's corner: unavailable unarmed
      {{321.0f, 306.0f}, msg::RequestStarterLoadout{}},
      {{958.0f, 405.0f}, msg::RequestStarterLoadout{}},
      {{640.0f, 301.0f}, std::nullopt},  // between the cards
      {{640.0f, 408.0f}, std::nullopt},  // under them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
    harness_ = ScreenHarness{};
    open_with_lists();
    armed(false);
    (void)harness_.frame(FrameInput::click(kFirstRow));
    ASSERT_EQ(launch_->step(), LaunchStep::SelectLoadout);
    const std::vector<proto::ClientMessage> sent = game_messages(harness_.frame(FrameInput::click(c.at)));
    EXPECT_EQ(sent, c.sent ? std::vector<proto::ClientMessage>{*c.sent} : std::vector<proto::ClientMessage>{});
  }
}

TEST_F(ExpeditionLaunch, EveryArrowPressMovesTheHighlightAndItWraps) {
  open_with_lists();
  (void)harness_.frame(FrameInput::press({gfx::Key::Up}), 0.2f);
  EXPECT_EQ(launch_->nav_index(), 6u);  // wrapped to the last entry
  (void)harness_.frame(FrameInput::press({gfx::Key::Up}), 0.05f);
  EXPECT_EQ(launch_->nav_index(), 5u);  // a press of its own, inside the repeat delay
  (void)harness_.frame(FrameInput::press({gfx::Key::Down}), 0.05f);
  EXPECT_EQ(launch_->nav_index(), 6u);
  (void)harness_.frame(FrameInput::press({gfx::Key::Down}), 0.2f);
  EXPECT_EQ(launch_->nav_index(), 0u);
  // The highlighted last entry is scrolled into view.
  (void)harness_.frame(FrameInput::press({gfx::Key::Up}), 0.2f);
  EXPECT_TRUE(drawn_text(harness_.draw(), "Industrial Complex").has_value());
  (void)harness_.frame(FrameInput::press({gfx::Key::Return}));
  EXPECT_EQ(launch_->step(), LaunchStep::SelectLoadout);
  EXPECT_EQ(launch_->selected(), 6u);
}

// The game loop hands a capturing menu the held direction keys every frame:
// the list repeats at its delay, the two loadout options flip once per press.
TEST_F(ExpeditionLaunch, AHeldDirectionRepeatsInTheListAndFlipsTheLoadoutOncePerPress) {
  constexpr float kStep = 0.04f;
  FrameInput down;
  down.movement = {0.0f, 1.0f};
  open_with_lists();
  armed(true);  // both loadouts open: the highlight starts on the first
  for (int frame = 0; frame < 10; ++frame) (void)harness_.frame(down, kStep);
  EXPECT_EQ(launch_->nav_index(), 3u);  // at 0.04, 0.20 and 0.36 s
  (void)harness_.frame({});
  (void)harness_.frame(FrameInput::press({gfx::Key::Num6}));
  ASSERT_EQ(launch_->step(), LaunchStep::SelectLoadout);
  for (int frame = 0; frame < 10; ++frame) (void)harness_.frame(down, kStep);
  EXPECT_EQ(launch_->loadout_option(), 1u);
  (void)harness_.frame({});
  FrameInput arrow = FrameInput::press({gfx::Key::Down});
  arrow.movement = down.movement;
  (void)harness_.frame(arrow);
  (void)harness_.frame(down);
  EXPECT_EQ(launch_->loadout_option(), 0u);
}

// Enter confirms the highlighted location and loadout, as both footers say.
TEST_F(ExpeditionLaunch, EnterConfirmsOnTheLocationAndLoadoutStepsAsTheFootersSay) {
  open_with_lists();
  armed(false);
  EXPECT_TRUE(drawn_text(harness_.draw(), "Click, 1-9 or ENTER to select  |  ESC to go back").has_value());
  (void)harness_.frame(FrameInput::press({gfx::Key::Down}), 0.2f);
  (void)harness_.frame(FrameInput::press({gfx::Key::Return}));
  ASSERT_EQ(launch_->step(), LaunchStep::SelectLoadout);
  EXPECT_EQ(launch_->selected(), 1u);
  EXPECT_TRUE(drawn_text(harness_.draw(), "Click, 1-2 or ENTER to select  |  ESC to cancel").has_value());
  // Without a weapon the highlight starts on Standard Issue, the one open option.
  EXPECT_EQ(launch_->loadout_option(), 1u);
  // The rest of the burst that chose the location does not choose the loadout.
  EXPECT_TRUE(game_messages(harness_.frame(FrameInput::press({gfx::Key::Return}))).empty());
  EXPECT_EQ(game_messages(harness_.frame(FrameInput::press({gfx::Key::Return}), 0.5f)),
            (std::vector<proto::ClientMessage>{msg::RequestStarterLoadout{}}));
  EXPECT_EQ(launch_->step(), LaunchStep::AwaitingStarterLoadout);
}

TEST_F(ExpeditionLaunch, OnlyTheAvailableLoadoutCanBeRequested) {
  struct Row {
    std::string name;
    bool weapon;
    FrameInput input;
    std::optional<proto::ClientMessage> sent;
  };
  FrameInput option_two_accept;  // the loadout option moved off where it starts, then accept
  option_two_accept.keys = {gfx::Key::Down, gfx::Key::Return};
  const std::vector<Row> rows = {
      {"armed key 1", true, FrameInput::press({gfx::Key::Num1}), msg::RequestCustomLoadout{}},
      {"armed key 2", true, FrameInput::press({gfx::Key::Num2}), std::nullopt},
      {"armed keys 2 and 1 in one frame: 1 comes first", true, FrameInput::press({gfx::Key::Num2, gfx::Key::Num1}),
       msg::RequestCustomLoadout{}},
      {"armed click starter", true, FrameInput::click(kStarter), std::nullopt},
      {"armed click own gear", true, FrameInput::click(kOwnGear), msg::RequestCustomLoadout{}},
      {"armed accept on starter", true, option_two_accept, std::nullopt},
      {"unarmed key 1", false, FrameInput::press({gfx::Key::Num1}), std::nullopt},
      {"unarmed key 2", false, FrameInput::press({gfx::Key::Num2}), msg::RequestStarterLoadout{}},
      {"unarmed click starter", false, FrameInput::click(kStarter), msg::RequestStarterLoadout{}},
      {"unarmed accept moved onto own gear", false, option_two_accept, std::nullopt},
      {"unarmed accept where the highlight starts", false, FrameInput::press({gfx::Key::Return}),
       msg::RequestStarterLoadout{}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    harness_ = ScreenHarness{};
    open_with_lists();
    armed(row.weapon);
    (void)harness_.frame(FrameInput::press({gfx::Key::Num6}));
    const std::vector<proto::ClientMessage> sent = game_messages(harness_.frame(row.input));
    EXPECT_EQ(sent, row.sent ? std::vector<proto::ClientMessage>{*row.sent} : std::vector<proto::ClientMessage>{});
  }
  // With a weapon the panel says why Standard Issue is out of reach.
  harness_ = ScreenHarness{};
  open_with_lists();
  armed(true);
  (void)harness_.frame(FrameInput::press({gfx::Key::Num6}));
  EXPECT_TRUE(drawn_text(harness_.draw(), "Only available when no weapon is equipped").has_value());
}

TEST_F(ExpeditionLaunch, EventsMoveOnlyTheirOwnStepAndAreConsumed) {
  struct Row {
    std::string name;
    session::ClientEvent event;
    LaunchStep after;
  };
  // Each row starts in AwaitingStarterLoadout.
  const std::vector<Row> rows = {
      {"custom failure ignored", session::client_event::CustomLoadoutFailed{"no"},
       LaunchStep::AwaitingStarterLoadout},
      {"custom ready ignored", session::client_event::CustomLoadoutReady{},
       LaunchStep::AwaitingStarterLoadout},
      {"party cancel ignored", session::client_event::PartyDropCancelled{"x"},
       LaunchStep::AwaitingStarterLoadout},
      {"another station's state",
       session::MenuEvent{session::menu_event::MenuStateUpdated{menu_samples().at(8)}},
       LaunchStep::AwaitingStarterLoadout},
      {"starter ready", session::client_event::StarterLoadoutReady{}, LaunchStep::LoadoutReady},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    harness_ = ScreenHarness{};
    open_with_lists();
    armed(false);
    (void)harness_.frame(FrameInput::press({gfx::Key::Num6}));
    (void)harness_.frame(FrameInput::press({gfx::Key::Return}));
    EXPECT_TRUE(harness_.offer(row.event));
    EXPECT_EQ(launch_->step(), row.after);
  }
  // A refresh notice is not this screen's.
  EXPECT_FALSE(launch_->on_client_event(session::MenuEvent{session::menu_event::MenuRefreshNeeded{}}));
}

TEST_F(ExpeditionLaunch, AFailedCustomLoadoutShowsTheReasonForThreeSeconds) {
  open_with_lists();
  armed(true);
  (void)harness_.frame(FrameInput::press({gfx::Key::Num6}));
  (void)harness_.frame(FrameInput::press({gfx::Key::Return}));
  ASSERT_TRUE(harness_.offer(session::client_event::CustomLoadoutFailed{"Backpack too heavy"}));
  (void)harness_.frame({}, 2.9f);
  EXPECT_EQ(launch_->step(), LaunchStep::LoadoutFailed);
  const gfx::RecordingCanvas& canvas = harness_.draw();
  EXPECT_TRUE(drawn_text(canvas, "Loadout Failed:").has_value());
  EXPECT_TRUE(drawn_text(canvas, "Backpack too heavy").has_value());
  EXPECT_TRUE(drawn_text(canvas, kFailureFooter).has_value());
  // Back at the choice, the same frame's Enter asks again.
  EXPECT_EQ(game_messages(harness_.frame(FrameInput::press({gfx::Key::Return}), 0.2f)),
            (std::vector<proto::ClientMessage>{msg::RequestCustomLoadout{}}));
  EXPECT_EQ(launch_->step(), LaunchStep::AwaitingCustomLoadout);
}

// A long reason is shown whole (as it entered the client), wrapped inside the
// failure box, which grows up towards the Standard Issue card and stays clear
// of it.
TEST_F(ExpeditionLaunch, ALongFailureReasonIsShownWholeInsideItsBox) {
  for (const gfx::Point size : {gfx::Point{1024.0f, 600.0f}, gfx::Point{1920.0f, 1080.0f}}) {
    SCOPED_TRACE(size.x);
    harness_ = ScreenHarness{size};
    open_with_lists();
    armed(true);
    (void)harness_.frame(FrameInput::press({gfx::Key::Num6}));
    (void)harness_.frame(FrameInput::press({gfx::Key::Return}));
    const std::string reason = long_failure_message(300);
    ASSERT_TRUE(harness_.offer(session::client_event::CustomLoadoutFailed{reason}));
    (void)harness_.frame({});
    const gfx::RecordingCanvas& canvas = harness_.draw();
    const auto title = drawn_text(canvas, "Loadout Failed:");
    const auto footer = drawn_text(canvas, kFailureFooter);
    ASSERT_TRUE(title && footer);
    const std::vector<std::string> lines = texts_between(canvas, title->baseline.y, footer->baseline.y);
    ASSERT_GT(lines.size(), 1U);
    // A loadout's failure is a long message: shown whole.
    EXPECT_EQ(without_spaces(joined(lines)), without_spaces(reason));
    std::optional<gfx::Rect> box;
    for (const auto& fill : canvas.all<gfx::RecordingCanvas::FillRect>()) {
      if (fill.color == gfx::Color{0.196f, 0.078f, 0.078f, 1.0f}) box = fill.rect;
    }
    ASSERT_TRUE(box.has_value());
    const gfx::Rect card = screens::ExpeditionLaunchScreen::loadout_card(
        screens::ExpeditionLaunchScreen::loadout_layout(size), 1);
    EXPECT_GT(box->y, card.y + card.h);
    const ui::FontMeasure measure(gfx::Font::ui());
    for (const std::string& line : lines) {
      const auto drawn = drawn_text(canvas, line);
      ASSERT_TRUE(drawn.has_value());
      EXPECT_GE(drawn->baseline.x, box->x);
      EXPECT_LE(drawn->baseline.x + measure.width(line, drawn->size), box->x + box->w);
      EXPECT_GT(drawn->baseline.y - static_cast<float>(drawn->size), box->y);
      EXPECT_LT(drawn->baseline.y, box->y + box->h);
    }
  }
}

// In a small window a reason longer than its box holds scrolls under a
// scroll bar; a scroll (the player reading it) gives the failure its whole
// reading time again.
TEST_F(ExpeditionLaunch, AReasonLongerThanItsBoxScrollsAndReadingItKeepsItShown) {
  harness_ = ScreenHarness{{640.0f, 400.0f}};
  open_with_lists();
  armed(true);
  (void)harness_.frame(FrameInput::press({gfx::Key::Num6}));
  (void)harness_.frame(FrameInput::press({gfx::Key::Return}));
  ASSERT_TRUE(harness_.offer(session::client_event::CustomLoadoutFailed{long_failure_message(300)}));
  (void)harness_.frame({}, 2.0f);
  const auto page_of = [&](const gfx::RecordingCanvas& canvas) {
    const auto title = drawn_text(canvas, "Loadout Failed:");
    const auto footer = drawn_text(canvas, kFailureFooter);
    return title && footer ? texts_between(canvas, title->baseline.y, footer->baseline.y)
                           : std::vector<std::string>{};
  };
  const std::vector<std::string> page = page_of(harness_.draw());
  const std::vector<gfx::Region> lists = regions_of(harness_.draw(), gfx::RegionKind::List);
  ASSERT_EQ(lists.size(), 1U);
  EXPECT_GT(lists[0].hidden, 0U);
  ASSERT_GT(page.size(), 1U);
  (void)harness_.frame({}, 17.0f);
  (void)harness_.frame(FrameInput::press({gfx::Key::Down}));
  const std::vector<std::string> next = page_of(harness_.draw());
  ASSERT_EQ(next.size(), page.size());
  EXPECT_EQ(next[0], page[1]);
  const float whole = ExpeditionLaunchScreen::failure_seconds(long_failure_message(300));
  (void)harness_.frame({}, whole - 0.5f);
  EXPECT_EQ(launch_->step(), LaunchStep::LoadoutFailed);
  (void)harness_.frame({}, 0.6f);
  EXPECT_EQ(launch_->step(), LaunchStep::SelectLoadout);
}

// A reason stays at least three seconds, and a longer one as long as it takes
// to read at fifteen characters a second: about twenty seconds for three
// hundred characters.
TEST_F(ExpeditionLaunch, AFailureStaysAsLongAsItsReasonTakesToRead) {
  struct Case {
    std::size_t characters;
    float seconds;
  };
  for (const Case c : {Case{18, 3.0f}, Case{45, 3.0f}, Case{300, 20.0f}, Case{2000, 2000.0f / 15.0f}}) {
    SCOPED_TRACE(c.characters);
    harness_ = ScreenHarness{};
    fail_custom_loadout(long_failure_message(c.characters));
    EXPECT_FLOAT_EQ(ExpeditionLaunchScreen::failure_seconds(long_failure_message(c.characters)), c.seconds);
    (void)harness_.frame({}, c.seconds - 0.1f);
    EXPECT_EQ(launch_->step(), LaunchStep::LoadoutFailed);
    (void)harness_.frame({}, 0.2f);
    EXPECT_EQ(launch_->step(), LaunchStep::SelectLoadout);
  }
  // Characters, not bytes: three hundred of two bytes each.
  std::string accented;
  for (int i = 0; i < 300; ++i) accented += "\u00e9";
  EXPECT_FLOAT_EQ(ExpeditionLaunchScreen::failure_seconds(accented), 20.0f);
}

// A player who has read the reason goes back to the choice at once with a key
// or a click, and that press does nothing else there: it neither asks for a
// loadout nor leaves the choice, also as a double click or a double tap. E
// still closes the terminal.
TEST_F(ExpeditionLaunch, AKeyOrAClickGoesBackToTheChoiceAtOnce) {
  struct Case {
    std::string name;
    FrameInput first;
    std::optional<FrameInput> again;  // 0.1 s later: the rest of a double click or tap
  };
  FrameInput right_click;
  right_click.pointer = kOwnGear;
  right_click.right_pressed = true;
  const std::vector<Case> cases = {
      {"click on the own gear", FrameInput::click(kOwnGear), FrameInput::click(kOwnGear)},
      {"right click", right_click, std::nullopt},
      {"double Space", FrameInput::press({gfx::Key::Space}), FrameInput::press({gfx::Key::Space})},
      {"double Enter", FrameInput::press({gfx::Key::Return}), FrameInput::press({gfx::Key::Return})},
      {"Escape", FrameInput::press({gfx::Key::Escape}), std::nullopt},
      {"X", FrameInput::press({gfx::Key::X}), std::nullopt},
      {"Down, the reason fitting its box", FrameInput::press({gfx::Key::Down}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness_ = ScreenHarness{};
    fail_custom_loadout(long_failure_message(300));
    (void)harness_.frame({}, 1.0f);
    EXPECT_TRUE(harness_.frame(c.first, 0.1f).empty());
    EXPECT_EQ(launch_->step(), LaunchStep::SelectLoadout);
    if (c.again) {
      EXPECT_TRUE(harness_.frame(*c.again, 0.1f).empty());
    }
    EXPECT_EQ(launch_->step(), LaunchStep::SelectLoadout);
    EXPECT_EQ(launch_->loadout_option(), 0U);
    // A deliberate press later chooses.
    EXPECT_EQ(game_messages(harness_.frame(FrameInput::press({gfx::Key::Return}), 1.0f)),
              (std::vector<proto::ClientMessage>{msg::RequestCustomLoadout{}}));
  }
  harness_ = ScreenHarness{};
  fail_custom_loadout("Backpack too heavy");
  const std::vector<UiAction> closing = harness_.frame(FrameInput::press({gfx::Key::E}));
  EXPECT_EQ(game_messages(closing), (std::vector<proto::ClientMessage>{msg::CloseMenu{}}));
}

// Each named state of the gallery and the tests is the step it names.
TEST(ExpeditionLaunchFixtures, EachReachesTheStepItNames) {
  struct Case {
    std::string_view name;
    LaunchStep step;
    std::size_t reason = 0;  // the failure reason's length, for a failure
  };
  const std::vector<Case> cases = {
      {"locations", LaunchStep::SelectLocation},
      {"loadout", LaunchStep::SelectLoadout},
      {"awaiting-starter", LaunchStep::AwaitingStarterLoadout},
      {"awaiting-custom", LaunchStep::AwaitingCustomLoadout},
      {"failed", LaunchStep::LoadoutFailed, std::string_view("Your backpack is over the weight limit").size()},
      {"failed-300", LaunchStep::LoadoutFailed, 300},
      {"failed-2000", LaunchStep::LoadoutFailed, 2000},
      {"awaiting-party", LaunchStep::AwaitingParty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<ExpeditionLaunchScreen> screen = expedition_launch_fixture(c.name);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->step(), c.step);
    EXPECT_EQ(screen->failure_text().value_or("").size(), c.reason);
  }
}

bool inside(const gfx::Rect& outer, gfx::Point point) {
  return point.x >= outer.x && point.x <= outer.x + outer.w && point.y >= outer.y &&
         point.y <= outer.y + outer.h;
}

// The leader's drop waits for the party's ready check to start: the card of
// the loadout taken along is highlighted and says so, and so does the
// footer; nothing says a loadout is still being prepared. At every size.
TEST(ExpeditionLaunchDraw, TheWaitForThePartySaysWhatItWaitsFor) {
  for (const gfx::Point size :
       {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f}, gfx::Point{1920.0f, 1080.0f}}) {
    SCOPED_TRACE(size.x);
    ScreenHarness harness{size};
    const LaunchScene scene = expedition_launch_scene("awaiting-party");
    harness.world_snapshot = &scene.world;
    harness.social = scene.social;
    harness.stack().enter_root(probe_root());
    std::unique_ptr<ExpeditionLaunchScreen> screen = expedition_launch_fixture("awaiting-party");
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->custom_loadout());  // Standard Issue goes along
    ASSERT_TRUE(harness.stack().push_overlay(std::move(screen)));
    (void)harness.frame({}, 0.0f);
    const gfx::RecordingCanvas& drawn = harness.draw();
    const ui::PanelLayout layout = ExpeditionLaunchScreen::loadout_layout(size);
    const std::optional<gfx::RecordingCanvas::Text> line = drawn_text(drawn, "Waiting for the party...");
    ASSERT_TRUE(line.has_value());
    EXPECT_TRUE(inside(ExpeditionLaunchScreen::loadout_card(layout, 1), line->baseline));
    const std::optional<gfx::RecordingCanvas::Text> footer =
        drawn_text(drawn, "Waiting for the party's ready check  |  ESC to close");
    ASSERT_TRUE(footer.has_value());
    EXPECT_TRUE(inside(layout.rect, footer->baseline));
    EXPECT_FALSE(drawn_text(drawn, "Preparing loadout...").has_value());
    // The card taken along is outlined as the chosen one, the other is not.
    const auto outlines = drawn.all<gfx::RecordingCanvas::RectOutline>();
    const auto outlined = [&](std::size_t option) {
      const gfx::Rect card = ExpeditionLaunchScreen::loadout_card(layout, option);
      return std::any_of(outlines.begin(), outlines.end(),
                         [&](const auto& o) { return o.rect == card && o.thickness == 3.0f; });
    };
    EXPECT_TRUE(outlined(1));
    EXPECT_FALSE(outlined(0));
  }
}

TEST_F(ExpeditionLaunch, EachKindOfLaunch) {
  const msg::InitiatePartyDrop location_drop{5, MapTemplate::WastelandOutpost, 1, proto::drop_target::MapDefault{}};
  struct Row {
    std::string name;
    gfx::Key key;
    std::optional<std::uint64_t> party_leader;
    std::vector<proto::ClientMessage> messages;
    std::vector<proto::ClientMessage> commands;
    std::vector<std::string> toasts;
    LaunchStep step;  // when the screen stays
    bool stays;
    bool picker;
  };
  const std::vector<Row> rows = {
      {"special operation, also as a member", gfx::Key::Num4, kOwnId + 1, {msg::LaunchMapKey{0, 1, 7}}, {}, {},
       LaunchStep::LoadoutReady, false, false},
      {"member of a party", gfx::Key::Num6, kOwnId + 1, {}, {}, {"Only the party leader can launch"},
       LaunchStep::SelectLoadout, true, false},
      {"a map with regions opens the picker", gfx::Key::Num1, {}, {}, {}, {}, LaunchStep::LoadoutReady, false, true},
      {"solo without regions", gfx::Key::Num6, {}, {}, {location_drop}, {}, LaunchStep::LoadoutReady, false,
       false},
      {"party leader waits for the party", gfx::Key::Num6, kOwnId, {}, {location_drop}, {},
       LaunchStep::AwaitingParty, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    harness_ = ScreenHarness{};
    open_with_lists();
    if (row.party_leader) in_party(*row.party_leader);
    const std::vector<UiAction> actions = choose_and_launch(row.key);
    EXPECT_EQ(game_messages(actions), row.messages);
    EXPECT_EQ(commands_of(actions), row.commands);
    EXPECT_EQ(toasts_of(actions), row.toasts);
    EXPECT_EQ(on_top(), row.stays);
    if (row.stays) {
      EXPECT_EQ(launch_->step(), row.step);
    }
    const auto* top = harness_.stack().top();
    EXPECT_EQ(top != nullptr && top->type_id() == ui::ScreenKind::DropPicker, row.picker);
  }
  // The leader's wait ends in the loadout choice when the drop is cancelled.
  EXPECT_TRUE(harness_.offer(session::client_event::PartyDropCancelled{"gone"}));
  EXPECT_EQ(launch_->step(), LaunchStep::SelectLoadout);
}

TEST_F(ExpeditionLaunch, ADoubleEnterOnTheLoadoutDoesNotSkipTheDropZonePicker) {
  struct Case {
    const char* name;
    bool picker_shown_first;  // the loadout answer came a frame before the second Enter
  };
  for (const Case& c : {Case{"in the frame the picker appears", false}, Case{"a frame after", true}}) {
    SCOPED_TRACE(c.name);
    harness_ = ScreenHarness{};
    open_with_lists();
    armed(false);
    (void)harness_.frame(FrameInput::press({gfx::Key::Num1}), 1.0f);  // a map with regions
    // Unarmed, the highlight starts on the starter loadout.
    (void)harness_.frame(FrameInput::press({gfx::Key::Return}), 1.0f);
    ASSERT_EQ(launch_->step(), LaunchStep::AwaitingStarterLoadout);
    EXPECT_TRUE(harness_.offer(session::client_event::StarterLoadoutReady{}));
    if (c.picker_shown_first) {
      EXPECT_TRUE(commands_of(harness_.frame({}, 0.05f)).empty());
    }
    EXPECT_TRUE(commands_of(harness_.frame(FrameInput::press({gfx::Key::Return}), 0.05f)).empty());
    const auto* top = harness_.stack().top();
    ASSERT_TRUE(top != nullptr && top->type_id() == ui::ScreenKind::DropPicker);
    // A deliberate Enter in the picker launches.
    EXPECT_EQ(commands_of(harness_.frame(FrameInput::press({gfx::Key::Return}), 1.0f)).size(), 1U);
  }
}

TEST_F(ExpeditionLaunch, TheChosenDestinationIsFoundAgainInANewState) {
  // A mission removed between choosing the first location (index 5) and the
  // launch: the location's index is derived anew.
  open_with_lists();
  armed(false);
  (void)harness_.frame(FrameInput::press({gfx::Key::Num6}));
  (void)harness_.frame(FrameInput::press({gfx::Key::Return}));
  ASSERT_TRUE(harness_.offer(pod_event(drop_pod_state(2, 2, 2))));
  ASSERT_TRUE(harness_.offer(session::client_event::StarterLoadoutReady{}));
  EXPECT_EQ(commands_of(harness_.frame({})),
            (std::vector<proto::ClientMessage>{
                msg::InitiatePartyDrop{4, MapTemplate::WastelandOutpost, 1, proto::drop_target::MapDefault{}}}));

  // A special operation whose key moved in the player's grid launches from its new cell.
  harness_ = ScreenHarness{};
  open_with_lists();
  (void)harness_.frame(FrameInput::press({gfx::Key::Num5}));  // key id 101 at (1, 1)
  proto::menu_state::DropPod moved = drop_pod_state(3, 2, 2);
  std::swap(moved.expedition_keys[0], moved.expedition_keys[1]);
  moved.expedition_keys[0].cell = proto::GridPoint{4, 4};
  ASSERT_TRUE(harness_.offer(pod_event(moved)));
  EXPECT_EQ(launch_->selected(), 3u);
  EXPECT_EQ(launch_->key_reference(), (msg::LaunchMapKey{4, 4, 7}));

  // A destination that is gone sends the player back to the list with a notice.
  harness_ = ScreenHarness{};
  open_with_lists();
  (void)harness_.frame(FrameInput::press({gfx::Key::Num3}));
  ASSERT_TRUE(harness_.offer(pod_event(drop_pod_state(2, 2, 2))));
  EXPECT_EQ(launch_->step(), LaunchStep::SelectLocation);
  EXPECT_EQ(launch_->map_template(), std::nullopt);
  EXPECT_EQ(toasts_of(harness_.frame({})), (std::vector<std::string>{"Location no longer available"}));
}

TEST_F(ExpeditionLaunch, CloseAndBack) {
  open_with_lists();
  (void)harness_.frame(FrameInput::press({gfx::Key::Num6}));
  EXPECT_TRUE(harness_.frame(FrameInput::press({gfx::Key::Escape})).empty());
  EXPECT_EQ(launch_->step(), LaunchStep::SelectLocation);
  EXPECT_TRUE(harness_.frame(FrameInput::press({gfx::Key::Escape})).empty()) << "one level per burst";
  const std::vector<UiAction> closing = harness_.frame(FrameInput::press({gfx::Key::Escape}), 0.5f);
  EXPECT_EQ(action_tags(closing), (std::vector<std::uint8_t>{kSendTag, kCloseTag}));
  EXPECT_EQ(game_messages(closing), (std::vector<proto::ClientMessage>{msg::CloseMenu{}}));
}

TEST_F(ExpeditionLaunch, ALongListDrawsOnlyTheRowsInView) {
  harness_.stack().enter_root(probe_root());
  auto screen = expedition_launch_fixture("entries-300");
  launch_ = screen.get();
  ASSERT_TRUE(harness_.stack().push_overlay(std::move(screen)));
  (void)harness_.frame({});
  const auto count_drawn = [this](std::string_view prefix) {
    std::size_t count = 0;
    for (const auto& text : harness_.draw().all<gfx::RecordingCanvas::Text>())
      count += text.text.starts_with(prefix) ? 1 : 0;
    return count;
  };
  EXPECT_EQ(count_drawn("Objective: "), 4u);  // the fourth card ends at the view's bottom
  EXPECT_EQ(count_drawn("Size: "), 0u);
  (void)harness_.frame(FrameInput::press({gfx::Key::Up}), 0.2f);  // wraps to entry 299
  EXPECT_EQ(launch_->nav_index(), 299u);
  EXPECT_EQ(count_drawn("Objective: "), 0u);
  EXPECT_EQ(count_drawn("Size: "), 4u);
  // The highlighted last row is drawn whole inside the 480 px view, whose
  // top lies 10 px under the content's top less a card's 30 px.
  const gfx::RecordingCanvas& canvas = harness_.draw();
  const auto outlines = canvas.all<gfx::RecordingCanvas::RectOutline>();
  const auto selected = std::find_if(outlines.begin(), outlines.end(),
                                     [](const auto& outline) { return outline.thickness == 3.0f; });
  ASSERT_NE(selected, outlines.end());
  EXPECT_GE(selected->rect.y, 130.0f + 10.0f - 30.0f);
  EXPECT_LE(selected->rect.y + selected->rect.h, 130.0f + 10.0f - 30.0f + 480.0f);
}

}  // namespace
}  // namespace ferrow::test::expedition_launch_test
