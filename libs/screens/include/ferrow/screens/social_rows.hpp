#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/types.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/ui/panel.hpp"

// The row model of the social overlay: which rows its two columns hold, where
// each row lies, its buttons with their hit spans and its keyboard entries.
// Drawing, presses, the keyboard list and the scroll range all walk these
// rows, so what is drawn is what reacts.
namespace ferrow::screens {

// What a row, button or keyboard entry does.
enum class SocialActionKind : std::uint8_t {
  InvitePlayer,
  InviteToHideout,
  KickMember,
  PromoteMember,
  LeaveParty,
  DisbandParty,
  JoinLeaderHideout,
  AcceptPartyInvite,
  AcceptHideoutInvite,
  DeclineInvite,
  CancelOutgoingInvite,
  RemoveFriend,
  AcceptFriendRequest,   // id: the request's id
  DeclineFriendRequest,  // id: the request's id
  CancelFriendRequest,
  LeaveHideout,
  SubmitAddFriend,
  AddSearchResult,  // name: the result's display name
  Nothing,
};

struct SocialAction {
  SocialActionKind kind = SocialActionKind::Nothing;
  std::uint64_t id = 0;  // a user, invite or request id, where the kind has one
  std::string name;
  friend bool operator==(const SocialAction&, const SocialAction&) = default;
};

// Whether the action takes something away from the player or from someone
// else: a member, the leadership, the party, the hideout the player stands
// in, a friend, an invite or a request.
[[nodiscard]] bool social_action_takes_away(SocialActionKind kind);

enum class SocialColumn : std::uint8_t { Party = 0, Friends = 1 };

// Row geometry, in pixels at the panel's full size. Across, offsets and widths
// follow the panel's scale (social_scale), so both columns and their buttons
// stay inside a panel that shrank to fit the window; down, rows keep their
// pitch and the columns scroll.
inline constexpr float kSocialContentWidth = 920.0f;    // the content's width at scale 1
// Rows stand 30 px apart: a row's 26 px buttons keep a 4 px gap to the next
// row's, their borders not doubled.
inline constexpr float kSocialRowPitch = 30.0f;
inline constexpr float kSocialPartyTextInset = 16.0f;   // x0 from the content's left
inline constexpr float kSocialDividerX = 460.0f;        // from the content's left
inline constexpr float kSocialFriendsStartX = 461.0f;   // F from the content's left
inline constexpr float kSocialFriendsTextInset = 16.0f;
inline constexpr float kSocialFriendsNameInset = 32.0f;
inline constexpr float kSocialBandWidth = 428.0f;
inline constexpr float kSocialBandAbove = 18.0f;  // a row's band and hit area start this far above its baseline
inline constexpr float kSocialBandBelow = 10.0f;  // and end this far below it
// A row's button fills its band; the pitch leaves 4 px to the next row's.
inline constexpr float kSocialButtonAbove = kSocialBandAbove;
inline constexpr float kSocialButtonHeight = 26.0f;
// The highest pixel a row draws lies this far above its baseline. A column
// that is not scrolled draws its first row's top this far above the content's
// top; once it is scrolled, a row is drawn only when its top is at or below
// the content's top. A row is drawn only when its band ends above the
// content's bottom.
inline constexpr float kSocialRowReach = 20.0f;
inline constexpr float kSocialButtonWidth = 80.0f;
inline constexpr float kSocialWideButtonWidth = 140.0f;  // Leave Party, Disband, Leave Hideout
inline constexpr float kSocialLeftButtonX = 276.0f;   // from a column's start
inline constexpr float kSocialRightButtonX = 364.0f;  // from a column's start
inline constexpr float kSocialHideoutButtonX = 188.0f;
inline constexpr float kSocialRowHitRight = 444.0f;   // whole-row hit areas end here, from the column's start
// The add-friend block, from the friends column's start F.
inline constexpr float kSocialBoxLeft = 16.0f;
inline constexpr float kSocialBoxWidth = 200.0f;
inline constexpr float kSocialBoxHeight = 28.0f;  // the box and its Add button fill the band
inline constexpr float kSocialAddButtonX = 224.0f;
inline constexpr float kSocialDropdownWidth = 288.0f;
inline constexpr float kSocialLabelBelow = 24.0f;  // "Add Friend:" below the block's start
inline constexpr float kSocialBoxBelow = 52.0f;    // the box row's baseline below the block's start

enum class SocialRowKind : std::uint8_t {
  PartyHeader,       // "PARTY (n/max)"
  NoPartyHeader,     // "PARTY"
  NoPartyText,
  Member,            // item: index in the party's members
  LeaveParty,
  Disband,
  LeaveHideout,
  ChatHint,
  AvailableHeader,   // item: the number of available players
  AvailablePlayer,   // item: index in the roster
  NoPlayersText,
  InvitesHeader,
  Invite,            // item: index in pending_invites
  SentHeader,
  SentInvite,        // item: index in outgoing_invites
  FriendsHeader,
  NoFriendsText,
  OnlineHeader,      // item: the number of online friends
  OnlineFriend,      // item: index in presence
  NoOnlineText,
  OfflineHeader,     // item: away and offline friends
  AwayFriend,        // item: index in presence
  OfflineFriend,     // item: index in friends
  NoOfflineText,
  RequestsHeader,
  Request,           // item: index in friend_requests
  OutgoingHeader,    // item: the number of outgoing requests
  OutgoingRequest,   // item: index in friends
  AddFriendLabel,
  AddFriendBox,
  SearchDropdown,    // item: the number of result rows drawn under the box
  SearchResult,      // item: index in search_results
};

// A button of a row: where it is drawn and, when it reacts, the span of the
// row's band it answers in (a whole-row action spans wider than its button).
struct SocialButton {
  std::string_view label;
  gfx::Rect rect;
  ui::ButtonStyle style = ui::ButtonStyle::Grey;
  bool enabled = true;
  bool hit = false;  // the button has a hit area
  float hit_left = 0.0f;
  float hit_right = 0.0f;
  SocialAction action;
};

struct SocialRow {
  static constexpr std::size_t kNoEntry = std::numeric_limits<std::size_t>::max();
  static constexpr std::size_t kMaxButtons = 3;

