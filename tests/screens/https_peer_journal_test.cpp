// The peer's journal times its lines, so a test can read the spacing of the
// requests a screen sent.
#include <optional>

#include <gtest/gtest.h>

#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/test_support/https_peer.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/test_support/wait.hpp"

namespace ferrow::test {
namespace {

TEST(HttpsPeerJournal, RequestTimesShowTheReplyDelay) {
  TempDir dir;
  auto certs = make_test_certificates(dir.path() / "certs");
  ASSERT_TRUE(certs.ok()) << certs.error().message();
  constexpr int kDelayMs = 200;
  const nlohmann::json script = {
      {"routes", {{"/slow", {{"status", 200}, {"body", "{}"}, {"delay_ms", kDelayMs}}}}}};
  auto peer = HttpsPeer::start(dir.path(), script, *certs);
  ASSERT_TRUE(peer.ok()) << peer.error().message();

  platform::DesktopPlatformOptions options;
  options.http.ca_file = certs->ca_cert;
  platform::DesktopPlatform desktop(platform::Runtime::create(), std::move(options));
  // One after the other: the second is sent once the first's delayed reply is in.
  for (int i = 0; i < 2; ++i) {
    auto handle = desktop.spawn_json_request(peer->url("/slow"), {}, nlohmann::json::object());
    ASSERT_TRUE(wait_ready(handle));
    auto reply = handle.take();
    ASSERT_TRUE(reply.has_value() && reply->ok()) << (reply && !reply->ok() ? reply->error().message() : "");
  }

  const auto requests = peer->requests();
  ASSERT_EQ(requests.size(), 2U);
  EXPECT_GE(requests[0].t, 0.0);
  EXPECT_GE(requests[1].t - requests[0].t, kDelayMs / 1000.0);
}

}  // namespace
}  // namespace ferrow::test
