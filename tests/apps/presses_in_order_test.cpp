// A frame's presses, keys and clicks alike, act in the order the window
// layer saw them, in the client's own frame loop (a slow frame, a stopped
// client): a click after the press that closed a screen acts on nothing, a
// click before it acts once, and a key before a click acts first. A press
// that opens a screen or the players panel, or steps the drop pod back, is
// the last of its frame. Before, the frame's clicks were read before any of
// its keys: Escape and then a click on RECYCLE recycled, on the bench
// fabricated, on CONFIRM launched the raid, on Extract Self extracted and on
// Accept joined Vex's party; and `e Return` opened the chat behind the
// station it opened.
//
// The scripted servers apply nothing: what the player owns moves only by
// the messages the client sends, so a frame that sends what its close alone
// sends moved nothing.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/cargo_pad_screen.hpp"
#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/screens/drop_picker_screen.hpp"
#include "ferrow/screens/expedition_launch_screen.hpp"
#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/screens/missions_terminal_screen.hpp"
#include "ferrow/screens/pad_choice_screen.hpp"
#include "ferrow/screens/recycler_screen.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/social.hpp"

#include "opened_screens.hpp"
#include "signed_in_world.hpp"

namespace ferrow::app::presses_in_order_test {
namespace {

namespace msg = proto::client_msg;
using gfx::Key;
using K = ui::ScreenKind;
using test::Tap;
using test::opened::DropPod;
using test::opened::Kinds;
using test::opened::Opened;
using test::opened::Outcome;
using test::opened::outcome_of_taps;
using test::opened::Played;
using test::opened::stack_kinds;
using test::opened::Strings;

// Where a screen's control lies once the screen is shown; none when another
// screen is on top.
using Where = std::function<std::optional<gfx::Point>(ClientRig&)>;

gfx::Point middle(const gfx::Rect& rect) {
  return {rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
}

// The middle of a button of the screen on top, a `Shown`.
template <class Shown>
Where button(const ui::Button& (Shown::*of)() const) {
  return [of](ClientRig& rig) -> std::optional<gfx::Point> {
    const auto* shown = dynamic_cast<const Shown*>(&rig.top());
    if (shown == nullptr) return std::nullopt;
    return middle((shown->*of)().rect);
  };
}

// Inside the top-left cell of the inventory's backpack, which the first item
// of the menu samples covers.
Where first_item() {
  return [](ClientRig& rig) -> std::optional<gfx::Point> {
    const auto* shown = dynamic_cast<const screens::InventoryScreen*>(&rig.top());
    if (shown == nullptr) return std::nullopt;
    constexpr float kIntoTheCell = 8.0f;
    const gfx::Point origin = shown->backpack_origin();
    return gfx::Point{origin.x + kIntoTheCell, origin.y + kIntoTheCell};
  };
}

// The middle of the first drawn text `label` of the last frame; a button's
// label stands in its middle.
std::optional<gfx::Point> label_at(const gfx::RecordingCanvas& canvas, std::string_view label) {
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    if (text.text != label) continue;
    constexpr float kIntoTheLabel = 3.0f;
    return gfx::Point{text.baseline.x + kIntoTheLabel, text.baseline.y - kIntoTheLabel};
  }
  return std::nullopt;
}

// What the client told the server that acts: all but the game screen's aim,
// which follows the pointer in every frame the game screen is on top.
Strings acts(const Strings& told) {
  Strings out;
  std::copy_if(told.begin(), told.end(), std::back_inserter(out),
               [](const std::string& line) { return !line.starts_with("AimUpdate"); });
  return out;
}

std::size_t count_of(const Strings& lines, const std::string& line) {
  return static_cast<std::size_t>(std::ranges::count(lines, line));
}

const Opened& opened_named(std::string_view name) {
  static const std::vector<Opened> screens = test::opened::opened_screens();
  const auto found =
      std::ranges::find_if(screens, [&](const Opened& o) { return std::string_view(o.name) == name; });
  EXPECT_NE(found, screens.end()) << name;
  return *found;
}

// A screen's control that acts when clicked, and whether the click is a
// Control-click (the inventories' quick move).
struct Clicked {
  const char* screen;  // among the opened screens
  Where where;
  bool control = false;
};

std::vector<Clicked> clicked_controls() {
  using screens::CargoPadScreen;
  using screens::CraftingBenchScreen;
  using screens::MissionsTerminalScreen;
  using screens::PadChoiceScreen;
  using screens::RecyclerScreen;
  return {
      {"the recycler", button(&RecyclerScreen::recycle_button)},
      {"the crafting bench", button(&CraftingBenchScreen::craft_button)},
      {"the operations terminal", button(&MissionsTerminalScreen::action_button)},
      {"the storage crate", first_item(), true},
      {"a raid's inventory", first_item(), true},
      {"a raid's container", first_item(), true},
      {"a pad's choice", button(&PadChoiceScreen::extract_button)},
      {"a pad's cargo pod", button(&CargoPadScreen::launch_button)},
  };
}

// In which order the frame holds the click and Escape.
enum class Order { ClickAlone, EscapeAlone, EscapeThenClick, ClickThenEscape };

std::vector<Tap> in_order(Order order, const Tap& click) {
  switch (order) {
    case Order::ClickAlone: return {click};
    case Order::EscapeAlone: return {Key::Escape};
    case Order::EscapeThenClick: return {Key::Escape, click};
    case Order::ClickThenEscape: return {click, Key::Escape};
  }
  return {};
}

// `control`'s screen opened in a world of its own, then one frame of Escape
// and a click on the control, in `order`.
struct Played_run {
  Outcome outcome;
  bool closing = false;  // the screen on top, if any, is on its way out
};
Played_run play(const Clicked& control, Order order) {
  const Opened& screen = opened_named(control.screen);
  Played played(screen.world);
  played.join();
  played.open(screen);
  if (testing::Test::HasFatalFailure()) return {};
  const std::optional<gfx::Point> at = control.where(played.rig);
  EXPECT_TRUE(at.has_value());
  if (!at) return {};
  if (control.control) played.rig.hold(Key::ControlL);
  const std::vector<Tap> taps = in_order(order, Tap::click_at(*at));
  Played_run out{outcome_of_taps(played, taps)};
  out.closing = played.rig.top().closing();
  if (control.control) played.rig.release(Key::ControlL);
  return out;
}

// Over every screen with a control that acts, at home and in a raid: Escape
// and then a click on the control in one frame tell the server what Escape
// alone tells it and leave the game screen alone; the click and then Escape
// act once, and the screen closes (or waits to close for the answer it
// asked for).
TEST(PressesInOrder, AClickAfterACloseActsOnNothingAndOneBeforeItActsOnce) {
  for (const Clicked& control : clicked_controls()) {
    SCOPED_TRACE(control.screen);
    const Strings clicked = acts(play(control, Order::ClickAlone).outcome.told);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(clicked.empty()) << "the click alone acts";
    const Outcome escape = play(control, Order::EscapeAlone).outcome;
    ASSERT_EQ(escape.left, (Kinds{K::Game}));

    const Outcome escape_then_click = play(control, Order::EscapeThenClick).outcome;
    EXPECT_EQ(acts(escape_then_click.told), acts(escape.told));
    EXPECT_EQ(escape_then_click.left, (Kinds{K::Game}));

    const Played_run click_then_escape = play(control, Order::ClickThenEscape);
    const Strings told = acts(click_then_escape.outcome.told);
    for (const std::string& line : clicked) {
      EXPECT_EQ(count_of(told, line), count_of(clicked, line)) << line;
    }
    EXPECT_TRUE(click_then_escape.outcome.left == (Kinds{K::Game}) || click_then_escape.closing)
        << testing::PrintToString(click_then_escape.outcome.left);
  }
}

// The drop-zone picker's CONFIRM: after Escape (back to the loadout choice)
// it launches nothing; before it, it launches once.
TEST(PressesInOrder, CONFIRMAfterTheDropPickersEscapeLaunchesNothing) {
  const auto confirm_of = [](DropPod& pod) -> std::optional<Tap> {
    const auto* picker = dynamic_cast<const screens::DropPickerScreen*>(&pod.played().rig.top());
    if (picker == nullptr) return std::nullopt;
    return Tap::click_at(middle(picker->confirm_button().rect));
  };
  const auto launches = [](const Outcome& outcome) {
    return std::ranges::count_if(
        outcome.told, [](const std::string& line) { return line.starts_with("InitiatePartyDrop"); });
  };
  {
    DropPod pod;
    ASSERT_NO_FATAL_FAILURE(pod.at_picker());
    const std::optional<Tap> confirm = confirm_of(pod);
    ASSERT_TRUE(confirm.has_value());
    EXPECT_EQ(launches(pod.taps({*confirm})), 1) << "CONFIRM alone launches";
  }
  {
    DropPod pod;
    ASSERT_NO_FATAL_FAILURE(pod.at_picker());
    const std::optional<Tap> confirm = confirm_of(pod);
    ASSERT_TRUE(confirm.has_value());
    const Outcome outcome = pod.taps({Key::Escape, *confirm});
    EXPECT_EQ(acts(outcome.told), Strings{});
    EXPECT_EQ(outcome.left, (Kinds{K::Game, K::ExpeditionLaunch}));
  }
  {
    DropPod pod;
    ASSERT_NO_FATAL_FAILURE(pod.at_picker());
    const std::optional<Tap> confirm = confirm_of(pod);
    ASSERT_TRUE(confirm.has_value());
    EXPECT_EQ(launches(pod.taps({*confirm, Key::Escape})), 1);
  }
}

// Vex's pending invite: Escape and then a click on its Accept close the
// social screen and accept nothing; the click and then Escape accept once.
TEST(PressesInOrder, AcceptAfterTheSocialScreensEscapeAcceptsNothing) {
  const auto accepted_after = [](std::vector<std::string_view> presses, Kinds* left) {
    test::SignedInWorld world;
    test::open_social_with_vex_invite(world);
    if (testing::Test::HasFatalFailure()) return -1L;
    const std::optional<gfx::Point> accept = label_at(world.canvas(), "Accept");
    EXPECT_TRUE(accept.has_value());
    if (!accept) return -1L;
    std::vector<Tap> taps;
    for (const std::string_view press : presses)
      taps.push_back(press == "click" ? Tap::click_at(*accept) : Key::Escape);
    const std::size_t before = world.social_sent().size();
    EXPECT_TRUE(world.rig().frame_with_taps(world.canvas(), taps));
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(world.rig().frame(world.canvas(), {}, test::opened::kApart));
    *left = stack_kinds(world.rig());
    const std::vector<proto::SocialClientMessage> sent = world.social_sent();
    return static_cast<long>(
        std::count_if(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end(),
                      [](const proto::SocialClientMessage& message) {
                        return std::holds_alternative<proto::social_client::AcceptPartyInvite>(message);
                      }));
  };
  Kinds left;
  EXPECT_EQ(accepted_after({"click"}, &left), 1L) << "Accept alone accepts";
  EXPECT_EQ(accepted_after({"escape", "click"}, &left), 0L);
  EXPECT_EQ(left, (Kinds{K::Game}));
  EXPECT_EQ(accepted_after({"click", "escape"}, &left), 1L);
  EXPECT_EQ(left, (Kinds{K::Game}));
}

// Up and then a click on the operations terminal's action button in one
// frame act on the mission the Up chose, as the click alone does once that
// mission is highlighted.
TEST(PressesInOrder, AKeyBeforeAClickActsFirst) {
  constexpr std::size_t kMissionsSample = 6;
  Opened terminal = opened_named("the operations terminal");
  terminal.menu = test::opened::menu(proto::menu_target::MissionsTerminal{}, kMissionsSample);
  struct Acted {
    Strings told;
    bool asks = false;  // the abandon question opened
  };
  const auto clicked = [&](bool down_first, std::vector<Key> keys_before_click) -> Acted {
    Played played(terminal.world);
    played.join();
    played.open(terminal);
    if (down_first) played.taps({Key::Down});
    const auto* screen = dynamic_cast<const screens::MissionsTerminalScreen*>(&played.rig.top());
    EXPECT_NE(screen, nullptr);
    if (screen == nullptr || testing::Test::HasFatalFailure()) return {};
    EXPECT_GE(screen->entries().size(), 2U);
    std::vector<Tap> taps(keys_before_click.begin(), keys_before_click.end());
    taps.push_back(Tap::click_at(middle(screen->action_button().rect)));
    const Outcome outcome = outcome_of_taps(played, taps);
    screen = dynamic_cast<const screens::MissionsTerminalScreen*>(&played.rig.top());
    return {acts(outcome.told), screen != nullptr && screen->abandon_dialog().has_value()};
  };
  const Acted first = clicked(false, {});
  const Acted second = clicked(true, {});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(first.told != second.told || first.asks != second.asks)
      << "the two missions' buttons act apart";
  const Acted up_then_click = clicked(true, {Key::Up});
  EXPECT_EQ(up_then_click.told, first.told);
  EXPECT_EQ(up_then_click.asks, first.asks);
}

// What the player sees once a frame's presses are in: the screens, and
// whether the game screen's chat line and players panel are open.
struct Seen {
  Kinds screens;
  bool chat = false;
  bool panel = false;
  friend bool operator==(const Seen&, const Seen&) = default;
};

Seen seen(ClientRig& rig) {
  const ui::ScreenStack& stack = rig.state().client->screen_stack;
  const auto* game = stack.empty() ? nullptr : dynamic_cast<const game::GameScreen*>(&stack.at(0));
  return {stack_kinds(rig), game != nullptr && game->chat.open, game != nullptr && game->players_panel.open};
}

// A press that opens something is the last of its frame: the screen it
// opens comes alone, with no chat line or players panel opened behind it.
TEST(PressesInOrder, APressThatOpensAScreenOrThePanelIsTheFramesLast) {
  struct Case {
    const char* name;
    tools::ScenarioKind world;
    std::optional<proto::InteractionKind> standing_at;
    std::uint64_t entity = test::opened::kStation;
    bool panel_first = false;  // the players panel opened a moment before
    std::vector<Key> keys;
    Seen after;
  };
  using IK = proto::InteractionKind;
  constexpr auto kHideout = tools::ScenarioKind::Hideout;
  constexpr auto kRaid = tools::ScenarioKind::Raid;
  const std::vector<Case> cases = {
      {"E then Return at the recycler",
       kHideout,
       IK::Recycler,
       test::opened::kStation,
       false,
       {Key::E, Key::Return},
       {{K::Game, K::Recycler}, false, false}},
      {"E, Tab and Return at the recycler",
       kHideout,
       IK::Recycler,
       test::opened::kStation,
       false,
       {Key::E, Key::Tab, Key::Return},
       {{K::Game, K::Recycler}, false, false}},
      {"E then L at a pad",
       kRaid,
       IK::Interact5,
       test::opened::kPad,
       false,
       {Key::E, Key::L},
       {{K::Game}, false, false}},
      {"O then Return",
       kHideout,
       std::nullopt,
       0,
       false,
       {Key::O, Key::Return},
       {{K::Game, K::Social}, false, false}},
      {"Escape then Return on the game screen",
       kHideout,
       std::nullopt,
       0,
       false,
       {Key::Escape, Key::Return},
       {{K::Game, K::PauseMenu}, false, false}},
      {"L twice", kHideout, std::nullopt, 0, false, {Key::L, Key::L}, {{K::Game}, false, true}},
      {"L then I, the panel open",
       kHideout,
       std::nullopt,
       0,
       true,
       {Key::L, Key::I},
       {{K::Game}, false, false}},
      {"L then E at the recycler, the panel open",
       kHideout,
       IK::Recycler,
       test::opened::kStation,
       true,
       {Key::L, Key::E},
       {{K::Game}, false, false}},
      {"L then O, the panel open",
       kHideout,
       std::nullopt,
       0,
       true,
       {Key::L, Key::O},
       {{K::Game}, false, false}},
      {"L then Return, the panel open",
       kHideout,
       std::nullopt,
       0,
       true,
       {Key::L, Key::Return},
       {{K::Game}, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Played played(c.world);
    ASSERT_NO_FATAL_FAILURE(played.join());
    if (c.standing_at) {
      ASSERT_NO_FATAL_FAILURE(played.stand_at(*c.standing_at, c.entity));
    }
    if (c.panel_first) {
      ASSERT_NO_FATAL_FAILURE(played.taps({Key::L}));
      ASSERT_EQ(seen(played.rig), (Seen{{K::Game}, false, true}));
    }
    played.transport->clear_sent();
    ASSERT_NO_FATAL_FAILURE(played.taps(c.keys));
    EXPECT_EQ(seen(played.rig), c.after);
    // At the pad, E asked for the pad's choice once.
    if (c.standing_at == IK::Interact5) {
      EXPECT_EQ(played.transport->sent_of<msg::Interact>().size(), 1U);
    }
  }
}

// The drop pod's Escape on the loadout step goes back to the locations, and
// the keys after it in the frame pick no location again.
TEST(PressesInOrder, TheDropPodsStepBackIsTheFramesLastPress) {
  for (const std::vector<Key>& rest : {std::vector<Key>{Key::Return}, {Key::Num1}, {Key::Tab, Key::Return}}) {
    SCOPED_TRACE(testing::Message() << "then " << rest.size() << " keys");
    DropPod pod;
    ASSERT_NO_FATAL_FAILURE(pod.at_loadout());
    std::vector<Key> keys{Key::Escape};
    keys.insert(keys.end(), rest.begin(), rest.end());
    const Outcome outcome = pod.taps(std::span<const Key>(keys));
    EXPECT_EQ(acts(outcome.told), Strings{});
    EXPECT_EQ(outcome.left, (Kinds{K::Game, K::ExpeditionLaunch}));
    EXPECT_EQ(pod.launch().step(), screens::LaunchStep::SelectLocation);
  }
}

}  // namespace
}  // namespace ferrow::app::presses_in_order_test
