/*
 * Answers a player's requests at the stations of the hideout and the raid, and keeps which menu
 * the player has open. handle sends a request to its handler, which changes the PlayerState, puts
 * its replies in the Outbox and usually ends in refresh, so the open menu is sent again with the
 * new figures. tick runs the vault hack between requests. A launch or an extraction is not carried
 * out here: the desk notes the wish, and the caller collects it once through take_launch or
 * take_extraction.
 */
#include <algorithm>
#include <utility>

#include "ferrow/tools/world/hideout_map.hpp"
#include "ferrow/tools/world/home_delivery.hpp"
#include "ferrow/tools/world/menus.hpp"
#include "ferrow/tools/world/stations.hpp"

namespace ferrow::tools::world {
namespace {

namespace msg = proto::client_msg;
namespace target = proto::menu_target;
using proto::MenuState;

constexpr std::uint32_t kNoticeKind = 1;

proto::ServerMessage menu(proto::MenuTarget where, MenuState state) {
  return proto::server_msg::MenuStateUpdated{std::move(where), std::move(state)};
}

}  // namespace

proto::ServerMessage notice(std::string title, std::optional<std::string> body) {
  proto::Notification notification;
  notification.kind = proto::BoundedIndex<36>(kNoticeKind);
  notification.title = std::move(title);
  notification.body = std::move(body);
  return proto::server_msg::NotificationMessage{std::move(notification), std::nullopt};
}

proto::ServerMessage refusal(std::string reason) {
  proto::server_msg::ActionResult refused;
  refused.success = false;
  refused.message = std::move(reason);
  return refused;
}

StationDesk::StationDesk(bool in_raid, std::uint32_t seed) : in_raid_(in_raid), rng_(seed) {}

// Hands over the noted launch once. Moving from an optional leaves it engaged, so without the
// reset the next call would report the same launch again.
std::optional<LaunchRequest> StationDesk::take_launch() {
  std::optional<LaunchRequest> launch = std::move(launch_);
  launch_.reset();
  return launch;
}

// Reads the flag and clears it in one step, so one use of the pad is reported once.
bool StationDesk::take_extraction() {
  return std::exchange(extraction_asked_, false);
}

// The request's type picks the branch at compile time; a type with no branch here is ignored
// without a reply. The handlers write replies in the order the client gets them, so a result goes
// out before the menu that shows its effect.
void StationDesk::handle(PlayerState& state, const proto::ClientMessage& message, Outbox& out) {
  std::visit(
      [&](const auto& request) {
        using T = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<T, msg::OpenMenu>) {
          open_menu(state, request.target, out);
        } else if constexpr (std::is_same_v<T, msg::CloseMenu>) {
          open_.reset();
        } else if constexpr (std::is_same_v<T, msg::SelectBenchTab>) {
          bench_tab_ = static_cast<std::uint8_t>(request.tab.value());
          // The tab is remembered even while the bench is closed, but only an open bench is sent
          // again. Without this test a tab request would resend whatever other menu is open.
          if (open_ && std::holds_alternative<target::CraftingBench>(*open_)) refresh(state, out);
        } else if constexpr (std::is_same_v<T, msg::CraftRecipe> || std::is_same_v<T, msg::CraftRecipeWith>) {
          craft(state, request.recipe_id, out);
        } else if constexpr (std::is_same_v<T, msg::ScanBlueprint>) {
          scan(state, request.x, request.y, out);
        } else if constexpr (std::is_same_v<T, msg::RepairItem>) {
          repair(state, request.location, out);
        } else if constexpr (std::is_same_v<T, msg::RepairAll>) {
          repair_all(state, out);
        } else if constexpr (std::is_same_v<T, msg::InstallMod>) {
          install_mod(state, request, out);
        } else if constexpr (std::is_same_v<T, msg::ExtractMod>) {
          extract_mod(state, request, out);
        } else if constexpr (std::is_same_v<T, msg::SalvageItem>) {
          salvage(state, request.x, request.y, out);
        } else if constexpr (std::is_same_v<T, msg::AcceptMission>) {
          if (accept_mission(state, request.mission, out)) refresh(state, out);
        } else if constexpr (std::is_same_v<T, msg::TurnInMission>) {
          if (turn_in_mission(state, request.mission, out)) refresh(state, out);
        } else if constexpr (std::is_same_v<T, msg::AbandonMission>) {
          if (abandon_mission(state, request.mission, out)) refresh(state, out);
        } else if constexpr (std::is_same_v<T, msg::StartHack>) {
          // A second request neither restarts a running hack nor hacks an open vault. The menu
          // goes out either way, so the client sees where the hack stands.
          if (!vault_open_ && !hack_left_) hack_left_ = kHackSeconds;
          refresh(state, out);
        } else if constexpr (std::is_same_v<T, msg::Interact>) {
          interact(state, request.entity_id, request.secondary_id, out);
        } else if constexpr (std::is_same_v<T, msg::LaunchCargo>) {
          // The same state is passed as loader and as home, so launch_cargo has to work when its
          // two references are one object.
          launch_cargo(state, state, request.entity_id, out);
        } else if constexpr (std::is_same_v<T, msg::RequestStarterLoadout>) {
          prepared_starter_ = true;
          out.emplace_back(proto::server_msg::StarterLoadoutReady{});
        } else if constexpr (std::is_same_v<T, msg::RequestCustomLoadout>) {
          if (equipped_weapon(state)) {
            prepared_starter_ = false;
            out.emplace_back(proto::server_msg::CustomLoadoutReady{});
          } else {
            // The text is set in place: GCC 12 takes moving a short string
            // into the message for a read past its end (-Warray-bounds).
            auto& failed = std::get<proto::server_msg::CustomLoadoutFailed>(
                out.emplace_back(std::in_place_type<proto::server_msg::CustomLoadoutFailed>));
            failed.value = "Equip a weapon first";
          }
        } else if constexpr (std::is_same_v<T, msg::InitiatePartyDrop>) {
          // A drop asked for during a raid is ignored without a reply.
          if (!in_raid_) {
            LaunchRequest launch;
            launch.map = request.map_template;
            // A player without an equipped weapon gets the starter loadout even when the request
            // asks for the custom one.
            launch.starter_loadout = request.use_starter_loadout != 0 || !equipped_weapon(state);
            // Other kinds of drop target leave the region at the value a fresh LaunchRequest has.
            if (const auto* region = std::get_if<proto::drop_target::Region>(&request.drop_target)) {
              launch.region = region->value.value;
            }
            // A later request replaces one that take_launch has not collected yet.
            launch_ = launch;
          }
        } else if constexpr (std::is_same_v<T, msg::UseArmorRepairKit>) {
          use_repair_kit(state, ItemKindTag::ArmorRepairKit, out);
        } else if constexpr (std::is_same_v<T, msg::UseWeaponRepairKit>) {
          use_repair_kit(state, ItemKindTag::WeaponRepairKit, out);
        } else if constexpr (std::is_same_v<T, msg::GridMove> || std::is_same_v<T, msg::CargoMoveA> ||
                             std::is_same_v<T, msg::CargoMoveB> || std::is_same_v<T, msg::PaneMove> ||
                             std::is_same_v<T, msg::TransferStack> || std::is_same_v<T, msg::EquipFromGrid> ||
                             std::is_same_v<T, msg::EquipFromPane> || std::is_same_v<T, msg::UnequipSlot> ||
                             std::is_same_v<T, msg::UnequipToPane> || std::is_same_v<T, msg::MoveEquipped>) {
          // These types share one handler, so it gets the whole message and tells them apart
          // itself.
          move(state, message, out);
        }
      },
      message);
}

