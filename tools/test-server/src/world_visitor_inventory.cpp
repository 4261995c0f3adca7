#include <type_traits>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "ferrow/tools/world/visitor_inventory.hpp"

namespace ferrow::tools::world {
namespace {

namespace msg = proto::client_msg;
namespace target = proto::menu_target;

bool is_inventory_menu(const proto::ClientMessage& message) {
  const auto* open = std::get_if<msg::OpenMenu>(&message);
  return open != nullptr && std::holds_alternative<target::Inventory>(open->target);
}

// A request that would leave an item on the ground: the only grid beside the
// backpack the inventory shows.
bool drops(const proto::ClientMessage& message) {
  return std::holds_alternative<msg::TransferStack>(message) || std::holds_alternative<msg::CargoMoveA>(message) ||
         std::holds_alternative<msg::UnequipToPane>(message);
}

// The requests the open inventory makes of what the visitor carries.
bool carried_move(const proto::ClientMessage& message) {
  return std::visit(
      [](const auto& request) {
        using T = std::decay_t<decltype(request)>;
        return std::is_same_v<T, msg::GridMove> || std::is_same_v<T, msg::CargoMoveB> ||
               std::is_same_v<T, msg::PaneMove> || std::is_same_v<T, msg::EquipFromGrid> ||
               std::is_same_v<T, msg::EquipFromPane> || std::is_same_v<T, msg::UnequipSlot> ||
               std::is_same_v<T, msg::MoveEquipped> || std::is_same_v<T, msg::UseArmorRepairKit> ||
               std::is_same_v<T, msg::UseWeaponRepairKit> || std::is_same_v<T, msg::CloseMenu>;
      },
      message);
}

}  // namespace

VisitorInventory::VisitorInventory(std::string host_name) : desk_(false), host_name_(std::move(host_name)) {}

bool VisitorInventory::serve(PlayerState& state, const proto::ClientMessage& message, Outbox& out) {
  if (drops(message)) {
    out.push_back(notice(fmt::format("You can't leave things in {}'s hideout", host_name_),
                         std::string("The item stays with you.")));
    // The state again: the screen's echo of the drop goes.
    serve_away_from_home(state, msg::OpenMenu{target::Inventory{}}, out);
    return true;
  }
  if (!is_inventory_menu(message) && !carried_move(message)) return false;
  serve_away_from_home(state, message, out);
  return true;
}

void VisitorInventory::serve_away_from_home(PlayerState& state, const proto::ClientMessage& message,
                                            Outbox& out) {
  InventoryGrid home_floor = std::exchange(state.ground, InventoryGrid{{}, kGroundWidth, kGroundHeight});
  desk_.handle(state, message, out);
  // Nothing can have been laid on the visit's ground: drops never reach the desk.
  state.ground = std::move(home_floor);
}

}  // namespace ferrow::tools::world
