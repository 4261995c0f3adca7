// The keys a player presses while the game server is slow to answer, in the
// client's own frame loop: at the drop pod while the loadout is prepared
// ("Preparing loadout..."), and at a raid's extraction pad while nothing
// shows after E. A key pressed just after a late answer landed was meant for
// the wait: it neither launches from the drop-zone picker the answer opened
// nor extracts from the pad's choice, until the answer has settled; an
// answer that came at once takes the next key.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/answer_settle.hpp"
#include "ferrow/screens/drop_picker_screen.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/test_support/menu_samples.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_rig.hpp"
#include "scripted_instance.hpp"

namespace ferrow::app::late_answer_keys_test {
namespace {

namespace msg = proto::client_msg;
using screens::AnswerSettle;
using ui::ScreenKind;

constexpr std::uint64_t kPlayerId = 12;
constexpr std::uint64_t kPad = 4201;
// The menu samples' drop pod (its permanent location's map has a drop
// region) and extraction pad.
constexpr std::size_t kDropPodState = 7;
constexpr std::size_t kPadState = 13;
constexpr int kFrameLimit = 60;
constexpr int kReplyFrames = 4;
// A wait the player sees: the server stopped a second, in frames of this.
constexpr float kLate = 1.0f;
constexpr float kWaitStep = 0.25f;
// The key comes this long after the answer showed: a player who pressed it
// for the wait.
constexpr float kSoonAfter = 0.05f;
// Longer than the answer's settle and than a key burst.
constexpr float kSettled = 0.5f;
static_assert(kLate > AnswerSettle::kSettleSeconds && kSoonAfter < AnswerSettle::kSettleSeconds &&
              kSettled > AnswerSettle::kSettleSeconds);

// The client in a scripted instance of the loopback world's kind `kind`.
class Client {
 public:
  explicit Client(tools::ScenarioKind kind) {
    tools::JoinScenarioOptions options;
    options.kind = kind;
    options.player_id = kPlayerId;
    options.enemy_count = 0;
    transport_ = test::script_next_instance(rig_, options);
  }

  void join() {
    ASSERT_NE(transport_, nullptr);
    ASSERT_TRUE(test::frames_until_game_screen(rig_, canvas_));
  }

  [[nodiscard]] bool on_top(ScreenKind kind) { return rig_.top().type_id() == kind; }
  void frames(int count, float dt = test::kFrameSeconds) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(rig_.frame(canvas_, {}, dt));
  }
  void press(std::initializer_list<gfx::Key> keys, float after = test::kFrameSeconds) {
    ASSERT_TRUE(rig_.frame(canvas_, keys, after));
  }
  // Frames of a wait the player sees, nothing answering.
  void wait_unanswered() { frames(static_cast<int>(kLate / kWaitStep), kWaitStep); }
  // The server's answer, and frames until the screen it brings is on top.
  void answer(proto::ServerMessage message, ScreenKind brings) {
    transport_->script({std::move(message)});
    ASSERT_TRUE(rig_.frames_until(canvas_, [&] { return on_top(brings); }, kFrameLimit));
  }

  // At the drop pod: the permanent location chosen (key 3), whose map has a
  // drop region, then the loadout open to the player (own gear on key 1,
  // the starter kit on key 2; both pressed, one of them acts). Notes what
  // answers the request.
  void ask_for_loadout() {
    rig_.queue(ui::ui_action::OpenExpeditionLaunch{});
    frames(1);
    transport_->script({proto::server_msg::MenuStateUpdated{proto::menu_target::DropPod{},
                                                            ferrow::test::menu_samples().at(kDropPodState)}});
    frames(kReplyFrames);
    ASSERT_TRUE(on_top(ScreenKind::ExpeditionLaunch));
    press({gfx::Key::Num3}, kSettled);
    press({gfx::Key::Num1, gfx::Key::Num2}, kSettled);
    const bool starter = !transport_->sent_of<msg::RequestStarterLoadout>().empty();
    ASSERT_NE(starter, !transport_->sent_of<msg::RequestCustomLoadout>().empty()) << "one loadout asked for";
    loadout_ready_ = starter ? proto::ServerMessage(proto::server_msg::StarterLoadoutReady{})
                             : proto::ServerMessage(proto::server_msg::CustomLoadoutReady{});
  }
  void answer_loadout() { answer(loadout_ready_, ScreenKind::DropPicker); }

  // E at the raid's extraction pad: what the game screen queues for it.
  void press_e_at_the_pad() {
    frames(1, kSettled);
    rig_.queue(ui::ui_action::SendGameMessage{msg::Interact{kPad, 0}});
    frames(1);
  }
  void answer_pad() {
    answer(proto::server_msg::MenuStateUpdated{proto::menu_target::ExtractionPad{kPad},
                                               ferrow::test::menu_samples().at(kPadState)},
           ScreenKind::PadChoice);
  }

