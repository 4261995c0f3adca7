/*
 * Checks the step from the server's snapshot records to the session's entities and speed factors.
 * One test applies two whole snapshots to a world and looks at who is spawned, updated and
 * despawned. The others turn a single player record into the speed factor used for replay and into
 * the report of a channeled action. The records start from a player whom nothing slows down, and
 * each case changes what it is about.
 */
#include "ferrow/session/snapshot_entities.hpp"

#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/equipment.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::session::snapshot_entities_test {
namespace {

// The snapshots below never set the local player's entity id, so the entity is found under this id
// only because it is passed in with the call.
constexpr std::uint64_t kLocalId = 77;

// Nothing here slows the player: no load, full stamina, no action and no equipment. Its factor is
// 1, so any other result in a case comes from the change that case makes.
proto::PlayerSnapshot unhurried_player() {
  proto::PlayerSnapshot p;
  p.max_carry_weight = 40.0f;
  p.stamina = 100.0f;
  p.load_sensitivity = 1.0f;
  p.render_scale = 1.0f;
  return p;
}

// Velocity and scale are set to values other than zero and one so that the test can see them
// arrive in the entity's components.
proto::EnemySnapshot enemy(std::uint64_t id, Vec2 position) {
  proto::EnemySnapshot e;
  e.entity_id = id;
  e.position = position;
  e.velocity = {1.0f, 0.0f};
  e.render_scale = 1.25f;
  return e;
}

proto::PlayerSnapshot other_player(std::uint64_t id, Vec2 position) {
  proto::PlayerSnapshot p = unhurried_player();
  p.entity_id = id;
  p.position = position;
  return p;
}

TEST(SnapshotEntitiesTest, TheSnapshotsCharactersAreSpawnedAndTheRestDespawned) {
  EntityWorld world(5);
  proto::WorldSnapshot snapshot;
  snapshot.local_player = unhurried_player();
  snapshot.local_player.position = {3.0f, 4.0f};
  snapshot.local_player.movement_locked = true;
  snapshot.enemies =
      proto::make_shared_value(std::vector{enemy(500, {8.0f, 8.0f}), enemy(501, {9.0f, 8.0f})});
  snapshot.players = proto::make_shared_value(std::vector{other_player(600, {2.0f, 2.0f})});
  // The tick 1234 is an argument of its own. The snapshot's tick is not set here, and the states
  // are stamped with the argument.
  spawn_remote_entity(world, snapshot, kLocalId, 1234);

  // The local player, the two enemies and the other player. Enemies and players both become remote
  // entities.
  ASSERT_EQ(world.size(), 4u);
  const Entity local = world.find(kLocalId).value();
  EXPECT_TRUE(world.store().has<LocalPlayer>(local));
  EXPECT_EQ(
      *world.store().get<AuthoritativeState>(local),
      (AuthoritativeState{.position = {3.0f, 4.0f}, .velocity = {}, .tick = 1234, .movement_locked = true}));
  EXPECT_EQ(world.store().get<PredictedState>(local)->speed_factor, 1.0f);
  const Entity first_enemy = world.find(500).value();
  EXPECT_TRUE(world.store().has<RemoteEntity>(first_enemy));
  EXPECT_EQ(world.store().get<AuthoritativeState>(first_enemy)->velocity, (Vec2{1.0f, 0.0f}));
  EXPECT_EQ(world.store().get<InterpolatedRenderScale>(first_enemy)->target, 1.25f);
  EXPECT_TRUE(world.store().has<RemoteEntity>(world.find(600).value()));

  snapshot.enemies = proto::make_shared_value(std::vector{enemy(501, {9.5f, 8.0f})});
  // With the player list emptied and 500 missing from the enemies, both must go, which leaves the
  // local player and 501.
  snapshot.players = {};
  spawn_remote_entity(world, snapshot, kLocalId, 1237);
  EXPECT_EQ(world.size(), 2u);
  EXPECT_FALSE(world.find(500).has_value());
  EXPECT_FALSE(world.find(600).has_value());
  // Enemy 501 lived through both snapshots, so its first position and tick became the previous
  // state. Had it been respawned, there would be none.
  EXPECT_EQ(*world.store().get<PreviousState>(world.find(501).value()), (PreviousState{{9.0f, 8.0f}, 1234}));
}

TEST(SnapshotEntitiesTest, ReplaySpeedFactorFromThePlayerRecord) {
  using Tag = ItemKindTag;
  EquipmentTable vest;
  vest[EquipmentSlot::armor()] =
      ArmorSlotData{Tag::ArmorVaporVest, 0.5f, {Tag::ModNoiseDampener, Tag::ModCargoFrame}};
  // The expected factor of 1.1 below rests on this +10 %. If the item's numbers change, the test
  // stops here instead of failing in the speed calculation.
  ASSERT_EQ(equipped_armor_stats(vest).speed_percent, 10);

  struct Case {
    const char* name;
    // A plain function pointer, so the changes have to be lambdas that capture nothing.
    void (*change)(proto::PlayerSnapshot&);
    float factor;
  };
  // Builds the table again because a lambda without captures cannot use the vest above. The two
  // must stay the same for the check of the +10 % to mean anything.
  const auto wearing_vest = [](proto::PlayerSnapshot& p) {
    EquipmentTable table;
    table[EquipmentSlot::armor()] =
        ArmorSlotData{Tag::ArmorVaporVest, 0.5f, {Tag::ModNoiseDampener, Tag::ModCargoFrame}};
    p.equipment = proto::make_shared_value(std::move(table));
  };
  const Case cases[] = {
      {"unhurried", [](proto::PlayerSnapshot&) {}, 1.0f},
      {"channelling kind 0",
       [](proto::PlayerSnapshot& p) {
         p.channeled_action = proto::ChanneledAction{proto::ChanneledActionKind(0), 2.0f, false};
       },
       0.5f},
      {"channelling kind 10",
       [](proto::PlayerSnapshot& p) {
         p.channeled_action = proto::ChanneledAction{proto::ChanneledActionKind(10), 2.0f, false};
       },
       0.5f},
      {"channelling kind 5",
       [](proto::PlayerSnapshot& p) {
         p.channeled_action = proto::ChanneledAction{proto::ChanneledActionKind(5), 2.0f, false};
       },
       1.0f},
      {"an empty equipment table",
       [](proto::PlayerSnapshot& p) { p.equipment = proto::make_shared_value(EquipmentTable{}); }, 1.0f},
      {"a vest worth +10 %", wearing_vest, 1.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh player, so no change carries over into the next one.
    proto::PlayerSnapshot p = unhurried_player();
    c.change(p);
    EXPECT_FLOAT_EQ(replay_speed_factor(p), c.factor);
  }

  // Aiming, exhaustion and being downed go through the data model's factor unchanged.
  proto::PlayerSnapshot p = unhurried_player();
  p.aiming = true;
  // No stamina left is what counts as exhausted, which the expected input states as a flag.
  p.stamina = 0.0f;
  // Being downed is told by the presence of the state; its contents stay at their defaults.
  p.downed = proto::DownedState{};
  SpeedFactorInput expected;
  expected.max_carry_weight = 40.0f;
  expected.aiming = true;
  expected.exhausted = true;
  expected.downed = true;
  EXPECT_EQ(replay_speed_factor(p), encumbrance_speed_factor(expected));
  // The equality above would also hold if the flags had no effect on either side. This bound shows
  // that they do slow the player.
  EXPECT_LT(replay_speed_factor(p), 0.5f);
}

TEST(SnapshotEntitiesTest, ChanneledActionReport) {
  proto::PlayerSnapshot p = unhurried_player();
  EXPECT_FALSE(channeled_action_report(p).has_value());
  // The three values differ from the defaults and from each other in type, so a field that is not
  // copied would show in the report.
  p.channeled_action = proto::ChanneledAction{proto::ChanneledActionKind(7), 2.5f, true};
  const std::optional<ChanneledActionReport> report = channeled_action_report(p);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->kind, 7);
  EXPECT_EQ(report->duration, 2.5f);
  EXPECT_TRUE(report->flag);
}

}  // namespace
}  // namespace ferrow::session::snapshot_entities_test
