#include <optional>

#include "ferrow/tools/world/stations.hpp"

// The station desk's item moves between the backpack, the worn slots, the
// ground and the open storage or cargo pod. Each message kind instantiates its
// own branch, so these stay apart from the desk's other requests.
namespace ferrow::tools::world {

namespace msg = proto::client_msg;
namespace target = proto::menu_target;

InventoryGrid* StationDesk::second_grid(PlayerState& state, std::uint8_t page) const {
  if (!open_) return nullptr;
  if (std::holds_alternative<target::CargoPad>(*open_)) return &state.pod;
  if (std::holds_alternative<target::Container>(*open_)) return storage_page(state, page);
  // The inventory's pane is the ground.
  if (std::holds_alternative<target::Inventory>(*open_)) return &state.ground;
  return nullptr;
}

void StationDesk::move(PlayerState& state, const proto::ClientMessage& message, Outbox& out) {
  bool moved = false;
  std::visit(
      [&](const auto& request) {
        using T = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<T, msg::GridMove>) {
          moved = move_item(state.backpack, {request.from.x, request.from.y}, state.backpack,
                            GridCell{request.to.x, request.to.y},
                            static_cast<std::uint8_t>(request.rotation.value()), 0)
                      .moved > 0;
        } else if constexpr (std::is_same_v<T, msg::CargoMoveA> || std::is_same_v<T, msg::CargoMoveB>) {
          InventoryGrid* other = second_grid(state, request.item_byte);
          if (other == nullptr) return;
          if constexpr (std::is_same_v<T, msg::CargoMoveA>) {
            storage_page_ = request.item_byte;
          }
          InventoryGrid& from = std::is_same_v<T, msg::CargoMoveA> ? state.backpack : *other;
          InventoryGrid& to = std::is_same_v<T, msg::CargoMoveA> ? *other : state.backpack;
          std::optional<GridCell> at;
          if (request.target) at = GridCell{request.target->x, request.target->y};
          moved = move_item(from, {request.cell.x, request.cell.y}, to, at,
                            static_cast<std::uint8_t>(request.rotation.value()), request.count)
                      .moved > 0;
        } else if constexpr (std::is_same_v<T, msg::PaneMove>) {
          if (InventoryGrid* other = second_grid(state, request.pane)) {
            moved = move_item(*other, {request.from_x, request.from_y}, *other,
                              GridCell{request.to_x, request.to_y},
                              static_cast<std::uint8_t>(request.rotation.value()), 0)
                        .moved > 0;
          }
        } else if constexpr (std::is_same_v<T, msg::TransferStack>) {
          // Dropped where the player stands, whatever menu is open: it lies
          // on the ground until picked up again, joining what lies there of
          // its kind. What the ground has no room for stays in the backpack.
          const MoveResult dropped = move_item(state.backpack, {request.cell.x, request.cell.y}, state.ground,
                                               std::nullopt, 0, request.count);
          moved = dropped.moved > 0;
          if (dropped.left > 0) {
            out.push_back(notice("No room on the ground", std::string("The item stays in your backpack.")));
          }
        } else if constexpr (std::is_same_v<T, msg::EquipFromGrid>) {
          moved = equip_from(state, state.backpack, {request.cell.x, request.cell.y}, request.slot);
        } else if constexpr (std::is_same_v<T, msg::EquipFromPane>) {
          if (InventoryGrid* other = second_grid(state, request.pane)) {
            // What the slot held goes into the backpack, not the pane.
            const bool displaces = equip_displaces(state, *other, {request.x, request.y}, request.slot);
            moved = equip_from(state, *other, {request.x, request.y}, request.slot);
            if (!moved && displaces) {
              out.push_back(notice("No room in your backpack", std::string("The slot keeps what it holds.")));
            }
          }
        } else if constexpr (std::is_same_v<T, msg::UnequipSlot>) {
          moved = unequip_to(state, request.slot, state.backpack);
        } else if constexpr (std::is_same_v<T, msg::UnequipToPane>) {
          if (InventoryGrid* other = second_grid(state, request.pane))
            moved = unequip_to(state, request.slot, *other);
        } else if constexpr (std::is_same_v<T, msg::MoveEquipped>) {
          moved = move_equipped(state, request.from, request.to);
        }
      },
      message);
  if (moved) ++state.inventory_version;
  refresh(state, out);
}

}  // namespace ferrow::tools::world
