#pragma once

// Readers of what a match-flow screen test's frame drew and logged.
#include <utility>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/session/connection_metrics.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/match_flow_fixtures.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {

// The texts a recording holds, in drawing order.
inline std::vector<std::string> drawn_texts(const gfx::RecordingCanvas& canvas) {
  std::vector<std::string> texts;
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) texts.push_back(text.text);
  return texts;
}

inline bool has_text(const gfx::RecordingCanvas& canvas, std::string_view wanted) {
  const std::vector<std::string> texts = drawn_texts(canvas);
  return std::find(texts.begin(), texts.end(), wanted) != texts.end();
}

inline std::optional<gfx::RecordingCanvas::Text> find_text(const gfx::RecordingCanvas& canvas,
                                                           std::string_view wanted) {
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    if (text.text == wanted) return text;
  }
  return std::nullopt;
}

// The phases the connection telemetry saw entered, in order.
inline std::vector<std::string> phases_entered(const log::CaptureSink& sink) {
  std::vector<std::string> phases;
  for (const log::Event& event : sink.find(session::connection_metrics::kTarget, "loading phase entered")) {
    phases.push_back(event.field("phase").value_or(""));
  }
  return phases;
}

// The tags of a frame's actions, in order.
inline std::vector<int> tags_of(const std::vector<ui::UiAction>& actions) {
  std::vector<int> tags;
  for (const auto& action : actions) tags.push_back(action.tag());
  return tags;
}

}  // namespace ferrow::test
