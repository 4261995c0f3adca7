/*
 * Draws the real inventory screen in a state chosen by name, after running it through scripted
 * input frames. One page, "drag-over-slot", is not a ready state: it starts from "backpack" and
 * plays a press and a carry, so the drag comes from the screen's own input handling.
 */
#include "inventory_screen_page.hpp"

#include <optional>
#include <vector>

#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/equipment_slots.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "gallery_support.hpp"
#include "page_style.hpp"

namespace ferrow::tools {
namespace {

using screens::InventoryScreen;

constexpr float kViperColumn = 4.0f;
constexpr float kSlotInset = 30.0f;
constexpr std::size_t kPrimarySlot = 0;  // the first of equipment_slot_rects

}  // namespace

bool draw_inventory_screen_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  const bool dragging = fixture == "drag-over-slot";
  // An empty name means "toggle"; other names go to inventory_fixture() unchanged, and one it does
  // not know ends in false with nothing drawn.
  const std::string_view state = fixture.empty() ? std::string_view("toggle")
                                 : dragging      ? "backpack"
                                                 : fixture;
  std::unique_ptr<InventoryScreen> screen = test::inventory_fixture(state);
  if (screen == nullptr) return false;
  double now = 0.0;
  // A frame without input gives the screen its size before the drag below reads positions from it.
  step_screen(*screen, {}, size, now);
  if (dragging) {
    // The Viper lies at the backpack's cell (4, 0).
    const gfx::Point from = screen->backpack_origin();
    const float pitch = screen->backpack_view().pitch;
    // Aims at the middle of the cell: with a pitch of 42, 189 right and 21 down from the origin.
    gfx::TextInput press = pointer_at({from.x + (kViperColumn + 0.5f) * pitch, from.y + 0.5f * pitch});
    press.left_pressed = true;
    press.left_down = true;
    step_screen(*screen, press, size, now);
    const gfx::Point equipment = screen->equipment_origin();
    const gfx::Rect slot = ui::equipment_slot_rects(equipment.x, equipment.y)[kPrimarySlot].rect;
    gfx::TextInput carry = pointer_at({slot.x + kSlotInset, slot.y + kSlotInset});
    // Held but not newly pressed, and no release follows, so the item is still being carried when
    // the screen is drawn.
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
