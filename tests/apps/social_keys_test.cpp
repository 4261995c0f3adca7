// The social overlay's keys in the client's own frame loop, signed in against
// a social server the test answers: after Enter accepts an invite, sends an
// invite or kicks a member, the lists change as the social server's messages
// arrive, and the next Enter sends nothing that leaves the party, kicks,
// removes a friend or declines.
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/social_screen.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/test_support/social_fixtures.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_rig.hpp"
#include "scripted_instance.hpp"

namespace ferrow::app::social_keys_test {
namespace {

using gfx::Key;
using screens::SocialAction;
using screens::SocialActionKind;
using Strings = std::vector<std::string>;
namespace server = proto::social_server;

constexpr std::uint64_t kPlayerId = 31;
constexpr std::uint64_t kVex = 9001;
constexpr std::uint64_t kRook = 9002;
constexpr std::uint64_t kVexInvite = 5;
constexpr std::uint64_t kSentInvite = 6;
constexpr std::uint64_t kInviteExpiry = 4'000'000'000;
constexpr std::string_view kRouter = "https://router.test";
constexpr int kFrameLimit = 400;
// Between one key and the next: longer than a key's burst.
constexpr float kApart = 0.5f;

proto::FriendEntry online_friend(std::uint64_t id, std::string name, proto::OnlineStatus status) {
  return {id, std::move(name), proto::FriendshipStatus::Accepted, status};
}

proto::PartyState party(std::uint64_t leader, std::vector<proto::PartyMember> members) {
  return proto::PartyState{7, leader, std::move(members), 4};
}
proto::PartyMember kit() {
  return {kPlayerId, "Kit", proto::PresenceStatus::InHideout};
}
// Vex waits in a raid: the client has no leader's hideout to follow him into.
proto::PartyMember vex() {
  return {kVex, "Vex", proto::PresenceStatus::InMatch};
}
proto::PartyMember rook() {
  return {kRook, "Rook", proto::PresenceStatus::InMatch};
}

// The client signed in as Kit, in Kit's hideout, its social link up.
class SocialWorld {
 public:
  SocialWorld() : rig_(test::signed_out_args(kRouter)) {}

  void sign_in() {
    rig_.queue(ui::ui_action::SignedIn{"token-1", "Kit", std::string(kRouter)});
    ASSERT_TRUE(answer("/intro-status", session::JsonValue{{"has_completed_intro", true}}));
    tools::JoinScenarioOptions options;
    options.kind = tools::ScenarioKind::Hideout;
    options.player_id = kPlayerId;
    options.enemy_count = 0;
    ASSERT_NE(test::script_next_instance(rig_, options), nullptr);
    ASSERT_TRUE(answer("/instance", session::JsonValue{{"address", "hideout.test:1"}, {"token", "h"}}));
    ASSERT_TRUE(test::frames_until_game_screen(rig_, canvas_));
    link_ = rig_.platform().succeed();
    ASSERT_NE(link_, nullptr);
  }

  // The social server says `message`; frames run until the client took it.
  void says(proto::SocialServerMessage message) {
    link_->inbound.push_back(std::move(message));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(rig_.frame(canvas_, {}, kApart));
    ASSERT_TRUE(link_->inbound.empty());
  }

  // One key, apart from the last; answers the requests it sent the social
  // server by name, leaving out the link's upkeep.
  Strings press(Key key) {
    const std::size_t before = link_->sent.size();
    EXPECT_TRUE(rig_.frame(canvas_, {key}, kApart));
    EXPECT_TRUE(rig_.frame(canvas_, {}, kApart));
    Strings sent;
    for (std::size_t i = before; i < link_->sent.size(); ++i) {
      const proto::SocialClientMessage& message = link_->sent[i];
      if (std::holds_alternative<proto::social_client::Heartbeat>(message) ||
          std::holds_alternative<proto::social_client::StatusUpdate>(message) ||
          std::holds_alternative<proto::social_client::UpdateSession>(message) ||
          std::holds_alternative<proto::social_client::ListOnlinePlayers>(message)) {
        continue;
      }
      std::ostringstream name;
      name << message;
      sent.push_back(name.str());
    }
    return sent;
  }

  [[nodiscard]] screens::SocialScreen* social() { return dynamic_cast<screens::SocialScreen*>(&rig_.top()); }

