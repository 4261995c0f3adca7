#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/item_shape.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/press_rules.hpp"
#include "ferrow/ui/ui_action.hpp"

// The item container grid every inventory-like screen shares: cell geometry,
// drawing a container with its items, the cell under a point, the drag-and-drop
// controller that turns a press, a drag and a release into one move request,
// and the ghost of the dragged item.
namespace ferrow::ui {

// A cell is 40 x 40 px on a 42 px pitch (2 px gutter).
inline constexpr float kGridCellSize = 40.0f;
inline constexpr float kGridPitch = 42.0f;
// A press turns into a drag once the pointer is this far from the press point
// (a press and release closer together are a click).
inline constexpr float kDragStartDistance = kTapDistance;

// Container ids of the views a screen hosts.
inline constexpr std::uint8_t kFirstGrid = 0;
inline constexpr std::uint8_t kSecondGrid = 1;
inline constexpr std::uint8_t kDropPane = 2;

// The colour and border thickness of an item's cells.
struct GradeStyle {
  gfx::Color colour{};
  float border = 1.0f;
  friend constexpr bool operator==(const GradeStyle&, const GradeStyle&) = default;
};

// By grade; an item without a grade takes its definition's rarity, and a kind
// without a definition the Scavenged look.
[[nodiscard]] GradeStyle grade_style(const GridItem& item);

// The wear overlay for a condition in percent: none without a condition or for
// NaN; otherwise the condition is clamped to 0-100 first.
[[nodiscard]] std::optional<render::icons::WearOverlay> wear_overlay_for(std::optional<float> condition_percent);

// Draws the overlay's 64 x 64 sheet cell into `box` with the wear tint.
void draw_wear_overlay(gfx::Canvas& canvas, const gfx::Texture& texture, const render::icons::ItemIconSheet& sheet,
                       render::icons::WearOverlay overlay, const gfx::Rect& box);

// The sheet texture for `ctx`'s icon sheet, made on first use; none without a
// sheet or when the drawing layer cannot make it.
[[nodiscard]] std::optional<gfx::Texture> sheet_texture(const DrawContext& ctx);

// The font widgets draw with: the UI renderer's, else the UI font.
[[nodiscard]] const gfx::Font& widget_font(const DrawContext& ctx);

// The unturned shape of every distinct kind of `items`, in list order. A kind
// without a definition gets one cell.
[[nodiscard]] ShapeCache build_shape_cache(std::span<const GridItem> items);

// The cell under (px, py) of a width x height grid at (ox, oy) whose cells lie
// `pitch` apart; the gutter belongs to the cell left of it or above it. None
// outside the grid, for a non-finite point or a pitch that is not positive.
[[nodiscard]] std::optional<GridCell> grid_cell_at(std::uint8_t width, std::uint8_t height, float px, float py,
                                                   float ox, float oy, float pitch = kGridPitch);

// One area a drag can start in or end on. `grid` is null for an area without
// items to pick up (the drop pane while it only echoes drops); width and
// height are its size in cells.
struct GridView {
  const InventoryGrid* grid = nullptr;
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  float origin_x = 0.0f;
  float origin_y = 0.0f;
  std::uint8_t container = kFirstGrid;
  // Where a point must lie to hit the view (a pane showing part of the grid);
  // none: anywhere on the grid.
  std::optional<gfx::Rect> clip = std::nullopt;
  // The distance between its cells (a pane scales them to fit the grid).
  float pitch = kGridPitch;
};

// The item being pressed or dragged.
struct GridDragItem {
  std::string label;  // the graded name
  ItemKind kind = ItemKindTag::Scrap;
  ItemShape shape;          // unturned
  ItemShape rotated_shape;  // set when the drag starts
  std::uint32_t count = 0;
  float pointer_x = 0.0f;  // the press point while pressed, the pointer while dragged
  float pointer_y = 0.0f;
  std::uint8_t origin_x = 0;
  std::uint8_t origin_y = 0;
  std::uint8_t source = kFirstGrid;
  std::uint8_t rotation = 0;  // quarter turns
  float pitch = kGridPitch;   // the cells' pitch where it was picked up: the ghost's size
};

// The drag controller's state, owned by the host screen; the screen refreshes
// `views` before each update.
struct GridDragState {
  std::vector<GridView> views;
  std::optional<GridDragItem> pressed;
  std::optional<GridDragItem> dragging;
  std::uint8_t selected_tab = 0;

  // Turns the active drag a quarter turn clockwise and recomputes its shape.
  void rotate_drag();
  // The pointer is at `at`: a press becomes a drag once this far from where
  // it went down, and a drag's ghost follows.
  void follow(gfx::Point at);
};

// A drag released on the drop pane; the host screen carries it out.
struct DropPaneRequest {
  std::uint32_t count = 0;
  std::uint8_t origin_x = 0;
  std::uint8_t origin_y = 0;
  std::uint8_t source = kFirstGrid;
  GridCell target;
  friend bool operator==(const DropPaneRequest&, const DropPaneRequest&) = default;
};

// A drag released outside every view, and where: the host screen may take it
// (an equipment slot there); otherwise the item stays where it was.
struct OffGridDrop {
  GridDragItem item;
  gfx::Point at;
};

// What a finished drag yields: a ready message action, a drop-pane request or
// a drop outside the views.
using GridMoveRequest = std::variant<UiAction, DropPaneRequest, OffGridDrop>;

// One frame of the drag controller: pointer, left presses and releases, right
// press (cancel) and Control (no pick-up) from `input`, in the order they
// happened: a hold ends where the button went up, and a press picks up where
// it went down, also when the pointer moved on before the frame began. One
// request for each drag that ends in the frame, a slow frame's several too.
[[nodiscard]] std::vector<GridMoveRequest> update_grid_drag(GridDragState& state, const gfx::TextInput& input);
// The name the station screens use for the same step.
[[nodiscard]] inline std::vector<GridMoveRequest> grid_drag_step(GridDragState& state,
                                                                 const gfx::TextInput& input) {
  return update_grid_drag(state, input);
}

// The drag's ghost at the pointer, its first cell centred on the pointer as
// the drop preview's first cell is the one under the pointer; nothing without
// an active drag.
void draw_drag_ghost(const DrawContext& ctx, const GridDragState& state);

// A cell to outline in a grid: the item covering it, or the cell alone.
struct GridHighlight {
  std::uint8_t col = 0;
  std::uint8_t row = 0;
};

// Draws one container at (ox, oy): cell backgrounds, items with their icons,
// wear and counts (on a dark plate), the drag source, the drop preview and the
// highlight. An item, the preview and the highlight each get one outline around
// their cells. Only the cells that lie inside the canvas are drawn, and what
// lies on them.
void draw_item_grid(const DrawContext& ctx, const InventoryGrid& grid, std::optional<GridHighlight> highlight,
                    const GridDragState* drag, float ox, float oy, std::uint8_t container);

}  // namespace ferrow::ui
