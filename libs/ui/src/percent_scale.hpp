#pragma once

// Fractions shown as percentages.
namespace ferrow::ui::percent_scale {

// A fraction of 1 is this many percent.
inline constexpr float kPercent = 100.0f;

}  // namespace ferrow::ui::percent_scale
