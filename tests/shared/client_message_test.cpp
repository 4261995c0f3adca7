/*
 * Pins the byte format of client messages: encoding and size are checked against samples and fixed
 * byte images, decoding against the same bytes and against broken bodies. A body is a
 * little-endian u32 variant index followed by the fields in order; nested variants carry their own
 * u32 index, strings a u64 length, and optionals one presence byte. The images and error texts are
 * literals, so a change to a field's order or width shows up here even when encoder and decoder
 * still agree with each other.
 */
#include "ferrow/shared/proto/client_message.hpp"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/test_support/bytes.hpp"
#include "ferrow/test_support/wire_samples.hpp"

namespace ferrow::proto {
namespace {

using test::Bytes;
using test::from_hex;

TEST(ClientMessageTest, EveryVariantEncodesToItsSize) {
  // Collects the variant index of each sample. Duplicates collapse in the set, so its final size
  // equals kClientMessageCount only if each message type has at least one sample; a new type
  // without one fails there.
  std::set<std::size_t> covered;
  for (const auto& [message, size] : test::client_samples()) {
    SCOPED_TRACE(client_message_name(message));
    covered.insert(message.index());
    const auto body = encode_client_message(message);
    EXPECT_EQ(body.size(), size);
    EXPECT_EQ(client_message_size(message), size);
    // The body starts with the wire index.
    EXPECT_EQ(wire::decode<std::uint32_t>(body).value(), message.index());
    EXPECT_EQ(encode_client_message(message), body) << "a second encoding differs";
    const auto decoded = decode_client_message(body);
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    EXPECT_EQ(decoded.value(), message);
  }
  EXPECT_EQ(covered.size(), kClientMessageCount);
}

// One message and its complete body, index included; what labels the failure trace.
struct ImageCase {
  const char* what;
  ClientMessage message;
  std::vector<std::uint8_t> bytes;
};

TEST(ClientMessageTest, ByteImages) {
  using namespace client_msg;
  // The region image, traced: 13000000 is message 19, then come the u32 2, map template 7, the
  // single byte 1, drop target 1 and the u64 0x0102, stored low byte first as 02 01 and six zeros.
  // MapDefault has no fields, so its image ends after drop target 0. Equipment slots travel as
  // text, such as "Quick:12", and not as an index.
  const ImageCase cases[] = {
      {"Connect with an empty token", Connect{"0.3.2", ""},
       from_hex("00000000 0500000000000000 302e332e32 0000000000000000")},
      {"OpenMenu storage", OpenMenu{menu_target::Inventory{}}, from_hex("1c000000 03000000")},
      {"OpenMenu loot container", OpenMenu{menu_target::Container{7, 9}},
       from_hex("1c000000 04000000 0700000000000000 0900000000000000")},
      {"OpenMenu cargo pad", OpenMenu{menu_target::CargoPad{5}},
       from_hex("1c000000 0c000000 0500000000000000")},
      {"InitiatePartyDrop to a region",
       InitiatePartyDrop{2, MapTemplate::IndustrialComplex, 1, drop_target::Region{0x0102}},
       from_hex("13000000 02000000 07000000 01 01000000 0201000000000000")},
      {"InitiatePartyDrop to the map default",
       InitiatePartyDrop{0, MapTemplate::Hideout, 0, drop_target::MapDefault{}},
       from_hex("13000000 00000000 00000000 00 00000000")},
      {"Quick slot 12", UnequipSlot{EquipmentSlot::quick(12)}, Bytes().u32(32).str("Quick:12")},
      {"WeaponSecondary", SelectEquipmentSlot{EquipmentSlot::weapon_secondary()},
       Bytes().u32(56).str("WeaponSecondary")},
      {"ItemKind 161 with map template 2",
       UseAmmoItem{ItemKind::encrypted_location_data(MapTemplate::IntroCorridor)},
       from_hex("0d000000 a1000000 02000000")},
      {"ItemKind 162 with id 40000", ItemKindRequestB{ItemKind::map_key({40000})},
       from_hex("2b000000 a2000000 409c0000")},
      {"ItemKind 0", UseAmmoItem{ItemKindTag::AmmoLightKinetic}, from_hex("0d000000 00000000")},
      {"quick slot with a medical item", UseQuickSlot{2, std::nullopt}, from_hex("37000000 02 00")},
      {"quick slot with a throwable", UseQuickSlot{2, Vec2{1.0f, -2.0f}},
       Bytes().u32(55).u8(2).u8(1).f32(1.0f).f32(-2.0f)},
      {"settings without the extra value", UpdateSettings{1, std::nullopt}, from_hex("43000000 01 00")},
      {"settings with the extra value", UpdateSettings{0, BoundedIndex<13>(12)},
       from_hex("43000000 00 01 0c000000")},
      {"grid cell", EquipFromGrid{{3, 4}, EquipmentSlot::armor()},
       Bytes().u32(30).u32(0).u8(3).u8(4).str("Armor")},
      {"cargo move without target", CargoMoveA{{1, 2}, 3, 4, std::nullopt, BoundedIndex<4>(1)},
       from_hex("26000000 00000000 01 02 03000000 04 00 01000000")},
      {"cargo move with target", CargoMoveB{{1, 2}, 3, 4, GridPoint{7, 8}, BoundedIndex<4>(3)},
       from_hex("27000000 00000000 01 02 03000000 04 01 07 08 03000000")},
      {"pane move", PaneMove{1, 2, 3, 4, BoundedIndex<4>(1), 5},
       from_hex("29000000 01 02 03 04 01000000 05")},
      {"repair an equipped item", RepairItem{item_location::Equipped{EquipmentSlot::armor()}},
       Bytes().u32(52).u32(1).str("Armor")},
      {"extract a mod", ExtractMod{item_location::Grid{1, 2}, ItemKindTag::ModStabilizer},
       from_hex("4a000000 00000000 01 02 72000000")},
      {"input", Input{7, {1.0f, -1.0f}, 5}, Bytes().u32(4).u32(7).f32(1.0f).f32(-1.0f).u8(5)},
      {"aim", AimUpdate{8, 0.5f, {2.0f, 3.0f}}, Bytes().u32(5).u32(8).f32(0.5f).f32(2.0f).f32(3.0f)},
      {"ping", Ping{0}, from_hex("15000000 0000000000000000")},
      {"place ping", PlacePing{{1.0f, 2.0f}, BoundedIndex<4>(2)}, Bytes().u32(71).f32(1.0f).f32(2.0f).u32(2)},
      {"launch cargo", LaunchCargo{0x1122334455667788u}, from_hex("4b000000 8877665544332211")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto body = encode_client_message(c.message);
    // Compared as hex text so that a mismatch prints readable bytes. The decode below starts from
    // the literal bytes and not from body, which tests the decoder on its own even if the encoder
    // is wrong.
    EXPECT_EQ(test::to_hex(body), test::to_hex(c.bytes));
    EXPECT_EQ(decode_client_message(c.bytes).value(), c.message);
  }
}

// A body that must fail to decode, with the full text of the error it gives.
struct DecodeErrorCase {
  const char* what;
  std::vector<std::uint8_t> body;
  std::string text;
};

// The small shared types are decoded inside server messages as well.
TEST(ClientMessageTest, SmallTypesRejectBadValues) {
  // Apart from the first and last rows, each body opens with the index of a message that carries
  // the type under test. The bad variant indexes are the first ones past the end: 76 for messages
  // numbered 0 to 75, 4 for rotations 0 to 3. The grid cell row uses message 30 and leaves out its
  // slot string, yet the expected error names the tag, so the tag has to be checked before the
  // rest is read.
  const DecodeErrorCase cases[] = {
      {"message index 76", Bytes().u32(76),
       "invalid value: integer `76`, expected variant index 0 <= i < 76"},
      {"item kind 163", Bytes().u32(13).u32(163),
       "invalid value: integer `163`, expected variant index 0 <= i < 163"},
      {"map template 13", Bytes().u32(13).u32(161).u32(13),
       "invalid value: integer `13`, expected variant index 0 <= i < 13"},
      {"slot index too large", Bytes().u32(32).str("Quick:256"),
       "invalid Quick slot index `256`: number too large to fit in target type"},
      {"slot name in lower case", Bytes().u32(32).str("armor"), "unknown EquipmentSlot `armor`"},
      {"empty quick index", Bytes().u32(32).str("Quick:"),
       "invalid Quick slot index ``: cannot parse integer from empty string"},
      {"menu target 14", Bytes().u32(28).u32(14),
       "invalid value: integer `14`, expected variant index 0 <= i < 14"},
      {"drop target 2", Bytes().u32(19).u32(0).u32(0).u8(0).u32(2),
       "invalid value: integer `2`, expected variant index 0 <= i < 2"},
      {"mission 13", Bytes().u32(23).u32(13),
       "invalid value: integer `13`, expected variant index 0 <= i < 13"},
      {"grid cell tag 1", Bytes().u32(30).u32(1).u8(0).u8(0),
       "invalid value: integer `1`, expected variant index 0 <= i < 1"},
      {"item location 2", Bytes().u32(52).u32(2),
       "invalid value: integer `2`, expected variant index 0 <= i < 2"},
      {"rotation 4", Bytes().u32(40).u32(0).u8(0).u8(0).u32(0).u8(0).u8(0).u32(4),
       "invalid value: integer `4`, expected variant index 0 <= i < 4"},
      {"debug channel 10", Bytes().u32(20).u32(10).u8(1),
       "invalid value: integer `10`, expected variant index 0 <= i < 10"},
      {"aiming byte 2", Bytes().u32(9).u8(2), "invalid u8 while decoding bool, expected 0 or 1, found 2"},
      {"quick slot target tag 3", Bytes().u32(55).u8(0).u8(3), "tag for enum is not valid, found 3"},
      {"body of 3 bytes", from_hex("00 00 00"), "io error: unexpected end of file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = decode_client_message(c.body);
    // Stops the test here if decoding succeeded, before error() is read from a result that holds a
    // value.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().text(), c.text);
  }
}

TEST(ClientMessageTest, ConnectCarriesTheClientVersion) {
  // Only token is named, so client_version takes its default member value. A new default changes
  // the expectation below, while the Connect byte image passes its version explicitly and is
  // unaffected.
  const client_msg::Connect connect{.token = "abc"};
  EXPECT_EQ(connect.client_version, "0.3.2");
  // Connect is index 0 and LaunchCargo index 75, so both ends of the name lookup are checked.
  EXPECT_EQ(client_message_name(ClientMessage(connect)), "Connect");
  EXPECT_EQ(client_message_name(ClientMessage(client_msg::LaunchCargo{})), "LaunchCargo");
}

}  // namespace
}  // namespace ferrow::proto
