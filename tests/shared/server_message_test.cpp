/*
 * Checks the binary form of the messages a server sends, from both sides. Samples of each variant
 * go through the encoder and back, also with extra bytes behind them and through JSON, while
 * hand-built byte images pin the layout without using the encoder. Damaged bodies must then fail
 * with an exact error text. A body is a four-byte little-endian variant index followed by the
 * fields of that variant in order.
 */
#include "ferrow/shared/proto/server_message.hpp"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/wire/json.hpp"
#include "ferrow/test_support/bytes.hpp"
#include "ferrow/test_support/server_samples.hpp"

namespace ferrow::proto::server_message_test {
namespace {

using test::Bytes;
using test::from_hex;
using namespace server_msg;

// Gives an item kind as the 32-bit number that stands for it in a byte image, so the images don't
// repeat a bare number that would go stale if the kinds were reordered.
constexpr std::uint32_t kind_index(ItemKindTag tag) {
  return static_cast<std::uint32_t>(tag);
}

// Expects the body to be refused and returns the reason. If it decodes after all, the failure is
// recorded with the bytes in hex and an empty string comes back, so the caller never asks a good
// result for its error.
std::string decode_error(std::span<const std::uint8_t> body) {
  auto result = decode_server_message(body);
  EXPECT_FALSE(result.ok()) << "decoded " << test::to_hex(body);
  return result.ok() ? std::string() : result.error().text();
}

// Builds the text for an index outside its enum. The count is the first invalid index, so index 46
// with count 46 is already an error.
std::string out_of_range(std::uint32_t index, std::uint32_t count) {
  return "invalid value: integer `" + std::to_string(index) + "`, expected variant index 0 <= i < " +
         std::to_string(count);
}

TEST(ServerMessageTest, EveryVariantDecodesFromItsBodyAndIgnoresTrailingBytes) {
  // Collects the variant indices seen in the samples. Comparing its size with the message count at
  // the end makes the test fail when a variant has no sample, and the set keeps several samples of
  // one variant from hiding the gap.
  std::set<std::size_t> covered;
  for (const auto& message : test::server_samples()) {
    SCOPED_TRACE(server_message_name(message));
    covered.insert(message.index());
    const auto body = encode_server_message(message);
    EXPECT_EQ(wire::decode<std::uint32_t>(body).value(), message.index())
        << "the body starts with the wire index";
    const auto decoded = decode_server_message(body);
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    EXPECT_EQ(decoded.value(), message);

    // Three stray bytes are added behind a complete message. They must change neither the result
    // nor, as the reader below shows, the place where reading stops.
    auto longer = body;
    longer.insert(longer.end(), {0x2e, 0x00, 0xff});
    const auto with_trailing = decode_server_message(longer);
    ASSERT_TRUE(with_trailing.ok()) << with_trailing.error().text();
    EXPECT_EQ(with_trailing.value(), message);

    // Reading through a Reader exposes the position, which decoding a whole body does not. A
    // message that read one byte too many from the longer body would still decode, and only this
    // check would notice.
    wire::Reader reader(longer);
    ASSERT_TRUE(read_server_message(reader).ok());
    EXPECT_EQ(reader.position(), body.size()) << "the reader stops right after the message";

    // The JSON form must carry enough to rebuild an equal message, including which variant it was.
    const auto json = wire::from_json<ServerMessage>(wire::to_json(message));
    ASSERT_TRUE(json.ok()) << json.error().message();
    EXPECT_EQ(json.value(), message);
  }
  EXPECT_EQ(covered.size(), kServerMessageCount);
}

struct ImageCase {
  const char* what;
  std::vector<std::uint8_t> body;
  ServerMessage expected;
};

// The round trip above can't see a mistake that encoder and decoder share, such as two fields
// swapped in both. These bodies are written field by field, so they catch it.
TEST(ServerMessageTest, ByteImages) {
  // This is the single item in the PlayerDied image. The fields not set here keep their defaults,
  // which the image writes as zeros after the kind and the count of 2.
  GridItem bandage;
  bandage.kind = ItemKindTag::Bandage;
  bandage.count = 2;
  // In the EntityKilled image, 4 selects the game event message, 3 the event, 5 is the entity, the
  // zero byte marks an absent killer and 2 is the bounded index. An optional field takes one flag
  // byte, followed by a value only when the flag is 1. Strings and lists start with a 64-bit
  // length. The PlayerDied counts arrive as Raider, Drone and still equal the Drone, Raider order
  // expected, and a repeated name keeps its last count, so Raider 1 then Raider 4 gives 4.
  const ImageCase cases[] = {
      {"Authenticated", Bytes().u32(0).u64(42).str("1.4.0"), Authenticated{42, "1.4.0"}},
      {"ConnectionRejected", Bytes().u32(1).str("full"), ConnectionRejected{"full"}},
      {"ServerSignal is its index alone", from_hex("06000000"), ServerSignal{}},
      {"Ping reads exactly eight bytes", from_hex("0c000000 0807060504030201"), Ping{0x0102030405060708u}},
      {"MissionAbandoned 12 is ShorePatch", from_hex("11000000 0c000000"),
       MissionAbandoned{MissionId::ShorePatch}},
      {"GameEvent EntityKilled without a killer", Bytes().u32(4).u32(3).u64(5).u8(0).u32(2),
       GameEventMessage{game_event::EntityKilled{5, std::nullopt, BoundedIndex<4>(2)}}},
      {"GameEvent with items", Bytes().u32(4).u32(4).u64(5).u64(0),
       GameEventMessage{game_event::ItemsEvent{5, {}}}},
      {"InstancePlayerList",
       Bytes().u32(7).u64(1).u32(12).str("Ann").str("").u64(1).u64(2).u64(3).u64(4).u64(5),
       InstancePlayerList{{{BoundedIndex<13>(12), "Ann", "", {1, 2, 3, 4, 5}}}}},
      {"MenuStateUpdated for a container reads two ids", Bytes().u32(21).u32(4).u64(7).u64(9).u32(0),
       MenuStateUpdated{menu_target::Container{7, 9}, menu_state::Empty{}}},
      {"MenuStateUpdated for storage reads none", Bytes().u32(21).u32(3).u32(13).u64(5),
       MenuStateUpdated{menu_target::Inventory{}, menu_state::ExtractionPad{5}}},
      {"MenuStateUpdated for the drop pod", Bytes().u32(21).u32(7).u32(11).u8(0).u8(1),
       MenuStateUpdated{menu_target::DropPod{}, menu_state::HackTerminal{false, true}}},
      {"CloseMenu", Bytes().u32(22).u32(6), CloseMenu{BoundedIndex<7>(6)}},
      {"ActionResult without a state", Bytes().u32(23).u64(3).u8(1).u8(0).u8(0),
       ActionResult{3, true, {}, {}}},
      {"ActionResult with a state despite failing", Bytes().u32(23).u64(3).u8(0).u8(1).str("no").u8(1).u32(0),
       ActionResult{3, false, "no", menu_state::Empty{}}},
      {"Notification with a position", Bytes().u32(24).u32(7).str("+5").u8(0).u8(1).f32(1.5f).f32(-2.0f),
       NotificationMessage{{BoundedIndex<36>(7), "+5", std::nullopt}, Vec2{1.5f, -2.0f}}},
      {"RegionEntered", Bytes().u32(25).u64(8).str("Dock").u8(1), RegionEntered{8, "Dock", true}},
      {"ChatMessage in the proximity channel",
       Bytes().u32(26).u64(1).str("Ann").u32(0).str("hi").u32(3).u8(1).f32(4).f32(5).u8(0),
       ChatMessage{1, "Ann", BoundedIndex<2>(0), "hi", 3, Vec2{4.0f, 5.0f}, false}},
      {"an empty Roster", Bytes().u32(27).u64(0), Roster{}},
      {"TileDamage", Bytes().u32(29).u64(1).u16(3).u16(4).u8(2), TileDamage{{{3, 4, 2}}}},
      {"PlayerDied",
       Bytes()
           .u32(30)
           .u64(1)
           .u32(kind_index(ItemKindTag::Bandage))
           .u32(2)
           .u8(0)
           .u8(0)
           .u32(0)
           .u32(0)
           .u8(0)
           .u32(3)
           .u32(9)
           .f32(125.5f)
           .str("Raider")
           .u32(1)
           .u32(2)
           .u64(2)
           .str("Raider")
           .u32(2)
           .str("Drone")
           .u32(1),
       PlayerDied{{bandage}, 3, 9, 125.5f, "Raider", 1, 2, {{"Drone", 1}, {"Raider", 2}}}},
      {"PlayerExtracted keeps the later count of a repeated type",
       Bytes().u32(31).u64(0).u32(4).f32(300).u32(0).u32(0).u64(2).str("Raider").u32(1).str("Raider").u32(4),
       PlayerExtracted{{}, 4, 300.0f, 0, 0, {{"Raider", 4}}}},
      {"StreamingComplete", Bytes().u32(34).u64(9), StreamingComplete{9}},
      {"PartyDropInitiated to a region",
       Bytes().u32(37).u32(7).u64(1).u64(1).u64(1).str("Ann").u8(1).u32(30).u32(1).u64(7).u8(0),
       PartyDropInitiated{
           MapTemplate::IndustrialComplex, 1, {{1, "Ann", true}}, 30, drop_target::Region{7}, {}}},
      {"PartyDropLaunching", Bytes().u32(41).u64(4), PartyDropLaunching{4}},
      {"PingPlaced", Bytes().u32(42).u64(1).f32(3).f32(4).u8(2).u32(3),
       PingPlaced{1, Vec2{3.0f, 4.0f}, 2, BoundedIndex<4>(3)}},
      {"PlayerFate", Bytes().u32(43).u64(2).str("Ann").u8(1), PlayerFate{2, "Ann", true}},
      {"ConnectToInstance", Bytes().u32(44).str("10.0.0.1:7778").str("tok").str(""),
       ConnectToInstance{"10.0.0.1:7778", "tok", ""}},
      {"CraftingResult", Bytes().u32(19).u8(1).u8(0).u8(1).str("Sabre"),
       CraftingResult{true, std::nullopt, "Sabre"}},
      {"Roster", Bytes().u32(27).u64(1).u64(5).str("Ann").u8(1), Roster{{{5, "Ann", true}}}},
      {"PlayerFate killed", Bytes().u32(43).u64(9).str("Bo").u8(0), PlayerFate{9, "Bo", false}},
      {"UpdateRequired is the largest index", Bytes().u32(45).str("0.4.0").str("0.4.1").str("url"),
       UpdateRequired{"0.4.0", "0.4.1", "url"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto decoded = decode_server_message(c.body);
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    EXPECT_EQ(decoded.value(), c.expected) << wire::debug_text(decoded.value());
    EXPECT_EQ(server_message_name(decoded.value()), server_message_name(c.expected));
  }
}

// Ping prints its value in parentheses, while MissionAbandoned prints its field by name and the
// mission as a word instead of 12.
TEST(ServerMessageTest, DiagnosticText) {
  EXPECT_EQ(debug_text(ServerMessage(Ping{5})), "Ping(5)");
  EXPECT_EQ(debug_text(ServerMessage(MissionAbandoned{MissionId::ShorePatch})),
            "MissionAbandoned { mission: ShorePatch }");
}

TEST(ServerMessageTest, BadBodiesFail) {
  const std::string eof = "io error: unexpected end of file";
  // Hex 2e is 46, the first index past the last variant, but with fewer than four bytes the index
  // itself is incomplete, so end of file is reported first. Most index cases use exactly the
  // count, to catch a bound that is off by one. A bad flag on an optional and a bad bool have
  // different texts. The list that declares 2^40 entries must run out of input, not try to reserve
  // space for them.
  const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
      {{}, eof},
      {from_hex("2e"), eof},
      {from_hex("2e00"), eof},
      {from_hex("2e0000"), eof},
      {Bytes().u32(46), out_of_range(46, 46)},
      {Bytes().u32(0xffffffffu), out_of_range(0xffffffffu, 46)},
      {Bytes().u32(12).u32(1), eof},
      {Bytes().u32(4).u32(8), out_of_range(8, 8)},
      {Bytes().u32(4).u32(3).u64(5).u8(0).u32(4), out_of_range(4, 4)},
      {Bytes().u32(7).u64(1).u32(13), out_of_range(13, 13)},
      {Bytes().u32(17).u32(13), out_of_range(13, 13)},
      {Bytes().u32(21).u32(14), out_of_range(14, 14)},
      {Bytes().u32(21).u32(3).u32(14), out_of_range(14, 14)},
      {Bytes().u32(22).u32(7), out_of_range(7, 7)},
      {Bytes().u32(23).u64(3).u8(1).u8(0).u8(2), "tag for enum is not valid, found 2"},
      {Bytes().u32(24).u32(36), out_of_range(36, 36)},
      {Bytes().u32(26).u64(1).str("Ann").u32(2), out_of_range(2, 2)},
      {Bytes().u32(37).u32(13), out_of_range(13, 13)},
      {Bytes().u32(37).u32(0).u64(1).u64(0).u32(30).u32(2), out_of_range(2, 2)},
      {Bytes().u32(42).u64(1).f32(3).f32(4).u8(2).u32(4), out_of_range(4, 4)},
      {Bytes().u32(43).u64(2).str("Ann").u8(2), "invalid u8 while decoding bool, expected 0 or 1, found 2"},
      {Bytes().u32(27).u64(std::uint64_t{1} << 40).u64(1), eof},
      {Bytes().u32(2).u64(1), eof},
      {Bytes().u32(3).u32(2), out_of_range(2, 2)},
      {Bytes().u32(35).u32(12), out_of_range(12, 12)},
  };
  for (const auto& [body, error] : cases) {
    SCOPED_TRACE(test::to_hex(body));
    EXPECT_EQ(decode_error(body), error);
  }
}

}  // namespace
}  // namespace ferrow::proto::server_message_test
