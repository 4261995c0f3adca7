/*
 * Holds at most one region banner, which a first visit puts up and age() takes down after
 * kRegionBannerSeconds.
 */
#include "ferrow/session/region_banner.hpp"
#include <utility>

#include <algorithm>

namespace ferrow::session {

bool RegionBannerState::enter_region(std::uint64_t region_id, DisplayText name, bool quiet) {
  const bool first_visit = visited_.insert(region_id).second;
  // The insert above has already happened, so a quiet entry uses up the first visit: a later entry
  // that is not quiet shows no banner.
  if (quiet || !first_visit) return false;
  banner_ = RegionBanner{std::move(name), region_id, 0.0f};
  return true;
}

void RegionBannerState::age(float dt) {
  if (!banner_) return;
  banner_->age += dt;
  // Written so that a NaN age ends the banner too.
  if (!(banner_->age < kRegionBannerSeconds)) banner_.reset();
}

void RegionBannerState::clear() {
  banner_.reset();
  visited_.clear();
}

std::optional<RegionBannerView> RegionBannerState::view() const {
  if (!banner_) return std::nullopt;
  return RegionBannerView{banner_->name, std::clamp(banner_->age / kRegionBannerSeconds, 0.0f, 1.0f)};
}

}  // namespace ferrow::session
