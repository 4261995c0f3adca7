#include "ferrow/ui/grid_utils.hpp"
#include "ferrow/ui/press_rules.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ferrow/renderer/icons/icon_texture.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/item_view.hpp"
#include "ferrow/shared/saturating.hpp"
#include "ferrow/shared/wire/types.hpp"
#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/grid_viewport.hpp"
#include "ferrow/ui/item_text.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/ui/ui_renderer.hpp"

namespace ferrow::ui {
namespace {

using render::icons::IconRect;
using render::icons::ItemIconSheet;
using render::icons::WearOverlay;

constexpr gfx::Color kCellFill{0.059f, 0.059f, 0.098f, 1.0f};
constexpr gfx::Color kCellOutline{0.165f, 0.165f, 0.227f, 1.0f};
constexpr gfx::Color kRequiredFill{1.0f, 0.78f, 0.22f, 0.28f};
constexpr float kItemFillAlpha = 40.0f / 255.0f;
constexpr gfx::Color kCountColour{0.902f, 0.784f, 0.196f, 1.0f};
constexpr gfx::Color kDragSourceFill{0.0f, 0.0f, 0.0f, 0.59f};
constexpr gfx::Color kPreviewFill{0.314f, 0.863f, 0.392f, 0.2f};
constexpr gfx::Color kPreviewOutline{0.314f, 0.863f, 0.392f, 0.71f};
constexpr gfx::Color kHighlightItem{0.902f, 0.784f, 0.196f, 1.0f};
constexpr gfx::Color kHighlightCell{0.902f, 0.784f, 0.196f, 0.71f};
constexpr gfx::Color kWearTint{0.0f, 0.0f, 0.0f, 0.35f};
constexpr gfx::Color kGhostFill{0.157f, 0.157f, 0.251f, 0.78f};
constexpr gfx::Color kGhostOutline{0.392f, 0.784f, 1.0f, 1.0f};
constexpr float kMarkThickness = 2.0f;
// The preview's and the highlight's outlines lie this far around the cells.
constexpr float kMarkGrow = 1.0f;
constexpr std::uint16_t kGridLabelSize = 12;
constexpr float kLabelDrop = 6.0f;
constexpr std::uint16_t kCountSize = 10;
constexpr float kCountRight = 16.0f;
constexpr float kCountBottom = 5.0f;
constexpr float kCountMargin = 2.0f;  // between a moved count and its cell's edge
// The dark plate behind a count: this far past the digits on each side, from
// this far above the baseline, this high.
constexpr float kCountPlatePad = 2.0f;
constexpr float kCountPlateRise = 9.0f;
constexpr float kCountPlateHeight = 11.0f;
constexpr gfx::Color kCountPlate{0.039f, 0.039f, 0.059f, 0.78f};
constexpr std::uint16_t kGhostTextSize = 18;
constexpr gfx::Rect kGhostBox{-5.0f, -20.0f, 150.0f, 25.0f};
// The scroll arrows of a pane that hides cells.
constexpr gfx::Color kArrowColour{0.706f, 0.706f, 0.784f, 1.0f};
constexpr float kArrowInset = 1.0f;
constexpr float kOverlayCellPixels = static_cast<float>(render::icons::kIconCellPixels);

constexpr std::array<GradeStyle, 5> kRarityStyles{{
    {{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f}, 1.0f},
    {{30.0f / 255.0f, 200.0f / 255.0f, 30.0f / 255.0f, 1.0f}, 2.0f},
    {{60.0f / 255.0f, 120.0f / 255.0f, 1.0f, 1.0f}, 2.0f},
    {{180.0f / 255.0f, 60.0f / 255.0f, 1.0f, 1.0f}, 2.0f},
    {{1.0f, 165.0f / 255.0f, 0.0f, 1.0f}, 2.0f},
}};

gfx::Color with_replaced_alpha(gfx::Color colour, float alpha) {
  colour.a = alpha;
  return colour;
}

// Calls `fn(dx, dy)` for every covered cell of `shape`, rows top to bottom.
template <class Fn>
void for_each_covered(const ItemShape& shape, Fn&& fn) {
  for (unsigned dy = 0; dy < shape.height(); ++dy) {
    for (unsigned dx = 0; dx < shape.width(); ++dx) {
      if (shape.covers(dx, dy)) fn(dx, dy);
    }
  }
}

// The cells [first, last) of one axis whose boxes meet the visible span
// [0, extent) of the canvas, for a grid starting at `origin` of `count` cells.
struct CellSpan {
  unsigned first = 0;
  unsigned last = 0;
};

CellSpan visible_cells(float origin, float extent, std::uint8_t count) {
  // Cell i spans origin + 42 i .. origin + 42 i + 40; NaN converts to 0.
  const float first = std::floor((0.0f - origin - kGridCellSize) / kGridPitch) + 1.0f;
  const float last = std::ceil((extent - origin) / kGridPitch);
  const unsigned lo = std::clamp<std::int64_t>(saturating_cast<std::int64_t>(first), 0, count);
  const unsigned hi = std::clamp<std::int64_t>(saturating_cast<std::int64_t>(last), 0, count);
  return {lo, std::max(lo, hi)};
}

// The cells of a grid drawn this frame, columns [cols.first, cols.last) and
// rows [rows.first, rows.last), with cell (0, 0) at `origin`: what the canvas
// shows of the grid, or what its pane shows.
struct CellWindow {
  gfx::Point origin;
  CellSpan cols;
  CellSpan rows;
  float pitch = kGridPitch;

