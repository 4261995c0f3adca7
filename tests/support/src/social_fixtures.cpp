/*
 * Builds social screen states by fixture name and drives the screen into those that need input.
 * social_scene holds the data for each name, and social_fixture creates the screen and, for the
 * search and dialog fixtures, plays presses and typing into it. Those presses are aimed with the
 * same layout functions the screens code exposes, so they follow the layout instead of fixed
 * coordinates. Names, ids and the clock are constant, which makes each scene repeatable.
 */
#include "ferrow/test_support/social_fixtures.hpp"

#include <fmt/format.h>

namespace ferrow::test {

proto::PartyMember social_member(std::uint64_t id, std::string name, proto::PresenceStatus status) {
  return proto::PartyMember{id, std::move(name), status};
}

session::SocialSnapshot connected_social() {
  session::SocialSnapshot social;
  social.status = session::SocialStatus::Connected;
  social.profile = proto::SocialProfile{kSocialLocalId, std::string(kSocialLocalName)};
  return social;
}

proto::WorldSnapshot hideout_world(std::int32_t health) {
  proto::WorldSnapshot world;
  world.in_match = false;
  world.local_player.health = health;
  return world;
}

// The one id serves as both player and entity id, so the leader can be matched by either.
proto::SharedList<proto::PlayerSnapshot> visited_leader(std::uint64_t leader_id, std::string name) {
  proto::PlayerSnapshot leader;
  leader.player_id = leader_id;
  leader.entity_id = leader_id;
  leader.display_name = std::move(name);
  return proto::SharedList<proto::PlayerSnapshot>(std::vector<proto::PlayerSnapshot>{std::move(leader)});
}

// Ids count from 500 and names from 1: a count of 3 gives 500 "Player 1" up to 502 "Player 3".
std::vector<proto::RosterEntry> social_roster(std::size_t count) {
  constexpr std::uint64_t kFirstId = 500;
  std::vector<proto::RosterEntry> roster;
  for (std::size_t i = 0; i < count; ++i) {
    roster.push_back({kFirstId + i, fmt::format("Player {}", i + 1), true});
  }
  return roster;
}

// Ids start at 1000, and presence cycles through three kinds so that a short list covers them.
// With a count of 4, the friends are in the hideout, away, without a presence entry, and in a
// match.
void add_social_friends(session::SocialSnapshot& social, std::size_t count) {
  constexpr std::uint64_t kFirstId = 1000;
  constexpr std::size_t kKinds = 3;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t id = kFirstId + i;
    const std::string name = fmt::format("Friend {}", i + 1);
    social.friends.push_back({id, name, proto::FriendshipStatus::Accepted, std::nullopt});
    if (i % kKinds == 0) {
      // Parity picks the place here: index 0 is in the hideout, index 3 in a match, index 6 in the
      // hideout again.
      const auto status = i % 2 == 0 ? proto::OnlineStatus::InHideout : proto::OnlineStatus::InMatch;
      social.presence.push_back({id, name, status, std::nullopt});
    } else if (i % kKinds == 1) {
      social.presence.push_back({id, name, proto::OnlineStatus::Away, std::nullopt});
    }
  }
}

// An unknown name gives nullopt, which social_fixture turns into a null screen.
std::optional<SocialScene> social_scene(std::string_view fixture) {
  SocialScene scene;
  scene.display_name = std::string(kSocialLocalName);
  scene.roster = social_roster(3);
  // Leaves both social and world unset, while the display name and roster are still filled in.
  if (fixture == "no-snapshot") return scene;
  session::SocialSnapshot social = connected_social();
  if (fixture == "party-leader" || fixture == "kick-dialog" || fixture == "join-dialog" ||
      fixture == "party-member" || fixture == "party-visit" || fixture == "link-lost") {
    // Two of the six party fixtures put the local player under another leader; the rest make the
    // local player the leader.
    const bool leader = fixture != "party-member" && fixture != "party-visit";
    constexpr std::uint64_t kOtherLeader = 7;
    proto::PartyState party{42, leader ? kSocialLocalId : kOtherLeader, {}, 4};
    party.members = {social_member(kSocialLocalId, std::string(kSocialLocalName)),
                     social_member(kOtherLeader, "Vega", proto::PresenceStatus::InHideout),
                     social_member(8, "Moss", proto::PresenceStatus::InMatch),
                     social_member(9, "Ilse", proto::PresenceStatus::Dead)};
    social.party = std::move(party);
    // Id 501 is "Player 2" of the roster built above. The time is relative to kSocialFixtureNow,
    // the value the screen's clock returns, so the remaining 45 never shrinks.
    social.outgoing_invites.push_back(
        {77, 501, "Player 2", kSocialFixtureNow + 45, proto::InviteType::Party});
    add_social_friends(social, 4);
    scene.world = hideout_world();
    // Dereferences scene.world, so the world has to be assigned first.
    if (fixture == "party-visit") scene.world->players = visited_leader(kOtherLeader, "Vega");
    if (fixture == "join-dialog") {
      social.pending_invites = {{95, 1005, "Quartermaster Oleander Vasquez", proto::InviteType::Party}};
    }
    // Changes the status alone: party, friends and invites stay as they were when the link
    // dropped.
    if (fixture == "link-lost") social.status = session::SocialStatus::Reconnecting;
  } else if (fixture == "invites") {
    social.pending_invites = {{91, 1001, "Friend 1", proto::InviteType::Hideout},
                              {92, 1002, "Frieda Marlowe", proto::InviteType::Party},
                              {93, 1003, "Quartermaster Oleander Vasquez", proto::InviteType::Hideout}};
    social.outgoing_invites.push_back(
        {94, 1004, "Bartholomew Inkwright", kSocialFixtureNow + 45, proto::InviteType::Hideout});
    scene.world = hideout_world();
  } else if (fixture == "friends-30") {
    add_social_friends(social, 30);
    social.friend_requests = {{"Wren", 61, 2001}, {"Juno", 62, 2002}};
    // These two come on top of the 30 accepted friends, so the list holds 32 entries of two kinds.
    social.friends.push_back({3001, "Calder", proto::FriendshipStatus::PendingOutgoing, std::nullopt});
    social.friends.push_back({3002, "Nell", proto::FriendshipStatus::PendingOutgoing, std::nullopt});
    social.pending_invites.push_back({90, 1000, "Friend 1", proto::InviteType::Hideout});
  } else if (fixture == "search-5") {
    add_social_friends(social, 3);
    for (std::uint64_t i = 0; i < 5; ++i) {
      // The flag alternates, set for Ranger1, Ranger3 and Ranger5.
      social.search_results.push_back({4000 + i, fmt::format("Ranger{}", i + 1), i % 2 == 0});
    }
  } else {
    return std::nullopt;
  }
  scene.social = std::move(social);
  return scene;
}

