#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/light_map.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/world_entities.hpp"
#include "ferrow/shared/result.hpp"
#include "ferrow/shared/tile.hpp"
#include "ferrow/shared/wire/json_fwd.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "ferrow/shared/wire/types.hpp"
#include "ferrow/shared/wire/writer.hpp"

// Map streaming: the tile record on the wire, single tile changes and tile
// damage, and the metadata and chunks of the two streams (map tiles and world
// entities) a server sends when a client enters an instance.
//
// In a server message these records are the payloads of TileChanged (28),
// TileDamage (29, a list of `TileDamageEntry`), StreamMetadata (32) and
// StreamChunk (33); the world-entity records and deltas are in
// proto/world_entities.hpp.
namespace ferrow::wire {

// Tile travels as the fields of `proto::WireTile` (below).
template <>
struct CustomCodec<Tile> {
  static std::size_t size(const Tile& value);
  static void write(Writer& writer, const Tile& value);
  static void read(Reader& reader, Tile& value);
};
template <>
struct CustomJson<Tile> {
  static Json write(const Tile& value);
  static void read(JsonReader& reader, const Json& node, Tile& value);
};
template <>
struct CustomText<Tile> {
  static void write(std::string& out, const Tile& value);
};

}  // namespace ferrow::wire

namespace ferrow::proto {

using wire::BoundedIndex;
using wire::Unit;

// ---- the tile record on the wire ----

// The payload of a door tile.
struct DoorTile {
  static constexpr std::string_view kName = "Door";
  bool open = false;
  std::optional<ItemKind> key;
  BoundedIndex<kDoorStyleCount> door_style;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("open", s.open);
    v("key", s.key);
    v("door_style", s.door_style);
  }
  friend bool operator==(const DoorTile&, const DoorTile&) = default;
};

// What occupies a cell, as the wire carries it: the VolumeType index, with the
// door's payload after index 15.
namespace tile_kind {
using Open = Unit<"Open">;
using Wall = Unit<"Wall">;
using WallA = Unit<"WallA">;
using BarrierTall = Unit<"BarrierTall">;
using ImpassableA = Unit<"ImpassableA">;
using WallB = Unit<"WallB">;
using WallC = Unit<"WallC">;
using WindowLow = Unit<"WindowLow">;
using CoverTall = Unit<"CoverTall">;
using CoverLow = Unit<"CoverLow">;
using BarrierLow = Unit<"BarrierLow">;
using BarrierMid = Unit<"BarrierMid">;
using CoverMid = Unit<"CoverMid">;
using ImpassableB = Unit<"ImpassableB">;
using ImpassableC = Unit<"ImpassableC">;
using ImpassableD = Unit<"ImpassableD">;
using WallD = Unit<"WallD">;
using WallE = Unit<"WallE">;
using WallF = Unit<"WallF">;
using WallG = Unit<"WallG">;
using WallH = Unit<"WallH">;
using Window = Unit<"Window">;
using BarrierClear = Unit<"BarrierClear">;
using RoughCoverA = Unit<"RoughCoverA">;
using RoughCoverB = Unit<"RoughCoverB">;
}  // namespace tile_kind
using WireTileKind =
    std::variant<tile_kind::Open, tile_kind::Wall, tile_kind::WallA, tile_kind::BarrierTall,
                 tile_kind::ImpassableA, tile_kind::WallB, tile_kind::WallC, tile_kind::WindowLow,
                 tile_kind::CoverTall, tile_kind::CoverLow, tile_kind::BarrierLow, tile_kind::BarrierMid,
                 tile_kind::CoverMid, tile_kind::ImpassableB, tile_kind::ImpassableC, DoorTile,
                 tile_kind::ImpassableD, tile_kind::WallD, tile_kind::WallE, tile_kind::WallF,
                 tile_kind::WallG, tile_kind::WallH, tile_kind::Window, tile_kind::BarrierClear,
                 tile_kind::RoughCoverA, tile_kind::RoughCoverB>;
static_assert(std::variant_size_v<WireTileKind> == kVolumeTypeCount);

// The wire form of a map `Tile`: 17 bytes, a door tile at least 23. The level
// travels as its index 0-4, the height level plus 2.
struct WireTile {
  static constexpr std::string_view kName = "Tile";
  BoundedIndex<kFloorKindCount> floor;
  WireTileKind kind;
  BoundedIndex<kRoofKindCount> roof;
  BoundedIndex<kMaxTileLevel - kMinTileLevel + 1> level;
  std::uint8_t tag = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("floor", s.floor);
    v("kind", s.kind);
    v("roof", s.roof);
    v("level", s.level);
    v("tag", s.tag);
  }
  friend bool operator==(const WireTile&, const WireTile&) = default;
};

