/*
 * Keeps a link to the social server and turns what arrives on it into state and events for the
 * client. Each poll() takes a finished connect attempt, drains the link, runs the reconnect timer
 * and then applies the messages, one apply() overload per kind. These update friends, presence,
 * party and invites and queue events. Callers read the state as a copy through snapshot() and
 * empty the queues through the take functions. reconnect_ moves between Idle, Connecting and
 * Scheduled, and lists from the server are held to a limit.
 */
#include "ferrow/session/social_session.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "ferrow/session/server_texts.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/quoted_server_text.hpp"

namespace ferrow::session {
namespace {

namespace server = proto::social_server;
namespace client_msg = proto::social_client;

constexpr std::string_view kSocialSessionTarget = "ferrow_client_lib::social_session";
// A renamed player's names show in single quotes in the log.
constexpr char kNameQuote = '\'';
// The wait when the back-off gives no further delay.
constexpr float kFallbackReconnectSecs = 30.0F;

template <class Record>
std::unordered_set<std::uint64_t> user_ids(const std::vector<Record>& records) {
  std::unordered_set<std::uint64_t> ids;
  ids.reserve(records.size());
  // Ids listed twice collapse into one, which suits the before and after comparisons made with
  // these sets.
  for (const Record& record : records) ids.insert(record.user_id);
  return ids;
}

template <class Record>
Record* first_with_user_id(std::vector<Record>& records, std::uint64_t user_id) {
  const auto found =
      std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.user_id == user_id; });
  // The pointer leads into the vector and is good until the vector next changes.
  return found == records.end() ? nullptr : &*found;
}

template <class Record>
bool holds_invite(const std::vector<Record>& records, std::uint64_t invite_id) {
  return std::any_of(records.begin(), records.end(),
                     [&](const Record& r) { return r.invite_id == invite_id; });
}

bool holds_request(const std::vector<FriendRequest>& requests, std::uint64_t request_id) {
  return std::any_of(requests.begin(), requests.end(),
                     [&](const FriendRequest& r) { return r.request_id == request_id; });
}

template <class Record>
bool erase_invite(std::vector<Record>& records, std::uint64_t invite_id) {
  // Removes every entry with the id and says whether there was one, which the handling of a
  // cancelled invite relies on.
  return std::erase_if(records, [&](const Record& r) { return r.invite_id == invite_id; }) > 0;
}

// The presence list indexed by user id for one pass over a friend list, so
// that each friend costs constant time: the first entry with an id is found,
// every entry with it removed, a new one appended. Removed entries are only
// marked, and dropped together at the end.
class PresenceIndex {
 public:
  // Links entries of the same id by position. For ids 7, 9, 7 the walk goes 2, 1, 0: position 2
  // becomes the first for 7, position 1 the first for 9, then position 0 finds 7 taken, points to
  // 2 and becomes the first itself.
  explicit PresenceIndex(std::vector<proto::FriendStatus>& presence)
      : presence_(presence), next_same_(presence.size(), kNone), removed_(presence.size(), false) {
    first_.reserve(presence.size());
    // From the back, so that each id's chain runs front to back.
    for (std::size_t i = presence.size(); i-- > 0;) {
      const auto [slot, inserted] = first_.try_emplace(presence[i].user_id, i);
      if (!inserted) {
        next_same_[i] = slot->second;
        slot->second = i;
      }
    }
  }

  // The first entry with this id; valid until the next append.
  [[nodiscard]] proto::FriendStatus* find(std::uint64_t user_id) {
    const auto slot = first_.find(user_id);
    return slot == first_.end() ? nullptr : &presence_[slot->second];
  }

  void remove_all(std::uint64_t user_id) {
    // Forgetting the id as well as marking its entries lets a later find() give none, so the same
    // user can be appended anew.
    const auto slot = first_.find(user_id);
    if (slot == first_.end()) return;
    for (std::size_t i = slot->second; i != kNone; i = next_same_[i]) removed_[i] = true;
    first_.erase(slot);
  }

  // Only for an id that has no entry (find gave none).
  void append(proto::FriendStatus status) {
    // The size before the push is the position the new entry will have, so this line must stay
    // ahead of the push.
    first_.emplace(status.user_id, presence_.size());
    presence_.push_back(std::move(status));
    // Both side lists grow with the presence list; every position in one must exist in the others.
    next_same_.push_back(kNone);
    removed_.push_back(false);
  }

