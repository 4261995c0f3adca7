#include "ferrow/screens/pad_choice_screen.hpp"
#include <utility>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::screens {
namespace {

using gfx::Color;

constexpr std::string_view kPadChoiceTitle = "EXTRACTION PAD";
constexpr std::string_view kPrompt = "Extract yourself, or send loot home from the field.";
// What the E and L keys do, for the rule that a key acts only as it was aimed.
constexpr std::string_view kExtractMeaning = "extract self";
constexpr std::string_view kCargoMeaning = "load cargo";
constexpr std::uint8_t kPadChoiceBorderStyle = 4;

// The button column: three 40 px buttons with 14 px gaps, 148 px high, sitting
// 24 px below the panel's vertical centre line.
constexpr float kPadChoiceColumnHeight = 148.0f;
constexpr float kColumnDrop = 24.0f;
constexpr float kButtonPitch = 54.0f;
constexpr float kPadChoiceInitialButtonHeight = 32.0f;

constexpr float kPromptSize = 14.0f;
constexpr float kPromptBaseline = 72.0f;  // below the panel's top
// The prompt keeps this far from the panel's sides and wraps onto a second
// line (one line nearly touched both borders).
constexpr float kPromptInset = 16.0f;
constexpr float kPromptLineHeight = 18.0f;
constexpr std::size_t kPromptLines = 2;
constexpr float kPadChoiceHintSize = 13.0f;
constexpr float kHintStrip = 44.0f;
constexpr float kHintRightRoom = 8.0f;  // a hint ends at least this far inside its button

constexpr Color kPadChoiceDim{120.0f / 255.0f, 120.0f / 255.0f, 144.0f / 255.0f, 1.0f};
constexpr Color kPadChoiceHint{200.0f / 255.0f, 200.0f / 255.0f, 212.0f / 255.0f, 1.0f};

ui::Button make_pad_choice_button(std::string_view label, ui::ButtonStyle style) {
  ui::Button button;
  button.label = std::string(label);
  button.style = style;
  button.rect = {0.0f, 0.0f, PadChoiceScreen::kButtonWidth, kPadChoiceInitialButtonHeight};
  return button;
}

bool within_rows(float y, const ui::Button& button) {
  return y >= button.rect.y && y < button.rect.y + PadChoiceScreen::kButtonHeight;
}

// The prompt on one line when it fits `width`, else on two lines of about
// equal length: the narrowest wrap width from half the prompt's width up, in
// small steps, that leaves two lines. Half its width plus its longest word
// always does, so the search ends there; `width` caps it.
std::vector<std::string> prompt_lines(const ui::TextMeasure& measure, std::uint16_t size, float width) {
  constexpr float kStep = 4.0f;
  const float whole = measure.width(kPrompt, size);
  if (whole <= width) return {std::string(kPrompt)};
  float longest = 0.0f;
  for (const std::string& word : ui::wrap_text(measure, kPrompt, size, 0.0f)) {
    longest = std::max(longest, measure.width(word + " ", size));
  }
  const float widest = std::min(width, whole / 2.0f + longest);
  float wrap = std::min(whole / 2.0f, widest);
  while (wrap < widest && ui::wrap_text(measure, kPrompt, size, wrap).size() > kPromptLines) wrap += kStep;
  return ui::wrap_text_within(measure, kPrompt, size, std::min(wrap, widest), kPromptLines);
}

}  // namespace

PadChoiceScreen::PadChoiceScreen(std::uint64_t pad_entity, std::optional<double> asked_at)
    : pad_(pad_entity),
      frame_{station_panel(kPadChoiceTitle, kDesignWidth, kDesignHeight, kPadChoiceBorderStyle)},
      extract_(make_pad_choice_button("Extract Self", ui::ButtonStyle::Green)),
      cargo_(make_pad_choice_button("Load Cargo", ui::ButtonStyle::Blue)),
      back_(make_pad_choice_button("Back", ui::ButtonStyle::Red)) {
  if (asked_at) settle_.waited_since(*asked_at);
}

void PadChoiceScreen::request_cargo_menu(std::uint64_t pad_entity, std::vector<ui::UiAction>& actions) {
  actions.push_back(ui::UiAction(
      ui::ui_action::SendGameMessage{proto::client_msg::OpenMenu{proto::menu_target::CargoPad{pad_entity}}}));
}

void PadChoiceScreen::queue_extract(ui::ScreenContext& ctx) const {
  // Extracting yourself is the pad's interaction, with no second entity.
  queue_message(ctx, proto::client_msg::Interact{pad_, 0});
}

std::optional<gfx::Key> PadChoiceScreen::chosen_key(const ui::ScreenContext& ctx) const {
  // The keys act wherever the pointer is; an E or an L typed in a sentence
  // is the chat's.
  const gfx::TextInput& input = ctx.input();
  if (input.e_pressed && settle_.admits_key(gfx::Key::E) && ctx.key_aimed_at(gfx::Key::E, kExtractMeaning)) {
    return gfx::Key::E;
  }
  if (input.l_pressed && settle_.admits_key(gfx::Key::L) && ctx.key_aimed_at(gfx::Key::L, kCargoMeaning)) {
    return gfx::Key::L;
  }
  return std::nullopt;
}

void PadChoiceScreen::choose(ui::ScreenContext& ctx, std::size_t index) const {
  switch (index) {
    case 0: queue_extract(ctx); break;
    case 1: request_cargo_menu(pad_, ctx.actions); break;
    default: queue_close(ctx); break;
  }
}

