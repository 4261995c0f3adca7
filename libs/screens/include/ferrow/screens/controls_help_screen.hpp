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

// The key reference panel, centred in the window: the lines in two columns,
// split at a group, and the Close button under them.
inline constexpr float kHelpLineLeft = 30.0f;        // the first column, from the panel's left edge
inline constexpr float kHelpColumnWidth = 440.0f;    // what a line may take
inline constexpr float kHelpColumnStep = 470.0f;     // from the first column to the second
inline constexpr float kHelpPanelWidth = kHelpLineLeft + kHelpColumnStep + kHelpColumnWidth + kHelpLineLeft;
inline constexpr float kHelpFirstBaseline = 70.0f;   // below the panel's top edge
inline constexpr float kHelpLineStep = 22.0f;
inline constexpr float kHelpLineSize = 16.0f;
inline constexpr float kHelpMinLineSize = 12.0f;      // a line too wide for its column is set down to this
inline constexpr float kHelpCloseWidth = 200.0f;
inline constexpr float kHelpCloseHeight = 40.0f;
inline constexpr float kHelpCloseGap = 30.0f;         // from the last line's baseline to the button
inline constexpr float kHelpBottomGap = 16.0f;        // from the button to the panel's bottom edge

// The keys the game binds, one text per line in groups ("Movement:", then
// "  KEYS - what they do" lines), a blank line between groups.
inline constexpr std::array<std::string_view, 31> kHelpLines = {
    "Movement:",
    "  WASD / Arrow Keys - Move",
    "  Shift - Sprint (uses stamina)",
    "",
    "Combat:",
    "  Left Mouse - Shoot",
    "  Right Mouse - Aim",
    "  R - Reload",
    "  B - Switch fire mode",
    "  T - Switch ammo type",
    "  1 / 2 - Primary / secondary weapon",
    "  3-8 - Use quick slot (grenades, medical)",
    "",
    "Actions:",
    "  E - Interact",
    "  Enter - Confirm in menus",
    "  Enter - Chat (/help lists commands)",
    "  Middle Mouse - Ping (Shift/Ctrl/Alt: kind)",
    "",
    "Menus:",
    "  I - Equipment/Inventory",
    "  M - Map",
    "  P - Toggle mission panel",
    "  L - Players panel",
    "  O - Social (party, friends)",
    "  H - Toggle this help",
    "",
    "Other:",
    "  F3 / F4 - Network / entity overlay",
    "  F11 / F12 - Server debug data",
    "  ESC - Pause menu/Close menu",
};

// Where the help's parts lie in a window of a logical size.
struct HelpLayout {
  gfx::Rect panel;
  gfx::Rect close;
  // The first line of the second column: a group's first line.
  std::size_t second_column = 0;
};
[[nodiscard]] HelpLayout help_layout(gfx::Point screen);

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
  void handle_clicks(ui::ScreenContext& ctx) override;
  void draw(ui::DrawContext& ctx) override;

  [[nodiscard]] const ui::Button& close_button() const { return close_; }

 private:
  ui::Button close_;
};

}  // namespace ferrow::screens
