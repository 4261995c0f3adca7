/*
 * Shows the player's inventory beside a cargo pod, asks for items to be moved between them and for
 * the pod to be launched. Moves and launches go out as queued messages or actions; the code here
 * never edits the grids itself, and on_client_event replaces state_ when a new cargo state comes
 * in. update sets the pointer, the boxes and the grid views that clicks, keys and drawing then
 * use, so it has to run first. The views are built from pointers into state_, so refresh_views
 * must follow any change of state or scroll.
 */
#include "ferrow/screens/cargo_pad_screen.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/ui/item_text.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr std::string_view kCargoPadTitle = "CARGO PAD";
constexpr std::string_view kLaunchLabel = "LAUNCH CARGO";
constexpr std::string_view kBackLabel = "BACK";
constexpr std::string_view kWeightLabel = "POD WEIGHT";
constexpr std::string_view kInventoryCaption = "INVENTORY";
constexpr std::string_view kPodCaption = "CARGO POD";
constexpr std::string_view kLoadingText = "Loading cargo pad...";
// Shown on the disabled launch button until the first cargo state arrives.
constexpr std::string_view kCargoPadLoading = "Loading...";
constexpr std::uint8_t kCargoPadBorderStyle = 4;

// Offsets from the panel's edges at design size; they scale with the panel.
constexpr float kGridInset = 40.0f;      // inventory from the left, BACK too
constexpr float kGridTop = 100.0f;       // both grids below the panel's top
constexpr float kPodFromRight = 240.0f;  // pod grid and LAUNCH CARGO from the right
// At design size the pod's box is therefore 240 - 20 = 220 wide.
constexpr float kPodRightMargin = 20.0f;  // the pod's box ends this far inside the right edge
constexpr float kGridsApart = 30.0f;     // the inventory's box ends this far left of the pod's
constexpr float kCargoPadButtonsAbove = 60.0f;  // buttons above the panel's bottom
// The grids' boxes end this far above the buttons; the pod's leaves room for
// its weight bar and value below it.
constexpr float kGridsAboveButtons = 14.0f;
// Taken off the pod's box alone: both boxes share a top, and the pod's ends this much higher.
constexpr float kWeightBlock = 56.0f;
constexpr float kCaptionRise = 10.0f;  // a grid's caption baseline above its top
constexpr float kCaptionSize = 14.0f;
constexpr float kCargoPadLoadingSize = 16.0f;
constexpr float kTipMargin = 8.0f;  // the tooltip keeps this far inside the panel
constexpr float kHintInset = 20.0f;  // the key hint keeps this far inside the panel's sides
constexpr float kCargoPadHintSize = 13.0f;

constexpr float kCargoPadBarGap = 18.0f;  // below the pod grid
constexpr float kCargoPadLabelRise = 6.0f;
constexpr float kCargoPadTextSize = 14.0f;
constexpr float kValueGap = 2.0f;
// Caps the ratio used for the colour. The bar itself is cut again at its full width.
constexpr float kMostRatio = 1.1f;
// From 0.95 the bar is red, from 0.75 amber, below that green; a ratio of 0.8 is amber.
constexpr float kFullRatio = 0.95f;
constexpr float kHighRatio = 0.75f;

constexpr float kTipSize = 13.0f;
constexpr float kTipPadX = 10.0f;
constexpr float kTipPadY = 6.0f;
constexpr float kTipAbove = 8.0f;
constexpr float kTipArrow = 5.0f;

constexpr float kCursorArm = 8.0f;  // half of the 16 px cross
constexpr float kCursorLine = 2.0f;
constexpr float kCursorDot = 2.0f;
constexpr std::uint32_t kCursorDotSides = 20;

// Turns channels of 0 to 255 into the 0 to 1 that the canvas colours use, so 200 becomes about
// 0.784.
constexpr Color rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}
constexpr Color kCargoPadRed = rgb(200, 80, 80);
constexpr Color kCargoPadAmber = rgb(230, 200, 50);
constexpr Color kCargoPadGreen = rgb(80, 220, 100);
constexpr Color kCargoPadDim = rgb(120, 120, 144);
constexpr Color kCargoPadLight = rgb(200, 200, 212);
constexpr Color kCargoPadBarBack = rgb(26, 26, 46);
constexpr Color kBarEdge = rgb(60, 90, 160);
constexpr Color kTipFill = rgb(15, 15, 25);
constexpr Color kDragging = rgb(100, 200, 255);
constexpr Color kCaption = rgb(180, 170, 120);