  // Drops the removed entries, keeping the order of the rest.
  void compact() {
    // Moves each surviving entry down over the removed ones: from A, removed B, C, the entry C
    // moves to position 1 and the list shrinks to two. Positions held in the index no longer fit
    // afterwards, so this is the last call on it.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < presence_.size(); ++i) {
      if (removed_[i]) continue;
      // An entry already in its place is not moved onto itself.
      if (kept != i) presence_[kept] = std::move(presence_[i]);
      ++kept;
    }
    presence_.resize(kept);
  }

 private:
  // The largest possible value, which no position in a list reaches, marks the end of a chain.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // The caller's own list, changed in place; it must outlive the index and not be changed by
  // others meanwhile.
  std::vector<proto::FriendStatus>& presence_;
  // The first position of each id that still has entries.
  std::unordered_map<std::uint64_t, std::size_t> first_;
  std::vector<std::size_t> next_same_;  // the next entry with the same id
  std::vector<bool> removed_;
};

// The list without the entries whose invite id an earlier entry has.
template <class Record>
std::vector<Record> first_of_each_invite(std::vector<Record> records) {
  std::unordered_set<std::uint64_t> seen;
  seen.reserve(records.size());
  // Inserting an id already seen reports false, and that entry goes: invites 5, 8, 5 become 5, 8.
  std::erase_if(records, [&](const Record& r) { return !seen.insert(r.invite_id).second; });
  return records;
}

// When a server-sent delay would wait longer than the back-off ever does, the
// back-off's maximum applies.
float clamp_server_delay(std::uint32_t delay_secs, const Backoff& backoff) {
  // With a maximum of 60 seconds, for example, a delay of 600 becomes 60 while one of 5 stays 5.
  return std::min(static_cast<float>(delay_secs), backoff.max().as_secs_f32());
}

}  // namespace

// Makes no connection yet; that takes connect(). An empty clock is replaced by the system clock,
// so clock_ can be called without a check, and its time since the epoch can be compared with the
// expiry times of invites.
SocialSession::SocialSession(std::string social_url, std::string access_token, WallClock clock,
                             std::size_t list_limit)
    : social_url_(std::move(social_url)),
      access_token_(std::move(access_token)),
      backoff_(Backoff::social_reconnect()),
      clock_(clock ? std::move(clock) : WallClock([] { return std::chrono::system_clock::now(); })),
      list_limit_(list_limit) {}

SocialSession::~SocialSession() {
  if (link_) link_->close();
}

void SocialSession::connect(PlatformServices& platform) {
  start_connect(platform);
  FERROW_DEBUG(kSocialSessionTarget, fmt::format("Social session: connecting to {}", social_url_));
}

void SocialSession::start_connect(PlatformServices& platform) {
  // Takes the place of an attempt still pending, so there is one result at most to wait for.
  pending_connect_.emplace(platform.connect_social(social_url_, access_token_));
  // Leaving the Scheduled state stops the timer from starting another attempt while this one runs.
  reconnect_ = session::reconnect_state::Connecting{};
}

// The order matters. A link that has just come up is drained in the same poll, and messages read
// before a link closed are still applied after it is gone. A delay scheduled during this poll is
// already shortened by this poll's dt.
void SocialSession::poll(PlatformServices& platform, float dt) {
  take_connect_result();
  std::vector<proto::SocialServerMessage> received = upkeep_link(dt);
  run_reconnect_timer(platform, dt);
  for (proto::SocialServerMessage& message : received) {
    // Runs before apply(), so what is stored, logged and put into events is the message as this
    // call leaves it.
    bound_server_texts(message);
    apply(message);
  }
  // Comes after the messages, so an invite that arrives already expired is announced and removed
  // within the same poll.
  expire_outgoing_invites();
}

