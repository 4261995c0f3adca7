// The loopback world's quick slot keys: what each kind of item does when its
// slot's key is pressed, and what a key refused leaves as it was.
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/tools/world/quick_slots.hpp"

namespace ferrow::tools::world::world_quick_slots_test {
namespace {

using Tag = ItemKindTag;

constexpr Vec2 kStanding{10.0f, 10.0f};

ConsumableSlotData held(Tag kind, std::uint32_t count) {
  ConsumableSlotData data;
  data.item_kind = kind;
  data.count = count;
  return data;
}

TEST(WorldQuickSlots, ASlotsKeyAppliesOrThrowsItsItemOrChangesNothing) {
  struct Case {
    const char* name;
    Tag kind;
    std::uint8_t slot;  // what the key asks for; the item lies in slot 0
    std::optional<Vec2> target;
    bool used;
    std::optional<std::uint32_t> action;  // the action the record shows
    float speed_factor;
    std::optional<Vec2> lands;  // where a throw comes down
  };
  const std::vector<Case> cases = {
      {"a bandage holds the player still", Tag::Bandage, 0, std::nullopt, true, 2, 0.0f, std::nullopt},
      {"a stim lets the player walk", Tag::StimPack, 0, std::nullopt, true, 5, 1.0f, std::nullopt},
      {"a grenade within reach", Tag::GrenadeFrag, 0, Vec2{13.0f, 14.0f}, true, std::nullopt, 1.0f,
       Vec2{13.0f, 14.0f}},
      {"a grenade beyond reach comes down at its reach", Tag::GrenadeSmoke, 0, Vec2{40.0f, 10.0f}, true,
       std::nullopt, 1.0f, Vec2{kStanding.x + kThrowReach, 10.0f}},
      {"a grenade without a point", Tag::GrenadeFrag, 0, std::nullopt, false, std::nullopt, 1.0f, std::nullopt},
      {"a grenade at a point that is no number", Tag::GrenadeFrag, 0, Vec2{std::numeric_limits<float>::quiet_NaN(), 3.0f}, false, std::nullopt,
       1.0f, std::nullopt},
      {"an empty slot", Tag::Bandage, 2, std::nullopt, false, std::nullopt, 1.0f, std::nullopt},
      {"a slot past the sixth", Tag::Bandage, 6, std::nullopt, false, std::nullopt, 1.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerState state = new_player_state(1, "Ann");
    state.equipment.insert_or_assign(EquipmentSlot::quick(0), held(c.kind, 2));
    const std::uint32_t version = state.inventory_version;
    QuickSlotUse quick;
    EXPECT_EQ(quick.use(state, {c.slot, c.target}, kStanding), c.used);
    const auto& left = std::get<ConsumableSlotData>(state.equipment.at(EquipmentSlot::quick(0)));
    EXPECT_EQ(left.count, c.used ? 1u : 2u);
    EXPECT_EQ(state.inventory_version, c.used ? version + 1 : version);
    EXPECT_EQ(quick.speed_factor(), c.speed_factor);
    ASSERT_EQ(quick.action().has_value(), c.action.has_value());
    if (c.action) {
      EXPECT_EQ(quick.action()->action.value(), *c.action);
    }

    // The throw's flight, and its fuse burning down where it lies.
    quick.step(kThrowFlightSeconds);
    proto::WorldSnapshot snapshot;
    quick.show(snapshot);
    ASSERT_EQ(snapshot.throwables.size(), c.lands ? 1u : 0u);
    if (c.lands) {
      const proto::ThrowableSnapshot& thrown = snapshot.throwables[0];
      EXPECT_FLOAT_EQ(thrown.progress, 1.0f);
      EXPECT_NEAR(thrown.position.x, c.lands->x, 1e-4f);
      EXPECT_NEAR(thrown.position.y, c.lands->y, 1e-4f);
    }
    quick.step(kFuseSeconds);
    proto::WorldSnapshot later;
    quick.show(later);
    EXPECT_TRUE(later.throwables.empty());
    EXPECT_FALSE(later.local_player.channeled_action.has_value()) << "the action is over";
  }
}

TEST(WorldQuickSlots, OneActionAtATimeAndTheLastItemEmptiesTheSlot) {
  PlayerState state = new_player_state(1, "Ann");
  state.equipment.insert_or_assign(EquipmentSlot::quick(1), held(Tag::Bandage, 2));
  QuickSlotUse quick;
  const proto::client_msg::UseQuickSlot key{1, std::nullopt};
  ASSERT_TRUE(quick.use(state, key, kStanding));
  EXPECT_FALSE(quick.use(state, key, kStanding)) << "while the first is applied";
  quick.step(quick.action()->duration);
  EXPECT_FALSE(quick.action());
  ASSERT_TRUE(quick.use(state, key, kStanding));
  EXPECT_FALSE(state.equipment.contains(EquipmentSlot::quick(1)));
}

}  // namespace
}  // namespace ferrow::tools::world::world_quick_slots_test