// The size is fixed here; lay_out later hands over just the corner to place the button at.
ui::Button make_cargo_pad_button(std::string_view label, ui::ButtonStyle style) {
  ui::Button button;
  button.label = std::string(label);
  button.style = style;
  button.rect = {0.0f, 0.0f, CargoPadScreen::kButtonWidth, CargoPadScreen::kButtonHeight};
  return button;
}

// The pressable height is kButtonHitHeight, not the drawn height. The right and bottom edges are
// outside. Whether the button is enabled is not asked, so a disabled launch button can still show
// its reason.
bool on_hit_area(const ui::Button& button, gfx::Point point) {
  return point.x >= button.rect.x && point.x < button.rect.x + CargoPadScreen::kButtonWidth &&
         point.y >= button.rect.y && point.y < button.rect.y + CargoPadScreen::kButtonHitHeight;
}

// Builds a request for the whole stack, addressed by the item's own cell and not by the cell that
// was pointed at. The type chooses the direction: CargoMoveA for items from the inventory,
// CargoMoveB for items from the pod. No target cell is named.
template <class Move>
proto::ClientMessage quick_move_message(const GridItem& item) {
  Move move;
  move.cell = proto::GridCell{item.x, item.y};
  move.count = item.count;
  move.item_byte = 0;
  move.target = std::nullopt;
  return move;
}

}  // namespace

// No cargo state exists yet, so the screen starts in its waiting form until on_client_event
// delivers one.
CargoPadScreen::CargoPadScreen(std::uint64_t pad_entity)
    : pad_(pad_entity),
      frame_{station_panel(kCargoPadTitle, kDesignWidth, kDesignHeight, kCargoPadBorderStyle)},
      launch_(make_cargo_pad_button(kLaunchLabel, ui::ButtonStyle::Green)),
      back_(make_cargo_pad_button(kBackLabel, ui::ButtonStyle::Red)) {}

// An empty result means the pod may be launched. update enables the button by it, launch obeys it,
// and draw shows its text as the tooltip.
std::optional<std::string> CargoPadScreen::launch_refusal() const {
  // Before the first state there is no pod to launch.
  if (!state_) return std::string(kCargoPadLoading);
  return proto::cargo_launch_refusal(*state_);
}

// Needs pointer_ to be current, because place_button is given it. Distances read through
// layout.scaled shrink or grow with the panel; the gap above the buttons and the weight block keep
// their size.
void CargoPadScreen::lay_out(const ui::PanelLayout& layout) {
  panel_ = layout.rect;
  content_ = {layout.content.x, layout.content.y};
  const float right = panel_.x + panel_.w;
  const float bottom = panel_.y + panel_.h;
  const float top = panel_.y + layout.scaled(kGridTop);
  const float inventory_left = panel_.x + layout.scaled(kGridInset);
  const float pod_left = right - layout.scaled(kPodFromRight);
  const float buttons = bottom - layout.scaled(kCargoPadButtonsAbove);
  const float grids_bottom = buttons - kGridsAboveButtons;
  // For a panel 700 wide at x 0 and scale 1, the pod starts at 700 - 240 = 460, and the inventory
  // gets 460 - 30 - 40 = 390.
  inventory_box_ = {inventory_left, top, pod_left - layout.scaled(kGridsApart) - inventory_left, grids_bottom - top};
  pod_box_ = {pod_left, top, right - layout.scaled(kPodRightMargin) - pod_left, grids_bottom - kWeightBlock - top};
  place_button(launch_, {pod_left, buttons}, pointer_);
  place_button(back_, {inventory_left, buttons}, pointer_);
}

// Rebuilds both views from the current boxes, state and scroll. The old ones are dropped first, so
// without a state the drag has no grids to work on.
void CargoPadScreen::refresh_views() {
  drag_.selected_tab = 0;
  drag_.views.clear();
  if (!state_) return;
  inventory_view_ = ui::layout_grid_viewport(inventory_box_, state_->inventory.width, state_->inventory.height,
                                             inventory_scroll_);
  pod_view_ = ui::layout_grid_viewport(pod_box_, state_->pod.width, state_->pod.height, pod_scroll_);
  // The first cell the layout settled on is stored back, so the next scroll step starts from what
  // is really shown.
  inventory_scroll_ = inventory_view_.first;
  pod_scroll_ = pod_view_.first;
  drag_.views.push_back(ui::grid_view(&state_->inventory, inventory_view_, ui::kFirstGrid));
  drag_.views.push_back(ui::grid_view(&state_->pod, pod_view_, ui::kSecondGrid));
}

