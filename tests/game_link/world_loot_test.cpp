// The loot of the loopback world's raid: what a container holds by its kind
// and tier, and, through the world's own game server over real links with
// the client's session, a container opened beside its player (and kept shut
// for one who names it from out of reach), an item taken
// into the backpack from its second page, what was taken coming home on
// extraction and lost on death (the death recap counting the takes), taken
// bandages joining the carried stack, a pane changed by another player shown
// anew and a take of what is gone told, and an emptied container shown
// looted to everyone in the instance, those there and those who come later.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <deque>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/client_event.hpp"
#include "ferrow/session/toast_event.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/tools/join_probe.hpp"
#include "ferrow/tools/world/loopback_world.hpp"
#include "ferrow/tools/world/menus.hpp"
#include "ferrow/tools/world/raid_loot.hpp"
#include "ferrow/tools/world/tickets.hpp"

#include "link_support.hpp"
#include "loopback_world_server.hpp"
#include "raid_play.hpp"

namespace ferrow::platform::link_test::world_loot_test {
namespace {

namespace world = tools::world;
namespace msg = proto::client_msg;
using proto::ContainerType;

const std::vector<std::uint8_t> kKey(32, 0x5a);
constexpr std::uint64_t kFirstPad = 900;
constexpr auto kFrame = std::chrono::milliseconds(16);

// ---- what a container holds ----

std::uint32_t cells_of(const InventoryGrid& page) {
  std::uint32_t cells = 0;
  for (const GridItem& item : page.items)
    cells += static_cast<std::uint32_t>(std::popcount(item_shape(item.kind).mask()));
  return cells;
}

TEST(WorldLootRules, AContainerHoldsWhatItsKindKeepsAsRareAsItsTierAllowsOnAsManyPagesAsItNeeds) {
  struct Case {
    std::string name;
    std::optional<ContainerType> type;
    std::uint8_t tier;
    Rarity rarest;            // the rarest item it may hold
    std::size_t least_pages;  // it holds more than fits on fewer
  };
  const std::vector<Case> cases = {
      {"a tier-0 medical cabinet", ContainerType::MedicalCabinet, 0, Rarity::Common, 1},
      {"a tier-1 tool box", ContainerType::ToolBox, 1, Rarity::Uncommon, 1},
      {"a tier-2 weapon locker", ContainerType::WeaponLocker, 2, Rarity::Rare, 2},
      {"a tier-2 medical cabinet, of one-cell items", ContainerType::MedicalCabinet, 2, Rarity::Rare, 2},
      // It keeps nothing common: the least rare of what it keeps.
      {"a tier-0 wall safe", ContainerType::WallSafe, 0, Rarity::Uncommon, 1},
      {"a container of no kind", std::nullopt, 1, Rarity::Uncommon, 1},
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
      const std::string at = c.name + ", seed " + std::to_string(seed);
      const std::vector<InventoryGrid> pages = world::stock_container(c.type, c.tier, seed);
      ASSERT_GE(pages.size(), c.least_pages) << at;
      ASSERT_LE(pages.size(), world::kMostLootPages) << at;
      std::uint32_t cells = 0;
      for (const InventoryGrid& page : pages) {
        EXPECT_EQ(page.width, world::kLootPageWidth) << at;
        EXPECT_EQ(page.height, world::kLootPageHeight) << at;
        EXPECT_FALSE(page.items.empty()) << at;
        // Every item lies inside the page, apart from the others.
        InventoryGrid laid{{}, page.width, page.height};
        for (const GridItem& item : page.items)
          EXPECT_TRUE(laid.place(item, grid_item_shape(item)).ok()) << at;
        for (const GridItem& item : page.items) {
          const ItemDef* def = item_def(item.kind);
          ASSERT_NE(def, nullptr) << at;
          EXPECT_TRUE(world::container_keeps(c.type, item.kind)) << at << ": " << def->name;
          EXPECT_LE(def->rarity, c.rarest) << at << ": " << def->name;
          EXPECT_GE(item.count, 1u) << at;
          EXPECT_LE(item.count, def->max_stack) << at;
          if (def->quantity_range) {
            EXPECT_GE(item.count, std::min(def->quantity_range->min, def->max_stack))
                << at << ": " << def->name;
            EXPECT_LE(item.count, def->quantity_range->max) << at << ": " << def->name;
          }
        }
        cells += cells_of(page);
      }
      EXPECT_GE(cells, world::fill_of_tier(c.tier)) << at;
    }
  }
  // Keys and the payload kinds lie in no container.
  for (std::size_t type = 0; type < proto::kContainerTypeNames.size(); ++type) {
    EXPECT_FALSE(world::container_keeps(static_cast<ContainerType>(type), ItemKindTag::FactoryKey)) << type;
    EXPECT_FALSE(world::container_keeps(static_cast<ContainerType>(type), ItemKind::map_key({7}))) << type;
  }
}

// ---- through the world ----

const proto::menu_state::Container* as_container(const proto::MenuState& state) {
  return std::get_if<proto::menu_state::Container>(&state);
}

// A player of the loopback world in a raid: a client session on a link of
// its own, and what its events told.
struct Player {
  LinkPtr link;
  std::unique_ptr<tools::JoinProbe> probe;
  std::optional<proto::menu_state::Container> pane;
  std::size_t panes = 0;
  std::optional<session::ExtractionRecap> extracted;
  std::optional<session::DeathRecap> died;
  std::vector<std::string> notices;  // their titles
  std::vector<std::string> refusals;  // the reasons of the requests refused