  [[nodiscard]] float cell_size() const { return pitch - (kGridPitch - kGridCellSize); }

  [[nodiscard]] bool contains(long col, long row) const {
    return col >= static_cast<long>(cols.first) && col < static_cast<long>(cols.last) &&
           row >= static_cast<long>(rows.first) && row < static_cast<long>(rows.last);
  }
  [[nodiscard]] gfx::Point corner(long col, long row) const {
    return {origin.x + pitch * static_cast<float>(col), origin.y + pitch * static_cast<float>(row)};
  }
  [[nodiscard]] gfx::Rect cell(long col, long row) const {
    const gfx::Point at = corner(col, row);
    return {at.x, at.y, cell_size(), cell_size()};
  }
  // The drawn cells, each with its gutter.
  [[nodiscard]] gfx::Rect pixels() const {
    const gfx::Point at = corner(cols.first, rows.first);
    return {at.x, at.y, pitch * static_cast<float>(cols.last - cols.first),
            pitch * static_cast<float>(rows.last - rows.first)};
  }
};

// The cells a shape covers with its top-left cell at (x, y), as far as the
// window shows them. Drawing fills and outlines the footprint as one area: the
// gutters between covered cells belong to it, and its outline runs only where
// the footprint ends, not where the window cuts it.
class Footprint {
 public:
  Footprint(const ItemShape& shape, long x, long y, const CellWindow& window)
      : shape_(shape), x_(x), y_(y), window_(window) {}

  [[nodiscard]] bool covers(long dx, long dy) const {
    return dx >= 0 && dy >= 0 && dx < shape_.width() && dy < shape_.height() &&
           shape_.covers(static_cast<unsigned>(dx), static_cast<unsigned>(dy));
  }
  [[nodiscard]] bool shown(long dx, long dy) const { return covers(dx, dy) && window_.contains(x_ + dx, y_ + dy); }

  // Every cell of the box is covered and shown: the footprint is one rectangle.
  [[nodiscard]] bool whole() const {
    for (long dy = 0; dy < shape_.height(); ++dy) {
      for (long dx = 0; dx < shape_.width(); ++dx) {
        if (!shown(dx, dy)) return false;
      }
    }
    return shape_.width() > 0 && shape_.height() > 0;
  }
  [[nodiscard]] gfx::Rect whole_rect() const {
    const gfx::Point at = window_.corner(x_, y_);
    return {at.x, at.y, window_.pitch * static_cast<float>(shape_.width()) - (kGridPitch - kGridCellSize),
            window_.pitch * static_cast<float>(shape_.height()) - (kGridPitch - kGridCellSize)};
  }

  // Calls `fn(dx, dy, cell)` for every covered cell the window shows; `cell`
  // reaches over the gutters to the shown covered cells right of and below it.
  template <class Fn>
  void for_each_shown(Fn&& fn) const {
    constexpr float kGutter = kGridPitch - kGridCellSize;
    for (long dy = 0; dy < shape_.height(); ++dy) {
      for (long dx = 0; dx < shape_.width(); ++dx) {
        if (!shown(dx, dy)) continue;
        gfx::Rect cell = window_.cell(x_ + dx, y_ + dy);
        if (shown(dx + 1, dy)) cell.w += kGutter;
        if (shown(dx, dy + 1)) cell.h += kGutter;
        fn(dx, dy, cell);
      }
    }
  }

