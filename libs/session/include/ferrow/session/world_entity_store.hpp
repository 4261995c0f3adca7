#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ferrow/session/cow_list.hpp"
#include "ferrow/session/stream_handler.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/map_stream.hpp"
#include "ferrow/shared/proto/world_entities.hpp"
#include "ferrow/shared/result.hpp"
#include "ferrow/shared/visibility.hpp"

// The world objects of an instance besides its map: streamed once at join
// time, then changed by world-entity deltas.
namespace ferrow::session {

// Each list holds at most this many records; the server cannot make the
// store grow past it.
inline constexpr std::size_t kMaxWorldEntityRecords = 65'536;
// `lights` and `all_lights` (streamed lights first, then those props give)
// hold at most this many lights.
inline constexpr std::size_t kMaxLights = 4'096;
// A light's visible tiles are looked for within its radius, but never more
// than this many tiles away: the search grows with the cube of the radius.
inline constexpr float kMaxLightReach = 32.0f;

// The streamed world objects. Copies share their lists until one of them
// changes a list (CowList). Lists keep their arrival order.
struct WorldEntityStore {
  CowList<proto::ExtractionPointRecord> extraction_points;
  CowList<proto::ContainerRecord> containers;
  CowList<proto::DoorRecord> doors;
  CowList<proto::PointEntityRecord> point_entities;
  CowList<proto::PropSnapshot> props;
  CowList<proto::CorpseSnapshot> corpses;        // added by deltas only
  CowList<proto::LightSourceRecord> lights;      // as streamed
  CowList<VisibleTiles> light_visibility;        // one set per entry of `lights`
  CowList<proto::LightSourceRecord> all_lights;  // `lights`, then the lights of props
  CowList<VisibleTiles> all_light_visibility;    // one set per entry of `all_lights` once rebuilt
  CowList<proto::AreaRecord> entries;            // the named areas of the stream's metadata

  // Empties every list.
  void clear();
  // `all_lights` becomes `lights` followed by the lights of light-giving
  // props; `all_light_visibility` becomes a copy of `light_visibility`.
  void derive_lights();
  // Recomputes the visible tiles of every light on `map`, open doors letting
  // light through; afterwards both `all_` lists have the same length.
  void rebuild(const MapData& map);
  // Per tile (the floor of a door's position), whether its door is open; a
  // later door on the same tile wins. Doors let sight and light through by it.
  [[nodiscard]] TileOverrides door_states_by_tile() const;

  friend bool operator==(const WorldEntityStore&, const WorldEntityStore&) = default;
};

// The light a prop of kind `prop` gives, if it gives one: placed at the
// prop's position plus the kind's offset (turned with the prop), seeded with
// the prop's entity id.
[[nodiscard]] std::optional<proto::LightSourceRecord> prop_light(const proto::PropSnapshot& prop);

// Appends to a list of the store as far as `cap` allows; returns how many
// records did not fit.
template <class T>
std::size_t append_capped(CowList<T>& list, const std::vector<T>& records,
                          std::size_t cap = kMaxWorldEntityRecords) {
  const std::size_t room = cap - std::min(list.size(), cap);
  const std::size_t taken = std::min(room, records.size());
  if (taken > 0) {
    auto& items = list.edit();
    items.insert(items.end(), records.begin(), records.begin() + static_cast<std::ptrdiff_t>(taken));
  }
  return records.size() - taken;
}

// Applies one world-entity delta to the store; false when it names an entity
// the store does not hold (or a list is full), and nothing changes. A
// destroyed prop relights the store on `map` (or only derives its lights
// without a map); no other delta touches the lights.
bool apply_world_entity_delta(WorldEntityStore& store, const proto::WorldEntityDelta& delta,
                              const MapData* map);

// The stream handler of the world entities: collects the lists of the
// stream's chunks into a store that the join controller takes.
class WorldEntitiesStreamHandler final : public StreamHandler {
 public:
  // Map metadata is ignored. World-entity metadata starts over: counts 0,
  // the store emptied but for the metadata's areas, any untaken result dropped.
  void on_metadata(const proto::StreamMetadata& metadata) override;
  // Appends a world-entity chunk's six lists (with or without metadata) and counts it.
  void on_chunk(const proto::StreamChunk& chunk) override;
  [[nodiscard]] bool is_complete() const override;
  // Once finalized: success without work. Errors: "No world entities
  // metadata received", "Cannot finalize - only received {}/{} chunks".
  // The finished store has its lights derived; its visible tiles are left to
  // the join controller, which rebuilds it on the assembled map.
  [[nodiscard]] Status finalize() override;

  // The store of the last finalize, once.
  [[nodiscard]] std::optional<WorldEntityStore> take_result();

  [[nodiscard]] const WorldEntityStore& building() const { return building_; }
  [[nodiscard]] std::uint64_t received_chunks() const { return received_chunks_; }

 private:
  WorldEntityStore building_;
  std::optional<WorldEntityStore> result_;
  std::uint64_t total_chunks_ = 0;
  std::uint64_t received_chunks_ = 0;
  bool metadata_received_ = false;
  bool finalized_ = false;
};

}  // namespace ferrow::session
