/*
 * Paints a crafting bench panel and lays one dialog over it, chosen by the fixture's name. The
 * bench is drawn first in each known case, since the dialog covers it and the notices are placed
 * within its rectangle. An unknown name returns false before anything is drawn.
 */
#include "dialogs_page.hpp"

#include <array>
#include <limits>
#include <string>

#include "ferrow/gfx/font.hpp"
#include "ferrow/ui/dialogs.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "page_style.hpp"

namespace ferrow::tools {
namespace {

constexpr gfx::Color kReady{0.314f, 0.863f, 0.392f, 1.0f};
constexpr gfx::Color kBody{0.784f, 0.784f, 0.831f, 1.0f};
constexpr float kTextSize = 16.0f;
// Row height in the panel's design units, so the fourth line starts at 150 + 3 * 26 = 228.
constexpr float kLineStep = 26.0f;

// A bench-like panel whose lines run under the middle of the window, where the
// dialogs go.
ui::PanelLayout draw_bench(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size) {
  canvas.draw_rect({0.0f, 0.0f, size.x, size.y}, kPageBackground);
  ui::PanelSpec spec;
  spec.title = "CRAFTING BENCH";
  spec.design_width = 900.0f;
  spec.design_height = 560.0f;
  spec.close_button = true;
  // A pointer at (-1, -1) lies outside the window, so the close button is not under it.
  const ui::PanelLayout panel = ui::draw_panel(canvas, font, spec, size, {-1.0f, -1.0f}, false);
  const std::array<const char*, 7> lines{"Viper Rifle", "  2x Alloy Plating", "  4x Mechanical Parts",
                                         "READY TO CRAFT", "  3x Wire", "Stim Pack", "  1x Bandage"};
  const float size_px = panel.scaled(kTextSize);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const gfx::Rect row = panel.at(180.0f, 150.0f + kLineStep * static_cast<float>(i), 500.0f, kLineStep);
    // Row 3 is the one status line and takes the green; the text is placed one text height below
    // the row's top.
    canvas.draw_text(lines[i], {row.x, row.y + size_px}, font, ui::text_pixel_size(size_px), i == 3 ? kReady : kBody);
  }
  return panel;
}

void draw_message(gfx::Canvas& canvas, const gfx::Font& font, const ui::PanelLayout& panel, std::string message,
                  std::size_t first_line = 0) {
  ui::MessageDialog dialog(std::move(message));
  dialog.highlight = true;
  dialog.first_line = first_line;
  // The button's rectangle comes from the same font and panel as the drawing, and must be set
  // before it.
  dialog.ok_button.rect = dialog.layout(font, panel.rect).button;
  dialog.draw(canvas, font, panel.rect);
}

// A reason as long as a server's may be (2,000 characters), with an address
// in it that has no space to wrap at.
std::string longest_reason() {
  std::string reason =
      "Crafting failed: the bench could not reserve the parts. Details from the workshop service follow; "
      "report them at https://support.example.com/workshop/incidents/"
      "0f3c9a7e5b1d4c2a8e6f0b9d7c5a3e1f2d4b6a8c0e9f7d5b3a1c2e4f6a8b0d9c7e5 if this keeps happening. ";
  while (reason.size() < 2000) reason += "The recipe's inputs were counted again and returned to storage. ";
  // The loop adds whole sentences until the text reaches at least 2000 characters, and this cuts
  // the surplus. Without the loop, resizing would fill a shorter text with null characters.
  reason.resize(2000);
  return reason;
}

}  // namespace

bool draw_dialogs_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture) {
  const gfx::Font font = gfx::Font::ui();
  if (fixture.empty()) {
    draw_message(canvas, font, draw_bench(canvas, font, size), "Not enough Metal Plate in storage");
  } else if (fixture == "long-message") {
    draw_message(canvas, font, draw_bench(canvas, font, size),
                 "Crafting failed: the bench lost its link to the hideout storage while the recipe was "
                 "being assembled, and every reserved part was returned");
  } else if (fixture == "longest-message" || fixture == "longest-message-end") {
    // The end fixture uses the same text but asks for a first line beyond any it has, relying on
    // the dialog to settle on its last lines.
    draw_message(canvas, font, draw_bench(canvas, font, size), longest_reason(),
                 fixture == "longest-message" ? 0 : std::numeric_limits<std::size_t>::max());
  } else if (fixture == "confirm") {
    (void)draw_bench(canvas, font, size);
    ui::ConfirmDialog confirm("KICK PLAYER", "Kick Ann Lee from the party? They keep the loot they carry.",
                              "KICK", ui::ButtonStyle::Red);
    // Offsets from the window's centre: a 1280 by 720 window gives (710, 438).
    const gfx::Point pointer{size.x / 2.0f + 70.0f, size.y / 2.0f + 78.0f};  // over KICK
    // Runs before the drawing so that the dialog knows where the pointer is.
    confirm.update(false, {}, pointer, size);
    confirm.draw(canvas, font, size);
  } else {
    return false;
  }
  return true;
}

}  // namespace ferrow::tools
