#pragma once

// The inventory overlay in named states, shared by the screen tests, the
// screen gallery and the screen benchmarks. Header-only.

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

inline GridItem grid_item(ItemKind kind, std::uint8_t x, std::uint8_t y, std::uint32_t count = 1) {
  GridItem item;
  item.kind = kind;
  item.x = x;
  item.y = y;
  item.count = count;
  return item;
}

// A 6 x 4 backpack: scrap x5 at (0, 0), light ammunition x30 at (1, 0), an
// armour repair kit at (2, 0) and a weapon cleaning kit at (3, 0) (1 x 2
// each), a Viper at (4, 0) (2 x 2), a frag grenade x2 at (0, 2) and
// electronics x4 at (1, 2).
inline InventoryGrid fixture_backpack() {
  InventoryGrid grid;
  grid.width = 6;
  grid.height = 4;
  grid.items = {grid_item(ItemKindTag::Scrap, 0, 0, 5),         grid_item(ItemKindTag::AmmoLightKinetic, 1, 0, 30),
                grid_item(ItemKindTag::ArmorRepairKit, 2, 0),   grid_item(ItemKindTag::WeaponRepairKit, 3, 0),
                grid_item(ItemKindTag::WeaponViper, 4, 0),      grid_item(ItemKindTag::GrenadeFrag, 0, 2, 2),
                grid_item(ItemKindTag::Electronics, 1, 2, 4)};
  return grid;
}

// Armour worn, both weapon slots empty, bandages x3 in quick slot 1.
inline proto::EquippedItems fixture_equipment() {
  return {{EquipmentSlot::armor(), {ItemKindTag::Armor, "Vest", 0.5f, {}}}};
}
inline proto::QuickSlotItems fixture_quick_slots() {
  return {{EquipmentSlot::quick(1), {ItemKindTag::Bandage, 3}}};
}

inline proto::MenuState inventory_state(InventoryGrid backpack = fixture_backpack()) {
  proto::InventoryMenuState state;
  state.inventory = std::move(backpack);
  state.equipment = fixture_equipment();
  state.quick_slots = fixture_quick_slots();
  return proto::menu_state::Inventory{std::move(state)};
}

// A 5 x 4 container page with `kind` x`count` at (x, y).
inline InventoryGrid container_page(ItemKind kind, std::uint8_t x, std::uint8_t y, std::uint32_t count) {
  InventoryGrid page;
  page.width = 5;
  page.height = 4;
  page.items = {grid_item(kind, x, y, count)};
  return page;
}

// The fixture backpack beside `pages` container pages (electronics x2 at
// (0, 0) on page 0, scrap x7 at (2, 1) on page 1, weapon scrap at (1, 3) on
// page 2, light ammunition on later ones), of which `unlocked` are usable and
// `initial` is selected.
inline proto::MenuState container_state(std::uint8_t pages, std::uint8_t initial, std::uint8_t unlocked,
                                        std::string title = "Crate") {
  proto::menu_state::Container state;
  state.inventory = fixture_backpack();
  for (std::uint8_t i = 0; i < pages; ++i) {
    if (i == 0) {
      state.pages.push_back(container_page(ItemKindTag::Electronics, 0, 0, 2));
    } else if (i == 1) {
      state.pages.push_back(container_page(ItemKindTag::Scrap, 2, 1, 7));
    } else if (i == 2) {
      state.pages.push_back(container_page(ItemKindTag::WeaponScrap, 1, 3, 1));
    } else {
      state.pages.push_back(container_page(ItemKindTag::AmmoLightKinetic, 0, 0, i));
    }
  }
  state.current_page = initial;
  state.unlocked_pages = unlocked;
  state.page_count = pages;
  state.equipment = fixture_equipment();
  state.quick_slots = fixture_quick_slots();
  state.title = std::move(title);
  return state;
}