// Only the grid under the pointer scrolls. The views are rebuilt at once, so a click handled later
// in the frame finds the cells where they now are.
void CargoPadScreen::scroll_grids(const gfx::TextInput& input) {
  if (!state_) return;
  if (ui::rect_contains(inventory_box_, pointer_)) {
    inventory_scroll_ = ui::grid_scroll_step(inventory_view_, input, pointer_);
  } else if (ui::rect_contains(pod_box_, pointer_)) {
    pod_scroll_ = ui::grid_scroll_step(pod_view_, input, pointer_);
  } else {
    return;
  }
  refresh_views();
}

// Returns true when the press was used up; handle_clicks then stops, so the same press cannot
// start a drag or a quick move as well.
bool CargoPadScreen::handle_click(ui::ScreenContext& ctx, const ui::PanelLayout& layout) {
  if (layout.close_clicked) {
    drag_.dragging.reset();
    queue_close(ctx);
    return true;
  }
  // A press on the launch area counts as used even when launching is refused.
  if (on_hit_area(launch_, pointer_)) {
    launch(ctx);
    return true;
  }
  if (on_hit_area(back_, pointer_)) {
    drag_.dragging.reset();
    queue_close(ctx);
    return true;
  }
  return false;
}

void CargoPadScreen::launch(ui::ScreenContext& ctx) {
  // The hit area and the L key both get here without looking at the button's enabled flag, so the
  // refusal is checked again.
  if (launch_refusal()) return;
  drag_.dragging.reset();
  queue_message(ctx, proto::client_msg::LaunchCargo{pad_});
}

// Each grid keeps its own cursor, and the arrows move the one in the active grid.
void CargoPadScreen::move_cursor(ui::ArrowStep step) {
  if (!state_) return;
  const InventoryGrid& grid = cursor_in_pod_ ? state_->pod : state_->inventory;
  GridCell& cell = cursor_in_pod_ ? pod_cursor_ : inventory_cursor_;
  cell = ui::step_grid_cell(cell, step.x, step.y, grid.width, grid.height);
  // The scroll is set so that the new cell is in view, and takes effect with the refresh below.
  if (cursor_in_pod_) {
    pod_scroll_ = ui::grid_first_showing(pod_view_, cell);
  } else {
    inventory_scroll_ = ui::grid_first_showing(inventory_view_, cell);
  }
  refresh_views();
}

// Sends the item under the keys' cursor to the other grid. While something is dragged the keys
// move nothing.
void CargoPadScreen::move_item(ui::ScreenContext& ctx, const ui::InputAction& key) const {
  if (!state_ || drag_.dragging) return;
  const InventoryGrid& grid = cursor_in_pod_ ? state_->pod : state_->inventory;
  const GridCell cell = cursor();
  // The shapes let the lookup find an item by a cell it covers; an empty cell ends the call.
  const ShapeCache shapes = ui::build_shape_cache(grid.items);
  const GridItem* item = grid.item_at(cell.x, cell.y, &shapes);
  if (item == nullptr) return;
  // The rest of a burst that moved one item does not move the next one there.
  if (!ctx.key_aimed_at(key, fmt::format("{} {} at {},{}", cursor_in_pod_ ? "unload" : "load",
                                         ui::item_display_name(item->kind), item->x, item->y))) {
    return;
  }
  if (cursor_in_pod_) {
    queue_message(ctx, quick_move_message<proto::client_msg::CargoMoveB>(*item));
  } else {
    queue_message(ctx, quick_move_message<proto::client_msg::CargoMoveA>(*item));
  }
}

