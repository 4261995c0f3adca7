/*
 * Checks the binary form of the menu states by pairing hand-written byte images with the values
 * they must decode to. The builders at the top produce matching halves, bytes on one side and
 * structs on the other, and state_cases() joins them into a table that the first test runs through
 * decoding, re-encoding and JSON. Later tests cover where the reader stops, how equipment tables
 * treat repeated and unordered slots, the exact error text for damaged input, the sizes of grid
 * items and the debug text. The error cases work from partial images: each head builder stops just
 * before the member under test, and the case appends the bad value. No state is shared between
 * tests, so they can run in any order.
 */
#include "ferrow/shared/proto/menu_state.hpp"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/wire/json.hpp"
#include "ferrow/test_support/bytes.hpp"

namespace ferrow::proto::menu_state_test {
namespace {

using test::Bytes;
using test::from_hex;
using namespace menu_state;

// Kinds without a payload travel as this bare 32-bit index. The two kinds that carry data, 161 and
// 162, need a second value after it, so their tests write the index by hand.
constexpr std::uint32_t kind_index(ItemKindTag tag) {
  return static_cast<std::uint32_t>(tag);
}

// Reads one state from the front of the bytes and does not look at what is left over. A case with
// surplus bytes would therefore pass here; the comparison with wire::encode in the first test is
// what catches it.
Result<MenuState, wire::WireError> decode(std::span<const std::uint8_t> bytes) {
  wire::Reader reader(bytes);
  return decode_menu_state(reader);
}

// The expectation is non-fatal, so execution goes on after an unexpected success. Returning an
// empty string then keeps error() from being called on a result that holds a value, and the
// caller's text comparison fails as well.
std::string decode_error(std::span<const std::uint8_t> bytes) {
  auto result = decode(bytes);
  EXPECT_FALSE(result.ok()) << "decoded " << test::to_hex(bytes);
  return result.ok() ? std::string() : result.error().text();
}

// A grid item with a plain state, no rotation and no grade: 19 bytes for a plain kind.
Bytes plain_item(ItemKindTag kind, std::uint32_t count, std::uint8_t x, std::uint8_t y) {
  // Order on the wire: kind, count, x, y, state index, rotation index, grade presence byte. That
  // is 4 + 4 + 1 + 1 + 4 + 4 + 1 = 19 bytes.
  return Bytes().u32(kind_index(kind)).u32(count).u8(x).u8(y).u32(0).u32(0).u8(0);
}
// Struct counterpart of plain_item for the same arguments. State, rotation and grade stay at their
// defaults, which must encode as 0, 0 and absent for the two helpers to agree; the grid item size
// test checks that.
GridItem plain_grid_item(ItemKindTag kind, std::uint32_t count, std::uint8_t x, std::uint8_t y) {
  GridItem item;
  item.kind = kind;
  item.count = count;
  item.x = x;
  item.y = y;
  return item;
}

// An empty grid of the given size.
Bytes empty_grid(std::uint8_t width, std::uint8_t height) {
  // Ten bytes: one for each dimension and a 64-bit item count of zero.
  return Bytes().u8(width).u8(height).u64(0);
}
// Struct counterpart of empty_grid when no items are passed. Items are not checked against the
// width and height, so a caller has to choose positions that make sense.
InventoryGrid grid(std::uint8_t width, std::uint8_t height, std::vector<GridItem> items = {}) {
  InventoryGrid result;
  result.width = width;
  result.height = height;
  result.items = std::move(items);
  return result;
}

// One row of the round-trip table. The bytes must be the complete image, including the four-byte
// state index, because they are compared with the encoder's output as well as decoded.
struct StateCase {
  const char* what;
  std::vector<std::uint8_t> bytes;
  MenuState expected;
};

// Needs at least one row for every alternative of MenuState, since the first test counts the
// alternatives it has seen. A new state therefore needs a row here. The size expectations inside
// run whenever the table is built.
std::vector<StateCase> state_cases() {
  std::vector<StateCase> cases;

  // The state index is a 32-bit number even for a state without members, so the shortest valid
  // image is four bytes.
  cases.push_back({"Empty is four zero bytes", from_hex("00000000"), Empty{}});

  {
    // Fills the optional and nested members so that their presence bytes and inner indices appear
    // in the image. Strings and numbers mostly differ from their neighbours, which makes two
    // swapped members show up as a mismatch.
    RecipeSnapshot recipe;
    recipe.recipe_id = 7;
    recipe.name = "Bandage";
    recipe.description = "Stops bleeding";
    recipe.category = 2;
    recipe.inputs = {{ItemKindTag::Scrap, 2}};
    recipe.outputs = {plain_grid_item(ItemKindTag::Bandage, 1, 0, 0)};
    recipe.craftable = true;
    recipe.materials = {{ItemKindTag::Scrap, 2, 1, 3, false}};
    // Locked is index 1 of the lock, so its number and two strings follow the index. The error
    // cases use index 0, which has no payload.
    recipe.lock = recipe_lock::Locked{5, "t", "d"};
    // The plan is optional and starts with a presence byte of 1. Inside it the single step is
    // written as its name, 0.5, an empty list, index 1 for Done and the number 1; then come the
    // plan's second, empty list and its closing flag.
    recipe.plan =
        FabricationPlan{ItemKindTag::Bandage, {{"Cut cloth", 0.5f, {}, StepState::Done, 1}}, {}, true};
    recipe.status = craft_status::MissingMaterials{{{ItemKindTag::Scrap, 1}}};
    recipe.primed = true;
    recipe.discount_percent = 35;
    // An optional list costs two prefixes: a presence byte, then the 64-bit count. An absent list
    // and a present but empty one are thus different images, one byte against nine.
    recipe.primed_inputs = std::vector<ItemCount>{{ItemKindTag::Scrap, 1}};
    recipe.aux_text = "x";
    // Members must be written in wire order, as nothing in the image names them. The zero byte
    // between primed_inputs and the text "x" stands for a member this recipe leaves at its
    // default. The last four writes belong to Fabrication itself: 3, a present "Viper" and an
    // absent optional.
    const auto bytes = Bytes()
                           .u32(1)
                           .u64(1)
                           .u32(7)
                           .str("Bandage")
                           .str("Stops bleeding")
                           .u8(2)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::Scrap))
                           .u32(2)
                           .u64(1)
                           .raw(plain_item(ItemKindTag::Bandage, 1, 0, 0))
                           .u8(1)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::Scrap))
                           .u32(2)
                           .u32(1)
                           .u32(3)
                           .u8(0)
                           .u32(1)
                           .u32(5)
                           .str("t")
                           .str("d")
                           .u8(1)
                           .u32(kind_index(ItemKindTag::Bandage))
                           .u64(1)
                           .str("Cut cloth")
                           .f32(0.5f)
                           .u64(0)
                           .u32(1)
                           .u32(1)
                           .u64(0)
                           .u8(1)
                           .u32(2)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::Scrap))
                           .u32(1)
                           .u8(1)
                           .u8(35)
                           .u8(1)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::Scrap))
                           .u32(1)
                           .u8(0)
                           .u8(1)
                           .str("x")
                           .u8(3)
                           .u8(1)
                           .str("Viper")
                           .u8(0);
    cases.push_back(
        {"Fabrication with one full recipe", bytes, Fabrication{{recipe}, 3, "Viper", std::nullopt}});
  }
  // Comparing with a default-constructed Fabrication also pins its defaults: no recipes, zero and
  // two absent optionals.
  cases.push_back({"Fabrication with nothing is 8 + 1 + 1 + 1 bytes after its index",
                   Bytes().u32(1).u64(0).u8(0).u8(0).u8(0), Fabrication{}});

  // Two indices come before the data: 2 selects BlueprintScan and 0 its Blueprints alternative.
  // The count of one entry follows, then the point (1, 2), the id 9, the name and the flag.
  cases.push_back({"BlueprintScan lists a scanned blueprint",
                   Bytes().u32(2).u32(0).u64(1).u8(1).u8(2).u32(9).str("BP Viper").u8(1),
                   BlueprintScan{blueprint_scan::Blueprints{{{GridPoint{1, 2}, 9, "BP Viper", true}}}}});
  // Three nested 32-bit indices, low byte first: state 2, alternative 1 for ReadOnly, reason 0.
  // The reason is written even though it has a single legal value.
  cases.push_back({"BlueprintScan read-only with its one reason", from_hex("02000000 01000000 00000000"),
                   BlueprintScan{blueprint_scan::ReadOnly{ScanReadOnlyReason::OrbitalUplink}}});

  {
    // Unlike plain_item, this item uses all three trailing parts: state index 1 with the weapon's
    // members, rotation index 1, and a grade written as presence byte 1 plus index 3 for
    // Prototype.
    GridItem rifle = plain_grid_item(ItemKindTag::WeaponViper, 1, 1, 0);
    rifle.state = WeaponState{30, std::nullopt, 100.0f, {}, 0};
    rifle.rotation = 1;
    rifle.grade = ItemGrade::Prototype;
    InventoryMenuState inventory;
    inventory.inventory = grid(2, 3, {rifle});
    // Equipment is a table keyed by slot, and the key travels as text ("Armor", "Quick:1") and not
    // as an index. The optional 0.5 after the name has its own presence byte.
    inventory.equipment = {
        {EquipmentSlot::armor(), {ItemKindTag::Armor, "Vest", 0.5f, {ItemKindTag::ModArmorPlate}}}};
    inventory.carry_weight = 12.5f;
    inventory.max_carry_weight = 40.0f;
    inventory.threshold_bonus = -1.0f;
    inventory.load_sensitivity = 0.25f;
    inventory.quick_slots = {{EquipmentSlot::quick(1), {ItemKindTag::Bandage, 3}}};
    // The four weight figures sit between the equipment table and the quick slots with no count or
    // tag around them, so their order is the only thing that tells them apart.
    const auto bytes = Bytes()
                           .u32(3)
                           .u8(2)
                           .u8(3)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::WeaponViper))
                           .u32(1)
                           .u8(1)
                           .u8(0)
                           .u32(1)
                           .u32(30)
                           .u8(0)
                           .u8(1)
                           .f32(100.0f)
                           .u64(0)
                           .u8(0)
                           .u32(1)
                           .u8(1)
                           .u32(3)
                           .u64(1)
                           .str("Armor")
                           .u32(kind_index(ItemKindTag::Armor))
                           .str("Vest")
                           .u8(1)
                           .f32(0.5f)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::ModArmorPlate))
                           .f32(12.5f)
                           .f32(40.0f)
                           .f32(-1.0f)
                           .f32(0.25f)
                           .u64(1)
                           .str("Quick:1")
                           .u32(kind_index(ItemKindTag::Bandage))
                           .u32(3);
    cases.push_back(
        {"Inventory with a graded weapon, worn armour and a quick slot", bytes, Inventory{inventory}});
  }

  {
    // ArmorItemState is state index 3. Its optional 55.0 takes a presence byte and four bytes,
    // followed by a counted list of mod kinds.
    GridItem vest = plain_grid_item(ItemKindTag::ArmorVaporVest, 1, 0, 0);
    vest.state = ArmorItemState{55.0f, {ItemKindTag::ModArmorPlate}};
    // With two pages the highest page index is 1, yet 7, 2 and 5 are all above it. The decoder has
    // to return these bytes as they came, without clamping them or rejecting the state.
    const auto bytes = Bytes()
                           .u32(4)
                           .raw(empty_grid(4, 4))
                           .u64(2)
                           .raw(empty_grid(5, 5))
                           .u8(5)
                           .u8(5)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::ArmorVaporVest))
                           .u32(1)
                           .u8(0)
                           .u8(0)
                           .u32(3)
                           .u8(1)
                           .f32(55.0f)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::ModArmorPlate))
                           .u32(0)
                           .u8(0)
                           .u8(7)
                           .u8(2)
                           .u8(5)
                           .u64(0)
                           .u64(0)
                           .str("Crate");
    cases.push_back({"Container whose current page lies beyond its pages", bytes,
                     Container{grid(4, 4), {grid(5, 5), grid(5, 5, {vest})}, 7, 2, 5, {}, {}, "Crate"}});
  }

  {
    // Two list counts and two single bytes after the index: 4 + 8 + 8 + 1 + 1 = 22. This total
    // includes the index, while the totals named in the DropPod and Recycler rows leave it out.
    const auto bytes = Bytes().u32(5).u64(0).u64(0).u8(0).u8(0).data();
    EXPECT_EQ(bytes.size(), 22u);
    cases.push_back({"ItemLists with two empty lists is 22 bytes", bytes, ItemLists{}});
  }

  {
    // Rewards consist of two parts: a flat list for acceptance and a list of lists for the steps.
    // The two steps here hold one reward each, so the image has an outer count of 2 and then an
    // inner count of 1 before each reward.
    MissionSummary offer{MissionId::IronGut, "Iron Gut", "Eat", "More", 3, {}};
    offer.rewards.on_accept = {reward::Items{{{ItemKindTag::Scrap, 5}}}};
    offer.rewards.per_step = {{reward::Blueprint{4, "BP"}},
                              {reward::Map{MapTemplate::WastelandOutpost, "W"}}};
    ObjectiveSnapshot objective;
    objective.objective_id = 1;
    objective.objective_key = 2;
    // The filter has five optional members, each with its own presence byte. Here they read as 1
    // and 3, 0, 1 and 1, 0, 1 and 9, with the payloads in 32, 8 and 64 bits; the number 4 that
    // follows lies outside the filter and has no presence byte.
    objective.requirement = requirement::KillEnemies{
        {kill_target::Filtered{{BoundedIndex<7>(3), std::nullopt, 1, std::nullopt, 9}, 4},
         kill_target::Named{BoundedIndex<1>(0)}}};
    // PerTarget is progress index 3 and is a counted list, here with two numbers to go with the
    // two kill targets above.
    objective.progress = objective_progress::PerTarget{{2, 1}};
    objective.description = "Kill";
    objective.location_id = 5;
    // Point is marker index 0 and Entity is index 2. In both, the style comes last as a 32-bit
    // index, and BoundedIndex<2> allows just 0 and 1.
    objective.markers = {marker::Point{1.0f, 2.0f, BoundedIndex<2>(1)},
                         marker::Entity{9, BoundedIndex<2>(0)}};
    const ActiveMissionSummary active{MissionId::ShorePatch, "Shore", 1, 2, {objective}, {}};
    const CompletedMissionSummary done{MissionId::IntroBeKind, "Kind", "Done", {}};
    // The three mission lists follow one another, each with its own count. Summaries with empty
    // rewards still spend 16 bytes on the two zero counts, which is why zero pairs appear after
    // the markers and at the very end.
    const auto bytes = Bytes()
                           .u32(6)
                           .u64(1)
                           .u32(11)
                           .str("Iron Gut")
                           .str("Eat")
                           .str("More")
                           .u32(3)
                           .u64(1)
                           .u32(0)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::Scrap))
                           .u32(5)
                           .u64(2)
                           .u64(1)
                           .u32(1)
                           .u32(4)
                           .str("BP")
                           .u64(1)
                           .u32(2)
                           .u32(6)
                           .str("W")
                           .u64(1)
                           .u32(12)
                           .str("Shore")
                           .u32(1)
                           .u32(2)
                           .u64(1)
                           .u32(1)
                           .u64(2)
                           .u32(9)
                           .u64(2)
                           .u32(0)
                           .u8(1)
                           .u32(3)
                           .u8(0)
                           .u8(1)
                           .u8(1)
                           .u8(0)
                           .u8(1)
                           .u64(9)
                           .u32(4)
                           .u32(1)
                           .u32(0)
                           .u32(3)
                           .u64(2)
                           .u32(2)
                           .u32(1)
                           .u8(0)
                           .str("Kill")
                           .u8(1)
                           .u64(5)
                           .u64(2)
                           .u32(0)
                           .f32(1.0f)
                           .f32(2.0f)
                           .u32(1)
                           .u32(2)
                           .u64(9)
                           .u32(0)
                           .u64(0)
                           .u64(0)
                           .u64(1)
                           .u32(3)
                           .str("Kind")
                           .str("Done")
                           .u64(0)
                           .u64(0);
    cases.push_back({"Missions with one of each summary", bytes, Missions{{offer}, {active}, {done}}});
  }

  {
    // Optional members and plain bytes stand side by side here. In the region, 0 is the absent
    // optional, 1 and 4 are a present optional holding 4, and the next 2 is a plain byte without a
    // prefix.
    const auto bytes = Bytes()
                           .u32(7)
                           .u64(1)
                           .u32(8)
                           .u32(7)
                           .str("Cull 5")
                           .str("Cull")
                           .u64(1)
                           .u32(6)
                           .str("Outpost")
                           .u8(1)
                           .str("Dusty")
                           .str("Large")
                           .u32(2)
                           .u64(4)
                           .u64(8)
                           .u64(1)
                           .u64(99)
                           .u32(3)
                           .str("Vault")
                           .u32(4)
                           .u32(3)
                           .u8(6)
                           .u8(1)
                           .u32(5)
                           .u8(1)
                           .u64(77)
                           .u8(2)
                           .u8(3)
                           .u8(1)
                           .u8(9)
                           .u64(1)
                           .u32(6)
                           .u64(1)
                           .u64(42)
                           .str("North gate")
                           .u8(0)
                           .u8(1)
                           .u8(4)
                           .u8(2)
                           .str("")
                           .u64(0xabcdef)
                           .u8(1)
                           .u8(0);
    // The true is a single byte and the 5 after it a 32-bit number, while 77 is optional and so
    // has a presence byte in front. In the pod, the key's grid point and another optional, 9, come
    // after this block.
    const MapKeyInfo key{99, 3, "Vault", KeyDifficulty::Legendary, Rarity::Epic, 6, true, 5, 77};
    const MapRegions regions{
        MapTemplate::WastelandOutpost, {{RegionId{42}, "North gate", std::nullopt, 4, 2}}, ""};
    cases.push_back({"DropPod with one entry per list", bytes,
                     DropPod{{{MissionId::CullTheYard, MapTemplate::IndustrialComplex, "Cull 5", "Cull"}},
                             {{MapTemplate::WastelandOutpost, "Outpost", 1, "Dusty", "Large", 2, 4, 8}},
                             {{key, GridPoint{2, 3}, 9}},
                             {regions},
                             0xabcdef,
                             true,
                             false}});
    // Five 64-bit zeros, but four lists: the fifth is the fixed number that holds 0xabcdef in the
    // row above. After the index that makes 4 * 8 + 8 + 1 + 1 = 42 bytes.
    const auto empty = Bytes().u32(7).u64(0).u64(0).u64(0).u64(0).u64(0).u8(0).u8(0).data();
    EXPECT_EQ(empty.size(), 4u + 42u);
    cases.push_back({"DropPod with four empty lists is 42 bytes after its index", empty, DropPod{}});
  }

  {
    // 0.15 has no exact binary form, but the image and the expected value use the same float
    // literal, so their bits match. The JSON round trip must also return exactly that float,
    // because the comparison has no tolerance.
    const auto bytes = Bytes()
                           .u32(8)
                           .u64(1)
                           .u8(3)
                           .u8(1)
                           .u32(kind_index(ItemKindTag::WeaponViper))
                           .u32(2)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::Scrap))
                           .u32(1)
                           .u32(2)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::Electronics))
                           .u32(1)
                           .u32(1)
                           .f32(0.15f)
                           .u8(1)
                           .u32(2);
    cases.push_back({"Recycler with a pristine item", bytes,
                     Recycler{{{GridPoint{3, 1},
                                ItemKindTag::WeaponViper,
                                2,
                                {{ItemKindTag::Scrap, 1, 2}},
                                {{ItemKindTag::Electronics, 1, 1, 0.15f}},
                                ItemGrade::Pristine}}}});
    cases.push_back(
        {"Recycler with an empty list is 8 bytes after its index", Bytes().u32(8).u64(0), Recycler{}});
  }

  {
    // The location is index 1, Equipped, followed by the slot as text. The two cost lists differ
    // in form: the second is plain and empty, just a zero count, whereas the yield list after it
    // is optional and has a presence byte before its count.
    const auto bytes = Bytes()
                           .u32(9)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::Armor))
                           .str("Vest")
                           .u32(1)
                           .str("Armor")
                           .f32(0.5f)
                           .f32(0.8f)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::ArmorScrap))
                           .u32(2)
                           .u64(0)
                           .u8(1)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::ArmorScrap))
                           .u32(1)
                           .u32(3)
                           .u64(1)
                           .u32(kind_index(ItemKindTag::ArmorScrap))
                           .u32(2)
                           .u8(1);
    RepairableItem vest{ItemKindTag::Armor,
                        "Vest",
                        item_location::Equipped{EquipmentSlot::armor()},
                        0.5f,
                        0.8f,
                        {{ItemKindTag::ArmorScrap, 2}},
                        {},
                        std::vector<YieldRange>{{ItemKindTag::ArmorScrap, 1, 3}}};
    cases.push_back({"Repair with a worn vest and the repair-all cost", bytes,
                     Repair{{vest}, {{ItemKindTag::ArmorScrap, 2}}, true}});
  }

  {
    // Here the location is index 0, Grid, with two single bytes in place of the slot text. The
    // same mod kind is listed twice and both entries must survive, so installed mods are a list
    // and not a set.
    const auto bytes = Bytes()
                           .u32(10)
                           .u64(1)
                           .u32(0)
                           .u8(2)
                           .u8(5)
                           .u32(kind_index(ItemKindTag::WeaponViper))
                           .str("Viper")
                           .u64(2)
                           .u32(kind_index(ItemKindTag::ModArmorPlate))
                           .u32(kind_index(ItemKindTag::ModArmorPlate))
                           .u8(2)
                           .u8(0)
                           .u8(1)
                           .u64(1)
                           .u8(3)
                           .u8(4)
                           .u32(kind_index(ItemKindTag::ModArmorPlate))
                           .u32(1)
                           .u32(2);
    const ModdableItem viper{item_location::Grid{2, 5},
                             ItemKindTag::WeaponViper,
                             "Viper",
                             {ItemKindTag::ModArmorPlate, ItemKindTag::ModArmorPlate},
                             2,
                             std::nullopt,
                             true};
    cases.push_back({"Modify with a full weapon and one mod in the inventory", bytes,
                     Modify{{viper}, {{GridPoint{3, 4}, ItemKindTag::ModArmorPlate}}, 1, 2}});
  }

  // Index 11 is 0b in hex, then one byte for each flag. A flag byte other than 0 or 1 is an error,
  // which the bad-bytes test covers with 2.
  cases.push_back(
      {"HackTerminal: door locked, no hack", from_hex("0b000000 01 00"), HackTerminal{true, false}});

  {
    // The load of 12.5 exceeds the limit of 10, and the state must still decode: the limit is data
    // to be carried and not a rule the decoder enforces.
    const auto bytes = Bytes()
                           .u32(12)
                           .u64(5)
                           .raw(empty_grid(6, 4))
                           .u8(3)
                           .u8(3)
                           .u64(1)
                           .raw(plain_item(ItemKindTag::Scrap, 20, 1, 1))
                           .u64(0)
                           .u64(0)
                           .f32(12.5f)
                           .f32(10.0f);
    cases.push_back({"CargoPad over its weight limit", bytes,
                     CargoPad{{5,
                               grid(6, 4),
                               grid(3, 3, {plain_grid_item(ItemKindTag::Scrap, 20, 1, 1)}),
                               {},
                               {},
                               12.5f,
                               10.0f}}});
  }

  // Eight different byte values make a wrong byte order visible, which a small number such as 1
  // would show less clearly.
  cases.push_back({"ExtractionPad is its index and eight bytes", Bytes().u32(13).u64(0x1122334455667788u),
                   ExtractionPad{0x1122334455667788u}});
  return cases;
}