void PadChoiceScreen::lay_out(const ui::PanelLayout& layout) {
  const gfx::Rect& panel = layout.rect;
  const float x = panel.x + (panel.w - kButtonWidth) / 2.0f;
  const float top = panel.y + (panel.h - kPadChoiceColumnHeight) / 2.0f + kColumnDrop;
  float y = top;
  for (ui::Button* button : {&extract_, &cargo_, &back_}) {
    button->rect.h = kButtonHeight;
    place_button(*button, {x, y}, pointer_);
    y += kButtonPitch;
  }
}

ui::ScreenTransition PadChoiceScreen::update(ui::ScreenContext& ctx, float /*dt*/) {
  pointer_ = frame_pointer(ctx);
  settle_.step(frame_time(ctx), false);
  const ui::PanelLayout layout = frame_.layout(ctx);
  lay_out(layout);
  focus_.update(ctx, button_list());
  // E and L act with the frame's actions, where the first of them was
  // typed (so a close typed before them leaves them nothing to act on), and
  // win over a click in the same frame.
  frame_key_ = chosen_key(ctx);
  clicks_yield_ = frame_key_.has_value();
  return ui::screen_transition::None{};
}

void PadChoiceScreen::handle_clicks(ui::ScreenContext& ctx) {
  if (clicks_yield_ || !ctx.input().left_pressed) return;
  const float x0 = extract_.rect.x;
  if (frame_.layout(ctx).close_clicked) {
    queue_close(ctx);
  } else if (pointer_.x >= x0 && pointer_.x < x0 + kButtonWidth) {
    const std::array<ui::Button*, 3> buttons = button_list();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (!within_rows(pointer_.y, *buttons[i])) continue;
      focus_.select(i);
      choose(ctx, i);
      break;
    }
  }
}

void PadChoiceScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  if (!settle_.admits(action)) return;
  if (action.kind == ui::InputActionKind::KeyE || action.kind == ui::InputActionKind::KeyL) {
    const std::optional<gfx::Key> key = std::exchange(frame_key_, std::nullopt);
    if (key == gfx::Key::E) queue_extract(ctx);
    if (key == gfx::Key::L) request_cargo_menu(pad_, ctx.actions);
    return;
  }
  if (close_on_cancel(ctx, action) || focus_.step(action, button_list())) return;
  if (const std::optional<std::size_t> chosen = focus_.confirmed(ctx, action, button_list())) choose(ctx, *chosen);
}

void PadChoiceScreen::draw(ui::DrawContext& ctx) {
  const gfx::Font font = draw_font(ctx);
  const ui::PanelLayout layout = frame_.draw(ctx, pointer_);
  const gfx::Rect& panel = layout.rect;
  const std::uint16_t prompt_size = ui::text_pixel_size(kPromptSize);
  const std::vector<std::string> lines =
      prompt_lines(ui::FontMeasure(font), prompt_size, panel.w - 2.0f * kPromptInset);
  float baseline = panel.y + kPromptBaseline;
  for (const std::string& line : lines) {
    const float width = ctx.canvas.measure_text(line, font, prompt_size).width;
    ctx.canvas.draw_text(line, {panel.x + (panel.w - width) / 2.0f, baseline}, font, prompt_size,
                         kPadChoiceDim);
    baseline += kPromptLineHeight;
  }
  for (const ui::Button* button : {&extract_, &cargo_, &back_}) ui::draw_button(ctx.canvas, font, *button);
  const std::array<ui::Button*, 3> buttons = button_list();
  focus_.draw(ctx.canvas, {buttons.data(), buttons.size()});
  const auto hint_rect = [](const ui::Button& button) {
    return gfx::Rect{button.rect.x, button.rect.y, kButtonWidth, kButtonHeight};
  };
  draw_key_hint(ctx.canvas, font, hint_rect(extract_), "E", false);
  draw_key_hint(ctx.canvas, font, hint_rect(cargo_), "L", false);
  draw_key_hint(ctx.canvas, font, hint_rect(back_), "ESC", true);
  // Enter's hint in the strip under the buttons.
  const float below = back_.rect.y + kButtonHeight;
  draw_hint_line(ctx.canvas, font, kKeyHint,
                 {panel.x + kPromptInset, below, panel.w - 2.0f * kPromptInset, panel.y + panel.h - below},
                 kPadChoiceHintSize, kPadChoiceDim);
}

bool PadChoiceScreen::on_client_event(const session::ClientEvent& event) {
  const proto::MenuState* state = menu_state_of(event);
  return state != nullptr && std::holds_alternative<proto::menu_state::ExtractionPad>(*state);
}

void draw_key_hint(gfx::Canvas& canvas, const gfx::Font& font, const gfx::Rect& rect, std::string_view key,
                   bool dim) {
  const std::string text = fmt::format("[{}]", key);
  const std::uint16_t size = ui::text_pixel_size(kPadChoiceHintSize);
  const gfx::TextMetrics metrics = canvas.measure_text(text, font, size);
  // Centred in the strip at the button's right end, but never closer to its
  // border than kHintRightRoom ("[ESC]" all but filled the strip).
  const float x = std::min(rect.x + rect.w - kHintStrip + (kHintStrip - metrics.width) / 2.0f,
                           rect.x + rect.w - kHintRightRoom - metrics.width);
  const float baseline = rect.y + (rect.h + metrics.height) / 2.0f;
  canvas.draw_text(text, {x, baseline}, font, size, dim ? kPadChoiceDim : kPadChoiceHint);
}

}  // namespace ferrow::screens