  SocialRowKind kind = SocialRowKind::PartyHeader;
  SocialColumn column = SocialColumn::Party;
  float baseline = 0.0f;
  std::size_t item = 0;
  // Whom or what the row is about: the member's, player's or friend's user
  // id, the invite's or the request's id; 0 for a row about nobody.
  std::uint64_t subject = 0;
  // Drawn and hit: the row does not reach above the column's top edge (lists
  // also stop at the content's bottom).
  bool shown = false;
  // The keyboard index of the row's first entry; kNoEntry for a row without.
  std::size_t first_entry = kNoEntry;
  std::array<SocialAction, 2> entries{};
  std::size_t entry_count = 0;
  std::array<SocialButton, kMaxButtons> buttons{};
  std::size_t button_count = 0;
};

// A row as another frame's lists know it again, wherever it then stands: its
// kind and subject. A friend's row keeps one key under ONLINE and OFFLINE.
struct SocialRowKey {
  SocialRowKind kind = SocialRowKind::PartyHeader;
  std::uint64_t subject = 0;
  friend bool operator==(const SocialRowKey&, const SocialRowKey&) = default;
};

// The key of a row the keyboard highlight can stand on: the rows of members,
// players, invites, friends and requests, and the party's own buttons; none
// for headers, texts and the add-friend block.
[[nodiscard]] std::optional<SocialRowKey> social_row_key(const SocialRow& row);

// What the rows are made of in one frame. The snapshot and roster are the
// frame's; nothing here is kept.
struct SocialInputs {
  const session::SocialSnapshot* social = nullptr;
  std::optional<std::string_view> local_name;
  std::span<const proto::RosterEntry> roster;
  bool in_hideout = false;
  bool box_active = false;
  // The party leader is in the player's instance: the hideout the player
  // stands in is the leader's, not the player's own.
  bool leader_here = false;
};

// The two columns' place: the panel's content rectangle and their scrolls.
struct SocialPlacement {
  gfx::Rect content;
  float party_scroll = 0.0f;
  float friends_scroll = 0.0f;
};

// Receives the rows of a walk in order.
class SocialRowSink {
 public:
  SocialRowSink() = default;
  virtual ~SocialRowSink() = default;
  SocialRowSink(const SocialRowSink&) = delete;
  SocialRowSink& operator=(const SocialRowSink&) = delete;
  virtual void row(const SocialRow& row) = 0;
};

// The derived facts of one frame's social data, worked out once per walk.
class SocialFacts {
 public:
  explicit SocialFacts(const SocialInputs& inputs);

  [[nodiscard]] bool in_party() const { return party_ != nullptr; }
  [[nodiscard]] const proto::PartyState* party() const { return party_; }
  // The local member's index among the members: by the profile's user id,
  // by the local name only when no profile is known.
  [[nodiscard]] std::optional<std::size_t> local_member() const { return local_member_; }
  [[nodiscard]] bool local_is_leader() const { return local_is_leader_; }
  [[nodiscard]] bool party_full() const { return party_full_; }
  [[nodiscard]] bool is_member(std::uint64_t user_id) const;
  // Kept by the available-players filter: not a member, not the local player
  // (by name when it is known, by id when the local id is known).
  [[nodiscard]] bool is_available(const proto::RosterEntry& entry) const;
  [[nodiscard]] std::size_t available_count() const { return available_count_; }
  [[nodiscard]] bool is_present(std::uint64_t user_id) const;
  [[nodiscard]] std::size_t online_count() const { return online_count_; }
  [[nodiscard]] std::size_t away_count() const { return away_count_; }
  [[nodiscard]] std::size_t offline_count() const { return offline_count_; }
  [[nodiscard]] std::size_t accepted_count() const { return accepted_count_; }
  [[nodiscard]] std::size_t outgoing_count() const { return outgoing_count_; }
  // The latest pending invite of `user_id`, when that player invited us.
  [[nodiscard]] std::optional<std::uint64_t> invite_from(std::uint64_t user_id) const;
  // Whether a party invite the local player sent to `user_id` is pending: one
  // invite per player at a time, so the row offers no second one.
  [[nodiscard]] bool invited(std::uint64_t user_id) const;

