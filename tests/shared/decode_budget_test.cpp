// A hostile server can send a body that is cheap to send but expensive to
// decode: a long list of small elements that each turn into a large value.
// Decoding caps every list's element count and keeps within a memory budget
// proportional to the body, so such a body is decoded within that budget or
// refused.
#include <utility>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/shared/proto/apply_world_delta.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/test_support/allocation_counter.hpp"
#include "ferrow/test_support/bytes.hpp"

namespace ferrow::proto {
namespace {

using Body = std::vector<std::uint8_t>;
using test::Bytes;

constexpr std::uint32_t kWorldUpdateIndex = 3;
constexpr std::uint32_t kKeyframeIndex = 0;
constexpr std::uint32_t kDeltaIndex = 1;
constexpr std::uint32_t kRemovedIndex = 2;

// What decoding one body cost.
struct Outcome {
  bool ok = false;
  std::string error;
  std::size_t budget = 0;
  std::size_t peak_bytes = 0;
  std::size_t allocations = 0;
};

Outcome decode_measured(const Body& body) {
  Outcome outcome;
  outcome.budget = wire::decode_budget_for(body.size());
  const test::AllocationCounter counter;
  {
    const auto message = decode_server_message(body);
    outcome.ok = message.ok();
    if (!message.ok()) outcome.error = message.error().text();
  }
  outcome.peak_bytes = counter.peak_bytes();
  outcome.allocations = counter.count();
  return outcome;
}

template <class T>
void append(Body& body, const T& value) {
  const Body bytes = wire::encode(value);
  body.insert(body.end(), bytes.begin(), bytes.end());
}

// The list type behind a record field: a plain list or a shared one; void
// for every other field.
template <class F>
struct ListOf {
  using type = void;
};
template <class T>
struct ListOf<std::vector<T>> {
  using type = std::vector<T>;
};
template <class T>
struct ListOf<Shared<std::vector<T>>> {
  using type = std::vector<T>;
};
template <class Full, class Delta>
struct ListOf<DeltaList<Full, Delta>> {
  using type = DeltaList<Full, Delta>;
};
template <class F>
constexpr bool kIsList = !std::is_void_v<typename ListOf<F>::type>;

// Writes a record's fields with blank values, except that the list named
// `list` holds `count` copies of `element` (already encoded).
struct ListFiller {
  Body& body;
  std::string_view list;
  std::uint64_t count;
  const Body& element;

