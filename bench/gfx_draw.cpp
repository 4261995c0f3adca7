// Drawing layer throughput: a frame of 10,000 textured quads and 2,000 text glyphs.
// Reports CPU time per frame and draw calls per frame. Needs an X display (the test
// scripts run it under xvfb-run).
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/gfx/window.hpp"

namespace {

using namespace ferrow::gfx;

constexpr int kQuads = 10000;
constexpr int kTextLines = 100;
constexpr int kGlyphsPerLine = 20;  // 100 lines x 20 glyphs = 2,000 glyphs

std::unique_ptr<Window> open_window() {
  WindowConfig config;
  config.title = "ferrow gfx bench";
  config.width = 1280;
  config.height = 720;
  // No wait for vertical sync, which would otherwise stretch the frame time to the display's
  // refresh period.
  config.swap_interval = 0;
  auto window = Window::open(config);
  if (!window.ok()) std::fprintf(stderr, "%s\n", window.error().message().c_str());
  return window.ok() ? std::move(window).value() : nullptr;
}

// `lines` must hold at least kTextLines strings, since they are indexed without a bounds check.
void draw_scene(Canvas& canvas, const Texture& sprites, const std::vector<std::string>& lines) {
  canvas.clear(kBlack);
  for (int i = 0; i < kQuads; ++i) {
    // The moduli keep the 32-pixel quads inside the 1280 x 720 window: right edges reach at most
    // 1239 + 32 = 1271 and bottom edges 679 + 32 = 711. Quad 34 wraps to x = 1258 - 1240 = 18.
    const float x = static_cast<float>((i * 37) % 1240);
    const float y = static_cast<float>((i * 53) % 680);
    // Cycles through the four 16-pixel cells of the 64-pixel texture; quad 5 takes the cell at x =
    // 16, mirrored because 5 is odd.
    const float cell = static_cast<float>(i % 4) * 16.0f;
    canvas.draw_texture(sprites, {x, y, 32, 32}, {.source = Rect{cell, 0, 16, 16}, .flip_x = (i & 1) != 0});
  }
  // Four columns 300 pixels apart; neighbouring lines in one column are 4 x 7 = 28 pixels apart.
  for (int l = 0; l < kTextLines; ++l) {
    canvas.draw_text(lines[static_cast<std::size_t>(l)],
                     {static_cast<float>((l % 4) * 300), 20.0f + 7.0f * l}, Font::ui(), 16, kWhite);
  }
}

void BM_QuadsAndGlyphsFrame(benchmark::State& state) {
  auto window = open_window();
  if (!window) {
    state.SkipWithError("no X display");
    return;
  }
  std::vector<std::uint8_t> pixels(64 * 16 * 4, 255);
  auto sprites = window->canvas().create_texture(64, 16, pixels);
  if (!sprites.ok()) {
    state.SkipWithError("texture");
    return;
  }
  std::vector<std::string> lines;
  for (int l = 0; l < kTextLines; ++l) {
    std::string line = "Line " + std::to_string(l) + " of text...";
    line.resize(kGlyphsPerLine, '#');
    lines.push_back(line);
  }
  std::uint64_t draw_calls = 0;
  for (auto _ : state) {
    window->begin_frame();
    draw_scene(window->canvas(), *sprites, lines);
    window->canvas().flush();
    draw_calls += window->canvas().stats().draw_calls;
    window->end_frame();
  }
  // kAvgIterations divides the sum by the iteration count: 30 calls over 10 frames report as 3.
  state.counters["draw_calls_per_frame"] =
      benchmark::Counter(static_cast<double>(draw_calls), benchmark::Counter::kAvgIterations);
  state.counters["quads_per_frame"] = kQuads + kTextLines * kGlyphsPerLine;
}
BENCHMARK(BM_QuadsAndGlyphsFrame)->Unit(benchmark::kMillisecond);

// The same frame, timing only the drawing calls and the batch submission, without
// presentation (where the software rasteriser does most of its work).
void BM_QuadsAndGlyphsSubmit(benchmark::State& state) {
  auto window = open_window();
  if (!window) {
    state.SkipWithError("no X display");
    return;
  }
  std::vector<std::uint8_t> pixels(64 * 16 * 4, 255);
  auto sprites = window->canvas().create_texture(64, 16, pixels);
  if (!sprites.ok()) {
    state.SkipWithError("texture");
    return;
  }
  std::vector<std::string> lines(kTextLines, std::string(kGlyphsPerLine, 'x'));
  for (int l = 0; l < kTextLines; ++l)
    lines[static_cast<std::size_t>(l)][0] = static_cast<char>('A' + l % 26);
  for (auto _ : state) {
    state.PauseTiming();
    window->begin_frame();
    state.ResumeTiming();
    draw_scene(window->canvas(), *sprites, lines);
    window->canvas().flush();
    state.PauseTiming();
    window->end_frame();
    // The timer has to be running when the loop comes round or ends, because the library itself
    // stops it after the last iteration.
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QuadsAndGlyphsSubmit)->Unit(benchmark::kMillisecond);

}  // namespace
