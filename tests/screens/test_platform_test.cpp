// The test platform's hand-finished requests give the results a screen sees
// from the real platform: a reply, an error text, or a task that ended.
#include "ferrow/test_support/test_platform.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/pending_result.hpp"
#include "ferrow/session/platform_services.hpp"

namespace ferrow::test {
namespace {

// Settles requests by hand, then feeds answers queued before the calls, and reads both back as a
// caller would. The test platform records requests and instance connects in call order, and that
// index is what complete, fail, abandon and finish_instance take. A handle's take() gives nothing
// while its work is open, and afterwards a result holding a value or an error.
TEST(TestPlatform, RequestsFinishedByHandGiveReplyErrorAndEndedTask) {
  TestPlatform platform;
  std::vector<session::PendingJson> handles;
  for (const char* path : {"/a", "/b", "/c"}) {
    handles.push_back(platform.spawn_json_request(std::string("https://svc.test") + path,
                                                  {{"Authorization", "Bearer t"}}, {{"n", 1}}));
  }
  ASSERT_EQ(platform.requests.size(), 3U);
  EXPECT_EQ(platform.requests[1].url, "https://svc.test/b");
  EXPECT_EQ(platform.requests[1].headers, (std::vector<session::JsonHeader>{{"Authorization", "Bearer t"}}));
  EXPECT_EQ(platform.requests[1].body, (session::JsonValue{{"n", 1}}));
  // An early take must not use the handle up: these same handles are taken again once their
  // requests are finished.
  for (auto& handle : handles) EXPECT_FALSE(handle.take().has_value());

  platform.complete(0, {{"ok", true}});
  platform.fail(1, "HTTP 401: no");
  platform.abandon(2);
  platform.complete(1, {{"late", true}});  // a finished request stays as it ended

  auto reply = handles[0].take();
  ASSERT_TRUE(reply.has_value() && reply->ok());
  EXPECT_EQ(reply->value(), (session::JsonValue{{"ok", true}}));
  // Taken only after the late complete(1), so the 401 text also shows that the second finish did
  // not replace the error.
  auto failed = handles[1].take();
  ASSERT_TRUE(failed.has_value() && !failed->ok());
  EXPECT_EQ(failed->error().message(), "HTTP 401: no");
  auto ended = handles[2].take();
  ASSERT_TRUE(ended.has_value() && !ended->ok());
  EXPECT_EQ(ended->error().message(), session::kTaskEndedWithoutResult);
}

TEST(TestPlatform, ScriptedAnswersForBrowserCallbackAndInstance) {
  TestPlatform platform;
  // One answer for two calls: the first open_url uses up the false, and the second finds the list
  // empty and gets true.
  platform.open_url_answers = {false};
  platform.auth_callbacks = {"code=1"};
  platform.instance_results.emplace_back(fail("QUIC connection failed: refused"));

  EXPECT_FALSE(platform.open_url("https://a.test"));
  EXPECT_TRUE(platform.open_url("https://b.test"));
  EXPECT_EQ(platform.opened_urls, (std::vector<std::string>{"https://a.test", "https://b.test"}));
  EXPECT_EQ(platform.take_auth_callback(), "code=1");
  EXPECT_EQ(platform.take_auth_callback(), std::nullopt);

  // The single scripted result goes to the first connect. The second has none left, so it stays
  // pending until finish_instance(1).
  auto scripted = platform.connect_instance("1.2.3.4:5", "tok");
  auto pending = platform.connect_instance("1.2.3.4:6", "tok");
  ASSERT_EQ(platform.instance_connects.size(), 2U);
  EXPECT_EQ(platform.instance_connects[1].address, "1.2.3.4:6");
  auto refused = scripted.take();
  ASSERT_TRUE(refused.has_value() && !refused->ok());
  EXPECT_EQ(refused->error().message(), "QUIC connection failed: refused");
  EXPECT_FALSE(pending.take().has_value());
  platform.finish_instance(1, fail("QUIC connection failed: timeout"));
  auto later = pending.take();
  ASSERT_TRUE(later.has_value() && !later->ok());
  EXPECT_EQ(later->error().message(), "QUIC connection failed: timeout");
}

}  // namespace
}  // namespace ferrow::test
