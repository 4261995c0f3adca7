// One frame of the inventory and of the social overlay (see screens.cpp for
// how each case is judged), on the screen tests' inventory and social fixtures.
//
// The inventory with a full 20 x 12 backpack against a 255 x 255 one:
// BM_InventoryFrame/255 costs at most 2 x BM_InventoryFrame/20 (only the
// cells inside the backpack's column are drawn and hit).
//
// The social overlay with 20 friends and 20 instance players against 1,000
// friends and 500 instance players: BM_SocialFrame/1000 costs at most
// 2 x BM_SocialFrame/20 (each list stops at the column's bottom; the counts
// in the headers take one pass over each list).
#include <cstddef>
#include <string>

#include <benchmark/benchmark.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/test_support/social_fixtures.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "frames.hpp"
#include "screen_frames.hpp"

namespace {

using namespace ferrow;

void BM_InventoryFrame(benchmark::State& state) {
  auto screen = test::inventory_fixture(state.range(0) == 20 ? "full-backpack" : "hostile-grid");
  bench::run_screen_frames(state, *screen);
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
    benchmark::DoNotOptimize(screen.update(ctx, bench::kFrameSeconds));
    ui::DrawContext draw = ui::draw_context_from(canvas, render, bench::kFrameSeconds);
    draw.ui = &renderer;
    screen.draw(draw);
    benchmark::DoNotOptimize(canvas.commands().data());
  }
}
BENCHMARK(BM_SocialFrame)->Arg(20)->Arg(1000);

}  // namespace
