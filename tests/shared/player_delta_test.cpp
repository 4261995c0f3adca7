/*
 * Checks how a player delta is read from and written to bytes. A record starts with an element
 * count, a 64-bit mask and an entity id, followed by one value for each mask bit that stands for a
 * field. The count includes the mask and the id, so three fields need a count of 5. Most tests
 * build bytes by hand and pass them to the local decode helper, while the last one encodes a delta
 * and decodes it again.
 */
#include "ferrow/shared/proto/player_delta.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/test_support/bytes.hpp"

#include "snapshot_samples.hpp"

namespace ferrow::proto {
namespace {

using test::Bytes;

// The widening to 64 bits comes before the shift because bits up to 63 are used, and shifting a
// 32-bit value that far is undefined. Naming a bit twice has no further effect.
std::uint64_t bits(std::initializer_list<unsigned> set) {
  std::uint64_t mask = 0;
  for (const unsigned bit : set) mask |= std::uint64_t{1} << bit;
  return mask;
}

// Writes the count as given instead of deriving it from the mask, so tests can make the two
// disagree. The entity id is 40 throughout.
Bytes header(std::uint64_t count, std::uint64_t mask) {
  return Bytes().u64(count).u64(mask).u64(40);
}

// The bytes are held in a local variable because the reader works on them during the call.
// Leftover bytes are checked only on success, since a failed decode may stop anywhere; the check
// is not fatal, so the result is still returned.
Result<PlayerDelta, wire::WireError> decode(const Bytes& bytes) {
  const auto body = bytes.data();
  wire::Reader reader(body);
  auto result = decode_player_delta(reader);
  if (result.ok()) {
    EXPECT_EQ(reader.remaining(), 0u) << "every byte of the record is read, no more";
  }
  return result;
}

// Success becomes the word "decoded", so a case that wrongly passes shows up as a plain string
// mismatch.
std::string error_of(const Bytes& bytes) {
  const auto result = decode(bytes);
  return result.ok() ? std::string("decoded") : result.error().text();
}

TEST(PlayerDeltaTest, ReadOrderIsNotBitOrder) {
  // movement_sway (13), recoil_vector (21), weapon_ammo_clip (14), weapon_clip_size (58)
  const PlayerDelta clip =
      decode(header(6, bits({13, 14, 21, 58})).f32(0.5f).f32(1).f32(2).u8(1).u32(12).u8(1).u32(30)).value();
  // Bit 21 is read before bit 14: after the 0.5 come the two recoil floats, then the clip. Reading
  // in bit order would take the recoil bytes for the clip.
  EXPECT_EQ(clip.movement_sway.value(), 0.5f);
  EXPECT_EQ(clip.recoil_vector.value(), (Vec2{1.0f, 2.0f}));
  EXPECT_EQ(clip.weapon_ammo_clip.value(), std::optional<std::uint32_t>(12));
  EXPECT_EQ(clip.weapon_clip_size.value(), std::optional<std::uint32_t>(30));

  // aiming (18), ads_ramp (59), shield_current (19)
  const PlayerDelta aim = decode(header(5, bits({18, 19, 59})).u8(1).f32(0.25f).u8(0)).value();
  EXPECT_TRUE(aim.aiming.value());
  // Bit 59 is read between bits 18 and 19, so its float comes before the shield's absent tag.
  EXPECT_EQ(aim.ads_ramp.value(), 0.25f);
  EXPECT_EQ(aim.shield_current.value(), std::nullopt);

  // hemorrhage_active (32), quick_slots (33), suppression_buildup (34)
  const PlayerDelta quick = decode(header(5, bits({32, 33, 34}))
                                       .u8(1)
                                       .raw(std::string(5, '\0'))
                                       .u8(1)
                                       .u8(0)
                                       .u32(2)
                                       .u8(0)
                                       .u32(0)
                                       .f32(0.75f))
                                .value();
  EXPECT_TRUE(quick.hemorrhage_active.value());
  // Slots carry no count: five zero bytes are five empty slots, then tag 1 opens the sixth with no
  // kind and the number 2.
  EXPECT_EQ(quick.quick_slots.value()[5], (QuickSlotSummary{std::nullopt, 2, std::nullopt, 0}));
  EXPECT_EQ(quick.suppression_buildup.value(), 0.75f);

  // in_drop_pod (57), then movement_locked (60) last
  const PlayerDelta last = decode(header(4, bits({57, 60})).u8(1).u64(99).u8(1)).value();
  EXPECT_EQ(last.in_drop_pod.value(), std::optional<std::uint64_t>(99));
  EXPECT_TRUE(last.movement_locked.value());
}

TEST(PlayerDeltaTest, RunningOutOfElements) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::string error;
  };
  // The count limits how many elements may be read, and the error names the first field in read
  // order that exceeds it. With bits 14 and 21 and a count of 3, the recoil takes the third
  // element, so the ammo clip is reported although its bit is lower. Bytes that end too early give
  // end of input instead, as with a mask cut after four of its eight bytes.
  const Case cases[] = {
      {"count 0 before the mask", Bytes().u64(0),
       "invalid length 0, expected a bitmask-encoded delta sequence"},
      {"count 1 after the mask", Bytes().u64(1).u64(bits({1, 2})), "missing entity_id"},
      {"count 1, mask cut short", Bytes().u64(1).u32(0), wire::WireError::end_of_input().text()},
      {"bits 1 and 2, count 3", header(3, bits({1, 2})).u64(5), "missing display_name"},
      {"bit 1, count 2", header(2, bits({1})), "missing player_id"},
      {"bit 58 alone, count 2", header(2, bits({58})), "missing weapon_clip_size"},
      {"bits 14 and 58, count 3", header(3, bits({14, 58})).u8(0), "missing weapon_clip_size"},
      {"bits 14 and 21, count 3", header(3, bits({14, 21})).f32(1).f32(2), "missing weapon_ammo_clip"},
      {"bad slot text", header(3, bits({11})).u8(1).u64(1).str("Belt"), "unknown EquipmentSlot `Belt`"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.bytes), c.error) << c.name;
}

