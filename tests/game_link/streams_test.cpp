// The game link's four tasks against the loopback test server: framing,
// limits, skipped bodies, session commands, the inbound queue and loss.

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "ferrow/session/game_link.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/log_clock.hpp"
#include "ferrow/test_support/log_lines.hpp"
#include "ferrow/test_support/temp_dir.hpp"

#include "link_support.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::platform::link_test {
namespace {

using tools::Compression;

constexpr std::string_view kTarget = "client::transport";

bool logged(const log::CaptureSink& sink, std::string_view text) {
  return !sink.find(kTarget, text).empty();
}

// Waits until a warning with exactly `text` was logged.
bool wait_logged(const log::CaptureSink& sink, std::string_view text) {
  return test::wait_until([&] { return logged(sink, text); }, std::chrono::seconds(20));
}

std::vector<std::uint64_t> ping_values(const std::vector<proto::ServerMessage>& messages) {
  std::vector<std::uint64_t> values;
  for (const auto& message : messages) {
    if (const auto* p = std::get_if<proto::server_msg::Ping>(&message)) values.push_back(p->value);
  }
  return values;
}

Bytes frame_header(std::uint32_t size) {
  const auto header = session::frame_header(size);
  return Bytes(header.begin(), header.end());
}

class StreamsTest : public LinkFixture {
 protected:
  test::LogClock log_time_;
  log::ScopedCapture capture_{log_time_.clock()};
};

TEST_F(StreamsTest, FramesUpToTheLimitAreReadAndALargerOneEndsTheLink) {
  start();
  // A ServerText whose frame body is exactly 2,097,152 bytes.
  const std::size_t text_size = session::kMaxInboundFrameBytes - 1 - 4 - 8;
  const Bytes body = plain_body(text(std::string(text_size, 'm')));
  ASSERT_EQ(body.size(), session::kMaxInboundFrameBytes);
  ASSERT_TRUE(session_->send_frame(body).ok());
  ASSERT_TRUE(session_->send_message(proto::encode_server_message(ping(1))).ok());
  auto received = receive(*link_, 2);
  ASSERT_EQ(received.size(), 2U);
  ASSERT_TRUE(std::holds_alternative<proto::server_msg::ServerText>(received[0]));
  EXPECT_EQ(std::get<proto::server_msg::ServerText>(received[0]).value.size(), text_size);
  EXPECT_EQ(ping_values({received[1]}), std::vector<std::uint64_t>{1});

  // One byte more: the body is not read, the link ends, nothing after it arrives.
  ASSERT_TRUE(session_->send_raw(frame_header(session::kMaxInboundFrameBytes + 1)).ok());
  // The client may already have stopped the stream when this goes out.
  (void)session_->send_message(proto::encode_server_message(ping(2)));
  ASSERT_TRUE(test::wait_until([&] { return link_->is_closed(); }));
  EXPECT_TRUE(logged(capture_.sink(), "QuicTransport: Message too large: 2097153 bytes"));
  EXPECT_EQ(link_->try_recv(), std::nullopt);
}

TEST_F(StreamsTest, SkippedBodiesDoNotStopTheStream) {
  start();
  const Bytes message = proto::encode_server_message(ping(0));
  Bytes unknown_flags = tools::make_body(message, Compression::None);
  unknown_flags[0] = 2;
  Bytes bad_checksum = tools::make_body(message, Compression::Lz4);
  bad_checksum.back() ^= 0xFF;
  const struct {
    const char* name;
    Bytes body;
    std::string warning;
  } cases[] = {
      {"empty body", {}, "QuicTransport: Empty message payload"},
      {"compression byte 2", unknown_flags,
       "QuicTransport: Decompression failed, skipping message: unknown flags: 0x02"},
      {"LZ4 content checksum wrong", bad_checksum,
       "QuicTransport: Decompression failed, skipping message: LZ4 decompression failed: "
       "ERROR_contentChecksum_invalid"},
      {"variant index 46", Bytes{0, 46, 0, 0, 0},
       "QuicTransport: Failed to deserialize: invalid value: integer `46`, expected variant index 0 <= i < "
       "46"},
      {"Ping cut short", Bytes{0, 12, 0, 0, 0, 1},
       "QuicTransport: Failed to deserialize: io error: unexpected end of file"},
  };
  std::uint64_t next = 1;
  for (const auto& c : cases) {
    // Lines of one kind are spaced (a server may send such bodies without end).
    log_time_.advance(log::kRepeatSpacing);
    ASSERT_TRUE(session_->send_frame(c.body).ok()) << c.name;
    ASSERT_TRUE(session_->send_message(proto::encode_server_message(ping(next))).ok()) << c.name;
    auto received = receive(*link_, 1);
    EXPECT_EQ(ping_values(received), std::vector<std::uint64_t>{next}) << c.name;
    EXPECT_TRUE(logged(capture_.sink(), c.warning)) << c.name;
    ++next;
  }
  EXPECT_FALSE(link_->is_closed());
}

TEST_F(StreamsTest, Lz4FramesFromTheLz4CommandArriveDecoded) {
  start();
  const test::TempDir dir;
  // A large message compresses into several blocks; each option set once.
  const Bytes message = proto::encode_server_message(text(std::string(300'000, 'q') + "tail"));
  {
    std::ofstream(dir / "m.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
  }
  const char* option_sets[] = {"-l", "-B4 -BD --content-size", "-B5 -BX", "-B7 --no-frame-crc"};
  for (const char* options : option_sets) {
    const auto out = dir / "m.lz4";
    const std::string command =
        std::string("lz4 -q -f ") + options + " '" + (dir / "m.bin").string() + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out, std::ios::binary);
    Bytes body{1};
    body.insert(body.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_TRUE(session_->send_frame(body).ok());
    auto received = receive(*link_, 1);
    ASSERT_EQ(received.size(), 1U) << options;
    EXPECT_EQ(proto::encode_server_message(received[0]), message) << options;
  }
}

// Bytes the server shares instead of copying (as the link benchmark sends its
// rounds) may go out again before the client acknowledged them: each sending
// arrives whole and in order.
TEST_F(StreamsTest, SharedBytesSentTwiceArriveTwice) {
  start();
  auto frames = std::make_shared<Bytes>();
  for (std::uint64_t i = 1; i <= 3; ++i) {
    const Bytes frame =
        session::encode_frame(tools::make_body(proto::encode_server_message(ping(i)), Compression::None));
    frames->insert(frames->end(), frame.begin(), frame.end());
  }
  const std::shared_ptr<const Bytes> shared = frames;
  ASSERT_TRUE(session_->send_shared_raw(shared).ok());
  ASSERT_TRUE(session_->send_shared_raw(shared).ok());
  EXPECT_EQ(ping_values(receive(*link_, 6)), (std::vector<std::uint64_t>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(link_->try_recv(), std::nullopt);
}

TEST_F(StreamsTest, MessagesBeyondTheQueuesCapacityWaitForTheSessionAndNoneIsLost) {
  start();
  std::vector<Bytes> messages;
  for (std::uint64_t i = 1; i <= 65; ++i) messages.push_back(proto::encode_server_message(ping(i)));
  ASSERT_TRUE(session_->send_messages(messages).ok());
  // The stream ends after them: the link closes once all 65 went through the queue.
  ASSERT_TRUE(session_->finish_messages().ok());
  std::vector<std::uint64_t> expected;
  for (std::uint64_t i = 1; i <= 65; ++i) expected.push_back(i);
  EXPECT_EQ(ping_values(receive(*link_, 65)), expected);
  ASSERT_TRUE(test::wait_until([&] { return link_->is_closed(); }));
  EXPECT_EQ(link_->try_recv(), std::nullopt);
  EXPECT_TRUE(
      logged(capture_.sink(), "QuicTransport: Stream ended: stream finished early (0 of 4 bytes read)"));
}

TEST_F(StreamsTest, ServerEndingItsStreamClosesTheLinkButKeepsQueuedMessages) {
  start();
  ASSERT_TRUE(session_->send_message(proto::encode_server_message(ping(5))).ok());
  ASSERT_TRUE(session_->finish_messages().ok());
  ASSERT_TRUE(test::wait_until([&] { return link_->is_closed(); }));
  EXPECT_EQ(ping_values(receive(*link_, 1)), std::vector<std::uint64_t>{5});
}

TEST_F(StreamsTest, ConnectionClosedBeforeTheMessageStreamOpened) {
  start();
  ASSERT_TRUE(session_->close(3, "bye").ok());
  ASSERT_TRUE(test::wait_until([&] { return link_->is_closed(); }));
  EXPECT_TRUE(wait_logged(capture_.sink(),
                          "QuicTransport: Connection closed: closed by peer (application error 3: \"bye\")"));
}

// The client's own disconnect is not something a server broke: its stream's
// end is logged without a warning, which the default filter would show.
TEST_F(StreamsTest, TheClientsOwnDisconnectEndsTheStreamWithoutAWarning) {
  start();
  ASSERT_TRUE(session_->send_message(proto::encode_server_message(ping(1))).ok());
  EXPECT_EQ(ping_values(receive(*link_, 1)), std::vector<std::uint64_t>{1});
  link_->disconnect();
  ASSERT_TRUE(test::wait_until([&] { return link_->is_closed(); }));
  EXPECT_TRUE(wait_logged(capture_.sink(),
                          R"(QuicTransport: Stream ended: closed locally (application error 0: "client disconnect"))"));
  for (const log::Event& event : capture_.sink().events()) {
    EXPECT_GT(event.level, log::Level::Warn) << event.target << ": " << event.message;  // less severe
  }
}

// The server's close reason reaches the log quoted (its line breaks and
// terminal escapes as text) and bounded. A 100 KB reason still closes the
// link: the server sends its first 1,024 bytes, which fit in a packet.
TEST_F(StreamsTest, ACloseReasonReachesTheLogQuotedAndBounded) {
  start();
  const std::string reason = "bye\n\x1b[2J\r" + std::string(100'000, 'r');
  ASSERT_TRUE(session_->close(3, reason).ok());
  ASSERT_TRUE(test::wait_until([&] { return link_->is_closed(); }));
  // "bye", line feed, escape, "[2J" and carriage return: 9 characters.
  EXPECT_TRUE(wait_logged(capture_.sink(), R"(QuicTransport: Connection closed: closed by peer (application error 3: "bye\n\u{1b}[2J\r)" +
                                               std::string(256 - 9, 'r') + "\"…)"));
  for (const log::Event& event : capture_.sink().events()) {
    EXPECT_TRUE(test::is_plain_log_text(event.message)) << event.message;
    EXPECT_LT(event.message.size(), 1024U) << event.message.substr(0, 100);
  }
}

TEST_F(StreamsTest, IgnoredStreamsAndControlFramesNeverReachTheQueueNorStallIt) {
  start();
  ASSERT_TRUE(session_->send_message(proto::encode_server_message(ping(1))).ok());
  // The message stream is taken before the second stream opens: one that is
  // still waiting when the first is accepted is stopped rather than drained.
  EXPECT_EQ(ping_values(receive(*link_, 1)), std::vector<std::uint64_t>{1});
  // More than both receive windows on a second stream, and frames on the control stream.
  ASSERT_TRUE(session_->send_on_extra_stream(Bytes(3 * 1024 * 1024, 7)).ok());
  Bytes control;
  for (std::size_t size : {0UL, 5UL, 100'000UL}) {
    const Bytes header = frame_header(static_cast<std::uint32_t>(size));
    control.insert(control.end(), header.begin(), header.end());
    control.insert(control.end(), size, 0x55);
  }
  ASSERT_TRUE(session_->send_control(control).ok());
  std::vector<Bytes> more;
  for (std::uint64_t i = 2; i <= 40; ++i) more.push_back(proto::encode_server_message(ping(i)));
  ASSERT_TRUE(session_->send_messages(more).ok());
  std::vector<std::uint64_t> expected;
  for (std::uint64_t i = 2; i <= 40; ++i) expected.push_back(i);
  EXPECT_EQ(ping_values(receive(*link_, 39)), expected);
  EXPECT_EQ(link_->try_recv(), std::nullopt);
}

TEST_F(StreamsTest, ControlMessagesAreFramedInOrder) {
  start();
  for (std::uint64_t i = 1; i <= 3; ++i) ASSERT_TRUE(link_->send(proto::client_msg::Pong{i}).ok());
  link_->post(proto::client_msg::DismissRecap{});
  ASSERT_TRUE(session_->wait_control_frames(5, kWait));
  const auto frames = session_->control_frames();
  ASSERT_EQ(frames.size(), 5U);
  EXPECT_EQ(frames[0], proto::encode_client_message(proto::client_msg::Ping{0}));
  for (std::uint64_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(frames[i], proto::encode_client_message(proto::client_msg::Pong{i}));
  }
  EXPECT_EQ(frames[4], proto::encode_client_message(proto::client_msg::DismissRecap{}));
}

TEST_F(StreamsTest, SessionCommandsUseAStreamEachAndRepliesArriveInOrder) {
  tools::TestServerOptions options;
  int replies = 0;
  options.on_command = [&replies](std::span<const std::uint8_t>) -> Bytes {
    ++replies;
    if (replies == 2) return {};                    // an empty reply: a warning, and the next command goes on
    if (replies == 3) return Bytes{1, 0x04, 0x22};  // not decompressible
    if (replies == 4) return Bytes{0, 46, 0, 0, 0};  // not decodable
    return plain_body(text("reply " + std::to_string(replies)));
  };
  start(options);
  for (std::uint64_t i = 1; i <= 5; ++i) {
    ASSERT_TRUE(link_->send_command(proto::client_msg::AcceptMission{}).ok());
  }
  auto received = receive(*link_, 2);
  ASSERT_EQ(received.size(), 2U);
  EXPECT_EQ(std::get<proto::server_msg::ServerText>(received[0]).value, "reply 1");
  EXPECT_EQ(std::get<proto::server_msg::ServerText>(received[1]).value, "reply 5");
  const auto commands = session_->commands();
  ASSERT_EQ(commands.size(), 5U);
  for (const Bytes& command : commands) {
    EXPECT_EQ(command, proto::encode_client_message(proto::client_msg::AcceptMission{}));
  }
  EXPECT_TRUE(logged(capture_.sink(), "QuicTransport: Empty session command response"));
  EXPECT_TRUE(
      logged(capture_.sink(),
             "QuicTransport: Session response decompression failed: LZ4 decompression failed: input ends "
             "inside a frame magic number"));
  EXPECT_TRUE(
      logged(capture_.sink(),
             "QuicTransport: Failed to deserialize session response: invalid value: integer `46`, expected "
             "variant index 0 <= i < 46"));
}

TEST_F(StreamsTest, DisconnectClosesAtOnceAndLaterSendsFail) {
  start();
  link_->disconnect();
  EXPECT_TRUE(link_->is_closed());
  EXPECT_TRUE(session_->wait_closed(kWait));
  EXPECT_EQ(session_->close_reason(), "closed by peer (application error 0: \"client disconnect\")");
  // The send task ends at its first failed write; from then on sends fail.
  EXPECT_TRUE(test::wait_until([&] {
    auto sent = link_->send(proto::client_msg::Pong{1});
    return !sent.ok() && sent.error() == session::TransportError::connection_closed();
  }));
  EXPECT_EQ(link_->close_info(), std::nullopt);
  // The command task lives on with its channel: commands still queue, and fail one by one.
  EXPECT_TRUE(link_->send_command(proto::client_msg::AcceptMission{}).ok());
}

TEST_F(StreamsTest, AFailedControlWriteClosesTheLink) {
  start();
  // The control stream opens with the client's first message on it; the server
  // can stop it only once it has seen it.
  ASSERT_TRUE(test::wait_until([&] {
    (void)link_->send(proto::client_msg::Pong{0});
    return session_->stop_control_stream(9).ok();
  }));
  EXPECT_TRUE(test::wait_until([&] {
    (void)link_->send(proto::client_msg::Pong{1});
    return link_->is_closed();
  }));
  EXPECT_TRUE(test::wait_until([&] { return !link_->send(proto::client_msg::Pong{2}).ok(); }));
}

// A server that stops reading (here: gone silent, so nothing the client sends
// is acknowledged) holds the control stream; the messages waiting for it stop
// at the queue's capacity, and the log says so once.
TEST_F(StreamsTest, TheControlQueueOfAServerThatStopsReadingIsBoundedAndSaysSoOnce) {
  start();
  server_->go_silent();
  std::size_t refused = 0;
  for (std::uint64_t i = 0; i < 4 * kControlQueueCapacity; ++i) {
    auto sent = link_->send(proto::client_msg::Pong{i});
    if (sent.ok()) continue;
    ASSERT_EQ(sent.error(), session::TransportError::send_failed("the control queue is full"));
    ++refused;
  }
  EXPECT_GE(refused, kControlQueueCapacity);
  EXPECT_EQ(capture_.sink()
                .find(kTarget, "QuicTransport: The control queue is full; messages are dropped until the server "
                               "reads again")
                .size(),
            1u);
}

TEST_F(StreamsTest, EveryMessageArrivesInOrderDespiteLoss) {
  start();
  server_->set_drop_share(0.05);
  std::vector<Bytes> messages;
  constexpr std::uint64_t kCount = 300;
  for (std::uint64_t i = 1; i <= kCount; ++i) {
    // Every tenth message is a 20 KB one, spread over many datagrams.
    messages.push_back(proto::encode_server_message(
        i % 10 == 0 ? text(std::string(20'000, 'z') + std::to_string(i)) : ping(i)));
  }
  std::vector<proto::ServerMessage> received;
  // In pieces, taking messages meanwhile so the queue never overflows.
  for (std::size_t first = 0; first < messages.size(); first += 50) {
    std::vector<Bytes> piece(messages.begin() + static_cast<std::ptrdiff_t>(first),
                             messages.begin() + static_cast<std::ptrdiff_t>(first + 50));
    ASSERT_TRUE(session_->send_messages(piece, first % 100 == 0 ? Compression::Lz4 : Compression::None).ok());
    auto part = receive(*link_, 50, std::chrono::seconds(60));
    ASSERT_EQ(part.size(), 50U) << "after message " << first;
    received.insert(received.end(), part.begin(), part.end());
  }
  ASSERT_EQ(received.size(), kCount);
  for (std::uint64_t i = 1; i <= kCount; ++i) {
    EXPECT_EQ(proto::encode_server_message(received[i - 1]), messages[i - 1]) << "message " << i;
  }
  EXPECT_FALSE(link_->is_closed());
}

}  // namespace
}  // namespace ferrow::platform::link_test
