#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/press_rules.hpp"

namespace ferrow::screens {

// The keyboard highlight of a screen's buttons: the one Enter confirms. The
// arrow keys and Tab move it to the next or the previous enabled button,
// wrapping (up and left go back, down, right and Tab go on);
// the navigation axis steps it once per press; the pointer moving onto an
// enabled button puts it there, a pointer at rest where a button appeared
// does not. Only a move while the screen is on top counts: a screen that
// comes back from under another, or from under its own question, keeps the
// highlight the keys gave it until the pointer moves again. The highlighted
// button is the one drawn hovered.
//
// The buttons are handed in key order each time, placed for the frame.
class ButtonFocus {
 public:
  static constexpr std::size_t kMaxButtons = 8;

  // In the screen's update, once its buttons are placed: follows the pointer
  // while the screen is on top (`ctx.has_focus`), moves the highlight on from
  // a button that is disabled, notes the frame's arrow presses (they step
  // with their own actions, so the same frame's navigation axis does not
  // step again) and marks the highlighted button hovered, and only it.
  void update(const ui::ScreenContext& ctx, std::span<ui::Button* const> buttons);
  // In the screen's update instead, while something the screen draws over
  // its buttons (a question) takes the pointer: the pointer's travel there
  // does not move the highlight afterwards.
  void cover(const ui::ScreenContext& ctx);
  // In handle_input: an arrow, Tab or a new direction of the navigation axis
  // moves the highlight. Answers whether the action was such a step.
  bool step(const ui::InputAction& action, std::span<ui::Button* const> buttons);
  // The highlighted button when `action` is Enter and the press may
  // act on the button's label under the key burst rule; none otherwise.
  [[nodiscard]] std::optional<std::size_t> confirmed(const ui::ScreenContext& ctx, const ui::InputAction& action,
                                                     std::span<ui::Button* const> buttons) const;
  // Puts the highlight on `index` (a click there, or the screen's default).
  void select(std::size_t index) { index_ = index; }
  // The highlighted button's index; none while no button is enabled.
  [[nodiscard]] std::optional<std::size_t> index() const { return index_; }
  // Draws the keys' mark on the highlighted button, after the buttons: a thin
  // light frame just outside it, plainer to see than its hovered colours.
  void draw(gfx::Canvas& canvas, std::span<const ui::Button* const> buttons) const;

 private:
  // The highlight moved by `by` (+1 on, -1 back) over the enabled buttons.
  void move(int by, std::span<ui::Button* const> buttons);
  // Keeps the highlight on an enabled button and marks it hovered.
  void show(std::span<ui::Button* const> buttons);

  std::optional<std::size_t> index_ = 0;
  ui::HoverPick hover_;
  AxisPress vertical_;
  AxisPress horizontal_;
};

// The keys' mark on the control Enter acts on: a thin light frame just
// outside `rect`.
inline constexpr float kFocusMarkGap = 3.0f;
inline constexpr float kFocusMarkThickness = 2.0f;
void draw_focus_mark(gfx::Canvas& canvas, const gfx::Rect& rect);

}  // namespace ferrow::screens