void SocialSession::take_connect_result() {
  if (!pending_connect_) return;
  std::optional<Result<SocialLinkPtr>> taken = pending_connect_->take();
  if (!taken) return;  // still connecting
  // Cleared on success and failure alike, since status() reports Connecting for as long as a
  // result is pending.
  pending_connect_.reset();
  // A success that carries no link is handled as a failure and retried.
  if (taken->ok() && taken->value() != nullptr) {
    FERROW_DEBUG(kSocialSessionTarget, "Social session: connected");
    link_ = std::move(taken->value());
    // Answers to requests sent on an earlier link are not expected on this one.
    forget_unanswered_requests();
    reconnect_ = session::reconnect_state::Idle{};
    // The first heartbeat is due a full interval after connecting.
    heartbeat_in_ = kSocialHeartbeatSecs;
    // A working link ends the series of failures, so the next loss starts the back-off from its
    // beginning.
    backoff_.reset();
    return;
  }
  const std::string error = taken->ok() ? std::string("no link") : taken->error().message();
  FERROW_WARN(kSocialSessionTarget, fmt::format("Social session: connection failed: {}", error));
  schedule_reconnect();
}

std::vector<proto::SocialServerMessage> SocialSession::upkeep_link(float dt) {
  std::vector<proto::SocialServerMessage> received;
  if (!link_) return received;
  // Everything waiting is read before the check for a closed link, so the last messages of a
  // closing link are not lost.
  while (std::optional<proto::SocialServerMessage> message = link_->try_recv()) {
    received.push_back(std::move(*message));
  }

  heartbeat_in_ -= dt;
  if (heartbeat_in_ <= 0.0F) {
    // Starts a full interval again however late the poll is, so a long frame sends one heartbeat
    // and not several to catch up.
    heartbeat_in_ = kSocialHeartbeatSecs;
    // A failed heartbeat is just logged; whether the link is lost is decided by the check further
    // down.
    if (SendResult sent = link_->send(client_msg::Heartbeat{}); !sent.ok()) {
      FERROW_LOG_REPEATS(Warn, kSocialSessionTarget,
                         fmt::format("Failed to send social heartbeat: {}", sent.error().text()));
    }
  }

  if (!link_->is_open()) {
    // Read while the link still exists, because the next line destroys it.
    const std::optional<SocialDisconnectReason> reason = link_->disconnect_reason();
    link_.reset();
    forget_unanswered_requests();
    if (reason && reason->is_terminal()) {
      FERROW_LOG_REPEATS(Debug, kSocialSessionTarget,
                         "Social session: terminal disconnect, not reconnecting");
      // No timer runs from Idle, so after a terminal reason the session stays disconnected until
      // connect() is called.
      reconnect_ = session::reconnect_state::Idle{};
    } else {
      FERROW_WARN(kSocialSessionTarget, "Social session: disconnected, will reconnect");
      schedule_reconnect();
    }
  }
  return received;
}

void SocialSession::run_reconnect_timer(PlatformServices& platform, float dt) {
  auto* scheduled = std::get_if<session::reconnect_state::Scheduled>(&reconnect_);
  // Idle and Connecting have no timer to run.
  if (scheduled == nullptr) return;
  scheduled->seconds_left -= dt;
  // A delay of 30 seconds with a dt of 0.5 reaches zero on the 60th call, and zero already counts
  // as due.
  if (scheduled->seconds_left > 0.0F) return;
  // This replaces the Scheduled state, so the pointer into it must not be used from here on.
  start_connect(platform);
  FERROW_DEBUG(kSocialSessionTarget,
               fmt::format("Social session: reconnecting (attempts so far: {})", backoff_.attempts()));
}

// Picks the wait before the next attempt: a delay the server announced comes first, then the
// back-off, then the fallback when the back-off gives none.
void SocialSession::schedule_reconnect() {
  float delay = kFallbackReconnectSecs;
  if (reconnect_override_) {
    delay = *reconnect_override_;
    // The announced delay serves once; the attempt after it goes by the back-off again, from its
    // beginning.
    reconnect_override_.reset();
    backoff_.reset();
  } else if (const std::optional<Duration> next = backoff_.next_delay(clock_())) {
    delay = next->as_secs_f32();
  }
  reconnect_ = session::reconnect_state::Scheduled{delay};
}

std::uint64_t SocialSession::unix_seconds_now() const {
  const auto since_epoch = clock_().time_since_epoch();
  // A clock set before the epoch gives 0; a negative count would turn into a huge unsigned time
  // and expire every invite.
  if (since_epoch.count() < 0) return 0;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
}