// Takes each row through three comparisons: bytes to value, value to bytes, and value to JSON and
// back. Encoding and JSON start from the expected value, not the decoded one, so a decoding
// mistake cannot hide in them.
TEST(MenuStateTest, EveryVariantDecodesFromItsByteImage) {
  // A set, because some states have several rows and must count once.
  std::set<std::size_t> covered;
  for (const auto& c : state_cases()) {
    SCOPED_TRACE(c.what);
    covered.insert(c.expected.index());
    const auto result = decode(c.bytes);
    // A failed assertion leaves the whole test and not just this row, so later rows and the
    // coverage count are then not reached. It also keeps value() from being called on an error.
    ASSERT_TRUE(result.ok()) << result.error().text();
    EXPECT_EQ(result.value(), c.expected) << wire::debug_text(result.value());
    EXPECT_EQ(menu_state_name(result.value()), menu_state_name(c.expected));
    // The field lists read and write the same bytes, and JSON keeps every value.
    EXPECT_EQ(wire::encode(c.expected), c.bytes);
    const auto json = wire::from_json<MenuState>(wire::to_json(c.expected));
    ASSERT_TRUE(json.ok()) << json.error().message();
    EXPECT_EQ(json.value(), c.expected);
  }
  // Fails when a state is added without a row in state_cases(), even if all existing rows pass.
  EXPECT_EQ(covered.size(), kMenuStateCount);
}

