// Inventory grid drawing cost against the server's grid size: a 255 x 255 grid
// full of 1 x 1 items beside a 30 x 17 grid, both drawn at the top left of a
// 1280 x 720 canvas that records every call. Goal: BM_DrawGrid/255 costs at
// most 1.2 x BM_DrawGrid/30 of the same run (only what lies inside the canvas
// is drawn).
#include <utility>

#include <cstdint>

#include <benchmark/benchmark.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/renderer/icons/sheet_builder.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/grid_utils.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"

namespace {

using namespace ferrow;

InventoryGrid full_grid(std::uint8_t width, std::uint8_t height) {
  InventoryGrid grid;
  grid.width = width;
  grid.height = height;
  grid.items.reserve(static_cast<std::size_t>(width) * height);
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) {
      GridItem item;
      item.kind = ItemKindTag::Scrap;
      item.x = static_cast<std::uint8_t>(x);
      item.y = static_cast<std::uint8_t>(y);
      item.count = 1 + (x + y) % 3;
      grid.items.push_back(item);
    }
  }
  return grid;
}

void BM_DrawGrid(benchmark::State& state) {
  const auto side = static_cast<std::uint8_t>(state.range(0));
  const InventoryGrid grid = side == 255 ? full_grid(255, 255) : full_grid(30, 17);
  static const render::icons::ItemIconSheet sheet = std::move(render::icons::build_item_icon_sheet()).value();
  gfx::RecordingCanvas canvas({1280.0f, 720.0f});
  ui::RenderState render;
  ui::DrawContext ctx = ui::draw_context_from(canvas, render, 0.0f);
  ctx.icon_sheet = &sheet;
  for (auto _ : state) {
    canvas.clear_commands();
    ui::draw_item_grid(ctx, grid, std::nullopt, nullptr, 0.0f, 0.0f, ui::kFirstGrid);
    benchmark::DoNotOptimize(canvas.commands().data());
  }
  state.counters["commands"] = static_cast<double>(canvas.commands().size());
}

BENCHMARK(BM_DrawGrid)->Arg(30)->Arg(255);

}  // namespace