  void fill(gfx::Canvas& canvas, gfx::Color colour) const {
    if (whole()) {
      canvas.draw_rect(whole_rect(), colour);
      return;
    }
    for_each_shown([&](long dx, long dy, const gfx::Rect& cell) {
      // The gutter corner belongs to the area only when all four cells do;
      // fills never overlap, so a translucent colour stays even.
      const bool below = shown(dx, dy + 1);
      const bool corner = below && shown(dx + 1, dy) && shown(dx + 1, dy + 1);
      const float side = window_.cell_size();
      canvas.draw_rect({cell.x, cell.y, cell.w, side}, colour);
      if (below) canvas.draw_rect({cell.x, cell.y + side, corner ? cell.w : side, cell.h - side}, colour);
    });
  }

  // The outline lies inside the area, or `grow` pixels further out (a mark
  // around the item that leaves its own outline showing).
  void outline(gfx::Canvas& canvas, float thickness, gfx::Color colour, float grow = 0.0f) const {
    if (whole()) {
      const gfx::Rect area = whole_rect();
      canvas.draw_rect_outline({area.x - grow, area.y - grow, area.w + 2.0f * grow, area.h + 2.0f * grow},
                               thickness, colour);
      return;
    }
    for_each_shown([&](long dx, long dy, const gfx::Rect& cell) {
      const float t = thickness;
      const gfx::Rect e{cell.x - grow, cell.y - grow, cell.w + 2.0f * grow, cell.h + 2.0f * grow};
      if (!covers(dx, dy - 1)) canvas.draw_rect({e.x, e.y, e.w, t}, colour);
      if (!covers(dx, dy + 1)) canvas.draw_rect({e.x, e.y + e.h - t, e.w, t}, colour);
      if (!covers(dx - 1, dy)) canvas.draw_rect({e.x, e.y, t, e.h}, colour);
      if (!covers(dx + 1, dy)) canvas.draw_rect({e.x + e.w - t, e.y, t, e.h}, colour);
    });
  }

