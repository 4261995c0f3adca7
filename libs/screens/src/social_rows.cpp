/*
 * Turns the social view, the roster and the scroll offsets into the rows of the Party and Friends
 * columns, each with its baseline, buttons and keyboard entries. SocialFacts digests the inputs
 * once; ColumnWalk then goes down one column from top to bottom and hands its rows to a
 * SocialRowSink. Small sinks read that same walk as a key list, as click areas or as the add box's
 * position, which keeps those three in step with each other. A measuring walk counts list rows
 * instead of building them, so a change to a list's rows must be made in its count as well.
 */
#include "ferrow/screens/social_rows.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/social.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <cmath>

namespace ferrow::screens {
namespace {

using Kind = SocialRowKind;
using Act = SocialActionKind;
using ui::ButtonStyle;

constexpr float kLeavePartyGap = 4.0f;       // Leave Party sits this far below the next row position
constexpr float kSocialRowsSectionGap = 24.0f;  // between the chat hint (or the players) and the next header
constexpr float kNoPartyHeight = 80.0f;      // "PARTY" and its text, to the next header
// A header that follows rows of buttons stands this far below the next row
// position, so it keeps clear of the buttons above it.
constexpr float kHeaderDrop = 6.0f;
constexpr float kDropdownFirstRow = 32.0f;   // the first result's baseline below the box row
constexpr float kDropdownButtonAbove = 16.0f;  // a result's Add button, 2 px inside its band
constexpr float kRowDropdownPadding = 4.0f;
// A player the local player's party invite waits on: no second invite.
constexpr std::string_view kInvitedLabel = "Invited";

// An id of 0 stands for actions that need no subject, such as leaving the party. The name stays
// empty here; search results, which act by name, fill in their SocialAction themselves.
[[nodiscard]] SocialAction social_action(Act kind, std::uint64_t id = 0) {
  return SocialAction{kind, id, {}};
}

// One column's walk: positions, culling, entry numbering.
class ColumnWalk {
 public:
  // Members initialise in the order they are declared, not as listed here: shown_from_ reads top_,
  // so top_ must stay declared before it. With content.y 100 and a scroll of 30, top_ is 70 and
  // shown_from_ is 100; unscrolled, shown_from_ lies kSocialRowReach above 100, so that the first
  // row counts as shown.
  ColumnWalk(const SocialInputs& inputs, const SocialFacts& facts, const SocialPlacement& placement,
             SocialColumn column, SocialWalk walk, SocialRowSink& sink)
      : in_(inputs),
        facts_(facts),
        content_(placement.content),
        column_(column),
        walk_(walk),
        sink_(sink),
        scale_(social_scale(placement.content)),
        start_(column == SocialColumn::Party ? placement.content.x : social_friends_x(placement.content)),
        top_(placement.content.y -
             (column == SocialColumn::Party ? placement.party_scroll : placement.friends_scroll)),
        shown_from_(top_ < placement.content.y ? placement.content.y : placement.content.y - kSocialRowReach) {}

  // The column functions return the position where the next row would stand. Subtracting top_
  // takes the scroll out again: a column that starts at 70 and ends at 570 is 500 high however far
  // it is scrolled.
  float run() {
    const float end = column_ == SocialColumn::Party ? party() : friends();
    return end - top_;
  }

  // The rows the walk placed, those of lists it only counted included.
  [[nodiscard]] std::size_t rows() const { return rows_; }

 private:
  // ---- the row plumbing ----

  [[nodiscard]] SocialRow make(Kind kind, float baseline, std::size_t item = 0,
                               std::uint64_t subject = 0) const {
    // `item` is an index into the list the row comes from, or a count on some headers and on the
    // dropdown. `subject` is the id the row stands for, 0 for rows that stand for nobody.
    SocialRow row;
    row.kind = kind;
    row.column = column_;
    row.baseline = baseline;
    row.item = item;
    row.subject = subject;
    // A row is shown only when it fits whole, from its reach above the baseline to its band below.
    // A row cut by either edge still goes to the sink, with `shown` false.
    row.shown = baseline - kSocialRowReach >= shown_from_ && baseline + kSocialBandBelow <= bottom();
    return row;
  }

  // The content's lower edge in the same scrolled coordinates as the baselines.
  [[nodiscard]] float bottom() const { return content_.y + content_.h; }

  // Whether a list row at `baseline` ends past the content's bottom, which
  // ends the list in a layout walk.
  [[nodiscard]] bool past_bottom(float baseline) const {
    // Measure and Everything walks never stop here, so they see the column's full length. Because
    // rows only go further down, the first row past the bottom means the rest of the list is past
    // it too.
    return walk_ == SocialWalk::Layout && baseline + kSocialBandBelow > bottom();
  }

  // Entries are numbered through the whole column in the order they are added, so this order is
  // the order the keys go through them. Only a row's first entry sets first_entry; the others
  // follow it without a gap.
  void add_entry(SocialRow& row, SocialAction entry) {
    if (row.entry_count == 0) row.first_entry = next_entry_;
    row.entries[row.entry_count++] = std::move(entry);
    ++next_entry_;
  }

