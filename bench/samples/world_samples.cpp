/*
 * Builds fixed sample data for the world messages: a keyframe with players, enemies, projectiles
 * and emitters, and a delta for the tick after it. The two belong together: the delta names the
 * keyframe's tick as its base and addresses entities by the same id constants and counts, so a
 * change to one usually needs the same change in the other. Nothing is random, so the same call
 * gives equal data each time. A last helper wraps an update as a server message.
 */
#include "world_samples.hpp"

namespace ferrow::bench {

using namespace ferrow::proto;

// Fills a grid ten wide, one item to a cell: item 23 goes to x = 3, y = 2. In every five items
// there are one weapon, one piece of armor and three stacks of scrap, so the different item states
// all occur.
std::vector<GridItem> full_inventory(int seed) {
  std::vector<GridItem> items;
  for (int i = 0; i < kInventoryItems; ++i) {
    GridItem item;
    item.x = static_cast<std::uint8_t>(i % 10);
    item.y = static_cast<std::uint8_t>(i / 10);
    if (i % 5 == 0) {
      item.kind = ItemKindTag::Weapon;
      // The seed goes into the weapon state, so players with different ids carry different
      // inventories and their data is not identical.
      item.state = WeaponState{static_cast<std::uint32_t>(seed + i),
                               ItemKind(ItemKindTag::AmmoLightKinetic),
                               90.0f,
                               {ItemKindTag::Scrap, ItemKindTag::Scrap},
                               0};
      item.grade = ItemGrade::Refurbished;
    } else if (i % 5 == 1) {
      item.kind = ItemKindTag::Armor;
      item.state = ArmorItemState{70.0f, {ItemKindTag::Scrap}};
    } else {
      item.kind = ItemKindTag::Scrap;
      // The count grows with the index, so no two stacks are equal: item 2 holds 3, item 23 holds
      // 24.
      item.count = static_cast<std::uint32_t>(1 + i);
    }
    items.push_back(item);
  }
  return items;
}

// Derives the name, player id, position and inventory from the entity id; the other values are the
// same for everyone. player(1) is "Runner1", has player id 5001 and stands at (1, 12).
PlayerSnapshot player(std::uint64_t id) {
  PlayerSnapshot p;
  p.entity_id = id;
  p.player_id = 5000 + id;
  p.display_name = "Runner" + std::to_string(id);
  p.position = {static_cast<float>(id), 12.0f};
  p.health = 90;
  p.max_health = 100;
  p.inventory = SharedInventory(full_inventory(static_cast<int>(id)));
  EquipmentTable equipment;
  equipment.emplace(
      EquipmentSlot::weapon_primary(),
      WeaponData{ItemKindTag::Weapon, 20, ItemKind(ItemKindTag::AmmoLightKinetic), 0.8f, {}, 0});
  equipment.emplace(EquipmentSlot::armor(), ArmorSlotData{ItemKindTag::Armor, 0.9f, {}});
  for (std::uint8_t q = 0; q < 4; ++q) {
    equipment.emplace(EquipmentSlot::quick(q), ConsumableSlotData{ItemKindTag::Bandage, 2, std::nullopt});
  }
  p.equipment = SharedEquipment(std::move(equipment));
  // Repeats the 20 given to the primary weapon in the equipment above; keep the two in step.
  p.weapon_ammo_clip = 20;
  p.weapon_clip_size = 30;
  p.weapon_type = ItemKind(ItemKindTag::Weapon);
  p.render_scale = 1.0f;
  p.stamina = 100.0f;
  p.fov_angle = 1.6f;
  p.fov_range = 14.0f;
  p.vision_budget_mult = 1.0f;
  // Summarises the first quick slot of the equipment, two bandages, and has to change along with
  // it.
  p.quick_slots[0] = QuickSlotSummary{ItemKind(ItemKindTag::Bandage), 2, std::nullopt, 0};
  return p;
}

WorldSnapshot keyframe() {
  WorldSnapshot w;
  w.instance_id = 1;
  // typical_delta() gives this tick as its base.
  w.tick = 6000;
  w.in_match = true;
  w.local_player = player(1);
  std::vector<PlayerSnapshot> players;
  // Ids start at 100, clear of the local player's id 1. The delta counts from the same number.
  for (int i = 0; i < kPlayers; ++i) players.push_back(player(100 + static_cast<std::uint64_t>(i)));
  w.players = SharedList<PlayerSnapshot>(std::move(players));
  std::vector<EnemySnapshot> enemies;
  for (int i = 0; i < kEnemies; ++i) {
    EnemySnapshot e;
    // The delta finds the enemies by these ids, so both must use the same constant and the same
    // order of counting.
    e.entity_id = kEnemyIds + static_cast<std::uint64_t>(i);
    e.position = {static_cast<float>(i), 3.0f};
    e.health = 40.0f;
    e.max_health = 40.0f;
    e.render_scale = 1.0f;
    e.weapon_visual = WeaponVisual(2);
    enemies.push_back(e);
  }
  w.enemies = SharedList<EnemySnapshot>(std::move(enemies));
  std::vector<ProjectileSnapshot> projectiles;
  for (int i = 0; i < kProjectiles; ++i) {
    projectiles.push_back(ProjectileSnapshot{kProjectileIds + static_cast<std::uint64_t>(i),
                                             {1.0f, static_cast<float>(i)},
                                             0.5f,
                                             3.0f,
                                             ItemKind(ItemKindTag::AmmoLightKinetic)});
  }
  w.projectiles = SharedList<ProjectileSnapshot>(std::move(projectiles));
  ParticleSpawnConfig config;
  config.rate = 30.0f;
  config.count = 50;
  config.lifetime = {0.5f, 1.0f};
  config.speed = {1.0f, 3.0f};
  config.visuals.kinds = {ParticleKind{1}, ParticleKind{2}};
  std::vector<ParticleEmitterSnapshot> emitters;
  for (int i = 0; i < kEmitters; ++i) {
    ParticleEmitterSnapshot e;
    e.entity_id = kEmitterIds + static_cast<std::uint64_t>(i);
    // Wraps a copy of the config for each emitter, so the local one stays usable for the next
    // round.
    e.config = Shared<ParticleSpawnConfig>(config);
    e.seed = static_cast<std::uint64_t>(i);
    e.active = true;
    emitters.push_back(e);
  }
  w.particle_emitters = SharedList<ParticleEmitterSnapshot>(std::move(emitters));
  w.tail.drop_pods = {DropPodSnapshot{9, 2, 5900, {4.0f, 4.0f}, 0}};
  w.tail.marked_entity_ids = {1, 2, 3};
  return w;
}

// Sets only the fields that change in an ordinary tick and leaves the others at their defaults.
// Entities already in the keyframe go in through push_delta, new ones complete through push_full.
DeltaWorldSnapshot typical_delta() {
  DeltaWorldSnapshot d;
  d.instance_id = 1;
  d.tick = 6001;
  // Must equal the tick of keyframe(), as the entries below refer to its entities.
  d.base_tick = 6000;
  d.local_player.entity_id = 1;
  d.local_player.position = Vec2{1.5f, 12.0f};
  d.local_player.velocity = Vec2{3.0f, 0.0f};
  d.local_player.rotation = 0.2f;
  d.local_player.stamina = 99.0f;
  for (int i = 0; i < kPlayers; ++i) {
    PlayerDelta p;
    p.entity_id = 100 + static_cast<std::uint64_t>(i);
    p.position = Vec2{static_cast<float>(i) + 0.1f, 12.0f};
    p.velocity = Vec2{1.0f, 0.0f};
    p.rotation = 0.3f;
    d.players.push_delta(std::move(p));
  }
  for (int i = 0; i < kEnemies; ++i) {
    EnemyDelta e;
    e.entity_id = kEnemyIds + static_cast<std::uint64_t>(i);
    e.position = Vec2{static_cast<float>(i) + 0.05f, 3.0f};
    e.velocity = Vec2{0.5f, 0.0f};
    e.rotation = 1.0f;
    d.enemies.push_delta(std::move(e));
  }
  // Starts at 2, so the keyframe's projectiles 0 and 1 have no entry here. This needs kProjectiles
  // to be at least 2.
  for (int i = 2; i < kProjectiles; ++i) {
    ProjectileDelta p;
    p.entity_id = kProjectileIds + static_cast<std::uint64_t>(i);
    p.position = Vec2{1.5f, static_cast<float>(i)};
    p.distance_traveled = 3.5f;
    d.projectiles.push_delta(std::move(p));
  }
  for (std::uint64_t fresh = 0; fresh < 2; ++fresh) {
    // The new ids follow directly after the keyframe's last projectile: with 10 projectiles they
    // would be the base plus 10 and plus 11. They clash with none of the existing ones.
    d.projectiles.push_full(
        ProjectileSnapshot{kProjectileIds + kProjectiles + fresh, {0.0f, 0.0f}, 0.1f, 0.0f, std::nullopt});
  }
  for (int i = 0; i < kEmitters; ++i) {
    ParticleEmitterDelta e;
    e.entity_id = kEmitterIds + static_cast<std::uint64_t>(i);
    e.elapsed = 1.0f / 60.0f;
    d.particle_emitters.push_delta(std::move(e));
  }
  d.tail.damage_numbers = {DamageNumberSnapshot{
      {3.0f, 3.0f}, 12, 0.5f, DamageStyle::Plain0, DamageTone::Red, 10'000, std::uint64_t{100}}};
  d.tail.tracers = {
      TracerEvent{{1.0f, 1.0f}, {5.0f, 5.0f}, 60.0f, ItemKind(ItemKindTag::AmmoLightKinetic), 0.0f}};
  // The pods and marked ids are written out in full with the keyframe's values, not as
  // differences.
  d.tail.drop_pods = {DropPodSnapshot{9, 2, 5900, {4.0f, 4.0f}, 0}};
  d.tail.marked_entity_ids = {1, 2, 3};
  return d;
}

// Takes the update by value and moves it into the shared value, so a caller that passes a
// temporary or moves its own avoids a deep copy.
ServerMessage update_message(WorldUpdate update) {
  return server_msg::WorldUpdate{make_shared_value(std::move(update))};
}

}  // namespace ferrow::bench
