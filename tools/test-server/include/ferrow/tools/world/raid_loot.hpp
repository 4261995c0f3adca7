#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/prop_kind.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_entities.hpp"
#include "ferrow/shared/proto/world_records.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/tools/world/missions.hpp"
#include "ferrow/tools/world/player_state.hpp"

// The loot of a raid: what its containers hold, by each container's kind and
// tier and the item catalogue, shared by everyone in the raid instance. E at
// a container opens its pane (the inventory's loot form); what is taken goes
// into the backpack, and a container that is emptied shows as looted to
// everyone in the instance, for good.
namespace ferrow::tools::world {

// --- what a container holds ---

// One page of a container: the grid its pane shows. Its items spill onto
// further pages, up to kMostLootPages.
inline constexpr std::uint8_t kLootPageWidth = 6;
inline constexpr std::uint8_t kLootPageHeight = 4;
inline constexpr std::size_t kMostLootPages = 4;

// The rarest items a container of `tier` holds (0 Common, 1 Uncommon, ...).
[[nodiscard]] Rarity rarest_of_tier(std::uint8_t tier);
// How many grid cells of items a container of `tier` is filled with, at least.
[[nodiscard]] std::uint32_t fill_of_tier(std::uint8_t tier);

// Whether a container of `type` keeps items of `kind`: a weapon locker keeps
// weapons, their ammunition and mods, a medical cabinet medical items, and
// so on; nothing keeps keys or the payload kinds.
[[nodiscard]] bool container_keeps(std::optional<proto::ContainerType> type, const ItemKind& kind);

// What a container of `type` and `tier` holds when its raid begins: items of
// the kinds it keeps, no rarer than its tier allows (or the least rare it
// keeps, when it keeps none that common), each stack as many as the
// catalogue's quantity range says, laid page after page. `seed` draws them.
[[nodiscard]] std::vector<InventoryGrid> stock_container(std::optional<proto::ContainerType> type,
                                                         std::uint8_t tier, std::uint64_t seed);

// The container's name as its prompt shows it: "Weapon Locker".
[[nodiscard]] std::string container_name(std::optional<proto::ContainerType> type);
// The prop a container of `type` is drawn as.
[[nodiscard]] PropKind container_prop(std::optional<proto::ContainerType> type);

// --- a raid's containers ---

// How near a container the player must stand to use it.
inline constexpr float kLootReach = 1.6f;

class RaidLoot {
 public:
  // The containers of the raid instance `instance_id`, stocked afresh.
  RaidLoot(std::uint64_t instance_id, std::span<const proto::ContainerRecord> containers);

  [[nodiscard]] std::uint64_t instance_id() const { return instance_id_; }
  // Whether `entity` is one of the raid's containers.
  [[nodiscard]] bool holds(std::uint64_t entity) const;
  // The nearest container within reach of `at` as the snapshot's focus.
  [[nodiscard]] std::optional<proto::InteractionFocusSnapshot> focus_at(Vec2 at) const;
  // Whether the container `entity` is within reach of `at`, as near as the
  // focus that offers it asks; false for what is no container of the raid.
  [[nodiscard]] bool within_reach(std::uint64_t entity, Vec2 at) const;
  // The container's pane beside what `carried` holds, page `page` shown
  // first; none when `entity` is not a container of the raid.
  [[nodiscard]] std::optional<proto::menu_state::Container> menu(std::uint64_t entity,
                                                                 const PlayerState& carried,
                                                                 std::uint8_t page) const;
  // Runs `change` on page `page` of the container with the raid's loot held
  // for the call; false when there is no such page or `change` says so. A
  // container that `change` leaves empty is looted from then on.
  bool change_page(std::uint64_t entity, std::uint8_t page,
                   const std::function<bool(InventoryGrid&)>& change);
  // The containers looted so far, in the order they were emptied.
  [[nodiscard]] std::vector<std::uint64_t> looted() const;
  // How many times the container's pages changed so far (0 for what is no
  // container of the raid): whoever shows one of its pages shows it anew
  // when this moves on.
  [[nodiscard]] std::uint64_t changes(std::uint64_t entity) const;

