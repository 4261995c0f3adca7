/*
 * Builds the cargo pad screen in a named state, plays scripted pointer frames to it and draws the
 * result once. The input frames come before the drawing because hover and drag states arise from
 * them.
 */
#include "cargo_pad_page.hpp"

#include <optional>
#include <vector>

#include "ferrow/test_support/station_fixtures.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "gallery_support.hpp"
#include "page_style.hpp"

namespace ferrow::tools {
namespace {

using screens::CargoPadScreen;

// Half a grid cell, so a cell is 42 wide and an origin plus 21 is the middle of its first cell.
constexpr float kHalfCell = 21.0f;

}  // namespace

bool draw_cargo_pad_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  const bool dragging = fixture == "dragging";
  const std::string_view state = fixture.empty() || dragging ? std::string_view("loaded") : fixture;
  std::unique_ptr<CargoPadScreen> screen = test::cargo_pad_fixture(state);
  if (screen == nullptr) return false;
  double now = 0.0;
  // A frame without input runs before the button's and grids' positions are read.
  step_screen(*screen, {}, size, now);
  if (fixture == "over-weight") {
    const gfx::Rect& launch = screen->launch_button().rect;
    step_screen(*screen, pointer_at({launch.x + launch.w / 2.0f, launch.y + launch.h / 2.0f}), size, now);
  } else if (dragging) {
    const gfx::Point from = screen->inventory_origin();
    gfx::TextInput press = pointer_at({from.x + kHalfCell, from.y + kHalfCell});
    press.left_pressed = true;
    press.left_down = true;
    step_screen(*screen, press, size, now);
    const gfx::Point to = screen->pod_origin();
    // 63 across and 105 down: the middle of the pod's second column and third row.
    gfx::TextInput carry = pointer_at({to.x + 3.0f * kHalfCell, to.y + 5.0f * kHalfCell});
    // The button stays down without a new press, so the drag continues.
    carry.left_down = true;
    step_screen(*screen, carry, size, now);
    step_screen(*screen, carry, size, now);
  }
  ui::RenderState render;
  ui::DrawContext draw = ui::draw_context_from(canvas, render, kFrameTimeF);
  draw.icon_sheet = gallery_icon_sheet();
  screen->draw(draw);
  return true;
}

}  // namespace ferrow::tools
