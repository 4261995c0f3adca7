/*
 * Exercises manifest fetching and the whole update check over real HTTP against the loopback peer
 * that PeerTest supplies. A test sets the peer's routes or picks a bad URL or agent, calls the
 * fetch or the check with explicit limits, and then looks at the result, the kind of error or the
 * requests the peer recorded. Routes must be set before the call, since the peer answers from
 * them. Two further tests cover the rule for acceptable update URLs, which needs no peer, and the
 * trust settings for HTTPS.
 */
#include <chrono>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ferrow/self_update/http_get.hpp"
#include "ferrow/self_update/update_check.hpp"

#include "peer_fixture.hpp"
#include "ferrow/test_support/signing.hpp"

namespace ferrow::update {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// Limits generous enough for a loaded machine, or short where a test waits for them.
ManifestFetchSettings settings_with(std::chrono::milliseconds head = 10s,
                                    std::chrono::milliseconds body = 10s) {
  // The first argument bounds the wait for the response head, the second the wait for the body. So
  // settings_with(300ms) shortens the head limit alone, and settings_with(10s, 300ms) the body
  // limit alone.
  ManifestFetchSettings settings;
  settings.limits.head_timeout = head;
  settings.limits.body_timeout = body;
  return settings;
}

const std::string kAgent = "vexholm-client/0.3.2 (linux+b57986a)";

class ManifestFetch : public testing::PeerTest {};

TEST_F(ManifestFetch, EndToEndCheckOverLoopback) {
  const json manifest = testing::linux_manifest("1.0.0", "https://h/g", std::string(64, 'b'), 5);
  // Signing comes before set_routes because the served document carries the manifest and its
  // signature together. The key made from kSeed1 signs, and the request below trusts only
  // kPublic1, so the two constants must stay a pair.
  const std::string signature = testing::sign_manifest(testing::kSeed1, manifest).signature;
  set_routes({{"/latest.json", {{"body", testing::document_text(manifest, signature)}}}});

  // The running version 0.3.2 is older than the served 1.0.0, which is what turns a valid manifest
  // into UpdateAvailable.
  const UpdateCheckRequest request{url("/latest.json"),
                                   {testing::key_from_hex(testing::kPublic1)},
                                   kAgent,
                                   VersionTriple{0, 3, 2},
                                   Platform::LinuxX64};
  const CheckResult result = check_for_update(request, settings_with());
  ASSERT_TRUE(result.ok()) << debug_string(result.error());
  ASSERT_TRUE(std::holds_alternative<UpdateAvailable>(*result));
  EXPECT_EQ(std::get<UpdateAvailable>(*result).manifest.version, "1.0.0");

  const std::vector<json> seen = requests();
  ASSERT_EQ(seen.size(), 1U) << "one request, no retry";
  EXPECT_EQ(seen[0]["path"], "/latest.json");
  EXPECT_EQ(seen[0]["user_agent"], kAgent);
}

TEST_F(ManifestFetch, FailuresMapToTheirErrors) {
  const json manifest = testing::linux_manifest("1.0.0");
  // Fetching does not verify the signature, so the plain text "sig" will do, and no case below
  // fails because of it.
  const std::string good = testing::document_text(manifest, "sig");
  // The 500, stall and cut routes start from the good document, so that only the status or the
  // broken transfer can explain the failure. The 204 route has no body, and an empty text is no
  // manifest.
  set_routes({
      {"/404", {{"status", 404}, {"body", "gone"}}},
      {"/500", {{"status", 500}, {"body", good}}},
      {"/204", {{"status", 204}}},
      {"/trailing", {{"body", good + " x"}}},
      {"/stall-head", {{"mode", "stall_head"}}},
      {"/stall-body", {{"body", good}, {"mode", "stall_body"}, {"after", 10}}},
      {"/cut", {{"body", good}, {"mode", "cut"}, {"after", 10}}},
      {"/endless", {{"mode", "endless"}}},
  });
  enum class Kind { Network, Status, Parse };
  struct Case {
    std::string url;
    Kind kind;
    std::uint16_t status = 0;
    ManifestFetchSettings settings = settings_with();
  };
  // The stage decides the kind: a stall before the head is Network, while a stalled, cut, endless
  // or malformed body is ManifestParse. URLs that are refused or cannot be reached are Network as
  // well.
  const Case cases[] = {
      {url("/404"), Kind::Status, 404},
      {url("/500"), Kind::Status, 500},
      {url("/204"), Kind::Parse},
      {url("/trailing"), Kind::Parse},
      {url("/stall-head"), Kind::Network, 0, settings_with(300ms)},
      {url("/stall-body"), Kind::Parse, 0, settings_with(10s, 300ms)},
      {url("/cut"), Kind::Parse},
      {url("/endless"), Kind::Parse},
      {"http://127.0.0.1:1/latest.json", Kind::Network},
      {"https://", Kind::Network},
      {"not a url", Kind::Network},
      {"ftp://127.0.0.1/latest.json", Kind::Network},
      {"file:///etc/passwd", Kind::Network},
      {"http://example.invalid/latest.json", Kind::Network},
  };
  for (const Case& c : cases) {
    const Result<SignedManifest, UpdateError> fetched = fetch_signed_manifest(c.url, kAgent, c.settings);
    ASSERT_FALSE(fetched.ok()) << c.url;
    const UpdateError& error = fetched.error();
    // Just the two stall cases have a limit below one second (300 ms). The text check tells a real
    // timeout from another error of the same kind.
    if (c.settings.limits.head_timeout < 1s || c.settings.limits.body_timeout < 1s) {
      EXPECT_THAT(debug_string(error), HasSubstr("timed out")) << c.url;
    }
    switch (c.kind) {
      // Comparing the whole error also checks that the status code is carried along, not just the
      // kind.
      case Kind::Status: EXPECT_EQ(error, UpdateError(UpdateError::HttpStatus{c.status})) << c.url; break;
      case Kind::Parse:
        EXPECT_TRUE(error.is<UpdateError::ManifestParse>()) << c.url << ": " << debug_string(error);
        break;
      case Kind::Network:
        EXPECT_TRUE(error.is<UpdateError::Network>()) << c.url << ": " << debug_string(error);
        break;
    }
  }
  // Only loopback URLs of the http scheme reached the peer; the others never left the process.
  for (const json& seen : requests()) EXPECT_NE(seen["path"], "/latest.json");
}

TEST_F(ManifestFetch, BodyLimitsAreTheirOwn) {
  // The body is 2000 blanks plus two braces, 2002 bytes against a limit of 1000.
  set_routes({{"/big", {{"body", std::string(2000, ' ') + "{}"}}}});
  ManifestFetchSettings settings = settings_with();
  settings.limits.max_body_bytes = 1000;
  const Result<SignedManifest, UpdateError> fetched = fetch_signed_manifest(url("/big"), kAgent, settings);
  ASSERT_FALSE(fetched.ok());
  ASSERT_TRUE(fetched.error().is<UpdateError::ManifestParse>());
  // An empty object would be a ManifestParse error too, so only the message shows that the limit
  // stopped this body.
  EXPECT_THAT(fetched.error().get<UpdateError::ManifestParse>()->message, HasSubstr("longer than the limit"));
}

TEST_F(ManifestFetch, InvalidUserAgentFailsBeforeAnyRequest) {
  // A line break inside a header value would end the header early, so such agents are turned down,
  // as are the other control bytes listed here. Tab is the exception checked below.
  for (const char* agent : {"bad\nagent", "bad\ragent", "nul\x01", "del\x7f"}) {
    const Result<SignedManifest, UpdateError> fetched =
        fetch_signed_manifest(url("/x"), agent, settings_with());
    ASSERT_FALSE(fetched.ok());
    EXPECT_TRUE(fetched.error().is<UpdateError::Network>()) << debug_string(fetched.error());
  }
  EXPECT_TRUE(is_valid_header_value("tab\tis fine"));
  EXPECT_TRUE(requests().empty());
}

TEST(UpdateUrl, HttpsOrLoopbackHttpOnly) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://download.example.com/latest.json", true},
      {"HTTPS://download.example.com/latest.json", true},
      {"http://127.0.0.1:8080/latest.json", true},
      {"http://127.9.9.9/latest.json", true},
      {"http://localhost/latest.json", true},
      {"http://[::1]:80/latest.json", true},
      {"http://download.example.com/latest.json", false},
      {"http://128.0.0.1/latest.json", false},
      {"http://[::2]/latest.json", false},
      {"http://127.0.0.1.example.com/latest.json", false},
      {"ftp://127.0.0.1/latest.json", false},
      {"file:///tmp/latest.json", false},
      {"https://:443/latest.json", false},
      {"/latest.json", false},
  };
  for (const Case& c : cases) EXPECT_EQ(check_update_url(c.url).ok(), c.allowed) << c.url;
}