  [[nodiscard]] std::shared_ptr<const proto::WorldSnapshot> snapshot() const {
    return probe->slot().current_snapshot();
  }
  [[nodiscard]] std::shared_ptr<const session::WorldEntityStore> entities() const {
    return probe->slot().world_entities();
  }
  [[nodiscard]] std::optional<proto::ContainerRecord> container(ContainerType type) const {
    const auto store = entities();
    if (!store) return std::nullopt;
    for (const proto::ContainerRecord& record : store->containers) {
      if (record.container_type == type) return record;
    }
    return std::nullopt;
  }
  [[nodiscard]] const proto::InteractionFocusSnapshot* focus() const {
    const auto now = snapshot();
    return now && now->tail.interaction_focus ? &*now->tail.interaction_focus : nullptr;
  }
  void send(proto::ClientMessage message) { probe->slot().send(std::move(message)); }
};

// The loopback world's game server on a loopback port, serving until the end.
class LoopbackRaid {
 public:
  LoopbackRaid() : runtime_(Runtime::create()) {}
  ~LoopbackRaid() {
    for (Player& player : players_) {
      if (player.link) player.link->disconnect();
    }
    world_.stop();
    players_.clear();
  }
  LoopbackRaid(const LoopbackRaid&) = delete;
  LoopbackRaid& operator=(const LoopbackRaid&) = delete;

  // A player with Standard Issue dropped into the raid's zone `region`,
  // once the join is done; null when it never was.
  Player* join(std::uint64_t player_id, std::uint64_t region) {
    if (!world_.failure().empty()) {
      ADD_FAILURE() << world_.failure();
      return nullptr;
    }
    world::Ticket ticket = visit_ticket(player_id, "Guest-" + std::to_string(player_id),
                                        world::InstanceKind::Raid, "loot-" + std::to_string(player_id));
    ticket.region = region;
    Attempt attempt = connect(*runtime_, world_.address(), world::sign_ticket(ticket, kKey));
    if (!attempt.result.ok()) return nullptr;
    Player& player = players_.emplace_back();
    player.link = attempt.result.value();
    player.probe = std::make_unique<tools::JoinProbe>(*runtime_, player.link);
    player.probe->observe_events([&player](const session::ClientEvent& event) {
      if (const auto* menu = std::get_if<session::MenuEvent>(&event)) {
        if (const auto* update = std::get_if<session::menu_event::MenuStateUpdated>(menu)) {
          if (const auto* pane = as_container(update->state)) {
            player.pane = *pane;
            ++player.panes;
          }
        } else if (const auto* refresh = std::get_if<session::menu_event::MenuRefreshNeeded>(menu)) {
          if (refresh->refused) player.refusals.push_back(refresh->refused->str());
        }
      } else if (const auto* out = std::get_if<session::client_event::StartExtractionTransition>(&event)) {
        player.extracted = out->recap;
      } else if (const auto* dead = std::get_if<session::client_event::StartDeathTransition>(&event)) {
        player.died = dead->recap;
      } else if (const auto* toast = std::get_if<session::ToastEvent>(&event)) {
        player.notices.push_back(std::get<session::toast_event::Show>(*toast).notification.title);
      }
    });
    return play_until(player, [&] { return raid_joined(*player.probe); }) ? &player : nullptr;
  }