template <class Record>
std::vector<Record> SocialSession::kept(const std::vector<Record>& list, std::string_view what) const {
  // A list exactly at the limit is returned whole and without a warning. Beyond it the first
  // entries stay: with a limit of 3, a list of 5 loses its last two.
  if (list.size() <= list_limit_) return list;
  FERROW_LOG_REPEATS_OF(Warn, kSocialSessionTarget, log::repeat_key(what),
                        fmt::format("Keeping the first {} of {} {} from the social server: past the limit",
                                    list_limit_, list.size(), what));
  return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list_limit_)};
}

proto::PartyState SocialSession::kept(const proto::PartyState& party) const {
  if (party.members.size() <= list_limit_) return party;
  // Built field by field in declaration order, so a field added to PartyState has to be added here
  // too, or it is lost for parties over the limit.
  return proto::PartyState{party.party_id, party.leader_id, kept(party.members, "party members"),
                           party.max_size};
}

void SocialSession::expire_outgoing_invites() {
  // Saves reading the clock when there is nothing to expire.
  if (outgoing_invites_.empty()) return;
  const std::uint64_t now = unix_seconds_now();
  std::erase_if(outgoing_invites_, [&](const proto::OutgoingPartyInvite& invite) {
    // An invite expires in the very second it names: with an expiry of 100 it is kept at 99 and
    // removed at 100.
    if (invite.expires_at_unix_secs > now) return false;
    // The predicate runs once per entry, so each expired invite is told once.
    events_.emplace_back(session::social_event::OutgoingInviteRemoved{invite.invite_id});
    return true;
  });
}

SendResult SocialSession::send(proto::SocialClientMessage message) {
  // Nothing is queued for later: without a link the message is dropped and the caller gets an
  // error.
  if (!link_) return fail(TransportError::not_connected());
  return link_->send(std::move(message));
}

SendResult SocialSession::accept_party_invite(std::uint64_t invite_id) {
  // The invite leaves the list before the send and whatever its result, so a failed send does not
  // bring it back. Declining works the same way.
  erase_invite(pending_invites_, invite_id);
  return send(client_msg::AcceptPartyInvite{invite_id});
}

SendResult SocialSession::decline_party_invite(std::uint64_t invite_id) {
  erase_invite(pending_invites_, invite_id);
  return send(client_msg::DeclinePartyInvite{invite_id});
}

SendResult SocialSession::cancel_outgoing_invite(std::uint64_t invite_id) {
  // Removed without an event. A cancellation the server reports afterwards finds no entry and adds
  // none either.
  erase_invite(outgoing_invites_, invite_id);
  return send(client_msg::CancelOutgoingInvite{invite_id});
}

SendResult SocialSession::search_players(std::string query) {
  return send(client_msg::SearchPlayers{std::move(query)});
}

SendResult SocialSession::send_friend_request(std::string name) {
  SendResult sent = send(client_msg::SendFriendRequest{std::move(name)});
  // Just a request that went out can be answered; counting a failed one would let an unrelated
  // error pass for its refusal.
  if (sent.ok()) {
    ++friend_requests_unanswered_;
    // Unlike the count, this stays set until the link changes, so an acceptance is still
    // recognised after the count is back at zero.
    friend_request_sent_on_link_ = true;
  }
  return sent;
}

// Used both when a link is lost and when a new one comes up, as the count and the flag describe
// one link.
void SocialSession::forget_unanswered_requests() {
  friend_requests_unanswered_ = 0;
  friend_request_sent_on_link_ = false;
}

void SocialSession::note_friend_request_answer(bool sent, DisplayText name, DisplayText reason) {
  // The count can already be zero when an acceptance follows an error; without the guard the
  // decrement would wrap around.
  if (friend_requests_unanswered_ > 0) --friend_requests_unanswered_;
  // Numbers start at 1 and rise with each answer, so a reader comparing two snapshots can tell a
  // new answer from the old one even if the texts match.
  const std::uint64_t number = friend_request_answer_ ? friend_request_answer_->number + 1 : 1;
  friend_request_answer_ = FriendRequestAnswer{number, sent, std::move(name), std::move(reason)};
}

