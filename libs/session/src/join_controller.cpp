/*
 * Collects the streamed parts of a joined instance, builds the map and the world entities from
 * them and hands them to readers as shared handles. Core holds the changing state and is used with
 * the controller's mutex held. Finishing takes three steps: finalize() takes the handlers' results
 * out under the lock, build() does the costly work without it, and publish() swaps the results in
 * under it again, unless the epoch shows a reset in between. Tile changes and tile damage wait
 * apart until their cells are marked, then reach the map and the shown damage.
 */
#include "ferrow/session/join_controller.hpp"
#include <utility>

#include <algorithm>
#include <limits>
#include <mutex>
#include <unordered_set>

#include <fmt/format.h>

#include "ferrow/session/duration.hpp"
#include "ferrow/shared/light_map.hpp"
#include "ferrow/shared/log.hpp"

#include "instance_join_log.hpp"

// A note on locking: the controller's lock is a std::shared_mutex, which a
// thread that fails while holding it simply releases. There is no broken-lock
// state to detect or skip, unlike in designs whose locks stay poisoned.
namespace ferrow::session {

namespace {

using Kind = JoinState::Kind;

constexpr std::array<StreamDataType, kStreamDataTypeCount> kStreamTypes = {StreamDataType::MapTiles,
                                                                           StreamDataType::WorldEntities};

constexpr std::string_view kConvergenceTimeoutText =
    "Handlers did not converge within 5s after StreamingComplete";
constexpr std::string_view kNoMapText = "No map data after finalize";
constexpr std::string_view kAssemblyFailedText = "Failed to convert chunked map to MapData";

std::string optional_text(const std::optional<std::uint64_t>& value) {
  return value ? fmt::format("Some({})", *value) : std::string("None");
}

// A value beyond the name table gives "?", so logging an odd type reads nothing out of range.
std::string_view type_name(StreamDataType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < proto::kStreamDataTypeNames.size() ? proto::kStreamDataTypeNames[index] : "?";
}

// Subtracts from the maximum first, because a + b itself could wrap before the test: with b = 5,
// an a above max - 5 returns max.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max()
                                                           : a + b;
}

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a)
    return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

// What a finished build hands back for publishing.
struct BuiltJoin {
  std::uint64_t epoch = 0;
  bool assembly_failed = false;
  std::shared_ptr<MapData> map;                // a new map, if one was assembled
  std::shared_ptr<WorldEntityStore> entities;  // a new store, if one was taken
};

// Handles replaced by a publish, dropped once the lock is released.
struct Retired {
  std::shared_ptr<MapData> map;
  std::shared_ptr<WorldEntityStore> entities;
};

}  // namespace

std::string_view join_state_name(JoinState::Kind kind) {
  switch (kind) {
    case Kind::Disconnected: return "Disconnected";
    case Kind::Connected: return "Connected";
    case Kind::Streaming: return "Streaming";
    case Kind::Ready: return "Ready";
    case Kind::Failed: return "Failed";
  }
  return "?";
}

// Follows the counted chunks: 3 of 4 gives 0.75. An unknown total gives 0 rather than a division
// by zero.
float JoinStatus::fraction() const {
  if (chunks_total_estimate == 0) return 0.0f;
  return std::min(1.0f,
                  static_cast<float>(chunks_received_estimate) / static_cast<float>(chunks_total_estimate));
}

// What a finalize took out of the handlers, to be built outside the lock.
struct JoinController::FinalizeJob {
  std::uint64_t epoch = 0;
  std::optional<ChunkedMap> chunks;              // a complete map stream to assemble
  std::optional<WorldEntityStore> entities;      // a store to rebuild on the map
  // Set only when chunks is empty; the handle keeps that map alive while build() reads it without
  // the lock.
  std::shared_ptr<const MapData> published_map;  // the map to rebuild on when no new one came
};

