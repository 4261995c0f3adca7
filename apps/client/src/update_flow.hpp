#pragma once

#include <optional>
#include <span>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/input.hpp"
#include "ferrow/gfx/task.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/renderer/world/planet/renderer.hpp"
#include "ferrow/self_update/gate.hpp"

// The update gate at start-up: its drawing and the driver that runs it once
// per frame until it lets the launch go on.
namespace ferrow::app {

// Draws the gate's scenes on a canvas: the animated space backdrop, the gate's
// panel and the scene's rectangles and texts.
class GfxGateScreen final : public update::GateScreen {
 public:
  GfxGateScreen(gfx::Canvas& canvas, gfx::Font font);

  void open() override;
  update::Rect draw_backdrop_and_panel(float frame_time_s, float screen_width, float screen_height) override;
  void draw(std::span<const update::SceneElement> elements) override;

  [[nodiscard]] bool opened() const { return opened_; }
  // The pointer the panel's drawing sees.
  void set_pointer(gfx::Point pointer, bool left_pressed);

 private:
  gfx::Canvas& canvas_;
  gfx::Font font_;
  std::optional<render::planet::PlanetRenderer> backdrop_;
  gfx::Point pointer_{};
  bool left_pressed_ = false;
  bool opened_ = false;
};

// One frame of the window's input as the gate reads it: the main Enter key
// (not the keypad's), the left press, the pointer, the logical size and the
// frame time.
[[nodiscard]] update::GateInput gate_input(const gfx::InputState& input);

// Runs the gate with the client's services until it completes (true) or the
// window's close ends the client (false); a refusal or an applied update ends
// the process inside the gate.
gfx::Task<bool> run_update_gate(gfx::Window& window, update::GateOptions options, gfx::Font font);

}  // namespace ferrow::app
