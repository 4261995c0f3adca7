/*
 * Maps a function over a range of integers on a oneTBB arena and returns the results in index
 * order. The runner holds no state: its typed methods share one template and one arena, so several
 * runners do not add up to several pools.
 */
#include "ferrow/platform/parallel_pool.hpp"

#include <cstddef>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

namespace ferrow::platform {
namespace {

oneapi::tbb::task_arena& process_pool() {
  // Built on first use; C++ makes this initialisation safe when several threads arrive together.
  static oneapi::tbb::task_arena arena;
  return arena;
}

template <class T>
std::vector<T> map_range(std::uint64_t start, std::uint64_t end, const std::function<T(std::uint64_t)>& f) {
  // The difference is unsigned: without this check a reversed range would wrap to a huge size.
  if (end <= start) return {};
  std::vector<T> out(static_cast<std::size_t>(end - start));
  process_pool().execute([&] {
    oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<std::size_t>(0, out.size()),
                              [&](const oneapi::tbb::blocked_range<std::size_t>& range) {
                                // Slots exist beforehand and each index writes its own, so no lock
                                // is needed: with start 10 and end 14, i = 2 stores f(12). f
                                // itself is called from several threads at once.
                                for (std::size_t i = range.begin(); i != range.end(); ++i)
                                  out[i] = f(start + i);
                              });
  });
  return out;
}

class TbbParallelRunner final : public session::ParallelRunner {
 public:
  std::vector<std::uint64_t> map_range_u64(
      std::uint64_t start, std::uint64_t end,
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
  std::size_t thread_count() const override {
    return static_cast<std::size_t>(process_pool().max_concurrency());
  }
};

}  // namespace

std::unique_ptr<session::ParallelRunner> make_parallel_runner() {
  return std::make_unique<TbbParallelRunner>();
}

}  // namespace ferrow::platform
