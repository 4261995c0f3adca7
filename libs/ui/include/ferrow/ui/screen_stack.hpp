#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "ferrow/session/toast_event.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/game_screen_api.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/press_rules.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/ui/screen_kind.hpp"
#include "ferrow/ui/screen_origin.hpp"

namespace ferrow::ui {

// The log target of the stack's lines.
inline constexpr std::string_view kScreenLogTarget = "ferrow_client_lib::screen";

// The screens currently shown, bottom first: normally one Root screen with
// overlays above it. It also keeps the notices that arrive while no game
// screen is on the stack. Main thread only.
class ScreenStack {
 public:
  // Server events push overlays; more than this many screens is refused.
  static constexpr std::size_t kMaxScreens = 32;
  // Notices waiting for a game screen; the oldest is dropped beyond this.
  static constexpr std::size_t kMaxPendingToasts = 32;

  ScreenStack() = default;
  ScreenStack(const ScreenStack&) = delete;
  ScreenStack& operator=(const ScreenStack&) = delete;
  ScreenStack(ScreenStack&&) = default;
  ScreenStack& operator=(ScreenStack&&) = default;
  ~ScreenStack() = default;

  // Makes `screen` the only screen: every screen is destroyed, bottom first.
  // An overlay is logged as an error and entered all the same. Queued
  // notices are kept.
  void enter_root(std::unique_ptr<Screen> screen);
  // Pushes `screen` on top (logs a warning on an empty stack). Refused, with
  // a warning, when the stack is full; answers whether it was pushed.
  bool push_overlay(std::unique_ptr<Screen> screen);
  // Removes the top screen; nothing on an empty stack.
  void pop();
  [[nodiscard]] bool contains(ScreenKind kind) const;
  // Removes the highest screen of that kind; answers whether there was one.
  bool remove_topmost(ScreenKind kind);
  // Removes every screen of that kind, keeping the others in order; answers
  // how many were removed.
  std::size_t remove_all(ScreenKind kind);
  // Removes the screen the stack numbered `screen` (ScreenOrigin::screen),
  // wherever it stands; answers whether it was still there.
  bool remove_screen(std::uint64_t screen);

  // Hands the notice to the game screen, or queues it until one is on the
  // stack; the next update hands queued notices over, oldest first.
  void route_to_game_screen(session::toast_event::Show toast);

  // The per-frame update walk. Every screen is updated, from the top down;
  // only the top one gets `ctx.has_focus` and the frame's input as the press
  // rules let it take it (press_rules.hpp: a screen takes only presses that
  // began while it was shown), without the buttons' presses and releases,
  // which wait for their place among the keys (`handle_input`); the others
  // get the masked input. Then each transition is applied to the screen that
  // returned it, from the highest position down. On return the context
  // carries the top screen's input and the focus, for `handle_input`. Each
  // action a screen queues is noted with the screen's origin (`origin_at`).
  void update(ScreenContext& ctx, float dt);
  // Hands the frame's presses to the top screen in the order they happened:
  // each action to `handle_input`, and each run of button changes to
  // `handle_clicks` just before the actions of those changes, leaving out
  // what the press rules keep from it (all of it when the top screen arrived
  // during this frame's walk), and notes the top screen's origin on what it
  // queues. A press that ends the top screen's presses is the last it
  // takes: one that closes it (it queued its close, or says it is closing),
  // opens a screen over it (it queued an open, a toggle or an Escape that
  // opens what is not on the stack) or changes what it shows on top
  // (`ScreenContext::end_presses`). The frame's later presses, keys and
  // clicks alike, are dropped, and none reaches the screen beneath or the
  // one that opens, which take only presses that begin after they came on
  // top. A top screen that ended its presses during the walk takes none of
  // them. Call after `update`.
  void handle_input(ScreenContext& ctx, std::span<const InputAction> actions);

  // The draw walk: from the highest opaque screen (the bottom one when all
  // are transparent) upwards, `draw`, then `draw_foreground` in the same order;
  // `ctx.covered` tells each screen but the top one that another stands above it.
  // The foreground pass gets the controls and the texts the `draw` pass noted
  // (ctx.controls, ctx.texts), without those a later screen's panel or dialog
  // hides.
  void draw(DrawContext& ctx);

