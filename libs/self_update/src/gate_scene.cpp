/*
 * Lays out the update gate's screens as flat lists of texts and rectangles, computed afresh from
 * the content rectangle on each call, with no state kept in between. Vertical places are mostly
 * fractions of the content height, and texts are anchored at its horizontal centre. The button and
 * the progress track each come from one function, so that fill, outline and caption agree on the
 * same rectangle. In the lists a fill comes before its outline and its caption, so the order of
 * elements matters to whoever draws them.
 */
#include "ferrow/self_update/gate_scene.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace ferrow::update {
namespace {

constexpr Rgba kSoftText{0.784F, 0.784F, 0.831F, 1};
constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kDimText{0.471F, 0.471F, 0.565F, 1};
constexpr Rgba kButtonFill{0.078F, 0.216F, 0.098F, 1};
constexpr Rgba kButtonGreen{0.314F, 0.863F, 0.392F, 1};
constexpr Rgba kTrackFill{0.102F, 0.102F, 0.18F, 1};
constexpr Rgba kProgressFill{0.392F, 0.784F, 1, 1};
constexpr Rgba kTrackOutline{0.235F, 0.353F, 0.627F, 1};
constexpr Rgba kRefusalTitle{0.784F, 0.314F, 0.314F, 1};

constexpr float kOutline = 2;
constexpr float kButtonTopRow = 0.65F;
constexpr float kButtonTextDrop = 24;
constexpr float kTrackWidth = 400;
constexpr float kTrackHeight = 24;
constexpr float kTrackTopRow = 0.48F;
// Measured from the top of the track: 24 repeats kTrackHeight and 28 is the gap below its lower
// edge, so a new track height needs a change here as well.
constexpr float kLabelDrop = 24 + 28;
constexpr double kBytesPerMegabyte = 1048576.0;
constexpr float kRefusalTitleRow = 0.30F;
constexpr float kRefusalTextRow = 0.45F;
constexpr float kRefusalLineStep = 24;
constexpr float kRefusalHintRow = 0.70F;

float centre_x(const Rect& content) {
  return content.x + content.w / 2;
}
// With y = 10 and h = 600, a fraction of 0.65 gives 10 + 390 = 400.
float row(const Rect& content, float fraction) {
  return content.y + fraction * content.h;
}

SceneText text_at(std::string text, float pixel_size, const Rect& content, float anchor_y, Rgba colour) {
  return SceneText{std::move(text), pixel_size, centre_x(content), anchor_y, colour};
}

Rect progress_track(const Rect& content) {
  return Rect{centre_x(content) - kTrackWidth / 2, row(content, kTrackTopRow), kTrackWidth, kTrackHeight};
}

// The explanation under the title, one sentence per line so that the
// longest fits the panel.
std::vector<std::string_view> refusal_lines(Refusal refusal) {
  // The views point at string literals, so they stay valid after the return. A value outside the
  // cases yields no lines, and the scene then holds the title and the hint alone.
  switch (refusal) {
    case Refusal::DevKeyUnreadable: return {"The developer key could not be read."};
    case Refusal::CompiledInKeyMalformed: return {"This build's update key is damaged."};
    case Refusal::SignatureInvalid: return {"The update could not be verified."};
    case Refusal::ManifestTooNew:
      return {"This client is too old for its update channel.", "Download a new client from the website."};
  }
  return {};
}

}  // namespace

std::vector<SceneElement> checking_scene(const Rect& content) {
  return {text_at("Checking for updates\u2026", 18, content, row(content, 0.5F), kSoftText)};
}

Rect prompt_button(const Rect& content) {
  return Rect{centre_x(content) - kButtonWidth / 2, row(content, kButtonTopRow), kButtonWidth, kButtonHeight};
}

std::vector<SceneElement> prompt_scene(const Rect& content, std::string_view current_version,
                                       std::string_view offered_version) {
  const Rect button = prompt_button(content);
  return {
      text_at("Update available", 28, content, row(content, 0.28F), kWhite),
      text_at(fmt::format("{}  \u2192  {}", current_version, offered_version), 18, content,
              row(content, 0.42F), kSoftText),
      text_at("A new version is available. Update to continue.", 14, content, row(content, 0.52F), kDimText),
      SceneRect{button, kButtonFill, 0},
      SceneRect{button, kButtonGreen, kOutline},
      text_at("Update Now", 16, content, button.y + kButtonTextDrop, kButtonGreen),
  };
}

float progress_fill_width(DownloadProgress progress) {
  // Guards the division below; the bar stays empty while no total is known.
  if (progress.total == 0) return 0;
  const double share = static_cast<double>(progress.downloaded) / static_cast<double>(progress.total);
  // Capped because a download may run past its declared size: 30 of 120 bytes fill 100 of the 400
  // units, and 150 of 120 still fill 400.
  return static_cast<float>(kTrackWidth * std::min(1.0, share));
}

// The figures are not capped as the bar is. 1572864 of 3145728 bytes reads "1.5 / 3.0 MB".
std::string progress_label(DownloadProgress progress) {
  return fmt::format("{:.1f} / {:.1f} MB", static_cast<double>(progress.downloaded) / kBytesPerMegabyte,
                     static_cast<double>(progress.total) / kBytesPerMegabyte);
}

std::vector<SceneElement> applying_scene(const Rect& content, std::string_view offered_version,
                                         DownloadProgress progress) {
  const Rect track = progress_track(content);
  return {
      text_at(fmt::format("Updating to {}", offered_version), 28, content, row(content, 0.30F), kWhite),
      text_at("The game will restart automatically once the download completes.", 14, content,
              row(content, 0.40F), kDimText),
      SceneRect{track, kTrackFill, 0},
      SceneRect{Rect{track.x, track.y, progress_fill_width(progress), kTrackHeight}, kProgressFill, 0},
      SceneRect{track, kTrackOutline, kOutline},
      text_at(progress_label(progress), 14, content, track.y + kLabelDrop, kDimText),
  };
}

std::vector<SceneElement> refusal_scene(const Rect& content, Refusal refusal) {
  std::vector<SceneElement> scene{
      text_at("Cannot start", 28, content, row(content, kRefusalTitleRow), kRefusalTitle)};
  float anchor = row(content, kRefusalTextRow);
  // The hint's row does not move with the number of lines. In a content 600 high the lines start
  // at 270 and step by 24, which leaves 150 before the hint at 420.
  for (const std::string_view line : refusal_lines(refusal)) {
    scene.emplace_back(text_at(std::string(line), 16, content, anchor, kSoftText));
    anchor += kRefusalLineStep;
  }
  scene.emplace_back(text_at("Press Enter to close", 14, content, row(content, kRefusalHintRow), kDimText));
  return scene;
}

}  // namespace ferrow::update