  template <class F>
  void operator()(std::string_view name, const F& field) {
    if constexpr (kIsList<F>) {
      if (name == list) {
        append(body, count);
        for (std::uint64_t i = 0; i < count; ++i) body.insert(body.end(), element.begin(), element.end());
        return;
      }
    }
    append(body, field);
  }
};

// A WorldUpdate server message of the given kind whose list `list` holds
// `count` copies of `element`.
template <class Record>
Body world_update_with(std::string_view list, std::uint64_t count, const Body& element) {
  constexpr std::uint32_t kind = std::same_as<Record, WorldSnapshot> ? kKeyframeIndex : kDeltaIndex;
  Body body = Bytes().u32(kWorldUpdateIndex).u32(kind);
  const Record blank;
  ListFiller filler{body, list, count, element};
  Record::fields(blank, filler);
  return body;
}

Body removed_entry(std::uint64_t id) {
  return Bytes().u32(kRemovedIndex).u64(id);
}

Body removals(std::uint64_t count) {
  return world_update_with<DeltaWorldSnapshot>("players", count, removed_entry(9));
}

// A player delta that changes nothing: the cheapest entry that holds a record.
Body unchanged_players(std::uint64_t count) {
  Body entry = Bytes().u32(0);
  append(entry, PlayerDelta{});
  return world_update_with<DeltaWorldSnapshot>("players", count, entry);
}

TEST(DecodeBudgetTest, BudgetFollowsTheBodyBetweenAFloorAndACeiling) {
  EXPECT_EQ(wire::decode_budget_for(0), wire::kMinDecodeBudget);
  EXPECT_EQ(wire::decode_budget_for(100), wire::kMinDecodeBudget);
  EXPECT_EQ(wire::decode_budget_for(std::size_t{1} << 19), std::size_t{32} << 20);
  EXPECT_EQ(wire::decode_budget_for(std::size_t{1} << 20), wire::kMaxDecodeBudget);
  EXPECT_EQ(wire::decode_budget_for(std::size_t{32} << 20), wire::kMaxDecodeBudget);
}

TEST(DecodeBudgetTest, ChargingPastTheBudgetFailsTheDecodeOnce) {
  const Body body = Bytes().u32(7);
  wire::Reader reader(body, 1000);
  EXPECT_TRUE(reader.charge(100));
  EXPECT_EQ(reader.budget_left(), 1000 - wire::heap_footprint(100));
  EXPECT_FALSE(reader.charge(1000));
  ASSERT_FALSE(reader.ok());
  EXPECT_EQ(reader.error()->text(), "decoded message exceeds its memory budget of 1000 bytes");
  EXPECT_EQ(reader.read_u32(), 0u) << "nothing is read after the failure";
}

TEST(DecodeBudgetTest, AStringIsChargedForItsHeapBytes) {
  const std::string long_text(100, 'x');
  const Body body = Bytes().str(long_text);
  wire::Reader roomy(body, 1000);
  std::string out;
  roomy.read_string(out);
  EXPECT_EQ(out, long_text);
  EXPECT_EQ(roomy.budget_left(), 1000 - wire::heap_footprint(101));

  wire::Reader tight(body, 100);
  std::string fresh;
  tight.read_string(fresh);
  EXPECT_FALSE(tight.ok());

  const Body short_body = Bytes().str("short");
  wire::Reader short_reader(short_body, 0);
  short_reader.read_string(out);
  EXPECT_TRUE(short_reader.ok()) << "a short string needs no heap";
}

// The body a hostile server sent: 87,361 removals of one player, 1 MiB plain
// and about 4 KB compressed. Its count is refused before any entry is read.
TEST(DecodeBudgetTest, TheAmplifyingRemovalListIsRefusedBeforeReading) {
  const Body body = removals(87'361);
  ASSERT_GT(body.size(), 1'000'000u);
  const Outcome outcome = decode_measured(body);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.error, "invalid length 87361, expected a list of at most 65536 elements");
  EXPECT_LT(outcome.peak_bytes, std::size_t{64} << 10) << "only the handful of records before the list";
}

// The longest allowed removal list decodes, each removal a few bytes.
TEST(DecodeBudgetTest, TheLongestRemovalListDecodesWithinItsBudget) {
  const Body body = removals(wire::kMaxListElements);
  const Outcome outcome = decode_measured(body);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_LE(outcome.peak_bytes, outcome.budget);
  constexpr std::size_t kBytesPerRemoval = 64;
  EXPECT_LT(outcome.peak_bytes, wire::kMaxListElements * kBytesPerRemoval)
      << "a removal holds its id, not a player record";

  const auto decoded = decode_server_message(body).value();
  const auto& update = *std::get<server_msg::WorldUpdate>(decoded).value;
  const auto& players = std::get<world_update::Delta>(update).value.players;
  ASSERT_EQ(players.size(), wire::kMaxListElements);
  EXPECT_EQ(std::get<delta_entry::Removed>(players.back()).value, 9u);
}

// A body a hostile server sent: the longest list of player deltas, each
// naming the baseline's one player, 1.8 MB plain and about 7 KB compressed.
// It decodes within its budget; applying it would copy the player once per
// entry, so the delta is refused at the second, and holding it while it is
// applied again and again stays within the same budget.
TEST(DecodeBudgetTest, ADeltaNamingOnePlayerEveryTimeIsRefusedWithinItsBudget) {
  constexpr std::uint64_t kPlayer = 7;
  PlayerDelta named;
  named.entity_id = kPlayer;
  Body entry = Bytes().u32(0);
  append(entry, named);
  const Body body = world_update_with<DeltaWorldSnapshot>("players", wire::kMaxListElements, entry);
  WorldSnapshot base;
  PlayerSnapshot player;
  player.entity_id = kPlayer;
  player.display_name = "Only";
  base.players = SharedList<PlayerSnapshot>({player});

  constexpr int kApplications = 10;
  const test::AllocationCounter counter;
  const auto message = decode_server_message(body);
  ASSERT_TRUE(message.ok()) << message.error().text();
  const auto& update = *std::get<server_msg::WorldUpdate>(message.value()).value;
  const DeltaWorldSnapshot& delta = std::get<world_update::Delta>(update).value;
  ASSERT_EQ(delta.players.size(), wire::kMaxListElements);
  for (int i = 0; i < kApplications; ++i) {
    const auto next = apply_world_delta(base, delta);
    ASSERT_FALSE(next.ok());
    EXPECT_EQ(next.error().message(), "players list names entity 7 twice");
  }
  EXPECT_LE(counter.peak_bytes(), wire::decode_budget_for(body.size()));
}

TEST(DecodeBudgetTest, OneEntryMoreThanTheCapIsRefused) {
  const Outcome outcome = decode_measured(removals(wire::kMaxListElements + 1));
  EXPECT_EQ(outcome.error, "invalid length 65537, expected a list of at most 65536 elements");
}

// Decoding cost grows in step with the entries: twice the entries, at most
// 2.5 times the allocations and the peak heap.
TEST(DecodeBudgetTest, DecodingCostIsLinearInTheEntries) {
  struct Case {
    std::string_view name;
    Body (*body)(std::uint64_t);
  };
  const Case cases[] = {{"removals", &removals}, {"unchanged player deltas", &unchanged_players}};
  constexpr std::uint64_t kEntries = 16'384;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome one = decode_measured(c.body(kEntries));
    const Outcome two = decode_measured(c.body(2 * kEntries));
    ASSERT_TRUE(one.ok) << one.error;
    ASSERT_TRUE(two.ok) << two.error;
    EXPECT_LE(two.allocations * 2, one.allocations * 5);
    EXPECT_LE(two.peak_bytes * 2, one.peak_bytes * 5);
    EXPECT_LE(two.peak_bytes, two.budget);
  }
}

// Every candidate for the cheapest element of a list: each alternative of a
// delta entry with a blank record, or a blank record.
template <class Element>
std::vector<std::pair<std::string, Body>> cheapest_elements() {
  std::vector<std::pair<std::string, Body>> elements;
  if constexpr (wire::VariantType<Element>) {
    [&]<std::size_t... Is>(std::index_sequence<Is...>) {
      (elements.emplace_back(std::string(std::variant_alternative_t<Is, Element>::kName),
                             wire::encode(Element(std::in_place_index<Is>))),
       ...);
    }
    (std::make_index_sequence<std::variant_size_v<Element>>{});
  } else {
    elements.emplace_back("blank", wire::encode(wire::blank_value<Element>()));
  }
  return elements;
}

// Collects, for each list of a record, a maximal message per cheapest element.
template <class Record>
struct ListCases {
  std::vector<std::pair<std::string, Body>>& cases;