// Counts the hack down by dt seconds. With 0.3 left and a dt of 0.5 the rest is -0.2, which ends
// the hack in this tick; a rest of exactly 0 ends it too.
void StationDesk::tick(PlayerState& state, float dt, Outbox& out) {
  if (!hack_left_) return;
  *hack_left_ -= dt;
  if (*hack_left_ > 0.0f) return;
  // Both fields change before refresh, because the terminal's menu is built from them. Refreshing
  // earlier would show a hack still running on a locked vault.
  hack_left_.reset();
  vault_open_ = true;
  out.push_back(notice("Vault unlocked", "The vault door slides open."));
  refresh(state, out);
}

// Checks that the target may be opened where the player is, then makes it the open menu. A refused
// request returns before open_ is touched, so the menu that was open stays open.
void StationDesk::open_menu(PlayerState& state, const proto::MenuTarget& where, Outbox& out) {
  if (const auto* container = std::get_if<target::Container>(&where)) {
    const StationSpot* spot = hideout_station(container->entity_id);
    // A container opens only in the hideout, and only when its entity id belongs to a storage
    // station; an unknown id gives a null spot and is refused as well.
    if (in_raid_ || spot == nullptr || spot->station != Station::Storage) {
      out.push_back(refusal("Nothing to open here"));
      return;
    }
  }
  if (in_raid_ && (std::holds_alternative<target::DropPod>(where) ||
                   std::holds_alternative<target::CraftingBench>(where) ||
                   std::holds_alternative<target::Recycler>(where))) {
    out.push_back(refusal("No station here"));
    return;
  }
  // Set before refresh, which reads the target from open_ and sends nothing when that is empty.
  open_ = where;
  if (std::holds_alternative<target::CraftingBench>(where)) {
    // The bench then asks for the tab it shows.
    out.push_back(menu(where, proto::menu_state::Empty{}));
    return;
  }
  refresh(state, out);
}

