#pragma once

#include <cstdint>

// The states of a launch vehicle's entity mark.
namespace ferrow::game::launch_marks {

// The vehicle is rising from its pad.
inline constexpr std::uint8_t kLaunching = 1;

}  // namespace ferrow::game::launch_marks
