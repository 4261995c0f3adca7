// One frame of the expedition launch (see screens.cpp for how each case is
// judged), on the screen tests' match-flow fixtures.
//
// The expedition launch's location list with 10 against 300 entries:
// BM_ExpeditionLaunchFrame/300 costs at most 2 x BM_ExpeditionLaunchFrame/10
// (only the rows in the list's view are drawn and hit).
#include <string>

#include <benchmark/benchmark.h>

#include "ferrow/test_support/match_flow_fixtures.hpp"

#include "screen_frames.hpp"

namespace {

using namespace ferrow;

void BM_ExpeditionLaunchFrame(benchmark::State& state) {
  auto screen = test::expedition_launch_fixture("entries-" + std::to_string(state.range(0)));
  bench::run_screen_frames(state, *screen);
}
BENCHMARK(BM_ExpeditionLaunchFrame)->Arg(10)->Arg(300);

}  // namespace
