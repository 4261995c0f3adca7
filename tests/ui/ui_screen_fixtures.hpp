#pragma once

#include <utility>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/ui/screen_stack.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::ui::ui_test {

// What one recording screen saw in one update.
struct SeenUpdate {
  std::string name;
  bool has_focus = false;
  gfx::TextInput input;
};

// A shared journal of every recording screen's updates, draws and destruction.
struct Journal {
  std::vector<SeenUpdate> updates;
  std::vector<std::string> draws;
  // The draws made while the draw walk said another screen stood above.
  std::vector<std::string> covered_draws;
  std::vector<std::string> destroyed;
  std::vector<std::string> handled;

  [[nodiscard]] std::vector<std::string> updated_names() const {
    std::vector<std::string> out;
    for (const auto& u : updates) out.push_back(u.name);
    return out;
  }
  [[nodiscard]] const SeenUpdate* update_of(const std::string& name) const {
    for (const auto& u : updates) {
      if (u.name == name) return &u;
    }
    return nullptr;
  }
};

// A rectangle that queues an action when a left press lands in it, as the
// menu screens' buttons do.
struct TestButton {
  gfx::Rect rect;
  std::function<UiAction()> action;
};

struct RecordingScreenSpec {
  std::string name{};
  ScreenKind kind = ScreenKind::Test;
  bool overlay = true;
  bool transparent = true;
  bool captures = true;
  std::vector<TestButton> buttons{};
  // A press anywhere inside this rectangle is taken by the panel.
  std::optional<gfx::Rect> panel{};
  // Delete over this rectangle queues a drop, as the inventory does.
  std::optional<gfx::Rect> delete_area{};
};

// A screen that records what it sees and returns scripted transitions.
class RecordingScreen : public Screen {
 public:
  RecordingScreen(RecordingScreenSpec spec, Journal* journal) : spec_(std::move(spec)), journal_(journal) {}
  ~RecordingScreen() override {
    if (journal_ != nullptr) journal_->destroyed.push_back(spec_.name);
  }

  [[nodiscard]] const std::string& name() const { return spec_.name; }

  // Transitions returned by the next updates, one per update; None afterwards.
  void script(ScreenTransition transition) { script_.push_back(std::move(transition)); }

  [[nodiscard]] ScreenKind type_id() const override { return spec_.kind; }
  [[nodiscard]] bool is_overlay() const override { return spec_.overlay; }
  [[nodiscard]] bool captures_input() const override { return spec_.captures; }
  [[nodiscard]] bool is_transparent() const override { return spec_.transparent; }

  ScreenTransition update(ScreenContext& ctx, float /*dt*/) override {
    const gfx::TextInput& in = ctx.input();
    if (journal_ != nullptr) journal_->updates.push_back({spec_.name, ctx.has_focus, in});
    act_on_keys(ctx, in);
    if (script_.empty()) return ui::screen_transition::None{};
    ScreenTransition next = std::move(script_.front());
    script_.erase(script_.begin());
    return next;
  }
  void handle_input(ScreenContext& /*ctx*/, const InputAction& /*action*/) override {
    if (journal_ != nullptr) journal_->handled.push_back(spec_.name);
  }
  void handle_clicks(ScreenContext& ctx) override {
    const gfx::TextInput& in = ctx.input();
    if (!in.left_pressed) return;
    for (const auto& button : spec_.buttons) {
      if (inside(button.rect, in.pointer_x, in.pointer_y)) ctx.actions.push_back(button.action());
    }
  }
  void draw(DrawContext& ctx) override { note_draw(ctx, spec_.name); }
  void draw_foreground(DrawContext& ctx) override { note_draw(ctx, spec_.name + ".fg"); }

 private:
  void note_draw(const DrawContext& ctx, const std::string& pass) {
    if (journal_ == nullptr) return;
    journal_->draws.push_back(pass);
    if (ctx.covered) journal_->covered_draws.push_back(pass);
  }
  static bool inside(const gfx::Rect& r, float x, float y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  }
  void act_on_keys(ScreenContext& ctx, const gfx::TextInput& in) {
    if (in.delete_pressed && spec_.delete_area && inside(*spec_.delete_area, in.pointer_x, in.pointer_y)) {
      ctx.actions.push_back(ui::ui_action::SendGameMessage{proto::ClientMessage{}});
    }
  }

  RecordingScreenSpec spec_;
  Journal* journal_;
  std::vector<ScreenTransition> script_;
};

inline std::unique_ptr<RecordingScreen> recording(Journal& journal, std::string name, bool overlay = true,
                                                  bool transparent = true) {
  RecordingScreenSpec spec;
  spec.name = std::move(name);
  spec.overlay = overlay;
  spec.transparent = transparent;
  return std::make_unique<RecordingScreen>(std::move(spec), &journal);
}

}  // namespace ferrow::ui::ui_test
