#pragma once

// Station screens in named states, shared by the screen tests, the screen
// gallery and the screen benchmarks; compiled once, in the screen fixtures
// library.

#include <utility>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/screens/cargo_pad_screen.hpp"
#include "ferrow/screens/crafting_bench_screen.hpp"
#include "ferrow/screens/hack_terminal_screen.hpp"
#include "ferrow/screens/pad_choice_screen.hpp"
#include "ferrow/screens/recycler_screen.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {

inline constexpr std::uint64_t kFixtureTerminal = 0x5151;
inline constexpr std::uint64_t kFixtureRecycler = 0x7272;
inline constexpr std::uint64_t kFixturePad = 0x9a9a;

// Built in place: moving a freshly made menu event trips GCC's false
// maybe-uninitialized warning on the variant's other alternatives.
session::ClientEvent menu_update(proto::MenuState state);

session::ClientEvent menu_refresh();
// The refresh a refused request brings, with the server's reason.
session::ClientEvent menu_refusal(std::string_view reason);
// A refusal's reason long enough to wrap over the lines the panel gives it,
// as a server may send one.
inline constexpr std::string_view kLongRefusal =
    "Vex's station: only the hideout's owner uses it. Ask Vex to open it for you, or go back to your own "
    "hideout (leave the party) and use your own bench, recycler, terminal and storage crate there.";

// Runs `screen` through a whole wait for an answer that never comes, on a
// clock of its own: it then says that no answer came (the "no-answer"
// fixtures).
void give_up_waiting(ui::Screen& screen);

session::ClientEvent hack_terminal_update(bool door_locked, bool hack_in_progress);

// One salvageable stack with a guaranteed yield and a bonus chance.
proto::SalvageableItemSnapshot salvage_item(std::uint8_t x, std::uint8_t y, ItemKind kind,
                                            std::uint32_t count = 1,
                                            std::optional<ItemGrade> grade = std::nullopt);

// `count` stacks of varied kinds and grades, each in its own cell.
std::vector<proto::SalvageableItemSnapshot> salvage_list(std::size_t count);

session::ClientEvent recycler_update(std::vector<proto::SalvageableItemSnapshot> items);

// The hack terminal: "connecting" (no state yet), "no-answer" (none came),
// "locked", "unlocked", "hacking".
std::unique_ptr<screens::HackTerminalScreen> hack_terminal_fixture(std::string_view fixture);

// The recycler: "loading", "no-answer", "empty", "items-40", "scrolled" (40 items, the
// last selected), "pending", "result" and "message" (a refused salvage's
// notice); "items-N" for any N gives N items.
std::unique_ptr<screens::RecyclerScreen> recycler_fixture(std::string_view fixture);

// A cargo pad state: an 8 x 6 inventory holding a 2 x 1 pistol at (0, 0) and a
// stack of scrap, a 5 x 5 pod holding `pod_items` cells of scrap from (0, 0)
// along its first row, the weight and its limit.
proto::CargoPadMenuState cargo_state(float weight, float limit, std::uint8_t pod_items);

session::ClientEvent cargo_update(proto::CargoPadMenuState state);

// The cargo pad: "loading" (no state yet), "no-answer" (none came), "empty-pod", "loaded" (9 / 12 kg),
// "full" (12 / 12 kg), "over-weight" (12.05 / 12 kg), "full-inventory" (a
// 20 x 12 inventory with a stack in every cell beside the loaded pod).
std::unique_ptr<screens::CargoPadScreen> cargo_pad_fixture(std::string_view fixture);

// ---- crafting bench ----

inline constexpr std::uint64_t kFixtureBench = 0xbe7c;

// A recipe with one material; `have` of the `need` are owned.
proto::RecipeSnapshot recipe(std::uint32_t id, std::string name, std::uint32_t need = 2,
                             std::uint32_t have = 5);

proto::RecipeSnapshot primed(proto::RecipeSnapshot r, std::uint8_t percent = 35);

proto::RecipeSnapshot locked(proto::RecipeSnapshot r);

proto::RecipeSnapshot lore_bound(proto::RecipeSnapshot r);

// `count` recipes: ready, primed, missing materials, locked and lore-bound in turn.
std::vector<proto::RecipeSnapshot> recipe_list(std::size_t count);

session::ClientEvent crafting_update(std::vector<proto::RecipeSnapshot> recipes,
                                     std::optional<std::string> weapon = std::nullopt,
                                     std::optional<std::string> armor = std::nullopt);

proto::BlueprintEntry blueprint(std::uint8_t x, std::uint8_t y, std::string name, bool scanned = false);

session::ClientEvent blueprints_update(std::vector<proto::BlueprintEntry> entries);

session::ClientEvent read_only_scanner_update();

// A damaged item at `location`; it costs 2 Scrap of which the player has
// `have`, unless `needs_repair` is false.
proto::RepairableItem damaged(std::string name, proto::ItemLocation location, float condition,
                              float max_condition = 1.0f, bool needs_repair = true, std::uint32_t have = 5);

proto::ItemLocation grid_cell(std::uint8_t x, std::uint8_t y);

session::ClientEvent repair_update(std::vector<proto::RepairableItem> items, bool all_affordable = true);

// A weapon (or armour piece) with `slots` mod slots and these mods installed.
proto::ModdableItem moddable(std::string name, proto::ItemLocation location, std::uint8_t slots,
                             std::vector<ItemKind> mods, bool weapon = true);

proto::ModItem stored_mod(std::uint8_t x, std::uint8_t y, ItemKind kind);

session::ClientEvent modding_update(std::vector<proto::ModdableItem> gear,
                                    std::vector<proto::ModItem> mods = {});

// `count` pieces of gear: weapons in the grid, every third one equipped.
std::vector<proto::ModdableItem> gear_list(std::size_t count);

// The bench: "fabricate-N" (N recipes, imprints set), "failure" (a craft's
// failure dialog), "scan" (a blueprint list), "scan-60" (a scan at 60 %),
// "read-only" (the uplink notice), "repair" (green, gold and red rows, the
// gold one with its salvage comparison), "modify" (a weapon of two slots with
// one mod, the keyboard on a fitting mod and its stat preview) and
// "modify-N" (N pieces of gear, scrolled to the last); "no-answer" (no
// recipes came).
std::unique_ptr<screens::CraftingBenchScreen> crafting_bench_fixture(std::string_view fixture);

}  // namespace ferrow::test
