/*
 * Tests how bytes from the game server become messages. A frame is a four-byte length followed by
 * a body, and a body is one compression byte followed by the encoded message. The same kind of
 * body goes through three decoders: one turns the authentication reply into an outcome, one
 * handles ordinary inbound frames and times its steps, and one handles session replies. Bodies
 * that cannot be decoded yield an Unexpected outcome or no message plus one warning, and the tests
 * compare those warnings word for word.
 */
#include "ferrow/session/game_link.hpp"

#include <chrono>
#include <deque>

#include <gtest/gtest.h>

#include "ferrow/session/auth_outcome.hpp"
#include "ferrow/session/inbound_message.hpp"
#include "ferrow/session/payload.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::session {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace msg = proto::server_msg;

// Puts the compression byte in front of the encoded message. The message itself is never
// compressed here, so passing another value only changes the label, which is how the case with
// compression byte 2 is made.
Bytes body(const proto::ServerMessage& message, std::uint8_t compression = kCompressionNone) {
  Bytes out{compression};
  const Bytes encoded = proto::encode_server_message(message);
  out.insert(out.end(), encoded.begin(), encoded.end());
  return out;
}

// Checks the length prefix in both directions. The limit plus one and 0xA1B2C3D4 convert like the
// others, so the conversion itself enforces no size limit.
TEST(GameLinkFramingTest, LengthIsBigEndian) {
  const struct {
    std::uint32_t size;
    std::array<std::uint8_t, 4> header;
  } cases[] = {{0, {0, 0, 0, 0}},
               {12, {0, 0, 0, 12}},
               {kMaxInboundFrameBytes, {0, 0x20, 0, 0}},
               {kMaxInboundFrameBytes + 1, {0, 0x20, 0, 1}},
               {0xA1B2C3D4, {0xA1, 0xB2, 0xC3, 0xD4}}};
  for (const auto& c : cases) {
    EXPECT_EQ(frame_header(c.size), c.header) << c.size;
    EXPECT_EQ(frame_length(c.header), c.size) << c.size;
  }
  // The length counts the two body bytes and not the four bytes of the header.
  EXPECT_EQ(encode_frame(Bytes{7, 8}), (Bytes{0, 0, 0, 2, 7, 8}));
}

TEST(AuthOutcomeTest, DecodesTheAuthenticationReply) {
  Bytes extra = body(msg::Authenticated{4, "v"});
  extra.insert(extra.end(), {9, 9, 9});
  Bytes short_authenticated = body(msg::Authenticated{4, ""});
  // One compression byte and 19 message bytes, one below the 20 that the case is about.
  short_authenticated.resize(1 + 19);
  const struct {
    const char* name;
    Bytes reply;
    AuthOutcome expected;
  } cases[] = {
      {"authenticated", body(msg::Authenticated{42, "2.0"}), {AuthOutcome::Authenticated{42, "2.0"}}},
      {"bytes after the message", extra, {AuthOutcome::Authenticated{4, "v"}}},
      {"rejected", body(msg::ConnectionRejected{"banned"}), {AuthOutcome::Rejected{"banned"}}},
      {"update required",
       body(msg::UpdateRequired{"1", "2", "u"}),
       {AuthOutcome::UpdateRequired{"1", "2", "u"}}},
      {"empty body", {}, {AuthOutcome::Unexpected{}}},
      {"the single byte 0", Bytes{0}, {AuthOutcome::Unexpected{}}},
      {"a Ping", body(msg::Ping{1}), {AuthOutcome::Unexpected{}}},
      {"index 46", Bytes{0, 46, 0, 0, 0}, {AuthOutcome::Unexpected{}}},
      {"shorter than 20 bytes after decompression", short_authenticated, {AuthOutcome::Unexpected{}}},
      {"compression byte 2", body(msg::Authenticated{1, "x"}, 2), {AuthOutcome::Unexpected{}}},
      {"LZ4 that does not decode", Bytes{1, 1, 2, 3, 4}, {AuthOutcome::Unexpected{}}},
  };
  // Each reply gives an outcome, even the empty one, so a caller can tell a refusal from a reply
  // it cannot read by the outcome alone.
  for (const auto& c : cases) EXPECT_EQ(decode_server_frame(c.reply), c.expected) << c.name;
}

