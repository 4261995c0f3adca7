/*
 * Checks world updates, which are sent either as a whole snapshot or as a delta against an earlier
 * tick, told apart by a leading u32 index. The delta tests build their bodies by hand in
 * delta_bytes, so its field order is the layout being tested; the keyframe tests put an index
 * before an encoded sample snapshot. Failing bodies go through error_of and are compared by text.
 * The last test wraps both forms in server messages, which put one more index in front.
 */
#include "ferrow/shared/proto/world_update.hpp"

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/test_support/bytes.hpp"

#include "snapshot_samples.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::proto {
namespace {

using test::Bytes;
using wire::WireError;

// Gives "decoded" for a body that is accepted, so an unexpected success is reported as a text
// mismatch.
std::string error_of(const std::vector<std::uint8_t>& body) {
  const auto result = decode_world_update(std::span<const std::uint8_t>(body));
  return result.ok() ? std::string("decoded") : result.error().text();
}

// A delta's bytes: the header with `in_match` as given, an empty local player
// delta, empty sequences but for corpses (one removal) and particle emitters
// (one full record), and an empty tail.
Bytes delta_bytes(const Bytes& in_match) {
  // Unlike in a full snapshot, corpses stand before particle emitters here, and both come ahead of
  // the tail, whose lists then follow without a gap between placed mines and damage numbers.
  Bytes bytes;
  // Index 1 selects the delta. in_match is passed as raw bytes, tag included, so that callers can
  // also send an absent or a malformed one.
  bytes.u32(1).u64(7).u32(1201).u32(90).f32(20.25f).u32(0xdeadbeef).raw(in_match.data());
  // The count of 2 covers the mask and the id; a mask of 0 means that no field follows.
  bytes.u64(2).u64(0).u64(1);                         // local player: count, mask, id
  for (int kind = 0; kind < 5; ++kind) bytes.u64(0);  // players .. throwables
  bytes.u64(1).u32(2).u64(9);                         // corpses: Removed 9
  bytes.u64(1).u32(1).raw(samples::encode(samples::emitter(500)));
  for (int list = 0; list < 7; ++list) bytes.u64(0);  // area effects .. damage numbers
  bytes.u8(0).u8(0);                                  // interaction focus, debug data
  for (int list = 0; list < 7; ++list) bytes.u64(0);  // entity marks .. marked ids
  return bytes.u32(1);
}

TEST(WorldUpdateTest, DeltaLayoutHeaderSequencesAndTail) {
  // Tag 1 with value 0 is "present and false". It must stay distinct from the absent field tested
  // at the end, which is a single 0 byte.
  const auto body = delta_bytes(Bytes().u8(1).u8(0)).data();
  const WorldUpdate update = decode_world_update(std::span<const std::uint8_t>(body)).value();
  const DeltaWorldSnapshot& delta = std::get<world_update::Delta>(update).value;
  EXPECT_EQ(delta.instance_id, 7u);
  EXPECT_EQ(delta.tick, 1201u);
  EXPECT_EQ(delta.acked_input_sequence, 90u);
  EXPECT_EQ(delta.world_time, 20.25f);
  EXPECT_EQ(delta.base_tick, 0xdeadbeefu);
  EXPECT_EQ(delta.in_match, std::optional<bool>(false));
  EXPECT_EQ(delta.local_player.entity_id, 1u);
  ASSERT_EQ(delta.corpses.size(), 1u);
  EXPECT_EQ(std::get<delta_entry::Removed>(delta.corpses[0]).value, 9u);
  ASSERT_EQ(delta.particle_emitters.size(), 1u);
  EXPECT_EQ(*std::get<delta_entry::Full<ParticleEmitterSnapshot>>(delta.particle_emitters[0]).value,
            samples::emitter(500));
  EXPECT_EQ(delta.tail.highlight_style, HighlightStyle::MarkerA);
  EXPECT_EQ(encode_world_update(update), body);

  // The temporary bytes live until the end of this full expression, so the span stays valid during
  // the decode.
  const auto absent = decode_world_update(std::span<const std::uint8_t>(delta_bytes(Bytes().u8(0)).data()));
  EXPECT_FALSE(std::get<world_update::Delta>(absent.value()).value.in_match.has_value());
}

TEST(WorldUpdateTest, Failures) {
  const auto keyframe = samples::encode(samples::world());
  // Particle emitters sent where the corpses stand: the emitter's full record
  // is read as a corpse and the decode fails.
  Bytes swapped;
  // The same header and local player as a valid delta, with in_match absent. Only the contents of
  // the two sequences change places.
  swapped.u32(1).u64(7).u32(1).u32(1).f32(1).u32(0).u8(0).u64(2).u64(0).u64(1);
  for (int kind = 0; kind < 5; ++kind) swapped.u64(0);
  swapped.u64(1).u32(1).raw(samples::encode(samples::emitter(500))).u64(1).u32(2).u64(9);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> body;
    std::string error;
  };
  // The index case carries a complete keyframe, so nothing but the index can be at fault. The two
  // in_match cases differ in which byte is 2: the tag or the value behind it. A local player needs
  // at least its mask, so a count of 0 is refused. A single byte is too short for the u32 index.
  const Case cases[] = {
      {"index 2", Bytes().u32(2).raw(keyframe).data(), WireError::invalid_variant_index(2, 2).text()},
      {"in_match tag 2", delta_bytes(Bytes().u8(2)).data(), WireError::invalid_tag(2).text()},
      {"in_match bool 2", delta_bytes(Bytes().u8(1).u8(2)).data(), WireError::invalid_bool(2).text()},
      {"local player count 0", Bytes().u32(1).u64(7).u32(1).u32(1).f32(1).u32(0).u8(0).u64(0).data(),
       "invalid length 0, expected a bitmask-encoded delta sequence"},
      {"no index", Bytes().u8(0).data(), WireError::end_of_input().text()},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.body), c.error) << c.name;
  // A corpse's visual state would be read from the emitter's velocity.
  const auto misread = std::bit_cast<std::uint32_t>(samples::emitter(500).velocity.x);
  EXPECT_EQ(error_of(swapped.data()), WireError::invalid_variant_index(misread, 3).text());
}

