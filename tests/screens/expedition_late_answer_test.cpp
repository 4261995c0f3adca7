// A late answer to the drop pod's loadout request that leaves the player on
// the terminal: a party member sent back to the loadout choice, or the
// server's refusal of the player's own gear. A key pressed for the wait just
// after the answer showed neither asks for a loadout again, nor closes the
// terminal, nor takes the refusal away unread; once the answer has settled,
// the keys are the screen's own.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/answer_settle.hpp"
#include "ferrow/screens/expedition_launch_screen.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/test_support/match_flow_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "station_test_support.hpp"

namespace ferrow::test::expedition_late_answer_test {
namespace {

using screens::AnswerSettle;
using screens::ExpeditionLaunchScreen;
using screens::LaunchStep;

constexpr std::uint64_t kOwnId = 77;
// A wait the player sees, the key just after the answer, and a key well
// past the answer's settle and any key burst.
constexpr float kLate = 1.0f;
constexpr float kSoonAfter = 0.05f;
constexpr float kSettled = 0.5f;
static_assert(kLate > AnswerSettle::kSettleSeconds && kSoonAfter < AnswerSettle::kSettleSeconds &&
              kSettled > AnswerSettle::kSettleSeconds);

session::ClientEvent pod_event(proto::menu_state::DropPod state) {
  return session::MenuEvent{session::menu_event::MenuStateUpdated{proto::MenuState{std::move(state)}}};
}

// Where the late answer leaves the player.
struct Answer {
  const char* name;
  bool armed;      // the player carries a weapon: own gear, else the starter kit
  bool member;     // in a party led by someone else
  session::ClientEvent event;
  LaunchStep step;  // the step the answer shows
  // What Enter does there once the answer has settled.
  LaunchStep after_enter;
};

std::vector<Answer> answers() {
  return {
      {"a party member back at the choice", false, true, session::client_event::StarterLoadoutReady{},
       LaunchStep::SelectLoadout, LaunchStep::AwaitingStarterLoadout},
      {"the player's own gear refused", true, false,
       session::client_event::CustomLoadoutFailed{"Your backpack is over the weight limit"},
       LaunchStep::LoadoutFailed, LaunchStep::SelectLoadout},
  };
}

// The terminal over a root, the first permanent location chosen, the
// loadout open to the player asked for, and `answer` a second later.
class LateLoadout {
 public:
  explicit LateLoadout(const Answer& answer) {
    snapshot_ = local_player_snapshot(kOwnId, answer.armed);
    harness_.world_snapshot = &snapshot_;
    if (answer.member) {
      session::SocialSnapshot social;
      social.party = proto::PartyState{9, kOwnId + 1, {}, 4};
      harness_.social = social;
    }
    harness_.stack().enter_root(probe_root());
    auto screen = std::make_unique<ExpeditionLaunchScreen>();
    launch_ = screen.get();
    EXPECT_TRUE(harness_.stack().push_overlay(std::move(screen)));
    (void)harness_.frame({});
    EXPECT_TRUE(harness_.offer(pod_event(drop_pod_state(3, 2, 2))));
    (void)harness_.frame(FrameInput::press({gfx::Key::Num6}), kSettled);
    (void)harness_.frame(FrameInput::press({answer.armed ? gfx::Key::Num1 : gfx::Key::Num2}), kSettled);
    // "Preparing loadout..." a second, then the answer.
    (void)harness_.frame({});
    (void)harness_.frame({}, kLate);
    EXPECT_TRUE(harness_.offer(answer.event));
    (void)harness_.frame({});
  }

  ScreenHarness& harness() { return harness_; }
  [[nodiscard]] LaunchStep step() const { return launch_->step(); }

 private:
  ScreenHarness harness_;
  proto::WorldSnapshot snapshot_;
  ExpeditionLaunchScreen* launch_ = nullptr;
};

TEST(ExpeditionLateAnswer, AKeyPressedForTheWaitDoesNotActOnWhatTheLateAnswerShows) {
  for (const Answer& answer : answers()) {
    for (const gfx::Key key : {gfx::Key::Return, gfx::Key::Space, gfx::Key::E, gfx::Key::Num1, gfx::Key::Num2}) {
      SCOPED_TRACE(std::string(answer.name) + ", " + std::string(gfx::key_name(key)));
      LateLoadout late(answer);
      ASSERT_EQ(late.step(), answer.step);
      const std::vector<ui::UiAction> actions = late.harness().frame(FrameInput::press({key}), kSoonAfter);
      EXPECT_TRUE(game_messages(actions).empty()) << "no loadout asked for, the terminal not closed";
      EXPECT_TRUE(action_tags(actions).empty());
      EXPECT_EQ(late.step(), answer.step);
      EXPECT_TRUE(late.harness().stack().contains(ui::ScreenKind::ExpeditionLaunch));
    }
  }
}

TEST(ExpeditionLateAnswer, OnceTheAnswerHasSettledEnterIsTheScreensOwn) {
  for (const Answer& answer : answers()) {
    SCOPED_TRACE(answer.name);
    LateLoadout late(answer);
    (void)late.harness().frame({}, kSettled);
    (void)late.harness().frame(FrameInput::press({gfx::Key::Return}));
    EXPECT_EQ(late.step(), answer.after_enter);
  }
}

}  // namespace
}  // namespace ferrow::test::expedition_late_answer_test
