// Keys typed after a close in one frame (a slow frame, a hitch while the
// world loads, a stopped client) in the client's own frame loop: the press
// that closed a screen is the last that screen takes, and the keys after it
// act on nothing. Before, `Escape Return` recycled the recycler's item,
// dropped a raid kit's ammunition, put a crate's bandages away, launched the
// raid from the drop-zone picker, extracted from the pad and accepted a
// pending party invite.
//
// The scripted servers apply nothing: what the player owns moves only by
// the messages the client sends, so a run that sends what the close alone
// sends moved nothing.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/screens/expedition_launch_screen.hpp"
#include "ferrow/screens/social_screen.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/test_support/menu_samples.hpp"

#include "opened_screens.hpp"
#include "signed_in_world.hpp"

namespace ferrow::app::keys_after_a_close_test {
namespace {

namespace msg = proto::client_msg;
using gfx::Key;
using K = ui::ScreenKind;
using test::opened::DropPod;
using test::opened::Kinds;
using test::opened::Opened;
using test::opened::Outcome;
using test::opened::outcome_of_taps;
using test::opened::Played;
using test::opened::stack_kinds;
using test::opened::Strings;

// The keys the screens act on, each typed after the close in its frame.
const std::vector<std::vector<Key>>& following_keys() {
  static const std::vector<std::vector<Key>> keys = {
      {Key::Return},
      {Key::Space},
      {Key::Delete},
      {Key::Tab, Key::Return},
      {Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5, Key::Num6, Key::Num7, Key::Num8, Key::Num9},
      {Key::L},
      {Key::R},
      {Key::E},
  };
  return keys;
}

std::string key_names(const std::vector<Key>& keys) {
  std::string out;
  for (const Key key : keys) out += std::to_string(static_cast<int>(key)) + " ";
  return out;
}

// `screen` opened in a world of its own, then `keys` tapped in one frame.
Outcome after_taps(const Opened& screen, const std::vector<Key>& keys) {
  Played played(screen.world);
  played.join();
  played.open(screen);
  played.point_at_first_item();
  if (testing::Test::HasFatalFailure()) return {};
  return outcome_of_taps(played, keys);
}

std::vector<Key> then(Key close, const std::vector<Key>& rest) {
  std::vector<Key> keys{close};
  keys.insert(keys.end(), rest.begin(), rest.end());
  return keys;
}

// Every screen that closes by Escape or E, each station and overlay at home
// and in a raid the inventory, a container, the pad's choice and the cargo
// pod: its close key and then any key it acts on, in one frame, send what
// the close alone sends and leave the game screen alone on the stack.
TEST(KeysAfterAClose, ActOnNothingInTheScreenThatClosed) {
  for (const Opened& screen : test::opened::opened_screens()) {
    for (const Key close : screen.closing_keys) {
      SCOPED_TRACE(testing::Message() << screen.name << ", closed by key " << static_cast<int>(close));
      const Outcome alone = after_taps(screen, {close});
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_EQ(alone.left, (Kinds{K::Game}));
      for (const std::vector<Key>& rest : following_keys()) {
        SCOPED_TRACE(testing::Message() << "then keys " << key_names(rest));
        const Outcome outcome = after_taps(screen, then(close, rest));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(outcome.told, alone.told);
        EXPECT_EQ(outcome.left, (Kinds{K::Game}));
      }
    }
  }
}

// The worlds above are ones the keys act on: typed without the close, each
// of these keys tells the server to move, make, take or leave something.
TEST(KeysAfterAClose, TypedWithoutACloseTheKeysAct) {
  struct Case {
    const char* screen;
    std::vector<Key> keys;
    const char* sends;
  };
  const std::vector<Case> cases = {
      {"the recycler", {Key::Return}, "SalvageItem"},
      {"the crafting bench", {Key::Return}, "CraftRecipe"},
      {"the operations terminal", {Key::Return}, "AcceptMission"},
      {"the vault terminal", {Key::Return}, "StartHack"},
      {"the storage crate", {Key::Return}, "CargoMoveA"},
      {"the storage crate", {Key::Delete}, "TransferStack"},
      {"the inventory", {Key::Return}, "EquipFromGrid"},
      {"the inventory", {Key::Delete}, "TransferStack"},
      {"the settings", {Key::Return}, "UpdateSettings"},
      {"a raid's inventory", {Key::Delete}, "TransferStack"},
      {"a raid's container", {Key::Return}, "CargoMoveA"},
      {"a pad's cargo pod", {Key::Tab, Key::Return}, "CargoMoveB"},
      {"a pad's cargo pod", {Key::L}, "LaunchCargo"},
      {"a pad's choice", {Key::Return}, "Interact"},
      {"a pad's choice", {Key::L}, "OpenMenu"},
  };
  const std::vector<Opened> screens = test::opened::opened_screens();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << ", keys " << key_names(c.keys));
    const auto screen = std::ranges::find_if(screens, [&](const Opened& o) { return std::string(o.name) == c.screen; });
    ASSERT_NE(screen, screens.end());
    const Outcome outcome = after_taps(*screen, c.keys);
    EXPECT_TRUE(std::ranges::any_of(outcome.told, [&](const std::string& told) { return told.starts_with(c.sends); }))
        << testing::PrintToString(outcome.told);
  }
}

