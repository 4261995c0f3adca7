#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>

#include "ferrow/shared/proto/social.hpp"

namespace ferrow::platform {

// The social link's inbound queue keeps apart, each to its own bound, what
// the server's messages carry, so that a flood of one kind fills only its own
// lane:
// - what the player answers (party invites, friend requests): a lane of its
//   own that no flood of another kind can take; when full, a new one is
//   refused (the first ones stay, as the session keeps its first ones); it
//   holds more than the session's lists take of both together;
// - chat lines, and apart from them the server's error replies: lines that
//   carry no state, whose full lane lets its oldest give way;
// - the lines of the authentication's answer and a session update's echo,
//   which give way oldest first too, but only to one another;
// - everything else (party, friends and presence updates, answers to the
//   player's own requests, full syncs, the leader's and the server's notices):
//   state that gives way only to a newer message of its kind that holds all
//   it said, else the new one is refused.
inline constexpr std::size_t kSocialAnswerCapacity = 128;
inline constexpr std::size_t kSocialChatCapacity = 64;
inline constexpr std::size_t kSocialErrorCapacity = 16;
inline constexpr std::size_t kSocialLineCapacity = 16;
inline constexpr std::size_t kSocialStateCapacity = 256;

// The bound of the lane `message` is filed into.
[[nodiscard]] std::size_t social_lane_capacity(const proto::SocialServerMessage& message);

// The decoded messages waiting for the social session, oldest first across
// the lanes. Shared between the receive task, which pushes, and the session's
// thread, which pops: the lock is held for one push or one pop, and a pop that
// finds the queue empty does not take it.
class SocialInbound {
 public:
  SocialInbound();
  ~SocialInbound();
  SocialInbound(const SocialInbound&) = delete;
  SocialInbound& operator=(const SocialInbound&) = delete;

  // Queues `message`; answers the message that gave way for it (an older one
  // of its lane, or `message` itself when its lane refused it), if any.
  std::optional<proto::SocialServerMessage> push(proto::SocialServerMessage message);
  // The oldest queued message; none when the queue is empty.
  std::optional<proto::SocialServerMessage> pop();
  [[nodiscard]] std::size_t size() const;

 private:
  struct Lanes;  // social_inbound.cpp

  mutable std::mutex mutex_;
  std::unique_ptr<Lanes> lanes_;
  std::atomic<std::size_t> count_{0};
};

}  // namespace ferrow::platform
