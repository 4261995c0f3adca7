// The cargo pad overlay: launching against the pod's weight, closing, item
// moves by drag and quick move, the events it takes, the weight bar and the
// launch tooltip, and grids sized beyond the panel.
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/cargo_pad_screen.hpp"
#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::test {
namespace {

using screens::CargoPadScreen;

// At 1280 x 720 the panel spans 210..1070 x 60..660: the inventory grid at
// (250, 160), the pod grid at (830, 160), LAUNCH CARGO at (830, 600) and
// BACK at (250, 600), both 200 x 32.
constexpr gfx::Point kLaunch{900.0f, 610.0f};
constexpr gfx::Point kBack{300.0f, 610.0f};
// Cells are 42 px wide and high, so 21 px in from the grid's corner is the middle of its first
// cell: 250 + 21 and 160 + 21.
constexpr gfx::Point kInventoryCell00{271.0f, 181.0f};
constexpr gfx::Point kPodCell00{851.0f, 181.0f};
constexpr float kLimit = 12.0f;

// Opens the pad over a root and runs one frame, so the tests start from a screen that has been
// through a frame. Without a state it stays as it is before its first menu update. The stack owns
// the screen; the returned pointer is for looking at it.
CargoPadScreen* open_cargo(ScreenHarness& harness, std::optional<proto::CargoPadMenuState> state) {
  ProbeOptions nothing_drawn;
  // The root gets an empty panel, so that what the tests find on the canvas comes from the pad.
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  auto cargo = std::make_unique<CargoPadScreen>(kFixturePad);
  CargoPadScreen* screen = cargo.get();
  EXPECT_TRUE(harness.stack().push_overlay(std::move(cargo)));
  if (state) {
    // Offered after the push, because the pad has to be on the stack to take the event.
    EXPECT_TRUE(harness.offer(cargo_update(std::move(*state))));
  }
  harness.frame({});
  return screen;
}

TEST(CargoPad, LaunchFollowsTheRefusalRules) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const proto::ClientMessage launch = proto::client_msg::LaunchCargo{kFixturePad};
  struct Case {
    const char* name;
    std::optional<proto::CargoPadMenuState> state;
    gfx::Point at;
    std::optional<std::string> refusal;
  };
  // The limit itself is allowed: 12.0 of 12.0 launches and 12.05 does not, its text rounded to one
  // decimal as 12.1. A NaN weight needs a refusal of its own, since NaN > limit is false and a
  // plain comparison would let it pass. The click at y 634 is 2 px below the drawn button, which
  // ends at 632, and still counts.
  const std::vector<Case> cases = {
      {"no state yet", std::nullopt, kLaunch, "Loading..."},
      {"an empty pod", cargo_state(0.0f, kLimit, 0), kLaunch, "Pod is empty"},
      {"at the limit", cargo_state(12.0f, kLimit, 2), kLaunch, std::nullopt},
      {"34 px below the button's top", cargo_state(9.0f, kLimit, 2), {900.0f, 634.0f}, std::nullopt},
      {"just over the limit", cargo_state(12.05f, kLimit, 2), kLaunch, "Over weight limit: 12.1 / 12.0 kg"},
      {"a weight that is not a number", cargo_state(kNaN, kLimit, 2), kLaunch, "Pod weight unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    CargoPadScreen* cargo = open_cargo(harness, c.state);
    EXPECT_EQ(cargo->launch_refusal(), c.refusal);
    // The button's enabled flag has to agree with the refusal text, as both answer the same
    // question.
    EXPECT_EQ(cargo->launch_button().enabled, !c.refusal.has_value());
    const std::vector<ui::UiAction> actions = harness.frame(FrameInput::click(c.at));
    // A refused click sends no message at all; an accepted one sends a single launch for this pad.
    EXPECT_EQ(game_messages(actions),
              c.refusal ? std::vector<proto::ClientMessage>{} : std::vector<proto::ClientMessage>{launch});
    // The screen stays open after a launch: the server closes it.
    EXPECT_EQ(harness.stack().top()->type_id(), ui::ScreenKind::CargoPad);
    // The refusal shows over the button while the pointer rests on it.
    FrameInput hover;
    // Pointer only, with no click, so the frame shows the tooltip without pressing the button
    // again.
    hover.pointer = c.at;
    harness.frame(hover);
    const gfx::RecordingCanvas& canvas = harness.draw();
    if (c.refusal) {
      const auto tip = drawn_text(canvas, *c.refusal);
      ASSERT_TRUE(tip);
      // The button's top is at y 600, and the text must sit more than 8 px above it.
      EXPECT_LT(tip->baseline.y, 600.0f - 8.0f);
      EXPECT_EQ(tip->size, 13);
    }
  }
}

TEST(CargoPad, BackCloseBoxAndEscapeCloseAndDropTheDrag) {
  struct Case {
    const char* name;
    FrameInput input;
  };
  // Escape comes with the pointer and the held button of the drag in progress, so the key is the
  // one thing that changes in that frame.
  FrameInput escape = FrameInput::press({gfx::Key::Escape});
  escape.pointer = {600.0f, 300.0f};
  escape.left_down = true;
  const std::vector<Case> cases = {
      {"BACK", FrameInput::click(kBack)},
      {"BACK, 35 px below its top", FrameInput::click({300.0f, 635.0f})},
      {"the close box", FrameInput::click({1030.0f, 75.0f})},
      {"Escape", escape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    CargoPadScreen* cargo = open_cargo(harness, cargo_state(9.0f, kLimit, 2));
    // Pick up the pistol and drag it away.
    harness.frame(FrameInput::click(kInventoryCell00));
    FrameInput moved;
    moved.pointer = {600.0f, 300.0f};
    moved.left_down = true;
    harness.frame(moved);
    // Makes sure a drag is under way; otherwise the check after closing would hold without proving
    // anything.
    ASSERT_TRUE(cargo->drag().dragging.has_value());
    FrameInput closing = c.input;
    // Keeps the button down in every row, so it is the closing and not a release that ends the
    // drag.
    closing.left_down = true;
    const std::vector<ui::UiAction> actions = harness.frame(closing);
    // The close is the only action: the dragged item is dropped without a move being sent.
    EXPECT_EQ(action_tags(actions), (std::vector<std::uint8_t>{kCloseTag}));
    EXPECT_FALSE(cargo->drag().dragging.has_value());
  }
}

TEST(CargoPad, RTurnsOnlyADraggedItemAndFourTurnsComeBack) {
  ScreenHarness harness;
  CargoPadScreen* cargo = open_cargo(harness, cargo_state(9.0f, kLimit, 2));
  // With nothing dragged, R gives no action.
  EXPECT_TRUE(harness.frame(FrameInput::press({gfx::Key::R})).empty());
  harness.frame(FrameInput::click(kInventoryCell00));
  FrameInput held;
  held.pointer = {600.0f, 300.0f};
  held.left_down = true;
  harness.frame(held);
  ASSERT_TRUE(cargo->drag().dragging.has_value());
  // A copy of the shape before any turn, needed for comparison because the drag's own shape
  // changes with each R.
  const ItemShape picked_up = cargo->drag().dragging->rotated_shape;
  FrameInput turn = held;
  turn.keys = {gfx::Key::R};
  harness.frame(turn);
  EXPECT_EQ(cargo->drag().dragging->rotation, 1);
  EXPECT_NE(cargo->drag().dragging->rotated_shape, picked_up);
  // One turn per frame that carries the key. With the turn above that makes four, and the rotation
  // goes 1, 2, 3 and back to 0.
  for (int i = 0; i < 3; ++i) harness.frame(turn);
  EXPECT_EQ(cargo->drag().dragging->rotation, 0);
  EXPECT_EQ(cargo->drag().dragging->rotated_shape, picked_up);
}

TEST(CargoPad, DroppingAnInventoryItemOnThePodStoresItTurned) {
  ScreenHarness harness;
  // The pod starts with no items, so the cell the pistol is dropped on is free.
  CargoPadScreen* cargo = open_cargo(harness, cargo_state(9.0f, kLimit, 0));
  harness.frame(FrameInput::click(kInventoryCell00));
  FrameInput held;
  held.pointer = {600.0f, 300.0f};
  held.left_down = true;
  harness.frame(held);
  held.keys = {gfx::Key::R};
  harness.frame(held);
  // R must be gone before the next frame, or the item would turn again and arrive with rotation 2.
  held.keys = {};
  // One cell in from the corner plus half a cell, on both axes: (893, 223).
  held.pointer = {830.0f + 42.0f + 21.0f, 160.0f + 42.0f + 21.0f};  // pod cell (1, 1)
  // Moves the held item over the pod in a frame of its own before the button is let go.
  harness.frame(held);
  FrameInput release;
  release.pointer = held.pointer;
  release.left_released = true;
  const std::vector<proto::ClientMessage> sent = game_messages(harness.frame(release));
  ASSERT_EQ(sent.size(), 1U);
  const auto* store = std::get_if<proto::client_msg::CargoMoveA>(&sent[0]);
  ASSERT_NE(store, nullptr);
  // This is where the item came from, the inventory's first cell; the place in the pod goes in
  // target.
  EXPECT_EQ(store->cell, (proto::GridCell{0, 0}));
  EXPECT_EQ(store->count, 1U);
  EXPECT_EQ(store->item_byte, 0);
  EXPECT_TRUE(store->target.has_value());
  EXPECT_EQ(store->rotation.value(), 1U);
  EXPECT_FALSE(cargo->drag().dragging.has_value());
}

TEST(CargoPad, QuickMovesSendTheCoveringItemAcross) {
  struct Case {
    const char* name;
    FrameInput input;
    std::vector<proto::ClientMessage> sent;
  };
  // A plain click with Control held, which is what separates a quick move from picking an item up.
  const auto ctrl_click = [](gfx::Point at) {
    FrameInput input = FrameInput::click(at);
    input.ctrl = true;
    return input;
  };
  proto::client_msg::CargoMoveB take_first;
  // The message names the cell where the item begins and the size of its whole stack, so a quick
  // move takes all of it.
  take_first.cell = {0, 0};
  take_first.count = 3;
  proto::client_msg::CargoMoveA store_pistol;
  store_pistol.cell = {0, 0};
  store_pistol.count = 1;
  proto::client_msg::CargoMoveA store_scrap;
  store_scrap.cell = {3, 2};
  store_scrap.count = 7;
  // The pistol covers more than one cell: a click on its second column must still send its first
  // cell, {0, 0}. The scrap's point is column 3, row 2, 5 px in from the cell's corner: (381,
  // 249). The last three rows must send nothing.
  const std::vector<Case> cases = {
      {"a pod item", ctrl_click(kPodCell00), {take_first}},
      {"the pistol's second cell", ctrl_click({kInventoryCell00.x + 42.0f, kInventoryCell00.y}), {store_pistol}},
      {"the scrap stack", ctrl_click({250.0f + 3 * 42.0f + 5.0f, 160.0f + 2 * 42.0f + 5.0f}), {store_scrap}},
      {"an empty pod cell", ctrl_click({kPodCell00.x, kPodCell00.y + 84.0f}), {}},
      {"outside both grids", ctrl_click({640.0f, 400.0f}), {}},
      {"without Control", FrameInput::click(kPodCell00), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    open_cargo(harness, cargo_state(9.0f, kLimit, 2));
    EXPECT_EQ(game_messages(harness.frame(c.input)), c.sent);
  }
}

TEST(CargoPad, TakesOnlyItsOwnMenuState) {
  // Built without a harness, so the return value of on_client_event shows directly whether the pad
  // took the event.
  CargoPadScreen cargo(kFixturePad);
  EXPECT_FALSE(cargo.on_client_event(menu_update(proto::menu_state::ExtractionPad{})));
  EXPECT_FALSE(cargo.on_client_event(menu_refresh()));
  // The two events it turned down left no state behind.
  EXPECT_EQ(cargo.state(), nullptr);
  EXPECT_TRUE(cargo.on_client_event(cargo_update(cargo_state(9.0f, kLimit, 1))));
  ASSERT_NE(cargo.state(), nullptr);
  EXPECT_EQ(cargo.state()->pod.items.size(), 1U);
}

TEST(CargoPad, WithoutAStateTheButtonsAndALoadingLineShow) {
  ScreenHarness harness;
  open_cargo(harness, std::nullopt);
  const gfx::RecordingCanvas& canvas = harness.draw();
  EXPECT_TRUE(drawn_text(canvas, "LAUNCH CARGO"));
  EXPECT_TRUE(drawn_text(canvas, "BACK"));
  // The weight heading needs a state, while the two buttons are drawn without one.
  EXPECT_FALSE(drawn_text(canvas, "POD WEIGHT"));
  // At the content's top-left corner: (210 + 20, 60 + 70).
  const auto loading = drawn_text(canvas, "Loading cargo pad...");
  ASSERT_TRUE(loading);
  EXPECT_EQ(loading->baseline, (gfx::Point{230.0f, 130.0f}));
}

TEST(CargoPad, EachGridIsCaptionedAboveItsTopLeftCorner) {
  ScreenHarness harness;
  open_cargo(harness, cargo_state(9.0f, kLimit, 2));
  const gfx::RecordingCanvas& canvas = harness.draw();
  const auto inventory = drawn_text(canvas, "INVENTORY");
  const auto pod = drawn_text(canvas, "CARGO POD");
  ASSERT_TRUE(inventory);
  ASSERT_TRUE(pod);
  // Both captions start at their grid's left edge, with the baseline 10 px above its top (160 -
  // 10).
  EXPECT_EQ(inventory->baseline, (gfx::Point{250.0f, 150.0f}));
  EXPECT_EQ(pod->baseline, (gfx::Point{830.0f, 150.0f}));
}

TEST(CargoPad, TheLaunchTooltipStaysInsideThePanel) {
  // At 1024 x 600 the panel spans 82..942; the over-weight text is wider than
  // the 200 px button, and centred on it the box would cross the right edge.
  ScreenHarness harness({1024.0f, 600.0f});
  // Over the limit by a little, which gives the longest of the refusal texts in
  // LaunchFollowsTheRefusalRules.
  CargoPadScreen* cargo = open_cargo(harness, cargo_state(12.05f, kLimit, 2));
  const gfx::Rect launch = cargo->launch_button().rect;
  FrameInput hover;
  hover.pointer = {launch.x + launch.w / 2.0f, launch.y + launch.h / 2.0f};
  harness.frame(hover);
  const gfx::RecordingCanvas& canvas = harness.draw();
  // The box is found by its region mark and not by its text, because the test needs the rectangle.
  // Marks without a region are passed over.
  const auto tip = std::find_if(canvas.region_marks().begin(), canvas.region_marks().end(), [](const auto& mark) {
    return mark.region && mark.region->kind == gfx::RegionKind::Tooltip;
  });
  ASSERT_NE(tip, canvas.region_marks().end());
  const gfx::Rect box = tip->region->rect;
  // The box keeps 8 px from both panel edges, so it has to move left of the button's middle.
  EXPECT_GE(box.x, 82.0f + 8.0f);
  EXPECT_LE(box.x + box.w, 942.0f - 8.0f);
  // Its arrow still points at the button's middle.
  const auto arrows = canvas.all<gfx::RecordingCanvas::Triangle>();
  ASSERT_EQ(arrows.size(), 1U);
  // The arrow's tip does not move along with the box.
  EXPECT_EQ(arrows[0].c.x, launch.x + launch.w / 2.0f);
}

TEST(CargoPad, WeightBarFillAndValue) {
  constexpr gfx::Color kRed{200.0f / 255.0f, 80.0f / 255.0f, 80.0f / 255.0f, 1.0f};
  constexpr gfx::Color kAmber{230.0f / 255.0f, 200.0f / 255.0f, 50.0f / 255.0f, 1.0f};
  constexpr gfx::Color kGreen{80.0f / 255.0f, 220.0f / 255.0f, 100.0f / 255.0f, 1.0f};
  constexpr gfx::Color kLight{200.0f / 255.0f, 200.0f / 255.0f, 212.0f / 255.0f, 1.0f};
  // The 5 x 5 pod ends at y 370; the bar stands at (830, 388), 166 x 12.
  constexpr float kBarY = 388.0f;
  struct Case {
    const char* name;
    float weight, limit;
    std::optional<float> fill_width;
    gfx::Color fill, value;
  };
  // The fill is weight / limit of 166 px and stops at the full width: 6 / 12 gives 83 and 9 / 12
  // gives 124.5. The fill is red from the limit on, but the value turns red only above it, so at
  // 12.0 the two differ. A zero limit counts as over, and a NaN limit draws no fill while the
  // value stays light.
  const std::vector<Case> cases = {
      {"half", 6.0f, kLimit, 83.0f, kGreen, kLight},
      {"three quarters", 9.0f, kLimit, 124.5f, kAmber, kLight},
      {"at the limit", 12.0f, kLimit, 166.0f, kRed, kLight},
      {"over the limit", 12.05f, kLimit, 166.0f, kRed, kRed},
      {"a zero limit", 1.0f, 0.0f, 166.0f, kRed, kRed},
      {"a limit that is not a number", 6.0f, std::numeric_limits<float>::quiet_NaN(), std::nullopt, {}, kLight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    open_cargo(harness, cargo_state(c.weight, c.limit, 2));
    const gfx::RecordingCanvas& canvas = harness.draw();
    std::optional<gfx::RecordingCanvas::FillRect> fill;
    // The bar's background starts at the same corner, so it is left out by its colour. The limits
    // on width and opacity keep other rectangles from being taken for the fill.
    for (const auto& rect : canvas.all<gfx::RecordingCanvas::FillRect>()) {
      if (rect.rect.x == 830.0f && rect.rect.y == kBarY && rect.rect.w < 166.0f + 1.0f && rect.color.a == 1.0f &&
          rect.color != gfx::Color{26.0f / 255.0f, 26.0f / 255.0f, 46.0f / 255.0f, 1.0f}) {
        fill = rect;
      }
    }
    // Also covers the row that expects no fill, and guards the reads below.
    ASSERT_EQ(fill.has_value(), c.fill_width.has_value());
    if (fill) {
      EXPECT_FLOAT_EQ(fill->rect.w, *c.fill_width);
      EXPECT_EQ(fill->color, c.fill);
    }
    const auto label = drawn_text(canvas, "POD WEIGHT");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->baseline, (gfx::Point{830.0f, kBarY - 6.0f}));
    const std::vector<gfx::RecordingCanvas::Text> texts = canvas.all<gfx::RecordingCanvas::Text>();
    // The size matters: the over-weight tooltip ends in " kg" as well, but is drawn at 13.
    const auto value = std::find_if(texts.begin(), texts.end(),
                                    [](const auto& text) { return text.text.ends_with(" kg") && text.size == 14; });
    ASSERT_NE(value, texts.end());
    EXPECT_EQ(value->color, c.value);
  }
}

TEST(CargoPad, AGridSizedBeyondThePanelDrawsAndHitsOnlyCellsInsideIt) {
  proto::CargoPadMenuState state = cargo_state(9.0f, kLimit, 2);
  // At 42 px a cell, 255 columns would be 10710 px wide, far beyond the panel.
  state.pod.width = 255;
  state.pod.height = 255;
  // An item in a cell well outside the visible part; drawing it at its full offset would break the
  // bounds checked below.
  GridItem far;
  far.kind = ItemKindTag::Scrap;
  far.x = 200;
  far.y = 200;
  state.pod.items.push_back(far);
  ScreenHarness harness;
  CargoPadScreen* cargo = open_cargo(harness, state);
  const gfx::RecordingCanvas& canvas = harness.draw();
  for (const auto& rect : canvas.all<gfx::RecordingCanvas::FillRect>()) {
    if (rect.rect == gfx::Rect{0.0f, 0.0f, 1280.0f, 720.0f}) continue;  // the veil behind the panel
    EXPECT_LE(rect.rect.x + rect.rect.w, 1070.0f);
    EXPECT_LE(rect.rect.y + rect.rect.h, 660.0f);
  }
  // The pod's box (830..1050 x 160..530) shows 5 columns and 8 rows beside
  // its scroll bars; only they take the pointer.
  EXPECT_EQ(cargo->pod_view().cols, 5);
  // The box is 220 x 370, and 220 / 42 and 370 / 42 give 5 and 8 whole cells; what is left over is
  // not used for partial ones.
  EXPECT_EQ(cargo->pod_view().rows, 8);
  ASSERT_EQ(cargo->drag().views.size(), 2U);
  EXPECT_EQ(cargo->drag().views[1].clip, (gfx::Rect{830.0f, 160.0f, 5 * 42.0f, 8 * 42.0f}));
  // At y 501 the point is still inside the pod's box, which ends at 530, but below its eighth row
  // at 496, so it must hit no item.
  FrameInput quick = FrameInput::click({kPodCell00.x, 160.0f + 8 * 42.0f + 5.0f});
  quick.ctrl = true;
  EXPECT_TRUE(game_messages(harness.frame(quick)).empty());
  // The wheel brings the far rows in.
  FrameInput wheel;
  wheel.pointer = kPodCell00;
  // Far more than the grid can scroll, so the view has to stop at its end: the first row is 247
  // and the last one shown is 254.
  wheel.wheel = -100.0f;
  harness.frame(wheel);
  EXPECT_EQ(cargo->pod_view().first, (GridCell{0, 255 - 8}));
}

using CargoPadPixels = gfx::testing::SizedDrawingTest<1280, 720>;

TEST_F(CargoPadPixels, WeightBarColourFollowsTheLoad) {
  const struct {
    float weight;
    int r, g, b;
  } cases[] = {{12.0f, 200, 80, 80}, {9.0f, 230, 200, 50}, {6.0f, 80, 220, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weight);
    ScreenHarness harness;
    open_cargo(harness, cargo_state(c.weight, kLimit, 2));
    // The canvas belongs to the fixture and is used again for each load, so it is cleared of the
    // previous picture.
    canvas().clear(gfx::kBlack);
    harness.draw(canvas());
    const gfx::Image image = snapshot();
    // The bar's left quarter, half way down: (830 + 166 / 4, 388 + 6).
    EXPECT_TRUE(gfx::testing::rgb_near(image, 871, 394, c.r, c.g, c.b));
  }
}

}  // namespace
}  // namespace ferrow::test