TEST(PlayerDeltaTest, EmptyMasksAndMeaninglessBits) {
  // None of these bits stands for a field. They use up no element and no bytes, so a count of 2 is
  // enough, yet the decoded mask keeps them as sent.
  for (const std::uint64_t mask : {std::uint64_t{0}, bits({0}), bits({63}), bits({0, 23, 45, 61})}) {
    const PlayerDelta delta = decode(header(2, mask)).value();
    PlayerDelta bare;
    bare.mask = mask;
    bare.entity_id = 40;
    EXPECT_EQ(delta, bare) << "mask " << mask;
  }
}

TEST(PlayerDeltaTest, OptionalRowsKeepThreeStates) {
  // A set bit followed by tag 0 means the value was cleared; an unset bit means the delta says
  // nothing about it. Mixing these up would wipe values that did not change.
  const PlayerDelta cleared = decode(header(4, bits({15, 53})).u8(0).u8(0)).value();
  EXPECT_EQ(cleared.loaded_ammo_type.value(), std::nullopt);
  EXPECT_EQ(cleared.downed.value(), std::nullopt);
  EXPECT_FALSE(cleared.weapon_type.present());

  const PlayerDelta set = decode(header(3, bits({53})).u8(1).f32(5).f32(30).f32(1)).value();
  EXPECT_EQ(set.downed.value(), (DownedState{5.0f, 30.0f, 1.0f}));

  // A list has no tag of its own, only a length, so an empty list is still a present value.
  const PlayerDelta noises = decode(header(3, bits({46})).u64(0)).value();
  ASSERT_TRUE(noises.visible_noise_events.present());
  EXPECT_TRUE(noises.visible_noise_events.value().empty());
}

TEST(PlayerDeltaTest, RichDeltaRoundTrips) {
  const PlayerSnapshot player = samples::player(3);
  PlayerDelta delta;
  delta.entity_id = 3;
  delta.display_name = player.display_name;
  delta.inventory = player.inventory;
  // Present but holding no table, so bit 11 is set and the equipment is sent as cleared. Leaving
  // the field unassigned would drop it from the mask.
  delta.equipment = std::optional<SharedEquipment>();
  delta.mission_progress = player.mission_progress;
  delta.quick_slots = player.quick_slots;
  delta.visible_noise_events = player.visible_noise_events;
  delta.channeled_action = player.channeled_action;
  delta.movement_locked = true;
  const auto body = samples::encode(delta);
  const PlayerDelta decoded = samples::decode<PlayerDelta>(body).value();
  // The test never sets the mask; it follows from the eight fields assigned above. The expected
  // value then takes it over, because the original delta lacks it.
  EXPECT_EQ(decoded.mask, bits({2, 10, 11, 25, 33, 46, 52, 60}));
  PlayerDelta expected = delta;
  expected.mask = decoded.mask;
  EXPECT_EQ(decoded, expected);
}

}  // namespace
}  // namespace ferrow::proto
