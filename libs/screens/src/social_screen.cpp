/*
 * Runs the social panel: update takes in the frame's clock, pointer and social view, and the click
 * and key handlers then act on that state. Presses on buttons and list entries are resolved
 * through the same rows that social_rows.cpp lays out, and most end in queue_social_action, which
 * turns a SocialAction into requests in ctx.actions and a short notice. Actions that drop someone,
 * or cost the player a party, wait in pending_confirm_ until the dialog is answered. Closing is
 * only a flag set by the handlers; the next update pops the screen.
 */
#include "ferrow/screens/social_screen.hpp"
#include <utility>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/utf8.hpp"
#include "ferrow/shared/utf8_text.hpp"
#include "ferrow/ui/form_field.hpp"
#include "ferrow/ui/name_list.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::screens {
namespace {

using Act = SocialActionKind;
namespace act = ui::ui_action;

// The part of the panel's design height the columns cannot use, and the
// slack the scroll range keeps below the last row.
constexpr float kScrollReservedHeight = 110.0f;
constexpr float kScrollSlack = 40.0f;
constexpr float kSocialAxisThreshold = ListCursor::kAxisThreshold;
constexpr std::uint8_t kSocialBorderStyle = 0;

// A system clock set before 1970 gives 0 here; casting the negative count would turn it into a
// huge time.
[[nodiscard]] std::uint64_t system_unix_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  return secs > 0 ? static_cast<std::uint64_t>(secs) : 0;
}

// Whether the party leader is in the player's instance: among the world's
// other players or on the instance's roster.
[[nodiscard]] bool leader_in_instance(const ui::ScreenContext& ctx) {
  // Both the social view and the world snapshot are needed; with either missing the answer is no,
  // and the Leave Hideout button is not offered.
  if (ctx.social == nullptr || !ctx.social->party || ctx.snapshot == nullptr) return false;
  const std::uint64_t leader = ctx.social->party->leader_id;
  const std::vector<proto::PlayerSnapshot>& players = *ctx.snapshot->players;
  return std::ranges::any_of(players,
                             [leader](const proto::PlayerSnapshot& p) { return p.player_id == leader; }) ||
         std::ranges::any_of(ctx.roster,
                             [leader](const proto::RosterEntry& e) { return e.player_id == leader; });
}

// Only the kinds that always ask. Accepting an invite asks depending on the party, which
// asks_first decides.
[[nodiscard]] bool needs_confirm(Act kind) {
  return kind == Act::KickMember || kind == Act::LeaveParty || kind == Act::DisbandParty ||
         kind == Act::RemoveFriend;
}

// What a press on a social control does: its kind and whom it acts on.
[[nodiscard]] std::string press_meaning(const SocialAction& action) {
  // Kind 3 for id 42 gives "3:42". Clicks and the Enter key both use this text, so one action
  // means the same however it is pressed.
  return fmt::format("{}:{}", static_cast<int>(action.kind), action.id);
}

// Any state other than Connected counts as down, including one that is still connecting.
[[nodiscard]] bool link_up(const ui::ScreenContext& ctx) {
  return ctx.social != nullptr && ctx.social->status == session::SocialStatus::Connected;
}

// Title and confirm are views, so they must point at text that lives on, as the literals in
// dialog_text do. The message is a string of its own because it may hold a formatted name.
struct DialogText {
  std::string_view title;
  std::string message;
  std::string_view confirm;
};

// A dialog names whom or what it acts on; these are its words when the
// snapshot does not know the name.
constexpr std::string_view kRemoveMessage = "Are you sure you want to remove this friend?";
constexpr std::string_view kLeaveMessage = "Are you sure you want to leave the party?";
constexpr std::string_view kDisbandMessage = "Are you sure you want to disband the party?";
constexpr std::string_view kKickMessage = "Are you sure you want to kick this player?";
// A party is named by its other members, this many at most.
constexpr std::size_t kNamedMembers = 3;