  // A button drawn at `x` (from the column's start) on the row, reacting on
  // its own width.
  void add_button(SocialRow& row, std::string_view label, float x, ButtonStyle style,
                  std::optional<SocialAction> action, float width = kSocialButtonWidth,
                  float height = kSocialButtonHeight) const {
    // Positions and widths across the column shrink with scale_, while heights and vertical
    // offsets do not. With a scale of 0.5, a button at x 200 stands 100 from the column's start
    // and is as tall as before.
    SocialButton& button = row.buttons[row.button_count++];
    button.label = label;
    button.rect = {start_ + x * scale_, row.baseline - kSocialButtonAbove, width * scale_, height};
    button.style = style;
    // Without an action the button is drawn but gets no click area, as for "Invited" and for
    // "Full" among the available players.
    if (action) {
      button.hit = true;
      button.hit_left = button.rect.x;
      button.hit_right = button.rect.x + button.rect.w;
      button.action = std::move(*action);
    }
  }

  // The row's button also answers across the whole row.
  void widen_last_button(SocialRow& row) const {
    // Call this after add_button: with no button on the row, the index would wrap below zero. Only
    // the hit range changes, the drawn rect stays as it was.
    SocialButton& button = row.buttons[row.button_count - 1];
    button.hit_left = start_ + kSocialPartyTextInset * scale_;
    button.hit_right = start_ + kSocialRowHitRight * scale_;
  }

  // Rows outside the view count as well, since rows() reports what was placed and not what can be
  // seen.
  void emit(const SocialRow& row) {
    ++rows_;
    sink_.row(row);
  }

  // A measuring walk counts a list's rows instead of building them.
  [[nodiscard]] bool measuring() const { return walk_ == SocialWalk::Measure; }
  // Moves down as if `count` rows had been emitted, without calling the sink: three rows add three
  // to rows_ and three pitches to the position. The count must equal the number of rows the
  // building branch would emit, or the measured height and the drawn column drift apart.
  [[nodiscard]] float skip(float row_y, std::size_t count) {
    rows_ += count;
    return row_y + kSocialRowPitch * static_cast<float>(count);
  }

  // ---- party column ----

  float party() {
    // The party block and the "no party" text both return the position of the next header, so the
    // sections below need not know which of them was drawn.
    float y = top_;
    if (facts_.in_party()) {
      y = party_block(y);
    } else {
      emit(make(Kind::NoPartyHeader, y));
      emit(make(Kind::NoPartyText, y + kSocialRowPitch));
      y += kNoPartyHeight;
    }
    // The roster does not come from the social view, so this section is there without one. The
    // invite lists do need it, hence the null check after this call and not before it.
    y = available_players(y);
    y += kSocialRowsSectionGap;
    if (in_.social == nullptr) return y;
    const bool had_invites = !in_.social->pending_invites.empty();
    if (had_invites) y = pending_invites(y);
    // The extra drop applies only below the rows of received invites and their buttons. Without
    // them the section gap added above already keeps this header clear.
    if (!in_.social->outgoing_invites.empty()) y = sent_invites(had_invites ? y + kHeaderDrop : y);
    return y;
  }

  // Call only while in a party: the party pointer is dereferenced unchecked. The return value is
  // the next header's baseline, one section gap below the chat hint.
  float party_block(float y) {
    const proto::PartyState& party = *facts_.party();
    emit(make(Kind::PartyHeader, y));
    const bool leader = facts_.local_is_leader();
    float row_y = y + kSocialRowPitch;
    if (measuring()) {
      row_y = skip(row_y, party.members.size());
    } else {
      for (std::size_t i = 0; i < party.members.size() && !past_bottom(row_y); ++i, row_y += kSocialRowPitch) {
        emit(member_row(party, i, row_y));
      }
    }
    // If a layout walk ended the member list early, row_y already lies past the bottom, so Leave
    // Party and all that follows come out as not shown. The end position of such a walk is too
    // short to serve as a height; a Measure or Everything walk gives the full one.
    row_y += kLeavePartyGap;
    SocialRow leave = make(Kind::LeaveParty, row_y);
    add_entry(leave, social_action(Act::LeaveParty));
    add_button(leave, "Leave Party", kSocialPartyTextInset, ButtonStyle::Red, social_action(Act::LeaveParty),
               kSocialWideButtonWidth);
    widen_last_button(leave);
    emit(leave);
    // Follows the lowest button placed, so that the chat hint stands one pitch below Leave Party,
    // or one pitch below the second button when there is one.
    float last_button = row_y;
    // Leaving a hideout takes the player home: offered only in the leader's.
    if (leader || (in_.in_hideout && in_.leader_here)) {
      last_button += kSocialRowPitch;
      SocialRow second = make(leader ? Kind::Disband : Kind::LeaveHideout, last_button);
      const Act what = leader ? Act::DisbandParty : Act::LeaveHideout;
      add_entry(second, social_action(what));
      add_button(second, leader ? "Disband" : "Leave Hideout", kSocialPartyTextInset,
                 leader ? ButtonStyle::Red : ButtonStyle::Orange, social_action(what),
                 kSocialWideButtonWidth);
      widen_last_button(second);
      emit(second);
    }
    const float hint = last_button + kSocialRowPitch;
    emit(make(Kind::ChatHint, hint));
    return hint + kSocialRowsSectionGap;
  }

