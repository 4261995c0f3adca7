#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ferrow/session/chunked_map.hpp"
#include "ferrow/session/monotonic_clock.hpp"
#include "ferrow/session/stream_handler.hpp"
#include "ferrow/session/tile_damage.hpp"
#include "ferrow/session/tile_mark.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/map_stream.hpp"
#include "ferrow/shared/proto/shared_value.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/tile_coord.hpp"

// Joining an instance: the server streams the map and the world entities of
// the instance, says when it has sent everything, and afterwards sends tile
// changes, tile damage and world-entity deltas. The join controller of a
// connection takes all of these, checks that they belong to the instance being
// joined, and publishes the assembled map and world-entity store.
namespace ferrow::session {

// The controller's state.
struct JoinState {
  enum class Kind : std::uint8_t { Disconnected, Connected, Streaming, Ready, Failed };

  Kind kind = Kind::Disconnected;
  std::string reason;      // Failed: why
  bool timed_out = false;  // Failed: the streams did not converge in time

  [[nodiscard]] static JoinState of(Kind kind) { return JoinState{kind, {}, false}; }
  [[nodiscard]] static JoinState failed(std::string reason, bool timed_out) {
    return JoinState{Kind::Failed, std::move(reason), timed_out};
  }
  friend bool operator==(const JoinState&, const JoinState&) = default;
};

// "Disconnected", "Connected", "Streaming", "Ready", "Failed".
[[nodiscard]] std::string_view join_state_name(JoinState::Kind kind);

// Progress of the streams, for the loading screen.
struct JoinStatus {
  std::vector<StreamDataType> complete_types;
  std::vector<StreamDataType> in_progress_types;
  std::uint64_t chunks_received_estimate = 0;
  std::uint64_t chunks_total_estimate = 0;
  std::uint64_t bytes_received_estimate = 0;
  std::uint64_t bytes_total_estimate = 0;
  std::uint8_t phase = 0;  // 0 not streaming, 1 streaming, 2 ready, 3 failed

  // received / total, never above 1; 0 without a total.
  [[nodiscard]] float fraction() const;
};

// The assumed size of one chunk, for the byte estimates.
inline constexpr std::uint64_t kEstimatedChunkBytes = 4096;
// How long the streams may take to complete after StreamingComplete.
inline constexpr float kConvergenceTimeoutSecs = 5.0f;
// Tile damage waiting to be shown is kept for at most this many cells.
inline constexpr std::size_t kMaxPendingTileDamage = std::size_t{1} << 20;


// The snapshot of the last accepted InstanceJoined, kept for the session.
struct JoinedSnapshot {
  std::uint64_t instance_id = 0;
  proto::Shared<proto::WorldSnapshot> snapshot;
};

// Builds the map from a complete chunk store; ChunkedMap::to_map_data unless
// a test hands in its own.
using MapAssembler = std::function<std::optional<MapData>(const ChunkedMap&)>;

// The join controller of one game-server connection. It is safe to call from
// several threads (the message processor streams into it, the frame thread
// checks convergence, marks tiles and reads it), and needs no lock around it:
// each operation takes the controller's own read-write lock, writers for
// writing. The costly part of finishing a join (assembling and lighting the
// map, finding each light's visible tiles) runs on the calling thread with
// the lock released; the result is then published in one short step, so
// readers never wait for it.
//
// The map and the world-entity store are handed out as shared handles that
// never change: a tile change or a world-entity delta changes the
// controller's own copy (copy on write), and readers see it once they fetch
// the handle again.
class JoinController {
 public:
  explicit JoinController(MonotonicClock clock, MapAssembler assembler = {});
  ~JoinController();
  JoinController(const JoinController&) = delete;
  JoinController& operator=(const JoinController&) = delete;

  // Moves to Connected.
  void connect();
  // Forgets the instance and moves to Disconnected.
  void disconnect();
  // Forgets the instance and moves to Connected.
  void leave_instance();
  // Leaves the instance as `leave_instance` does, unless a stream is under
  // way (Streaming): then nothing changes and the result is false. The check
  // and the leaving happen under one lock, so no stream starts between them.
  bool leave_instance_unless_streaming();

  // An InstanceJoined message: the instance becomes the expected one and its
  // snapshot is kept; one other than the expected instance first resets the
  // controller to Connected.
  void on_instance_joined(std::uint64_t instance_id, proto::Shared<proto::WorldSnapshot> snapshot);

  // Stream messages of an instance (the id beside the record is the one the
  // message carries). Those of another instance are rejected.
  void on_metadata(std::uint64_t instance_id, proto::StreamMetadata metadata);
  void on_chunk(std::uint64_t instance_id, proto::StreamChunk chunk);
  void on_streaming_complete(std::uint64_t instance_id);
  // Once a frame: finishes a join whose streams completed after
  // StreamingComplete, or fails it 5 s after StreamingComplete.
  void convergence_check();

  // A TileChanged message: the change waits until its cell is marked.
  void apply_tile_change(std::uint64_t tile_idx, const Tile& tile);
  // A TileDamage message: each entry waits until its cell is marked; a later
  // entry for a cell replaces an earlier one.
  void record_tile_damage(std::span<const proto::TileDamageEntry> entries);
  // Applies the waiting changes and damage of the marked cells (relighting
  // around changed tiles); returns how many were applied.
  std::uint64_t mark_tiles(std::span<const TileMark> marks);
  // Applies every waiting change and damage, as marking every cell would;
  // returns how many were applied.
  std::uint64_t mark_all_tiles();

  // A WorldEntityDelta message, applied to the controller's copy of the
  // world-entity store; false without a store or when the delta names an
  // entity the store does not hold.
  bool apply_world_entity_delta(const proto::WorldEntityDelta& delta);

  // Readers.
  [[nodiscard]] JoinState state() const;
  [[nodiscard]] JoinStatus status() const;
  [[nodiscard]] std::shared_ptr<const MapData> map_data() const;
  [[nodiscard]] std::shared_ptr<const WorldEntityStore> world_entities() const;
  // The map and the world entities while the state is Ready, read together
  // with the state; null in every other state.
  [[nodiscard]] std::shared_ptr<const MapData> ready_map_data() const;
  [[nodiscard]] std::shared_ptr<const WorldEntityStore> ready_world_entities() const;
  [[nodiscard]] TileDamageMap tile_damage() const;
  [[nodiscard]] std::optional<std::uint64_t> expected_instance_id() const;
  [[nodiscard]] std::optional<std::uint64_t> expected_map_seed() const;
  [[nodiscard]] std::optional<JoinedSnapshot> joined_snapshot() const;
  [[nodiscard]] std::size_t pending_tile_changes() const;
  [[nodiscard]] std::size_t pending_tile_damage() const;

 private:
  struct Core;
  struct FinalizeJob;

  // Builds what a finalize started under the lock took, then publishes it.
  void finish(std::optional<FinalizeJob> job);

  MapAssembler assembler_;
  mutable std::shared_mutex mutex_;
  std::unique_ptr<Core> core_;
};

}  // namespace ferrow::session
