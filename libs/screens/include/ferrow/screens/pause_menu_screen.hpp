#pragma once

#include <array>
#include <cstddef>

#include "ferrow/screens/station_common.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::screens {

// The menu key's overlay: Resume, Settings, Log Out and Exit Game. Its
// buttons and its close box only queue actions; the game loop does the work.
class PauseMenuScreen final : public OverlayScreen {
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
  void draw(ui::DrawContext& ctx) override;

  [[nodiscard]] bool no_exit() const { return no_exit_; }
  [[nodiscard]] const ui::Button& button(ButtonIndex index) const { return buttons_[index]; }

 private:
  bool no_exit_ = false;
  StationFrame frame_;
  std::array<ui::Button, kButtonCount> buttons_;
  gfx::Point pointer_{};
};

}  // namespace ferrow::screens
