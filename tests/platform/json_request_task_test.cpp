/*
 * Runs JSON POST requests through DesktopPlatform against local HTTPS peers and checks both what
 * the caller gets back and what the server saw. The fixture makes a private certificate authority
 * for each test, starts peers from a JSON script of routes, and turns the polled handle into an
 * Outcome of a flag and a text. The tests cover reply and error texts, the bytes and headers sent,
 * certificate checks, redirects, size and time limits, and a handle that is dropped early. Many of
 * them also look at the peer's record of requests, because a right error text alone would not show
 * that nothing was sent.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/http_client.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/https_peer.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/test_support/wait.hpp"

namespace ferrow::platform {
namespace {

using nlohmann::json;
using session::JsonHeader;
using session::JsonValue;
using test::HttpsPeer;
using test::TestCertificates;

const std::vector<JsonHeader> kJsonHeaders = {{"Content-Type", "application/json"}};
// Redirects compares a case's headers with this list to decide whether Authorization must have
// arrived at the last request.
const std::vector<JsonHeader> kBearerHeaders = {{"Authorization", "Bearer secret-token"},
                                                {"Content-Type", "application/json"}};

// What the platform's handle yields: the JSON text or the error text.
struct Outcome {
  bool ok = false;
  std::string text;
};

// A success is the parsed value dumped again, not the reply's own bytes: whitespace around the
// value is gone and object keys come out sorted.
Outcome outcome_of(Result<JsonValue> result) {
  if (result.ok()) return {true, result->dump()};
  return {false, result.error().message()};
}

// GoogleTest builds a new fixture for each test, so the directory, the certificates and the
// runtime are not shared between tests.
class JsonRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto made = test::make_test_certificates(dir_.path() / "certs");
    ASSERT_TRUE(made.ok()) << made.error().message();
    certs_ = *made;
  }

  // Peers started here use the fixture's certificates, which options from trusting() accept. Tests
  // that need other certificates or a second peer call HttpsPeer::start with a directory of their
  // own.
  HttpsPeer start_peer(const json& script) {
    auto peer = HttpsPeer::start(dir_.path(), script, certs_);
    if (!peer.ok()) ADD_FAILURE() << peer.error().message();
    return std::move(peer).value();
  }

  // Sets the authority file alone. Tests that need a smaller size bound or a shorter time limit
  // change those fields on the returned copy.
  HttpClientOptions trusting() const {
    HttpClientOptions options;
    options.ca_file = certs_.ca_cert;
    return options;
  }

  // Through the platform: spawned on the runtime, polled like a frame loop does.
  Outcome request(const HttpClientOptions& options, const std::string& url,
                  const std::vector<JsonHeader>& headers, const JsonValue& body = JsonValue::object()) {
    // The platform lives for one request, while the runtime is shared with the fixture and carries
    // on to the next. This lets a test send several requests with different options to the same
    // peer.
    DesktopPlatform platform(runtime_, {.http = options});
    auto handle = platform.spawn_json_request(url, headers, body);
    // A handle that stays pending or yields nothing counts as a failure with a marker text, so a
    // test that expects an error must check the text as well as the flag.
    if (!test::wait_ready(handle)) return {false, "<still running>"};
    auto taken = handle.take();
    if (!taken) return {false, "<nothing>"};
    return outcome_of(std::move(*taken));
  }

  // Members are destroyed in reverse order, so the fixture lets go of the runtime before the
  // directory with the certificate files is destroyed.
  test::TempDir dir_;
  TestCertificates certs_;
  std::shared_ptr<Runtime> runtime_ = Runtime::create();
};

// For an error status the detail is a string under "error", else "message", else the body as it
// came; a body of only whitespace leaves the bare status. In /e400msg "error" is an object, so
// "message" is used, and "{}" has neither, so it is quoted itself. A success status instead
// demands a body that parses as JSON, which is why an empty 200 fails.
TEST_F(JsonRequestTest, RepliesByStatusAndBody) {
  // The opening tags are 21 characters, and 979 more make 1000. The /e404 case expects all of them
  // in the error, so a detail of this length is not shortened.
  const std::string html = "<!DOCTYPE html><html>" + std::string(979, 'h');
  ASSERT_EQ(html.size(), 1000U);
  const json script = {
      {"routes",
       {{"/e401", {{"status", 401}, {"body", R"({"error":"Invalid token"})"}}},
        {"/e500", {{"status", 500}, {"body", " \n\t \r\n"}}},
        {"/e404", {{"status", 404}, {"body", html}}},
        {"/e400msg", {{"status", 400}, {"body", R"({"error":{"code":3},"message":"Bad request body"})"}}},
        {"/e400empty", {{"status", 400}, {"body", "{}"}}},
        {"/empty", {{"status", 200}, {"body", ""}}},
        {"/true", {{"status", 200}, {"body", "true"}}},
        {"/object", {{"status", 201}, {"body", "{\"token\":\"t\",\"ok\":false}\n"}}},
        {"/cut200", {{"status", 200}, {"body", R"({"access_token":"abc"})"}, {"action", "truncate"}}},
        {"/cut500", {{"status", 500}, {"body", R"({"error":"x"})"}, {"action", "truncate"}}},
        {"/drop", {{"action", "drop"}}}}}};
  HttpsPeer peer = start_peer(script);
  struct Case {
    const char* path;
    Outcome expected;
    // Set where the text goes on with the parser's description, whose wording is not pinned; the
    // test then only demands that something follows the prefix.
    bool prefix_only = false;
  };
  // The two cut replies differ by status: at 200 the damaged body is a parse failure, while at 500
  // the status is still reported but without the "x" that a whole body would have supplied. /drop
  // has no status to report, so curl's own text appears in quotes.
  const Case cases[] = {
      {"/e401", {false, "HTTP 401: Invalid token"}},
      {"/e500", {false, "HTTP 500"}},
      {"/e404", {false, "HTTP 404: " + html}},
      {"/e400msg", {false, "HTTP 400: Bad request body"}},
      {"/e400empty", {false, "HTTP 400: {}"}},
      {"/empty", {false, "Failed to parse response: "}, true},
      {"/true", {true, "true"}},
      {"/object", {true, R"({"ok":false,"token":"t"})"}},
      {"/cut200", {false, "Failed to parse response: "}, true},
      {"/cut500", {false, "HTTP 500"}},
      {"/drop", {false, "HTTP request failed: \"Empty reply from server\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome got = request(trusting(), peer.url(c.path), kJsonHeaders);
    EXPECT_EQ(got.ok, c.expected.ok);
    if (c.prefix_only) {
      EXPECT_TRUE(got.text.starts_with(c.expected.text)) << got.text;
      // Strictly longer than the prefix, since starts_with alone would accept a text that ends
      // right after the colon.
      EXPECT_GT(got.text.size(), c.expected.text.size()) << "a description follows";
    } else {
      EXPECT_EQ(got.text, c.expected.text);
    }
  }
}

TEST_F(JsonRequestTest, SendsACompactSortedPostWithHeadersInOrder) {
  HttpsPeer peer = start_peer({{"default", {{"status", 200}, {"body", "{}"}}}});
  // Filled out of alphabetical order on purpose of the check below: the JSON object keeps its keys
  // sorted, so password, email, nested is sent as email, nested, password. Arrays keep their
  // order, so [2,1] stays as it is.
  JsonValue body;
  body["password"] = "p\u00e4ss word";
  body["email"] = "a@b.c";
  body["nested"] = {{"z", 1}, {"a", JsonValue::array({2, 1})}};
  const std::vector<JsonHeader> headers = {
      {"Authorization", "Bearer tok"}, {"Content-Type", "application/json"}, {"X-Trace", ""}};
  ASSERT_TRUE(request(trusting(), peer.url("/login"), headers, body).ok);

  const auto requests = peer.requests();
  ASSERT_EQ(requests.size(), 1U);
  const auto& sent = requests[0];
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/login");
  EXPECT_EQ(sent.body, R"({"email":"a@b.c","nested":{"a":[2,1],"z":1},"password":"päss word"})");
  // The length counts bytes, not characters: the "ä" in the password takes two bytes in UTF-8.
  EXPECT_EQ(sent.header_values("Content-Length"), std::vector<std::string>{std::to_string(sent.body.size())});
  // The client sends a content type of its own and does not merge it with the caller's, so the
  // header arrives twice.
  EXPECT_EQ(sent.header_values("Content-Type"),
            (std::vector<std::string>{"application/json", "application/json"}));
  EXPECT_EQ(sent.header_values("Authorization"), std::vector<std::string>{"Bearer tok"});
  // libcurl reads a header line with nothing after the colon as an order to leave that header out,
  // so an empty value needs its special form to be sent at all.
  EXPECT_EQ(sent.header_values("X-Trace"), std::vector<std::string>{""});
  // For some HTTP/1.1 POSTs curl adds "Expect: 100-continue" by itself and holds the body back for
  // the server's answer; this header must not appear.
  EXPECT_TRUE(sent.header_values("Expect").empty());
  // Our headers keep their order: the content type first, then the caller's list.
  std::vector<std::string> ours;
  // Headers that curl adds itself, such as Host and Content-Length, are skipped, so their position
  // does not matter here.
  for (const auto& [name, value] : sent.headers) {
    if (name == "Content-Type" || name == "Authorization" || name == "X-Trace") ours.push_back(name);
  }
  EXPECT_EQ(ours, (std::vector<std::string>{"Content-Type", "Authorization", "Content-Type", "X-Trace"}));
}

TEST_F(JsonRequestTest, RequestsRefusedBeforeAnyConnection) {
  HttpsPeer peer = start_peer({{"default", {{"status", 200}, {"body", "{}"}}}});
  // Carries the peer's real port, so a request that was let through could reach the peer and show
  // up in its journal.
  const std::string no_scheme = "127.0.0.1:" + std::to_string(peer.port()) + "/login";
  struct Case {
    const char* name;
    std::string url;
    std::vector<JsonHeader> headers;
    std::string expected_prefix;
  };
  // The line break case would add a second header line to the request if the value were passed on.
  // For the ftp URL only the general prefix is compared, so the wording of that refusal is left
  // open.
  const Case cases[] = {
      {"URL without a scheme", no_scheme, kJsonHeaders, "HTTP request failed: invalid URL"},
      {"URL without a host", "https://:443/login", kJsonHeaders, "HTTP request failed: invalid URL"},
      {"not a URL", "login", kJsonHeaders, "HTTP request failed: invalid URL"},
      {"header name not a token",
       peer.url("/login"),
       {{"Bad Header", "x"}},
       "HTTP request failed: invalid header name \"Bad Header\""},
      {"control character in a value",
       peer.url("/login"),
       {{"Authorization", "Bearer a\r\nX-Injected: 1"}},
       "HTTP request failed: invalid value for header \"Authorization\""},
      {"scheme other than http", "ftp://127.0.0.1:" + std::to_string(peer.port()) + "/x", kJsonHeaders,
       "HTTP request failed: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome got = request(trusting(), c.url, c.headers);
    EXPECT_FALSE(got.ok);
    EXPECT_TRUE(got.text.starts_with(c.expected_prefix)) << got.text;
    // "Bearer a" begins the value in the line break case. The error may name the header but not
    // repeat its value, which can be a credential.
    EXPECT_EQ(got.text.find("Bearer a"), std::string::npos) << "header values stay out of error texts";
  }
  EXPECT_TRUE(peer.journal().empty()) << "nothing may reach the server";
}

TEST_F(JsonRequestTest, ServerCertificatesAreVerified) {
  HttpsPeer peer = start_peer({{"default", {{"status", 200}, {"body", "{}"}}}});
  test::TempDir other_dir;
  const auto other_ca = test::make_test_certificates(other_dir.path());
  ASSERT_TRUE(other_ca.ok());
  HttpClientOptions other;
  other.ca_file = other_ca->ca_cert;
  // Neither set of roots holds the authority that signed the peer's certificate. The peer stays
  // the same for the later successful requests, so the options alone make the difference.
  const std::pair<const char*, HttpClientOptions> cases[] = {
      {"system roots only", HttpClientOptions{}},
      {"another private authority", other},
  };
  for (const auto& [name, options] : cases) {
    SCOPED_TRACE(name);
    const Outcome got = request(options, peer.url("/login"), kJsonHeaders);
    EXPECT_FALSE(got.ok);
    EXPECT_TRUE(got.text.starts_with("HTTP request failed: \"SSL certificate problem")) << got.text;
  }
  // The certificate is checked during the TLS handshake, before any HTTP is sent, so a failed
  // check leaves no request at the peer.
  EXPECT_TRUE(peer.requests().empty());
  // The same request succeeds against the authority that signed the server.
  EXPECT_TRUE(request(trusting(), peer.url("/login"), kJsonHeaders).ok);
  // The test certificate is valid for the name localhost as well as for the loopback address.
  EXPECT_TRUE(request(trusting(), peer.url("/login", "localhost"), kJsonHeaders).ok);
}

// A certificate the trusted authority signed, whose name holds a line feed,
// an escape and a direction override: curl's text names it, and the failure
// quotes that text as any server's, with those characters escaped.
TEST_F(JsonRequestTest, ACertificatesNameInCurlsTextIsQuoted) {
  test::TempDir forged_dir;
  const auto forged = test::make_test_certificates(forged_dir.path(), std::string("evil\n\x1b[31m\xE2\x80\xAEokay"));
  ASSERT_TRUE(forged.ok()) << forged.error().message();
  auto peer = HttpsPeer::start(forged_dir.path(), {{"default", {{"status", 200}, {"body", "{}"}}}}, *forged);
  ASSERT_TRUE(peer.ok()) << peer.error().message();
  HttpClientOptions options;
  // Trusting the forged certificate's own authority lets the chain pass, so the request fails at
  // the name check, whose message carries the name.
  options.ca_file = forged->ca_cert;
  const Outcome got = request(options, peer->url("/login"), kJsonHeaders);
  EXPECT_FALSE(got.ok);
  EXPECT_TRUE(got.text.starts_with("HTTP request failed: \"SSL: certificate subject name 'evil\\n\\u{1b}[31m\\u{202e}okay'"))
      << got.text;
  // The prefix check covers only the start of the text. These three searches make sure that no raw
  // form of the characters appears further on.
  EXPECT_EQ(got.text.find('\n'), std::string::npos);
  EXPECT_EQ(got.text.find('\x1b'), std::string::npos);
  EXPECT_EQ(got.text.find("\xE2\x80\xAE"), std::string::npos);
}

// A server whose certificate fails its check is said in the log at the
// default filter, not only in the failure the screen shows.
TEST_F(JsonRequestTest, ACertificateThatFailsItsCheckIsLogged) {
  HttpsPeer peer = start_peer({{"default", {{"status", 200}, {"body", "{}"}}}});
  test::TempDir other_dir;
  const auto other_ca = test::make_test_certificates(other_dir.path());
  ASSERT_TRUE(other_ca.ok());
  test::TempDir misnamed_dir;
  const auto misnamed = test::make_test_certificates(misnamed_dir.path(), std::string("elsewhere.test"));
  ASSERT_TRUE(misnamed.ok());
  // This peer's certificate is issued for elsewhere.test, but the URL uses the loopback address.
  // Its case trusts the right authority, so only the name can fail.
  auto misnamed_peer =
      HttpsPeer::start(misnamed_dir.path(), {{"default", {{"status", 200}, {"body", "{}"}}}}, *misnamed);
  ASSERT_TRUE(misnamed_peer.ok()) << misnamed_peer.error().message();
  const struct {
    const char* name;
    std::string url;
    std::filesystem::path authority;
    std::string error;
  } cases[] = {
      {"an authority not trusted", peer.url("/login"), other_ca->ca_cert, "SSL certificate problem"},
      {"a name that is not the host's", misnamed_peer->url("/login"), misnamed->ca_cert,
       "certificate subject name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened before the request and anew for each case, so a line logged for the first case cannot
    // be counted in the second.
    log::ScopedCapture capture(log::build_client_filter(std::nullopt));
    HttpClientOptions options;
    options.ca_file = c.authority;
    EXPECT_FALSE(request(options, c.url, kJsonHeaders).ok);
    const auto lines =
        capture.sink().find("client::http", "HTTPS: the server's certificate failed its check");
    // Exactly one line per failed request. It has to be an ASSERT because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].level, log::Level::Warn);
    // The field is kept in its quoted form, so the quotes belong to the expected value.
    EXPECT_EQ(lines[0].field("host"), "\"127.0.0.1\"");
    EXPECT_NE(lines[0].field("error").value_or("").find(c.error), std::string::npos)
        << lines[0].field("error").value_or("");
  }
}

// The authorities' file is read without waiting on it: a named pipe in its
// place (no writer will ever come) or a directory fails the request at once
// with the reason, and nothing reaches the server.
TEST_F(JsonRequestTest, AnAuthorityFileThatCannotServeFailsTheRequestAtOnce) {
  HttpsPeer peer = start_peer({{"default", {{"status", 200}, {"body", "{}"}}}});
  const std::filesystem::path fifo = dir_.path() / "ca.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Three ways for the path to fail: it exists but is a pipe, it exists but is a directory, or it
  // does not exist, where the reason is the system's own error text.
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {fifo, "a named pipe, not a regular file"},
      {dir_.path(), "a directory, not a regular file"},
      {dir_.path() / "missing.pem", "No such file or directory"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.string());
    HttpClientOptions options;
    options.ca_file = path;
    const Outcome got = request(options, peer.url("/login"), kJsonHeaders);
    EXPECT_FALSE(got.ok);
    // The whole text is compared, so the path must be named along with the reason; unlike curl's
    // messages, the reason is not put in quotes.
    EXPECT_EQ(got.text, "HTTP request failed: the certificate authority file " + path.string() +
                            " cannot be used: " + reason);
  }
  EXPECT_TRUE(peer.requests().empty());
}

TEST_F(JsonRequestTest, ConnectionFailure) {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(probe, 0);
  // Zeroed, so the port is 0 and bind lets the system pick a free one; getsockname then tells
  // which. A fixed port could belong to a running service.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int port = ntohs(address.sin_port);
  close(probe);  // nothing listens there now
  const Outcome got = request(trusting(), "https://127.0.0.1:" + std::to_string(port) + "/x", kJsonHeaders);
  EXPECT_FALSE(got.ok);
  EXPECT_TRUE(got.text.starts_with("HTTP request failed: \"Failed to connect")) << got.text;
}

TEST_F(JsonRequestTest, Redirects) {
  // "{port}" in a Location stands for the peer's own port, which is not known when the script is
  // written: /same ends up at /final on the same peer.
  const json script = {
      {"routes",
       {{"/same", {{"status", 307}, {"headers", {{"Location", "https://127.0.0.1:{port}/final"}}}}},
        {"/see-other", {{"status", 303}, {"headers", {{"Location", "/final"}}}}},
        {"/other-host", {{"status", 308}, {"headers", {{"Location", "https://localhost:{port}/final"}}}}},
        {"/downgrade", {{"status", 302}, {"headers", {{"Location", "http://127.0.0.1:{port}/final"}}}}},
        {"/loop", {{"status", 302}, {"headers", {{"Location", "/loop"}}}}},
        {"/final", {{"status", 200}, {"body", R"({"arrived":true})"}}}}}};
  struct Case {
    const char* path;
    std::vector<JsonHeader> headers;
    Outcome expected;
    std::vector<std::string> journal;  // method and path of each request the peer saw
  };
  // A 307 repeats the POST, while a 303 turns it into a GET. /other-host is refused although
  // localhost leads to the same machine and port, because the host name is what counts. /loop sees
  // 11 requests, the first one plus the 10 redirects allowed; its empty journal entries fix the
  // count without comparing paths.
  const Case cases[] = {
      {"/same", kBearerHeaders, {true, R"({"arrived":true})"}, {"POST /same", "POST /final"}},
      {"/see-other", kBearerHeaders, {true, R"({"arrived":true})"}, {"POST /see-other", "GET /final"}},
      {"/other-host",
       kBearerHeaders,
       {false, "HTTP request failed: refused a redirect to another host"},
       {"POST /other-host"}},
      {"/other-host",
       kJsonHeaders,
       {false, "HTTP request failed: refused a redirect to another host"},
       {"POST /other-host"}},
      {"/downgrade",
       kJsonHeaders,
       {false, "HTTP request failed: refused a redirect from https to http"},
       {"POST /downgrade"}},
      {"/loop",
       kJsonHeaders,
       {false, "HTTP request failed: more than 10 redirects"},
       std::vector<std::string>(11, "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // A new peer for each case keeps its list of requests free of those from earlier cases.
    test::TempDir peer_dir;
    auto started = HttpsPeer::start(peer_dir.path(), script, certs_);
    ASSERT_TRUE(started.ok());
    const Outcome got = request(trusting(), started->url(c.path), c.headers, JsonValue{{"k", 1}});
    EXPECT_EQ(got.ok, c.expected.ok);
    EXPECT_EQ(got.text, c.expected.text);
    const auto requests = started->requests();
    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(requests.size(), c.journal.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
      if (!c.journal[i].empty()) {
        EXPECT_EQ(requests[i].method + " " + requests[i].path, c.journal[i]);
      }
      // A POST repeated after a redirect has to carry the body again, not just the method.
      if (requests[i].method == "POST") {
        EXPECT_EQ(requests[i].body, R"({"k":1})");
      }
    }
    // Within the same origin the credential is kept: the last request, /final, still has it, even
    // after the change to GET.
    if (c.expected.ok && c.headers == kBearerHeaders) {
      EXPECT_EQ(requests.back().header_values("Authorization"),
                std::vector<std::string>{"Bearer secret-token"});
    }
  }
}

// A sign-in carries its password in the body, not in a header: an account
// service that answers with a redirect to another server must not make the
// client repeat the POST there. The second peer stands for that server.
TEST_F(JsonRequestTest, RedirectsToAnotherOriginNeverReachIt) {
  test::TempDir elsewhere_dir;
  auto elsewhere = HttpsPeer::start(elsewhere_dir.path(), {{"default", {{"status", 200}, {"body", "{}"}}}}, certs_);
  ASSERT_TRUE(elsewhere.ok()) << elsewhere.error().message();
  // Same host address as the account peer but another port, so a difference in port alone must be
  // enough for a refusal.
  const std::string other_port = elsewhere->url("/steal");
  json routes;
  // Covers the statuses that usually change a POST to a GET as well as 307 and 308, which keep it;
  // none of them may be followed.
  for (const int status : {301, 302, 303, 307, 308}) {
    routes["/" + std::to_string(status)] = {{"status", status}, {"headers", {{"Location", other_port}}}};
  }
  // Same host name, same port, other scheme: the origin differs too.
  routes["/plain"] = {{"status", 307}, {"headers", {{"Location", elsewhere->url("/steal").replace(0, 5, "http")}}}};
  HttpsPeer account = start_peer({{"routes", routes}});

  const JsonValue sign_in = {{"username", "pilot"}, {"password", "hunter2"}};
  // Run beside the list with Authorization, so the refusal cannot depend on a credential header
  // being present.
  const std::vector<JsonHeader> no_authorization = {{"Content-Type", "application/json"}};
  for (const auto* path : {"/301", "/302", "/303", "/307", "/308"}) {
    for (const auto& headers : {no_authorization, kBearerHeaders}) {
      SCOPED_TRACE(std::string(path) + (headers.size() > 1 ? " with Authorization" : ""));
      const Outcome got = request(trusting(), account.url(path), headers, sign_in);
      EXPECT_FALSE(got.ok);
      EXPECT_EQ(got.text, "HTTP request failed: refused a redirect to another host");
    }
  }
  const Outcome downgrade = request(trusting(), account.url("/plain"), no_authorization, sign_in);
  EXPECT_EQ(downgrade.text, "HTTP request failed: refused a redirect from https to http");

  // Five statuses with two header lists each make 10, and the downgrade makes 11: every refused
  // redirect cost one request to the account peer and no retry.
  EXPECT_EQ(account.requests().size(), 11U);
  EXPECT_TRUE(elsewhere->journal().empty()) << "not even a connection reaches the other host";
}

TEST_F(JsonRequestTest, OversizedReplies) {
  const std::string big(5000, 'x');
  HttpsPeer peer = start_peer({{"routes",
                                {{"/ok", {{"status", 200}, {"body", "\"" + big + "\""}}},
                                 {"/err", {{"status", 500}, {"body", big}}}}}});
  HttpClientOptions options = trusting();
  // Both replies exceed this bound, /ok with 5002 bytes including its quotes and /err with 5000. A
  // success cut short could not be parsed and is refused, while an error keeps its first 1000
  // bytes as the detail.
  options.max_reply_bytes = 1000;
  const Outcome ok = request(options, peer.url("/ok"), kJsonHeaders);
  EXPECT_FALSE(ok.ok);
  EXPECT_EQ(ok.text, "Failed to parse response: reply larger than 1000 bytes");
  const Outcome err = request(options, peer.url("/err"), kJsonHeaders);
  // The reply is cut at the bound before its detail is: all of it that came.
  EXPECT_EQ(err.text, "HTTP 500: " + std::string(1000, 'x'));
}

// The default bound: a reply of many tiny values (cheap to send, costly to
// parse) is refused one byte past it and parsed at it.
TEST_F(JsonRequestTest, RepliesPastTheDefaultBoundAreRefusedUnparsed) {
  // Builds valid JSON of exactly the given size, which must be at least 5. For 10 bytes, "[" grows
  // to "[{},{},"; a third "{}," would make it too long, so the last comma becomes "]" and three
  // spaces fill the rest.
  const auto empty_objects = [](std::size_t bytes) {
    std::string text = "[";
    while (text.size() + 4 <= bytes) text += "{},";
    text.back() = ']';
    return text + std::string(bytes - text.size(), ' ');
  };
  const std::string at_bound = empty_objects(kMaxReplyBytes);
  // One byte more is still valid JSON, so the refusal can come only from the size.
  const std::string past_bound = empty_objects(kMaxReplyBytes + 1);
  ASSERT_EQ(at_bound.size(), kMaxReplyBytes);
  HttpsPeer peer = start_peer({{"routes",
                                {{"/at", {{"status", 200}, {"body", at_bound}}},
                                 {"/past", {{"status", 200}, {"body", past_bound}}}}}});
  EXPECT_TRUE(request(trusting(), peer.url("/at"), kJsonHeaders).ok);
  const Outcome past = request(trusting(), peer.url("/past"), kJsonHeaders);
  EXPECT_FALSE(past.ok);
  EXPECT_EQ(past.text, "Failed to parse response: reply larger than 65536 bytes");
}

TEST_F(JsonRequestTest, TotalTimeLimit) {
  // The answer is held back for five seconds against a limit of one, so the limit strikes well
  // before a reply could come.
  HttpsPeer peer = start_peer({{"default", {{"status", 200}, {"body", "{}"}, {"delay_ms", 5000}}}});
  HttpClientOptions options = trusting();
  options.total_timeout = std::chrono::milliseconds(1000);
  const Outcome got = request(options, peer.url("/slow"), kJsonHeaders);
  EXPECT_FALSE(got.ok);
  // On a loaded machine the limit may strike during the handshake already, which
  // curl words as "Connection timed out"; either way it is the total limit acting.
  EXPECT_TRUE(got.text.starts_with("HTTP request failed: ")) << got.text;
  EXPECT_NE(got.text.find("timed out"), std::string::npos) << got.text;
}

TEST_F(JsonRequestTest, DroppedHandleStillSendsTheRequest) {
  HttpsPeer peer = start_peer({{"default", {{"status", 200}, {"body", "{}"}}}});
  DesktopPlatform platform(runtime_, {.http = trusting()});
  { auto dropped = platform.spawn_json_request(peer.url("/fire"), kJsonHeaders, JsonValue::object()); }
  // With the handle gone there is nothing to wait on but the peer's own record. The platform stays
  // in scope meanwhile, so this shows that dropping the handle does not cancel the request, not
  // that the platform may go too.
  ASSERT_TRUE(test::wait_until([&] { return peer.requests().size() == 1; }));
  EXPECT_EQ(peer.requests()[0].path, "/fire");
}

}  // namespace
}  // namespace ferrow::platform
