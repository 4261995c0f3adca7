/*
 * Builds fixed sample records from the inside out: items and equipment go into a player, a spawn
 * configuration into an emitter, and these with the other entities and the tail into a whole
 * world. Each call makes a new value with the same contents, varied only by the entity id where
 * one is passed, so a test can build a record twice and change one copy. The two templates at the
 * end turn such records into bytes and back.
 */
#pragma once

#include <utility>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/wire/codec.hpp"

// Records with every field set to something other than its default, for the
// snapshot, delta and merge tests.
namespace ferrow::proto::samples {

// The three items take different paths through the item state: the rifle carries weapon state, the
// vest carries armor state with an empty list, and the scrap is a plain stack of 12 whose state is
// left at its default. An encoder that handles one kind of state wrongly therefore shows up in any
// record that contains this list.
inline std::vector<GridItem> inventory() {
  GridItem rifle;
  rifle.kind = ItemKindTag::Weapon;
  rifle.x = 0;
  rifle.y = 1;
  rifle.rotation = 1;
  rifle.state = WeaponState{30, ItemKind(ItemKindTag::AmmoLightKinetic), 100.0f, {ItemKindTag::Scrap}, 7};
  rifle.grade = ItemGrade::Pristine;
  GridItem vest;
  vest.kind = ItemKindTag::Armor;
  vest.x = 3;
  vest.state = ArmorItemState{55.0f, {}};
  GridItem scrap;
  scrap.kind = ItemKindTag::Scrap;
  scrap.count = 12;
  scrap.x = 5;
  scrap.y = 2;
  return {rifle, vest, scrap};
}

// Each entry pairs a slot with a different kind of data: weapon, armor and consumable. The last
// value of the consumable is left absent while the weapon's optional ammo kind is present, so both
// forms of an optional are covered.
inline EquipmentTable equipment() {
  EquipmentTable table;
  table.emplace(EquipmentSlot::weapon_primary(),
                WeaponData{ItemKindTag::Weapon, 12, ItemKind(ItemKindTag::AmmoLightKinetic), 0.75f, {}, 1});
  table.emplace(EquipmentSlot::armor(), ArmorSlotData{ItemKindTag::Armor, 0.5f, {ItemKindTag::Scrap}});
  table.emplace(EquipmentSlot::quick(2), ConsumableSlotData{ItemKindTag::Bandage, 3, std::nullopt});
  return table;
}

// Only the two ids depend on the argument. The player id is 1000 higher than the entity id, so
// player(2) has 1002, and code that mixes up the two ids gives a visibly wrong number.
inline PlayerSnapshot player(std::uint64_t entity_id) {
  PlayerSnapshot p;
  p.entity_id = entity_id;
  p.player_id = 1000 + entity_id;
  p.display_name = "Runner";
  p.position = {10.5f, 4.25f};
  p.velocity = {1.0f, -0.5f};
  p.rotation = 0.5f;
  p.health = 80;
  p.max_health = 100;
  p.inventory_version = 3;
  p.equipment_version = 4;
  // The inventory and the equipment are wrapped in their shared types here, while the builders
  // above return plain values that a test can still edit before wrapping.
  p.inventory = SharedInventory(inventory());
  p.equipment = SharedEquipment(equipment());
  p.per_shot_bloom = 0.01f;
  p.movement_sway = 0.02f;
  p.recoil_vector = {0.1f, 0.2f};
  p.weapon_ammo_clip = 12;
  p.weapon_clip_size = 30;
  p.weapon_option_index = 1;
  p.loaded_ammo_type = ItemKind(ItemKindTag::AmmoLightKinetic);
  p.loaded_ammo_available = 90;
  p.weapon_type = ItemKind(ItemKindTag::Weapon);
  p.spread_profile = SpreadProfile{0.1f, 0.4f, 1.0f, 0.5f, AdsClass(2)};
  p.aiming = true;
  p.ads_ramp = 0.5f;
  p.shield_current = 20.0f;
  p.shield_regen_blocked = true;
  p.armor_condition = 75.0f;
  p.armor_base_max = 100.0f;
  p.medical_cooldowns = MedicalCooldowns{5, 1.5f, 9};
  // The objective list holds three different alternatives, one without data, one with a number and
  // one with a nested list of pairs, so the variant inside the list is exercised as well.
  p.mission_progress = SharedMissionProgress(
      MissionProgressSummary{MissionId::CullTheYard,
                             1,
                             {objective_progress::Satisfied{}, objective_progress::Count{4},
                              objective_progress::PerTarget{{{1, 2}}}},
                             true});
  p.render_scale = 1.0f;
  p.carry_weight = 20.0f;
  p.max_carry_weight = 40.0f;
  p.threshold_bonus = 0.1f;
  p.load_sensitivity = 0.8f;
  p.stamina = 60.0f;
  p.is_sprinting = true;
  p.suppression_stacks = 2;
  p.hemorrhage_active = true;
  p.suppression_buildup = 0.3f;
  p.suppression_active = true;
  p.fov_angle = 1.6f;
  p.fov_range = 12.0f;
  p.vision_budget_mult = 1.1f;
  p.movement_slow_multiplier = 0.9f;
  // Slots 0 and 4 are filled in opposite ways, one with an item and a count of 3, the other with
  // no item but the second optional kind present. The slots between them stay at their defaults,
  // so a shift by one position would show.
  p.quick_slots[0] = QuickSlotSummary{ItemKind(ItemKindTag::Bandage), 3, std::nullopt, 0};
  p.quick_slots[4] = QuickSlotSummary{std::nullopt, 0, ItemKind(ItemKindTag::Scrap), 1};
  p.visible_noise_events = {NoiseEvent{1.0f, 2.0f, NoiseKind(1), 3.0f, 8.0f, 77, 0.5f}};
  p.local_noise_pulse = NoiseKind(2);
  p.outro_state = OutroState{false, 0.25f, 0.9f, 0, 1.5f};
  p.weapon_condition = 0.7f;
  p.weapon_durability = 0.6f;
  p.weapon_jammed = false;
  p.aux_pair = AuxPair{1, 2};
  p.channeled_action = ChanneledAction{ChanneledActionKind(10), 2.5f, true};
  p.downed = DownedState{10.0f, 30.0f, 0.0f};
  p.revive_cooldown = 4.0f;
  p.armor_visual = ArmorVisual::Bulwark;
  p.visual_weapon = WeaponVisual(13);
  p.in_drop_pod = 555;
  p.slot_ref = EquipmentSlot::quick(1);
  p.stowed_weapon = StowedWeaponSummary{ItemKindTag::Weapon, 5, 30u, 80.0f, 0.9f};
  p.reticle_timer = ReticleTimer{ReticleTimerKind(1), 0.5f, 2.0f};
  p.movement_locked = true;
  return p;
}

// The horizontal position follows the id, so enemy(100) stands at x = 100 and enemy(101) at x =
// 101. Two enemies in one list then differ in more than their id, and swapping them is noticeable.
inline EnemySnapshot enemy(std::uint64_t entity_id) {
  EnemySnapshot e;
  e.entity_id = entity_id;
  e.enemy_type = EnemyType(1);
  e.archetype = EnemyArchetype(5);
  e.position = {static_cast<float>(entity_id), 2.0f};
  e.velocity = {0.5f, 0.0f};
  e.rotation = 1.0f;
  e.health = 50.0f;
  e.max_health = 60.0f;
  e.render_scale = 1.25f;
  e.shield_current = 5.0f;
  e.shield_max = 10.0f;
  e.armor_condition = 40.0f;
  e.armor_class_rating = 255;
  e.weapon_visual = WeaponVisual(3);
  e.armor_visual = ArmorVisual::Vanguard;
  e.faction = Faction(6);
  e.subtype = EnemySubtype(4);
  return e;
}

// The values are given by position, so they must follow the order in which the struct declares its
// fields. Neighbouring floats would swap without a compile error, and their differing values are
// what lets a test notice.
inline TurretSnapshot turret(std::uint64_t entity_id) {
  return TurretSnapshot{entity_id, {3.0f, 4.0f}, 0.5f, 1.5f, 200.0f, 250.0f, 10.0f, 20.0f, Faction(2), 0.75f};
}

inline ProjectileSnapshot projectile(std::uint64_t entity_id) {
  return ProjectileSnapshot{entity_id, {1.0f, 1.0f}, 0.25f, 6.0f, ItemKind(ItemKindTag::AmmoLightKinetic)};
}

inline ThrowableSnapshot throwable(std::uint64_t entity_id) {
  return ThrowableSnapshot{entity_id, {2.0f, 2.0f}, 3.0f, 1.5f, ThrowableType::Flare, 0.5f};
}

inline CorpseSnapshot corpse(std::uint64_t entity_id) {
  return CorpseSnapshot{entity_id, {7.0f, 8.0f}, CorpseVisualState::Searched, true, CorpseVisual::AlphaDrone};
}

// Paired settings get unequal ends, such as a lifetime from 0.5 to 1.5 and an alpha from 1 to 0,
// so that exchanging start and end changes the record. The color variance includes a zero between
// two other numbers for the same reason.
inline ParticleSpawnConfig spawn_config() {
  ParticleSpawnConfig config;
  config.rate = 20.0f;
  config.count = 40;
  config.lifetime = {0.5f, 1.5f};
  config.speed = {1.0f, 2.0f};
  config.spread = 0.5f;
  config.direction = -1.5f;
  config.acceleration = {0.0f, 9.8f};
  config.visuals.kinds = {ParticleKind{3}, ParticleKind{11}};
  config.visuals.color = {200, 100, 50};
  config.visuals.color_variance = {10, 0, 5};
  config.visuals.alpha_start = 1.0f;
  config.visuals.alpha_end = 0.0f;
  config.visuals.size_start = 0.2f;
  config.visuals.size_end = 0.05f;
  config.direction_frame = DirectionFrame::Emitter;
  return config;
}

// The emitter owns its configuration through a shared wrapper, made anew on each call. The id it
// is attached to, 42, belongs to no entity that world() creates, so code using this sample can't
// count on finding a parent.
inline ParticleEmitterSnapshot emitter(std::uint64_t entity_id) {
  ParticleEmitterSnapshot e;
  e.entity_id = entity_id;
  e.position = {5.0f, 6.0f};
  e.velocity = {0.1f, 0.2f};
  e.emitter_type = EmitterType(kBurstEmitterType);
  e.config = Shared<ParticleSpawnConfig>(spawn_config());
  e.elapsed = 0.75f;
  e.seed = 0xabcdef;
  e.active = true;
  e.layer = ParticleLayer{3};
  e.lifetime_remaining = 2.0f;
  e.attached_to = 42;
  e.parent_rotation = 0.3f;
  e.local_offset = {0.5f, -0.5f};
  return e;
}

// Each list of the tail gets at least one entry, since an empty list would encode to its length
// alone and leave the element's layout untested. The leading ids climb from 1 for the area effect
// to 19 for the lit area, which helps to tell which record a stray value came from.
inline WorldTail tail() {
  WorldTail t;
  t.area_effects = {AreaEffectSnapshot{1, {1.0f, 2.0f}, 3.0f, AreaEffectKind::Danger}};
  t.pulses = {PulseSnapshot{2, {1.0f, 1.0f}, 2.0f, 0.5f, 1.0f}};
  t.alert_markers = {AlertMarkerSnapshot{3, {4.0f, 4.0f}, AlertGlyph::Ellipsis, 0.8f}};
  t.telegraphs = {AbilityTelegraphSnapshot{
      4, TelegraphKind::Label, {1.0f, 1.0f}, Vec2{2.0f, 2.0f}, 0.5f, 3.0f, "Charge"}};
  t.light_splats = {LightSplatSnapshot{5, {2.0f, 3.0f}, SplatMode::Radial, 4.0f, 5.0f}};
  t.placed_mines = {PlacedMineSnapshot{6, {3.0f, 3.0f}, true, 1.5f}};
  t.damage_numbers = {
      DamageNumberSnapshot{{1.0f, 2.0f}, -7, 1.25f, DamageStyle::Plink, DamageTone::Red, 9, 10u}};
  t.interaction_focus =
      InteractionFocusSnapshot{11, 12, {3.0f, 4.0f}, "Open", 1.0f, true, InteractionKind::Recycler};
  // The second member stays empty between filled ones, so an empty list in the middle of a record
  // is covered too.
  t.debug_data = DebugData{{DebugLine{{0.0f, 0.0f}, {1.0f, 1.0f}, true}},
                           {},
                           DebugShape{1.0f, 2.0f, 3.0f, 4, 5},
                           {Vec2{6.0f, 7.0f}},
                           {DebugShape{8.0f, 9.0f, 10.0f, 11, 12}},
                           true};
  t.entity_marks = {EntityMarkSnapshot{13, 14, 1, 15, true}};
  t.drop_pods = {DropPodSnapshot{16, 2, 600, {5.0f, 5.0f}, 3}};
  t.events = {
      EventSnapshot{17, 2, "Storm", "Incoming", Vec2{1.0f, 1.0f}, std::nullopt, 18, true, 20.0f, 30.0f, 4}};
  t.lit_areas = {LitAreaSnapshot{19, {6.0f, 6.0f}, 4.0f, 1.0f}};
  t.vfx_events = {VfxEvent{VfxKind{34}, {2.0f, 2.0f}, 0.5f, 20u, 99}};
  t.tracers = {TracerEvent{{0.0f, 0.0f}, {3.0f, 4.0f}, 50.0f, ItemKind(ItemKindTag::AmmoLightKinetic), 1.0f}};
  t.marked_entity_ids = {21, 22};
  t.highlight_style = HighlightStyle::MarkerB;
  return t;
}

// Ids are spaced by kind: players use 1 to 3, enemies start at 100, turrets at 200, projectiles at
// 300, throwables at 400, emitters at 500 and corpses at 600. The local player is held apart from
// the player list, which contains only 2 and 3. Players and enemies come in pairs so that tests
// can remove or change one entry and keep its neighbour.
inline WorldSnapshot world() {
  WorldSnapshot w;
  w.instance_id = 7;
  w.tick = 1200;
  w.acked_input_sequence = 88;
  w.world_time = 20.5f;
  w.in_match = true;
  w.local_player = player(1);
  w.players = SharedList<PlayerSnapshot>({player(2), player(3)});
  w.enemies = SharedList<EnemySnapshot>({enemy(100), enemy(101)});
  w.turrets = SharedList<TurretSnapshot>({turret(200)});
  w.projectiles = SharedList<ProjectileSnapshot>({projectile(300)});
  w.throwables = SharedList<ThrowableSnapshot>({throwable(400)});
  w.particle_emitters = SharedList<ParticleEmitterSnapshot>({emitter(500)});
  w.corpses = SharedList<CorpseSnapshot>({corpse(600)});
  w.tail = tail();
  return w;
}

template <class T>
std::vector<std::uint8_t> encode(const T& value) {
  return wire::encode(value);
}

// The type has to be named by the caller, because bytes alone don't tell it. A body that can't be
// read comes back as the error in the result.
template <class T>
Result<T, wire::WireError> decode(std::span<const std::uint8_t> body) {
  return wire::decode<T>(body);
}

}  // namespace ferrow::proto::samples