  // Client frames at the world's pace (moving toward `toward` when given)
  // until `done` holds; false when it did not in time.
  template <class Done>
  bool play_until(Player& player, Done done, std::optional<Vec2> toward = std::nullopt) {
    const auto deadline = std::chrono::steady_clock::now() + kRaidPhaseLimit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Vec2 direction = kStandStill;
      const auto now = player.snapshot();
      if (toward && now) {
        const Vec2 d{toward->x - now->local_player.position.x, toward->y - now->local_player.position.y};
        const float length = std::hypot(d.x, d.y);
        if (length > 0.2f) direction = {d.x / length, d.y / length};
      }
      player.probe->frame(kRaidFrameSeconds, direction);
      std::this_thread::sleep_for(kFrame);
    }
    player.probe->frame(kRaidFrameSeconds, kStandStill);
    return true;
  }

  // Walks up to the container (to stand just north of it) until the world
  // offers it as the focus.
  bool walk_up_to(Player& player, const proto::ContainerRecord& container) {
    const Vec2 beside{container.position.x, container.position.y - 1.0f};
    return play_until(
        player, [&] { return player.focus() != nullptr && player.focus()->entity_id == container.entity_id; },
        beside);
  }

  // E at the container in focus; true once its pane came.
  bool open(Player& player) {
    const std::size_t before = player.panes;
    player.send(msg::Interact{player.focus()->entity_id, player.focus()->secondary_id});
    return play_until(player, [&] { return player.panes > before; });
  }

  // Takes the item `item` of page `page` into the backpack, as a quick move
  // does, or dropped at the backpack's cell `onto`; true once the pane's
  // answer came.
  bool take(Player& player, std::uint8_t page, const GridItem& item,
            std::optional<proto::GridPoint> onto = std::nullopt) {
    const std::size_t before = player.panes;
    player.send(
        msg::CargoMoveB{proto::GridCell{item.x, item.y}, item.count, page, onto, proto::BoundedIndex<4>(0)});
    return play_until(player, [&] { return player.panes > before; });
  }

  [[nodiscard]] world::PlayerState home_of(std::uint64_t player_id) {
    const std::shared_ptr<world::PlayerRecord> record = world_.world().player(player_id, "");
    const std::lock_guard lock(record->mutex);
    return record->state;
  }

 private:
  LoopbackWorldServer world_{kKey};
  std::shared_ptr<Runtime> runtime_;
  std::deque<Player> players_;
};

std::uint32_t count_of(const std::vector<GridItem>& items, const ItemKind& kind) {
  std::uint32_t total = 0;
  for (const GridItem& item : items) {
    if (item.kind == kind) total += item.count;
  }
  return total;
}

std::vector<GridItem> stacks_of(const std::vector<GridItem>& items, const ItemKind& kind) {
  std::vector<GridItem> stacks;
  std::copy_if(items.begin(), items.end(), std::back_inserter(stacks),
               [&](const GridItem& item) { return item.kind == kind; });
  return stacks;
}

// The first item of the pane's pages that `wanted` takes, with its page.
struct PageItem {
  std::uint8_t page = 0;
  GridItem item;
};
template <class Wanted>
std::optional<PageItem> first_on_pages(const proto::menu_state::Container& pane, Wanted wanted) {
  for (std::size_t page = 0; page < pane.pages.size(); ++page) {
    for (const GridItem& item : pane.pages[page].items) {
      if (wanted(item)) return PageItem{static_cast<std::uint8_t>(page), item};
    }
  }
  return std::nullopt;
}