// A party member's name, else a friend's, by user id.
[[nodiscard]] std::optional<std::string> user_name(const session::SocialSnapshot* social, std::uint64_t user_id) {
  if (social == nullptr) return std::nullopt;
  // The party is asked first, then presence, then the friends list, and the first match gives the
  // name. Kicking needs the first list and removing a friend the other two, so one lookup serves
  // both dialogs.
  if (social->party) {
    for (const proto::PartyMember& member : social->party->members)
      if (member.user_id == user_id) return member.display_name;
  }
  for (const proto::FriendStatus& status : social->presence)
    if (status.user_id == user_id) return status.display_name;
  for (const proto::FriendEntry& entry : social->friends)
    if (entry.user_id == user_id) return entry.display_name;
  return std::nullopt;
}

// The party's members but the local player, as a sentence names them; none
// when there is nobody else.
[[nodiscard]] std::optional<std::string> other_members(const SocialFacts& facts) {
  const proto::PartyState* party = facts.party();
  if (party == nullptr) return std::nullopt;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < party->members.size(); ++i) {
    // The local member is left out by index, not by name, so another member with the same name is
    // still listed. With no local member known, nobody is left out.
    if (facts.local_member() != i) names.push_back(party->members[i].display_name);
  }
  if (names.empty()) return std::nullopt;
  return ui::name_list(names, kNamedMembers);
}

// The name of the player whose pending invite `invite_id` is.
[[nodiscard]] std::optional<std::string> inviter_name(const session::SocialSnapshot* social,
                                                      std::uint64_t invite_id) {
  if (social == nullptr) return std::nullopt;
  for (const proto::PendingInvite& invite : social->pending_invites)
    if (invite.invite_id == invite_id) return invite.from_name;
  return std::nullopt;
}

// The two kinds share their dialog and the question whether a party would be left behind.
[[nodiscard]] bool accepts_invite(Act kind) {
  return kind == Act::AcceptPartyInvite || kind == Act::AcceptHideoutInvite;
}

// Whether `action` waits for the player's yes: the ones that drop someone,
// and accepting an invite that takes the player out of a party with others.
[[nodiscard]] bool asks_first(const SocialAction& action, const SocialInputs& inputs) {
  // Accepting an invite asks only when other_members finds someone: a player without a party, or
  // alone in one, joins at once.
  if (needs_confirm(action.kind)) return true;
  return accepts_invite(action.kind) && other_members(SocialFacts(inputs)).has_value();
}

// Builds the words from the inputs at the time of asking. Names that cannot be found fall back to
// the general sentences, so a missing entry never leaves a hole in the text.
[[nodiscard]] DialogText dialog_text(const SocialAction& action, const SocialInputs& inputs) {
  const SocialFacts facts(inputs);
  switch (action.kind) {
    case Act::RemoveFriend: {
      const auto name = user_name(inputs.social, action.id);
      return {"Remove Friend",
              name ? fmt::format("Are you sure you want to remove {} from your friends?", *name)
                   : std::string(kRemoveMessage),
              "REMOVE"};
    }
    case Act::LeaveParty: {
      const auto members = other_members(facts);
      return {"Leave Party",
              members ? fmt::format("Are you sure you want to leave the party with {}?", *members)
                      : std::string(kLeaveMessage),
              "LEAVE"};
    }
    case Act::AcceptPartyInvite:
    case Act::AcceptHideoutInvite: {
      // Asked only when the player would leave a party with others in it.
      const std::string left = other_members(facts).value_or("others");
      const auto inviter = inviter_name(inputs.social, action.id);
      return {"Join Party",
              inviter
                  ? fmt::format("Are you sure you want to leave the party with {} to join {}'s party?", left,
                                *inviter)
                  : fmt::format("Are you sure you want to leave the party with {} to join this party?", left),
              "JOIN"};
    }
    case Act::DisbandParty: {
      const auto members = other_members(facts);
      return {"Disband Party",
              members ? fmt::format("Are you sure you want to disband the party with {}?", *members)
                      : std::string(kDisbandMessage),
              "DISBAND"};
    }
    // Stands for KickMember, the one kind from asks_first without a case above. A new kind that
    // asks first needs its own case, or its dialog will speak of kicking.
    default: {
      const auto name = user_name(inputs.social, action.id);
      return {"Kick Member",
              name ? fmt::format("Are you sure you want to kick {}?", *name) : std::string(kKickMessage), "KICK"};
    }
  }
}

}  // namespace

