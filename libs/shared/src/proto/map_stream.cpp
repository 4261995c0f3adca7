/*
 * Converts map tiles between the in-memory Tile and its wire form, and checks the size and chunk
 * coordinates of a map. The codec, JSON and text hooks for Tile all go through to_wire or
 * from_wire, so the encodings share one mapping. The chunk checks build on each other:
 * check_map_chunk takes its span from chunk_span, which clips a chunk at the map's far edges, and
 * then compares the tile count with it. Failures come back as a Status or Result carrying a
 * message.
 */
#include "ferrow/shared/proto/map_stream.hpp"
#include <utility>

#include <array>
#include <limits>

#include <fmt/format.h>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/wire/json.hpp"

namespace ferrow::proto {

namespace {

constexpr auto kDoorIndex = static_cast<std::size_t>(VolumeType::Door);
// Both conversions cast between VolumeType values and variant indices, so the two orders must
// match; this checks the alternative that has a payload.
static_assert(std::is_same_v<std::variant_alternative_t<kDoorIndex, WireTileKind>, DoorTile>);

// The payload-free alternative of a kind, by index.
template <std::size_t... Is>
WireTileKind plain_kind(std::size_t index, std::index_sequence<Is...>) {
  using Making = WireTileKind (*)();
  // A runtime index cannot be a template argument, so the table holds one maker function per index
  // and the call picks from it. The index is not checked and must be below the length of the
  // sequence.
  static constexpr std::array<Making, sizeof...(Is)> kMakers = {
      +[]() { return WireTileKind(std::in_place_index<Is>); }...};
  return kMakers[index]();
}

}  // namespace

WireTile to_wire(const Tile& tile) {
  WireTile wire;
  wire.floor = BoundedIndex<kFloorKindCount>(static_cast<std::uint32_t>(tile.floor));
  const auto kind = static_cast<std::size_t>(tile.kind);
  if (tile.kind == VolumeType::Door) {
    DoorTile door;
    door.open = tile.door.open != 0;
    door.key = tile.door.key;
    door.door_style = BoundedIndex<kDoorStyleCount>(static_cast<std::uint32_t>(tile.door.door_style));
    wire.kind = std::move(door);
  } else {
    wire.kind = plain_kind(kind, std::make_index_sequence<kVolumeTypeCount>{});
  }
  wire.roof = BoundedIndex<kRoofKindCount>(static_cast<std::uint32_t>(tile.roof));
  // The wire value is unsigned, so the lowest level is sent as 0. With a minimum of -4, level -1
  // travels as 3, and from_wire adds -4 to get -1 back.
  wire.level = decltype(wire.level)(static_cast<std::uint32_t>(tile.level - kMinTileLevel));
  wire.tag = tile.tag;
  return wire;
}

Tile from_wire(const WireTile& wire) {
  Tile tile;
  tile.floor = static_cast<FloorKind>(wire.floor.value());
  tile.kind = static_cast<VolumeType>(wire.kind.index());
  // Door fields travel only with the door alternative; for other kinds the tile keeps the door it
  // was constructed with.
  if (const auto* door = std::get_if<DoorTile>(&wire.kind)) {
    tile.door.open = door->open ? 1 : 0;
    tile.door.key = door->key;
    tile.door.door_style = static_cast<DoorStyle>(door->door_style.value());
  }
  tile.roof = static_cast<RoofKind>(wire.roof.value());
  tile.level = static_cast<std::int8_t>(static_cast<int>(wire.level.value()) + kMinTileLevel);
  tile.tag = wire.tag;
  return tile;
}

LightSettings light_settings(const MapTilesDetails& details) {
  return LightSettings{
      .indoor_factor = details.indoor_factor,
      .dim = details.dim.value() != 0,
      .indoor_falloff = details.indoor_falloff,
  };
}

Status check_map_size(std::uint64_t width, std::uint64_t height) {
  if (width > kMaxMapSide || height > kMaxMapSide) {
    return fail(
        fmt::format("Map of {}x{} tiles is wider or taller than {} tiles", width, height, kMaxMapSide));
  }
  // Both sides are at most 4096 here, so the product cannot wrap.
  if (width * height > kMaxMapTiles) {
    return fail(fmt::format("Map of {}x{} tiles has more than {} tiles", width, height, kMaxMapTiles));
  }
  return {};
}

namespace {
// The largest chunk index whose product with kChunkSide still fits in 64 bits.
constexpr std::uint64_t kLastOrigin = std::numeric_limits<std::uint64_t>::max() / kChunkSide;
}  // namespace

bool chunk_beyond_edge(std::uint64_t chunk_x, std::uint64_t chunk_y, std::uint64_t width, std::uint64_t height) {
  // An index whose origin would wrap gives false here, while chunk_span fails on it.
  if (chunk_x > kLastOrigin || chunk_y > kLastOrigin) return false;
  return chunk_x * kChunkSide >= width || chunk_y * kChunkSide >= height;
}

Result<ChunkSpan> chunk_span(std::uint64_t chunk_x, std::uint64_t chunk_y, std::uint64_t width,
                             std::uint64_t height) {
  if (chunk_x > kLastOrigin || chunk_y > kLastOrigin) {
    return fail(fmt::format("Chunk ({}, {}) lies beyond the range of map cells", chunk_x, chunk_y));
  }
  const std::uint64_t origin_x = chunk_x * kChunkSide;
  const std::uint64_t origin_y = chunk_y * kChunkSide;
  if (origin_x >= width || origin_y >= height) {
    return fail(fmt::format("Chunk ({}, {}) lies outside the {}x{} map", chunk_x, chunk_y, width, height));
  }
  // Both origins are inside the map by now, so neither subtraction can wrap. With a chunk side of
  // 16 and a width of 40, chunk 2 starts at 32 and gets min(16, 8) = 8 columns.
  return ChunkSpan{
      .origin_x = origin_x,
      .origin_y = origin_y,
      .columns = std::min(kChunkSide, width - origin_x),
      .rows = std::min(kChunkSide, height - origin_y),
  };
}

Result<ChunkSpan> check_map_chunk(std::uint64_t chunk_x, std::uint64_t chunk_y, std::uint64_t tile_count,
                                  std::uint64_t width, std::uint64_t height) {
  FERROW_TRY_ASSIGN(const ChunkSpan span, chunk_span(chunk_x, chunk_y, width, height));
  // Only too few tiles fail; a surplus passes.
  if (tile_count < span.tiles_needed()) {
    return fail(fmt::format("Chunk ({}, {}) holds {} tiles where the map needs {}", chunk_x, chunk_y, tile_count,
                            span.tiles_needed()));
  }
  return span;
}

}  // namespace ferrow::proto

namespace ferrow::wire {

std::size_t CustomCodec<Tile>::size(const Tile& value) {
  return encoded_size(proto::to_wire(value));
}

void CustomCodec<Tile>::write(Writer& writer, const Tile& value) {
  write_value(writer, proto::to_wire(value));
}

void CustomCodec<Tile>::read(Reader& reader, Tile& value) {
  proto::WireTile wire;
  read_value(reader, wire);
  // A failed read leaves the caller's tile as it was.
  if (reader.ok()) value = proto::from_wire(wire);
}

Json CustomJson<Tile>::write(const Tile& value) {
  return to_json(proto::to_wire(value));
}

void CustomJson<Tile>::read(JsonReader& reader, const Json& node, Tile& value) {
  proto::WireTile wire;
  reader.read(node, wire);
  if (reader.ok()) value = proto::from_wire(wire);
}

void CustomText<Tile>::write(std::string& out, const Tile& value) {
  append_text(out, proto::to_wire(value));
}

}  // namespace ferrow::wire
