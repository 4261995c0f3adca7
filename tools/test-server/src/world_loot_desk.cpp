#include <cstddef>
#include <optional>
#include <type_traits>
#include <variant>

#include "ferrow/tools/world/raid_loot.hpp"
#include "ferrow/tools/world/stations.hpp"

// One player at the raid's containers: the pane's opening and the moves
// between its pages and what the player carries.
namespace ferrow::tools::world {
namespace {

namespace msg = proto::client_msg;
namespace target = proto::menu_target;

constexpr std::string_view kNoRoom = "No room in your backpack";
constexpr std::string_view kSlotFull = "That slot holds a full stack";
constexpr std::string_view kAlreadyTaken = "Already taken";
constexpr std::string_view kTakenFirst = "Someone else took it first";
constexpr std::string_view kOutOfReach = "Out of reach";
constexpr std::string_view kStepUp = "Step up to the container to open it";
// The same, as the reason the loot screen shows in place of its wait.
constexpr std::string_view kOutOfReachReason = "Out of reach: step up to the container to open it";

// Moves the station desk makes within what the player carries; the open pane
// shows their outcome too.
template <class T>
constexpr bool is_carried_move() {
  return std::is_same_v<T, msg::GridMove> || std::is_same_v<T, msg::EquipFromGrid> ||
         std::is_same_v<T, msg::UnequipSlot> || std::is_same_v<T, msg::MoveEquipped> ||
         std::is_same_v<T, msg::TransferStack> || std::is_same_v<T, msg::UseAmmoItem> ||
         std::is_same_v<T, msg::UseArmorRepairKit> || std::is_same_v<T, msg::UseWeaponRepairKit>;
}

std::optional<GridCell> cell_of(const std::optional<proto::GridPoint>& point) {
  if (!point) return std::nullopt;
  return GridCell{point->x, point->y};
}

}  // namespace

void LootDesk::serve(StationDesk& desk, PlayerState& carried, Vec2 at, const proto::ClientMessage& message,
                     Outbox& out) {
  if (handle(carried, at, message, out)) {
    desk.handle(carried, msg::CloseMenu{}, out);
    return;
  }
  desk.handle(carried, message, out);
  after_desk(carried, message, out);
}

bool LootDesk::handle(PlayerState& carried, Vec2 at, const proto::ClientMessage& message, Outbox& out) {
  if (const auto* interact = std::get_if<msg::Interact>(&message)) {
    if (!loot_->holds(interact->entity_id)) {
      open_.reset();
      return false;
    }
    open_container(interact->entity_id, at, carried, Asked::ByInteract, out);
    return true;
  }
  if (const auto* request = std::get_if<msg::OpenMenu>(&message)) {
    const auto* container = std::get_if<target::Container>(&request->target);
    if (container == nullptr || !loot_->holds(container->entity_id)) {
      open_.reset();
      return false;
    }
    open_container(container->entity_id, at, carried, Asked::ByMenu, out);
    return true;
  }
  if (std::holds_alternative<msg::CloseMenu>(message)) {
    open_.reset();
    return false;
  }
  if (!open_) return false;
  return move(carried, message, out);
}

void LootDesk::open_container(std::uint64_t entity, Vec2 at, const PlayerState& carried, Asked asked,
                              Outbox& out) {
  // The client asks only from its focus, but the server decides: whoever
  // names a container from afar opens nothing.
  if (!loot_->within_reach(entity, at)) {
    open_.reset();
    out.push_back(asked == Asked::ByMenu ? refusal(std::string(kOutOfReachReason))
                                         : notice(std::string(kOutOfReach), std::string(kStepUp)));
    return;
  }
  if (open_ != entity) page_ = 0;
  open_ = entity;
  send_pane(carried, out);
}

void LootDesk::send_pane(const PlayerState& carried, Outbox& out) {
  if (!open_) return;
  // Read before the page: a change in between is sent again on the next refresh.
  shown_changes_ = loot_->changes(*open_);
  if (std::optional<proto::menu_state::Container> pane = loot_->menu(*open_, carried, page_)) {
    out.emplace_back(
        proto::server_msg::MenuStateUpdated{target::Container{*open_, *open_}, std::move(*pane)});
  }
}

bool LootDesk::move(PlayerState& carried, const proto::ClientMessage& message, Outbox& out) {
  const std::uint64_t entity = *open_;
  bool handled = true;
  bool moved = false;
  bool taken = false;      // something came out of the container
  bool gone = false;       // a take that found nothing where it asked
  bool unplaced = false;   // a take or a swap that found its item but no room in the backpack
  bool slot_full = false;  // an equip into a slot whose stack of the kind is full
  std::visit(
      [&](const auto& request) {
        using T = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<T, msg::CargoMoveA>) {  // backpack to the page
          page_ = request.item_byte;
          moved = loot_->change_page(entity, page_, [&](InventoryGrid& page) {
            return move_item(carried.backpack, {request.cell.x, request.cell.y}, page,
                             cell_of(request.target), static_cast<std::uint8_t>(request.rotation.value()),
                             request.count)
                       .moved > 0;
          });
        } else if constexpr (std::is_same_v<T, msg::CargoMoveB>) {  // the page to the backpack
          page_ = request.item_byte;
          taken = loot_->change_page(entity, page_, [&](InventoryGrid& page) {
            // Another player may have taken it first; a drop on a taken cell
            // only stays where it was.
            gone = item_covering(page, request.cell.x, request.cell.y) == nullptr;
            const MoveResult result =
                move_item(page, {request.cell.x, request.cell.y}, carried.backpack, cell_of(request.target),
                          static_cast<std::uint8_t>(request.rotation.value()), request.count);
            unplaced = !request.target && result.left > 0;
            return result.moved > 0;
          });
          moved = taken;
        } else if constexpr (std::is_same_v<T, msg::PaneMove>) {
          page_ = request.pane;
          moved = loot_->change_page(entity, page_, [&](InventoryGrid& page) {
            return move_item(page, {request.from_x, request.from_y}, page,
                             GridCell{request.to_x, request.to_y},
                             static_cast<std::uint8_t>(request.rotation.value()), 0)
                       .moved > 0;
          });
        } else if constexpr (std::is_same_v<T, msg::EquipFromPane>) {
          page_ = request.pane;
          taken = loot_->change_page(entity, page_, [&](InventoryGrid& page) {
            const GridItem* there = item_covering(page, request.x, request.y);
            gone = there == nullptr;
            if (gone) return false;
            const ItemKind kind = there->kind;
            // What the slot held goes into the backpack, not the container.
            const bool displaces = equip_displaces(carried, page, {request.x, request.y}, request.slot);
            const bool equipped = equip_from(carried, page, {request.x, request.y}, request.slot);
            slot_full = !equipped && slot_holds_stack_of(carried, request.slot, kind);
            unplaced = !equipped && !slot_full && displaces;
            return equipped;
          });
          moved = taken;
        } else if constexpr (std::is_same_v<T, msg::UnequipToPane>) {
          page_ = request.pane;
          moved = loot_->change_page(
              entity, page_, [&](InventoryGrid& page) { return unequip_to(carried, request.slot, page); });
        } else {
          handled = false;
        }
      },
      message);
  if (!handled) return false;
  if (moved) ++carried.inventory_version;
  if (taken) ++collected_;
  if (gone) {
    out.push_back(notice(std::string(kAlreadyTaken), std::string(kTakenFirst)));
  } else if (unplaced) {
    out.push_back(notice(std::string(kNoRoom)));
  } else if (slot_full) {
    out.push_back(notice(std::string(kSlotFull)));
  }
  send_pane(carried, out);
  return true;
}

void LootDesk::refresh(const PlayerState& carried, Outbox& out) {
  if (open_ && loot_->changes(*open_) != shown_changes_) send_pane(carried, out);
}

void LootDesk::after_desk(const PlayerState& carried, const proto::ClientMessage& message, Outbox& out) {
  if (!open_) return;
  const bool carried_move = std::visit(
      [](const auto& request) { return is_carried_move<std::decay_t<decltype(request)>>(); }, message);
  if (carried_move) send_pane(carried, out);
}

std::vector<std::uint64_t> LootDesk::newly_looted() {
  std::vector<std::uint64_t> looted = loot_->looted();
  looted.erase(looted.begin(), looted.begin() + static_cast<std::ptrdiff_t>(looted_seen_));
  looted_seen_ += looted.size();
  return looted;
}

}  // namespace ferrow::tools::world
