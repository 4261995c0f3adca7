#pragma once

// The inventory overlay in named states, shared by the screen tests, the
// screen gallery and the screen benchmarks; compiled once, in the screen
// fixtures library.

#include <utility>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/test_support/menu_samples.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

namespace ferrow::test {

inline constexpr std::uint64_t kFixtureStorage = 0x5707;
inline constexpr std::uint64_t kFixtureLoot = 0x1007;

GridItem grid_item(ItemKind kind, std::uint8_t x, std::uint8_t y, std::uint32_t count = 1);

// A 6 x 4 backpack: scrap x5 at (0, 0), light ammunition x30 at (1, 0), an
// armour repair kit at (2, 0) and a weapon cleaning kit at (3, 0) (1 x 2
// each), a Viper at (4, 0) (2 x 2), a frag grenade x2 at (0, 2) and
// electronics x4 at (1, 2).
InventoryGrid fixture_backpack();

// Armour worn, both weapon slots empty, bandages x3 in quick slot 1.
proto::EquippedItems fixture_equipment();
proto::QuickSlotItems fixture_quick_slots();

proto::MenuState inventory_state(InventoryGrid backpack = fixture_backpack());

// A 5 x 4 container page with `kind` x`count` at (x, y).
InventoryGrid container_page(ItemKind kind, std::uint8_t x, std::uint8_t y, std::uint32_t count);

// The fixture backpack beside `pages` container pages (electronics x2 at
// (0, 0) on page 0, scrap x7 at (2, 1) on page 1, weapon scrap at (1, 3) on
// page 2, light ammunition on later ones), of which `unlocked` are usable and
// `initial` is selected.
proto::MenuState container_state(std::uint8_t pages, std::uint8_t initial, std::uint8_t unlocked,
                                 std::string title = "Crate");

// A width x height backpack filled with 1 x 1 stacks, one per cell while
// there are `items` to place, row by row.
InventoryGrid filled_backpack(std::uint8_t width, std::uint8_t height, std::size_t items);

// The full 20 x 12 backpack of the benchmarks holds a stack in every cell;
// the hostile 255 x 255 one holds as many, along its first row.
inline constexpr std::size_t kFullBackpackItems = 20 * 12;

// A loot container of two pages whose first, selected one has no cells.
proto::MenuState empty_page_loot_state();

// The player's own inventory as the loopback world answers it: the fixture
// backpack beside the 7 x 12 ground as a container's one page titled
// "GROUND", with scrap x12 at (0, 0), a Viper at (1, 0) and bandages x2 at
// (0, 2) lying on it.
proto::MenuState ground_state();

// The inventory overlay: "toggle", "storage" and "loot" with the sample
// states of menu_samples(); "loading"; "no-answer" (no state came);
// "loot-3-pages" (the second of three
// pages selected); "loot-empty-page" (empty_page_loot_state); "storage-3-pages" (the same in the storage form, two
// pages unlocked); "backpack" (the fixture backpack); "full-backpack"
// (20 x 12); "hostile-grid" (255 x 255); "ground" (ground_state).
std::unique_ptr<screens::InventoryScreen> inventory_fixture(std::string_view fixture);

}  // namespace ferrow::test
