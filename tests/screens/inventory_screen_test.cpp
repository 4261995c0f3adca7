// The inventory overlay: its three forms and their menu requests, the
// layout, the loading state, page tabs, the keyboard cursor, drawing, and
// every gesture that turns into an item move.
#include "ferrow/screens/inventory_screen.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/layout_check.hpp"
#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/equipment_slots.hpp"

#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::test {
namespace {

namespace msg = proto::client_msg;
using screens::InventoryPane;
using screens::InventoryScreen;

// At 1280 x 720 the panel spans 160..1120 x 20..700 at scale 1: the backpack
// at (180, 105), the pane at (712, 105), the equipment column at x = 486 and
// the close box at (1076, 30).
constexpr gfx::Point kCloseBox{1090.0f, 45.0f};
constexpr gfx::Point kNowhere{640.0f, 690.0f};

gfx::Point backpack_at(int col, int row) {
  return {200.0f + 42.0f * static_cast<float>(col), 125.0f + 42.0f * static_cast<float>(row)};
}
gfx::Point pane_at(int col, int row) {
  return {732.0f + 42.0f * static_cast<float>(col), 125.0f + 42.0f * static_cast<float>(row)};
}
gfx::Point tab_at(int page) {
  return {737.0f + 54.0f * static_cast<float>(page), 630.0f};
}
// The middle of a slot's rectangle.
gfx::Point slot_at(const EquipmentSlot& slot) {
  for (const ui::SlotRect& rect : ui::equipment_slot_rects(486.0f, 105.0f)) {
    if (rect.slot == slot) return {rect.rect.x + rect.rect.w / 2.0f, rect.rect.y + rect.rect.h / 2.0f};
  }
  return {};
}

struct Opened {
  std::unique_ptr<ScreenHarness> harness = std::make_unique<ScreenHarness>();
  InventoryScreen* screen = nullptr;
  std::vector<ui::UiAction> first;  // what the first frame queued
};

Opened open(std::unique_ptr<InventoryScreen> screen, std::optional<proto::MenuState> state,
            std::unique_ptr<ScreenHarness> harness = std::make_unique<ScreenHarness>()) {
  Opened opened;
  opened.harness = std::move(harness);
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  opened.harness->stack().enter_root(probe_root(nothing_drawn));
  opened.screen = screen.get();
  EXPECT_TRUE(opened.harness->stack().push_overlay(std::move(screen)));
  if (state) {
    EXPECT_TRUE(opened.harness->offer(menu_update(std::move(*state))));
  }
  opened.first = opened.harness->frame({}, 1.0f);
  return opened;
}

Opened open_ground(std::optional<proto::MenuState> state = inventory_state()) {
  return open(std::make_unique<InventoryScreen>(), std::move(state));
}
Opened open_storage(std::optional<proto::MenuState> state = container_state(3, 0, 2)) {
  return open(std::make_unique<InventoryScreen>(kFixtureStorage, InventoryPane::Storage), std::move(state));
}
Opened open_loot(std::optional<proto::MenuState> state = container_state(1, 0, 1)) {
  return open(std::make_unique<InventoryScreen>(kFixtureLoot, InventoryPane::Loot), std::move(state));
}

FrameInput held_at(gfx::Point at) {
  FrameInput input;
  input.pointer = at;
  input.left_down = true;
  return input;
}
FrameInput released_at(gfx::Point at) {
  FrameInput input;
  input.pointer = at;
  input.left_released = true;
  return input;
}
FrameInput pointer_at(gfx::Point at) {
  FrameInput input;
  input.pointer = at;
  return input;
}

// Press at `from`, carry to `to`, release there; a second apart from any
// earlier press. Answers what the release frame queued.
std::vector<ui::UiAction> drag(ScreenHarness& harness, gfx::Point from, gfx::Point to,
                               const std::vector<gfx::Key>& keys_while_held = {}) {
  harness.frame(pointer_at(from), 1.0f);
  harness.frame(FrameInput::click(from));
  FrameInput carry = held_at(to);
  harness.frame(carry);
  if (!keys_while_held.empty()) {
    carry.keys = keys_while_held;
    harness.frame(carry);
  }
  return harness.frame(released_at(to));
}

std::vector<proto::ClientMessage> messages(const std::vector<ui::UiAction>& actions) {
  return game_messages(actions);
}

using Messages = std::vector<proto::ClientMessage>;

TEST(InventoryScreen, EachFormAsksForItsMenuOnceAndAgainAfterARefresh) {
  struct Case {
    const char* name;
    std::unique_ptr<InventoryScreen> screen;
    Messages first;
  };
  const proto::ClientMessage own = msg::OpenMenu{proto::menu_target::Inventory{}};
  const proto::ClientMessage storage = msg::OpenMenu{proto::menu_target::Container{kFixtureStorage, kFixtureStorage}};
  const proto::ClientMessage loot = msg::OpenMenu{proto::menu_target::Container{kFixtureLoot, kFixtureLoot}};
  std::vector<Case> cases;
  cases.push_back({"toggle form", std::make_unique<InventoryScreen>(), {own}});
  cases.push_back({"storage form", std::make_unique<InventoryScreen>(kFixtureStorage, InventoryPane::Storage),
                   {storage}});
  cases.push_back({"loot form", std::make_unique<InventoryScreen>(kFixtureLoot, InventoryPane::Loot), {loot}});
  cases.push_back({"already asked for",
                   std::make_unique<InventoryScreen>(kFixtureStorage, InventoryPane::Storage, true), {}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool asked_already = c.first.empty();
    Opened opened = open(std::move(c.screen), std::nullopt);
    EXPECT_EQ(messages(opened.first), c.first);
    EXPECT_TRUE(opened.harness->frame({}).empty());
    EXPECT_TRUE(opened.harness->offer(menu_refresh()));
    const Messages again = messages(opened.harness->frame({}));
    ASSERT_EQ(again.size(), 1u);
    if (!asked_already) {
      EXPECT_EQ(again, c.first);
    }
  }
}

TEST(InventoryScreen, LayoutAt1280x720) {
  Opened opened = open_ground();
  const InventoryScreen& screen = *opened.screen;
  EXPECT_EQ(screen.layout().scale, 1.0f);
  EXPECT_EQ(screen.layout().rect.x, 160.0f);
  EXPECT_EQ(screen.layout().rect.y, 20.0f);
  EXPECT_EQ(screen.backpack_origin(), (gfx::Point{180.0f, 105.0f}));
  EXPECT_EQ(screen.pane_origin(), (gfx::Point{712.0f, 105.0f}));
  const gfx::RecordingCanvas& canvas = opened.harness->draw();
  // Headings 5 px above the content top, the pane's named after it.
  const auto backpack = drawn_text(canvas, "INVENTORY");
  const auto ground = drawn_text(canvas, "GROUND");
  ASSERT_TRUE(ground.has_value());
  EXPECT_EQ(ground->baseline, (gfx::Point{712.0f, screen.layout().content.y - 5.0f}));
  ASSERT_TRUE(backpack.has_value());
  // The hint is centred under the empty ground grid's seven cells (292 px
  // without the last gutter), off their lines.
  const auto hint = drawn_text(canvas, "Drag items here to drop");
  ASSERT_TRUE(hint.has_value());
  gfx::RecordingCanvas measure({1280.0f, 720.0f});
  const float width = measure.measure_text(hint->text, gfx::Font::ui(), hint->size).width;
  EXPECT_NEAR(hint->baseline.x, 712.0f + (292.0f - width) / 2.0f, 0.01f);
  EXPECT_EQ(hint->baseline.y, 105.0f + 12 * 42.0f + 16.0f);
}

// The storage column is named once, by its heading: no second title stands
// under "STORAGE", focused or not, and its grid stands level with the
// backpack's as the other panes' grids do.
TEST(InventoryScreen, TheStorageColumnHasOneTitle) {
  Opened opened = open_storage();
  const InventoryScreen& screen = *opened.screen;
  EXPECT_EQ(screen.pane_origin().y, screen.backpack_origin().y);
  for (const bool focused : {false, true}) {
    SCOPED_TRACE(focused ? "focused" : "not focused");
    if (focused) opened.harness->frame(FrameInput::click(pane_at(0, 0)), 1.0f);
    ASSERT_EQ(opened.screen->cursor_in_pane(), focused);
    const gfx::RecordingCanvas& canvas = opened.harness->draw();
    ASSERT_TRUE(drawn_text(canvas, "STORAGE").has_value());
    for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
      std::string lower;
      for (const char c : text.text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (text.text != "STORAGE") {
        EXPECT_EQ(lower.find("storage"), std::string::npos) << text.text;
      }
    }
  }
}

TEST(InventoryScreen, WhileLoadingOnlyTheCloseBoxActs) {
  Opened opened = open_ground(std::nullopt);
  ScreenHarness& harness = *opened.harness;
  const gfx::RecordingCanvas& canvas = harness.draw();
  const auto loading = drawn_text(canvas, "Loading...");
  ASSERT_TRUE(loading.has_value());
  EXPECT_EQ(loading->baseline, (gfx::Point{opened.screen->layout().content.x, opened.screen->layout().content.y}));
  EXPECT_EQ(loading->baseline.y, 90.0f);
  struct Case {
    const char* name;
    FrameInput input;
  };
  const std::vector<Case> ignored = {
      {"a press on the backpack", FrameInput::click(backpack_at(0, 0))},
      {"Escape", FrameInput::press({gfx::Key::Escape})},
      {"the inventory key", FrameInput::press({gfx::Key::I})},
      {"Delete", FrameInput::press({gfx::Key::Delete})},
  };
  for (const Case& c : ignored) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(harness.frame(c.input, 1.0f).empty());
  }
  EXPECT_EQ(action_tags(harness.frame(FrameInput::click(kCloseBox))), (std::vector<std::uint8_t>{kCloseTag}));
}

TEST(InventoryScreen, StatesItTakesAndKeeps) {
  // A second container state with another initial page keeps the selection.
  Opened storage = open_storage(container_state(3, 1, 3));
  EXPECT_EQ(storage.screen->selected_page(), 1);
  EXPECT_TRUE(storage.harness->offer(menu_update(container_state(3, 2, 3))));
  EXPECT_EQ(storage.screen->selected_page(), 1);
  // Another station's state is consumed and dropped.
  EXPECT_TRUE(storage.harness->offer(menu_update(proto::menu_state::HackTerminal{true, false})));
  EXPECT_TRUE(std::holds_alternative<proto::menu_state::Container>(*storage.screen->state()));
  // An inventory state in a loot form: no page grid, the heading "LOOT".
  Opened loot = open_loot(inventory_state());
  const gfx::RecordingCanvas& canvas = loot.harness->draw();
  EXPECT_TRUE(drawn_text(canvas, "LOOT").has_value());
  EXPECT_TRUE(messages(loot.harness->frame(FrameInput::click(pane_at(0, 0)))).empty());
  // A named container heads its pane with the name.
  Opened named = open_loot(container_state(1, 0, 1, "Supply Crate"));
  EXPECT_TRUE(drawn_text(named.harness->draw(), "Supply Crate").has_value());
}

// The game loop hands a capturing menu the held direction keys every frame:
// the cursor steps once per press on each axis.
TEST(InventoryScreen, AHeldDirectionMovesTheCursorOncePerPress) {
  constexpr float kDiagonal = 0.70710677f;
  FrameInput down;
  down.movement = {0.0f, 1.0f};
  FrameInput down_right;
  down_right.movement = {kDiagonal, kDiagonal};
  FrameInput arrow = FrameInput::press({gfx::Key::Down});
  arrow.movement = down.movement;
  const FrameInput rest;
  struct Case {
    const char* name;
    std::vector<FrameInput> frames;
    GridCell expected;
  };
  const std::vector<Case> cases = {
      {"S held for half a second", std::vector<FrameInput>(30, down), {0, 1}},
      {"S pressed twice", {down, rest, down}, {0, 2}},
      {"S held, then D pressed with it", {down, down, down_right, down_right}, {1, 1}},
      {"the down arrow held", {arrow, down, down}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = open_storage();
    for (const FrameInput& frame : c.frames) opened.harness->frame(frame);
    EXPECT_EQ(opened.screen->backpack_cursor(), c.expected);
  }
}

TEST(InventoryScreen, KeyboardCursorWrapsInTheFocusedGrid) {
  struct Case {
    const char* name;
    FrameInput input;
    GridCell expected;
  };
  FrameInput left_axis;
  left_axis.movement = {-0.8f, 0.0f};
  FrameInput weak_axis;
  weak_axis.movement = {0.4f, 0.0f};
  const std::vector<Case> cases = {
      {"axis -0.8 from x 0 wraps to the last column", left_axis, {5, 0}},
      {"axis 0.4 stays", weak_axis, {0, 0}},
      {"the left arrow wraps", FrameInput::press({gfx::Key::Left}), {5, 0}},
      {"the up arrow wraps to the last row", FrameInput::press({gfx::Key::Up}), {0, 3}},
      {"the down arrow", FrameInput::press({gfx::Key::Down}), {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = open_storage();
    opened.harness->frame(c.input);
    EXPECT_EQ(opened.screen->backpack_cursor(), c.expected);
    EXPECT_FALSE(opened.screen->cursor_in_pane());
  }
  // A press on the page moves the focus and the pane cursor there; the
  // arrows then move that one (5 x 4 page).
  Opened opened = open_storage();
  opened.harness->frame(FrameInput::click(pane_at(4, 3)), 1.0f);
  EXPECT_TRUE(opened.screen->cursor_in_pane());
  opened.harness->frame(FrameInput::press({gfx::Key::Right}));
  EXPECT_EQ(opened.screen->pane_cursor(), (GridCell{0, 3}));
  EXPECT_EQ(opened.screen->backpack_cursor(), (GridCell{0, 0}));
}

// A held arrow steps the cursor at the system's repeat rate: each repeat is
// a press of its own.
TEST(InventoryScreen, AHeldArrowStepsTheCursorAtEachRepeat) {
  constexpr int kRepeats = 3;
  Opened opened = open_storage();
  opened.harness->frame({}, 1.0f);
  ASSERT_EQ(opened.screen->backpack_cursor(), (GridCell{0, 0}));
  gfx::InputState window;
  // The press, then a repeat in each following frame, 40 ms apart.
  window.press_key(gfx::Key::Right);
  for (int frame = 0; frame <= kRepeats; ++frame) {
    if (frame > 0) window.press_key(gfx::Key::Right, /*repeat=*/true);
    (void)opened.harness->frame(window, 0.04f);
  }
  EXPECT_EQ(opened.screen->backpack_cursor(), (GridCell{kRepeats + 1, 0}));
}

// Every arrow press steps the cursor, also two in one frame (a slow frame,
// a burst), and in the order typed among the frame's other keys: Enter acts
// on the cell the cursor was on when it was typed.
TEST(InventoryScreen, EachArrowPressStepsInTheOrderTyped) {
  msg::CargoMoveB take;
  take.cell = {2, 1};
  take.count = 7;
  take.item_byte = 1;
  struct Case {
    const char* name;
    std::vector<gfx::Key> from_corner;  // typed in one frame with the cursor at (0, 0)
    Messages sent;
    GridCell after;
  };
  const std::vector<Case> cases = {
      {"two rights and a down, then Enter", {gfx::Key::Right, gfx::Key::Right, gfx::Key::Down, gfx::Key::Return},
       {take}, {2, 1}},
      {"Enter before the arrows acts where the cursor was", {gfx::Key::Return, gfx::Key::Right, gfx::Key::Down}, {},
       {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = open_storage(container_state(3, 0, 2));
    ScreenHarness& harness = *opened.harness;
    harness.frame(FrameInput::press({gfx::Key::PageDown}), 0.5f);
    harness.frame(FrameInput::press({gfx::Key::Tab}), 0.5f);
    ASSERT_EQ(opened.screen->pane_cursor(), (GridCell{0, 0}));
    EXPECT_EQ(messages(harness.frame(FrameInput::press(c.from_corner), 0.5f)), c.sent);
    EXPECT_EQ(opened.screen->pane_cursor(), c.after);
  }
  // The scrap at (2, 1) taken by Enter typed before the arrow that leaves it.
  Opened opened = open_storage(container_state(3, 0, 2));
  ScreenHarness& harness = *opened.harness;
  for (const gfx::Key key : {gfx::Key::PageDown, gfx::Key::Tab, gfx::Key::Right, gfx::Key::Down})
    harness.frame(FrameInput::press({key}), 0.5f);
  harness.frame(FrameInput::press({gfx::Key::Right}), 0.5f);
  EXPECT_EQ(messages(harness.frame(FrameInput::press({gfx::Key::Return, gfx::Key::Right}), 0.5f)), (Messages{take}));
  EXPECT_EQ(opened.screen->pane_cursor(), (GridCell{3, 1}));
}

TEST(InventoryScreen, PageTabsSelectUnlockedPagesAndStayInsideThePanel) {
  Opened opened = open_storage(container_state(3, 0, 2));
  ScreenHarness& harness = *opened.harness;
  harness.frame(FrameInput::click(tab_at(2)), 1.0f);
  EXPECT_EQ(opened.screen->selected_page(), 0) << "page 3 is locked";
  harness.frame(FrameInput::click(tab_at(1)), 1.0f);
  EXPECT_EQ(opened.screen->selected_page(), 1);
  {
    const gfx::RecordingCanvas& canvas = harness.draw();
    const auto fills = canvas.all<gfx::RecordingCanvas::FillRect>();
    const auto fill_at = [&](float x) {
      return std::find_if(fills.begin(), fills.end(), [&](const auto& f) {
        return f.rect == gfx::Rect{x, 628.0f, 50.0f, 22.0f};
      });
    };
    ASSERT_NE(fill_at(766.0f), fills.end());
    EXPECT_EQ(fill_at(766.0f)->color, (gfx::Color{0.235f, 0.353f, 0.627f, 1.0f})) << "selected";
    ASSERT_NE(fill_at(820.0f), fills.end());
    EXPECT_EQ(fill_at(820.0f)->color, (gfx::Color{0.059f, 0.059f, 0.098f, 1.0f})) << "locked";
    const auto texts = canvas.all<gfx::RecordingCanvas::Text>();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& text) {
      return text.text == "3" && text.baseline == gfx::Point{840.0f, 644.0f} &&
             text.color == gfx::Color{0.165f, 0.165f, 0.227f, 1.0f};
    }));
  }
  // Ten pages, all unlocked: seven tabs fit the pane's 388 px, so six are
  // drawn and hit and the seventh place says "+4".
  Opened many = open_storage(container_state(10, 0, 10));
  EXPECT_EQ(many.screen->page_tabs().size(), 6u);
  const auto many_texts = many.harness->draw().all<gfx::RecordingCanvas::Text>();
  const auto tab_label = [&](const char* label) {
    return std::any_of(many_texts.begin(), many_texts.end(),
                       [&](const auto& t) { return t.text == label && t.baseline.y == 644.0f; });
  };
  EXPECT_TRUE(tab_label("6"));
  EXPECT_FALSE(tab_label("7"));
  EXPECT_TRUE(tab_label("+4"));
  many.harness->frame(FrameInput::click(tab_at(6)), 1.0f);
  EXPECT_EQ(many.screen->selected_page(), 0);
}

TEST(InventoryScreen, LootPaneShowsAndUsesTheSelectedPage) {
  // Two pages, the second selected: its scrap x7 at (2, 1) is drawn and taken.
  Opened opened = open_loot(container_state(2, 1, 2));
  const gfx::RecordingCanvas& canvas = opened.harness->draw();
  const auto texts = canvas.all<gfx::RecordingCanvas::Text>();
  // In the pane's grid, above the page tabs (whose labels are "1" and "2").
  const auto in_pane = [&](const char* content) {
    return std::any_of(texts.begin(), texts.end(), [&](const auto& text) {
      return text.text == content && text.baseline.x >= 712.0f && text.baseline.y < 628.0f;
    });
  };
  EXPECT_TRUE(in_pane("7"));
  EXPECT_FALSE(in_pane("2")) << "page 0's stack of two is not drawn";
  FrameInput quick = FrameInput::click(pane_at(2, 1));
  quick.ctrl = true;
  msg::CargoMoveB take;
  take.cell = {2, 1};
  take.count = 7;
  take.item_byte = 1;
  EXPECT_EQ(messages(opened.harness->frame(quick, 1.0f)), (Messages{take}));
}

TEST(InventoryScreen, LootWithSeveralPagesHasTabsThatReachEachPage) {
  // One page: no tabs, the grid has the pane's whole height.
  Opened single = open_loot(container_state(1, 0, 1));
  EXPECT_TRUE(single.screen->page_tabs().empty());
  // Three pages: a tab each, as in storage; the third is reached by its tab.
  Opened opened = open_loot(container_state(3, 0, 3, "Supply Crate"));
  ASSERT_EQ(opened.screen->page_tabs().size(), 3u);
  EXPECT_EQ(opened.screen->page_tabs()[0], (gfx::Rect{712.0f, 628.0f, 50.0f, 22.0f}));
  EXPECT_LE(opened.screen->pane_view().box.y + opened.screen->pane_view().box.h, 628.0f)
      << "the grid keeps clear of the tabs";
  opened.harness->frame(FrameInput::click(tab_at(2)), 1.0f);
  EXPECT_EQ(opened.screen->selected_page(), 2);
  const auto texts = opened.harness->draw().all<gfx::RecordingCanvas::Text>();
  for (const char* label : {"1", "2", "3"}) {
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&](const auto& t) { return t.text == label && t.baseline.y == 644.0f; }))
        << "tab " << label;
  }
  // The weapon scrap of page 3 at (1, 3) is what a quick move now takes.
  FrameInput quick = FrameInput::click(pane_at(1, 3));
  quick.ctrl = true;
  const Messages sent = messages(opened.harness->frame(quick, 1.0f));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(std::get<msg::CargoMoveB>(sent[0]).item_byte, 2);
}

