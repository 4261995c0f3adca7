// The screen harness drives the real screen stack: its input mask, its
// client event walk and the top screen's action order reach the screens as
// they would in the client.
#include <utility>

#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/layout_check.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {
namespace {

using ui::InputActionKind;

// Pushes a root and an overlay; returns both screens.
std::pair<ProbeScreen*, ProbeScreen*> root_and_overlay(ScreenHarness& harness,
                                                       std::unique_ptr<ProbeScreen> overlay) {
  auto root = probe_root();
  ProbeScreen* root_ptr = root.get();
  ProbeScreen* overlay_ptr = overlay.get();
  harness.stack().enter_root(std::move(root));
  EXPECT_TRUE(harness.stack().push_overlay(std::move(overlay)));
  return {root_ptr, overlay_ptr};
}

TEST(ScreenHarness, PressUnderAnOverlayReachesTheRootOnlyAfterTheOverlayCloses) {
  ScreenHarness harness;
  auto [root, overlay] = root_and_overlay(harness, probe_overlay(/*transparent=*/true));
  const FrameInput press_over_both = FrameInput::click({640.0f, 360.0f});

  EXPECT_TRUE(harness.frame(press_over_both).empty());
  EXPECT_EQ(root->left_presses, 0);
  EXPECT_EQ(overlay->left_presses, 1);

  std::vector<ui::UiAction> rest = harness.pop_on_close(harness.frame(FrameInput::press({gfx::Key::Escape})));
  EXPECT_TRUE(rest.empty());
  ASSERT_EQ(harness.stack().size(), 1U);

  // A moment later: a click so soon on the same spot would be the rest of a
  // double click begun on the overlay.
  harness.frame(press_over_both, 1.0f);
  EXPECT_EQ(root->left_presses, 1);
}

TEST(ScreenHarness, ClientEventWalkStopsAtAConsumerOrAnOpaqueScreen) {
  struct Case {
    const char* name;
    bool overlay_transparent;
    bool overlay_consumes;
    bool consumed;
    int overlay_events;
    int root_events;
  };
  const Case cases[] = {
      {"consumed at the top", true, true, true, 1, 0},
      {"through a transparent overlay", true, false, true, 1, 1},
      {"stopped by an opaque overlay", false, false, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    auto root_options = ProbeOptions{};
    root_options.consumes_events = true;
    harness.stack().enter_root(probe_root(root_options));
    ProbeScreen* root = dynamic_cast<ProbeScreen*>(&harness.stack().at(0));
    auto overlay = probe_overlay(c.overlay_transparent, c.overlay_consumes);
    ProbeScreen* overlay_ptr = overlay.get();
    harness.stack().push_overlay(std::move(overlay));

    session::ClientEventBus bus;
    bus.push(session::client_event::StarterLoadoutReady{});
    const std::size_t consumed = harness.drain(bus);

    // The root consumes whatever reaches it.
    EXPECT_EQ(consumed, c.consumed ? 1U : 0U);
    EXPECT_EQ(overlay_ptr->events, c.overlay_events);
    EXPECT_EQ(root->events, c.root_events);
  }
}

TEST(ScreenHarness, TopScreenGetsMoveFirstThenTheKeysInTheOrderPressed) {
  ScreenHarness harness;
  auto [root, overlay] = root_and_overlay(harness, probe_overlay(/*transparent=*/false));
  FrameInput input = FrameInput::press({gfx::Key::Return, gfx::Key::Escape});
  input.movement = {1.0f, 0.0f};

  const std::vector<ui::UiAction> queued = harness.frame(input);

  std::vector<InputActionKind> kinds;
  for (const ui::InputAction& action : overlay->actions) kinds.push_back(action.kind);
  const std::vector<InputActionKind> expected{InputActionKind::Move, InputActionKind::Pointer,
                                              InputActionKind::KeyEnter, InputActionKind::KeyEscape};
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(overlay->actions.front().value, (Vec2{1.0f, 0.0f}));
  EXPECT_TRUE(root->actions.empty());
  ASSERT_EQ(queued.size(), 1U);
  EXPECT_NE(queued[0].get_if<ui::ui_action::CloseTop>(), nullptr);
}

TEST(ScreenHarness, DrawWalkRecordsTheScreensAboveTheHighestOpaqueOne) {
  ScreenHarness harness;
  ProbeOptions root_options;
  root_options.rows = 3;
  harness.stack().enter_root(probe_root(root_options));
  EXPECT_EQ(harness.draw().all<gfx::RecordingCanvas::FillRect>().size(), 4U);

  harness.stack().push_overlay(probe_overlay(/*transparent=*/false));
  EXPECT_EQ(harness.draw().all<gfx::RecordingCanvas::FillRect>().size(), 1U);
}

// The probe notes its panel and list as the toolkit's widgets do, so the
// layout check sees the rows it cannot show; the gallery's hostile fixture
// draws it with 2,000 rows.
TEST(ProbeScreen, ARowListLongerThanItsPanelIsNotedAndCued) {
  const std::vector<gfx::Font> fonts{gfx::Font::ui()};
  for (const std::size_t rows : {std::size_t{12}, std::size_t{2000}}) {
    SCOPED_TRACE(rows);
    ScreenHarness harness;
    ProbeOptions options;
    options.rows = rows;
    harness.stack().enter_root(probe_root(options));
    const gfx::RecordingCanvas& canvas = harness.draw();
    std::optional<gfx::Region> list;
    bool cued = false;
    for (const auto& mark : canvas.region_marks()) {
      if (mark.region && mark.region->kind == gfx::RegionKind::List) list = mark.region;
      cued = cued || (mark.region && mark.region->kind == gfx::RegionKind::Cue);
    }
    ASSERT_TRUE(list.has_value());
    // The default panel is 400 px tall: 20 rows of 20 px.
    EXPECT_EQ(list->hidden, rows > 20 ? rows - 20 : 0);
    EXPECT_EQ(cued, rows > 20);
    EXPECT_TRUE(gfx::check_layout(canvas, harness.size(), fonts, {.regions_required = true}).empty());
  }
}

}  // namespace
}  // namespace ferrow::test