// Precondition: the tile's members lie in their wire ranges (floor < 17, roof
// < 4, level -2..+2, door style < 4), as every decoded tile's do.
[[nodiscard]] WireTile to_wire(const Tile& tile);
[[nodiscard]] Tile from_wire(const WireTile& tile);

// ---- tile changes and damage ----

// One map tile replaced; `tile_idx` is the row-major index x + y * width.
struct TileChanged {
  static constexpr std::string_view kName = "TileChanged";
  std::uint64_t tile_idx = 0;
  Tile tile;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("tile_idx", s.tile_idx);
    v("tile", s.tile);
  }
  friend bool operator==(const TileChanged&, const TileChanged&) = default;
};

// The damage level of one cell (5 bytes on the wire).
struct TileDamageEntry {
  static constexpr std::string_view kName = "TileDamageEntry";
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint8_t damage = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("x", s.x);
    v("y", s.y);
    v("damage", s.damage);
  }
  friend bool operator==(const TileDamageEntry&, const TileDamageEntry&) = default;
};

// ---- stream metadata ----

enum class StreamDataType : std::uint8_t { MapTiles = 0, WorldEntities = 1 };
inline constexpr std::array<std::string_view, 2> kStreamDataTypeNames = {"MapTiles", "WorldEntities"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(StreamDataType) {
  return kStreamDataTypeNames;
}

// The map stream's details: size, seed and lighting.
struct MapTilesDetails {
  static constexpr std::string_view kName = "MapTilesDetails";
  std::uint64_t width = 0;   // tiles per row
  std::uint64_t height = 0;  // rows
  std::uint64_t map_seed = 0;
  std::array<std::uint32_t, 3> map_values{};  // carried into the assembled map
  BoundedIndex<1> layout;
  BoundedIndex<2> dim;  // non-zero: the dimmer base light
  float indoor_factor = 1.0f;
  bool indoor_falloff = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("width", s.width);
    v("height", s.height);
    v("map_seed", s.map_seed);
    v("map_values", s.map_values);
    v("layout", s.layout);
    v("dim", s.dim);
    v("indoor_factor", s.indoor_factor);
    v("indoor_falloff", s.indoor_falloff);
  }
  friend bool operator==(const MapTilesDetails&, const MapTilesDetails&) = default;
};

// The lighting parameters the map stream announces.
[[nodiscard]] LightSettings light_settings(const MapTilesDetails& details);

// The world-entity stream's details: the instance's named areas.
struct WorldEntitiesDetails {
  static constexpr std::string_view kName = "WorldEntitiesDetails";
  std::uint64_t aux_value = 0;
  std::vector<AreaRecord> areas;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("aux_value", s.aux_value);
    v("areas", s.areas);
  }
  friend bool operator==(const WorldEntitiesDetails&, const WorldEntitiesDetails&) = default;
};

using StreamDetails = std::variant<MapTilesDetails, WorldEntitiesDetails>;

// Announces one stream of an instance.
struct StreamMetadata {
  static constexpr std::string_view kName = "StreamMetadata";
  std::uint64_t instance_id = 0;
  std::uint64_t stream_ref = 0;
  StreamDataType data_type = StreamDataType::MapTiles;
  std::uint64_t total_chunks = 0;
  std::uint64_t stream_extra = 0;
  StreamDetails details;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("instance_id", s.instance_id);
    v("stream_ref", s.stream_ref);
    v("data_type", s.data_type);
    v("total_chunks", s.total_chunks);
    v("stream_extra", s.stream_extra);
    v("details", s.details);
  }
  friend bool operator==(const StreamMetadata&, const StreamMetadata&) = default;
};

// ---- stream chunks ----

// 32 x 32 tiles, row by row: tile (j, i) of the list lies at map cell
// (chunk_x * 32 + j, chunk_y * 32 + i).
struct MapTilesChunk {
  static constexpr std::string_view kName = "MapTilesChunk";
  std::uint64_t chunk_x = 0;
  std::uint64_t chunk_y = 0;
  std::vector<Tile> tiles;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("chunk_x", s.chunk_x);
    v("chunk_y", s.chunk_y);
    v("tiles", s.tiles);
  }
  friend bool operator==(const MapTilesChunk&, const MapTilesChunk&) = default;
};