  // Only the leader's view gets Kick, Promote and Hideout, and not on the leader's own row. Kick
  // alone is also a keyboard entry; Promote and Hideout answer to the pointer only. If the local
  // member is unknown, the comparison with `i` fails on each row, but then the local player does
  // not count as leader either.
  [[nodiscard]] SocialRow member_row(const proto::PartyState& party, std::size_t i, float row_y) {
    const proto::PartyMember& member = party.members[i];
    SocialRow row = make(Kind::Member, row_y, i, member.user_id);
    const bool is_local = facts_.local_member() == i;
    if (facts_.local_is_leader() && !is_local) {
      add_entry(row, social_action(Act::KickMember, member.user_id));
      add_button(row, "Kick", kSocialRightButtonX, ButtonStyle::Red,
                 social_action(Act::KickMember, member.user_id));
      add_button(row, "Promote", kSocialLeftButtonX, ButtonStyle::Orange,
                 social_action(Act::PromoteMember, member.user_id));
      // Offered only from inside a hideout and only to a member who is not in one already.
      if (in_.in_hideout && member.status != proto::PresenceStatus::InHideout) {
        add_button(row, "Hideout", kSocialHideoutButtonX, ButtonStyle::Blue,
                   social_action(Act::InviteToHideout, member.user_id));
      }
    } else if (!facts_.local_is_leader() && member.user_id == party.leader_id &&
               member.status == proto::PresenceStatus::InHideout && in_.in_hideout && !in_.leader_here) {
      // Appears on the leader's row alone, when the leader is in a hideout and the player stands
      // in a different one. It has no keyboard entry; a click anywhere across the row takes it.
      add_button(row, "Join", kSocialRightButtonX, ButtonStyle::Blue, social_action(Act::JoinLeaderHideout));
      widen_last_button(row);
    }
    return row;
  }

  // The rows' `item` is the index in the roster, not the place among the rows shown, because
  // unavailable players are passed over. The header carries the count taken by SocialFacts.
  float available_players(float header) {
    emit(make(Kind::AvailableHeader, header, facts_.available_count()));
    float row_y = header + kSocialRowPitch;
    if (measuring()) {
      row_y = skip(row_y, facts_.available_count());
    } else {
      // row_y moves on in the body, not in the loop header, so a roster entry that is passed over
      // leaves no empty row.
      for (std::size_t i = 0; i < in_.roster.size() && !past_bottom(row_y); ++i) {
        const proto::RosterEntry& entry = in_.roster[i];
        if (!facts_.is_available(entry)) continue;
        SocialRow row = make(Kind::AvailablePlayer, row_y, i, entry.player_id);
        // A full party goes before a waiting invite: a player already invited reads "Full" once
        // the last place is taken. Neither case adds an entry, so the keys find nothing to press
        // on the row.
        if (facts_.party_full()) {
          add_button(row, "Full", kSocialRightButtonX, ButtonStyle::Slate, std::nullopt);
          row.buttons[0].enabled = false;
        } else if (facts_.invited(entry.player_id)) {
          add_button(row, kInvitedLabel, kSocialRightButtonX, ButtonStyle::Slate, std::nullopt);
          row.buttons[0].enabled = false;
        } else {
          add_entry(row, social_action(Act::InvitePlayer, entry.player_id));
          add_button(row, "Invite", kSocialRightButtonX, ButtonStyle::Blue,
                     social_action(Act::InvitePlayer, entry.player_id));
        }
        emit(row);
        row_y += kSocialRowPitch;
      }
    }
    // Asks the count and not whether the loop emitted a row: a layout walk that stopped at the
    // bottom may have emitted none although players are available.
    if (facts_.available_count() == 0) {
      emit(make(Kind::NoPlayersText, row_y));
      row_y += kSocialRowPitch;
    }
    return row_y;
  }

  // Needs a social view, which party() has checked. Rows are identified by invite id, so two
  // invites from one player remain two rows.
  float pending_invites(float header) {
    emit(make(Kind::InvitesHeader, header));
    float row_y = header + kSocialRowPitch;
    const auto& invites = in_.social->pending_invites;
    if (measuring()) {
      row_y = skip(row_y, invites.size());
    } else {
      for (std::size_t i = 0; i < invites.size() && !past_bottom(row_y); ++i, row_y += kSocialRowPitch) {
        const proto::PendingInvite& invite = invites[i];
        SocialRow row = make(Kind::Invite, row_y, i, invite.invite_id);
        // Both kinds of invite look alike on the row; the type decides here whether accepting also
        // takes the player to the leader's hideout, which queue_social_action does for
        // AcceptHideoutInvite.
        const Act accept =
            invite.invite_type == proto::InviteType::Hideout ? Act::AcceptHideoutInvite : Act::AcceptPartyInvite;
        // Entries go in the order the buttons stand from left to right: Accept first, then
        // Decline.
        add_entry(row, social_action(accept, invite.invite_id));
        add_entry(row, social_action(Act::DeclineInvite, invite.invite_id));
        add_button(row, "Accept", kSocialLeftButtonX, ButtonStyle::Lime,
                   social_action(accept, invite.invite_id));
        add_button(row, "Decline", kSocialRightButtonX, ButtonStyle::Red,
                   social_action(Act::DeclineInvite, invite.invite_id));
        emit(row);
      }
    }
    return row_y;
  }

  // Each row cancels its own invite by invite id, whatever kind the invite is. Like
  // pending_invites, it needs a social view.
  float sent_invites(float header) {
    emit(make(Kind::SentHeader, header));
    float row_y = header + kSocialRowPitch;
    const auto& sent = in_.social->outgoing_invites;
    if (measuring()) {
      row_y = skip(row_y, sent.size());
    } else {
      for (std::size_t i = 0; i < sent.size() && !past_bottom(row_y); ++i, row_y += kSocialRowPitch) {
        SocialRow row = make(Kind::SentInvite, row_y, i, sent[i].invite_id);
        add_entry(row, social_action(Act::CancelOutgoingInvite, sent[i].invite_id));
        add_button(row, "Cancel", kSocialRightButtonX, ButtonStyle::Red,
                   social_action(Act::CancelOutgoingInvite, sent[i].invite_id));
        emit(row);
      }
    }
    return row_y;
  }

