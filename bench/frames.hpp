#pragma once

// What the frame benchmarks share: how many frames each measures, and a
// frame's length at the client's 60 Hz.
namespace ferrow::bench {

inline constexpr int kFrames = 64;
inline constexpr float kFrameSeconds = 1.0f / 60.0f;

}  // namespace ferrow::bench