TEST(WorldLoot, WhatIsTakenFromAContainersSecondPageComesHomeOnExtractionAndIsLostOnDeath) {
  struct Case {
    std::string name;
    proto::ClientMessage ending;
    bool comes_home;
  };
  const std::vector<Case> cases = {
      {"extraction at a pad", msg::Interact{kFirstPad, 0}, true},
      {"death", msg::AdminCommand{"die"}, false},
  };
  constexpr std::uint64_t kPlayer = 1201;
  for (const Case& c : cases) {
    LoopbackRaid raid;
    Player* ann = raid.join(kPlayer, world::kDepotRegion);
    ASSERT_NE(ann, nullptr) << c.name;
    const std::optional<proto::ContainerRecord> locker = ann->container(ContainerType::WeaponLocker);
    ASSERT_TRUE(locker) << c.name;
    // The container is drawn as the prop of its kind.
    const auto& props = ann->entities()->props;
    EXPECT_TRUE(std::any_of(props.begin(), props.end(), [&](const proto::PropSnapshot& prop) {
      return prop.entity_id == locker->entity_id && prop.prop_type == PropKind::WeaponLocker;
    })) << c.name;

    ASSERT_TRUE(raid.walk_up_to(*ann, *locker)) << c.name;
    EXPECT_EQ(ann->focus()->prompt, "Weapon Locker") << c.name;
    ASSERT_TRUE(raid.open(*ann)) << c.name;
    ASSERT_TRUE(ann->pane) << c.name;
    EXPECT_EQ(ann->pane->title, "WEAPON LOCKER") << c.name;
    // A tier-2 locker holds more than one page.
    ASSERT_GE(ann->pane->pages.size(), 2u) << c.name;
    EXPECT_EQ(ann->pane->page_count, ann->pane->pages.size()) << c.name;
    EXPECT_EQ(ann->pane->unlocked_pages, ann->pane->pages.size()) << c.name;

    // One item from each of the first two pages.
    const InventoryGrid second = ann->pane->pages[1];
    ASSERT_FALSE(second.items.empty()) << c.name;
    const GridItem taken = second.items.front();
    const world::PlayerState home_before = raid.home_of(kPlayer);
    const std::uint32_t carried_before = count_of(ann->pane->inventory.items, taken.kind);
    ASSERT_TRUE(raid.take(*ann, 1, taken)) << c.name;
    EXPECT_EQ(count_of(ann->pane->inventory.items, taken.kind), carried_before + taken.count) << c.name;
    EXPECT_EQ(ann->pane->pages[1].items.size(), second.items.size() - 1) << c.name;
    ASSERT_TRUE(raid.play_until(*ann, [&] {
      const auto& inventory = ann->snapshot()->local_player.inventory;
      return inventory && count_of(**inventory, taken.kind) == carried_before + taken.count;
    })) << c.name;
    ASSERT_FALSE(ann->pane->pages[0].items.empty()) << c.name;
    const GridItem also = ann->pane->pages[0].items.front();
    ASSERT_TRUE(raid.take(*ann, 0, also)) << c.name;
    const std::vector<GridItem> carried = ann->pane->inventory.items;

    ann->send(c.ending);
    ASSERT_TRUE(raid.play_until(*ann, [&] { return ann->extracted || ann->died; })) << c.name;
    const world::PlayerState home = raid.home_of(kPlayer);
    const std::uint32_t stored = world::holdings(home, taken.kind).storage;
    const std::uint32_t stored_before = world::holdings(home_before, taken.kind).storage;
    if (c.comes_home) {
      ASSERT_TRUE(ann->extracted) << c.name;
      EXPECT_EQ(count_of(ann->extracted->extracted_items, taken.kind), count_of(carried, taken.kind))
          << c.name;
      EXPECT_GE(stored, stored_before + taken.count) << c.name;
    } else {
      ASSERT_TRUE(ann->died) << c.name;
      EXPECT_EQ(count_of(ann->died->items_lost, taken.kind), count_of(carried, taken.kind)) << c.name;
      EXPECT_EQ(stored, stored_before) << c.name;
      EXPECT_EQ(ann->died->items_collected, 2u) << c.name << ": the two takes";
    }
  }
}