// A state may be followed by other data in the same buffer, so the reader must not demand the end
// of input. Of the 14 bytes here, the index takes 4 and the id 8, leaving the position at 12 and
// the last two bytes unread.
TEST(MenuStateTest, TheReaderStopsRightAfterTheState) {
  auto bytes = Bytes().u32(13).u64(1).u8(0xee).u8(0xff).data();
  wire::Reader reader(bytes);
  ASSERT_TRUE(decode_menu_state(reader).ok());
  EXPECT_EQ(reader.position(), 12u);
}

// One equipment entry: slot text, kind, name, an absent optional and an empty mod list. The kind
// is Armor whatever the slot, so tests that put it in a weapon or quick slot rely on the decoder
// not matching kinds to slots.
Bytes worn(std::string_view slot, std::string_view name) {
  return Bytes().str(slot).u32(kind_index(ItemKindTag::Armor)).str(name).u8(0).u64(0);
}
// An Inventory image with a 1 by 1 empty grid, four zero weights and no quick slots. The count is
// written as given, so it must equal the number of entries passed in, or the following bytes would
// be read as the wrong members.
Bytes inventory_with(std::uint64_t count, Bytes entries) {
  return Bytes().u32(3).raw(empty_grid(1, 1)).u64(count).raw(entries).f32(0).f32(0).f32(0).f32(0).u64(0);
}

