// What the social overlay draws: the rows of each column with their buttons,
// the empty states, culling at the column's top, the notice's fade.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/test_support/station_fixtures.hpp"
#include "ferrow/ui/equipment_slots.hpp"
#include "ferrow/ui/toast_cards.hpp"

#include "social_screen_support.hpp"

namespace ferrow::test::social_screen_draw_test {
namespace {

using namespace social_test;
using Kind = SocialActionKind;
using Strings = std::vector<std::string>;
using Text = gfx::RecordingCanvas::Text;

// The labels on the row of the first text `name`, right of the name column.
Strings buttons_of(const SocialBench& bench, const gfx::RecordingCanvas& drawn, std::string_view name) {
  // Labels are looked for from 180 right of the column's left edge, so the name that was searched
  // for never comes back as one of its own row's buttons.
  constexpr float kButtonsFrom = 180.0f;
  const std::optional<Text> row = drawn_text(drawn, name);
  // A name that isn't drawn is recorded as a failure here. Otherwise the empty list returned would
  // satisfy an expectation of Strings{}, and a vanished row would pass as a row without buttons.
  if (!row) {
    ADD_FAILURE() << "no row " << name;
    return {};
  }
  // The row's column is told by where its name starts: left of the friends column's x it's the
  // party column, otherwise the friends column. A name drawn in both columns is read in the one
  // that drawn_text finds.
  const float column = row->baseline.x < screens::social_friends_x(bench.content())
                           ? bench.content().x
                           : screens::social_friends_x(bench.content());
  // The range is one column wide, so a row of the other column on the same baseline doesn't add
  // its labels to this one.
  return labels_on_row(drawn, row->baseline.y, column + kButtonsFrom, column + screens::kSocialDividerX);
}

TEST(SocialScreenDraw, TheLeadersOwnRowHasNoButtonsAndTheOthersHaveTheLeaderButtons) {
  SocialBench bench(*social_scene("party-leader"));
  const gfx::RecordingCanvas& drawn = bench.harness.draw();
  EXPECT_TRUE(drawn_text(drawn, "PARTY (4/4)").has_value());
  // Exactly one such text, so the button lookup on the next line can't be reading a second row of
  // the same name.
  EXPECT_EQ(count_text(drawn, "Rook (You)"), 1u);
  EXPECT_EQ(buttons_of(bench, drawn, "Rook (You)"), Strings{});
  // Vega is in the hideout already: no Hideout button.
  EXPECT_EQ(buttons_of(bench, drawn, "Vega"), (Strings{"Promote", "Kick"}));
  EXPECT_EQ(buttons_of(bench, drawn, "Moss"), (Strings{"Hideout", "Promote", "Kick"}));
  EXPECT_EQ(buttons_of(bench, drawn, "Ilse"), (Strings{"Hideout", "Promote", "Kick"}));
  EXPECT_TRUE(drawn_text(drawn, "Leave Party").has_value());
  EXPECT_TRUE(drawn_text(drawn, "Disband").has_value());
  EXPECT_FALSE(drawn_text(drawn, "Leave Hideout").has_value());
  // A full party: every instance player shows a disabled "Full" and none is
  // on the keyboard list.
  EXPECT_EQ(buttons_of(bench, drawn, "Player 1"), Strings{"Full"});
  // The drawn label says nothing about the keys, so the keyboard's own list is walked too: a full
  // party must leave no InvitePlayer entry for Enter to reach.
  for (const SocialAction& entry : screens::social_entries(bench.inputs(), screens::SocialColumn::Party)) {
    EXPECT_NE(entry.kind, Kind::InvitePlayer);
  }
  EXPECT_EQ(drawn_text(drawn, "> Player 2 - 45s").has_value(), true);
}

TEST(SocialScreenDraw, TwoMembersOfOneNameAreToldApartByTheProfilesId) {
  SocialScene scene = *social_scene("party-leader");
  scene.display_name = "Bob";
  // The profile, the display name and both members share the name "Bob", so a match by name would
  // mark both rows as the player's. The id 9 is what singles out the second member.
  scene.social->profile = proto::SocialProfile{9, "Bob"};
  proto::PartyState party{42, 9, {}, 4};
  // The player's own entry is listed second, although id 9 also leads the party. Code that took
  // the first "Bob", or the first member, for the player would mark the wrong row.
  party.members = {social_member(7, "Bob"), social_member(9, "Bob")};
  scene.social->party = party;
  SocialBench bench(scene);
  const gfx::RecordingCanvas& drawn = bench.harness.draw();

  // Rows are gathered in drawing order under either spelling, so the checks below see which of the
  // two carries "(You)" and that member 7 still comes first, higher up.
  std::vector<Text> rows;
  for (const Text& text : texts(drawn)) {
    if (text.text == "Bob" || text.text == "Bob (You)") rows.push_back(text);
  }
  ASSERT_EQ(rows.size(), 2u);
  const float party_end = bench.content().x + screens::kSocialDividerX;
  EXPECT_EQ(rows[0].text, "Bob");
  EXPECT_EQ(rows[1].text, "Bob (You)");
  EXPECT_LT(rows[0].baseline.y, rows[1].baseline.y);
  EXPECT_EQ(labels_on_row(drawn, rows[0].baseline.y, bench.content().x + 180.0f, party_end),
            (Strings{"Hideout", "Promote", "Kick"}));
  EXPECT_EQ(labels_on_row(drawn, rows[1].baseline.y, bench.content().x + 180.0f, party_end), Strings{});
  // The drawn labels can't tell which Bob a button acts on. The hit areas carry the id, and the
  // single Kick must name member 7, never the player's own 9.
  std::vector<std::uint64_t> kicks;
  for (const SocialHitArea& area : bench.areas()) {
    if (area.action.kind == Kind::KickMember) kicks.push_back(area.action.id);
  }
  EXPECT_EQ(kicks, std::vector<std::uint64_t>{7});
}

TEST(SocialScreenDraw, WithoutASnapshotOnlyThePartyStubThePlayersAndTheBoxAreDrawn) {
  SocialBench bench(*social_scene("no-snapshot"));
  const gfx::RecordingCanvas& drawn = bench.harness.draw();
  EXPECT_TRUE(drawn_text(drawn, "PARTY").has_value());
  EXPECT_TRUE(drawn_text(drawn, "Not in a party. Invite players below!").has_value());
  EXPECT_TRUE(drawn_text(drawn, "AVAILABLE PLAYERS (3)").has_value());
  // The pending and online headers carry a count, as in "ONLINE (2)", so they are searched for as
  // parts of a text. "FRIENDS" is compared whole, as that is how the header of an empty list
  // reads.
  for (const Text& text : texts(drawn)) {
    EXPECT_EQ(text.text.find("PENDING"), std::string::npos) << text.text;
    EXPECT_EQ(text.text.find("ONLINE"), std::string::npos) << text.text;
    EXPECT_NE(text.text, "FRIENDS");
  }
  const std::optional<Text> label = drawn_text(drawn, "Add Friend:");
  ASSERT_TRUE(label.has_value());
  // With no lists above it, the add-friend box moves up to the head of the friends column, its
  // label's baseline 24 below the content's top.
  EXPECT_FLOAT_EQ(label->baseline.y, bench.content().y + 24.0f);
  EXPECT_TRUE(drawn_text(drawn, "player name...").has_value());
}

// While a link that was up is down, the lists stay as the social server last
// sent them and the title bar says that they may be out of date; nothing is
// said while connected, nor before the first link listed anything.
TEST(SocialScreenDraw, WhileTheLinkIsDownTheTitleBarSaysTheListsMayBeOutOfDate) {
  // In `line`, nullopt means that neither of the two messages may be drawn.
  struct Case {
    std::string_view name;
    session::SocialStatus status;
    bool signed_in;
    std::optional<std::string_view> line;
  };
  // The second and the last case share the status Reconnecting and differ only in signed_in, so
  // the status alone can't decide whether the message is shown.
  const std::array<Case, 5> cases{{
      {"connected", session::SocialStatus::Connected, true, std::nullopt},
      {"reconnect scheduled", session::SocialStatus::Reconnecting, true, screens::kSocialLinkLost},
      {"connecting again", session::SocialStatus::Connecting, true, screens::kSocialLinkLost},
      {"no longer tried", session::SocialStatus::Disconnected, true, screens::kSocialLinkEnded},
      {"before the first link", session::SocialStatus::Reconnecting, false, std::nullopt},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocialScene scene = *social_scene("party-leader");
    scene.social->status = c.status;
    // A missing profile stands for a link that never came up. The party and friends stay in the
    // snapshot, so the rows checked below are expected in this case as well.
    if (!c.signed_in) scene.social->profile.reset();
    SocialBench bench(scene);
    const gfx::RecordingCanvas& drawn = bench.harness.draw();
    // Both messages are tested in every case, so showing the wrong one fails as well as showing
    // none. Comparing `said` with a nullopt line gives false, which demands that the text is
    // absent.
    for (const std::string_view said : {screens::kSocialLinkLost, screens::kSocialLinkEnded}) {
      EXPECT_EQ(drawn_text(drawn, said).has_value(), said == c.line) << said;
    }
    EXPECT_TRUE(drawn_text(drawn, "Vega").has_value()) << "the party stays listed";
    EXPECT_TRUE(drawn_text(drawn, "Friend 1").has_value()) << "the online friend stays listed";
    if (!c.line) continue;
    const std::optional<Text> title = drawn_text(drawn, "SOCIAL");
    const std::optional<Text> line = drawn_text(drawn, *c.line);
    ASSERT_TRUE(title.has_value());
    ASSERT_TRUE(line.has_value());
    EXPECT_FLOAT_EQ(line->baseline.y, title->baseline.y) << "beside the title";
    EXPECT_GT(line->baseline.x, title->baseline.x);
    EXPECT_LT(line->baseline.y, bench.content().y) << "above the columns";
  }
}

// The sections are built from two lists, presence and friends, that need not agree. The cases
// cover a person found in both, in presence only and in friends only.
TEST(SocialScreenDraw, FriendListsShowEachFriendOnceUnderItsPresence) {
  struct Case {
    std::string_view name;
    std::vector<proto::FriendStatus> presence;
    std::vector<proto::FriendEntry> friends;
    Strings headers;
    Strings present;  // texts drawn
  };
  using proto::FriendshipStatus;
  using proto::OnlineStatus;
  // In the first case Ann and Cid make "ONLINE (2)", Cid although no friend entry names him. Bea
  // is Away, which counts as offline, and Dov has no presence at all, so they make "OFFLINE (2)".
  // In the third case Eve's PendingOutgoing entry goes under "OUTGOING (1)" and leaves the offline
  // count at 1.
  const std::vector<Case> cases = {
      {"online, away and a presence without a friend entry",
       {{1, "Ann", OnlineStatus::InMatch, {}}, {2, "Bea", OnlineStatus::Away, {}}, {3, "Cid", OnlineStatus::Online, {}}},
       {{1, "Ann", FriendshipStatus::Accepted, {}}, {2, "Bea", FriendshipStatus::Accepted, {}},
        {4, "Dov", FriendshipStatus::Accepted, {}}},
       {"ONLINE (2)", "OFFLINE (2)"},
       {"Ann", "In Match", "Cid", "Online", "Bea", "Dov"}},
      {"every friend online",
       {{1, "Ann", OnlineStatus::InHideout, {}}},
       {{1, "Ann", FriendshipStatus::Accepted, {}}},
       {"ONLINE (1)", "OFFLINE (0)"},
       {"Hideout", "No offline friends."}},
      {"no presence, offline friends",
       {},
       {{4, "Dov", FriendshipStatus::Accepted, {}}, {5, "Eve", FriendshipStatus::PendingOutgoing, {}}},
       {"ONLINE (0)", "OFFLINE (1)", "OUTGOING (1)"},
       {"No friends online.", "Dov", "Eve"}},
      {"no friends", {}, {}, {"FRIENDS"}, {"No friends yet. Add friends below!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocialScene scene = *social_scene("no-snapshot");
    // An empty connected snapshot is put into the scene first, so the friends column lists nothing
    // but what the case supplies.
    scene.social = connected_social();
    scene.social->presence = c.presence;
    scene.social->friends = c.friends;
    SocialBench bench(scene);
    const gfx::RecordingCanvas& drawn = bench.harness.draw();
    for (const std::string& header : c.headers) EXPECT_TRUE(drawn_text(drawn, header).has_value()) << header;
    // The count must be exactly one: a friend listed both by presence and by friend entry would be
    // drawn twice, and a mere search for the text would miss that.
    for (const std::string& text : c.present) EXPECT_EQ(count_text(drawn, text), 1u) << text;
  }
}

TEST(SocialScreenDraw, AnOnlineFriendsLeftButtonFollowsPartyAndInvites) {
  struct Case {
    std::string_view name;
    std::uint64_t friend_id;
    std::uint8_t max_size;
    std::string label;
  };
  // The order of the cases shows which rule wins. Friend 1000 has an invite waiting in both middle
  // cases: with max_size 4 the party of four is full and the button reads "Full", with max_size 8
  // there is room and it reads "Accept". Friend 8 is already a member, so "In Party" is shown
  // although places are free.
  for (const Case& c : {Case{"member", 8, 8, "In Party"}, Case{"party full, invited us", 1000, 4, "Full"},
                        Case{"invited us", 1000, 8, "Accept"}, Case{"anyone else", 1001, 8, "Invite"}}) {
    SCOPED_TRACE(c.name);
    SocialScene scene = *social_scene("party-leader");
    scene.social->presence = {{c.friend_id, "Pal", proto::OnlineStatus::Online, {}}};
    // The invite comes from user 1000, so of the friends tried here it concerns just the two cases
    // with that id; friend 1001 must still get "Invite".
    scene.social->pending_invites = {{31, 1000, "Pal", proto::InviteType::Party}};
    scene.social->party->max_size = c.max_size;
    SocialBench bench(scene);
    const gfx::RecordingCanvas& drawn = bench.harness.draw();
    EXPECT_EQ(buttons_of(bench, drawn, "Pal"), (Strings{c.label, "Remove"}));
  }
}

// "Join" takes the player into the leader's hideout and "Leave Hideout" out
// of it: each is offered, drawn, clicked or chosen with the keys, only on the
// side where it leads somewhere.
TEST(SocialScreenDraw, AMemberIsOfferedJoinAtHomeAndLeaveHideoutInTheLeadersHideout) {
  struct Case {
    std::string_view name;
    std::string_view fixture;
    bool leader_on_roster;
    bool in_a_hideout;
    bool join;
    bool leave;
  };
  // The leader's presence is tried through two sources, the "party-visit" world and an added
  // roster entry, and either one must turn Join into Leave Hideout. The last case has no world,
  // and then neither is offered.
  for (const Case& c :
       {Case{"own hideout", "party-member", false, true, true, false},
        Case{"leader's hideout, the leader in the world", "party-visit", false, true, false, true},
        Case{"leader's hideout, the leader on the roster", "party-member", true, true, false, true},
        Case{"no hideout", "party-member", false, false, false, false}}) {
    SCOPED_TRACE(c.name);
    SocialScene scene = *social_scene(c.fixture);
    if (c.leader_on_roster) scene.roster.push_back({7, "Vega", true});
    // Without a world the player is in no hideout, so there is nothing to leave, and Join is
    // withheld as well.
    if (!c.in_a_hideout) scene.world.reset();
    SocialBench bench(scene);
    const gfx::RecordingCanvas& drawn = bench.harness.draw();
    EXPECT_EQ(buttons_of(bench, drawn, "Vega"), c.join ? Strings{"Join"} : Strings{});
    EXPECT_EQ(drawn_text(drawn, "Leave Hideout").has_value(), c.leave);
    EXPECT_FALSE(drawn_text(drawn, "Disband").has_value());
    EXPECT_FALSE(drawn_text(drawn, "Kick").has_value());
    // A button could be drawn without being clickable, or the reverse, so the hit areas are asked
    // separately from the labels.
    const auto offered = [&bench](Kind kind) {
      const std::vector<SocialHitArea> areas = bench.areas();
      return std::any_of(areas.begin(), areas.end(),
                         [kind](const SocialHitArea& a) { return a.action.kind == kind; });
    };
    EXPECT_EQ(offered(Kind::JoinLeaderHideout), c.join);
    EXPECT_EQ(offered(Kind::LeaveHideout), c.leave);
    const std::vector<SocialAction> keys =
        screens::social_entries(bench.inputs(), screens::SocialColumn::Party);
    // The keyboard list must hold the action once and not merely contain it, since a duplicate
    // would make the keys stop twice on the same control.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), action(Kind::LeaveHideout)), c.leave ? 1 : 0);
  }
}

TEST(SocialScreenDraw, ASentInvitePastItsExpiryShowsZeroSeconds) {
  SocialScene scene = *social_scene("party-leader");
  // The invite ran out 30 seconds before the fixture's clock, so the time left would be -30, and
  // the row must show 0 instead. The Hideout type adds "(hideout)" after the name, which a party
  // invite's row doesn't have.
  scene.social->outgoing_invites = {{77, 501, "Ola", kSocialFixtureNow - 30, proto::InviteType::Hideout}};
  SocialBench bench(scene);
  EXPECT_TRUE(drawn_text(bench.harness.draw(), "> Ola (hideout) - 0s").has_value());
}

TEST(SocialScreenDraw, NothingOfAColumnScrolledUpIsDrawnOrHitAboveItsTop) {
  SocialScene scene = *social_scene("party-leader");
  // Forty players make the party column taller than the window shows, so there is room to scroll
  // by the full 100.
  scene.roster = social_roster(40);
  SocialBench bench(scene);
  const gfx::Rect c = bench.content();
  FrameInput wheel;
  // The pointer stands in the left half of the content, so the wheel moves the party column and
  // not the friends column.
  wheel.pointer = {c.x + 100.0f, c.y + 100.0f};
  // One wheel step scrolls by 30 and a negative step moves down the list, so -100/30 steps give a
  // scroll of 100.
  wheel.wheel = -100.0f / 30.0f;
  bench.frame(wheel);
  ASSERT_NEAR(bench.screen->party_scroll(), 100.0f, 0.01f);

  const gfx::RecordingCanvas& drawn = bench.harness.draw();
  const float divider = c.x + screens::kSocialDividerX;
  // Everything after the divider belongs to the columns (the panel and its
  // title come before it).
  const auto& commands = drawn.commands();
  // `start` keeps the value commands.size() when no divider is found. The assertion after the loop
  // then stops the test, so the checks can't run over an empty range and pass.
  std::size_t start = commands.size();
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const auto* line = std::get_if<gfx::RecordingCanvas::Line>(&commands[i]);
    // The exact float comparison relies on the divider being drawn at the same sum, content x plus
    // kSocialDividerX, that is computed above.
    if (line != nullptr && line->a.x == divider) {
      start = i + 1;
      break;
    }
  }
  ASSERT_LT(start, commands.size());
  std::size_t checked = 0;
  for (std::size_t i = start; i < commands.size(); ++i) {
    if (const auto* text = std::get_if<Text>(&commands[i])) {
      if (text->baseline.x >= divider) continue;
      // The font size is taken off the baseline as an estimate of the text's top, so a line that
      // is cut by the column's edge fails as well as one wholly above it.
      EXPECT_GE(text->baseline.y - static_cast<float>(text->size), c.y) << text->text;
      ++checked;
    } else if (const auto* rect = std::get_if<gfx::RecordingCanvas::FillRect>(&commands[i])) {
      // Fills in the friends column and those starting below the content are passed over; what is
      // left must not begin above the column's top.
      if (rect->rect.x >= divider || rect->rect.y > c.y + c.h) continue;
      EXPECT_GE(rect->rect.y, c.y);
    } else if (const auto* dot = std::get_if<gfx::RecordingCanvas::Polygon>(&commands[i])) {
      EXPECT_GE(dot->center.y - dot->radius, c.y);
    }
  }
  // More than ten party texts must have been looked at, so the loop can't pass because its filters
  // skipped everything.
  EXPECT_GT(checked, 10u);
  EXPECT_FALSE(drawn_text(drawn, "PARTY (4/4)").has_value()) << "the header scrolled out";
  for (const SocialHitArea& area : bench.areas()) EXPECT_GE(area.rect.y, c.y);
}

TEST(SocialScreenDraw, TheNoticeFadesAfterTwoSecondsAndGoesAtTwoAndAHalf) {
  SocialBench bench(*social_scene("party-leader"));
  bench.click(bench.centre_of(action(Kind::PromoteMember, 8)));
  ASSERT_EQ(bench.screen->notice(), "Promoted to leader");
  struct Step {
    float dt;
    std::optional<float> alpha;
  };
  // The steps add up: at 1.0 s the notice is opaque, at 2.2 s it's in its last half second with
  // (2.5 - 2.2) / 0.5 = 0.6 left, and at 2.5 s it's gone. Moving either limit means working these
  // numbers out again.
  for (const Step& step : {Step{1.0f, 1.0f}, Step{1.2f, 0.6f}, Step{0.3f, std::nullopt}}) {
    bench.frame({}, step.dt);
    const std::optional<Text> notice = drawn_text(bench.harness.draw(), "Promoted to leader");
    ASSERT_EQ(notice.has_value(), step.alpha.has_value());
    if (step.alpha) {
      EXPECT_NEAR(notice->color.a, *step.alpha, 0.01f);
    }
  }
  // The screen must have dropped the notice itself, not just drawn it with no opacity.
  EXPECT_FALSE(bench.screen->notice().has_value());
}

TEST(SocialScreenDraw, TheSelectionBandFollowsTheKeyboardInTheFocusedColumnOnly) {
  SocialBench bench(*social_scene("party-leader"));
  // The leader's column starts on nothing: the first Down reaches Vega's
  // Kick, the second Moss's.
  bench.keys({gfx::Key::Down});
  bench.keys({gfx::Key::Down});
  const gfx::RecordingCanvas& drawn = bench.harness.draw();
  const std::optional<Text> moss = drawn_text(drawn, "Moss");
  ASSERT_TRUE(moss.has_value());
  std::vector<gfx::Rect> bands;
  for (const auto& rect : drawn.all<gfx::RecordingCanvas::FillRect>()) {
    // A selection band is known by its size alone, so another fill of exactly this width and
    // height would be counted as a second band.
    if (rect.rect.w == screens::kSocialBandWidth && rect.rect.h == screens::kSocialRowPitch)
      bands.push_back(rect.rect);
  }
  // Both columns have rows, yet there is one band. The x checked below, 16 in from the content's
  // left edge, places it in the party column, which has the focus.
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_FLOAT_EQ(bands[0].y, moss->baseline.y - 18.0f);
  EXPECT_FLOAT_EQ(bands[0].x, bench.content().x + 16.0f);
}

// The texts of the invite row whose Accept button answers `accept`, in
// drawing order, each checked to end before that button.
Strings invite_row(const SocialBench& bench, const gfx::RecordingCanvas& drawn, const SocialAction& accept) {
  const std::vector<SocialHitArea> areas = bench.areas();
  // The button is found by its whole action, kind and id, as several invites can be listed at once
  // and each has an Accept of its own.
  const auto button =
      std::find_if(areas.begin(), areas.end(), [&](const SocialHitArea& a) { return a.action == accept; });
  if (button == areas.end()) {
    // The empty list returned after this failure also fails at the callers, which expect a
    // sentence or assert that the row isn't empty.
    ADD_FAILURE() << "no Accept for invite " << accept.id;
    return {};
  }
  const gfx::Rect band = button->rect;
  Strings row;
  for (const Text& text : texts(drawn)) {
    // The button's height marks out the row: each text to its left whose baseline lies between the
    // button's top and bottom belongs to the invite. That takes in both lines of a wrapped one.
    if (text.baseline.x >= band.x || text.baseline.y < band.y || text.baseline.y > band.y + band.h) continue;
    // The width is measured at the size the text was drawn with, because a line may be set smaller
    // to fit. The end must leave 8 free before the button.
    const float end = text.baseline.x + gfx::measure_text(text.text, gfx::Font::ui(), text.size).width;
    EXPECT_LE(end, band.x - 8.0f) << text.text;
    EXPECT_GE(text.size, 12) << text.text;
    EXPECT_LE(text.size, 14) << text.text;
    row.push_back(text.text);
  }
  return row;
}

// Puts a wrapped sentence back together, so the checks needn't know where it broke: "Friend 1
// invited you to" and "hideout" give the same string as the unbroken line.
std::string joined(const Strings& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : " ") + line;
  return out;
}

// Who invited is what the player needs: at every window size the inviter's
// name is read whole, and the rest of the line is set smaller or goes onto a
// second line, never past the row's buttons.
TEST(SocialScreenDraw, AnInviteKeepsTheInvitersNameWholeAndWrapsTheRestBeforeItsButtons) {
  const SocialScene scene = *social_scene("invites");
  for (const gfx::Point size :
       {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f}, gfx::Point{1920.0f, 1080.0f}}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    SocialBench bench(scene, size);
    const gfx::RecordingCanvas& drawn = bench.harness.draw();
    EXPECT_EQ(joined(invite_row(bench, drawn, action(Kind::AcceptHideoutInvite, 91))),
              "Friend 1 invited you to hideout");
    EXPECT_EQ(joined(invite_row(bench, drawn, action(Kind::AcceptPartyInvite, 92))),
              "Frieda Marlowe invited you");
    // A name as long as the social server sends them is cut only when it does
    // not fit a line by itself; what follows it is still read whole.
    const Strings longest = invite_row(bench, drawn, action(Kind::AcceptHideoutInvite, 93));
    ASSERT_FALSE(longest.empty());
    EXPECT_TRUE(longest.front().starts_with("Quartermaster")) << longest.front();
    EXPECT_TRUE(joined(longest).ends_with(" invited you to hideout")) << joined(longest);
    const std::string name = "Quartermaster Oleander Vasquez";
    // The name may be cut only if it doesn't fit whole. The first line must then end in "..." and
    // the rest must stand on a second line, so shortening never costs the words after the name.
    if (longest.front().find(name) == std::string::npos) {
      EXPECT_TRUE(longest.front().ends_with("...")) << longest.front();
      EXPECT_EQ(longest.size(), 2u);
    }
  }
}

TEST(SocialScreenDraw, AMeasuringWalkFindsWhatAWalkOfEveryRowFinds) {
  // A sink that only counts the rows handed to it, which gives the full walk a number to hold
  // against the measured one.
  class Counter final : public screens::SocialRowSink {
   public:
    void row(const screens::SocialRow& /*row*/) override { ++rows; }
    std::size_t rows = 0;
  };
  for (const std::string_view fixture : {"party-leader", "party-member", "friends-30", "search-5", "no-snapshot"}) {
    for (const bool box_active : {false, true}) {
      SCOPED_TRACE(std::string(fixture) + (box_active ? ", box active" : ""));
      SocialScene scene = *social_scene(fixture);
      scene.roster = social_roster(7);
      // `in` points into `scene`, so the scene must outlive it, the facts and both walks. A
      // fixture without a snapshot passes a null pointer, which the walks have to accept.
      const screens::SocialInputs in{scene.social ? &*scene.social : nullptr, scene.display_name, scene.roster,
                                     scene.world.has_value(), box_active};
      const screens::SocialFacts facts(in);
      const screens::SocialPlacement where{social_content({1280.0f, 720.0f}), 35.0f, 60.0f};
      for (const auto column : {screens::SocialColumn::Party, screens::SocialColumn::Friends}) {
        Counter every;
        const float height =
            screens::walk_social_column(in, facts, where, column, screens::SocialWalk::Everything, every);
        // Measuring takes a path of its own to the same two answers. If a row kind were added to
        // one path and not the other, height or row count would differ here for a fixture that has
        // such a row.
        const screens::SocialColumnSize measured = screens::measure_social_column(in, facts, where, column);
        EXPECT_FLOAT_EQ(measured.height, height);
        EXPECT_EQ(measured.rows, every.rows);
      }
    }
  }
}

// At every size, and at 1024 x 600 above all: the buttons of neighbouring rows
// stand apart, every header keeps clear of the buttons above it, and the rows
// of one invites section read at one text size.
TEST(SocialScreenDraw, RowsButtonsHeadersAndInvitesStandApart) {
  constexpr float kButtonGap = 4.0f;
  constexpr float kHeaderRoom = 6.0f;
  for (const gfx::Point size : {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f}}) {
    for (const char* fixture : {"invites", "party-leader", "friends-30"}) {
      SCOPED_TRACE(testing::Message() << fixture << " at " << size.x);
      SocialBench bench(*social_scene(fixture), size);
      const gfx::RecordingCanvas& canvas = bench.harness.draw();
      std::vector<gfx::Rect> buttons;
      // Buttons are taken from the canvas's region marks, not from the hit areas, so disabled ones
      // that can't be clicked may count too. A mark may carry no region and is then passed over.
      for (const auto& mark : canvas.region_marks()) {
        if (mark.region && mark.region->kind == gfx::RegionKind::Button) buttons.push_back(mark.region->rect);
      }
      // The comparisons are strict, so buttons that merely touch side by side don't count as being
      // above one another.
      const auto across = [](const gfx::Rect& a, const gfx::Rect& b) { return a.x < b.x + b.w && b.x < a.x + a.w; };
      for (const gfx::Rect& a : buttons) {
        for (const gfx::Rect& b : buttons) {
          // A pair is judged from its upper button only; the turn in which b is the higher one is
          // skipped, as the difference below would come out negative.
          if (&a == &b || !across(a, b) || b.y < a.y) continue;
          if (b.y == a.y) continue;
          // The gap runs from the upper button's lower edge: one at y 100 and 20 high needs the
          // next to start at 124 or lower.
          EXPECT_GE(b.y - (a.y + a.h), kButtonGap) << a.y << " / " << b.y;
        }
      }
      std::set<std::uint16_t> invite_sizes;
      std::size_t invite_lines = 0;
      for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
        const gfx::TextMetrics ink = gfx::measure_text(text.text, gfx::Font::ui(), text.size);
        // The baseline minus offset_y is the top of the visible letters, so the room above a
        // header is measured from its ink and not from its line height.
        const gfx::Rect box{text.baseline.x, text.baseline.y - ink.offset_y, ink.width, ink.height};
        if (text.size == 18 && box.y >= bench.content().y - 20.0f) {  // a header, not the close box's X
          // The header's column: its rows' buttons stand at the column's right.
          const gfx::Rect column{box.x, box.y, bench.content().w / 2.0f - 20.0f, box.h};
          for (const gfx::Rect& button : buttons) {
            // Buttons that start below the header's top are its own section's rows and are left
            // out; those above must end at least 6 before the header's ink.
            if (!across(column, button) || button.y > box.y) continue;
            EXPECT_GE(box.y - (button.y + button.h), kHeaderRoom) << text.text;
          }
        }
        // An invite's line, or the "hideout" its line wrapped onto a second.
        if (text.text.find("invited you") != std::string::npos || text.text == "hideout") {
          invite_sizes.insert(text.size);
          ++invite_lines;
        }
      }
      // The size check below also holds for an empty set, so the invites fixture must first show
      // that its three invites were found.
      if (std::string_view{fixture} == "invites") {
        EXPECT_GE(invite_lines, 3U);
      }
      EXPECT_LE(invite_sizes.size(), 1U);
    }
  }
}

