#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/input.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/screens/answer_settle.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/press_rules.hpp"

namespace ferrow::session {
class ClientEvent;
}  // namespace ferrow::session

namespace ferrow::screens {

// The one rule of every screen that asks the game server for what it shows
// (the inventory, a container, the cargo pad, the missions, a station's
// menu): it waits for the answer at most kReplyWaitSeconds on the frame's
// clock, then says that none came and offers RETRY (Enter: ask again and
// wait anew) and CLOSE (Escape), by the keys and by the mouse. A
// server that refuses the request ends the wait at once: the panel says the
// server's reason instead, with the same buttons. An answer that comes late
// is still shown; when the wait was on screen a moment (kSettleSeconds), the
// keys pressed for it until the answer has been on screen as long do not act
// on the answer.
class ReplyWait {
 public:
  static constexpr double kReplyWaitSeconds = 5.0;
  // How long what ended a wait is on screen before the keys that act on it
  // reach it: a key pressed before then was pressed for the panel it
  // replaced.
  static constexpr double kSettleSeconds = AnswerSettle::kSettleSeconds;
  static constexpr std::string_view kMessage = "No answer from the server";
  static constexpr std::string_view kRetryLabel = "RETRY";
  static constexpr std::string_view kCloseLabel = "CLOSE";
  static constexpr std::string_view kKeyHint = "Enter: Retry | Esc: Close";
  static constexpr float kButtonWidth = 140.0f;
  static constexpr float kButtonHeight = 32.0f;
  // A refusal's reason wraps over at most this many lines.
  static constexpr std::size_t kMaxReasonLines = 4;

  enum class Choice : std::uint8_t { None, Retry, Close };

  ReplyWait();

  // The frame's step, with whether the screen still waits: the wait begins on
  // the first frame that waits and ends on one that does not; once it has
  // lasted its time, or the server refused, the message and the buttons are
  // laid out in the middle of `area`.
  Choice update(const ui::ScreenContext& ctx, bool waiting, const gfx::Rect& area);
  // While the message shows: a click on a button is the answer (Retry starts
  // the wait anew).
  Choice handle_clicks(const ui::ScreenContext& ctx);
  // While the message shows: the keys' answer to `action` (none for a key
  // the message does not take, which the screen then ignores).
  Choice handle_input(const ui::ScreenContext& ctx, const ui::InputAction& action);
  // The screen asked anew (another tab, another menu): the wait starts again
  // on its next frame.
  void restart();
  // The server refused the request, saying `reason` (a text bounded where it
  // entered the client): the wait is over, and the panel says why.
  void refuse(std::string_view reason);
  // A refresh notice that says a request was refused ends the wait, while the
  // screen is `waiting`, with its reason; answers whether it did.
  bool take_refusal(const session::ClientEvent& event, bool waiting);
  // Whether the wait is over without the answer (its time ran out, or the
  // server refused): the screen shows the message instead of its waiting state.
  [[nodiscard]] bool gave_up() const { return gave_up_; }
  // What the message says: kMessage, or the reason of a refusal.
  [[nodiscard]] const std::string& message() const { return message_; }

  // What ended the last wait has not yet been on screen kSettleSeconds.
  [[nodiscard]] bool settling() const { return settle_.settling(); }
  // Whether the screen's content may take `action` now: while it settles,
  // the keys that act on what it shows (Enter, Space, Delete, the letter
  // keys, a quick slot's or a weapon's key) do nothing; Escape, the arrows,
  // Tab and what is not a key do.
  [[nodiscard]] bool admits(const ui::InputAction& action) const { return settle_.admits(action); }

  // The message, the buttons and the key hint, where the last update put
  // them.
  void draw(gfx::Canvas& canvas, const gfx::Font& font) const;

  [[nodiscard]] const ui::Button& retry_button() const { return retry_; }
  [[nodiscard]] const ui::Button& close_button() const { return close_; }

 private:
  void lay_out(const gfx::Rect& area);
  // Retry: the wait starts over from now.
  Choice retry();

  // When the wait's time began (again with RETRY).
  std::optional<double> since_;
  // The keys pressed for the wait, retries and all, against what ended it.
  AnswerSettle settle_;
  double now_ = 0.0;
  bool gave_up_ = false;
  bool refused_ = false;
  std::string message_{kMessage};
  // A refusal's reason as wrapped to the area's width, and that width.
  std::vector<std::string> reason_lines_;
  float wrapped_width_ = -1.0f;
  ui::Button retry_;
  ui::Button close_;
  gfx::Rect area_{};
  float message_y_ = 0.0f;  // the first message line's baseline
  float hint_y_ = 0.0f;     // the top of the key hint's strip
};

}  // namespace ferrow::screens