// Standard Issue carries two bandages; a bandage stacks to 5. What is taken
// from the medical cabinet joins the carried stack while it has room, dropped
// onto it or moved quickly, and only then starts a stack of its own; a quick
// slot holding bandages takes more of them the same way.
TEST(WorldLoot, TakenBandagesJoinTheCarriedStackUpToItsSize) {
  const ItemKind bandage(ItemKindTag::Bandage);
  const std::uint32_t stack = item_def(bandage)->max_stack;
  LoopbackRaid raid;
  Player* ann = raid.join(1501, world::kDepotRegion);
  ASSERT_NE(ann, nullptr);
  const std::optional<proto::ContainerRecord> cabinet = ann->container(ContainerType::MedicalCabinet);
  ASSERT_TRUE(cabinet);
  ASSERT_TRUE(raid.walk_up_to(*ann, *cabinet));
  ASSERT_TRUE(raid.open(*ann));
  const std::vector<GridItem> carried = stacks_of(ann->pane->inventory.items, bandage);
  ASSERT_EQ(carried.size(), 1u);
  ASSERT_EQ(carried[0].count, 2u);
  const auto is_bandage = [&](const GridItem& item) { return item.kind == bandage; };
  std::uint32_t in_cabinet = 0;
  for (const InventoryGrid& page : ann->pane->pages) in_cabinet += count_of(page.items, bandage);
  ASSERT_GE(in_cabinet, 2 * stack) << "the cabinet holds bandages for two stacks and more";

  // Dropped onto the carried stack: as many join it as it has room for, the
  // rest stays where it lay in the cabinet.
  const std::optional<PageItem> first = first_on_pages(*ann->pane, is_bandage);
  ASSERT_TRUE(first);
  const std::uint32_t on_page = count_of(ann->pane->pages[first->page].items, bandage);
  ASSERT_TRUE(raid.take(*ann, first->page, first->item, proto::GridPoint{carried[0].x, carried[0].y}));
  const std::uint32_t joined = std::min(first->item.count, stack - carried[0].count);
  const std::vector<GridItem> dropped = stacks_of(ann->pane->inventory.items, bandage);
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].count, carried[0].count + joined);
  EXPECT_EQ(count_of(ann->pane->pages[first->page].items, bandage), on_page - joined);

  // Into quick slot 4, as the client's Ctrl-click sends a medical item: each
  // stack after the first joins the slot's as far as it has room; a full slot
  // takes no more, and says so.
  const EquipmentSlot slot = EquipmentSlot::quick(1);
  const auto in_slot = [&] {
    const auto held = ann->pane->quick_slots.find(slot);
    return held == ann->pane->quick_slots.end() ? 0u : held->second.count;
  };
  for (int stacks = 0; stacks < 8; ++stacks) {
    const std::optional<PageItem> next = first_on_pages(*ann->pane, is_bandage);
    ASSERT_TRUE(next);
    const std::uint32_t page_before = count_of(ann->pane->pages[next->page].items, bandage);
    const std::uint32_t slot_before = in_slot();
    const std::size_t notices = ann->notices.size();
    const std::size_t panes = ann->panes;
    ann->send(msg::EquipFromPane{next->item.x, next->item.y, slot, next->page});
    ASSERT_TRUE(raid.play_until(*ann, [&] { return ann->panes > panes; }));
    const std::uint32_t equipped = std::min(next->item.count, stack - slot_before);
    EXPECT_EQ(in_slot(), slot_before + equipped) << "stack " << stacks;
    EXPECT_EQ(count_of(ann->pane->pages[next->page].items, bandage), page_before - equipped)
        << "stack " << stacks;
    if (slot_before == stack) {
      ASSERT_EQ(ann->notices.size(), notices + 1);
      EXPECT_EQ(ann->notices.back(), "That slot holds a full stack");
      break;
    }
  }
  ASSERT_EQ(in_slot(), stack);

  // Every other bandage of the cabinet, moved quickly: the stacks with room
  // first, so that all but the last carried stack are full.
  for (int moves = 0; moves < 64; ++moves) {
    const std::optional<PageItem> next = first_on_pages(*ann->pane, is_bandage);
    if (!next) break;
    ASSERT_TRUE(raid.take(*ann, next->page, next->item));
  }
  ASSERT_FALSE(first_on_pages(*ann->pane, is_bandage)) << "bandages left in the cabinet";
  const std::uint32_t total = carried[0].count + in_cabinet - in_slot();
  EXPECT_EQ(count_of(ann->pane->inventory.items, bandage), total);
  const std::vector<GridItem> gathered = stacks_of(ann->pane->inventory.items, bandage);
  EXPECT_EQ(gathered.size(), (total + stack - 1) / stack);
  EXPECT_EQ(std::count_if(gathered.begin(), gathered.end(),
                          [&](const GridItem& item) { return item.count < stack; }),
            total % stack == 0 ? 0 : 1);
}

