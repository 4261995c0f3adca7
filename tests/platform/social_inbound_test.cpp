// The social link's inbound queue under floods of each kind of message the
// server sends, without a connection: the queue alone.
#include "ferrow/platform/social_inbound.hpp"
#include <utility>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/shared/proto/social.hpp"

namespace ferrow::platform::social_inbound_test {
namespace {

using Message = proto::SocialServerMessage;
namespace server = proto::social_server;

// Past the bound of every lane.
constexpr std::size_t kFlood = 1'000;
constexpr std::size_t kAllLanes = kSocialStateCapacity + kSocialAnswerCapacity + kSocialChatCapacity +
                                  kSocialErrorCapacity + kSocialLineCapacity;

template <std::size_t... I>
std::vector<Message> one_of_each_kind(std::index_sequence<I...> /*unused*/) {
  return {Message(std::variant_alternative_t<I, Message>{})...};
}

std::vector<Message> drained(SocialInbound& inbound) {
  std::vector<Message> messages;
  while (std::optional<Message> message = inbound.pop()) messages.push_back(std::move(*message));
  return messages;
}

// Whatever kind the server floods the link with, the friend request and the
// invite that come amid the flood are queued, and the queue stays bounded.
TEST(SocialInboundTest, AFloodOfAnyOtherKindLeavesTheInviteAndTheFriendRequestTheirRoom) {
  const Message request = server::FriendRequestReceived{41, "Nyx", 42};
  const Message invite = server::PartyInviteReceived{51, "Vex", 52, proto::InviteType::Party};
  for (const Message& flooding : one_of_each_kind(std::make_index_sequence<std::variant_size_v<Message>>{})) {
    if (std::holds_alternative<server::FriendRequestReceived>(flooding) ||
        std::holds_alternative<server::PartyInviteReceived>(flooding)) {
      continue;  // a flood of answers fills the answers' own lane
    }
    SCOPED_TRACE(proto::debug_text(flooding));
    SocialInbound inbound;
    const auto flood = [&] {
      for (std::size_t i = 0; i < kFlood; ++i) (void)inbound.push(flooding);
      EXPECT_LE(inbound.size(), kAllLanes);
    };
    flood();
    EXPECT_EQ(inbound.push(request), std::nullopt);
    flood();
    EXPECT_EQ(inbound.push(invite), std::nullopt);
    flood();
    const std::vector<Message> queued = drained(inbound);
    EXPECT_EQ(std::count(queued.begin(), queued.end(), request), 1);
    EXPECT_EQ(std::count(queued.begin(), queued.end(), invite), 1);
  }
}

// Error replies carry no state: a flood of them keeps the newest, in order,
// and takes nothing from the lines of the authentication's answer.
TEST(SocialInboundTest, ErrorsGiveWayOldestFirstAndLeaveTheWelcome) {
  const Message welcome = server::Authenticated{{7, "Ada"}};
  const auto error = [](std::size_t n) { return Message(server::Error{fmt::format("E{}", n), "slow down"}); };
  SocialInbound inbound;
  EXPECT_EQ(inbound.push(welcome), std::nullopt);
  std::vector<Message> dropped;
  for (std::size_t n = 0; n < kFlood; ++n) {
    if (std::optional<Message> gone = inbound.push(error(n))) dropped.push_back(std::move(*gone));
  }
  std::vector<Message> expected_dropped;
  std::vector<Message> expected_kept = {welcome};
  for (std::size_t n = 0; n < kFlood; ++n) {
    (n < kFlood - kSocialErrorCapacity ? expected_dropped : expected_kept).push_back(error(n));
  }
  EXPECT_EQ(dropped, expected_dropped);
  EXPECT_EQ(drained(inbound), expected_kept);
}

}  // namespace
}  // namespace ferrow::platform::social_inbound_test
