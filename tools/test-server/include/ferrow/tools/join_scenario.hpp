#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/map_stream.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/result.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/tools/test_server.hpp"

// The scripted join of the loopback game server: a client that authenticated
// is told it joined an instance, gets the instance's map in 32 x 32 chunks and
// its world entities, then a keyframe and a delta every tick (60 a second),
// with a keyframe now and then; bodies above a size go LZ4-compressed. The
// server moves the client's player by the Input messages it sends (the same
// steps the client predicts), answers its pings and session commands, and at
// the end waits for the client to acknowledge the last update, then closes.
namespace ferrow::tools {

// Which world a scenario plays: the plain join (a walled field, a few
// entities and walking enemies), the raid, a busy match world that shows
// every kind of thing the game screen draws (raid_world.hpp), or the
// loopback world's hideout (world/hideout_map.hpp).
enum class ScenarioKind : std::uint8_t { Join, Raid, Hideout };

struct JoinScenarioOptions {
  ScenarioKind kind = ScenarioKind::Join;
  std::uint64_t instance_id = 4242;
  std::uint64_t player_id = 1;  // the local player's id, as authentication gave it
  std::uint64_t map_seed = 0x5EED0001;
  std::uint64_t map_width = 72;  // 3 x 2 chunks
  std::uint64_t map_height = 40;
  std::uint32_t enemy_count = 24;
  // Updates after the first keyframe: about ten seconds at 60 a second.
  std::uint32_t update_ticks = 600;
  // Keep sending updates, however many, until the client leaves (then the run
  // ends without waiting for a last acknowledgement).
  bool until_client_leaves = false;
  // A keyframe on every tick divisible by this, and on every tick until the
  // client acknowledged its first update.
  std::uint32_t keyframe_every = 128;
  // Wall time between two ticks; tests run the scenario faster.
  std::chrono::nanoseconds tick_interval{16'666'667};
  // Bodies longer than this go LZ4-compressed.
  std::size_t compress_above = 512;
  // Ticks whose delta is left out on purpose (a lost update).
  std::set<std::uint32_t> skipped_deltas;
  // A Ping to the client this often (0: none).
  std::chrono::milliseconds ping_interval{1000};
  // How long the end waits for the client to acknowledge the last update.
  std::chrono::milliseconds final_ack_wait{5000};
  // The map's colour factors (red, green, blue) for the client's light tint.
  std::array<float, 3> color_factors{1.0f, 1.0f, 1.0f};
  // Where the player starts; absent: the world's own spawn.
  std::optional<Vec2> spawn;
  // Framed messages sent as they are after every tick's update, as a hostile
  // server floods its client (see flood.hpp); none: no flood.
  std::shared_ptr<const Bytes> flood;
};

// The three colour factors as the map's stream metadata carries them: the
// bits of each f32.
[[nodiscard]] std::array<std::uint32_t, 3> color_factor_bits(const std::array<float, 3>& factors);

// What the client should end up with.
struct WorldEntityCounts {
  std::size_t extraction_points = 0;
  std::size_t containers = 0;
  std::size_t doors = 0;
  std::size_t point_entities = 0;
  std::size_t props = 0;
  std::size_t lights = 0;
  [[nodiscard]] std::size_t total() const {
    return extraction_points + containers + doors + point_entities + props + lights;
  }
  friend bool operator==(const WorldEntityCounts&, const WorldEntityCounts&) = default;
};

// What one run did.
struct ScenarioReport {
  std::uint32_t first_tick = 0;
  std::uint32_t last_tick = 0;
  std::uint64_t keyframes_sent = 0;
  std::uint64_t deltas_sent = 0;
  std::uint64_t deltas_skipped = 0;
  std::uint64_t compressed_bodies = 0;
  std::uint64_t inputs_applied = 0;
  std::uint64_t pings_answered = 0;  // the client's pings
  std::uint64_t pongs_received = 0;  // answers to the server's pings
  std::optional<std::uint32_t> last_acked_tick;
  bool final_acknowledged = false;
  Vec2 final_player_position;
};

// The server's world of one run: the map, the world entities, and the
// snapshot of every tick it sent (for tests to compare the client with).
class ScenarioWorld {
 public:
  explicit ScenarioWorld(JoinScenarioOptions options);

  [[nodiscard]] const JoinScenarioOptions& options() const { return options_; }
  [[nodiscard]] const MapData& map() const { return map_; }
  [[nodiscard]] const proto::WorldEntitiesChunk& entities() const { return entities_; }
  [[nodiscard]] WorldEntityCounts world_entity_counts() const;

  // The messages of the join, in order: InstanceJoined, then per stream its
  // metadata and chunks, then StreamingComplete (message bodies without the
  // compression byte).
  [[nodiscard]] std::vector<Bytes> join_messages() const;
  // The same with `joined` as the joined message's snapshot.
  [[nodiscard]] std::vector<Bytes> join_messages(const proto::WorldSnapshot& joined) const;

  // The snapshot the joined message carries.
  [[nodiscard]] proto::WorldSnapshot initial_snapshot() const;

  // Moves the world one tick: the player takes `inputs` in order (each one
  // movement step at `speed_factor` of the full speed, as a channelled action
  // slows the player), the enemies walk. Returns the snapshot of the new tick.
  proto::WorldSnapshot advance(std::span<const proto::client_msg::Input> inputs, float speed_factor = 1.0f);