// Does no locking of its own: its members expect the controller's mutex to be held, exclusively
// for those that change anything. Finishing members return a FinalizeJob instead of building,
// because the build must wait until the lock is released.
struct JoinController::Core {
  explicit Core(MonotonicClock now_clock) : clock(std::move(now_clock)) {
    registry.register_handler(StreamDataType::MapTiles, std::make_unique<MapStreamHandler>());
    registry.register_handler(StreamDataType::WorldEntities, std::make_unique<WorldEntitiesStreamHandler>());
  }

  MonotonicClock clock;
  JoinState state;
  // Empty accepts any instance. The first join, metadata or chunk fills it, whichever arrives
  // first, and reset() empties it.
  std::optional<std::uint64_t> expected_instance_id;
  // Taken from the first accepted MapTiles metadata; later metadata with another seed is rejected
  // until a reset.
  std::optional<std::uint64_t> expected_map_seed;
  std::optional<JoinedSnapshot> joined_snapshot;
  std::optional<MonotonicTime> streaming_complete_at;
  bool awaiting_convergence = false;
  StreamHandlerRegistry registry;
  std::optional<LightSettings> lighting;
  // Keyed by cell, so a later change to a cell replaces the waiting one; the flat index is kept
  // beside the tile for the write.
  std::unordered_map<TileCoord, std::pair<std::uint64_t, Tile>, TileCoordHash> pending_tile_changes;
  TileDamageMap pending_tile_damage;
  // Holds nonzero levels only, as a level of 0 erases its cell.
  TileDamageMap tile_damage;
  std::shared_ptr<MapData> map_data;
  std::shared_ptr<WorldEntityStore> world_entities;
  // Grows with every reset, so that a build started before it is not published after it.
  std::uint64_t epoch = 0;

  [[nodiscard]] bool matches(std::uint64_t instance_id) const {
    return !expected_instance_id || *expected_instance_id == instance_id;
  }

  void move_to(Kind to, std::string_view message) {
    const Kind from = state.kind;
    state = JoinState::of(to);
    FERROW_LOG_REPEATS_OF(Debug, kInstanceJoinTarget, log::repeat_key(message), std::string(message),
                          {"from", join_state_name(from)}, {"to", join_state_name(to)});
  }

  // Forgets the instance data but leaves state.kind to the caller, which sets Connected or
  // Disconnected next under the same lock. Raising the epoch makes publish() discard a build still
  // running for the old instance.
  void reset() {
    expected_instance_id.reset();
    expected_map_seed.reset();
    joined_snapshot.reset();
    lighting.reset();
    map_data.reset();
    world_entities.reset();
    streaming_complete_at.reset();
    awaiting_convergence = false;
    tile_damage.clear();
    pending_tile_changes.clear();
    pending_tile_damage.clear();
    registry.reset_counts();
    ++epoch;
  }

  void stop_waiting() {
    awaiting_convergence = false;
    streaming_complete_at.reset();
  }

