/*
 * Shows the recap of a successful extraction, with statistics, kills and loot, and offers a guest
 * a second button for saving progress. The constructor turns the recap into finished text; update
 * then has to run before input in each frame, because it places the buttons that handle_clicks
 * tests against and watches whether the player is still a guest. Clicks and keys end in one of two
 * actions, DismissRecap or OpenAccountUpgrade, and neither is queued until fade_ accepts input.
 * draw works out the same button places again from the screen size.
 */
#include "ferrow/screens/extraction_success_screen.hpp"

#include <string_view>

#include <fmt/format.h>

#include "ferrow/screens/station_common.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::screens {
namespace {

constexpr std::string_view kExtractionTitle = "EXTRACTION SUCCESSFUL";
constexpr std::uint8_t kExtractionBorderStyle = 2;
constexpr gfx::Color kDockFill = gfx::Color::from_rgba8(20, 55, 25);
constexpr gfx::Color kSaveFill = gfx::Color::from_rgba8(55, 50, 20);
constexpr std::uint16_t kExtractionHeadingSize = 18;
constexpr std::uint16_t kExtractionLineSize = 14;
constexpr float kExtractionHeadingTop = 50.0f;
constexpr float kTimeTop = 90.0f;
constexpr float kKillsTop = 120.0f;
constexpr float kBreakdownTop = 150.0f;
constexpr float kExtractionKillTop = 172.0f;
constexpr float kExtractionKillStep = 22.0f;
constexpr float kExtractionKillInset = 10.0f;
constexpr float kGuestButtonOffset = 310.0f;  // the dock button's left edge left of the centre
constexpr float kGuestButtonGap = 10.0f;      // the save button's left edge right of the centre
constexpr std::string_view kDockLabel = "DOCK POD WITH SHIP";
constexpr std::string_view kSaveLabel = "SAVE PROGRESS";

// The first four colours of both lists agree; only the fifth differs, a bright green in top and a
// paler one in list.
const RecapPalette kExtractionPalette{
    .top = {gfx::Color::from_rgba8(200, 200, 200), gfx::Color::from_rgba8(30, 200, 30),
            gfx::Color::from_rgba8(60, 120, 255), gfx::Color::from_rgba8(180, 60, 255),
            gfx::Color::from_rgba8(150, 255, 150)},
    .list = {gfx::Color::from_rgba8(200, 200, 200), gfx::Color::from_rgba8(30, 200, 30),
             gfx::Color::from_rgba8(60, 120, 255), gfx::Color::from_rgba8(180, 60, 255),
             gfx::Color::from_rgba8(200, 220, 200)},
};

}  // namespace

// The recap is read only here, so its figures are formatted once and not in each frame. The
// buttons get their labels now and their rectangles in update.
ExtractionSuccessScreen::ExtractionSuccessScreen(const session::ExtractionRecap& recap, bool is_guest)
    : top_kills_(recap_top_kills(recap.kills_by_type)),
      total_kills_(fmt::format("{}", recap.total_kills)),
      time_in_match_(recap_time_text(recap.time_in_match)),
      items_(recap.extracted_items),
      is_guest_(is_guest) {
  dock_button_.label = std::string(kDockLabel);
  save_button_.label = std::string(kSaveLabel);
}

// For a guest the two buttons stand on either side of the centre: on a screen 1280 wide, dock
// starts at 640 - 310 = 330 and save at 640 + 10 = 650. Without the save button, dock is centred.
gfx::Rect ExtractionSuccessScreen::dock_rect(gfx::Point screen) const {
  const float x = is_guest_ ? screen.x / 2.0f - kGuestButtonOffset : (screen.x - kRecapButtonWidth) / 2.0f;
  return recap_button_rect(x, screen);
}

// Empty for a player who is not a guest; update and draw take that as the sign for the layout with
// one button.
std::optional<gfx::Rect> ExtractionSuccessScreen::save_rect(gfx::Point screen) const {
  if (!is_guest_) return std::nullopt;
  return recap_button_rect(screen.x / 2.0f + kGuestButtonGap, screen);
}

ui::ScreenTransition ExtractionSuccessScreen::update(ui::ScreenContext& ctx, float dt) {
  fade_.advance(dt);
  if (ctx.is_guest) {
    // A player built as a guest counts as secured only after the context has said guest once and
    // then stopped. Without guest_seen_, a context that does not report the guest yet would remove
    // the save button at once.
    guest_seen_ = true;
  } else if (is_guest_ && guest_seen_) {
    is_guest_ = false;
    secured_ = true;
  }
  const gfx::TextInput& input = ctx.input();
  const gfx::Point screen{input.screen_w, input.screen_h};
  const gfx::Point pointer{input.pointer_x, input.pointer_y};
  // Asked after the guest test above, so the save button goes in the same frame in which the
  // account is secured.
  const std::optional<gfx::Rect> save = save_rect(screen);
  dock_button_.rect = dock_rect(screen);
  save_button_.rect = save.value_or(gfx::Rect{});
  save_button_.enabled = save.has_value();
  focus_.update(ctx, button_list());
  // With one button there is no choice to show: it lights under the pointer only.
  if (!save) dock_button_.hovered = ui::rect_contains(dock_button_.rect, pointer);
  items_.scroll_by(input.wheel);
  items_.take_vertical_presses(input, fade_.accepts_input());
  return ui::screen_transition::None{};
}