// World entities, appended list by list to the instance's store.
struct WorldEntitiesChunk {
  static constexpr std::string_view kName = "WorldEntitiesChunk";
  std::vector<ExtractionPointRecord> extraction_points;
  std::vector<ContainerRecord> containers;
  std::vector<DoorRecord> doors;
  std::vector<PointEntityRecord> point_entities;
  std::vector<PropSnapshot> props;
  std::vector<LightSourceRecord> lights;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("extraction_points", s.extraction_points);
    v("containers", s.containers);
    v("doors", s.doors);
    v("point_entities", s.point_entities);
    v("props", s.props);
    v("lights", s.lights);
  }
  friend bool operator==(const WorldEntitiesChunk&, const WorldEntitiesChunk&) = default;
};

using ChunkPayload = std::variant<MapTilesChunk, WorldEntitiesChunk>;

struct StreamChunk {
  static constexpr std::string_view kName = "StreamChunk";
  std::uint64_t instance_id = 0;
  StreamDataType data_type = StreamDataType::MapTiles;
  std::uint64_t first_counter = 0;  // the chunk's number in its stream, as the server counts
  std::uint64_t second_counter = 0;
  ChunkPayload payload;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("instance_id", s.instance_id);
    v("data_type", s.data_type);
    v("first_counter", s.first_counter);
    v("second_counter", s.second_counter);
    v("payload", s.payload);
  }
  friend bool operator==(const StreamChunk&, const StreamChunk&) = default;
};

// ---- what a client accepts of a map stream ----
//
// The map size and chunk positions come from the server. The client holds a
// map of at most `kMaxMapSide` tiles per side and `kMaxMapTiles` tiles in all
// (a 2048 x 2048 map: 4 Mi tiles); a chunk must lie inside the map and hold
// every tile the map takes from it.

inline constexpr std::uint64_t kChunkSide = 32;
inline constexpr std::uint64_t kChunkTiles = kChunkSide * kChunkSide;
inline constexpr std::uint64_t kMaxMapSide = 4096;
inline constexpr std::uint64_t kMaxMapTiles = std::uint64_t{2048} * 2048;

// Refuses a map larger than the caps above. A map without tiles (a side of 0)
// is accepted: it simply has no cells.
[[nodiscard]] Status check_map_size(std::uint64_t width, std::uint64_t height);

// The cells of a width x height map that chunk (chunk_x, chunk_y) covers: its
// first cell and the count of its columns and rows that lie inside the map.
struct ChunkSpan {
  std::uint64_t origin_x = 0;
  std::uint64_t origin_y = 0;
  std::uint64_t columns = 0;  // 1-32
  std::uint64_t rows = 0;     // 1-32

  // The length a chunk's tile list needs: up to its last cell inside the map.
  [[nodiscard]] std::uint64_t tiles_needed() const { return kChunkSide * (rows - 1) + columns; }
  friend bool operator==(const ChunkSpan&, const ChunkSpan&) = default;
};

// True for a chunk whose position does not wrap but lies wholly past the
// map's width or height: such a chunk counts toward the stream's total, but
// it contributes no tile.
[[nodiscard]] bool chunk_beyond_edge(std::uint64_t chunk_x, std::uint64_t chunk_y, std::uint64_t width,
                                     std::uint64_t height);

// Refuses a chunk whose position wraps (chunk_x * 32 past the u64 range) or
// lies wholly outside the map.
[[nodiscard]] Result<ChunkSpan> chunk_span(std::uint64_t chunk_x, std::uint64_t chunk_y, std::uint64_t width,
                                           std::uint64_t height);

// `chunk_span`, and refuses a chunk whose tile list (`tile_count` long) is
// shorter than the map takes from it.
[[nodiscard]] Result<ChunkSpan> check_map_chunk(std::uint64_t chunk_x, std::uint64_t chunk_y,
                                                std::uint64_t tile_count, std::uint64_t width,
                                                std::uint64_t height);
[[nodiscard]] inline Result<ChunkSpan> check_map_chunk(const MapTilesChunk& chunk, std::uint64_t width,
                                                       std::uint64_t height) {
  return check_map_chunk(chunk.chunk_x, chunk.chunk_y, chunk.tiles.size(), width, height);
}

}  // namespace ferrow::proto