// With a view of 500, a column 700 high scrolls up to 240, and one 400 high not at all. The slack
// applies to columns that nearly fill the view too: a height of 480 still leaves 20.
float social_scroll_limit(float height, float scale) {
  const float view = kSocialPanelHeight * scale - kScrollReservedHeight;
  return std::max(0.0f, height - view + kScrollSlack);
}

std::optional<std::string_view> social_link_line(const session::SocialSnapshot* social) {
  // The profile comes with the first link's sign-in: without it nothing was listed.
  if (social == nullptr || !social->profile) return std::nullopt;
  // A profile shows that a link once stood, so Connecting reads as a lost link here, just like
  // Reconnecting. Only Disconnected leads to the "ended" line.
  switch (social->status) {
    case session::SocialStatus::Connected: return std::nullopt;
    case session::SocialStatus::Connecting:
    case session::SocialStatus::Reconnecting: return kSocialLinkLost;
    case session::SocialStatus::Disconnected: break;
  }
  return kSocialLinkEnded;
}

SocialScreen::SocialScreen(UnixClock unix_now)
    : unix_now_(unix_now ? std::move(unix_now) : UnixClock(system_unix_now)),
      frame_{station_panel("SOCIAL", kSocialPanelWidth, kSocialPanelHeight, kSocialBorderStyle)} {}

// The result refers to ctx's data, with the social view as a plain pointer, so use it within the
// call and do not store it. EntrySource makes copies for that reason.
SocialInputs SocialScreen::inputs(const ui::ScreenContext& ctx) const {
  return SocialInputs{ctx.social,  ctx.display_name,   ctx.roster,
                      in_hideout_, add_friend_active_, leader_here_};
}

SocialPlacement SocialScreen::placement(const gfx::Rect& content) const {
  return SocialPlacement{content, party_scroll_, friends_scroll_};
}

// The clock comes first because the notice and invite checks read it, and the hideout flags must
// be set before follow_highlight, since they decide which rows exist. The handlers later use the
// pointer and clock stored here.
ui::ScreenTransition SocialScreen::update(ui::ScreenContext& ctx, float dt) {
  clock_ = frame_time(ctx);
  pointer_ = frame_pointer(ctx);
  watch_notice();
  watch_invite(ctx);
  watch_friend_request(ctx);
  // Set by a click on the close button or a key in an earlier call. Leaving here skips the
  // scrolling and typing of a screen that is about to go.
  if (close_requested_) return ui::screen_transition::Pop{};
  if (lost_health(ctx)) return ui::screen_transition::Pop{};
  const proto::WorldSnapshot* world = ctx.snapshot;
  // A player outside a match counts as being in a hideout, unless an outro is still running.
  // leader_here_ builds on this value, so the two lines must keep their order.
  in_hideout_ = world != nullptr && !world->in_match && !world->local_player.outro_state;
  leader_here_ = in_hideout_ && leader_in_instance(ctx);
  follow_highlight(ctx);

  const ui::PanelLayout layout = frame_.layout(ctx);
  scroll(ctx, layout);
  // Typing and the search delay advance only while the box is in use.
  if (add_friend_active_) edit_box(ctx, dt);
  if (dialog_) dialog_->place(ctx, frame_screen_size(ctx));
  if (const std::optional<float> vertical = arrow_vertical(ctx.input())) nav_press_.hold(*vertical);
  return ui::screen_transition::None{};
}

// An open dialog takes the click, and nothing behind it reacts, whether or not the dialog was
// answered. Otherwise the click goes to the add box first and then to the rows.
void SocialScreen::handle_clicks(ui::ScreenContext& ctx) {
  if (dialog_) {
    if (dialog_->take_click(ctx, frame_screen_size(ctx))) answer_dialog(ctx);
    return;
  }
  if (!ctx.input().left_pressed) return;
  const ui::PanelLayout layout = frame_.layout(ctx);
  if (!add_friend_active_) {
    handle_click(ctx, layout, false);
    return;
  }
  // A click outside the add box leaves it, and acts where it landed.
  const std::optional<float> box_y = social_box_row_y(inputs(ctx), placement(layout.content));
  // A click into the box that is already active changes nothing. If the box is scrolled out of
  // view there is no rect to test, and any click counts as outside.
  if (box_y && ui::rect_contains(social_box_rect(layout.content, *box_y), pointer_)) return;
  // The box is left before the click is handled, but its dropdown was on screen when the player
  // clicked. Passing true below keeps the results in the click areas, or a click on one would find
  // nothing.
  add_friend_active_ = false;
  last_query_.clear();
  ctx.actions.push_back(act::SocialClearSearch{});
  handle_click(ctx, layout, true);
}

