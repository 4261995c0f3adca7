/*
 * Takes finished and unfinished pending results through take_reply and take_connection and checks
 * the error text that comes out. Both return an empty optional while there is no result yet, and
 * otherwise a success or a failure whose text has been bounded for display. The bound applies to
 * each link of an error's chain, so a status put in front does not shorten the reason behind it.
 */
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
  // The context makes a chain of two links, "HTTP 500" in front of the hostile text, so the
  // bounding has to reach the inner link as well.
  PendingJson pending = PendingJson::finished(fail(Error(hostile_text()).context("HTTP 500")));
  const std::optional<Result<JsonValue>> taken = take_reply(pending);
  ASSERT_TRUE(taken.has_value());
  ASSERT_FALSE(taken->ok());
  const std::string text = taken->error().message();
  EXPECT_TRUE(text.starts_with("HTTP 500: X [31m  X")) << text.substr(0, 40);
  // Each link is checked on its own, since the joined message may be longer than the bound by the
  // length of the status.
  for (const std::string& link : taken->error().chain())
    EXPECT_TRUE(is_display_text(link, max_scalars(TextKind::Description)));
}

// A failure's text is a reason a screen shows: kept as a long message, whole
// up to that bound, also behind the status the client puts before it.
TEST(LinkResults, AFailuresReasonKeepsTheLongMessageBound) {
  // 300 and 2000 characters have to come through whole, while 2500 is over the bound and is cut.
  // With "HTTP 401" in front, 2000 characters make a message of 2010, which still is not cut.
  for (const std::size_t characters : {std::size_t{300}, std::size_t{2000}, std::size_t{2500}}) {
    for (const std::string_view status : {"", "HTTP 401"}) {
      SCOPED_TRACE(testing::Message() << characters << " " << status);
      const std::string reason(characters, 'r');
      Error error(reason);
      if (!status.empty()) error.context(std::string(status));
      PendingJson pending = PendingJson::finished(fail(std::move(error)));
      const std::optional<Result<JsonValue>> taken = take_reply(pending);
      ASSERT_TRUE(taken.has_value() && !taken->ok());
      const std::string shown = bounded_display_text(reason, TextKind::Description);
      EXPECT_EQ(taken->error().message(), status.empty() ? shown : std::string(status) + ": " + shown);
      // Up to the bound the innermost text is the very reason that went in; the longest one is
      // left out because it has been shortened.
      if (characters <= 2000) {
        EXPECT_EQ(taken->error().root_cause(), reason);
      }
    }
  }
}

TEST(LinkResults, RepliesAndShortFailuresPassUnchanged) {
  PendingJson replied = PendingJson::finished(JsonValue{{"address", "1.2.3.4:5"}});
  const std::optional<Result<JsonValue>> reply = take_reply(replied);
  ASSERT_TRUE(reply.has_value() && reply->ok());
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(reply->value(), (JsonValue{{"address", "1.2.3.4:5"}}));

  PendingJson ended = PendingJson::finished(fail(std::string(kTaskEndedWithoutResult)));
  const std::optional<Result<JsonValue>> nothing = take_reply(ended);
  ASSERT_TRUE(nothing.has_value() && !nothing->ok());
  EXPECT_EQ(nothing->error().message(), kTaskEndedWithoutResult);

  // An unfinished request gives an empty optional, which a caller can tell apart from a failure.
  auto [running, completer] = PendingJson::make({});
  EXPECT_FALSE(take_reply(running).has_value());
}

TEST(LinkResults, AFailedConnectionsTextIsBoundedAsItIsTaken) {
  // Here the prefix and the hostile text are one string and thus one link, so the bound covers the
  // whole message, prefix included.
  PendingTransport pending = PendingTransport::finished(fail("Connection rejected: " + hostile_text()));
  const std::optional<Result<TransportPtr>> taken = take_connection(pending);
  ASSERT_TRUE(taken.has_value());
  ASSERT_FALSE(taken->ok());
  EXPECT_TRUE(taken->error().message().starts_with("Connection rejected: X [31m  X"));
  EXPECT_TRUE(is_display_text(taken->error().message(), max_scalars(TextKind::Description)));
}

}  // namespace
}  // namespace ferrow::session
