/*
 * Builds inventory grids, menu states and whole inventory screens with fixed contents, so that a
 * picture or a test meets the same items on each run. Small builders such as grid_item and
 * fixture_backpack feed the menu states, and inventory_fixture picks a screen by name, then sends
 * it one of those states as a client event. The equipment and quick slots are the same in the
 * states built here, so these differ in their grids, pages and titles.
 */
#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

namespace ferrow::test {

GridItem grid_item(ItemKind kind, std::uint8_t x, std::uint8_t y, std::uint32_t count) {
  GridItem item;
  item.kind = kind;
  item.x = x;
  item.y = y;
  item.count = count;
  return item;
}

InventoryGrid fixture_backpack() {
  InventoryGrid grid;
  grid.width = 6;
  grid.height = 4;
  // Items stand in rows 0 and 2 only, and column 5 holds no item's position. The two repair kits
  // and the weapon take the default count of grid_item.
  grid.items = {
      grid_item(ItemKindTag::Scrap, 0, 0, 5),       grid_item(ItemKindTag::AmmoLightKinetic, 1, 0, 30),
      grid_item(ItemKindTag::ArmorRepairKit, 2, 0), grid_item(ItemKindTag::WeaponRepairKit, 3, 0),
      grid_item(ItemKindTag::WeaponViper, 4, 0),    grid_item(ItemKindTag::GrenadeFrag, 0, 2, 2),
      grid_item(ItemKindTag::Electronics, 1, 2, 4)};
  return grid;
}

proto::EquippedItems fixture_equipment() {
  return {{EquipmentSlot::armor(), {ItemKindTag::Armor, "Vest", 0.5f, {}}}};
}

proto::QuickSlotItems fixture_quick_slots() {
  return {{EquipmentSlot::quick(1), {ItemKindTag::Bandage, 3}}};
}

proto::MenuState inventory_state(InventoryGrid backpack) {
  proto::InventoryMenuState state;
  // The grid is taken by value and moved on, so a caller's temporary is not copied again.
  state.inventory = std::move(backpack);
  state.equipment = fixture_equipment();
  state.quick_slots = fixture_quick_slots();
  return proto::menu_state::Inventory{std::move(state)};
}

InventoryGrid container_page(ItemKind kind, std::uint8_t x, std::uint8_t y, std::uint32_t count) {
  InventoryGrid page;
  page.width = 5;
  page.height = 4;
  page.items = {grid_item(kind, x, y, count)};
  return page;
}

proto::MenuState container_state(std::uint8_t pages, std::uint8_t initial, std::uint8_t unlocked,
                                 std::string title) {
  proto::menu_state::Container state;
  state.inventory = fixture_backpack();
  // The first three pages differ in item, place and count, so a page shown in place of another is
  // noticed. From the fourth on they share one item, and the index is its count: page index 3
  // holds 3 rounds.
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
  // May be lower than the number of pages: "storage-3-pages" builds 3 pages with 2 unlocked and
  // opens on index 1.
  state.unlocked_pages = unlocked;
  state.page_count = pages;
  state.equipment = fixture_equipment();
  state.quick_slots = fixture_quick_slots();
  state.title = std::move(title);
  return state;
}

InventoryGrid filled_backpack(std::uint8_t width, std::uint8_t height, std::size_t items) {
  static constexpr std::array kKinds = {ItemKindTag::Scrap, ItemKindTag::Electronics,
                                        ItemKindTag::AmmoLightKinetic, ItemKindTag::AmmoMediumKinetic,
                                        ItemKindTag::GrenadeFrag};
  InventoryGrid grid;
  grid.width = width;
  grid.height = height;
  // Stops at the number of cells, so a 20 by 12 grid takes at most 240 items. With a width of 0
  // the body is not entered, which keeps the division below from dividing by zero.
  for (std::size_t i = 0; i < items && i < static_cast<std::size_t>(width) * height; ++i) {
    // Fills row by row. At width 20 item 23 lands in column 3 of row 1, with kind 23 % 5 = 3 and
    // count 1 + 23 % 9 = 6.
    grid.items.push_back(grid_item(kKinds[i % kKinds.size()], static_cast<std::uint8_t>(i % width),
                                   static_cast<std::uint8_t>(i / width),
                                   static_cast<std::uint32_t>(1 + i % 9)));
  }
  return grid;
}

proto::MenuState empty_page_loot_state() {
  proto::MenuState state = container_state(2, 0, 2, "Supply Crate");
  // A reference, so that the page inside `state` is emptied. The second page keeps its scrap and
  // page_count stays 2, which leaves an empty page in front of a filled one.
  InventoryGrid& first = std::get<proto::menu_state::Container>(state).pages.front();
  first.width = 0;
  first.height = 0;
  first.items.clear();
  return state;
}

proto::MenuState ground_state() {
  constexpr std::uint8_t kGroundWidth = 7;
  constexpr std::uint8_t kGroundHeight = 12;
  proto::menu_state::Container state;
  state.inventory = fixture_backpack();
  state.pages = {InventoryGrid{{grid_item(ItemKindTag::Scrap, 0, 0, 12), grid_item(ItemKindTag::WeaponViper, 1, 0),
                                grid_item(ItemKindTag::Bandage, 0, 2, 2)},
                               kGroundWidth,
                               kGroundHeight}};
  // The ground is one unlocked page, 7 wide and 12 high, sent through the same container state as
  // storage and loot.
  state.current_page = 0;
  state.unlocked_pages = 1;
  state.page_count = 1;
  state.equipment = fixture_equipment();
  state.quick_slots = fixture_quick_slots();
  state.title = "GROUND";
  return state;
}

std::unique_ptr<screens::InventoryScreen> inventory_fixture(std::string_view fixture) {
  using screens::InventoryPane;
  using screens::InventoryScreen;
  constexpr std::size_t kInventorySample = 3;
  constexpr std::size_t kContainerSample = 4;
  std::unique_ptr<InventoryScreen> screen;
  // A new name has to be added to this chain and, unless it should stay as constructed, to the one
  // below. Names missing here give null.
  if (fixture == "toggle" || fixture == "loading" || fixture == "no-answer" || fixture == "refused" || fixture == "full-backpack" ||
      fixture == "hostile-grid" || fixture == "backpack" || fixture == "ground") {
    screen = std::make_unique<InventoryScreen>();
  } else if (fixture == "storage" || fixture == "storage-3-pages") {
    screen = std::make_unique<InventoryScreen>(kFixtureStorage, InventoryPane::Storage);
  } else if (fixture == "loot" || fixture == "loot-3-pages" || fixture == "loot-empty-page") {
    screen = std::make_unique<InventoryScreen>(kFixtureLoot, InventoryPane::Loot);
  } else {
    return nullptr;
  }
  // "loading" has no branch in this chain: the screen gets no event and is returned as
  // constructed.
  if (fixture == "toggle") {
    // The samples are picked by position, so reordering menu_samples changes these fixtures; at()
    // throws if the list is too short.
    screen->on_client_event(menu_update(menu_samples().at(kInventorySample)));
  } else if (fixture == "storage" || fixture == "loot") {
    screen->on_client_event(menu_update(menu_samples().at(kContainerSample)));
  } else if (fixture == "loot-3-pages") {
    screen->on_client_event(menu_update(container_state(3, 1, 3, "Supply Crate")));
  } else if (fixture == "loot-empty-page") {
    screen->on_client_event(menu_update(empty_page_loot_state()));
  } else if (fixture == "storage-3-pages") {
    screen->on_client_event(menu_update(container_state(3, 1, 2)));
  } else if (fixture == "ground") {
    screen->on_client_event(menu_update(ground_state()));
  } else if (fixture == "backpack") {
    screen->on_client_event(menu_update(inventory_state()));
  } else if (fixture == "full-backpack") {
    screen->on_client_event(menu_update(inventory_state(filled_backpack(20, 12, kFullBackpackItems))));
  } else if (fixture == "hostile-grid") {
    // 255 is the largest size a side can hold. The item count asked for is the same as for
    // "full-backpack", but spread over rows of 255 cells.
    screen->on_client_event(menu_update(inventory_state(filled_backpack(255, 255, kFullBackpackItems))));
  } else if (fixture == "no-answer") {
    give_up_waiting(*screen);
  } else if (fixture == "refused") {
    screen->on_client_event(menu_refusal(kLongRefusal));
  }
  return screen;
}

}  // namespace ferrow::test
