/*
 * Builds the content of a test raid from fixed tables: the tile map, the entities that stand in it
 * and the records that change from tick to tick. Nothing is kept between calls, so the same tick
 * and enemies give the same records. The map and the door entities come from one table of doors,
 * and launch pads placed with the entities are referred to by id in the tick records. The tick is
 * turned into seconds once, and positions, timers and progress values are computed from that time,
 * so a snapshot can be made for an arbitrary tick.
 */
#include "ferrow/tools/raid_world.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/prop_kind.hpp"
#include "ferrow/shared/vfx_preset.hpp"
#include "ferrow/tools/world/raid_loot.hpp"

namespace ferrow::tools {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// --- the map ---

struct RoomPlan {
  std::uint64_t x0, y0, x1, y1;  // the wall outline, inclusive
  VolumeType wall;
  std::uint8_t roof;
};
constexpr std::array<RoomPlan, 3> kRooms = {{
    {4, 4, 16, 12, VolumeType::WallD, 1},
    {20, 4, 32, 12, VolumeType::WallE, 2},
    {36, 4, 46, 12, VolumeType::WallF, 3},
}};

// Doors in the room walls: every style once closed and once open.
struct DoorPlan {
  std::uint64_t x, y;
  std::uint8_t style;
  bool open;
  std::uint32_t orientation;  // 0: in a wall along x, 1: in a wall along y, 3: along x, mirrored
};
// Each of these cells lies on the outline of a room in kRooms, where the door replaces the wall:
// {36, 8} is on the x0 side of the third room, hence orientation 1. Moving a room means moving its
// doors too.
constexpr std::array<DoorPlan, 8> kDoorPlans = {{
    {8, 12, 0, false, 0},
    {41, 12, 0, true, 0},
    {12, 12, 1, true, 0},
    {36, 8, 1, false, 1},
    {16, 8, 2, false, 1},
    {24, 12, 2, true, 3},
    {28, 12, 3, false, 0},
    {20, 8, 3, true, 1},
}};

// One cell of every occupied kind, every other cell along this row.
constexpr std::uint64_t kKindRowY = 30;
constexpr std::uint64_t kKindRowX = 4;
constexpr std::uint8_t kFirstKind = 1;
constexpr std::uint8_t kLastKind = 25;

// Height steps: a hill and a hollow, each a ring of level +-1 around +-2.
struct LevelPlan {
  std::uint64_t x0, y0, x1, y1;
  std::int8_t level;
};
// Order matters, as later entries overwrite earlier ones. The first sets 7 by 7 cells to 1, then
// the second sets the inner 3 by 3 to 2, which leaves a ring two cells wide.
constexpr std::array<LevelPlan, 4> kLevels = {{
    {50, 16, 56, 22, 1},
    {52, 18, 54, 20, 2},
    {60, 16, 66, 22, -1},
    {62, 18, 64, 20, -2},
}};

// Debris: tags 1-9 in a row, and now and then on an open floor.
constexpr std::uint64_t kDebrisRowY = 26;
constexpr std::uint64_t kDebrisRowX = 4;
constexpr std::uint8_t kDebrisTags = 9;
constexpr std::uint32_t kScatterEvery = 17;
constexpr std::uint64_t kFloorPatch = 6;

// --- the world entities ---

constexpr std::uint64_t kFirstPropId = 100;
constexpr std::uint64_t kYardX = 4;
constexpr std::uint64_t kYardY = 36;
constexpr std::uint64_t kYardColumns = 44;
constexpr std::uint64_t kYardStep = 2;
constexpr std::uint32_t kOrientations = 4;
constexpr std::array<std::uint64_t, 3> kPadIds = {900, 901, 902};
constexpr std::array<Vec2, 3> kPadCorners = {{{30.0f, 23.0f}, {36.0f, 23.0f}, {42.0f, 23.0f}}};
constexpr std::uint64_t kFirstLightSeed = 500;
constexpr std::uint32_t kLightColumns = 8;
// The supply containers: a row west of the depot, clear of the extraction
// point, so that nobody looting one extracts by standing there.
constexpr std::uint64_t kContainers = 5;
constexpr Vec2 kFirstContainer{44.5f, 28.5f};
constexpr float kContainerStep = 3.0f;
constexpr std::uint32_t kContainerHealth = 50;

// --- the records of each tick ---

constexpr std::uint64_t kFirstOtherPlayerId = 2001;
constexpr std::uint64_t kFirstTurretId = 2101;
constexpr std::uint64_t kFirstProjectileId = 3001;
constexpr std::uint64_t kFirstThrowableId = 3101;
constexpr std::uint64_t kFirstMineId = 3201;
constexpr std::uint64_t kFirstTelegraphOwner = 4001;
constexpr std::uint64_t kFirstCorpseId = 5001;
constexpr std::uint64_t kFirstEmitterId = 6001;
constexpr std::uint64_t kFirstVehicleId = 9001;
constexpr std::uint64_t kFirstArrivalId = 9101;
constexpr std::uint64_t kFirstEffectId = 9201;

constexpr std::uint32_t kProjectiles = 6;
constexpr float kProjectileSpeed = 12.0f;  // tiles per second
// At 12 tiles per second, a run of 36 tiles takes 3 seconds.
constexpr float kProjectileRun = 36.0f;    // tiles before a projectile starts over
constexpr std::uint32_t kMines = 3;
constexpr std::uint32_t kCorpseRow = 15;
constexpr float kEmitterRing = 6.0f;  // tiles around the spawn
constexpr float kBurstPeriod = 2.0f;  // seconds between a burst emitter's bursts
constexpr std::uint32_t kBurstCount = 24;
constexpr float kContinuousRate = 30.0f;
constexpr std::uint32_t kContinuousCount = 40;
constexpr std::uint32_t kLaunchCycleTicks = 600;
constexpr std::uint32_t kArrivalCycleTicks = 300;
constexpr std::uint32_t kEffectEveryTicks = 30;
constexpr std::uint32_t kTracerEveryTicks = 20;
constexpr float kTracerSpeed = 40.0f;

// Tiles lie row by row: at a width of 100, cell (3, 2) is index 203. There is no bounds check, so
// x and y must be inside the map, and tiles must already have its full size.
Tile& tile_at(MapData& map, std::uint64_t x, std::uint64_t y) {
  return map.tiles[static_cast<std::size_t>(y * map.width + x)];
}

// Mixes the two numbers into a value that looks random but is the same on each run; unsigned
// overflow wraps and is intended. The map seed plays no part. Callers take separate choices from
// different bits of the result, such as h and h >> 8.
std::uint32_t cell_hash(std::uint64_t x, std::uint64_t y) {
  std::uint64_t h = x * 0x9E3779B97F4A7C15ull ^ (y + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h);
}

// The outline becomes wall and the inside gets the roof without a change of kind. For the first
// room, the roof covers x 5 to 15 and y 5 to 11.
void build_room(MapData& map, const RoomPlan& room) {
  for (std::uint64_t y = room.y0; y <= room.y1; ++y) {
    for (std::uint64_t x = room.x0; x <= room.x1; ++x) {
      Tile& tile = tile_at(map, x, y);
      const bool outline = x == room.x0 || x == room.x1 || y == room.y0 || y == room.y1;
      if (outline) {
        tile.kind = room.wall;
      } else {
        tile.roof = RoofKind{room.roof};
      }
    }
  }
}

// Sets the kind together with the door fields, so a door does not keep the style or open state the
// tile had before. Roof, floor and level stay as they are.
void place_door(Tile& tile, std::uint8_t style, bool open) {
  tile.kind = VolumeType::Door;
  tile.door.door_style = DoorStyle{style};
  tile.door.open = open ? 1 : 0;
}

// The tick becomes a float before the division, so fractions of a second are kept. Above 16777216
// a float no longer holds every whole tick.
float seconds_at(std::uint32_t tick) {
  return static_cast<float>(tick) / kTicksPerSecond;
}

Vec2 offset(Vec2 p, float dx, float dy) {
  return {p.x + dx, p.y + dy};
}

// Lays out each prop kind in each orientation on a grid. Kind 11 with orientation 1 is slot 45,
// which falls in column 1 of row 1: id 145 at (6, 38), variant 0, flag set because the kind is
// odd. Kinds divisible by 5 also get damaged health, 40 of 50; the others keep the default.
void add_props(proto::WorldEntitiesChunk& chunk) {
  std::uint64_t id = kFirstPropId;
  for (std::uint32_t kind = 0; kind < kPropKindCount; ++kind) {
    for (std::uint32_t orientation = 0; orientation < kOrientations; ++orientation) {
      const std::uint64_t slot = kind * kOrientations + orientation;
      proto::PropSnapshot prop;
      prop.entity_id = id++;
      prop.position = {static_cast<float>(kYardX + (slot % kYardColumns) * kYardStep),
                       static_cast<float>(kYardY + (slot / kYardColumns) * kYardStep)};
      prop.prop_type = PropKind{static_cast<std::uint8_t>(kind)};
      prop.variant = static_cast<std::uint8_t>(slot % 3);
      prop.orientation = wire::BoundedIndex<4>(orientation);
      prop.flag = kind % 2 == 1;
      if (kind % 5 == 0) {
        prop.health = 40;
        prop.max_health = 50;
      }
      chunk.props.push_back(prop);
    }
  }
  // The pads have fixed ids because the launch records and one emitter refer to them.
  for (std::size_t i = 0; i < kPadIds.size(); ++i) {
    proto::PropSnapshot pad;
    pad.entity_id = kPadIds[i];
    pad.position = kPadCorners[i];
    pad.prop_type = PropKind::ExtractionLaunchPad;
    chunk.props.push_back(pad);
  }
}

// Places lights in rows of eight. Light 9 is column 1 of row 1, at (17.5, 17), with radius 8. A
// third of the pattern keeps the default flicker, and the rest alternates between the two other
// modes.
void add_lights(proto::WorldEntitiesChunk& chunk) {
  for (std::uint32_t i = 0; i < kRaidLightCount; ++i) {
    proto::LightSourceRecord light;
    light.position = {6.0f + static_cast<float>(i % kLightColumns) * 11.5f,
                      6.0f + static_cast<float>(i / kLightColumns) * 11.0f};
    light.radius = 4.0f + static_cast<float>(i % 5);
    const std::uint32_t h = cell_hash(i, kFirstLightSeed);
    // Each channel takes its own bits of the hash and ends up between 128 and 255, so it fits a
    // byte and no light is dark.
    light.color = {static_cast<std::uint8_t>(128 + h % 128), static_cast<std::uint8_t>(128 + (h >> 8) % 128),
                   static_cast<std::uint8_t>(128 + (h >> 16) % 128)};
    light.intensity = 0.9f;
    light.seed = kFirstLightSeed + i;
    switch (i % 3) {
      case 0: break;
      case 1: light.flicker = {FlickerMode::Flicker, 0.6f, 1.0f, 8.0f}; break;
      default: light.flicker = {FlickerMode::Pulse, 0.5f, 1.0f, 2.0f}; break;
    }
    chunk.lights.push_back(light);
  }
}

// Replaces the snapshot's player and turret lists. The players sway by one tile along x, the first
// between 17.5 and 19.5, while y stays fixed. Rotations grow with time and are not wrapped to one
// turn.
void add_characters(proto::WorldSnapshot& snapshot, float t) {
  const std::array<std::string, 2> names = {"Vale", "Orrin"};
  std::vector<proto::PlayerSnapshot> players;
  for (std::uint64_t i = 0; i < names.size(); ++i) {
    proto::PlayerSnapshot player;
    player.entity_id = kFirstOtherPlayerId + i;
    player.player_id = kFirstOtherPlayerId + i;
    player.display_name = names[i];
    player.position = {18.5f + 4.0f * static_cast<float>(i) + std::sin(t + static_cast<float>(i)),
                       24.5f + static_cast<float>(i)};
    player.rotation = t;
    player.health = 80;
    player.max_health = 100;
    player.render_scale = 1.0f;
    players.push_back(std::move(player));
  }
  snapshot.players = proto::SharedList<proto::PlayerSnapshot>(std::move(players));

  std::vector<proto::TurretSnapshot> turrets;
  for (std::uint64_t i = 0; i < 2; ++i) {
    proto::TurretSnapshot turret;
    turret.entity_id = kFirstTurretId + i;
    turret.position = {24.5f + 6.0f * static_cast<float>(i), 16.5f};
    turret.head_rotation = t * (i == 0 ? 1.0f : -0.5f);
    turret.health = 60.0f;
    turret.max_health = 80.0f;
    turret.faction = proto::Faction(static_cast<std::uint32_t>(1 + i));
    // The second turret alone has a shield, and its setup progress starts over every 5 seconds.
    if (i == 1) {
      turret.shield_current = 20.0f;
      turret.shield_max = 40.0f;
      turret.setup_progress = std::fmod(t / 5.0f, 1.0f);
    }
    turrets.push_back(turret);
  }
  snapshot.turrets = proto::SharedList<proto::TurretSnapshot>(std::move(turrets));
}

void add_shots_and_throws(proto::WorldSnapshot& snapshot, float t) {
  constexpr std::array<ItemKindTag, 5> kAmmo = {ItemKindTag::AmmoLightKinetic, ItemKindTag::AmmoMediumKinetic,
                                                ItemKindTag::AmmoHeavyKinetic, ItemKindTag::AmmoLightSabot,
                                                ItemKindTag::AmmoMediumSabot};
  std::vector<proto::ProjectileSnapshot> projectiles;
  for (std::uint32_t i = 0; i < kProjectiles; ++i) {
    // Shots start 4 tiles apart and wrap at the end of the run. At 2.5 seconds, shot 2 has 30 + 8
    // = 38 tiles, which wraps to 2 and puts it at x 8.
    const float run = std::fmod(t * kProjectileSpeed + static_cast<float>(i) * 4.0f, kProjectileRun);
    proto::ProjectileSnapshot shot;
    shot.entity_id = kFirstProjectileId + i;
    shot.position = {6.0f + run, 17.5f + 0.4f * static_cast<float>(i)};
    shot.distance_traveled = run;
    // There are six shots and five ammo types, so the last shot keeps the default; the test also
    // guards the array access.
    if (i < kAmmo.size()) shot.ammo_type = ItemKind(kAmmo[i]);
    projectiles.push_back(shot);
  }
  snapshot.projectiles = proto::SharedList<proto::ProjectileSnapshot>(std::move(projectiles));

  std::vector<proto::ThrowableSnapshot> throwables;
  for (std::uint32_t type = 0; type < proto::kThrowableTypeNames.size(); ++type) {
    proto::ThrowableSnapshot thrown;
    thrown.entity_id = kFirstThrowableId + type;
    thrown.position = {6.5f + 2.5f * static_cast<float>(type), 23.5f};
    thrown.rotation = t * 3.0f;
    // Counts down from 3 and jumps back to 3 before it reaches 0.
    thrown.fuse_remaining = 3.0f - std::fmod(t, 3.0f);
    thrown.throwable_type = static_cast<proto::ThrowableType>(type);
    // The cycle runs to 1.2 but is cut off at 1, so a finished throw holds for 0.2 / 0.5 = 0.4
    // seconds before it starts over. Type 2 at 1 second is at 0.5 + 0.3 = 0.8.
    thrown.progress = std::min(1.0f, std::fmod(t * 0.5f + static_cast<float>(type) * 0.15f, 1.2f));
    throwables.push_back(thrown);
  }
  snapshot.throwables = proto::SharedList<proto::ThrowableSnapshot>(std::move(throwables));

  // The first mine is unarmed, and the timers run a third of a second apart. Entries in tail are
  // appended, not replaced, so a second call on the same snapshot would double them.
  for (std::uint32_t i = 0; i < kMines; ++i) {
    snapshot.tail.placed_mines.push_back({.entity_id = kFirstMineId + i,
                                          .position = {30.5f + 1.5f * static_cast<float>(i), 20.5f},
                                          .armed = i != 0,
                                          .timer = std::fmod(t + static_cast<float>(i) / 3.0f, 1.0f)});
  }
}

void add_markers(proto::WorldSnapshot& snapshot, std::span<const proto::EnemySnapshot> enemies, float t) {
  // One marker per glyph, one tile off an enemy in y while there are enemies left. The remaining
  // glyphs stand in a row of their own with entity id 0.
  for (std::uint32_t glyph = 0; glyph < proto::kAlertGlyphNames.size(); ++glyph) {
    const Vec2 at = glyph < enemies.size() ? offset(enemies[glyph].position, 0.0f, -1.0f)
                                           : Vec2{10.5f + static_cast<float>(glyph), 17.5f};
    snapshot.tail.alert_markers.push_back({.entity_id = glyph < enemies.size() ? enemies[glyph].entity_id : 0,
                                           .position = at,
                                           .glyph = static_cast<proto::AlertGlyph>(glyph),
                                           .alpha = 1.0f});
  }
  for (std::uint32_t kind = 0; kind < proto::kTelegraphKindNames.size(); ++kind) {
    proto::AbilityTelegraphSnapshot warning;
    warning.owner_id = kFirstTelegraphOwner + kind;
    warning.kind = static_cast<proto::TelegraphKind>(kind);
    warning.position = {4.5f + 3.0f * static_cast<float>(kind), 15.5f};
    warning.progress = std::fmod(t / 1.5f, 1.0f);
    const auto shape = warning.kind;
    // The optional fields depend on the kind, and the rest keep their defaults. Circles is in both
    // this test and the next, so it gets a target and a radius.
    if (shape == proto::TelegraphKind::Line || shape == proto::TelegraphKind::Chevron ||
        shape == proto::TelegraphKind::Trail || shape == proto::TelegraphKind::Circles) {
      warning.target = offset(warning.position, 2.5f, 0.5f);
    }
    if (shape == proto::TelegraphKind::Ring || shape == proto::TelegraphKind::Circles) warning.radius = 1.5f;
    if (shape == proto::TelegraphKind::Label || shape == proto::TelegraphKind::Hidden)
      warning.label = "Charge";
    snapshot.tail.telegraphs.push_back(std::move(warning));
  }
  snapshot.tail.pulses.push_back({.entity_id = kFirstEffectId,
                                  .position = offset(kRaidSpawn, 3.0f, 3.0f),
                                  .radius = 2.0f,
                                  .alpha = 0.8f,
                                  .scale = std::fmod(t, 1.0f)});
  snapshot.tail.area_effects.push_back({.entity_id = kFirstEffectId + 1,
                                        .position = {6.5f, 21.5f},
                                        .size = 1.5f,
                                        .kind = proto::AreaEffectKind::Neutral});
  snapshot.tail.area_effects.push_back({.entity_id = kFirstEffectId + 2,
                                        .position = {22.5f, 18.5f},
                                        .size = 1.5f,
                                        .kind = proto::AreaEffectKind::Danger});
  snapshot.tail.light_splats.push_back({.entity_id = kFirstEffectId + 3,
                                        .position = {10.5f, 18.5f},
                                        .mode = proto::SplatMode::Radial,
                                        .radius = 3.0f,
                                        .strength = 0.8f});
  snapshot.tail.lit_areas.push_back(
      {.entity_id = kFirstEffectId + 4, .position = {40.5f, 20.5f}, .radius = 3.0f, .intensity = 0.7f});
}

// Shows each visual in each state. The index i runs on across both loops and gives id and place:
// corpse 17 is column 2 of row 1, at (6.5, 28.5), and counts as an enemy because 17 is odd.
void add_corpses(proto::WorldSnapshot& snapshot) {
  std::vector<proto::CorpseSnapshot> corpses;
  std::uint64_t i = 0;
  for (std::uint32_t state = 0; state < proto::kCorpseVisualStateNames.size(); ++state) {
    for (std::uint32_t visual = 0; visual < proto::kCorpseVisualNames.size(); ++visual, ++i) {
      proto::CorpseSnapshot corpse;
      corpse.entity_id = kFirstCorpseId + i;
      corpse.position = {4.5f + static_cast<float>(i % kCorpseRow),
                         27.5f + static_cast<float>(i / kCorpseRow)};
      corpse.visual_state = static_cast<proto::CorpseVisualState>(state);
      corpse.corpse_visual = static_cast<proto::CorpseVisual>(visual);
      corpse.is_enemy = visual >= 4 || i % 2 == 1;
      corpses.push_back(corpse);
    }
  }
  snapshot.corpses = proto::SharedList<proto::CorpseSnapshot>(std::move(corpses));
}

// Emitters on a ring round the spawn, the layers going round 0-3: four that
// burst every two seconds, then four that run on, and so on. Two ride on enemies and one on
// a launch pad.
void add_emitters(proto::WorldSnapshot& snapshot, std::span<const proto::EnemySnapshot> enemies, float t) {
  std::vector<proto::ParticleEmitterSnapshot> emitters;
  for (std::uint32_t i = 0; i < kRaidEmitterCount; ++i) {
    const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(kRaidEmitterCount);
    proto::ParticleEmitterSnapshot emitter;
    emitter.entity_id = kFirstEmitterId + i;
    emitter.position = offset(kRaidSpawn, kEmitterRing * std::cos(angle), kEmitterRing * std::sin(angle));
    emitter.layer = ParticleLayer{static_cast<std::uint8_t>(i % kParticleLayerCount)};
    // A copy of the preset, so rate and count can be overwritten below without touching the preset
    // itself.
    ParticleSpawnConfig config = vfx_preset(VfxKind{static_cast<std::uint8_t>(i % kVfxKindCount)}).config;
    const bool burst = (i / kParticleLayerCount) % 2 == 0;
    if (burst) {
      // The shift of 0.1 seconds per emitter keeps neighbouring bursts from starting in the same
      // moment.
      const float since = t + 0.1f * static_cast<float>(i);
      emitter.emitter_type = proto::EmitterType(proto::kBurstEmitterType);
      config.rate = 0.0f;
      config.count = kBurstCount;
      emitter.elapsed = std::fmod(since, kBurstPeriod);
      // The last term is the number of the burst, so each burst has a new seed that holds while it
      // lasts. Emitter 1 at 5 seconds has since 5.1, thus elapsed 1.1, burst 2 and seed 60010 +
      // 1000 + 2 = 61012. The step of 1000 keeps emitters apart for the first 1000 bursts.
      emitter.seed = kFirstEmitterId * 10 + i * 1000 + static_cast<std::uint64_t>(since / kBurstPeriod);
    } else {
      emitter.emitter_type = proto::EmitterType(0);
      config.rate = kContinuousRate;
      config.count = kContinuousCount;
      emitter.elapsed = t;
      // A continuous emitter keeps one seed for good, as elapsed never starts over.
      emitter.seed = kFirstEmitterId * 10 + i;
    }
    emitter.config = proto::Shared<ParticleSpawnConfig>(std::move(config));
    emitter.active = true;
    // Counts from the end of the list, so the last emitter rides on enemy 0. It cannot wrap below
    // zero, since i stays under the count. If there is no such enemy, the emitter stays unattached
    // at its place on the ring.
    const std::uint32_t rider = kRaidEmitterCount - 1 - i;  // 0 and 1: enemies, 2: a pad
    if (rider < 2 && rider < enemies.size()) {
      emitter.attached_to = enemies[rider].entity_id;
      emitter.local_offset = {0.0f, -0.5f};
    } else if (rider == 2) {
      emitter.attached_to = kPadIds[0];
      emitter.local_offset = {1.5f, 1.5f};
    }
    emitters.push_back(std::move(emitter));
  }
  snapshot.particle_emitters = proto::SharedList<proto::ParticleEmitterSnapshot>(std::move(emitters));
}

// Launch records (entity marks: the pad, the vehicle as the key, the state,
// the start tick as the value, the tint flag) waiting, launching and gone;
// arrival records (drop pods) approaching, landing and landed. Each cycle
// starts over now and then.
void add_vehicles(proto::WorldSnapshot& snapshot) {
  const std::uint32_t tick = snapshot.tick;
  // Rounds the tick down to the start of its cycle. At tick 1000 the launches have started at 600
  // and, with their shorter cycle, the arrivals at 900. The states themselves do not change; just
  // the start tick does.
  const std::uint32_t launch_start = tick - tick % kLaunchCycleTicks;
  for (std::uint32_t i = 0; i < kPadIds.size(); ++i) {
    snapshot.tail.entity_marks.push_back({.entity_id = kPadIds[i],
                                          .key = kFirstVehicleId + i,
                                          .state = static_cast<std::uint8_t>(i),
                                          .value = launch_start,
                                          .flag = i == 1});
  }
  constexpr std::array<Vec2, 3> kArrivals = {{{26.5f, 21.5f}, {34.5f, 18.5f}, {44.5f, 18.5f}}};
  const std::uint32_t arrival_start = tick - tick % kArrivalCycleTicks;
  for (std::uint32_t i = 0; i < kArrivals.size(); ++i) {
    snapshot.tail.drop_pods.push_back({.entity_id = kFirstArrivalId + i,
                                       .state = static_cast<std::uint8_t>(i),
                                       .start_tick = arrival_start,
                                       .position = kArrivals[i],
                                       .flags = 0});
  }
}

// Effect and tracer events and a hit now and then.
void add_events(proto::WorldSnapshot& snapshot, std::span<const proto::EnemySnapshot> enemies) {
  const std::uint32_t tick = snapshot.tick;
  if (tick % kEffectEveryTicks == 0) {
    // Each round shows its own kind and the one after: tick 90 is round 3 and shows kinds 3 and 4,
    // tick 120 shows 4 and 5, wrapping at kVfxKindCount. Seeds tick and tick + 1 differ within a
    // pair.
    const std::uint32_t round = tick / kEffectEveryTicks;
    snapshot.tail.vfx_events.push_back({.kind = VfxKind{static_cast<std::uint8_t>(round % kVfxKindCount)},
                                        .position = {12.5f, 17.5f},
                                        .direction = 0.0f,
                                        .attached_to = std::nullopt,
                                        .seed = tick});
    snapshot.tail.vfx_events.push_back(
        {.kind = VfxKind{static_cast<std::uint8_t>((round + 1) % kVfxKindCount)},
         .position = {16.5f, 23.5f},
         .direction = 0.0f,
         .attached_to = std::nullopt,
         .seed = tick + 1});
    if (!enemies.empty()) {
      snapshot.tail.damage_numbers.push_back({.position = enemies[0].position,
                                              .amount = 12,
                                              .hit_angle = std::nullopt,
                                              .style = proto::DamageStyle::Plain0,
                                              .tone = proto::DamageTone::Red,
                                              .target_id = enemies[0].entity_id,
                                              .source_id = std::nullopt});
    }
  }
  if (tick % kTracerEveryTicks == 0) {
    snapshot.tail.tracers.push_back({.start = {6.0f, 18.5f},
                                     .end = {26.0f, 18.5f},
                                     .speed = kTracerSpeed,
                                     .ammo_type = ItemKind(ItemKindTag::AmmoLightKinetic),
                                     .value = 0.0f});
  }
}

}  // namespace