void SocialScreen::watch_invite(const ui::ScreenContext& ctx) {
  if (!invite_.pending(clock_)) return;
  // The social server answers an invite by listing it as sent (or the player
  // joined at once); any other change of the social view is no answer.
  const SocialInputs in = inputs(ctx);
  const SocialFacts facts(in);
  // A lost social view ends the wait as well, since no answer could be seen in it any more.
  if (ctx.social == nullptr || facts.invited(invite_target_) || facts.is_member(invite_target_)) invite_.answered();
}

// Compares contents, not addresses, because the snapshot may be a new object with the same data.
// The box's state and the scroll are left out: neither changes a column's key list.
bool SocialScreen::EntrySource::matches(const SocialInputs& inputs) const {
  const bool same_social = inputs.social != nullptr ? social && *social == *inputs.social : !social;
  const bool same_name = inputs.local_name ? local_name && *local_name == *inputs.local_name : !local_name;
  return same_social && same_name && in_hideout == inputs.in_hideout && leader_here == inputs.leader_here &&
         std::ranges::equal(roster, inputs.roster);
}

void SocialScreen::follow_highlight(const ui::ScreenContext& ctx) {
  const SocialInputs in = inputs(ctx);
  // Comparing comes before building, so the key list is rebuilt here only when something it
  // depends on has changed.
  if (entry_source_ && entry_source_->matches(in)) return;
  entry_source_ = EntrySource{in.social != nullptr ? std::optional(*in.social) : std::nullopt,
                              {in.roster.begin(), in.roster.end()},
                              in.local_name ? std::optional<std::string>(*in.local_name) : std::nullopt,
                              in.in_hideout, in.leader_here};
  // The copy is taken before follow() so that the two can be compared: the view scrolls only if
  // the highlight ended up on another row or place, and a change elsewhere in the lists leaves the
  // player's scroll alone.
  const SocialHighlight before = highlight_;
  highlight_.follow(social_key_list(in, focused_));
  const bool moved = highlight_.row() != before.row() || highlight_.place() != before.place();
  if (moved) keep_selection_in_view(ctx);
}

// The highlight belongs to the focused column's list, so it must start anew in the other one; its
// old position would mean nothing there.
void SocialScreen::switch_column(const ui::ScreenContext& ctx) {
  focused_ = focused_ == SocialColumn::Party ? SocialColumn::Friends : SocialColumn::Party;
  highlight_.start(social_key_list(inputs(ctx), focused_));
  keep_selection_in_view(ctx);
}

// Tries the choice on a separate highlight first. If the clicked action cannot be chosen in the
// column's key list, as with Promote, which has no entry, both focus and highlight stay as they
// were.
void SocialScreen::highlight_clicked(const ui::ScreenContext& ctx, const SocialHitArea& area) {
  SocialHighlight clicked;
  if (!clicked.choose(area.action, social_key_list(inputs(ctx), area.column))) return;
  focused_ = area.column;
  highlight_ = clicked;
}

// Answers are told apart by their number. If 3 was seen last and 4 arrives, its notice is set
// once; the next update finds 4 again and does nothing.
void SocialScreen::watch_friend_request(const ui::ScreenContext& ctx) {
  if (ctx.social == nullptr) return;
  const std::optional<session::FriendRequestAnswer>& answer = ctx.social->friend_request_answer;
  const std::uint64_t number = answer ? answer->number : 0;
  // Must run before the return below, so that the first snapshot and a missing answer are recorded
  // too; a missing answer counts as 0.
  const std::optional<std::uint64_t> seen = std::exchange(friend_answer_seen_, number);
  // The first snapshot's answer came before the screen opened.
  if (!seen || *seen == number || !answer) return;
  if (answer->sent) {
    set_notice(kFriendRequestSent);
  } else {
    // The reason given with the refusal is shown when there is one, and the general text
    // otherwise.
    set_notice(answer->reason.empty() ? kFriendRequestRefused : answer->reason.view());
  }
}