// The client asks for a container only from its focus, but the world
// decides: named from out of reach, by E or by its menu, the container stays
// shut and the player is told so (a notice for E, the refusal of the menu
// request for the loot screen that waits for it); where the focus offers it,
// as a container the loot screen opens for, it opens.
TEST(WorldLoot, AContainerNamedFromOutOfReachStaysShutAndOpensWhereTheFocusOffersIt) {
  LoopbackRaid raid;
  Player* ann = raid.join(1401, world::kDepotRegion);
  ASSERT_NE(ann, nullptr);
  const std::optional<proto::ContainerRecord> locker = ann->container(ContainerType::WeaponLocker);
  ASSERT_TRUE(locker);
  const Vec2 spawn = ann->snapshot()->local_player.position;
  ASSERT_GT(std::hypot(locker->position.x - spawn.x, locker->position.y - spawn.y), world::kLootReach);

  struct Case {
    std::string name;
    proto::ClientMessage request;
    std::vector<std::string> Player::*told;
    std::string_view text;
  };
  const std::vector<Case> cases = {
      {"E", msg::Interact{locker->entity_id, 0}, &Player::notices, "Out of reach"},
      {"its menu", msg::OpenMenu{proto::menu_target::Container{locker->entity_id, locker->entity_id}},
       &Player::refusals, "Out of reach: step up to the container to open it"},
  };
  for (const Case& c : cases) {
    const std::size_t panes = ann->panes;
    const std::size_t notices = ann->notices.size();
    const std::size_t refusals = ann->refusals.size();
    ann->send(c.request);
    ASSERT_TRUE(raid.play_until(*ann, [&] {
      return ann->panes > panes || ann->notices.size() > notices || ann->refusals.size() > refusals;
    })) << c.name;
    EXPECT_EQ(ann->panes, panes) << c.name << ": opened from afar";
    EXPECT_EQ(ann->notices.size() + ann->refusals.size(), notices + refusals + 1) << c.name;
    ASSERT_FALSE(((*ann).*c.told).empty()) << c.name;
    EXPECT_EQ(((*ann).*c.told).back(), c.text) << c.name;
  }

  ASSERT_TRUE(raid.walk_up_to(*ann, *locker));
  EXPECT_EQ(ann->focus()->kind, proto::InteractionKind::Container);
  for (const Case& c : cases) {
    const std::size_t panes = ann->panes;
    ann->send(c.request);
    ASSERT_TRUE(raid.play_until(*ann, [&] { return ann->panes > panes; })) << c.name;
    EXPECT_EQ(ann->pane->title, "WEAPON LOCKER") << c.name;
  }
}

std::uint32_t total_of(const std::vector<GridItem>& items) {
  std::uint32_t total = 0;
  for (const GridItem& item : items) total += item.count;
  return total;
}

// What the player carries in the backpack and the quick slots, counted.
std::uint32_t carried_count(const proto::menu_state::Container& pane) {
  std::uint32_t total = total_of(pane.inventory.items);
  for (const auto& [slot, held] : pane.quick_slots) total += held.count;
  return total;
}