// The steps overwrite one another, so their order counts: border and floor first, then rooms, then
// doors into the room walls. Scattered debris has to come after whatever changes a tile's kind,
// because it goes on cells that are still open. The seed is stored in the map but does not change
// the layout.
MapData build_raid_map(std::uint64_t seed) {
  MapData map;
  map.width = kRaidMapWidth;
  map.height = kRaidMapHeight;
  map.seed = seed;
  map.tiles.resize(static_cast<std::size_t>(map.width * map.height));
  for (std::uint64_t y = 0; y < map.height; ++y) {
    for (std::uint64_t x = 0; x < map.width; ++x) {
      Tile& tile = tile_at(map, x, y);
      // Square patches of 6 by 6 cells share a floor, and each row of patches is shifted by 3
      // kinds. Cell (13, 7) is in patch (2, 1) and gets kind 2 + 3 = 5, modulo the number of
      // kinds.
      tile.floor =
          FloorKind{static_cast<std::uint8_t>((x / kFloorPatch + 3 * (y / kFloorPatch)) % kFloorKindCount)};
      if (x == 0 || y == 0 || x + 1 == map.width || y + 1 == map.height) tile.kind = VolumeType::Wall;
    }
  }
  for (const RoomPlan& room : kRooms) build_room(map, room);
  for (const DoorPlan& door : kDoorPlans) place_door(tile_at(map, door.x, door.y), door.style, door.open);
  for (std::uint8_t kind = kFirstKind; kind <= kLastKind; ++kind) {
    Tile& tile = tile_at(map, kKindRowX + 2 * static_cast<std::uint64_t>(kind - kFirstKind), kKindRowY);
    tile.kind = VolumeType{kind};
    // Setting the kind alone would leave the door without a chosen style. This door exists just as
    // a tile; build_raid_entities makes no record for it.
    if (tile.kind == VolumeType::Door) place_door(tile, kind % kDoorStyleCount, false);
  }
  for (const LevelPlan& step : kLevels) {
    for (std::uint64_t y = step.y0; y <= step.y1; ++y) {
      for (std::uint64_t x = step.x0; x <= step.x1; ++x) tile_at(map, x, y).level = step.level;
    }
  }
  for (std::uint64_t y = 1; y + 1 < map.height; ++y) {
    for (std::uint64_t x = 1; x + 1 < map.width; ++x) {
      Tile& tile = tile_at(map, x, y);
      const std::uint32_t h = cell_hash(x, y);
      // Takes about one open cell in 17, room floors included. The tag comes from higher bits of
      // the hash and lies between 1 and 9.
      if (tile.kind == VolumeType::Open && h % kScatterEvery == 0) {
        tile.tag = static_cast<std::uint8_t>(1 + (h >> 8) % kDebrisTags);
      }
    }
  }
  // Runs after the scattering, so these cells show their own tag whatever the hash gave them: tag
  // 1 at x 4, tag 9 at x 20.
  for (std::uint8_t tag = 1; tag <= kDebrisTags; ++tag) {
    tile_at(map, kDebrisRowX + 2 * static_cast<std::uint64_t>(tag - 1), kDebrisRowY).tag = tag;
  }
  return map;
}

