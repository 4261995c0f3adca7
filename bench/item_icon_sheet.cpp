// Painting the whole item icon sheet, as start-up does once, and the icon lookup every grid
// cell makes each frame.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/renderer/icons/sheet_builder.hpp"

namespace {

using ferrow::render::icons::build_item_icon_sheet;

void BM_BuildItemIconSheet(benchmark::State& state) {
  for (auto _ : state) {
    auto sheet = build_item_icon_sheet();
    if (!sheet.ok()) {
      state.SkipWithError("the icon sheet did not build");
      return;
    }
    benchmark::DoNotOptimize(sheet->pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{2048} * 2048 * 4);
}
BENCHMARK(BM_BuildItemIconSheet)->Unit(benchmark::kMillisecond);

// Baseline for the ratio: a zeroed allocation of the built sheet's bytes, the floor of a build
// that allocates its canvas once.
void BM_BaselineZeroedIconSheetAllocation(benchmark::State& state) {
  const auto sheet = build_item_icon_sheet();
  if (!sheet.ok()) {
    state.SkipWithError("the icon sheet did not build");
    return;
  }
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes(sheet->pixels.size());
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(sheet->pixels.size()));
}
BENCHMARK(BM_BaselineZeroedIconSheetAllocation)->Unit(benchmark::kMillisecond);

void BM_ItemIconRect(benchmark::State& state) {
  const auto sheet = build_item_icon_sheet();
  if (!sheet.ok()) {
    state.SkipWithError("the icon sheet did not build");
    return;
  }
  std::uint8_t tag = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ferrow::render::icons::item_icon_rect(*sheet, static_cast<ferrow::ItemKindTag>(tag)));
    tag = static_cast<std::uint8_t>((tag + 1) % ferrow::kItemKindCount);
  }
}
BENCHMARK(BM_ItemIconRect);

}  // namespace