 private:
  bool answer(std::string_view path, session::JsonValue reply) {
    const std::string url = std::string(kRouter) + std::string(path);
    std::optional<std::size_t> at;
    const auto open = [&] {
      const auto& requests = rig_.platform().requests;
      for (std::size_t i = requests.size(); i-- > answered_;) {
        if (requests[i].url == url) return (at = i).has_value();
      }
      return false;
    };
    if (!rig_.frames_until(canvas_, open, kFrameLimit)) return false;
    rig_.platform().complete(*at, std::move(reply));
    answered_ = *at + 1;
    return true;
  }

  test::ClientRig rig_;
  gfx::RecordingCanvas canvas_;
  std::shared_ptr<ferrow::test::FakeSocialLink> link_;
  std::size_t answered_ = 0;
};

TEST(SocialKeys, AfterAcceptInviteAndKickTheNextEnterSendsNothing) {
  SocialWorld world;
  ASSERT_NO_FATAL_FAILURE(world.sign_in());
  world.says(server::Authenticated{proto::SocialProfile{kPlayerId, "Kit"}});
  world.says(server::FriendListUpdate{{online_friend(kVex, "Vex", proto::OnlineStatus::InMatch),
                                       online_friend(kRook, "Rook", proto::OnlineStatus::InMatch)}});
  world.says(server::PartyInviteReceived{kVex, "Vex", kVexInvite, proto::InviteType::Party});
  EXPECT_EQ(world.press(Key::O), Strings{});
  ASSERT_NE(world.social(), nullptr);
  const auto highlighted = [&world]() -> std::optional<SocialAction> {
    const screens::SocialScreen* social = world.social();
    EXPECT_NE(social, nullptr) << "the social overlay is on top";
    return social != nullptr ? social->highlighted() : std::nullopt;
  };
  const auto asks = [&world] {
    const screens::SocialScreen* social = world.social();
    EXPECT_NE(social, nullptr) << "the social overlay is on top";
    return social != nullptr && social->confirm_dialog().has_value();
  };

  // Vex's invite, the party column's first control: Enter accepts it, and
  // Vex's party comes.
  EXPECT_EQ(highlighted(), (SocialAction{SocialActionKind::AcceptPartyInvite, kVexInvite, {}}));
  EXPECT_EQ(world.press(Key::Return), Strings{"AcceptPartyInvite"});
  world.says(server::PartyUpdate{party(kVex, {vex(), kit()})});
  EXPECT_EQ(highlighted(), std::nullopt);
  EXPECT_EQ(world.press(Key::Return), Strings{}) << "no Leave Party";
  EXPECT_FALSE(asks());

  // Rook's Invite, the friends column's first control: Enter invites him,
  // the social server lists the invite and he joins.
  EXPECT_EQ(world.press(Key::Tab), Strings{});
  EXPECT_EQ(highlighted(), (SocialAction{SocialActionKind::InvitePlayer, kRook, {}}));
  EXPECT_EQ(world.press(Key::Return), Strings{"InvitePlayer"});
  world.says(server::PartyInviteSent{kSentInvite, kRook, "Rook", kInviteExpiry, proto::InviteType::Party});
  EXPECT_EQ(world.press(Key::Return), Strings{}) << "no Remove of Vex or Rook";
  world.says(server::PartyInviteAccepted{kSentInvite, kRook, "Rook"});
  world.says(server::PartyUpdate{party(kVex, {vex(), kit(), rook()})});
  EXPECT_EQ(highlighted(), std::nullopt);
  EXPECT_EQ(world.press(Key::Return), Strings{});
  EXPECT_FALSE(asks());

  // Vex hands Kit the lead: the keys go to Rook's Kick, Enter and the
  // question's Enter kick him.
  world.says(server::PartyLeaderChanged{kPlayerId, "Kit"});
  EXPECT_EQ(world.press(Key::Tab), Strings{});
  EXPECT_EQ(highlighted(), std::nullopt) << "the leader's column starts on no Kick";
  EXPECT_EQ(world.press(Key::Down), Strings{});
  EXPECT_EQ(world.press(Key::Down), Strings{});
  ASSERT_EQ(highlighted(), (SocialAction{SocialActionKind::KickMember, kRook, {}}));
  EXPECT_EQ(world.press(Key::Return), Strings{});
  ASSERT_TRUE(asks());
  EXPECT_EQ(world.press(Key::Return), Strings{"KickMember"});
  world.says(server::PartyUpdate{party(kPlayerId, {vex(), kit()})});
  EXPECT_EQ(highlighted(), std::nullopt);
  EXPECT_EQ(world.press(Key::Return), Strings{}) << "no Kick of Vex, no Leave Party";
  EXPECT_FALSE(asks());
}

}  // namespace
}  // namespace ferrow::app::social_keys_test
