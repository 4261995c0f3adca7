// The social overlay's keyboard highlight while the social server's updates
// change the lists under it: after Invite, Accept or Kick, by key or by
// click, it stays on the control pressed, rests on that control's row once
// the control is gone, or stands on nothing once the row is gone too, and
// never comes to stand on a control that removes, kicks, leaves or declines.
// A column the keys enter starts on a control that takes nothing away.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/button_focus.hpp"

#include "social_screen_support.hpp"

namespace ferrow::test::social_highlight_test {
namespace {

using namespace social_test;
using Kind = SocialActionKind;
using Strings = std::vector<std::string>;
using gfx::Key;
using screens::SocialColumn;
using screens::SocialRowKey;

constexpr std::uint64_t kVex = 9001;
constexpr std::uint64_t kAsh = 9002;
constexpr std::uint64_t kMara = 9003;
constexpr std::uint64_t kPal = 9100;
constexpr std::uint64_t kNyx = 9200;
constexpr std::uint64_t kPlayer2 = 501;  // the second of the instance's players
constexpr std::uint64_t kVexInvite = 31;
constexpr std::uint64_t kSentInvite = 77;
// Between a press and the next, longer than a key's burst.
constexpr float kApart = 0.5f;

using Change = std::function<void(session::SocialSnapshot&)>;

// Friends Vex (in his hideout) and Ash (in a raid) online, Mara offline, the
// player in their own hideout; no party and nobody else in the instance.
SocialScene friends_scene() {
  SocialScene scene;
  scene.display_name = std::string(kSocialLocalName);
  scene.social = connected_social();
  scene.world = hideout_world();
  session::SocialSnapshot& social = *scene.social;
  for (const auto& [id, name] : {std::pair{kVex, "Vex"}, std::pair{kAsh, "Ash"}, std::pair{kMara, "Mara"}}) {
    social.friends.push_back({id, name, proto::FriendshipStatus::Accepted, std::nullopt});
  }
  social.presence = {{kVex, "Vex", proto::OnlineStatus::InHideout, std::nullopt},
                     {kAsh, "Ash", proto::OnlineStatus::InMatch, std::nullopt}};
  return scene;
}

proto::PartyState my_party() {
  return proto::PartyState{
      42, kSocialLocalId, {social_member(kSocialLocalId, std::string(kSocialLocalName))}, 4};
}

// What the social session's lists become as the social server's messages
// (or the player's own accept) arrive.
Change invite_listed(std::uint64_t target, std::string name) {
  return [target, name](session::SocialSnapshot& social) {
    social.outgoing_invites.push_back(
        {kSentInvite, target, name, kSocialFixtureNow + 45, proto::InviteType::Party});
  };
}
Change joins_my_party(std::uint64_t id, std::string name) {
  return [id, name](session::SocialSnapshot& social) {
    std::erase_if(social.outgoing_invites,
                  [id](const proto::OutgoingPartyInvite& sent) { return sent.target_user_id == id; });
    if (!social.party) social.party = my_party();
    social.party->members.push_back(social_member(id, name));
  };
}
// Nyx joins the party, listed right after the leader.
const Change nyx_joins_above = [](session::SocialSnapshot& social) {
  social.party->members.insert(social.party->members.begin() + 1, social_member(kNyx, "Nyx"));
};
Change kicked(std::uint64_t id) {
  return [id](session::SocialSnapshot& social) {
    std::erase_if(social.party->members, [id](const proto::PartyMember& m) { return m.user_id == id; });
  };
}
// Pal, a new friend, comes online at the top of the list.
const Change pal_online_first = [](session::SocialSnapshot& social) {
  social.friends.push_back({kPal, "Pal", proto::FriendshipStatus::Accepted, std::nullopt});
  social.presence.insert(social.presence.begin(), {kPal, "Pal", proto::OnlineStatus::Online, std::nullopt});
};
const Change presence_reversed = [](session::SocialSnapshot& social) {
  std::ranges::reverse(social.presence);
};
// The session drops the invite the player accepted at once.
const Change invite_taken = [](session::SocialSnapshot& social) { social.pending_invites.clear(); };
const Change in_vex_party = [](session::SocialSnapshot& social) {
  social.party = proto::PartyState{43,
                                   kVex,
                                   {social_member(kVex, "Vex", proto::PresenceStatus::InHideout),
                                    social_member(kSocialLocalId, std::string(kSocialLocalName))},
                                   4};
};

void lead_a_party_with(SocialScene& scene, std::vector<std::pair<std::uint64_t, std::string>> others) {
  scene.social->party = my_party();
  for (auto& [id, name] : others) scene.social->party->members.push_back(social_member(id, std::move(name)));
}

// The key of the row that holds `entry` in `column`.
std::optional<SocialRowKey> row_of(const SocialBench& bench, SocialColumn column, const SocialAction& entry) {
  const screens::SocialKeyList list = screens::social_key_list(bench.inputs(), column);
  const auto at = std::ranges::find(list.entries, entry);
  if (at == list.entries.end()) return std::nullopt;
  const auto index = static_cast<std::size_t>(at - list.entries.begin());
  for (const screens::SocialKeyRow& row : list.rows) {
    if (row.first_entry <= index && index < row.first_entry + row.entry_count) return row.key;
  }
  return std::nullopt;
}

enum class Ends : std::uint8_t { OnItsRow, OnNothing };

TEST(SocialHighlight, AfterInviteAcceptOrKickItNeverStandsOnAControlThatTakesAway) {
  struct Case {
    const char* name;
    std::function<void(SocialScene&)> setup;
    SocialColumn column;
    SocialAction pressed;
    bool by_click;
    bool asks;  // the press asks first, and Enter answers yes
    Strings queued;
    std::vector<Change> updates;
    Ends ends;
  };
  const auto with_vex = [](SocialScene& scene) { lead_a_party_with(scene, {{kVex, "Vex"}}); };
  const auto with_vex_and_ash = [](SocialScene& scene) {
    lead_a_party_with(scene, {{kVex, "Vex"}, {kAsh, "Ash"}});
  };
  const auto vex_invites = [](SocialScene& scene) {
    scene.social->pending_invites = {{kVexInvite, kVex, "Vex", proto::InviteType::Party}};
  };
  const auto two_players_here = [](SocialScene& scene) { scene.roster = social_roster(2); };
  const std::vector<Case> cases = {
      {"Enter on a friend's Invite; the friend joins",
       with_vex,
       SocialColumn::Friends,
       action(Kind::InvitePlayer, kAsh),
       false,
       false,
       {"45:9002"},
       {invite_listed(kAsh, "Ash"), pal_online_first, joins_my_party(kAsh, "Ash")},
       Ends::OnItsRow},
      {"a click on a friend's Invite; the friend joins",
       [](SocialScene&) {},
       SocialColumn::Friends,
       action(Kind::InvitePlayer, kAsh),
       true,
       false,
       {"45:9002"},
       {invite_listed(kAsh, "Ash"), presence_reversed, joins_my_party(kAsh, "Ash")},
       Ends::OnItsRow},
      {"Enter on a player's Invite; the player joins",
       two_players_here,
       SocialColumn::Party,
       action(Kind::InvitePlayer, kPlayer2),
       false,
       false,
       {"45:501"},
       {invite_listed(kPlayer2, "Player 2"), joins_my_party(kPlayer2, "Player 2")},
       Ends::OnNothing},
      {"Enter on the Accept of Vex's invite",
       vex_invites,
       SocialColumn::Party,
       action(Kind::AcceptPartyInvite, kVexInvite),
       false,
       false,
       {"42:31"},
       {invite_taken, in_vex_party},
       Ends::OnNothing},
      {"a click on the Accept in Vex's friend row",
       vex_invites,
       SocialColumn::Friends,
       action(Kind::AcceptPartyInvite, kVexInvite),
       true,
       false,
       {"42:31"},
       {invite_taken, in_vex_party, pal_online_first},
       Ends::OnItsRow},
      {"Enter on a Kick; another player joins",
       with_vex,
       SocialColumn::Party,
       action(Kind::KickMember, kVex),
       false,
       true,
       {"46:9001"},
       {kicked(kVex), nyx_joins_above},
       Ends::OnNothing},
      {"a click on a Kick; another player joins",
       with_vex_and_ash,
       SocialColumn::Party,
       action(Kind::KickMember, kVex),
       true,
       true,
       {"46:9001"},
       {kicked(kVex), nyx_joins_above},
       Ends::OnNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocialScene scene = friends_scene();
    c.setup(scene);
    SocialBench bench(scene);
    const std::optional<SocialRowKey> pressed_row = row_of(bench, c.column, c.pressed);
    ASSERT_TRUE(pressed_row.has_value());
    Strings queued;
    if (c.by_click) {
      queued = bench.frame(FrameInput::click(bench.centre_of(c.pressed, c.column)), kApart);
    } else {
      if (c.column == SocialColumn::Friends) bench.frame(FrameInput::press({Key::Tab}), kApart);
      ASSERT_TRUE(keys_onto(bench, c.pressed));
      queued = bench.frame(FrameInput::press({Key::Return}), kApart);
    }
    if (c.asks) {
      ASSERT_TRUE(bench.screen->confirm_dialog().has_value());
      EXPECT_EQ(queued, Strings{});
      queued = bench.frame(FrameInput::press({Key::Return}), kApart);
    }
    EXPECT_EQ(queued, c.queued);
    EXPECT_EQ(bench.screen->focused_column(), c.column);
    EXPECT_EQ(bench.screen->highlighted(), c.pressed) << "the highlight is on the control pressed";

    for (const Change& update : c.updates) {
      update(*bench.scene().social);
      EXPECT_EQ(bench.frame({}, kApart), Strings{});
      // On the control pressed while it is there, else on its row or on nothing.
      const std::optional<SocialAction>& on = bench.screen->highlighted();
      if (on) {
        EXPECT_EQ(*on, c.pressed) << "moved onto action kind " << static_cast<int>(on->kind);
      }
      const std::optional<SocialRowKey>& row = bench.screen->highlighted_row();
      if (row) {
        EXPECT_EQ(*row, *pressed_row);
      }
    }
    EXPECT_EQ(bench.screen->highlighted(), std::nullopt);
    const std::optional<SocialRowKey> row = c.ends == Ends::OnItsRow ? pressed_row : std::nullopt;
    EXPECT_EQ(bench.screen->highlighted_row(), row);

    // The next Enter acts on nothing and asks nothing.
    EXPECT_EQ(bench.frame(FrameInput::press({Key::Return}), kApart), Strings{});
    EXPECT_FALSE(bench.screen->confirm_dialog().has_value());
  }
}

// Opening the overlay starts the party column, and Tab starts the column it
// enters, on the column's first control that takes nothing away; a column
// with none starts on nothing, and Enter there does nothing.
TEST(SocialHighlight, AColumnStartsOnItsFirstControlThatTakesNothingAway) {
  struct Case {
    const char* name;
    std::function<void(SocialScene&)> setup;
    SocialColumn column;
    std::optional<SocialAction> start;
    Strings enter;  // what Enter then queues
  };
  const auto leading_with_players_here = [](SocialScene& scene) {
    lead_a_party_with(scene, {{kVex, "Vex"}, {kAsh, "Ash"}});
    scene.roster = social_roster(2);
  };
  const auto leading_alone_here = [](SocialScene& scene) { lead_a_party_with(scene, {{kVex, "Vex"}}); };
  const auto leading_a_full_party = [](SocialScene& scene) {
    lead_a_party_with(scene, {{kVex, "Vex"}, {kAsh, "Ash"}, {kNyx, "Nyx"}});
  };
  const std::vector<Case> cases = {
      {"the leader's party column, players to invite",
       leading_with_players_here,
       SocialColumn::Party,
       action(Kind::InvitePlayer, 500),
       {"45:500"}},
      {"the leader's party column, nobody to invite",
       leading_alone_here,
       SocialColumn::Party,
       std::nullopt,
       {}},
      {"the friends column, a friend to invite",
       leading_alone_here,
       SocialColumn::Friends,
       action(Kind::InvitePlayer, kAsh),
       {"45:9002"}},
      {"the friends column of a full party", leading_a_full_party, SocialColumn::Friends, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    for (const bool by_tab : {false, true}) {
      if (!by_tab && c.column != SocialColumn::Party) continue;
      SCOPED_TRACE(std::string(c.name) + (by_tab ? ", by Tab" : ", on opening"));
      SocialScene scene = friends_scene();
      c.setup(scene);
      SocialBench bench(scene);
      if (by_tab) {
        bench.frame(FrameInput::press({Key::Down}), kApart);
        bench.frame(FrameInput::press({Key::Tab}), kApart);
        if (c.column == SocialColumn::Party) bench.frame(FrameInput::press({Key::Tab}), kApart);
      }
      EXPECT_EQ(bench.screen->focused_column(), c.column);
      EXPECT_EQ(bench.screen->highlighted(), c.start);
      EXPECT_EQ(bench.frame(FrameInput::press({Key::Return}), kApart), c.enter);
      EXPECT_FALSE(bench.screen->confirm_dialog().has_value());
    }
  }
}

// A column that started on nothing takes its first control that takes
// nothing away once one comes; a highlight the keys placed stays where they
// put it.
TEST(SocialHighlight, AStartOnNothingTakesTheFirstHarmlessControlThatComes) {
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "after a key" : "untouched");
    SocialScene scene = friends_scene();
    lead_a_party_with(scene, {{kVex, "Vex"}});
    SocialBench bench(scene);
    ASSERT_EQ(bench.screen->highlighted(), std::nullopt);
    if (moved) bench.frame(FrameInput::press({Key::Down}), kApart);
    const std::optional<SocialAction> before = bench.screen->highlighted();
    bench.scene().roster = social_roster(1);  // a player comes into the instance
    EXPECT_EQ(bench.frame({}, kApart), Strings{});
    EXPECT_EQ(bench.screen->highlighted(), moved ? before : std::optional(action(Kind::InvitePlayer, 500)));
  }
}

// A highlight at rest draws its band on its row and marks no button; on a
// control it marks that control's button.
TEST(SocialHighlight, AtRestItsBandIsOnItsRowAndNoButtonIsMarked) {
  SocialScene scene = friends_scene();
  lead_a_party_with(scene, {{kVex, "Vex"}});
  SocialBench bench(scene);
  bench.frame(FrameInput::press({Key::Tab}), kApart);
  ASSERT_EQ(bench.screen->highlighted(), action(Kind::InvitePlayer, kAsh));
  const auto bands_and_marks = [&bench] {
    const gfx::RecordingCanvas& drawn = bench.harness.draw();
    std::vector<gfx::Rect> bands;
    for (const auto& rect : drawn.all<gfx::RecordingCanvas::FillRect>()) {
      if (rect.rect.w == screens::kSocialBandWidth && rect.rect.h == screens::kSocialRowPitch)
        bands.push_back(rect.rect);
    }
    // A mark is a frame the mark's gap outside a button's own outline.
    const auto outlines = drawn.all<gfx::RecordingCanvas::RectOutline>();
    const float gap = screens::kFocusMarkGap;
    const auto count = std::ranges::count_if(outlines, [&outlines, gap](const auto& mark) {
      return mark.thickness == screens::kFocusMarkThickness &&
             std::ranges::any_of(outlines, [&mark, gap](const auto& inner) {
               return inner.rect.x == mark.rect.x + gap && inner.rect.y == mark.rect.y + gap &&
                      inner.rect.w == mark.rect.w - 2.0f * gap && inner.rect.h == mark.rect.h - 2.0f * gap;
             });
    });
    const auto marks = static_cast<std::size_t>(count);
    const std::optional<gfx::RecordingCanvas::Text> ash = drawn_text(drawn, "Ash");
    return std::tuple{bands, marks, ash ? ash->baseline.y : -1.0f};
  };
  {
    const auto [bands, marks, ash_y] = bands_and_marks();
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_FLOAT_EQ(bands[0].y, ash_y - screens::kSocialBandAbove);
    EXPECT_EQ(marks, 1u);
  }
  EXPECT_EQ(bench.frame(FrameInput::press({Key::Return}), kApart), Strings{"45:9002"});
  invite_listed(kAsh, "Ash")(*bench.scene().social);
  EXPECT_EQ(bench.frame({}, kApart), Strings{});
  ASSERT_EQ(bench.screen->highlighted(), std::nullopt);
  const auto [bands, marks, ash_y] = bands_and_marks();
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_FLOAT_EQ(bands[0].y, ash_y - screens::kSocialBandAbove);
  EXPECT_EQ(marks, 0u);
}

}  // namespace
}  // namespace ferrow::test::social_highlight_test
