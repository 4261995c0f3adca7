#pragma once

// What the screen benchmarks (screens.cpp and screens/) share. The frame loop
// is compiled once, in screens.cpp, which reads the canvas, renderer and render
// state headers anyway: a source that only runs a fixture's screen through it
// reads none of them.

#include <benchmark/benchmark.h>

namespace ferrow::ui {
class Screen;
}  // namespace ferrow::ui

namespace ferrow::bench {

// One update and draw of `screen` per iteration at 1280 x 720, into a recording
// canvas with the UI font.
void run_screen_frames(benchmark::State& state, ui::Screen& screen);

}  // namespace ferrow::bench