 private:
  const SocialInputs* inputs_;
  const proto::PartyState* party_ = nullptr;
  std::optional<std::size_t> local_member_;
  std::optional<std::uint64_t> local_id_;
  bool local_is_leader_ = false;
  bool party_full_ = false;
  std::vector<std::uint64_t> member_ids_;    // sorted
  std::vector<std::uint64_t> presence_ids_;  // sorted
  std::vector<std::uint64_t> invited_ids_;   // sorted: the targets of pending party invites sent
  std::size_t available_count_ = 0;
  std::size_t online_count_ = 0;
  std::size_t away_count_ = 0;
  std::size_t offline_count_ = 0;
  std::size_t accepted_count_ = 0;
  std::size_t outgoing_count_ = 0;
};

// How much of a column a walk produces.
enum class SocialWalk : std::uint8_t {
  // As drawn: a list stops at its first row below the content's bottom.
  Layout,
  // Every row, for the keyboard list and the selection's place.
  Everything,
  // Every row's place, but a list's rows are counted, not built: the column's
  // height and row count at the cost of its headers, whatever its lists hold.
  Measure,
};

// Walks one column's rows in drawing order into `sink`; answers the column's
// height from its top (the scrolled start) to the end of its last row.
float walk_social_column(const SocialInputs& inputs, const SocialFacts& facts, const SocialPlacement& placement,
                         SocialColumn column, SocialWalk walk, SocialRowSink& sink);

// A column's height from its top to the end of its last row, and its rows.
struct SocialColumnSize {
  float height = 0.0f;
  std::size_t rows = 0;
};
// Measures a column with a measuring walk: as an everything walk would, without
// building the rows of its lists.
[[nodiscard]] SocialColumnSize measure_social_column(const SocialInputs& inputs, const SocialFacts& facts,
                                                     const SocialPlacement& placement, SocialColumn column);

// The keyboard list of a column: every entry of its rows, in order.
[[nodiscard]] std::vector<SocialAction> social_entries(const SocialInputs& inputs, SocialColumn column);

// A keyed row of a column's keyboard list and the entries it holds.
struct SocialKeyRow {
  SocialRowKey key;
  // The row's first entry; for a row without entries, the first entry after it.
  std::size_t first_entry = 0;
  std::size_t entry_count = 0;
};

// A column's keyboard list with the keyed rows its entries stand on, in order.
struct SocialKeyList {
  std::vector<SocialAction> entries;
  std::vector<SocialKeyRow> rows;
};
[[nodiscard]] SocialKeyList social_key_list(const SocialInputs& inputs, SocialColumn column);

// A hit area: an action and a rectangle (half-open, as every rectangle here),
// in the column of its row.
struct SocialHitArea {
  SocialAction action;
  gfx::Rect rect;
  SocialColumn column = SocialColumn::Party;
};

// The hit areas of both columns in drawing order (shown rows only).
[[nodiscard]] std::vector<SocialHitArea> social_hit_areas(const SocialInputs& inputs,
                                                          const SocialPlacement& placement);

// The baseline of the add-friend box row (the block's label is 28 above it);
// none while the row is scrolled out of view.
[[nodiscard]] std::optional<float> social_box_row_y(const SocialInputs& inputs, const SocialPlacement& placement);
// The add-friend box for a box row baseline.
[[nodiscard]] gfx::Rect social_box_rect(const gfx::Rect& content, float box_row_y);

// The panel's scale as the content's width tells it: 1 at full size, less in a
// panel that shrank; 1 for a content without a width (a walk that places nothing).
[[nodiscard]] float social_scale(const gfx::Rect& content);

// The friends column's start F.
[[nodiscard]] inline float social_friends_x(const gfx::Rect& content) {
  return content.x + kSocialFriendsStartX * social_scale(content);
}

// What a column may draw in: from its first row's reach above the content's
// top to the content's bottom, across the column (the party column up to the
// divider).
[[nodiscard]] gfx::Rect social_column_view(const gfx::Rect& content, SocialColumn column);

// True for a character the add-friend box takes: a letter or digit of any
// script, "-" or "_".
[[nodiscard]] bool is_friend_name_character(char32_t c);

}  // namespace ferrow::screens