 private:
  ItemShape shape_;
  long x_;
  long y_;
  const CellWindow& window_;
};

// The sheet's icon rectangle of a kind and the texture to draw it with.
struct IconSource {
  gfx::Texture texture;
  IconRect rect;
};

std::optional<IconSource> icon_source(const DrawContext& ctx, const ItemKind& kind) {
  if (ctx.icon_sheet == nullptr) return std::nullopt;
  const std::optional<IconRect> rect = render::icons::item_icon_rect(*ctx.icon_sheet, kind);
  if (!rect) return std::nullopt;
  std::optional<gfx::Texture> texture = sheet_texture(ctx);
  if (!texture) return std::nullopt;
  return IconSource{*texture, *rect};
}

gfx::Rect source_rect(const IconRect& rect) {
  return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
          static_cast<float>(rect.h)};
}

// The three-letter code of a kind, or "?" without a definition.
std::string_view item_code(const ItemKind& kind) {
  const ItemDef* def = item_def(kind);
  return def != nullptr ? def->code : std::string_view("?");
}

// The part of `box` the window shows, and the same part of the icon's source
// rectangle: an item the pane cuts shows the part of its icon that lies on
// its shown cells.
struct IconCut {
  gfx::Rect dest;
  gfx::Rect source;
};

std::optional<IconCut> cut_icon(const gfx::Rect& box, const gfx::Rect& source, const gfx::Rect& shown) {
  const float x0 = std::max(box.x, shown.x);
  const float y0 = std::max(box.y, shown.y);
  const float x1 = std::min(box.x + box.w, shown.x + shown.w);
  const float y1 = std::min(box.y + box.h, shown.y + shown.h);
  if (!(x1 > x0 && y1 > y0 && box.w > 0.0f && box.h > 0.0f)) return std::nullopt;
  if (x0 == box.x && y0 == box.y && x1 == box.x + box.w && y1 == box.y + box.h) return IconCut{box, source};
  const float sx = source.w / box.w;
  const float sy = source.h / box.h;
  return IconCut{{x0, y0, x1 - x0, y1 - y0},
                 {source.x + (x0 - box.x) * sx, source.y + (y0 - box.y) * sy, (x1 - x0) * sx, (y1 - y0) * sy}};
}

void draw_fallback_label(const DrawContext& ctx, const GridItem& item, const Footprint& footprint,
                         gfx::Point corner, float pitch, gfx::Color colour) {
  const float half_cell = (pitch - (kGridPitch - kGridCellSize)) / 2.0f;
  float sum_x = 0.0f;
  float sum_y = 0.0f;
  unsigned cells = 0;
  footprint.for_each_shown([&](long dx, long dy, const gfx::Rect&) {
    sum_x += corner.x + pitch * static_cast<float>(dx) + half_cell;
    sum_y += corner.y + pitch * static_cast<float>(dy) + half_cell;
    ++cells;
  });
  if (cells == 0) return;
  const gfx::Point centre{sum_x / static_cast<float>(cells), sum_y / static_cast<float>(cells)};
  const std::string_view code = item_code(item.kind);
  const gfx::Font& font = widget_font(ctx);
  const float width = ctx.canvas.measure_text(code, font, kGridLabelSize).width;
  ctx.canvas.draw_text(code, {centre.x - width / 2.0f, centre.y + kLabelDrop}, font, kGridLabelSize, colour);
}

// The stack count at the bottom right of the item's box, on a dark plate so
// the digits read over any icon; a count too wide for its place there moves
// left, so it stays inside the item's last cell and off the next cell's border.
void draw_count(const DrawContext& ctx, std::uint32_t count, const gfx::Rect& box) {
  const std::string text = std::to_string(count);
  const gfx::Font& font = widget_font(ctx);
  const float width = ctx.canvas.measure_text(text, font, kCountSize).width;
  const float right = box.x + box.w - (kGridPitch - kGridCellSize) - kCountMargin;
  const float x = std::max(std::min(box.x + box.w - kCountRight, right - width), box.x + kCountMargin);
  const float baseline = box.y + box.h - kCountBottom;
  const float plate_left = std::max(x - kCountPlatePad, box.x);
  const float plate_right = std::min(x + width + kCountPlatePad, right + kCountMargin);
  ctx.canvas.draw_rect({plate_left, baseline - kCountPlateRise, plate_right - plate_left, kCountPlateHeight},
                       kCountPlate);
  ctx.canvas.draw_text(text, {x, baseline}, font, kCountSize, kCountColour);
}

void draw_item(const DrawContext& ctx, const GridItem& item, const ShapeCache& cache, const GridDragState* drag,
               const CellWindow& window, std::uint8_t container) {
  gfx::Canvas& canvas = ctx.canvas;
  const ItemShape shape = grid_item_shape(item, &cache);
  const Footprint footprint(shape, item.x, item.y, window);
  const GradeStyle style = grade_style(item);
  const bool required = ctx.required_item_kinds != nullptr && ctx.required_item_kinds->contains(item.kind);
  footprint.fill(canvas, with_replaced_alpha(style.colour, kItemFillAlpha));
  if (required) footprint.fill(canvas, kRequiredFill);
  footprint.outline(canvas, style.border, style.colour);
  const gfx::Point corner = window.corner(item.x, item.y);
  const gfx::Rect box{corner.x, corner.y, window.pitch * static_cast<float>(shape.width()),
                      window.pitch * static_cast<float>(shape.height())};
  if (const std::optional<IconSource> icon = icon_source(ctx, item.kind)) {
    if (const std::optional<IconCut> cut = cut_icon(box, source_rect(icon->rect), window.pixels())) {
      canvas.draw_texture(icon->texture, cut->dest, {.source = cut->source});
      if (const std::optional<WearOverlay> wear = wear_overlay_for(proto::condition_percent(item.kind, item.state))) {
        const render::icons::IconOrigin at = ctx.icon_sheet->wear_overlays[static_cast<std::size_t>(*wear)];
        const gfx::Rect cell{static_cast<float>(at.x), static_cast<float>(at.y), kOverlayCellPixels,
                             kOverlayCellPixels};
        if (const std::optional<IconCut> overlay = cut_icon(box, cell, window.pixels())) {
          canvas.draw_texture(icon->texture, overlay->dest, {.source = overlay->source, .tint = kWearTint});
        }
      }
    }
  } else {
    const gfx::Color label = item.grade.has_value() ? style.colour : gfx::kWhite;
    draw_fallback_label(ctx, item, footprint, corner, window.pitch, label);
  }
  // The count sits in the box's last cell: it shows while that cell does.
  const long last_col = static_cast<long>(item.x) + shape.width() - 1;
  const long last_row = static_cast<long>(item.y) + shape.height() - 1;
  if (item.count > 1 && window.contains(last_col, last_row)) draw_count(ctx, item.count, box);
  if (drag != nullptr && drag->dragging && drag->dragging->source == container &&
      drag->dragging->origin_x == item.x && drag->dragging->origin_y == item.y) {
    footprint.fill(canvas, kDragSourceFill);
  }
}

void draw_drop_preview(const DrawContext& ctx, const InventoryGrid& grid, const GridDragItem& dragged,
                       const CellWindow& window) {
  const std::optional<GridCell> cell = grid_cell_at(grid.width, grid.height, dragged.pointer_x, dragged.pointer_y,
                                                    window.origin.x, window.origin.y, window.pitch);
  if (!cell || !window.contains(cell->x, cell->y) || dragged.rotated_shape.mask() == 0) return;
  const Footprint footprint(dragged.rotated_shape, cell->x, cell->y, window);
  footprint.fill(ctx.canvas, kPreviewFill);
  footprint.outline(ctx.canvas, kMarkThickness, kPreviewOutline, kMarkGrow);
}

void draw_highlight(const DrawContext& ctx, const InventoryGrid& grid, GridHighlight at, const CellWindow& window) {
  if (const GridItem* item = grid.item_at(at.col, at.row)) {
    Footprint(grid_item_shape(*item), item->x, item->y, window)
        .outline(ctx.canvas, kMarkThickness, kHighlightItem, kMarkGrow);
    return;
  }
  if (window.contains(at.col, at.row)) {
    const gfx::Rect cell = window.cell(at.col, at.row);
    ctx.canvas.draw_rect_outline({cell.x - kMarkGrow, cell.y - kMarkGrow, cell.w + 2.0f * kMarkGrow,
                                  cell.h + 2.0f * kMarkGrow},
                                 kMarkThickness, kHighlightCell);
  }
}

GridMoveRequest send(proto::ClientMessage message) {
  return UiAction(ui::ui_action::SendGameMessage{std::move(message)});
}

// The move message for a drag from `source` released on `target` at `cell`;
// none where the table gives nothing.
std::optional<GridMoveRequest> move_request(const GridDragItem& drag, std::uint8_t target, GridCell cell,
                                            std::uint8_t tab) {
  const GridCell origin{drag.origin_x, drag.origin_y};
  const auto rotation = *wire::BoundedIndex<4>::from(drag.rotation % 4u);
  if (target == kDropPane) {
    if (drag.source == kDropPane) return std::nullopt;
    return DropPaneRequest{drag.count, drag.origin_x, drag.origin_y, drag.source, cell};
  }
  const proto::GridPoint to{cell.x, cell.y};
  const proto::GridCell from_cell{origin.x, origin.y};
  if (drag.source == kFirstGrid && target == kFirstGrid) {
    if (cell == origin) return std::nullopt;
    return send(proto::client_msg::GridMove{from_cell, proto::GridCell{cell.x, cell.y}, rotation});
  }
  if (drag.source == kFirstGrid && target == kSecondGrid) {
    return send(proto::client_msg::CargoMoveA{from_cell, drag.count, tab, to, rotation});
  }
  // A stack the world shows on the ground is taken back like a page's.
  if ((drag.source == kSecondGrid || drag.source == kDropPane) && target == kFirstGrid) {
    return send(proto::client_msg::CargoMoveB{from_cell, drag.count, tab, to, rotation});
  }
  if (drag.source == kSecondGrid && target == kSecondGrid) {
    if (cell == origin) return std::nullopt;
    return send(proto::client_msg::PaneMove{origin.x, origin.y, cell.x, cell.y, rotation, tab});
  }
  return std::nullopt;
}

// The first view whose cells hold the point, with the cell.
struct ViewHit {
  const GridView* view = nullptr;
  GridCell cell;
};

std::optional<ViewHit> view_at(const std::vector<GridView>& views, float px, float py) {
  for (const GridView& view : views) {
    if (view.clip && !(px >= view.clip->x && px < view.clip->x + view.clip->w && py >= view.clip->y &&
                       py < view.clip->y + view.clip->h)) {
      continue;
    }
    if (const std::optional<GridCell> cell = grid_cell_at(view.width, view.height, px, py, view.origin_x,
                                                          view.origin_y, view.pitch)) {
      return ViewHit{&view, *cell};
    }
  }
  return std::nullopt;
}

void pick_up(GridDragState& state, gfx::Point at) {
  const std::optional<ViewHit> hit = view_at(state.views, at.x, at.y);
  if (!hit || hit->view->grid == nullptr) return;
  const GridItem* item = hit->view->grid->item_at(hit->cell.x, hit->cell.y);
  if (item == nullptr) return;
  GridDragItem picked;
  picked.label = graded_item_name(*item);
  picked.kind = item->kind;
  picked.shape = item_shape(item->kind);
  picked.count = item->count;
  picked.pointer_x = at.x;
  picked.pointer_y = at.y;
  picked.origin_x = item->x;
  picked.origin_y = item->y;
  picked.source = hit->view->container;
  picked.rotation = item->rotation;
  picked.pitch = hit->view->pitch;
  state.pressed = std::move(picked);
}

// The button went up at `at`: a drag is dropped there, a press that never
// became one is let go.
void let_go(GridDragState& state, gfx::Point at, std::vector<GridMoveRequest>& out) {
  state.follow(at);
  state.pressed.reset();
  if (!state.dragging) return;
  GridDragItem dropped = std::move(*state.dragging);
  state.dragging.reset();
  const std::optional<ViewHit> hit = view_at(state.views, at.x, at.y);
  if (!hit) {
    out.push_back(OffGridDrop{std::move(dropped), at});
    return;
  }
  if (auto request = move_request(dropped, hit->view->container, hit->cell, state.selected_tab)) {
    out.push_back(std::move(*request));
  }
}

}  // namespace