TEST(SocialScreenDraw, HostileNamesAreBoundedAndFitted) {
  SocialScene scene = *social_scene("party-leader");
  // One name goes in as an online friend and the other as a party member, so both columns have to
  // shorten what they draw. The bound is on the length of the text handed to the canvas, not on
  // its width.
  const std::string huge(100'000, 'W');
  scene.social->presence = {{1000, huge, proto::OnlineStatus::Online, {}}};
  scene.social->party->members[1].display_name = huge;
  SocialBench bench(scene);
  for (const Text& text : texts(bench.harness.draw())) EXPECT_LT(text.text.size(), 400u);
}

// The game screen under an overlay, as far as notices go: the HUD's texts in
// the corners, three notice cards over everything, and where they were put.
class NoticeRoot final : public ui::Screen {
 public:
  NoticeRoot() {
    cards_.push(0, "Blueprint scanned", std::string("Viper frame added to your blueprints"));
    cards_.push(32, "Cargo launched", std::string("3 items on their way to your hideout"));
    cards_.push(35, "Vex is online");
    // Ten steps of 0.1 s let the cards' arrival run out, so the placements are those of cards at
    // rest.
    for (int i = 0; i < 10; ++i) cards_.update(0.1f);  // settled, fully shown
  }
  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Game; }
  [[nodiscard]] bool is_overlay() const override { return false; }
  ui::ScreenTransition update(ui::ScreenContext& /*ctx*/, float /*dt*/) override {
    return ui::screen_transition::None{};
  }
  void handle_input(ui::ScreenContext& /*ctx*/, const ui::InputAction& /*action*/) override {}
  [[nodiscard]] bool captures_input() const override { return false; }
  [[nodiscard]] bool is_transparent() const override { return false; }
  void draw(ui::DrawContext& ctx) override {
    const gfx::Font font = gfx::Font::ui();
    const gfx::Point size = ctx.canvas.surface_size();
    ctx.canvas.draw_text("[!] GUEST: Rook", {15, 24}, font, 16, gfx::kWhite);
    ctx.canvas.draw_text("INSTANCE PLAYERS", {18, 118}, font, 14, gfx::kWhite);
    const std::array<std::string_view, 6> vitals{"VANGUARD RIG", "SH", "AR", "HP", "SP", "WT"};
    // The lines stand 18 apart, from 112 above the bottom edge for the first to 112 - 5 * 18 = 22
    // above it for the sixth.
    for (std::size_t i = 0; i < vitals.size(); ++i) {
      ctx.canvas.draw_text(vitals[i], {18, size.y - 112 + 18 * static_cast<float>(i)}, font, 14, gfx::kWhite);
    }
    ctx.canvas.draw_text("Viper 18/30", {size.x - 90, size.y - 190}, font, 14, gfx::kWhite);
  }
  void draw_foreground(ui::DrawContext& ctx) override {
    // Placement is asked for here and not in draw(), because it needs the controls and texts of
    // the overlay on top. This screen registers no controls itself, yet the test requires the list
    // to be filled.
    places_ = cards_.placements(ctx.canvas.surface_size().x, ctx.canvas.surface_size().y, ui::kToastStackTop,
                                ctx.controls, ctx.texts);
    // A copy is kept so that the test can compare the cards with the very controls the placement
    // was given, after the drawing is over.
    controls_.assign(ctx.controls.begin(), ctx.controls.end());
  }
  [[nodiscard]] const std::vector<std::optional<gfx::Rect>>& places() const { return places_; }
  [[nodiscard]] const std::vector<gfx::Rect>& controls() const { return controls_; }

 private:
  ui::ToastCards cards_;
  std::vector<std::optional<gfx::Rect>> places_;
  std::vector<gfx::Rect> controls_;
};

