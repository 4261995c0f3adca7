/*
 * Runs a settings panel with a chat toggle, an account button and a way back. `update` places the
 * buttons and decides whether the account row applies, and the click and key handlers then act on
 * those positions. Nothing is applied here: each choice is queued on the context's actions for the
 * caller to carry out. `draw` uses the pointer and the account flag from the last `update`, so
 * that has to run first.
 */
#include "ferrow/screens/settings_screen.hpp"

#include <string_view>

#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::screens {
namespace {

constexpr std::string_view kSettingsTitle = "SETTINGS";
constexpr std::uint8_t kSettingsBorderStyle = 0;
constexpr std::string_view kChatLabel = "Chat Visible";
constexpr std::string_view kAccountLabel = "Account";
constexpr std::string_view kOn = "ON";
constexpr std::string_view kOff = "OFF";
constexpr std::string_view kManage = "MANAGE";
constexpr std::string_view kBack = "BACK";

constexpr float kSettingsLabelSize = 16.0f;
constexpr float kSettingsHintSize = 13.0f;
// The strip is 24 tall and starts 30 above BACK, which leaves a gap of 6 between them.
constexpr float kHintAboveBack = 30.0f;  // the hint strip's top above BACK's
constexpr float kHintHeight = 24.0f;
constexpr gfx::Color kSettingsHintColour{0.471f, 0.471f, 0.565f, 1.0f};
// Label baselines below the panel's top edge.
constexpr float kChatBaseline = 102.0f;
constexpr float kAccountBaseline = 152.0f;

// Any nonzero value reads as ON, matching the constructor's reduction to 0 or 1.
std::string toggle_label(std::uint8_t chat_visible) {
  return std::string(chat_visible != 0 ? kOn : kOff);
}

ui::Button grey_button(std::string label) {
  ui::Button button;
  button.label = std::move(label);
  button.rect = {0.0f, 0.0f, SettingsScreen::kButtonWidth, SettingsScreen::kButtonHeight};
  button.style = ui::ButtonStyle::Grey;
  return button;
}

}  // namespace

// Reduces the chat flag to 0 or 1 but keeps the tracked mission exactly as given. `toggle_` is
// built from `chat_visible_`, so that member has to be declared before it in the class.
SettingsScreen::SettingsScreen(std::uint8_t chat_visible, std::uint8_t tracked_mission)
    : chat_visible_(chat_visible != 0 ? 1 : 0),
      tracked_mission_(tracked_mission),
      frame_{station_panel(kSettingsTitle, kDesignWidth, kDesignHeight, kSettingsBorderStyle)},
      toggle_(grey_button(toggle_label(chat_visible_))),
      manage_(grey_button(std::string(kManage))),
      back_(grey_button(std::string(kBack))) {}

// Flips the label at once, without waiting for an answer to the queued action. ApplySettings
// carries both settings, so the tracked mission is sent along unchanged when only chat was
// toggled.
void SettingsScreen::toggle(ui::ScreenContext& ctx) {
  toggle_.selected = true;
  chat_visible_ = chat_visible_ != 0 ? 0 : 1;
  toggle_.label = toggle_label(chat_visible_);
  ctx.actions.push_back(ui::ui_action::ApplySettings{chat_visible_, tracked_mission_});
}

ui::ScreenTransition SettingsScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  pointer_ = frame_pointer(ctx);
  // A signed-in account of a registered player: a guest has a display name
  // too, but no account to manage.
  account_row_ = ctx.display_name.has_value() && !ctx.is_guest;
  // Set before the focus update below, which is handed the same buttons and so sees this frame's
  // state.
  manage_.enabled = account_row_;
  const ui::PanelLayout layout = frame_.layout(ctx);
  const gfx::Rect& panel = layout.rect;
  // The left edge shared by both right-hand buttons, measured in from the panel's right edge, so
  // they move with the panel.
  const float right_column = panel.x + panel.w - kRightInset;
  place_button(toggle_, {right_column, panel.y + kToggleTop}, pointer_);
  place_button(manage_, {right_column, panel.y + kManageTop}, pointer_);
  place_button(back_, {panel.x + (panel.w - kButtonWidth) / 2.0f, panel.y + panel.h - kBackRise}, pointer_);
  focus_.update(ctx, button_list());
  return ui::screen_transition::None{};
}

// Handles at most one target per press, and the panel's own close control comes first. Each branch
// returns, so a single click can't queue two actions.
void SettingsScreen::handle_clicks(ui::ScreenContext& ctx) {
  if (!ctx.input().left_pressed) return;
  if (frame_.layout(ctx).close_clicked) {
    queue_close(ctx);
    return;
  }
  if (button_clicked(toggle_, ctx)) {
    // Moves the key focus to the clicked toggle; 0 is the same index that `handle_input` maps to
    // it.
    focus_.select(0);
    toggle(ctx);
    return;
  }
  if (button_clicked(manage_, ctx)) {
    manage_.selected = true;
    ctx.actions.push_back(ui::ui_action::OpenAccountSettings{});
    return;
  }
  if (button_clicked(back_, ctx)) {
    back_.selected = true;
    queue_close(ctx);
  }
}

// Cancel is tried first, then a focus move, and only an action that neither of them took can
// confirm a button.
void SettingsScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (close_on_cancel(ctx, action) || focus_.step(action, button_list())) return;
  const std::optional<std::size_t> chosen = focus_.confirmed(ctx, action, button_list());
  if (!chosen) return;
  // The cases follow the order of `button_list`: 0 is the toggle, 1 the account button, and
  // whatever is left is BACK. Reordering that list means changing these cases and the index in
  // `handle_clicks`.
  switch (*chosen) {
    case 0: toggle(ctx); break;
    case 1:
      manage_.selected = true;
      ctx.actions.push_back(ui::ui_action::OpenAccountSettings{});
      break;
    default:
      back_.selected = true;
      queue_close(ctx);
      break;
  }
}

void SettingsScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  const ui::PanelLayout layout = frame_.draw(ctx, pointer_);
  const std::uint16_t size = ui::text_pixel_size(kSettingsLabelSize);
  ctx.canvas.draw_text(kChatLabel, {layout.content.x, layout.rect.y + kChatBaseline}, font, size, gfx::kWhite);
  ui::draw_button(ctx.canvas, font, toggle_);
  // The account row only for a registered player: a guest has nothing to manage there.
  if (account_row_) {
    ctx.canvas.draw_text(kAccountLabel, {layout.content.x, layout.rect.y + kAccountBaseline}, font, size,
                         gfx::kWhite);
    ui::draw_button(ctx.canvas, font, manage_);
  }
  ui::draw_button(ctx.canvas, font, back_);
  const std::array<ui::Button*, 3> buttons = button_list();
  // Drawn after the buttons so that the focus mark lies over them.
  focus_.draw(ctx.canvas, {buttons.data(), buttons.size()});
  // The key hint stands just above BACK.
  draw_hint_line(ctx.canvas, font, kKeyHint,
                 {layout.content.x, back_.rect.y - kHintAboveBack, layout.content.w, kHintHeight},
                 kSettingsHintSize, kSettingsHintColour);
}

}  // namespace ferrow::screens
