#include "ferrow/screens/cargo_pad_screen.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr std::string_view kTitle = "CARGO PAD";
constexpr std::string_view kLaunchLabel = "LAUNCH CARGO";
constexpr std::string_view kBackLabel = "BACK";
constexpr std::string_view kWeightLabel = "POD WEIGHT";
// Shown on the disabled launch button until the first cargo state arrives.
constexpr std::string_view kLoading = "Loading...";
constexpr std::uint8_t kBorderStyle = 4;

// Offsets from the panel's edges (not scaled).
constexpr float kGridInset = 40.0f;      // inventory from the left, BACK too
constexpr float kGridTop = 100.0f;       // both grids below the panel's top
constexpr float kPodFromRight = 240.0f;  // pod grid and LAUNCH CARGO from the right
constexpr float kButtonsAbove = 60.0f;   // buttons above the panel's bottom

constexpr float kBarGap = 18.0f;  // below the pod grid
constexpr float kLabelRise = 6.0f;
constexpr float kTextSize = 14.0f;
constexpr float kValueGap = 2.0f;
constexpr float kMostRatio = 1.1f;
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

constexpr Color rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}
constexpr Color kRed = rgb(200, 80, 80);
constexpr Color kAmber = rgb(230, 200, 50);
constexpr Color kGreen = rgb(80, 220, 100);
constexpr Color kDim = rgb(120, 120, 144);
constexpr Color kLight = rgb(200, 200, 212);
constexpr Color kBarBack = rgb(26, 26, 46);
constexpr Color kBarEdge = rgb(60, 90, 160);
constexpr Color kTipFill = rgb(15, 15, 25);
constexpr Color kDragging = rgb(100, 200, 255);

ui::Button make_button(std::string_view label, ui::ButtonStyle style) {
  ui::Button button;
  button.label = std::string(label);
  button.style = style;
  button.rect = {0.0f, 0.0f, CargoPadScreen::kButtonWidth, CargoPadScreen::kButtonHeight};
  return button;
}

bool on_hit_area(const ui::Button& button, gfx::Point point) {
  return point.x >= button.rect.x && point.x < button.rect.x + CargoPadScreen::kButtonWidth &&
         point.y >= button.rect.y && point.y < button.rect.y + CargoPadScreen::kButtonHitHeight;
}

// How many whole cells fit from `origin` to `edge`, at most `cells`.
std::uint8_t cells_within(std::uint8_t cells, float origin, float edge) {
  const float room = std::floor((edge - origin) / CargoPadScreen::kCellPitch);
  if (!(room > 0.0f)) return 0;
  return static_cast<std::uint8_t>(std::min(static_cast<float>(cells), room));
}

// `grid` cut to its first `width` x `height` cells: items anchored beyond
// them are left out.
InventoryGrid trimmed(const InventoryGrid& grid, std::uint8_t width, std::uint8_t height) {
  InventoryGrid out;
  out.width = width;
  out.height = height;
  for (const GridItem& item : grid.items) {
    if (item.x < width && item.y < height) out.items.push_back(item);
  }
  return out;
}

// The cell under `pointer` of a grid at `origin`, each coordinate clamped to 0..255.
GridCell pointer_cell(gfx::Point pointer, gfx::Point origin) {
  const auto axis = [](float offset) {
    const float cell = std::floor(offset / CargoPadScreen::kCellPitch);
    if (!(cell > 0.0f)) return std::uint8_t{0};
    return static_cast<std::uint8_t>(std::min(cell, 255.0f));
  };
  return {axis(pointer.x - origin.x), axis(pointer.y - origin.y)};
}

bool inside(const InventoryGrid& grid, gfx::Point pointer, gfx::Point origin) {
  const float column = std::floor((pointer.x - origin.x) / CargoPadScreen::kCellPitch);
  const float row = std::floor((pointer.y - origin.y) / CargoPadScreen::kCellPitch);
  return column >= 0.0f && row >= 0.0f && column < static_cast<float>(grid.width) &&
         row < static_cast<float>(grid.height);
}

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

CargoPadScreen::CargoPadScreen(std::uint64_t pad_entity)
    : pad_(pad_entity),
      frame_{station_panel(kTitle, kDesignWidth, kDesignHeight, kBorderStyle)},
      launch_(make_button(kLaunchLabel, ui::ButtonStyle::Green)),
      back_(make_button(kBackLabel, ui::ButtonStyle::Red)) {}

