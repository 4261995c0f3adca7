/*
 * Pins the wire format of the map stream. Byte images are written out by hand, decoded into
 * records and compared, and many are encoded again to show that both directions agree. Failing
 * images are matched against the exact error text, so a change of wording or of the order of
 * checks shows up too. The remaining tests cover the JSON and debug forms of tiles and flickers,
 * and the separate checks on map size, chunk position and chunk length that decoding itself does
 * not make.
 */
#include "ferrow/shared/proto/map_stream.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/wire/json.hpp"
#include "ferrow/test_support/bytes.hpp"

namespace ferrow::proto {
namespace {

using test::Bytes;

// Decodes or reports the bytes in hex. A failure does not stop the test: the caller gets a blank
// value to compare, so it never reads a result that is not there.
template <class T>
T decoded(const std::vector<std::uint8_t>& bytes) {
  auto result = wire::decode<T>(bytes);
  EXPECT_TRUE(result.ok()) << result.error().text() << " for " << test::to_hex(bytes);
  return result.ok() ? std::move(result).value() : wire::blank_value<T>();
}

// The counterpart for bad input. If the bytes decode after all, the empty string returned also
// fails the caller's comparison with the expected text.
template <class T>
std::string decode_error(const std::vector<std::uint8_t>& bytes) {
  auto result = wire::decode<T>(bytes);
  EXPECT_FALSE(result.ok()) << "decoded " << test::to_hex(bytes);
  return result.ok() ? std::string() : result.error().text();
}

// A plain tile: floor, kind, roof, level index, tag.
Bytes& plain_tile(Bytes& b, std::uint32_t floor, std::uint32_t kind, std::uint32_t roof, std::uint32_t level,
                  std::uint8_t tag) {
  // Four 32-bit fields and one byte make 17 bytes. A door carries extra fields between kind and
  // roof, so door images have to be written out by hand. The level is given as an index from 0 to
  // 4, standing for levels -2 to 2.
  return b.u32(floor).u32(kind).u32(roof).u32(level).u8(tag);
}

// Only the door's own fields are set; floor, roof, level and tag keep the defaults of Tile, which
// the expected bytes rely on.
Tile door_tile(std::uint8_t open, std::optional<ItemKind> key, std::uint8_t style) {
  Tile tile;
  tile.kind = VolumeType::Door;
  tile.door.open = open;
  tile.door.key = key;
  tile.door.door_style = static_cast<DoorStyle>(style);
  return tile;
}

TEST(MapStreamTest, TilesDecodeFromTheirByteImages) {
  Tile cover;
  // 16 is the highest floor index the decoder takes, and 3 below is the highest roof index, so
  // this tile sits on the upper bounds.
  cover.floor = static_cast<FloorKind>(16);
  cover.kind = VolumeType::ImpassableC;
  cover.roof = static_cast<RoofKind>(3);
  cover.level = 2;
  cover.tag = 0xab;
  Tile low;
  low.level = -2;
  Tile keyed = door_tile(1, ItemKind(ItemKindTag::Scrap), 3);
  keyed.level = 0;

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    Tile tile;
  };
  // Each image needs its own builder, since appending to a shared one would put the earlier bytes
  // in front of the next case.
  Bytes b1, b2, b3, b4;
  const std::vector<Case> cases = {
      {"kind 14 is 17 bytes", plain_tile(b1, 16, 14, 3, 4, 0xab), cover},
      {"level index 0 is -2", plain_tile(b2, 0, 0, 0, 0, 0), low},
      {"a closed door without key is 23 bytes",
       b3.u32(0).u32(15).u8(0).u8(0).u32(0).u32(0).u32(2).u8(0).data(), door_tile(0, std::nullopt, 0)},
      {"a door with key", b4.u32(0).u32(15).u8(1).u8(1).u32(6).u32(3).u32(0).u32(2).u8(0).data(), keyed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decoded<Tile>(c.bytes), c.tile);
    // Encoding must give back the same bytes, which also catches a field that decodes to a default
    // without being read.
    EXPECT_EQ(wire::encode(c.tile), c.bytes);
  }
  EXPECT_EQ(cases[0].bytes.size(), 17u);
  // Floor 4, kind 4, open 1, absent key 1, style 4, roof 4, level 4 and tag 1 add up to 23. A
  // missing key costs only its marker byte.
  EXPECT_EQ(cases[2].bytes.size(), 23u);
}

TEST(MapStreamTest, TileFieldsOutOfRangeFail) {
  const std::string end = "io error: unexpected end of file";
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string error;
  };
  Bytes b[8];
  // The door images stop right at the bad field. The decoder must therefore reject a value as soon
  // as it reads it; reading on first would report the end of the input instead.
  const std::vector<Case> cases = {
      {"floor", plain_tile(b[0], 17, 0, 0, 2, 0),
       "invalid value: integer `17`, expected variant index 0 <= i < 17"},
      {"kind", plain_tile(b[1], 0, 26, 0, 2, 0),
       "invalid value: integer `26`, expected variant index 0 <= i < 26"},
      {"roof", plain_tile(b[2], 0, 0, 4, 2, 0),
       "invalid value: integer `4`, expected variant index 0 <= i < 4"},
      {"level", plain_tile(b[3], 0, 0, 0, 5, 0),
       "invalid value: integer `5`, expected variant index 0 <= i < 5"},
      {"door open", b[4].u32(0).u32(15).u8(2).data(),
       "invalid u8 while decoding bool, expected 0 or 1, found 2"},
      {"door key tag", b[5].u32(0).u32(15).u8(0).u8(7).data(), "tag for enum is not valid, found 7"},
      {"door style", b[6].u32(0).u32(15).u8(0).u8(0).u32(4).data(),
       "invalid value: integer `4`, expected variant index 0 <= i < 4"},
      {"no tag byte", b[7].u32(0).u32(0).u32(0).u32(2).data(), end},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_error<Tile>(c.bytes), c.error);
  }
}

