/*
 * Holds the containers of one raid instance, shared by the players in it, and hands out the
 * instance that is open for a map. Each container is stocked once at construction; after that,
 * reads and changes go through `mutex_`, so several runs can use one RaidLoot. Changes arrive as
 * callbacks on a single page, and they drive both the change counter and the list of looted
 * containers. RaidInstances keeps only weak references, so an instance lives as long as some
 * player holds it.
 */
#include <utility>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ferrow/tools/world/menus.hpp"
#include "ferrow/tools/world/raid_loot.hpp"

namespace ferrow::tools::world {
namespace {

constexpr std::string_view kLootedMark = " (looted)";
// Mixes the instance into each container's draw, so that every new raid
// instance is stocked anew.
constexpr std::uint64_t kSeedMix = 0x9E3779B97F4A7C15ull;

std::uint64_t seed_of(std::uint64_t instance_id, std::uint64_t entity_id) {
  // The 1 is added so that instance 0 does not turn the product into 0. Overflow wraps, as the
  // type is unsigned, and the XOR comes last, so two entities of one instance cannot get the same
  // seed.
  return (instance_id + 1) * kSeedMix ^ entity_id;
}

bool all_empty(const std::vector<InventoryGrid>& pages) {
  return std::all_of(pages.begin(), pages.end(),
                     [](const InventoryGrid& page) { return page.items.empty(); });
}

float distance_to(const proto::ContainerRecord& container, Vec2 at) {
  return std::hypot(container.position.x - at.x, container.position.y - at.y);
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

RaidLoot::RaidLoot(std::uint64_t instance_id, std::span<const proto::ContainerRecord> containers)
    : instance_id_(instance_id) {
  for (const proto::ContainerRecord& record : containers) {
    Stock stock;
    stock.record = record;
    // The draw depends on the type, the tier and a seed made of both ids, not on the order of the
    // containers.
    stock.pages = stock_container(record.container_type, record.tier, seed_of(instance_id, record.entity_id));
    stocks_.push_back(std::move(stock));
  }
}

const RaidLoot::Stock* RaidLoot::find(std::uint64_t entity) const {
  // Takes no lock itself: each caller already holds `mutex_`, and must keep it while it uses the
  // pointer.
  const auto found = std::find_if(stocks_.begin(), stocks_.end(),
                                  [entity](const Stock& stock) { return stock.record.entity_id == entity; });
  return found == stocks_.end() ? nullptr : &*found;
}

RaidLoot::Stock* RaidLoot::find(std::uint64_t entity) {
  return const_cast<Stock*>(std::as_const(*this).find(entity));
}

bool RaidLoot::holds(std::uint64_t entity) const {
  const std::lock_guard lock(mutex_);
  return find(entity) != nullptr;
}

std::optional<proto::InteractionFocusSnapshot> RaidLoot::focus_at(Vec2 at) const {
  const std::lock_guard lock(mutex_);
  const Stock* nearest = nullptr;
  float best = kLootReach;
  for (const Stock& stock : stocks_) {
    const float distance = distance_to(stock.record, at);
    // `best` starts at the reach, so a container exactly that far still counts. Of two equally
    // near, the later in the list wins.
    if (distance <= best) {
      best = distance;
      nearest = &stock;
    }
  }
  if (nearest == nullptr) return std::nullopt;
  proto::InteractionFocusSnapshot focus;
  focus.entity_id = nearest->record.entity_id;
  focus.position = nearest->record.position;
  focus.prompt = container_name(nearest->record.container_type);
  if (nearest->looted) focus.prompt += kLootedMark;
  // E opens the loot screen at once, which asks for the container's pane and
  // shows that it waits.
  focus.kind = proto::InteractionKind::Container;
  return focus;
}

bool RaidLoot::within_reach(std::uint64_t entity, Vec2 at) const {
  const std::lock_guard lock(mutex_);
  const Stock* stock = find(entity);
  return stock != nullptr && distance_to(stock->record, at) <= kLootReach;
}

std::optional<proto::menu_state::Container> RaidLoot::menu(std::uint64_t entity, const PlayerState& carried,
                                                           std::uint8_t page) const {
  const std::lock_guard lock(mutex_);
  const Stock* stock = find(entity);
  if (stock == nullptr) return std::nullopt;
  proto::menu_state::Container menu;
  menu.inventory = carried.backpack;
  menu.pages = stock->pages;
  const auto pages = static_cast<std::uint8_t>(stock->pages.size());
  // A page past the end shows the last one: with 2 pages, a request for page 5 gives page 1.
  menu.current_page = std::min<std::uint8_t>(page, pages - 1);
  menu.unlocked_pages = pages;
  menu.page_count = pages;
  menu.equipment = equipped_items(carried);
  menu.quick_slots = quick_slot_items(carried);
  menu.title = upper(container_name(stock->record.container_type));
  return menu;
}

bool RaidLoot::change_page(std::uint64_t entity, std::uint8_t page,
                           const std::function<bool(InventoryGrid&)>& change) {
  const std::lock_guard lock(mutex_);
  Stock* stock = find(entity);
  if (stock == nullptr || page >= stock->pages.size()) return false;
  // The callback runs with `mutex_` held and so must not call back into this object. When it
  // answers false, nothing is counted and the container is not marked.
  if (!change(stock->pages[page])) return false;
  ++stock->changes;
  // Tested after a change only, and true once per container: it stays looted when something is put
  // back, and its id enters `looted_` a single time, in the order of emptying.
  if (!stock->looted && all_empty(stock->pages)) {
    stock->looted = true;
    looted_.push_back(entity);
  }
  return true;
}

std::vector<std::uint64_t> RaidLoot::looted() const {
  const std::lock_guard lock(mutex_);
  return looted_;
}

std::uint64_t RaidLoot::changes(std::uint64_t entity) const {
  const std::lock_guard lock(mutex_);
  const Stock* stock = find(entity);
  // An unknown entity reads as 0, the same as a container nobody changed.
  return stock != nullptr ? stock->changes : 0;
}

std::shared_ptr<RaidLoot> RaidInstances::join(
    const std::string& map, const std::function<std::uint64_t()>& new_id,
    const std::function<std::vector<proto::ContainerRecord>()>& containers) {
  const std::lock_guard lock(mutex_);
  std::weak_ptr<RaidLoot>& open = open_[map];
  // The lock is held from this test to the store below, so two players joining together share one
  // instance. Once the last holder is gone the weak reference is empty, and the next join makes a
  // new id and new stock. Both callbacks run only then, in no fixed order between them.
  if (std::shared_ptr<RaidLoot> loot = open.lock()) return loot;
  auto loot = std::make_shared<RaidLoot>(new_id(), containers());
  open = loot;
  return loot;
}

}  // namespace ferrow::tools::world