  // Metadata or chunks may come before the join. If they already set the same id, their progress
  // is kept and only the snapshot is stored; a different id, say 8 after 7, throws the data of 7
  // away first. The snapshot must point to something, as its tick is logged.
  void on_instance_joined(std::uint64_t instance_id, proto::Shared<proto::WorldSnapshot> snapshot) {
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Received InstanceJoined", {"instance_id", instance_id},
                       {"tick", snapshot->tick});
    if (expected_instance_id && *expected_instance_id != instance_id) {
      FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget,
                         "New instance received, clearing old instance data and resetting to Connected",
                         {"old_instance", *expected_instance_id}, {"new_instance", instance_id});
      // Must come before the new id and snapshot are stored, because it clears both.
      reset();
      state = JoinState::of(Kind::Connected);
    }
    expected_instance_id = instance_id;
    joined_snapshot = JoinedSnapshot{instance_id, std::move(snapshot)};
  }

  // Only MapTiles details carry a seed here, so other types are checked by instance alone. Both
  // checks come before any change: rejected metadata leaves ids, lighting and state untouched.
  void on_metadata(std::uint64_t instance_id, const proto::StreamMetadata& metadata) {
    const auto* map = std::get_if<proto::MapTilesDetails>(&metadata.details);
    const std::optional<std::uint64_t> seed = map ? std::optional(map->map_seed) : std::nullopt;
    if (!matches(instance_id) || (seed && expected_map_seed && *seed != *expected_map_seed)) {
      FERROW_LOG_REPEATS(Warn, kInstanceJoinTarget, "Rejecting metadata: instance/seed mismatch",
                         {"instance_id", instance_id}, {"map_seed", optional_text(seed)},
                         {"expected_instance_id", optional_text(expected_instance_id)},
                         {"expected_map_seed", optional_text(expected_map_seed)},
                         {"data_type", type_name(metadata.data_type)});
      return;
    }
    if (!expected_instance_id) {
      expected_instance_id = instance_id;
      FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Set expected_instance_id from metadata",
                         {"instance_id", instance_id});
    }
    if (seed && !expected_map_seed) {
      expected_map_seed = seed;
      FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Set expected_map_seed from MapTiles metadata",
                         {"map_seed", *seed});
    }
    // Other types leave the lighting as it is; apply_marked() needs it later to relight around
    // changed tiles.
    if (map != nullptr) lighting = proto::light_settings(*map);
    // Only the first message after connecting moves the state. In Ready or Failed the kind stays,
    // while the registry still gets the metadata.
    if (state.kind == Kind::Connected) {
      state = JoinState::of(Kind::Streaming);
      FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Join state transition (first metadata)",
                         {"from", "Connected"}, {"to", "Streaming"},
                         {"data_type", type_name(metadata.data_type)});
    }
    // A join streams one of each type: each is said.
    FERROW_LOG_REPEATS_OF(Debug, kInstanceJoinTarget, metadata.data_type, "Processing metadata",
                          {"data_type", type_name(metadata.data_type)},
                          {"total_chunks", metadata.total_chunks});
    registry.on_metadata(metadata);
  }

  // Returns a job only if StreamingComplete came earlier and this chunk was the last one missing.
  // If the streams are complete first, on_streaming_complete() finalizes instead.
  std::optional<FinalizeJob> on_chunk(std::uint64_t instance_id, const proto::StreamChunk& chunk) {
    if (!matches(instance_id)) {
      FERROW_LOG_REPEATS(Warn, kInstanceJoinTarget, "Rejecting chunk: instance mismatch",
                         {"instance_id", instance_id},
                         {"expected_instance_id", optional_text(expected_instance_id)},
                         {"data_type", type_name(chunk.data_type)}, {"chunk_index", chunk.first_counter});
      return std::nullopt;
    }
    if (!expected_instance_id) {
      expected_instance_id = instance_id;
      FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Set expected_instance_id from chunk",
                         {"instance_id", instance_id});
    }
    if (state.kind == Kind::Connected) {
      state = JoinState::of(Kind::Streaming);
      FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Join state transition (first chunk)",
                         {"from", "Connected"}, {"to", "Streaming"},
                         {"data_type", type_name(chunk.data_type)});
    }
    registry.on_chunk(chunk);
    if (awaiting_convergence && registry.all_complete()) {
      FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget,
                         "Handlers converged after StreamingComplete, finalizing");
      // Ends the wait before finalizing, so that a later chunk or check does not finalize the same
      // streams again.
      stop_waiting();
      return finalize();
    }
    return std::nullopt;
  }

  std::optional<FinalizeJob> on_streaming_complete(std::uint64_t instance_id) {
    if (!matches(instance_id)) {
      FERROW_LOG_REPEATS(Warn, kInstanceJoinTarget, "Rejecting StreamingComplete: instance mismatch",
                         {"instance_id", instance_id},
                         {"expected_instance_id", optional_text(expected_instance_id)});
      return std::nullopt;
    }
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Received StreamingComplete",
                       {"instance_id", instance_id});
    registry.set_streaming_complete();
    if (registry.all_complete()) return finalize();
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget,
                       "StreamingComplete received but handlers not yet done, waiting for convergence");
    awaiting_convergence = true;
    // The timeout runs from here; a repeated StreamingComplete during the wait starts it anew.
    streaming_complete_at = clock();
    return std::nullopt;
  }

  // Needs regular calls, as nothing else here notices that the wait has run out. Completion is
  // tested before the timeout, so streams found complete at a late check still lead to a finished
  // join.
  std::optional<FinalizeJob> convergence_check() {
    if (!awaiting_convergence) return std::nullopt;
    if (registry.all_complete()) {
      FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget,
                         "Handlers converged during convergence check, finalizing");
      stop_waiting();
      return finalize();
    }
    if (streaming_complete_at && waited_secs(*streaming_complete_at) >= kConvergenceTimeoutSecs) {
      FERROW_LOG_REPEATS(Warn, kInstanceJoinTarget, "", {"error_msg", kConvergenceTimeoutText});
      stop_waiting();
      state = JoinState::failed(std::string(kConvergenceTimeoutText), true);
    }
    return std::nullopt;
  }

  // Seconds since `since` as f32; a clock reading before it counts as none.
  [[nodiscard]] float waited_secs(MonotonicTime since) const {
    const MonotonicTime now = clock();
    if (now < since) return 0.0f;
    return Duration::from_chrono(now - since).as_secs_f32();
  }

  // The cheap half of finishing a join, under the lock: the handlers ready
  // their results, which are taken out for building.
  std::optional<FinalizeJob> finalize() {
    // On failure no result is taken out, and a map and entities already published stay in place.
    const Status finalized = registry.finalize_all();
    if (!finalized.ok()) {
      FERROW_LOG_REPEATS(Warn, kInstanceJoinTarget, "Failed to finalize streaming state",
                         {"error", finalized.error().message()});
      state = JoinState::failed(finalized.error().message(), false);
      return std::nullopt;
    }
    FinalizeJob job;
    job.epoch = epoch;
    if (auto* maps = registry.handler_as<MapStreamHandler>(StreamDataType::MapTiles))
      job.chunks = maps->take_result();
    if (auto* entities = registry.handler_as<WorldEntitiesStreamHandler>(StreamDataType::WorldEntities)) {
      job.entities = entities->take_result();
    }
    if (!job.chunks) {
      // Finishing again without a new map (a repeated StreamingComplete)
      // keeps the map already published.
      if (!map_data) {
        FERROW_LOG_REPEATS(Warn, kInstanceJoinTarget, "Finalize failed: no map data");
        state = JoinState::failed(std::string(kNoMapText), false);
        return std::nullopt;
      }
      job.published_map = map_data;
    }
    // On success the state is left alone here; publish() sets Ready once the built data is in
    // place.
    return job;
  }

  // The short half, under the lock: the built results replace the published ones.
  Retired publish(BuiltJoin built) {
    // A job stamped 3 is dropped here if a leave or disconnect raised the epoch to 4 during the
    // build; publishing it would show the old instance after it was left.
    if (built.epoch != epoch) {
      FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget,
                         "Discarding a finished join of an instance left meanwhile");
      return {};
    }
    if (built.assembly_failed) {
      FERROW_LOG_REPEATS(Warn, kInstanceJoinTarget, "Failed to finalize streaming state",
                         {"error", kAssemblyFailedText});
      state = JoinState::failed(std::string(kAssemblyFailedText), false);
      return {};
    }
    Retired retired;
    // A new map replaces the entities too, even with none, because the old store belongs to the
    // old map. Entities alone leave the map in place, and with neither, both stay published.
    if (built.map) {
      retired.map = std::exchange(map_data, std::move(built.map));
      retired.entities = std::exchange(world_entities, std::move(built.entities));
    } else if (built.entities) {
      retired.entities = std::exchange(world_entities, std::move(built.entities));
    }
    const Kind from = state.kind;
    state = JoinState::of(Kind::Ready);
    FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "Join state transition (finalized)",
                       {"from", join_state_name(from)}, {"to", "Ready"}, {"has_map", map_data != nullptr},
                       {"has_entities", world_entities != nullptr});
    return retired;
  }

  // Only queues the change; the map is written when the cell is marked. An index maps to a cell
  // row by row: with width 64, index 135 is x 7, y 2.
  void apply_tile_change(std::uint64_t tile_idx, const Tile& tile) {
    if (!map_data) {
      FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget, "TileChanged received but no map data available");
      return;
    }
    const std::uint64_t map_len = map_data->tiles.size();
    // Also protects the division: an empty map rejects every index before width is used.
    if (tile_idx >= map_len) {
      FERROW_LOG_REPEATS(Warn, kInstanceJoinTarget, "TileChanged index out of bounds", {"tile_idx", tile_idx},
                         {"map_len", map_len});
      return;
    }
    const std::uint64_t width = map_data->width;
    pending_tile_changes.insert_or_assign(TileCoord{tile_idx % width, tile_idx / width},
                                          std::pair(tile_idx, tile));
  }

  void record_tile_damage(std::span<const proto::TileDamageEntry> entries) {
    std::size_t dropped = 0;
    for (const proto::TileDamageEntry& entry : entries) {
      const TileCoord cell{entry.x, entry.y};
      // The limit counts cells, so a cell already waiting can still take a newer level when the
      // table is full.
      if (pending_tile_damage.size() >= kMaxPendingTileDamage && !pending_tile_damage.contains(cell)) {
        ++dropped;
        continue;
      }
      pending_tile_damage.insert_or_assign(cell, entry.damage);
    }
    if (dropped > 0) {
      FERROW_LOG_REPEATS(Warn, kInstanceJoinTarget, "Tile damage dropped: too many cells waiting",
                         {"dropped", dropped});
    }
  }

  std::uint64_t mark_tiles(std::span<const TileMark> marks) {
    if (pending_tile_changes.empty() && pending_tile_damage.empty()) return 0;
    std::unordered_set<TileCoord, TileCoordHash> marked;
    marked.reserve(marks.size());
    for (const TileMark& mark : marks) {
      // Tested before the casts, which would turn -1 into the largest 64-bit value.
      if (mark.x >= 0 && mark.y >= 0) {
        marked.insert(TileCoord{static_cast<std::uint64_t>(mark.x), static_cast<std::uint64_t>(mark.y)});
      }
    }
    return apply_marked(marked);
  }

  // The keys are copied into a set of their own because applying erases from both tables, which
  // must not happen while walking them.
  std::uint64_t mark_all_tiles() {
    if (pending_tile_changes.empty() && pending_tile_damage.empty()) return 0;
    std::unordered_set<TileCoord, TileCoordHash> marked;
    marked.reserve(pending_tile_changes.size() + pending_tile_damage.size());
    for (const auto& entry : pending_tile_changes) marked.insert(entry.first);
    for (const auto& entry : pending_tile_damage) marked.insert(entry.first);
    return apply_marked(marked);
  }

  // Writes the marked cells' waiting changes (relighting around them) and
  // shows their waiting damage; returns how many were applied.
  std::uint64_t apply_marked(const std::unordered_set<TileCoord, TileCoordHash>& marked) {
    // Must run before the relighting: it may replace map_data by a copy, and the light is worked
    // out once, from the finished tiles. Without lighting settings the tiles change and the light
    // stays.
    const std::vector<std::uint64_t> written = write_marked_changes(marked);
    if (!written.empty() && lighting) {
      relight_region(map_data->light, map_data->tiles, *lighting, lighting_variant(map_data->seed),
                     map_data->width, map_data->height, written);
    }
    // A cell with both a waiting change and waiting damage counts twice.
    return written.size() + show_marked_damage(marked);
  }

  // Writes the waiting changes of the marked cells into the map (made the
  // controller's own first, once, and only when a tile is written); every
  // marked change stops waiting. Returns the indices written.
  std::vector<std::uint64_t> write_marked_changes(
      const std::unordered_set<TileCoord, TileCoordHash>& marked) {
    std::vector<std::uint64_t> written;
    if (pending_tile_changes.empty()) return written;
    for (const TileCoord& cell : marked) {
      const auto found = pending_tile_changes.find(cell);
      if (found == pending_tile_changes.end()) continue;
      const auto& [index, tile] = found->second;
      if (map_data && index < map_data->tiles.size()) {
        // Readers holding the old handle keep an unchanged map. A count of 1 cannot rise
        // meanwhile, since new handles are taken from this one only under the lock; a higher count
        // may fall, which costs no more than a needless copy. After the first write the map is the
        // controller's own, so one call copies at most once.
        if (written.empty() && map_data.use_count() > 1) map_data = std::make_shared<MapData>(*map_data);
        map_data->tiles[index] = tile;
        written.push_back(index);
      }
      // Comes last, because index and tile refer into the entry. A change whose index does not fit
      // the present map is dropped too.
      pending_tile_changes.erase(found);
    }
    return written;
  }

  // Moves the waiting damage of the marked cells into the shown damage (level
  // 0 clears it). Returns how many entries moved.
  std::uint64_t show_marked_damage(const std::unordered_set<TileCoord, TileCoordHash>& marked) {
    std::uint64_t moved = 0;
    if (pending_tile_damage.empty()) return moved;
    for (const TileCoord& cell : marked) {
      const auto found = pending_tile_damage.find(cell);
      if (found == pending_tile_damage.end()) continue;
      if (found->second != 0) {
        tile_damage.insert_or_assign(cell, found->second);
      } else {
        tile_damage.erase(cell);
      }
      pending_tile_damage.erase(found);
      ++moved;
    }
    return moved;
  }

  bool apply_world_entity_delta(const proto::WorldEntityDelta& delta) {
    if (!world_entities) {
      FERROW_LOG_REPEATS(Debug, kInstanceJoinTarget,
                         "WorldEntityDelta received but no world entities available");
      return false;
    }
    if (world_entities.use_count() == 1) {
      // Qualified, because the member of the same name hides the free function.
      return session::apply_world_entity_delta(*world_entities, delta, map_data.get());
    }
    // Held elsewhere: change a copy, which shares every list the delta leaves alone.
    WorldEntityStore copy = *world_entities;
    // On false the copy is discarded and the published store stays the same object.
    if (!session::apply_world_entity_delta(copy, delta, map_data.get())) return false;
    world_entities = std::make_shared<WorldEntityStore>(std::move(copy));
    return true;
  }

  [[nodiscard]] JoinStatus status() const {
    JoinStatus status;
    for (const StreamDataType type : kStreamTypes) {
      const StreamHandler* handler = registry.handler(type);
      const bool complete = handler != nullptr && handler->is_complete();
      if (complete) {
        status.complete_types.push_back(type);
      } else if (registry.progress(type) > 0.0f) {
        status.in_progress_types.push_back(type);
      }
      const std::uint64_t total = registry.expected_chunks(type).value_or(0);
      // Clamped to the total, as repeated chunks can push the count past it. With 10 expected and
      // 12 counted, 10 remain; if the stream is still incomplete, 9 are reported.
      std::uint64_t received = std::min(registry.received_chunks(type), total);
      // Chunks counted in full while the stream is not complete (repeated
      // chunks): one short of the total until it is.
      if (!complete && total > 0 && received == total) received = total - 1;
      status.chunks_total_estimate = saturating_add(status.chunks_total_estimate, total);
      status.chunks_received_estimate = saturating_add(status.chunks_received_estimate, received);
    }
    // Bytes are chunk counts times a fixed size per chunk, not measured traffic.
    status.bytes_total_estimate = saturating_mul(status.chunks_total_estimate, kEstimatedChunkBytes);
    status.bytes_received_estimate = saturating_mul(status.chunks_received_estimate, kEstimatedChunkBytes);
    status.phase = phase();
    return status;
  }

  [[nodiscard]] std::uint8_t phase() const {
    switch (state.kind) {
      case Kind::Disconnected:
      case Kind::Connected: return 0;
      case Kind::Streaming: return 1;
      case Kind::Ready: return 2;
      case Kind::Failed: return 3;
    }
    return 0;
  }
};

