/*
 * Exercises the state that decides whether entering a region raises a banner and how long that
 * banner stays up. A parameterized test replays lists of visits in order, and the tests after it
 * cover a quiet entry during a banner, ageing and clearing. Each case builds its own state, so no
 * visit carries over from one to the next.
 */
#include "ferrow/session/region_banner.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::session {
namespace {

struct Entry {
  std::uint64_t region_id;
  bool quiet;
  bool shows_banner;
};

struct BannerCase {
  // Becomes part of the gtest name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<Entry> entries;
};

class RegionBannerEntryTest : public testing::TestWithParam<BannerCase> {};

// The entries of a case share one state because the answer depends on earlier visits: regions 4,
// 9, 4 give true, true, false.
TEST_P(RegionBannerEntryTest, OnlyTheFirstLoudVisitShowsABanner) {
  RegionBannerState state;
  for (const Entry& entry : GetParam().entries) {
    const std::string name = "Region " + std::to_string(entry.region_id);
    EXPECT_EQ(state.enter_region(entry.region_id, name, entry.quiet), entry.shows_banner)
        << "region " << entry.region_id;
    // Quiet entries count as visits too, which is why a later loud entry to the same region shows
    // nothing.
    EXPECT_TRUE(state.visited(entry.region_id));
    if (entry.shows_banner) {
      ASSERT_TRUE(state.banner().has_value());
      EXPECT_EQ(state.banner()->region_id, entry.region_id);
      EXPECT_EQ(state.banner()->name, name);
      EXPECT_EQ(state.banner()->age, 0.0f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Visits, RegionBannerEntryTest,
                         testing::Values(BannerCase{"ReturningShowsNothing",
                                                    {{4, false, true}, {9, false, true}, {4, false, false}}},
                                         BannerCase{"QuietFirstVisitSuppressesLaterOnes",
                                                    {{4, true, false}, {4, false, false}}}),
                         [](const testing::TestParamInfo<BannerCase>& info) { return info.param.name; });

TEST(RegionBannerTest, AQuietEntryLeavesTheCurrentBannerUp) {
  RegionBannerState state;
  state.enter_region(4, "Docks", false);
  state.enter_region(7, "Vault", true);
  ASSERT_TRUE(state.banner().has_value());
  EXPECT_EQ(state.banner()->name, "Docks");
}

TEST(RegionBannerTest, AgesOutAfterThreeSecondsAndReportsProgress) {
  RegionBannerState state;
  EXPECT_EQ(state.view(), std::nullopt);
  state.enter_region(4, "Docks", false);
  // 1.5 s of 3 s is progress 0.5. Another 1.4 s makes 2.9 s, still up, and the last 0.1 s reaches
  // the limit and takes the banner down.
  state.age(1.5f);
  EXPECT_EQ(state.view(), (RegionBannerView{"Docks", 0.5f}));
  state.age(1.4f);
  ASSERT_TRUE(state.view().has_value());
  state.age(0.1f);
  EXPECT_EQ(state.view(), std::nullopt);
  // Gone for good: returning to the region shows nothing.
  EXPECT_FALSE(state.enter_region(4, "Docks", false));
}

TEST(RegionBannerTest, ClearForgetsVisitedRegions) {
  RegionBannerState state;
  state.enter_region(4, "Docks", false);
  state.clear();
  EXPECT_EQ(state.view(), std::nullopt);
  EXPECT_FALSE(state.visited(4));
  EXPECT_TRUE(state.enter_region(4, "Docks", false));
}

}  // namespace
}  // namespace ferrow::session