// A width x height backpack filled with 1 x 1 stacks, one per cell while
// there are `items` to place, row by row.
inline InventoryGrid filled_backpack(std::uint8_t width, std::uint8_t height, std::size_t items) {
  static constexpr std::array kKinds = {ItemKindTag::Scrap, ItemKindTag::Electronics, ItemKindTag::AmmoLightKinetic,
                                        ItemKindTag::AmmoMediumKinetic, ItemKindTag::GrenadeFrag};
  InventoryGrid grid;
  grid.width = width;
  grid.height = height;
  for (std::size_t i = 0; i < items && i < static_cast<std::size_t>(width) * height; ++i) {
    grid.items.push_back(grid_item(kKinds[i % kKinds.size()], static_cast<std::uint8_t>(i % width),
                                   static_cast<std::uint8_t>(i / width), static_cast<std::uint32_t>(1 + i % 9)));
  }
  return grid;
}

// The full 20 x 12 backpack of the benchmarks holds a stack in every cell;
// the hostile 255 x 255 one holds as many, along its first row.
inline constexpr std::size_t kFullBackpackItems = 20 * 12;

// A loot container of two pages whose first, selected one has no cells.
inline proto::MenuState empty_page_loot_state() {
  proto::MenuState state = container_state(2, 0, 2, "Supply Crate");
  InventoryGrid& first = std::get<proto::menu_state::Container>(state).pages.front();
  first.width = 0;
  first.height = 0;
  first.items.clear();
  return state;
}

// The inventory overlay: "toggle", "storage" and "loot" with the sample
// states of menu_samples(); "loading"; "loot-3-pages" (the second of three
// pages selected); "loot-empty-page" (empty_page_loot_state); "storage-3-pages" (the same in the storage form, two
// pages unlocked); "backpack" (the fixture backpack); "full-backpack"
// (20 x 12); "hostile-grid" (255 x 255).
inline std::unique_ptr<screens::InventoryScreen> inventory_fixture(std::string_view fixture) {
  using screens::InventoryPane;
  using screens::InventoryScreen;
  constexpr std::size_t kInventorySample = 3;
  constexpr std::size_t kContainerSample = 4;
  std::unique_ptr<InventoryScreen> screen;
  if (fixture == "toggle" || fixture == "loading" || fixture == "full-backpack" || fixture == "hostile-grid" ||
      fixture == "backpack") {
    screen = std::make_unique<InventoryScreen>();
  } else if (fixture == "storage" || fixture == "storage-3-pages") {
    screen = std::make_unique<InventoryScreen>(kFixtureStorage, InventoryPane::Storage);
  } else if (fixture == "loot" || fixture == "loot-3-pages" || fixture == "loot-empty-page") {
    screen = std::make_unique<InventoryScreen>(kFixtureLoot, InventoryPane::Loot);
  } else {
    return nullptr;
  }
  if (fixture == "toggle") {
    screen->on_client_event(menu_update(menu_samples().at(kInventorySample)));
  } else if (fixture == "storage" || fixture == "loot") {
    screen->on_client_event(menu_update(menu_samples().at(kContainerSample)));
  } else if (fixture == "loot-3-pages") {
    screen->on_client_event(menu_update(container_state(3, 1, 3, "Supply Crate")));
  } else if (fixture == "loot-empty-page") {
    screen->on_client_event(menu_update(empty_page_loot_state()));
  } else if (fixture == "storage-3-pages") {
    screen->on_client_event(menu_update(container_state(3, 1, 2)));
  } else if (fixture == "backpack") {
    screen->on_client_event(menu_update(inventory_state()));
  } else if (fixture == "full-backpack") {
    screen->on_client_event(menu_update(inventory_state(filled_backpack(20, 12, kFullBackpackItems))));
  } else if (fixture == "hostile-grid") {
    screen->on_client_event(menu_update(inventory_state(filled_backpack(255, 255, kFullBackpackItems))));
  }
  return screen;
}

}  // namespace ferrow::test
