/*
 * Builds the server events and the ready-made screens for the hack terminal, recycler, cargo pad
 * and crafting bench. Small builders make items, recipes and gear, the update functions wrap them
 * in a menu state, and menu_update puts that state in a client event. Each fixture function
 * creates a screen, delivers such an event and then, where the state calls for it, adds input or
 * results. The event has to come first, since the later steps act on the lists it brings. An
 * unknown fixture name returns null.
 */
#include "ferrow/test_support/station_fixtures.hpp"

namespace ferrow::test {

// Names both variant levels in place, outer menu event and inner update, then moves the state in.
// The std::get calls cannot throw, as those alternatives were just constructed.
session::ClientEvent menu_update(proto::MenuState state) {
  session::ClientEvent event{std::in_place_type<session::MenuEvent>,
                             std::in_place_type<session::menu_event::MenuStateUpdated>};
  std::get<session::menu_event::MenuStateUpdated>(std::get<session::MenuEvent>(event)).state =
      std::move(state);
  return event;
}

session::ClientEvent menu_refresh() {
  return session::ClientEvent{std::in_place_type<session::MenuEvent>,
                              std::in_place_type<session::menu_event::MenuRefreshNeeded>};
}

// A refusal travels as a refresh event with its refused text filled in, not as an event type of
// its own.
session::ClientEvent menu_refusal(std::string_view reason) {
  session::ClientEvent event = menu_refresh();
  std::get<session::menu_event::MenuRefreshNeeded>(std::get<session::MenuEvent>(event)).refused =
      session::DisplayText(reason);
  return event;
}

// Updates the screen at time 0 and again at kReplyWaitSeconds with no event in between, so a wait
// begun in the first update has reached its limit in the second. Time passes through input.time;
// the frame step stays zero.
void give_up_waiting(ui::Screen& screen) {
  constexpr gfx::Point kSize{1280.0f, 720.0f};
  std::vector<ui::UiAction> actions;
  gfx::TextInput input;
  input.screen_w = kSize.x;
  input.screen_h = kSize.y;
  for (const double now : {0.0, screens::ReplyWait::kReplyWaitSeconds}) {
    input.time = now;
    ui::ScreenContext ctx{.actions = actions, .text = &input};
    (void)screen.update(ctx, 0.0f);
  }
}

session::ClientEvent hack_terminal_update(bool door_locked, bool hack_in_progress) {
  return menu_update(proto::menu_state::HackTerminal{door_locked, hack_in_progress});
}

// The yields are the same for every kind, so tests can vary kind, count and grade without changing
// the expected materials.
proto::SalvageableItemSnapshot salvage_item(std::uint8_t x, std::uint8_t y, ItemKind kind,
                                            std::uint32_t count, std::optional<ItemGrade> grade) {
  proto::SalvageableItemSnapshot item;
  item.cell = {x, y};
  item.kind = kind;
  item.count = count;
  item.guaranteed = {{ItemKindTag::Scrap, 1, 3}, {ItemKindTag::Electronics, 1, 1}};
  item.bonus = {{ItemKindTag::Electronics, 1, 2, 0.5f}};
  item.grade = grade;
  return item;
}

// Makes a varied list of any length by cycling four kinds and stack sizes 1 to 3.
std::vector<proto::SalvageableItemSnapshot> salvage_list(std::size_t count) {
  constexpr std::uint8_t kCellsPerRow = 200;
  const std::array<ItemKind, 4> kinds{ItemKindTag::WeaponViper, ItemKindTag::Armor,
                                      ItemKindTag::ModArmorPlate, ItemKindTag::Bandage};
  std::vector<proto::SalvageableItemSnapshot> items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Index 250 lands in column 50 of row 1. Rows of 200 keep x within 8 bits, and y fits up to
    // 51,200 items.
    const auto x = static_cast<std::uint8_t>(i % kCellsPerRow);
    const auto y = static_cast<std::uint8_t>(i / kCellsPerRow);
    items.push_back(salvage_item(x, y, kinds[i % kinds.size()], static_cast<std::uint32_t>(1 + i % 3)));
    // Every fifth stack has no grade.
    if (i % 5 != 4) items.back().grade = static_cast<ItemGrade>(i % 4);
  }
  return items;
}

session::ClientEvent recycler_update(std::vector<proto::SalvageableItemSnapshot> items) {
  return menu_update(proto::menu_state::Recycler{std::move(items)});
}

