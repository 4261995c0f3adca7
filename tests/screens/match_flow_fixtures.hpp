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

// The characters of `text` other than spaces: the lines of a wrapped text,
// joined, give the text back so, whichever spaces the wrap took.
inline std::string without_spaces(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ') kept.push_back(c);
  }
  return kept;
}

// The texts drawn with their baselines strictly between `above` and `below`,
// in drawing order.
inline std::vector<std::string> texts_between(const gfx::RecordingCanvas& canvas, float above, float below) {
  std::vector<std::string> texts;
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    if (text.baseline.y > above && text.baseline.y < below) texts.push_back(text.text);
  }
  return texts;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line;
  return all;
}

// The rectangles of the regions of `kind` the recording noted, in order, with
// their hidden counts.
inline std::vector<gfx::Region> regions_of(const gfx::RecordingCanvas& canvas, gfx::RegionKind kind) {
  std::vector<gfx::Region> found;
  for (const auto& mark : canvas.region_marks()) {
    if (mark.region && mark.region->kind == kind) found.push_back(*mark.region);
  }
  return found;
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