// Moves a whole stack with one press of the bound button. The modifiers must match exactly: a
// binding of Ctrl alone does not fire for Ctrl and Shift together.
void CargoPadScreen::quick_move(ui::ScreenContext& ctx) {
  const ui::QuickMoveBinding& binding = ctx.quick_move;
  const gfx::TextInput& input = ctx.input();
  // Trigger 0 is the left button and 2 the right; with another value nothing fires here.
  const bool triggered = (binding.trigger == 0 && input.left_pressed) || (binding.trigger == 2 && input.right_pressed);
  if (!triggered || input.ctrl != binding.ctrl || input.shift != binding.shift || input.alt != binding.alt) return;
  if (drag_.dragging || !state_) return;
  // Only the cells a box shows answer the pointer.
  const auto take = [&](const InventoryGrid& grid, const ui::GridViewport& view) -> const GridItem* {
    const std::optional<GridCell> cell = view.cell_at(pointer_);
    if (!cell) return nullptr;
    const ShapeCache shapes = ui::build_shape_cache(grid.items);
    return grid.item_at(cell->x, cell->y, &shapes);
  };
  // The view under the pointer decides the grid first, so an empty pod cell does nothing and the
  // inventory is not searched.
  if (pod_view_.cell_at(pointer_)) {
    if (const GridItem* item = take(state_->pod, pod_view_))
      queue_message(ctx, quick_move_message<proto::client_msg::CargoMoveB>(*item));
  } else if (inventory_view_.cell_at(pointer_)) {
    if (const GridItem* item = take(state_->inventory, inventory_view_))
      queue_message(ctx, quick_move_message<proto::client_msg::CargoMoveA>(*item));
  }
}

// The order matters: the pointer comes before the layout, the layout before the views, and the
// views before scrolling and dragging.
ui::ScreenTransition CargoPadScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  pointer_ = frame_pointer(ctx);
  launch_.enabled = !launch_refusal().has_value();
  const ui::PanelLayout layout = frame_.layout(ctx);
  lay_out(layout);
  refresh_views();
  const gfx::TextInput& input = ctx.input();
  if (input.r_pressed) drag_.rotate_drag();
  // While there is no state the wait runs on, and its choice to retry or close is carried out at
  // once.
  answer_wait(ctx, wait_.update(ctx, !state_, layout.content));
  scroll_grids(input);
  // What the button holds follows the pointer while it stays down; a hold
  // that ended in this frame ends with the frame's clicks, where it was let go.
  if (input.left_down) drag_.follow(pointer_);
  return ui::screen_transition::None{};
}

// The panel's own buttons come first and may use up the press. After them come the wait, the keys'
// cursor, the scroll arrows, the drag and last the quick move.
void CargoPadScreen::handle_clicks(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  if (input.left_pressed && handle_click(ctx, frame_.layout(ctx))) return;
  answer_wait(ctx, wait_.handle_clicks(ctx));
  // A press on a cell puts the keys' cursor there too.
  if (input.left_pressed && state_) {
    if (const std::optional<GridCell> cell = pod_view_.cell_at(pointer_)) {
      cursor_in_pod_ = true;
      pod_cursor_ = *cell;
    } else if (const std::optional<GridCell> at = inventory_view_.cell_at(pointer_)) {
      cursor_in_pod_ = false;
      inventory_cursor_ = *at;
    }
  }
  scroll_grids(input);  // a grid's scroll arrows
  for (ui::GridMoveRequest& request : ui::grid_drag_step(drag_, input)) {
    // A drop on a ground pane cannot happen here: the cargo pad shows none.
    if (auto* action = std::get_if<ui::UiAction>(&request)) ctx.actions.push_back(std::move(*action));
  }
  // Runs after the drag step because a drag in progress rules out a quick move.
  quick_move(ctx);
}

// Carries out the wait's choice for update, clicks and keys alike. A retry asks for the same pad's
// menu again.
void CargoPadScreen::answer_wait(ui::ScreenContext& ctx, ReplyWait::Choice choice) {
  switch (choice) {
    case ReplyWait::Choice::Retry:
      queue_message(ctx, proto::client_msg::OpenMenu{proto::menu_target::CargoPad{pad_}});
      break;
    case ReplyWait::Choice::Close: queue_close(ctx); break;
    case ReplyWait::Choice::None: break;
  }
}

void CargoPadScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  // Once the wait has given up, all keys belong to it, Escape included.
  if (!state_ && wait_.gave_up()) {
    answer_wait(ctx, wait_.handle_input(ctx, action));
    return;
  }
  if (!wait_.admits(action)) return;
  if (action.kind == ui::InputActionKind::KeyEscape) {
    // Both a pressed cell and a held item are let go before the screen closes.
    drag_.pressed.reset();
    drag_.dragging.reset();
    queue_close(ctx);
  } else if (const std::optional<ui::ArrowStep> step = ui::arrow_step(action)) {
    move_cursor(*step);
  } else if (action.kind == ui::InputActionKind::KeyTab) {
    // Each cursor keeps its cell, so Tab returns to where the keys last stood in that grid.
    cursor_in_pod_ = !cursor_in_pod_;
  } else if (is_accept(action)) {
    move_item(ctx, action);
  } else if (action.kind == ui::InputActionKind::KeyL && ctx.key_aimed_at(action, kLaunchLabel)) {
    launch(ctx);
  }
}