void SocialSession::update_display_name(std::string name) {
  // Changes no name here: the profile and party entry follow when the server confirms with
  // SessionUpdated.
  if (SendResult sent = send(client_msg::UpdateSession{std::move(name)}); !sent.ok()) {
    FERROW_WARN(kSocialSessionTarget,
                fmt::format("Failed to send UpdateSession to social server: {}", sent.error().text()));
  }
}

void SocialSession::remove_friend_request(std::uint64_t request_id) {
  // Works on the local list alone; the server is not told.
  std::erase_if(friend_requests_, [&](const FriendRequest& r) { return r.request_id == request_id; });
}

void SocialSession::clear_search_results() {
  search_results_.clear();
}

SocialStatus SocialSession::status() const {
  // The order decides when several states hold: a link counts first, then a pending attempt, then
  // a running timer. After a terminal disconnect none of them holds and the status is
  // Disconnected.
  if (link_) return SocialStatus::Connected;
  if (pending_connect_) return SocialStatus::Connecting;
  if (std::holds_alternative<session::reconnect_state::Scheduled>(reconnect_))
    return SocialStatus::Reconnecting;
  return SocialStatus::Disconnected;
}

SocialSnapshot SocialSession::snapshot() const {
  // Copies in the order of SocialSnapshot's fields, so a change to that order must be made here
  // too.
  return SocialSnapshot{pending_invites_, outgoing_invites_, presence_, friend_requests_,
                        friends_,         search_results_,   party_,    status(),
                        profile_,         friend_request_answer_};
}

std::vector<SocialEvent> SocialSession::take_events() {
  // Hands over the queue and leaves an empty one, so each event is delivered once.
  return std::exchange(events_, {});
}

std::vector<IncomingChat> SocialSession::take_chat_messages() {
  return std::exchange(chat_messages_, {});
}

std::optional<std::vector<proto::OnlinePlayerInfo>> SocialSession::take_online_players() {
  // nullopt means that no list has come since the last call, which differs from a list that came
  // and was empty.
  return std::exchange(online_players_, std::nullopt);
}

// ---- the rules per server message ----

void SocialSession::apply(const proto::SocialServerMessage& message) {
  // The type of the alternative selects the overload, so each kind of server message needs one
  // that takes it.
  std::visit([this](const auto& alternative) { apply(alternative); }, message);
}

void SocialSession::apply(const server::Authenticated& message) {
  // The user id in it is what tells the player apart from the other party members.
  profile_ = message.value;
}

// Compares the old and new lists by user id. With 1 and 2 online before and 2 and 3 now, 3 comes
// online and 1 goes offline. The new list is cut to the limit first, so a friend beyond it counts
// as absent.
void SocialSession::apply(const server::PresenceSync& message) {
  std::vector<proto::FriendStatus> now_online = kept(message.value, "online friends");
  const std::unordered_set<std::uint64_t> before = user_ids(presence_);
  const std::unordered_set<std::uint64_t> after = user_ids(now_online);
  for (const proto::FriendStatus& entry : now_online) {
    if (!before.contains(entry.user_id))
      events_.emplace_back(session::social_event::FriendOnline{entry.display_name});
  }
  for (const proto::FriendStatus& entry : presence_) {
    if (!after.contains(entry.user_id))
      events_.emplace_back(session::social_event::FriendOffline{entry.display_name});
  }
  // Replaced last, because the names of friends gone offline are taken from the old list.
  presence_ = std::move(now_online);
}

void SocialSession::apply(const server::MessageReceived& message) {
  chat_messages_.push_back(
      IncomingChat{message.target, message.from_name, message.content, message.from_id, message.timestamp});
}

// A request the server sends again is the one the player has not answered
// yet: it stays one entry, and the player is told once.
void SocialSession::apply(const server::FriendRequestReceived& message) {
  // Checked before the cap, so a repeated request does not cause a warning about a full list.
  if (holds_request(friend_requests_, message.request_id)) return;
  if (friend_requests_.size() >= kSocialListCap) {
    FERROW_LOG_REPEATS(Warn, kSocialSessionTarget,
                       fmt::format("Dropping friend request from {}: pending requests at cap ({})",
                                   quoted_server_text(message.from_name), kSocialListCap));
    return;
  }
  friend_requests_.push_back(FriendRequest{message.from_name, message.request_id, message.from_id});
  events_.emplace_back(
      session::social_event::FriendRequestReceived{message.from_id, message.request_id, message.from_name});
}