void SocialScreen::watch_notice() {
  if (notice_ && clock_ - notice_time_ >= kSocialNoticeSecs) notice_.reset();
}

// Compares with the last snapshot's health: 80 then 75 is a loss, while healing, the first
// snapshot or a previous health of zero is not. The value is stored on each call that has a
// snapshot, so one hit is reported once.
bool SocialScreen::lost_health(const ui::ScreenContext& ctx) {
  if (ctx.snapshot == nullptr) return false;
  const auto health = static_cast<float>(ctx.snapshot->local_player.health);
  const bool lost = last_health_ && *last_health_ > health && *last_health_ > 0.0f;
  last_health_ = health;
  return lost;
}

void SocialScreen::scroll(const ui::ScreenContext& ctx, const ui::PanelLayout& layout) {
  const float wheel = ctx.input().wheel;
  // A NaN would pass through std::clamp unchanged and remain in the offset, so only finite wheel
  // values go on.
  if (wheel == 0.0f || !std::isfinite(wheel)) return;
  // The wheel moves the column under the pointer, which need not be the one the keys are in.
  const SocialColumn column =
      pointer_.x < social_friends_x(layout.content) ? SocialColumn::Party : SocialColumn::Friends;
  const SocialInputs in = inputs(ctx);
  const SocialFacts facts(in);
  // Measured when the wheel turns, since the lists may have grown or shrunk since the last time.
  // The clamp then also pulls back an offset that has become too large.
  const float height = measure_social_column(in, facts, placement(layout.content), column).height;
  const float largest = social_scroll_limit(height, layout.scale);
  float& offset = column == SocialColumn::Party ? party_scroll_ : friends_scroll_;
  // A positive wheel value moves towards the top: at offset 0 it changes nothing, and a negative
  // one goes down as far as the limit.
  offset = std::clamp(offset - kSocialWheelStep * wheel, 0.0f, largest);
}

// Applies the frame's typing, then decides whether a search is due. A search goes out only once
// the text has rested for kSearchDebounceSecs, and only with at least kMinSearchBytes bytes.
void SocialScreen::edit_box(ui::ScreenContext& ctx, float dt) {
  const gfx::TextInput& input = ctx.input();
  // A name character is appended while the text holds at most
  // kFriendNameAppendLimit bytes; typing and Backspaces apply in order.
  const ui::account::FormEntry box{&add_friend_text_, kFriendNameAppendLimit + 1, &is_friend_name_character, true};
  std::size_t focus = 0;
  ui::account::apply_typing({&box, 1}, focus, input.typed, nullptr);
  // Compared in trimmed form, so blanks at either end do not start a new search.
  const std::string query(utf8::trim_whitespace(add_friend_text_));
  if (query != last_query_) {
    // Each change starts the wait again: with a delay of 0.3 s, a key pressed after 0.2 s puts the
    // search off by another 0.3 s. A query that became too short clears the old results at once
    // instead of waiting.
    search_debounce_ = kSearchDebounceSecs;
    last_query_ = query;
    if (query.size() < kMinSearchBytes) ctx.actions.push_back(act::SocialClearSearch{});
  }
  if (search_debounce_ > 0.0f) {
    search_debounce_ -= dt;
    // The delay is set to exactly 0 afterwards, which keeps this block from running again until
    // the query changes.
    if (!(search_debounce_ > 0.0f)) {
      search_debounce_ = 0.0f;
      if (query.size() >= kMinSearchBytes) ctx.actions.push_back(act::SocialSearchPlayers{query});
    }
  }
}

