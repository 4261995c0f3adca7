// Item catalogue look-ups and inventory grid queries.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_def.hpp"

namespace {

using ferrow::ItemKind;
using ferrow::ItemKindTag;

void BM_ItemDefPlain(benchmark::State& state) {
  std::uint8_t tag = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ferrow::item_def(static_cast<ItemKindTag>(tag)));
    // The sum is computed as int and reduced before narrowing, so the tag runs from 0 to
    // kPlainItemKindCount - 1 and then restarts.
    tag = static_cast<std::uint8_t>((tag + 1) % ferrow::kPlainItemKindCount);
  }
}
BENCHMARK(BM_ItemDefPlain);

// Cached payload kinds: the shared-lock path.
void BM_ItemDefPayload(benchmark::State& state) {
  constexpr std::uint32_t kIds = 64;
  std::uint32_t id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ferrow::item_def(ItemKind::map_key({id})));
    // Only 64 ids are used, so from the 65th iteration on a thread asks for keys it has already
    // looked up.
    id = (id + 1) % kIds;
  }
}
BENCHMARK(BM_ItemDefPayload);
// Each thread has its own `id` starting at 0, so the four ask for the same keys.
BENCHMARK(BM_ItemDefPayload)->Threads(4);

void BM_FindFreePlaceFullGrid(benchmark::State& state) {
  constexpr unsigned kWidth = 10;
  constexpr unsigned kHeight = 12;
  ferrow::InventoryGrid grid{{}, kWidth, kHeight};
  for (unsigned y = 0; y < kHeight; ++y) {
    for (unsigned x = 0; x < kWidth; ++x) {
      ferrow::GridItem item;
      item.kind = ItemKindTag::Scrap;
      item.x = static_cast<std::uint8_t>(x);
      item.y = static_cast<std::uint8_t>(y);
      grid.items.push_back(item);
    }
  }
  // Holds the one kind placed in the grid, and is built before the loop so that filling it is not
  // timed.
  ferrow::ShapeCache cache{{ItemKind(ItemKindTag::Scrap), ferrow::ItemShape()}};
  const bool with_cache = state.range(0) != 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(grid.find_free_place(ferrow::ItemShape(), with_cache ? &cache : nullptr));
  }
}
// Arg 0 searches with a null cache, Arg 1 with the prepared one.
BENCHMARK(BM_FindFreePlaceFullGrid)->Arg(0)->Arg(1);

}  // namespace
