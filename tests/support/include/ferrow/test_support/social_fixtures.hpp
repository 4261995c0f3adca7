#pragma once

// The social overlay's inputs in named states, shared by the screen tests,
// the screen gallery and the screen benchmarks; compiled once, in the screen
// fixtures library.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/screens/social_screen.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::screens {

// How a failed expectation names a social action or row.
inline void PrintTo(const SocialAction& action, std::ostream* out) {
  *out << "action " << static_cast<int>(action.kind) << " on " << action.id;
  if (!action.name.empty()) *out << " (" << action.name << ")";
}
inline void PrintTo(const SocialRowKey& key, std::ostream* out) {
  *out << "row " << static_cast<int>(key.kind) << " of " << key.subject;
}

}  // namespace ferrow::screens

namespace ferrow::test {

// The wall clock of every social fixture, in Unix seconds.
inline constexpr std::uint64_t kSocialFixtureNow = 1'800'000'000;
inline constexpr std::uint64_t kSocialLocalId = 100;
inline constexpr std::string_view kSocialLocalName = "Rook";

// What the contexts carry for a social fixture.
struct SocialScene {
  std::optional<session::SocialSnapshot> social;
  std::optional<std::string> display_name;
  std::vector<proto::RosterEntry> roster;
  std::optional<proto::WorldSnapshot> world;  // set: the player stands in a hideout
};

proto::PartyMember social_member(std::uint64_t id, std::string name,
                                 proto::PresenceStatus status = proto::PresenceStatus::Ready);

// A connected snapshot signed in as the local player.
session::SocialSnapshot connected_social();

proto::WorldSnapshot hideout_world(std::int32_t health = 100);

// The world's other players in a party leader's hideout: the leader alone.
proto::SharedList<proto::PlayerSnapshot> visited_leader(std::uint64_t leader_id, std::string name);

// `count` roster entries named "Player 1", "Player 2", ... with ids from 500.
std::vector<proto::RosterEntry> social_roster(std::size_t count);

// `count` friends, a third each online (in presence), away and offline, with
// ids from 1000.
void add_social_friends(session::SocialSnapshot& social, std::size_t count);

// The inputs of a named state: "no-snapshot"; "party-leader" (a party of 4
// led by the local player, in the hideout); "party-member" (the leader waits
// in his hideout, the player is in their own); "party-visit" (the same party,
// the player in the leader's hideout); "invites" (party and hideout invites
// received and a hideout invite sent, from and to long names); "friends-30"
// (30 friends, requests and outgoing requests); "search-5" (an active search
// with 5 results); "kick-dialog" (the leader's party with the Kick dialog
// open); "join-dialog" (the leader's party with an invite's Accept pressed:
// the question before leaving the party); "link-lost" (the leader's party
// while the link is down and a reconnect waits). None for another name.
std::optional<SocialScene> social_scene(std::string_view fixture);

// The social overlay's content rectangle in a window of `size`.
gfx::Rect social_content(gfx::Point size);

// A context for `scene` with one frame of input: a left press at `press`
// when set.
struct SocialFrame {
  std::vector<ui::UiAction> actions;
  gfx::TextInput text;
  ui::ScreenContext context(const SocialScene& scene) {
    ui::ScreenContext ctx{actions};
    ctx.text = &text;
    if (scene.display_name) ctx.display_name = *scene.display_name;
    ctx.roster = scene.roster;
    ctx.social = scene.social ? &*scene.social : nullptr;
    ctx.snapshot = scene.world ? &*scene.world : nullptr;
    return ctx;
  }
};

// Runs one update of `screen` on `scene` with a left press at `press`.
void press_social(screens::SocialScreen& screen, const SocialScene& scene, gfx::Point size, gfx::Point press);

// Runs one update of `screen` on `scene` in which `typed` is typed.
void type_social(screens::SocialScreen& screen, const SocialScene& scene, gfx::Point size,
                 std::string_view typed);

// The overlay for a named state of social_scene, with the fixtures' wall
// clock; "search-5" has "Ranger" typed in the add-friend box and "kick-dialog" the
// dialog of the first Kick button open, both laid out for a window of `size`.
std::unique_ptr<screens::SocialScreen> social_fixture(std::string_view fixture,
                                                      gfx::Point size = {1280.0f, 720.0f});

// A scene of `rows` rows in each column (friends and instance players) for
// the benchmarks: the local player alone, every friend online.
SocialScene social_rows_scene(std::size_t friends, std::size_t roster);

}  // namespace ferrow::test
