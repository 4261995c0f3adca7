#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/self_update/install.hpp"

// What the update gate shows: the backdrop and panel settings, and the
// elements of each phase's screen placed in the panel's content rectangle.
// Pixel sizes, the button and the progress bar keep their size on any screen;
// only their positions follow the content rectangle.
namespace ferrow::update {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  // Half-open: the right and bottom edges are outside.
  [[nodiscard]] bool contains(float px, float py) const {
    return px >= x && px < x + w && py >= y && py < y + h;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A text measured with the UI font at `pixel_size` and scale 1 (width tw,
// height th) and drawn with its left edge at centre_x - tw / 2 and its
// baseline at anchor_y + th / 2.
struct SceneText {
  std::string text;
  float pixel_size = 0;
  float centre_x = 0;
  float anchor_y = 0;
  Rgba colour;
  friend bool operator==(const SceneText&, const SceneText&) = default;
};

// A filled rectangle, or its outline when `outline` (thickness in px) is above 0.
struct SceneRect {
  Rect rect;
  Rgba colour;
  float outline = 0;
  friend bool operator==(const SceneRect&, const SceneRect&) = default;
};

using SceneElement = std::variant<SceneText, SceneRect>;

// The gate's panel, for the UI toolkit's panel drawing: no dimming behind it,
// centred, 700 x 500 design size, no close button, border style 0.
struct GatePanelSpec {
  float backdrop_alpha = 0.0F;
  std::string_view title = "VEXHOLM ONLINE";
  int anchor = 0;
  float design_width = 700;
  float design_height = 500;
  bool close_button = false;
  int border_style = 0;
};
inline constexpr GatePanelSpec kGatePanel{};

// The animated space backdrop behind the panel: its six parameters in the
// backdrop's declared order.
struct GateBackdropConfig {
  std::uint64_t seed = 1000;
  std::uint64_t row_count = 400;
  std::uint64_t third_u64 = 60;
  float scroll_factor = -0.5F;
  float fifth_f32 = 0.25F;
  float sixth_f32 = 0.55F;
};
inline constexpr GateBackdropConfig kGateBackdrop{};

inline constexpr float kButtonWidth = 200;
inline constexpr float kButtonHeight = 48;

[[nodiscard]] std::vector<SceneElement> checking_scene(const Rect& content);
[[nodiscard]] std::vector<SceneElement> prompt_scene(const Rect& content, std::string_view current_version,
                                                     std::string_view offered_version);
[[nodiscard]] std::vector<SceneElement> applying_scene(const Rect& content, std::string_view offered_version,
                                                       DownloadProgress progress);

// Why the gate will not let this build start.
enum class Refusal : std::uint8_t {
  DevKeyUnreadable,  // the developer key file cannot be read or decoded
  CompiledInKeyMalformed,
  SignatureInvalid,  // the manifest's signature does not verify
  ManifestTooNew,    // the manifest's schema is newer than this client reads
};

// The screen a refused launch shows until the player closes it.
[[nodiscard]] std::vector<SceneElement> refusal_scene(const Rect& content, Refusal refusal);

// The "Update Now" button of the prompt.
[[nodiscard]] Rect prompt_button(const Rect& content);
// 400 px times the downloaded share (at most 1; 0 when nothing is expected).
[[nodiscard]] float progress_fill_width(DownloadProgress progress);
// "{downloaded MB:.1} / {total MB:.1} MB".
[[nodiscard]] std::string progress_label(DownloadProgress progress);

}  // namespace ferrow::update
