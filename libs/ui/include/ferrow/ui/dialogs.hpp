#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/input.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/scrolled_text.hpp"

namespace ferrow::ui {

struct ScreenContext;
struct InputAction;

// Modal boxes a screen draws over its own content. The screen owns the record, calls
// it from its update and draw, and drops it once it has its answer. Texts that come
// from a server were bounded when they entered the client.

// Where a message dialog's parts lie, for its message in an area: the
// message's lines, wrapped to the box (a long word broken between
// characters), and the run of them shown.
struct MessageDialogLayout : ScrolledText {
  gfx::Rect box;
  // The OK button's place, at the bottom of the box.
  gfx::Rect button;
};

// A notice with one "OK" button: a 460 x 140 box that grows down to show the
// whole message, up to the height of the area it is centred in; a message
// longer than that scrolls. The owner places the button (layout's button) and
// handles its hover and click, and scrolls the message.
struct MessageDialog {
  explicit MessageDialog(std::string message_text);

  // The box centred in `area` for the message set in `font`.
  [[nodiscard]] MessageDialogLayout layout(const gfx::Font& font, const gfx::Rect& area) const;

  // Moves the message by `lines` (positive: on towards its end), held within
  // what `layout` shows.
  void scroll_lines(const MessageDialogLayout& layout, std::ptrdiff_t lines);

  // Draws the box centred in `area` (opaque, so nothing behind shows through),
  // the message's shown lines with a scroll bar when some are hidden, and the
  // OK button at its own rectangle.
  void draw(gfx::Canvas& canvas, const gfx::Font& font, const gfx::Rect& area) const;

  std::string message;
  Button ok_button;
  bool highlight = false;  // red instead of green frame and text
  // The first line shown of a message that scrolls.
  std::size_t first_line = 0;
};

// `Offered`: the third answer a question may offer (see ConfirmDialog::offer).
enum class ConfirmResult : std::uint8_t { Undecided = 0, Confirmed = 1, Cancelled = 2, Offered = 3 };

// A confirm-or-cancel question, decided once.
struct ConfirmDialog {
  ConfirmDialog(std::string title_text, std::string message_text, std::string confirm_label,
                ButtonStyle confirm_style);

  // Offers a third answer beside going on and staying (securing an account
  // before leaving it): its button stands on a row of its own between the
  // message and the other two, the box grows to hold it, and Tab (named
  // beside it) or a click on it chooses it.
  void offer(std::string label, ButtonStyle style);

  // Places and hit-tests the buttons for a window of `screen` logical size, then
  // decides: the frame's keys in the order pressed first, each key named beside
  // its button (Return confirms, Escape cancels, Tab takes the offer; Space,
  // named by none, answers nothing), then a left press on a button, or outside
  // the box (cancels). Does nothing once decided.
  void update(bool left_pressed, std::span<const gfx::Key> keys_in_order, gfx::Point pointer,
              gfx::Point screen);
  // The same with the frame `ctx` lends the screen, one press at a time, in
  // the order of the frame's presses, under the press rules: a press (on
  // either button or outside the box) or a key that is the rest of a double
  // click or a key burst begun on something else (the control that opened
  // the question) does not answer it.
  // The frame's step: places and hit-tests the buttons.
  void place(const ScreenContext& ctx, gfx::Point screen);
  // A key press of the frame (the screen's `handle_input`); answers whether
  // it decided the question. The press that decides it is the last of the
  // frame the screen takes (`ScreenContext::end_presses`).
  bool take_key(ScreenContext& ctx, const InputAction& action);
  // The frame's run of clicks (the screen's `handle_clicks`); answers whether
  // it decided the question, which ends the frame's presses as a key does.
  bool take_click(ScreenContext& ctx, gfx::Point screen);
  // Draws the veil, the box, the title (set smaller or cut when too wide), the
  // message (wrapped, at most kMaxMessageLines lines) and the buttons; nothing
  // once decided.
  void draw(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point screen) const;

  [[nodiscard]] bool decided() const { return result != ConfirmResult::Undecided; }
  // The box, centred in a window of `screen` logical size.
  [[nodiscard]] gfx::Rect box(gfx::Point screen) const;

  // A longer message shows this many lines, the last one ending in "…".
  static constexpr std::size_t kMaxMessageLines = 6;

  std::string title;
  std::string message;
  Button confirm_button;
  Button cancel_button;
  // The offered third answer's button, when there is one.
  std::optional<Button> offer_button;
  ConfirmResult result = ConfirmResult::Undecided;
};

}  // namespace ferrow::ui