std::optional<std::string> CargoPadScreen::launch_refusal() const {
  // Before the first state there is no pod to launch.
  if (!state_) return std::string(kLoading);
  return proto::cargo_launch_refusal(*state_);
}

void CargoPadScreen::lay_out(const ui::PanelLayout& layout) {
  panel_ = layout.rect;
  const float right = panel_.x + panel_.w;
  const float bottom = panel_.y + panel_.h;
  inventory_origin_ = {panel_.x + kGridInset, panel_.y + kGridTop};
  pod_origin_ = {right - kPodFromRight, panel_.y + kGridTop};
  place_button(launch_, {right - kPodFromRight, bottom - kButtonsAbove}, pointer_);
  place_button(back_, {panel_.x + kGridInset, bottom - kButtonsAbove}, pointer_);
}

void CargoPadScreen::refresh_views() {
  drag_.selected_tab = 0;
  drag_.views.clear();
  if (!state_) return;
  const float right = panel_.x + panel_.w;
  const float bottom = panel_.y + panel_.h;
  const auto fit = [&](const InventoryGrid& grid, gfx::Point origin) {
    return trimmed(grid, cells_within(grid.width, origin.x, right), cells_within(grid.height, origin.y, bottom));
  };
  inventory_shown_ = fit(state_->inventory, inventory_origin_);
  pod_shown_ = fit(state_->pod, pod_origin_);
  drag_.views.push_back(ui::GridView{&inventory_shown_, inventory_shown_.width, inventory_shown_.height,
                                     inventory_origin_.x, inventory_origin_.y, ui::kFirstGrid});
  drag_.views.push_back(ui::GridView{&pod_shown_, pod_shown_.width, pod_shown_.height, pod_origin_.x,
                                     pod_origin_.y, ui::kSecondGrid});
}

bool CargoPadScreen::handle_click(ui::ScreenContext& ctx, const ui::PanelLayout& layout) {
  if (layout.close_clicked) {
    drag_.dragging.reset();
    queue_close(ctx);
    return true;
  }
  if (on_hit_area(launch_, pointer_)) {
    if (launch_refusal()) return true;
    drag_.dragging.reset();
    queue_message(ctx, proto::client_msg::LaunchCargo{pad_});
    return true;
  }
  if (on_hit_area(back_, pointer_)) {
    drag_.dragging.reset();
    queue_close(ctx);
    return true;
  }
  return false;
}

void CargoPadScreen::quick_move(ui::ScreenContext& ctx) {
  const ui::QuickMoveBinding& binding = ctx.quick_move;
  const gfx::TextInput& input = ctx.input();
  const bool triggered = (binding.trigger == 0 && input.left_pressed) || (binding.trigger == 2 && input.right_pressed);
  if (!triggered || input.ctrl != binding.ctrl || input.shift != binding.shift || input.alt != binding.alt) return;
  if (drag_.dragging || !state_) return;
  const auto take = [&](const InventoryGrid& grid, gfx::Point origin) -> const GridItem* {
    const ShapeCache shapes = ui::build_shape_cache(grid.items);
    const GridCell cell = pointer_cell(pointer_, origin);
    return grid.item_at(cell.x, cell.y, &shapes);
  };
  if (inside(pod_shown_, pointer_, pod_origin_)) {
    if (const GridItem* item = take(pod_shown_, pod_origin_))
      queue_message(ctx, quick_move_message<proto::client_msg::CargoMoveB>(*item));
  } else if (inside(inventory_shown_, pointer_, inventory_origin_)) {
    if (const GridItem* item = take(inventory_shown_, inventory_origin_))
      queue_message(ctx, quick_move_message<proto::client_msg::CargoMoveA>(*item));
  }
}

ui::ScreenTransition CargoPadScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  pointer_ = frame_pointer(ctx);
  launch_.enabled = !launch_refusal().has_value();
  const ui::PanelLayout layout = frame_.layout(ctx);
  lay_out(layout);
  refresh_views();
  const gfx::TextInput& input = ctx.input();
  if (input.r_pressed) drag_.rotate_drag();
  if (input.left_pressed && handle_click(ctx, layout)) return ui::screen_transition::None{};
  for (ui::GridMoveRequest& request : ui::grid_drag_step(drag_, input)) {
    // A drop on a ground pane cannot happen here: the cargo pad shows none.
    if (auto* action = std::get_if<ui::UiAction>(&request)) ctx.actions.push_back(std::move(*action));
  }
  quick_move(ctx);
  return ui::screen_transition::None{};
}

void CargoPadScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (action.kind != ui::InputActionKind::KeyEscape) return;
  drag_.pressed.reset();
  drag_.dragging.reset();
  queue_close(ctx);
}

bool CargoPadScreen::on_client_event(const session::ClientEvent& event) {
  const proto::MenuState* state = menu_state_of(event);
  if (state == nullptr) return false;
  const auto* cargo = std::get_if<proto::menu_state::CargoPad>(state);
  if (cargo == nullptr) return false;
  state_ = cargo->value;
  refresh_views();
  return true;
}

bool CargoPadScreen::on_launch_hit_area(gfx::Point point) const {
  return on_hit_area(launch_, point);
}

void CargoPadScreen::draw_weight_bar(ui::DrawContext& ctx, const gfx::Font& font) const {
  const float x = pod_origin_.x;
  const float y = pod_origin_.y + static_cast<float>(pod_shown_.height) * kCellPitch + kBarGap;
  const float weight = state_->pod_weight;
  const float limit = state_->pod_weight_limit;
  const bool known = proto::pod_weight_known(*state_);
  const float ratio = std::clamp(proto::pod_weight_fill(*state_), 0.0f, kMostRatio);
  const bool over = known && weight > limit;
  const Color status = (over || ratio >= kFullRatio) ? kRed : ratio >= kHighRatio ? kAmber : kGreen;
  const std::uint16_t size = ui::text_pixel_size(kTextSize);
  ctx.canvas.draw_text(kWeightLabel, {x, y - kLabelRise}, font, size, kDim);
  ctx.canvas.draw_rect({x, y, kWeightBarWidth, kWeightBarHeight}, kBarBack);
  const float fill = kWeightBarWidth * std::min(ratio, 1.0f);
  if (fill > 0.0f) ctx.canvas.draw_rect({x, y, fill, kWeightBarHeight}, status);
  ctx.canvas.draw_rect_outline({x, y, kWeightBarWidth, kWeightBarHeight}, 1.0f, kBarEdge);
  const std::string value = proto::pod_weight_text(*state_);
  const gfx::TextMetrics metrics = ctx.canvas.measure_text(value, font, size);
  ctx.canvas.draw_text(value, {x + kWeightBarWidth - metrics.width, y + kWeightBarHeight + metrics.height + kValueGap},
                       font, size, over ? kRed : kLight);
}

void CargoPadScreen::draw_launch_tooltip(ui::DrawContext& ctx, const gfx::Font& font,
                                         const std::string& reason) const {
  const std::uint16_t size = ui::text_pixel_size(kTipSize);
  const gfx::TextMetrics metrics = ctx.canvas.measure_text(reason, font, size);
  const float w = metrics.width + 2.0f * kTipPadX;
  const float h = metrics.height + 2.0f * kTipPadY;
  const float centre = launch_.rect.x + kButtonWidth / 2.0f;
  const float bottom = launch_.rect.y - kTipAbove;
  const gfx::Rect box{centre - w / 2.0f, bottom - h, w, h};
  ctx.canvas.draw_rect(box, kTipFill);
  ctx.canvas.draw_rect_outline(box, 1.0f, kAmber);
  ctx.canvas.draw_triangle({centre - kTipArrow, bottom}, {centre + kTipArrow, bottom}, {centre, bottom + kTipArrow},
                           kAmber);
  ctx.canvas.draw_text(reason, {box.x + kTipPadX, box.y + kTipPadY + metrics.height}, font, size, gfx::kWhite);
}

void CargoPadScreen::draw_cursor(ui::DrawContext& ctx) const {
  const Color colour = drag_.dragging ? kDragging : kLight;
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
    ui::draw_item_grid(ctx, inventory_shown_, std::nullopt, &drag_, inventory_origin_.x, inventory_origin_.y,
                       ui::kFirstGrid);
    ui::draw_item_grid(ctx, pod_shown_, std::nullopt, &drag_, pod_origin_.x, pod_origin_.y, ui::kSecondGrid);
    draw_weight_bar(ctx, font);
  }
  ui::draw_button(ctx.canvas, font, launch_);
  ui::draw_button(ctx.canvas, font, back_);
  if (const std::optional<std::string> reason = launch_refusal(); reason && on_launch_hit_area(pointer_)) {
    draw_launch_tooltip(ctx, font, *reason);
  }
  ui::draw_drag_ghost(ctx, drag_);
  draw_cursor(ctx);
}

}  // namespace ferrow::screens