// Decoding turns a counted list of entries into a table keyed by slot. The count on the wire can
// therefore be larger than the resulting table, and encoding such a state need not give back the
// bytes it came from.
TEST(MenuStateTest, EquipmentTablesKeepOneEntryPerSlotInSlotOrder) {
  // "Armor" twice: the later item stays.
  auto result = decode(inventory_with(2, Bytes().raw(worn("Armor", "First")).raw(worn("Armor", "Second"))));
  ASSERT_TRUE(result.ok()) << result.error().text();
  // Refers into result, which is assigned again further down, so it must not be used after that
  // point.
  const auto& twice = std::get<Inventory>(result.value()).value;
  ASSERT_EQ(twice.equipment.size(), 1u);
  EXPECT_EQ(twice.equipment.at(EquipmentSlot::armor()).name, "Second");

  // Whatever order the slots arrive in, the table encodes in slot order.
  const auto arrived = inventory_with(
      3, Bytes().raw(worn("Quick:9", "c")).raw(worn("Armor", "b")).raw(worn("WeaponPrimary", "a")));
  // Slot order is not alphabetical: WeaponPrimary comes before Armor, and Quick:9 last. Sorting by
  // the slot text would put Armor first and fail the comparison.
  const auto ordered = inventory_with(
      3, Bytes().raw(worn("WeaponPrimary", "a")).raw(worn("Armor", "b")).raw(worn("Quick:9", "c")));
  result = decode(arrived);
  ASSERT_TRUE(result.ok()) << result.error().text();
  EXPECT_EQ(wire::encode(result.value()), ordered.data());
  EXPECT_EQ(std::get<Inventory>(result.value()).value.equipment.at(EquipmentSlot::quick(9)).name, "c");
}

