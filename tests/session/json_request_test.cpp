/*
 * Feeds server replies, request bodies, headers and address strings to the JSON request helpers
 * and compares the results, down to the exact error text. The status decides the path of a reply:
 * with the 2xx codes used here the body has to parse as JSON, while the other codes give an error
 * that quotes a trimmed, cut and cleaned part of the body. Table tests run row by row, and a
 * failing row is named in the output. The tests share no state, so they can run in any order.
 */
#include "ferrow/session/json_request.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/quoted_server_text.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::session {
namespace {

// Round brackets pick the string constructor that repeats a character; braces would make a
// two-character string instead. A depth of 2 gives "[[]]", so the count of opening brackets is
// exactly the nesting depth the parser sees.
std::string nested_arrays(std::size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// One row of the reply table. A row with a value expects success and its error text is not looked
// at; a row whose value is empty expects a failure with that error text.
struct ReplyCase {
  const char* name;
  std::uint16_t status;
  std::string body;
  std::optional<JsonValue> value;  // expected value, or
  std::string error;               // the expected error text (a prefix when it ends in "*")
};

// Checks one reply against its row. The ASSERT macros leave only this helper, so a failed row does
// not stop the caller's loop from running the rows after it.
void expect_reply(const ReplyCase& c, const Result<JsonValue>& result) {
  if (c.value) {
    ASSERT_TRUE(result.ok()) << result.error().message();
    EXPECT_EQ(*result, *c.value);
    return;
  }
  ASSERT_FALSE(result.ok()) << result->dump();
  // Parser wording that a row does not want to pin down is marked by a final star. The star is cut
  // off before comparing, so "Failed to parse response: *" is matched as the 26 characters before
  // it.
  if (c.error.ends_with('*')) {
    EXPECT_TRUE(result.error().message().starts_with(c.error.substr(0, c.error.size() - 1)))
        << result.error().message();
    // The star counts in c.error.size(), so the message has to be at least two characters longer
    // than the prefix. A bare prefix without a reason would fail here.
    EXPECT_GT(result.error().message().size(), c.error.size());  // a description follows
  } else {
    EXPECT_EQ(result.error().message(), c.error);
  }
}

TEST(JsonReplyTest, StatusesAndBodies) {
  // 6 + 2994 = 3000 characters, well past the 2000 that the error text may quote.
  const std::string html = "<html>" + std::string(2994, 'x');
  // 2100 characters of two bytes each, 4200 bytes in all. The expected text keeps 4000 bytes,
  // which are 2000 characters; a cut by bytes would keep only half as many.
  const std::string accents = [] {
    std::string s;
    for (int i = 0; i < 2100; ++i) s += "\xC3\xA9";  // é
    return s;
  }();
  // An escape sequence, then 100 KB.
  const std::string huge = "\\u001b[31m" + std::string(100'000, 'e');
  // A string that never ends: U+009B, U+202E, then 100 KB.
  const std::string unending = "\"a\xc2\x9b\xe2\x80\xae" + std::string(100'000, 'e');
  // The escape character becomes one space and still counts towards the limit. The space and
  // "[31m" make 5 characters, and the letters fill up the rest.
  const std::string huge_cut = " [31m" + std::string(kErrorBodyQuoteChars - 5, 'e');
  // For a failing status the detail is the "error" string, else the "message" string, else the
  // whole trimmed body. An empty "error" string still counts as found and leaves "HTTP 409: ",
  // whereas a blank body adds no colon at all. A 204 gets no special treatment: its empty body
  // fails to parse. In the row with the endless string the quote holds 256 characters of the
  // token: the opening quote, the a, two escaped characters and 252 letters. The column is one
  // past the last byte.
  const ReplyCase cases[] = {
      {"401 with an error string",
       401,
       R"({"error":"token expired","message":"ignored"})",
       {},
       "HTTP 401: token expired"},
      {"500 with white space only", 500, " \r\n\t  ", {}, "HTTP 500"},
      {"404 with a long HTML body: first 2000 characters", 404, html, {}, "HTTP 404: " + html.substr(0, 2000)},
      {"400: error not a string, message is",
       400,
       R"({"error":{"code":7},"message":"bad input"})",
       {},
       "HTTP 400: bad input"},
      {"400 with an empty object", 400, "{}", {}, "HTTP 400: {}"},
      {"400: neither key a string",
       400,
       R"({"error":1,"message":null})",
       {},
       R"(HTTP 400: {"error":1,"message":null})"},
      {"403 with a JSON array", 403, R"(["error","x"])", {}, R"(HTTP 403: ["error","x"])"},
      {"error string may be empty", 409, R"({"error":""})", {}, "HTTP 409: "},
      {"body trimmed before quoting", 502, "\n  Bad Gateway \n", {}, "HTTP 502: Bad Gateway"},
      {"Unicode white space trimmed",
       503,
       "\xE3\x80\x80"
       "busy"
       "\xC2\xA0",
       {},
       "HTTP 503: busy"},
      {"JSON after trimming", 401, "  {\"error\":\"nope\"}\n", {}, "HTTP 401: nope"},
      {"characters, not bytes", 418, accents, {}, "HTTP 418: " + accents.substr(0, 4000)},
      // The detail is cut where it is made, and carries no control character to a log.
      {"a 100 KB error string", 401, R"({"error":")" + huge + R"("})", {}, "HTTP 401: " + huge_cut},
      {"a 100 KB message string", 400, R"({"message":")" + huge + R"("})", {}, "HTTP 400: " + huge_cut},
      {"control characters in the error string",
       403,
       R"({"error":"a\nb\u001b[2Jc\u009bd"})",
       {},
       "HTTP 403: a b [2Jc d"},
      {"control characters in the body", 500, "a\r\nb\x1b[0m\x7fz", {}, "HTTP 500: a  b [0m z"},
      {"invalid UTF-8 replaced",
       500,
       "a\xFF"
       "b\xE2\x82",
       {},
       "HTTP 500: a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"},
      {"redirect status without body", 302, "", {}, "HTTP 302"},
      {"200 with an empty body", 200, "", {}, "Failed to parse response: *"},
      {"200 with true", 200, "true", JsonValue(true), ""},
      {"201 object with trailing white space", 201, "{\"b\":1,\"a\":[null]} \r\n\t",
       JsonValue::parse(R"({"a":[null],"b":1})"), ""},
      {"200 with success false is still a success", 200, R"({"success":false})",
       JsonValue::parse(R"({"success":false})"), ""},
      {"200 with trailing garbage", 200, "{} x", {}, "Failed to parse response: *"},
      {"200 with two values", 200, "1 2", {}, "Failed to parse response: *"},
      {"200 with HTML", 200, "<html>", {}, "Failed to parse response: *"},
      {"204 with no body", 204, "", {}, "Failed to parse response: *"},
      {"200 nested 128 deep", 200, nested_arrays(128), JsonValue::parse(nested_arrays(128)), ""},
      {"200 nested 129 deep",
       200,
       nested_arrays(129),
       {},
       "Failed to parse response: nesting deeper than 128 arrays or objects"},
      {"200 with invalid UTF-8 in a string", 200, "\"\xFF\"", {}, "Failed to parse response: *"},
      // The token the parser stopped at is the server's: it is quoted and
      // cut, and the parser's words after it stay.
      {"200 with a string that never ends",
       200,
       unending,
       {},
       fmt::format(
           "Failed to parse response: parse error at line 1, column {}: syntax error while parsing value - "
           "invalid string: missing closing quote; last read: ",
           unending.size() + 1) +
           R"("\"a\u{9b}\u{202e})" + std::string(256 - 4, 'e') + "\"…"},
      {"200 with a control character in a key",
       200,
       "{\"a\x01\":1}",
       {},
       R"(Failed to parse response: parse error at line 1, column 4: syntax error while parsing object key - )"
       R"(invalid string: control character U+0001 (SOH) must be escaped to \u0001; last read: "\"a<U+0001>"; )"
       R"(expected string literal)"},
  };
  // The trace is needed because failures are reported from lines inside expect_reply, which are
  // the same for each row.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_reply(c, interpret_json_reply(c.status, c.body));
  }
}

// A number the parser cannot hold is named in its text whole: the reply's
// token is quoted and cut like any other.
TEST(JsonReplyTest, HugeNumberIsQuotedAndCut) {
  // A one, 60,000 zeros and an exponent of 999 are far beyond what a double can hold, so the
  // parser reports an overflow and its message would carry the whole token.
  const std::string body = "[1" + std::string(60'000, '0') + "e999]";
  const auto reply = interpret_json_reply(200, body);
  ASSERT_FALSE(reply.ok());
  const std::string message = reply.error().message();
  // The quote begins with the digit 1, not with the bracket before it: just the number token is
  // quoted, not the body.
  EXPECT_TRUE(message.starts_with("Failed to parse response: number overflow parsing \"1000")) << message;
  EXPECT_TRUE(message.ends_with("\"…")) << message;
  // The byte limit covers the quotation marks and the ellipsis as well as the digits between them.
  EXPECT_LE(message.size(), std::string_view("Failed to parse response: number overflow parsing ").size() +
                                kQuotedServerTextBytes);
}

TEST(JsonReplyTest, DepthCountsObjectsAndArraysAlike) {
  std::string deep;
  // Each round opens one object and one array, so 64 rounds reach exactly the 128 levels that are
  // allowed. The closing text mirrors this with the array first.
  for (int i = 0; i < 64; ++i) deep += "{\"k\":[";
  std::string close;
  for (int i = 0; i < 64; ++i) close += "]}";
  EXPECT_TRUE(parse_json_text(deep + close).ok());
  // One more array around the same text makes 129 levels, the first depth that is refused.
  const auto too_deep = parse_json_text("[" + deep + close + "]");
  ASSERT_FALSE(too_deep.ok());
  // The text comes without "Failed to parse response: " because that prefix is added by
  // interpret_json_reply, not by the parser call.
  EXPECT_EQ(too_deep.error().message(), "nesting deeper than 128 arrays or objects");
  // A depth far beyond the limit fails the same way, without building it.
  EXPECT_FALSE(parse_json_text(std::string(1'000'000, '[')).ok());
}

// Keys are set out of order on purpose. Sorting goes by byte value, so "Alpha" comes before
// "alpha" and both before "nested"; the inner objects are sorted too.
TEST(JsonBodyTest, CompactWithSortedKeys) {
  JsonValue body;
  body["zeta"] = 1;
  body["Alpha"] = "x y";
  body["alpha"] = JsonValue::array({true, nullptr, 2.5});
  body["nested"] = {{"b", 1}, {"a", {{"d", 0}, {"c", "é"}}}};
  EXPECT_EQ(serialize_json_body(body),
            R"({"Alpha":"x y","alpha":[true,null,2.5],"nested":{"a":{"c":"é","d":0},"b":1},"zeta":1})");
  // Text that is not UTF-8 is replaced rather than aborting the request.
  EXPECT_EQ(serialize_json_body(JsonValue("a\xFF")), "\"a\xEF\xBF\xBD\"");
}

TEST(JsonHeaderTest, InvalidHeadersAreRefused) {
  struct Case {
    const char* name;
    JsonHeader header;
    std::string error;
  };
  // A refused name is quoted in the error, with bytes outside ASCII written as \x escapes. A
  // refused value is not quoted: the error names just the header, so a bearer token does not end
  // up in the text.
  const Case cases[] = {
      {"empty name", {"", "x"}, R"(HTTP request failed: invalid header name "")"},
      {"space in name", {"Bad Name", "x"}, R"(HTTP request failed: invalid header name "Bad Name")"},
      {"colon in name", {"X:Y", "x"}, R"(HTTP request failed: invalid header name "X:Y")"},
      {"non-ASCII name", {"Na\xC3\xAFve", "x"}, R"(HTTP request failed: invalid header name "Na\xc3\xafve")"},
      {"newline in value",
       {"Authorization", "Bearer abc\r\nX-Evil: 1"},
       R"(HTTP request failed: invalid value for header "Authorization")"},
      {"NUL in value",
       {"X-A", std::string("a\0b", 3)},
       R"(HTTP request failed: invalid value for header "X-A")"},
      {"DEL in value", {"X-A", "a\x7F"}, R"(HTTP request failed: invalid value for header "X-A")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bad header comes second, behind a good one, so a check that looked at the first header
    // alone would not pass.
    const std::vector<JsonHeader> headers = {{"Content-Type", "application/json"}, c.header};
    const Status status = validate_json_headers(headers);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message(), c.error);
  }
  // Accepted edge cases: a tab inside a value, although other control characters are refused,
  // bytes outside ASCII and quotes in a value, an empty value, and punctuation in a name.
  const std::vector<JsonHeader> fine = {{"Authorization", "Bearer t0k\tX"},
                                        {"X-Custom_1.~!#$%&'*+-^`|", "caf\xC3\xA9 \"quoted\""},
                                        {"X-Empty", ""}};
  EXPECT_TRUE(validate_json_headers(fine).ok());
}

TEST(InstanceAddressTest, GameServerPartBeforeTheFirstBar) {
  // Without a bar the whole text is the address, a leading bar gives an empty one, and bars after
  // the first have no effect: "a|b|c" gives "a".
  const std::pair<const char*, const char*> cases[] = {
      {"10.0.0.5:7778|wss://10.0.0.5:7779/ws", "10.0.0.5:7778"},
      {"10.0.0.5:7778", "10.0.0.5:7778"},
      {"|wss://x/ws", ""},
      {"a|b|c", "a"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(game_server_address(text), expected) << text;
}

}  // namespace
}  // namespace ferrow::session