MenuState StationDesk::bench_state(const PlayerState& state) const {
  // Tab 2 gives the repair menu, for example; 0 and any number above 3 fall back to fabrication.
  switch (bench_tab_) {
    case 1: return blueprint_menu(state);
    case 2: return repair_menu(state);
    case 3: return modify_menu(state);
    default: return fabrication_menu(state);
  }
}

// Sends the open menu's whole state again, not the difference. With no menu open it does nothing,
// so handlers can call it without checking first. A target kind with no branch below sends
// nothing.
void StationDesk::refresh(const PlayerState& state, Outbox& out) const {
  if (!open_) return;
  const proto::MenuTarget& where = *open_;
  std::visit(
      [&](const auto& kind) {
        using T = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<T, target::CraftingBench>) {
          out.push_back(menu(where, bench_state(state)));
        } else if constexpr (std::is_same_v<T, target::Inventory>) {
          out.push_back(menu(where, inventory_menu(state)));
        } else if constexpr (std::is_same_v<T, target::Container>) {
          out.push_back(menu(where, storage_menu(state, storage_page_)));
        } else if constexpr (std::is_same_v<T, target::MissionsTerminal>) {
          out.push_back(menu(where, missions_menu(state)));
        } else if constexpr (std::is_same_v<T, target::DropPod>) {
          out.push_back(menu(where, drop_pod_menu(state)));
        } else if constexpr (std::is_same_v<T, target::Recycler>) {
          out.push_back(menu(where, recycler_menu(state)));
        } else if constexpr (std::is_same_v<T, target::HackTerminal>) {
          // The first flag says locked, the second says a hack is running: true and false before
          // the hack, true and true during it, false and false once the vault is open.
          out.push_back(menu(where, proto::menu_state::HackTerminal{!vault_open_, hack_left_.has_value()}));
        } else if constexpr (std::is_same_v<T, target::CargoPad>) {
          out.push_back(menu(where, cargo_menu(state, kind.value)));
        } else if constexpr (std::is_same_v<T, target::ExtractionPad>) {
          out.push_back(menu(where, proto::menu_state::ExtractionPad{kind.value}));
        }
      },
      where);
}

void StationDesk::interact(PlayerState& state, std::uint64_t entity, std::uint64_t secondary, Outbox& out) {
  const StationSpot* spot = hideout_station(entity);
  // In a raid the entity id is not checked against the hideout's stations; in the hideout it has
  // to be the extraction pad, and other entities are ignored.
  const bool pad = in_raid_ || (spot != nullptr && spot->station == Station::ExtractionPad);
  if (!pad) return;
  if (secondary == kUsePadSecondary) {
    // Opens the pad's menu directly, without the checks in open_menu. The secondary id separates
    // this from using the pad, which is handled below.
    open_ = proto::MenuTarget(target::ExtractionPad{entity});
    refresh(state, out);
    return;
  }
  if (in_raid_) {
    extraction_asked_ = true;
  } else {
    out.push_back(
        notice("Already home", std::string("The pad flies you out of a raid, not out of the hideout.")));
  }
}

// Moves the pod's cargo into the home storage, as a whole or not at all. The pod belongs to
// `loaded` and the storage to `home`, which may be the same state.
void StationDesk::launch_cargo(PlayerState& loaded, PlayerState& home, std::uint64_t pad, Outbox& out) {
  if (loaded.pod.items.empty()) {
    out.push_back(notice("The cargo pod is empty"));
    return;
  }
  // A pod that weighs exactly the limit may still launch.
  if (grid_weight(loaded.pod) > kPodWeightLimit) {
    out.push_back(notice("Too heavy to launch"));
    return;
  }
  // Tried on a copy first: a cargo that finds no room even on the floor stays
  // in the pod, whole, rather than land in part.
  PlayerState landed = home;
  HomeOverflow overflow;
  // The loop reads the real pod and writes only to the copy, so the list it walks does not change
  // under it, even when both references are one state.
  for (const GridItem& item : loaded.pod.items) overflow += deliver_home(landed, item);
  if (overflow.lost > 0) {
    out.push_back(notice("No room in storage for the cargo",
                         std::string("Not even the hideout floor has room: the cargo stays in the pod.")));
    return;
  }
  // The copy was made with the pod still full, so for a shared state this assignment puts the
  // cargo back in the pod. Clearing the pod earlier would be undone here and the cargo would exist
  // twice.
  home = std::move(landed);
  loaded.pod.items.clear();  // after `home`: in the hideout they are the same state
  ++home.inventory_version;
  out.push_back(notice("Cargo launched",
                       overflow.any() ? overflow_text(overflow) : std::string("It lands in your storage.")));
  if (open_ && std::holds_alternative<target::CargoPad>(*open_)) {
    // Built from `loaded` rather than through refresh, because the pad's menu shows the pod of the
    // state that was loaded.
    out.push_back(menu(target::CargoPad{pad}, cargo_menu(loaded, pad)));
  }
}

}  // namespace ferrow::tools::world