// `box_counts_active` is true when handle_clicks has just left the box, whose results were still
// on screen for this click. The close button goes before anything in the columns.
void SocialScreen::handle_click(ui::ScreenContext& ctx, const ui::PanelLayout& layout, bool box_counts_active) {
  if (!ctx.input().left_pressed) return;
  if (layout.close_clicked) {
    close_requested_ = true;
    return;
  }
  SocialInputs in = inputs(ctx);
  in.box_active = in.box_active || box_counts_active;
  const SocialPlacement where = placement(layout.content);
  // The first area under the pointer settles the click, even if ctx finds that the press was not
  // aimed at it: the click must not fall through to the box behind.
  for (const SocialHitArea& area : social_hit_areas(in, where)) {
    if (ui::rect_contains(area.rect, pointer_)) {
      if (ctx.press_aimed_at(press_meaning(area.action))) {
        highlight_clicked(ctx, area);
        press(ctx, area.action);
      }
      return;
    }
  }
  // The add box stands in the friends column, so a click left of it cannot open the box.
  if (pointer_.x < social_friends_x(layout.content)) return;
  in.box_active = add_friend_active_;
  const std::optional<float> box_y = social_box_row_y(in, where);
  if (box_y && ui::rect_contains(social_box_rect(layout.content, *box_y), pointer_)) {
    add_friend_active_ = true;
  }
}

// Also handles the Add button, which has no keyboard entry. Its text is cleared only when the
// request was queued: without a link it stays for another try, and the box is active afterwards in
// either case.
void SocialScreen::press(ui::ScreenContext& ctx, const SocialAction& action) {
  if (asks_first(action, inputs(ctx))) {
    open_confirm(ctx, action);
  } else if (action.kind == Act::SubmitAddFriend) {
    if (!add_friend_text_.empty() && queue_social_action(ctx, action)) add_friend_text_.clear();
    add_friend_active_ = true;
  } else {
    (void)queue_social_action(ctx, action);
  }
}

// The dialog and pending_confirm_ are set together, and answer_dialog clears them together. The
// action is kept as it was when asked, so later changes to the lists do not turn the question onto
// someone else.
void SocialScreen::open_confirm(ui::ScreenContext& ctx, const SocialAction& action) {
  DialogText text = dialog_text(action, inputs(ctx));
  dialog_.emplace(std::string(text.title), std::move(text.message), std::string(text.confirm),
                  ui::ButtonStyle::Red);
  pending_confirm_ = SocialConfirm{action};
  // The question stands over the lists: the frame's later presses were not
  // meant for it.
  ctx.end_presses();
}

void SocialScreen::answer_dialog(ui::ScreenContext& ctx) {
  // Read before the reset, which destroys the dialog and its result.
  const bool confirmed = dialog_->result == ui::ConfirmResult::Confirmed;
  dialog_.reset();
  std::optional<SocialConfirm> pending = std::exchange(pending_confirm_, std::nullopt);
  // The link is checked again inside queue_social_action, as it may have gone down while the
  // question was open.
  if (confirmed && pending) (void)queue_social_action(ctx, pending->action);
}

// Copies the text, so a view into the snapshot may be passed. The time is that of the last update,
// from which watch_notice counts.
void SocialScreen::set_notice(std::string_view text) {
  notice_ = std::string(text);
  notice_time_ = clock_;
}