// The medical cabinet's items through the world, as the inventory sends the
// moves, with Standard Issue's bandages in quick slot 4 (a double click): a
// Control-click takes a cabinet item into the backpack and leaves the quick
// slots alone; a cabinet bandage dropped on slot 4 joins the slot's stack,
// and nothing of the player's ever goes into the cabinet. (A slot holding
// another kind gives its stack to the backpack: WorldItems covers the swap.)
TEST(WorldLoot, TakingFromAContainerFillsTheBackpackAndASwapNeverLeavesTheSlotsStackInIt) {
  LoopbackRaid raid;
  Player* ann = raid.join(1501, world::kDepotRegion);
  ASSERT_NE(ann, nullptr);
  const std::optional<proto::ContainerRecord> cabinet = ann->container(ContainerType::MedicalCabinet);
  ASSERT_TRUE(cabinet);
  ASSERT_TRUE(raid.walk_up_to(*ann, *cabinet));
  ASSERT_TRUE(raid.open(*ann));
  ASSERT_TRUE(ann->pane);
  EXPECT_EQ(ann->pane->title, "MEDICAL CABINET");
  ASSERT_GE(ann->pane->pages[0].items.size(), 2u);
  const EquipmentSlot slot4 = EquipmentSlot::quick(1);
  EXPECT_TRUE(ann->pane->quick_slots.empty());

  const auto bandages =
      std::find_if(ann->pane->inventory.items.begin(), ann->pane->inventory.items.end(),
                   [](const GridItem& item) { return item.kind == ItemKind(ItemKindTag::Bandage); });
  ASSERT_NE(bandages, ann->pane->inventory.items.end());
  std::size_t panes = ann->panes;
  ann->send(msg::EquipFromGrid{proto::GridCell{bandages->x, bandages->y}, slot4});
  ASSERT_TRUE(raid.play_until(*ann, [&] { return ann->panes > panes; }));
  ASSERT_TRUE(ann->pane->quick_slots.contains(slot4));
  const std::uint32_t in_slot = ann->pane->quick_slots.at(slot4).count;
  const std::uint32_t stack = item_def(ItemKind(ItemKindTag::Bandage))->max_stack;
  ASSERT_LT(in_slot, stack) << "the slot has room for more";

  // Control-click: the first item into the backpack.
  const GridItem first = ann->pane->pages[0].items[0];
  std::uint32_t carried = carried_count(*ann->pane);
  std::uint32_t in_cabinet = total_of(ann->pane->pages[0].items);
  ASSERT_TRUE(raid.take(*ann, 0, first));
  EXPECT_EQ(ann->pane->quick_slots.at(slot4).count, in_slot) << "taken into a quick slot";
  EXPECT_EQ(carried_count(*ann->pane), carried + first.count);
  EXPECT_EQ(total_of(ann->pane->pages[0].items), in_cabinet - first.count);

  // A cabinet bandage dropped on the slot.
  const std::vector<GridItem>& page = ann->pane->pages[0].items;
  const auto next = std::find_if(page.begin(), page.end(), [](const GridItem& item) {
    return item.kind == ItemKind(ItemKindTag::Bandage);
  });
  ASSERT_NE(next, page.end()) << "the cabinet holds no other bandage";
  const std::uint32_t joining = std::min(next->count, stack - in_slot);
  carried = carried_count(*ann->pane);
  in_cabinet = total_of(page);
  panes = ann->panes;
  ann->send(msg::EquipFromPane{next->x, next->y, slot4, 0});
  ASSERT_TRUE(raid.play_until(*ann, [&] { return ann->panes > panes; }));
  EXPECT_EQ(ann->pane->quick_slots.at(slot4).kind, ItemKind(ItemKindTag::Bandage));
  EXPECT_EQ(ann->pane->quick_slots.at(slot4).count, in_slot + joining);
  EXPECT_EQ(total_of(ann->pane->pages[0].items), in_cabinet - joining)
      << "the slot's stack went into the cabinet";
  EXPECT_EQ(carried_count(*ann->pane), carried + joining);
}

