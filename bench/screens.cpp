// One frame of a screen, update then draw into a recording canvas with the
// UI font, on the fixtures the screen tests use. Each hostile case is paired
// with a normal case in the same run and judged by the ratio of their times.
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
//
// The inventory with a full 20 x 12 backpack against a 255 x 255 one:
// BM_InventoryFrame/255 costs at most 2 x BM_InventoryFrame/20 (only the
// cells inside the backpack's column are drawn and hit).
//
// The social overlay with 20 friends and 20 instance players against 1,000
// friends and 500 instance players: BM_SocialFrame/1000 costs at most
// 2 x BM_SocialFrame/20 (each list stops at the column's bottom; the counts
// in the headers take one pass over each list).
//
// The expedition launch's location list with 10 against 300 entries:
// BM_ExpeditionLaunchFrame/300 costs at most 2 x BM_ExpeditionLaunchFrame/10
// (only the rows in the list's view are drawn and hit).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/test_support/match_flow_fixtures.hpp"
#include "ferrow/test_support/mission_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/social_fixtures.hpp"
#include "ferrow/test_support/station_fixtures.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/ui_renderer.hpp"

namespace {

using namespace ferrow;

constexpr float kFrameDt = 1.0f / 60.0f;

void BM_ProbeScreenFrame(benchmark::State& state) {
  test::ProbeOptions options;
  options.rows = static_cast<std::size_t>(state.range(0));
  test::ProbeScreen screen(options);
  gfx::RecordingCanvas canvas({1280.0f, 720.0f});
  ui::RenderState render;
  ui::UiRenderer renderer{.font = gfx::Font::ui(), .screen_width = 1280.0f, .screen_height = 720.0f};
  gfx::TextInput text;
  std::vector<ui::UiAction> actions;
  for (auto _ : state) {
    actions.clear();
    canvas.clear_commands();
    ui::ScreenContext ctx{.actions = actions, .text = &text};
    benchmark::DoNotOptimize(screen.update(ctx, kFrameDt));
    ui::DrawContext draw = ui::draw_context_from(canvas, render, kFrameDt);
    draw.ui = &renderer;
    screen.draw(draw);
    benchmark::DoNotOptimize(canvas.commands().data());
  }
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
    benchmark::DoNotOptimize(death.update(ctx, kFrameDt));
    benchmark::DoNotOptimize(extraction.update(ctx, kFrameDt));
    ui::DrawContext draw = ui::draw_context_from(canvas, render, kFrameDt);
    draw.ui = &renderer;
    death.draw(draw);
    extraction.draw(draw);
    benchmark::DoNotOptimize(canvas.commands().data());
  }
}
BENCHMARK(BM_RecapsFrame)->Arg(10)->Arg(10000);


// One update and draw of `screen` per iteration at 1280 x 720.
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
    benchmark::DoNotOptimize(screen.update(ctx, kFrameDt));
    ui::DrawContext draw = ui::draw_context_from(canvas, render, kFrameDt);
    draw.ui = &renderer;
    screen.draw(draw);
    benchmark::DoNotOptimize(canvas.commands().data());
  }
}

// One frame of the sign-in screen in a fixture state.
void login_frame(benchmark::State& state, std::string_view fixture) {
  auto screen = test::login_fixture(fixture);
  run_screen_frames(state, *screen);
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
  run_screen_frames(state, *screen);
}
BENCHMARK(BM_RecyclerFrame)->Arg(20)->Arg(2000);

void BM_BenchFrame(benchmark::State& state) {
  auto screen = test::crafting_bench_fixture("fabricate-" + std::to_string(state.range(0)));
  run_screen_frames(state, *screen);
}
BENCHMARK(BM_BenchFrame)->Arg(20)->Arg(1000);

void BM_BenchApplyState(benchmark::State& state) {
  const proto::MenuState fabrication =
      proto::menu_state::Fabrication{test::recipe_list(static_cast<std::size_t>(state.range(0))), 0, "Viper", {}};
  screens::CraftingBenchScreen screen(test::kFixtureBench);
  for (auto _ : state) screen.apply_bench_state(fabrication);
}
BENCHMARK(BM_BenchApplyState)->Arg(1000);

void BM_MissionsFrame(benchmark::State& state) {
  auto screen = test::missions_fixture("missions-" + std::to_string(state.range(0)));
  run_screen_frames(state, *screen);
}
BENCHMARK(BM_MissionsFrame)->Arg(20)->Arg(500);
void BM_InventoryFrame(benchmark::State& state) {
  auto screen = test::inventory_fixture(state.range(0) == 20 ? "full-backpack" : "hostile-grid");
  run_screen_frames(state, *screen);
}
BENCHMARK(BM_InventoryFrame)->Arg(20)->Arg(255);

void BM_SocialFrame(benchmark::State& state) {
  constexpr std::size_t kNormalRows = 20;
  constexpr std::size_t kHostileRoster = 500;
  const auto friends = static_cast<std::size_t>(state.range(0));
  const test::SocialScene scene =
      test::social_rows_scene(friends, friends == kNormalRows ? kNormalRows : kHostileRoster);
  screens::SocialScreen screen([] { return test::kSocialFixtureNow; });
  gfx::RecordingCanvas canvas({1280.0f, 720.0f});
  ui::RenderState render;
  render.social_snapshot = scene.social;
  render.roster = scene.roster;
  render.display_name = scene.display_name;
  ui::UiRenderer renderer{.font = gfx::Font::ui(), .screen_width = 1280.0f, .screen_height = 720.0f};
  test::SocialFrame frame;
  frame.text.screen_w = 1280.0f;
  frame.text.screen_h = 720.0f;
  for (auto _ : state) {
    frame.actions.clear();
    canvas.clear_commands();
    ui::ScreenContext ctx = frame.context(scene);
    benchmark::DoNotOptimize(screen.update(ctx, kFrameDt));
    ui::DrawContext draw = ui::draw_context_from(canvas, render, kFrameDt);
    draw.ui = &renderer;
    screen.draw(draw);
    benchmark::DoNotOptimize(canvas.commands().data());
  }
}
BENCHMARK(BM_SocialFrame)->Arg(20)->Arg(1000);

void BM_ExpeditionLaunchFrame(benchmark::State& state) {
  auto screen = test::expedition_launch_fixture("entries-" + std::to_string(state.range(0)));
  run_screen_frames(state, *screen);
}
BENCHMARK(BM_ExpeditionLaunchFrame)->Arg(10)->Arg(300);

}  // namespace
