/*
 * Draws the mission panel at the top left: the mission's name, a step heading and the objectives,
 * wrapped and coloured by completion. One helper turns the objectives into the lines that fit the
 * screen, and both the panel's rectangle and its drawing are built from that list, so the size
 * reported to a caller matches what is drawn for the same objectives and screen height. Nothing is
 * kept between calls; the lines are wrapped again each time.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/game/hud/hud_overlays.hpp"
#include "ferrow/shared/proto/mission_view.hpp"
#include "ferrow/ui/hud_plate.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "hud/hud_drawing.hpp"

namespace ferrow::game {

namespace {

using hud_detail::kPercentScale;

constexpr gfx::Rect kPanel{10.0f, 50.0f, 276.0f, 50.0f};  // the height grows by a line step per line
// The panel stands over the world: its fill is as opaque as the HUD's plates,
// so its blue title reads on a lit floor too.
constexpr gfx::Color kPanelFill{0.039f, 0.039f, 0.059f, ui::kHudPlate.a};
constexpr gfx::Color kPanelBorder{0.235f, 0.353f, 0.627f, 0.7f};
constexpr float kTextLeft = 18.0f;
constexpr float kNameBaseline = 72.0f;
constexpr std::uint16_t kNameSize = 14;
constexpr gfx::Color kNameColor{0.392f, 0.627f, 1.0f, 1.0f};
constexpr float kStepBaseline = 88.0f;
constexpr std::uint16_t kTrackerLineSize = 13;
constexpr gfx::Color kStepColor{0.784f, 0.784f, 0.831f, 1.0f};
// One line step below the heading's baseline, 88 + 16, so the objectives continue its spacing.
constexpr float kFirstObjectiveBaseline = 104.0f;
// Text starts at 18 and wraps by 278, which leaves 8 pixels on both sides of a panel that runs
// from 10 to 286.
constexpr float kWrapWidth = 260.0f;
constexpr float kTrackerLineStep = 16.0f;
constexpr gfx::Color kCompletedColor{0.314f, 0.863f, 0.392f, 1.0f};

struct TrackerLine {
  std::string text;
  gfx::Color color;
};

std::string objective_text(const proto::ObjectiveSnapshot& objective) {
  const std::string_view mark = proto::objective_check_mark(objective);
  const std::optional<float> progress = proto::objective_progress_fraction(objective);
  // Both a missing fraction and a fraction of zero leave out the percentage, so an objective not
  // yet begun shows only its mark and description.
  if (progress && *progress > 0.0f) {
    return fmt::format("{} {} ({:.0f}%)", mark, objective.description, *progress * kPercentScale);
  }
  return fmt::format("{} {}", mark, objective.description);
}

// The wrapped objective lines that fit above the screen bottom, in order. The
// server decides how many objectives there are, so wrapping stops at the bottom.
std::vector<TrackerLine> tracker_lines(const gfx::Font& font,
                                       std::span<const proto::ObjectiveSnapshot> objectives,
                                       float screen_height) {
  std::vector<TrackerLine> lines;
  // Counts baselines, not line boxes: on a 720 high screen 616 / 16 gives 38 steps, so 39 lines
  // fit and the last baseline is at 712.
  const float room = screen_height - kFirstObjectiveBaseline;
  // The sign is tested before the cast because converting a negative float to an unsigned type is
  // undefined. A room of exactly 0 still allows one line.
  const std::size_t max_lines =
      room >= 0.0f ? static_cast<std::size_t>(std::floor(room / kTrackerLineStep)) + 1 : 0;
  for (const proto::ObjectiveSnapshot& objective : objectives) {
    // Checked here as well as in the inner loop: this one avoids wrapping further objectives, the
    // inner one cuts an objective off partway through.
    if (lines.size() >= max_lines) break;
    const gfx::Color color = objective.completed ? kCompletedColor : gfx::kWhite;
    for (std::string& line : ui::wrap_text(font, objective_text(objective), kTrackerLineSize, kWrapWidth)) {
      if (lines.size() >= max_lines) break;
      lines.push_back({std::move(line), color});
    }
  }
  return lines;
}

}  // namespace

namespace {

// No lines give the bare 50 pixel panel for name and heading; three lines give 3 * 16 + 50 = 98.
gfx::Rect panel_for(std::size_t lines) {
  return {kPanel.x, kPanel.y, kPanel.w, kTrackerLineStep * static_cast<float>(lines) + kPanel.h};
}

}  // namespace

// Must take its line count from the same helper as draw_mission_tracker, or the rectangle and the
// drawn panel would drift apart.
gfx::Rect mission_tracker_rect(const ui::UiRenderer& ui, std::span<const proto::ObjectiveSnapshot> objectives) {
  return panel_for(tracker_lines(ui.font, objectives, ui.screen_height).size());
}

void draw_mission_tracker(gfx::Canvas& canvas, const ui::UiRenderer& ui, std::string_view mission_name,
                          std::uint32_t step_index, std::span<const proto::ObjectiveSnapshot> objectives) {
  const std::vector<TrackerLine> lines = tracker_lines(ui.font, objectives, ui.screen_height);
  const gfx::Rect panel = panel_for(lines.size());
  canvas.draw_rect(panel, kPanelFill);
  canvas.draw_rect_outline(panel, 1.0f, kPanelBorder);
  canvas.draw_text(mission_name, {kTextLeft, kNameBaseline}, ui.font, kNameSize, kNameColor);
  canvas.draw_text(proto::tracker_heading(step_index, objectives), {kTextLeft, kStepBaseline}, ui.font,
                   kTrackerLineSize, kStepColor);
  // The baselines advance by the same step that the panel's height and the line limit are computed
  // with, so all three change together.
  float y = kFirstObjectiveBaseline;
  for (const TrackerLine& line : lines) {
    canvas.draw_text(line.text, {kTextLeft, y}, ui.font, kTrackerLineSize, line.color);
    y += kTrackerLineStep;
  }
}

}  // namespace ferrow::game