  // The delta from `before` to `after`, as the wire carries it.
  [[nodiscard]] static proto::DeltaWorldSnapshot delta_between(const proto::WorldSnapshot& before,
                                                               const proto::WorldSnapshot& after);

  // Changes the tile at (x, y) of the map the player moves in (a door that
  // opens); false outside the map.
  bool set_tile(std::uint64_t x, std::uint64_t y, const Tile& tile);
  // Marks the container `entity_id` looted in the world entities a join
  // streams; false when there is none.
  bool set_container_looted(std::uint64_t entity_id);

  [[nodiscard]] std::uint32_t tick() const { return tick_; }
  [[nodiscard]] Vec2 player_position() const { return player_position_; }
  // Where the player starts.
  [[nodiscard]] Vec2 spawn() const { return spawn_; }
  [[nodiscard]] std::uint64_t inputs_applied() const { return inputs_applied_; }

 private:
  [[nodiscard]] proto::WorldSnapshot snapshot() const;
  void step_player(const proto::client_msg::Input& input, float speed_factor);

  JoinScenarioOptions options_;
  MapData map_;
  proto::WorldEntitiesChunk entities_;
  Vec2 spawn_;
  std::vector<proto::EnemySnapshot> enemies_;
  std::uint32_t tick_ = 0;
  Vec2 player_position_;
  Vec2 player_velocity_;
  std::uint32_t acked_input_ = 0;
  std::uint64_t inputs_applied_ = 0;
};

// What a scenario's server plays beside the world it moves: the client's
// requests that the scenario does not play itself (a menu, an item move),
// and its own part of every tick's snapshot (what the player may use there).
class ScenarioHost {
 public:
  virtual ~ScenarioHost() = default;
  // The messages that answer `request` of the player standing at `at`, in order.
  [[nodiscard]] virtual std::vector<proto::ServerMessage> answer(const proto::ClientMessage& request,
                                                                 Vec2 at) = 0;
  // Puts the host's part into the tick's `snapshot`; returns the messages
  // that go out before it, in order.
  [[nodiscard]] virtual std::vector<proto::ServerMessage> dress(proto::WorldSnapshot& snapshot) = 0;
};

// Runs the scenario against one connected client, on the calling thread,
// until the end or `stop`. What the server sent is kept for the test.
class JoinScenario {
 public:
  // Waits until a tick is due; a test may hand in a pacer of its own.
  using Pacer = std::function<void(std::chrono::steady_clock::time_point due)>;

  explicit JoinScenario(JoinScenarioOptions options, Pacer pacer = {},
                        std::unique_ptr<ScenarioHost> host = nullptr);

  Result<ScenarioReport> run(TestSession& session, const std::atomic<bool>* stop = nullptr);

  [[nodiscard]] const ScenarioWorld& world() const { return world_; }
  // The server's snapshot of `tick`, when it made one.
  [[nodiscard]] std::optional<proto::WorldSnapshot> snapshot_at(std::uint32_t tick) const;
  // The snapshot of the last update.
  [[nodiscard]] std::optional<proto::WorldSnapshot> final_snapshot() const;

 private:
  // Sends one message, compressed when it is long; counts compressed bodies.
  Status send(TestSession& session, const Bytes& message, ScenarioReport& report) const;
  // Reads the client's new control frames: inputs waiting for the next tick,
  // pings answered, acknowledgements and pongs noted, other requests answered
  // by the host when there is one.
  Status read_client(TestSession& session, ScenarioReport& report);
  // The report's final figures; closes the session when it is still open.
  ScenarioReport finish(ScenarioReport report, TestSession& session) const;

  JoinScenarioOptions options_;
  Pacer pacer_;
  std::unique_ptr<ScenarioHost> host_;
  ScenarioWorld world_;
  std::size_t control_frames_seen_ = 0;
  std::vector<proto::client_msg::Input> pending_inputs_;
  mutable std::mutex snapshots_mutex_;
  std::map<std::uint32_t, proto::WorldSnapshot> snapshots_;
};

// The WorldUpdate server message carrying `update` (without compression byte).
[[nodiscard]] Bytes world_update_message(const proto::WorldUpdate& update);

// What a client of `world` gets first, decoded as the client decodes it: the
// join (the instance, its map and its world entities), then the keyframe of
// the world's next tick. For tests and benchmarks that play a client in process.
[[nodiscard]] Result<std::vector<proto::ServerMessage>> opening_server_messages(ScenarioWorld& world);

// The options of the raid scenario: the raid world, played until the client
// leaves.
[[nodiscard]] JoinScenarioOptions raid_scenario_options(std::uint64_t player_id = 1);

// Plays a scenario with one client after another on the calling thread: waits
// for a client, plays the scenario with it until it ends (for the raid, until
// the client leaves), then waits for the next one; returns once `stop` is
// set. `log` gets one line per client event ("client connected", the end).
// The raid answers each client's menus and item moves as the loopback
// world's raid does, for a new player's things, and its containers open and
// are looted as there, stocked afresh for each client (world::raid_scenario_host).
using ScenarioLog = std::function<void(const std::string& line)>;
void serve_clients_in_turn(TestServer& server, const JoinScenarioOptions& options,
                           const std::atomic<bool>& stop, const ScenarioLog& log,
                           const JoinScenario::Pacer& pacer = {});

// Session-command answers of the scenario: a Ping command gets its Pong, a
// starter-loadout request StarterLoadoutReady; anything else an empty reply.
[[nodiscard]] CommandHandler join_scenario_commands();

}  // namespace ferrow::tools
