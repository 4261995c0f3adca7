/*
 * Supplies the visibility tests with maps parsed from text, a query over a whole map, a runner
 * that really uses threads, and a reference result. plain_visibility works the frame out from its
 * inputs alone and keeps nothing between calls, so a pass that reuses earlier work can be held
 * against it. Tiles are numbered row by row from the window's corner, and tile_number and
 * plain_visibility must agree on that.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/visibility.hpp"
#include "ferrow/game/game_screen/visibility_pass.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/ascii_map.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::game::vis_fixtures {

inline MapData ascii_map(std::string_view text) {
  auto map = parse_ascii_map_text(text);
  // A map that fails to parse marks the test as failed and yields an empty map, so value() is not
  // called on an error. ASSERT_TRUE would not compile in a function that returns a value.
  EXPECT_TRUE(map.ok());
  return map.ok() ? std::move(map).value() : MapData{};
}

// A query over the whole map: tile number i is tile (i mod width, i div width).
// All-round sight of range 20 and budget 1, lit fully by the static light.
inline VisibilityQuery whole_map_query(const MapData& map, Vec2 viewer, float budget = 1.0f) {
  VisibilityQuery q;
  q.window_width = map.width;
  q.window_height = map.height;
  q.tiles = TileView{TileGrid(map), nullptr, nullptr};
  q.viewer = viewer;
  q.facing = Vec2{1.0f, 0.0f};
  q.cone = VisionCone{5.0f, 1.0f, -1.0f, -1.0f, 20.0f, 15.0f};
  q.map_width = map.width;
  q.map_height = map.height;
  q.eye_height = 0.8f;
  q.view_radius = 20.0f;
  q.budget = budget;
  return q;
}

inline std::uint64_t tile_number(const VisibilityQuery& q, std::uint64_t x, std::uint64_t y) {
  // Needs x >= q.x0 and y >= q.y0, or the unsigned differences wrap. With x0 = 10, y0 = 5 and a
  // width of 8, tile (12, 7) is 2 * 8 + 2 = 18.
  return (y - q.y0) * q.window_width + (x - q.x0);
}

// Splits a range over a few threads, each filling its own slice.
class ThreadedRunner final : public session::ParallelRunner {
 public:
  std::vector<std::uint64_t> map_range_u64(std::uint64_t start, std::uint64_t end,
                                           const std::function<std::uint64_t(std::uint64_t)>& f) const override {
    return map_range(start, end, f);
  }
  std::vector<float> map_range_f32(std::uint64_t start, std::uint64_t end,
                                   const std::function<float(std::uint64_t)>& f) const override {
    return map_range(start, end, f);
  }
  std::vector<std::uint8_t> map_range_u8(std::uint64_t start, std::uint64_t end,
                                         const std::function<std::uint8_t(std::uint64_t)>& f) const override {
    return map_range(start, end, f);
  }
  std::size_t thread_count() const override { return kThreads; }

 private:
  static constexpr std::size_t kThreads = 3;

  template <class T>
  static std::vector<T> map_range(std::uint64_t start, std::uint64_t end, const std::function<T(std::uint64_t)>& f) {
    // Also keeps the unsigned subtraction below from wrapping.
    if (end <= start) return {};
    std::vector<T> out(static_cast<std::size_t>(end - start));
    // Rounded up so that at most kThreads slices cover the range: 10 items give chunks of 4, 4 and
    // 2. It is at least 1 here, so the loop advances.
    const std::size_t chunk = (out.size() + kThreads - 1) / kThreads;
    std::vector<std::thread> threads;
    for (std::size_t first = 0; first < out.size(); first += chunk) {
      // `first` is captured by value because the loop changes it while the thread runs. The
      // threads write separate elements and need no lock, but f is called from several at once.
      threads.emplace_back([&, first] {
        const std::size_t last = std::min(out.size(), first + chunk);
        for (std::size_t i = first; i < last; ++i) out[i] = f(start + i);
      });
    }
    // The threads hold references to this call's locals, so they must end before it returns.
    for (std::thread& t : threads) t.join();
    return out;
  }
};

// The frame's visible tiles computed plainly, tile by tile.
inline std::vector<VisibleTile> plain_visibility(const VisionInputs& inputs) {
  const VisibilityQuery q = make_visibility_query(inputs);
  std::vector<VisibleTile> out;
  for (std::uint64_t i = 0; i < q.window_width * q.window_height; ++i) {
    const float level = tile_visibility(q, i);
    // Undoes tile_number: with x0 = 10, y0 = 5 and a width of 8, tile 18 is (12, 7). The list
    // comes out in row order, which matters because tests compare whole vectors.
    if (level > 0.0f) out.push_back({q.x0 + i % q.window_width, q.y0 + i / q.window_width, level});
  }
  return out;
}

}  // namespace ferrow::game::vis_fixtures
