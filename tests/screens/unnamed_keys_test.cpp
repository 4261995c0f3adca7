// A key acts only where the screen names it. Over every station and menu
// screen with a hint line: Space, which none of their hints names, does
// nothing at all, while Enter, which they name, does what the hint says; and
// a sentence typed as if into the chat ("ok see you there, ready in 5 min",
// then Enter), however the window's frames cut it, takes nothing the player
// owns, answers nothing and moves no highlight. Each case runs twice, side
// by side: once with the keys, once with the same frames and no keys; what
// the keys did is the difference.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/gfx/input.hpp"
#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/screens/missions_terminal_screen.hpp"
#include "ferrow/screens/pad_choice_screen.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/test_support/match_flow_fixtures.hpp"
#include "ferrow/test_support/mission_fixtures.hpp"
#include "ferrow/test_support/overlay_menu_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/station_fixtures.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "social_screen_support.hpp"
#include "station_test_support.hpp"

namespace ferrow::test::unnamed_keys_test {
namespace {

namespace act = ui::ui_action;
using gfx::Key;
using Words = std::vector<std::string>;

// Frames this far apart are separate presses, never one burst or sentence.
constexpr float kApart = 1.0f;
constexpr std::uint64_t kVexInvite = 31;
constexpr proto::MissionId kTrackedMission = proto::MissionId::IronGut;
constexpr std::string_view kSentence = "ok see you there, ready in 5 min";

// What an action asks for, in a word: a game message or a session command by
// its message's name.
template <class Action>
std::string tag_of() {
  return fmt::format("action {}", ui::UiAction(Action{}).tag());
}

std::string word(const ui::UiAction& action) {
  if (const auto* send = action.get_if<act::SendGameMessage>()) {
    return std::string(proto::client_message_name(proto::boxed(send->message)));
  }
  if (const auto* command = action.get_if<act::SendSessionCommand>()) {
    return "command " + std::string(proto::client_message_name(proto::boxed(command->message)));
  }
  if (action.get_if<act::CloseTop>() != nullptr) return "close";
  return fmt::format("action {}", action.tag());
}

// A screen on a stack as the game loop keeps it, over a root that draws
// nothing; a close it queues pops it after the frame.
struct Stage {
  std::unique_ptr<ScreenHarness> own;
  std::unique_ptr<social_test::SocialBench> social;
  ScreenHarness* harness = nullptr;
  proto::WorldSnapshot world = local_player_snapshot(2, false);
  const ui::Screen* screen = nullptr;
  ui::ScreenKind kind = ui::ScreenKind::Test;

  Words frame(gfx::InputState& window, float dt = ScreenHarness::kFrameDt) {
    return taken(harness->frame(window, dt));
  }
  Words press(std::vector<Key> keys, float dt = kApart) {
    return taken(harness->frame(FrameInput::press(keys), dt));
  }
  Words idle(float dt) { return taken(harness->frame({}, dt)); }
  [[nodiscard]] bool on_top() const { return harness->stack().top() == screen; }