  // ---- friends column ----

  float friends() {
    // Without a social view the lists are left out, but the add box is still placed, now at the
    // top of the column.
    float y = top_;
    if (in_.social != nullptr) y = friend_lists(y);
    return add_friend_block(y);
  }

  // Each section returns the next row position and the following header adds kHeaderDrop to it.
  // Requests and outgoing requests come after the friends and are left out, header included, when
  // there are none.
  float friend_lists(float y) {
    const session::SocialSnapshot& social = *in_.social;
    // Presence and the friends list are separate sources, so both must be empty before the single
    // "no friends" text replaces the online and offline sections.
    if (social.presence.empty() && facts_.accepted_count() == 0) {
      emit(make(Kind::FriendsHeader, y));
      emit(make(Kind::NoFriendsText, y + kSocialRowPitch));
      y += kNoPartyHeight;
    } else {
      y = online_friends(y);
      if (facts_.offline_count() > 0 || !social.presence.empty()) y = offline_friends(y + kHeaderDrop);
    }
    if (!social.friend_requests.empty()) y = requests(y + kHeaderDrop);
    if (facts_.outgoing_count() > 0) y = outgoing(y + kHeaderDrop);
    return y;
  }

  // Adds the Remove entry but no button; the caller adds the button with the same action. Away and
  // offline rows both use it, so their keys work alike.
  [[nodiscard]] SocialRow friend_row(Kind kind, float row_y, std::size_t item, std::uint64_t user_id) {
    SocialRow row = make(kind, row_y, item, user_id);
    add_entry(row, social_action(Act::RemoveFriend, user_id));
    return row;
  }

  // Builds a row for each presence entry that is not Away. `item` is the index in the presence
  // list, and the header's number is the online count from SocialFacts.
  float online_friends(float header) {
    emit(make(Kind::OnlineHeader, header, facts_.online_count()));
    float row_y = header + kSocialRowPitch;
    const auto& presence = in_.social->presence;
    if (measuring()) {
      row_y = skip(row_y, facts_.online_count());
    } else {
      for (std::size_t i = 0; i < presence.size() && !past_bottom(row_y); ++i) {
        const proto::FriendStatus& status = presence[i];
        // Any status other than Away counts as online. SocialFacts counts by the same test;
        // changing one without the other makes header, measured height and rows disagree.
        if (status.status == proto::OnlineStatus::Away) continue;
        // The keys reach the row's Accept or Invite first, then Remove, as
        // its buttons stand.
        SocialRow row = make(Kind::OnlineFriend, row_y, i, status.user_id);
        // The order of these cases matters. A friend in the party reads "In Party" even when the
        // party is full, and a full party hides both Accept and Invite. Buttons with Act::Nothing
        // still have a click area, but queue_social_action drops the press.
        if (facts_.is_member(status.user_id)) {
          add_button(row, "In Party", kSocialLeftButtonX, ButtonStyle::Slate, social_action(Act::Nothing));
        } else if (facts_.party_full()) {
          add_button(row, "Full", kSocialLeftButtonX, ButtonStyle::Slate, social_action(Act::Nothing));
        } else if (const std::optional<std::uint64_t> invite = facts_.invite_from(status.user_id)) {
          // The entry carries the invite's id, not the friend's: accepting works on the invite,
          // and invite_from has just looked it up.
          add_entry(row, social_action(Act::AcceptPartyInvite, *invite));
          add_button(row, "Accept", kSocialLeftButtonX, ButtonStyle::Lime,
                     social_action(Act::AcceptPartyInvite, *invite));
        } else if (facts_.invited(status.user_id)) {
          add_button(row, kInvitedLabel, kSocialLeftButtonX, ButtonStyle::Slate, std::nullopt);
          row.buttons[row.button_count - 1].enabled = false;
        } else {
          add_entry(row, social_action(Act::InvitePlayer, status.user_id));
          add_button(row, "Invite", kSocialLeftButtonX, ButtonStyle::Blue,
                     social_action(Act::InvitePlayer, status.user_id));
        }
        // Remove is offered in each of the cases above. A friend in the party has it as the row's
        // only entry, one who can be invited has it as the second.
        add_entry(row, social_action(Act::RemoveFriend, status.user_id));
        add_button(row, "Remove", kSocialRightButtonX, ButtonStyle::Red,
                   social_action(Act::RemoveFriend, status.user_id));
        emit(row);
        row_y += kSocialRowPitch;
      }
    }
    if (facts_.online_count() == 0) {
      emit(make(Kind::NoOnlineText, row_y));
      row_y += kSocialRowPitch;
    }
    return row_y;
  }