TEST(MapStreamTest, TileChangedAndDamageDecode) {
  Tile wall;
  wall.kind = VolumeType::Wall;
  // The auto variable is a copy of the temporary builder, so appending the tile afterwards is
  // valid.
  auto change_bytes = Bytes().u64(77);
  plain_tile(change_bytes, 0, 1, 0, 2, 0);
  EXPECT_EQ(decoded<TileChanged>(change_bytes), (TileChanged{77, wall}));

  const auto damage = Bytes().u64(2).u16(3).u16(4).u8(9).u16(65535).u16(0).u8(255).data();
  EXPECT_EQ(decoded<std::vector<TileDamageEntry>>(damage),
            (std::vector<TileDamageEntry>{{3, 4, 9}, {65535, 0, 255}}));
  // A 64-bit count comes first, then 5 bytes per entry (two 16-bit coordinates and one byte)
  // without padding: 8 + 2 * 5 = 18.
  EXPECT_EQ(damage.size(), 8u + 2 * 5);
  // A count far beyond the bytes present ends with end of input, not with a
  // reservation of the declared count.
  EXPECT_EQ(
      decode_error<std::vector<TileDamageEntry>>(Bytes().u64(std::uint64_t{1} << 60).u16(1).u16(2).u8(3)),
      "io error: unexpected end of file");
}

