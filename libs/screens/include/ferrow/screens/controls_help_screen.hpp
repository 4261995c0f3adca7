#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/screens/station_common.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::screens {

// The key reference panel, fixed in size and centred in the window.
inline constexpr float kHelpPanelWidth = 450.0f;
inline constexpr float kHelpPanelHeight = 600.0f;
inline constexpr float kHelpLineLeft = 40.0f;        // from the panel's left edge
inline constexpr float kHelpFirstBaseline = 70.0f;   // below the panel's top edge
inline constexpr float kHelpLineStep = 20.0f;
inline constexpr float kHelpLineSize = 16.0f;
// The Close button, from the panel's top-left corner.
inline constexpr gfx::Rect kHelpCloseButton{125.0f, 548.0f, 200.0f, 40.0f};

// The key bindings, one text per line; empty lines keep their place.
inline constexpr std::array<std::string_view, 24> kHelpLines = {
    "Movement:",
    "  WASD / Arrow Keys - Move",
    "  Shift - Sprint (uses stamina)",
    "",
    "Combat:",
    "  Left Mouse - Shoot",
    "  Right Mouse - Aim",
    "  R - Reload",
    "  T - Switch ammo type",
    "  3-8 - Use quick slot (grenades, medical)",
    "",
    "Actions:",
    "  E - Interact",
    "  Space - Accept/Confirm",
    "",
    "Menus:",
    "  I - Equipment/Inventory",
    "  M - Map",
    "  P - Toggle mission panel",
    "  H - Toggle this help",
    "",
    "Other:",
    "  F12 - Toggle debug overlays",
    "  ESC - Quit/Close menu",
};

// The help panel's top-left corner in a window of `screen` logical size.
[[nodiscard]] gfx::Point help_panel_origin(gfx::Point screen);
// The Close button where it lies in a window of `screen` logical size.
[[nodiscard]] gfx::Rect help_close_rect(gfx::Point screen);

// Draws the help panel, its title, the key lines and the Close button.
void draw_controls_help(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point screen, const ui::Button& close);

// The frame rate as the help shows it: "FPS: " and the rate to the nearest
// whole number; a rate that is not a finite non-negative number shows 0.
[[nodiscard]] std::string fps_line(float fps);

// The controls help overlay: the key reference and the frame rate. The help
// key, Escape or its Close button closes it.
class ControlsHelpScreen final : public OverlayScreen {
 public:
  ControlsHelpScreen();

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::ControlsHelp; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void draw(ui::DrawContext& ctx) override;

  [[nodiscard]] const ui::Button& close_button() const { return close_; }

 private:
  ui::Button close_;
};

}  // namespace ferrow::screens
