/*
 * Draws the update gate with the client's canvas and steps it once per frame until the launch may
 * go on. In each pass the driver turns the window's input into a GateInput, gives the screen the
 * pointer, and then calls the gate, which was handed that screen at construction. The pointer
 * travels beside the gate's input because the panel's drawing needs it and the drawing calls do
 * not carry it.
 */
#include "update_flow.hpp"
#include <utility>

#include <variant>

#include "ferrow/ui/panel.hpp"

namespace ferrow::app {
namespace {

// The two structs name their fields differently, so this pairing decides which gate value drives
// which part of the renderer; `row_count`, for instance, becomes `strip_count`.
render::planet::PlanetConfig backdrop_config() {
  const update::GateBackdropConfig& gate = update::kGateBackdrop;
  return {.seed = gate.seed,
          .strip_count = gate.row_count,
          .strip_length = gate.third_u64,
          .scroll_speed = gate.scroll_factor,
          .cell_scale = gate.fifth_f32};
}

gfx::Color colour_of(const update::Rgba& c) {
  return gfx::Color{c.r, c.g, c.b, c.a};
}

ui::PanelSpec panel_spec() {
  const update::GatePanelSpec& gate = update::kGatePanel;
  ui::PanelSpec spec;
  spec.backdrop_alpha = gate.backdrop_alpha;
  spec.title = gate.title;
  spec.anchor = gate.anchor;
  spec.design_width = gate.design_width;
  spec.design_height = gate.design_height;
  spec.close_button = gate.close_button;
  spec.border_style = gate.border_style;
  return spec;
}

}  // namespace

GfxGateScreen::GfxGateScreen(gfx::Canvas& canvas, gfx::Font font) : canvas_(canvas), font_(std::move(font)) {}

void GfxGateScreen::open() {
  // Built only once: a repeated open keeps the renderer and the animation it has reached.
  if (!backdrop_) backdrop_.emplace(render::planet::PlanetRenderer::create(backdrop_config()));
  opened_ = true;
}

void GfxGateScreen::set_pointer(gfx::Point pointer, bool left_pressed) {
  pointer_ = pointer;
  left_pressed_ = left_pressed;
}

update::Rect GfxGateScreen::draw_backdrop_and_panel(float frame_time_s, float screen_width,
                                                    float screen_height) {
  // The gate opens the screen before its first drawing; a screen drawn
  // without it still gets its backdrop.
  if (!backdrop_) open();
  backdrop_->update(frame_time_s);
  backdrop_->draw(canvas_, screen_width, screen_height);
  const ui::PanelLayout layout =
      ui::draw_panel(canvas_, font_, panel_spec(), {screen_width, screen_height}, pointer_, left_pressed_);
  return update::Rect{layout.content.x, layout.content.y, layout.content.w, layout.content.h};
}

void GfxGateScreen::draw(std::span<const update::SceneElement> elements) {
  for (const update::SceneElement& element : elements) {
    if (const auto* text = std::get_if<update::SceneText>(&element)) {
      // One narrowed size serves both measuring and drawing, so the centring fits the text as
      // drawn.
      const auto size = static_cast<std::uint16_t>(text->pixel_size);
      const gfx::TextMetrics metrics = canvas_.measure_text(text->text, font_, size);
      // A text 100 wide and 20 high with centre_x 400 and anchor_y 300 is drawn at (350, 310).
      canvas_.draw_text(text->text,
                        {text->centre_x - metrics.width / 2.0f, text->anchor_y + metrics.height / 2.0f},
                        font_, size, colour_of(text->colour));
    } else {
      // std::get throws if the element holds neither kind, so a new kind of scene element needs
      // its own branch before this one.
      const auto& rect = std::get<update::SceneRect>(element);
      const gfx::Rect area{rect.rect.x, rect.rect.y, rect.rect.w, rect.rect.h};
      if (rect.outline > 0.0f) {
        canvas_.draw_rect_outline(area, rect.outline, colour_of(rect.colour));
      } else {
        canvas_.draw_rect(area, colour_of(rect.colour));
      }
    }
  }
}

update::GateInput gate_input(const gfx::InputState& input) {
  update::GateInput gate;
  gate.frame_time_s = input.frame_time();
  gate.screen_width = input.screen_size().x;
  gate.screen_height = input.screen_size().y;
  gate.enter_pressed = input.key_pressed(gfx::Key::Return);
  gate.left_button_pressed = input.button_pressed(gfx::MouseButton::Left);
  gate.pointer_x = input.pointer().x;
  gate.pointer_y = input.pointer().y;
  return gate;
}

gfx::Task<bool> run_update_gate(gfx::Window& window, update::GateOptions options, gfx::Font font) {
  GfxGateScreen screen(window.canvas(), std::move(font));
  update::SystemProcessControl process;
  // The gate is declared after the screen and the process control it is given, so it is destroyed
  // before them.
  update::UpdateGate gate(std::move(options), update::GateConfig{}, update::real_gate_services(), screen,
                          process);
  while (true) {
    // Before the player is let in nothing is at stake: the window's close ends the client.
    if (window.input().close_requested()) co_return false;
    const update::GateInput input = gate_input(window.input());
    // Must come before the gate's frame, or the panel would be drawn with the previous frame's
    // pointer.
    screen.set_pointer({input.pointer_x, input.pointer_y}, input.left_button_pressed);
    if (gate.frame(input) == update::GateStatus::Complete) co_return true;
    co_await window.next_frame();
  }
}

}  // namespace ferrow::app
