/*
 * Keeps one button of a list highlighted, for pointer and keys alike. update follows the pointer,
 * step walks the list, and confirmed tells which button an accept press chose. They share index_,
 * a position in the list, so callers must pass the buttons in the same order each time. show
 * settles that index and writes the hover flags; buttons past kMaxButtons are never highlighted.
 */
#include "ferrow/screens/button_focus.hpp"

#include <algorithm>
#include <array>

namespace ferrow::screens {
namespace {

constexpr gfx::Color kMarkColour{0.863f, 0.863f, 0.902f, 1.0f};

}  // namespace

void ButtonFocus::update(const ui::ScreenContext& ctx, std::span<ui::Button* const> buttons) {
  const gfx::TextInput& input = ctx.input();
  const gfx::Point pointer{input.pointer_x, input.pointer_y};
  std::array<gfx::Rect, kMaxButtons> rects{};
  const std::size_t count = std::min(buttons.size(), kMaxButtons);
  for (std::size_t i = 0; i < count; ++i) {
    // A disabled button lies nowhere for the pointer's pick.
    rects[i] = buttons[i]->enabled ? buttons[i]->rect : gfx::Rect{};
  }
  // Without focus the pointer's place is only noted, so it cannot change the highlighted button.
  if (!ctx.has_focus) {
    hover_.rest_at(pointer);
  } else if (const std::optional<std::size_t> onto = hover_.moved_onto(pointer, {rects.data(), count})) {
    index_ = *onto;
  }
  if (const std::optional<float> vertical = arrow_vertical(input)) vertical_.hold(*vertical);
  if (const std::optional<float> horizontal = arrow_horizontal(input)) horizontal_.hold(*horizontal);
  show(buttons);
}

void ButtonFocus::cover(const ui::ScreenContext& ctx) {
  hover_.rest_at({ctx.input().pointer_x, ctx.input().pointer_y});
}

// Returns true when the action was a step through the list, even if no enabled button could take
// the highlight.
bool ButtonFocus::step(const ui::InputAction& action, std::span<ui::Button* const> buttons) {
  int by = 0;
  if (const std::optional<ui::ArrowStep> arrow = ui::arrow_step(action)) {
    by = arrow->x + arrow->y;
  } else if (action.kind == ui::InputActionKind::KeyTab) {
    by = 1;
  } else if (action.kind == ui::InputActionKind::Move) {
    // Both axes are followed, so a key let go on either counts again.
    const int down = vertical_.step(action.value.y);
    const int across = horizontal_.step(action.value.x);
    by = down != 0 ? down : across;
    if (by == 0) return false;
  } else {
    return false;
  }
  move(by, buttons);
  return true;
}

std::optional<std::size_t> ButtonFocus::confirmed(const ui::ScreenContext& ctx, const ui::InputAction& action,
                                                  std::span<ui::Button* const> buttons) const {
  // A stale index is possible when the list has shrunk since the last update, so it is checked
  // before use.
  if (!is_accept(action) || !index_ || *index_ >= buttons.size()) return std::nullopt;
  const ui::Button& button = *buttons[*index_];
  if (!button.enabled || !ctx.key_aimed_at(action, button.label)) return std::nullopt;
  return index_;
}

void ButtonFocus::draw(gfx::Canvas& canvas, std::span<const ui::Button* const> buttons) const {
  if (!index_ || *index_ >= buttons.size() || !buttons[*index_]->enabled) return;
  draw_focus_mark(canvas, buttons[*index_]->rect);
}

// The outline grows by the gap on all four sides, hence twice the gap in width and height.
void draw_focus_mark(gfx::Canvas& canvas, const gfx::Rect& rect) {
  canvas.draw_rect_outline({rect.x - kFocusMarkGap, rect.y - kFocusMarkGap, rect.w + 2.0f * kFocusMarkGap,
                            rect.h + 2.0f * kFocusMarkGap},
                           kFocusMarkThickness, kMarkColour);
}

// Only the sign of by counts. With nothing highlighted, a forward step starts from the last button
// and so tries the first one first.
void ButtonFocus::move(int by, std::span<ui::Button* const> buttons) {
  const std::size_t count = std::min(buttons.size(), kMaxButtons);
  if (count == 0 || by == 0) return;
  const std::size_t from = index_.value_or(by > 0 ? count - 1 : 0) % count;
  for (std::size_t tried = 1; tried <= count; ++tried) {
    // Adding count keeps the unsigned value from going below zero: of three buttons, one step back
    // from 0 gives (0 + 3 - 1) % 3 = 2.
    const std::size_t next = by > 0 ? (from + tried) % count : (from + count - tried % count) % count;
    if (buttons[next]->enabled) {
      index_ = next;
      break;
    }
  }
  show(buttons);
}

// With three buttons and index 1 disabled, it tries 1, 2, then 0.
void ButtonFocus::show(std::span<ui::Button* const> buttons) {
  const std::size_t count = std::min(buttons.size(), kMaxButtons);
  if (index_ && (*index_ >= count || !buttons[*index_]->enabled)) {
    // On to the next enabled button, wrapping; none when none is.
    const std::size_t from = *index_ % std::max<std::size_t>(count, 1);
    index_.reset();
    for (std::size_t tried = 0; tried < count; ++tried) {
      const std::size_t next = (from + tried) % count;
      if (buttons[next]->enabled) {
        index_ = next;
        break;
      }
    }
  } else if (!index_) {
    for (std::size_t i = 0; i < count; ++i) {
      if (buttons[i]->enabled) {
        index_ = i;
        break;
      }
    }
  }
  // Runs over the whole list, so buttons past the limit lose their flag too.
  for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->hovered = i < count && index_ == i;
}

}  // namespace ferrow::screens
