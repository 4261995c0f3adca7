// Where the inventory overlay's quick moves put an item, and what the player
// is told when a move finds no place or lands out of sight: a container's
// item taken by Control-click goes into the backpack, a double click with a
// container open never stores a backpack item there, Delete beside a
// container says where the stack went; and a drag that a slow frame holds,
// whole or in part, starts where the press went down.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/input.hpp"
#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/equipment_slots.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "station_test_support.hpp"

namespace ferrow::test::inventory_moves_test {
namespace {

namespace msg = proto::client_msg;
using screens::InventoryPane;
using screens::InventoryScreen;
using Messages = std::vector<proto::ClientMessage>;

// At 1280 x 720: the backpack's cell (0, 0) at (180, 105), the pane's at
// (712, 105), the equipment block at (486, 105); these are cell middles.
gfx::Point backpack_at(int col, int row) {
  return {200.0f + 42.0f * static_cast<float>(col), 125.0f + 42.0f * static_cast<float>(row)};
}
gfx::Point pane_at(int col, int row) {
  return {732.0f + 42.0f * static_cast<float>(col), 125.0f + 42.0f * static_cast<float>(row)};
}
gfx::Point middle_of(const EquipmentSlot& slot) {
  for (const ui::SlotRect& rect : ui::equipment_slot_rects(486.0f, 105.0f)) {
    if (rect.slot == slot) return {rect.rect.x + rect.rect.w / 2.0f, rect.rect.y + rect.rect.h / 2.0f};
  }
  return {};
}

struct Notice {
  std::string title;
  std::string body;
  friend bool operator==(const Notice&, const Notice&) = default;
};

std::vector<Notice> notices(const std::vector<ui::UiAction>& actions) {
  std::vector<Notice> out;
  for (const ui::UiAction& action : actions) {
    if (const auto* toast = action.get_if<ui::ui_action::ShowToast>()) {
      out.push_back({toast->text, toast->body.value_or("")});
    }
  }
  return out;
}

msg::CargoMoveB taken(std::uint8_t x, std::uint8_t y, std::uint32_t count) {
  msg::CargoMoveB take;
  take.cell = {x, y};
  take.count = count;
  return take;
}

// A medical cabinet's one page: bandages x2 at (0, 0), a medkit at (1, 0)
// and a Viper at (2, 0); the player carries the fixture backpack (with a
// bandage x1 added at (2, 2)), wears armour and holds `quick` in the slots.
proto::MenuState cabinet(proto::QuickSlotItems quick) {
  proto::MenuState state = container_state(1, 0, 1, "Medical Cabinet");
  auto& held = std::get<proto::menu_state::Container>(state);
  held.pages[0].items = {grid_item(ItemKindTag::Bandage, 0, 0, 2), grid_item(ItemKindTag::MediKit, 1, 0),
                         grid_item(ItemKindTag::WeaponViper, 2, 0)};
  held.inventory.items.push_back(grid_item(ItemKindTag::Bandage, 2, 2));
  held.quick_slots = std::move(quick);
  return state;
}

struct Opened {
  std::unique_ptr<ScreenHarness> harness = std::make_unique<ScreenHarness>();
  InventoryScreen* screen = nullptr;
};

Opened open(InventoryPane pane, proto::MenuState state) {
  Opened opened;
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  opened.harness->stack().enter_root(probe_root(nothing_drawn));
  auto screen = pane == InventoryPane::Ground
                    ? std::make_unique<InventoryScreen>()
                    : std::make_unique<InventoryScreen>(
                          pane == InventoryPane::Loot ? kFixtureLoot : kFixtureStorage, pane);
  opened.screen = screen.get();
  EXPECT_TRUE(opened.harness->stack().push_overlay(std::move(screen)));
  EXPECT_TRUE(opened.harness->offer(menu_update(std::move(state))));
  (void)opened.harness->frame({}, 1.0f);
  return opened;
}

FrameInput ctrl_click(gfx::Point at) {
  FrameInput click = FrameInput::click(at);
  click.ctrl = true;
  return click;
}

// Two presses at `at`, 0.1 s apart: what the second one queued.
std::vector<ui::UiAction> double_click(ScreenHarness& harness, gfx::Point at) {
  (void)harness.frame(FrameInput::click(at), 1.0f);
  FrameInput up;
  up.pointer = at;
  up.left_released = true;
  (void)harness.frame(up, 0.05f);
  return harness.frame(FrameInput::click(at), 0.05f);
}

// Control-click on a container's item takes it into the backpack, whatever
// slot it might go to: a quick slot holds the player's own stack, and a
// second item there would push that stack out into the container.
TEST(InventoryMoves, ControlClickOnAContainersItemTakesItIntoTheBackpack) {
  struct Case {
    const char* name;
    proto::QuickSlotItems quick;
    gfx::Point at;
    proto::ClientMessage sent;
  };
  const proto::QuickSlotItems empty;
  const proto::QuickSlotItems bandages{{EquipmentSlot::quick(1), {ItemKindTag::Bandage, 3}}};
  const std::vector<Case> cases = {
      {"bandages, quick slot 4 empty", empty, pane_at(0, 0), taken(0, 0, 2)},
      {"bandages, quick slot 4 holding bandages", bandages, pane_at(0, 0), taken(0, 0, 2)},
      {"a medkit, quick slot 4 empty", empty, pane_at(1, 0), taken(1, 0, 1)},
      {"a medkit, quick slot 4 holding bandages", bandages, pane_at(1, 0), taken(1, 0, 1)},
      {"a Viper, both weapon slots empty", empty, pane_at(2, 0), taken(2, 0, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = open(InventoryPane::Loot, cabinet(c.quick));
    EXPECT_EQ(game_messages(opened.harness->frame(ctrl_click(c.at), 1.0f)), (Messages{c.sent}));
  }
}

// Control-click on an occupied quick slot beside a container gives the
// slot's stack to the backpack: a raid container keeps what lands in it. In
// the player's own storage the stack goes into the storage, as before.
TEST(InventoryMoves, ControlClickOnAQuickSlotBesideAContainerPutsItsStackIntoTheBackpack) {
  const proto::QuickSlotItems bandages{{EquipmentSlot::quick(1), {ItemKindTag::Bandage, 3}}};
  struct Case {
    const char* name;
    InventoryPane pane;
    proto::ClientMessage sent;
  };
  const std::vector<Case> cases = {
      {"beside a container", InventoryPane::Loot, msg::UnequipSlot{EquipmentSlot::quick(1)}},
      {"beside the player's storage", InventoryPane::Storage, msg::UnequipToPane{EquipmentSlot::quick(1), 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = open(c.pane, cabinet(bandages));
    EXPECT_EQ(game_messages(opened.harness->frame(ctrl_click(middle_of(EquipmentSlot::quick(1))), 1.0f)),
              (Messages{c.sent}));
  }
}

// A double click uses or equips a backpack item. With a container open it
// never stores one there: an item whose slot is taken stays where it is and
// the player is told so; an item no slot takes stays too, stored only in the
// player's own storage.
TEST(InventoryMoves, ADoubleClickWithAContainerOpenNeverStoresABackpackItemThere) {
  const proto::QuickSlotItems medkit{{EquipmentSlot::quick(1), {ItemKindTag::MediKit, 1}}};
  proto::EquippedItems armed = fixture_equipment();
  armed.insert_or_assign(EquipmentSlot::weapon_primary(),
                         proto::EquipmentItem{ItemKindTag::WeaponHornet, "Hornet", 1.0f, {}});
  armed.insert_or_assign(EquipmentSlot::weapon_secondary(),
                         proto::EquipmentItem{ItemKindTag::WeaponHornet, "Hornet", 1.0f, {}});
  msg::CargoMoveA stored;
  stored.cell = {0, 0};
  stored.count = 5;
  struct Case {
    const char* name;
    InventoryPane pane;
    proto::EquippedItems equipment;
    gfx::Point at;
    Messages sent;
    std::vector<Notice> told;
  };
  const std::vector<Case> cases = {
      {"a bandage, quick slot 4 holding a medkit",
       InventoryPane::Loot,
       fixture_equipment(),
       backpack_at(2, 2),
       {},
       {{"Quick slot 4 is taken", "Bandage stays in your backpack."}}},
      {"a Viper, both weapon slots taken",
       InventoryPane::Loot,
       armed,
       backpack_at(4, 0),
       {},
       {{"Both weapon slots are taken", "Viper stays in your backpack."}}},
      {"scrap, which no slot takes", InventoryPane::Loot, fixture_equipment(), backpack_at(0, 0), {}, {}},
      {"a bandage in storage, quick slot 4 holding a medkit",
       InventoryPane::Storage,
       fixture_equipment(),
       backpack_at(2, 2),
       {},
       {{"Quick slot 4 is taken", "Bandage stays in your backpack."}}},
      {"scrap into the player's own storage",
       InventoryPane::Storage,
       fixture_equipment(),
       backpack_at(0, 0),
       {stored},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proto::MenuState state = cabinet(medkit);
    std::get<proto::menu_state::Container>(state).equipment = c.equipment;
    Opened opened = open(c.pane, std::move(state));
    const std::vector<ui::UiAction> second = double_click(*opened.harness, c.at);
    EXPECT_EQ(game_messages(second), c.sent);
    EXPECT_EQ(notices(second), c.told);
  }
}

// Delete beside a container or storage drops the stack on the ground, which
// that pane does not show: once the world's state shows it gone from the
// backpack, the player is told where it went. A drop the world refused
// raises nothing, nor does one the ground pane shows.
TEST(InventoryMoves, DeleteBesideAContainerSaysTheStackWentToTheGround) {
  InventoryGrid without_scrap = fixture_backpack();
  without_scrap.items.erase(without_scrap.items.begin());
  ASSERT_EQ(without_scrap.items.front().kind, ItemKind(ItemKindTag::AmmoLightKinetic));
  const auto answer = [](InventoryPane pane, InventoryGrid backpack) {
    proto::MenuState state = pane == InventoryPane::Ground ? ground_state() : container_state(1, 0, 1);
    std::visit(
        [&](auto& held) {
          if constexpr (std::is_same_v<std::decay_t<decltype(held)>, proto::menu_state::Container>) {
            held.inventory = std::move(backpack);
          }
        },
        state);
    return state;
  };
  const std::vector<Notice> told = {
      {"Dropped on the ground", "Scrap x5 lies at your feet: I shows it under GROUND."}};
  struct Case {
    const char* name;
    InventoryPane pane;
    InventoryGrid answered;
    std::vector<Notice> expected;
  };
  const std::vector<Case> cases = {
      {"beside a container, dropped", InventoryPane::Loot, without_scrap, told},
      {"beside storage, dropped", InventoryPane::Storage, without_scrap, told},
      {"beside a container, refused", InventoryPane::Loot, fixture_backpack(), {}},
      {"with the ground in sight", InventoryPane::Ground, without_scrap, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = open(c.pane, answer(c.pane, fixture_backpack()));
    FrameInput del = FrameInput::press({gfx::Key::Delete});
    del.pointer = backpack_at(0, 0);
    const std::vector<ui::UiAction> pressed = opened.harness->frame(del, 0.1f);
    EXPECT_EQ(game_messages(pressed), (Messages{msg::TransferStack{{0, 0}, 5}}));
    EXPECT_TRUE(notices(pressed).empty()) << "not before the world has it";
    EXPECT_TRUE(opened.harness->offer(menu_update(answer(c.pane, c.answered))));
    EXPECT_EQ(notices(opened.harness->frame({}, 0.1f)), c.expected);
    // Told once; a later state raises nothing more.
    EXPECT_TRUE(opened.harness->offer(menu_update(answer(c.pane, c.answered))));
    EXPECT_TRUE(notices(opened.harness->frame({}, 0.1f)).empty());
  }
  // The world answers late, after the wait: nothing is said.
  Opened late = open(InventoryPane::Loot, answer(InventoryPane::Loot, fixture_backpack()));
  FrameInput del = FrameInput::press({gfx::Key::Delete});
  del.pointer = backpack_at(0, 0);
  (void)late.harness->frame(del, 0.1f);
  (void)late.harness->frame({}, static_cast<float>(screens::UnseenDrops::kAnswerSeconds) + 0.5f);
  EXPECT_TRUE(late.harness->offer(menu_update(answer(InventoryPane::Loot, without_scrap))));
  EXPECT_TRUE(notices(late.harness->frame({}, 0.1f)).empty());

  // Delete twice on one stack before the world answers: one stack dropped,
  // one notice.
  Opened twice = open(InventoryPane::Loot, answer(InventoryPane::Loot, fixture_backpack()));
  (void)twice.harness->frame(del, 0.1f);
  (void)twice.harness->frame({}, 0.5f);
  (void)twice.harness->frame(del, 0.1f);
  EXPECT_TRUE(twice.harness->offer(menu_update(answer(InventoryPane::Loot, without_scrap))));
  EXPECT_EQ(notices(twice.harness->frame({}, 0.1f)), told);
}

// One step of the window layer's events within a frame.
struct Step {
  enum Kind { Move, Press, Release } kind;
  gfx::Point at;
};

void play(gfx::InputState& window, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    window.move_pointer(step.at);
    if (step.kind == Step::Press) window.press_button(gfx::MouseButton::Left);
    if (step.kind == Step::Release) window.release_button(gfx::MouseButton::Left);
  }
}

// A slow frame holds a quick drag, whole or in part: what the press picks
// up, a grid's item or an equipped one, lies where it went down, not where
// the pointer was when the frame began; the drop lands where it came up.
TEST(InventoryMoves, ADragStartsWhereThePressWentDownOnASlowFrame) {
  msg::CargoMoveB take_bandages = taken(0, 0, 2);
  take_bandages.target = proto::GridPoint{5, 3};
  msg::CargoMoveB take_medkit = taken(1, 0, 1);
  take_medkit.target = proto::GridPoint{4, 3};
  const gfx::Point away{640.0f, 690.0f};
  struct Case {
    const char* name;
    std::vector<std::vector<Step>> frames;
    Messages sent;
  };
  const std::vector<Case> cases = {
      {"a page's item onto the backpack in one frame",
       {{{Step::Move, pane_at(1, 2)},
         {Step::Move, pane_at(0, 0)},
         {Step::Press, pane_at(0, 0)},
         {Step::Move, pane_at(0, 2)},
         {Step::Move, backpack_at(5, 2)},
         {Step::Release, backpack_at(5, 3)},
         {Step::Move, away}}},
       {take_bandages}},
      {"two drags chained, each pressed as its frame ended",
       {{{Step::Press, pane_at(0, 0)}, {Step::Move, pane_at(3, 3)}},
        {{Step::Release, backpack_at(5, 3)},
         {Step::Move, pane_at(1, 0)},
         {Step::Press, pane_at(1, 0)},
         {Step::Move, pane_at(4, 3)}},
        {{Step::Release, backpack_at(4, 3)}, {Step::Move, away}}},
       {take_bandages, take_medkit}},
      {"two whole drags in one frame",
       {{{Step::Press, pane_at(0, 0)},
         {Step::Move, pane_at(2, 2)},
         {Step::Release, backpack_at(5, 3)},
         {Step::Move, pane_at(1, 0)},
         {Step::Press, pane_at(1, 0)},
         {Step::Move, pane_at(3, 3)},
         {Step::Release, backpack_at(4, 3)},
         {Step::Move, away}}},
       {take_bandages, take_medkit}},
      {"the armour dragged out of its slot onto the backpack in one frame",
       {{{Step::Press, middle_of(EquipmentSlot::armor())},
         {Step::Move, backpack_at(0, 3)},
         {Step::Release, backpack_at(5, 3)},
         {Step::Move, away}}},
       {msg::UnequipSlot{EquipmentSlot::armor()}}},
      {"the armour pressed as the frame ended and let go on the page",
       {{{Step::Press, middle_of(EquipmentSlot::armor())}, {Step::Move, away}},
        {{Step::Release, pane_at(4, 3)}, {Step::Move, away}}},
       {msg::UnequipToPane{EquipmentSlot::armor(), 0}}},
      {"a tap on the page's item is a click only",
       {{{Step::Press, pane_at(0, 0)}, {Step::Release, pane_at(0, 0)}, {Step::Move, backpack_at(5, 3)}}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = open(InventoryPane::Loot, cabinet({}));
    gfx::InputState window;
    Messages sent;
    for (const std::vector<Step>& frame : c.frames) {
      play(window, frame);
      for (proto::ClientMessage& message : game_messages(opened.harness->frame(window, 0.2f))) {
        sent.push_back(std::move(message));
      }
    }
    EXPECT_EQ(sent, c.sent);
    EXPECT_FALSE(opened.screen->drag().pressed || opened.screen->drag().dragging);
    EXPECT_FALSE(opened.screen->equipment_drag().has_value());
  }
}

}  // namespace
}  // namespace ferrow::test::inventory_moves_test
