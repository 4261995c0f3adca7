#pragma once

#include <utility>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/session/backoff.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/social_event.hpp"
#include "ferrow/session/social_link.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::session {

// Seconds between two heartbeats on an idle link.
inline constexpr float kSocialHeartbeatSecs = 25.0F;
// The most entries a capped list takes from single messages (a full resync
// replaces the lists without this cap).
inline constexpr std::size_t kSocialListCap = 50;
// The most entries any list the session keeps takes from the server (friends,
// presence, search results, online players, party members, a resync's
// invites): far past what an account gathers, it bounds what a hostile
// server can make the session keep and copy every frame. The rest of a longer
// list is refused with a WARN.
inline constexpr std::size_t kSocialListLimit = 10'000;

// A friend request the player has received and not yet answered.
struct FriendRequest {
  DisplayText from_name;
  std::uint64_t request_id = 0;
  std::uint64_t from_id = 0;
  friend bool operator==(const FriendRequest&, const FriendRequest&) = default;
};

// A chat line received from the social server.
struct IncomingChat {
  proto::ChatTarget target;
  DisplayText from_name;
  DisplayText content;
  std::uint64_t from_id = 0;
  std::uint64_t timestamp = 0;  // as the server sent it
  friend bool operator==(const IncomingChat&, const IncomingChat&) = default;
};

// Whether a reconnect is scheduled or a connect is in flight.
namespace reconnect_state {
struct Idle {
  friend bool operator==(const Idle&, const Idle&) = default;
};
struct Scheduled {
  float seconds_left = 0.0F;
  friend bool operator==(const Scheduled&, const Scheduled&) = default;
};
struct Connecting {
  friend bool operator==(const Connecting&, const Connecting&) = default;
};
}  // namespace reconnect_state
using ReconnectState = std::variant<session::reconnect_state::Idle, session::reconnect_state::Scheduled,
                                    session::reconnect_state::Connecting>;

enum class SocialStatus : std::uint8_t { Disconnected = 0, Connecting = 1, Connected = 2, Reconnecting = 3 };

// The social server's answer to the player's latest friend request: taken
// (the server names the player it went to) or refused (with the server's
// reason).
struct FriendRequestAnswer {
  // Counts the answers the session has had: a newer answer has a higher number.
  std::uint64_t number = 0;
  bool sent = false;
  DisplayText name;    // sent: whom the request went to
  DisplayText reason;  // refused: the server's words
  friend bool operator==(const FriendRequestAnswer&, const FriendRequestAnswer&) = default;
};

// What the screens see of the social session.
struct SocialSnapshot {
  std::vector<proto::PendingInvite> pending_invites;
  std::vector<proto::OutgoingPartyInvite> outgoing_invites;
  std::vector<proto::FriendStatus> presence;
  std::vector<FriendRequest> friend_requests;
  std::vector<proto::FriendEntry> friends;
  std::vector<proto::PlayerSearchResult> search_results;
  std::optional<proto::PartyState> party;
  SocialStatus status = SocialStatus::Disconnected;
  // Who the social server signed the player in as; none before its first
  // Authenticated.
  std::optional<proto::SocialProfile> profile;
  // None until the server answers a friend request the player sent.
  std::optional<FriendRequestAnswer> friend_request_answer;
  friend bool operator==(const SocialSnapshot&, const SocialSnapshot&) = default;
};

// The wall clock the session reads for invite expiry (and back-off jitter).
using WallClock = std::function<std::chrono::system_clock::time_point()>;

// The client's standing relationship with the social server while the user
// is signed in: it keeps a link up (reconnecting after failures), mirrors what
// the server says about friends, presence, requests, the party, invites,
// searches and chat into local lists, and raises events for the game loop.
// Main thread only; everything happens inside its calls. Destroying it (on
// signing out) drops the link, which closes the connection.
class SocialSession {
 public:
  SocialSession(std::string social_url, std::string access_token, WallClock clock = {},
                std::size_t list_limit = kSocialListLimit);
  // Closes the link, so that the social server sees the player leave at once.
  ~SocialSession();
  SocialSession(SocialSession&&) = default;
  SocialSession& operator=(SocialSession&&) = delete;
  SocialSession(const SocialSession&) = delete;
  SocialSession& operator=(const SocialSession&) = delete;

  // Starts connecting through the platform.
  void connect(PlatformServices& platform);
  // The per-frame step: connect result, link upkeep and heartbeat, reconnect
  // timer, received messages, expired outgoing invites.
  void poll(PlatformServices& platform, float dt);

  // Sends through the link; "Not connected" (the message dropped) without one.
  SendResult send(proto::SocialClientMessage message);
  SendResult accept_party_invite(std::uint64_t invite_id);
  SendResult decline_party_invite(std::uint64_t invite_id);
  SendResult cancel_outgoing_invite(std::uint64_t invite_id);
  SendResult search_players(std::string query);
  // Sends the request; the server's answer (FriendRequestSent, or an Error
  // while a request waits for its answer) shows in the snapshot.
  SendResult send_friend_request(std::string name);
  // Sends the new display name; a failure is only logged.
  void update_display_name(std::string name);
  // The token the next connect or reconnect signs in with; sends nothing.
  void set_access_token(std::string token) { access_token_ = std::move(token); }
  // Forgets a request the caller has answered itself; sends nothing.
  void remove_friend_request(std::uint64_t request_id);
  void clear_search_results();