class ManifestFetchTls : public testing::PeerTest {
 protected:
  // The flag makes the peer speak HTTPS, with a certificate that ca_file() vouches for.
  ManifestFetchTls() : PeerTest(true) {}
};

TEST_F(ManifestFetchTls, HttpsWithThePeersCaAndNotWithout) {
  const json manifest = testing::linux_manifest("1.0.0");
  set_routes({{"/latest.json", {{"body", testing::document_text(manifest, "sig")}}}});

  ManifestFetchSettings trusting = settings_with();
  trusting.trust.ca_file = ca_file();
  const Result<SignedManifest, UpdateError> fetched =
      fetch_signed_manifest(url("/latest.json"), kAgent, trusting);
  ASSERT_TRUE(fetched.ok()) << debug_string(fetched.error());
  EXPECT_EQ(fetched->signature, "sig");

  // A copy that differs only in the missing CA file, so the refusal can come from nothing but the
  // certificate check.
  ManifestFetchSettings system_roots = trusting;
  system_roots.trust.ca_file.reset();
  const Result<SignedManifest, UpdateError> refused =
      fetch_signed_manifest(url("/latest.json"), kAgent, system_roots);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().is<UpdateError::Network>()) << debug_string(refused.error());
}

}  // namespace
}  // namespace ferrow::update
