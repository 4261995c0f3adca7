#include "ferrow/renderer/world_sheet/world_sprite_sheet.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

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

// The step that paints the launch pad strip, onto a sheet allocated once.
void BM_PaintLaunchPadStep(benchmark::State& state) {
  const auto steps = painting_order();
  const auto has_pad = [](const PaintingStep& step) {
    return std::ranges::any_of(step.pictures,
                               [](const PictureJob& job) { return job.picture == strip(kLaunchPadStrip); });
  };
  const auto step = std::ranges::find_if(steps, has_pad);
  if (step == steps.end()) {
    state.SkipWithError("no step paints the launch pad strip");
    return;
  }
  std::vector<std::uint8_t> bytes(kSheetBytes);
  const SheetCanvas canvas = *SheetCanvas::over(bytes);
  for (auto _ : state) {
    paint_step(canvas, *step);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintLaunchPadStep)->Unit(benchmark::kMillisecond);

// Baselines for the ratios: a zeroed allocation of the sheet's bytes (the floor of the whole
// start-up cost) and one fill of a sheet allocated once (the floor of the painting).
void BM_BaselineZeroedSheetAllocation(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes(kSheetBytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_BaselineZeroedSheetAllocation)->Unit(benchmark::kMillisecond);

void BM_BaselineFillSheet(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(kSheetBytes);
  for (auto _ : state) {
    std::memset(bytes.data(), 0x5a, bytes.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BaselineFillSheet)->Unit(benchmark::kMillisecond);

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
