/*
 * Feeds sequences of versioned values, some of them absent, into a VersionedCache and checks what
 * each arrival resolves to. One cache serves a whole sequence, so every expectation depends on the
 * arrivals before it.
 */
#include "ferrow/session/versioned_cache.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::session {
namespace {

struct Arrival {
  std::uint64_t player_id;
  std::uint32_t version;
  std::optional<std::string> value;
  // What resolve must return; nullopt when the player has nothing cached and the arrival brings no
  // value.
  std::optional<std::string> expected;
};

struct CacheCase {
  const char* name;
  std::vector<Arrival> arrivals;
};

class VersionedCacheTest : public testing::TestWithParam<CacheCase> {};

TEST_P(VersionedCacheTest, ResolvesEachArrivalInTurn) {
  VersionedCache<std::string> cache;
  int step = 0;
  for (const Arrival& arrival : GetParam().arrivals) {
    EXPECT_EQ(cache.resolve(arrival.player_id, arrival.version, arrival.value), arrival.expected)
        << "arrival " << step;
    ++step;
  }
}

// A value is taken when its version differs from the cached one, even if lower: 2 replaces 5. At
// an equal version the cached copy wins, so "other bag" at version 4 still gives "bag v4". Without
// a value the version is no obstacle: 9 also yields "bag v4".
INSTANTIATE_TEST_SUITE_P(
    Arrivals, VersionedCacheTest,
    testing::Values(CacheCase{"MissingValueGetsTheCachedOne",
                              {{1, 3, "bag v3", "bag v3"}, {1, 3, std::nullopt, "bag v3"}}},
                    CacheCase{"SameVersionKeepsTheCachedCopy",
                              {{1, 3, "bag v3", "bag v3"},
                               {1, 4, "bag v4", "bag v4"},
                               {1, 4, "other bag", "bag v4"},
                               {1, 9, std::nullopt, "bag v4"}}},
                    CacheCase{"NothingCachedStaysAbsent", {{1, 0, std::nullopt, std::nullopt}}},
                    CacheCase{"OlderVersionStillReplaces", {{1, 5, "five", "five"}, {1, 2, "two", "two"}}},
                    CacheCase{
                        "PlayersAreKeptApart",
                        {{1, 3, "mine", "mine"}, {2, 3, "theirs", "theirs"}, {1, 7, std::nullopt, "mine"}}}),
    [](const testing::TestParamInfo<CacheCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ferrow::session