// Returns true only if a request was queued. It refuses Act::Nothing, a press without a link, a
// second invite to a player and a blank name; of these, only the missing link leaves a notice.
bool SocialScreen::queue_social_action(ui::ScreenContext& ctx, const SocialAction& action) {
  if (action.kind == Act::Nothing) return false;
  if (!link_up(ctx)) {
    set_notice(kSocialOffline);
    return false;
  }
  auto& out = ctx.actions;
  std::string_view notice;
  switch (action.kind) {
    case Act::InvitePlayer: {
      // One invite per player: none while one sent to them is pending, nor
      // until the social server answers the last one.
      const SocialInputs in = inputs(ctx);
      // The order matters: begin() is reached only for a player without a pending invite, so a
      // refused press does not start a wait that no answer would end.
      if (SocialFacts(in).invited(action.id) || !invite_.begin(clock_)) return false;
      invite_target_ = action.id;
      out.push_back(act::SocialInvitePlayer{action.id});
      notice = "Invite sent";
      break;
    }
    case Act::InviteToHideout:
      out.push_back(act::SocialInviteToHideout{action.id});
      notice = "Hideout invite sent";
      break;
    case Act::KickMember:
      out.push_back(act::SocialKickMember{action.id});
      notice = "Player kicked";
      break;
    case Act::PromoteMember:
      out.push_back(act::SocialPromoteMember{action.id});
      notice = "Promoted to leader";
      break;
    case Act::LeaveParty:
      out.push_back(act::SocialLeaveParty{});
      notice = "Left party";
      break;
    case Act::DisbandParty:
      out.push_back(act::SocialDisbandParty{});
      notice = "Party disbanded";
      break;
    case Act::JoinLeaderHideout:
      out.push_back(act::JoinLeaderHideout{});
      notice = "Joining leader...";
      break;
    case Act::AcceptPartyInvite:
      out.push_back(act::SocialAcceptInvite{action.id});
      notice = "Invite accepted";
      break;
    case Act::AcceptHideoutInvite:
      // Two requests, in this order: the invite is accepted before the move to the leader's
      // hideout is asked for.
      out.push_back(act::SocialAcceptInvite{action.id});
      out.push_back(act::JoinLeaderHideout{});
      notice = "Joining hideout...";
      break;
    case Act::DeclineInvite:
      out.push_back(act::SocialDeclineInvite{action.id});
      notice = "Invite declined";
      break;
    case Act::CancelOutgoingInvite:
      out.push_back(act::SocialCancelInvite{action.id});
      notice = "Invite cancelled";
      break;
    case Act::RemoveFriend:
      out.push_back(act::SocialRemoveFriend{action.id});
      notice = "Friend removed";
      break;
    case Act::AcceptFriendRequest:
      out.push_back(act::SocialAcceptFriendRequest{action.id});
      notice = "Request accepted";
      break;
    case Act::DeclineFriendRequest:
      out.push_back(act::SocialDeclineFriendRequest{action.id});
      notice = "Request declined";
      break;
    case Act::CancelFriendRequest:
      // Withdrawing a request uses the same message as removing a friend. That works on a user id,
      // which is what the outgoing rows carry.
      out.push_back(act::SocialRemoveFriend{action.id});
      notice = "Request cancelled";
      break;
    case Act::LeaveHideout:
      out.push_back(act::LeaveLeaderHideout{});
      notice = "Leaving hideout...";
      break;
    // A friend request's status waits for the social server's answer
    // (watch_friend_request); an earlier status would read as that answer.
    case Act::SubmitAddFriend: {
      const std::string_view name = utf8::trim_whitespace(add_friend_text_);
      // A name of blanks alone is no request; returning false makes press() keep the text.
      if (name.empty()) return false;
      out.push_back(act::SocialSendFriendRequest{std::string(name)});
      notice_.reset();
      return true;
    }
    case Act::AddSearchResult:
      out.push_back(act::SocialSendFriendRequest{action.name});
      // The search is finished, so text, query and results go together and the box closes. The
      // plain Add button, by contrast, leaves the box open.
      add_friend_text_.clear();
      last_query_.clear();
      out.push_back(act::SocialClearSearch{});
      add_friend_active_ = false;
      notice_.reset();
      return true;
    case Act::Nothing:
      return false;
  }
  set_notice(notice);
  return true;
}

// Keys go to the dialog if one is open, else to the active add box, else to the lists, and the
// first two swallow what they do not use. While the box is active, O is therefore a letter to type
// and Escape leaves the box instead of the screen.
void SocialScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  using Kind = ui::InputActionKind;
  // The held keys are followed under a dialog too, so a key released there
  // counts as a fresh press afterwards.
  const int nav_step = action.kind == Kind::Move ? nav_press_.step(action.value.y) : 0;
  if (dialog_) {
    if (dialog_->take_key(ctx, action)) answer_dialog(ctx);
    return;
  }
  if (add_friend_active_) {
    if (action.kind == Kind::KeyEnter && ctx.key_aimed_at(action, "send a friend request")) {
      submit_box(ctx);
    } else if (action.kind == Kind::KeyEscape && ctx.key_aimed_at(action, "leave the box")) {
      leave_box(ctx);
    }
    return;
  }
  switch (action.kind) {
    case Kind::Move:
      // A step of 0 means the held direction gives no new press, so the highlight stays where it
      // is.
      if (nav_step != 0) navigate(ctx, static_cast<float>(nav_step));
      break;
    case Kind::KeyUp:
    case Kind::KeyDown: navigate(ctx, static_cast<float>(ui::arrow_step(action)->y)); break;
    case Kind::KeyEnter:
      activate(ctx, action);
      break;
    case Kind::KeyTab: switch_column(ctx); break;
    case Kind::KeyEscape:
    case Kind::KeyO:
      if (ctx.key_aimed_at(action, kCloseMeaning)) close_requested_ = true;
      break;
    default:
      break;
  }
}

