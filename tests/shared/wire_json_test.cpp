/*
 * Checks the JSON form of wire messages in both directions: values go through to_json and
 * dump_json to text, and text goes through parse_json and from_json back to values. text_of and
 * read_text wrap those two paths, so a syntax error and a conversion error reach a test as the
 * same kind of failed Result. The tests compare exact text, exact float bits and the opening words
 * of error messages, so a change in layout or wording shows up here. The last tests turn to
 * debug_text and append_quoted, the diagnostic form, which writes floats and pairs differently
 * from JSON.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/wire/json.hpp"
#include "ferrow/test_support/wire_samples.hpp"

namespace ferrow::wire {
namespace {

using proto::ClientMessage;

// Without an indent argument dump_json gives the compact form that the expected strings below are
// written in.
template <class T>
std::string text_of(const T& value) {
  return dump_json(to_json(value));
}

// A syntax error returns before from_json runs. That is why such errors start with "Invalid JSON:"
// in the table of bad input, while conversion errors start with a path such as "$.Connect".
template <class T>
Result<T> read_text(std::string_view text) {
  auto document = parse_json(text);
  if (!document.ok()) return fail(std::move(document).error());
  return from_json<T>(document.value());
}

TEST(WireJsonTest, MessagesRoundTripThroughText) {
  for (const auto& [message, size] : test::client_samples()) {
    const std::string text = text_of(message);
    const auto back = read_text<ClientMessage>(text);
    ASSERT_TRUE(back.ok()) << text << ": " << back.error().message();
    EXPECT_EQ(back.value(), message) << text;
    // Float equality holds 0.0 and -0.0 to be equal, so the value is also written a second time
    // and compared as text.
    EXPECT_EQ(text_of(back.value()), text);
  }
  for (const auto& message : test::social_server_samples()) {
    // Indent 2 runs the reader on text with line breaks and spaces as well; the loop above covers
    // the compact form.
    const std::string text = dump_json(to_json(message), 2);
    const auto back = read_text<proto::SocialServerMessage>(text);
    ASSERT_TRUE(back.ok()) << text << ": " << back.error().message();
    EXPECT_EQ(back.value(), message) << text;
  }
}

TEST(WireJsonTest, Forms) {
  using namespace proto::client_msg;
  // Each row fixes a rule of the layout. A variant with fields is an object whose one key is its
  // name, one without a payload is a bare string, and one that wraps a single value puts it
  // straight under the name, as in {"ChoiceRequest":12}. An empty optional is written as null, not
  // left out. The largest 64-bit value must keep all its digits: a trip through double would round
  // it to 18446744073709551616.
  const std::pair<ClientMessage, std::string> cases[] = {
      {Connect{"0.3.2", ""}, R"({"Connect":{"client_version":"0.3.2","token":""}})"},
      {Reload{}, R"("Reload")"},
      {UseAmmoItem{ItemKindTag::AmmoHeavySabot}, R"({"UseAmmoItem":"AmmoHeavySabot"})"},
      {UseAmmoItem{ItemKind::encrypted_location_data(MapTemplate::IntroCorridor)},
       R"({"UseAmmoItem":{"EncryptedLocationData":"IntroCorridor"}})"},
      {ItemKindRequestB{ItemKind::map_key({40000})}, R"({"ItemKindRequestB":{"MapKey":40000}})"},
      {ChoiceRequest{BoundedIndex<13>(12)}, R"({"ChoiceRequest":12})"},
      {OpenMenu{proto::menu_target::Inventory{}}, R"({"OpenMenu":{"target":"Inventory"}})"},
      {OpenMenu{proto::menu_target::CargoPad{5}}, R"({"OpenMenu":{"target":{"CargoPad":5}}})"},
      {EquipFromGrid{{1, 2}, EquipmentSlot::quick(3)},
       R"({"EquipFromGrid":{"cell":{"x":1,"y":2},"slot":"Quick:3"}})"},
      {UseQuickSlot{2, std::nullopt}, R"({"UseQuickSlot":{"slot_index":2,"target":null}})"},
      {Input{1, {0.1f, -0.0f}, 3}, R"({"Input":{"sequence":1,"movement":{"x":0.1,"y":-0.0},"flags":3}})"},
      {Pong{18446744073709551615u}, R"({"Pong":{"value":18446744073709551615}})"},
      {AcceptMission{proto::MissionId::ForemansKey}, R"({"AcceptMission":{"mission":"ForemansKey"}})"},
  };
  for (const auto& [message, text] : cases) EXPECT_EQ(text_of(message), text);
  // A map is written as a list of [key, value] pairs even when its keys are strings, the same form
  // that the vector of pairs takes below.
  EXPECT_EQ(text_of(std::map<std::string, std::uint32_t>{{"a", 1}, {"b", 2}}), R"([["a",1],["b",2]])");
  using Pair = std::pair<ItemKind, std::uint32_t>;
  const std::vector<Pair> yields = {{ItemKindTag::Scrap, 3}, {ItemKind::map_key({9}), 1}};
  EXPECT_EQ(text_of(yields), R"([["Scrap",3],[{"MapKey":9},1]])");
  EXPECT_EQ(read_text<std::vector<Pair>>(text_of(yields)).value(), yields);
  EXPECT_EQ(debug_text(yields), "[(Scrap, 3), (MapKey(MapTemplateId(9)), 1)]");
  // std::vector<bool> hands out proxy objects, so reading code that binds a reference to each
  // element does not work for it; this line covers that special case.
  EXPECT_EQ(read_text<std::vector<bool>>("[true,false]").value(), (std::vector<bool>{true, false}));
  // A pair needs both of its elements: a list of one is refused, not completed with a default.
  EXPECT_FALSE(read_text<Pair>(R"(["Scrap"])").ok());
  EXPECT_EQ(dump_json(to_json(ClientMessage(SetAiming{true})), 2),
            "{\n  \"SetAiming\": {\n    \"aiming\": true\n  }\n}");
}

TEST(WireJsonTest, FloatsPrintTheShortestTextThatReadsBack) {
  // The writer has to work at the width of the type it is given: 0.1f widened to double first
  // would print as 0.10000000149011612.
  EXPECT_EQ(text_of(0.1f), "0.1");
  EXPECT_EQ(text_of(0.1), "0.1");
  EXPECT_EQ(text_of(1.0f), "1");
  // A whole number such as 1.0f prints without a fraction, but negative zero keeps one. An integer
  // has no negative zero, so "-0" read as an integer would lose the sign.
  EXPECT_EQ(text_of(-0.0f), "-0.0");
  // JSON has no number for NaN or the infinities, so they travel as strings; the reads at the end
  // of this test take the same strings back.
  EXPECT_EQ(text_of(std::numeric_limits<float>::quiet_NaN()), R"("NaN")");
  EXPECT_EQ(text_of(std::numeric_limits<float>::infinity()), R"("inf")");
  EXPECT_EQ(text_of(-std::numeric_limits<double>::infinity()), R"("-inf")");
  // Among these are the largest finite float, the smallest subnormal (1.0e-45f rounds to bit
  // pattern 1) and 16777216, which is 2^24, the point after which a float can no longer hold every
  // integer.
  const float floats[] = {0.1f, 7.038531e-26f, 3.4028235e38f, 1.0e-45f, -123.456f, 16777216.0f, -0.0f, 1e20f};
  for (const float value : floats) {
    const auto back = read_text<float>(text_of(value));
    ASSERT_TRUE(back.ok()) << text_of(value);
    // Comparing the bits tells -0.0 from 0.0, which == would not.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.value()), std::bit_cast<std::uint32_t>(value))
        << text_of(value);
  }
  // 0.30000000000000004 needs all 17 digits: a shorter text would read back as the neighbouring
  // double 0.3.
  const double doubles[] = {0.1, 5e-324, 1.7976931348623157e308, -2.5, 0.30000000000000004};
  for (const double value : doubles) {
    const auto back = read_text<double>(text_of(value));
    ASSERT_TRUE(back.ok()) << text_of(value);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back.value()), std::bit_cast<std::uint64_t>(value))
        << text_of(value);
  }
  EXPECT_TRUE(std::isnan(read_text<float>(R"("NaN")").value()));
  EXPECT_EQ(read_text<float>(R"("-inf")").value(), -std::numeric_limits<float>::infinity());
  // A JSON integer must be accepted where a float is wanted, because the writer itself prints 3.0f
  // as 3.
  EXPECT_EQ(read_text<float>("3").value(), 3.0f);
}

TEST(WireJsonTest, BadInputIsAClearError) {
  // The path before the colon grows by one key for each object entered, and $ alone stands for the
  // document itself. Bounds are exclusive, so tab 4 is "not below 4". 1e39 is a fine double but
  // lies above the largest float, about 3.4e38. A variant object with two keys matches no form,
  // and a repeated key already fails in the parser, so that error has no path.
  const std::pair<std::string, std::string> cases[] = {
      {R"("Teleport")", "$: unknown variant \"Teleport\""},
      {R"({"Connect":{"client_version":"0.3.2"}})", "$.Connect: missing field \"token\""},
      {R"({"Connect":{"client_version":"0.3.2","token":"","extra":1}})",
       "$.Connect: unknown field \"extra\""},
      {R"({"Input":{"sequence":1,"movement":{"x":0,"y":0},"flags":256}})",
       "$.Input.flags: 256 is out of range"},
      {R"({"SnapshotAck":{"tick":-1}})", "$.SnapshotAck.tick: -1 is out of range"},
      {R"({"SnapshotAck":{"tick":1.5}})", "$.SnapshotAck.tick: expected an integer, found 1.5"},
      {R"({"SelectBenchTab":{"tab":4}})", "$.SelectBenchTab.tab: 4 is not below 4"},
      {R"({"UnequipSlot":{"slot":"Quick:256"}})",
       "$.UnequipSlot.slot: invalid Quick slot index `256`: number too large to fit in target type"},
      {R"({"AcceptMission":{"mission":"Nope"}})", "$.AcceptMission.mission: unknown value \"Nope\""},
      {R"({"UseAmmoItem":"MapKey"})", "$.UseAmmoItem: unknown item kind \"MapKey\""},
      {R"("Connect")", "$: \"Connect\" needs its payload"},
      {R"({"Reload":{}})", "$: \"Reload\" carries nothing"},
      {R"({"FirePressed":{"target":{"x":"a","y":0}}})", "$.FirePressed.target.x: expected a number"},
      {R"({"FirePressed":{"target":{"x":1e39,"y":0}}})",
       "$.FirePressed.target.x: 1e39 is out of range for f32"},
      {R"({"Ping":{"value":1},"Pong":{"value":1}})", "$: expected \"Name\" or {\"Name\": payload}"},
      {R"({"Ping":{"value":1,"value":2}})", "Invalid JSON: duplicate key \"value\""},
      {R"({"Ping":)", "Invalid JSON: [json.exception.parse_error.101]"},
  };
  for (const auto& [text, error] : cases) {
    const auto result = read_text<ClientMessage>(text);
    // error() is read below, so a text that is accepted by mistake has to end the test here.
    ASSERT_FALSE(result.ok()) << text;
    // The expected text is a prefix, which leaves the wording after the parser's own error id
    // open.
    EXPECT_TRUE(result.error().message().starts_with(error))
        << text << "\n  gave: " << result.error().message();
  }
}

TEST(WireJsonTest, DiagnosticFloatTexts) {
  // The diagnostic form keeps a fraction on whole numbers, 1.0 where JSON has 1, and writes NaN
  // and infinity without quotes. Very large and very small values switch to an exponent, as 1.5e16
  // and 1e-5 do, while 123456.0 stays in plain digits.
  const std::pair<float, std::string> cases[] = {
      {1.0f, "1.0"},
      {0.1f, "0.1"},
      {-0.0f, "-0.0"},
      {1e-5f, "1e-5"},
      {1.5e16f, "1.5e16"},
      {123456.0f, "123456.0"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(debug_text(value), text);
  EXPECT_EQ(debug_text(Vec2{1.0f, 0.5f}), "Vec2 { x: 1.0, y: 0.5 }");
  EXPECT_EQ(debug_text(std::string("a\x01")), R"("a\u{1}")");
}

TEST(WireJsonTest, QuotedTextsEscapeEveryControlCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"line\nbreak\r\t", R"("line\nbreak\r\t")"},
      {"\x1b[2J\x7f", R"("\u{1b}[2J\u{7f}")"},
      // The C1 controls as UTF-8; the characters around them stay as they are.
      {"\xc2\x9b"
       "31m\xc2\x80\xc2\x9f\xc2\xa0\xc3\xa9",
       "\"\\u{9b}31m\\u{80}\\u{9f}\xc2\xa0\xc3\xa9\""},
      {"quote \" and \\", R"("quote \" and \\")"},
      {"ends in a lead byte \xc2", "\"ends in a lead byte \xc2\""},
      // The line and paragraph separators, and every character that changes
      // the direction of a line; their neighbours U+2027, U+202F, U+2065 and
      // U+206A stay, as does an overlong form of U+009B (not a character).
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u{2028}\u{2029}")"},
      {"\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f", R"("\u{61c}\u{200e}\u{200f}")"},
      {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad\xe2\x80\xae",
       R"("\u{202a}\u{202b}\u{202c}\u{202d}\u{202e}")"},
      {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", R"("\u{2066}\u{2067}\u{2068}\u{2069}")"},
      {"\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
       "\"\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\""},
      {"\xe0\x82\x9b cut \xe2\x80", "\"\xe0\x82\x9b cut \xe2\x80\""},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(debug_text(text), quoted) << quoted;
}

// Another quote character is escaped in its place; the double quote then
// stands as it is.
TEST(WireJsonTest, QuotedTextsBetweenAnotherQuoteCharacter) {
  std::string out;
  // The backslash and the newline are escaped here just as they are between double quotes; the
  // quote argument changes the treatment of the two quote characters.
  append_quoted(out, "a`b\"c\\\n", '`');
  EXPECT_EQ(out, R"(`a\`b"c\\\n`)");
}

}  // namespace
}  // namespace ferrow::wire
