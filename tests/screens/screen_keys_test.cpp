// Every screen by its keys, through the real screen stack: with the pointer
// resting where the screen below had its button, the arrows (or Tab) move the
// highlight, Enter confirms what is highlighted and Escape backs out;
// and each screen draws a line that names the keys it takes.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/account_settings_screen.hpp"
#include "ferrow/screens/extraction_success_screen.hpp"
#include "ferrow/screens/intro_connect_screen.hpp"
#include "ferrow/screens/pad_choice_screen.hpp"
#include "ferrow/screens/party_ready_screen.hpp"
#include "ferrow/screens/pause_menu_screen.hpp"
#include "ferrow/screens/settings_screen.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/test_support/match_flow_fixtures.hpp"
#include "ferrow/test_support/overlay_menu_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/station_fixtures.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "station_test_support.hpp"

namespace ferrow::test::screen_keys_test {
namespace {

namespace act = ui::ui_action;
using gfx::Key;

template <class Action>
std::uint8_t tag_of() {
  return ui::UiAction(Action{}).tag();
}

// Where the pointer rests for every frame of a case: over the middle of the
// window, where the screen before had its button (the pause menu's Settings,
// the settings' toggle row, the pad's Load Cargo, the recap's gap).
constexpr gfx::Point kRestingPointer{640.0f, 335.0f};

// What a case needs of the frames beside the screen.
struct Scene {
  proto::WorldSnapshot world = local_player_snapshot(2, false);
  bool guest = false;
  std::optional<std::string> display_name;
};

struct Case {
  const char* name;
  std::function<std::unique_ptr<ui::Screen>()> open;
  Scene scene;
  // One frame of presses each, half a second apart: separate presses.
  std::vector<std::vector<Key>> presses;
  // The tags of what every frame queued, in order.
  std::vector<std::uint8_t> tags;
};

std::vector<std::uint8_t> play(const Case& c) {
  ScreenHarness harness;
  Scene scene = c.scene;
  harness.world_snapshot = &scene.world;
  harness.is_guest = scene.guest;
  harness.display_name = scene.display_name;
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  EXPECT_TRUE(harness.stack().push_overlay(c.open()));
  FrameInput rest;
  rest.pointer = kRestingPointer;
  (void)harness.frame(rest, 0.5f);
  (void)harness.frame(rest, 0.5f);
  std::vector<std::uint8_t> tags;
  for (const std::vector<Key>& keys : c.presses) {
    FrameInput input = FrameInput::press(keys);
    input.pointer = kRestingPointer;
    for (const std::uint8_t tag : action_tags(harness.frame(input, 0.5f))) tags.push_back(tag);
  }
  return tags;
}

std::unique_ptr<ui::Screen> intro_failed() {
  return intro_connect_fixture("failed");
}

TEST(ScreenKeys, EnterConfirmsTheHighlightedButtonAndTheArrowsMoveIt) {
  const std::uint8_t close = kCloseTag;
  const std::uint8_t send = kSendTag;
  const std::uint8_t command = ui::UiAction(act::SendSessionCommand{proto::client_msg::LeavePartyDrop{}}).tag();
  const Scene signed_in{local_player_snapshot(2, false), false, std::string(kFixtureDisplayName)};
  const Scene guest{local_player_snapshot(2, false), true, std::nullopt};
  const auto pause = [] { return pause_menu_fixture("standard"); };
  const auto settings = [] { return settings_fixture("signed-in"); };
  const auto pad = [] { return std::make_unique<screens::PadChoiceScreen>(0x9ad); };
  const auto recap = [] { return extraction_fixture("guest"); };
  const auto member = [] { return party_ready_fixture("member-3"); };
  const std::vector<Case> cases = {
      {"pause: Enter resumes", pause, {}, {{Key::Return}}, {close}},
      {"pause: down twice, Enter logs out", pause, {}, {{Key::Down}, {Key::Down}, {Key::Return}},
       {tag_of<act::LogOut>()}},
      {"pause: up wraps to Exit Game", pause, {}, {{Key::Up}, {Key::Return}}, {tag_of<act::ExitGame>()}},
      {"pause: Tab moves on", pause, {}, {{Key::Tab}, {Key::Return}}, {tag_of<act::OpenSettings>()}},
      {"pause: Escape resumes", pause, {}, {{Key::Escape}}, {close}},
      {"settings: Enter flips the toggle", settings, signed_in, {{Key::Return}}, {tag_of<act::ApplySettings>()}},
      {"settings: down, Enter manages the account", settings, signed_in, {{Key::Down}, {Key::Return}},
       {tag_of<act::OpenAccountSettings>()}},
      {"settings: MANAGE is skipped for a guest", settings, guest, {{Key::Down}, {Key::Return}}, {close}},
      {"settings: Escape goes back", settings, signed_in, {{Key::Escape}}, {close}},
      {"pad: Enter extracts", pad, {}, {{Key::Return}}, {send}},
      {"pad: down twice, Enter goes back", pad, {}, {{Key::Down}, {Key::Down}, {Key::Return}}, {close}},
      {"recap: Enter docks", recap, guest, {{Key::Return}}, {tag_of<act::DismissRecap>()}},
      {"recap: right, Enter saves the progress", recap, guest, {{Key::Right}, {Key::Return}},
       {tag_of<act::OpenAccountUpgrade>()}},
      {"recap: Escape docks", recap, guest, {{Key::Right}, {Key::Escape}}, {tag_of<act::DismissRecap>()}},
      {"ready check: Enter accepts, then readies", member, {}, {{Key::Return}, {Key::Return}}, {command}},
      {"ready check: Escape leaves", member, {}, {{Key::Escape}}, {command}},
      {"failed deployment: Enter starts in the ship", intro_failed, {}, {{Key::Return}},
       {tag_of<act::StartInShip>()}},
      {"controls help: Enter is its Close", [] { return controls_help_fixture("standard"); }, {}, {{Key::Return}},
       {close}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(play(c), c.tags);
  }
}

// The account settings by the keys alone: Up and Down walk its sections in
// their place among the typing, Enter acts on the one the keys are on.
TEST(ScreenKeys, TheAccountSettingsByTheKeysAlone) {
  ScreenHarness harness;
  harness.stack().enter_root(probe_root());
  auto made = std::make_unique<screens::AccountSettingsScreen>("https://auth.invalid", "token", "Rook");
  screens::AccountSettingsScreen* settings = made.get();
  ASSERT_TRUE(harness.stack().push_overlay(std::move(made)));
  (void)harness.frame({}, 0.5f);
  ASSERT_EQ(settings->focus(), screens::SettingsFocus::None);
  gfx::InputState window;
  // Down, then Backspace four times and a name typed: the name is the entry's.
  window.press_key(Key::Down);
  window.release_key(Key::Down);
  type_burst(window, U"\b\b\b\bVex");
  (void)harness.frame(window, 0.5f);
  EXPECT_EQ(settings->focus(), screens::SettingsFocus::DisplayName);
  EXPECT_EQ(settings->display_name(), "Vex");
  window.press_key(Key::Down);
  window.release_key(Key::Down);
  (void)harness.frame(window, 0.5f);
  EXPECT_EQ(settings->focus(), screens::SettingsFocus::Link);
  for (int i = 0; i < 2; ++i) {
    window.press_key(Key::Down);
    window.release_key(Key::Down);
  }
  type_burst(window, U"hunter22");
  (void)harness.frame(window, 0.5f);
  EXPECT_EQ(settings->focus(), screens::SettingsFocus::Password);
  EXPECT_TRUE(settings->confirm_focused());
  EXPECT_EQ(settings->confirm_password(), "hunter22");
  EXPECT_TRUE(settings->password().empty());
  // Up wraps from the name to the confirmation and back.
  window.press_key(Key::Up);
  window.release_key(Key::Up);
  (void)harness.frame(window, 0.5f);
  EXPECT_FALSE(settings->confirm_focused());
  // Escape leaves the section, a second one the screen.
  EXPECT_TRUE(harness.frame(FrameInput::press({Key::Escape}), 0.5f).empty());
  EXPECT_EQ(settings->focus(), screens::SettingsFocus::None);
  (void)harness.frame(FrameInput::press({Key::Escape}), 0.5f);
  (void)harness.frame({}, 0.5f);
  EXPECT_FALSE(harness.stack().contains(ui::ScreenKind::AccountSettings));
}

// Every screen the keys drive names its keys in a line of its own, each key
// whole at the smallest window too.
TEST(ScreenKeys, EveryScreenNamesTheKeysItTakes) {
  struct Hint {
    const char* name;
    std::function<std::unique_ptr<ui::Screen>()> open;
    Scene scene;
    std::string_view hint;
  };
  const Scene signed_in{local_player_snapshot(2, false), false, std::string(kFixtureDisplayName)};
  const std::vector<Hint> hints = {
      {"pause menu", [] { return pause_menu_fixture("standard"); }, {}, screens::PauseMenuScreen::kKeyHint},
      {"settings", [] { return settings_fixture("signed-in"); }, signed_in, screens::SettingsScreen::kKeyHint},
      {"extraction pad", [] { return std::make_unique<screens::PadChoiceScreen>(0x9ad); }, {},
       screens::PadChoiceScreen::kKeyHint},
      {"cargo pad", [] { return cargo_pad_fixture("loaded"); }, {}, screens::CargoPadScreen::kKeyHint},
      {"recycler", [] { return recycler_fixture("items-40"); }, {},
       "Up/Down: Item | Enter: Recycle | E/Esc: Close"},
      {"drop-zone picker", [] { return drop_picker_fixture("regions-3"); }, {},
       "Up/Down: Zone | Enter: Confirm | Esc: Back"},
      {"ready check", [] { return party_ready_fixture("member-3"); }, {}, "[ENTER] Accept  |  [ESC] Leave"},
      {"guest's recap", [] { return extraction_fixture("guest"); }, {},
       screens::ExtractionSuccessScreen::kGuestHint},
      {"failed deployment", intro_failed, {}, "Press ENTER to start in ship  |  ESC for menu"},
      {"account settings", [] { return account_settings_fixture("none"); }, signed_in,
       "Up/Down: Section | Esc: Close"},
      {"tutorial choice", [] { return tutorial_choice_fixture("standard"); }, {},
       "Arrow Keys/Tab: Switch | Enter: Confirm | Esc: Sign out"},
  };
  for (const Hint& h : hints) {
    for (const gfx::Point size : {gfx::Point{1024, 600}, ScreenHarness::kDefaultSize}) {
      SCOPED_TRACE(::testing::Message() << h.name << " at " << size.x << "x" << size.y);
      ScreenHarness harness(size);
      Scene scene = h.scene;
      harness.world_snapshot = &scene.world;
      harness.display_name = scene.display_name;
      harness.stack().enter_root(probe_root());
      EXPECT_TRUE(harness.stack().push_overlay(h.open()));
      (void)harness.frame({}, 0.5f);
      // A hint may take more lines where it is narrow: every part of it whole.
      std::string all;
      for (const auto& text : harness.draw().all<gfx::RecordingCanvas::Text>()) all += text.text + "\n";
      for (std::size_t from = 0; from < h.hint.size();) {
        const std::size_t bar = std::min(h.hint.find(" | ", from), h.hint.size());
        const std::string_view part = h.hint.substr(from, bar - from);
        EXPECT_NE(all.find(part), std::string::npos) << part << " in\n" << all;
        from = bar + 3;
      }
    }
  }
}

}  // namespace
}  // namespace ferrow::test::screen_keys_test