TEST(WorldLoot, AnEmptiedContainerShowsLootedToEveryoneInTheInstanceAndToThoseWhoComeLater) {
  LoopbackRaid raid;
  Player* bo = raid.join(1301, 0);
  ASSERT_NE(bo, nullptr);
  Player* ann = raid.join(1302, world::kDepotRegion);
  ASSERT_NE(ann, nullptr);
  // One instance, one set of containers.
  EXPECT_EQ(ann->snapshot()->instance_id, bo->snapshot()->instance_id);
  const std::optional<proto::ContainerRecord> box = ann->container(ContainerType::ToolBox);
  ASSERT_TRUE(box);
  EXPECT_FALSE(box->looted);

  ASSERT_TRUE(raid.walk_up_to(*ann, *box));
  EXPECT_EQ(ann->focus()->prompt, "Tool Box");
  ASSERT_TRUE(raid.open(*ann));
  // Everything taken, page by page.
  for (int moves = 0; moves < 64; ++moves) {
    const auto& pages = ann->pane->pages;
    const auto full =
        std::find_if(pages.begin(), pages.end(), [](const InventoryGrid& p) { return !p.items.empty(); });
    if (full == pages.end()) break;
    const GridItem item = full->items.front();
    const std::uint32_t carried = count_of(ann->pane->inventory.items, item.kind);
    ASSERT_TRUE(raid.take(*ann, static_cast<std::uint8_t>(full - pages.begin()), item));
    ASSERT_EQ(count_of(ann->pane->inventory.items, item.kind), carried + item.count)
        << "no room in the backpack";
  }
  ASSERT_TRUE(std::all_of(ann->pane->pages.begin(), ann->pane->pages.end(),
                          [](const InventoryGrid& page) { return page.items.empty(); }));

  // The one who emptied it, and the one elsewhere in the raid.
  ASSERT_TRUE(raid.play_until(
      *ann, [&] { return ann->focus() != nullptr && ann->focus()->prompt == "Tool Box (looted)"; }));
  ASSERT_TRUE(raid.play_until(*bo, [&] { return bo->container(ContainerType::ToolBox)->looted; }));
  EXPECT_FALSE(bo->container(ContainerType::WeaponLocker)->looted);
  // One who drops in later gets it looted with the world.
  Player* cy = raid.join(1303, 0);
  ASSERT_NE(cy, nullptr);
  EXPECT_EQ(cy->snapshot()->instance_id, ann->snapshot()->instance_id);
  EXPECT_TRUE(cy->container(ContainerType::ToolBox)->looted);
  EXPECT_FALSE(cy->container(ContainerType::FilingCabinet)->looted);
}

// Two players at one container: what one takes leaves the other's pane at
// once, the other doing nothing meanwhile, and the other's take of it, as
// from the pane before, finds it gone and says so.
TEST(WorldLoot, WhatOnePlayerTakesLeavesTheOthersPaneAtOnceAndTakingItAgainIsTold) {
  LoopbackRaid raid;
  Player* ann = raid.join(1601, world::kDepotRegion);
  ASSERT_NE(ann, nullptr);
  Player* bo = raid.join(1602, world::kDepotRegion);
  ASSERT_NE(bo, nullptr);
  ASSERT_EQ(ann->snapshot()->instance_id, bo->snapshot()->instance_id);
  const std::optional<proto::ContainerRecord> cabinet = ann->container(ContainerType::FilingCabinet);
  ASSERT_TRUE(cabinet);
  ASSERT_TRUE(raid.walk_up_to(*ann, *cabinet));
  ASSERT_TRUE(raid.open(*ann));
  ASSERT_TRUE(raid.walk_up_to(*bo, *cabinet));
  ASSERT_TRUE(raid.open(*bo));
  ASSERT_EQ(bo->pane->pages, ann->pane->pages);
  ASSERT_FALSE(ann->pane->pages[0].items.empty());
  const GridItem item = ann->pane->pages[0].items.front();

  ASSERT_TRUE(raid.take(*ann, 0, item));
  ASSERT_EQ(ann->pane->pages[0].item_at(item.x, item.y), nullptr);
  const std::size_t panes = bo->panes;
  ASSERT_TRUE(raid.play_until(*bo, [&] { return bo->panes > panes; })) << "Bo's pane still shows the item";
  EXPECT_EQ(bo->pane->pages, ann->pane->pages);

  const std::size_t notices = bo->notices.size();
  const std::uint32_t carried = count_of(bo->pane->inventory.items, item.kind);
  ASSERT_TRUE(raid.take(*bo, 0, item));
  ASSERT_TRUE(raid.play_until(*bo, [&] { return bo->notices.size() > notices; })) << "the take was not told";
  EXPECT_EQ(bo->notices.back(), "Already taken");
  EXPECT_EQ(count_of(bo->pane->inventory.items, item.kind), carried);
}

}  // namespace
}  // namespace ferrow::platform::link_test::world_loot_test