// Returns true only for events this screen used: a refusal taken by the wait, or a cargo pad
// state. Other menu states are left for others.
bool CargoPadScreen::on_client_event(const session::ClientEvent& event) {
  if (wait_.take_refusal(event, !state_)) return true;
  const proto::MenuState* state = menu_state_of(event);
  if (state == nullptr) return false;
  const auto* cargo = std::get_if<proto::menu_state::CargoPad>(state);
  if (cargo == nullptr) return false;
  state_ = cargo->value;
  // A new state can change the grids' sizes, so the views are rebuilt at once. Cursors, scroll and
  // drag are not reset, so the player's place carries over.
  refresh_views();
  return true;
}

// Lets the tooltip answer on the same area that takes the press.
bool CargoPadScreen::on_launch_hit_area(gfx::Point point) const {
  return on_hit_area(launch_, point);
}

// Which grid is which: the player's inventory, and the pod that is launched.
void CargoPadScreen::draw_captions(ui::DrawContext& ctx, const gfx::Font& font) const {
  const std::uint16_t size = ui::text_pixel_size(kCaptionSize);
  // A caption wider than its box is shortened, so the two cannot run into each other.
  for (const auto& [caption, box] : {std::pair{kInventoryCaption, inventory_box_}, std::pair{kPodCaption, pod_box_}}) {
    ctx.canvas.draw_text(ui::truncate_to_width(font, caption, box.w, kCaptionSize), {box.x, box.y - kCaptionRise},
                         font, size, kCaption);
  }
}

// Reads state_ without a check, so draw calls it only once a state has arrived.
void CargoPadScreen::draw_weight_bar(ui::DrawContext& ctx, const gfx::Font& font) const {
  // Under the pod's shown cells, and its scroll bar when it hides columns.
  const gfx::Rect cells = pod_view_.cells();
  const float x = cells.x;
  const float y =
      cells.y + cells.h + (pod_view_.hides_columns() ? ui::kGridScrollStrip : 0.0f) + kCargoPadBarGap;
  const float weight = state_->pod_weight;
  const float limit = state_->pod_weight_limit;
  const bool known = proto::pod_weight_known(*state_);
  const float ratio = std::clamp(proto::pod_weight_fill(*state_), 0.0f, kMostRatio);
  // A known weight above the limit turns bar and value red whatever the ratio says.
  const bool over = known && weight > limit;
  const Color status = (over || ratio >= kFullRatio) ? kCargoPadRed
                       : ratio >= kHighRatio         ? kCargoPadAmber
                                                     : kCargoPadGreen;
  const std::uint16_t size = ui::text_pixel_size(kCargoPadTextSize);
  ctx.canvas.draw_text(kWeightLabel, {x, y - kCargoPadLabelRise}, font, size, kCargoPadDim);
  ctx.canvas.draw_rect({x, y, kWeightBarWidth, kWeightBarHeight}, kCargoPadBarBack);
  // A ratio of 1.05 is red but fills exactly the bar's width, so the fill never passes the
  // outline.
  const float fill = kWeightBarWidth * std::min(ratio, 1.0f);
  if (fill > 0.0f) ctx.canvas.draw_rect({x, y, fill, kWeightBarHeight}, status);
  ctx.canvas.draw_rect_outline({x, y, kWeightBarWidth, kWeightBarHeight}, 1.0f, kBarEdge);
  const std::string value = proto::pod_weight_text(*state_);
  const gfx::TextMetrics metrics = ctx.canvas.measure_text(value, font, size);
  // The value ends flush with the bar's right edge, so it grows to the left as it gets longer.
  ctx.canvas.draw_text(
      value, {x + kWeightBarWidth - metrics.width, y + kWeightBarHeight + metrics.height + kValueGap}, font,
      size, over ? kCargoPadRed : kCargoPadLight);
}

