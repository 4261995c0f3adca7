#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "ferrow/screens/button_focus.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/ui/dialogs.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/window_close.hpp"

namespace ferrow::screens {

// The menu key's overlay: Resume, Settings, Log Out and Exit Game. Its
// buttons and its close box only queue actions; the game loop does the work.
// The keys drive it as the pointer does: the arrows (or Tab) move the
// highlight, which starts on Resume, Enter confirms it and Escape
// resumes; a line under the buttons names them. Where leaving costs
// something, Log Out and Exit Game ask first and say what: in a raid the raid
// and what the player carries there, for a guest the account itself (whose
// question also offers to secure it first, Tab). Enter confirms, Escape keeps
// the player where they are; elsewhere they act at once. The window's close
// asks what Exit Game asks; asked again while a question is up, it exits.
class PauseMenuScreen final : public OverlayScreen, public ui::WindowCloseAnswer {
 public:
  static constexpr float kDesignWidth = 300.0f;
  static constexpr float kDesignHeight = 320.0f;
  // Without Exit Game.
  static constexpr float kNoExitDesignHeight = 260.0f;
  static constexpr float kButtonWidth = 200.0f;
  static constexpr float kButtonHeight = 40.0f;

  enum ButtonIndex : std::size_t { kResume = 0, kSettings = 1, kLogOut = 2, kExitGame = 3, kButtonCount = 4 };

  // With `no_exit` Exit Game is neither drawn nor clickable.
  explicit PauseMenuScreen(bool no_exit);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::PauseMenu; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;
  void on_window_close(ui::ScreenContext& ctx, bool opened_for_it) override;

  [[nodiscard]] bool no_exit() const { return no_exit_; }
  [[nodiscard]] const ui::Button& button(ButtonIndex index) const { return buttons_[index]; }
  // The button Enter confirms.
  [[nodiscard]] std::optional<std::size_t> highlighted() const { return focus_.index(); }
  // The question before leaving, while it is open.
  [[nodiscard]] const std::optional<ui::ConfirmDialog>& leave_dialog() const { return leave_dialog_; }
  // The key hint under the buttons.
  static constexpr std::string_view kKeyHint = "Up/Down: Select | Enter: Confirm | Esc: Resume";

 private:
  [[nodiscard]] std::array<ui::Button*, kButtonCount> button_list();
  // The button's action, or for Log Out and Exit Game in a raid the question first.
  void choose(ui::ScreenContext& ctx, std::size_t index);
  // The open question was answered: leave, open the account form, or stay.
  void answer_leave_dialog(ui::ScreenContext& ctx);

  bool no_exit_ = false;
  StationFrame frame_;
  std::array<ui::Button, kButtonCount> buttons_;
  ButtonFocus focus_;
  gfx::Point pointer_{};
  std::optional<ui::ConfirmDialog> leave_dialog_;
  // The button the open question would go on with.
  std::size_t leaving_by_ = kLogOut;
  // The menu was put up for the window's close: staying closes it again.
  bool opened_for_close_ = false;
};

}  // namespace ferrow::screens