// Strict comparisons: rectangles that share just an edge don't meet, so a card ending at x 300 is
// clear of a control starting there.
bool meet(const gfx::Rect& a, const gfx::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Notices arriving while the social screen, the bench or the inventory is
// open stand together at every window size: all of them, in the order they
// came, one below the other in one column, clear of every button, row and tab
// of the screen, and of the inventory's equipment and quick slots.
TEST(SocialScreenDraw, NoticeCardsStandTogetherOverTheOpenScreenAtEverySize) {
  const gfx::Point sizes[] = {{1024, 600}, {1280, 720}, {1920, 1080}};
  for (const gfx::Point size : sizes) {
    for (const std::string_view overlay : {"social friends-30", "bench modify", "inventory ground"}) {
      SCOPED_TRACE(::testing::Message() << overlay << " at " << size.x << "x" << size.y);
      ScreenHarness harness(size);
      const screens::InventoryScreen* shown_inventory = nullptr;
      auto root = std::make_unique<NoticeRoot>();
      // The plain pointer is taken before the move, after which `root` is empty. The stack owns
      // the screen from then on, so the pointer is good only while the harness keeps it there.
      const NoticeRoot* notices = root.get();
      harness.stack().enter_root(std::move(root));
      const SocialScene scene = *social_scene("friends-30");
      if (overlay == "social friends-30") {
        // The social overlay reads its lists from the harness, so these are filled in before the
        // frame that runs it.
        harness.social = scene.social;
        harness.display_name = scene.display_name;
        harness.roster = scene.roster;
        harness.stack().push_overlay(social_fixture("friends-30", size));
      } else if (overlay == "bench modify") {
        harness.stack().push_overlay(crafting_bench_fixture("modify"));
      } else {
        auto inventory = inventory_fixture("ground");
        shown_inventory = inventory.get();
        harness.stack().push_overlay(std::move(inventory));
      }
      // Drawing is what runs draw_foreground and fills the places and controls read below. The
      // frame goes first so that the pushed overlay is in place by then; the canvas itself isn't
      // needed.
      harness.frame({});
      (void)harness.draw();
      std::vector<gfx::Rect> slots;
      // Equipment slots are worked out from the inventory's own origin and checked apart from the
      // controls. For the other overlays the list stays empty and its loop does nothing.
      if (shown_inventory != nullptr) {
        const gfx::Point at = shown_inventory->equipment_origin();
        for (const ui::SlotRect& slot : ui::equipment_slot_rects(at.x, at.y)) slots.push_back(slot.rect);
      }
      const auto& places = notices->places();
      ASSERT_EQ(places.size(), 3u);
      // Without this, an overlay that reported no controls would let the overlap loop pass with
      // nothing compared.
      ASSERT_FALSE(notices->controls().empty());
      for (std::size_t i = 0; i < places.size(); ++i) {
        // A card without a rectangle is still waiting for room. All three must be placed at once,
        // and the assertion also guards the dereference that follows.
        ASSERT_TRUE(places[i].has_value()) << "card " << i << " waits";
        const gfx::Rect& card = *places[i];
        EXPECT_FLOAT_EQ(card.x, places[0]->x) << i;
        if (i > 0) {
          // Each card starts 8 below the end of the one pushed before it, which checks order and
          // spacing together; a card 60 high at y 80 puts the next at 148.
          EXPECT_FLOAT_EQ(card.y, places[i - 1]->y + places[i - 1]->h + 8) << i;
        }
        EXPECT_GE(card.x, 0.0f) << i;
        EXPECT_LE(card.y + card.h, size.y) << i;
        for (const gfx::Rect& control : notices->controls()) {
          EXPECT_FALSE(meet(card, control)) << "card " << i << " over a control at " << control.x << ","
                                            << control.y;
        }
        for (const gfx::Rect& slot : slots) {
          EXPECT_FALSE(meet(card, slot)) << "card " << i << " over a slot at " << slot.x << "," << slot.y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace ferrow::test::social_screen_draw_test