void CargoPadScreen::draw_launch_tooltip(ui::DrawContext& ctx, const gfx::Font& font,
                                         const std::string& reason) const {
  const std::uint16_t size = ui::text_pixel_size(kTipSize);
  const gfx::TextMetrics metrics = ctx.canvas.measure_text(reason, font, size);
  const float w = metrics.width + 2.0f * kTipPadX;
  const float h = metrics.height + 2.0f * kTipPadY;
  const float centre = launch_.rect.x + kButtonWidth / 2.0f;
  const float bottom = launch_.rect.y - kTipAbove;
  // Centred over the button, but kept inside the panel; the arrow still
  // points at the button's middle.
  const float left = std::max(panel_.x + kTipMargin, std::min(centre - w / 2.0f, panel_.x + panel_.w - kTipMargin - w));
  const gfx::Rect box{left, bottom - h, w, h};
  const gfx::RegionScope tip(ctx.canvas, {gfx::RegionKind::Tooltip, box});
  ctx.canvas.draw_rect(box, kTipFill);
  ctx.canvas.draw_rect_outline(box, 1.0f, kCargoPadAmber);
  ctx.canvas.draw_triangle({centre - kTipArrow, bottom}, {centre + kTipArrow, bottom},
                           {centre, bottom + kTipArrow}, kCargoPadAmber);
  ctx.canvas.draw_text(reason, {box.x + kTipPadX, box.y + kTipPadY + metrics.height}, font, size, gfx::kWhite);
}

// Draws a cross at the pointer, in another colour while an item is dragged.
void CargoPadScreen::draw_cursor(ui::DrawContext& ctx) const {
  const Color colour = drag_.dragging ? kDragging : kCargoPadLight;
  const gfx::Point p = pointer_;
  const gfx::RegionScope mark(ctx.canvas, {gfx::RegionKind::Pointer, {p.x - kCursorArm, p.y - kCursorArm, 2.0f * kCursorArm, 2.0f * kCursorArm}});
  ctx.canvas.draw_line({p.x - kCursorArm, p.y}, {p.x + kCursorArm, p.y}, kCursorLine, colour);
  ctx.canvas.draw_line({p.x, p.y - kCursorArm}, {p.x, p.y + kCursorArm}, kCursorLine, colour);
  ctx.canvas.draw_polygon(p, kCursorDotSides, kCursorDot, 0.0f, colour);
}

void CargoPadScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  (void)frame_.draw(ctx, pointer_);
  if (state_) {
    draw_captions(ctx, font);
    // Gives a highlight only to the grid the keys are in, so a single cell is marked across both.
    const auto highlight = [](bool shown, GridCell cell) -> std::optional<ui::GridHighlight> {
      if (!shown) return std::nullopt;
      return ui::GridHighlight{cell.x, cell.y};
    };
    ui::draw_item_grid(ctx, state_->inventory, highlight(!cursor_in_pod_, inventory_cursor_), &drag_,
                       inventory_view_, ui::kFirstGrid);
    ui::draw_item_grid(ctx, state_->pod, highlight(cursor_in_pod_, pod_cursor_), &drag_, pod_view_,
                       ui::kSecondGrid);
    draw_weight_bar(ctx, font);
  } else if (wait_.gave_up()) {
    wait_.draw(ctx.canvas, font);
  } else {
    ctx.canvas.draw_text(kLoadingText, content_, font, ui::text_pixel_size(kCargoPadLoadingSize),
                         gfx::kWhite);
  }
  ui::draw_button(ctx.canvas, font, launch_);
  ui::draw_button(ctx.canvas, font, back_);
  // The keys, in the strip under the buttons (the wait's own keys while it
  // says that no state came).
  const float below = back_.rect.y + kButtonHeight;
  // The hint is left out when the wait shows its own message, since the keys then do something
  // else.
  if (state_ || !wait_.gave_up()) {
    draw_hint_line(ctx.canvas, font, kKeyHint,
                   {panel_.x + kHintInset, below, panel_.w - 2.0f * kHintInset,
                    panel_.y + panel_.h - kHintInset / 4.0f - below},
                   kCargoPadHintSize, kCargoPadDim);
  }
  // The tooltip appears only while launching is refused and the pointer is on the button's area.
  if (const std::optional<std::string> reason = launch_refusal(); reason && on_launch_hit_area(pointer_)) {
    draw_launch_tooltip(ctx, font, *reason);
  }
  // The dragged item and then the cursor are drawn last, so they lie above the grids, the buttons
  // and the tooltip.
  ui::draw_drag_ghost(ctx, drag_);
  draw_cursor(ctx);
}

}  // namespace ferrow::screens
