#pragma once

#include <optional>

#include "ferrow/gfx/input.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/press_rules.hpp"

namespace ferrow::screens {

// The rule for what ends a wait the player saw: when a screen waited for the
// game server's answer at least kSettleSeconds, the keys the player pressed
// for the wait (Enter for RETRY, E again, a digit) must not act on what the
// answer brings. From the first frame the answer shows, it settles for
// kSettleSeconds: the keys that act on a screen's content (Enter, Space,
// Delete, the letter keys and the digits) do nothing meanwhile; Escape, the
// arrows, Tab, the page keys and the mouse act as ever. An answer that came
// sooner than that takes the next key at once.
//
// The settle is a value: a screen that hands the answer on to the screen
// that takes its place (the loadout's answer opens the drop-zone picker)
// hands its settle along.
class AnswerSettle {
 public:
  // As long as a key burst: a key pressed before then was pressed for the
  // wait.
  static constexpr double kSettleSeconds = ui::kKeyBurstSeconds;

  // The frame's step at `now` on the frame's clock, with whether the screen
  // still waits: the wait begins on the first frame that waits, and the
  // first frame that does not ends it.
  void step(double now, bool waiting);
  // The wait began at `since`, before the screen that shows the answer was
  // there (the player asked from another screen); its first step ends it.
  void waited_since(double since) { waiting_since_ = since; }

  // What ended the last wait has not yet been on screen kSettleSeconds.
  [[nodiscard]] bool settling() const;
  // Whether the screen's content may take `action` now.
  [[nodiscard]] bool admits(const ui::InputAction& action) const;
  // The same for a key the screen reads from the frame's input itself.
  [[nodiscard]] bool admits_key(gfx::Key key) const;

 private:
  // When the screen began to wait, while it waits.
  std::optional<double> waiting_since_;
  // When what ended a wait that lasted kSettleSeconds was first stepped.
  std::optional<double> answered_at_;
  double now_ = 0.0;
};

}  // namespace ferrow::screens
