#pragma once

// The loading gate driven frame by frame with hand-finished router requests
// and scripted connect attempts: the gate under test, its platform and what
// it queued.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/loading_gate_screen.hpp"
#include "ferrow/session/connection_metrics.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/test_platform.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test::loading_gate {

namespace act = ui::ui_action;
using screens::LoadingGateScreen;
using screens::LoadingPhaseKind;
using session::JsonValue;

constexpr std::string_view kRouter = "https://router.test";
constexpr std::string_view kTimedOut = "QUIC connection failed: timed out";

inline ui::gate_request::AfterLogin after_login(bool skip_intro_check) {
  return {std::string(kRouter), "tok", "Ada", skip_intro_check};
}
inline ui::gate_request::Match match_request() {
  return {std::string(kRouter), "tok", "abandoned_settlement", 0};
}
// What a gate opens on after a link lost in play, as the game loop words it.
inline ui::OpeningFailure lost_link(std::string message = "The connection to the game server was lost.") {
  return {std::move(message), "connection_lost", true};
}
inline JsonValue ticket(std::string_view token) {
  return {{"address", "127.0.0.1:7000"}, {"token", std::string(token)}};
}

struct Gate {
  log::ScopedCapture capture;
  TestPlatform platform;
  ScreenHarness harness;
  LoadingGateScreen* gate = nullptr;
  std::vector<ui::UiAction> actions;

  explicit Gate(ui::LoadingGateRequest request, gfx::Point size = ScreenHarness::kDefaultSize) : harness(size) {
    harness.platform = &platform;
    auto screen = std::make_unique<LoadingGateScreen>(std::move(request));
    gate = screen.get();
    harness.stack().enter_root(std::move(screen));
  }

  void frame(const FrameInput& input = {}, float dt = ScreenHarness::kFrameDt) {
    for (ui::UiAction& action : harness.frame(input, dt)) actions.push_back(std::move(action));
  }
  // Frames of `dt` until `done` holds or `limit` seconds have run; answers whether it held.
  template <class Done>
  bool run_until(Done done, float limit = 40.0f, float dt = 0.05f) {
    for (float t = 0.0f; t < limit; t += dt) {
      if (done()) return true;
      frame({}, dt);
    }
    return done();
  }
  void run_for(float seconds, float dt = 0.05f) {
    for (float t = 0.0f; t + dt / 2.0f < seconds; t += dt) frame({}, dt);
  }
  [[nodiscard]] LoadingPhaseKind phase() const { return gate->phase().kind; }
  [[nodiscard]] std::vector<std::string> field_values(std::string_view message,
                                                      std::string_view field) const {
    std::vector<std::string> values;
    for (const log::Event& event : capture.sink().find(session::connection_metrics::kTarget, message))
      values.push_back(event.field(field).value_or(""));
    return values;
  }
  template <class T>
  [[nodiscard]] int count() const {
    int n = 0;
    for (const auto& action : actions) n += action.get_if<T>() != nullptr ? 1 : 0;
    return n;
  }
};

}  // namespace ferrow::test::loading_gate
