// The social overlay's behaviour: presses on rows and buttons, the
// confirmation dialogs, the keyboard list, the add-friend box with its search,
// scrolling, the health watch and the offline gate.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/button_focus.hpp"

#include "ferrow/screens/station_screens.hpp"
#include "ferrow/ui/screen_factory.hpp"

#include "social_screen_support.hpp"
#include "station_test_support.hpp"
#include "ferrow/session/social_session.hpp"

namespace ferrow::test {
namespace {

using namespace social_test;
using Kind = SocialActionKind;
using Strings = std::vector<std::string>;
using gfx::Key;

constexpr std::string_view kClearSearch = "55";

SocialScene leader_scene() {
  return *social_scene("party-leader");
}

TEST(SocialScreen, TheGameLoopsFactoryBuildsItInItsInitialState) {
  ui::PlaceholderScreenFactory factory;
  screens::register_station_screens(factory);
  const auto built = factory.make(ui::screen_request::Social{});
  const auto* social = ui::screen_as<SocialScreen>(*built);
  ASSERT_NE(social, nullptr);
  EXPECT_EQ(social->selected(), 0u);
  EXPECT_FALSE(social->add_friend_active());
  EXPECT_FALSE(social->confirm_dialog().has_value());
}

TEST(SocialScreen, KickOpensItsDialogWhichEnterConfirmsAndEscapeCancels) {
  struct Case {
    Key key;
    Strings queued;
    std::optional<std::string> notice;
  };
  for (const Case& c : {Case{Key::Return, {"46:8"}, "Player kicked"}, Case{Key::Escape, {}, std::nullopt}}) {
    SocialBench bench(leader_scene());
    EXPECT_EQ(bench.click(bench.centre_of(action(Kind::KickMember, 8))), Strings{});
    ASSERT_TRUE(bench.screen->confirm_dialog().has_value());
    EXPECT_EQ(bench.screen->confirm_dialog()->title, "Kick Member");
    EXPECT_EQ(bench.screen->confirm_dialog()->confirm_button.label, "KICK");

    EXPECT_EQ(bench.keys({c.key}), c.queued);
    EXPECT_FALSE(bench.screen->confirm_dialog().has_value());
    EXPECT_EQ(bench.screen->notice(), c.notice);
    bench.frame({});
    EXPECT_EQ(bench.harness.stack().size(), 2u) << "the overlay stays open";
  }
}

TEST(SocialScreen, ConfirmationDialogsNameTheirActionForPressesAndEnter) {
  struct Case {
    SocialAction pressed;
    std::string_view title;
    std::string_view confirm;
    Strings queued;
  };
  const std::vector<Case> cases = {
      {action(Kind::LeaveParty), "Leave Party", "LEAVE", {"48"}},
      {action(Kind::DisbandParty), "Disband Party", "DISBAND", {"49"}},
      {action(Kind::RemoveFriend, 1000), "Remove Friend", "REMOVE", {"53:1000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SocialBench bench(leader_scene());
    EXPECT_EQ(bench.click(bench.centre_of(c.pressed)), Strings{});
    ASSERT_TRUE(bench.screen->confirm_dialog().has_value());
    EXPECT_EQ(bench.screen->confirm_dialog()->title, c.title);
    EXPECT_EQ(bench.screen->confirm_dialog()->confirm_button.label, c.confirm);
    EXPECT_EQ(bench.keys({Key::Return}), c.queued);
  }
}

// A double click on a control that asks first opens its question and
// leaves it open: the second click is no answer, wherever it lands under
// the question. A click of its own on CANCEL then answers.
TEST(SocialScreen, ADoubleClickOnAControlThatAsksLeavesItsQuestionOpen) {
  for (const SocialAction& pressed :
       {action(Kind::LeaveParty), action(Kind::DisbandParty), action(Kind::KickMember, 8)}) {
    SCOPED_TRACE(static_cast<int>(pressed.kind));
    SocialBench bench(leader_scene());
    const gfx::Point at = bench.centre_of(pressed);
    FrameInput release;
    release.pointer = at;
    release.left_released = true;
    EXPECT_EQ(bench.click(at), Strings{});
    ASSERT_TRUE(bench.screen->confirm_dialog().has_value());
    EXPECT_EQ(bench.frame(release, 0.05f), Strings{});
    EXPECT_EQ(bench.frame(FrameInput::click(at), 0.05f), Strings{});
    EXPECT_EQ(bench.frame(release, 0.05f), Strings{});
    ASSERT_TRUE(bench.screen->confirm_dialog().has_value()) << "the second click did not cancel";
    EXPECT_TRUE(bench.screen->pending_confirm().has_value());
    const gfx::Rect cancel = bench.screen->confirm_dialog()->cancel_button.rect;
    EXPECT_EQ(bench.frame(FrameInput::click({cancel.x + 10.0f, cancel.y + 10.0f}), 1.0f), Strings{});
    EXPECT_FALSE(bench.screen->confirm_dialog().has_value());
    EXPECT_FALSE(bench.screen->pending_confirm().has_value());
  }
}

TEST(SocialScreen, DialogsNameWhomOrWhatTheyActOn) {
  struct Case {
    const char* name;
    std::size_t members;  // 0: the fixture's party of four
    SocialAction pressed;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"kick", 0, action(Kind::KickMember, 8), "Are you sure you want to kick Moss?"},
      {"remove", 0, action(Kind::RemoveFriend, 1000), "Are you sure you want to remove Friend 1 from your friends?"},
      {"leave", 0, action(Kind::LeaveParty), "Are you sure you want to leave the party with Vega, Moss and Ilse?"},
      {"disband", 0, action(Kind::DisbandParty),
       "Are you sure you want to disband the party with Vega, Moss and Ilse?"},
      {"a party of six", 6, action(Kind::LeaveParty),
       "Are you sure you want to leave the party with Ally 1, Ally 2, Ally 3 and 2 more?"},
      {"a party of two", 2, action(Kind::DisbandParty), "Are you sure you want to disband the party with Ally 1?"},
      {"alone", 1, action(Kind::LeaveParty), "Are you sure you want to leave the party?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocialScene scene = leader_scene();
    if (c.members > 0) {
      auto& members = scene.social->party->members;
      members.resize(1);  // the local leader
      for (std::size_t i = 1; i < c.members; ++i)
        members.push_back(social_member(200 + i, "Ally " + std::to_string(i)));
      scene.social->party->max_size = 8;
    }
    SocialBench bench(scene);
    EXPECT_EQ(bench.click(bench.centre_of(c.pressed)), Strings{});
    ASSERT_TRUE(bench.screen->confirm_dialog().has_value());
    EXPECT_EQ(bench.screen->confirm_dialog()->message, c.message);
  }
}

// Accepting an invite takes the player out of the party they are in: with
// others in it, the player is asked first, naming that party and the one
// joined; Escape keeps the party, Enter joins. Without others nothing is
// lost and the invite is accepted at once.
TEST(SocialScreen, AcceptingAnInviteThatLeavesAPartyWithOthersAsksFirst) {
  constexpr std::uint64_t kVexInvite = 31;
  struct Case {
    const char* name;
    std::string fixture;
    std::size_t members;                 // 0: the fixture's party of four
    std::optional<std::string> message;  // none: no question
  };
  const std::vector<Case> cases = {
      {"leading a party", "party-leader", 0,
       "Are you sure you want to leave the party with Vega, Moss and Ilse to join Vex's party?"},
      {"a member of a party", "party-member", 0,
       "Are you sure you want to leave the party with Vega, Moss and Ilse to join Vex's party?"},
      {"leading a party of two", "party-leader", 2,
       "Are you sure you want to leave the party with Vega to join Vex's party?"},
      {"alone in a party", "party-leader", 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocialScene scene = *social_scene(c.fixture);
    if (c.members > 0) scene.social->party->members.resize(c.members);
    scene.social->pending_invites = {{kVexInvite, 9001, "Vex", proto::InviteType::Party}};
    SocialBench bench(scene);
    const gfx::Point accept = bench.centre_of(action(Kind::AcceptPartyInvite, kVexInvite));
    if (!c.message) {
      EXPECT_EQ(bench.click(accept), Strings{"42:31"});
      EXPECT_FALSE(bench.screen->confirm_dialog().has_value());
      continue;
    }
    EXPECT_EQ(bench.click(accept), Strings{});
    ASSERT_TRUE(bench.screen->confirm_dialog().has_value());
    EXPECT_EQ(bench.screen->confirm_dialog()->title, "Join Party");
    EXPECT_EQ(bench.screen->confirm_dialog()->message, *c.message);
    EXPECT_EQ(bench.screen->confirm_dialog()->confirm_button.label, "JOIN");
    // Escape keeps the party: nothing is sent.
    EXPECT_EQ(bench.keys({Key::Escape}), Strings{});
    EXPECT_FALSE(bench.screen->confirm_dialog().has_value());
    EXPECT_EQ(bench.frame({}, 0.5f), Strings{});
    EXPECT_EQ(bench.click(accept), Strings{});
    ASSERT_TRUE(bench.screen->confirm_dialog().has_value());
    EXPECT_EQ(bench.keys({Key::Return}), Strings{"42:31"});
    EXPECT_EQ(bench.screen->notice(), "Invite accepted");
  }
}

// The keys reach the same question: the invite's Accept in the party
// column, as the leader.
TEST(SocialScreen, TheKeysAcceptingAnInviteAskFirstToo) {
  SocialScene scene = leader_scene();
  scene.social->pending_invites = {{31, 9001, "Vex", proto::InviteType::Party}};
  SocialBench bench(scene);
  ASSERT_TRUE(keys_onto(bench, action(Kind::AcceptPartyInvite, 31)));
  EXPECT_EQ(bench.keys({Key::Return}), Strings{});
  ASSERT_TRUE(bench.screen->confirm_dialog().has_value());
  EXPECT_EQ(bench.screen->confirm_dialog()->title, "Join Party");
  EXPECT_EQ(bench.keys({Key::Escape}), Strings{});
  EXPECT_FALSE(bench.screen->confirm_dialog().has_value());
}

TEST(SocialScreen, EnterOnAKickEntryAsksFirstAndSendsTheIdTakenAtThePress) {
  SocialBench bench(leader_scene());
  // The first entry: the Kick of the first other member, Vega (7).
  ASSERT_TRUE(keys_onto(bench, action(Kind::KickMember, 7)));
  EXPECT_EQ(bench.keys({Key::Return}), Strings{});
  ASSERT_TRUE(bench.screen->confirm_dialog().has_value());
  EXPECT_EQ(bench.screen->confirm_dialog()->title, "Kick Member");
  ASSERT_TRUE(bench.screen->pending_confirm().has_value());
  EXPECT_EQ(bench.screen->pending_confirm()->action, action(Kind::KickMember, 7));

  // Someone joins above Vega: entry 0 is now theirs, the dialog keeps Vega.
  auto& members = bench.scene().social->party->members;
  members.insert(members.begin() + 1, social_member(11, "Ash"));
  bench.scene().social->party->max_size = 5;
  // A while later (the Enter that asked is no answer to the question).
  EXPECT_EQ(bench.frame({}, 1.0f), Strings{});
  EXPECT_EQ(bench.keys({Key::Return}), Strings{"46:7"});
  EXPECT_EQ(bench.screen->notice(), "Player kicked");
}

// The keyboard highlight stays on its control while the lists change under
// it, one frame after another (players join the party above it, a member
// leaves, a friend comes online above it), and Enter acts on that control;
// once the control is gone with its row, the highlight is on nothing and
// Enter does nothing.
TEST(SocialScreen, TheHighlightFollowsItsControlWhenTheListsChange) {
  using Change = std::function<void(session::SocialSnapshot&)>;
  const auto joins = [](std::uint64_t id, std::string name) -> Change {
    return [id, name](session::SocialSnapshot& social) { social.party->members.push_back(social_member(id, name)); };
  };
  const Change moss_leaves = [](session::SocialSnapshot& social) {
    std::erase_if(social.party->members, [](const proto::PartyMember& m) { return m.user_id == 8; });
  };
  const Change pal_online = [](session::SocialSnapshot& social) {
    social.presence.insert(social.presence.begin(), {4242, "Pal", proto::OnlineStatus::Online, std::nullopt});
  };
  const Change invite_withdrawn = [](session::SocialSnapshot& social) { social.pending_invites.clear(); };
  constexpr std::uint64_t kVexInvite = 31;
  struct Case {
    const char* name;
    bool friends_column;
    SocialAction on;
    std::vector<Change> changes;
    bool kept;  // else nothing
  };
  const std::vector<Case> cases = {
      {"Nyx joins, then Rook", false, action(Kind::AcceptPartyInvite, kVexInvite),
       {joins(20, "Nyx"), joins(21, "Rook")}, true},
      {"a member above it leaves", false, action(Kind::AcceptPartyInvite, kVexInvite), {moss_leaves}, true},
      {"on a Kick, a player joins", false, action(Kind::KickMember, 9), {joins(20, "Nyx")}, true},
      {"a friend comes online above it", true, action(Kind::RemoveFriend, 1003), {pal_online}, true},
      {"its invite is withdrawn", false, action(Kind::AcceptPartyInvite, kVexInvite), {invite_withdrawn}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocialScene scene = leader_scene();
    scene.social->party->max_size = 8;
    scene.social->pending_invites = {{kVexInvite, 9001, "Vex", proto::InviteType::Party}};
    SocialBench bench(scene);
    const auto column = c.friends_column ? screens::SocialColumn::Friends : screens::SocialColumn::Party;
    if (c.friends_column) {
      EXPECT_EQ(bench.keys({Key::Tab}), Strings{});
    }
    const auto entries = [&bench, column] { return screens::social_entries(bench.inputs(), column); };
    ASSERT_TRUE(keys_onto(bench, c.on));
    for (const Change& change : c.changes) {
      change(*bench.scene().social);
      EXPECT_EQ(bench.frame({}), Strings{});
      const std::vector<SocialAction> now = entries();
      if (c.kept) {
        ASSERT_LT(bench.screen->selected(), now.size());
        EXPECT_EQ(now[bench.screen->selected()], c.on);
      } else {
        EXPECT_EQ(bench.screen->highlighted(), std::nullopt);
        EXPECT_EQ(bench.screen->highlighted_row(), std::nullopt);
      }
    }
    EXPECT_EQ(bench.keys({Key::Return}), Strings{});
    // Each of these asks first.
    const std::optional<screens::SocialConfirm> asked =
        c.kept ? std::optional(screens::SocialConfirm{c.on}) : std::nullopt;
    EXPECT_EQ(bench.screen->pending_confirm(), asked);
  }
}

TEST(SocialScreen, EveryOtherEntryActsAtOnceOnEnter) {
  SocialScene scene = leader_scene();
  scene.social->party.reset();
  scene.social->pending_invites = {{31, 7, "Vega", proto::InviteType::Hideout}};
  scene.roster = {};
  SocialBench bench(std::move(scene));
  // Party column: Accept (hideout), Decline, Cancel of the sent invite.
  EXPECT_EQ(bench.keys({Key::Return}), (Strings{"42:31", "58"}));
  EXPECT_EQ(bench.screen->notice(), "Joining hideout...");
  bench.frame({});
  EXPECT_FALSE(bench.screen->confirm_dialog().has_value());
  EXPECT_EQ(bench.keys({Key::Down}), Strings{});
  EXPECT_EQ(bench.keys({Key::Return}), Strings{"43:31"});
  EXPECT_EQ(bench.keys({Key::Down}), Strings{});
  EXPECT_EQ(bench.keys({Key::Return}), Strings{"44:77"});
  // No wrap at the end; up steps back one entry per press.
  EXPECT_EQ(bench.keys({Key::Down}), Strings{});
  EXPECT_EQ(bench.screen->selected(), 2u);
  EXPECT_EQ(bench.keys({Key::Up}), Strings{});
  EXPECT_EQ(bench.screen->selected(), 1u);
}

// The game loop hands a capturing menu the held direction keys every frame:
// the list steps once per press, however long the key stays down.
TEST(SocialScreen, AHeldDirectionStepsOncePerPress) {
  FrameInput down;
  down.movement = {0.0f, 1.0f};
  FrameInput up;
  up.movement = {0.0f, -1.0f};
  // The down arrow goes down in the first frame of its hold.
  FrameInput arrow = FrameInput::press({Key::Down});
  arrow.movement = down.movement;
  const FrameInput rest;
  struct Case {
    const char* name;
    std::vector<FrameInput> frames;
    std::size_t selected;
  };
  const std::vector<Case> cases = {
      {"S held for half a second", std::vector<FrameInput>(30, down), 1},
      {"S pressed twice", {down, down, rest, down, down}, 2},
      {"the down arrow held", {arrow, down, down, down}, 1},
      {"the down arrow pressed twice", {arrow, down, rest, arrow}, 2},
      {"S held, then W", {down, down, up, up}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Out of a party the column starts on its first entry, the first
    // player's Invite: Invite, Invite, Cancel.
    SocialScene scene = leader_scene();
    scene.social->party.reset();
    SocialBench bench(scene);
    ASSERT_EQ(bench.screen->highlighted(), action(Kind::InvitePlayer, 500));
    for (const FrameInput& frame : c.frames) EXPECT_EQ(bench.frame(frame), Strings{});
    EXPECT_EQ(bench.screen->selected(), c.selected);
  }
}

// Tab gives the keys the other column. A column whose every control takes
// something away (the full party's friends offer only Remove) starts on
// nothing: Enter there does nothing, and the first Down reaches its first
// entry.
TEST(SocialScreen, TabSwitchesTheKeyboardColumn) {
  SocialBench bench(leader_scene());
  EXPECT_EQ(bench.keys({Key::Down}), Strings{});
  EXPECT_EQ(bench.screen->highlighted(), action(Kind::KickMember, 7));
  EXPECT_EQ(bench.keys({Key::Tab}), Strings{});
  EXPECT_EQ(bench.screen->focused_column(), screens::SocialColumn::Friends);
  EXPECT_EQ(bench.screen->highlighted(), std::nullopt);
  EXPECT_EQ(bench.keys({Key::Return}), Strings{});
  EXPECT_FALSE(bench.screen->confirm_dialog().has_value());
  EXPECT_EQ(bench.keys({Key::Down}), Strings{});
  EXPECT_EQ(bench.screen->highlighted(), action(Kind::RemoveFriend, 1000));
  EXPECT_EQ(bench.keys({Key::Tab}), Strings{});
  EXPECT_EQ(bench.screen->focused_column(), screens::SocialColumn::Party);
}

// An online friend's row takes the keys to what its buttons do, in their
// order: Invite (or Accept) first, then Remove; the button Enter acts on
// carries the keys' mark.
TEST(SocialScreen, TheKeysReachAnOnlineFriendsInviteThenItsRemove) {
  SocialScene scene = leader_scene();
  scene.social->party->max_size = 8;
  scene.social->presence = {{4242, "Pal", proto::OnlineStatus::Online, std::nullopt}};
  SocialBench bench(scene);
  // The mark is a frame the gap outside the button's own outline (the
  // buttons and the panel have outlines of the same thickness).
  const auto marked = [&bench](const SocialAction& entry) {
    const gfx::Point centre = bench.centre_of(entry);
    std::vector<gfx::Rect> around;
    for (const auto& outline : bench.harness.draw().all<gfx::RecordingCanvas::RectOutline>()) {
      if (outline.thickness == screens::kFocusMarkThickness && ui::rect_contains(outline.rect, centre))
        around.push_back(outline.rect);
    }
    const auto narrowest = std::ranges::min_element(around, {}, &gfx::Rect::w);
    if (narrowest == around.end()) return false;
    return std::ranges::any_of(around, [&narrowest](const gfx::Rect& r) {
      return r.w == narrowest->w + 2.0f * screens::kFocusMarkGap && r.h == narrowest->h + 2.0f * screens::kFocusMarkGap;
    });
  };
  EXPECT_EQ(bench.keys({Key::Tab}), Strings{});
  EXPECT_TRUE(marked(action(Kind::InvitePlayer, 4242)));
  EXPECT_FALSE(marked(action(Kind::RemoveFriend, 4242)));
  EXPECT_EQ(bench.keys({Key::Return}), Strings{"45:4242"});
  EXPECT_EQ(bench.keys({Key::Down}), Strings{});
  EXPECT_TRUE(marked(action(Kind::RemoveFriend, 4242)));
  EXPECT_EQ(bench.keys({Key::Return}), Strings{});
  ASSERT_TRUE(bench.screen->pending_confirm().has_value());
  EXPECT_EQ(bench.screen->pending_confirm()->action, action(Kind::RemoveFriend, 4242));
}

TEST(SocialScreen, ActionsQueueTheirRequestsAndNotice) {
  struct Case {
    SocialAction pressed;
    Strings queued;
    std::string_view notice;
    bool in_party = true;  // else the player is in none: an invite's Accept acts at once
  };
  SocialScene scene = leader_scene();
  scene.social->pending_invites = {{31, 55, "Zed", proto::InviteType::Party},
                                   {32, 56, "Yu", proto::InviteType::Hideout}};
  scene.social->friend_requests = {{"Wren", 61, 2001}};
  scene.social->friends.push_back({3001, "Calder", proto::FriendshipStatus::PendingOutgoing, std::nullopt});
  scene.roster = social_roster(1);
  scene.social->party->max_size = 8;
  const std::vector<Case> cases = {
      {action(Kind::PromoteMember, 8), {"47:8"}, "Promoted to leader"},
      {action(Kind::InviteToHideout, 8), {"57:8"}, "Hideout invite sent"},
      {action(Kind::InvitePlayer, 500), {"45:500"}, "Invite sent"},
      {action(Kind::AcceptPartyInvite, 31), {"42:31"}, "Invite accepted", false},
      // The second request goes out before the party arrives; the hideout
      // follow joins the leader once it does.
      {action(Kind::AcceptHideoutInvite, 32), {"42:32", "58"}, "Joining hideout...", false},
      {action(Kind::DeclineInvite, 31), {"43:31"}, "Invite declined"},
      {action(Kind::CancelOutgoingInvite, 77), {"44:77"}, "Invite cancelled"},
      {action(Kind::AcceptFriendRequest, 61), {"51:61"}, "Request accepted"},
      {action(Kind::DeclineFriendRequest, 61), {"52:61"}, "Request declined"},
      {action(Kind::CancelFriendRequest, 3001), {"53:3001"}, "Request cancelled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    SocialScene shown = scene;
    if (!c.in_party) shown.social->party.reset();
    SocialBench bench(shown);
    EXPECT_EQ(bench.click(bench.centre_of(c.pressed)), c.queued);
    EXPECT_EQ(bench.screen->notice(), c.notice);
  }
}

TEST(SocialScreen, ADoubleClickOnInviteSendsOneInviteUntilItIsAnswered) {
  SocialScene scene = leader_scene();
  scene.roster = social_roster(1);
  scene.social->party->max_size = 8;
  SocialBench bench(scene);
  const gfx::Point invite = bench.centre_of(action(Kind::InvitePlayer, 500));
  FrameInput release;
  release.pointer = invite;
  release.left_released = true;
  EXPECT_EQ(bench.click(invite), (Strings{"45:500"}));
  EXPECT_TRUE(bench.frame(release, 0.06f).empty());
  EXPECT_TRUE(bench.frame(FrameInput::click(invite), 0.06f).empty()) << "the second click of the double click";
  EXPECT_TRUE(bench.frame(FrameInput::click(invite), 1.0f).empty()) << "still unanswered";
  // Another change of the social view is no answer.
  bench.scene().social->presence = {{9, "Pal", proto::OnlineStatus::Online, std::nullopt}};
  EXPECT_TRUE(bench.frame(FrameInput::click(invite), 1.0f).empty()) << "answered by nothing yet";
  // The social server answers: the invite is listed as sent, and while it is
  // pending the row offers no second one.
  bench.scene().social->outgoing_invites = {{1, 500, "Rook"}};
  EXPECT_TRUE(bench.frame({}, 0.1f).empty());
  EXPECT_TRUE(bench.frame(FrameInput::click(invite), 1.0f).empty()) << "pending";
  // Declined or expired: the invite is gone, and a new one may go.
  bench.scene().social->outgoing_invites.clear();
  EXPECT_TRUE(bench.frame({}, 0.1f).empty());
  EXPECT_EQ(bench.frame(FrameInput::click(bench.centre_of(action(Kind::InvitePlayer, 500))), 1.0f),
            (Strings{"45:500"}));
}

// The social server lists the invite as sent between the two clicks of a
// double click, 100 ms apart: one invite per player while it is pending, on
// an instance player's row and on an online friend's. The row says so.
TEST(SocialScreen, OneInvitePerPlayerWhileItIsPendingAndTheRowSaysSo) {
  struct Case {
    const char* name;
    std::uint64_t id;
  };
  for (const Case& c : {Case{"an instance player", 500}, Case{"an online friend", 1000}}) {
    SCOPED_TRACE(c.name);
    SocialScene scene = leader_scene();
    scene.roster = social_roster(1);
    scene.social->party->max_size = 8;
    scene.social->presence = {{1000, "Rook", proto::OnlineStatus::Online, std::nullopt}};
    SocialBench bench(scene);
    const gfx::Point invite = bench.centre_of(action(Kind::InvitePlayer, c.id));
    EXPECT_EQ(bench.click(invite), (Strings{fmt::format("45:{}", c.id)}));
    bench.scene().social->outgoing_invites = {{1, c.id, "Rook", 0, proto::InviteType::Party}};
    FrameInput release;
    release.pointer = invite;
    release.left_released = true;
    EXPECT_TRUE(bench.frame(release, 0.05f).empty());
    EXPECT_TRUE(bench.frame(FrameInput::click(invite), 0.05f).empty()) << "the second click";
    EXPECT_TRUE(bench.frame(FrameInput::click(invite), 1.0f).empty()) << "a click a second later";
    for (const SocialHitArea& area : bench.areas()) {
      EXPECT_FALSE(area.action == action(Kind::InvitePlayer, c.id)) << "no Invite for them";
    }
    EXPECT_EQ(social_test::count_text(bench.harness.draw(), "Invited"), 1u);
  }
}

TEST(SocialScreen, LeaderButtonsOfOtherRanks) {
  struct Case {
    std::string_view name;
    SocialAction pressed;
    Strings queued;
    std::string_view notice;
  };
  // Join from the player's own hideout, Leave Hideout from the leader's.
  for (const Case& c : {Case{"party-member", action(Kind::JoinLeaderHideout), {"58"}, "Joining leader..."},
                        Case{"party-visit", action(Kind::LeaveHideout), {"60"}, "Leaving hideout..."}}) {
    SCOPED_TRACE(c.name);
    SocialBench bench(*social_scene(c.name));
    EXPECT_EQ(bench.click(bench.centre_of(c.pressed)), c.queued);
    EXPECT_EQ(bench.screen->notice(), c.notice);
  }
}

TEST(SocialScreen, WithoutAConnectedLinkNothingIsQueuedAndTheNoticeSaysSo) {
  struct Case {
    std::string_view name;
    bool snapshot;
    session::SocialStatus status;
  };
  for (const Case& c : {Case{"reconnect scheduled", true, session::SocialStatus::Reconnecting},
                        Case{"connecting", true, session::SocialStatus::Connecting},
                        Case{"no snapshot", false, session::SocialStatus::Connected}}) {
    SCOPED_TRACE(c.name);
    SocialScene scene = *social_scene("no-snapshot");
    SocialBench bench(scene);
    const gfx::Point invite = bench.centre_of(action(Kind::InvitePlayer, 500));
    if (c.snapshot) {
      session::SocialSnapshot social = connected_social();
      social.status = c.status;
      bench.scene().social = social;
    }
    EXPECT_EQ(bench.click(invite), Strings{});
    EXPECT_EQ(bench.screen->notice(), std::string(screens::kSocialOffline));
  }
}

TEST(SocialScreen, InPartyAndFullFriendButtonsDoNothing) {
  struct Case {
    std::string_view name;
    bool full;
    std::string_view label;
  };
  for (const Case& c : {Case{"member", false, "In Party"}, Case{"full party", true, "Full"}}) {
    SCOPED_TRACE(c.name);
    SocialScene scene = leader_scene();
    auto& social = *scene.social;
    social.presence = {{c.full ? 1000u : 8u, "Pal", proto::OnlineStatus::Online, std::nullopt}};
    social.pending_invites = {{31, 1000, "Pal", proto::InviteType::Party}};
    if (!c.full) social.party->max_size = 8;
    SocialBench bench(scene);
    const std::vector<SocialHitArea> areas = bench.areas();
    const auto nothing = std::ranges::find_if(areas, [](const SocialHitArea& a) { return a.action.kind == Kind::Nothing; });
    ASSERT_NE(nothing, areas.end());
    EXPECT_EQ(bench.click({nothing->rect.x + 4.0f, nothing->rect.y + 4.0f}), Strings{});
    EXPECT_FALSE(bench.screen->notice().has_value());
    EXPECT_FALSE(bench.screen->confirm_dialog().has_value());
  }
}

TEST(SocialScreen, APressOnTheEdgeBetweenTwoRowsBelongsToTheLowerRow) {
  SocialBench bench(leader_scene());
  std::optional<gfx::Rect> vega;
  std::optional<gfx::Rect> moss;
  for (const SocialHitArea& area : bench.areas()) {
    if (area.action == action(Kind::KickMember, 7)) vega = area.rect;
    if (area.action == action(Kind::KickMember, 8)) moss = area.rect;
  }
  ASSERT_TRUE(vega && moss);
  EXPECT_EQ(vega->y + vega->h, moss->y) << "adjacent rows share an edge";
  bench.click({moss->x + 1.0f, moss->y});
  ASSERT_TRUE(bench.screen->pending_confirm().has_value());
  EXPECT_EQ(bench.screen->pending_confirm()->action, action(Kind::KickMember, 8));
}

TEST(SocialScreen, TypingSearchesOnceTheNameRestsAndClearsBelowTwoCharacters) {
  SocialBench bench(leader_scene());
  EXPECT_EQ(bench.click(bench.box_centre()), Strings{});
  ASSERT_TRUE(bench.screen->add_friend_active());

  constexpr float kStep = 0.1f;
  EXPECT_EQ(bench.type(U"a", kStep), Strings{std::string(kClearSearch)});
  EXPECT_EQ(bench.type(U"b", kStep), Strings{});
  Strings later = bench.frame({}, kStep);
  EXPECT_EQ(later, Strings{}) << "0.2 s after the last letter";
  for (int i = 0; i < 3; ++i) {
    const Strings more = bench.frame({}, kStep);
    later.insert(later.end(), more.begin(), more.end());
  }
  EXPECT_EQ(later, Strings{"54:ab"});

  FrameInput erase;
  erase.backspace = true;
  EXPECT_EQ(bench.frame(erase, kStep), Strings{std::string(kClearSearch)});
  Strings after;
  for (int i = 0; i < 5; ++i) {
    const Strings more = bench.frame({}, kStep);
    after.insert(after.end(), more.begin(), more.end());
  }
  EXPECT_EQ(after, Strings{}) << "no search for one letter";
}

TEST(SocialScreen, TheBoxTakesLettersAndDigitsOfAnyScriptUpToItsLimit) {
  struct Case {
    std::u32string typed;
    std::string text;
  };
  const std::vector<Case> cases = {
      {U"a b!c-d_e.f", "abc-d_ef"},
      {U"Zoë_9", "Zoë_9"},
      {U"名前", "名前"},
      {std::u32string(40, U'x'), std::string(32, 'x')},
  };
  for (const Case& c : cases) {
    SocialBench bench(leader_scene());
    bench.click(bench.box_centre());
    bench.type(c.typed);
    EXPECT_EQ(bench.screen->add_friend_text(), c.text);
  }
}

TEST(SocialScreen, AddSendsTheTypedNameAndKeepsTheBoxWhileSpaceSendsNothing) {
  {
    SocialBench bench(leader_scene());
    bench.click(bench.box_centre());
    bench.type(U"Bob");
    EXPECT_EQ(bench.click(bench.centre_of(action(Kind::SubmitAddFriend))), (Strings{"55", "50:Bob"}));
    EXPECT_EQ(bench.screen->add_friend_text(), "");
    EXPECT_TRUE(bench.screen->add_friend_active());
    EXPECT_FALSE(bench.screen->notice().has_value()) << "until the social server answers";
  }
  {
    SocialBench bench(leader_scene());
    bench.click(bench.box_centre());
    bench.type(U"Bob");
    // Space, which the box's footer does not name (and a name never holds),
    // neither sends the name nor leaves the box.
    EXPECT_EQ(bench.keys({Key::Space}), Strings{});
    EXPECT_EQ(bench.screen->add_friend_text(), "Bob");
    EXPECT_TRUE(bench.screen->add_friend_active());
  }
}

// Enter, the key the footer names while the box has the keyboard, sends the
// typed name and leaves the box.
TEST(SocialScreen, EnterInTheBoxSendsTheNameTheFooterNames) {
  SocialBench bench(leader_scene());
  bench.click(bench.box_centre());
  bench.type(U"Bob");
  EXPECT_TRUE(drawn_text(bench.harness.draw(), "[Enter] Send Request  |  [Esc] Cancel").has_value());
  EXPECT_EQ(bench.keys({Key::Return}), (Strings{"50:Bob", "55"}));
  EXPECT_EQ(bench.screen->add_friend_text(), "");
  EXPECT_FALSE(bench.screen->add_friend_active());
  EXPECT_TRUE(drawn_text(bench.harness.draw(), "[Up/Down] Select  |  [Enter] Act  |  [Tab] Switch Focus  |  [O/Esc] Close")
                  .has_value());
}

TEST(SocialScreen, AddOnASearchResultSendsItsNameAndClosesTheBox) {
  SocialBench bench(*social_scene("search-5"));
  bench.click(bench.box_centre());
  ASSERT_TRUE(bench.screen->add_friend_active());
  EXPECT_EQ(bench.click(bench.centre_of(action(Kind::AddSearchResult, 0, "Ranger2"))),
            (Strings{"55", "50:Ranger2", "55"}));
  EXPECT_FALSE(bench.screen->add_friend_active());
  EXPECT_FALSE(bench.screen->notice().has_value()) << "until the social server answers";
}

// The status says what the social server answered a friend request, however
// it was sent: "Friend request sent" once the server took it, the server's
// reason when it refused; nothing before the answer, and nothing for an
// answer the screen found when it opened.
TEST(SocialScreen, AFriendRequestsStatusSaysWhatTheServerAnswered) {
  enum class Via { AddButton, Enter, SearchResult };
  const session::FriendRequestAnswer taken{1, true, "Ranger2", ""};
  const session::FriendRequestAnswer refused{1, false, "", "No player named Zed"};
  struct Case {
    const char* name;
    Via via;
    session::FriendRequestAnswer answer;
    std::string status;
  };
  const std::vector<Case> cases = {
      {"refused, from Add", Via::AddButton, refused, "No player named Zed"},
      {"refused, from Enter", Via::Enter, refused, "No player named Zed"},
      {"refused without a reason", Via::AddButton, {1, false, "", ""}, "Friend request refused"},
      {"taken, from a search result", Via::SearchResult, taken, "Friend request sent"},
      {"taken, from Add", Via::AddButton, taken, "Friend request sent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocialScene scene = *social_scene("search-5");
    // What the server answered before the screen opened is not this screen's.
    scene.social->friend_request_answer = session::FriendRequestAnswer{7, true, "Old Pal", ""};
    SocialBench bench(scene);
    bench.click(bench.box_centre());
    if (c.via == Via::SearchResult) {
      EXPECT_EQ(bench.click(bench.centre_of(action(Kind::AddSearchResult, 0, "Ranger2"))),
                (Strings{"55", "50:Ranger2", "55"}));
    } else {
      bench.type(U"Zed");
      const Strings sent = c.via == Via::Enter ? Strings{"50:Zed", "55"} : Strings{"55", "50:Zed"};
      EXPECT_EQ(c.via == Via::Enter ? bench.keys({Key::Return})
                                    : bench.click(bench.centre_of(action(Kind::SubmitAddFriend))),
                sent);
    }
    EXPECT_EQ(bench.frame({}, 0.1f), Strings{});
    EXPECT_FALSE(bench.screen->notice().has_value()) << "no answer yet";
    session::FriendRequestAnswer answer = c.answer;
    answer.number = 8;
    bench.scene().social->friend_request_answer = answer;
    EXPECT_EQ(bench.frame({}, 0.1f), Strings{});
    EXPECT_EQ(bench.screen->notice(), c.status);
  }
}

TEST(SocialScreen, TheWheelScrollsOnlyTheColumnUnderThePointerWithinItsRange) {
  SocialScene scene = leader_scene();
  scene.roster = social_roster(60);
  SocialBench bench(scene);
  const gfx::Rect c = bench.content();
  FrameInput wheel;
  wheel.pointer = {c.x + 100.0f, c.y + 100.0f};
  wheel.wheel = -1.0f;
  bench.frame(wheel);
  EXPECT_FLOAT_EQ(bench.screen->party_scroll(), 30.0f);
  EXPECT_FLOAT_EQ(bench.screen->friends_scroll(), 0.0f);

  wheel.wheel = -1000.0f;
  bench.frame(wheel);
  const float largest = bench.screen->party_scroll();
  EXPECT_GT(largest, 30.0f);
  EXPECT_LT(largest, 30000.0f);
  wheel.wheel = -1.0f;
  bench.frame(wheel);
  EXPECT_FLOAT_EQ(bench.screen->party_scroll(), largest);
  wheel.wheel = 1.0f;
  bench.frame(wheel);
  EXPECT_FLOAT_EQ(bench.screen->party_scroll(), largest - 30.0f);
  EXPECT_FLOAT_EQ(bench.screen->friends_scroll(), 0.0f);

  wheel.wheel = 1000.0f;
  bench.frame(wheel);
  EXPECT_FLOAT_EQ(bench.screen->party_scroll(), 0.0f);
}

TEST(SocialScreen, TheKeyboardScrollsItsColumnToShowTheSelectedRow) {
  SocialScene scene = leader_scene();
  scene.social->party.reset();
  scene.roster = social_roster(60);
  SocialBench bench(scene);
  const gfx::Rect c = bench.content();
  // Down to the 40th player and back up to the first, one entry a press.
  for (const auto& [key, steps] : {std::pair{Key::Down, 39}, std::pair{Key::Up, 39}}) {
    for (int i = 0; i < steps; ++i) bench.keys({key});
    const std::string selected = fmt::format("Player {}", bench.screen->selected() + 1);
    SCOPED_TRACE(selected);
    const std::optional<gfx::RecordingCanvas::Text> row = drawn_text(bench.harness.draw(), selected);
    ASSERT_TRUE(row.has_value());
    EXPECT_GE(row->baseline.y - screens::kSocialRowReach, c.y - screens::kSocialRowReach);
    EXPECT_LE(row->baseline.y + screens::kSocialBandBelow, c.y + c.h);
  }
  // Back at the first entry, the column shows its top again.
  EXPECT_EQ(bench.screen->selected(), 0u);
  EXPECT_EQ(bench.screen->party_scroll(), 0.0f);
}

TEST(SocialScreen, AColumnThatHidesRowsSaysSoAndScrollsToItsLastRow) {
  SocialBench bench(*social_scene("friends-30"));
  const gfx::Rect c = bench.content();
  const auto noted = [&bench] {
    std::vector<gfx::Region> lists;
    std::size_t cues = 0;
    for (const auto& mark : bench.harness.draw().region_marks()) {
      if (!mark.region) continue;
      if (mark.region->kind == gfx::RegionKind::List) lists.push_back(*mark.region);
      if (mark.region->kind == gfx::RegionKind::Cue) ++cues;
    }
    return std::pair{lists, cues};
  };
  const auto [lists, cues] = noted();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].hidden, 0u);  // the party column
  EXPECT_GT(lists[1].hidden, 0u);  // the friends column
  EXPECT_EQ(cues, 1u);
  EXPECT_FALSE(drawn_text(bench.harness.draw(), "Add Friend:").has_value());
  // Scrolled to its end, the column shows its add-friend box.
  FrameInput wheel;
  wheel.pointer = {screens::social_friends_x(c) + 100.0f, c.y + 100.0f};
  wheel.wheel = -1000.0f;
  bench.frame(wheel);
  EXPECT_TRUE(drawn_text(bench.harness.draw(), "Add Friend:").has_value());
  EXPECT_NO_FATAL_FAILURE((void)bench.box_centre());
}

TEST(SocialScreen, LosingHealthClosesTheOverlayAndGainingDoesNot) {
  struct Case {
    std::int32_t before;
    std::int32_t after;
    bool closes;
  };
  for (const Case& c : {Case{100, 90, true}, Case{90, 100, false}, Case{0, -5, false}, Case{100, 100, false}}) {
    SCOPED_TRACE(c.after);
    SocialScene scene = leader_scene();
    scene.world = hideout_world(c.before);
    SocialBench bench(scene);
    bench.scene().world->local_player.health = c.after;
    bench.frame({});
    EXPECT_EQ(bench.harness.stack().size(), c.closes ? 1u : 2u);
  }
}

TEST(SocialScreen, EscapeOAndTheCloseBoxClose) {
  for (const Key key : {Key::Escape, Key::O}) {
    SocialBench bench(leader_scene());
    bench.keys({key});
    bench.frame({});
    EXPECT_EQ(bench.harness.stack().size(), 1u);
  }
}

TEST(SocialScreen, HideoutButtonsReactOnlyWhereTheyAreDrawn) {
  struct Case {
    std::string_view name;
    bool world;
    bool in_match;
    bool outro;
    bool shown;
  };
  for (const Case& c : {Case{"hideout", true, false, false, true}, Case{"match", true, true, false, false},
                        Case{"outro", true, false, true, false}, Case{"no world", false, false, false, false}}) {
    SCOPED_TRACE(c.name);
    SocialScene scene = leader_scene();
    if (c.world) {
      scene.world->in_match = c.in_match;
      if (c.outro) scene.world->local_player.outro_state = proto::OutroState{};
    } else {
      scene.world.reset();
    }
    SocialBench bench(scene);
    const std::vector<SocialHitArea> areas = bench.areas();
    const bool hit =
        std::ranges::any_of(areas, [](const SocialHitArea& a) { return a.action.kind == Kind::InviteToHideout; });
    EXPECT_EQ(hit, c.shown);
    const gfx::RecordingCanvas& drawn = bench.harness.draw();
    const std::optional<gfx::RecordingCanvas::Text> moss = drawn_text(drawn, "Moss");
    ASSERT_TRUE(moss.has_value());
    const float buttons_left = bench.content().x + 180.0f;
    const Strings expected = c.shown ? Strings{"Hideout", "Promote", "Kick"} : Strings{"Promote", "Kick"};
    EXPECT_EQ(
        labels_on_row(drawn, moss->baseline.y, buttons_left, bench.content().x + screens::kSocialDividerX),
        expected);
  }
}

}  // namespace
}  // namespace ferrow::test
