// The game link over each way of handing datagrams to the system: batched
// calls on both ends, the forced one-call-per-datagram path, and a mix. Every
// frame arrives, in both directions, also when datagrams are lost.

#include <gtest/gtest.h>

#include "link_support.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::platform::link_test {
namespace {

using quic::DatagramCalls;

// The name becomes the suffix of the generated test's name, so it must be unique and hold only
// characters that gtest allows there. The other two fields choose each end's way of sending and
// receiving independently.
struct CallsCase {
  const char* name;
  DatagramCalls client;
  DatagramCalls server;
};

class DatagramCallsTest : public LinkFixture, public ::testing::WithParamInterface<CallsCase> {
 protected:
  // Each test calls this itself, because the share of dropped datagrams differs between tests
  // while the datagram calls come from the parameter.
  void start_with(double drop_share) {
    tools::TestServerOptions server_options;
    // The server takes a flag and the client takes the enum value itself, so for the server
    // anything but Batched means unbatched.
    server_options.batched_datagrams = GetParam().server == DatagramCalls::Batched;
    server_options.drop_share = drop_share;
    QuicConnectOptions connect_options;
    connect_options.datagram_calls = GetParam().client;
    start(std::move(server_options), connect_options);
  }
};

// Frames of a world snapshot's size, each telling its number.
std::vector<Bytes> snapshot_frames(std::size_t count) {
  std::vector<Bytes> messages;
  for (std::size_t i = 0; i < count; ++i) {
    // The letters repeat every 26 frames, so the number at the end tells them apart: frames 0 and
    // 26 are both filled with 'a' but end in "0" and "26".
    messages.push_back(
        proto::encode_server_message(text(std::string(20'000, 'a' + i % 26) + std::to_string(i))));
  }
  return messages;
}

// The next piece is sent only once the whole previous one has been received, so at most 40 frames
// wait in the link's inbound queue; 120 frames go out as three pieces. A fatal assertion in here
// leaves only this helper, and the calling test goes on.
void expect_every_frame_arrives(tools::TestSession& session, QuicTransport& link,
                                const std::vector<Bytes>& messages) {
  constexpr std::size_t kPiece = 40;  // below the inbound queue's capacity
  std::vector<Bytes> received;
  for (std::size_t first = 0; first < messages.size(); first += kPiece) {
    const std::size_t end = std::min(messages.size(), first + kPiece);
    const std::vector<Bytes> piece(messages.begin() + static_cast<std::ptrdiff_t>(first),
                                   messages.begin() + static_cast<std::ptrdiff_t>(end));
    ASSERT_TRUE(session.send_messages(piece).ok());
    const auto part = receive(link, piece.size(), std::chrono::seconds(60));
    ASSERT_EQ(part.size(), piece.size()) << "after frame " << first;
    // Received messages are encoded again so that the final comparison is byte for byte. It covers
    // order and duplicates as well as content.
    for (const auto& message : part) received.push_back(proto::encode_server_message(message));
  }
  EXPECT_EQ(received, messages);
}

TEST_P(DatagramCallsTest, EveryFrameArrivesInBothDirections) {
  start_with(0.0);
  expect_every_frame_arrives(*session_, *link_, snapshot_frames(120));
  constexpr std::uint64_t kControlFrames = 50;
  for (std::uint64_t i = 1; i <= kControlFrames; ++i)
    ASSERT_TRUE(link_->send(proto::client_msg::Pong{i}).ok());
  // 1 + 50 = 51 frames are awaited. Waiting for 50 could return before the last Pong had arrived.
  ASSERT_TRUE(session_->wait_control_frames(1 + kControlFrames, kWait));  // the link's first Ping, then ours
  EXPECT_FALSE(link_->is_closed());
}

// QUIC sends lost stream data again, so loss may delay frames but must not drop, reorder or damage
// them, and it must not close the link.
TEST_P(DatagramCallsTest, EveryFrameArrivesDespiteLoss) {
  start_with(0.05);
  expect_every_frame_arrives(*session_, *link_, snapshot_frames(80));
  EXPECT_FALSE(link_->is_closed());
}

// In the mixed case the server is the batched end and the client the single one, so the name
// follows the direction of the snapshot frames.
INSTANTIATE_TEST_SUITE_P(
    Calls, DatagramCallsTest,
    ::testing::Values(CallsCase{"Batched", DatagramCalls::Batched, DatagramCalls::Batched},
                      CallsCase{"Single", DatagramCalls::Single, DatagramCalls::Single},
                      CallsCase{"BatchedToSingle", DatagramCalls::Single, DatagramCalls::Batched}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ferrow::platform::link_test
