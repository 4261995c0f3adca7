// One frame of a screen, update then draw into a recording canvas with the
// UI font, on the fixtures the screen tests use. Each hostile case is paired
// with a normal case in the same run and judged by the ratio of their times.
// This source holds the test fixtures' probe screen, the recaps, the sign-in
// screen, the stations' screens and the frame loop all share
// (screen_frames.hpp); the inventory and social overlays are in
// screens/overlays.cpp, the expedition launch in screens/expedition_launch.cpp.
// Each source reads only the fixtures it uses.
//
// The probe screen of the test fixtures with 20 rows against 2,000 rows:
// BM_ProbeScreenFrame/2000 costs at most 1.2 x BM_ProbeScreenFrame/20 (rows
// past the panel are not drawn).
//
// The recaps with 10 and 10,000 items: BM_RecapsFrame/10000 costs at most
// 1.2 x BM_RecapsFrame/10 (items are ordered once, when the recap is built,
// and only the rows in the list window are drawn).
//
// The sign-in screen, idle and with a failure line to fit: one frame each
// (about 0.2 ms is the aim).
//
// The recycler with 20 against 2,000 items: BM_RecyclerFrame/2000 costs at
// most 1.2 x BM_RecyclerFrame/20 (only the rows in view are laid out and drawn).
//
// The crafting bench's FABRICATE tab with 20 against 1,000 recipes:
// BM_BenchFrame/1000 costs at most 1.2 x BM_BenchFrame/20. BM_BenchApplyState
// takes one crafting state of 1,000 recipes (sorted once).
//
// The missions terminal with 20 missions against 500 with 2,000-character
// descriptions: BM_MissionsFrame/500 costs at most 1.5 x BM_MissionsFrame/20
// (rows in view only; the selection's texts are wrapped once, not per frame).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/test_support/mission_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/station_fixtures.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/screen.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "frames.hpp"
#include "screen_frames.hpp"

namespace ferrow::bench {

void run_screen_frames(benchmark::State& state, ui::Screen& screen) {
  gfx::RecordingCanvas canvas({1280.0f, 720.0f});
  ui::RenderState render;
  ui::UiRenderer renderer{.font = gfx::Font::ui(), .screen_width = 1280.0f, .screen_height = 720.0f};
  gfx::TextInput text;
  text.screen_w = 1280.0f;
  text.screen_h = 720.0f;
  std::vector<ui::UiAction> actions;
  for (auto _ : state) {
    actions.clear();
    canvas.clear_commands();
    ui::ScreenContext ctx{.actions = actions, .text = &text};
    benchmark::DoNotOptimize(screen.update(ctx, kFrameSeconds));
    ui::DrawContext draw = ui::draw_context_from(canvas, render, kFrameSeconds);
    draw.ui = &renderer;
    screen.draw(draw);
    benchmark::DoNotOptimize(canvas.commands().data());
  }
}

}  // namespace ferrow::bench

namespace {

using namespace ferrow;

void BM_ProbeScreenFrame(benchmark::State& state) {
  test::ProbeOptions options;
  options.rows = static_cast<std::size_t>(state.range(0));
  test::ProbeScreen screen(options);
  bench::run_screen_frames(state, screen);
}
BENCHMARK(BM_ProbeScreenFrame)->Arg(20)->Arg(2000);

// One frame of the death recap and one of the extraction recap.
void BM_RecapsFrame(benchmark::State& state) {
  const auto items = static_cast<std::size_t>(state.range(0));
  screens::DeathScreen death(test::death_recap(items));
  screens::ExtractionSuccessScreen extraction(test::extraction_recap(items), true);
  gfx::RecordingCanvas canvas({1280.0f, 720.0f});
  ui::RenderState render;
  ui::UiRenderer renderer{.font = gfx::Font::ui(), .screen_width = 1280.0f, .screen_height = 720.0f};
  gfx::TextInput text;
  text.screen_w = 1280.0f;
  text.screen_h = 720.0f;
  std::vector<ui::UiAction> actions;
  for (auto _ : state) {
    actions.clear();
    canvas.clear_commands();
    ui::ScreenContext ctx{.actions = actions, .text = &text};
    benchmark::DoNotOptimize(death.update(ctx, bench::kFrameSeconds));
    benchmark::DoNotOptimize(extraction.update(ctx, bench::kFrameSeconds));
    ui::DrawContext draw = ui::draw_context_from(canvas, render, bench::kFrameSeconds);
    draw.ui = &renderer;
    death.draw(draw);
    extraction.draw(draw);
    benchmark::DoNotOptimize(canvas.commands().data());
  }
}
BENCHMARK(BM_RecapsFrame)->Arg(10)->Arg(10000);

// One frame of the sign-in screen in a fixture state.
void login_frame(benchmark::State& state, std::string_view fixture) {
  auto screen = test::login_fixture(fixture);
  bench::run_screen_frames(state, *screen);
}
void BM_LoginScreenFrameIdle(benchmark::State& state) {
  login_frame(state, "idle");
}
void BM_LoginScreenFrameFailed(benchmark::State& state) {
  login_frame(state, "failed");
}
BENCHMARK(BM_LoginScreenFrameIdle);
BENCHMARK(BM_LoginScreenFrameFailed);

void BM_RecyclerFrame(benchmark::State& state) {
  auto screen = test::recycler_fixture("items-" + std::to_string(state.range(0)));
  bench::run_screen_frames(state, *screen);
}
BENCHMARK(BM_RecyclerFrame)->Arg(20)->Arg(2000);

void BM_BenchFrame(benchmark::State& state) {
  auto screen = test::crafting_bench_fixture("fabricate-" + std::to_string(state.range(0)));
  bench::run_screen_frames(state, *screen);
}
BENCHMARK(BM_BenchFrame)->Arg(20)->Arg(1000);

void BM_BenchApplyState(benchmark::State& state) {
  const proto::MenuState fabrication = proto::menu_state::Fabrication{
      test::recipe_list(static_cast<std::size_t>(state.range(0))), 0, "Viper", {}};
  screens::CraftingBenchScreen screen(test::kFixtureBench);
  for (auto _ : state) screen.apply_bench_state(fabrication);
}
BENCHMARK(BM_BenchApplyState)->Arg(1000);

void BM_MissionsFrame(benchmark::State& state) {
  auto screen = test::missions_fixture("missions-" + std::to_string(state.range(0)));
  bench::run_screen_frames(state, *screen);
}
BENCHMARK(BM_MissionsFrame)->Arg(20)->Arg(500);

}  // namespace