 private:
  struct Stock {
    proto::ContainerRecord record;
    std::vector<InventoryGrid> pages;
    bool looted = false;
    std::uint64_t changes = 0;
  };
  [[nodiscard]] const Stock* find(std::uint64_t entity) const;
  [[nodiscard]] Stock* find(std::uint64_t entity);

  std::uint64_t instance_id_;
  mutable std::mutex mutex_;
  std::vector<Stock> stocks_;
  std::vector<std::uint64_t> looted_;
};

// The raid instance open on each map: a player who drops in while someone is
// still in the raid joins it, its containers as they were left; once the
// last player is gone, the next drop finds it stocked afresh. Thread-safe.
class RaidInstances {
 public:
  // The instance of `map` that is open, or a new one with an id from
  // `new_id` and the containers `containers` gives.
  [[nodiscard]] std::shared_ptr<RaidLoot> join(
      const std::string& map, const std::function<std::uint64_t()>& new_id,
      const std::function<std::vector<proto::ContainerRecord>()>& containers);

 private:
  std::mutex mutex_;
  std::map<std::string, std::weak_ptr<RaidLoot>, std::less<>> open_;
};

// --- one player at the containers ---

class StationDesk;

// One player's use of the raid's containers: E at a container within reach
// opens its pane, and while it is open the moves between the pane and what
// the player carries are answered with the pane's new state, and what others
// change in the container is shown too. A take that finds its item gone, or
// no room for it, is told.
class LootDesk {
 public:
  explicit LootDesk(std::shared_ptr<RaidLoot> loot) : loot_(std::move(loot)) {}

  // One request of the player standing at `at`, who carries `carried`, to
  // the raid's containers and stations: the container's pane answers for
  // what is its own (the station desk's menu then closes), anything else
  // goes to `desk`, and the open pane shows what the desk's moves did to
  // what the player carries.
  void serve(StationDesk& desk, PlayerState& carried, Vec2 at, const proto::ClientMessage& message,
             Outbox& out);
  // The containers looted since the last call (the first call: all so far).
  [[nodiscard]] std::vector<std::uint64_t> newly_looted();
  // Sends the open pane again when someone else changed its container since
  // it was last sent.
  void refresh(const PlayerState& carried, Outbox& out);
  // How many takes out of the raid's containers brought something away.
  [[nodiscard]] std::uint32_t collected() const { return collected_; }

  [[nodiscard]] const RaidLoot& loot() const { return *loot_; }
  [[nodiscard]] std::optional<std::uint64_t> open() const { return open_; }

 private:
  // Handles `message` when it is the pane's: E at a container, its menu, a
  // move to or from its page. False leaves the message to the station desk;
  // any other menu or interaction closes the pane.
  bool handle(PlayerState& carried, Vec2 at, const proto::ClientMessage& message, Outbox& out);
  // After the station desk moved what the player carries (within the
  // backpack and the worn slots): the open pane shows it.
  void after_desk(const PlayerState& carried, const proto::ClientMessage& message, Outbox& out);
  // How the player asked for a container: by E, or by the loot screen's
  // menu request, which waits for its answer.
  enum class Asked : std::uint8_t { ByInteract, ByMenu };
  // Opens the container `entity` for the player standing at `at`; out of
  // reach, a notice says so to E, and a refusal answers the menu request
  // with the reason the loot screen then shows.
  void open_container(std::uint64_t entity, Vec2 at, const PlayerState& carried, Asked asked, Outbox& out);
  void send_pane(const PlayerState& carried, Outbox& out);
  bool move(PlayerState& carried, const proto::ClientMessage& message, Outbox& out);

  std::shared_ptr<RaidLoot> loot_;
  std::optional<std::uint64_t> open_;
  std::uint8_t page_ = 0;
  // The open container's changes when its pane was last sent.
  std::uint64_t shown_changes_ = 0;
  std::size_t looted_seen_ = 0;
  std::uint32_t collected_ = 0;
};

}  // namespace ferrow::tools::world