  // The party drops requested from the picker.
  [[nodiscard]] std::size_t drops() const {
    const std::vector<proto::ClientMessage> commands = transport_->commands();
    return static_cast<std::size_t>(std::ranges::count_if(commands, [](const proto::ClientMessage& command) {
      return std::holds_alternative<msg::InitiatePartyDrop>(command);
    }));
  }
  // What the pad's choice sent: Extract Self (the pad's interaction) and Load Cargo.
  [[nodiscard]] std::size_t pad_requests() const {
    return transport_->sent_of<msg::Interact>().size() + transport_->sent_of<msg::OpenMenu>().size();
  }
  [[nodiscard]] screens::DropPickerScreen* picker() {
    return dynamic_cast<screens::DropPickerScreen*>(&rig_.top());
  }

 private:
  test::ClientRig rig_{"127.0.0.1:7778"};
  gfx::RecordingCanvas canvas_;
  std::shared_ptr<session::test::ScriptedTransport> transport_;
  proto::ServerMessage loadout_ready_ = proto::server_msg::StarterLoadoutReady{};
};

// The loadout answered a second late opens the drop-zone picker; Enter,
// Space, E or a digit pressed just after it showed launches nothing and
// leaves the map's default highlighted. Once the picker has settled, Enter
// launches, once.
TEST(LateAnswerKeys, AKeyJustAfterALateLoadoutLaunchesNothingAndPicksNoZone) {
  for (const gfx::Key key : {gfx::Key::Return, gfx::Key::Space, gfx::Key::E, gfx::Key::Num1, gfx::Key::Num2}) {
    SCOPED_TRACE(gfx::key_name(key));
    Client client(tools::ScenarioKind::Hideout);
    ASSERT_NO_FATAL_FAILURE(client.join());
    ASSERT_NO_FATAL_FAILURE(client.ask_for_loadout());
    ASSERT_NO_FATAL_FAILURE(client.wait_unanswered());
    ASSERT_NO_FATAL_FAILURE(client.answer_loadout());

    client.press({key}, kSoonAfter);
    client.frames(kReplyFrames);
    EXPECT_EQ(client.drops(), 0U);
    EXPECT_NE(client.picker(), nullptr) << "the picker stays";
    if (client.picker() == nullptr) continue;
    EXPECT_FALSE(client.picker()->selection().has_value()) << "no zone picked";

    client.frames(1, kSettled);
    client.press({gfx::Key::Return});
    client.frames(kReplyFrames);
    EXPECT_EQ(client.drops(), 1U) << "Enter is the picker's own once it has settled";
  }
}

// The pad's choice that opens a second after E at the pad: Enter, Space, E
// or L pressed just after it showed neither extracts nor asks for the cargo
// pad. Once it has settled, Enter extracts.
TEST(LateAnswerKeys, AKeyJustAfterALatePadChoiceExtractsNothing) {
  for (const gfx::Key key : {gfx::Key::Return, gfx::Key::Space, gfx::Key::E, gfx::Key::L}) {
    SCOPED_TRACE(gfx::key_name(key));
    Client client(tools::ScenarioKind::Join);
    ASSERT_NO_FATAL_FAILURE(client.join());
    ASSERT_NO_FATAL_FAILURE(client.press_e_at_the_pad());
    ASSERT_NO_FATAL_FAILURE(client.wait_unanswered());
    ASSERT_NO_FATAL_FAILURE(client.answer_pad());
    const std::size_t asked = client.pad_requests();

    client.press({key}, kSoonAfter);
    client.frames(kReplyFrames);
    EXPECT_EQ(client.pad_requests(), asked);
    EXPECT_TRUE(client.on_top(ScreenKind::PadChoice)) << "the choice stays";

    client.frames(1, kSettled);
    client.press({gfx::Key::Return});
    client.frames(kReplyFrames);
    EXPECT_EQ(client.pad_requests(), asked + 1) << "Enter extracts once the choice has settled";
  }
}

// An answer that came at once, as on a quick link, leaves the keys alone:
// Enter just after the picker or the pad's choice showed acts at once.
TEST(LateAnswerKeys, APromptAnswerTakesTheNextKeyAtOnce) {
  {
    SCOPED_TRACE("the drop-zone picker");
    Client client(tools::ScenarioKind::Hideout);
    ASSERT_NO_FATAL_FAILURE(client.join());
    ASSERT_NO_FATAL_FAILURE(client.ask_for_loadout());
    ASSERT_NO_FATAL_FAILURE(client.answer_loadout());
    client.press({gfx::Key::Return}, kSoonAfter);
    client.frames(kReplyFrames);
    EXPECT_EQ(client.drops(), 1U);
  }
  {
    SCOPED_TRACE("the pad's choice");
    Client client(tools::ScenarioKind::Join);
    ASSERT_NO_FATAL_FAILURE(client.join());
    ASSERT_NO_FATAL_FAILURE(client.press_e_at_the_pad());
    ASSERT_NO_FATAL_FAILURE(client.answer_pad());
    const std::size_t asked = client.pad_requests();
    client.press({gfx::Key::Return}, kSoonAfter);
    client.frames(kReplyFrames);
    EXPECT_EQ(client.pad_requests(), asked + 1);
  }
}

}  // namespace
}  // namespace ferrow::app::late_answer_keys_test