void SocialScreen::navigate(const ui::ScreenContext& ctx, float vertical) {
  // Negated so that a NaN is turned away along with values too small to count.
  if (!(std::fabs(vertical) > kSocialAxisThreshold)) return;
  const int by = vertical > 0.0f ? 1 : -1;
  if (highlight_.step(by, social_key_list(inputs(ctx), focused_))) keep_selection_in_view(ctx);
}

// Scrolls the focused column just far enough to bring the highlighted row into view. An Everything
// walk is needed, because a Layout walk would stop before rows below the bottom and their baseline
// would not be found.
void SocialScreen::keep_selection_in_view(const ui::ScreenContext& ctx) {
  const std::optional<SocialRowKey>& band_row = highlight_.row();
  if (!band_row) return;
  const ui::PanelLayout layout = frame_.layout(ctx);
  const gfx::Rect& content = layout.content;
  const SocialInputs in = inputs(ctx);
  const SocialFacts facts(in);
  // The row the highlight's band is on.
  class Finder final : public SocialRowSink {
   public:
    explicit Finder(SocialRowKey key) : key_(key) {}
    void row(const SocialRow& row) override {
      if (!baseline && social_row_key(row) == key_) baseline = row.baseline;
    }
    std::optional<float> baseline;

   private:
    SocialRowKey key_;
  } finder(*band_row);
  const float height = walk_social_column(in, facts, placement(content), focused_, SocialWalk::Everything, finder);
  // The row may be gone from the lists; then the scroll stays as it is.
  if (!finder.baseline) return;
  float& offset = focused_ == SocialColumn::Party ? party_scroll_ : friends_scroll_;
  // The baseline already includes the current scroll, so the distances below are added to or taken
  // from the offset rather than replacing it. A row that ends at 640 with the content's bottom at
  // 600 adds 40.
  const float top = *finder.baseline - kSocialRowReach;
  const float bottom = *finder.baseline + kSocialBandBelow;
  if (highlight_.control() && highlight_.place() == 0) {
    offset = 0.0f;  // the first entry brings the column's top, headers and all
  } else if (bottom > content.y + content.h) {
    offset += bottom - (content.y + content.h);
  } else if (top < content.y && offset > 0.0f) {
    // A scrolled column shows rows from its content's top.
    offset -= content.y - top;
  }
  // Keeps the offset inside the range that the wheel allows too.
  offset = std::clamp(offset, 0.0f, social_scroll_limit(height, layout.scale));
}

// The action is read from a fresh key list, so Enter acts on what the row offers now, such as
// Accept where Invite stood before. Actions that ask first open the dialog, as they do for a
// click.
void SocialScreen::activate(ui::ScreenContext& ctx, const ui::InputAction& key) {
  const std::optional<SocialAction> chosen = highlight_.chosen(social_key_list(inputs(ctx), focused_));
  if (!chosen) return;
  const SocialAction& entry = *chosen;
  if (!ctx.key_aimed_at(key, press_meaning(entry))) return;
  if (asks_first(entry, inputs(ctx))) {
    open_confirm(ctx, entry);
  } else {
    (void)queue_social_action(ctx, entry);
  }
}

// Enter closes the box in each case, unlike the Add button, which leaves it active. Without a link
// the text is kept and the notice says so; the typed name is there again when the box is reopened.
void SocialScreen::submit_box(ui::ScreenContext& ctx) {
  const std::string_view name = utf8::trim_whitespace(add_friend_text_);
  if (!name.empty()) {
    if (link_up(ctx)) {
      ctx.actions.push_back(act::SocialSendFriendRequest{std::string(name)});
      add_friend_text_.clear();
      notice_.reset();
    } else {
      set_notice(kSocialOffline);
    }
  }
  leave_box(ctx);
}

// The text is left alone. Clearing last_query_ makes a kept text count as changed when the box is
// used again, so its search runs anew.
void SocialScreen::leave_box(ui::ScreenContext& ctx) {
  add_friend_active_ = false;
  last_query_.clear();
  ctx.actions.push_back(act::SocialClearSearch{});
}

}  // namespace ferrow::screens