// The same keys typed apart close the screen and then reach the game
// screen: Return opens the chat.
TEST(KeysAfterAClose, TypedApartTheNextKeyReachesTheGame) {
  const std::vector<Opened> screens = test::opened::opened_screens();
  const auto recycler = std::ranges::find(screens, K::Recycler, &Opened::kind);
  ASSERT_NE(recycler, screens.end());
  Played played(recycler->world);
  ASSERT_NO_FATAL_FAILURE(played.join());
  ASSERT_NO_FATAL_FAILURE(played.open(*recycler));
  played.transport->clear_sent();

  ASSERT_NO_FATAL_FAILURE(played.taps({Key::Escape}));
  ASSERT_NO_FATAL_FAILURE(played.taps({Key::Return}));

  ASSERT_EQ(stack_kinds(played.rig), (Kinds{K::Game}));
  const auto* game = dynamic_cast<const game::GameScreen*>(&played.rig.top());
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->chat.open);
  EXPECT_EQ(played.transport->sent_of<msg::SalvageItem>().size(), 0U);
}

TEST(KeysAfterAClose, TheDropPodsLoadoutAndPickerLaunchNothing) {
  const auto tells = [](const Outcome& outcome, std::string_view what) {
    return std::ranges::any_of(outcome.told, [&](const std::string& told) { return told.starts_with(what); });
  };
  {
    SCOPED_TRACE("typed without a close, the digits ask for a loadout and Enter launches");
    DropPod loadout;
    ASSERT_NO_FATAL_FAILURE(loadout.at_loadout());
    const Outcome digits = loadout.taps({Key::Num1, Key::Num2});
    EXPECT_TRUE(tells(digits, "RequestStarterLoadout") || tells(digits, "RequestCustomLoadout"));
    DropPod picker;
    ASSERT_NO_FATAL_FAILURE(picker.at_picker());
    EXPECT_TRUE(tells(picker.taps({Key::Return}), "InitiatePartyDrop"));
  }
  for (const std::vector<Key>& rest : following_keys()) {
    SCOPED_TRACE(testing::Message() << "then keys " << key_names(rest));
    {
      SCOPED_TRACE("the loadout step, closed by E");
      DropPod alone;
      ASSERT_NO_FATAL_FAILURE(alone.at_loadout());
      const Outcome closed = alone.taps({Key::E});
      ASSERT_EQ(closed.left, (Kinds{K::Game}));
      DropPod pod;
      ASSERT_NO_FATAL_FAILURE(pod.at_loadout());
      const Outcome outcome = pod.taps(then(Key::E, rest));
      EXPECT_EQ(outcome.told, closed.told);
      EXPECT_EQ(outcome.left, (Kinds{K::Game}));
    }
    {
      SCOPED_TRACE("the drop-zone picker, left by Escape");
      DropPod pod;
      ASSERT_NO_FATAL_FAILURE(pod.at_picker());
      const Outcome outcome = pod.taps(then(Key::Escape, rest));
      EXPECT_EQ(outcome.told, Strings{});
      EXPECT_EQ(outcome.left, (Kinds{K::Game, K::ExpeditionLaunch}));
    }
  }
}

// Kit's friend Vex has invited Kit to his party: Escape and Enter in one
// frame over the social screen close it and accept nothing.
TEST(KeysAfterAClose, ThePendingInviteIsNotAccepted) {
  test::SignedInWorld world;
  ASSERT_NO_FATAL_FAILURE(test::open_social_with_vex_invite(world));
  const std::size_t before = world.social_sent().size();

  ASSERT_TRUE(world.rig().frame_with_taps(world.canvas(), {Key::Escape, Key::Return}));
  ASSERT_TRUE(world.rig().frame(world.canvas(), {}, test::opened::kApart));

  EXPECT_EQ(stack_kinds(world.rig()), (Kinds{K::Game}));
  const std::vector<proto::SocialClientMessage> sent = world.social_sent();
  EXPECT_TRUE(std::none_of(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end(),
                           [](const proto::SocialClientMessage& message) {
                             return std::holds_alternative<proto::social_client::AcceptPartyInvite>(message);
                           }));
}

}  // namespace
}  // namespace ferrow::app::keys_after_a_close_test