  // Shows two lists under one header: the presence entries that are Away, then the accepted
  // friends without a presence entry. With two away and three absent, the header says 5 and five
  // rows follow. `item` indexes the presence list for AwayFriend rows and the friends list for
  // OfflineFriend rows.
  float offline_friends(float header) {
    emit(make(Kind::OfflineHeader, header, facts_.away_count() + facts_.offline_count()));
    float row_y = header + kSocialRowPitch;
    const session::SocialSnapshot& social = *in_.social;
    if (measuring()) {
      row_y = skip(row_y, facts_.away_count() + facts_.offline_count());
    } else {
      // Carries the stop from the first list over to the second: once an away friend no longer
      // fits, no offline friend may be placed either.
      bool stopped = false;
      for (std::size_t i = 0; i < social.presence.size() && !stopped; ++i) {
        if (social.presence[i].status != proto::OnlineStatus::Away) continue;
        if (past_bottom(row_y)) {
          stopped = true;
          break;
        }
        SocialRow row = friend_row(Kind::AwayFriend, row_y, i, social.presence[i].user_id);
        add_button(row, "Remove", kSocialRightButtonX, ButtonStyle::Red,
                   social_action(Act::RemoveFriend, social.presence[i].user_id));
        emit(row);
        row_y += kSocialRowPitch;
      }
      for (std::size_t i = 0; i < social.friends.size() && !stopped; ++i) {
        const proto::FriendEntry& entry = social.friends[i];
        // The friends list also holds requests still waiting, so only accepted entries pass. Those
        // with a presence entry already stand among the online or away friends and would otherwise
        // appear twice.
        if (entry.status != proto::FriendshipStatus::Accepted || facts_.is_present(entry.user_id)) continue;
        if (past_bottom(row_y)) break;
        SocialRow row = friend_row(Kind::OfflineFriend, row_y, i, entry.user_id);
        add_button(row, "Remove", kSocialRightButtonX, ButtonStyle::Red,
                   social_action(Act::RemoveFriend, entry.user_id));
        emit(row);
        row_y += kSocialRowPitch;
      }
    }
    if (facts_.away_count() + facts_.offline_count() == 0) {
      emit(make(Kind::NoOfflineText, row_y));
      row_y += kSocialRowPitch;
    }
    return row_y;
  }

  // These rows carry the request id as subject and in both actions, unlike the outgoing requests,
  // which go by the other player's user id.
  float requests(float header) {
    emit(make(Kind::RequestsHeader, header));
    float row_y = header + kSocialRowPitch;
    const auto& requests = in_.social->friend_requests;
    if (measuring()) {
      row_y = skip(row_y, requests.size());
    } else {
      for (std::size_t i = 0; i < requests.size() && !past_bottom(row_y); ++i, row_y += kSocialRowPitch) {
        const std::uint64_t id = requests[i].request_id;
        SocialRow row = make(Kind::Request, row_y, i, id);
        add_entry(row, social_action(Act::AcceptFriendRequest, id));
        add_entry(row, social_action(Act::DeclineFriendRequest, id));
        add_button(row, "Accept", kSocialLeftButtonX, ButtonStyle::Lime,
                   social_action(Act::AcceptFriendRequest, id));
        add_button(row, "Decline", kSocialRightButtonX, ButtonStyle::Red,
                   social_action(Act::DeclineFriendRequest, id));
        emit(row);
      }
    }
    return row_y;
  }

  // Outgoing requests have no list of their own: they are the PendingOutgoing entries of the
  // friends list, and `item` indexes that list. Cancelling names the other player's user id.
  float outgoing(float header) {
    emit(make(Kind::OutgoingHeader, header, facts_.outgoing_count()));
    float row_y = header + kSocialRowPitch;
    const auto& friends = in_.social->friends;
    if (measuring()) {
      row_y = skip(row_y, facts_.outgoing_count());
    } else {
      for (std::size_t i = 0; i < friends.size() && !past_bottom(row_y); ++i) {
        if (friends[i].status != proto::FriendshipStatus::PendingOutgoing) continue;
        SocialRow row = make(Kind::OutgoingRequest, row_y, i, friends[i].user_id);
        add_entry(row, social_action(Act::CancelFriendRequest, friends[i].user_id));
        add_button(row, "Cancel", kSocialRightButtonX, ButtonStyle::Red,
                   social_action(Act::CancelFriendRequest, friends[i].user_id));
        emit(row);
        row_y += kSocialRowPitch;
      }
    }
    return row_y;
  }