GradeStyle grade_style(const GridItem& item) {
  if (item.grade.has_value()) return kRarityStyles[static_cast<std::size_t>(*item.grade)];
  const ItemDef* def = item_def(item.kind);
  if (def == nullptr) return kRarityStyles[0];
  return kRarityStyles[std::min<std::size_t>(static_cast<std::size_t>(def->rarity), kRarityStyles.size() - 1)];
}

std::optional<WearOverlay> wear_overlay_for(std::optional<float> condition_percent) {
  if (!condition_percent || std::isnan(*condition_percent)) return std::nullopt;
  return render::icons::wear_overlay_for_condition(std::clamp(*condition_percent, 0.0f, 100.0f));
}

void draw_wear_overlay(gfx::Canvas& canvas, const gfx::Texture& texture, const ItemIconSheet& sheet,
                       WearOverlay overlay, const gfx::Rect& box) {
  const render::icons::IconOrigin origin = sheet.wear_overlays[static_cast<std::size_t>(overlay)];
  const gfx::Rect source{static_cast<float>(origin.x), static_cast<float>(origin.y), kOverlayCellPixels,
                         kOverlayCellPixels};
  canvas.draw_texture(texture, box, {.source = source, .tint = kWearTint});
}

std::optional<gfx::Texture> sheet_texture(const DrawContext& ctx) {
  if (ctx.icon_sheet == nullptr) return std::nullopt;
  Result<gfx::Texture> texture = render::icons::icon_texture(*ctx.icon_sheet, ctx.canvas);
  if (!texture.ok()) return std::nullopt;
  return std::move(texture).value();
}