namespace {

// The costly half of finishing a join, outside the lock.
BuiltJoin build(std::uint64_t epoch, std::optional<ChunkedMap> chunks,
                std::optional<WorldEntityStore> entities, const std::shared_ptr<const MapData>& published_map,
                const MapAssembler& assembler) {
  // Works on its arguments alone and touches no Core, which is why it can run unlocked.
  BuiltJoin built;
  built.epoch = epoch;
  if (chunks) {
    std::optional<MapData> map = assembler ? assembler(*chunks) : chunks->to_map_data();
    chunks.reset();
    if (!map) {
      // The entities taken along with a failed map are dropped as well; publish() turns the flag
      // into Failed.
      built.assembly_failed = true;
      return built;
    }
    built.map = std::make_shared<MapData>(std::move(*map));
  }
  if (entities) {
    // A new map comes first, since the entities arrived with it; the published one serves only if
    // no map was built.
    const MapData* base = built.map ? built.map.get() : published_map.get();
    if (base != nullptr) entities->rebuild(*base);
    built.entities = std::make_shared<WorldEntityStore>(std::move(*entities));
  }
  return built;
}

}  // namespace

JoinController::JoinController(MonotonicClock clock, MapAssembler assembler)
    : assembler_(std::move(assembler)), core_(std::make_unique<Core>(std::move(clock))) {}

