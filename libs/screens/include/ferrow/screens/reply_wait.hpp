#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::screens {

// The one rule of every screen that asks the game server for what it shows
// (the inventory, a container, the cargo pad, the missions, a station's
// menu): it waits for the answer at most kReplyWaitSeconds on the frame's
// clock, then says that none came and offers RETRY (Enter or Space: ask
// again and wait anew) and CLOSE (Escape), by the keys and by the mouse. An
// answer that comes late is still shown.
class ReplyWait {
 public:
  static constexpr double kReplyWaitSeconds = 5.0;
  static constexpr std::string_view kMessage = "No answer from the server";
  static constexpr std::string_view kRetryLabel = "RETRY";
  static constexpr std::string_view kCloseLabel = "CLOSE";
  static constexpr std::string_view kKeyHint = "Enter: Retry | Esc: Close";
  static constexpr float kButtonWidth = 140.0f;
  static constexpr float kButtonHeight = 32.0f;

  enum class Choice : std::uint8_t { None, Retry, Close };

  ReplyWait();

  // The frame's step, with whether the screen still waits: the wait begins on
  // the first frame that waits and ends on one that does not; once it has
  // lasted its time, the message and the buttons are laid out in the middle
  // of `area` and a click on a button is the answer (Retry starts the wait
  // anew).
  Choice update(const ui::ScreenContext& ctx, bool waiting, const gfx::Rect& area);
  // While the message shows: the keys' answer to `action` (none for a key
  // the message does not take, which the screen then ignores).
  Choice handle_input(const ui::ScreenContext& ctx, const ui::InputAction& action);
  // The screen asked anew (another tab, another menu): the wait starts again
  // on its next frame.
  void restart();
  // Whether the wait has lasted its time: the screen shows the message
  // instead of its waiting state.
  [[nodiscard]] bool gave_up() const { return gave_up_; }

  // The message, the buttons and the key hint, where the last update put
  // them.
  void draw(gfx::Canvas& canvas, const gfx::Font& font) const;

  [[nodiscard]] const ui::Button& retry_button() const { return retry_; }
  [[nodiscard]] const ui::Button& close_button() const { return close_; }

 private:
  void lay_out(const gfx::Rect& area);
  // Retry: the wait starts over from now.
  Choice retry();

  std::optional<double> since_;
  double now_ = 0.0;
  bool gave_up_ = false;
  ui::Button retry_;
  ui::Button close_;
  gfx::Rect area_{};
  float message_y_ = 0.0f;  // the message's baseline
  float hint_y_ = 0.0f;     // the top of the key hint's strip
};

}  // namespace ferrow::screens