// Each case fails at the place its name gives; the rest of its bytes are valid.
struct ErrorCase {
  const char* what;
  std::vector<std::uint8_t> bytes;
  // Compared as a whole with the error's text, so a change of wording or quoting in the wire
  // errors breaks these cases.
  std::string error;
};

// Text for an index past the last alternative. With index 4 and count 4 it gives "integer `4`,
// expected variant index 0 <= i < 4". The cases below pass the same number twice because the
// smallest bad index equals the count.
std::string out_of_range(std::uint32_t index, std::uint32_t count) {
  return "invalid value: integer `" + std::to_string(index) + "`, expected variant index 0 <= i < " +
         std::to_string(count);
}

// A 4 by 4 grid announcing one item. The item may be cut short, since decoding is meant to fail
// inside it and nothing after it is read.
Bytes grid_with(Bytes item) {
  return Bytes().u8(4).u8(4).u64(1).raw(item);
}
// The first ten bytes of an item: kind, a count of 1 and position (0, 0). The next value a caller
// appends is read as the state index, then the rotation, then the grade.
Bytes item_head(ItemKindTag kind) {
  return Bytes().u32(kind_index(kind)).u32(1).u8(0).u8(0);
}
// A recipe up to (not including) its lock.
Bytes recipe_head() {
  // One recipe with id 1, name "R", an empty description and empty lists. The byte 1 before the
  // last zero count is the craftable flag.
  return Bytes().u32(1).u64(1).u32(1).str("R").str("").u8(0).u64(0).u64(0).u8(1).u64(0);
}
// A drop pod holding one location summary, up to its map.
Bytes location_head() {
  return Bytes().u32(7).u64(0).u64(1);
}
// A drop pod with no missions and no locations but one key, written up to its name. The next value
// is read as the difficulty and the one after it as the rarity.
Bytes key_head() {
  return Bytes().u32(7).u64(0).u64(0).u64(1).u64(1).u32(0).str("Vault");
}
// A Missions image with no offers and one active mission that has one objective, ending after the
// objective's id and key. The next value is read as the requirement index.
Bytes objective_head() {
  return Bytes().u32(6).u64(0).u64(1).u32(0).str("T").u32(0).u32(1).u64(1).u32(0).u64(0);
}

