/*
 * Draws a fixed sample page of the shared widgets: buttons in their styles and states, rows,
 * columns, a clipped list and wrapped text. draw_widgets_page fills the background and draws the
 * panel first, because the layout it gets back carries the scale and origin that the helpers need.
 * Each helper then places its part at design offsets through panel.at and passes lengths that are
 * not part of a rectangle through panel.scaled. The hovered and selected states are set by hand,
 * so no input is read.
 */
#include "widgets_page.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/ui/clipped_list.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "page_style.hpp"

namespace ferrow::tools {
namespace {

using ui::Button;
using ui::ButtonMode;
using ui::ButtonStyle;

constexpr gfx::Color kHint{0.471f, 0.471f, 0.565f, 1.0f};
constexpr gfx::Color kSelectedRow{0.157f, 0.157f, 0.251f, 1.0f};
// The grid casts each number below this to a ButtonStyle, so it must not exceed the number of
// styles the enum has.
constexpr std::uint8_t kStyleCount = 9;
constexpr float kCaptionSize = 14.0f;

// The page's layout at design size; everything goes through the panel's scale.
constexpr float kPanelW = 1000.0f;
constexpr float kPanelH = 660.0f;
constexpr float kGridTop = 56.0f;
constexpr float kCaptionW = 80.0f;
// The caption column and nine button columns take 80 + 9 * (90 + 6) = 944 design units, within the
// 960 of the tab bar above them.
constexpr float kButtonW = 90.0f;
constexpr float kButtonH = 30.0f;
constexpr float kColumnGap = 6.0f;
constexpr float kRowGap = 8.0f;
// The grid's fifth row starts at 56 + 4 * 38 = 208 and ends at 238, which leaves 24 units free
// above the helpers. Another row would run into them.
constexpr float kHelpersTop = 262.0f;
constexpr float kHelpersH = 270.0f;

// One row of the nine styles in one state.
struct ButtonRow {
  // Drawn to the left of the row. The flags below are copied onto each button of the row, except
  // progress, which switches the button's mode.
  const char* caption;
  bool hovered;
  bool selected;
  bool enabled;
  bool progress;
};

// Every row after the first differs from "plain" in a single flag, so a change in looks can be
// traced to that flag.
constexpr std::array<ButtonRow, 5> kRows{{
    {"plain", false, false, true, false},
    {"hovered", true, false, true, false},
    {"selected", false, true, true, false},
    {"disabled", false, false, false, false},
    {"progress", false, false, true, true},
}};

// Takes a rectangle that panel.at has already scaled, and scales only the text size itself. Text
// wider than the rectangle is cut.
void caption(gfx::Canvas& canvas, const gfx::Font& font, const ui::PanelLayout& panel, std::string_view text,
             const gfx::Rect& at) {
  const float size = panel.scaled(kCaptionSize);
  // The text's y lies one text size below the rectangle's top: a top of 100 and a size of 14 give
  // 114.
  canvas.draw_text(ui::truncate_to_width(font, text, at.w, size), {at.x, at.y + size}, font,
                   ui::text_pixel_size(size), kCaption);
}

void draw_button_grid(gfx::Canvas& canvas, const gfx::Font& font, const ui::PanelLayout& panel) {
  for (std::size_t row = 0; row < kRows.size(); ++row) {
    const ButtonRow& r = kRows[row];
    // Rows step by 30 + 8 = 38 design units, so "hovered" starts at 56 + 38 = 94.
    const float y = kGridTop + static_cast<float>(row) * (kButtonH + kRowGap);
    caption(canvas, font, panel, r.caption, panel.at(0.0f, y + 4.0f, kCaptionW - 4.0f, kButtonH));
    // Nine buttons and the eight gaps between them need 858 units, and the rectangle offers 864,
    // so they fit at full width. The rectangle is already scaled, so the button width and the gap
    // must be scaled too.
    const std::vector<gfx::Rect> rects =
        ui::button_row(panel.at(kCaptionW, y, kStyleCount * (kButtonW + kColumnGap), kButtonH), kStyleCount,
                       panel.scaled(kButtonW), panel.scaled(kColumnGap), ui::RowAlign::Left);
    for (std::uint8_t style = 0; style < kStyleCount; ++style) {
      Button button;
      button.label = "STYLE " + std::to_string(style);
      button.style = static_cast<ButtonStyle>(style);
      // Relies on button_row giving one rectangle for each style.
      button.rect = rects[style];
      button.hovered = r.hovered;
      button.selected = r.selected;
      button.enabled = r.enabled;
      if (r.progress) {
        button.mode = ButtonMode::Progress;
        // Runs from 0.15 for style 0 to 0.95 for style 8, so each button shows a different fill
        // and none is full.
        button.progress = 0.15f + 0.1f * static_cast<float>(style);
        // Adding 0.5 rounds to the nearest percent. The cast alone cuts off the fraction and could
        // show 24% for a product just under 25.
        button.progress_label = std::to_string(static_cast<int>(button.progress * 100.0f + 0.5f)) + "%";
      }
      ui::draw_button(canvas, font, button);
    }
  }
}

// A row of labels wider than their buttons, set smaller or cut inside them.
void draw_row_helper(gfx::Canvas& canvas, const gfx::Font& font, const ui::PanelLayout& panel) {
  caption(canvas, font, panel, "button row", panel.at(0.0f, kHelpersTop, 300.0f, 20.0f));
  const std::array<const char*, 3> labels{"Leave Hideout", "Disband Party", "Promote to Leader"};
  // Three buttons of 120 with two gaps of 8 ask for 376 units where the row has 300, so this shows
  // what button_row does with buttons that do not fit.
  const std::vector<gfx::Rect> rects = ui::button_row(panel.at(0.0f, kHelpersTop + 26.0f, 300.0f, 32.0f),
                                                      labels.size(), panel.scaled(120.0f), panel.scaled(8.0f));
  for (std::size_t i = 0; i < labels.size(); ++i) {
    Button button;
    button.label = labels[i];
    button.style = i == 1 ? ButtonStyle::Red : ButtonStyle::Slate;
    button.rect = rects[i];
    ui::draw_button(canvas, font, button);
  }
}

// A column of buttons on a pitch of their height and a gap.
void draw_column_helper(gfx::Canvas& canvas, const gfx::Font& font, const ui::PanelLayout& panel) {
  caption(canvas, font, panel, "button column", panel.at(0.0f, kHelpersTop + 76.0f, 300.0f, 20.0f));
  const std::array<const char*, 4> labels{"Promote", "Kick", "Invite to Hideout", "Leave Party"};
  // Four buttons of 32 and three gaps of 8 take 152 of the 168 units of height.
  const std::vector<gfx::Rect> rects = ui::button_column(panel.at(0.0f, kHelpersTop + 102.0f, 180.0f, 168.0f),
                                                         labels.size(), panel.scaled(32.0f), panel.scaled(8.0f));
  for (std::size_t i = 0; i < labels.size(); ++i) {
    Button button;
    button.label = labels[i];
    button.style = ButtonStyle::Blue;
    button.rect = rects[i];
    ui::draw_button(canvas, font, button);
  }
}

// 40 entries in a box that shows 12, scrolled to entry 20, with its scroll bar.
void draw_list_helper(gfx::Canvas& canvas, const gfx::Font& font, const ui::PanelLayout& panel) {
  constexpr std::size_t kEntries = 40;
  // An index counted from 0; the labels count from 1, so the highlighted row reads "Salvage crate
  // 21".
  constexpr std::size_t kSelected = 20;
  constexpr float kRowH = 18.0f;
  caption(canvas, font, panel, "clipped list: 40 entries", panel.at(340.0f, kHelpersTop, 280.0f, 20.0f));
  // Twelve rows of 18 make the box 216 design units high.
  const gfx::Rect box = panel.at(340.0f, kHelpersTop + 26.0f, 280.0f, 12.0f * kRowH);
  // Laid out twice: first_showing needs a finished layout to work out which entry must come first
  // for the selected one to show, and the second layout then starts from that entry. The row
  // height of the first is handed on unchanged.
  ui::ClippedList list = ui::layout_clipped_list(box, panel.scaled(kRowH), kEntries, 0);
  list = ui::layout_clipped_list(box, list.row_height, kEntries, ui::first_showing(list, kSelected));
  const float size = panel.scaled(kCaptionSize);
  ui::draw_clipped_list(canvas, list, [&](std::size_t index, const gfx::Rect& row) {
    // Filled before the label is drawn, or it would cover the text.
    if (index == kSelected) canvas.draw_rect(row, kSelectedRow);
    // The 8 px taken off the width are the 4 px the label is moved in from the left and as much on
    // the right.
    const std::string label = ui::truncate_to_width(font, fmt::format("Salvage crate {:02}", index + 1),
                                                    row.w - 8.0f, size);
    canvas.draw_text(label, {row.x + 4.0f, row.y + row.h - panel.scaled(4.0f)}, font, ui::text_pixel_size(size),
                     index == kSelected ? gfx::kWhite : kCaption);
  });
}

// A note that wraps inside its box, and a key hint too long for one line.
void draw_text_helpers(gfx::Canvas& canvas, const gfx::Font& font, const ui::PanelLayout& panel) {
  caption(canvas, font, panel, "text in a box", panel.at(660.0f, kHelpersTop, 300.0f, 20.0f));
  ui::TextBoxStyle note;
  // The style takes final lengths, so size and line height are scaled here. The box of 108 units
  // has room for six lines of 18.
  note.size = panel.scaled(kCaptionSize);
  note.line_height = panel.scaled(18.0f);
  note.color = kCaption;
  ui::draw_text_in_box(canvas, font,
                       "Blueprints unlock recipes at the bench. A scanned blueprint stays unlocked for every "
                       "expedition after this one, even when the raid that found it fails, and the bench keeps "
                       "the list of everything it can make in the order you unlocked it.",
                       panel.at(660.0f, kHelpersTop + 26.0f, 300.0f, 108.0f), note);
  // A style of its own, smaller and centred, for the strip that the panel keeps for its key hints.
  ui::TextBoxStyle hint;
  hint.size = panel.scaled(13.0f);
  hint.line_height = panel.scaled(16.0f);
  hint.color = kHint;
  hint.centred = true;
  ui::draw_text_in_box(canvas, font,
                       "[ESC] Close   [TAB] Next tab   [W/S] Select   [ENTER] Confirm   [SPACE] Craft   "
                       "[R] Rotate   [Q] Quick move   [F1] Controls help",
                       panel.button_strip(), hint);
}

}  // namespace

void draw_widgets_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size) {
  canvas.draw_rect({0.0f, 0.0f, size.x, size.y}, kPageBackground);

  ui::PanelSpec spec;
  // The page has filled its own background, so the panel's backdrop is given no opacity.
  spec.backdrop_alpha = 0.0f;
  spec.title = "WIDGETS";
  spec.design_width = kPanelW;
  spec.design_height = kPanelH;
  spec.close_button = true;
  // The pointer lies outside the window, so it hovers nothing, the close glyph included.
  const ui::PanelLayout panel = ui::draw_panel(canvas, font, spec, size, {-1.0f, -1.0f}, false);

  ui::TabBar tabs;
  tabs.labels = {"GEAR", "MODS", "RECIPES", "INFORMATION AND SETTINGS"};
  // The selected and the hovered tab are different ones, MODS and RECIPES, so both looks show side
  // by side.
  tabs.selected = 1;
  tabs.hovered = 2;
  // Scaled by the panel like everything else; the tab bar takes only the position and the width
  // from it.
  const gfx::Rect bar = panel.at(0.0f, 0.0f, 960.0f, ui::kTabHeight);
  ui::draw_tab_bar(canvas, font, tabs, bar.x, bar.y, bar.w);

  draw_button_grid(canvas, font, panel);
  draw_row_helper(canvas, font, panel);
  draw_column_helper(canvas, font, panel);
  draw_list_helper(canvas, font, panel);
  draw_text_helpers(canvas, font, panel);
}

}  // namespace ferrow::tools