void ExtractionSuccessScreen::handle_clicks(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  if (!fade_.accepts_input() || !input.left_pressed) return;
  const gfx::Point pointer{input.pointer_x, input.pointer_y};
  if (ui::rect_contains(dock_button_.rect, pointer)) {
    // The index is the button's place in button_list, 0 for dock and 1 for save. Selecting it
    // moves the highlight to the clicked button, so that the keys carry on from there.
    focus_.select(0);
    ctx.actions.push_back(ui::ui_action::DismissRecap{});
  } else if (save_button_.enabled && ui::rect_contains(save_button_.rect, pointer)) {
    focus_.select(1);
    ctx.actions.push_back(ui::ui_action::OpenAccountUpgrade{});
  }
}

void ExtractionSuccessScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (!fade_.accepts_input()) return;
  // Space continues whatever the highlight, as the recap's line says; Enter
  // confirms the highlighted button.
  if (action.kind == ui::InputActionKind::KeyEscape || action.kind == ui::InputActionKind::KeySpace) {
    ctx.actions.push_back(ui::ui_action::DismissRecap{});
    return;
  }
  // Up and Down scroll the loot; the buttons, side by side, go with Left,
  // Right and Tab.
  if (items_.scroll_key(action)) return;
  // The copy loses its vertical part, so a slanted push of the stick cannot move between the
  // buttons; confirmed below still gets the action as it came.
  ui::InputAction across = action;
  if (across.kind == ui::InputActionKind::Move) across.value.y = 0.0f;
  if (focus_.step(across, button_list())) return;
  const std::optional<std::size_t> chosen = focus_.confirmed(ctx, action, button_list());
  if (!chosen) return;
  if (*chosen == 0) {
    ctx.actions.push_back(ui::ui_action::DismissRecap{});
  } else {
    ctx.actions.push_back(ui::ui_action::OpenAccountUpgrade{});
  }
}

void ExtractionSuccessScreen::draw(ui::DrawContext& ctx) {
  gfx::Canvas& canvas = ctx.canvas;
  const gfx::Font font = draw_font(ctx);
  const gfx::Point screen = draw_screen_size(ctx);
  const ui::PanelLayout panel = ui::draw_panel(
      canvas, font, recap_panel_spec(kExtractionTitle, kExtractionBorderStyle), screen, {}, false);
  draw_recap_heading(canvas, font, panel, "Extraction pod docking with ship...");
  draw_statistics(canvas, font, recap_left_column(panel), panel.content.y);
  draw_recap_items(canvas, font, panel, items_, "EXTRACTED LOOT", kRecapGreen, "No items extracted",
                   kExtractionPalette);

  const gfx::Rect dock = dock_rect(screen);
  draw_recap_button(canvas, font, dock, kDockLabel, kDockFill, kRecapGreen, dock_button_.hovered);
  if (const std::optional<gfx::Rect> save = save_rect(screen)) {
    draw_recap_button(canvas, font, *save, kSaveLabel, kSaveFill, kRecapAmber, save_button_.hovered);
    // Held in a named variable because focus_.draw is given a pointer into the array.
    const std::array<ui::Button*, 2> buttons = button_list();
    focus_.draw(canvas, {buttons.data(), buttons.size()});
    // The hint follows the highlight: Enter confirms it, the arrows move it.
    draw_recap_hint(canvas, font, focus_.index() == 1 ? kGuestHintOnSave : kGuestHint, screen.x / 2.0f,
                    dock.y + kRecapHintBelow);
  } else {
    // secured_ is set only as is_guest_ is cleared, so the message about the account belongs to
    // this branch with one button.
    draw_recap_hint(canvas, font, secured_ ? "Account secured  |  [SPACE] or [Click]" : "[SPACE] or [Click]",
                    dock.x + dock.w / 2.0f, dock.y + kRecapHintBelow);
  }
}

void ExtractionSuccessScreen::draw_statistics(gfx::Canvas& canvas, const gfx::Font& font, float x,
                                              float cy) const {
  canvas.draw_text("MATCH STATISTICS", {x, cy + kExtractionHeadingTop}, font, kExtractionHeadingSize,
                   kRecapAmber);
  draw_recap_stat(canvas, font, "Time in Match:", time_in_match_, x, cy + kTimeTop);
  draw_recap_stat(canvas, font, "Total Kills:", total_kills_, x, cy + kKillsTop);
  // Without kills the breakdown's heading is left out too, not just its lines.
  if (top_kills_.empty()) return;
  canvas.draw_text("Kills Breakdown:", {x, cy + kBreakdownTop}, font, kExtractionLineSize, kRecapLabel);
  // The lines start at 172 below the content top and go down in steps of 22: 172, 194, 216 and so
  // on.
  for (std::size_t i = 0; i < top_kills_.size(); ++i) {
    canvas.draw_text(
        fmt::format("  {} x{}", top_kills_[i].name, top_kills_[i].count),
        {x + kExtractionKillInset, cy + kExtractionKillTop + kExtractionKillStep * static_cast<float>(i)},
        font, kExtractionLineSize, kRecapGreen);
  }
}

}  // namespace ferrow::screens