  template <class F>
  void operator()(std::string_view name, const F&) {
    if constexpr (kIsList<F>) {
      for (auto& [element_name, element] : cheapest_elements<typename ListOf<F>::type::value_type>()) {
        cases.emplace_back(fmt::format("{}.{} of {}", Record::kName, name, element_name),
                           world_update_with<Record>(name, wire::kMaxListElements, element));
      }
    }
  }
};

TEST(DecodeBudgetTest, AKeyframeOfTheLongestEmitterListDecodesWithinTheCaps) {
  ParticleSpawnConfig config;
  config.rate = 30.0f;
  config.count = 50;
  config.visuals.kinds = {ParticleKind{1}, ParticleKind{2}};
  ParticleEmitterSnapshot emitter;
  emitter.entity_id = 7;
  emitter.config = Shared<ParticleSpawnConfig>(config);
  const Body body =
      world_update_with<WorldSnapshot>("particle_emitters", wire::kMaxListElements, wire::encode(emitter));
  const Outcome outcome = decode_measured(body);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_LE(outcome.peak_bytes, outcome.budget);
  // The list's buffers, the shared list and one spawn configuration with its
  // kinds: the repeated configurations are not copied.
  constexpr std::size_t kFewAllocations = 40;
  EXPECT_LE(outcome.allocations, kFewAllocations);
}

// A keyframe of `count` players, each with its own inventory of items that
// carry mods, and all with the same equipment.
Body keyframe_of_players(std::uint64_t count) {
  std::vector<PlayerSnapshot> players;
  for (std::uint64_t id = 1; id <= count; ++id) {
    PlayerSnapshot player;
    player.entity_id = id;
    std::vector<GridItem> items(2);
    items[0].kind = ItemKindTag::Weapon;
    items[0].state = WeaponState{static_cast<std::uint32_t>(id), std::nullopt, 90.0f,
                                 {ItemKindTag::Scrap, ItemKindTag::Scrap}, 0};
    items[1].kind = ItemKindTag::Armor;
    items[1].state = ArmorItemState{70.0f, {ItemKindTag::Scrap}};
    player.inventory = SharedInventory(std::move(items));
    EquipmentTable equipment;
    equipment.emplace(EquipmentSlot::weapon_primary(),
                      WeaponData{ItemKindTag::Weapon, 20, std::nullopt, 0.8f, {ItemKindTag::Scrap}, 0});
    equipment.emplace(EquipmentSlot::armor(), ArmorSlotData{ItemKindTag::Armor, 0.9f, {ItemKindTag::Scrap}});
    player.equipment = SharedEquipment(std::move(equipment));
    players.push_back(std::move(player));
  }
  WorldSnapshot world;
  world.players = SharedList<PlayerSnapshot>(std::move(players));
  Body body = Bytes().u32(kWorldUpdateIndex).u32(kKeyframeIndex);
  append(body, world);
  return body;
}

// Mods stay inline and a repeated equipment table is shared: another player
// costs the two allocations of its own inventory (the shared handle and the
// list), nothing per item or per slot.
TEST(DecodeBudgetTest, APlayerCostsOnlyItsInventorysAllocations) {
  constexpr std::uint64_t kPlayers = 8;
  const Outcome few = decode_measured(keyframe_of_players(kPlayers));
  const Outcome more = decode_measured(keyframe_of_players(2 * kPlayers));
  ASSERT_TRUE(few.ok) << few.error;
  ASSERT_TRUE(more.ok) << more.error;
  constexpr std::size_t kPerPlayer = 2;
  EXPECT_LE(more.allocations - few.allocations, kPerPlayer * kPlayers);
}

TEST(DecodeBudgetTest, EveryListAtItsLongestDecodesWithinTheBudgetOrIsRefused) {
  std::vector<std::pair<std::string, Body>> cases;
  ListCases<WorldSnapshot> snapshot_lists{cases};
  const WorldSnapshot snapshot;
  WorldSnapshot::fields(snapshot, snapshot_lists);
  ListCases<DeltaWorldSnapshot> delta_lists{cases};
  const DeltaWorldSnapshot delta;
  DeltaWorldSnapshot::fields(delta, delta_lists);
  const auto has_case = [&](std::string_view name) {
    return std::any_of(cases.begin(), cases.end(), [&](const auto& c) { return c.first == name; });
  };
  ASSERT_TRUE(has_case("DeltaWorldSnapshot.players of Removed"));
  ASSERT_TRUE(has_case("WorldSnapshot.corpses of blank"));
  ASSERT_TRUE(has_case("DeltaWorldSnapshot.marked_entity_ids of blank"));

  const std::string refusal_start = "decoded message exceeds its memory budget";
  for (const auto& [name, body] : cases) {
    SCOPED_TRACE(name);
    const Outcome outcome = decode_measured(body);
    if (!outcome.ok) {
      EXPECT_TRUE(outcome.error.starts_with(refusal_start)) << outcome.error;
    }
    EXPECT_LE(outcome.peak_bytes, outcome.budget);
  }
}

}  // namespace
}  // namespace ferrow::proto