// A screen that has received no event stands for "connecting"; the other states come from one
// event or from waiting too long.
std::unique_ptr<screens::HackTerminalScreen> hack_terminal_fixture(std::string_view fixture) {
  auto screen = std::make_unique<screens::HackTerminalScreen>(kFixtureTerminal);
  if (fixture == "connecting") return screen;
  if (fixture == "no-answer") {
    give_up_waiting(*screen);
    return screen;
  }
  if (fixture == "locked") {
    screen->on_client_event(hack_terminal_update(true, false));
  } else if (fixture == "unlocked") {
    screen->on_client_event(hack_terminal_update(false, false));
  } else if (fixture == "hacking") {
    screen->on_client_event(hack_terminal_update(true, true));
  } else {
    return nullptr;
  }
  return screen;
}

// The early branches return before the default list of 40 is delivered, because they need no list
// or one of their own.
std::unique_ptr<screens::RecyclerScreen> recycler_fixture(std::string_view fixture) {
  constexpr std::size_t kListed = 40;
  auto screen = std::make_unique<screens::RecyclerScreen>(kFixtureRecycler);
  if (fixture == "loading") return screen;
  if (fixture == "no-answer") {
    give_up_waiting(*screen);
    return screen;
  }
  if (fixture == "empty") {
    screen->on_client_event(recycler_update({}));
    return screen;
  }
  // The digits after the prefix set the list length: "items-12" gives 1, then 1 * 10 + 2 = 12. A
  // bare "items-" gives an empty list, and any other character gives null.
  if (fixture.starts_with("items-")) {
    std::size_t count = 0;
    for (const char c : fixture.substr(6)) {
      if (c < '0' || c > '9') return nullptr;
      count = count * 10 + static_cast<std::size_t>(c - '0');
    }
    screen->on_client_event(recycler_update(salvage_list(count)));
    return screen;
  }
  // Selecting and salvaging below need rows to work on, so the list arrives first.
  screen->on_client_event(recycler_update(salvage_list(kListed)));
  if (fixture == "scrolled") {
    // Index 39 is the last row, which pulls a list longer than the view down to its end.
    screen->select(kListed - 1);
  } else if (fixture == "pending") {
    // No result follows begin_salvage here, which leaves the request unanswered.
    screen->select(2);
    (void)screen->begin_salvage(0.0);
  } else if (fixture == "result") {
    (void)screen->begin_salvage(0.0);
    // The result comes after begin_salvage, so that it answers a request already under way.
    screen->apply_recycle_result({{ItemKindTag::Scrap, 2}, {ItemKindTag::Electronics, 1}}, std::nullopt);
  } else if (fixture == "message") {
    (void)screen->begin_salvage(0.0);
    // A refused salvage: no materials, and a message in their place.
    screen->apply_recycle_result({}, std::string("Item is locked by an active contract"));
  } else {
    return nullptr;
  }
  return screen;
}

// The weight is taken as given and not added up from the pod's items, so a test can set any weight
// against any number of stacks.
proto::CargoPadMenuState cargo_state(float weight, float limit, std::uint8_t pod_items) {
  constexpr std::uint8_t kInventoryWidth = 8, kInventoryHeight = 6, kPodSide = 5;
  proto::CargoPadMenuState state;
  state.pad_id = kFixturePad;
  state.inventory.width = kInventoryWidth;
  state.inventory.height = kInventoryHeight;
  GridItem pistol;
  pistol.kind = ItemKindTag::WeaponCorvid;  // 2 x 1
  state.inventory.items.push_back(pistol);
  GridItem scrap;
  scrap.kind = ItemKindTag::Scrap;
  scrap.count = 7;
  scrap.x = 3;
  scrap.y = 2;
  state.inventory.items.push_back(scrap);
  state.pod.width = kPodSide;
  state.pod.height = kPodSide;
  // Stacks go side by side in a pod 5 cells wide, so a request for 9 still yields 5.
  for (std::uint8_t i = 0; i < pod_items && i < kPodSide; ++i) {
    GridItem cargo;
    cargo.kind = ItemKindTag::Scrap;
    cargo.count = 3;
    cargo.x = i;
    state.pod.items.push_back(cargo);
  }
  state.pod_weight = weight;
  state.pod_weight_limit = limit;
  return state;
}

session::ClientEvent cargo_update(proto::CargoPadMenuState state) {
  return menu_update(proto::menu_state::CargoPad{std::move(state)});
}

