#include "ferrow/session/link_results.hpp"

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ferrow/session/display_text.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/test_support/hostile_records.hpp"

namespace ferrow::session {
namespace {

using ferrow::test::hostile_text;

// A failure that quotes a server: its text comes out bounded.
TEST(LinkResults, AFailedRequestsTextIsBoundedAsItIsTaken) {
  PendingJson pending = PendingJson::finished(fail(Error(hostile_text()).context("HTTP 500")));
  const std::optional<Result<JsonValue>> taken = take_reply(pending);
  ASSERT_TRUE(taken.has_value());
  ASSERT_FALSE(taken->ok());
  const std::string text = taken->error().message();
  EXPECT_TRUE(text.starts_with("HTTP 500: X [31m  X")) << text.substr(0, 40);
  EXPECT_TRUE(is_display_text(text, kDisplayTextScalars));
}

TEST(LinkResults, RepliesAndShortFailuresPassUnchanged) {
  PendingJson replied = PendingJson::finished(JsonValue{{"address", "1.2.3.4:5"}});
  const std::optional<Result<JsonValue>> reply = take_reply(replied);
  ASSERT_TRUE(reply.has_value() && reply->ok());
  EXPECT_EQ(reply->value(), (JsonValue{{"address", "1.2.3.4:5"}}));

  PendingJson ended = PendingJson::finished(fail(std::string(kTaskEndedWithoutResult)));
  const std::optional<Result<JsonValue>> nothing = take_reply(ended);
  ASSERT_TRUE(nothing.has_value() && !nothing->ok());
  EXPECT_EQ(nothing->error().message(), kTaskEndedWithoutResult);

  auto [running, completer] = PendingJson::make({});
  EXPECT_FALSE(take_reply(running).has_value());
}

TEST(LinkResults, AFailedConnectionsTextIsBoundedAsItIsTaken) {
  PendingTransport pending = PendingTransport::finished(fail("Connection rejected: " + hostile_text()));
  const std::optional<Result<TransportPtr>> taken = take_connection(pending);
  ASSERT_TRUE(taken.has_value());
  ASSERT_FALSE(taken->ok());
  EXPECT_TRUE(taken->error().message().starts_with("Connection rejected: X [31m  X"));
  EXPECT_TRUE(is_display_text(taken->error().message(), kDisplayTextScalars));
}

}  // namespace
}  // namespace ferrow::session