 private:
  Words taken(const std::vector<ui::UiAction>& actions) {
    Words words;
    for (const ui::UiAction& action : actions) {
      words.push_back(word(action));
      if (action.get_if<act::CloseTop>() != nullptr) harness->stack().pop();
    }
    return words;
  }
};

using Make = std::function<std::unique_ptr<ui::Screen>()>;
using Setup = std::function<void(Stage&)>;

// The screen of `make` as an overlay, or as the root where it is one; `scene`
// changes the frames' context first, `keys` are pressed once it is shown,
// each on its own.
std::function<std::unique_ptr<Stage>()> shown(Make make, Setup scene = {}, std::vector<Key> keys = {}) {
  return [make = std::move(make), scene = std::move(scene), keys = std::move(keys)] {
    auto stage = std::make_unique<Stage>();
    stage->own = std::make_unique<ScreenHarness>();
    stage->harness = stage->own.get();
    stage->harness->world_snapshot = &stage->world;
    if (scene) scene(*stage);
    ProbeOptions nothing_drawn;
    nothing_drawn.panel = {};
    std::unique_ptr<ui::Screen> screen = make();
    stage->screen = screen.get();
    stage->kind = screen->type_id();
    if (screen->is_overlay()) {
      stage->harness->stack().enter_root(probe_root(nothing_drawn));
      EXPECT_TRUE(stage->harness->stack().push_overlay(std::move(screen)));
    } else {
      stage->harness->stack().enter_root(std::move(screen));
    }
    (void)stage->idle(kApart);
    for (const Key key : keys) (void)stage->press({key});
    (void)stage->idle(kApart);
    return stage;
  };
}

// The social overlay on `scene`, its keyboard highlight on `highlighted`,
// after a click on `clicked` where there is one.
std::function<std::unique_ptr<Stage>()> social(SocialScene scene, screens::SocialAction highlighted,
                                               std::optional<screens::SocialAction> clicked = std::nullopt) {
  return [scene = std::move(scene), highlighted = std::move(highlighted), clicked] {
    auto stage = std::make_unique<Stage>();
    stage->social = std::make_unique<social_test::SocialBench>(scene);
    social_test::SocialBench& bench = *stage->social;
    stage->harness = &bench.harness;
    stage->screen = bench.screen;
    stage->kind = bench.screen->type_id();
    if (clicked) (void)bench.click(bench.centre_of(*clicked));
    (void)stage->idle(kApart);
    const std::vector<screens::SocialAction> entries =
        screens::social_entries(bench.inputs(), bench.screen->focused_column());
    for (std::size_t i = 0; i < entries.size() && entries[bench.screen->selected()] != highlighted; ++i) {
      (void)stage->press({Key::Down});
    }
    EXPECT_EQ(entries.at(bench.screen->selected()), highlighted) << "the keys reached the entry";
    (void)stage->idle(kApart);
    return stage;
  };
}

// The player alone, with Vex's party invite waiting: its Accept is the first
// entry of the party column.
SocialScene invited_alone() {
  SocialScene scene = *social_scene("invites");
  scene.social->pending_invites = {{kVexInvite, 9001, "Vex", proto::InviteType::Party}};
  scene.social->outgoing_invites.clear();
  return scene;
}

// A guest in a raid, whose Log Out asks before it loses the account.
void guest_in_a_raid(Stage& stage) {
  stage.world.in_match = true;
  stage.harness->is_guest = true;
  stage.harness->access_token = "guest-token";
  stage.harness->display_name = "Guest-4821";
  stage.harness->auth_url = "https://auth.test";
}

// The missions terminal or the tracker, its one mission in progress selected
// and tracked.
Make tracked_mission(screens::MissionScreenMode mode) {
  return [mode] {
    auto terminal = std::make_unique<screens::MissionsTerminalScreen>(mode);
    proto::menu_state::Missions missions;
    missions.active = {active_mission(kTrackedMission, "Iron Gut", {objective("Eat a bolt", false)})};
    EXPECT_TRUE(terminal->on_client_event(missions_update(std::move(missions))));
    return terminal;
  };
}

void tracking(Stage& stage) {
  stage.harness->status_second = static_cast<std::uint8_t>(kTrackedMission);
}

struct Row {
  const char* name;
  std::function<std::unique_ptr<Stage>()> open;
  // What a lone Enter queues there: the hint's word for it.
  Words enter;
  // The screen names Space (its hint says so): only the sentence is shown it.
  bool names_space = false;
  // The sentence's first key, typed before it is a sentence, is the screen's
  // own closing key (O at the social screen).
  bool first_key_closes = false;
};

std::vector<Row> rows() {
  using screens::MissionScreenMode;
  using screens::SocialActionKind;
  const auto in_party_hideout = [] {
    SocialScene scene = *social_scene("party-leader");
    scene.social->pending_invites = {{kVexInvite, 9001, "Vex", proto::InviteType::Party}};
    return scene;
  };
  const screens::SocialAction accept_vex =
      social_test::action(SocialActionKind::AcceptPartyInvite, kVexInvite);
  return {
      {"the recycler, its first item highlighted",
       shown([] { return recycler_fixture("items-40"); }),
       {"SalvageItem"}},
      {"the inventory, the backpack alone", shown([] { return inventory_fixture("backpack"); }), {}},
      {"the storage crate", shown([] { return inventory_fixture("storage"); }), {"CargoMoveA"}},
      {"the inventory beside the ground", shown([] { return inventory_fixture("ground"); }), {"CargoMoveA"}},
      {"a container's loot", shown([] { return inventory_fixture("loot"); }), {"CargoMoveA"}},
      {"the cargo pad", shown([] { return cargo_pad_fixture("loaded"); }), {"CargoMoveA"}},
      // Enter takes the player on to the loadout.
      {"the drop pod's locations", shown([] { return expedition_launch_fixture("locations"); }), {}},
      {"the drop pod's loadout",
       shown([] { return expedition_launch_fixture("loadout"); }),
       {"RequestStarterLoadout"}},
      {"the drop-zone picker",
       shown([] { return drop_picker_fixture("regions-3"); }),
       {"command InitiatePartyDrop"}},
      {"the tutorial choice",
       shown([] { return tutorial_choice_fixture("accelerated"); }),
       {tag_of<act::SkipTutorial>()}},
      {"the pause menu, Log Out highlighted",
       shown([] { return pause_menu_fixture("standard"); }, {}, {Key::Down, Key::Down}),
       {tag_of<act::LogOut>()}},
      {"the pause menu of a guest in a raid, Log Out highlighted",
       shown([] { return pause_menu_fixture("standard"); }, guest_in_a_raid, {Key::Down, Key::Down}),
       {}},
      {"the settings", shown([] { return settings_fixture("signed-in"); }), {tag_of<act::ApplySettings>()}},
      {"the operations terminal, the tracked mission in progress",
       shown(tracked_mission(MissionScreenMode::Terminal), tracking),
       {}},
      {"the mission tracker, the tracked mission in progress",
       shown(tracked_mission(MissionScreenMode::Tracker), tracking),
       {}},
      {"the hack terminal, its door locked",
       shown([] { return hack_terminal_fixture("locked"); }),
       {"StartHack", "close"}},
      {"the extraction pad",
       shown([] { return std::make_unique<screens::PadChoiceScreen>(0x9ad); }),
       {"Interact"}},
      // Enter accepts the loadout, which sends nothing yet.
      {"the party ready check, a member choosing", shown([] { return party_ready_fixture("member-3"); }), {}},
      {"the party ready check, a member who chose",
       shown([] { return party_ready_fixture("member-3"); }, {}, {Key::Return}),
       {"command PartyDropReady"}},
      {"the failed training deployment",
       shown([] { return intro_connect_fixture("failed"); }),
       {tag_of<act::StartInShip>()}},
      {"the controls help", shown([] { return controls_help_fixture("standard"); }), {"close"}},
      {"the social screen alone, Vex's invite highlighted",
       social(invited_alone(), accept_vex),
       {tag_of<act::SocialAcceptInvite>()},
       false,
       true},
      {"the social screen of a leader, Vex's invite highlighted",
       social(in_party_hideout(), accept_vex),
       {},
       false,
       true},
      {"the social screen after an Invite",
       social(invited_alone(), accept_vex, social_test::action(SocialActionKind::InvitePlayer, 500)),
       {tag_of<act::SocialAcceptInvite>()},
       false,
       true},
      {"the crafting bench", shown([] { return crafting_bench_fixture("fabricate-12"); }), {}, true},
  };
}

// The same screen twice: one for the keys, one for the frames without them.
struct Pair {
  std::unique_ptr<Stage> keys;
  std::unique_ptr<Stage> idle;
};

Pair open_pair(const Row& row) {
  return {row.open(), row.open()};
}

// The keys changed nothing: the same actions, and the same drawing.
void expect_no_difference(Pair& pair, const Words& with_keys, const Words& without) {
  EXPECT_EQ(with_keys, without);
  EXPECT_TRUE(pair.keys->on_top()) << "the screen is still shown";
  EXPECT_TRUE(pair.keys->harness->draw().commands() == pair.idle->harness->draw().commands())
      << "the keys changed what the screen shows";
}

TEST(UnnamedKeys, SpaceWhichNoHintNamesDoesNothingWhileEnterDoesWhatTheHintSays) {
  for (const Row& row : rows()) {
    if (row.names_space) continue;
    SCOPED_TRACE(row.name);
    Pair pair = open_pair(row);
    ASSERT_TRUE(pair.keys->on_top());
    for (const std::vector<Key>& presses :
         {std::vector<Key>{Key::Space}, std::vector<Key>{Key::Space, Key::Space}}) {
      const Words with_space = pair.keys->press(presses);
      const Words without = pair.idle->idle(kApart);
      expect_no_difference(pair, with_space, without);
    }
    EXPECT_EQ(pair.keys->press({Key::Return}), row.enter) << "Enter, which the hint names";
  }
}

// The sentence and its Enter, cut into the window's frames: each string is
// typed within one frame, the frames `dt` apart.
struct Cut {
  const char* name;
  std::vector<std::u32string> frames;
  float dt;
};

std::vector<Cut> cuts() {
  std::u32string sentence(kSentence.begin(), kSentence.end());
  std::vector<std::u32string> keys;
  for (const char32_t c : sentence + U"\r") keys.push_back(std::u32string(1, c));
  return {
      {"in one frame, Enter past the frame's listed keys", {sentence + U"\r"}, ScreenHarness::kFrameDt},
      {"a few words a frame", {U"ok see you", U" there, ready", U" in 5 min\r"}, ScreenHarness::kFrameDt},
      {"a word a frame, Enter in a frame of its own",
       {U"ok ", U"see ", U"you ", U"there, ", U"ready ", U"in ", U"5 ", U"min", U"\r"},
       0.2f},
      {"a key a frame, 30 ms apart", keys, 0.03f},
  };
}

TEST(UnnamedKeys, ASentenceTypedOverAScreenTakesNothingThereHoweverItIsCut) {
  for (const Row& row : rows()) {
    for (const Cut& cut : cuts()) {
      SCOPED_TRACE(fmt::format("{}: {}", row.name, cut.name));
      Pair pair = open_pair(row);
      ASSERT_TRUE(pair.keys->on_top());
      gfx::InputState window;
      Words with_keys;
      Words without;
      for (const std::u32string& typed : cut.frames) {
        type_burst(window, typed);
        for (std::string& w : pair.keys->frame(window, cut.dt)) with_keys.push_back(std::move(w));
        for (std::string& w : pair.idle->idle(cut.dt)) without.push_back(std::move(w));
      }
      // A close or a pop the last frame left for the next one.
      for (std::string& w : pair.keys->idle(kApart)) with_keys.push_back(std::move(w));
      for (std::string& w : pair.idle->idle(kApart)) without.push_back(std::move(w));
      if (row.first_key_closes) {
        // O, its own closing key, closed it before the sentence began; the
        // rest reached nothing.
        EXPECT_EQ(with_keys, without);
        EXPECT_FALSE(pair.keys->harness->stack().contains(pair.keys->kind));
        continue;
      }
      expect_no_difference(pair, with_keys, without);
    }
  }
}

}  // namespace
}  // namespace ferrow::test::unnamed_keys_test