std::unique_ptr<screens::CargoPadScreen> cargo_pad_fixture(std::string_view fixture) {
  auto screen = std::make_unique<screens::CargoPadScreen>(kFixturePad);
  constexpr float kLimit = 12.0f;
  if (fixture == "loading") return screen;
  if (fixture == "no-answer") {
    give_up_waiting(*screen);
    return screen;
  }
  if (fixture == "empty-pod") {
    screen->on_client_event(cargo_update(cargo_state(0.0f, kLimit, 0)));
  } else if (fixture == "loaded") {
    screen->on_client_event(cargo_update(cargo_state(9.0f, kLimit, 3)));
  } else if (fixture == "full") {
    screen->on_client_event(cargo_update(cargo_state(12.0f, kLimit, 4)));
  } else if (fixture == "over-weight") {
    // Just 0.05 above the limit of 12, next to the "full" fixture that sits exactly on it.
    screen->on_client_event(cargo_update(cargo_state(12.05f, kLimit, 5)));
  } else if (fixture == "full-inventory") {
    constexpr std::uint8_t kWidth = 20, kHeight = 12;
    proto::CargoPadMenuState state = cargo_state(9.0f, kLimit, 3);
    state.inventory.width = kWidth;
    state.inventory.height = kHeight;
    // The two sample items must go before the grid is filled, or they would share cells with the
    // new stacks.
    state.inventory.items.clear();
    // One stack per cell, 20 * 12 = 240 in all, with the two kinds in a checkerboard.
    for (std::uint8_t y = 0; y < kHeight; ++y) {
      for (std::uint8_t x = 0; x < kWidth; ++x) {
        GridItem stack;
        stack.kind = (x + y) % 2 == 0 ? ItemKind(ItemKindTag::Scrap) : ItemKind(ItemKindTag::Electronics);
        // Counts run from 1 to 9 along the diagonals: x + y = 8 gives 9, and x + y = 9 starts
        // again at 1.
        stack.count = 1u + (x + y) % 9u;
        stack.x = x;
        stack.y = y;
        state.inventory.items.push_back(stack);
      }
    }
    screen->on_client_event(cargo_update(std::move(state)));
  } else {
    return nullptr;
  }
  return screen;
}

// The status follows from need and have: a need of 10 with 3 in stock reports 7 missing. The
// recipe is unlocked and marked craftable in both cases; primed, locked and lore_bound adjust it
// afterwards.
proto::RecipeSnapshot recipe(std::uint32_t id, std::string name, std::uint32_t need, std::uint32_t have) {
  proto::RecipeSnapshot r;
  r.recipe_id = id;
  r.name = std::move(name);
  r.description = "Field fabrication";
  r.inputs = {{ItemKindTag::MetalPlate, need}};
  GridItem output;
  output.kind = ItemKindTag::Bandage;
  output.count = 2;
  r.outputs = {output};
  r.craftable = true;
  r.materials = {{ItemKindTag::MetalPlate, need, have, 0, false}};
  r.lock = proto::recipe_lock::Available{};
  if (have >= need) {
    r.status = proto::craft_status::Ready{};
  } else {
    // This branch has have below need, so the unsigned subtraction cannot wrap.
    r.status = proto::craft_status::MissingMaterials{{{ItemKindTag::MetalPlate, need - have}}};
  }
  return r;
}

// Takes the recipe by value and returns the changed copy, so it can wrap a call to recipe. The
// reduced input is one plate whatever the percentage.
proto::RecipeSnapshot primed(proto::RecipeSnapshot r, std::uint8_t percent) {
  r.primed = true;
  r.discount_percent = percent;
  r.primed_inputs = std::vector<ItemCount>{{ItemKindTag::MetalPlate, 1}};
  return r;
}

// Replaces the lock and leaves the status alone, so a locked recipe may still report its materials
// as ready.
proto::RecipeSnapshot locked(proto::RecipeSnapshot r) {
  r.lock = proto::recipe_lock::Locked{1, "Locked", "Find the blueprint"};
  return r;
}

proto::RecipeSnapshot lore_bound(proto::RecipeSnapshot r) {
  r.lore_text = "Sealed by the old guild";
  return r;
}

// Cycles through five variants: plain, primed, short of materials, locked and lore-bound. Index 7
// becomes id 107, "Recipe 1007", with 3 of 10 plates. Names counting from 1000 keep four digits
// for the first 9000 entries, so text order matches list order.
std::vector<proto::RecipeSnapshot> recipe_list(std::size_t count) {
  std::vector<proto::RecipeSnapshot> recipes;
  recipes.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto id = static_cast<std::uint32_t>(100 + i);
    std::string name = "Recipe " + std::to_string(1000 + i);
    switch (i % 5) {
      case 0: recipes.push_back(recipe(id, std::move(name))); break;
      case 1: recipes.push_back(primed(recipe(id, std::move(name)))); break;
      case 2: recipes.push_back(recipe(id, std::move(name), 10, 3)); break;
      case 3: recipes.push_back(locked(recipe(id, std::move(name)))); break;
      default: recipes.push_back(lore_bound(recipe(id, std::move(name)))); break;
    }
  }
  return recipes;
}

