// Every question that asks before the player loses something (a party
// member, a party, a friend, a raid, a guest account, a mission), on the
// screen that asks it: the keys drawn beside its buttons and the buttons
// answer it, and Space, which ends every word the player types, never does.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/gfx/input.hpp"
#include "ferrow/screens/missions_terminal_screen.hpp"
#include "ferrow/screens/pause_menu_screen.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/test_support/mission_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/dialogs.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "social_screen_support.hpp"
#include "station_test_support.hpp"

namespace ferrow::test::question_keys_test {
namespace {

namespace act = ui::ui_action;
using gfx::Key;
using screens::MissionScreenMode;
using screens::PauseMenuScreen;
using Strings = std::vector<std::string>;

// Frames this far apart are never one double click or one key burst.
constexpr float kApart = 1.0f;
constexpr std::uint64_t kVexInvite = 31;
constexpr proto::MissionId kOpenMission = proto::MissionId::IronGut;

// What the frame queued, in words; a game message by what it asks for.
Strings queued(const std::vector<ui::UiAction>& actions) {
  const std::vector<proto::ClientMessage> messages = game_messages(actions);
  std::size_t next_message = 0;
  Strings out;
  for (const ui::UiAction& a : actions) {
    if (const auto* x = a.get_if<act::SocialKickMember>()) {
      out.push_back(fmt::format("kick {}", x->player_id));
    } else if (a.get_if<act::SocialLeaveParty>() != nullptr) {
      out.emplace_back("leave party");
    } else if (a.get_if<act::SocialDisbandParty>() != nullptr) {
      out.emplace_back("disband party");
    } else if (const auto* x = a.get_if<act::SocialRemoveFriend>()) {
      out.push_back(fmt::format("remove friend {}", x->friend_id));
    } else if (const auto* x = a.get_if<act::SocialAcceptInvite>()) {
      out.push_back(fmt::format("accept invite {}", x->invite_id));
    } else if (a.get_if<act::LogOut>() != nullptr) {
      out.emplace_back("log out");
    } else if (a.get_if<act::ExitGame>() != nullptr) {
      out.emplace_back("exit game");
    } else if (a.get_if<act::OpenAccountUpgrade>() != nullptr) {
      out.emplace_back("secure account");
    } else if (a.tag() == kSendTag) {
      const auto* abandon = std::get_if<proto::client_msg::AbandonMission>(&messages.at(next_message++));
      out.push_back(abandon != nullptr ? fmt::format("abandon {}", static_cast<int>(abandon->mission))
                                       : std::string("a game message"));
    } else {
      out.push_back(fmt::format("action {}", a.tag()));
    }
  }
  return out;
}

// A screen that asks one of the questions, in a harness.
struct Asking {
  // The question while it is open on the screen, and the screen on top.
  [[nodiscard]] const ui::ConfirmDialog* question() const {
    if (harness->stack().top() != screen) return nullptr;
    const std::optional<ui::ConfirmDialog>& open = dialog();
    return open ? &*open : nullptr;
  }