JoinController::~JoinController() = default;

// Must be called without the lock, which it takes itself for publishing; the mutex is not
// recursive. Readers and tile events can go on during the build.
void JoinController::finish(std::optional<FinalizeJob> job) {
  if (!job) return;
  BuiltJoin built =
      build(job->epoch, std::move(job->chunks), std::move(job->entities), job->published_map, assembler_);
  // Lets go of the job's handle on the published map; held longer, it would raise use_count() and
  // make the next tile write copy the whole map.
  job.reset();
  // Declared outside the locked block, so the controller's handles to the replaced map and
  // entities are dropped after the unlock and freeing them does not hold up readers.
  Retired retired;
  {
    std::unique_lock lock(mutex_);
    retired = core_->publish(std::move(built));
  }
}

// Changes the state only; data from an earlier join stays, unlike with disconnect() and
// leave_instance().
void JoinController::connect() {
  std::unique_lock lock(mutex_);
  core_->move_to(Kind::Connected, "Join state transition");
}

void JoinController::disconnect() {
  std::unique_lock lock(mutex_);
  core_->reset();
  core_->move_to(Kind::Disconnected, "Join state transition (disconnect)");
}

void JoinController::leave_instance() {
  std::unique_lock lock(mutex_);
  core_->reset();
  core_->move_to(Kind::Connected, "Join state transition (leave instance)");
}

