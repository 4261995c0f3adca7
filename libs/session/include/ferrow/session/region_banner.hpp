#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "ferrow/session/display_text.hpp"

// The banner that names a region of the map when the player enters it for
// the first time.
namespace ferrow::session {

// How long a banner stays up, in seconds of accumulated age.
inline constexpr float kRegionBannerSeconds = 3.0f;

struct RegionBanner {
  DisplayText name;
  std::uint64_t region_id = 0;
  float age = 0.0f;  // seconds shown so far
  friend bool operator==(const RegionBanner&, const RegionBanner&) = default;
};

// A banner's name and how far through its time it is (0 to 1).
struct RegionBannerView {
  DisplayText name;
  float progress = 0.0f;
  friend bool operator==(const RegionBannerView&, const RegionBannerView&) = default;
};

class RegionBannerState {
 public:
  // The player entered a region. A quiet entry only marks the region as
  // visited. Otherwise the first visit since the last clear shows the
  // region's banner (replacing any banner shown); returns whether it did.
  bool enter_region(std::uint64_t region_id, DisplayText name, bool quiet);
  // Adds `dt` seconds to the banner's age and removes it once it has been up
  // for `kRegionBannerSeconds`.
  void age(float dt);
  // Removes the banner and forgets every visited region.
  void clear();
  [[nodiscard]] std::optional<RegionBannerView> view() const;

  [[nodiscard]] const std::optional<RegionBanner>& banner() const { return banner_; }
  [[nodiscard]] bool visited(std::uint64_t region_id) const { return visited_.contains(region_id); }

 private:
  std::optional<RegionBanner> banner_;
  std::unordered_set<std::uint64_t> visited_;
};

}  // namespace ferrow::session