// Checks both that damaged input is refused and where: the valid bytes before the bad value have
// to be consumed correctly, or a different error would come first.
TEST(MenuStateTest, BadBytesFailWithTheWireErrors) {
  const std::string eof = "io error: unexpected end of file";
  // Out-of-range cases use the first illegal number, so adding an alternative to a type means
  // raising its case. Presence tags and bools are single bytes with messages of their own.
  // Appended values may include payloads: requirement 6 takes one more 32-bit number before the
  // progress index. In the UTF-8 case, c3 opens a two-byte sequence that 28 cannot continue. The
  // last two cases announce far more elements than there are bytes and must end as a short read,
  // not as an attempt to allocate for the whole count.
  const ErrorCase cases[] = {
      {"no bytes", {}, eof},
      {"three bytes", from_hex("000000"), eof},
      {"index 14", Bytes().u32(14), out_of_range(14, 14)},
      {"extraction pad short of its id", Bytes().u32(13).u32(1), eof},
      {"hack terminal bool 2", from_hex("0b000000 02 00"),
       "invalid u8 while decoding bool, expected 0 or 1, found 2"},
      {"scanner index 2", Bytes().u32(2).u32(2), out_of_range(2, 2)},
      {"read-only reason 1", Bytes().u32(2).u32(1).u32(1), out_of_range(1, 1)},
      {"recipe lock 2", recipe_head().u32(2), out_of_range(2, 2)},
      {"recipe status 3", recipe_head().u32(0).u8(0).u32(3), out_of_range(3, 3)},
      {"plan step state 2", recipe_head().u32(0).u8(1).u32(0).u64(1).str("s").f32(0).u64(0).u32(2),
       out_of_range(2, 2)},
      {"item state 4", Bytes().u32(3).raw(grid_with(item_head(ItemKindTag::Scrap).u32(4))),
       out_of_range(4, 4)},
      {"rotation 4", Bytes().u32(3).raw(grid_with(item_head(ItemKindTag::Scrap).u32(0).u32(4))),
       out_of_range(4, 4)},
      {"grade 4", Bytes().u32(3).raw(grid_with(item_head(ItemKindTag::Scrap).u32(0).u32(0).u8(1).u32(4))),
       out_of_range(4, 4)},
      {"grade tag 2", Bytes().u32(3).raw(grid_with(item_head(ItemKindTag::Scrap).u32(0).u32(0).u8(2))),
       "tag for enum is not valid, found 2"},
      {"item kind 163", Bytes().u32(3).raw(grid_with(Bytes().u32(163))), out_of_range(163, 163)},
      {"map template 13 inside an item kind", Bytes().u32(3).raw(grid_with(Bytes().u32(161).u32(13))),
       out_of_range(13, 13)},
      {"equipment slot Belt", Bytes().u32(3).raw(empty_grid(1, 1)).u64(1).str("Belt"),
       "unknown EquipmentSlot `Belt`"},
      {"quick slot 256", Bytes().u32(3).raw(empty_grid(1, 1)).u64(1).str("Quick:256"),
       "invalid Quick slot index `256`: number too large to fit in target type"},
      {"item location 2", Bytes().u32(9).u64(1).u32(0).str("x").u32(2), out_of_range(2, 2)},
      {"location map 13", location_head().u32(13), out_of_range(13, 13)},
      {"mission drop map 13", Bytes().u32(7).u64(1).u32(0).u32(13), out_of_range(13, 13)},
      {"mission id 13", Bytes().u32(7).u64(1).u32(13), out_of_range(13, 13)},
      {"key difficulty 5", key_head().u32(5), out_of_range(5, 5)},
      {"key rarity 5", key_head().u32(0).u32(5), out_of_range(5, 5)},
      {"requirement 10", objective_head().u32(10), out_of_range(10, 10)},
      {"choice 3", objective_head().u32(2).u32(3), out_of_range(3, 3)},
      {"kill target 2", objective_head().u32(9).u64(1).u32(2), out_of_range(2, 2)},
      {"named target 1", objective_head().u32(9).u64(1).u32(1).u32(1), out_of_range(1, 1)},
      {"enemy class 7", objective_head().u32(9).u64(1).u32(0).u8(1).u32(7), out_of_range(7, 7)},
      {"progress 4", objective_head().u32(6).u32(0).u32(4), out_of_range(4, 4)},
      {"marker 3", objective_head().u32(6).u32(0).u32(1).u8(0).str("").u8(0).u64(1).u32(3),
       out_of_range(3, 3)},
      {"marker style 2",
       objective_head().u32(6).u32(0).u32(1).u8(0).str("").u8(0).u64(1).u32(2).u64(1).u32(2),
       out_of_range(2, 2)},
      {"reward 3", Bytes().u32(6).u64(1).u32(0).str("").str("").str("").u32(0).u64(1).u32(3),
       out_of_range(3, 3)},
      {"recipe name not UTF-8", Bytes().u32(1).u64(1).u32(1).u64(2).raw("\xc3\x28"),
       "string is not valid utf8: invalid utf-8 sequence of 1 bytes from index 0"},
      {"a million objectives in a few bytes",
       Bytes().u32(6).u64(0).u64(1).u32(0).str("T").u32(0).u32(1).u64(1000000), eof},
      {"2^40 pages in a short body", Bytes().u32(4).raw(empty_grid(1, 1)).u64(std::uint64_t{1} << 40), eof},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decode_error(c.bytes), c.error);
  }
}