// Test and reset share one lock, so no metadata can begin a stream between them. Returns false,
// with nothing changed, while streaming.
bool JoinController::leave_instance_unless_streaming() {
  std::unique_lock lock(mutex_);
  if (core_->state.kind == Kind::Streaming) return false;
  core_->reset();
  core_->move_to(Kind::Connected, "Join state transition (leave instance)");
  return true;
}

void JoinController::on_instance_joined(std::uint64_t instance_id,
                                        proto::Shared<proto::WorldSnapshot> snapshot) {
  std::unique_lock lock(mutex_);
  core_->on_instance_joined(instance_id, std::move(snapshot));
}

void JoinController::on_metadata(std::uint64_t instance_id, proto::StreamMetadata metadata) {
  std::unique_lock lock(mutex_);
  core_->on_metadata(instance_id, metadata);
}

// The job is carried out of the locked block because finish() locks again. The chunk that
// completes the wait therefore runs the whole build on its caller's thread.
void JoinController::on_chunk(std::uint64_t instance_id, proto::StreamChunk chunk) {
  std::optional<FinalizeJob> job;
  {
    std::unique_lock lock(mutex_);
    job = core_->on_chunk(instance_id, chunk);
  }
  finish(std::move(job));
}

void JoinController::on_streaming_complete(std::uint64_t instance_id) {
  std::optional<FinalizeJob> job;
  {
    std::unique_lock lock(mutex_);
    job = core_->on_streaming_complete(instance_id);
  }
  finish(std::move(job));
}