TEST(InventoryScreen, APageWithoutCellsShowsItsFrameAndEmpty) {
  Opened opened = open_loot(empty_page_loot_state());
  const gfx::RecordingCanvas& canvas = opened.harness->draw();
  const std::optional<gfx::RecordingCanvas::Text> empty = drawn_text(canvas, "Empty");
  ASSERT_TRUE(empty.has_value());
  EXPECT_GE(empty->baseline.x, 712.0f) << "in the pane";
  const auto outlines = canvas.all<gfx::RecordingCanvas::RectOutline>();
  EXPECT_TRUE(std::any_of(outlines.begin(), outlines.end(), [](const auto& o) {
    return o.rect.x == 712.0f && o.rect.y == 105.0f && o.rect.w > 0.0f && o.rect.h > 0.0f;
  })) << "the page's frame";
  // The pane is what this page changes (the backpack's items show their
  // codes here, without an icon sheet).
  for (const gfx::LayoutFinding& finding :
       gfx::check_layout(canvas, opened.harness->size(), std::vector<gfx::Font>{gfx::Font::ui()})) {
    if (finding.first_rect.x >= 712.0f) ADD_FAILURE() << gfx::describe(finding);
  }
  EXPECT_TRUE(messages(opened.harness->frame(FrameInput::click(pane_at(0, 0)), 1.0f)).empty());
}