// The server took a request the player sent on this link. An Error taken
// for the answer of a request that was still waiting can have been another
// request's: the acceptance that follows it still counts.
void SocialSession::apply(const server::FriendRequestSent& message) {
  events_.emplace_back(session::social_event::FriendRequestSent{message.target_name});
  // Suppose one request waits and an error arrives: answer 1 is a refusal and the count falls to
  // 0. If this message then follows, the flag is still set and answer 2 reports the acceptance.
  if (friend_request_sent_on_link_) note_friend_request_answer(true, message.target_name, {});
}

void SocialSession::apply(const server::FriendRequestAccepted& message) {
  // Acceptance, refusal and removal just tell the player; who is in friends_ changes with the next
  // friend list or full sync.
  events_.emplace_back(session::social_event::FriendRequestAccepted{message.user_id, message.display_name});
}

void SocialSession::apply(const server::FriendRequestDeclined& message) {
  events_.emplace_back(session::social_event::FriendRequestDeclined{message.user_id, message.display_name});
}

void SocialSession::apply(const server::FriendRemoved& message) {
  events_.emplace_back(session::social_event::FriendRemoved{message.user_id, message.display_name});
}

// Replaces the friend list, then brings presence and open requests into line with it. Presence
// entries of users who are not in the new list stay. Nobody is announced as online or offline from
// here; that is left to PresenceSync.
void SocialSession::apply(const server::FriendListUpdate& message) {
  friends_ = kept(message.value, "friends");
  std::unordered_set<std::uint64_t> incoming;
  PresenceIndex presence(presence_);
  for (const proto::FriendEntry& entry : friends_) {
    // Collects the senders whose requests are still open, for the clean-up at the end.
    if (entry.status == proto::FriendshipStatus::PendingIncoming) incoming.insert(entry.user_id);
    if (!entry.online_status) {
      // No online status means offline, so every entry of that user goes.
      presence.remove_all(entry.user_id);
    } else if (proto::FriendStatus* known = presence.find(entry.user_id)) {
      // Just name and status are taken over; the rest of the known entry stays as it was.
      known->display_name = entry.display_name;
      known->status = *entry.online_status;
    } else {
      presence.append(proto::FriendStatus{entry.user_id, entry.display_name, *entry.online_status, {}});
    }
  }
  // Entries marked as removed are still in the list until this call, so it must come before
  // presence_ is read again.
  presence.compact();
  // Online friends of the new list and those the old presence kept beyond it.
  if (presence_.size() > list_limit_) presence_ = kept(presence_, "online friends");
  // A request whose sender is no longer listed as pending has been settled elsewhere and goes.
  std::erase_if(friend_requests_, [&](const FriendRequest& r) { return !incoming.contains(r.from_id); });
}

// An invite the server sends again stays one entry, told once, as a request does.
void SocialSession::apply(const server::PartyInviteReceived& message) {
  if (holds_invite(pending_invites_, message.invite_id)) return;
  if (pending_invites_.size() >= kSocialListCap) {
    FERROW_LOG_REPEATS(Warn, kSocialSessionTarget,
                       fmt::format("Dropping party invite from {}: pending invites at cap ({})",
                                   quoted_server_text(message.from_name), kSocialListCap));
    return;
  }
  pending_invites_.push_back(
      proto::PendingInvite{message.invite_id, message.from_id, message.from_name, message.invite_type});
  events_.emplace_back(
      session::social_event::PartyInviteReceived{message.from_id, message.invite_id, message.from_name});
}

void SocialSession::apply(const server::PartyInviteSent& message) {
  if (outgoing_invites_.size() >= kSocialListCap) {
    FERROW_LOG_REPEATS(Warn, kSocialSessionTarget,
                       fmt::format("Dropping outgoing invite to {}: outgoing invites at cap ({})",
                                   quoted_server_text(message.target_name), kSocialListCap));
    return;
  }
  // A repeated notice neither adds a second entry nor tells the player again.
  if (holds_invite(outgoing_invites_, message.invite_id)) return;
  outgoing_invites_.push_back(proto::OutgoingPartyInvite{message.invite_id, message.target_user_id,
                                                         message.target_name, message.expires_at_unix_secs,
                                                         message.invite_type});
  events_.emplace_back(session::social_event::PartyInviteSent{message.invite_id, message.target_name});
}