  std::unique_ptr<social_test::SocialBench> social;
  std::unique_ptr<ScreenHarness> own;
  std::unique_ptr<proto::WorldSnapshot> world;  // what `own` lends its screens
  ScreenHarness* harness = nullptr;
  const ui::Screen* screen = nullptr;
  std::function<const std::optional<ui::ConfirmDialog>&()> dialog;
};

// The social overlay of a party leader with an invite from Vex pending, its
// question opened by a click on the control of `pressed`.
Asking social_question(const screens::SocialAction& pressed) {
  SocialScene scene = *social_scene("party-leader");
  scene.social->pending_invites = {{kVexInvite, 9001, "Vex", proto::InviteType::Party}};
  Asking asking;
  asking.social = std::make_unique<social_test::SocialBench>(std::move(scene));
  social_test::SocialBench& bench = *asking.social;
  asking.harness = &bench.harness;
  EXPECT_EQ(bench.click(bench.centre_of(pressed)), Strings{});
  screens::SocialScreen* screen = bench.screen;
  asking.screen = screen;
  asking.dialog = [screen]() -> const std::optional<ui::ConfirmDialog>& { return screen->confirm_dialog(); };
  return asking;
}

// The pause menu, its Log Out or Exit Game chosen by the keys, in a raid or
// as a guest whose account the account service could secure.
Asking leaving_question(PauseMenuScreen::ButtonIndex button, bool raid, bool guest) {
  Asking asking;
  asking.own = std::make_unique<ScreenHarness>();
  asking.world = std::make_unique<proto::WorldSnapshot>();
  asking.world->in_match = raid;
  ScreenHarness& harness = *asking.own;
  asking.harness = &harness;
  harness.world_snapshot = asking.world.get();
  if (guest) {
    harness.is_guest = true;
    harness.access_token = "guest-token";
    harness.display_name = "Guest-4821";
    harness.auth_url = "https://auth.test";
  }
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  auto made = std::make_unique<PauseMenuScreen>(false);
  PauseMenuScreen* menu = made.get();
  EXPECT_TRUE(harness.stack().push_overlay(std::move(made)));
  harness.frame({});
  // Up from Resume wraps to Exit Game; Log Out is two below Resume.
  const std::vector<Key> reach =
      button == PauseMenuScreen::kExitGame ? std::vector<Key>{Key::Up} : std::vector<Key>{Key::Down, Key::Down};
  for (const Key key : reach) EXPECT_TRUE(harness.frame(FrameInput::press({key}), kApart).empty());
  EXPECT_EQ(menu->highlighted(), std::optional<std::size_t>(button));
  EXPECT_TRUE(harness.frame(FrameInput::press({Key::Return}), kApart).empty());
  asking.screen = menu;
  asking.dialog = [menu]() -> const std::optional<ui::ConfirmDialog>& { return menu->leave_dialog(); };
  return asking;
}

// The missions terminal or the tracker with one mission in progress,
// selected, and with `enter_asks` Enter pressed on its Abandon Mission (else
// the caller presses it).
Asking abandon_question(MissionScreenMode mode, bool enter_asks = true) {
  Asking asking;
  asking.own = std::make_unique<ScreenHarness>();
  ScreenHarness& harness = *asking.own;
  asking.harness = &harness;
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  auto made = std::make_unique<screens::MissionsTerminalScreen>(mode);
  screens::MissionsTerminalScreen* terminal = made.get();
  EXPECT_TRUE(harness.stack().push_overlay(std::move(made)));
  harness.frame({});
  proto::menu_state::Missions missions;
  missions.active = {active_mission(kOpenMission, "Iron Gut", {objective("Eat a bolt", false)})};
  EXPECT_TRUE(harness.offer(missions_update(std::move(missions))));
  harness.frame({});
  EXPECT_EQ(terminal->action_button().label, "Abandon Mission");
  if (enter_asks) {
    EXPECT_TRUE(harness.frame(FrameInput::press({Key::Return}), kApart).empty());
  }
  asking.screen = terminal;
  asking.dialog = [terminal]() -> const std::optional<ui::ConfirmDialog>& { return terminal->abandon_dialog(); };
  return asking;
}

struct Question {
  const char* name;
  std::function<Asking()> ask;
  Strings confirmed;               // what going on queues
  std::optional<Strings> offered;  // what the third answer queues, where one is offered
};

std::vector<Question> questions() {
  using screens::SocialActionKind;
  const auto social = [](SocialActionKind kind, std::uint64_t id = 0) {
    return [kind, id] { return social_question(social_test::action(kind, id)); };
  };
  const std::string abandon = fmt::format("abandon {}", static_cast<int>(kOpenMission));
  return {
      {"kick a party member", social(SocialActionKind::KickMember, 8), {"kick 8"}, std::nullopt},
      {"leave the party", social(SocialActionKind::LeaveParty), {"leave party"}, std::nullopt},
      {"disband the party", social(SocialActionKind::DisbandParty), {"disband party"}, std::nullopt},
      {"remove a friend", social(SocialActionKind::RemoveFriend, 1000), {"remove friend 1000"}, std::nullopt},
      {"join another party", social(SocialActionKind::AcceptPartyInvite, kVexInvite), {"accept invite 31"},
       std::nullopt},
      {"log out of a raid", [] { return leaving_question(PauseMenuScreen::kLogOut, true, false); }, {"log out"},
       std::nullopt},
      {"exit the game in a raid", [] { return leaving_question(PauseMenuScreen::kExitGame, true, false); },
       {"exit game"}, std::nullopt},
      {"a guest logs out", [] { return leaving_question(PauseMenuScreen::kLogOut, false, true); }, {"log out"},
       Strings{"secure account"}},
      {"a guest exits the game in a raid", [] { return leaving_question(PauseMenuScreen::kExitGame, true, true); },
       {"exit game"}, Strings{"secure account"}},
      {"abandon at the missions terminal", [] { return abandon_question(MissionScreenMode::Terminal); },
       {abandon}, std::nullopt},
      {"abandon in the mission tracker", [] { return abandon_question(MissionScreenMode::Tracker); }, {abandon},
       std::nullopt},
  };
}

// Opens the question and gives it a frame to lay its buttons out.
Asking open(const Question& q) {
  Asking asking = q.ask();
  EXPECT_TRUE(asking.harness->frame({}, kApart).empty());
  EXPECT_NE(asking.question(), nullptr) << "the question is open";
  return asking;
}

gfx::Point middle(const gfx::Rect& r) {
  return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
}

enum class Answer : std::uint8_t { None, Confirm, Cancel, Offer };

TEST(Questions, SpaceAnswersNoneWhileTheKeysTheyShowAndTheirButtonsDo) {
  struct Press {
    const char* name;
    std::function<std::optional<FrameInput>(const ui::ConfirmDialog&)> input;  // none: not on this question
    Answer answer;
  };
  const auto keys = [](std::vector<Key> pressed) {
    return [pressed](const ui::ConfirmDialog&) { return std::optional(FrameInput::press(pressed)); };
  };
  const std::vector<Press> presses = {
      {"Space", keys({Key::Space}), Answer::None},
      {"Space between the letters of a word", keys({Key::O, Key::K, Key::Space, Key::G, Key::O}), Answer::None},
      {"Space, then Escape in the same frame", keys({Key::Space, Key::Escape}), Answer::Cancel},
      {"Enter", keys({Key::Return}), Answer::Confirm},
      {"Escape", keys({Key::Escape}), Answer::Cancel},
      {"Tab", keys({Key::Tab}), Answer::Offer},
      {"the confirm button",
       [](const ui::ConfirmDialog& d) { return std::optional(FrameInput::click(middle(d.confirm_button.rect))); },
       Answer::Confirm},
      {"CANCEL",
       [](const ui::ConfirmDialog& d) { return std::optional(FrameInput::click(middle(d.cancel_button.rect))); },
       Answer::Cancel},
      {"the offered button",
       [](const ui::ConfirmDialog& d) -> std::optional<FrameInput> {
         if (!d.offer_button) return std::nullopt;
         return FrameInput::click(middle(d.offer_button->rect));
       },
       Answer::Offer},
  };
  for (const Question& q : questions()) {
    for (const Press& press : presses) {
      SCOPED_TRACE(fmt::format("{}: {}", q.name, press.name));
      Asking asking = open(q);
      if (asking.question() == nullptr) continue;
      const std::optional<FrameInput> input = press.input(*asking.question());
      if (!input) continue;
      // Tab answers only where the question offers (and names) a third answer.
      const Answer answer = press.answer == Answer::Offer && !q.offered ? Answer::None : press.answer;
      const Strings expected = answer == Answer::Confirm ? q.confirmed
                               : answer == Answer::Offer ? *q.offered
                                                         : Strings{};
      EXPECT_EQ(queued(asking.harness->frame(*input, kApart)), expected);
      EXPECT_EQ(asking.question() != nullptr, answer == Answer::None);
    }
  }
}

// The player goes on typing after the question opened (the tracker took the
// Enter meant for the chat): however the window's frames cut the sentence,
// its spaces answer nothing; Enter, which the question names, then does.
TEST(Questions, ASentenceTypedUnderAQuestionNeverAnswersIt) {
  const std::vector<std::vector<std::u32string>> typings = {
      {U"see you there"},
      {U"see ", U"you", U" there "},
      {U"s", U"e", U"e", U" ", U"y", U"o", U"u", U" "},
  };
  for (const Question& q : questions()) {
    for (const std::vector<std::u32string>& frames : typings) {
      SCOPED_TRACE(fmt::format("{}: {} frames", q.name, frames.size()));
      Asking asking = open(q);
      gfx::InputState window;
      for (const std::u32string& typed : frames) {
        type_burst(window, typed);
        EXPECT_EQ(queued(asking.harness->frame(window)), Strings{});
      }
      EXPECT_NE(asking.question(), nullptr) << "the sentence left the question open";
      type_burst(window, U"\r");
      EXPECT_EQ(queued(asking.harness->frame(window, kApart)), q.confirmed);
    }
  }
}

// In the tracker a player presses Enter meaning to open the chat and types
// on: Abandon Mission asks, and the sentence after the Enter, in its frame or
// in the frames after, leaves the question open.
TEST(Questions, TheTrackersQuestionAskedByEnterTakesNothingOfTheSentenceAfterIt) {
  const std::vector<std::vector<std::u32string>> typings = {
      {U"\rsee you there"},
      {U"\r", U"see you there"},
      {U"\rsee", U" you", U" there"},
  };
  for (const std::vector<std::u32string>& frames : typings) {
    SCOPED_TRACE(fmt::format("{} frames", frames.size()));
    Asking asking = abandon_question(MissionScreenMode::Tracker, false);
    gfx::InputState window;
    for (const std::u32string& typed : frames) {
      type_burst(window, typed);
      EXPECT_EQ(queued(asking.harness->frame(window, kApart)), Strings{});
    }
    const ui::ConfirmDialog* question = asking.question();
    EXPECT_NE(question, nullptr) << "Enter asked, and the sentence left the question open";
    if (question != nullptr) {
      EXPECT_EQ(question->title, "Abandon Mission");
    }
  }
}

}  // namespace
}  // namespace ferrow::test::question_keys_test