TEST(InventoryScreen, GroundDropsAreSentAtTheDropAndNeverAgain) {
  Opened opened = open_ground();
  ScreenHarness& harness = *opened.harness;
  // Scrap x5 from (0, 0) and electronics x4 from (1, 2) onto the ground.
  EXPECT_EQ(messages(drag(harness, backpack_at(0, 0), pane_at(3, 3))),
            (Messages{msg::TransferStack{{0, 0}, 5}}));
  EXPECT_EQ(messages(drag(harness, backpack_at(1, 2), pane_at(0, 0))),
            (Messages{msg::TransferStack{{1, 2}, 4}}));
  // The ground echoes both, packed from its top-left; the backpack no longer shows them.
  ASSERT_EQ(opened.screen->ground().items.size(), 2u);
  EXPECT_EQ(opened.screen->ground().items[1].x, 1);
  EXPECT_TRUE(messages(drag(harness, backpack_at(0, 0), pane_at(3, 3))).empty()) << "already dropped";
  // A state from before the server dropped them shows the scrap again; the
  // echo goes, and laying it down once more is one more drop, sent at once.
  EXPECT_TRUE(harness.offer(menu_update(inventory_state())));
  EXPECT_TRUE(opened.screen->ground().items.empty());
  EXPECT_EQ(messages(drag(harness, backpack_at(0, 0), pane_at(3, 3))),
            (Messages{msg::TransferStack{{0, 0}, 5}}));
  // Closing sends nothing more.
  EXPECT_EQ(action_tags(harness.frame(FrameInput::press({gfx::Key::Escape}), 1.0f)),
            (std::vector<std::uint8_t>{kCloseTag}));
}