void SocialSession::apply(const server::PartyInviteAccepted& message) {
  // The event follows even when the invite is no longer listed, for instance because it has
  // expired here.
  erase_invite(outgoing_invites_, message.invite_id);
  events_.emplace_back(session::social_event::PartyInviteAccepted{message.invite_id, message.display_name});
}

void SocialSession::apply(const server::PartyInviteDeclined& message) {
  erase_invite(outgoing_invites_, message.invite_id);
  events_.emplace_back(session::social_event::PartyInviteDeclined{message.invite_id, message.display_name});
}

void SocialSession::apply(const server::PartyInviteCancelled& message) {
  const std::uint64_t invite_id = message.value;
  // The id may belong to either list, so both are searched. Just the loss of an invite the player
  // sent is told; a received one vanishes without an event.
  const bool was_outgoing = erase_invite(outgoing_invites_, invite_id);
  erase_invite(pending_invites_, invite_id);
  if (was_outgoing) events_.emplace_back(session::social_event::OutgoingInviteRemoved{invite_id});
}

std::vector<std::string> SocialSession::others_in(const proto::PartyState& party) const {
  std::vector<std::string> names;
  for (const proto::PartyMember& member : party.members) {
    // Before the profile is known nobody can be recognised as the player, so all names are listed.
    if (!profile_ || member.user_id != profile_->user_id) names.push_back(member.display_name);
  }
  return names;
}

void SocialSession::apply(const server::PartyUpdate& message) {
  const proto::PartyState party = kept(message.value);
  // Members come and go within one party; a player who moves to another
  // party has joined it, and its members are not the old party's newcomers.
  const bool joined = !party_ || party_->party_id != party.party_id;
  if (!joined) {
    // Not having joined implies that party_ holds a value, so it can be used here. With members 1
    // and 2 before and 2 and 3 now, 3 has joined and 1 has left.
    const std::unordered_set<std::uint64_t> before = user_ids(party_->members);
    const std::unordered_set<std::uint64_t> after = user_ids(party.members);
    for (const proto::PartyMember& member : party.members) {
      if (!before.contains(member.user_id)) {
        events_.emplace_back(session::social_event::PartyMemberJoined{member.display_name});
      }
    }
    for (const proto::PartyMember& member : party_->members) {
      if (!after.contains(member.user_id))
        events_.emplace_back(session::social_event::PartyMemberLeft{member.display_name});
    }
  }
  session::social_event::PartyUpdated updated{party, joined, {}};
  // Reads the party being left, so it must stay ahead of the assignment below. For a first party
  // the list stays empty.
  if (joined && party_) updated.left_with = others_in(*party_);
  party_ = party;
  // Queued after the events about single members, so a reader meets those first.
  events_.emplace_back(std::move(updated));
}

void SocialSession::apply(const server::PartyLeaderChanged& message) {
  // Changes the stored leader if there is a party; the event is queued in either case.
  if (party_) party_->leader_id = message.new_leader_id;
  events_.emplace_back(
      session::social_event::PartyLeaderChanged{message.new_leader_id, message.new_leader_name});
}

void SocialSession::apply(const server::PartyDisbanded& message) {
  party_.reset();
  // Invites in both directions end with the party, without an event for each.
  pending_invites_.clear();
  outgoing_invites_.clear();
  events_.emplace_back(session::social_event::PartyDisbanded{message.value});
}

void SocialSession::apply(const server::PartyLeaderDisconnected& message) {
  events_.emplace_back(session::social_event::PartyLeaderDisconnected{message.leader_id, message.grace_secs});
}

void SocialSession::apply(const server::PartyLeaderReconnected& message) {
  events_.emplace_back(session::social_event::PartyLeaderReconnected{message.value});
}

void SocialSession::apply(const server::SearchResults& message) {
  search_results_ = kept(message.value, "search results");
}

void SocialSession::apply(const server::OnlinePlayerList& message) {
  // Replaces a list not yet taken, so the caller gets the newest.
  online_players_ = kept(message.value, "online players");
}