session::ClientEvent crafting_update(std::vector<proto::RecipeSnapshot> recipes,
                                     std::optional<std::string> weapon, std::optional<std::string> armor) {
  return menu_update(
      proto::menu_state::Fabrication{std::move(recipes), 0, std::move(weapon), std::move(armor)});
}

proto::BlueprintEntry blueprint(std::uint8_t x, std::uint8_t y, std::string name, bool scanned) {
  return proto::BlueprintEntry{{x, y}, 0, std::move(name), scanned};
}

session::ClientEvent blueprints_update(std::vector<proto::BlueprintEntry> entries) {
  return menu_update(proto::menu_state::BlueprintScan{proto::blueprint_scan::Blueprints{std::move(entries)}});
}

// Uses the same menu state as blueprints_update with the other inner alternative, so there is a
// reason in place of a list.
session::ClientEvent read_only_scanner_update() {
  return menu_update(proto::menu_state::BlueprintScan{
      proto::blueprint_scan::ReadOnly{proto::ScanReadOnlyReason::OrbitalUplink}});
}

// Without needs_repair, cost and materials keep their defaults and have is ignored. With it, the
// cost is 2 Scrap, so a have of 1 falls short.
proto::RepairableItem damaged(std::string name, proto::ItemLocation location, float condition,
                              float max_condition, bool needs_repair, std::uint32_t have) {
  proto::RepairableItem item;
  item.kind = ItemKindTag::WeaponViper;
  item.name = std::move(name);
  item.location = location;
  item.condition = condition;
  item.max_condition = max_condition;
  if (needs_repair) {
    item.repair_cost = {{ItemKindTag::Scrap, 2}};
    item.materials = {{ItemKindTag::Scrap, 2, have, 0, false}};
  }
  return item;
}

proto::ItemLocation grid_cell(std::uint8_t x, std::uint8_t y) {
  return proto::item_location::Grid{x, y};
}

session::ClientEvent repair_update(std::vector<proto::RepairableItem> items, bool all_affordable) {
  return menu_update(proto::menu_state::Repair{std::move(items), {{ItemKindTag::Scrap, 6}}, all_affordable});
}

proto::ModdableItem moddable(std::string name, proto::ItemLocation location, std::uint8_t slots,
                             std::vector<ItemKind> mods, bool weapon) {
  proto::ModdableItem item;
  item.location = location;
  item.kind = weapon ? ItemKind(ItemKindTag::WeaponViper) : ItemKind(ItemKindTag::ArmorVanguardRig);
  item.name = std::move(name);
  item.mods = std::move(mods);
  item.mod_slots = slots;
  item.is_weapon = weapon;
  return item;
}

proto::ModItem stored_mod(std::uint8_t x, std::uint8_t y, ItemKind kind) {
  return proto::ModItem{{x, y}, kind};
}

session::ClientEvent modding_update(std::vector<proto::ModdableItem> gear, std::vector<proto::ModItem> mods) {
  return menu_update(proto::menu_state::Modify{std::move(gear), std::move(mods), 0, 0});
}

// Every third piece is equipped, the others sit in a grid 8 cells wide. Index 10 goes to column 2,
// row 1, with 2 mod slots and a stabilizer, since its index is even.
std::vector<proto::ModdableItem> gear_list(std::size_t count) {
  std::vector<proto::ModdableItem> gear;
  gear.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const proto::ItemLocation location =
        i % 3 == 0 ? proto::ItemLocation(proto::item_location::Equipped{EquipmentSlot::weapon_primary()})
                   : grid_cell(static_cast<std::uint8_t>(i % 8), static_cast<std::uint8_t>(i / 8));
    gear.push_back(
        moddable("Gear " + std::to_string(1000 + i), location, static_cast<std::uint8_t>(1 + i % 3),
                 i % 2 == 0 ? std::vector<ItemKind>{ItemKindTag::ModStabilizer} : std::vector<ItemKind>{}));
  }
  return gear;
}

