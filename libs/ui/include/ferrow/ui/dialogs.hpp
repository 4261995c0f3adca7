#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/input.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::ui {

// Modal boxes a screen draws over its own content. The screen owns the record, calls
// it from its update and draw, and drops it once it has its answer. Texts that come
// from a server were bounded when they entered the client.

// A fixed-size notice with one "OK" button. The owner places the button (its rect)
// and handles its hover and click.
struct MessageDialog {
  explicit MessageDialog(std::string message_text);

  // Draws the box centred in `area` (opaque, so nothing behind shows through),
  // the message and the OK button. A message too wide for the box takes two
  // lines, the second cut with "..." when it still does not fit.
  void draw(gfx::Canvas& canvas, const gfx::Font& font, const gfx::Rect& area) const;

  std::string message;
  Button ok_button;
  bool highlight = false;  // red instead of green frame and text
};

enum class ConfirmResult : std::uint8_t { Undecided = 0, Confirmed = 1, Cancelled = 2 };

// A confirm-or-cancel question, decided once.
struct ConfirmDialog {
  ConfirmDialog(std::string title_text, std::string message_text, std::string confirm_label,
                ButtonStyle confirm_style);

  // Places and hit-tests the buttons for a window of `screen` logical size, then
  // decides: the frame's keys in the order pressed first (Space or Return confirm,
  // Escape cancels), then a left press on a button, or outside the box (cancels).
  // Does nothing once decided.
  void update(bool left_pressed, std::span<const gfx::Key> keys_in_order, gfx::Point pointer,
              gfx::Point screen);
  // Draws the veil, the box, the title (set smaller or cut when too wide), the
  // message (wrapped, at most kMaxMessageLines lines) and the buttons; nothing
  // once decided.
  void draw(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point screen) const;

  [[nodiscard]] bool decided() const { return result != ConfirmResult::Undecided; }

  // A longer message shows this many lines, the last one ending in "…".
  static constexpr std::size_t kMaxMessageLines = 6;

  std::string title;
  std::string message;
  Button confirm_button;
  Button cancel_button;
  ConfirmResult result = ConfirmResult::Undecided;
};

}  // namespace ferrow::ui