const gfx::Font& widget_font(const DrawContext& ctx) {
  static const gfx::Font ui_font = gfx::Font::ui();
  return ctx.ui != nullptr ? ctx.ui->font : ui_font;
}

ShapeCache build_shape_cache(std::span<const GridItem> items) {
  ShapeCache cache;
  for (const GridItem& item : items) {
    if (!cache.contains(item.kind)) cache.emplace(item.kind, item_shape(item.kind));
  }
  return cache;
}

std::optional<GridCell> grid_cell_at(std::uint8_t width, std::uint8_t height, float px, float py, float ox,
                                     float oy, float pitch) {
  if (!(pitch > 0.0f)) return std::nullopt;
  const float col = std::floor((px - ox) / pitch);
  const float row = std::floor((py - oy) / pitch);
  // Comparisons with NaN are false, so a non-finite point falls out here.
  if (!(col >= 0.0f && col < static_cast<float>(width) && row >= 0.0f && row < static_cast<float>(height))) {
    return std::nullopt;
  }
  return GridCell{static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row)};
}

void GridDragState::rotate_drag() {
  if (!dragging) return;
  dragging->rotation = static_cast<std::uint8_t>((dragging->rotation + 1u) % 4u);
  dragging->rotated_shape = dragging->shape.rotated(dragging->rotation);
}

