#pragma once

#include <cstdint>
#include <optional>

#include "ferrow/screens/reply_wait.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::screens {

// The small overlay of a hack terminal: whether the linked door is locked,
// open or being hacked, and a button that starts a hack on a locked door.
class HackTerminalScreen final : public OverlayScreen {
 public:
  static constexpr float kDesignWidth = 500.0f;
  static constexpr float kDesignHeight = 300.0f;
  static constexpr float kButtonWidth = 180.0f;
  static constexpr float kButtonHeight = 32.0f;
  // From the panel's bottom edge to the button's top.
  static constexpr float kButtonRise = 44.0f;

  explicit HackTerminalScreen(std::uint64_t terminal_entity);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::HackTerminal; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  bool on_client_event(const session::ClientEvent& event) override;

  [[nodiscard]] std::uint64_t terminal_entity() const { return terminal_entity_; }
  // Null until the first terminal state arrives.
  [[nodiscard]] const proto::menu_state::HackTerminal* state() const { return state_ ? &*state_ : nullptr; }
  [[nodiscard]] const ui::Button& start_button() const { return start_button_; }
  // The wait for the first terminal state, which gives up after a while.
  [[nodiscard]] const ReplyWait& reply_wait() const { return wait_; }

 private:
  [[nodiscard]] bool can_start_hack() const;
  // Asks the server to start the hack and closes the overlay.
  void start_hack(ui::ScreenContext& ctx) const;
  // What the player chose when no state came: ask again, or close.
  void answer_wait(ui::ScreenContext& ctx, ReplyWait::Choice choice);

  std::uint64_t terminal_entity_ = 0;
  StationMenuRequest menu_;
  ReplyWait wait_;
  StationFrame frame_;
  ui::Button start_button_;
  std::optional<proto::menu_state::HackTerminal> state_;
  gfx::Point pointer_{};
};

}  // namespace ferrow::screens