  // Places the label, the box with its Add button and, while the box is in use, the search
  // results. None of these rows has a keyboard entry, so stepping through the column with the keys
  // ends at the last list row.
  float add_friend_block(float y) {
    emit(make(Kind::AddFriendLabel, y + kSocialLabelBelow));
    const float box_y = y + kSocialBoxBelow;
    SocialRow box = make(Kind::AddFriendBox, box_y);
    add_button(box, "Add", kSocialAddButtonX, ButtonStyle::Lime, social_action(Act::SubmitAddFriend),
               kSocialButtonWidth, kSocialBoxHeight);
    emit(box);
    float end = box_y + kSocialRowPitch;
    if (!in_.box_active || in_.social == nullptr || in_.social->search_results.empty()) return end;

    const auto& results = in_.social->search_results;
    // Counts the dropdown itself as one row and each result as another, and returns the same end
    // position as the building branch below.
    if (measuring()) {
      emit(make(Kind::SearchDropdown, box_y, results.size()));
      (void)skip(box_y, results.size());
      return end + kSocialRowPitch * static_cast<float>(results.size()) + kRowDropdownPadding;
    }
    // The dropdown goes to the sink before its results and needs to know how many fit, so they are
    // counted first and built in a second pass. With five results and room for three, `item` is 3
    // and three rows follow.
    std::size_t drawn = 0;
    float row_y = box_y + kDropdownFirstRow;
    // The dropdown's padding under its last row stays inside the column too.
    while (drawn < results.size() && !past_bottom(row_y + kRowDropdownPadding)) {
      ++drawn;
      row_y += kSocialRowPitch;
    }
    SocialRow dropdown = make(Kind::SearchDropdown, box_y, drawn);
    // Overrides what make() decided from the box's baseline: the dropdown is shown only along with
    // its box, and only if at least one result fits.
    dropdown.shown = box.shown && drawn > 0;
    emit(dropdown);
    row_y = box_y + kDropdownFirstRow;
    for (std::size_t i = 0; i < drawn; ++i, row_y += kSocialRowPitch) {
      SocialRow row = make(Kind::SearchResult, row_y, i);
      // A result that fits by itself must still vanish when the box above it is scrolled out of
      // view.
      row.shown = row.shown && dropdown.shown;
      // add_button does not serve here: this button sits kDropdownButtonAbove over the baseline,
      // and its click area starts at the box's left edge, so a click on the name adds the player
      // too.
      SocialButton& add = row.buttons[row.button_count++];
      add.label = "Add";
      add.rect = {start_ + kSocialAddButtonX * scale_, row_y - kDropdownButtonAbove, kSocialButtonWidth * scale_,
                  kSocialButtonHeight};
      add.style = ButtonStyle::Lime;
      add.hit = true;
      add.hit_left = start_ + kSocialBoxLeft * scale_;
      add.hit_right = add.rect.x + add.rect.w;
      // A result is acted on by display name; the id stays 0. The name is copied into the action,
      // so it stays valid after the walk.
      add.action = SocialAction{Act::AddSearchResult, 0, results[i].display_name};
      emit(row);
    }
    // Counts all the results, even those that did not fit, so that the column's scroll range can
    // bring the rest into view.
    return end + kSocialRowPitch * static_cast<float>(results.size()) + kRowDropdownPadding;
  }