  [[nodiscard]] SocialSnapshot snapshot() const;
  [[nodiscard]] SocialStatus status() const;

  // What the game loop takes after each poll, leaving them empty.
  [[nodiscard]] std::vector<SocialEvent> take_events();
  [[nodiscard]] std::vector<IncomingChat> take_chat_messages();
  [[nodiscard]] std::optional<std::vector<proto::OnlinePlayerInfo>> take_online_players();

  [[nodiscard]] const ReconnectState& reconnect_state() const { return reconnect_; }
  [[nodiscard]] float heartbeat_in() const { return heartbeat_in_; }
  [[nodiscard]] const Backoff& backoff() const { return backoff_; }
  [[nodiscard]] bool has_link() const { return link_ != nullptr; }

 private:
  void take_connect_result();
  // Link upkeep: the received messages, heartbeat, a closed link.
  std::vector<proto::SocialServerMessage> upkeep_link(float dt);
  void run_reconnect_timer(PlatformServices& platform, float dt);
  void start_connect(PlatformServices& platform);
  void schedule_reconnect();
  void expire_outgoing_invites();
  [[nodiscard]] std::uint64_t unix_seconds_now() const;
  // The server's list, or its first list_limit_ entries with a WARN naming `what`.
  template <class Record>
  [[nodiscard]] std::vector<Record> kept(const std::vector<Record>& list, std::string_view what) const;
  [[nodiscard]] proto::PartyState kept(const proto::PartyState& party) const;
  // The names of the party's members but the player (by the profile's id).
  [[nodiscard]] std::vector<std::string> others_in(const proto::PartyState& party) const;
  // A new link answers none of the requests sent on an earlier one.
  void forget_unanswered_requests();
  void note_friend_request_answer(bool sent, DisplayText name, DisplayText reason);

  void apply(const proto::SocialServerMessage& message);
  void apply(const proto::social_server::Authenticated& message);
  void apply(const proto::social_server::AuthFailed&) {}
  void apply(const proto::social_server::PresenceSync& message);
  void apply(const proto::social_server::MessageReceived& message);
  void apply(const proto::social_server::FriendRequestReceived& message);
  void apply(const proto::social_server::FriendRequestSent& message);
  void apply(const proto::social_server::FriendRequestAccepted& message);
  void apply(const proto::social_server::FriendRequestDeclined& message);
  void apply(const proto::social_server::FriendRemoved& message);
  void apply(const proto::social_server::FriendListUpdate& message);
  void apply(const proto::social_server::PartyInviteReceived& message);
  void apply(const proto::social_server::PartyInviteSent& message);
  void apply(const proto::social_server::PartyInviteAccepted& message);
  void apply(const proto::social_server::PartyInviteDeclined& message);
  void apply(const proto::social_server::PartyInviteCancelled& message);
  void apply(const proto::social_server::PartyUpdate& message);
  void apply(const proto::social_server::PartyLeaderChanged& message);
  void apply(const proto::social_server::PartyDisbanded& message);
  void apply(const proto::social_server::PartyLeaderDisconnected& message);
  void apply(const proto::social_server::PartyLeaderReconnected& message);
  void apply(const proto::social_server::SearchResults& message);
  void apply(const proto::social_server::OnlinePlayerList& message);
  void apply(const proto::social_server::Error& message);
  void apply(const proto::social_server::ShutdownNotice& message);
  void apply(const proto::social_server::DisplayNameChanged& message);
  void apply(const proto::social_server::SessionUpdated& message);
  void apply(const proto::social_server::FullStateSync& message);

  std::string social_url_;
  std::string access_token_;
  std::vector<proto::PendingInvite> pending_invites_;
  std::vector<proto::OutgoingPartyInvite> outgoing_invites_;
  std::vector<SocialEvent> events_;
  std::vector<IncomingChat> chat_messages_;
  std::vector<proto::FriendStatus> presence_;
  std::vector<FriendRequest> friend_requests_;
  std::vector<proto::FriendEntry> friends_;
  std::vector<proto::PlayerSearchResult> search_results_;
  std::optional<proto::PartyState> party_;
  std::optional<proto::SocialProfile> profile_;
  std::optional<FriendRequestAnswer> friend_request_answer_;
  // Friend requests sent on this link that the server has not answered yet,
  // and whether any was sent on it: the server answers each in turn, with
  // FriendRequestSent or an Error, and names neither by request.
  std::size_t friend_requests_unanswered_ = 0;
  bool friend_request_sent_on_link_ = false;
  std::optional<std::vector<proto::OnlinePlayerInfo>> online_players_;
  std::optional<float> reconnect_override_;
  ReconnectState reconnect_;
  Backoff backoff_;
  SocialLinkPtr link_;
  std::optional<PendingSocialLink> pending_connect_;
  float heartbeat_in_ = kSocialHeartbeatSecs;
  WallClock clock_;
  std::size_t list_limit_;
};

}  // namespace ferrow::session