void GridDragState::follow(gfx::Point at) {
  if (pressed && std::hypot(at.x - pressed->pointer_x, at.y - pressed->pointer_y) >= kDragStartDistance) {
    dragging = std::move(pressed);
    pressed.reset();
    dragging->rotated_shape = dragging->shape.rotated(dragging->rotation);
  }
  if (dragging) {
    dragging->pointer_x = at.x;
    dragging->pointer_y = at.y;
  }
}

std::vector<GridMoveRequest> update_grid_drag(GridDragState& state, const gfx::TextInput& input) {
  std::vector<GridMoveRequest> out;
  if (input.right_pressed) {
    if (state.dragging) {
      state.dragging.reset();
    } else {
      state.pressed.reset();
    }
    return out;
  }
  // The button's changes in the order they happened, each where it did: an
  // item is picked up where a press went down (not with Control held), and a
  // press becomes a drag once the pointer is far enough from there, up to
  // where the button came up, which may be in this same frame. A press that
  // came up close by was a click only: nothing is picked up that the button
  // no longer holds. A new press ends a hold whose release was not seen.
  for (const gfx::ButtonEdge& edge : left_edges(input)) {
    if (state.pressed || state.dragging) let_go(state, edge.at, out);
    if (edge.down && !input.ctrl) pick_up(state, edge.at);
  }
  state.follow({input.pointer_x, input.pointer_y});
  return out;
}

void draw_drag_ghost(const DrawContext& ctx, const GridDragState& state) {
  if (!state.dragging) return;
  const GridDragItem& drag = *state.dragging;
  if (const std::optional<IconSource> icon = icon_source(ctx, drag.kind)) {
    const float w = drag.pitch * static_cast<float>(drag.rotated_shape.width());
    const float h = drag.pitch * static_cast<float>(drag.rotated_shape.height());
    // The drop preview starts at the cell under the pointer, so the ghost's
    // first cell is centred on it: the two line up, a cell apart at most.
    const float half_cell = drag.pitch / 2.0f;
    ctx.canvas.draw_texture(icon->texture, {drag.pointer_x - half_cell, drag.pointer_y - half_cell, w, h},
                            {.source = source_rect(icon->rect)});
    return;
  }
  const gfx::Rect box{drag.pointer_x + kGhostBox.x, drag.pointer_y + kGhostBox.y, kGhostBox.w, kGhostBox.h};
  ctx.canvas.draw_rect(box, kGhostFill);
  ctx.canvas.draw_rect_outline(box, kMarkThickness, kGhostOutline);
  ctx.canvas.draw_text(drag.label, {drag.pointer_x, drag.pointer_y}, widget_font(ctx), kGhostTextSize,
                       gfx::kWhite);
}