// Ids are handed out in the order of the loops: extraction points 1 and 2, containers 3 to 7,
// doors 8 to 15, point entities 16 to 19. Putting something in between shifts the later ones.
// Repeated calls give the same ids, which the host in join_scenario.cpp relies on when it takes
// its containers from a separate call.
proto::WorldEntitiesChunk build_raid_entities() {
  proto::WorldEntitiesChunk chunk;
  std::uint64_t id = 1;
  for (std::uint64_t i = 0; i < 2; ++i) {
    proto::ExtractionPointRecord point;
    point.entity_id = id++;
    point.position = {60.5f + 20.0f * static_cast<float>(i), 26.5f};
    point.active = i == 0;
    chunk.extraction_points.push_back(point);
  }
  for (std::uint64_t i = 0; i < kContainers; ++i) {
    proto::ContainerRecord container;
    container.entity_id = id++;
    container.position = {kFirstContainer.x + kContainerStep * static_cast<float>(i), kFirstContainer.y};
    container.tier = static_cast<std::uint8_t>(i % 3);
    container.container_type = static_cast<proto::ContainerType>(i);
    chunk.containers.push_back(container);
    // Drawn as the prop of its kind, under the same id.
    proto::PropSnapshot prop;
    prop.entity_id = container.entity_id;
    // The container is placed at the centre of its cell and the prop at the corner: (44.5, 28.5)
    // becomes (44, 28).
    prop.position = {std::floor(container.position.x), std::floor(container.position.y)};
    prop.prop_type = world::container_prop(container.container_type);
    prop.health = kContainerHealth;
    prop.max_health = kContainerHealth;
    chunk.props.push_back(prop);
  }
  // Uses the same table as the map, so tile and record agree on style and open state. The record
  // sits in the middle of the cell, (8.5, 12.5) for the first door, and also carries the
  // orientation, which the tile does not get.
  for (const DoorPlan& plan : kDoorPlans) {
    proto::DoorRecord door;
    door.entity_id = id++;
    door.position = {static_cast<float>(plan.x) + 0.5f, static_cast<float>(plan.y) + 0.5f};
    door.open = plan.open;
    door.style = wire::BoundedIndex<4>(plan.style);
    door.orientation = wire::BoundedIndex<4>(plan.orientation);
    chunk.doors.push_back(door);
  }
  for (std::uint64_t i = 0; i < 4; ++i) {
    chunk.point_entities.push_back({.entity_id = id++,
                                    .position = {70.5f + 3.0f * static_cast<float>(i), 30.5f},
                                    .kind = wire::BoundedIndex<17>(static_cast<std::uint32_t>(i))});
  }
  add_props(chunk);
  add_lights(chunk);
  return chunk;
}

// The tick must be set in the snapshot beforehand, as times and cycles are taken from it. Call it
// once per snapshot, because the tail lists are appended to. The enemies are read and not changed,
// and no helper writes the snapshot's own enemy list, so the span may point into it.
void add_raid_records(proto::WorldSnapshot& snapshot, std::span<const proto::EnemySnapshot> enemies) {
  const float t = seconds_at(snapshot.tick);
  add_characters(snapshot, t);
  add_shots_and_throws(snapshot, t);
  add_markers(snapshot, enemies, t);
  add_corpses(snapshot);
  add_emitters(snapshot, enemies, t);
  add_vehicles(snapshot);
  add_events(snapshot, enemies);
}

}  // namespace ferrow::tools
