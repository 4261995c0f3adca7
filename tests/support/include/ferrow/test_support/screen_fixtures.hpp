#pragma once

// Builders of screen inputs shared by the screen tests, the screen gallery
// and the screen benchmarks. Header-only: the gallery and the benchmarks use
// it without the test support library.

#include <cstddef>
#include <memory>
#include <vector>

#include "ferrow/client_lib/client_event.hpp"
#include "ferrow/client_lib/ui/contexts.hpp"
#include "ferrow/client_lib/ui/input_actions.hpp"
#include "ferrow/client_lib/ui/screen.hpp"
#include "ferrow/client_lib/ui/screen_kind.hpp"
#include "ferrow/client_lib/ui/ui_action.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::test {

// How a probe screen sits on the stack and answers client events.
struct ProbeOptions {
  client::ui::ScreenKind kind = client::ui::ScreenKind::Game;
  bool overlay = false;
  bool transparent = false;
  bool consumes_events = false;
  gfx::Rect panel{340.0f, 160.0f, 600.0f, 400.0f};
  std::size_t rows = 0;  // list rows drawn inside the panel
};

// A screen that records what reaches it: left presses its update sees, the
// input actions handed to it and the client events offered to it. Escape
// queues a close; it draws its panel and `rows` list rows.
class ProbeScreen final : public client::ui::Screen {
 public:
  static constexpr float kRowHeight = 20.0f;
  static constexpr gfx::Color kPanelColour = gfx::Color::from_rgba8(30, 34, 44);
  static constexpr gfx::Color kRowColour = gfx::Color::from_rgba8(60, 70, 90);

  explicit ProbeScreen(ProbeOptions options = {}) : options_(options) {}

  [[nodiscard]] client::ui::ScreenKind type_id() const override { return options_.kind; }
  [[nodiscard]] bool is_overlay() const override { return options_.overlay; }
  client::ui::ScreenTransition update(client::ui::ScreenContext& ctx, float /*dt*/) override {
    if (ctx.input().left_pressed) ++left_presses;
    return client::ui::screen_transition::None{};
  }
  void handle_input(client::ui::ScreenContext& ctx, const client::ui::InputAction& action) override {
    actions.push_back(action);
    if (action.kind == client::ui::InputActionKind::KeyEscape)
      ctx.actions.push_back(client::ui::ui_action::CloseTop{});
  }
  void draw(client::ui::DrawContext& ctx) override {
    ctx.canvas.draw_rect(options_.panel, kPanelColour);
    for (std::size_t i = 0; i < options_.rows; ++i) {
      const float y = options_.panel.y + kRowHeight * static_cast<float>(i);
      if (y + kRowHeight > options_.panel.y + options_.panel.h) break;
      ctx.canvas.draw_rect({options_.panel.x, y, options_.panel.w, kRowHeight - 2.0f}, kRowColour);
    }
  }
  [[nodiscard]] bool captures_input() const override { return options_.overlay; }
  [[nodiscard]] bool is_transparent() const override { return options_.transparent; }
  bool on_client_event(const client::ClientEvent& /*event*/) override {
    ++events;
    return options_.consumes_events;
  }

  int left_presses = 0;
  int events = 0;
  std::vector<client::ui::InputAction> actions;

 private:
  ProbeOptions options_;
};

// A root probe screen.
[[nodiscard]] inline std::unique_ptr<ProbeScreen> probe_root(ProbeOptions options = {}) {
  options.overlay = false;
  return std::make_unique<ProbeScreen>(options);
}

// An overlay probe screen.
[[nodiscard]] inline std::unique_ptr<ProbeScreen> probe_overlay(bool transparent,
                                                                bool consumes_events = false) {
  ProbeOptions options;
  options.kind = client::ui::ScreenKind::AccountSettings;
  options.overlay = true;
  options.transparent = transparent;
  options.consumes_events = consumes_events;
  return std::make_unique<ProbeScreen>(options);
}

}  // namespace ferrow::test
