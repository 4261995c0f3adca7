#include "dialogs_page.hpp"

#include <array>

#include "ferrow/gfx/font.hpp"
#include "ferrow/ui/dialogs.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/text_fit.hpp"

namespace ferrow::tools {
namespace {

constexpr gfx::Color kBackground{0.08f, 0.09f, 0.12f, 1.0f};
constexpr gfx::Color kReady{0.314f, 0.863f, 0.392f, 1.0f};
constexpr gfx::Color kBody{0.784f, 0.784f, 0.831f, 1.0f};
constexpr float kTextSize = 16.0f;
constexpr float kLineStep = 26.0f;

// A bench-like panel whose lines run under the middle of the window, where the
// dialogs go.
ui::PanelLayout draw_bench(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size) {
  canvas.draw_rect({0.0f, 0.0f, size.x, size.y}, kBackground);
  ui::PanelSpec spec;
  spec.title = "CRAFTING BENCH";
  spec.design_width = 900.0f;
  spec.design_height = 560.0f;
  spec.close_button = true;
  const ui::PanelLayout panel = ui::draw_panel(canvas, font, spec, size, {-1.0f, -1.0f}, false);
  const std::array<const char*, 7> lines{"Viper Rifle", "  2x Alloy Plating", "  4x Mechanical Parts",
                                         "READY TO CRAFT", "  3x Wire", "Stim Pack", "  1x Bandage"};
  const float size_px = panel.scaled(kTextSize);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const gfx::Rect row = panel.at(180.0f, 150.0f + kLineStep * static_cast<float>(i), 500.0f, kLineStep);
    canvas.draw_text(lines[i], {row.x, row.y + size_px}, font, ui::text_pixel_size(size_px), i == 3 ? kReady : kBody);
  }
  return panel;
}

void draw_message(gfx::Canvas& canvas, const gfx::Font& font, const ui::PanelLayout& panel, std::string message) {
  ui::MessageDialog dialog(std::move(message));
  dialog.highlight = true;
  constexpr float kBoxHeight = 140.0f;
  constexpr float kButtonDrop = 96.0f;  // from the box's top
  const gfx::Rect& area = panel.rect;
  const float box_y = area.y + (area.h - kBoxHeight) / 2.0f;
  const gfx::Rect& ok = dialog.ok_button.rect;
  dialog.ok_button.rect = {area.x + (area.w - ok.w) / 2.0f, box_y + kButtonDrop, ok.w, ok.h};
  dialog.draw(canvas, font, area);
}

}  // namespace

bool draw_dialogs_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  const gfx::Font font = gfx::Font::ui();
  if (fixture.empty()) {
    draw_message(canvas, font, draw_bench(canvas, font, size), "Not enough MetalPlate in storage");
  } else if (fixture == "long-message") {
    draw_message(canvas, font, draw_bench(canvas, font, size),
                 "Crafting failed: the bench lost its link to the hideout storage while the recipe was "
                 "being assembled, and every reserved part was returned");
  } else if (fixture == "confirm") {
    (void)draw_bench(canvas, font, size);
    ui::ConfirmDialog confirm("KICK PLAYER", "Kick Ann Lee from the party? They keep the loot they carry.",
                              "KICK", ui::ButtonStyle::Red);
    const gfx::Point pointer{size.x / 2.0f + 70.0f, size.y / 2.0f + 78.0f};  // over KICK
    confirm.update(false, {}, pointer, size);
    confirm.draw(canvas, font, size);
  } else {
    return false;
  }
  return true;
}

}  // namespace ferrow::tools