TEST(WorldUpdateTest, KeyframeFollowsItsIndex) {
  const WorldSnapshot snapshot = samples::world();
  const auto body = Bytes().u32(0).raw(samples::encode(snapshot)).data();
  const WorldUpdate update = decode_world_update(std::span<const std::uint8_t>(body)).value();
  EXPECT_EQ(std::get<world_update::Keyframe>(update).value, snapshot);
}

TEST(WorldUpdateTest, ServerMessagesCarrySnapshotsAndUpdates) {
  const WorldSnapshot snapshot = samples::world();
  const auto snapshot_bytes = samples::encode(snapshot);

  // Message index 2, then the instance id, then the snapshot. The id 77 belongs to the message and
  // is separate from the instance_id inside the snapshot.
  const auto joined = decode_server_message(Bytes().u32(2).u64(77).raw(snapshot_bytes)).value();
  EXPECT_EQ(server_message_name(joined), "InstanceJoined");
  const auto& instance = std::get<server_msg::InstanceJoined>(joined);
  EXPECT_EQ(instance.instance_id, 77u);
  EXPECT_EQ(*instance.snapshot, snapshot);

  // Two indices in a row: 3 selects the message, 0 the keyframe within it.
  const auto updated = decode_server_message(Bytes().u32(3).u32(0).raw(snapshot_bytes)).value();
  const auto& update = *std::get<server_msg::WorldUpdate>(updated).value;
  EXPECT_EQ(std::get<world_update::Keyframe>(update).value, snapshot);
  EXPECT_EQ(encode_server_message(updated), Bytes().u32(3).u32(0).raw(snapshot_bytes).data());
}

}  // namespace
}  // namespace ferrow::proto
