/*
 * Checks how DesktopPlatform turns the outcome of an injected connector coroutine into a polled
 * handle and an error text. The connection tests build a platform on a fresh Runtime, with or
 * without a connector in its options, start a connect call and take the handle's result. Failures
 * are compared as whole strings, which pins both the prefix for the kind of link and the choice of
 * the outermost context.
 */
#include "ferrow/platform/desktop_platform.hpp"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ferrow/test_support/wait.hpp"

namespace ferrow::platform {
namespace {

using test::wait_ready;

// Anything other than an error comes back as a marker in angle brackets, so a failed comparison
// shows whether the handle never became ready, yielded nothing or succeeded.
template <class T>
std::string error_text(session::PendingResult<T>& handle) {
  if (!wait_ready(handle)) return "<still running>";
  auto taken = handle.take();
  if (!taken) return "<nothing>";
  if (taken->ok()) return "<ok>";
  return taken->error().message();
}

// Fails with a chain whose outermost text names the address it was given.
asio::awaitable<Result<session::TransportPtr>> failing_connector(std::string address, std::string token,
                                                                 Runtime&) {
  // The context added last is the outermost, so the expected texts hold neither "Failed to
  // connect" nor the OS error. The token in the text proves that it reached the connector.
  co_return fail(Error("connection refused (os error 111)")
                     .context("Failed to connect")
                     .context("Could not reach [" + address + "] with " + token));
}

TEST(DesktopPlatformTest, ConnectInstanceUsesTheGameServerAddressOnly) {
  // The connector gets only what stands before the bar. With nothing before it, the connector
  // still runs, with an empty address.
  const std::pair<const char*, const char*> cases[] = {
      {"10.0.0.5:7778|wss://10.0.0.5:7779/ws",
       "QUIC connection failed: Could not reach [10.0.0.5:7778] with tok"},
      {"10.0.0.5:7778", "QUIC connection failed: Could not reach [10.0.0.5:7778] with tok"},
      {"|wss://10.0.0.5:7779/ws", "QUIC connection failed: Could not reach [] with tok"},
  };
  DesktopPlatform platform(Runtime::create(), {.connect_instance = failing_connector});
  for (const auto& [address, expected] : cases) {
    auto handle = platform.connect_instance(address, "tok");
    EXPECT_EQ(error_text(handle), expected) << address;
  }
}

TEST(DesktopPlatformTest, ConnectedLinkIsHandedOver) {
  DesktopPlatform platform(
      Runtime::create(), {.connect_instance = [](std::string, std::string,
                                                 Runtime&) -> asio::awaitable<Result<session::TransportPtr>> {
        co_return session::TransportPtr{};
      }});
  auto handle = platform.connect_instance("127.0.0.1:7778", "tok");
  ASSERT_TRUE(wait_ready(handle));
  auto taken = handle.take();
  ASSERT_TRUE(taken.has_value());
  EXPECT_TRUE(taken->ok());
}

TEST(DesktopPlatformTest, LinksWithoutAConnectorAreNotAvailable) {
  DesktopPlatform platform(Runtime::create());
  auto game = platform.connect_instance("127.0.0.1:7778", "tok");
  auto social = platform.connect_social("wss://social.example/ws", "tok");
  // Asked before any wait: without a connector the handle is ready as soon as the call returns.
  EXPECT_TRUE(game.is_ready());
  EXPECT_TRUE(social.is_ready());
  EXPECT_EQ(error_text(game), "QUIC connection failed: not available");
  EXPECT_EQ(error_text(social), "Social connection failed: not available");
}

TEST(DesktopPlatformTest, SocialConnectFailureKeepsTheOutermostText) {
  DesktopPlatform platform(
      Runtime::create(), {.connect_social = [](std::string url, std::string,
                                               Runtime&) -> asio::awaitable<Result<session::SocialLinkPtr>> {
        co_return fail(Error("tls alert").context("Handshake with " + url + " failed"));
      }});
  auto handle = platform.connect_social("wss://social.example/ws", "tok");
  EXPECT_EQ(error_text(handle), "Social connection failed: Handshake with wss://social.example/ws failed");
}

TEST(DesktopPlatformTest, ConnectorThatThrowsYieldsAnError) {
  DesktopPlatform platform(
      Runtime::create(), {.connect_instance = [](std::string, std::string,
                                                 Runtime&) -> asio::awaitable<Result<session::TransportPtr>> {
        throw std::runtime_error("socket exploded");
        // Not reached, but a co_return makes the lambda a coroutine. Without it the throw would
        // leave the call itself instead of surfacing when the coroutine runs.
        co_return session::TransportPtr{};
      }});
  auto handle = platform.connect_instance("127.0.0.1:7778", "tok");
  // An exception gets the task's own prefix, not the "QUIC connection failed" of a returned error.
  EXPECT_EQ(error_text(handle), "Task failed: socket exploded");
}

TEST(DesktopPlatformTest, FixedAnswersOnTheDesktop) {
  DesktopPlatform platform(Runtime::create());
  EXPECT_EQ(platform.take_auth_callback(), std::nullopt);
  EXPECT_EQ(platform.take_auth_callback(), std::nullopt);
  EXPECT_EQ(platform.origin(), std::nullopt);
  EXPECT_FALSE(platform.answer_false());
  EXPECT_TRUE(platform.answer_true());
  // The end of the range is exclusive.
  EXPECT_EQ(platform.parallel_runner()->map_range_u8(5, 8, [](std::uint64_t i) { return std::uint8_t(i); }),
            (std::vector<std::uint8_t>{5, 6, 7}));
}

}  // namespace
}  // namespace ferrow::platform