// A clock that returns the given time points one after another.
MonotonicNow scripted_clock(std::vector<int> millis) {
  // The points sit behind a shared pointer, so copies of the returned clock take from one queue
  // and the lambda can pop without being mutable. Once they run out the clock reads 0.
  auto points = std::make_shared<std::deque<int>>(millis.begin(), millis.end());
  return [points] {
    const int ms = points->empty() ? 0 : points->front();
    if (!points->empty()) points->pop_front();
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms));
  };
}

// The decoder reads the clock three times, and the differences are the two step times. A step of
// exactly 1 ms gives no warning, while {100, 102, 102} means 2 ms of decompression and does. The
// Ping takes 13 bytes on the wire: the compression byte and 12 bytes of message.
TEST(InboundMessageTest, SlowStepsAreReportedAndTheMessageStillDelivered) {
  const Bytes ping = body(msg::Ping{3});
  const struct {
    const char* name;
    std::vector<int> clock;  // start, after decompression, after decoding
    std::string warning;     // empty: none
  } cases[] = {
      {"fast", {100, 100, 101}, ""},
      {"exactly 1 ms each", {100, 101, 102}, ""},
      {"slow decompression",
       {100, 102, 102},
       "QuicTransport: Slow message processing: decompress=2ms deserialize=0ms wire_bytes=13 raw_bytes=12"},
      {"slow decoding",
       {100, 100, 105},
       "QuicTransport: Slow message processing: decompress=0ms deserialize=5ms wire_bytes=13 raw_bytes=12"},
      {"a clock going back counts as 0",
       {100, 90, 93},
       "QuicTransport: Slow message processing: decompress=0ms deserialize=3ms wire_bytes=13 raw_bytes=12"},
  };
  for (const auto& c : cases) {
    log::ScopedCapture capture;
    auto message = decode_inbound_frame(ping, scripted_clock(c.clock));
    // Slowness is only reported; the message must come out in each case.
    EXPECT_EQ(message, std::optional<proto::ServerMessage>(msg::Ping{3})) << c.name;
    const auto events = capture.sink().events();
    if (c.warning.empty()) {
      EXPECT_TRUE(events.empty()) << c.name;
    } else {
      // Stops here on a wrong count, because the lines below index the first event.
      ASSERT_EQ(events.size(), 1U) << c.name;
      EXPECT_EQ(events[0].level, log::Level::Warn);
      EXPECT_EQ(events[0].target, "client::transport");
      EXPECT_EQ(events[0].message, c.warning) << c.name;
    }
  }
}

// Frames and session replies fail for the same reasons but word their warnings differently, so the
// flag picks the decoder. In {0, 46, 0, 0, 0} the first byte means no compression and the next
// four are the index 46, lowest byte first, one past the last valid index 45.
TEST(InboundMessageTest, SkippedBodiesAndTheirWarnings) {
  const struct {
    const char* name;
    Bytes body;
    bool session_reply;
    std::string warning;
  } cases[] = {
      {"empty frame", {}, false, "QuicTransport: Empty message payload"},
      {"empty reply", {}, true, "QuicTransport: Empty session command response"},
      {"frame with flags 2", Bytes{2, 0}, false,
       "QuicTransport: Decompression failed, skipping message: unknown flags: 0x02"},
      {"reply with flags 255", Bytes{255}, true,
       "QuicTransport: Session response decompression failed: unknown flags: 0xff"},
      {"frame with index 46", Bytes{0, 46, 0, 0, 0}, false,
       "QuicTransport: Failed to deserialize: invalid value: integer `46`, expected variant index 0 <= i < "
       "46"},
      {"reply cut short", Bytes{0, 12, 0}, true,
       "QuicTransport: Failed to deserialize session response: io error: unexpected end of file"},
  };
  for (const auto& c : cases) {
    log::ScopedCapture capture;
    auto message = c.session_reply
                       ? decode_session_reply(c.body)
                       : decode_inbound_frame(c.body, [] { return std::chrono::steady_clock::now(); });
    EXPECT_EQ(message, std::nullopt) << c.name;
    const auto events = capture.sink().events();
    // Exactly one warning per skipped body, so a failure is neither silent nor reported twice.
    ASSERT_EQ(events.size(), 1U) << c.name;
    EXPECT_EQ(events[0].message, c.warning) << c.name;
  }
}

}  // namespace
}  // namespace ferrow::session