// The world answers the player's own inventory with the ground where the
// player stands, as a container's one page: the ground pane shows what lies
// there, and a stack on it goes back into the backpack by a drag or the
// quick move, while a stack laid on it is still dropped.
TEST(InventoryScreen, TheGroundTheServerSendsShowsItsStacksAndGivesThemBack) {
  const auto take = [](std::optional<proto::GridPoint> to) {
    msg::CargoMoveB taken;
    taken.cell = {0, 0};
    taken.count = 2;
    taken.target = to;
    return proto::ClientMessage{taken};
  };
  FrameInput ctrl_click = FrameInput::click(pane_at(0, 0));
  ctrl_click.ctrl = true;
  struct Case {
    const char* name;
    std::function<std::vector<ui::UiAction>(ScreenHarness&)> gesture;
    Messages expected;
  };
  const std::vector<Case> cases = {
      {"the electronics dragged onto the backpack",
       [](ScreenHarness& harness) { return drag(harness, pane_at(0, 0), backpack_at(5, 3)); },
       {take(proto::GridPoint{5, 3})}},
      {"Control-click on the electronics", [&](ScreenHarness& harness) { return harness.frame(ctrl_click, 1.0f); },
       {take(std::nullopt)}},
      {"the scrap laid on the ground",
       [](ScreenHarness& harness) { return drag(harness, backpack_at(0, 0), pane_at(3, 3)); },
       {msg::TransferStack{{0, 0}, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Electronics x2 lie at (0, 0) of the ground.
    Opened opened = open_ground(container_state(1, 0, 1, "GROUND"));
    ASSERT_EQ(opened.screen->ground().items.size(), 1u);
    EXPECT_EQ(opened.screen->ground().items[0].kind, ItemKind(ItemKindTag::Electronics));
    EXPECT_EQ(messages(c.gesture(*opened.harness)), c.expected);
    EXPECT_FALSE(opened.screen->drag().dragging.has_value());
  }
  // The pane shows the stack and no drop hint over it.
  Opened shown = open_ground(container_state(1, 0, 1, "GROUND"));
  const gfx::RecordingCanvas& canvas = shown.harness->draw();
  EXPECT_TRUE(drawn_text(canvas, "GROUND").has_value());
  EXPECT_FALSE(drawn_text(canvas, "Drag items here to drop").has_value());
}

TEST(InventoryScreen, DragsAndReleases) {
  const proto::ClientMessage store_target = [] {
    msg::CargoMoveA store;
    store.cell = {0, 0};
    store.count = 5;
    store.item_byte = 0;
    store.target = proto::GridPoint{3, 2};
    store.rotation = *wire::BoundedIndex<4>::from(1u);
    return store;
  }();
  struct Case {
    const char* name;
    bool storage;
    gfx::Point from;
    gfx::Point to;
    std::vector<gfx::Key> keys;
    Messages expected;
  };
  const std::vector<Case> cases = {
      {"backpack to backpack", false, backpack_at(0, 0), backpack_at(5, 3), {},
       {msg::GridMove{{0, 0}, {5, 3}, {}}}},
      {"onto the same cell after a turn", false, backpack_at(0, 0), backpack_at(0, 0), {gfx::Key::R}, {}},
      {"Delete over the electronics while dragging", false, backpack_at(0, 0), backpack_at(1, 2), {gfx::Key::Delete},
       {msg::GridMove{{0, 0}, {1, 2}, {}}}},
      {"backpack to page (3, 2), turned once", true, backpack_at(0, 0), pane_at(3, 2), {gfx::Key::R},
       {store_target}},
      {"page to page", true, pane_at(0, 0), pane_at(2, 2), {}, {msg::PaneMove{0, 0, 2, 2, {}, 0}}},
      {"Viper onto the primary slot", false, backpack_at(4, 0), slot_at(EquipmentSlot::weapon_primary()), {},
       {msg::EquipFromGrid{{4, 0}, EquipmentSlot::weapon_primary()}}},
      {"scrap onto the primary slot", false, backpack_at(0, 0), slot_at(EquipmentSlot::weapon_primary()), {}, {}},
      {"page item onto quick slot 0 (refused)", true, pane_at(0, 0), slot_at(EquipmentSlot::quick(0)), {}, {}},
      {"outside every grid and slot", false, backpack_at(0, 0), kNowhere, {}, {}},
      {"equipped armour onto its own slot", false, slot_at(EquipmentSlot::armor()),
       slot_at(EquipmentSlot::armor()), {}, {}},
      {"equipped armour onto the backpack", false, slot_at(EquipmentSlot::armor()), backpack_at(5, 3), {},
       {msg::UnequipSlot{EquipmentSlot::armor()}}},
      {"equipped armour onto the page", true, slot_at(EquipmentSlot::armor()), pane_at(1, 1), {},
       {msg::UnequipToPane{EquipmentSlot::armor(), 0}}},
      {"bandages to quick slot 0", false, slot_at(EquipmentSlot::quick(1)), slot_at(EquipmentSlot::quick(0)), {},
       {msg::MoveEquipped{EquipmentSlot::quick(1), EquipmentSlot::quick(0)}}},
      {"bandages onto the armour slot", false, slot_at(EquipmentSlot::quick(1)), slot_at(EquipmentSlot::armor()),
       {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = c.storage ? open_storage() : open_ground();
    EXPECT_EQ(messages(drag(*opened.harness, c.from, c.to, c.keys)), c.expected);
    EXPECT_FALSE(opened.screen->drag().dragging.has_value());
    EXPECT_FALSE(opened.screen->equipment_drag().has_value());
  }
}

TEST(InventoryScreen, RightPressCancelsADragAndNothingElse) {
  Opened opened = open_ground();
  ScreenHarness& harness = *opened.harness;
  // Drag the armour repair kit and cancel it over the weapon kit.
  harness.frame(FrameInput::click(backpack_at(2, 0)), 1.0f);
  harness.frame(held_at(backpack_at(3, 1)));
  ASSERT_TRUE(opened.screen->drag().dragging.has_value());
  FrameInput cancel = held_at(backpack_at(3, 1));
  cancel.right_pressed = true;
  EXPECT_TRUE(messages(harness.frame(cancel)).empty());
  EXPECT_FALSE(opened.screen->drag().dragging.has_value());
  // An equipped item's drag ends the same way.
  harness.frame(FrameInput::click(slot_at(EquipmentSlot::armor())), 1.0f);
  ASSERT_TRUE(opened.screen->equipment_drag().has_value());
  FrameInput cancel_slot = held_at(backpack_at(0, 3));
  cancel_slot.right_pressed = true;
  EXPECT_TRUE(messages(harness.frame(cancel_slot)).empty());
  EXPECT_FALSE(opened.screen->equipment_drag().has_value());
}

TEST(InventoryScreen, ShortcutsOverBackpackItems) {
  const auto take_none = [](std::uint8_t x, std::uint8_t y, std::uint32_t count) {
    msg::CargoMoveA store;
    store.cell = {x, y};
    store.count = count;
    return proto::ClientMessage{store};
  };
  struct Case {
    const char* name;
    bool storage;
    gfx::Point at;
    FrameInput gesture;  // at `at`
    bool double_press;
    Messages expected;
  };
  FrameInput right;
  right.right_pressed = true;
  FrameInput del = FrameInput::press({gfx::Key::Delete});
  FrameInput ctrl_click = FrameInput::click({});
  ctrl_click.ctrl = true;
  const std::vector<Case> cases = {
      {"right press on the armour kit", false, backpack_at(2, 1), right, false, {msg::UseArmorRepairKit{}}},
      {"right press on the weapon kit", false, backpack_at(3, 0), right, false, {msg::UseWeaponRepairKit{}}},
      {"right press on scrap", false, backpack_at(0, 0), right, false, {}},
      {"Delete in a storage form", true, backpack_at(1, 2), del, false, {msg::TransferStack{{1, 2}, 4}}},
      {"Delete over an empty cell", false, backpack_at(5, 3), del, false, {}},
      {"double click on ammunition", false, backpack_at(1, 0), {}, true,
       {msg::UseAmmoItem{ItemKind(ItemKindTag::AmmoLightKinetic)}}},
      {"double click on the weapon kit", false, backpack_at(3, 1), {}, true, {msg::UseWeaponRepairKit{}}},
      {"double click on the Viper", false, backpack_at(5, 1), {}, true,
       {msg::EquipFromGrid{{4, 0}, EquipmentSlot::weapon_primary()}}},
      {"double click on scrap, storage", true, backpack_at(0, 0), {}, true, {take_none(0, 0, 5)}},
      {"double click on scrap, ground", false, backpack_at(0, 0), {}, true, {}},
      {"double click on the armour slot", false, slot_at(EquipmentSlot::armor()), {}, true,
       {msg::UnequipSlot{EquipmentSlot::armor()}}},
      {"Control-click on scrap, ground", false, backpack_at(0, 0), ctrl_click, false,
       {msg::TransferStack{{0, 0}, 5}}},
      {"Control-click on scrap, storage", true, backpack_at(0, 0), ctrl_click, false, {take_none(0, 0, 5)}},
      {"Control-click on the grenade", false, backpack_at(0, 2), ctrl_click, false,
       {msg::EquipFromGrid{{0, 2}, EquipmentSlot::quick(0)}}},
      {"Control-click on the armour slot, ground", false, slot_at(EquipmentSlot::armor()), ctrl_click, false,
       {msg::UnequipSlot{EquipmentSlot::armor()}}},
      {"Control-click on the armour slot, storage", true, slot_at(EquipmentSlot::armor()), ctrl_click, false,
       {msg::UnequipToPane{EquipmentSlot::armor(), 0}}},
      {"Control-click on the page's electronics", true, pane_at(0, 0), ctrl_click, false,
       {[] {
         msg::CargoMoveB take;
         take.cell = {0, 0};
         take.count = 2;
         return proto::ClientMessage{take};
       }()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = c.storage ? open_storage() : open_ground();
    FrameInput gesture = c.double_press ? FrameInput::click(c.at) : c.gesture;
    gesture.pointer = c.at;
    if (c.double_press) {
      EXPECT_TRUE(messages(opened.harness->frame(gesture)).empty());
      opened.harness->frame(released_at(c.at), 0.05f);
      gesture.pointer.x += 6.0f;
      EXPECT_EQ(messages(opened.harness->frame(gesture, 0.1f)), c.expected);
    } else {
      EXPECT_EQ(messages(opened.harness->frame(gesture)), c.expected);
    }
    // No gesture here leaves a drag behind.
    EXPECT_FALSE(opened.screen->drag().dragging.has_value());
  }
}

TEST(InventoryScreen, DoubleClickNeedsTwoCloseQuickPlainPresses) {
  struct Case {
    const char* name;
    float gap_seconds;
    float offset;
    bool ctrl;
    std::size_t sent;
  };
  const std::vector<Case> cases = {
      {"0.25 s and 9 px apart", 0.25f, 9.0f, false, 1},
      {"0.35 s apart", 0.35f, 0.0f, false, 0},
      {"10 px apart", 0.1f, 10.0f, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = open_ground();
    const gfx::Point at = backpack_at(1, 0);
    opened.harness->frame(FrameInput::click(at));
    FrameInput second = FrameInput::click({at.x + c.offset, at.y});
    EXPECT_EQ(messages(opened.harness->frame(second, c.gap_seconds)).size(), c.sent);
  }
  // A third quick press does not make a second double click; a Control
  // press does not count at all.
  Opened opened = open_ground();
  const gfx::Point at = backpack_at(1, 0);
  EXPECT_TRUE(messages(opened.harness->frame(FrameInput::click(at), 0.05f)).empty());
  EXPECT_EQ(messages(opened.harness->frame(FrameInput::click(at), 0.05f)).size(), 1u);
  EXPECT_TRUE(messages(opened.harness->frame(FrameInput::click(at), 0.05f)).empty());
  FrameInput ctrl_then = FrameInput::click(backpack_at(5, 3));
  opened.harness->frame(ctrl_then, 1.0f);
  ctrl_then.ctrl = true;
  EXPECT_TRUE(messages(opened.harness->frame(ctrl_then, 0.05f)).empty());
}

// A touchpad tap (press and release in one frame) is a click on a page tab, a
// slot and a grid item: two taps 100 ms apart make a double click, and no
// drag is left on the pointer.
TEST(InventoryScreen, ATapIsAClickOnATabASlotAndAGridItem) {
  struct Case {
    const char* name;
    gfx::Point at;
    int taps;
    Messages expected;
    std::uint8_t page;
  };
  const std::vector<Case> cases = {
      {"a tap on a page tab selects its page", tab_at(1), 1, {}, 1},
      {"two taps on the armour slot unequip it", slot_at(EquipmentSlot::armor()), 2,
       {msg::UnequipSlot{EquipmentSlot::armor()}}, 0},
      {"two taps on the Viper equip it", backpack_at(5, 1), 2,
       {msg::EquipFromGrid{{4, 0}, EquipmentSlot::weapon_primary()}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = open_storage();
    FrameInput tap;
    tap.pointer = c.at;
    tap.left_pressed = true;
    tap.left_released = true;
    Messages sent;
    for (int i = 0; i < c.taps; ++i) {
      for (const proto::ClientMessage& m : messages(opened.harness->frame(tap, 0.1f))) sent.push_back(m);
      EXPECT_FALSE(opened.screen->equipment_drag().has_value()) << "tap " << i;
      EXPECT_FALSE(opened.screen->drag().pressed || opened.screen->drag().dragging) << "tap " << i;
    }
    EXPECT_EQ(sent, c.expected);
    EXPECT_EQ(opened.screen->selected_page(), c.page);
  }
}

// Storage by the keys alone: Page Down and Page Up walk the unlocked pages,
// Tab moves the cursor to the other grid, Enter takes the highlighted item out
// of the page or stores the highlighted backpack item there; the hint names
// these keys.
TEST(InventoryScreen, StorageByTheKeysAlone) {
  Opened opened = open_storage(container_state(3, 0, 2));
  ScreenHarness& harness = *opened.harness;
  const auto key = [&](gfx::Key k) { return messages(harness.frame(FrameInput::press({k}), 0.5f)); };
  key(gfx::Key::PageDown);
  EXPECT_EQ(opened.screen->selected_page(), 1);
  key(gfx::Key::PageDown);
  EXPECT_EQ(opened.screen->selected_page(), 1) << "page 3 is locked";
  key(gfx::Key::PageUp);
  EXPECT_EQ(opened.screen->selected_page(), 0);
  key(gfx::Key::PageDown);
  key(gfx::Key::Tab);
  EXPECT_TRUE(opened.screen->cursor_in_pane());
  key(gfx::Key::Right);
  key(gfx::Key::Right);
  key(gfx::Key::Down);
  ASSERT_EQ(opened.screen->pane_cursor(), (GridCell{2, 1}));
  msg::CargoMoveB take;
  take.cell = {2, 1};
  take.count = 7;
  take.item_byte = 1;
  EXPECT_EQ(key(gfx::Key::Return), (Messages{take})) << "the page's scrap taken";
  key(gfx::Key::Tab);
  EXPECT_FALSE(opened.screen->cursor_in_pane());
  msg::CargoMoveA store;
  store.cell = {0, 0};
  store.count = 5;
  store.item_byte = 1;
  EXPECT_EQ(key(gfx::Key::Return), (Messages{store})) << "the backpack's scrap stored";
  const std::string hint = opened.screen->key_hint();
  for (const char* named : {"Tab", "Enter", "PgUp/PgDn", "Esc"}) {
    EXPECT_NE(hint.find(named), std::string::npos) << named;
  }
  bool drawn = false;
  for (const auto& text : harness.draw().all<gfx::RecordingCanvas::Text>()) {
    drawn = drawn || text.text.find("PgUp/PgDn") != std::string::npos;
  }
  EXPECT_TRUE(drawn);
}

// The hint names Enter once, as the pane uses it: across to a second grid
// when there is one, else on the backpack's item; and it stands whole on one
// line at 1024x600, the storage's page keys included.
TEST(InventoryScreen, TheKeyHintNamesEnterOnceAsThePaneUsesItOnOneLine) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<InventoryScreen>()> screen;
    proto::MenuState state;
    std::string_view enter;
  };
  const auto toggle = [] { return std::make_unique<InventoryScreen>(); };
  const std::vector<Case> cases = {
      {"backpack alone", toggle, inventory_state(), "Enter: Use/Equip"},
      {"the world's ground beside it", toggle, ground_state(), "Enter: Drop/Pick up"},
      {"storage of three pages",
       [] { return std::make_unique<InventoryScreen>(kFixtureStorage, InventoryPane::Storage); },
       container_state(3, 0, 2), "Enter: Store/Take"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = open(c.screen(), c.state, std::make_unique<ScreenHarness>(gfx::Point{1024, 600}));
    const std::string hint = opened.screen->key_hint();
    const std::size_t enter = hint.find("Enter:");
    ASSERT_NE(enter, std::string::npos) << hint;
    EXPECT_EQ(hint.find("Enter:", enter + 1), std::string::npos) << hint;
    EXPECT_NE(hint.find(c.enter), std::string::npos) << hint;
    std::vector<std::string> lines;
    for (const auto& text : opened.harness->draw().all<gfx::RecordingCanvas::Text>()) {
      if (text.text.find("I/Esc: Close") != std::string::npos || text.text.starts_with("Arrows:")) {
        lines.push_back(text.text);
      }
    }
    EXPECT_EQ(lines, std::vector<std::string>{hint});
  }
}

TEST(InventoryScreen, ThrowableQuickMoveFollowsQuickSlotZero) {
  struct Case {
    const char* name;
    bool storage;
    std::optional<ItemKind> in_slot;
    proto::ClientMessage expected;
  };
  const proto::ClientMessage equip = msg::EquipFromGrid{{0, 2}, EquipmentSlot::quick(0)};
  msg::CargoMoveA store;
  store.cell = {0, 2};
  store.count = 2;
  const std::vector<Case> cases = {
      {"same kind already there", false, ItemKind(ItemKindTag::GrenadeFrag), equip},
      {"another throwable there, storage", true, ItemKind(ItemKindTag::GrenadeSmoke), store},
      {"another throwable there, ground", false, ItemKind(ItemKindTag::GrenadeSmoke),
       msg::TransferStack{{0, 2}, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proto::MenuState state = c.storage ? container_state(1, 0, 1) : inventory_state();
    std::visit(
        [&](auto& s) {
          if constexpr (std::is_same_v<std::decay_t<decltype(s)>, proto::menu_state::Inventory>) {
            s.value.quick_slots[EquipmentSlot::quick(0)] = {*c.in_slot, 1};
          } else if constexpr (std::is_same_v<std::decay_t<decltype(s)>, proto::menu_state::Container>) {
            s.quick_slots[EquipmentSlot::quick(0)] = {*c.in_slot, 1};
          }
        },
        state);
    Opened opened = c.storage ? open_storage(state) : open_ground(state);
    FrameInput click = FrameInput::click(backpack_at(0, 2));
    click.ctrl = true;
    EXPECT_EQ(messages(opened.harness->frame(click)), (Messages{c.expected}));
  }
}

TEST(InventoryScreen, CloseKeysAndCloseBoxDropTheDrag) {
  struct Case {
    const char* name;
    FrameInput input;
  };
  const std::vector<Case> cases = {
      {"Escape", FrameInput::press({gfx::Key::Escape})},
      {"the inventory key", FrameInput::press({gfx::Key::I})},
      {"the close box", FrameInput::click(kCloseBox)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = open_ground();
    opened.harness->frame(FrameInput::click(backpack_at(0, 0)), 1.0f);
    opened.harness->frame(held_at(backpack_at(2, 3)));
    ASSERT_TRUE(opened.screen->drag().dragging.has_value());
    FrameInput closing = c.input;
    closing.left_down = true;
    if (closing.pointer == gfx::Point{}) closing.pointer = backpack_at(2, 3);
    EXPECT_EQ(action_tags(opened.harness->frame(closing)), (std::vector<std::uint8_t>{kCloseTag}));
    EXPECT_FALSE(opened.screen->drag().dragging.has_value());
  }
}

TEST(InventoryScreen, HostileGridSizesStayInsideTheirColumns) {
  Opened opened = open(inventory_fixture("hostile-grid"), std::nullopt);
  ScreenHarness& harness = *opened.harness;
  harness.frame({}, 1.0f);
  const gfx::RecordingCanvas& canvas = harness.draw();
  // Every empty-cell fill lies inside the backpack column (180..480) or the
  // ground pane (712..1120), above the tab row.
  std::size_t cells = 0;
  for (const auto& fill : canvas.all<gfx::RecordingCanvas::FillRect>()) {
    if (fill.color != gfx::Color{0.059f, 0.059f, 0.098f, 1.0f} || fill.rect.w != 40.0f) continue;
    ++cells;
    const bool in_backpack = fill.rect.x >= 180.0f && fill.rect.x + fill.rect.w <= 480.0f;
    const bool in_pane = fill.rect.x >= 712.0f && fill.rect.x + fill.rect.w <= 1120.0f;
    EXPECT_TRUE(in_backpack || in_pane) << fill.rect.x;
    EXPECT_LE(fill.rect.y + fill.rect.h, 619.0f);
  }
  // 7 x 12 backpack cells (fewer where items lie) and the 7 x 12 ground.
  EXPECT_GT(cells, 7u * 12u);
  EXPECT_LE(cells, 2u * 7u * 12u);
  // A press past the backpack's column picks nothing up: the equipment
  // column lies there. (The first row holds a stack in every column.)
  harness.frame(FrameInput::click({180.0f + 42.0f * 7.0f + 5.0f, 110.0f}), 1.0f);
  harness.frame(held_at({600.0f, 400.0f}));
  EXPECT_FALSE(opened.screen->drag().dragging.has_value());
}

// The server's grids, an 8 x 6 backpack beside a 10 x 8 storage page, show
// whole from the smallest window up: the cells shrink to the panes, and a drag
// from the backpack's last column to the page's last cell lands there.
TEST(InventoryScreen, TheServersGridsShowWholeAndTheirLastCellsTakeDrops) {
  for (const gfx::Point window : {gfx::Point{1024, 600}, gfx::Point{1280, 720}, gfx::Point{1920, 1080}}) {
    SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
    proto::MenuState state = container_state(1, 0, 1);
    auto& held = std::get<proto::menu_state::Container>(state);
    held.inventory = filled_backpack(8, 6, 48);
    held.pages.front() = InventoryGrid{{}, 10, 8};
    Opened opened;
    opened.harness = std::make_unique<ScreenHarness>(window);
    opened = open(std::make_unique<InventoryScreen>(kFixtureStorage, InventoryPane::Storage), std::move(state),
                  std::move(opened.harness));
    const ui::GridViewport& backpack = opened.screen->backpack_view();
    const ui::GridViewport& page = opened.screen->pane_view();
    EXPECT_EQ(backpack.cols, 8);
    EXPECT_EQ(backpack.rows, 6);
    EXPECT_EQ(page.cols, 10);
    EXPECT_EQ(page.rows, 8);
    EXPECT_GE(backpack.pitch, ui::kGridSmallestPitch);
    for (const gfx::LayoutFinding& finding :
         gfx::check_layout(opened.harness->draw(), window, std::vector<gfx::Font>{gfx::Font::ui()})) {
      EXPECT_NE(finding.fault, gfx::LayoutFault::GridCut) << gfx::describe(finding);
    }
    const auto centre = [](const ui::GridViewport& view, int col, int row) {
      return gfx::Point{view.origin().x + view.pitch * (static_cast<float>(col) + 0.5f),
                        view.origin().y + view.pitch * (static_cast<float>(row) + 0.5f)};
    };
    // The stack in the backpack's last cell, (7, 5), the 48th: 1 + 47 % 9 = 3.
    msg::CargoMoveA store;
    store.cell = {7, 5};
    store.count = 3;
    store.target = proto::GridPoint{9, 7};
    EXPECT_EQ(messages(drag(*opened.harness, centre(backpack, 7, 5), centre(page, 9, 7))), (Messages{store}));
  }
}

TEST(InventoryScreen, AWideBackpackScrollsWithTheWheelAndFollowsTheCursor) {
  // 20 x 12 in a column of 7: columns 7 to 19 are hidden behind a scroll bar.
  Opened opened = open(inventory_fixture("full-backpack"), std::nullopt);
  ScreenHarness& harness = *opened.harness;
  harness.frame({}, 1.0f);
  const ui::GridViewport& shown = opened.screen->backpack_view();
  EXPECT_EQ(shown.cols, 7);
  EXPECT_EQ(shown.rows, 12);
  EXPECT_EQ(shown.first, (GridCell{0, 0}));
  // The wheel over the backpack moves it across three columns a notch (the
  // rows all show); over the equipment it does nothing.
  FrameInput wheel = pointer_at(backpack_at(1, 1));
  wheel.wheel = -1.0f;
  harness.frame(wheel);
  EXPECT_EQ(opened.screen->backpack_view().first, (GridCell{3, 0}));
  wheel.pointer = slot_at(EquipmentSlot::armor());
  harness.frame(wheel);
  EXPECT_EQ(opened.screen->backpack_view().first, (GridCell{3, 0}));
  // What the first shown column holds is column 3's: a Control-click there
  // drops that stack (ground pane) by its own cell.
  FrameInput quick = FrameInput::click(backpack_at(0, 0));
  quick.ctrl = true;
  const Messages dropped = messages(harness.frame(quick, 1.0f));
  ASSERT_EQ(dropped.size(), 1u);
  const auto* drop = std::get_if<msg::TransferStack>(&dropped[0]);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->cell, (proto::GridCell{3, 0}));
  // The cursor moved to the press; walking it left past the first shown
  // column scrolls back to show it.
  harness.frame(FrameInput::press({gfx::Key::Left}));
  EXPECT_EQ(opened.screen->backpack_cursor(), (GridCell{2, 0}));
  EXPECT_EQ(opened.screen->backpack_view().first, (GridCell{2, 0}));
  // The scroll bar tells the player there is more.
  const auto findings = gfx::check_layout(harness.draw(), harness.size(), std::vector<gfx::Font>{gfx::Font::ui()});
  EXPECT_TRUE(findings.empty()) << (findings.empty() ? "" : gfx::describe(findings[0]));
}

TEST(InventoryScreen, AtTheSmallestWindowThePaneKeepsClearOfTheEquipment) {
  for (const InventoryPane pane : {InventoryPane::Ground, InventoryPane::Storage, InventoryPane::Loot}) {
    SCOPED_TRACE(static_cast<int>(pane));
    ScreenHarness harness({1024.0f, 600.0f});
    ProbeOptions nothing_drawn;
    nothing_drawn.panel = {};
    harness.stack().enter_root(probe_root(nothing_drawn));
    auto owned = pane == InventoryPane::Ground ? std::make_unique<InventoryScreen>()
                                               : std::make_unique<InventoryScreen>(kFixtureStorage, pane);
    InventoryScreen& screen = *owned;
    ASSERT_TRUE(harness.stack().push_overlay(std::move(owned)));
    ASSERT_TRUE(harness.offer(menu_update(pane == InventoryPane::Ground ? inventory_state() : container_state(3, 0, 3))));
    harness.frame({});
    const gfx::Rect& panel = screen.layout().rect;
    const gfx::Rect backpack = screen.backpack_view().box;
    const gfx::Rect pane_box = screen.pane_view().box;
    EXPECT_LE(backpack.x + backpack.w, screen.equipment_origin().x);
    EXPECT_GE(pane_box.x, screen.equipment_origin().x + ui::kEquipmentBlockWidth);
    EXPECT_LE(pane_box.x + pane_box.w, panel.x + panel.w);
    EXPECT_LE(pane_box.y + pane_box.h, panel.y + panel.h);
    for (const gfx::Rect& tab : screen.page_tabs()) EXPECT_LE(tab.y + tab.h, panel.y + panel.h);
  }
}

TEST(InventoryScreen, DraggingShowsTheDropTargetAndTheBluePointer) {
  Opened opened = open_ground();
  ScreenHarness& harness = *opened.harness;
  harness.frame(FrameInput::click(backpack_at(4, 0)), 1.0f);
  harness.frame(held_at({600.0f, 500.0f}));
  const gfx::RecordingCanvas& canvas = harness.draw();
  // The pointer cross in the dragging colour.
  const auto lines = canvas.all<gfx::RecordingCanvas::Line>();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& line) {
    return line.a == gfx::Point{592.0f, 500.0f} && line.color == gfx::Color{0.392f, 0.784f, 1.0f, 1.0f};
  }));
  // No tooltip while dragging: the Viper's name is drawn by the ghost only.
  EXPECT_FALSE(drawn_text(canvas, "Weapon").has_value());
}

}  // namespace
}  // namespace ferrow::test
