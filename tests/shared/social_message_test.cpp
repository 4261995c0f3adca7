/*
 * Checks the binary form of the messages exchanged with the social service, in both directions.
 * Client messages are compared with worked byte images and expected sizes, server messages are
 * encoded and read back, and hand-built frames show how an enum index decides which fields follow.
 * The rest covers frames that must be refused, with their exact error text, and the readable form
 * used in diagnostics. As each frame begins with a 32-bit variant index, most hand-built ones
 * start with that number.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/test_support/bytes.hpp"
#include "ferrow/test_support/wire_samples.hpp"

namespace ferrow::proto::social_message_test {
namespace {

using test::Bytes;
using test::from_hex;

// Decodes a frame that should be good. On failure it records the reason and returns a default
// message, so the comparison in the caller fails too instead of reading a value that isn't there.
// The streamed error text is evaluated only when the expectation fails, so a good result is never
// asked for its error.
SocialServerMessage decoded(const std::vector<std::uint8_t>& frame) {
  auto result = decode_social_message(frame);
  EXPECT_TRUE(result.ok()) << result.error().text() << " for " << test::to_hex(frame);
  return result.ok() ? result.value() : SocialServerMessage{};
}

// The counterpart for frames that should be refused: an unexpected success is recorded and gives
// an empty string, which matches none of the expected texts.
std::string decode_error(const std::vector<std::uint8_t>& frame) {
  auto result = decode_social_message(frame);
  EXPECT_FALSE(result.ok()) << "decoded " << test::to_hex(frame);
  return result.ok() ? std::string() : result.error().text();
}

TEST(SocialMessageTest, ClientMessagesEncodeToTheirWorkedImages) {
  using namespace social_client;
  EXPECT_EQ(encode_social_message(Heartbeat{}), from_hex("15 00 00 00"));
  EXPECT_EQ(encode_social_message(LeaveParty{}), from_hex("0d 00 00 00"));
  EXPECT_EQ(encode_social_message(AcceptPartyInvite{7}), from_hex("0b 00 00 00 07 00 00 00 00 00 00 00"));
  // The first four bytes are the variant index 1, the next four the status InMatch as 2, and the
  // single zero says that no activity text follows.
  EXPECT_EQ(encode_social_message(StatusUpdate{OnlineStatus::InMatch, std::nullopt}),
            from_hex("01 00 00 00 02 00 00 00 00"));
  EXPECT_EQ(encode_social_message(StatusUpdate{OnlineStatus::Away, "afk"}),
            Bytes().u32(1).u32(4).u8(1).str("afk").data());
  // A direct target writes its own index 0 and then the user id, eight bytes that stand before the
  // text. The global target below writes only its index 2, so the text follows at once.
  EXPECT_EQ(encode_social_message(SendChat{chat_target::Direct{5}, "hello"}),
            Bytes().u32(2).u32(0).u64(5).str("hello").data());
  EXPECT_EQ(encode_social_message(SendChat{chat_target::Global{}, "hi"}),
            Bytes().u32(2).u32(2).str("hi").data());
  EXPECT_EQ(encode_social_message(Authenticate{"t0k"}), Bytes().u32(0).str("t0k").data());
}

// Each sample comes with the size it must have. The size computed in advance and the length of the
// encoded frame are both held to that number, so the two can't drift apart unnoticed.
TEST(SocialMessageTest, EveryClientVariantEncodesToItsSize) {
  std::set<std::size_t> covered;
  for (const auto& [message, size] : test::social_client_samples()) {
    SCOPED_TRACE(debug_text(message));
    covered.insert(message.index());
    const auto frame = encode_social_message(message);
    EXPECT_EQ(frame.size(), size);
    EXPECT_EQ(social_message_size(message), size);
    // Encoding the same message again must give the same bytes, so encoding neither alters the
    // message nor depends on an earlier call.
    EXPECT_EQ(encode_social_message(message), frame);
    EXPECT_EQ(decode_social_client_message(frame).value(), message);
  }
  // Fails when a client variant is added without a sample, since the set then holds fewer indices
  // than the variant has alternatives.
  EXPECT_EQ(covered.size(), std::variant_size_v<SocialClientMessage>);
}

TEST(SocialMessageTest, EveryServerVariantRoundTrips) {
  std::set<std::size_t> covered;
  for (const auto& message : test::social_server_samples()) {
    SCOPED_TRACE(debug_text(message));
    covered.insert(message.index());
    const auto frame = encode_social_server_message(message);
    // The number on the wire is the position of the alternative in the variant, so reordering the
    // alternatives would change the protocol.
    EXPECT_EQ(wire::decode<std::uint32_t>(frame).value(), message.index());
    EXPECT_EQ(decoded(frame), message);
    // With trailing bytes the message is the same.
    auto longer = frame;
    longer.insert(longer.end(), {0xde, 0xad});
    EXPECT_EQ(decoded(longer), message);
  }
  EXPECT_EQ(covered.size(), std::variant_size_v<SocialServerMessage>);
}

TEST(SocialMessageTest, ShortFramesAndBadIndicesFail) {
  // Frames of zero to three bytes are too short even for the index, so they fail before any
  // variant is chosen.
  for (std::size_t size = 0; size < 4; ++size) {
    EXPECT_EQ(decode_error(std::vector<std::uint8_t>(size, 0)), "io error: unexpected end of file");
  }
  // FullStateSync at 26 is the last server message, which makes 27 the first index to be refused.
  EXPECT_EQ(decode_error(Bytes().u32(27)), "invalid value: integer `27`, expected variant index 0 <= i < 27");
  // PartyInviteCancelled (14) and PartyLeaderReconnected (19) need 12 bytes.
  for (const std::uint32_t index : {14u, 19u}) {
    auto frame = Bytes().u32(index).u64(0x0102030405060708u).data();
    EXPECT_TRUE(decode_social_message(frame).ok());
    // Four bytes of index and eight of id make 12; taking one away leaves an id of seven bytes,
    // which must fail rather than be filled up.
    frame.pop_back();
    EXPECT_EQ(decode_error(frame), "io error: unexpected end of file");
  }
}

TEST(SocialMessageTest, FullStateSyncOfNothingIs29Bytes) {
  // The 29 bytes are four for the index, one for the absent party and eight for each of the three
  // empty list lengths.
  const auto frame = Bytes().u32(26).u8(0).u64(0).u64(0).u64(0).data();
  ASSERT_EQ(frame.size(), 29u);
  EXPECT_EQ(decoded(frame), SocialServerMessage(social_server::FullStateSync{}));
  EXPECT_EQ(encode_social_server_message(social_server::FullStateSync{}), frame);
  // The party flag may be 0 or 1. A value of 2 is refused even though all lists after it are well
  // formed.
  EXPECT_EQ(decode_error(Bytes().u32(26).u8(2).u64(0).u64(0).u64(0)), "tag for enum is not valid, found 2");
}

struct PayloadCase {
  const char* what;
  std::vector<std::uint8_t> frame;
  SocialServerMessage expected;
};

TEST(SocialMessageTest, EnumPayloadsAreReadByTheirIndex) {
  using namespace social_server;
  // The chat cases differ in one place: after target 0 comes an eight-byte id, after 1 and 2 the
  // content itself. Reading an id there by mistake would swallow the length of "hey" and upset the
  // fields behind it. In the same way only reason 0 carries a name. The party with maximum size
  // 255 uses the full range of its byte and has an empty member list.
  const PayloadCase cases[] = {
      {"direct chat reads a target id", Bytes().u32(3).u64(1).str("A").u32(0).u64(9).str("hey").u64(77),
       MessageReceived{1, "A", chat_target::Direct{9}, "hey", 77}},
      {"party chat reads the content next", Bytes().u32(3).u64(1).str("A").u32(1).str("hey").u64(77),
       MessageReceived{1, "A", chat_target::Party{}, "hey", 77}},
      {"global chat", Bytes().u32(3).u64(1).str("A").u32(2).str("hey").u64(77),
       MessageReceived{1, "A", chat_target::Global{}, "hey", 77}},
      {"kicked carries a name", Bytes().u32(17).u32(0).str("Boss"),
       PartyDisbanded{party_leave_reason::Kicked{"Boss"}}},
      {"reason 1", Bytes().u32(17).u32(1), PartyDisbanded{party_leave_reason::Disbanded{}}},
      {"reason 2", Bytes().u32(17).u32(2), PartyDisbanded{party_leave_reason::LeaderLeft{}}},
      {"reason 3", Bytes().u32(17).u32(3), PartyDisbanded{party_leave_reason::Left{}}},
      {"friend without online status", Bytes().u32(9).u64(1).u64(5).str("Bob").u32(2).u8(0),
       FriendListUpdate{{{5, "Bob", FriendshipStatus::PendingIncoming, std::nullopt}}}},
      {"friend online", Bytes().u32(9).u64(1).u64(5).str("Bob").u32(0).u8(1).u32(5),
       FriendListUpdate{{{5, "Bob", FriendshipStatus::Accepted, OnlineStatus::Dead}}}},
      {"party of size 255", Bytes().u32(15).u64(1).u64(2).u64(0).u8(255), PartyUpdate{{1, 2, {}, 255}}},
      {"invite sent", Bytes().u32(11).u64(99).u64(2).str("B").u64(1700000600).u32(1),
       PartyInviteSent{99, 2, "B", 1700000600, InviteType::Hideout}},
      {"error code is text", Bytes().u32(22).str("E42").str("nope"), social_server::Error{"E42", "nope"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decoded(c.frame), c.expected);
  }
}

TEST(SocialMessageTest, EnumIndicesAreCheckedAgainstTheirCounts) {
  // Each bad index equals the count of its own enum, so a check against another enum's count, or
  // one that is off by one, would be caught. Both friend cases differ only in which of the two
  // statuses is wrong. In the last case the byte c3 announces a second byte that 28 can't be, so
  // one bad byte is reported at position 0.
  const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
      {Bytes().u32(3).u64(1).str("A").u32(3),
       "invalid value: integer `3`, expected variant index 0 <= i < 3"},
      {Bytes().u32(17).u32(4), "invalid value: integer `4`, expected variant index 0 <= i < 4"},
      {Bytes().u32(9).u64(1).u64(5).str("Bob").u32(0).u8(1).u32(6),
       "invalid value: integer `6`, expected variant index 0 <= i < 6"},
      {Bytes().u32(9).u64(1).u64(5).str("Bob").u32(4).u8(0),
       "invalid value: integer `4`, expected variant index 0 <= i < 4"},
      {Bytes().u32(15).u64(1).u64(2).u64(1).u64(3).str("M").u32(5).u8(4),
       "invalid value: integer `5`, expected variant index 0 <= i < 5"},
      {Bytes().u32(10).u64(1).str("A").u64(2).u32(2),
       "invalid value: integer `2`, expected variant index 0 <= i < 2"},
      {Bytes().u32(20).u64(1).u64(8).str("Hal").u8(2),
       "invalid u8 while decoding bool, expected 0 or 1, found 2"},
      {Bytes().u32(1).u64(2).raw("\xc3\x28"),
       "string is not valid utf8: invalid utf-8 sequence of 1 bytes from index 0"},
  };
  for (const auto& [frame, text] : cases) {
    SCOPED_TRACE(test::to_hex(frame));
    EXPECT_EQ(decode_error(frame), text);
  }
}

TEST(SocialMessageTest, AnOverlongListEndsAtTheEndOfTheFrame) {
  // 2^40 search results declared, one present: end of input, not an allocation.
  EXPECT_EQ(decode_error(Bytes().u32(20).u64(std::uint64_t{1} << 40).u64(8).str("Hal").u8(1)),
            "io error: unexpected end of file");
  // With 2^62 friends declared, multiplying the count by a record size of four bytes or more would
  // wrap around in 64 bits, so the length can't be trusted for a size calculation.
  EXPECT_EQ(decode_error(Bytes().u32(26).u8(0).u64(std::uint64_t{1} << 62)),
            "io error: unexpected end of file");
}

// The same 28 bytes are read as two record types. The leading 7 becomes the sender in the received
// invite but the invite id in the pending one, so the records can't share one reader even though
// both accept these bytes.
TEST(SocialMessageTest, InviteRecordsReadTheirFieldsInTheirOwnOrder) {
  const auto bytes = Bytes().u64(7).u64(0).u64(0).u32(1).data();
  const auto received = wire::decode<social_server::PartyInviteReceived>(bytes).value();
  const auto pending = wire::decode<PendingInvite>(bytes).value();
  EXPECT_EQ(received.from_id, 7u);
  EXPECT_EQ(received.invite_id, 0u);
  EXPECT_EQ(pending.invite_id, 7u);
  EXPECT_EQ(pending.from_id, 0u);
  EXPECT_NE(received.invite_id, pending.invite_id);
}

// The texts show the rules of the format: records print their field names, optionals print as Some
// or None, alternatives without data print their name alone, and quotes, tabs and line breaks
// inside strings are escaped. The raw string literals hold those escapes as they appear in the
// output, so a backslash there is a real character.
TEST(SocialMessageTest, DiagnosticTexts) {
  using namespace social_server;
  const std::pair<SocialServerMessage, std::string> cases[] = {
      {social_server::Error{"E1", "no"}, R"(Error { code: "E1", message: "no" })"},
      {Authenticated{{5, "Ann"}},
       R"(Authenticated { profile: SocialProfile { user_id: 5, display_name: "Ann" } })"},
      {PresenceSync{{{1, "A", OnlineStatus::InMatch, "raid"}}},
       R"(PresenceSync([FriendStatus { user_id: 1, display_name: "A", status: InMatch, activity: Some("raid") }]))"},
      {FriendListUpdate{{{2, "B", FriendshipStatus::Blocked, std::nullopt}}},
       R"(FriendListUpdate([FriendEntry { user_id: 2, display_name: "B", status: Blocked, online_status: None }]))"},
      {PartyDisbanded{party_leave_reason::Left{}}, "PartyDisbanded { reason: Left }"},
      {PartyDisbanded{party_leave_reason::Kicked{"say \"hi\"\n"}},
       R"(PartyDisbanded { reason: Kicked { by_name: "say \"hi\"\n" } })"},
      {MessageReceived{1, "A", chat_target::Party{}, "x\ty", 2},
       R"(MessageReceived { from_id: 1, from_name: "A", target: Party, content: "x\ty", timestamp: 2 })"},
      {FullStateSync{},
       "FullStateSync { party: None, friends: [], pending_invites: [], outgoing_invites: [] }"},
      {PartyUpdate{{1, 2, {{3, "C", PresenceStatus::Ready}}, 4}},
       R"(PartyUpdate(PartyState { party_id: 1, leader_id: 2, members: [PartyMember { user_id: 3, display_name: "C", status: Ready }], max_size: 4 }))"},
  };
  for (const auto& [message, text] : cases) EXPECT_EQ(debug_text(message), text);
  EXPECT_EQ(debug_text(SocialClientMessage(social_client::Heartbeat{})), "Heartbeat");
  EXPECT_EQ(debug_text(SocialClientMessage(social_client::SpareIdRequestA{4})), "SpareIdRequestA(4)");
}

}  // namespace
}  // namespace ferrow::proto::social_message_test