namespace {

void draw_cells(const DrawContext& ctx, const InventoryGrid& grid, std::optional<GridHighlight> highlight,
                const GridDragState* drag, const CellWindow& window, std::uint8_t container) {
  gfx::Canvas& canvas = ctx.canvas;
  for (unsigned r = window.rows.first; r < window.rows.last; ++r) {
    for (unsigned c = window.cols.first; c < window.cols.last; ++c) {
      const gfx::Rect cell = window.cell(c, r);
      canvas.draw_rect(cell, kCellFill);
      canvas.draw_rect_outline(cell, 1.0f, kCellOutline);
    }
  }
  // Only items whose box meets the drawn cells are looked at further: an
  // anchor right of or below them cannot reach back into view.
  const auto could_show = [&](const GridItem& item) {
    return item.x < window.cols.last && item.y < window.rows.last;
  };
  // One pass: the shape cache takes the kinds of those items as they come.
  ShapeCache cache;
  for (const GridItem& item : grid.items) {
    if (!could_show(item)) continue;
    if (!cache.contains(item.kind)) cache.emplace(item.kind, item_shape(item.kind));
    const ItemShape shape = grid_item_shape(item, &cache);
    if (unsigned{item.x} + shape.width() <= window.cols.first ||
        unsigned{item.y} + shape.height() <= window.rows.first) {
      continue;
    }
    draw_item(ctx, item, cache, drag, window, container);
  }
  if (drag != nullptr && drag->dragging) draw_drop_preview(ctx, grid, *drag->dragging, window);
  if (highlight && highlight->col < grid.width && highlight->row < grid.height) {
    draw_highlight(ctx, grid, *highlight, window);
  }
}

// A triangle in `box` pointing along (dx, dy), one of the four directions.
void draw_arrow(gfx::Canvas& canvas, const gfx::Rect& box, float dx, float dy) {
  const gfx::RegionScope cue(canvas, {gfx::RegionKind::Cue, box});
  const gfx::Point c{box.x + box.w / 2.0f, box.y + box.h / 2.0f};
  const float r = std::min(box.w, box.h) / 2.0f - kArrowInset;
  const gfx::Point tip{c.x + dx * r, c.y + dy * r};
  const gfx::Point back{c.x - dx * r, c.y - dy * r};
  canvas.draw_triangle(tip, {back.x - dy * r, back.y - dx * r}, {back.x + dy * r, back.y + dx * r}, kArrowColour);
}

void draw_scroll_bars(gfx::Canvas& canvas, const GridViewport& view) {
  if (view.hides_columns()) {
    draw_arrow(canvas, view.left_arrow(), -1.0f, 0.0f);
    draw_scroll_bar(canvas, view.column_bar(), view.cols, view.width, view.first.x);
    draw_arrow(canvas, view.right_arrow(), 1.0f, 0.0f);
  }
  if (view.hides_rows()) {
    draw_arrow(canvas, view.up_arrow(), 0.0f, -1.0f);
    draw_scroll_bar(canvas, view.row_bar(), view.rows, view.height, view.first.y);
    draw_arrow(canvas, view.down_arrow(), 0.0f, 1.0f);
  }
}

}  // namespace

void draw_item_grid(const DrawContext& ctx, const InventoryGrid& grid, std::optional<GridHighlight> highlight,
                    const GridDragState* drag, float ox, float oy, std::uint8_t container) {
  const gfx::Point surface = ctx.canvas.surface_size();
  const CellWindow window{{ox, oy}, visible_cells(ox, surface.x, grid.width), visible_cells(oy, surface.y, grid.height)};
  // Noted as a list of the cells drawn; the cells past the window are hidden.
  const std::uint32_t drawn = (window.cols.last - window.cols.first) * (window.rows.last - window.rows.first);
  const std::uint32_t cells = std::uint32_t{grid.width} * grid.height;
  const gfx::Point first = window.corner(window.cols.first, window.rows.first);
  const gfx::Rect box{first.x, first.y, kGridPitch * static_cast<float>(window.cols.last - window.cols.first),
                      kGridPitch * static_cast<float>(window.rows.last - window.rows.first)};
  const gfx::RegionScope pane(ctx.canvas, {gfx::RegionKind::List, box, cells - drawn});
  draw_cells(ctx, grid, highlight, drag, window, container);
}

void draw_item_grid(const DrawContext& ctx, const InventoryGrid& grid, std::optional<GridHighlight> highlight,
                    const GridDragState* drag, const GridViewport& view, std::uint8_t container) {
  // A grid that fits its pane at some size must show whole: a cell it hides
  // is a fault of the layout, whatever the cue.
  const gfx::RegionScope pane(ctx.canvas, {gfx::RegionKind::List, view.box, view.hidden(), !view.oversized});
  const CellWindow window{view.origin(),
                          {view.first.x, static_cast<unsigned>(view.first.x) + view.cols},
                          {view.first.y, static_cast<unsigned>(view.first.y) + view.rows},
                          view.pitch};
  {
    // The cells shown take presses and drops: noted as the list's one row, so
    // what floats over the screens (the notice cards) keeps clear of them.
    const gfx::RegionScope cells(ctx.canvas, {gfx::RegionKind::ListRow, view.cells()});
    draw_cells(ctx, grid, highlight, drag, window, container);
  }
  draw_scroll_bars(ctx.canvas, view);
}

}  // namespace ferrow::ui
