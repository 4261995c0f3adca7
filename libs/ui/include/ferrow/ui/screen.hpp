#pragma once

#include <memory>
#include <variant>

#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/screen_kind.hpp"

namespace ferrow::session {
class ClientEvent;  // session/client_event.hpp
}  // namespace ferrow::session

namespace ferrow::ui {

class Screen;

// What a screen's update asks of the stack for that screen.
namespace screen_transition {
struct None {};
// Remove this screen.
struct Pop {};
// Put `screen` in this screen's place.
struct Replace {
  std::unique_ptr<Screen> screen;
};
}  // namespace screen_transition

using ScreenTransition =
    std::variant<ui::screen_transition::None, ui::screen_transition::Pop, ui::screen_transition::Replace>;

// Every screen of the client: a Root screen at the bottom of the stack or an
// overlay above it. Main thread only.
class Screen {
 public:
  Screen() = default;
  virtual ~Screen() = default;
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  [[nodiscard]] virtual ScreenKind type_id() const = 0;
  [[nodiscard]] virtual bool is_overlay() const = 0;
  // Once per frame, before any of the frame's presses. Only the top screen
  // has `ctx.has_focus` and the frame's input, without its mouse button
  // presses and releases (those come to `handle_clicks`); the others see the
  // masked input and keep their timers running.
  virtual ScreenTransition update(ScreenContext& ctx, float dt) = 0;
  // The top screen only, once per action of the frame, in order, up to the
  // press that ends its presses: one that closes it, opens a screen over it
  // or changes what it shows on top (`ScreenContext::end_presses`). The stack
  // hands it none of the frame's later actions (see `closing`).
  virtual void handle_input(ScreenContext& ctx, const InputAction& action) = 0;
  // The top screen only, after `update`: the frame's presses and releases of
  // the mouse buttons, in their place among its keys. Each run of button
  // changes that no key press came between is handed once, in `ctx.input()`,
  // before the actions of those changes reach `handle_input`; a run after the
  // press that ends the screen's presses is not handed. Screens whose
  // controls are clicked read the buttons here, never in `update`.
  virtual void handle_clicks(ScreenContext& ctx);
  virtual void draw(DrawContext& ctx) = 0;
  // A second pass after every drawn screen's `draw`.
  virtual void draw_foreground(DrawContext& ctx);
  // True while this screen takes keyboard and mouse away from gameplay.
  [[nodiscard]] virtual bool captures_input() const = 0;
  // True when the screens below stay visible and may receive client events.
  [[nodiscard]] virtual bool is_transparent() const = 0;
  // True when the screen consumed the event.
  virtual bool on_client_event(const session::ClientEvent& event);
  // True once the screen has taken a press that closes it: its next update
  // takes it off the stack (a Pop or a Replace), or it waits for an answer
  // and closes once the answer is in. It takes no further press. A screen
  // that closes by queuing its close (CloseTop, or the toggle of its own
  // kind) need not say so: the stack reads what it queued.
  [[nodiscard]] virtual bool closing() const { return false; }

  [[nodiscard]] const Screen& as_any() const { return *this; }
  [[nodiscard]] Screen& as_any_mut() { return *this; }
};

// The screen as its concrete type (or another interface it implements);
// null when it is not one.
template <class T>
[[nodiscard]] const T* screen_as(const Screen& screen) {
  return dynamic_cast<const T*>(&screen.as_any());
}
template <class T>
[[nodiscard]] T* screen_as(Screen& screen) {
  return dynamic_cast<T*>(&screen.as_any_mut());
}

}  // namespace ferrow::ui