// Gives the panel's inner rectangle for a window size. social_fixture aims its presses from it, so
// the panel title and dimensions must agree with what the screen lays out.
gfx::Rect social_content(gfx::Point size) {
  return ui::layout_panel(
             screens::station_panel("SOCIAL", screens::kSocialPanelWidth, screens::kSocialPanelHeight, 0),
             size, {}, false)
      .content;
}

// Runs a single update with the button pressed and no time passing. What remains of the press is
// the state kept in the screen.
void press_social(screens::SocialScreen& screen, const SocialScene& scene, gfx::Point size,
                  gfx::Point press) {
  SocialFrame frame;
  frame.text.screen_w = size.x;
  frame.text.screen_h = size.y;
  frame.text.pointer_x = press.x;
  frame.text.pointer_y = press.y;
  frame.text.left_pressed = true;
  ui::ScreenContext ctx = frame.context(scene);
  (void)screen.update(ctx, 0.0f);
}

void type_social(screens::SocialScreen& screen, const SocialScene& scene, gfx::Point size,
                 std::string_view typed) {
  SocialFrame frame;
  frame.text.screen_w = size.x;
  frame.text.screen_h = size.y;
  frame.text.chars.assign(typed.begin(), typed.end());
  // Goes through unsigned char so that a byte above 127 does not turn into a negative value first.
  for (const char c : typed) frame.text.typed.push_back(gfx::TypedEvent::typed(static_cast<unsigned char>(c)));
  ui::ScreenContext ctx = frame.context(scene);
  (void)screen.update(ctx, 0.0f);
}

// Returns null for an unknown name. Fixtures without a press come back before their first update.
std::unique_ptr<screens::SocialScreen> social_fixture(std::string_view fixture, gfx::Point size) {
  const std::optional<SocialScene> scene = social_scene(fixture);
  if (!scene) return nullptr;
  auto screen = std::make_unique<screens::SocialScreen>([] { return kSocialFixtureNow; });
  const gfx::Rect content = social_content(size);
  // Points into scene, which must outlive every use of inputs below.
  screens::SocialInputs inputs{scene->social ? &*scene->social : nullptr, scene->display_name, scene->roster,
                               scene->world.has_value(), false};
  const screens::SocialPlacement placement{content, 0.0f, 0.0f};
  if (fixture == "search-5") {
    const gfx::Rect box =
        screens::social_box_rect(content, screens::social_box_row_y(inputs, placement).value_or(0.0f));
    // The press on the middle of the box comes before the letters, because typing needs a box to
    // go to.
    press_social(*screen, *scene, size, {box.x + box.w / 2.0f, box.y + box.h / 2.0f});
    type_social(*screen, *scene, size, "Ranger");
  } else if (fixture == "kick-dialog" || fixture == "join-dialog") {
    const screens::SocialActionKind pressed = fixture == "kick-dialog"
                                                  ? screens::SocialActionKind::KickMember
                                                  : screens::SocialActionKind::AcceptPartyInvite;
    // Finds the button by its action and presses its centre. The loop stops at the first match, so
    // one dialog is asked for even when several members could be kicked.
    for (const screens::SocialHitArea& area : screens::social_hit_areas(inputs, placement)) {
      if (area.action.kind != pressed) continue;
      press_social(*screen, *scene, size,
                   {area.rect.x + area.rect.w / 2.0f, area.rect.y + area.rect.h / 2.0f});
      break;
    }
  }
  return screen;
}

// Has the basic connected scene without party or invites, with list lengths chosen by the caller,
// zero included.
SocialScene social_rows_scene(std::size_t friends, std::size_t roster) {
  SocialScene scene;
  scene.display_name = std::string(kSocialLocalName);
  scene.roster = social_roster(roster);
  session::SocialSnapshot social = connected_social();
  add_social_friends(social, friends);
  scene.social = std::move(social);
  scene.world = hideout_world();
  return scene;
}

}  // namespace ferrow::test
