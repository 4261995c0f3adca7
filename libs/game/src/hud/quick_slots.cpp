/*
 * Draws the grid of quick slots and a tooltip for the slot under the pointer. For each slot, the
 * player's entry becomes a small view that the box, icon and text helpers share, while the flash
 * and hover timers live in the UiRenderer's per-slot state and advance once per call. The tooltip
 * is only noted during the loop and drawn after it. The timers compare times given by the caller,
 * so the clock must not run backwards.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/renderer/icons/icon_texture.hpp"
#include "ferrow/ui/item_text.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "hud/hud_drawing.hpp"

namespace ferrow::game::hud_detail {

namespace {

// Grid of 3 x 2 slots at the bottom right.
constexpr std::size_t kColumns = 3;
// Three columns take 2 * 60 + 56 = 176 and two rows take 116, so these offsets leave 10 pixels to
// the right and below the grid.
constexpr float kGridLeftFromRight = 186.0f;
constexpr float kGridTopFromBottom = 126.0f;
constexpr float kSlotPitch = 60.0f;
constexpr float kSlotSize = 56.0f;
constexpr gfx::Color kFilledBox{0.059f, 0.059f, 0.098f, 1.0f};
constexpr gfx::Color kEmptyBox{0.039f, 0.039f, 0.059f, 1.0f};
constexpr gfx::Color kBoxBorder{0.165f, 0.165f, 0.227f, 1.0f};
constexpr float kDashLength = 4.0f;
// The eighth dash starts at 49 and ends at 53, inside the 56 pixel edge.
constexpr float kDashPitch = 7.0f;
constexpr int kDashesPerEdge = 8;

// The used-up flash: two half-sine pulses of 0.2 s.
constexpr double kFlashSeconds = 0.4;
constexpr double kFlashPulseSeconds = 0.2;
constexpr float kFlashOutline = 2.0f;
constexpr gfx::Color kFlashColor{0.784f, 0.314f, 0.314f, 1.0f};

// Icon, count and number.
constexpr float kIconInset = 6.0f;
constexpr float kIconSize = 44.0f;
constexpr float kRememberedIconAlpha = 0.35f;
constexpr std::uint16_t kSlotTextSize = 14;
constexpr float kCountInset = 3.0f;
constexpr std::uint32_t kLowCount = 2;
constexpr gfx::Color kLowCountColor{0.8f, 0.2f, 0.2f, 1.0f};
constexpr gfx::Color kSlotNumberColor{0.471f, 0.471f, 0.565f, 1.0f};
// The slot number's baseline keeps its digit clear of the box's top edge.
constexpr float kNumberLeft = 4.0f;
constexpr float kNumberBaseline = 15.0f;
// Quick slots are used with the keys 3 to 8.
constexpr std::size_t kFirstSlotKey = 3;

// Tooltip.
constexpr double kHoverSeconds = 0.3;
constexpr float kTooltipPadding = 16.0f;
constexpr float kTooltipMaxWidth = 280.0f;
constexpr float kTooltipMargin = 4.0f;
constexpr float kTooltipHeight = 42.0f;
constexpr float kTooltipGap = 6.0f;
constexpr std::uint16_t kTooltipNameSize = 16;
constexpr std::uint16_t kTooltipHintSize = 12;
constexpr gfx::Color kTooltipFill{0.157f, 0.157f, 0.251f, 1.0f};
constexpr gfx::Color kTooltipBorder{0.235f, 0.353f, 0.627f, 1.0f};

// What one slot shows this frame.
struct SlotView {
  std::optional<ItemKind> kind;
  std::optional<ItemKind> remembered;  // only while the slot has no kind
  std::uint32_t count = 0;
  // The item in the slot comes first, the remembered one second; a slot with neither is drawn as
  // an empty box with its number.
  [[nodiscard]] std::optional<ItemKind> shown_kind() const { return kind ? kind : remembered; }
};

// No entry yields an empty view with count 0. The second kind is read only when there is no item
// kind, so a view never holds both.
SlotView slot_view(const std::optional<proto::QuickSlotSummary>& entry) {
  SlotView view;
  if (!entry) return view;
  view.kind = entry->item_kind;
  if (!view.kind) view.remembered = entry->second_kind;
  view.count = entry->count;
  return view;
}

struct Tooltip {
  std::string name;
  std::string hint;
  gfx::Point anchor;
};

// Starts, runs and ends the used-up flash; returns the pulse while it runs.
std::optional<float> update_flash(ui::QuickSlotHudState& state, const SlotView& view, double now) {
  // Starts only when the count drops from above zero to zero while the slot still has a kind to
  // show. A slot that loses its entry altogether does not flash.
  if (state.last_count != 0 && view.count == 0 && view.shown_kind()) {
    state.flash_active = true;
    state.flash_started = now;
  }
  // Saved on every call, before the returns below; otherwise the old count would restart the flash
  // each frame.
  state.last_count = view.count;
  if (!state.flash_active) return std::nullopt;
  const double elapsed = now - state.flash_started;
  if (elapsed >= kFlashSeconds) {
    state.flash_active = false;
    return std::nullopt;
  }
  // The remainder restarts the phase every 0.2 s: at 0.3 s it is 0.1 / 0.2 = 0.5, the peak of the
  // second pulse.
  const double phase = std::fmod(elapsed, kFlashPulseSeconds) / kFlashPulseSeconds;
  // The result is used as an alpha, so it is kept from going below zero.
  return std::max(0.0f, static_cast<float>(std::sin(std::numbers::pi * phase)));
}

// Each offset puts one dash on both opposite edges, first top and bottom, then left and right.
void draw_dashed_border(gfx::Canvas& canvas, const gfx::Rect& box) {
  for (int i = 0; i < kDashesPerEdge; ++i) {
    const float offset = static_cast<float>(i) * kDashPitch;
    for (const float y : {box.y, box.y + box.h}) {
      canvas.draw_line({box.x + offset, y}, {box.x + offset + kDashLength, y}, 1.0f, kBoxBorder);
    }
  }
  for (int i = 0; i < kDashesPerEdge; ++i) {
    const float offset = static_cast<float>(i) * kDashPitch;
    for (const float x : {box.x, box.x + box.w}) {
      canvas.draw_line({x, box.y + offset}, {x, box.y + offset + kDashLength}, 1.0f, kBoxBorder);
    }
  }
}

// A solid border marks an item in the slot, a dashed one a remembered item; an empty slot has no
// border.
void draw_box(gfx::Canvas& canvas, const gfx::Rect& box, const SlotView& view) {
  if (view.kind) {
    canvas.draw_rect(box, kFilledBox);
    canvas.draw_rect_outline(box, 1.0f, kBoxBorder);
  } else if (view.remembered) {
    canvas.draw_rect(box, kEmptyBox);
    draw_dashed_border(canvas, box);
  } else {
    canvas.draw_rect(box, kEmptyBox);
  }
}

void draw_icon(gfx::Canvas& canvas, const render::icons::ItemIconSheet& icons, const gfx::Texture* sheet,
               const gfx::Rect& box, const SlotView& view) {
  const std::optional<ItemKind> kind = view.shown_kind();
  // A missing sheet, kind or icon only leaves the picture out; the box, count and number are still
  // drawn.
  if (sheet == nullptr || !kind) return;
  const std::optional<render::icons::IconRect> rect = render::icons::item_icon_rect(icons, *kind);
  if (!rect) return;
  gfx::TextureDraw options;
  options.source = gfx::Rect{static_cast<float>(rect->x), static_cast<float>(rect->y),
                             static_cast<float>(rect->w), static_cast<float>(rect->h)};
  // A remembered item uses the same icon at 0.35 alpha, to set it apart from one the player has.
  options.tint = {1.0f, 1.0f, 1.0f, view.kind ? 1.0f : kRememberedIconAlpha};
  canvas.draw_texture(*sheet, {box.x + kIconInset, box.y + kIconInset, kIconSize, kIconSize}, options);
}

void draw_slot_texts(gfx::Canvas& canvas, const gfx::Font& font, const gfx::Rect& box, const SlotView& view,
                     std::size_t index) {
  // A remembered item gets no count. For a real one the count is right-aligned: a width of 8
  // starts 56 - 8 - 3 = 45 pixels into the box, and 0 or 1 is shown in red.
  if (view.kind) {
    const std::string count = fmt::format("{}", view.count);
    const float width = text_width(canvas, font, count, kSlotTextSize);
    draw_shadowed_text(canvas, font, count,
                       {box.x + box.w - width - kCountInset, box.y + box.h - kCountInset}, kSlotTextSize,
                       view.count < kLowCount ? kLowCountColor : gfx::kWhite, kSlotTextShadow);
  }
  // Slot index 0 is labelled 3, index 5 is labelled 8.
  const std::string number = fmt::format("{}", index + kFirstSlotKey);
  canvas.draw_text(number, {box.x + kNumberLeft + 1.0f, box.y + kNumberBaseline + 1.0f}, font, kSlotTextSize,
                   kSlotTextShadow);
  canvas.draw_text(number, {box.x + kNumberLeft, box.y + kNumberBaseline}, font, kSlotTextSize,
                   kSlotNumberColor);
}

// Tracks the pointer over the slot; true once it has rested there long enough.
bool update_hover(ui::QuickSlotHudState& state, const gfx::Rect& box, gfx::Point pointer, double now) {
  // The left and top edges belong to the slot, the right and bottom ones do not. In the 4 pixel
  // gaps between slots the pointer is in none of them.
  const bool inside =
      box.x <= pointer.x && pointer.x < box.x + box.w && box.y <= pointer.y && pointer.y < box.y + box.h;
  if (!inside) {
    state.hover_active = false;
    return false;
  }
  // The start time is set only on entering. Leaving clears the flag, so coming back starts the 0.3
  // s wait again.
  if (!state.hover_active) state.hover_started = now;
  state.hover_active = true;
  return now - state.hover_started >= kHoverSeconds;
}

void draw_tooltip(gfx::Canvas& canvas, const ui::UiRenderer& ui, const Tooltip& tooltip) {
  const float content = std::max(text_width(canvas, ui.font, tooltip.name, kTooltipNameSize),
                                 text_width(canvas, ui.font, tooltip.hint, kTooltipHintSize));
  // The padding is 8 pixels on each side, matching the text offset below: a content width of 100
  // makes a box 116 wide.
  const float w = std::min(content + kTooltipPadding, kTooltipMaxWidth);
  // Beside the grid on its left, level with the slot: above the grid it would
  // cover the weapon panel's lines.
  const float x = std::max(ui.screen_width - kGridLeftFromRight - kTooltipGap - w, kTooltipMargin);
  // Keeps the box above the bottom margin first and below the top margin second, so on a very low
  // screen the top margin wins. At a height of 720, y is at most 674.
  const float y = std::max(std::min(tooltip.anchor.y, ui.screen_height - kTooltipHeight - kTooltipMargin),
                           kTooltipMargin);
  canvas.draw_rect({x, y, w, kTooltipHeight}, kTooltipFill);
  canvas.draw_rect_outline({x, y, w, kTooltipHeight}, 1.0f, kTooltipBorder);
  canvas.draw_text(tooltip.name, {x + 8.0f, y + 22.0f}, ui.font, kTooltipNameSize, gfx::kWhite);
  canvas.draw_text(tooltip.hint, {x + 8.0f, y + 36.0f}, ui.font, kTooltipHintSize, kSlotNumberColor);
}

}  // namespace

void draw_quick_slots(gfx::Canvas& canvas, ui::UiRenderer& ui, const proto::PlayerSnapshot& player,
                      const render::icons::ItemIconSheet& icons, const ui::HudInput& input) {
  const double now = input.now;
  const gfx::Point pointer = input.pointer;
  // The sheet's texture, made by the first frame that needs it; no icons while the
  // drawing layer cannot make it.
  auto texture = render::icons::icon_texture(icons, canvas);
  // Points into the local result above, so that result has to stay alive for as long as the slots
  // are drawn.
  const gfx::Texture* sheet = texture.ok() ? &texture.value() : nullptr;

  // Held back until the loop ends so that no later slot can paint over it.
  std::optional<Tooltip> tooltip;
  for (std::size_t i = 0; i < proto::kQuickSlotCount; ++i) {
    ui::QuickSlotHudState& state = ui.quick_slots[i];
    const SlotView view = slot_view(player.quick_slots[i]);
    // Slots fill row by row: index 4 is column 1, row 1, with its corner 126 from the right and 66
    // from the bottom.
    const float column = static_cast<float>(i % kColumns);
    const float row = static_cast<float>(i / kColumns);
    const gfx::Rect box{ui.screen_width - kGridLeftFromRight + kSlotPitch * column,
                        ui.screen_height - kGridTopFromBottom + kSlotPitch * row, kSlotSize, kSlotSize};

    const std::optional<float> pulse = update_flash(state, view, now);
    draw_box(canvas, box, view);
    if (pulse) {
      gfx::Color color = kFlashColor;
      color.a = *pulse;
      // Sits one pixel outside the box, so it surrounds the normal border instead of replacing it.
      canvas.draw_rect_outline({box.x - 1.0f, box.y - 1.0f, box.w + 2.0f, box.h + 2.0f}, kFlashOutline,
                               color);
    }
    draw_icon(canvas, icons, sheet, box, view);
    draw_slot_texts(canvas, ui.font, box, view, i);

    // The hover update stands first because && would otherwise skip it for slots with nothing to
    // show, and their timers would go stale.
    if (update_hover(state, box, pointer, now) && view.shown_kind()) {
      tooltip = Tooltip{ui::item_display_name(*view.shown_kind()),
                        fmt::format("Press [{}] to use", i + kFirstSlotKey),
                        {box.x + kSlotSize / 2.0f, box.y}};
    }
  }
  if (tooltip) draw_tooltip(canvas, ui, *tooltip);
}

}  // namespace ferrow::game::hud_detail
