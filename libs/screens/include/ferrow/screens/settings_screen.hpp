#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ferrow/screens/button_focus.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::screens {

// The settings overlay: the chat-visible toggle, reported at once with the
// unchanged tracked mission; for a signed-in player an Account row whose
// MANAGE button opens the account settings; BACK and the close box pop it.
// The arrows (or Tab) move the highlight over its buttons, Enter confirms
// it and Escape goes back; a line above BACK names the keys.
class SettingsScreen final : public OverlayScreen {
 public:
  static constexpr float kDesignWidth = 400.0f;
  static constexpr float kDesignHeight = 300.0f;
  static constexpr float kButtonWidth = 120.0f;
  static constexpr float kButtonHeight = 32.0f;
  // From the panel's right edge (scaled width) to the left of the toggle and MANAGE.
  static constexpr float kRightInset = 145.0f;
  static constexpr float kToggleTop = 80.0f;
  static constexpr float kManageTop = 130.0f;
  // From the panel's bottom edge (scaled height) to BACK's top.
  static constexpr float kBackRise = 55.0f;

  // `chat_visible` is 0 or 1; `tracked_mission` is handed back unchanged.
  SettingsScreen(std::uint8_t chat_visible, std::uint8_t tracked_mission);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Settings; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;

  [[nodiscard]] std::uint8_t chat_visible() const { return chat_visible_; }
  [[nodiscard]] std::uint8_t tracked_mission() const { return tracked_mission_; }
  [[nodiscard]] const ui::Button& toggle_button() const { return toggle_; }
  [[nodiscard]] const ui::Button& manage_button() const { return manage_; }
  [[nodiscard]] const ui::Button& back_button() const { return back_; }
  // True when the last update saw a display name: MANAGE is drawn and clickable.
  [[nodiscard]] bool manage_shown() const { return account_row_; }
  static constexpr std::string_view kKeyHint = "Up/Down: Select | Enter: Confirm | Esc: Back";

 private:
  [[nodiscard]] std::array<ui::Button*, 3> button_list() { return {&toggle_, &manage_, &back_}; }
  // The toggle's click or key: flips the setting and reports it.
  void toggle(ui::ScreenContext& ctx);

  std::uint8_t chat_visible_ = 1;
  std::uint8_t tracked_mission_ = 0;
  StationFrame frame_;
  ui::Button toggle_;
  ui::Button manage_;
  ui::Button back_;
  bool account_row_ = false;  // MANAGE shown
  ButtonFocus focus_;
  gfx::Point pointer_{};
};

}  // namespace ferrow::screens
