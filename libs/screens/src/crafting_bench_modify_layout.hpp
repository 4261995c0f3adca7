#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>

#include "ferrow/gfx/types.hpp"
#include "ferrow/shared/proto/crafting_menu.hpp"

#include "crafting_bench_layout.hpp"

namespace ferrow::screens {

// Where MODIFY's right column puts the installed and the fitting mods of the
// selected gear: the one placement that presses and drawing share. A line
// is shown and pressable only while it lies wholly inside the pane.
class ModColumn {
 public:
  static constexpr float kFirstLine = 102.0f;  // the first installed line below t
  static constexpr float kLineStep = 20.0f;
  static constexpr float kAvailableGap = 32.0f;  // the first fitting line below the installed block
  static constexpr float kLineRise = 5.0f;       // a line's press band starts this far above it
  static constexpr float kLineHeight = 20.0f;

  ModColumn(const gfx::Rect& panel, const proto::ModdableItem& gear, std::size_t fitting)
      : top_(panel.y + screens::bench_layout::kContentTop),
        bottom_(top_ + screens::bench_layout::pane_height(panel)),
        installed_(gear.mods.size()),
        fitting_(gear.mods.size() < gear.mod_slots ? fitting : 0) {}

  [[nodiscard]] float installed_line(std::size_t i) const { return top_ + kFirstLine + step(i); }
  // The y after the installed block (one line when it is empty).
  [[nodiscard]] float after_installed() const { return installed_line(std::max<std::size_t>(installed_, 1)); }
  [[nodiscard]] float fitting_line(std::size_t j) const {
    return after_installed() + kAvailableGap + step(j);
  }
  [[nodiscard]] bool shown(float line) const { return line - kLineRise + kLineHeight <= bottom_; }
  [[nodiscard]] float bottom() const { return bottom_; }

  // The right column's row (installed first, then fitting) under `y`.
  [[nodiscard]] std::optional<std::size_t> row_at(float y) const {
    for (std::size_t i = 0; i < installed_ && shown(installed_line(i)); ++i) {
      if (in_band(y, installed_line(i))) return i;
    }
    for (std::size_t j = 0; j < fitting_ && shown(fitting_line(j)); ++j) {
      if (in_band(y, fitting_line(j))) return installed_ + j;
    }
    return std::nullopt;
  }

 private:
  [[nodiscard]] static float step(std::size_t i) { return kLineStep * static_cast<float>(i); }
  [[nodiscard]] static bool in_band(float y, float line) {
    return y >= line - kLineRise && y < line - kLineRise + kLineHeight;
  }

  float top_;
  float bottom_;
  std::size_t installed_;
  std::size_t fitting_;
};

}  // namespace ferrow::screens
