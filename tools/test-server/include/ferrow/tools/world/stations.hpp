#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/world/missions.hpp"
#include "ferrow/tools/world/player_state.hpp"

// The hideout's stations as one player's connection serves them: menu
// requests are answered with the menu's state, and every request that
// changes the player's state is applied and answered with the menu's new
// state, so the screen shows what the server holds. The crafting bench,
// recycler, storage, inventory, missions terminal, vault terminal, drop pod
// and extraction pad with its cargo pod are here.
namespace ferrow::tools::world {

// What the drop pod was asked to launch.
struct LaunchRequest {
  MapTemplate map = MapTemplate::AbandonedSettlement;
  bool starter_loadout = true;
  std::uint64_t region = 0;  // 0: the map's default zone
};

// How long hacking the vault door takes. The player stands at the terminal
// meanwhile: the hack is the player's channelled "Unlocking" action, which the
// game screen shows as a progress bar.
inline constexpr float kHackSeconds = 4.0f;
inline constexpr std::uint32_t kHackAction = 15;

class StationDesk {
 public:
  // `in_raid`: the extraction pad's "Extract Self" asks to leave (see
  // take_extraction) instead of being refused, and the drop pod is not there.
  explicit StationDesk(bool in_raid, std::uint32_t seed = 1);

  // One request of the client; the answers go to `out`. The caller holds
  // the player's state for the call.
  void handle(PlayerState& state, const proto::ClientMessage& message, Outbox& out);
  // Time passes: a running hack may finish.
  void tick(PlayerState& state, float dt, Outbox& out);

  // The launch the player confirmed, taken once.
  [[nodiscard]] std::optional<LaunchRequest> take_launch();
  // Whether the player asked to extract at a pad, taken once.
  [[nodiscard]] bool take_extraction();
  [[nodiscard]] bool vault_open() const { return vault_open_; }
  // The time a running hack of the vault door has left; none when none runs.
  [[nodiscard]] std::optional<float> hack_left() const { return hack_left_; }

  // Sends the cargo pod of `loaded` home: its items go into the storage of
  // `home`, what finds no room there onto its floor, the notice says where,
  // and the pod is emptied; when not even the floor has room for all of it,
  // nothing is launched. In the hideout both are the player's state; in a
  // raid `loaded` is what the player carries.
  void launch_cargo(PlayerState& loaded, PlayerState& home, std::uint64_t pad, Outbox& out);

 private:
  void open_menu(PlayerState& state, const proto::MenuTarget& target, Outbox& out);
  // Sends the state of the open menu again.
  void refresh(const PlayerState& state, Outbox& out) const;
  [[nodiscard]] proto::MenuState bench_state(const PlayerState& state) const;
  void craft(PlayerState& state, std::uint32_t recipe_id, Outbox& out);
  void scan(PlayerState& state, std::uint8_t x, std::uint8_t y, Outbox& out);
  void repair(PlayerState& state, const proto::ItemLocation& location, Outbox& out);
  void repair_all(PlayerState& state, Outbox& out);
  void install_mod(PlayerState& state, const proto::client_msg::InstallMod& request, Outbox& out);
  void extract_mod(PlayerState& state, const proto::client_msg::ExtractMod& request, Outbox& out);
  void salvage(PlayerState& state, std::uint8_t x, std::uint8_t y, Outbox& out);
  void move(PlayerState& state, const proto::ClientMessage& message, Outbox& out);
  void interact(PlayerState& state, std::uint64_t entity, std::uint64_t secondary, Outbox& out);
  void use_repair_kit(PlayerState& state, ItemKindTag kit, Outbox& out);
  // The grid the open container menu shows on `page`: a storage page or the cargo pod.
  [[nodiscard]] InventoryGrid* second_grid(PlayerState& state, std::uint8_t page) const;

  bool in_raid_ = false;
  std::mt19937 rng_;
  std::optional<proto::MenuTarget> open_;
  std::uint8_t bench_tab_ = 0;
  std::uint8_t storage_page_ = 0;
  std::optional<bool> prepared_starter_;  // the loadout the drop pod prepared
  bool vault_open_ = false;
  std::optional<float> hack_left_;
  std::optional<LaunchRequest> launch_;
  bool extraction_asked_ = false;
};

// A notice the game screen shows as a toast card.
[[nodiscard]] proto::ServerMessage notice(std::string title, std::optional<std::string> body = std::nullopt);
// The answer to a request the world turns down, with its reason: the failed
// action result the client ends its wait for that menu with.
[[nodiscard]] proto::ServerMessage refusal(std::string reason);

}  // namespace ferrow::tools::world