// Encodes single grid items without a menu state around them, so the sizes here contain no state
// index.
TEST(MenuStateTest, GridItemStatesTravelInTheirWireSizes) {
  // A plain item is 19 bytes for a plain kind; a weapon adds its five members.
  const auto plain = plain_item(ItemKindTag::Scrap, 2, 0, 0).data();
  EXPECT_EQ(plain.size(), 19u);
  // Ties plain_item and plain_grid_item together; if this fails, the rows that use both will fail
  // too.
  EXPECT_EQ(wire::encode(plain_grid_item(ItemKindTag::Scrap, 2, 0, 0)), plain);
  GridItem weapon = plain_grid_item(ItemKindTag::WeaponViper, 1, 0, 0);
  weapon.state = WeaponState{30, std::nullopt, 100.0f, {}, 0};
  // The 19 bytes already include the state index. The weapon adds 4 for the number 30, 1 for the
  // absent optional, 5 for the present float, 8 for the empty list's count and 1 for the last
  // byte: 38 in total.
  EXPECT_EQ(wire::encode(weapon).size(), 19u + 4 + 1 + 5 + 8 + 1);
  // The map-key kind carries its template id, every value accepted.
  GridItem key = plain_grid_item(ItemKindTag::Scrap, 1, 0, 0);
  // Kind 162 is followed by a free 32-bit id, not by another index, so even the largest value must
  // pass. The extra four bytes make this item 23 bytes long instead of 19.
  key.kind = ItemKind::map_key({0xffffffffu});
  const auto bytes = Bytes().u32(162).u32(0xffffffffu).u32(1).u8(0).u8(0).u32(0).u32(0).u8(0).data();
  EXPECT_EQ(wire::decode<GridItem>(bytes).value(), key);
}

// Debug text is what a failed round trip prints. A wrapped id shows its wrapper's name inside the
// alternative's name, an alternative without members shows its name alone, and a plain enum value
// prints without its type.
TEST(MenuStateTest, DropTargetAndRegionIdPrintTheirWrappers) {
  EXPECT_EQ(wire::debug_text(DropTarget{drop_target::Region{7}}), "Region(RegionId(7))");
  EXPECT_EQ(wire::debug_text(DropTarget{drop_target::MapDefault{}}), "MapDefault");
  EXPECT_EQ(wire::debug_text(ItemKind::map_key({5})), "MapKey(MapTemplateId(5))");
  EXPECT_EQ(wire::debug_text(MissionId::ShorePatch), "ShorePatch");
}

}  // namespace
}  // namespace ferrow::proto::menu_state_test
