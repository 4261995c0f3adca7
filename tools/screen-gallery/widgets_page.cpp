#include "widgets_page.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "ferrow/ui/dialogs.hpp"
#include "ferrow/ui/panel.hpp"

namespace ferrow::tools {
namespace {

using ui::Button;
using ui::ButtonMode;
using ui::ButtonStyle;

constexpr gfx::Color kBackground{0.08f, 0.09f, 0.12f, 1.0f};
constexpr gfx::Color kCaption{0.784f, 0.784f, 0.831f, 1.0f};
constexpr std::uint8_t kStyleCount = 9;
constexpr float kButtonW = 90.0f;
constexpr float kButtonH = 30.0f;
constexpr float kColumnGap = 6.0f;
constexpr float kRowGap = 8.0f;

// One row of the nine styles in one state.
struct ButtonRow {
  const char* caption;
  bool hovered;
  bool selected;
  bool enabled;
  bool progress;
};

constexpr std::array<ButtonRow, 5> kRows{{
    {"plain", false, false, true, false},
    {"hovered", true, false, true, false},
    {"selected", false, true, true, false},
    {"disabled", false, false, false, false},
    {"progress", false, false, true, true},
}};

void draw_button_grid(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point origin) {
  for (std::size_t row = 0; row < kRows.size(); ++row) {
    const ButtonRow& r = kRows[row];
    const float y = origin.y + static_cast<float>(row) * (kButtonH + kRowGap);
    canvas.draw_text(r.caption, {origin.x, y + 20.0f}, font, 14, kCaption);
    for (std::uint8_t style = 0; style < kStyleCount; ++style) {
      Button button;
      button.label = "STYLE " + std::to_string(style);
      button.style = static_cast<ButtonStyle>(style);
      button.rect = {origin.x + 80.0f + static_cast<float>(style) * (kButtonW + kColumnGap), y, kButtonW, kButtonH};
      button.hovered = r.hovered;
      button.selected = r.selected;
      button.enabled = r.enabled;
      if (r.progress) {
        button.mode = ButtonMode::Progress;
        button.progress = 0.15f + 0.1f * static_cast<float>(style);
        button.progress_label = std::to_string(static_cast<int>(button.progress * 100.0f + 0.5f)) + "%";
      }
      ui::draw_button(canvas, font, button);
    }
  }
}

}  // namespace

void draw_widgets_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size) {
  canvas.draw_rect({0.0f, 0.0f, size.x, size.y}, kBackground);

  ui::PanelSpec spec;
  spec.backdrop_alpha = 0.0f;
  spec.title = "WIDGETS";
  spec.design_width = 1000.0f;
  spec.design_height = 660.0f;
  spec.close_button = true;
  const ui::PanelLayout panel = ui::draw_panel(canvas, font, spec, size, {-1.0f, -1.0f}, false);
  const gfx::Rect& content = panel.content;

  ui::TabBar tabs;
  tabs.labels = {"GEAR", "MODS", "RECIPES", "INFO"};
  tabs.selected = 1;
  tabs.hovered = 2;
  ui::draw_tab_bar(canvas, font, tabs, content.x, content.y, content.w);

  draw_button_grid(canvas, font, {content.x, content.y + 56.0f});

  ui::MessageDialog message("Mod installed: Extended Magazine");
  const gfx::Rect message_area{content.x, content.y + 290.0f, 460.0f, 160.0f};
  message.ok_button.rect = {message_area.x + 180.0f, message_area.y + 100.0f, 100.0f, 32.0f};
  message.draw(canvas, font, message_area);

  // The confirm dialog centres itself in the window it is given and veils it, as over
  // a screen: given a window that puts its box in the page's bottom-right corner.
  ui::ConfirmDialog confirm("KICK PLAYER", "Kick Ann Lee from the party? They keep the loot they carry.",
                            "KICK", ButtonStyle::Red);
  constexpr float kConfirmW = 450.0f;
  constexpr float kConfirmH = 220.0f;
  constexpr float kCorner = 40.0f;
  const gfx::Point box{size.x - kConfirmW - kCorner, size.y - kConfirmH - kCorner};
  const gfx::Point confirm_window{2.0f * box.x + kConfirmW, 2.0f * box.y + kConfirmH};
  confirm.update(false, {}, {box.x + 240.0f, box.y + 180.0f}, confirm_window);
  confirm.draw(canvas, font, confirm_window);
}

}  // namespace ferrow::tools
