/*
 * Takes a client from signed out into a hideout or a raid by playing the other side of its links:
 * router requests get canned replies, and instances and the social link are scripted transports.
 * Requests are matched by URL and answered in the order they were made, with answered_ marking
 * where the unanswered ones begin. An instance's transport is queued before the router's reply
 * that sends the client to it.
 */
#include "signed_in_world.hpp"
#include <utility>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/screens/social_screen.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/world/hideout_map.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "scripted_instance.hpp"

namespace ferrow::app::test {
namespace {

// Casting the address gives null for another kind of screen, where a reference cast would throw.
bool game_on_top(ClientRig& rig) {
  return dynamic_cast<const game::GameScreen*>(&rig.top()) != nullptr;
}

}  // namespace

proto::PartyState party_with_leader_at_home() {
  proto::PartyState party;
  party.party_id = 5;
  party.leader_id = kWorldLeaderId;
  party.members = {proto::PartyMember{kWorldLeaderId, "Lea", proto::PresenceStatus::InHideout},
                   proto::PartyMember{kWorldPlayerId, "Rook", proto::PresenceStatus::InHideout}};
  party.max_size = 4;
  return party;
}

SignedInWorld::SignedInWorld() : rig_(signed_out_args(kWorldRouter)) {}

std::optional<std::size_t> SignedInWorld::open_request(std::string_view path) {
  const auto& requests = rig_.platform().requests;
  // Looks from the newest request back to answered_. The test comes before the decrement, so with
  // five requests and answered_ at 3 the body sees 4 and 3, and with nothing new it never runs.
  for (std::size_t i = requests.size(); i-- > answered_;) {
    if (requests[i].url == std::string(kWorldRouter) + std::string(path)) return i;
  }
  return std::nullopt;
}

// Counts answered requests too, unlike open_request, so a test can tell how often the client
// asked.
std::size_t SignedInWorld::requests_to(std::string_view path) {
  const std::string url = std::string(kWorldRouter) + std::string(path);
  return static_cast<std::size_t>(std::ranges::count_if(
      rig_.platform().requests, [&](const auto& request) { return request.url == url; }));
}

bool SignedInWorld::answer(std::string_view path, session::JsonValue reply) {
  const auto at = wait_request(path);
  if (!at) return false;
  rig_.platform().complete(*at, std::move(reply));
  // Everything up to this request now counts as dealt with: answering index 4 sets 5, and a
  // request still open at index 3 is no longer found. Answer in the order the client asks.
  answered_ = *at + 1;
  return true;
}

bool SignedInWorld::refuse(std::string_view path, std::string text) {
  const auto at = wait_request(path);
  if (!at) return false;
  rig_.platform().fail(*at, std::move(text));
  // Moves on as a reply does, so that a retry to the same path is found as a new request.
  answered_ = *at + 1;
  return true;
}

std::optional<std::size_t> SignedInWorld::wait_request(std::string_view path) {
  // Each look by the predicate stores its result here, so the result of frames_until can be
  // dropped: this stays empty when the limit is reached.
  std::optional<std::size_t> at;
  (void)rig_.frames_until(
      canvas_, [&] { return (at = open_request(path)).has_value(); }, kWorldFrameLimit);
  return at;
}

std::shared_ptr<session::test::ScriptedTransport> SignedInWorld::next_hideout() {
  tools::JoinScenarioOptions options;
  options.kind = tools::ScenarioKind::Hideout;
  // Hideouts and raids draw from one counter, so no two instances of this world share an id.
  options.instance_id = ++instance_id_;
  options.player_id = kWorldPlayerId;
  options.map_width = tools::world::kHideoutWidth;
  options.map_height = tools::world::kHideoutHeight;
  options.enemy_count = 0;
  return script_next_instance(rig_, options);
}

std::shared_ptr<session::test::ScriptedTransport> SignedInWorld::next_raid() {
  tools::JoinScenarioOptions options;
  options.kind = tools::ScenarioKind::Raid;
  options.instance_id = ++instance_id_;
  options.player_id = kWorldPlayerId;
  options.enemy_count = 0;
  return script_next_instance(rig_, options);
}

std::shared_ptr<session::test::ScriptedTransport> SignedInWorld::sign_in_to_hideout() {
  rig_.queue(ui::ui_action::SignedIn{std::string(kWorldToken), "Rook", std::string(kWorldRouter)});
  // This request has to be answered before the one for an instance; the guest's way in goes
  // straight to the instance.
  EXPECT_TRUE(answer("/intro-status", session::JsonValue{{"has_completed_intro", true}}));
  return hideout_from_router();
}

std::shared_ptr<session::test::ScriptedTransport> SignedInWorld::sign_in_as_guest_to_hideout() {
  rig_.queue(
      ui::ui_action::StartTrainingGuest{std::string(kWorldToken), "Guest-31", std::string(kWorldRouter)});
  return hideout_from_router();
}

std::shared_ptr<session::test::ScriptedTransport> SignedInWorld::hideout_from_router() {
  // The argument is evaluated first, which puts the transport in the queue before "/instance" is
  // answered.
  return instance_from_router(next_hideout());
}

std::shared_ptr<session::test::ScriptedTransport> SignedInWorld::drop_into_raid() {
  rig_.queue(ui::ui_action::StartMatch{"abandoned_settlement", 0});
  return instance_from_router(next_raid());
}

// Failed expectations are recorded but do not stop the test, and the transport is returned either
// way; it is null only when the scenario world gave no opening.
std::shared_ptr<session::test::ScriptedTransport> SignedInWorld::instance_from_router(
    std::shared_ptr<session::test::ScriptedTransport> transport) {
  EXPECT_TRUE(answer("/instance", session::JsonValue{{"address", "instance.test:1"}, {"token", "i"}}));
  EXPECT_TRUE(rig_.frames_until(
      canvas_, [&] { return game_on_top(rig_); }, kWorldFrameLimit));
  return transport;
}

void SignedInWorld::party_leader_waits_at_home() {
  social_says(proto::social_server::PartyUpdate{party_with_leader_at_home()});
}

void SignedInWorld::social_says(proto::SocialServerMessage message) {
  // A sign-in since the last link started a social session of its own.
  if (!social_ || rig_.platform().connects.size() > social_connects_) {
    social_ = rig_.platform().succeed();
    // Remembering the number of connects keeps later messages on the same link: at one connect and
    // one remembered it is reused, and a second connect replaces it.
    social_connects_ = rig_.platform().connects.size();
  }
  ASSERT_NE(social_, nullptr);
  social_->inbound.push_back(std::move(message));
}

std::vector<proto::SocialClientMessage> SignedInWorld::social_sent() const {
  if (!social_) return {};
  return {social_->sent.begin(), social_->sent.end()};
}

bool SignedInWorld::walks(session::test::ScriptedTransport& transport) {
  const std::optional<Vec2> before = rig_.state().session->local_render_position();
  // Drops the inputs sent earlier, so that only those of the walk are counted.
  transport.clear_sent();
  rig_.hold(gfx::Key::W);
  for (int i = 0; i < 30; ++i) (void)rig_.frame(canvas_);
  rig_.release(gfx::Key::W);
  const std::optional<Vec2> after = rig_.state().session->local_render_position();
  const auto inputs = transport.sent_of<proto::client_msg::Input>();
  const bool sent_movement = std::ranges::any_of(
      inputs, [](const proto::client_msg::Input& input) { return input.movement != Vec2{}; });
  // Both halves are needed: a movement input must have gone out on this transport, and the drawn
  // position must have changed on either axis. Without a position before or after, the answer is
  // false.
  return sent_movement && before && after && (before->x != after->x || before->y != after->y);
}

// A failed ASSERT returns from this function only, so a caller that must not go on has to check
// for a fatal failure itself.
void open_social_with_vex_invite(SignedInWorld& world) {
  ASSERT_NE(world.sign_in_to_hideout(), nullptr);
  world.social_says(proto::social_server::Authenticated{proto::SocialProfile{kWorldPlayerId, "Rook"}});
  world.social_says(proto::social_server::FriendListUpdate{
      {proto::FriendEntry{kVex, "Vex", proto::FriendshipStatus::Accepted, proto::OnlineStatus::InMatch}}});
  world.social_says(
      proto::social_server::PartyInviteReceived{kVex, "Vex", kVexInvite, proto::InviteType::Party});
  constexpr float kApart = 0.5f;
  // The messages above are only queued until frames run, so one frame passes before the key is
  // pressed.
  ASSERT_TRUE(world.rig().frame(world.canvas(), {}, kApart));
  ASSERT_TRUE(world.rig().frame(world.canvas(), {gfx::Key::O}, kApart));
  ASSERT_TRUE(world.rig().frame(world.canvas(), {}, kApart));
  ASSERT_EQ(world.rig().top().type_id(), ui::ScreenKind::Social);
  const auto* social = dynamic_cast<const screens::SocialScreen*>(&world.rig().top());
  ASSERT_NE(social, nullptr);
  // No key but O was pressed, so the invite has to be highlighted as soon as the screen opens.
  ASSERT_EQ(social->highlighted(),
            (screens::SocialAction{screens::SocialActionKind::AcceptPartyInvite, kVexInvite, {}}));
}

}  // namespace ferrow::app::test