  [[nodiscard]] bool empty() const { return screens_.empty(); }
  [[nodiscard]] std::size_t size() const { return screens_.size(); }
  // Bottom-first access.
  [[nodiscard]] Screen& at(std::size_t index) { return *screens_.at(index).screen; }
  [[nodiscard]] const Screen& at(std::size_t index) const { return *screens_.at(index).screen; }
  // The top screen; null on an empty stack.
  [[nodiscard]] Screen* top();
  [[nodiscard]] const Screen* top() const;
  // The lowest game screen; null without one.
  [[nodiscard]] GameScreenApi* game_screen();
  [[nodiscard]] const GameScreenApi* game_screen() const;
  // True when any screen takes gameplay input away.
  [[nodiscard]] bool any_captures_input() const;
  // Whether `action`, queued by the screen at `index` (bottom first), takes
  // that screen off the stack once the game loop carries it out: its close
  // (CloseTop; the bottom screen stays), an Escape that closes the top
  // screen, the toggle or close of its own kind while no screen of that kind
  // stands above it, or a recap's dismissal.
  [[nodiscard]] bool closes_screen_at(std::size_t index, const UiAction& action) const;
  // Whether `action`, queued by the screen at `index` (bottom first), puts a
  // screen over it once the game loop carries it out and does not close it:
  // a station, menu or form it opens, or a toggle, pause menu or settings of
  // a kind the stack does not hold yet.
  [[nodiscard]] bool opens_over_screen_at(std::size_t index, const UiAction& action) const;
  // Whether an Escape action closes the top screen (a screen stands above
  // the bottom one and some screen takes gameplay input away); otherwise it
  // opens the pause menu.
  [[nodiscard]] bool escape_closes_top() const;
  // The origin the screen at `index` (bottom first) gives the actions it
  // queues: its number, unique for the stack's life, and whether it is the
  // top screen now.
  [[nodiscard]] ScreenOrigin origin_at(std::size_t index) const;
  // The origin of the top screen; no screen's on an empty stack.
  [[nodiscard]] ScreenOrigin top_origin() const;
  // The number of the top screen; 0 on an empty stack.
  [[nodiscard]] std::uint64_t top_number() const;
  // Where the screen numbered `screen` stands, bottom first; none once it
  // has left the stack.
  [[nodiscard]] std::optional<std::size_t> position_of(std::uint64_t screen) const;
  // How often the top screen changed (pushed, entered, popped, removed or
  // replaced): while the count stays, the top screen is the same one.
  [[nodiscard]] std::uint64_t top_changes() const { return top_changes_; }
  [[nodiscard]] std::span<const session::toast_event::Show> pending_toasts() const { return pending_toasts_; }
  // Forgets the notices still waiting for a game screen (a new sign-in's
  // screens must not show an earlier one's).
  void drop_pending_toasts() { pending_toasts_.clear(); }

 private:
  GameScreenApi* topmost_game_screen();
  // The top screen changed (pushed, entered, popped, removed or replaced): it
  // takes only presses that begin from now on.
  void top_arrived();
  void report_dropped_toasts();
  // Whether the screen at `index`, having queued the context's actions from
  // `queued_before` on, has taken the press that ends its presses.
  [[nodiscard]] bool ended_its_presses(std::size_t index, const ScreenContext& ctx,
                                       std::size_t queued_before) const;
  // Logs the presses of `rest` (and the clicks, when `clicks_left`) that a
  // top screen whose presses ended did not take; the button actions of the
  // runs it was handed, through place `clicks_taken_through`, it took.
  void report_presses_after_close(std::span<const InputAction> rest,
                                  std::optional<std::uint8_t> clicks_taken_through, bool clicks_left) const;
  void deliver_pending_toasts();

  // A screen on the stack and the number it was given when it arrived.
  struct Slot {
    std::unique_ptr<Screen> screen;
    std::uint64_t number = 0;
  };
  Slot slot_for(std::unique_ptr<Screen> screen);

  std::vector<Slot> screens_;
  // The number the next screen to arrive is given; 0 is no screen's.
  std::uint64_t next_number_ = 1;
  std::vector<session::toast_event::Show> pending_toasts_;
  std::size_t dropped_toasts_ = 0;
  // The press rules: frames are numbered from 1; `held_` is what the last
  // walk's frame held, `top_input_` the top screen's share of it.
  PressHistory presses_;
  ArrivalGate gate_;
  std::uint64_t frame_ = 0;
  std::uint64_t top_changes_ = 0;
  HeldAtArrival held_{};
  // The frame in which the top screen took the press that ends its presses.
  // It takes no further press of that frame.
  std::optional<std::uint64_t> top_ended_in_;
  // The top screen's share of the frame: whole, for its keys; without the
  // buttons' changes, for its update; one run of them, for its clicks.
  gfx::TextInput top_input_{};
  gfx::TextInput top_update_input_{};
  gfx::TextInput top_click_input_{};
  // The controls and texts the last draw pass noted, kept for their room
  // between frames, and the panels and dialogs of the screen being drawn.
  std::vector<gfx::Rect> controls_;
  std::vector<gfx::Rect> texts_;
  std::vector<gfx::Rect> boxes_;
};

}  // namespace ferrow::ui