// While a friend request waits for its answer, an error is taken as its refusal.
void SocialSession::apply(const server::Error& message) {
  events_.emplace_back(session::social_event::ServerError{message.code, message.message});
  // The refusal carries the error's text as its reason and no name. With no request waiting, the
  // error is just an event.
  if (friend_requests_unanswered_ > 0) note_friend_request_answer(false, {}, message.message);
}

void SocialSession::apply(const server::ShutdownNotice& message) {
  FERROW_LOG_REPEATS(Debug, kSocialSessionTarget,
                     fmt::format("Social server shutdown: {} (reconnect in {}s)",
                                 quoted_server_text(message.reason), message.reconnect_delay_secs));
  // Kept until schedule_reconnect() next runs, which uses it in place of the back-off.
  reconnect_override_ = clamp_server_delay(message.reconnect_delay_secs, backoff_);
}

void SocialSession::apply(const server::DisplayNameChanged& message) {
  FERROW_LOG_REPEATS(Debug, kSocialSessionTarget,
                     fmt::format("Player {} changed display name from {} to {}", message.user_id,
                                 quoted_server_text(message.old_name, kNameQuote),
                                 quoted_server_text(message.new_name, kNameQuote)));
  // The name is held in three places, presence, friends and party, and each is updated where the
  // user is found. Nothing else is touched: requests and invites keep the name they came with.
  if (proto::FriendStatus* online = first_with_user_id(presence_, message.user_id)) {
    online->display_name = message.new_name;
  }
  if (proto::FriendEntry* friend_entry = first_with_user_id(friends_, message.user_id)) {
    friend_entry->display_name = message.new_name;
  }
  if (party_) {
    if (proto::PartyMember* member = first_with_user_id(party_->members, message.user_id)) {
      member->display_name = message.new_name;
    }
  }
}

// The server took the player's own new name: the profile and the player's
// own party entry show it from now on.
void SocialSession::apply(const server::SessionUpdated& message) {
  FERROW_LOG_REPEATS(
      Debug, kSocialSessionTarget,
      fmt::format("Social session updated, new display_name: {}", quoted_server_text(message.value)));
  // Without a profile the player's own party entry cannot be told from the others, so nothing is
  // changed.
  if (!profile_) return;
  profile_->display_name = message.value;
  if (!party_) return;
  if (proto::PartyMember* own = first_with_user_id(party_->members, profile_->user_id)) {
    own->display_name = message.value;
  }
}

// Replaces party, friends, presence, requests and invites with the server's account and queues no
// events, so a reconnect does not announce everything again.
void SocialSession::apply(const server::FullStateSync& message) {
  // A resync lists incoming requests as friends without their request ids:
  // a request already known keeps the id the server gave it, so answering it
  // still names the right request; an unknown one is named by the sender's id.
  std::unordered_map<std::uint64_t, std::uint64_t> known_request_ids;
  // Collected before friend_requests_ is cleared further down, which would lose the ids.
  for (const FriendRequest& request : friend_requests_)
    known_request_ids.emplace(request.from_id, request.request_id);

  // No party in the message means the player is in none, so the old one is dropped.
  party_ = message.party ? std::optional(kept(*message.party)) : std::nullopt;
  friends_ = kept(message.friends, "friends");
  presence_.clear();
  friend_requests_.clear();
  // A friend or an invite listed twice is still one request, one invite.
  std::unordered_set<std::uint64_t> request_ids;
  for (const proto::FriendEntry& entry : friends_) {
    if (entry.online_status) {
      presence_.push_back(proto::FriendStatus{entry.user_id, entry.display_name, *entry.online_status, {}});
    }
    if (entry.status == proto::FriendshipStatus::PendingIncoming) {
      const auto known = known_request_ids.find(entry.user_id);
      // If sender 42 was known with request 900, the entry keeps 900; an unknown sender 43 gets 43
      // as the request id.
      const std::uint64_t request_id = known != known_request_ids.end() ? known->second : entry.user_id;
      if (request_ids.insert(request_id).second) {
        friend_requests_.push_back(FriendRequest{entry.display_name, request_id, entry.user_id});
      }
    }
  }
  // Cut to the limit first and cleared of repeats after, so the result can be shorter than the
  // limit.
  pending_invites_ = first_of_each_invite(kept(message.pending_invites, "party invites"));
  outgoing_invites_ = kept(message.outgoing_invites, "outgoing invites");
}

}  // namespace ferrow::session
