/*
 * Pins down the requests sent to the router and the reading of its instance replies, without any
 * network. The request tests call each builder with a base address and a token, then compare the
 * URL, headers and serialized body literally, or expect a refusal when the base is neither https
 * nor loopback. The reply test parses JSON texts and expects either a ticket or a particular error
 * message.
 */
#include "ferrow/session/account/router_api.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/account/service_request.hpp"
#include "ferrow/session/json_request.hpp"
#include "ferrow/session/platform_services.hpp"

namespace ferrow::session::account::router_api_test {
namespace {

using Builder = std::function<Result<ServiceRequest>(std::string_view base, std::string_view token)>;

// One row of the request table. `build` hides the differing parameters of the request functions,
// so a single loop can check them all.
struct RequestCase {
  const char* name;
  Builder build;
  std::string_view base;
  std::string_view token;
  std::string_view url;
  std::string_view body;
};

// Compared as a vector, so the order counts as well as the content. An empty token still gives an
// Authorization header, with nothing after "Bearer ".
std::vector<JsonHeader> router_headers(std::string_view token) {
  return {{"Authorization", "Bearer " + std::string(token)}, {"Content-Type", "application/json"}};
}

TEST(RouterApiTest, RequestsTrimTheBaseAndPutAuthorizationFirst) {
  const Builder intro_status = [](auto base, auto token) { return intro_status_request(base, token); };
  const Builder hideout = [](auto base, auto token) { return hideout_instance_request(base, token); };
  const Builder intro = [](auto base, auto token) { return intro_instance_request(base, token); };
  const auto match = [](std::string_view map, bool custom) -> Builder {
    // Captures by value because the returned builder outlives this call; `map` is only a view, so
    // the text behind it must last as long, as the literals below do.
    return [=](auto base, auto token) { return match_instance_request(base, token, map, custom); };
  };
  const RequestCase cases[] = {
      {"intro status", intro_status, "https://r//", "T", "https://r/intro-status", "{}"},
      {"hideout", hideout, "https://r", "T", "https://r/instance", R"({"instance_type":"hideout"})"},
      {"hideout, one slash", hideout, "https://r/", "T", "https://r/instance",
       R"({"instance_type":"hideout"})"},
      {"hideout, path", hideout, "https://r/api///", "T", "https://r/api/instance",
       R"({"instance_type":"hideout"})"},
      {"starter match", match("abandoned_settlement", false), "https://r", "T", "https://r/instance",
       R"({"instance_type":"match","loadout_type":"starter","map_type":"abandoned_settlement"})"},
      {"custom match, no map", match("", true), "https://r", "T", "https://r/instance",
       R"({"instance_type":"match","loadout_type":"custom","map_type":""})"},
      {"intro", intro, "https://r", "T", "https://r/instance", R"({"instance_type":"intro"})"},
      {"empty token", hideout, "https://r", "", "https://r/instance", R"({"instance_type":"hideout"})"},
      {"loopback http", intro_status, "http://127.0.0.1:9/", "T", "http://127.0.0.1:9/intro-status", "{}"},
  };
  for (const RequestCase& c : cases) {
    const auto built = c.build(c.base, c.token);
    ASSERT_TRUE(built.ok()) << c.name;
    EXPECT_EQ(built->url, c.url) << c.name;
    EXPECT_EQ(built->headers, router_headers(c.token)) << c.name;
    EXPECT_EQ(serialize_json_body(built->body), c.body) << c.name;
  }
}

TEST(RouterApiTest, PlainHttpToAnotherHostIsRefused) {
  // The last base has no scheme or host at all and is refused with the same message as plain http.
  for (const std::string_view base : {"http://example.net", "http://router.example/", "/"}) {
    for (const auto& built :
         {intro_status_request(base, "T"), hideout_instance_request(base, "T"),
          match_instance_request(base, "T", "m", false), intro_instance_request(base, "T")}) {
      ASSERT_FALSE(built.ok()) << base;
      EXPECT_EQ(built.error().message(), kRouterUrlNotHttps) << base;
    }
  }
}

TEST(RouterApiTest, InstanceReplies) {
  struct Case {
    std::string_view reply;
    std::optional<InstanceTicket> ticket;
    std::string_view error;
  };
  // The WebSocket address is optional: a string is joined to the address with '|', and any other
  // type is ignored. Address and token must be strings but may be empty. The address is checked
  // first, so a reply with neither, or one that is not an object, reports the missing address.
  const Case cases[] = {
      {R"({"address":"10.0.0.5:7778","token":"t"})", InstanceTicket{"10.0.0.5:7778", "t"}, ""},
      {R"({"address":"a","ws_address":"w","token":"t"})", InstanceTicket{"a|w", "t"}, ""},
      {R"({"address":"a","ws_address":5,"token":"t","extra":1})", InstanceTicket{"a", "t"}, ""},
      {R"({"address":"","token":"t"})", InstanceTicket{"", "t"}, ""},
      {R"({"address":"a","token":""})", InstanceTicket{"a", ""}, ""},
      {R"({"token":"t"})", std::nullopt, kMissingAddress},
      {R"({"address":5,"token":"t"})", std::nullopt, kMissingAddress},
      {R"({})", std::nullopt, kMissingAddress},
      {R"({"address":"a"})", std::nullopt, kMissingToken},
      {R"({"address":"a","ws_address":"w","token":7})", std::nullopt, kMissingToken},
      {"[]", std::nullopt, kMissingAddress},
      {R"("a")", std::nullopt, kMissingAddress},
      {"null", std::nullopt, kMissingAddress},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_instance_response(JsonValue::parse(c.reply));
    // Rows with a ticket leave `error` unused; rows without one must fail with exactly that
    // message.
    if (c.ticket) {
      ASSERT_TRUE(parsed.ok()) << c.reply << ": " << parsed.error().message();
      EXPECT_EQ(*parsed, *c.ticket) << c.reply;
    } else {
      ASSERT_FALSE(parsed.ok()) << c.reply;
      EXPECT_EQ(parsed.error().message(), c.error) << c.reply;
    }
  }
}

}  // namespace
}  // namespace ferrow::session::account::router_api_test