TEST(MapStreamTest, LightFlickerCarriesOnlyItsModesValues) {
  struct Case {
    LightFlicker flicker;
    std::vector<std::uint8_t> bytes;
  };
  // The image length depends on the mode: 4 bytes for Steady, 12 for FadeOut and 16 for the other
  // two. Values that a mode does not carry must decode as 0, or the comparison with the expected
  // flicker fails.
  const std::vector<Case> cases = {
      {{FlickerMode::Steady, 0, 0, 0}, Bytes().u32(0)},
      {{FlickerMode::Flicker, 0.4f, 0.7f, 12.0f}, Bytes().u32(1).f32(0.4f).f32(0.7f).f32(12.0f)},
      {{FlickerMode::Pulse, 0.7f, 1.0f, 2.5f}, Bytes().u32(2).f32(0.7f).f32(1.0f).f32(2.5f)},
      {{FlickerMode::FadeOut, 1.0f, 3.0f, 0}, Bytes().u32(3).f32(1.0f).f32(3.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(wire::debug_text(c.flicker));
    EXPECT_EQ(decoded<LightFlicker>(c.bytes), c.flicker);
    EXPECT_EQ(wire::encode(c.flicker), c.bytes);
  }
  // FadeOut reads exactly two f32: what follows belongs to the next field.
  auto light =
      Bytes().f32(1).f32(2).u32(3).f32(0.5f).f32(4.0f).f32(7.5f).u8(1).u8(2).u8(3).f32(0.9f).u64(11).f32(
          1.5f);
  const auto record = decoded<LightSourceRecord>(light);
  EXPECT_EQ(record.flicker, (LightFlicker{FlickerMode::FadeOut, 0.5f, 4.0f, 0}));
  // Had FadeOut taken a third value, 7.5 would have ended up in the flicker and each later field
  // would have been read four bytes too late.
  EXPECT_EQ(record.radius, 7.5f);
  EXPECT_EQ(record.color, (std::array<std::uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(record.seed, 11u);
  EXPECT_EQ(record.shape, 1.5f);
  EXPECT_EQ(decode_error<LightFlicker>(Bytes().u32(4)),
            "invalid value: integer `4`, expected variant index 0 <= i < 4");
}

// A valid image that other tests compare with and patch by byte offset. The stream type lies at
// 16, the details type at 36, the layout at 76 and dim at 80, so a field added or resized here
// moves the offsets used in StreamMetadataIndicesAreChecked.
Bytes map_metadata_bytes() {
  // The chain ends in a reference to the temporary builder; the move takes its contents over into
  // the returned object instead of copying them.
  return std::move(Bytes()
                       .u64(9)     // instance
                       .u64(1)     // stream_ref
                       .u32(0)     // MapTiles
                       .u64(6)     // total_chunks
                       .u64(0)     // stream_extra
                       .u32(0)     // MapTilesDetails
                       .u64(70)    // width
                       .u64(40)    // height
                       .u64(1234)  // seed
                       .u32(1)
                       .u32(2)
                       .u32(3)
                       .u32(0)     // layout
                       .u32(1)     // dim
                       .f32(0.6f)  // indoor_factor
                       .u8(1));    // indoor_falloff
}

TEST(MapStreamTest, StreamMetadataOfBothKindsDecodes) {
  const auto map = decoded<StreamMetadata>(map_metadata_bytes());
  EXPECT_EQ(map.instance_id, 9u);
  EXPECT_EQ(map.total_chunks, 6u);
  const auto& details = std::get<MapTilesDetails>(map.details);
  EXPECT_EQ(details.width, 70u);
  EXPECT_EQ(details.height, 40u);
  EXPECT_EQ(details.map_seed, 1234u);
  EXPECT_EQ(details.map_values, (std::array<std::uint32_t, 3>{1, 2, 3}));
  // dim travels as a 32-bit index and indoor_falloff as a single byte, yet both become bools in
  // the settings.
  EXPECT_EQ(light_settings(details),
            (LightSettings{.indoor_factor = 0.6f, .dim = true, .indoor_falloff = true}));
  EXPECT_EQ(wire::encode(map), map_metadata_bytes().data());

  // The kind of stream is written twice, once as the data type and once as the index of the
  // details, so both are 1 here.
  const auto entities = Bytes()
                            .u64(9)
                            .u64(2)
                            .u32(1)
                            .u64(3)
                            .u64(0)
                            .u32(1)  // WorldEntitiesDetails
                            .u64(5)
                            .u64(1)  // one area
                            .u64(44)
                            .str("Dock")
                            .u32(1)
                            .u32(2)
                            .u32(30)
                            .u32(20)
                            .data();
  const auto meta = decoded<StreamMetadata>(entities);
  EXPECT_EQ(meta.data_type, StreamDataType::WorldEntities);
  EXPECT_EQ(std::get<WorldEntitiesDetails>(meta.details).areas,
            (std::vector<AreaRecord>{{44, "Dock", 1, 2, 30, 20}}));
  // Also covers the values not compared above, such as the 5 that opens the details.
  EXPECT_EQ(wire::encode(meta), entities);
}

TEST(MapStreamTest, StreamMetadataIndicesAreChecked) {
  // Overwrites four bytes of the valid image, lowest byte first, and leaves the rest intact, so
  // that one index is the only thing wrong. The offset must leave four bytes before the end.
  auto patched = [](std::size_t offset, std::uint32_t value) {
    std::vector<std::uint8_t> bytes = map_metadata_bytes();
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
  };
  const std::string base = "invalid value: integer ";
  EXPECT_EQ(decode_error<StreamMetadata>(patched(16, 2)), base + "`2`, expected variant index 0 <= i < 2");
  EXPECT_EQ(decode_error<StreamMetadata>(patched(36, 2)), base + "`2`, expected variant index 0 <= i < 2");
  // The layout has a single accepted index, so 1 is already out of range.
  EXPECT_EQ(decode_error<StreamMetadata>(patched(76, 1)), base + "`1`, expected variant index 0 <= i < 1");
  EXPECT_EQ(decode_error<StreamMetadata>(patched(80, 2)), base + "`2`, expected variant index 0 <= i < 2");
}

TEST(MapStreamTest, MapChunkDecodesItsTiles) {
  // The header ends with chunk position (2, 1) and a tile count of 2, which must match the number
  // of tiles appended next.
  auto bytes = Bytes().u64(9).u32(0).u64(3).u64(0).u32(0).u64(2).u64(1).u64(2);
  plain_tile(bytes, 0, 1, 0, 2, 0);
  plain_tile(bytes, 5, 0, 1, 3, 7);
  const auto chunk = decoded<StreamChunk>(bytes);
  EXPECT_EQ(chunk.first_counter, 3u);
  const auto& tiles = std::get<MapTilesChunk>(chunk.payload);
  EXPECT_EQ(tiles.chunk_x, 2u);
  EXPECT_EQ(tiles.chunk_y, 1u);
  // Two tiles decode without complaint although a chunk of a real map may need more;
  // check_map_chunk makes that comparison separately.
  ASSERT_EQ(tiles.tiles.size(), 2u);
  EXPECT_EQ(tiles.tiles[0].kind, VolumeType::Wall);
  // Level index 3 on the wire is level 1, as index 2 stands for 0.
  EXPECT_EQ(tiles.tiles[1].level, 1);
  EXPECT_EQ(tiles.tiles[1].tag, 7);
  EXPECT_EQ(wire::encode(chunk), bytes.data());
}

TEST(MapStreamTest, WorldEntityChunkDecodesEveryRecord) {
  // The six lists follow one another, each opened by a 64-bit count, here 1. An optional value is
  // one marker byte, followed by the value only if the marker is 1. Nothing separates the lists,
  // so one wrong width shifts all that follows.
  const auto bytes = Bytes()
                         .u64(9)
                         .u32(1)
                         .u64(0)
                         .u64(0)
                         .u32(1)  // WorldEntitiesChunk
                         .u64(1)  // extraction point
                         .u64(10)
                         .f32(1)
                         .f32(2)
                         .u8(1)
                         .u8(0)
                         .u8(1)
                         .u64(77)
                         .u8(0)
                         .u64(1)  // container
                         .u64(11)
                         .f32(3)
                         .f32(4)
                         .u8(0)
                         .u8(2)
                         .u8(1)
                         .u32(34)
                         .u64(1)  // door
                         .u64(12)
                         .f32(5)
                         .f32(6)
                         .u8(0)
                         .u32(16)
                         .u8(1)
                         .u8(1)
                         .str("red")
                         .u32(3)
                         .u32(1)
                         .u64(1)  // point entity
                         .u64(13)
                         .f32(7)
                         .f32(8)
                         .u32(16)
                         .u64(1)  // prop
                         .u64(14)
                         .f32(9)
                         .f32(10)
                         .u32(100)
                         .u8(4)
                         .u8(1)
                         .u32(20)
                         .u8(0)
                         .u32(3)
                         .u8(1)
                         .u64(1)  // light
                         .f32(11)
                         .f32(12)
                         .u32(0)
                         .f32(3)
                         .u8(9)
                         .u8(8)
                         .u8(7)
                         .f32(0.5f)
                         .u64(99)
                         .f32(2)
                         .data();
  const auto chunk = decoded<StreamChunk>(bytes);
  const auto& lists = std::get<WorldEntitiesChunk>(chunk.payload);
  // The marker 1 brings the value 77 along, while the closing 0 stands alone and gives nullopt.
  EXPECT_EQ(lists.extraction_points,
            (std::vector<ExtractionPointRecord>{{10, {1, 2}, true, false, 77, std::nullopt}}));
  EXPECT_EQ(lists.containers, (std::vector<ContainerRecord>{{11, {3, 4}, false, 2, ContainerType::Stove}}));
  ASSERT_EQ(lists.doors.size(), 1u);
  EXPECT_EQ(lists.doors[0].kind.value(), 16u);
  EXPECT_EQ(lists.doors[0].lock_key, "red");
  EXPECT_EQ(lists.doors[0].style.value(), 3u);
  EXPECT_EQ(lists.point_entities[0].kind.value(), 16u);
  const PropSnapshot& prop = lists.props.at(0);
  EXPECT_EQ(prop.prop_type, PropKind::PlantPot);
  // Health is present with 20 and the maximum is absent, so the two options are read independently
  // of each other.
  EXPECT_EQ(prop.health, 20u);
  EXPECT_EQ(prop.max_health, std::nullopt);
  EXPECT_EQ(prop.orientation.value(), 3u);
  EXPECT_TRUE(prop.flag);
  EXPECT_EQ(lists.lights.at(0).seed, 99u);
  // The round trip covers the fields without a check of their own, such as the positions of doors
  // and props.
  EXPECT_EQ(wire::encode(chunk), bytes);
}

TEST(MapStreamTest, WorldEntityIndicesAreChecked) {
  const std::string base = "invalid value: integer ";
  // Each index here is one past the last accepted value; the chunk test above uses 34, 100 and 16,
  // the highest for container, prop and door. The images end at the bad value, so it has to be
  // rejected before anything further is read.
  EXPECT_EQ(decode_error<ContainerRecord>(Bytes().u64(1).f32(0).f32(0).u8(0).u8(0).u8(1).u32(35)),
            base + "`35`, expected variant index 0 <= i < 35");
  EXPECT_EQ(decode_error<PropSnapshot>(Bytes().u64(1).f32(0).f32(0).u32(101)),
            base + "`101`, expected variant index 0 <= i < 101");
  // Both health options are absent and take only their marker bytes, so the orientation follows
  // directly.
  EXPECT_EQ(decode_error<PropSnapshot>(Bytes().u64(1).f32(0).f32(0).u32(1).u8(0).u8(0).u8(0).u32(4)),
            base + "`4`, expected variant index 0 <= i < 4");
  EXPECT_EQ(decode_error<DoorRecord>(Bytes().u64(1).f32(0).f32(0).u8(0).u32(17)),
            base + "`17`, expected variant index 0 <= i < 17");
  EXPECT_EQ(decode_error<PointEntityRecord>(Bytes().u64(1).f32(0).f32(0).u32(17)),
            base + "`17`, expected variant index 0 <= i < 17");
  // A bool must be exactly 0 or 1; other non-zero bytes are not taken as true.
  EXPECT_EQ(decode_error<ExtractionPointRecord>(Bytes().u64(1).f32(0).f32(0).u8(1).u8(3)),
            "invalid u8 while decoding bool, expected 0 or 1, found 3");
}

TEST(MapStreamTest, TilesAndFlickersReadBackFromTheirJson) {
  const Tile door = door_tile(1, ItemKind(ItemKindTag::Wire), 2);
  const auto json = wire::to_json(door);
  // The JSON keeps the wire's index for the level, so level 0 appears as 2, while the key is
  // written by name and the door style as a number.
  EXPECT_EQ(
      wire::dump_json(json),
      R"({"floor":0,"kind":{"Door":{"open":true,"key":"Wire","door_style":2}},"roof":0,"level":2,"tag":0})");
  EXPECT_EQ(wire::from_json<Tile>(json).value(), door);
  const LightFlicker pulse{FlickerMode::Pulse, 0.5f, 1.0f, 4.0f};
  EXPECT_EQ(wire::from_json<LightFlicker>(wire::to_json(pulse)).value(), pulse);
  EXPECT_EQ(wire::debug_text(pulse), "Pulse { a: 0.5, b: 1.0, c: 4.0 }");
}

TEST(MapStreamTest, MapSizesBeyondTheCapsAreRefused) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::uint64_t width;
    std::uint64_t height;
    bool accepted;
  };
  // Two limits apply: 4096 per side and 4,194,304 tiles in all. 2048 x 2048 and 4096 x 1024 reach
  // the tile limit exactly, one more row exceeds it, and 4097 x 1 fails on its side alone. The
  // huge sizes matter because their 64-bit product wraps: 2^32 x 2^32 gives 0, which a check of
  // the product alone would accept. An empty map is allowed.
  const Case cases[] = {
      {70, 40, true},     {0, 0, true},        {2048, 2048, true},
      {4096, 1024, true}, {4096, 1025, false}, {4097, 1, false},
      {1, 4097, false},   {kMax, kMax, false}, {std::uint64_t{1} << 32, std::uint64_t{1} << 32, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(check_map_size(c.width, c.height).ok(), c.accepted);
  }
}

TEST(MapStreamTest, ChunkSpansFollowTheMapsEdges) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::uint64_t cx;
    std::uint64_t cy;
    std::optional<ChunkSpan> span;
  };
  // A 70 x 40 map: three columns of chunks, the last 6 wide; two rows, the last 8 high.
  const Case cases[] = {
      {0, 0, ChunkSpan{0, 0, 32, 32}},
      {2, 0, ChunkSpan{64, 0, 6, 32}},
      {2, 1, ChunkSpan{64, 32, 6, 8}},
      {3, 0, std::nullopt},
      {0, 2, std::nullopt},
      {kMax / 32 + 1, 0, std::nullopt},  // 32 * cx wraps to 0
      {0, kMax, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "chunk " << c.cx << "," << c.cy);
    // For chunk (2, 1) the span starts at (64, 32) and is cut to 70 - 64 = 6 by 40 - 32 = 8 tiles.
    // The position must be checked before it is multiplied by 32, or a wrapped column would pass
    // as column 0.
    const auto span = chunk_span(c.cx, c.cy, 70, 40);
    // Stops the test on a mismatch, so value() below is reached only when a span exists.
    ASSERT_EQ(span.ok(), c.span.has_value());
    if (c.span) {
      EXPECT_EQ(span.value(), *c.span);
    }
  }
  // Rows lie 32 tiles apart even in a narrow chunk, and the last row needs only its own width:
  // seven full rows and 6 tiles make 230, not 6 * 8.
  EXPECT_EQ(ChunkSpan({64, 32, 6, 8}).tiles_needed(), 32u * 7 + 6);
}

TEST(MapStreamTest, ShortChunksAreRefused) {
  // Holds exactly the 230 tiles needed, so removing a single one below must be enough for a
  // refusal.
  MapTilesChunk corner{2, 1, std::vector<Tile>(32 * 7 + 6)};
  EXPECT_TRUE(check_map_chunk(corner, 70, 40).ok());
  corner.tiles.pop_back();
  const auto refused = check_map_chunk(corner, 70, 40);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "Chunk (2, 1) holds 229 tiles where the map needs 230");
  // A full chunk needs 32 * 31 + 32 = 1024 tiles, so an empty list is refused as well.
  EXPECT_FALSE(check_map_chunk(MapTilesChunk{0, 0, {}}, 70, 40).ok());
}

}  // namespace
}  // namespace ferrow::proto
