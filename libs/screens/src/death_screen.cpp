/*
 * Shows the recap after a death: kill and survival statistics on the left, the lost items as a
 * scrollable list, and a button that dismisses it. The constructor turns the recap into display
 * text, update advances the fade and scrolls the list, and draw only reads the results. Clicks and
 * keys act once the fade accepts input, and dismissal is pushed as an action for others to carry
 * out. Hover, clicks and drawing share one button rectangle computed from the screen size.
 */
#include "ferrow/screens/death_screen.hpp"

#include <string_view>

#include <fmt/format.h>

#include "ferrow/screens/station_common.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::screens {
namespace {

constexpr std::string_view kDeathTitle = "KILLED IN ACTION";
constexpr std::uint8_t kDeathBorderStyle = 1;
constexpr gfx::Color kDeathButtonFill = gfx::Color::from_rgba8(20, 40, 55);
constexpr gfx::Color kButtonAccent = gfx::Color::from_rgba8(100, 200, 255);
constexpr std::uint16_t kDeathHeadingSize = 18;
constexpr std::uint16_t kDeathLineSize = 14;
constexpr std::uint16_t kDeathStatSize = 16;
// The vertical offsets from here on count from the top of the panel's content, except the gap and
// the steps, which are added between lines.
constexpr float kDeathHeadingTop = 50.0f;
constexpr float kFirstStat = 90.0f;
constexpr float kDeathKillTop = 120.0f;
constexpr float kDeathKillStep = 20.0f;
constexpr float kDeathKillInset = 10.0f;
constexpr float kKillsGap = 10.0f;
constexpr float kStatStep = 30.0f;
// Counted from the same y1 as the stats: the label sits at 2 * 30 = 60, so the cause itself comes
// 22 below it.
constexpr float kCauseTop = 82.0f;

// The two colour rows agree except in the last entry, which is light red in top and plain grey in
// list.
const RecapPalette kDeathPalette{
    .top = {gfx::Color::from_rgba8(200, 200, 200), gfx::Color::from_rgba8(30, 200, 30),
            gfx::Color::from_rgba8(60, 120, 255), gfx::Color::from_rgba8(180, 60, 255),
            gfx::Color::from_rgba8(255, 150, 150)},
    .list = {gfx::Color::from_rgba8(200, 200, 200), gfx::Color::from_rgba8(30, 200, 30),
             gfx::Color::from_rgba8(60, 120, 255), gfx::Color::from_rgba8(180, 60, 255),
             gfx::Color::from_rgba8(200, 200, 200)},
};

gfx::Point screen_of(const gfx::TextInput& input) {
  return {input.screen_w, input.screen_h};
}

}  // namespace

// The numbers are formatted once here, as they do not change while the screen is up. An empty
// cause becomes "Unknown", so its line is never blank.
DeathScreen::DeathScreen(const session::DeathRecap& recap)
    : cause_of_death_(recap.cause_of_death.empty() ? std::string("Unknown") : recap.cause_of_death),
      top_kills_(recap_top_kills(recap.kills_by_type)),
      enemies_eliminated_(fmt::format("{}", recap.enemies_eliminated)),
      items_collected_(fmt::format("{}", recap.items_collected)),
      time_survived_(recap_time_text(recap.time_survived)),
      items_(recap.items_lost) {}

// Centres the button: half of the width left over goes on each side, so a screen 200 wider than
// the button puts it at x = 100.
gfx::Rect DeathScreen::button_rect(gfx::Point screen) {
  return recap_button_rect((screen.x - kRecapButtonWidth) / 2.0f, screen);
}

ui::ScreenTransition DeathScreen::update(ui::ScreenContext& ctx, float dt) {
  fade_.advance(dt);
  const gfx::TextInput& input = ctx.input();
  const gfx::Point pointer{input.pointer_x, input.pointer_y};
  const gfx::Rect button = button_rect(screen_of(input));
  button_hovered_ = ui::rect_contains(button, pointer);
  // The wheel scrolls even during the fade, while vertical presses are told whether input is
  // accepted yet.
  items_.scroll_by(input.wheel);
  items_.take_vertical_presses(input, fade_.accepts_input());
  return ui::screen_transition::None{};
}

// Tests the pointer against a fresh rectangle instead of reading button_hovered_, so a click does
// not depend on when update last ran.
void DeathScreen::handle_clicks(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  if (fade_.accepts_input() && input.left_pressed &&
      ui::rect_contains(button_rect(screen_of(input)), {input.pointer_x, input.pointer_y})) {
    ctx.actions.push_back(ui::ui_action::DismissRecap{});
  }
}

void DeathScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (!fade_.accepts_input()) return;
  // Dismissal is checked first, so a key that dismisses never scrolls the list as well.
  if (dismisses_recap(action)) {
    ctx.actions.push_back(ui::ui_action::DismissRecap{});
    return;
  }
  (void)items_.scroll_key(action);
}

void DeathScreen::draw(ui::DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font font = draw_font(ctx);
  const gfx::Point screen = draw_screen_size(ctx);
  const ui::PanelLayout panel =
      ui::draw_panel(canvas, font, recap_panel_spec(kDeathTitle, kDeathBorderStyle), screen, {}, false);
  draw_recap_heading(canvas, font, panel, "Clone consciousness restored from backup");
  draw_statistics(canvas, font, recap_left_column(panel), panel.content.y);
  draw_recap_items(canvas, font, panel, items_, "ITEMS LOST", kRecapRed, "No items were lost", kDeathPalette);

  const gfx::Rect button = button_rect(screen);
  draw_recap_button(canvas, font, button, "ACTIVATE CLONE BAY", kDeathButtonFill, kButtonAccent,
                    button_hovered_);
  draw_recap_hint(canvas, font, "[SPACE] to continue", button.x + button.w / 2.0f, button.y + kRecapHintBelow);
}

void DeathScreen::draw_statistics(gfx::Canvas& canvas, const gfx::Font& font, float x, float cy) const {
  canvas.draw_text("MATCH STATISTICS", {x, cy + kDeathHeadingTop}, font, kDeathHeadingSize, kRecapAmber);
  draw_recap_stat(canvas, font, "Enemies Eliminated:", enemies_eliminated_, x, cy + kFirstStat);
  // y1 is where the stats after the kills begin. With no kills it stays at 120, leaving no gap for
  // the missing lines.
  float y1 = cy + kDeathKillTop;
  if (!top_kills_.empty()) {
    for (std::size_t i = 0; i < top_kills_.size(); ++i) {
      canvas.draw_text(fmt::format("  {}x {}", top_kills_[i].count, top_kills_[i].name),
                       {x + kDeathKillInset, cy + kDeathKillTop + kDeathKillStep * static_cast<float>(i)},
                       font, kDeathLineSize, kRecapDim);
    }
    // Moves the later stats below the kills: three of them give 120 + 3 * 20 + 10 = 190, then 220
    // for the time and 250 for the cause label.
    y1 = cy + kDeathKillTop + kDeathKillStep * static_cast<float>(top_kills_.size()) + kKillsGap;
  }
  draw_recap_stat(canvas, font, "Items Collected:", items_collected_, x, y1);
  draw_recap_stat(canvas, font, "Time Survived:", time_survived_, x, y1 + kStatStep);
  canvas.draw_text("Cause of Death:", {x, y1 + 2.0f * kStatStep}, font, kDeathStatSize, kRecapLabel);
  canvas.draw_text(cause_of_death_, {x + kDeathKillInset, y1 + kCauseTop}, font, kDeathLineSize, kRecapRed);
}

}  // namespace ferrow::screens
