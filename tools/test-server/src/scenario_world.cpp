/*
 * Simulates a small world for a joining client and encodes the messages that introduce it. The
 * constructor builds map, entities and enemies from the options; `join_messages` writes a snapshot
 * followed by the map and the entities as two chunked streams. `advance` moves the world on by one
 * tick: it applies the player's inputs, replaces, places and hits enemies, and returns the new
 * snapshot. An enemy's path depends on its id and the tick alone, so no random state has to be
 * kept for it.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "ferrow/shared/movement.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/raid_world.hpp"
#include "ferrow/tools/world/hideout_map.hpp"

#include "message_bytes.hpp"

namespace ferrow::tools {
namespace {

// Server message indices of the join.
constexpr std::uint32_t kInstanceJoinedIndex = 2;
constexpr std::uint32_t kStreamMetadataIndex = 32;
constexpr std::uint32_t kStreamChunkIndex = 33;
constexpr std::uint32_t kStreamingCompleteIndex = 34;

// The player: where it starts and how it moves (tiles per second at speed
// factor 1; a direction this short asks for no movement).
constexpr Vec2 kSpawn{8.5f, 4.5f};
constexpr float kMoveSpeed = 3.0625f;
// Compared with the squared length, which spares a root for resting input: 0.01 stands for a
// length of 0.1.
constexpr float kDeadZoneSquared = 0.01f;
constexpr std::int32_t kPlayerHealth = 100;
constexpr float kPlayerStamina = 100.0f;
constexpr float kMaxCarryWeight = 50.0f;
// The player's sight: twelve tiles all round at the full vision budget.
constexpr float kViewRange = 12.0f;
constexpr float kViewAngle = 6.28318531f;
constexpr float kVisionBudget = 1.0f;

// The enemies walk circles; one of them is hit every `kHitEvery` ticks and one
// dies and is replaced every `kReplaceEvery` ticks.
//
// A player is an entity under its account id, and one id names one entity of
// an instance; so the enemies' ids lie in a block of their own, far above the
// account ids (the loopback world's count up from 1001) and above every id the
// worlds give their other things, however long a world runs. What an enemy is
// and where it walks follow its number in that block.
constexpr std::uint64_t kFirstEnemyId = std::uint64_t{1} << 32;
constexpr float kEnemyHealth = 100.0f;
constexpr float kHitDamage = 7.0f;
constexpr std::uint32_t kHitEvery = 30;
// A hit falls where tick % 30 is 15, so on ticks 15, 45, 75 and so on. A phase must stay below its
// period, or its event would not come at all.
constexpr std::uint32_t kHitPhase = 15;
constexpr std::uint32_t kReplaceEvery = 200;
// Replacements fall on ticks 100, 300, 500 and so on. These are even while the hit ticks are odd,
// so one tick never brings both.
constexpr std::uint32_t kReplacePhase = 100;
constexpr float kCircleRadius = 2.0f;
constexpr float kAngularSpeed = 0.03f;  // radians per tick

// An interior wall the map carries besides its border.
constexpr std::uint64_t kWallColumn = 30;
constexpr std::uint64_t kWallFirstRow = 6;
constexpr std::uint64_t kWallLastRow = 20;

constexpr std::uint64_t kMapStreamRef = 1;
constexpr std::uint64_t kEntityStreamRef = 2;

Tile floor_tile(std::uint64_t x, std::uint64_t y) {
  Tile tile;
  // Integer division makes squares of four by four tiles: (3, 0) gives 0, (4, 0) gives 1, and (4,
  // 4) gives 2 % 2 = 0 again.
  tile.floor = static_cast<FloorKind>((x / 4 + y / 4) % 2);  // two plain floors in a checker
  return tile;
}

MapData build_map(const JoinScenarioOptions& options) {
  MapData map;
  map.width = options.map_width;
  map.height = options.map_height;
  map.seed = options.map_seed;
  map.tiles.reserve(map.width * map.height);
  // Row by row, so tile (x, y) lies at y * width + x. `set_tile` and `join_messages` index the
  // tiles by this rule.
  for (std::uint64_t y = 0; y < map.height; ++y) {
    for (std::uint64_t x = 0; x < map.width; ++x) {
      Tile tile = floor_tile(x, y);
      const bool border = x == 0 || y == 0 || x + 1 == map.width || y + 1 == map.height;
      // A map of 30 columns or fewer has no such column and so gets the border alone.
      const bool inner = x == kWallColumn && y >= kWallFirstRow && y <= kWallLastRow;
      if (border || inner) tile.kind = VolumeType::Wall;
      map.tiles.push_back(tile);
    }
  }
  return map;
}

// The i-th of twelve places along a row, five tiles apart: x runs from 4.5 for 0 to 59.5 for 11,
// and 12 is back at 4.5. `build_entities` gives each kind a row of its own, so different kinds do
// not share a place.
Vec2 spot(std::uint64_t i, float row) {
  return {4.5f + static_cast<float>(i % 12) * 5.0f, row};
}

proto::WorldEntitiesChunk build_entities() {
  proto::WorldEntitiesChunk chunk;
  // One counter runs through the loops, so ids are unique across kinds: extraction points get 1
  // and 2, containers 3 to 12, doors 13 to 16, point entities 17 to 20 and props 21 to 32.
  // Changing a loop's count or place shifts the ids after it. Lights are given no id.
  std::uint64_t id = 1;
  for (std::uint64_t i = 0; i < 2; ++i) {
    proto::ExtractionPointRecord point;
    point.entity_id = id++;
    point.position = spot(i * 11, 36.5f);
    point.active = i == 0;
    chunk.extraction_points.push_back(point);
  }
  for (std::uint64_t i = 0; i < 10; ++i) {
    proto::ContainerRecord container;
    container.entity_id = id++;
    container.position = spot(i, 30.5f);
    container.tier = static_cast<std::uint8_t>(i % 3);
    container.container_type = static_cast<proto::ContainerType>(i % 5);
    chunk.containers.push_back(container);
  }
  for (std::uint64_t i = 0; i < 4; ++i) {
    proto::DoorRecord door;
    door.entity_id = id++;
    door.position = spot(i * 3, 24.5f);
    door.open = i % 2 == 0;
    // The last door alone is locked, and it is also closed, since 3 is odd.
    door.locked = i == 3;
    if (door.locked) door.lock_key = "yard key";
    chunk.doors.push_back(door);
  }
  for (std::uint64_t i = 0; i < 4; ++i) {
    chunk.point_entities.push_back({.entity_id = id++,
                                    .position = spot(i * 2 + 1, 26.5f),
                                    .kind = wire::BoundedIndex<17>(static_cast<std::uint32_t>(i))});
  }
  for (std::uint64_t i = 0; i < 12; ++i) {
    proto::PropSnapshot prop;
    prop.entity_id = id++;
    prop.position = spot(i, 33.5f);
    prop.prop_type = i % 2 == 0 ? PropKind::Crate : PropKind::StorageBarrel;
    prop.health = 50;
    prop.max_health = 50;
    chunk.props.push_back(prop);
  }
  for (std::uint64_t i = 0; i < 4; ++i) {
    proto::LightSourceRecord light;
    light.position = spot(i * 3 + 1, 12.5f);
    light.radius = 6.0f;
    light.color = {255, 220, 180};
    light.intensity = 0.8f;
    light.seed = 77 + i;
    chunk.lights.push_back(light);
  }
  return chunk;
}

// The enemy's number: how many enemies the world made before it.
std::uint64_t enemy_number(const proto::EnemySnapshot& enemy) {
  // Holds only for ids that `make_enemy` gave out; a smaller id would wrap round to a huge number
  // in unsigned arithmetic.
  return enemy.entity_id - kFirstEnemyId;
}

// Makes an enemy at full health but without a place: position, velocity and rotation come from
// `place_enemy`, which has to run before the enemy goes into a snapshot. Archetypes repeat every
// five numbers, so enemies 0 and 5 share one.
proto::EnemySnapshot make_enemy(std::uint64_t number) {
  proto::EnemySnapshot enemy;
  enemy.entity_id = kFirstEnemyId + number;
  enemy.archetype = proto::EnemyArchetype(static_cast<std::uint32_t>(number % 5));
  enemy.health = kEnemyHealth;
  enemy.max_health = kEnemyHealth;
  enemy.render_scale = 1.0f;
  return enemy;
}

// Where `enemy` walks at `tick`: a circle around a centre of its own.
void place_enemy(proto::EnemySnapshot& enemy, std::uint32_t tick) {
  const std::uint64_t number = enemy_number(enemy);
  // Thirty centres in a grid of six by five, five tiles apart: number 7 gets (45, 11). Circles of
  // radius 2 around neighbouring centres stay one tile apart. Number 30 shares its centre with
  // number 0 but walks at another angle.
  const float centre_x = 40.0f + static_cast<float>(number % 6) * 5.0f;
  const float centre_y = 6.0f + static_cast<float>((number / 6) % 5) * 5.0f;
  // Computed afresh from the tick rather than added up, so rounding errors do not gather and an
  // enemy made late joins its circle at the right point. A round takes 2 pi / 0.03, about 209
  // ticks.
  const float angle = static_cast<float>(number) + static_cast<float>(tick) * kAngularSpeed;
  enemy.position = {centre_x + kCircleRadius * std::cos(angle), centre_y + kCircleRadius * std::sin(angle)};
  // Radius times angular speed is the way per tick, 2 * 0.03 = 0.06 tiles; the tick rate turns it
  // into tiles per second.
  const float speed = kCircleRadius * kAngularSpeed * kTicksPerSecond;
  enemy.velocity = {-speed * std::sin(angle), speed * std::cos(angle)};
  // The velocity (-sin, cos) points a quarter turn ahead of the angle, so the enemy faces the way
  // it walks.
  enemy.rotation = angle + std::numbers::pi_v<float> / 2.0f;
}

// Only the join world uses the width and height of the options; the other two are built from the
// seed alone. A kind without a case of its own would end up with the join world here, and likewise
// in `entities_of` and `spawn_of`.
MapData map_of(const JoinScenarioOptions& options) {
  switch (options.kind) {
    case ScenarioKind::Raid: return build_raid_map(options.map_seed);
    case ScenarioKind::Hideout: return world::build_hideout_map(options.map_seed);
    case ScenarioKind::Join: break;
  }
  return build_map(options);
}

proto::WorldEntitiesChunk entities_of(ScenarioKind kind) {
  switch (kind) {
    case ScenarioKind::Raid: return build_raid_entities();
    case ScenarioKind::Hideout: return world::build_hideout_entities();
    case ScenarioKind::Join: break;
  }
  return build_entities();
}

Vec2 spawn_of(ScenarioKind kind) {
  switch (kind) {
    case ScenarioKind::Raid: return kRaidSpawn;
    case ScenarioKind::Hideout: return world::kHideoutSpawn;
    case ScenarioKind::Join: break;
  }
  return kSpawn;
}

}  // namespace

// Reinterprets each float's bits instead of converting its value: 1.0f becomes 0x3F800000, not 1.
std::array<std::uint32_t, 3> color_factor_bits(const std::array<float, 3>& factors) {
  return {std::bit_cast<std::uint32_t>(factors[0]), std::bit_cast<std::uint32_t>(factors[1]),
          std::bit_cast<std::uint32_t>(factors[2])};
}

// The initialisers read `options_`, not the moved-from parameter. So `options_` must be declared
// before the members built from it, and `spawn_` before `player_position_`, because members are
// initialised in the order of their declaration.
ScenarioWorld::ScenarioWorld(JoinScenarioOptions options)
    : options_(std::move(options)),
      map_(map_of(options_)),
      entities_(entities_of(options_.kind)),
      spawn_(options_.spawn.value_or(spawn_of(options_.kind))),
      player_position_(spawn_) {
  // Set after the map is built, so maps of all three kinds carry the factors from the options.
  map_.map_values = color_factor_bits(options_.color_factors);
  for (std::uint32_t i = 0; i < options_.enemy_count; ++i) {
    enemies_.push_back(make_enemy(i));
    place_enemy(enemies_.back(), tick_);
  }
}

WorldEntityCounts ScenarioWorld::world_entity_counts() const {
  // Filled by position: the order here has to follow the fields of `WorldEntityCounts`.
  return {entities_.extraction_points.size(), entities_.containers.size(), entities_.doors.size(),
          entities_.point_entities.size(),    entities_.props.size(),      entities_.lights.size()};
}

std::vector<Bytes> ScenarioWorld::join_messages() const {
  return join_messages(initial_snapshot());
}

// The messages come in the order they are to be sent: the join with its snapshot, the map's
// metadata and chunks, the entities' metadata and two chunks, and the completion. A map of 3 by 2
// chunks makes 6 + 6 = 12 messages.
std::vector<Bytes> ScenarioWorld::join_messages(const proto::WorldSnapshot& joined_snapshot) const {
  std::vector<Bytes> messages;
  const std::uint64_t instance = options_.instance_id;

  // This message is put together by hand: its index, the instance id, then the encoded snapshot,
  // with nothing between them.
  Bytes joined = wire::encode(instance);
  const Bytes snapshot = proto::encode_world_snapshot(joined_snapshot);
  joined.insert(joined.end(), snapshot.begin(), snapshot.end());
  Bytes joined_message = wire::encode(kInstanceJoinedIndex);
  joined_message.insert(joined_message.end(), joined.begin(), joined.end());
  messages.push_back(std::move(joined_message));

  // Rounds up, so a map one tile wider than a whole number of chunks gets one more column.
  const std::uint64_t columns = (map_.width + proto::kChunkSide - 1) / proto::kChunkSide;
  const std::uint64_t rows = (map_.height + proto::kChunkSide - 1) / proto::kChunkSide;
  proto::MapTilesDetails details;
  details.width = map_.width;
  details.height = map_.height;
  details.map_seed = map_.seed;
  details.map_values = map_.map_values;
  messages.push_back(
      message_bytes(kStreamMetadataIndex, proto::StreamMetadata{.instance_id = instance,
                                                                .stream_ref = kMapStreamRef,
                                                                .data_type = proto::StreamDataType::MapTiles,
                                                                .total_chunks = columns * rows,
                                                                .stream_extra = 0,
                                                                .details = details}));
  std::uint64_t counter = 0;
  // Chunks go out row by row and are numbered in that order: chunk (cx, cy) has the counter cy *
  // columns + cx.
  for (std::uint64_t cy = 0; cy < rows; ++cy) {
    for (std::uint64_t cx = 0; cx < columns; ++cx) {
      proto::MapTilesChunk chunk{.chunk_x = cx, .chunk_y = cy, .tiles = {}};
      chunk.tiles.reserve(proto::kChunkTiles);
      for (std::uint64_t i = 0; i < proto::kChunkSide; ++i) {
        for (std::uint64_t j = 0; j < proto::kChunkSide; ++j) {
          const std::uint64_t x = cx * proto::kChunkSide + j;
          const std::uint64_t y = cy * proto::kChunkSide + i;
          // Places beyond the map's edge are filled with default tiles, so a chunk at the edge
          // holds as many tiles as one in the middle.
          chunk.tiles.push_back(x < map_.width && y < map_.height ? map_.tiles[y * map_.width + x] : Tile{});
        }
      }
      messages.push_back(
          message_bytes(kStreamChunkIndex, proto::StreamChunk{.instance_id = instance,
                                                              .data_type = proto::StreamDataType::MapTiles,
                                                              .first_counter = counter,
                                                              .second_counter = counter,
                                                              .payload = std::move(chunk)}));
      ++counter;
    }
  }

  // The world entities in two chunks: the interactive ones, then the rest.
  proto::WorldEntitiesChunk first;
  // Copied, because this method is const and may be called again for another join.
  first.extraction_points = entities_.extraction_points;
  first.containers = entities_.containers;
  first.doors = entities_.doors;
  proto::WorldEntitiesChunk second;
  second.point_entities = entities_.point_entities;
  second.props = entities_.props;
  second.lights = entities_.lights;
  messages.push_back(message_bytes(
      kStreamMetadataIndex,
      proto::StreamMetadata{.instance_id = instance,
                            .stream_ref = kEntityStreamRef,
                            .data_type = proto::StreamDataType::WorldEntities,
                            .total_chunks = 2,
                            .stream_extra = 0,
                            .details = proto::WorldEntitiesDetails{.aux_value = 0, .areas = {}}}));
  // Counts from 0 again: the counter belongs to one stream, not to the whole join.
  std::uint64_t entity_counter = 0;
  // Goes over pointers because the elements of a braced list are const; chunks listed by value
  // would be copied in and could not be moved out.
  for (proto::WorldEntitiesChunk* chunk : {&first, &second}) {
    messages.push_back(
        message_bytes(kStreamChunkIndex, proto::StreamChunk{.instance_id = instance,
                                                            .data_type = proto::StreamDataType::WorldEntities,
                                                            .first_counter = entity_counter,
                                                            .second_counter = entity_counter,
                                                            .payload = std::move(*chunk)}));
    ++entity_counter;
  }
  messages.push_back(message_bytes(kStreamingCompleteIndex, instance));
  return messages;
}

// Reads the present state. No first snapshot is kept, so after `advance` this gives the later
// tick.
proto::WorldSnapshot ScenarioWorld::initial_snapshot() const {
  return snapshot();
}

proto::WorldSnapshot ScenarioWorld::snapshot() const {
  proto::WorldSnapshot snapshot;
  snapshot.instance_id = options_.instance_id;
  snapshot.tick = tick_;
  snapshot.acked_input_sequence = acked_input_;
  // Derived from the tick, so it cannot drift away from it.
  snapshot.world_time = static_cast<float>(tick_) / kTicksPerSecond;
  // A hideout is no match: a party member there may be followed.
  snapshot.in_match = options_.kind != ScenarioKind::Hideout;
  proto::PlayerSnapshot& player = snapshot.local_player;
  player.entity_id = options_.player_id;
  player.player_id = options_.player_id;
  player.display_name = "probe";
  player.position = player_position_;
  player.velocity = player_velocity_;
  player.health = kPlayerHealth;
  player.max_health = kPlayerHealth;
  player.render_scale = 1.0f;
  player.stamina = kPlayerStamina;
  player.max_carry_weight = kMaxCarryWeight;
  player.fov_range = kViewRange;
  player.fov_angle = kViewAngle;
  player.vision_budget_mult = kVisionBudget;
  snapshot.enemies = proto::SharedList<proto::EnemySnapshot>(enemies_);
  if (options_.kind == ScenarioKind::Raid) add_raid_records(snapshot, enemies_);
  return snapshot;
}

// Each coordinate is checked by itself: with the index alone, x = width would quietly hit the
// first tile of the next row. The change shows in later join messages and in the collisions of
// `step_player`; a snapshot carries no tiles.
bool ScenarioWorld::set_tile(std::uint64_t x, std::uint64_t y, const Tile& tile) {
  if (x >= map_.width || y >= map_.height) return false;
  map_.tiles[static_cast<std::size_t>(y * map_.width + x)] = tile;
  return true;
}

// True means the container exists, even if it was looted before; false means no container has this
// id.
bool ScenarioWorld::set_container_looted(std::uint64_t entity_id) {
  for (proto::ContainerRecord& container : entities_.containers) {
    if (container.entity_id != entity_id) continue;
    container.looted = true;
    return true;
  }
  return false;
}

void ScenarioWorld::step_player(const proto::client_msg::Input& input, float speed_factor) {
  const Vec2 d = input.movement;
  const float length_squared = d.x * d.x + d.y * d.y;
  Vec2 desired;
  // Scales the direction to length 1 first, so its size does not change the speed: (3, 4) has
  // length 5 and gives (0.6, 0.8) * 3.0625 = (1.8375, 2.45) at factor 1. Skipping short directions
  // also keeps the division away from zero.
  if (length_squared > kDeadZoneSquared) {
    const float length = std::sqrt(length_squared);
    const float speed = kMoveSpeed * speed_factor;
    desired = {d.x / length * speed, d.y / length * speed};
  }
  // One input is one step of `kPredictionStep`, however many arrive in a tick: two inputs move the
  // player twice, and without any it stays where it is. A resting input goes through here too,
  // since the old velocity goes in and a new one comes out.
  const MoveResult moved = move_with_collision(map_, player_position_, player_velocity_, desired,
                                               kPlayerAcceleration, kPredictionStep, kPlayerRadius);
  player_position_ = moved.position;
  player_velocity_ = moved.velocity;
  acked_input_ = input.sequence;
  ++inputs_applied_;
}

proto::WorldSnapshot ScenarioWorld::advance(std::span<const proto::client_msg::Input> inputs,
                                            float speed_factor) {
  ++tick_;
  for (const proto::client_msg::Input& input : inputs) step_player(input, speed_factor);
  if (!enemies_.empty() && tick_ % kReplaceEvery == kReplacePhase) {
    // The index moves up by one with each replacement while new enemies join at the end. With
    // enemies 0, 1, 2, tick 100 removes index 0 and adds 3, leaving 1, 2, 3; tick 300 removes
    // index 1, which is enemy 2, and adds 4.
    const std::size_t gone = (tick_ / kReplaceEvery) % enemies_.size();
    // Continues the numbers given by the constructor, so an id is not used again and a client sees
    // a removal and a new enemy, not a changed one.
    const std::uint64_t next = std::uint64_t{options_.enemy_count} + tick_ / kReplaceEvery;
    enemies_.erase(enemies_.begin() + static_cast<std::ptrdiff_t>(gone));
    enemies_.push_back(make_enemy(next));
  }
  // Has to follow the replacement, as a new enemy has no place until now.
  for (proto::EnemySnapshot& enemy : enemies_) place_enemy(enemy, tick_);
  if (!enemies_.empty() && tick_ % kHitEvery == kHitPhase) {
    // Successive hits go to successive indices: tick 15 hits index 0, tick 45 index 1, wrapping at
    // the list's end.
    proto::EnemySnapshot& hit = enemies_[(tick_ / kHitEvery) % enemies_.size()];
    // Health stops at 1, so a hit does not kill: after 14 hits an enemy is at 2, and the next one
    // leaves it at 1.
    hit.health = std::max(1.0f, hit.health - kHitDamage);
  }
  return snapshot();
}

}  // namespace ferrow::tools
