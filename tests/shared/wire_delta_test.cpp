#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/wire/json.hpp"
#include "ferrow/test_support/bytes.hpp"

// The bitmask-encoded delta form, on a record shaped like the entity deltas:
// a u16 mask, the id, then fields present by bit, one of them (bit 9) read
// before a lower bit.
namespace ferrow::wire {
namespace {

using test::Bytes;

struct ProbeDelta {
  static constexpr std::string_view kName = "ProbeDelta";
  using Mask = std::uint16_t;
  Mask mask = 0;
  std::uint64_t entity_id = 0;
  Masked<Vec2> position;
  Masked<float> recoil;
  Masked<float> health;
  Masked<std::optional<float>> shield;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position, Bit{1});
    v("recoil", s.recoil, Bit{9});
    v("health", s.health, Bit{4});
    v("shield", s.shield, Bit{6});
  }
  friend bool operator==(const ProbeDelta&, const ProbeDelta&) = default;
};

Result<ProbeDelta, WireError> decode_delta(const std::vector<std::uint8_t>& body) {
  return decode<ProbeDelta>(body);
}

TEST(WireDeltaTest, ElementCountZeroFailsBeforeTheMask) {
  EXPECT_EQ(decode_delta(Bytes().u64(0)).error().text(),
            "invalid length 0, expected a bitmask-encoded delta sequence");
  EXPECT_EQ(decode_delta(Bytes().u64(0).u16(0xffff).u64(1)).error().text(),
            "invalid length 0, expected a bitmask-encoded delta sequence");
}

TEST(WireDeltaTest, ElementCountOneReadsTheMaskThenMissesTheId) {
  EXPECT_EQ(decode_delta(Bytes().u64(1).u16(0)).error().text(), "missing entity_id");
  EXPECT_EQ(decode_delta(Bytes().u64(1).u8(0)).error(), WireError::end_of_input());
}

TEST(WireDeltaTest, PresentFieldsFollowTheWireOrderNotTheBitOrder) {
  // Bits 1, 4 and 9: position, then recoil (bit 9), then health (bit 4).
  const auto body = Bytes().u64(5).u16(0x212).u64(7).f32(1.0f).f32(2.0f).f32(0.5f).f32(50.0f).data();
  const ProbeDelta delta = decode_delta(body).value();
  EXPECT_EQ(delta.entity_id, 7u);
  EXPECT_EQ(delta.position.value(), (Vec2{1.0f, 2.0f}));
  EXPECT_EQ(delta.recoil.value(), 0.5f);
  EXPECT_EQ(delta.health.value(), 50.0f);
  EXPECT_FALSE(delta.shield.present());
  EXPECT_EQ(encode(delta), body);
}

// The fixed-size fields a mask selects are checked for once, as one run; a
// record cut short anywhere fails as reading field by field does.
TEST(WireDeltaTest, ARecordCutShortAnywhereFailsAtTheEndOfTheInput) {
  // Bits 1, 4 and 9: position, recoil and health, all of a fixed size.
  const auto body = Bytes().u64(5).u16(0x212).u64(7).f32(1.0f).f32(2.0f).f32(0.5f).f32(50.0f).data();
  ASSERT_TRUE(decode_delta(body).ok());
  for (std::size_t size = 0; size < body.size(); ++size) {
    const std::vector<std::uint8_t> cut(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(decode_delta(cut).error(), WireError::end_of_input()) << size << " of " << body.size() << " bytes";
  }
}

TEST(WireDeltaTest, AFieldWithoutAnElementLeftIsMissing) {
  struct Case {
    std::uint64_t count;
    std::string error;
  };
  // Bits 1, 4, 6 and 9 set: position, recoil, health, shield in wire order.
  const Case cases[] = {
      {2, "missing position"}, {3, "missing recoil"}, {4, "missing health"}, {5, "missing shield"}};
  for (const auto& c : cases) {
    const auto body = Bytes().u64(c.count).u16(0x252).u64(7).f32(1).f32(2).f32(3).f32(4).u8(1).f32(5).data();
    EXPECT_EQ(decode_delta(body).error().text(), c.error) << "count " << c.count;
  }
}

TEST(WireDeltaTest, UnassignedBitsReadNothing) {
  for (const std::uint16_t mask : {0x0001, 0x8000, 0x0400, 0xfc01}) {
    const auto body = Bytes().u64(2).u16(mask).u64(3).data();
    const auto delta = decode_delta(body);
    ASSERT_TRUE(delta.ok()) << mask;
    EXPECT_EQ(delta->entity_id, 3u);
    EXPECT_FALSE(delta->position.present() || delta->recoil.present() || delta->health.present() ||
                 delta->shield.present());
    // They travel on as they came.
    EXPECT_EQ(encode(delta.value()), body);
  }
}

TEST(WireDeltaTest, SurplusElementsAreNotSkipped) {
  // The first record claims 9 elements but carries 3: the second record
  // starts right after its last present field.
  const auto first = Bytes().u64(9).u16(0x10).u64(1).f32(10.0f).data();
  const auto second = Bytes().u64(2).u16(0).u64(2).data();
  const auto body = Bytes().u64(2).raw(first).raw(second).data();
  const auto deltas = decode<std::vector<ProbeDelta>>(body).value();
  ASSERT_EQ(deltas.size(), 2u);
  EXPECT_EQ(deltas[0].health.value(), 10.0f);
  EXPECT_EQ(deltas[1].entity_id, 2u);
}

TEST(WireDeltaTest, OptionalFieldsHaveThreeStates) {
  const auto absent = decode_delta(Bytes().u64(2).u16(0).u64(1)).value();
  const auto cleared = decode_delta(Bytes().u64(3).u16(0x40).u64(1).u8(0)).value();
  const auto set = decode_delta(Bytes().u64(3).u16(0x40).u64(1).u8(1).f32(8.0f)).value();
  EXPECT_FALSE(absent.shield.present());
  ASSERT_TRUE(cleared.shield.present());
  EXPECT_FALSE(cleared.shield.value().has_value());
  ASSERT_TRUE(set.shield.present());
  EXPECT_EQ(set.shield.value(), 8.0f);
  EXPECT_EQ(decode_delta(Bytes().u64(3).u16(0x40).u64(1).u8(2)).error().text(),
            "tag for enum is not valid, found 2");

  EXPECT_EQ(dump_json(to_json(absent)), R"({"entity_id":1})");
  EXPECT_EQ(dump_json(to_json(cleared)), R"({"entity_id":1,"shield":null})");
  EXPECT_EQ(dump_json(to_json(set)), R"({"entity_id":1,"shield":8})");
  for (const auto& delta : {absent, cleared, set}) {
    EXPECT_EQ(from_json<ProbeDelta>(parse_json(dump_json(to_json(delta))).value()).value(), delta);
  }
  EXPECT_EQ(debug_text(cleared), "ProbeDelta { entity_id: 1, shield: None }");
}

TEST(WireDeltaTest, EncodingCountsThePresentFields) {
  ProbeDelta delta;
  delta.entity_id = 4;
  delta.health = 1.5f;
  delta.shield = std::optional<float>();
  const auto body = encode(delta);
  EXPECT_EQ(body, Bytes().u64(4).u16(0x50).u64(4).f32(1.5f).u8(0).data());
  EXPECT_EQ(body.size(), encoded_size(delta));
  // A stale bit of an assigned field does not survive once the field is absent.
  delta.mask = 0x2;
  EXPECT_EQ(encode(delta), body);
}

}  // namespace
}  // namespace ferrow::wire
