/*
 * Holds received social messages between the thread that reads them and the one that consumes
 * them, sorted into bounded lanes by kind. A table built at compile time gives every message kind
 * its lane and, for kinds where the newest replaces the need for older ones, a key. push() files a
 * message and hands back one that was dropped, if any. The queue is guarded by a mutex, with an
 * atomic count beside it that lets pop() and size() look without locking.
 */
#include "ferrow/platform/social_inbound.hpp"
#include <utility>

#include <array>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "ferrow/session/lane_queue.hpp"

namespace ferrow::platform {
namespace {

using Message = proto::SocialServerMessage;
namespace server = proto::social_server;

enum SocialLane : std::size_t {
  kStateLane,
  kAnswerLane,
  kChatLane,
  kErrorLane,
  kLineLane,
  kSocialLaneCount,
};

// Entries must follow the order of SocialLane, because a lane's number is its index here:
// kAnswerLane is 1 and takes the second entry.
constexpr std::array<session::Lane, kSocialLaneCount> kSocialLanes{{
    {kSocialStateCapacity, session::LaneFull::KeepState},
    {kSocialAnswerCapacity, session::LaneFull::KeepState},
    {kSocialChatCapacity, session::LaneFull::DropOldest},
    {kSocialErrorCapacity, session::LaneFull::DropOldest},
    {kSocialLineCapacity, session::LaneFull::DropOldest},
}};

template <class T, class... Kinds>
constexpr bool kOneOf = (std::is_same_v<T, Kinds> || ...);

// Where a message of kind T goes; `index` is the kind's place in the message
// variant, the key of the kinds whose newest message says all.
template <class T>
constexpr session::Filing filing_of(std::size_t index) {
  if constexpr (kOneOf<T, server::PartyInviteReceived, server::FriendRequestReceived>) {
    return {kAnswerLane, std::nullopt};
  } else if constexpr (kOneOf<T, server::MessageReceived>) {
    return {kChatLane, std::nullopt};
  } else if constexpr (kOneOf<T, server::Error>) {
    return {kErrorLane, std::nullopt};
  } else if constexpr (kOneOf<T, server::Authenticated, server::AuthFailed, server::SessionUpdated>) {
    return {kLineLane, std::nullopt};
  } else if constexpr (kOneOf<T, server::PresenceSync, server::FriendListUpdate, server::PartyUpdate,
                              server::SearchResults, server::OnlinePlayerList, server::FullStateSync>) {
    // Each of these holds the whole of what it tells: the newest one is enough.
    return {kStateLane, static_cast<std::uint32_t>(index)};
  } else {
    // Each of these stands alone. A kind named nowhere above or here does
    // not build: every new kind is filed on purpose.
    static_assert(
        kOneOf<T, server::FriendRequestSent, server::FriendRequestAccepted, server::FriendRequestDeclined,
               server::FriendRemoved, server::PartyInviteSent, server::PartyInviteAccepted,
               server::PartyInviteDeclined, server::PartyInviteCancelled, server::PartyLeaderChanged,
               server::PartyDisbanded, server::PartyLeaderDisconnected, server::PartyLeaderReconnected,
               server::ShutdownNotice, server::DisplayNameChanged>);
    return {kStateLane, std::nullopt};
  }
}

template <std::size_t... I>
constexpr std::array<session::Filing, sizeof...(I)> filings(std::index_sequence<I...> /*unused*/) {
  // The pack expands in index order, so entry 2 describes the variant's third alternative. That
  // lets file_message() look up message.index() directly, and reordering the variant updates the
  // table and its keys together.
  return {filing_of<std::variant_alternative_t<I, Message>>(I)...};
}
constexpr auto kFilings = filings(std::make_index_sequence<std::variant_size_v<Message>>{});

session::Filing file_message(const Message& message) {
  return kFilings[message.index()];
}

}  // namespace

std::size_t social_lane_capacity(const Message& message) {
  return kSocialLanes[file_message(message).lane].capacity;
}

struct SocialInbound::Lanes {
  session::LaneQueue<Message, kSocialLaneCount> queue{kSocialLanes, file_message};
};

SocialInbound::SocialInbound() : lanes_(std::make_unique<Lanes>()) {}
// Defined here because unique_ptr needs the complete Lanes type to destroy it.
SocialInbound::~SocialInbound() = default;

std::optional<Message> SocialInbound::push(Message message) {
  const std::lock_guard lock(mutex_);
  std::optional<Message> dropped = lanes_->queue.push(std::move(message));
  // The count is read back from the queue rather than incremented, since a push that drops a
  // message need not make the queue longer. Storing it under the lock keeps updates in the queue's
  // order.
  count_.store(lanes_->queue.size(), std::memory_order_release);
  return dropped;
}

std::optional<Message> SocialInbound::pop() {
  // An empty inbox costs one atomic load and no lock. A message pushed at the same moment may be
  // missed here and is found by a later call. A nonzero count is only a hint, as another pop() may
  // empty the queue first, so the result can still be empty.
  if (count_.load(std::memory_order_acquire) == 0) return std::nullopt;
  const std::lock_guard lock(mutex_);
  std::optional<Message> message = lanes_->queue.pop();
  count_.store(lanes_->queue.size(), std::memory_order_release);
  return message;
}

std::size_t SocialInbound::size() const {
  // A snapshot only: other threads may push or pop before the caller uses it.
  return count_.load(std::memory_order_acquire);
}

}  // namespace ferrow::platform
