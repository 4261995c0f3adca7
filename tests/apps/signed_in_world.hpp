#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/test_support/test_platform.hpp"

#include "client_rig.hpp"

// The client's own main state signed out, with the test's instance router,
// social server and game servers around it: the test signs in, answers the
// router's requests, scripts the instances the client joins and tells the
// social side what happens in the party.
namespace ferrow::app::test {

inline constexpr std::uint64_t kWorldPlayerId = 31;
inline constexpr std::uint64_t kWorldLeaderId = 77;
inline constexpr std::string_view kWorldRouter = "https://router.test";
inline constexpr std::string_view kWorldToken = "token-1";
inline constexpr int kWorldFrameLimit = 400;

// A party of two whose leader waits in the leader's own hideout.
[[nodiscard]] proto::PartyState party_with_leader_at_home();

class SignedInWorld {
 public:
  SignedInWorld();

  ClientRig& rig() { return rig_; }
  gfx::RecordingCanvas& canvas() { return canvas_; }

  // The request to `path` sent last, if it is still unanswered.
  [[nodiscard]] std::optional<std::size_t> open_request(std::string_view path);
  [[nodiscard]] std::size_t requests_to(std::string_view path);
  // Runs frames until a request to `path` is open; then answers or refuses it.
  bool answer(std::string_view path, session::JsonValue reply);
  bool refuse(std::string_view path, std::string text);
  std::optional<std::size_t> wait_request(std::string_view path);

  // The next connect to a game server reaches a hideout, or a raid, of its own.
  std::shared_ptr<session::test::ScriptedTransport> next_hideout();
  std::shared_ptr<session::test::ScriptedTransport> next_raid();

  // Signs in (as the sign-in screen reports it) and plays the hideout gate
  // to the game; the transport of the hideout joined.
  std::shared_ptr<session::test::ScriptedTransport> sign_in_to_hideout();
  // A guest's first sign-in, whose training deployment the router answers
  // with the guest's hideout; the transport of the hideout joined.
  std::shared_ptr<session::test::ScriptedTransport> sign_in_as_guest_to_hideout();
  // The router names a hideout, which the gate joins and enters.
  std::shared_ptr<session::test::ScriptedTransport> hideout_from_router();
  // The drop pod's launch: the router names a raid, which the gate joins and enters.
  std::shared_ptr<session::test::ScriptedTransport> drop_into_raid();

  // The social server comes up (or, once up, speaks again) and tells the
  // player their party's leader waits in the leader's own hideout.
  void party_leader_waits_at_home();
  // The social server comes up (or, once up, speaks again) and says `message`.
  void social_says(proto::SocialServerMessage message);
  // What the client sent the social server, in order.
  [[nodiscard]] std::vector<proto::SocialClientMessage> social_sent() const;

  // The player holds W for a few frames: true when the client moved them and
  // told the server of it.
  bool walks(session::test::ScriptedTransport& transport);

 private:
  std::shared_ptr<session::test::ScriptedTransport> instance_from_router(
      std::shared_ptr<session::test::ScriptedTransport> transport);

  ClientRig rig_;
  gfx::RecordingCanvas canvas_;
  std::shared_ptr<ferrow::test::FakeSocialLink> social_;
  std::size_t social_connects_ = 0;
  std::size_t answered_ = 0;
  std::uint64_t instance_id_ = 9000;
};

// Kit's friend Vex, who invites Kit to his party.
inline constexpr std::uint64_t kVex = 44;
inline constexpr std::uint64_t kVexInvite = 5;

// Signed in to the hideout with Vex's party invite pending, and the social
// screen opened over the game (O): Enter's control is the invite's Accept.
void open_social_with_vex_invite(SignedInWorld& world);

}  // namespace ferrow::app::test