void JoinController::convergence_check() {
  std::optional<FinalizeJob> job;
  {
    std::unique_lock lock(mutex_);
    job = core_->convergence_check();
  }
  finish(std::move(job));
}

void JoinController::apply_tile_change(std::uint64_t tile_idx, const Tile& tile) {
  std::unique_lock lock(mutex_);
  core_->apply_tile_change(tile_idx, tile);
}

void JoinController::record_tile_damage(std::span<const proto::TileDamageEntry> entries) {
  std::unique_lock lock(mutex_);
  core_->record_tile_damage(entries);
}

std::uint64_t JoinController::mark_tiles(std::span<const TileMark> marks) {
  std::unique_lock lock(mutex_);
  return core_->mark_tiles(marks);
}

std::uint64_t JoinController::mark_all_tiles() {
  std::unique_lock lock(mutex_);
  return core_->mark_all_tiles();
}

bool JoinController::apply_world_entity_delta(const proto::WorldEntityDelta& delta) {
  std::unique_lock lock(mutex_);
  return core_->apply_world_entity_delta(delta);
}

JoinState JoinController::state() const {
  std::shared_lock lock(mutex_);
  return core_->state;
}

JoinStatus JoinController::status() const {
  std::shared_lock lock(mutex_);
  return core_->status();
}

