#include "ferrow/renderer/world_sheet/world_sprite_sheet.hpp"

#include <benchmark/benchmark.h>

#include "ferrow/gfx/image.hpp"
#include "ferrow/renderer/world_sheet/painting_order.hpp"

namespace {

using namespace ferrow::render::world_sheet;

// The whole start-up cost: the zeroed 12.5 MiB allocation and every step.
void BM_PaintWorldSpriteSheet(benchmark::State& state) {
  for (auto _ : state) {
    WorldSpriteSheet sheet = paint_world_sprite_sheet();
    benchmark::DoNotOptimize(sheet.pixels.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(kSheetBytes));
}
BENCHMARK(BM_PaintWorldSpriteSheet)->Unit(benchmark::kMillisecond);

// The painting alone, onto a sheet allocated once.
void BM_PaintAllSteps(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(kSheetBytes);
  const SheetCanvas canvas = *SheetCanvas::over(bytes);
  for (auto _ : state) {
    for (const PaintingStep& step : painting_order()) paint_step(canvas, step);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintAllSteps)->Unit(benchmark::kMillisecond);

// What shipping the sheet as a file would cost instead: decoding a PNG of the
// painted sheet (same 2048x1600 size and content) with the image decoder.
void BM_DecodeSheetSizedPng(benchmark::State& state) {
  const WorldSpriteSheet sheet = paint_world_sprite_sheet();
  ferrow::gfx::Image image{kSheetWidth, kSheetHeight, sheet.pixels};
  const auto png = ferrow::gfx::encode_png(image);
  if (!png) {
    state.SkipWithError("encoding the sheet failed");
    return;
  }
  for (auto _ : state) {
    auto decoded = ferrow::gfx::decode_png(*png);
    benchmark::DoNotOptimize(decoded);
  }
}
BENCHMARK(BM_DecodeSheetSizedPng)->Unit(benchmark::kMillisecond);

}  // namespace
