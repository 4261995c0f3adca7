#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ferrow/screens/station_common.hpp"
#include "ferrow/session/display_text.hpp"

namespace ferrow::screens {

// A notice panel with a message, a dismissal hint and a countdown. It pops
// itself when its time runs out; the first key or button dismisses it, and
// only it, also when several arrive in one frame.
class TimedNoticeScreen final : public OverlayScreen {
 public:
  static constexpr float kDesignWidth = 700.0f;
  static constexpr float kDesignHeight = 500.0f;
  // The limit the game loop gives a mission step notice.
  static constexpr float kStepNoticeLimit = 5.0f;

  // The message comes from the server, bounded as a long text.
  TimedNoticeScreen(session::LongDisplayText message, float limit);

  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::TimedNotice; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float dt) override;
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override;
  void draw(ui::DrawContext& ctx) override;

  [[nodiscard]] const std::string& message() const { return message_; }
  [[nodiscard]] float elapsed() const { return elapsed_; }
  [[nodiscard]] float limit() const { return limit_; }
  // The whole seconds the countdown shows: ceil(max(limit − elapsed, 0)).
  [[nodiscard]] int seconds_left() const;

 private:
  std::string message_;
  float elapsed_ = 0.0f;
  float limit_ = 0.0f;
  bool dismissed_ = false;
  StationFrame frame_;
  gfx::Point pointer_{};
  // The message wrapped for `wrapped_width_`; wrapped again only when the
  // width changes.
  std::vector<std::string> lines_;
  float wrapped_width_ = -1.0f;
};

// The countdown text: "Auto-dismiss in {seconds}s".
[[nodiscard]] std::string countdown_text(int seconds);

}  // namespace ferrow::screens