// The handle stays valid and unchanged after the unlock: later tile changes go to a copy while it
// is held. It may be null, and it may be given out in a state other than Ready.
std::shared_ptr<const MapData> JoinController::map_data() const {
  std::shared_lock lock(mutex_);
  return core_->map_data;
}

std::shared_ptr<const WorldEntityStore> JoinController::world_entities() const {
  std::shared_lock lock(mutex_);
  return core_->world_entities;
}

// State and handle are read under one lock, so the map returned belongs to the Ready state that
// was seen.
std::shared_ptr<const MapData> JoinController::ready_map_data() const {
  std::shared_lock lock(mutex_);
  if (core_->state.kind != JoinState::Kind::Ready) return nullptr;
  return core_->map_data;
}

// Can be null in Ready too, as a join may finish without entities.
std::shared_ptr<const WorldEntityStore> JoinController::ready_world_entities() const {
  std::shared_lock lock(mutex_);
  if (core_->state.kind != JoinState::Kind::Ready) return nullptr;
  return core_->world_entities;
}

TileDamageMap JoinController::tile_damage() const {
  std::shared_lock lock(mutex_);
  return core_->tile_damage;
}

std::optional<std::uint64_t> JoinController::expected_instance_id() const {
  std::shared_lock lock(mutex_);
  return core_->expected_instance_id;
}

std::optional<std::uint64_t> JoinController::expected_map_seed() const {
  std::shared_lock lock(mutex_);
  return core_->expected_map_seed;
}

std::optional<JoinedSnapshot> JoinController::joined_snapshot() const {
  std::shared_lock lock(mutex_);
  return core_->joined_snapshot;
}

// Counts waiting cells, not received changes, since a repeat replaces the entry.
std::size_t JoinController::pending_tile_changes() const {
  std::shared_lock lock(mutex_);
  return core_->pending_tile_changes.size();
}

std::size_t JoinController::pending_tile_damage() const {
  std::shared_lock lock(mutex_);
  return core_->pending_tile_damage.size();
}

}  // namespace ferrow::session
