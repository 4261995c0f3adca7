// The loopback world's quick slot keys: what each kind of item does when its
// slot's key is pressed, and what a key refused leaves as it was: a heal
// that would heal nothing is refused with a notice.
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/tools/world/quick_slots.hpp"

namespace ferrow::tools::world::world_quick_slots_test {
namespace {

using Tag = ItemKindTag;

// Reach is measured from here. The near throw at (13, 14) is offset by (3, 4), so 5 away, and must
// land unchanged. The far one at (40, 10) is 30 away along x alone, so cutting it to the reach
// moves only x and y stays 10.
constexpr Vec2 kStanding{10.0f, 10.0f};
constexpr Vitals kHurt{60, 100, false};
constexpr Vitals kFull{100, 100, false};
// Full health with a bleed keeps two conditions apart: a bandage is refused only when there is
// neither health to restore nor a bleed to stop.
constexpr Vitals kBleeding{100, 100, true};
constexpr const char* kFullHealth = "Already at full health";
// Longer than every fuse and every medical item's action.
constexpr float kAllOver = 10.0f;

// The titles of the notices in `out`.
std::vector<std::string> notices_in(const Outbox& out) {
  // Messages of other kinds are skipped, so an empty result means no notice was sent, not that the
  // outbox is empty.
  std::vector<std::string> titles;
  for (const proto::ServerMessage& message : out) {
    if (const auto* notice = std::get_if<proto::server_msg::NotificationMessage>(&message)) {
      titles.push_back(notice->notification.title);
    }
  }
  return titles;
}

ConsumableSlotData held(Tag kind, std::uint32_t count) {
  ConsumableSlotData data;
  data.item_kind = kind;
  data.count = count;
  return data;
}

// Each case gets its own player state and QuickSlotUse, so an action still running in one case
// cannot refuse the key in the next. The key is pressed once, then time is stepped past the flight
// and past the end of everything.
TEST(WorldQuickSlots, ASlotsKeyAppliesOrThrowsItsItemOrChangesNothing) {
  struct Case {
    const char* name;
    Tag kind;
    std::uint8_t slot;  // what the key asks for; the item lies in slot 0
    std::optional<Vec2> target;
    Vitals vitals;
    bool used;
    std::optional<std::uint32_t> action;  // the action the record shows
    float speed_factor;
    std::optional<Vec2> lands;  // where a throw comes down
    // Left out, it means no notice at all, which also holds for the refusals that are not about
    // health, such as an empty slot or a throw without a point.
    const char* notice = nullptr;  // the title of the notice the key brings
  };
  const std::vector<Case> cases = {
      {"a bandage holds the player still", Tag::Bandage, 0, std::nullopt, kHurt, true, 2, 0.0f, std::nullopt},
      {"a bandage at full health heals nothing", Tag::Bandage, 0, std::nullopt, kFull, false, std::nullopt,
       1.0f, std::nullopt, kFullHealth},
      {"a bandage at full health stops a bleed", Tag::Bandage, 0, std::nullopt, kBleeding, true, 2, 0.0f,
       std::nullopt},
      {"a medi kit at full health heals nothing", Tag::MediKit, 0, std::nullopt, kFull, false, std::nullopt,
       1.0f, std::nullopt, kFullHealth},
      {"a medi kit on the wounded", Tag::MediKit, 0, std::nullopt, kHurt, true, 3, 0.0f, std::nullopt},
      {"a stim lets the player walk, also at full health", Tag::StimPack, 0, std::nullopt, kFull, true, 5,
       1.0f, std::nullopt},
      {"a grenade within reach", Tag::GrenadeFrag, 0, Vec2{13.0f, 14.0f}, kFull, true, std::nullopt, 1.0f,
       Vec2{13.0f, 14.0f}},
      {"a grenade beyond reach comes down at its reach", Tag::GrenadeSmoke, 0, Vec2{40.0f, 10.0f}, kFull,
       true, std::nullopt, 1.0f, Vec2{kStanding.x + kThrowReach, 10.0f}},
      {"a grenade without a point", Tag::GrenadeFrag, 0, std::nullopt, kFull, false, std::nullopt, 1.0f,
       std::nullopt},
      {"a grenade at a point that is no number", Tag::GrenadeFrag, 0,
       Vec2{std::numeric_limits<float>::quiet_NaN(), 3.0f}, kFull, false, std::nullopt, 1.0f, std::nullopt},
      {"an empty slot", Tag::Bandage, 2, std::nullopt, kHurt, false, std::nullopt, 1.0f, std::nullopt},
      {"a slot past the sixth", Tag::Bandage, 6, std::nullopt, kHurt, false, std::nullopt, 1.0f,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerState state = new_player_state(1, "Ann");
    // Replaces whatever a new player may hold in that slot. With two items, one use leaves one, so
    // the entry still exists when the count is read below.
    state.equipment.insert_or_assign(EquipmentSlot::quick(0), held(c.kind, 2));
    // Read after the slot is filled by hand, so the comparison below sees only what the key press
    // changed.
    const std::uint32_t version = state.inventory_version;
    QuickSlotUse quick;
    Outbox out;
    EXPECT_EQ(quick.use(state, {c.slot, c.target}, kStanding, c.vitals, out), c.used);
    EXPECT_EQ(notices_in(out),
              c.notice != nullptr ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
    const auto& left = std::get<ConsumableSlotData>(state.equipment.at(EquipmentSlot::quick(0)));
    EXPECT_EQ(left.count, c.used ? 1u : 2u);
    EXPECT_EQ(state.inventory_version, c.used ? version + 1 : version);
    EXPECT_EQ(quick.speed_factor(), c.speed_factor);
    // Must stop the test on a mismatch, because the action is dereferenced next.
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
      // At the end of its flight the throw is still shown, at full progress, where it came down.
      EXPECT_FLOAT_EQ(thrown.progress, 1.0f);
      EXPECT_NEAR(thrown.position.x, c.lands->x, 1e-4f);
      EXPECT_NEAR(thrown.position.y, c.lands->y, 1e-4f);
    }
    quick.step(kAllOver);
    proto::WorldSnapshot later;
    quick.show(later);
    EXPECT_TRUE(later.throwables.empty());
    EXPECT_FALSE(later.local_player.channeled_action.has_value()) << "the action is over";
  }
}

// The same key is pressed three times on a stack of two: the first takes one, the second is
// refused, the third takes the last. Had the refused press used up an item, the third would find
// nothing and fail.
TEST(WorldQuickSlots, OneActionAtATimeAndTheLastItemEmptiesTheSlot) {
  PlayerState state = new_player_state(1, "Ann");
  state.equipment.insert_or_assign(EquipmentSlot::quick(1), held(Tag::Bandage, 2));
  QuickSlotUse quick;
  Outbox out;
  const proto::client_msg::UseQuickSlot key{1, std::nullopt};
  ASSERT_TRUE(quick.use(state, key, kStanding, kHurt, out));
  EXPECT_FALSE(quick.use(state, key, kStanding, kHurt, out)) << "while the first is applied";
  // Stepping by exactly the action's own duration is enough to end it and free the key.
  quick.step(quick.action()->duration);
  EXPECT_FALSE(quick.action());
  ASSERT_TRUE(quick.use(state, key, kStanding, kHurt, out));
  // The slot's entry is removed, not kept with a count of zero.
  EXPECT_FALSE(state.equipment.contains(EquipmentSlot::quick(1)));
}

}  // namespace
}  // namespace ferrow::tools::world::world_quick_slots_test