std::unique_ptr<screens::CraftingBenchScreen> crafting_bench_fixture(std::string_view fixture) {
  auto bench = std::make_unique<screens::CraftingBenchScreen>(kFixtureBench);
  std::vector<ui::UiAction> actions;
  gfx::TextInput input;
  input.screen_w = 1280.0f;
  input.screen_h = 720.0f;
  // Refers to actions and input instead of holding its own, so both must stay alive, and later
  // changes to input.time are seen through it.
  ui::ScreenContext ctx{.actions = actions, .text = &input};
  if (fixture == "no-answer") {
    give_up_waiting(*bench);
    return bench;
  }
  // Reads the count like the recycler's "items-" names; the offset 10 is the length of the prefix.
  if (fixture.starts_with("fabricate-")) {
    std::size_t count = 0;
    for (const char c : fixture.substr(10)) {
      if (c < '0' || c > '9') return nullptr;
      count = count * 10 + static_cast<std::size_t>(c - '0');
    }
    bench->on_client_event(crafting_update(recipe_list(count), "Viper", "Vest"));
  } else if (fixture == "failure") {
    bench->on_client_event(crafting_update(recipe_list(12), "Viper", std::nullopt));
    // The key press asks for a craft before the failure is applied, so the error has a request to
    // answer. The first recipe of the list is one with enough materials.
    ui::InputAction space;
    space.kind = ui::InputActionKind::KeySpace;
    bench->handle_input(ctx, space);
    bench->apply_craft_result(std::nullopt, std::string("Not enough Metal Plate in storage"));
  } else if (fixture == "scan" || fixture == "scan-60") {
    bench->on_client_event(blueprints_update({blueprint(1, 2, "Blueprint: Stim Pack"),
                                              blueprint(3, 2, "Blueprint: Vanguard Rig", true),
                                              blueprint(5, 0, "Blueprint: Medi-Kit")}));
    // Goes one step beyond "scan": the key starts the scan and a single update of 1.5 carries it
    // part of the way.
    if (fixture == "scan-60") {
      ui::InputAction space;
      space.kind = ui::InputActionKind::KeySpace;
      bench->handle_input(ctx, space);
      (void)bench->update(ctx, 1.5f);
    }
  } else if (fixture == "read-only") {
    bench->on_client_event(read_only_scanner_update());
  } else if (fixture == "repair") {
    auto rifle = damaged("Viper Rifle", grid_cell(3, 1), 0.5f, 1.0f, true, 1);
    // The yield is set on the rifle by hand, as damaged does not fill it.
    rifle.salvage_yield =
        std::vector<YieldRange>{{ItemKindTag::Scrap, 2, 4}, {ItemKindTag::Electronics, 1, 1}};
    bench->on_client_event(
        repair_update({damaged("Vanguard Rig", proto::item_location::Equipped{EquipmentSlot::armor()}, 0.9f),
                       rifle, damaged("Hornet SMG", grid_cell(0, 2), 0.1f)}));
    // One step down from the top row leads to the rifle, the second entry and the one with a
    // repair cost it cannot meet.
    ui::InputAction down;
    down.kind = ui::InputActionKind::Move;
    down.value = {0.0f, 1.0f};
    bench->handle_input(ctx, down);
  } else if (fixture == "modify") {
    bench->on_client_event(modding_update(
        {moddable("Viper Rifle", proto::item_location::Equipped{EquipmentSlot::weapon_primary()}, 2,
                  {ItemKindTag::ModStabilizer}),
         moddable("Vanguard Rig", grid_cell(2, 0), 3, {}, false)},
        {stored_mod(0, 3, ItemKindTag::ModArmorPlate), stored_mod(1, 3, ItemKindTag::ModStabilizer),
         stored_mod(2, 3, ItemKindTag::ModExtendedMag)}));
    ui::InputAction key;
    key.kind = ui::InputActionKind::KeySpace;
    bench->handle_input(ctx, key);
    // The same action object is reused, so the kind has to change along with the value. Space is
    // handled before the move.
    key.kind = ui::InputActionKind::Move;
    key.value = {0.0f, 1.0f};
    bench->handle_input(ctx, key);
  } else if (fixture.starts_with("modify-")) {
    std::size_t count = 0;
    for (const char c : fixture.substr(7)) {
      if (c < '0' || c > '9') return nullptr;
      count = count * 10 + static_cast<std::size_t>(c - '0');
    }
    bench->on_client_event(modding_update(gear_list(count)));
    (void)bench->update(ctx, 0.0f);  // lays the gear list out for the window
    ui::InputAction down;
    down.kind = ui::InputActionKind::Move;
    down.value = {0.0f, 1.0f};
    // Starts at 1 because a list of 5 needs 4 steps to reach its last row. Counts of 0 and 1 send
    // no input.
    for (std::size_t i = 1; i < count; ++i) {
      // Moves the clock by twice the repeat delay before each step, so that the cursor does not
      // take the moves for one held key and drop some.
      input.time += 2.0 * screens::ListCursor::kRepeatDelay;
      bench->handle_input(ctx, down);
    }
  } else {
    return nullptr;
  }
  return bench;
}

}  // namespace ferrow::test