  // References, not copies: the inputs, the facts and the sink must outlive the walk.
  const SocialInputs& in_;
  const SocialFacts& facts_;
  gfx::Rect content_;
  SocialColumn column_;
  SocialWalk walk_;
  SocialRowSink& sink_;
  float scale_;
  float start_;
  float top_;
  std::size_t rows_ = 0;
  // The highest a shown row may reach: the first row's top while the column
  // is not scrolled, the content's top once it is.
  float shown_from_;
  // Next free entry number. It runs on through the column and does not start again with each
  // section.
  std::size_t next_entry_ = 0;
};

// Collects the column's rows and entries for the keyboard. A row's key is stored with the entry
// count before its own entries are appended, so the number is where they start: rows with one and
// two entries start at 0 and 1. A row with a key but no entries is kept too, with a count of zero.
class EntrySink final : public SocialRowSink {
 public:
  void row(const SocialRow& row) override {
    if (const std::optional<SocialRowKey> key = social_row_key(row)) {
      list.rows.push_back({*key, list.entries.size(), row.entry_count});
    }
    for (std::size_t i = 0; i < row.entry_count; ++i) list.entries.push_back(row.entries[i]);
  }
  SocialKeyList list;
};

// Turns the buttons of shown rows into click areas. An area is one pitch high, taller than the
// button drawn, so the areas of neighbouring rows meet without a dead strip between them.
class HitSink final : public SocialRowSink {
 public:
  void row(const SocialRow& row) override {
    if (!row.shown) return;
    for (std::size_t i = 0; i < row.button_count; ++i) {
      const SocialButton& button = row.buttons[i];
      if (!button.hit) continue;
      areas.push_back({button.action,
                       {button.hit_left, row.baseline - kSocialBandAbove, button.hit_right - button.hit_left,
                        kSocialRowPitch},
                       row.column});
    }
  }
  std::vector<SocialHitArea> areas;
};

// Stays empty when the box is not wholly in view, which callers take as "no box to click".
class BoxSink final : public SocialRowSink {
 public:
  void row(const SocialRow& row) override {
    if (row.kind == SocialRowKind::AddFriendBox && row.shown) box_y = row.baseline;
  }
  std::optional<float> box_y;
};

// Prepares an id list for sorted_contains. Equal ids must be neighbours before unique can drop
// them, so the sort comes first.
void sort_unique(std::vector<std::uint64_t>& ids) {
  std::ranges::sort(ids);
  // The iterator form: Clang 14 cannot instantiate the range that
  // std::ranges::unique returns from libstdc++ 12.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// Holds only for a list that went through sort_unique; on an unsorted one the binary search can
// miss an id that is there.
[[nodiscard]] bool sorted_contains(const std::vector<std::uint64_t>& ids, std::uint64_t id) {
  return std::ranges::binary_search(ids, id);
}

// Code point ranges of letters and digits beyond ASCII, by block: Latin,
// Greek, Cyrillic, Armenian, Hebrew, Arabic, the Indic scripts, Thai, Georgian,
// Hangul, kana, CJK and the full-width forms.
constexpr std::array<std::pair<char32_t, char32_t>, 22> kLetterRanges = {{
    {0x00AA, 0x00AA}, {0x00B5, 0x00B5}, {0x00BA, 0x00BA}, {0x00C0, 0x00D6}, {0x00D8, 0x00F6},
    {0x00F8, 0x02AF}, {0x0370, 0x03FF}, {0x0400, 0x052F}, {0x0531, 0x0587}, {0x05D0, 0x05EA},
    {0x0620, 0x064A}, {0x0660, 0x0669}, {0x0900, 0x0DFF}, {0x0E01, 0x0E30}, {0x10A0, 0x10FF},
    {0x1E00, 0x1FFF}, {0x3041, 0x30FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3},
    {0xFF10, 0xFF19}, {0xFF21, 0xFF5A},
}};

}  // namespace

// The kinds are listed without a default, so a compiler that checks switches can point out a new
// one. This is a wider group than the kinds that ask for confirmation: PromoteMember and the
// declines are in it, yet needs_confirm does not name them.
bool social_action_takes_away(SocialActionKind kind) {
  switch (kind) {
    case Act::KickMember:
    case Act::PromoteMember:
    case Act::LeaveParty:
    case Act::DisbandParty:
    case Act::LeaveHideout:
    case Act::DeclineInvite:
    case Act::CancelOutgoingInvite:
    case Act::RemoveFriend:
    case Act::DeclineFriendRequest:
    case Act::CancelFriendRequest: return true;
    case Act::InvitePlayer:
    case Act::InviteToHideout:
    case Act::JoinLeaderHideout:
    case Act::AcceptPartyInvite:
    case Act::AcceptHideoutInvite:
    case Act::AcceptFriendRequest:
    case Act::SubmitAddFriend:
    case Act::AddSearchResult:
    case Act::Nothing: break;
  }
  return false;
}

// Identifies a row across rebuilt lists, where its index may change. Online, away and offline
// friends share one kind in the key, so a friend who goes offline keeps the same key while moving
// to another section. Headers, texts, the box and search results have none.
std::optional<SocialRowKey> social_row_key(const SocialRow& row) {
  switch (row.kind) {
    case Kind::Member:
    case Kind::LeaveParty:
    case Kind::Disband:
    case Kind::LeaveHideout:
    case Kind::AvailablePlayer:
    case Kind::Invite:
    case Kind::SentInvite:
    case Kind::Request:
    case Kind::OutgoingRequest: return SocialRowKey{row.kind, row.subject};
    case Kind::OnlineFriend:
    case Kind::AwayFriend:
    case Kind::OfflineFriend: return SocialRowKey{Kind::OnlineFriend, row.subject};
    default: break;
  }
  return std::nullopt;
}

// ---- SocialFacts ----

SocialFacts::SocialFacts(const SocialInputs& inputs) : inputs_(&inputs) {
  // The steps below depend on each other: the member ids and local_id_ must be ready before
  // is_available is asked about the roster, and the presence ids sorted before is_present is asked
  // about friends. The object keeps pointers to the inputs and into their party, so both must
  // outlive it.
  const session::SocialSnapshot* social = inputs.social;
  if (social != nullptr && social->party) party_ = &*social->party;
  if (party_ != nullptr) {
    const auto& members = party_->members;
    for (std::size_t i = 0; i < members.size(); ++i) {
      member_ids_.push_back(members[i].user_id);
      if (local_member_) continue;
      // With a profile the id decides and the name is not looked at; the name serves only until
      // the profile is there. The first match wins.
      const bool mine = social->profile ? members[i].user_id == social->profile->user_id
                                        : inputs.local_name && members[i].display_name == *inputs.local_name;
      if (mine) local_member_ = i;
    }
    sort_unique(member_ids_);
    if (local_member_) local_is_leader_ = members[*local_member_].user_id == party_->leader_id;
    // A party at or above its limit is full: four members with a max_size of 4, for example.
    party_full_ = members.size() >= party_->max_size;
  }
  // The profile's id comes first. Without a profile, the id of the member found by name takes its
  // place, and with neither local_id_ stays empty.
  if (social != nullptr && social->profile) {
    local_id_ = social->profile->user_id;
  } else if (local_member_) {
    local_id_ = party_->members[*local_member_].user_id;
  }
  for (const proto::RosterEntry& entry : inputs.roster) {
    if (is_available(entry)) ++available_count_;
  }
  // Available players have been counted by now, since the roster does not depend on the social
  // view. The counts and id lists below stay at zero or empty without one.
  if (social == nullptr) return;
  for (const proto::FriendStatus& status : social->presence) {
    presence_ids_.push_back(status.user_id);
    if (status.status == proto::OnlineStatus::Away) {
      ++away_count_;
    } else {
      ++online_count_;
    }
  }
  sort_unique(presence_ids_);
  for (const proto::OutgoingPartyInvite& sent : social->outgoing_invites) {
    // Only a party invite marks a player as invited; a hideout invite on its way leaves the Invite
    // button usable.
    if (sent.invite_type == proto::InviteType::Party) invited_ids_.push_back(sent.target_user_id);
  }
  sort_unique(invited_ids_);
  for (const proto::FriendEntry& entry : social->friends) {
    if (entry.status == proto::FriendshipStatus::PendingOutgoing) ++outgoing_count_;
    if (entry.status != proto::FriendshipStatus::Accepted) continue;
    ++accepted_count_;
    // Accepted friends with a presence entry were counted as online or away above, so only the
    // absent ones are added here.
    if (!is_present(entry.user_id)) ++offline_count_;
  }
}

bool SocialFacts::is_member(std::uint64_t user_id) const {
  return sorted_contains(member_ids_, user_id);
}

// Leaves out the local player, by name and by id since either may be unknown, and the party's
// members. Both the count in the constructor and the rows in available_players rest on this test.
bool SocialFacts::is_available(const proto::RosterEntry& entry) const {
  if (inputs_->local_name && entry.display_name == *inputs_->local_name) return false;
  if (local_id_ && entry.player_id == *local_id_) return false;
  return !is_member(entry.player_id);
}

bool SocialFacts::is_present(std::uint64_t user_id) const {
  return sorted_contains(presence_ids_, user_id);
}

bool SocialFacts::invited(std::uint64_t user_id) const {
  return sorted_contains(invited_ids_, user_id);
}

// Searches from the back, so with several invites from one player the one listed last is accepted.
std::optional<std::uint64_t> SocialFacts::invite_from(std::uint64_t user_id) const {
  if (inputs_->social == nullptr) return std::nullopt;
  const auto& invites = inputs_->social->pending_invites;
  for (auto it = invites.rbegin(); it != invites.rend(); ++it) {
    if (it->from_id == user_id) return it->invite_id;
  }
  return std::nullopt;
}

// ---- walks ----

float walk_social_column(const SocialInputs& inputs, const SocialFacts& facts, const SocialPlacement& placement,
                         SocialColumn column, SocialWalk walk, SocialRowSink& sink) {
  // Returns the column's height as walked: in a Layout walk lists end at the content's bottom, so
  // the value can be smaller than the full height.
  return ColumnWalk(inputs, facts, placement, column, walk, sink).run();
}

// The height and row count come from the walk itself, so the sink has nothing to do. The scroll
// offset does not affect the result.
SocialColumnSize measure_social_column(const SocialInputs& inputs, const SocialFacts& facts,
                                       const SocialPlacement& placement, SocialColumn column) {
  class Ignore final : public SocialRowSink {
   public:
    void row(const SocialRow& /*row*/) override {}
  } ignore;
  ColumnWalk walk(inputs, facts, placement, column, SocialWalk::Measure, ignore);
  const float height = walk.run();
  return {height, walk.rows()};
}

std::vector<SocialAction> social_entries(const SocialInputs& inputs, SocialColumn column) {
  return social_key_list(inputs, column).entries;
}

// A default placement is enough because neither entries nor keys depend on positions, and an
// Everything walk does not cut lists at the bottom. The keys can therefore reach rows that are
// scrolled out of view.
SocialKeyList social_key_list(const SocialInputs& inputs, SocialColumn column) {
  const SocialFacts facts(inputs);
  EntrySink sink;
  (void)walk_social_column(inputs, facts, SocialPlacement{}, column, SocialWalk::Everything, sink);
  // A member of a local object is not moved on return by itself; without std::move the whole list
  // would be copied.
  return std::move(sink.list);
}

// Party areas come first, then those of the friends column. A caller that takes the first area
// under the pointer depends on this order.
std::vector<SocialHitArea> social_hit_areas(const SocialInputs& inputs, const SocialPlacement& placement) {
  const SocialFacts facts(inputs);
  HitSink sink;
  (void)walk_social_column(inputs, facts, placement, SocialColumn::Party, SocialWalk::Layout, sink);
  (void)walk_social_column(inputs, facts, placement, SocialColumn::Friends, SocialWalk::Layout, sink);
  return std::move(sink.areas);
}

std::optional<float> social_box_row_y(const SocialInputs& inputs, const SocialPlacement& placement) {
  const SocialFacts facts(inputs);
  BoxSink sink;
  (void)walk_social_column(inputs, facts, placement, SocialColumn::Friends, SocialWalk::Layout, sink);
  return sink.box_y;
}

// Takes the baseline found by social_box_row_y. Left edge and width follow the content's scale,
// the height is fixed, as with the buttons.
gfx::Rect social_box_rect(const gfx::Rect& content, float box_row_y) {
  const float scale = social_scale(content);
  return {social_friends_x(content) + kSocialBoxLeft * scale, box_row_y - kSocialBandAbove,
          kSocialBoxWidth * scale, kSocialBoxHeight};
}

// Shrinks the columns on narrow content but never stretches them: half of kSocialContentWidth
// gives 0.5, twice the width gives 1. Zero, negative or non-finite widths also give 1, so no
// position is lost to a broken factor.
float social_scale(const gfx::Rect& content) {
  const float scale = content.w / kSocialContentWidth;
  return scale > 0.0f && std::isfinite(scale) ? std::min(scale, 1.0f) : 1.0f;
}

// The view begins kSocialRowReach above the content, because the first row reaches that far over
// its baseline. The party column ends at the divider; the friends column takes what is left, never
// less than zero.
gfx::Rect social_column_view(const gfx::Rect& content, SocialColumn column) {
  const float top = content.y - kSocialRowReach;
  const float height = content.h + kSocialRowReach;
  if (column == SocialColumn::Party) return {content.x, top, kSocialDividerX * social_scale(content), height};
  const float start = social_friends_x(content);
  return {start, top, std::max(0.0f, content.x + content.w - start), height};
}

// ASCII is decided on its own; beyond it both ends of each range count as inside. U+00E9 lies in
// 00D8 to 00F6 and passes, while U+00D7 falls between two ranges and is refused, as is a space.
bool is_friend_name_character(char32_t c) {
  if (c == U'-' || c == U'_') return true;
  if (c < 0x80) return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  return std::ranges::any_of(kLetterRanges, [c](const auto& range) { return c >= range.first && c <= range.second; });
}

}  // namespace ferrow::screens
